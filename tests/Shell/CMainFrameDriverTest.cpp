// The main frame's binding of the render driver: Initialize once at start,
// Shutdown once at the end, and a start without a usable driver.
#include "WJEdit2/Shell/CMainFrame.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The fake binding below takes only a path and a binding, so a test passes its fake to it through
// this global and reads the requested path back from g_boundPath. The pointer must be set before
// the frame is created, and it refers to a fake on the test's stack, so the test puts it back to
// null at its end.
FakeDriver* g_bindFake = nullptr;
std::string g_boundPath;

// The fake stands for the library: its table, Initialize as the loader calls it.
bool BindBindingFake(const char* path, DriverBinding* binding) {
    g_boundPath = path;
    binding->table = g_bindFake->Table();
    binding->table->Initialize();
    return true;
}

// A binding without a table was never filled or is already reset, so returning here keeps a
// repeated call from adding a second Shutdown.
void UnbindBindingFake(DriverBinding* binding) {
    if (binding->table == nullptr) return;
    binding->table->Shutdown();
    *binding = DriverBinding{};
}

class DriverBindingTest : public GuiTest {
protected:
    // The binding is static in CMainFrame and would outlive the test. Clearing it sends the tests
    // that set none through the frame's own LoadRenderDriver().
    void TearDown() override { CMainFrame::SetDriverBinding(nullptr, nullptr); }

    // The frame lives on the heap and the caller ends it with Destroy(). EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    CMainFrame* MakeFrame(wxDocManager& manager) {
        auto* frame = new CMainFrame(&manager);
        EXPECT_EQ(frame->OnCreate(), 0);
        return frame;
    }
};

}  // namespace

TEST_F(DriverBindingTest, InitializeOnceAtStartShutdownOnceAtTheEnd) {
    LogCapture log;
    FakeDriver fake;
    fake.Expect(&DriverTable::Initialize, 1).Expect(&DriverTable::Shutdown, 1);
    g_bindFake = &fake;
    CMainFrame::SetDriverBinding(BindBindingFake, UnbindBindingFake);
    wxDocManager manager;
    CMainFrame* frame = MakeFrame(manager);
    EXPECT_EQ(frame->m_pDriverTable, fake.Table());
    EXPECT_EQ(g_boundPath, std::string(StartDirectory) + "/Drivers/Kestrel.so");
    EXPECT_EQ(fake.CallNames(), std::vector<std::string>{"Initialize"});
    // Destroy() on a top-level window only schedules its deletion, so the events are pumped before
    // the second call is looked for.
    frame->Destroy();
    PumpPending();
    EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"Initialize", "Shutdown"}));
    g_bindFake = nullptr;
}

TEST_F(DriverBindingTest, StartsWithoutADriverAndLogsWhy) {
    LogCapture log;  // a start folder without Drivers/
    wxDocManager manager;
    CMainFrame* frame = MakeFrame(manager);
    EXPECT_EQ(frame->m_pDriverTable, nullptr);
    EXPECT_EQ(frame->m_hDriverLibrary, nullptr);
    EXPECT_NE(log.Lines().find("Error: CMainFrame :: LoadRenderDriver() cannot load " + std::string(StartDirectory) +
                               "/Drivers/Kestrel.so"),
              std::string::npos)
        << log.Lines();
    frame->Destroy();
    PumpPending();
}

TEST_F(DriverBindingTest, LibraryWithoutTheHookGivesNoDriver) {
    LogCapture log;
    const std::string drivers = std::string(StartDirectory) + "/Drivers";
    ASSERT_TRUE(CMainFrame::CreateDirectoryPath(drivers));
    // The link gives the module the name the frame loads. symlink() fails on an existing name, so
    // the start folder must not already hold one.
    ASSERT_EQ(symlink(WJ_TEST_MODULE, (drivers + "/Kestrel.so").c_str()), 0);
    wxDocManager manager;
    CMainFrame* frame = MakeFrame(manager);
    EXPECT_EQ(frame->m_pDriverTable, nullptr);
    EXPECT_NE(frame->m_hDriverLibrary, nullptr);  // stays loaded, as the loader leaves it
    EXPECT_NE(log.Lines().find("Error: CMainFrame :: LoadRenderDriver() has no DriverHook in " + drivers +
                               "/Kestrel.so"),
              std::string::npos)
        << log.Lines();
    frame->Destroy();
    PumpPending();
}

TEST_F(DriverBindingTest, RealDriverIsBoundAndFreed) {
    LogCapture log;
    const std::string drivers = std::string(StartDirectory) + "/Drivers";
    ASSERT_TRUE(CMainFrame::CreateDirectoryPath(drivers));
    ASSERT_EQ(symlink(WJ_KESTREL_LIBRARY, (drivers + "/Kestrel.so").c_str()), 0);
    wxDocManager manager;
    CMainFrame* frame = MakeFrame(manager);
    ASSERT_NE(frame->m_pDriverTable, nullptr);
    EXPECT_NE(frame->m_hDriverLibrary, nullptr);
    EXPECT_NE(frame->m_pfnDriverHook, nullptr);
    // Both loading failures log a line with this function name, so its absence rules out either.
    EXPECT_EQ(log.Lines().find("LoadRenderDriver"), std::string::npos) << log.Lines();
    frame->Destroy();
    PumpPending();
}
