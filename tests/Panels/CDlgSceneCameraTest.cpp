// The scene camera window: the camera it is handed, and the window as the
// main frame makes it, shown by the container for a camera of the active
// document's world.
#include "WJEdit2/Panels/CDlgSceneCamera.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/GuiTest.h"

#include <wx/choice.h>

#include <memory>

namespace {

// Checks that what is entered in the scene camera window reaches the camera handed to it, and that
// a camera lost with its world or document leaves the window empty and disabled. The first fixture
// looks at a bare window and the pointer it keeps; the second takes the window from the main
// frame's container, with a camera made by the engine's world. Its helpers set a control's value
// and then send the event or commit that a user would cause, because setting the value alone
// notifies nobody. The tests then compare the camera's members with the controls and with the
// document's modified flag.
class SceneCameraWindowTest : public GuiTest {};

TEST_F(SceneCameraWindowTest, TheCameraHandedIsTheCameraKept) {
    CDlgSceneCamera window(nullptr);
    ASSERT_TRUE(window.CreateFloating());
    EXPECT_EQ(window.GetSceneCamera(), nullptr);
    // The cameras stay owned here while the window gets raw pointers. They are destroyed before
    // the window, being declared after it, so the null handed over at the end also means that it
    // holds no dead pointer by then.
    auto first = std::make_unique<CSceneCamera>();
    auto second = std::make_unique<CSceneCamera>();
    window.SetSceneCamera(first.get());
    EXPECT_EQ(window.GetSceneCamera(), first.get());
    // The document does not touch it; another camera or null replaces it.
    window.SetDocument(nullptr);
    EXPECT_EQ(window.GetSceneCamera(), first.get());
    window.SetSceneCamera(second.get());
    EXPECT_EQ(window.GetSceneCamera(), second.get());
    window.SetSceneCamera(nullptr);
    EXPECT_EQ(window.GetSceneCamera(), nullptr);
}

class SceneCameraEditTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        ToolsPagesTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so its result must be
        // asked for before the frame and the engine are used.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ShowFrame());
        // The cast gives null both for a missing panel and for a window of another class, so the
        // assertion below covers both. 66 is the number under which Open shows the same panel.
        m_window = dynamic_cast<CDlgSceneCamera*>(m_container->GetPanelWindow(66));
        ASSERT_NE(m_window, nullptr);
        m_camera = m_engine->world->CreateNewSceneCamera();
        ASSERT_NE(m_camera, nullptr);
        Open();
    }
    // The "Properties" command's steps.
    void Open() {
        // The document goes first: a change of document makes the window drop its camera, so a
        // camera handed over before it could be lost.
        m_window->SetDocument(m_doc.get());
        m_window->SetSceneCamera(m_camera);
        m_container->ShowPanel(66, 1);
    }
    // Null when the id is unknown or the control has another class; Type and Check turn that into
    // a failed assertion. The default wxWindow is enough to ask any control whether it is enabled.
    template <class T = wxWindow>
    T* Control(int id) const {
        return dynamic_cast<T*>(m_window->GetDlgItem(id));
    }
    void Type(int id, const char* text) {
        auto* field = Control<wxTextCtrl>(id);
        ASSERT_NE(field, nullptr) << id;
        // ChangeValue sends no text event, so the new text reaches the camera through the commit
        // that follows.
        field->ChangeValue(text);
        ui::CommitField(*field);
    }
    std::string Text(int id) const { return Control<wxTextCtrl>(id)->GetValue().utf8_string(); }
    void Check(int id, bool on) {
        auto* box = Control<wxCheckBox>(id);
        ASSERT_NE(box, nullptr) << id;
        // SetValue sends no event either; the click is built by hand with the box as its source
        // and the new state as its integer, as a real click carries them.
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        click.SetInt(on ? 1 : 0);
        box->ProcessWindowEvent(click);
    }
    bool Ticked(int id) const { return Control<wxCheckBox>(id)->GetValue(); }
    void ChooseType(int index) {
        auto* list = Control<wxChoice>(CDlgSceneCamera::IDC_TYPE);
        // As with the boxes, a selection set by code is silent, and the window learns of the index
        // from the event sent below.
        list->SetSelection(index);
        wxCommandEvent change(wxEVT_CHOICE, CDlgSceneCamera::IDC_TYPE);
        change.SetEventObject(list);
        change.SetInt(index);
        list->ProcessWindowEvent(change);
    }
    void PressSelectLine() {
        auto* button = Control<ui::BitmapButton>(CDlgSceneCamera::IDC_SELECT_LINE);
        // An event sent by hand does not wait for the control to be enabled, so this makes sure
        // that a user could have pressed the button too.
        ASSERT_TRUE(button->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, CDlgSceneCamera::IDC_SELECT_LINE);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    // A line of the world along z = 0 from x = -4 to 4 (top view pixels
    // (320, 300) to (480, 300)), or along the given z.
    CLine* AddLine(float z, std::uint64_t id) {
        CLine* line = AddWorldLine(*m_engine->world, {WorldPoint(-4.0f, 0.0f, z), WorldPoint(4.0f, 0.0f, z)});
        // The id is overwritten so that a test knows which text to expect in the line field. A
        // null line is passed on for the caller to assert.
        if (line != nullptr) line->lineID = id;
        return line;
    }
    void ClickView(int x, int y) { ViewPress(win32::MK_LBUTTON, x, y); }

    CDlgSceneCamera* m_window = nullptr;
    CSceneCamera* m_camera = nullptr;
};

TEST_F(SceneCameraEditTest, EachFieldGoesIntoTheCameraAndComesBack) {
    // The slow motion, line and noise fields are disabled until their boxes are ticked, so the
    // boxes come first.
    Check(CDlgSceneCamera::IDC_SLOWMO, true);
    Check(CDlgSceneCamera::IDC_BY_LINE, true);
    Check(CDlgSceneCamera::IDC_NOISE, true);
    struct Field {
        int id;
        const char* typed;
        std::function<bool()> stored;
    };
    // The typed fractions are exact in binary (250.5, -12.25, 0.75), so the floats can be compared
    // with ==. The period is a whole number: 2.9 is stored as 2.
    const Field fields[] = {
        {CDlgSceneCamera::IDC_ACTION_RADIUS, "250.5", [&] { return m_camera->m_actionRadius == 250.5f; }},
        {CDlgSceneCamera::IDC_START_FOV, "45", [&] { return m_camera->m_startFov == 45.0f; }},
        {CDlgSceneCamera::IDC_END_FOV, "-12.25", [&] { return m_camera->m_endFov == -12.25f; }},
        {CDlgSceneCamera::IDC_FOV_TIME, "1500", [&] { return m_camera->m_fovDuration == 1500; }},
        {CDlgSceneCamera::IDC_TIME_LIMIT, "0", [&] { return m_camera->m_timeLimit == 0; }},
        {CDlgSceneCamera::IDC_SLOWMO_DURATION, "700", [&] { return m_camera->m_slowMotionDuration == 700; }},
        {CDlgSceneCamera::IDC_SLOWMO_DELAY, "300", [&] { return m_camera->m_slowMotionDelay == 300; }},
        {CDlgSceneCamera::IDC_TIME_ACCELERATION, "3.5", [&] { return m_camera->m_timeAcceleration == 3.5f; }},
        {CDlgSceneCamera::IDC_SPEED, "12.5", [&] { return m_camera->m_movementSpeed == 12.5f; }},
        {CDlgSceneCamera::IDC_AMPLITUDE, "0.75", [&] { return m_camera->m_noiseAmplitude == 0.75f; }},
        {CDlgSceneCamera::IDC_PERIOD, "2.9", [&] { return m_camera->m_noisePeriod == 2; }},
    };
    for (const Field& field : fields) {
        // Cleared before each field, so that the flag checked below is raised by this field and
        // not by an earlier one.
        m_doc->Modify(false);
        Type(field.id, field.typed);
        EXPECT_TRUE(field.stored()) << field.id;
        EXPECT_TRUE(m_doc->IsModified()) << field.id;
    }
    EXPECT_EQ(m_camera->m_slowMotion, 1);
    EXPECT_EQ(m_camera->m_movementByLine, 1);
    EXPECT_EQ(m_camera->m_movementNoise, 1);
    ChooseType(19);
    EXPECT_EQ(m_camera->m_cameraKind, 19);

    // Shown again, the window shows what the camera holds.
    m_window->ShowFloating(false);
    m_window->ShowFloating(true);
    // The period tells the two sources apart: "2.9" was typed, and "2" can only come from the
    // camera.
    const std::pair<int, const char*> shown[] = {
        {CDlgSceneCamera::IDC_ACTION_RADIUS, "250.5"}, {CDlgSceneCamera::IDC_END_FOV, "-12.25"},
        {CDlgSceneCamera::IDC_FOV_TIME, "1500"},       {CDlgSceneCamera::IDC_TIME_ACCELERATION, "3.5"},
        {CDlgSceneCamera::IDC_PERIOD, "2"},
    };
    for (const auto& [id, text] : shown) EXPECT_EQ(Text(id), text) << id;
    EXPECT_EQ(Control<wxChoice>(CDlgSceneCamera::IDC_TYPE)->GetSelection(), 19);
    EXPECT_TRUE(Ticked(CDlgSceneCamera::IDC_SLOWMO));
}

TEST_F(SceneCameraEditTest, TheTickedBoxesEnableTheirFields) {
    struct Case {
        int box;
        std::vector<int> fields;
    };
    const Case cases[] = {
        {CDlgSceneCamera::IDC_SLOWMO,
         {CDlgSceneCamera::IDC_SLOWMO_DURATION, CDlgSceneCamera::IDC_SLOWMO_DELAY,
          CDlgSceneCamera::IDC_TIME_ACCELERATION}},
        {CDlgSceneCamera::IDC_BY_LINE, {CDlgSceneCamera::IDC_SPEED, CDlgSceneCamera::IDC_SELECT_LINE}},
        {CDlgSceneCamera::IDC_NOISE, {CDlgSceneCamera::IDC_AMPLITUDE, CDlgSceneCamera::IDC_PERIOD}},
    };
    // The new camera starts with the three flags off, so the fields are first found disabled. Each
    // pass unticks its box again, which also proves the way back.
    for (const Case& c : cases) {
        for (int id : c.fields) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
        Check(c.box, true);
        for (int id : c.fields) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
        Check(c.box, false);
        for (int id : c.fields) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    }
    // Unticked, the slow motion fields keep their values.
    Check(CDlgSceneCamera::IDC_SLOWMO, true);
    Type(CDlgSceneCamera::IDC_SLOWMO_DURATION, "640");
    Check(CDlgSceneCamera::IDC_SLOWMO, false);
    EXPECT_EQ(m_camera->m_slowMotion, 0);
    EXPECT_EQ(m_camera->m_slowMotionDuration, 640);
    EXPECT_EQ(Text(CDlgSceneCamera::IDC_SLOWMO_DURATION), "640");
}

TEST_F(SceneCameraEditTest, MovementByLineAndWithCarExcludeEachOther) {
    Check(CDlgSceneCamera::IDC_WITH_CAR, true);
    EXPECT_EQ(m_camera->m_movementWithCar, 1);
    Check(CDlgSceneCamera::IDC_BY_LINE, true);
    // A box unticked by code sends no click, so the camera's flag has to be cleared along with it.
    // Both the box and the member are checked, in each direction.
    EXPECT_FALSE(Ticked(CDlgSceneCamera::IDC_WITH_CAR));
    EXPECT_EQ(m_camera->m_movementByLine, 1);
    EXPECT_EQ(m_camera->m_movementWithCar, 0);
    Check(CDlgSceneCamera::IDC_WITH_CAR, true);
    EXPECT_FALSE(Ticked(CDlgSceneCamera::IDC_BY_LINE));
    EXPECT_EQ(m_camera->m_movementByLine, 0);
    EXPECT_EQ(m_camera->m_movementWithCar, 1);
}

TEST_F(SceneCameraEditTest, ALinePickStoresTheLineAndItsWholeID) {
    const std::uint64_t bigID = (std::uint64_t{1} << 32) + 7;  // shown wrong by a 32-bit print
    CLine* near = AddLine(0.0f, 5);
    CLine* far = AddLine(5.0f, bigID);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    // Besides switching the movement on, this enables the button that PressSelectLine needs.
    Check(CDlgSceneCamera::IDC_BY_LINE, true);
    ClickView(400, 300);
    EXPECT_EQ(m_camera->GetMovingLine(), nullptr) << "no pick before the button";

    PressSelectLine();
    EXPECT_TRUE(m_window->IsPickingLine());
    // The lowest bit of the state is the pressed look; it is set while picking and gone after the
    // window is reopened.
    EXPECT_EQ(Control<ui::BitmapButton>(CDlgSceneCamera::IDC_SELECT_LINE)->GetState() & 1u, 1u);
    // The view shows 20 pixels a unit with z = 0 at y = 300, so the line at z = 5 lies at 300 - 5
    // * 20 = 200.
    ClickView(400, 200);
    EXPECT_EQ(m_camera->GetMovingLine(), far);
    EXPECT_EQ(m_camera->m_movingLineID, bigID);
    // 2^32 + 7 = 4294967296 + 7. Cut to 32 bits the field would read "7".
    EXPECT_EQ(Text(CDlgSceneCamera::IDC_LINE_ID), "4294967303");
    ClickView(400, 300);
    EXPECT_EQ(m_camera->GetMovingLine(), near) << "the pick stays on";
    EXPECT_EQ(Text(CDlgSceneCamera::IDC_LINE_ID), "5");

    // The earlier picks have marked the document already; cleared here, the flag shows that
    // removing a line counts as a change too.
    m_doc->Modify(false);
    // y = 500 is z = -10, far below both lines.
    ClickView(400, 500);
    EXPECT_EQ(m_camera->GetMovingLine(), nullptr) << "a pick on nothing removes the line";
    EXPECT_EQ(m_camera->m_movingLineID, 0u);
    EXPECT_EQ(Text(CDlgSceneCamera::IDC_LINE_ID), "");
    EXPECT_TRUE(m_doc->IsModified());

    // Reopened, the window shows the button released and picks nothing.
    ClickView(400, 200);
    // The click before this picked the far line again, so that there is one to keep. Showing the
    // panel ends the pick but leaves the camera's line alone.
    m_container->ShowPanel(66, 1);
    EXPECT_FALSE(m_window->IsPickingLine());
    EXPECT_EQ(Control<ui::BitmapButton>(CDlgSceneCamera::IDC_SELECT_LINE)->GetState() & 1u, 0u);
    EXPECT_EQ(Text(CDlgSceneCamera::IDC_LINE_ID), "4294967303");
    // This hits the near line: were the pick still on, it would replace the far one.
    ClickView(400, 300);
    EXPECT_EQ(m_camera->GetMovingLine(), far);
}

TEST_F(SceneCameraEditTest, ADeletedCameraLeavesTheWindowDisabled) {
    // Both boxes are ticked and a pick is under way, so the deletion meets the window with its
    // dependent fields enabled and the view's clicks in use.
    Check(CDlgSceneCamera::IDC_SLOWMO, true);
    Check(CDlgSceneCamera::IDC_BY_LINE, true);
    PressSelectLine();
    ASSERT_TRUE(m_engine->world->DeleteSceneCamera(m_camera));
    // The world has destroyed the camera, so the fixture's pointer must not be used again. The
    // window is told nothing by the test and must still report null.
    m_camera = nullptr;
    EXPECT_EQ(m_window->GetSceneCamera(), nullptr);
    for (int id : {CDlgSceneCamera::IDC_TYPE, CDlgSceneCamera::IDC_ACTION_RADIUS, CDlgSceneCamera::IDC_SLOWMO,
                   CDlgSceneCamera::IDC_SLOWMO_DURATION, CDlgSceneCamera::IDC_SPEED, CDlgSceneCamera::IDC_SELECT_LINE})
        EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    // What reaches the window afterwards writes nowhere.
    AddLine(0.0f, 3);
    ClickView(400, 300);
    Type(CDlgSceneCamera::IDC_ACTION_RADIUS, "9");
    Check(CDlgSceneCamera::IDC_WITH_CAR, true);
    m_window->ShowFloating(true);
    // "9" was typed above without a camera to take it; showing the window fills the field afresh,
    // with 0.
    EXPECT_EQ(Text(CDlgSceneCamera::IDC_ACTION_RADIUS), "0");
}

TEST_F(SceneCameraEditTest, AnotherDocumentOrItsEndDropsTheCamera) {
    CWJEditDoc other;
    m_main->SetActiveDocument(&other);
    EXPECT_EQ(m_window->GetSceneCamera(), nullptr);
    EXPECT_FALSE(Control(CDlgSceneCamera::IDC_ACTION_RADIUS)->IsEnabled());
    m_main->SetActiveDocument(m_doc.get());
    // The camera was dropped with the change of document, so it is handed over again once its own
    // document is active.
    Open();
    EXPECT_EQ(m_window->GetSceneCamera(), m_camera);
    EXPECT_TRUE(Control(CDlgSceneCamera::IDC_ACTION_RADIUS)->IsEnabled());
    // The document's engine goes first, then the frame hands out null.
    m_doc.reset();
    // Checked before the frame is told anything: the pointer must go with the engine, not with the
    // later call that hands out null.
    EXPECT_EQ(m_window->GetSceneCamera(), nullptr);
    m_main->SetActiveDocument(nullptr);
    EXPECT_EQ(m_window->GetDocument(), nullptr);
}

}  // namespace
