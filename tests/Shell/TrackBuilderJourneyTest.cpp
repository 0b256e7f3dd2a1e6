// A small track built from nothing through the editor's own windows, as a
// track builder does it: the main frame on the built driver from a start
// folder linked to the build's bin folder, commands sent through the menu
// ids, panel and dialog controls pressed and typed by their ids, view clicks
// and strokes through the views' canvases. Each step checks what the user
// sees (the counts the 3D view prints, names, the files and their sizes);
// the exported track is read back at the end. The steps build on each
// other, so a step that fails says which one it was and the later ones go
// on where they can.
#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/2DModeller/CDlg2DToolBar.h"
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"
#include "WJEdit2/Dialogs/CDlgLightCommonPage.h"
#include "WJEdit2/Dialogs/CDlgLightProperties.h"
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturing.h"
#include "WJEdit2/Panels/CDlgBox.h"
#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"
#include "WJEdit2/Panels/CDlgFlatness.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgNoise.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Shell/CDlgString.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/ui/Win32Input.h"
#include "platform/win32/InputCodes.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/KestrelFrameFixture.h"
#include "tests/Shell/ToolPanelPresses.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A cap, not a timing: the views draw through the software renderer, also
// in the sanitizer build.
constexpr int kFrameCapMs = 60000;

// What the perspective views showed in their last frames: the counts the
// view prints ("Objects: n", "Polygons: n") and how many frames there were.
struct Shown {
    int frames = 0;
    int objects = 0;
    int polygons = 0;
};

// The files of a folder (not below it) by name, with their sizes.
std::map<std::string, std::uintmax_t> FilesOf(const std::string& folder) {
    std::map<std::string, std::uintmax_t> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = entry.file_size();
    return files;
}

// The ground plan of an object's grids and their highest point.
struct Extent {
    float minX = FLT_MAX, maxX = -FLT_MAX, minZ = FLT_MAX, maxZ = -FLT_MAX, maxY = -FLT_MAX;
    float CentreX() const { return 0.5f * (minX + maxX); }
    float CentreZ() const { return 0.5f * (minZ + maxZ); }
};

Extent ExtentOf(const CWJObject* object) {
    Extent e;
    for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
        const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
        for (int i = 0; grid != nullptr && i < grid->GetVertexNum(); ++i) {
            const CSpaceVertex* v = grid->GetVertex(i);
            e.minX = std::min(e.minX, v->x);
            e.maxX = std::max(e.maxX, v->x);
            e.minZ = std::min(e.minZ, v->z);
            e.maxZ = std::max(e.maxZ, v->z);
            e.maxY = std::max(e.maxY, v->y);
        }
    }
    return e;
}

// The heights of an object's grid vertices, grid by grid.
std::vector<float> HeightsOf(const CWJObject* object) {
    std::vector<float> heights;
    for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
        const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
        for (int i = 0; grid != nullptr && i < grid->GetVertexNum(); ++i) heights.push_back(grid->GetVertex(i)->y);
    }
    return heights;
}

int PolygonsOf(const CWJObject* object) {
    int count = 0;
    for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p)
        if (const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid()) count += grid->GetPolygonNum();
    return count;
}

// The main frame on the built driver (KestrelFrameFixture.h) at 1280 x 800,
// with the application's File commands and idle beat, as the program runs it.
class TrackBuilderJourneyTest : public AppIdleFrame<KestrelFrameTest> {
protected:
    void SetUp() override {
        m_frameSize = wxSize(1280, 800);
        // The editor's application object is the toolkit's application
        // while the test's windows live, as in the program.
        m_appSwitch.emplace(App());
        AppIdleFrame::SetUp();
    }
    void TearDown() override {
        AppIdleFrame::TearDown();
        m_appSwitch.reset();
    }

    // What the perspective views showed: the counts their frames print.
    void OnPresent(DriverWindowKey key) override {
        const CEngine* engine = PerspectiveEngine(key);
        if (engine == nullptr) return;
        ++m_shown.frames;
        m_shown.objects = engine->objectsDrawn;
        m_shown.polygons = engine->polygonsDrawn;
    }
    // The engine of the document whose perspective view has the driver key;
    // null for every other window.
    const CEngine* PerspectiveEngine(DriverWindowKey key) const {
        const CWJEditSingleView* view = ViewOfKey(key);
        CWJEditDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
        CCamera* camera = doc != nullptr ? doc->GetCamera(view->m_nViewNumber) : nullptr;
        return camera != nullptr && camera->GetViewType() == CCamera::kPerspective ? doc->m_pEngine : nullptr;
    }
    // The document view whose driver key it is; null for other windows (the
    // 2D modeller draws through the driver too).
    const CWJEditSingleView* ViewOfKey(DriverWindowKey key) const {
        if (m_manager == nullptr) return nullptr;
        for (wxDocument* doc : m_manager->GetDocumentsVector())
            for (wxView* v : doc->GetViewsVector())
                if (auto* view = dynamic_cast<CWJEditSingleView*>(v); view != nullptr && view->Key() == key) return view;
        return nullptr;
    }
    // What the perspective views show from now on.
    void WatchFrames() { m_shown = Shown{}; }
    // Whether a perspective view drew since WatchFrames, with no input; what
    // waited to be drawn is drawn before the counts are read.
    bool FrameDrawn() {
        const bool drawn = PumpUntil([&] { return m_shown.frames > 0; }, kFrameCapMs);
        PumpPending();
        return drawn;
    }

    // The user looks at the views again: they redraw, the objects' visibility
    // found afresh (the engine refreshes it every fifth frame of the program)
    // and the scene drawn anew (the clock stands still here, and an inactive
    // view draws no new scene within its redraw interval).
    bool Look() {
        CEngine::dispatchCounter = 0;
        CEngine::levelOfDetailCalls = 0;
        for (int n = 1; n <= 4; ++n)
            if (CCamera* camera = Doc()->GetCamera(n)) camera->lastFrameTime = 0;
        WatchFrames();
        Doc()->InvalidateAllViews();
        return FrameDrawn();
    }

    CWJEditDoc* Doc() const { return m_frame->GetActiveDocument(); }
    CEngine* Engine() const { return Doc() != nullptr ? Doc()->m_pEngine : nullptr; }
    CWorld* World() const { return Engine() != nullptr ? Engine()->world : nullptr; }

    // A menu command as the menu sends it (at once, to the frame), and what
    // it leads to handled. Never queued: a view's paint that the pump draws
    // first may run a long operation, whose pump drops the input that
    // reaches it, a queued command too.
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(command);
        PumpPending();
    }
    // A press of a button found by its id in the window.
    static void PressIn(wxWindow* window, int id) {
        ASSERT_NE(window, nullptr);
        wxWindow* button = window->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    }
    void PageButton(int page, int control) { PressPageButton(*m_frame, page, control); }
    CToolPanel* Panel(int tool) const { return ToolPanelOf(*m_frame, tool); }

    // ---- The views ----
    ui::RenderCanvas* Canvas(int view) const {
        CWJEditView* v = Doc() != nullptr ? Doc()->m_pSplitViews[view - 1] : nullptr;
        return v != nullptr ? v->GetCanvas() : nullptr;
    }
    void Mouse(ui::RenderCanvas* canvas, wxEventType type, wxPoint at, bool held) {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = held;
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
    }
    // The top view's pixel of a world point.
    wxPoint TopPixel(float x, float z) const {
        CSpaceVertex p;
        p.Set(x, 0.0f, z);
        float sx = 0.0f, sy = 0.0f;
        Doc()->GetCamera(1)->WorldToScreen(&p, &sx, &sy);
        return wxPoint(static_cast<int>(sx + 0.5f), static_cast<int>(sy + 0.5f));
    }
    // A click (press and release) in the top view.
    void ClickTop(float x, float z) {
        ui::RenderCanvas* canvas = Canvas(1);
        ASSERT_NE(canvas, nullptr);
        const wxPoint at = TopPixel(x, z);
        Mouse(canvas, wxEVT_MOTION, at, false);
        Mouse(canvas, wxEVT_LEFT_DOWN, at, true);
        Mouse(canvas, wxEVT_LEFT_UP, at, false);
        PumpPending();
    }
    // A stroke in the top view from one point to another.
    void StrokeTop(float x1, float z1, float x2, float z2) {
        ui::RenderCanvas* canvas = Canvas(1);
        ASSERT_NE(canvas, nullptr);
        const wxPoint from = TopPixel(x1, z1);
        const wxPoint to = TopPixel(x2, z2);
        Mouse(canvas, wxEVT_MOTION, from, false);
        Mouse(canvas, wxEVT_LEFT_DOWN, from, true);
        Mouse(canvas, wxEVT_MOTION, (from + to) / 2, true);
        Mouse(canvas, wxEVT_MOTION, to, true);
        Mouse(canvas, wxEVT_LEFT_UP, to, false);
        PumpPending();
    }
    // The user zooms the top view onto the tile and turns the perspective
    // views to look over it from beyond its corner at the origin.
    void LookAtTile(const Extent& tile) {
        CCamera* top = Doc()->GetCamera(1);
        const float extent = std::max(tile.maxX - tile.minX, tile.maxZ - tile.minZ);
        const float scale = 0.8f * static_cast<float>(std::min(top->GetViewportWidth(), top->GetViewportHeight())) / extent;
        top->SetScaleX(scale);
        top->SetScaleY(scale);
        // The tile's centre moved to the view's centre (the view leaves the
        // offset alone from now on).
        top->centreOrigin = 0;
        top->SetScreenOffset(0.0f, 0.0f);
        const wxPoint shift =
            wxPoint(top->GetViewportWidth() / 2, top->GetViewportHeight() / 2) - TopPixel(tile.CentreX(), tile.CentreZ());
        top->SetScreenOffset(static_cast<float>(shift.x), static_cast<float>(shift.y));
        for (int n : {4, 5}) {
            CCamera* camera = Doc()->GetCamera(n);
            camera->position.Set(tile.minX - 0.2f * extent, 0.4f * extent, tile.minZ - 0.2f * extent);
            CVector3 direction(0.6f, -0.45f, 0.6f);
            CVector3 side(0.7071f, 0.0f, -0.7071f);
            camera->SetOrientation(&direction, &side);
        }
        Doc()->InvalidateAllViews();
    }

    // The error lines the log got since the last call.
    std::string NewErrors() {
        const std::string log = TempDir::Read(m_start.File("wjedit2.log"));
        std::string errors;
        std::size_t at = std::min(m_logRead, log.size());
        while (at < log.size()) {
            std::size_t end = log.find('\n', at);
            if (end == std::string::npos) end = log.size();
            const std::string line = log.substr(at, end - at);
            if (line.find("Error") != std::string::npos) errors += line + "\n";
            at = end + 1;
        }
        m_logRead = log.size();
        return errors;
    }

    int ObjectCount() const { return World() != nullptr ? World()->GetWJObjectNum() : 0; }
    CWJObject* Landscape() const { return World() != nullptr ? World()->GetWJObject(0) : nullptr; }

    TempDir m_location;
    Shown m_shown;
    std::size_t m_logRead = 0;
    ModalDriver m_modal;
    std::optional<AppSwitch> m_appSwitch;
};

TEST_F(TrackBuilderJourneyTest, FromNewBigWorldToTheExportedTrack) {
    MessageBoxScript boxes;
    const std::string folder = m_location.Path() + "/Track";

    // A document to work in, as the editor starts with.
    WatchFrames();
    Command(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; })) << "File > New made no document";
    {
        SCOPED_TRACE("step 0: the start");
        EXPECT_TRUE(FrameDrawn()) << "the 3D view stays black";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 1: World > New Big World");
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Track");
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))
                ->ChangeValue(m_location.Path());
            PressIn(&shown, CDlgNewBaseWorld::IDC_CREATE);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        EXPECT_EQ(m_modal.Pending(), 0u);
        ASSERT_NE(World(), nullptr);
        const auto files = FilesOf(folder);
        EXPECT_GT(files.count("Track.wld") != 0 ? files.at("Track.wld") : 0, 0u) << "the project file";
        EXPECT_GT(files.count("track0.wjo") != 0 ? files.at("track0.wjo") : 0, 0u) << "the block file";
        ASSERT_NE(World()->project, nullptr);
        ASSERT_EQ(World()->project->GetWJONum(), 1);
        EXPECT_NE(World()->project->GetWJOLoadFlag(0), 0) << "the new world's block is loaded";
        ASSERT_EQ(ObjectCount(), 1) << "the new world's block is loaded";
        EXPECT_GT(PolygonsOf(Landscape()), 0);
        // Four views: Top to work in, a perspective one to look at.
        Command(ID_SPLIT_VIEW);
        ASSERT_NE(Canvas(1), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Doc()->GetCamera(1)->GetViewportWidth() > 0; }));
        LookAtTile(ExtentOf(Landscape()));
        // A click into an empty corner of the top view makes it the active view.
        Mouse(Canvas(1), wxEVT_LEFT_DOWN, wxPoint(2, 2), true);
        Mouse(Canvas(1), wxEVT_LEFT_UP, wxPoint(2, 2), false);
        ASSERT_EQ(Doc()->m_nActiveViewport, 1);
        ASSERT_TRUE(Look());
        EXPECT_GE(m_shown.objects, 1) << "Objects: " << m_shown.objects;
        EXPECT_GT(m_shown.polygons, 0) << "Polygons: " << m_shown.polygons;
        EXPECT_EQ(NewErrors(), "") << "the log";
    }
    const Extent tile = ExtentOf(Landscape());
    const int groundPolygons = m_shown.polygons;
    const float cx = tile.CentreX();
    const float cz = tile.CentreZ();
    const float span = tile.maxX - tile.minX;

    {
        SCOPED_TRACE("step 2: a Hills stroke and Apply");
        PageButton(2, 1044);
        CToolPanel* hills = Panel(8);
        ASSERT_NE(hills, nullptr);
        ASSERT_TRUE(hills->IsShown());
        PressPanel(hills, CDlgHills::kStart);
        TypeIn(hills, 1039, "10");
        TypeIn(hills, 1007, std::to_string(static_cast<int>(span / 4)));
        StrokeTop(cx, cz - 0.25f * span, cx + 0.05f * span, cz - 0.25f * span);
        WatchFrames();
        PressPanel(hills, CToolPanel::kApply);
        EXPECT_EQ(hills->GetRunState(), 1);
        EXPECT_GT(ExtentOf(Landscape()).maxY, tile.maxY + 1.0f) << "the hill";
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_TRUE(FrameDrawn()) << "Apply redraws the views";
        EXPECT_TRUE(Look());
        EXPECT_EQ(m_shown.polygons, groundPolygons) << "the 3D view draws as many polygons as before the stroke";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 3: a line and a road through its stages");
        PageButton(0, 1013);
        auto* line = dynamic_cast<CDlgLine*>(Panel(1));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->IsShown());
        PressPanel(line, CDlgLine::kCreate);
        for (float f : {-0.3f, 0.0f, 0.3f}) ClickTop(cx + f * span, cz + 0.2f * span);
        CLine* drawn = World()->GetLineList();
        ASSERT_NE(drawn, nullptr) << "no line";
        EXPECT_EQ(drawn->GetPointNum(), 3);
        PressPanel(line, CDlgLine::kApplyLine);
        EXPECT_EQ(World()->GetLineList()->CalcLineNum(), 1);

        const int before = ObjectCount();
        PageButton(2, 1055);
        auto* road = dynamic_cast<CDlgRoad*>(Panel(17));
        ASSERT_NE(road, nullptr);
        ASSERT_TRUE(road->IsShown());
        PressPanel(road, CDlgRoad::kSelectLine);
        ClickTop(cx, cz + 0.2f * span);
        ASSERT_NE(road->GetLine(), nullptr) << "the line was not picked";
        PressPanel(road, CDlgRoad::kCreateRoad);
        TypeIn(road, 1210, "6");
        for (int stage : {CDlgRoad::kFirstStage, CDlgRoad::kSecondStage, CDlgRoad::kThirdStage, CDlgRoad::kFinishing})
            PressPanel(road, stage);
        PressPanel(road, CToolPanel::kApply);
        EXPECT_EQ(World()->GetRoadList(), nullptr);
        int roads = 0;
        for (int o = 0; o < ObjectCount(); ++o) roads += World()->GetWJObject(o)->m_objectType == CWJObject::kRoad;
        EXPECT_GT(roads, 0);
        EXPECT_GT(ObjectCount(), before);
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 4: Landscape Texturing with the default pack's grass");
        Command(ID_TOOLS_TEXTURE_MANAGER);
        CDlgTextureManager* manager = m_frame->m_pTextureManager;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->IsShown());
        auto* packs = dynamic_cast<wxChoice*>(manager->FindWindow(CDlgTextureManager::IDC_PACK));
        auto* textures = dynamic_cast<wxListBox*>(manager->FindWindow(CDlgTextureManager::IDC_TEXTURE));
        ASSERT_NE(packs, nullptr);
        ASSERT_NE(textures, nullptr);
        bool found = false;
        for (unsigned p = 0; p < packs->GetCount() && !found; ++p) {
            packs->SetSelection(static_cast<int>(p));
            wxCommandEvent choose(wxEVT_CHOICE, CDlgTextureManager::IDC_PACK);
            choose.SetEventObject(packs);
            choose.SetInt(static_cast<int>(p));
            packs->ProcessWindowEvent(choose);
            const int row = textures->FindString("grass.tga");
            if (row == wxNOT_FOUND) continue;
            textures->SetSelection(row);
            wxCommandEvent select(wxEVT_LISTBOX, CDlgTextureManager::IDC_TEXTURE);
            select.SetEventObject(textures);
            select.SetInt(row);
            textures->ProcessWindowEvent(select);
            found = true;
        }
        ASSERT_TRUE(found) << "no pack of the manager holds grass.tga";
        ASSERT_NE(manager->GetSelTexxture(), nullptr);
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxCheckBox*>(shown.FindWindow(CDlgTexturing::IDC_SKIP_NULL_TEXTURES))->SetValue(false);
            PressIn(&shown, CDlgTexturing::IDC_OK);
        });
        Command(ID_WORLD_LANDSCAPE_TEXTURING);
        EXPECT_EQ(m_modal.Pending(), 0u);
        const CPolygonsGrid* ground = Landscape()->GetPatch(0)->GetPolygonsGrid();
        int grass = 0;
        for (int i = 0; i < ground->GetPolygonNum(); ++i) {
            const CTexture* texture = ground->GetPolygon(i)->GetTexture(0);
            grass += texture != nullptr && std::strcmp(texture->GetName(), "grass.tga") == 0;
        }
        EXPECT_EQ(grass, ground->GetPolygonNum()) << "landscape polygons with grass";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 5: a box");
        const int before = ObjectCount();
        PageButton(4, 1046);
        CToolPanel* box = Panel(32);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsShown());
        PressPanel(box, CDlgBox::kStart);
        PressPanel(box, CToolPanel::kApply);
        ASSERT_EQ(ObjectCount(), before + 1);
        EXPECT_GE(PolygonsOf(World()->GetWJObject(ObjectCount() - 1)), 6) << "the box's faces";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 6: a light, renamed in its properties");
        // The small cursor where the light goes: a double click in the top view.
        const wxPoint at = TopPixel(cx + 0.2f * span, cz);
        Mouse(Canvas(1), wxEVT_LEFT_DCLICK, at, true);
        Mouse(Canvas(1), wxEVT_LEFT_UP, at, false);
        Command(ID_LIGHTS_ADD_LIGHT);
        ASSERT_EQ(World()->GetLightNum(), 1);
        CLight* light = World()->GetLight(0);
        // Selected with the Common page's "select object" by a click on it.
        PageButton(0, 1001);
        const wxPoint lamp = TopPixel(light->m_position.x, light->m_position.z);
        Mouse(Canvas(1), wxEVT_MOTION, lamp, false);
        Mouse(Canvas(1), wxEVT_LEFT_DOWN, lamp, true);
        Mouse(Canvas(1), wxEVT_LEFT_UP, lamp, false);
        PumpPending();
        PageButton(0, 1001);
        ASSERT_EQ(World()->GetSelectedLightNum(), 1) << "the click did not select the light";
        m_modal.RunInNextModal([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<CDlgLightProperties&>(shown);
            CDlgLightCommonPage* page = dialog.GetCommonPage();
            TypeIn(page, CDlgLightCommonPage::IDC_NAME, "Lamp 1");
            TypeIn(page, CDlgLightCommonPage::IDC_RADIUS, "12");
            PressIn(&shown, wxID_OK);
        });
        Command(ID_CONTEXT_PROPERTIES);
        EXPECT_EQ(m_modal.Pending(), 0u);
        EXPECT_STREQ(World()->GetLight(0)->GetName(), "Lamp 1");
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 7: a quad in the 2D modeller, sent to 3D");
        const int before = ObjectCount();
        Command(ID_TOOLS_2D_MODELLER);
        CDlg2DModeller* modeller = m_frame->m_p2DModeller;
        ASSERT_NE(modeller, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return modeller->IsShown() && modeller->m_nAreaWidth > 0; }));
        // A shape object and a grid, named in the prompts.
        for (auto [button, name] : {std::pair{int(CDlg2DToolBar::IDC_CREATE_SHAPE_OBJECT), "quad"},
                                    std::pair{int(CDlg2DToolBar::IDC_CREATE_GRID), "ground"}}) {
            m_modal.RunInNextModal([name = name](wxDialog& shown) {
                static_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->ChangeValue(name);
                PressIn(&shown, wxID_OK);
            });
            PressIn(modeller->Get2DToolBar(), button);
            EXPECT_EQ(m_modal.Pending(), 0u) << name;
        }
        C2DWorld* world2D = Doc()->m_p2DMEngine->m_2DWorld;
        ASSERT_NE(world2D->m_currentPolygonsGrid, nullptr);
        PressIn(modeller->GetToolsPanel(), CDlg2DToolsPanel::IDC_QUAD);
        CCamera* camera = Doc()->GetCamera(6);
        for (auto [x, y] : {std::pair{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}}) {
            CSpaceVertex p;
            p.Set(x, y, 0.0f);
            float sx = 0.0f, sy = 0.0f;
            camera->ProjectOrtho(p, &sx, &sy);
            const int px = static_cast<int>(sx + 0.5f), py = static_cast<int>(sy + 0.5f);
            modeller->OnAreaMouse(ui::Win32Mouse{ui::MouseMessage::MouseMove, 0, px, py, 0});
            modeller->OnAreaMouse(ui::Win32Mouse{ui::MouseMessage::LButtonDown, win32::MK_LBUTTON, px, py, 0});
            modeller->OnAreaMouse(ui::Win32Mouse{ui::MouseMessage::LButtonUp, 0, px, py, 0});
        }
        ASSERT_EQ(world2D->m_currentPolygonsGrid->Get2DPolygonNum(), 1) << "the quad";
        // File > Exit sends the drawing to 3D: enabled when its menu opens.
        wxMenuBar* bar = modeller->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, bar->GetMenu(0));
        modeller->ProcessWindowEvent(open);
        wxMenuItem* exit = bar->FindItem(CDlg2DModeller::ID_FILE_EXIT);
        ASSERT_NE(exit, nullptr);
        EXPECT_TRUE(exit->IsEnabled()) << "File > Exit is greyed";
        if (exit->IsEnabled()) {
            m_modal.RunInNextModal([](wxDialog& shown) { PressIn(&shown, wxID_OK); });
            wxQueueEvent(modeller, new wxCommandEvent(wxEVT_MENU, CDlg2DModeller::ID_FILE_EXIT));
            PumpPending();
            EXPECT_EQ(m_modal.Pending(), 0u) << "no conversion question";
        }
        EXPECT_FALSE(modeller->IsShown());
        EXPECT_EQ(ObjectCount(), before + 1) << "the quad's object in 3D";
        if (ObjectCount() == before + 1) {
            EXPECT_EQ(PolygonsOf(World()->GetWJObject(before)), 1) << "the quad's polygon";
        }
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    const int objectsBuilt = ObjectCount();
    std::map<std::string, std::uintmax_t> saved;
    {
        SCOPED_TRACE("step 8: File > Save");
        const auto created = FilesOf(folder);
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(Doc()->IsModified());
        saved = FilesOf(folder);
        ASSERT_EQ(saved.count("Track.wld"), 1u);
        EXPECT_GT(saved["Track.wld"], 0u);
        ASSERT_EQ(saved.count("track0.wjo"), 1u);
        ASSERT_EQ(created.count("track0.wjo"), 1u);
        EXPECT_GT(saved["track0.wjo"], created.at("track0.wjo")) << "the block holds the road, box and quad";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 9: File > Close");
        Command(ID_FILE_CLOSE);
        EXPECT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().empty(); }));
        EXPECT_EQ(FilesOf(folder), saved) << "closing wrote nothing";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 10: File > Open");
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(folder + "/Track.wld");
            PressIn(&shown, wxID_OK);
        });
        WatchFrames();
        Command(ID_FILE_OPEN);
        EXPECT_EQ(m_modal.Pending(), 0u);
        ASSERT_TRUE(PumpUntil([&] { return World() != nullptr; }));
        EXPECT_EQ(ObjectCount(), objectsBuilt);
        ASSERT_EQ(World()->GetLightNum(), 1);
        // The environment file keeps a light's fields but no name: the light
        // comes back with the name its ID gives it, and with its radius.
        EXPECT_FLOAT_EQ(World()->GetLight(0)->m_radius, 12.0f);
        ASSERT_NE(World()->GetLineList(), nullptr);
        EXPECT_EQ(World()->GetLineList()->CalcLineNum(), 1);
        EXPECT_TRUE(FrameDrawn()) << "no frame after the open";
        EXPECT_GT(m_shown.polygons, 0) << "Polygons: " << m_shown.polygons;
        EXPECT_GE(m_shown.objects, 1) << "Objects: " << m_shown.objects;
        EXPECT_EQ(NewErrors(), "") << "the log";
    }

    {
        SCOPED_TRACE("step 11: File > Export, the track read back");
        const std::string track = folder + "/Track.trk";
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(track);
            PressIn(&shown, wxID_OK);
        });
        m_modal.RunInNextModal([](wxDialog& shown) { PressIn(&shown, wxID_OK); });
        Command(ID_FILE_EXPORT);
        EXPECT_EQ(m_modal.Pending(), 0u);
        EXPECT_TRUE(boxes.Boxes().empty());
        const std::string bytes = TempDir::Read(track);
        ASSERT_GT(bytes.size(), 19u);
        EXPECT_EQ(bytes.substr(0, 15), std::string("WJ2!V0.03.Full\0", 15));
        std::int32_t objects = 0;
        std::memcpy(&objects, bytes.data() + 15, sizeof objects);
        EXPECT_EQ(objects, objectsBuilt) << "objects in the track";
        EXPECT_EQ(NewErrors(), "") << "the log";
    }
}

// What a perspective frame handed the driver of the ground's mesh buffers:
// their triangles, how many of them the driver drew with a main texture it
// holds and how many without, and how many of their vertices lie elsewhere than the grid vertex
// they were made from.
struct DrawnGround {
    bool scene = false;
    int handed = 0;
    int textured = 0;
    int untextured = 0;
    int vertices = 0;
    int misplaced = 0;
};

// The position of a mesh buffer's vertex, whatever its layout.
const float* PositionOf(const SRenderSet& set, int i) {
    if (set.m_vertices32 != nullptr) return set.m_vertices32[i].position;
    if (set.m_vertices40 != nullptr) return set.m_vertices40[i].position;
    if (set.m_vertices48 != nullptr) return set.m_vertices48[i].position;
    if (set.m_vertices56 != nullptr) return set.m_vertices56[i].position;
    return nullptr;
}

// The new big world's ground worked on by the terrain brushes through their
// panels, as the journey does it, with what the perspective views hand the
// driver noted: after a run's Apply or Cancel the ground is drawn at once,
// textured, at the heights its grid holds.
class BrushRunGroundTest : public TrackBuilderJourneyTest {
protected:
    void OnDrawSet(DriverWindowKey key, const SRenderSet* set, const CTexture* texture, int polygons) override {
        if (set == nullptr || PerspectiveEngine(key) == nullptr) return;
        int level = -1;
        const CPatch* patch = nullptr;
        const CPolygonsGrid* grid = GroundGridOf(set, &patch, &level);
        if (grid == nullptr) return;
        (texture != nullptr && texture->m_driverResource != nullptr ? m_drawing.textured : m_drawing.untextured) += polygons;
        m_drawing.handed += set->m_indexCount / 3;
        const CPolygonsGrid* main = patch->GetPolygonsGrid();
        const int step = level < 0 ? 1 : 2 << level;
        for (int i = 0; i < set->m_vertexCount; ++i) {
            const float* p = PositionOf(*set, i);
            const int source = set->m_gridVertexMap != nullptr ? set->m_gridVertexMap[i] : -1;
            const CSpaceVertex* v = source >= 0 ? grid->GetVertexCopy(source) : nullptr;
            ++m_drawing.vertices;
            if (p == nullptr || v == nullptr || std::fabs(p[0] - v->x) > 1e-3f || std::fabs(p[1] - v->y) > 1e-3f ||
                std::fabs(p[2] - v->z) > 1e-3f) {
                ++m_drawing.misplaced;
                continue;
            }
            // A coarser grid's vertex stands for the main grid's around it:
            // it lies within their heights.
            const int r = source / grid->m_columns * step;
            const int c = source % grid->m_columns * step;
            float low = FLT_MAX, high = -FLT_MAX;
            for (int wr = std::max(r - step, 0); wr <= std::min(r + step, main->m_rows - 1); ++wr) {
                for (int wc = std::max(c - step, 0); wc <= std::min(c + step, main->m_columns - 1); ++wc) {
                    low = std::min(low, main->GetVertexCopyAt(wr, wc)->y);
                    high = std::max(high, main->GetVertexCopyAt(wr, wc)->y);
                }
            }
            if (p[1] < low - 1e-3f || p[1] > high + 1e-3f) ++m_drawing.misplaced;
        }
    }
    void OnClearDefault(DriverWindowKey key) override {
        if (PerspectiveEngine(key) != nullptr) m_drawing.scene = true;
    }
    // Only a frame whose scene was drawn anew counts: a paint within the
    // view's redraw interval (the window uncovered, say) shows the last
    // picture again.
    void OnPresent(DriverWindowKey key) override {
        if (PerspectiveEngine(key) != nullptr) {
            if (m_drawing.scene) m_drawn = m_drawing;
            m_drawing = DrawnGround{};
        }
        TrackBuilderJourneyTest::OnPresent(key);
    }

    // The perspective views look at the tile from beyond its corner, near
    // enough to draw the ground's main grid, or stepped back until they draw
    // a coarser one.
    void StandBack(const Extent& tile, bool far) {
        float distance = tile.maxX - tile.minX;
        for (int step = 0; step < 16; ++step) {
            for (int n : {4, 5})
                Doc()->GetCamera(n)->position.Set(tile.CentreX() - 0.6f * distance, 0.45f * distance,
                                                  tile.CentreZ() - 0.6f * distance);
            ASSERT_TRUE(Look());
            if (!far || Landscape()->m_levelOfDetail >= 0) return;
            distance *= 1.5f;
        }
    }
    // The ground's grid (at any level) whose buffer it is; null for others.
    const CPolygonsGrid* GroundGridOf(const SRenderSet* set, const CPatch** owner, int* at) const {
        const CWJObject* ground = Landscape();
        for (int p = 0; ground != nullptr && p < ground->GetPatchNum(); ++p) {
            const CPatch* patch = ground->GetPatch(p);
            for (int level = -1; level < CPatch::kLODLevels; ++level) {
                const CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
                for (int slot = 0; grid != nullptr && slot < kShaderCodeCount; ++slot)
                    if (grid->GetRenderSet(slot) == set) {
                        *owner = patch;
                        *at = level;
                        return grid;
                    }
            }
        }
        return nullptr;
    }

    DrawnGround m_drawing;
    DrawnGround m_drawn;
};

TEST_F(BrushRunGroundTest, ApplyAndCancelDrawTheGroundTexturedAtOnce) {
    Command(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    m_modal.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Ground");
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(m_location.Path());
        PressIn(&shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    Command(ID_WORLD_NEW_BIG_WORLD);
    ASSERT_EQ(m_modal.Pending(), 0u);
    ASSERT_EQ(ObjectCount(), 1);
    Command(ID_SPLIT_VIEW);
    ASSERT_NE(Canvas(1), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Doc()->GetCamera(1)->GetViewportWidth() > 0; }));
    const Extent tile = ExtentOf(Landscape());
    LookAtTile(tile);
    Mouse(Canvas(1), wxEVT_LEFT_DOWN, wxPoint(2, 2), true);
    Mouse(Canvas(1), wxEVT_LEFT_UP, wxPoint(2, 2), false);
    ASSERT_TRUE(Look());
    ASSERT_GT(m_drawn.handed, 0) << "the new world's ground is drawn";
    ASSERT_EQ(m_drawn.textured, m_drawn.handed) << "the new world's ground is drawn textured";
    const float cx = tile.CentreX();
    const float cz = tile.CentreZ();
    const float span = tile.maxX - tile.minX;

    // Each brush's button on the terrain page, its panel, its start button
    // and the fields of its radius and strength.
    struct Brush {
        const char* name;
        int pageButton;
        int tool;
        int start;
        int radiusField;
        int strengthField;
        const char* strength;
    };
    const Brush brushes[] = {
        {"Hills", 1044, 8, CDlgHills::kStart, 1007, 1039, "10"},
        {"Noise", 1046, 10, CDlgNoise::kStart, 1007, 1008, "10"},
        {"Height", 1047, 11, CDlgFastEditPatchHeight::kStart, 1007, 1008, "10"},
        {"Flatness", 1051, 15, CDlgFlatness::kStart, 1191, 1195, "10"},
    };
    // The perspective views look from near (the ground's main grid drawn)
    // and from far (its coarser grids drawn); each run strokes a place of
    // its own (a brush may set heights that do not depend on the ones
    // before).
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far ? "from far" : "from near");
        StandBack(tile, far);
        ASSERT_EQ(Landscape()->m_levelOfDetail >= 0, far) << "the grid drawn";
        float across = -0.35f;
        for (const bool apply : {true, false}) {
            for (const Brush& brush : brushes) {
                across += 0.08f;
                SCOPED_TRACE(std::string(brush.name) + (apply ? ", Apply" : ", Cancel"));
                PageButton(2, brush.pageButton);
                CToolPanel* panel = Panel(brush.tool);
                ASSERT_NE(panel, nullptr);
                ASSERT_TRUE(panel->IsShown());
                PressPanel(panel, brush.start);
                TypeIn(panel, brush.radiusField, std::to_string(static_cast<int>(span / 4)));
                TypeIn(panel, brush.strengthField, brush.strength);
                const std::vector<float> before = HeightsOf(Landscape());
                StrokeTop(cx + across * span, cz - 0.25f * span, cx + (across + 0.05f) * span, cz + 0.25f * span);
                const std::vector<float> stroked = HeightsOf(Landscape());
                ASSERT_NE(stroked, before) << "the stroke changed no height";
                // The user looks at the stroke a while before deciding.
                m_now += 25000;
                ASSERT_TRUE(Look());
                m_now += 1000;
                ASSERT_TRUE(Look());
                // The top view, where the stroke was made, drew last.
                Doc()->GetCamera(1)->lastFrameTime = 0;
                Canvas(1)->Refresh(false);
                Canvas(1)->Update();
                PressPanel(panel, apply ? CToolPanel::kApply : CToolPanel::kCancel);
                m_now += 1000;
                EXPECT_EQ(HeightsOf(Landscape()), apply ? stroked : before);
                ASSERT_TRUE(Look());
                EXPECT_GT(m_drawn.handed, 0) << "no ground handed to the driver";
                EXPECT_EQ(m_drawn.textured, m_drawn.handed) << "ground triangles drawn textured";
                EXPECT_EQ(m_drawn.misplaced, 0) << "of " << m_drawn.vertices << " ground vertices drawn";
            }
        }
    }
}

}  // namespace
