/*
 * Loads a small module built for the tests, calls an export through the returned pointer, and
 * checks that failed lookups and null arguments give null or false.
 */
#include "platform/win32/Library.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

TEST(Library, LoadsFindsExportsAndFrees) {
    win32::HMODULE module = win32::LoadLibraryA(WJ_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    using AnswerFn = int (*)(int);
    // The lookup takes the plain name, so the module has to export the function unmangled.
    auto answer = reinterpret_cast<AnswerFn>(win32::GetProcAddress(module, "WjTestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    // The pointer may be called only while the module is loaded, hence before FreeLibrary.
    EXPECT_EQ(answer(21), 42);
    EXPECT_EQ(win32::GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(win32::GetProcAddress(module, nullptr), nullptr);
    EXPECT_TRUE(win32::FreeLibrary(module));
}

TEST(Library, MissingLibrariesAndNullHandlesFail) {
    EXPECT_EQ(win32::LoadLibraryA("/nonexistent/Drivers/Kestrel.so"), nullptr);
    EXPECT_EQ(win32::LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(win32::GetProcAddress(nullptr, "DriverHook"), nullptr);
    EXPECT_FALSE(win32::FreeLibrary(nullptr));
}
