// The editor's single view as it appears on the screen: the built driver bound
// from a start folder, a small world with one object in front of camera 5, the
// view made active by a click, and its area taken from the screen compared with
// a golden image. Run with WJ_WRITE_GOLDEN=1 to write a new golden (check it by
// eye before committing it).
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/Clock.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <dirent.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Per channel: absorbs the software renderer's rounding, far below what a
// missing object or frame changes.
constexpr int kTolerance = 8;

std::uint32_t FixedClock() { return 100000; }

// The start folder: every entry of the build's bin folder (Drivers/, the data
// folders) linked into a temporary folder, so the log and settings land there.
void LinkBinFolder(const std::string& into) {
    DIR* dir = opendir(WJ_BIN_DIR);
    ASSERT_NE(dir, nullptr);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "wjedit2.log") continue;
        EXPECT_EQ(symlink((std::string(WJ_BIN_DIR) + "/" + name).c_str(), (into + "/" + name).c_str()), 0) << name;
    }
    closedir(dir);
}

bool ReadPpm(const std::string& path, std::vector<unsigned char>* rgb) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    int w = 0, h = 0, depth = 0;
    bool ok = std::fscanf(file, "P6 %d %d %d", &w, &h, &depth) == 3 && w == kWidth && h == kHeight && depth == 255;
    if (ok) {
        std::fgetc(file);
        rgb->resize(static_cast<std::size_t>(w) * h * 3);
        ok = std::fread(rgb->data(), 1, rgb->size(), file) == rgb->size();
    }
    std::fclose(file);
    return ok;
}

void WritePpm(const std::string& path, const unsigned char* rgb) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6 %d %d 255\n", kWidth, kHeight);
        std::fwrite(rgb, 1, static_cast<std::size_t>(kWidth) * kHeight * 3, file);
        std::fclose(file);
    }
}

class SingleViewScreenshotTest : public GuiTest {};

}  // namespace

TEST_F(SingleViewScreenshotTest, ActiveViewWithOneObjectMatchesTheGolden) {
    TempDir start;
    LinkBinFolder(start.Path());
    ASSERT_TRUE(SetStartDirectory(start.Path().c_str()));
    const std::string savedConfig = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
    TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ui::OptionsStore::Open();
    win32::SetClockForTests(FixedClock);

    // The world: one flat object ahead of camera 5.
    TempDir worlds;
    const std::string path = worlds.Path() + "/Block.wjo";
    {
        CWorld source;
        ASSERT_NE(AddFlatGridObject(source, 4, -2.0f, 6.0f, 0.0f), nullptr);
        ASSERT_EQ(source.SaveTo(path.c_str(), -2), 1);
    }

    auto* manager = new wxDocManager();
    new wxDocTemplate(manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    auto* frame = new CMainFrame(manager);
    ASSERT_EQ(frame->OnCreate(), 0);
    ASSERT_NE(frame->m_pDriverTable, nullptr) << "the built driver did not bind";
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(0, 0, 900, 700);
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    auto* doc = static_cast<CWJEditDoc*>(manager->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Camera 5 a few units above the ground, looking down at the object.
    CCamera* camera = doc->GetCamera(5);
    camera->position.Set(0.0f, 4.0f, 0.0f);
    CVector3 direction(0.0f, -0.5f, 1.0f);
    CVector3 side(1.0f, 0.0f, 0.0f);
    camera->SetOrientation(&direction, &side);
    ui::RenderCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);

    // The window sized so the view's client area is exactly 320 x 240.
    for (int i = 0; i < 5 && canvas->GetClientSize() != wxSize(kWidth, kHeight); ++i) {
        const wxSize extra = wxSize(kWidth, kHeight) - canvas->GetClientSize();
        frame->SetSize(frame->GetSize() + extra);
        PumpUntil([&] { return canvas->GetClientSize() == wxSize(kWidth, kHeight); }, 2000);
    }
    ASSERT_EQ(canvas->GetClientSize(), wxSize(kWidth, kHeight));
    ASSERT_TRUE(PumpUntil([&] { return canvas->HasFrame(); }));

    // A click into the view makes it the active one (red frame).
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.m_x = kWidth / 2;
    press.m_y = kHeight / 2;
    press.m_leftDown = true;
    press.SetEventObject(canvas);
    canvas->ProcessWindowEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.m_x = kWidth / 2;
    release.m_y = kHeight / 2;
    release.SetEventObject(canvas);
    canvas->ProcessWindowEvent(release);
    ASSERT_EQ(doc->m_nActiveViewport, 5);
    canvas->Refresh();
    canvas->Update();
    PumpUntil([] { return false; }, 500);

    // The view's area taken from the screen.
    const wxPoint origin = canvas->GetScreenPosition();
    wxBitmap shot(kWidth, kHeight, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        ASSERT_TRUE(memory.Blit(0, 0, kWidth, kHeight, &screen, origin.x, origin.y));
    }
    const wxImage image = shot.ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    const unsigned char* got = image.GetData();

    const std::string golden = std::string(WJ_SHELL_GOLDEN_FOLDER) + "/SingleViewOneObject.ppm";
    if (getenv("WJ_WRITE_GOLDEN") != nullptr) WritePpm(golden, got);
    std::vector<unsigned char> want;
    ASSERT_TRUE(ReadPpm(golden, &want)) << golden;
    int differing = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (std::abs(static_cast<int>(got[i]) - static_cast<int>(want[i])) > kTolerance) ++differing;
    if (differing != 0) {
        const std::string out = testing::TempDir() + "SingleViewOneObject.ppm";
        WritePpm(out, got);
        ADD_FAILURE() << "the view differs from " << golden << " in " << differing << " channels; see " << out;
    }
    // The red frame on the outermost pixels, whatever the golden says.
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(kWidth - 1, 0), wxPoint(0, kHeight - 1),
                             wxPoint(kWidth - 1, kHeight - 1), wxPoint(kWidth / 2, 0), wxPoint(0, kHeight / 2)}) {
        EXPECT_GT(image.GetRed(p.x, p.y), 200) << p.x << "," << p.y;
        EXPECT_LT(image.GetGreen(p.x, p.y), 60) << p.x << "," << p.y;
    }

    manager->CloseDocuments(true);
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    PumpPending();
    delete manager;
    win32::SetClockForTests(nullptr);
    ui::OptionsStore::Close();
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    SetStartDirectory("");
}
