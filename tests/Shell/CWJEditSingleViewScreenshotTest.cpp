// The editor's single view as it appears on the screen: the built driver bound
// from a start folder, a small world with one object in front of camera 5, the
// view made active by a click, and its area taken from the screen compared with
// a golden image. Run with WJ_WRITE_GOLDEN=1 to write a new golden (check it by
// eye before committing it).
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/KestrelFrameFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/docview.h>

#include <algorithm>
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

// The main frame on the built driver (KestrelFrameFixture.h). The frames
// the driver presents to the document's single view are counted, and the
// first one is kept as it was taken.
class SingleViewScreenshotTest : public KestrelFrameTest {
protected:
    // Opens the object file in a new document whose single view is not
    // painted yet; camera 5 a few units above the ground, looking down ahead.
    CWJEditSingleView* OpenInSingleView(const std::string& path) {
        auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(path, wxDOC_SILENT));
        if (doc == nullptr) return nullptr;
        m_view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
        CCamera* camera = doc->GetCamera(5);
        camera->position.Set(0.0f, 4.0f, 0.0f);
        CVector3 direction(0.0f, -0.5f, 1.0f);
        CVector3 side(1.0f, 0.0f, 0.0f);
        camera->SetOrientation(&direction, &side);
        return m_view;
    }

    void OnPresent(DriverWindowKey) override {
        if (m_view != nullptr && m_view->GetCanvas() != nullptr && m_view->GetCanvas()->HasFrame()) {
            if (m_nFrames++ == 0) m_firstFrame = m_view->GetCanvas()->LastFrame().ConvertToImage();
        }
    }

    TempDir m_worlds;
    CWJEditSingleView* m_view = nullptr;
    int m_nFrames = 0;
    wxImage m_firstFrame;
};

}  // namespace

TEST_F(SingleViewScreenshotTest, ActiveViewWithOneObjectMatchesTheGolden) {
    // The world: one flat object ahead of camera 5.
    const std::string path = m_worlds.Path() + "/Block.wjo";
    {
        CWorld source;
        ASSERT_NE(AddFlatGridObject(source, 4, -2.0f, 6.0f, 0.0f), nullptr);
        ASSERT_EQ(source.SaveTo(path.c_str(), -2), 1);
    }
    CWJEditSingleView* view = OpenInSingleView(path);
    ASSERT_NE(view, nullptr);
    CWJEditDoc* doc = view->GetDocument();
    ui::RenderCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);

    // The window sized so the view's client area is exactly 320 x 240.
    for (int i = 0; i < 5 && canvas->GetClientSize() != wxSize(kWidth, kHeight); ++i) {
        const wxSize extra = wxSize(kWidth, kHeight) - canvas->GetClientSize();
        m_frame->SetSize(m_frame->GetSize() + extra);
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
}

TEST_F(SingleViewScreenshotTest, FirstFrameOfAnOpenedWorldShowsItsTexturesAndTheSky) {
    // A ground of the default pack's grass ahead of camera 5, in the lower
    // half of the view; the upper half is sky.
    const std::string path = m_worlds.Path() + "/Grass.wjo";
    {
        CWorld source;
        CWJObject* ground = AddFlatGridObject(source, 16, -8.0f, 2.0f, 0.0f);
        ASSERT_NE(ground, nullptr);
        CPolygonsGrid* grid = MainGrid(ground);
        ASSERT_TRUE(TextureWhole(grid, "grass.tga"));
        ASSERT_EQ(source.SaveTo(path.c_str(), -2), 1);
    }
    CWJEditSingleView* view = OpenInSingleView(path);
    ASSERT_NE(view, nullptr);
    CEngine::dispatchCounter = 0;  // the objects' visibility is found at the first frame
    ASSERT_TRUE(PumpUntil([&] { return m_nFrames > 0; }));
    ASSERT_TRUE(m_firstFrame.IsOk());
    // The sky box of the default pack in the upper part of the first frame:
    // bluish texels that vary, not the flat grey of a device without the
    // pack's textures.
    const int width = m_firstFrame.GetWidth();
    const int height = m_firstFrame.GetHeight();
    int bluish = 0;
    int samples = 0;
    int lowest = 255;
    int highest = 0;
    for (int y = height / 8; y < height / 3; y += 4) {
        for (int x = width / 4; x < 3 * width / 4; x += 4) {
            const int red = m_firstFrame.GetRed(x, y);
            const int blue = m_firstFrame.GetBlue(x, y);
            ++samples;
            if (blue > red + 20) ++bluish;
            lowest = std::min(lowest, blue);
            highest = std::max(highest, blue);
        }
    }
    EXPECT_GT(bluish, samples * 9 / 10) << "the sky is missing from the first frame";
    EXPECT_GT(highest - lowest, 10) << "the sky shows no texture";
}
