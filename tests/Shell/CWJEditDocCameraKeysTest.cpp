// The document's camera keys and the router's hot keys: a document with an
// engine and a world, the main frame as the application's main window, the
// keys handed over as the frame routes them.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/InputCodes.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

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

}  // namespace
