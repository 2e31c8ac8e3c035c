#include "startup/debug_log.h"

#include <stdarg.h>

#include "host/loader_interface.h"

FILE* logFile = nullptr;

void OpenDebugLog() {
    char path[512];
    snprintf(path, sizeof(path), "%s/" DEBUG_LOG_FILE_NAME, aml->operations->FilesDirectory(aml));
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
