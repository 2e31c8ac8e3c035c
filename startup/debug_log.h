// The optional plain-text log "Dialglyphs.log" in the loader's files directory.
#pragma once

#include <stdio.h>

#define DEBUG_LOG_FILE_NAME "Dialglyphs.log"

extern FILE* logFile; // null while the log is closed

// Creates (or truncates) the log file. Called once at start-up when Debug is 1.
void OpenDebugLog();

// Writes one line of at most 255 bytes and flushes it; does nothing while the log is closed.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
