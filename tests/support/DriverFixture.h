// The fixture of tests that draw through the built render driver: the library
// bound through DriverBinding.h for the test suite (a GL error inside the
// driver aborts the process), a capture window, views made on it and
// destroyed after each test, and frame helpers.
//
// The test target defines WJ_KESTREL_LIBRARY (the built library's path) and
// depends on the Kestrel target.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render-driver/DriverBinding.h"
#include "tests/support/CaptureWindow.h"

#ifndef WJ_KESTREL_LIBRARY
#error "the test target must define WJ_KESTREL_LIBRARY"
#endif

namespace wjtest {

class DriverTest : public ::testing::Test {
public:
    static constexpr const char* kLibraryPath = WJ_KESTREL_LIBRARY;

protected:
    static void SetUpTestSuite() {
        setenv("WJ_D3D9_GL_ERRORS", "abort", 1);
        BindRenderDriver(kLibraryPath, &Binding());
    }
    static void TearDownTestSuite() { UnbindRenderDriver(&Binding()); }
    static DriverBinding& Binding() {
        static DriverBinding binding;
        return binding;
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
    // destroyed after the test.
    int MakeView(CaptureWindow* window, int perspective = 1) {
        auto key = reinterpret_cast<DriverWindowKey>(window);
        m_keys.push_back(key);
        return table->CreateView(0, key, window, perspective);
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
