// The document's camera keys and the router's hot keys: a document with an
// engine and a world, the main frame as the application's main window, the
// keys handed over as the frame routes them.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/InputCodes.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/AppIdleFrameTest.h"
#include "tests/Shell/KestrelFrameFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPerspective = 4;  // camera 4: the perspective split view
constexpr int kTop = 1;          // camera 1: the top view

class CameraKeysTest : public GuiTest {
protected:
    void SetUp() override {
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        wxTheApp->SetTopWindow(m_frame);
        m_doc = std::make_unique<CWJEditDoc>();
        ASSERT_NE(m_doc->m_pEngine, nullptr);
        ASSERT_NE(m_doc->m_pEngine->world, nullptr);
        m_frame->SetActiveDocument(m_doc.get());
        m_doc->m_nActiveViewport = kPerspective;
        for (int n = 1; n <= 6; ++n) Place(n, 0, 0, 0);
    }
    void TearDown() override {
        m_frame->SetActiveDocument(nullptr);
        m_doc.reset();
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }

    // Known steps, identity orientation, the given position.
    void Place(int n, float x, float y, float z) {
        CCamera* camera = m_doc->GetCamera(n);
        camera->moveStep = 2.0f;
        camera->rotationStep = 3.0f;
        camera->orientation.SetIdentity();
        camera->position.x = x, camera->position.y = y, camera->position.z = z;
    }
    void Key(unsigned vk) {
        m_frame->RouteKeyMessage(true, vk, m_doc.get());
        m_frame->RouteKeyMessage(false, vk, m_doc.get());
    }
    void SmallCursor(float x, float y, float z) {
        CSpaceVertex& small = m_doc->m_pEngine->pickedWorldPoint;
        small.x = x, small.y = y, small.z = z;
    }
    CCamera& Camera(int n = kPerspective) { return *m_doc->GetCamera(n); }

    static void ExpectSame(const CCamera& actual, const CCamera& expected, const std::string& what) {
        EXPECT_NEAR(actual.position.x, expected.position.x, 1e-4f) << what;
        EXPECT_NEAR(actual.position.y, expected.position.y, 1e-4f) << what;
        EXPECT_NEAR(actual.position.z, expected.position.z, 1e-4f) << what;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual.orientation.m[i], expected.orientation.m[i], 1e-5) << what << " element " << i;
    }

    TempDir m_config;
    std::string m_saved;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
    std::unique_ptr<CWJEditDoc> m_doc;
};

TEST_F(CameraKeysTest, LettersAndArrowsFlyTheActiveCameraEvenAnOrthographicOne) {
    struct Case {
        unsigned vk;
        std::function<void(CCamera&)> move;
    };
    const Case cases[] = {
        {'W', [](CCamera& c) { c.MoveForward(1); }},        {win32::VK_UP, [](CCamera& c) { c.MoveForward(1); }},
        {'S', [](CCamera& c) { c.MoveForward(-1); }},       {win32::VK_DOWN, [](CCamera& c) { c.MoveForward(-1); }},
        {'A', [](CCamera& c) { c.Yaw(-5); }},               {win32::VK_LEFT, [](CCamera& c) { c.Yaw(-5); }},
        {'D', [](CCamera& c) { c.Yaw(5); }},                {win32::VK_RIGHT, [](CCamera& c) { c.Yaw(5); }},
        {'Q', [](CCamera& c) { c.MoveUp(-1); }},            {win32::VK_END, [](CCamera& c) { c.MoveUp(-1); }},
        {'E', [](CCamera& c) { c.MoveUp(1); }},             {win32::VK_HOME, [](CCamera& c) { c.MoveUp(1); }},
        {win32::VK_NEXT, [](CCamera& c) { c.Pitch(5); }},   {win32::VK_PRIOR, [](CCamera& c) { c.Pitch(-5); }},
        {'X', [](CCamera&) {}},
    };
    for (int view : {kPerspective, kTop}) {
        for (const Case& c : cases) {
            m_doc->m_nActiveViewport = view;
            Place(view, 1, 2, 3);
            CCamera expected = Camera(view);
            c.move(expected);
            Key(c.vk);
            ExpectSame(Camera(view), expected, "view " + std::to_string(view) + " key " + std::to_string(c.vk));
        }
    }
    // W with identity orientation: along z by the move step.
    m_doc->m_nActiveViewport = kPerspective;
    Place(kPerspective, 0, 0, 0);
    Key('W');
    EXPECT_FLOAT_EQ(Camera().position.z, 2.0f);
}

TEST_F(CameraKeysTest, ShiftMovesTheMainCursorCtrlMovesSidewaysBothNothing) {
    CEngine& engine = *m_doc->m_pEngine;
    const float step = engine.stepScale;
    struct Case {
        bool shift, ctrl;
        unsigned vk;
        float cursor[3];       // expected main cursor move, in steps
        float sideways;        // expected MoveSideways amount, 0 none
    };
    const Case cases[] = {
        {true, false, 'W', {0, 0, 1}, 0},  {true, false, 'S', {0, 0, -1}, 0},
        {true, false, 'A', {-1, 0, 0}, 0}, {true, false, 'D', {1, 0, 0}, 0},
        {true, false, 'Q', {0, -1, 0}, 0}, {true, false, 'E', {0, 1, 0}, 0},
        {true, false, win32::VK_UP, {0, 0, 0}, 0}, {true, false, win32::VK_LEFT, {0, 0, 0}, 0},
        {false, true, win32::VK_LEFT, {0, 0, 0}, 1}, {false, true, win32::VK_RIGHT, {0, 0, 0}, -1},
        {false, true, 'W', {0, 0, 0}, 0},  {false, true, 'A', {0, 0, 0}, 0},
        {true, true, 'W', {0, 0, 0}, 0},   {true, true, win32::VK_LEFT, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Place(kPerspective, 1, 2, 3);
        engine.mainCursor.x = engine.mainCursor.y = engine.mainCursor.z = 0.0f;
        CCamera expected = Camera();
        if (c.sideways != 0) expected.MoveSideways(c.sideways);
        if (c.shift) m_frame->RouteKeyMessage(true, win32::VK_SHIFT, m_doc.get());
        if (c.ctrl) m_frame->RouteKeyMessage(true, win32::VK_CONTROL, m_doc.get());
        m_frame->RouteKeyMessage(true, c.vk, m_doc.get());
        const std::string what = std::to_string(c.shift) + std::to_string(c.ctrl) + " key " + std::to_string(c.vk);
        ExpectSame(Camera(), expected, what);
        EXPECT_FLOAT_EQ(engine.mainCursor.x, c.cursor[0] * step) << what;
        EXPECT_FLOAT_EQ(engine.mainCursor.y, c.cursor[1] * step) << what;
        EXPECT_FLOAT_EQ(engine.mainCursor.z, c.cursor[2] * step) << what;
        m_frame->RouteKeyMessage(false, win32::VK_SHIFT, m_doc.get());
        m_frame->RouteKeyMessage(false, win32::VK_CONTROL, m_doc.get());
        EXPECT_EQ(m_doc->GetSelectionMode(), 1) << what;
    }
}

TEST_F(CameraKeysTest, NothingMovesBeforeAnyViewWasClicked) {
    m_doc->m_nActiveViewport = -1;
    Place(kPerspective, 1, 2, 3);
    SmallCursor(10, 0, 0);
    const CCamera before = Camera();
    for (unsigned vk : {unsigned('W'), unsigned('D'), win32::VK_NEXT, unsigned('2'), unsigned('3'), unsigned('6')})
        Key(vk);
    ExpectSame(Camera(), before, "no active view");
}

TEST_F(CameraKeysTest, DigitsMoveAPerspectiveCameraAroundTheSmallCursor) {
    // 1: identity, -45 degrees about the vertical, -55 about x.
    Place(kPerspective, 1, 2, 3);
    Key('1');
    CMatrix4 orientation;
    CVector3 vertical(0, 1, 0), across(1, 0, 0);
    orientation.RotateAboutAxis(&vertical, -45.0f);
    orientation.RotateAboutAxis(&across, -55.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Camera().orientation.m[i], orientation.m[i], 1e-6) << i;
    EXPECT_FLOAT_EQ(Camera().position.x, 1.0f);

    // 2: 10 units behind the small cursor along the forward axis (z here).
    Place(kPerspective, 50, 50, 50);
    SmallCursor(1, 2, 3);
    Key('2');
    EXPECT_NEAR(Camera().position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(Camera().position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(Camera().position.z, -7.0f, 1e-5f);

    // 3 and 4: one move step towards and away; 0.4 away stays.
    struct Move {
        unsigned vk;
        float start, end;
    };
    for (const Move& m : {Move{'3', 0.0f, 2.0f}, Move{'4', 0.0f, -2.0f}, Move{'3', 9.6f, 9.6f}, Move{'4', 9.6f, 9.6f}}) {
        Place(kPerspective, m.start, 0, 0);
        SmallCursor(10, 0, 0);
        Key(m.vk);
        EXPECT_NEAR(Camera().position.x, m.end, 1e-5f) << char(m.vk) << " from " << m.start;
        EXPECT_FLOAT_EQ(Camera().position.y, 0.0f);
    }

    // 5 and 6: turned by rotation step x 5 degrees about the vertical through
    // the cursor, the view yawed by the same angle; 5 undoes 6.
    for (unsigned vk : {unsigned('5'), unsigned('6')}) {
        Place(kPerspective, 10, 4, 0);
        SmallCursor(0, 4, 0);
        CCamera expected = Camera();
        expected.Yaw(vk == '5' ? -5.0f : 5.0f);
        Key(vk);
        const CSpaceVertex& p = Camera().position;
        EXPECT_NEAR(std::hypot(p.x, p.z), 10.0f, 1e-4f);
        EXPECT_NEAR(p.y, 4.0f, 1e-5f);
        EXPECT_NEAR(std::atan2(std::fabs(p.z), p.x) * 180.0 / M_PI, 15.0, 1e-3) << char(vk);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(Camera().orientation.m[i], expected.orientation.m[i], 1e-5) << i;
    }
    Place(kPerspective, 10, 4, 0);
    SmallCursor(0, 4, 0);
    Key('6');
    Key('5');
    EXPECT_NEAR(Camera().position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(Camera().position.z, 0.0f, 1e-4f);
}

TEST_F(CameraKeysTest, DigitsLeaveAnOrthographicCamera) {
    m_doc->m_nActiveViewport = kTop;
    SmallCursor(10, 0, 0);
    for (unsigned vk : {'1', '2', '3', '4', '5', '6'}) {
        Place(kTop, 1, 2, 3);
        const CCamera before = Camera(kTop);
        Key(vk);
        ExpectSame(Camera(kTop), before, std::string("key ") + char(vk));
    }
}

TEST_F(CameraKeysTest, HotKeyCCopiesTheSmallCursorIntoTheMainCursor) {
    SmallCursor(1.5f, -2.0f, 7.0f);
    Key('C');
    const CSpaceVertex& main = m_doc->m_pEngine->mainCursor;
    EXPECT_FLOAT_EQ(main.x, 1.5f);
    EXPECT_FLOAT_EQ(main.y, -2.0f);
    EXPECT_FLOAT_EQ(main.z, 7.0f);
}

// A hot key that changes the saved world marks the document as its menu
// command does, so closing asks before the change is lost; the selection,
// the cursors and the cameras are not saved with the world.
TEST_F(CameraKeysTest, HotKeysMarkTheDocumentOnlyWhenTheyChangeTheWorld) {
    const struct {
        unsigned vk;
        bool modifies;
    } cases[] = {{'Z', false}, {'M', true}, {'C', false}, {'1', false}, {'2', false},
                 {'3', false}, {'4', false}, {'5', false}, {'6', false}};
    SmallCursor(10, 0, 0);
    for (const auto& c : cases) {
        m_doc->Modify(false);
        Key(c.vk);
        EXPECT_EQ(m_doc->IsModified(), c.modifies) << "key " << char(c.vk);
    }
}

TEST_F(CameraKeysTest, RouterWithoutADocumentDropsTheHotKeys) {
    m_frame->SetActiveDocument(nullptr);
    SmallCursor(1.5f, -2.0f, 7.0f);
    m_doc->m_pEngine->mainCursor.x = 0.0f;
    m_frame->GetViewInputRouter()->OnFrameKeyDown('C');
    EXPECT_FLOAT_EQ(m_doc->m_pEngine->mainCursor.x, 0.0f);
}

// ---- What the view shows after a key ----

// The program on the built driver, as it runs: its application object with
// its key filter and idle pass, a still clock (a view not clicked into draws
// a frame only when something asks for one), and a world opened in the
// single view, never clicked into. The mesh buffers the driver draws are
// counted (a frame the redraw throttle skips draws none and presents the
// picture before it).
class CameraKeysPictureTest : public AppIdleFrame<KestrelFrameTest> {
protected:
    void OnPresent(DriverWindowKey) override {}
    void OnDrawSet(DriverWindowKey, const SRenderSet*, const CTexture*, int) override { ++m_drawn; }

    // Pumps until the view draws no more: what it shows then is what the
    // user sees.
    void PumpUntilStill() {
        int seen = -1;
        PumpUntil([&] {
            for (int i = 0; i < 5; ++i) PumpPending();
            const bool still = m_drawn == seen;
            seen = m_drawn;
            return still;
        });
    }
    // Where the camera, as it draws its next frame, shows the point; false
    // when the point is out of its sight.
    static bool InSight(const CCamera& camera, const CSpaceVertex& point, wxPoint* at) {
        CCamera next = camera;
        next.UpdateViewMatrix();
        next.UpdateProjectionMatrix();
        float x = 0.0f, y = 0.0f, depth = 0.0f;
        if (next.ProjectWithDepth(&point, &x, &y, &depth) == 0) return false;
        *at = wxPoint(static_cast<int>(x), static_cast<int>(y));
        return x >= 8.0f && y >= 8.0f && x < camera.GetViewportWidth() - 8.0f && y < camera.GetViewportHeight() - 8.0f;
    }
    // Of the pixels around the point of the frame, those in the asphalt of
    // the road: dark and grey, which neither the grass nor the sky is.
    static int AsphaltAround(const wxImage& frame, wxPoint at) {
        int asphalt = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = at.x + dx, y = at.y + dy;
                const int r = frame.GetRed(x, y), g = frame.GetGreen(x, y), b = frame.GetBlue(x, y);
                if (std::max({r, g, b}) < 140 && std::abs(r - g) < 14 && std::abs(g - b) < 14) ++asphalt;
            }
        return asphalt;
    }

    int m_drawn = 0;
    TempDir m_worlds;
};

// Page Up lifts the camera's eyes to a road further on: its pieces are drawn
// at once, not the sky through the ground's cut for them.
TEST_F(CameraKeysPictureTest, PageUpShowsTheRoadThatComesIntoViewAtOnce) {
    // The world: grass from z = 2 to 34, cut for a road piece of asphalt
    // over (-1..1, 24..26); the single view's camera 4 units above the
    // origin looking down steeply, the road beyond the top of its sight.
    const std::string path = m_worlds.Path() + "/Road.wjo";
    const CSpaceVertex road = WorldPoint(0.0f, 0.0f, 25.0f);
    {
        CWorld source;
        std::vector<PolygonCorners> grass, cut;
        for (PolygonCorners quad : FlatQuads(16, 32, -8.0f, 2.0f)) {
            std::reverse(quad.begin(), quad.end());  // facing up, to the camera
            const CSpaceVertex& corner = quad[3];
            const bool inCut = corner.x >= -1.0f && corner.x < 1.0f && corner.z >= 24.0f && corner.z < 26.0f;
            (inCut ? cut : grass).push_back(quad);
        }
        CWJObject* ground = WithGeometry(source, AddGridObject(source, grass));
        CWJObject* piece = WithGeometry(source, AddGridObject(source, cut, CWJObject::kRoad));
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(TextureWhole(MainGrid(ground), "grass.tga"));
        ASSERT_TRUE(TextureWhole(MainGrid(piece), "asphalt.tga"));
        ASSERT_EQ(source.SaveTo(path.c_str(), -2), 1);
    }
    // File > Open of the world, in the single view the program opens.
    auto* doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    CCamera* camera = doc->GetCamera(5);
    ASSERT_EQ(camera->GetViewType(), CCamera::kPerspective);
    camera->position.Set(0.0f, 4.0f, 0.0f);
    CVector3 direction(0.0f, -2.2f, 1.0f);
    CVector3 side(1.0f, 0.0f, 0.0f);
    camera->SetOrientation(&direction, &side);
    ui::RenderCanvas* canvas = view->GetCanvas();
    ASSERT_TRUE(PumpUntil([&] { return canvas->HasFrame() && App().m_pActiveDoc == doc; }));
    PumpUntilStill();
    wxPoint at;
    ASSERT_FALSE(InSight(*camera, road, &at)) << "the road is in sight from the start";

    // Page Up until the road comes into sight, as the user looks up to it.
    ASSERT_TRUE(m_frame->FocusAllowsKeyRouting());
    wxUIActionSimulator sim;
    for (int presses = 0; presses < 6 && !InSight(*camera, road, &at); ++presses) {
        const CMatrix4 before = camera->orientation;
        sim.Char(WXK_PAGEUP);
        ASSERT_TRUE(PumpUntil([&] { return camera->orientation.m[5] != before.m[5]; })) << "Page Up turned nothing";
    }
    ASSERT_TRUE(InSight(*camera, road, &at)) << "Page Up never brought the road into sight";
    PumpUntilStill();
    const wxImage frame = canvas->LastFrame().ConvertToImage();
    EXPECT_GE(AsphaltAround(frame, at), 20) << "at " << at.x << ", " << at.y << ": " << int(frame.GetRed(at.x, at.y))
                                           << " " << int(frame.GetGreen(at.x, at.y)) << " "
                                           << int(frame.GetBlue(at.x, at.y));
}

// ---- Every pane after a key ----

// The program on the fake driver as it runs (its application object with
// its key filter and idle pass), in the split layout with time standing
// still: a pane draws a frame only when something asks for one, never
// because the clock moved on while the test ran. A world line, selected,
// runs across the origin, where both cursors stand, and the perspective
// pane looks there, so every pane shows the line and the cursors. The keys
// are typed into the main window; the pointer never moves.
class KeysPanesTest : public AppIdleFrameTest {
protected:
    void SetUp() override {
        AppIdleFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
        win32::SetClockForTests(StandingClock);
        ASSERT_TRUE(PumpUntil([&] { return App().m_pActiveDoc == m_doc; }));
        Command(ID_SPLIT_VIEW);
        ASSERT_EQ(m_doc->m_nLayout, 1);
        for (const CWJEditView* pane : m_doc->m_pSplitViews) ASSERT_NE(pane, nullptr);
        m_line = AddWorldLine(*m_doc->m_pEngine->world, {WorldPoint(-3.0f, -2.0f, -1.0f), WorldPoint(3.0f, 2.0f, 1.0f)});
        ASSERT_NE(m_line, nullptr);
        m_line->selected = 1;
        // The perspective pane's camera looks at the origin from 10 units
        // away.
        CCamera* eye = m_doc->GetCamera(4);
        eye->position.Set(0.0f, 6.0f, -8.0f);
        CVector3 direction(0.0f, -6.0f, 8.0f), side(1.0f, 0.0f, 0.0f);
        eye->SetOrientation(&direction, &side);
        m_doc->RedrawAllViewsNow();
        ASSERT_TRUE(PumpUntil([&] { return LastDrawnFrames().size() == 4; }));
        m_pictures = LastDrawnFrames();
    }
    static std::uint32_t StandingClock() { return 500000; }

    // What the keys change: the line's selection, the main cursor, the
    // perspective pane's camera.
    std::vector<float> Shown() const {
        const CSpaceVertex& cursor = m_doc->m_pEngine->mainCursor;
        const CCamera& camera = *m_doc->GetCamera(4);
        std::vector<float> shown{static_cast<float>(m_line->selected), cursor.x, cursor.y, cursor.z,
                                 camera.position.x, camera.position.y, camera.position.z};
        shown.insert(shown.end(), camera.orientation.m, camera.orientation.m + 16);
        return shown;
    }

    CLine* m_line = nullptr;
    std::map<int, std::vector<std::string>> m_pictures;
};

// The keys go on reaching the views after each layout switch, without a
// click into a view first: the view hidden took the focus with it.
TEST_F(KeysPanesTest, KeysMoveTheMainCursorAfterEachLayoutSwitch) {
    const CSpaceVertex& cursor = m_doc->m_pEngine->mainCursor;
    wxUIActionSimulator sim;
    for (int layout : {ID_SINGLE_VIEW, ID_SPLIT_VIEW}) {
        Command(layout);
        const float x = cursor.x;
        sim.Char('D', wxMOD_SHIFT);
        EXPECT_TRUE(PumpUntil([&] { return cursor.x > x; })) << (layout == ID_SPLIT_VIEW ? "split" : "single");
    }
}

// Each key that changes what the panes show draws every pane that shows the
// change at once, with the change; the other panes keep their picture.
// Panes: 1 top (x, z), 2 front (x, y), 3 left (y, z), 4 perspective, the
// active one.
TEST_F(KeysPanesTest, EveryPaneShowsWhatAKeyChangedWithoutAPointerMove) {
    ASSERT_EQ(m_doc->m_nActiveViewport, 4);
    ASSERT_TRUE(m_frame->FocusAllowsKeyRouting());
    struct Case {
        const char* what;
        int key;
        int modifiers;
        std::set<int> panes;
    };
    const Case cases[] = {
        {"Z unselects the line", 'Z', wxMOD_NONE, {1, 2, 3, 4}},
        {"Shift+S moves the main cursor down z", 'S', wxMOD_SHIFT, {1, 3, 4}},
        {"Shift+A moves it down x", 'A', wxMOD_SHIFT, {1, 2, 4}},
        {"Shift+Q moves it down y", 'Q', wxMOD_SHIFT, {2, 3, 4}},
        {"C puts it back onto the small cursor", 'C', wxMOD_NONE, {1, 2, 3, 4}},
        {"Shift+W moves it up z", 'W', wxMOD_SHIFT, {1, 3, 4}},
        {"Shift+D moves it up x", 'D', wxMOD_SHIFT, {1, 2, 4}},
        {"Shift+E moves it up y", 'E', wxMOD_SHIFT, {2, 3, 4}},
        {"W moves the perspective camera", 'W', wxMOD_NONE, {4}},
        {"Page Up lifts its eyes", WXK_PAGEUP, wxMOD_NONE, {4}},
        {"Ctrl+Right moves it sideways", WXK_RIGHT, wxMOD_CONTROL, {4}},
        {"1 turns the perspective camera", '1', wxMOD_NONE, {4}},
    };
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frames asked for before the key drawn first, so each whole
        // frame from here on is drawn after it. (The idle pass asks the
        // active pane for one at every turn, which the standing clock
        // skips unless something made the pane draw anew.)
        ASSERT_TRUE(PumpUntil([&] {
            for (int n = 0; n < 3; ++n)
                if (m_doc->m_pSplitViews[n]->GetCanvas()->IsFrameDue()) return false;
            return true;
        }));
        m_fake.ClearCalls();
        const std::vector<float> before = Shown();
        sim.Char(c.key, c.modifiers);
        ASSERT_TRUE(PumpUntil([&] { return Shown() != before; })) << "the key changed nothing";
        PumpUntil([&] {
            const auto drawn = LastDrawnFrames();
            for (int pane : c.panes)
                if (drawn.count(pane) == 0) return false;
            return true;
        });
        const auto now = LastDrawnFrames();
        for (int pane = 1; pane <= 4; ++pane) {
            const bool changes = c.panes.count(pane) != 0;
            if (now.count(pane) == 0) {
                EXPECT_FALSE(changes) << "pane " << pane << " kept its old picture";
                continue;
            }
            EXPECT_EQ(now.at(pane) != m_pictures.at(pane), changes) << "pane " << pane;
            m_pictures[pane] = now.at(pane);
        }
    }
}

}  // namespace
