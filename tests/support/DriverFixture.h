// The fixture of tests that draw through the built render driver: the library
// bound through DriverBinding.h for the test suite (a GL error inside the
// driver aborts the process), a capture window, views made on it and
// destroyed after each test, and frame helpers.
//
// The built library is found through BuildPaths.h; the test target
// depends on the Kestrel target (wj_use_kestrel).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render-driver/DriverBinding.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/CaptureWindow.h"


namespace wjtest {

// Copies what is written on stderr from construction to Finish (the driver's
// log, the Direct3D stand-in's among it) and writes it on to stderr, so that a
// test can put the stand-in's reason for a missing device into its failure.
class StderrCopy {
public:
    StderrCopy() {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = m_file != nullptr ? dup(STDERR_FILENO) : -1;
        if (m_saved >= 0) dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCopy() { Finish(); }
    StderrCopy(const StderrCopy&) = delete;
    StderrCopy& operator=(const StderrCopy&) = delete;

    // Ends the copy; the text written meanwhile.
    std::string Finish() {
        if (m_file == nullptr) return m_text;
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
        std::rewind(m_file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) m_text.append(buffer, n);
        std::fclose(m_file);
        m_file = nullptr;
        std::fwrite(m_text.data(), 1, m_text.size(), stderr);
        return m_text;
    }

private:
    std::FILE* m_file = nullptr;
    int m_saved = -1;
    std::string m_text;
};

// The Direct3D stand-in's lines of text saying a device or its OpenGL context
// could not be made (the failed step and its EGL error).
inline std::string DeviceFailureLines(const std::string& log) {
    std::string lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.rfind("Direct3D stand-in: ", 0) == 0 && line.find(" failed") != std::string::npos)
            lines += line + "\n";
        start = end + 1;
    }
    return lines;
}

class DriverTest : public ::testing::Test {
public:
    static inline const char* const kLibraryPath = WJ_KESTREL_LIBRARY;

protected:
    static void SetUpTestSuite() {
        setenv("WJ_D3D9_GL_ERRORS", "abort", 1);
        StderrCopy log;
        BindRenderDriver(kLibraryPath, &Binding());
        BindFailures() = DeviceFailureLines(log.Finish());
    }
    static void TearDownTestSuite() { UnbindRenderDriver(&Binding()); }
    static DriverBinding& Binding() {
        static DriverBinding binding;
        return binding;
    }
    // What the stand-in said failed while the driver was bound (it makes the
    // OpenGL context then).
    static std::string& BindFailures() {
        static std::string failures;
        return failures;
    }

    void SetUp() override {
        table = Binding().table;
        ASSERT_NE(table, nullptr) << "the driver at " << kLibraryPath << " was not bound";
    }
    void TearDown() override {
        if (table == nullptr) return;
        for (DriverWindowKey key : m_keys) table->DestroyView(0, key);
        m_keys.clear();
    }

    // CreateView for the window with its address as key; the view is
    // destroyed after the test. When no device came because the stand-in had
    // no OpenGL context, the test fails with the stand-in's reason.
    int MakeView(CaptureWindow* window, int perspective = 1) {
        auto key = reinterpret_cast<DriverWindowKey>(window);
        m_keys.push_back(key);
        StderrCopy log;
        const int result = table->CreateView(0, key, window, perspective);
        const std::string failures = BindFailures() + DeviceFailureLines(log.Finish());
        if (result != 0 && !failures.empty()) ADD_FAILURE() << "the view has no device:\n" << failures;
        return result;
    }
    static DriverWindowKey KeyOf(const CaptureWindow* window) { return reinterpret_cast<DriverWindowKey>(window); }
    // BeginScene on the window's view.
    int Begin(CaptureWindow* window) { return table->BeginScene(0, KeyOf(window), 0); }
    // EndScene and Present: the window then holds the frame.
    void EndAndPresent() {
        table->EndScene();
        table->Present();
    }

    DriverTable* table = nullptr;
    CaptureWindow window{96, 64};

private:
    std::vector<DriverWindowKey> m_keys;
};

// 0xAARRGGBB without its alpha.
inline std::uint32_t Rgb(std::uint32_t argb) { return argb & 0x00FFFFFF; }

}  // namespace wjtest
