// The one always-on check of an invariant. A failed check is a bug in the
// program, not bad input: it writes the condition and the place to the error
// log and to standard error, and stops the program. Bad input is never checked
// with it; readers and operations report bad input through their results.
#pragma once

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

#define WJ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : CheckFailed(#condition, __FILE__, __LINE__))
