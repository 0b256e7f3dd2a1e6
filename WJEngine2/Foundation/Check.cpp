/*
 * Reports a broken invariant to standard error before the log, so the message appears even without
 * a log path, then aborts.
 */
#include "WJEngine2/Foundation/Check.h"

#include "WJEngine2/Foundation/ErrorLog.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Check failed: %s at %s Line: %d\n", condition, file, line);
    char text[512];
    std::snprintf(text, sizeof text, "Error: check failed: %s", condition);
    LogLine(text);
    LogPlace(file, line);
    std::abort();
}
