#include "startup/debug_log.h"

#include <stdarg.h>

#include "host/loader_interface.h"

FILE* logFile = nullptr;

// A path cut to the buffer names another file, which "w" would truncate: then no log is kept.
void OpenDebugLog() {
    char path[512];
    int length = snprintf(path, sizeof(path), "%s/" DEBUG_LOG_FILE_NAME, aml->operations->FilesDirectory(aml));
    if (length < 0 || length >= (int)sizeof(path)) return;
    logFile = fopen(path, "w");
}

void DebugLog(const char* format, ...) {
    if (!logFile) return;
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    fputs(line, logFile);
    fputc('\n', logFile);
    fflush(logFile);
}
