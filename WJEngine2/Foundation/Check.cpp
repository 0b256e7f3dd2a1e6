#include "WJEngine2/Foundation/Check.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "Check failed: %s at %s Line: %d\n", condition, file, line);
    std::abort();
}
