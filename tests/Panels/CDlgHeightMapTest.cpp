// The HeightMap panel on the main frame: its protocol, choosing the image
// through the file dialog, the 2D modeller, and the idle beat's 2000 ms rule
// on a test clock.
#include "WJEdit2/Panels/CDlgHeightMap.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CHeightMapTool.h"
#include "WJEngine2/Textures/CTexture.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/Clock.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/ui/ModalDriver.h"

#include <unistd.h>

#include <algorithm>

namespace {

using Words = std::vector<std::int32_t>;

std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

class HeightMapPanelTest : public ToolPanelTest<CDlgHeightMap, 18> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        win32::SetClockForTests(&TestClock);
        STgaFixture tga;
        tga.width = 1;
        tga.height = 1;
        tga.pixels = std::string("\x00\xff\x00", 3);  // green, blue first
        ASSERT_TRUE(m_files.Write("one.tga", tga.Bytes()));
        ASSERT_TRUE(m_files.Write("broken.tga", std::string(10, '\0')));
    }
    void TearDown() override {
        win32::SetClockForTests(nullptr);
        ToolPanelTest::TearDown();
    }
    // Select pressed; the dialog shows the fixture folder and the name is typed, then OK.
    void Choose(const std::string& name) {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            auto* dialog = dynamic_cast<ui::FileDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            EXPECT_NE(dialog->GetFlags() & win32::OFN_ALLOWMULTISELECT, 0u);
            dialog->SetFolder(m_files.Path());
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->SetValue(name);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
        Press(CDlgHeightMap::kSelect);
        EXPECT_EQ(driver.Pending(), 0u);
    }
    void Beat(std::uint32_t now) {
        g_now = now;
        ViewCommand(0, -1);
    }
    CDlg2DModeller* Modeller() const { return m_main->m_p2DModeller; }
    // A flat ground of 2 x 2 quads, every polygon selected, as the user
    // leaves it for the height map.
    CWJObject* AddSelectedGround() {
        CWJObject* ground = AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f);
        EXPECT_NE(ground, nullptr);
        if (ground == nullptr) return nullptr;
        MainGrid(ground)->SelectAll(1);
        ground->UpdateSelectionFlag();
        return ground;
    }

    TempDir m_files;
};

TEST_F(HeightMapPanelTest, ToolStatesGiveTheButtonWordsAndRunState) {
    struct Step {
        const char* what;
        std::function<void()> act;
        Words words;
        int toolMode;
    };
    const Step steps[] = {
        {"chosen", [&] { m_container->ShowPanel(18, 1); }, {0, 2, 2, 2, 0, 0}, 2},
        {"chosen again", [&] { m_container->ShowPanel(18, 1); }, {0, 2, 2, 2, 0, 0}, 2},
        {"released", [&] { m_panel->SetToolState(2); }, {0, 2, 2, 2, 0, 0}, 1},
        {"hidden", [&] { m_panel->SetToolState(3); }, {0, 2, 2, 2, 0, 0}, 1},
        {"no document", [&] { m_panel->SetToolState(4); }, {0, 2, 2, 2, 0, 0}, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(ButtonWords(), step.words) << step.what;
        EXPECT_EQ(m_panel->GetRunState(), 1) << step.what;
        EXPECT_EQ(m_container->GetToolMode(), step.toolMode) << step.what;
        EXPECT_FALSE(Control(1278)->IsEnabled()) << step.what;
    }
}

TEST_F(HeightMapPanelTest, AChosenImageOpensByFullPathAndEnablesShowModeller) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    m_container->ShowPanel(18, 1);
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Choose("broken.tga");
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "the refusal told";
    }
    EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 2) << "a bad file";
    EXPECT_EQ(m_engine->heightMapTool->GetHeightImage(), nullptr);
    Choose("one.tga");
    ASSERT_NE(m_engine->heightMapTool->GetHeightImage(), nullptr);
    EXPECT_STREQ(m_engine->heightMapTool->GetHeightImage()->GetName(), "one.tga");
    EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 0);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before) << "the working directory stays";
}

// A file the panel cannot take says which file and why, and leaves the
// image held (none at first, then the one chosen before) and the world as
// they were.
TEST_F(HeightMapPanelTest, ARefusedImageSaysWhichFileAndWhyAndKeepsTheImageHeld) {
    AddSelectedGround();
    m_container->ShowPanel(18, 1);
    for (const SRefusedImage& bad : RefusedImages()) ASSERT_TRUE(m_files.Write(bad.name, bad.bytes));
    auto refuse = [&](const SRefusedImage& bad) {
        SCOPED_TRACE(bad.name);
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Choose(bad.name);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "Cannot use \"" + m_files.File(bad.name) + "\" as the height map: " + bad.reason + ".");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        EXPECT_FALSE(m_doc->IsModified());
    };
    // The 8-bit grey image ImageMagick's gradient makes, before any other.
    refuse(RefusedImages()[0]);
    EXPECT_EQ(m_engine->heightMapTool->GetHeightImage(), nullptr);
    EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 2);
    Choose("one.tga");
    for (const SRefusedImage& bad : RefusedImages()) {
        refuse(bad);
        ASSERT_NE(m_engine->heightMapTool->GetHeightImage(), nullptr) << bad.name;
        EXPECT_STREQ(m_engine->heightMapTool->GetHeightImage()->GetName(), "one.tga") << bad.name;
        EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 0) << bad.name;
    }
    Press(CDlgHeightMap::kShowModeller);
    EXPECT_TRUE(Modeller()->IsShown()) << "the image held still serves";
    Press(CToolPanel::kCancel);
}

// The modeller opens framed on the ground it laid out, wherever that ground
// lies: every corner of the drawing inside the drawing area, the drawing
// taking most of its width or height.
TEST_F(HeightMapPanelTest, TheModellerOpensFramedOnTheGroundItLaidOut) {
    CWJObject* ground = AddFlatGridObject(*m_engine->world, 4, 300.0f, -200.0f, 0.0f);
    ASSERT_NE(ground, nullptr);
    MainGrid(ground)->SelectAll(1);
    ground->UpdateSelectionFlag();
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    Press(CDlgHeightMap::kShowModeller);
    ASSERT_TRUE(PumpUntil([&] { return Modeller()->IsShownOnScreen(); }));
    C2DWorld* world2D = m_doc->m_p2DMEngine->m_2DWorld;
    world2D->CalcBoundingRect();
    const C2DVertex low = world2D->m_boundingMin;
    const C2DVertex high = world2D->m_boundingMax;
    ASSERT_LT(low.x, high.x);
    ASSERT_LT(low.y, high.y);
    CCamera* camera = m_doc->GetCamera(6);
    wxWindow* area = Modeller()->GetDrawingArea();
    float left = 0, top = 0, right = 0, bottom = 0;
    auto framed = [&] {
        CSpaceVertex a;
        CSpaceVertex b;
        a.Set(low.x, low.y, 0.0f);
        b.Set(high.x, high.y, 0.0f);
        float ax = 0, ay = 0, bx = 0, by = 0;
        camera->WorldToScreen(&a, &ax, &ay);
        camera->WorldToScreen(&b, &bx, &by);
        left = std::min(ax, bx);
        right = std::max(ax, bx);
        top = std::min(ay, by);
        bottom = std::max(ay, by);
        const wxSize size = area->GetSize();
        const bool inside = left >= 0.0f && top >= 0.0f && right <= size.x && bottom <= size.y;
        const bool large = right - left >= 0.5f * size.x || bottom - top >= 0.5f * size.y;
        return size.x > 0 && size.y > 0 && inside && large;
    };
    EXPECT_TRUE(PumpUntil(framed)) << "drawn over (" << left << ", " << top << ") .. (" << right << ", " << bottom
                                   << ") of " << area->GetSize().x << " x " << area->GetSize().y;
    Press(CToolPanel::kCancel);
}

TEST_F(HeightMapPanelTest, ShowModellerOpensTheWindowInHeightMapModeAndApplyClosesIt) {
    ASSERT_NE(m_doc->m_p2DMEngine, nullptr);
    ASSERT_NE(Modeller(), nullptr);
    EXPECT_EQ(m_engine->heightMapTool->m_2DWorld, m_doc->m_p2DMEngine->m_2DWorld) << "given at SetDocument";
    AddSelectedGround();
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    Control<wxTextCtrl>(1278)->ChangeValue("r");
    Press(CDlgHeightMap::kShowModeller);
    EXPECT_TRUE(Modeller()->IsShown());
    EXPECT_EQ(Modeller()->m_nMode, 2);
    EXPECT_EQ(m_doc->m_p2DMEngine->m_backgroundImageShown, 1);
    EXPECT_STREQ(m_engine->heightMapTool->GetExpression(), "r");
    EXPECT_EQ(m_panel->GetRunState(), 2);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Control(1278)->IsEnabled());
    Press(CToolPanel::kApply);
    EXPECT_FALSE(Modeller()->IsShown());
    EXPECT_EQ(m_panel->GetRunState(), 1);
    // The image chosen stays for the next run.
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 2, 2, 0, 0}));
}

// Without selected landscape the modeller would open empty and the apply
// change nothing: show modeller says what to select and opens nothing,
// until the ground is selected.
TEST_F(HeightMapPanelTest, ShowModellerSaysWhatToSelectInsteadOfOpeningEmpty) {
    CWJObject* ground = nullptr;
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool opens;
    } cases[] = {
        {"an empty world", [] {}, false},
        {"ground not selected", [&] { ground = AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f); }, false},
        {"the ground selected", [&] {
             MainGrid(ground)->SelectAll(1);
             ground->UpdateSelectionFlag();
         }, true},
    };
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        MessageBoxScript boxes;
        if (!c.opens) boxes.Answer(win32::IDOK);
        Press(CDlgHeightMap::kShowModeller);
        EXPECT_EQ(Modeller()->IsShown(), c.opens);
        EXPECT_EQ(m_panel->GetRunState(), c.opens ? 2 : 1);
        if (c.opens) continue;
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, CDlgHeightMap::kNoLandscapeMessage);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
        EXPECT_EQ(ButtonWords(), (Words{0, 0, 2, 2, 0, 0}));
        EXPECT_FALSE(m_doc->IsModified());
    }
    Press(CToolPanel::kCancel);
}

// The landscape is whatever of the ground's polygons, vertices or control
// points the user selected, by the Edit menu in either order or by a Select
// click of the Selection panel at polygon or vertex level: show modeller lays
// it out. The object alone selected holds no landscape.
class HeightMapSelectionTest : public HeightMapPanelTest {
protected:
    void SetUp() override {
        HeightMapPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_ground = Shown(AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f));
        m_hill = Shown(AddSplinePatchObject(*m_engine->world, 10.0f, 0.0f, 6.0f, 0.0f, 1.0f));
        ASSERT_TRUE(m_ground != nullptr && m_hill != nullptr);
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override {
        if (tool == kSelectionTool) return RealPanel(parent, tool);
        return HeightMapPanelTest::MakePanel(parent, tool);
    }
    // An item of the Edit menu chosen, as the frame's routing hands it to
    // the document (this fixture's document has no window of its own).
    void Menu(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        ASSERT_TRUE(m_doc->ProcessEvent(command)) << id;
    }
    // The Common page's "select object" and the level's button pressed (from
    // none pressed), then a click in the top view.
    void SelectClick(int level, int x, int y) {
        SetCommonPressed({});
        m_common->PressButton(CDlgCommonToolBar::kSelectObject);
        ASSERT_TRUE(m_container->GetPanelWindow(kSelectionTool)->IsShown());
        m_common->PressButton(level);
        ViewPress(win32::MK_LBUTTON, x, y);
        ViewRelease(0, x, y);
    }
    bool ControlPointSelected() const {
        const CSplineSurface* surface = m_hill->GetPatch(0)->GetSplineSurface();
        for (int i = 0; i < surface->GetPointNum(); ++i)
            if (surface->IsPointSelected(i) != 0) return true;
        return false;
    }

    static constexpr int kSelectionTool = 51;
    CWJObject* m_ground = nullptr;
    CWJObject* m_hill = nullptr;
};

TEST_F(HeightMapSelectionTest, AnySelectionOfTheGroundsPartsIsTheLandscape) {
    using T = CDlgCommonToolBar;
    const struct {
        const char* what;
        std::function<void()> select;
        bool opens;
    } cases[] = {
        {"objects, then polygons", [&] {
             Menu(ID_EDIT_SELECT_ALL_WJOBJECTS);
             Menu(ID_EDIT_SELECT_ALL_POLYGONS);
         }, true},
        {"objects, then polygons grids", [&] {
             Menu(ID_EDIT_SELECT_ALL_WJOBJECTS);
             Menu(ID_EDIT_SELECT_ALL_POLYGONS_GRIDS);
         }, true},
        {"objects, then spline surfaces", [&] {
             Menu(ID_EDIT_SELECT_ALL_WJOBJECTS);
             Menu(ID_EDIT_SELECT_ALL_SPLINE_SURFACES);
         }, true},
        {"polygons, then objects", [&] {
             Menu(ID_EDIT_SELECT_ALL_POLYGONS);
             Menu(ID_EDIT_SELECT_ALL_WJOBJECTS);
         }, true},
        {"objects only", [&] { Menu(ID_EDIT_SELECT_ALL_WJOBJECTS); }, false},
        {"a click on a polygon", [&] {
             SelectClick(T::kPolygonMode, 410, 290);
             ASSERT_NE(MainGrid(m_ground)->FindFirstSelectedPolygon(), nullptr);
         }, true},
        {"a click on a vertex", [&] {
             SelectClick(T::kVertexMode, 400, 300);
             ASSERT_NE(MainGrid(m_ground)->IsVertexSelected(0), 0);
         }, true},
        {"a click on a control point", [&] {
             SelectClick(T::kVertexMode, 640, 260);  // (12, 2): 5 pixels from any grid vertex
             ASSERT_TRUE(ControlPointSelected());
         }, true},
    };
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Router().OnFrameKeyDown('Z');  // nothing selected
        c.select();
        m_container->ShowPanel(18, 1);  // the height map's button on its page
        MessageBoxScript boxes;
        if (!c.opens) boxes.Answer(win32::IDOK);
        Press(CDlgHeightMap::kShowModeller);
        EXPECT_EQ(Modeller()->IsShown(), c.opens);
        EXPECT_EQ(boxes.Boxes().size(), c.opens ? 0u : 1u);
        if (!c.opens) continue;
        EXPECT_GT(m_doc->m_p2DMEngine->m_2DWorld->Count2DPolygons(), 1) << "the ground and its image laid out";
        Press(CToolPanel::kCancel);
        EXPECT_FALSE(Modeller()->IsShown());
    }
}

// The image chosen once serves every later run in its document: after an
// apply or a cancel, and when the panel is chosen again, show modeller
// needs no new choice; a document whose tool holds no image needs one.
TEST_F(HeightMapPanelTest, AChosenImageServesEveryRunOfItsDocument) {
    AddSelectedGround();
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    auto run = [&](int end) {
        Press(CDlgHeightMap::kShowModeller);
        ASSERT_TRUE(Modeller()->IsShown());
        Press(end);
        EXPECT_FALSE(Modeller()->IsShown());
        EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 0);
    };
    run(CToolPanel::kCancel);
    run(CToolPanel::kApply);
    m_container->ShowPanel(13, 1);
    m_container->ShowPanel(18, 1);
    EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 0) << "chosen again";
    run(CToolPanel::kApply);

    auto other = std::make_unique<CWJEditDoc>();
    m_main->SetActiveDocument(other.get());
    EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 2) << "another document";
    m_main->SetActiveDocument(m_doc.get());
    EXPECT_EQ(m_panel->GetButtonState(CDlgHeightMap::kShowModeller), 0) << "back";
}

// A 2D modeller the user opened from the Tools menu is not the panel's:
// neither another tool's button nor the panel's own apply or cancel closes it.
TEST_F(HeightMapPanelTest, AModellerTheUserOpenedStaysOpen) {
    AddSelectedGround();
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"another tool chosen", [&] { m_container->ShowPanel(13, 1); }},
        {"the panel chosen and released",
         [&] {
             m_container->ShowPanel(18, 1);
             m_panel->SetToolState(2);
         }},
        // Over an open modeller the run leaves apply and cancel disabled:
        // another tool ends it.
        {"a run over it, then another tool",
         [&] {
             m_container->ShowPanel(18, 1);
             Choose("one.tga");
             Press(CDlgHeightMap::kShowModeller);
             EXPECT_EQ(m_panel->GetRunState(), 2);
             m_container->ShowPanel(13, 1);
             EXPECT_EQ(m_panel->GetRunState(), 1);
         }},
    };
    for (const auto& c : cases) {
        m_doc->OnTools2DModeller();
        ASSERT_TRUE(Modeller()->IsShown()) << c.what;
        const int mode = Modeller()->m_nMode;
        c.act();
        EXPECT_TRUE(Modeller()->IsShown()) << c.what;
        EXPECT_EQ(Modeller()->m_nMode, mode) << c.what;
        Modeller()->ShowModeller(false);
    }
}

// A modeller the panel's run showed stops being the run's once its user
// closed it or the document went: the run's end neither closes it nor
// leaves it in the height-map mode.
class HeightMapModellerTest : public HeightMapPanelTest {
protected:
    void RunThen(const std::function<void()>& act) {
        AddSelectedGround();
        m_container->ShowPanel(18, 1);
        Choose("one.tga");
        Press(CDlgHeightMap::kShowModeller);
        ASSERT_TRUE(PumpUntil([&] { return Modeller()->IsShownOnScreen(); }));
        ASSERT_EQ(Modeller()->m_nMode, 2);
        act();
        ASSERT_TRUE(Modeller()->IsShown());
        // The panel released: its apply.
        m_container->ShowPanel(18, 1);
        m_panel->SetToolState(2);
        EXPECT_TRUE(Modeller()->IsShown());
        EXPECT_NE(Modeller()->m_nMode, 2);
    }
};

TEST_F(HeightMapModellerTest, AModellerItsUserClosedAndOpenedAgainStaysOpen) {
    RunThen([&] {
        Modeller()->Close();
        ASSERT_FALSE(Modeller()->IsShown());
        m_doc->OnTools2DModeller();
        ASSERT_TRUE(PumpUntil([&] { return Modeller()->IsShownOnScreen(); }));
    });
}

TEST_F(HeightMapModellerTest, AModellerOfARunTheDocumentDroppedStaysOpen) {
    RunThen([&] {
        WithoutDocument();
        m_main->SetActiveDocument(m_doc.get());
    });
}

// After a run the modeller is in its default mode again: a drawing the user
// keeps at the "2D Modeller" command's question goes to the document's 3D
// world with File > Exit, though the modeller never imported from it; the
// ground the run laid out is not sent back as a copy.
TEST_F(HeightMapPanelTest, AfterARunADrawingKeptAtTheModellersQuestionIsSentByExit) {
    AddSelectedGround();
    C2DMEngine* engine2D = m_doc->m_p2DMEngine;
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    Press(CDlgHeightMap::kShowModeller);
    ASSERT_TRUE(Modeller()->IsShown());
    // The user draws a quad in the modeller, then applies.
    C2DShapeObject* shape = engine2D->m_2DWorld->CreateNew2DShapeObject();
    ASSERT_NE(shape, nullptr);
    shape->SetName("drawn");
    C2DPolygonsGrid* grid = shape->CreateNew2DPolyognsGrid();
    ASSERT_NE(grid, nullptr);
    grid->SetName("drawn");
    C2DVertex quad[4];
    const float corners[4][2] = {{10, 0}, {11, 0}, {11, 1}, {10, 1}};
    for (int i = 0; i < 4; ++i) quad[i].x = corners[i][0], quad[i].y = corners[i][1];
    ASSERT_NE(grid->AddPolygon(quad, 4), nullptr);
    ASSERT_TRUE(engine2D->HasUnsentShapes());
    Press(CToolPanel::kApply);
    ASSERT_FALSE(Modeller()->IsShown());

    // Tools > 2D Modeller's command, and No at its question.
    MessageBoxScript boxes;
    boxes.Answer(win32::IDNO);
    m_doc->OnTools2DModeller();
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the question";
    ASSERT_TRUE(Modeller()->IsShown());
    EXPECT_EQ(Modeller()->m_nMode, 1);
    // File > Exit asks for the projection and sends the quad.
    ModalDriver projection;
    projection.RunInNextModal([&](wxDialog& shown) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(shown.FindWindow(wxID_OK));
        shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    });
    auto objects = [&] {
        int n = 0;
        for (CWJObject* o = m_engine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) ++n;
        return n;
    };
    const int before = objects();
    Modeller()->OnFileExit();
    EXPECT_EQ(projection.Pending(), 0u) << "Exit asked for the projection";
    // The ground laid out and the image's frame are no drawing: only the
    // quad goes.
    EXPECT_EQ(objects(), before + 1);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "no box says a shape could not be sent";
    bool sent = false;
    for (CWJObject* o = m_engine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode())
        sent = sent || (std::string(o->GetName()) == "drawn" && MainGrid(o) != nullptr && MainGrid(o)->GetPolygonNum() == 1);
    EXPECT_TRUE(sent) << "the quad went to the 3D world";
    EXPECT_FALSE(engine2D->HasUnsentShapes());
    EXPECT_FALSE(Modeller()->IsShown());
}

// With Realtime ticked, a beat that hands over changes the ground: every
// view is asked for a new frame, whatever its redraw throttle says, so the
// panes the user is not working in show the ground as it now is.
TEST_F(HeightMapPanelTest, ARealtimeBeatAsksEveryViewForItsNextFrame) {
    AddSelectedGround();
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    Control<wxTextCtrl>(1278)->ChangeValue("r");
    Check(1281, true);
    Press(CDlgHeightMap::kShowModeller);
    ASSERT_EQ(m_panel->GetRunState(), 2);
    CDlgHeightMap::s_nLastUpdate = 0;
    for (int n = 1; n <= 6; ++n) m_doc->GetCamera(n)->lastFrameTime = 10000u;
    Beat(20000u);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(m_doc->GetCamera(n)->lastFrameTime, 0u) << "view " << n;
    Press(CToolPanel::kCancel);
}

TEST_F(HeightMapPanelTest, TheBeatHandsOverAtMostOnceEvery2000Ms) {
    AddSelectedGround();
    m_container->ShowPanel(18, 1);
    Choose("one.tga");
    Press(CDlgHeightMap::kShowModeller);
    CHeightMapTool* tool = m_engine->heightMapTool;
    CDlgHeightMap::s_nLastUpdate = 0;
    struct Case {
        const char* what;
        std::uint32_t now;
        bool handed;
    };
    const Case cases[] = {
        {"first beat", 10000u, true},       {"1999 ms later", 11999u, false},
        {"2000 ms later", 12000u, true},    {"before the wrap", 0xFFFFFF00u, true},
        {"across the wrap, 1999", 0x000006CFu, false}, {"across the wrap, 2000", 0x000006D0u, true},
    };
    for (const Case& c : cases) {
        const std::uint8_t next = tool->filtering == 0 ? 1 : 0;
        Check(1279, next != 0);
        Beat(c.now);
        EXPECT_EQ(tool->filtering == next, c.handed) << c.what;
        if (!c.handed) Check(1279, next == 0);
    }
    Press(CToolPanel::kCancel);
    const std::uint8_t held = tool->filtering;
    Check(1279, held == 0);
    Beat(0x00100000u);
    EXPECT_EQ(tool->filtering, held) << "nothing while idle";
}

}  // namespace
