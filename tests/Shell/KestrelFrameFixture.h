// The main frame bound to the built driver from a start folder linked to the
// build's bin folder (its default pack gives the views their sky, its data
// folders the shaders and tool sets; the log lands in the start folder), with
// a fixed clock, its own options store and the program's document template,
// shown at m_frameSize. Every frame the driver presents is handed to
// OnPresent with the driver key of the window whose scene began last; every
// mesh buffer drawn by material kind is handed to OnDrawSet with that key,
// the main texture it is drawn with and the polygons the driver drew of it.
#pragma once

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverBinding.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class KestrelFrameTest : public GuiTest {
protected:
    void SetUp() override {
        m_savedStart = StartDirectory;
        ASSERT_TRUE(m_start.LinkEntriesOf(WJ_BIN_DIR, "wjedit2.log"));
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        m_savedConfig = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        win32::SetClockForTests(FixedClock);
        s_fixture = this;
        CMainFrame::SetDriverBinding(BindNoting, UnbindRenderDriver);
        m_manager = new wxDocManager();
        m_frame = MakeDriverFrame(m_manager);
        ASSERT_NE(m_frame, nullptr) << "the built driver did not bind";
        m_frame->SetSize(0, 0, m_frameSize.x, m_frameSize.y);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        m_manager->CloseDocuments(true);
        wxTheApp->SetTopWindow(nullptr);
        if (m_frame != nullptr) m_frame->Destroy();
        PumpPending();
        delete m_manager;
        CMainFrame::SetDriverBinding(nullptr, nullptr);
        s_fixture = nullptr;
        win32::SetClockForTests(nullptr);
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
        // The program's start folder again, as the tests after this one
        // found it.
        SetStartDirectory(m_savedStart.c_str());
    }

    // A frame was presented; the scene of the window with the key began last.
    virtual void OnPresent(DriverWindowKey key) = 0;
    // A scene begins in the window with the key (0: a picture the engine
    // makes between frames, a cube map's face say), before the driver's.
    virtual void OnBeginScene(DriverWindowKey key) { (void)key; }
    // The scene of the window with the key is drawn anew: its picture is
    // cleared first (a view within its redraw interval presents its last
    // picture again without this).
    virtual void OnClearDefault(DriverWindowKey key) { (void)key; }
    // A mesh buffer was drawn in the scene of the window with the key, with
    // the main texture (null: none); the driver drew `polygons` of it.
    virtual void OnDrawSet(DriverWindowKey key, const SRenderSet* set, const CTexture* texture, int polygons) {
        (void)key;
        (void)set;
        (void)texture;
        (void)polygons;
    }

    wxSize m_frameSize{900, 700};
    // The program's clock in milliseconds.
    std::uint32_t m_now = kStartTime;
    TempDir m_start;
    TempDir m_config;
    std::string m_savedConfig;
    std::string m_savedStart;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;

private:
    static constexpr std::uint32_t kStartTime = 100000;
    static std::uint32_t FixedClock() { return s_fixture != nullptr ? s_fixture->m_now : kStartTime; }
    // The driver's table with BeginScene and Present noted.
    static bool BindNoting(const char* libraryPath, DriverBinding* binding) {
        BindRenderDriver(libraryPath, binding);
        if (binding->table == nullptr) return true;
        s_fixture->m_noting = *binding->table;
        s_fixture->m_present = binding->table->Present;
        s_fixture->m_beginScene = binding->table->BeginScene;
        s_fixture->m_noting.Present = &NotePresent;
        s_fixture->m_noting.BeginScene = &NoteScene;
        s_fixture->m_clearDefault = binding->table->ClearDefault;
        s_fixture->m_noting.ClearDefault = &NoteClearDefault;
        s_fixture->m_drawByKind = binding->table->DrawVIBByMaterialKind;
        s_fixture->m_drawByKindShader = binding->table->DrawVIBByMaterialKindShader;
        s_fixture->m_noting.DrawVIBByMaterialKind = &NoteDrawByKind;
        s_fixture->m_noting.DrawVIBByMaterialKindShader = &NoteDrawByKindShader;
        binding->table = &s_fixture->m_noting;
        return true;
    }
    static int NoteScene(int a, DriverWindowKey key, int b) {
        s_fixture->OnBeginScene(key);
        s_fixture->m_sceneKey = key;
        return s_fixture->m_beginScene(a, key, b);
    }
    static int NoteDrawByKind(SRenderSet* set, std::uint32_t kind, CTexture* t0, CTexture* t1, CTexture* t2,
                              CTexture* t3, int i0, int i1, int i2, int i3) {
        const int polygons = s_fixture->m_drawByKind(set, kind, t0, t1, t2, t3, i0, i1, i2, i3);
        s_fixture->OnDrawSet(s_fixture->m_sceneKey, set, t0, polygons);
        return polygons;
    }
    static int NoteDrawByKindShader(SRenderSet* set, std::uint32_t kind, CTexture* t0, CTexture* t1, CTexture* t2,
                                    CTexture* t3, CTexture* e0, CTexture* e1, int s1, int s2, int s3, int s4, int s5,
                                    int s6) {
        const int polygons = s_fixture->m_drawByKindShader(set, kind, t0, t1, t2, t3, e0, e1, s1, s2, s3, s4, s5, s6);
        s_fixture->OnDrawSet(s_fixture->m_sceneKey, set, t0, polygons);
        return polygons;
    }
    static int NoteClearDefault() {
        s_fixture->OnClearDefault(s_fixture->m_sceneKey);
        return s_fixture->m_clearDefault();
    }
    static int NotePresent() {
        const int result = s_fixture->m_present();
        s_fixture->OnPresent(s_fixture->m_sceneKey);
        return result;
    }

    static inline KestrelFrameTest* s_fixture = nullptr;
    DriverTable m_noting{};
    int (*m_present)() = nullptr;
    int (*m_beginScene)(int, DriverWindowKey, int) = nullptr;
    int (*m_clearDefault)() = nullptr;
    decltype(DriverTable::DrawVIBByMaterialKind) m_drawByKind = nullptr;
    decltype(DriverTable::DrawVIBByMaterialKindShader) m_drawByKindShader = nullptr;
    DriverWindowKey m_sceneKey = 0;
};
