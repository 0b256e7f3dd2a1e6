/*
 * Presses the buttons of the 2D modeller's tool bar and tools panel, fills the status bar, then
 * reads back button states, combo lists, the 2D world and the engine. A press that opens a prompt
 * or a message box does not return until that dialog ends, so its answer must be queued first:
 * prompts go through Answer() into a ModalDriver, message boxes into a MessageBoxScript. The two
 * bars affect each other, since a press on one can release a button on the other. The combos and
 * prompts change the current shape object and grid of m_world.
 */
#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/Shell/CDlgString.h"
#include "platform/ui/BitmapButton.h"
#include "platform/win32/MessageBox.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {

class BarsTest : public ModellerTest {
protected:
    // The prompt answered with the text and OK (or Cancel when cancel).
    static void Answer(ModalDriver& driver, const std::string& text, bool cancel = false,
                       const char* expectedPrompt = nullptr) {
        // The lambda runs later, inside the prompt's modal loop, so it takes copies. Of
        // expectedPrompt just the pointer is copied, so pass a literal or a text that lives until
        // then.
        driver.RunInNextModal([=](wxDialog& shown) {
            auto* prompt = dynamic_cast<CDlgString*>(&shown);
            // A failed ASSERT_NE returns from the lambda, so a dialog of another class is not
            // typed into.
            ASSERT_NE(prompt, nullptr);
            if (expectedPrompt != nullptr) { EXPECT_EQ(prompt->m_strPrompt, expectedPrompt); }
            // The text is typed for Cancel too, which lets a test show that a cancelled name is
            // dropped.
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->SetValue(text);
            const int id = cancel ? wxID_CANCEL : wxID_OK;
            wxCommandEvent press(wxEVT_BUTTON, id);
            // The event goes to the button and travels up to the dialog as a real press does, so
            // the dialog's own OK or Cancel handling runs.
            press.SetEventObject(shown.FindWindow(id));
            shown.FindWindow(id)->ProcessWindowEvent(press);
        });
    }
    // The states come back in the order of the list given, so one comparison checks a whole group.
    std::vector<bool> Pressed(std::initializer_list<int> controls) {
        std::vector<bool> out;
        for (int c : controls) out.push_back(Bar().IsPressed(c));
        return out;
    }
};

TEST_F(BarsTest, ToolBarButtonsPressAndReleaseEachOther) {
    using B = CDlg2DToolBar;
    // "sqr select" with "select object" up presses both; "move object" then
    // releases "select object" only.
    Bar().OnButton(B::IDC_SQR_SELECT);
    EXPECT_EQ(Pressed({B::IDC_SELECT, B::IDC_SQR_SELECT}), (std::vector<bool>{true, true}));
    Bar().OnButton(B::IDC_MOVE);
    EXPECT_EQ(Pressed({B::IDC_SELECT, B::IDC_SQR_SELECT, B::IDC_MOVE}), (std::vector<bool>{false, true, true}));
    // "poly select" releases "sqr select" and presses "select object".
    Bar().OnButton(B::IDC_POLY_SELECT);
    // "Move object" was still down from the step before, so its false shows that "poly select"
    // releases it as well.
    EXPECT_EQ(Pressed({B::IDC_SELECT, B::IDC_SQR_SELECT, B::IDC_POLY_SELECT, B::IDC_MOVE}),
              (std::vector<bool>{true, false, true, false}));
    // The transforms and "move eye" exclude each other.
    for (int tool : {B::IDC_ROTATE, B::IDC_SCALE, B::IDC_MOVE_EYE, B::IDC_MOVE}) {
        // Move comes last so that the step from "move eye" back to a transform is covered. After
        // rotate, the inner loop expects false, true, false, false.
        Bar().OnButton(tool);
        for (int other : {B::IDC_MOVE, B::IDC_ROTATE, B::IDC_SCALE, B::IDC_MOVE_EYE})
            EXPECT_EQ(Bar().IsPressed(other), other == tool) << tool << " " << other;
    }
    // The buttons show their words.
    auto* button = dynamic_cast<ui::BitmapButton*>(Bar().FindWindow(B::IDC_MOVE));
    ASSERT_NE(button, nullptr);
    // The loop ended on "move object", so its button is the one that is down.
    EXPECT_EQ(button->GetState(), 1u);
    EXPECT_TRUE(button->HasPicture());

    // The mode buttons: one at a time, pressed again releases.
    Bar().OnButton(B::IDC_GRID_MODE);
    // Grid mode is already down here, which gives this press something to release.
    Bar().OnButton(B::IDC_VERTEX_MODE);
    EXPECT_EQ(Pressed({B::IDC_OBJECT_MODE, B::IDC_GRID_MODE, B::IDC_POLYGON_MODE, B::IDC_VERTEX_MODE}),
              (std::vector<bool>{false, false, false, true}));
    Bar().OnButton(B::IDC_VERTEX_MODE);
    EXPECT_EQ(Pressed({B::IDC_OBJECT_MODE, B::IDC_GRID_MODE, B::IDC_POLYGON_MODE, B::IDC_VERTEX_MODE}),
              (std::vector<bool>{false, false, false, false}));
}

TEST_F(BarsTest, DrawingToolsAndSelectionToolsReleaseEachOther) {
    using B = CDlg2DToolBar;
    using T = CDlg2DToolsPanel;
    // These presses put down a selection tool, "move eye" and a mode button, so the drawing tool
    // has something to release and something to leave alone.
    Bar().OnButton(B::IDC_SQR_SELECT);
    Bar().OnButton(B::IDC_MOVE_EYE);
    Bar().OnButton(B::IDC_OBJECT_MODE);
    Tools().OnButton(T::IDC_RECTANGLE);
    for (int tool : {B::IDC_SELECT, B::IDC_SQR_SELECT, B::IDC_POLY_SELECT, B::IDC_MOVE, B::IDC_ROTATE, B::IDC_SCALE,
                     B::IDC_MOVE_EYE})
        EXPECT_FALSE(Bar().IsPressed(tool)) << tool;
    EXPECT_TRUE(Bar().IsPressed(B::IDC_OBJECT_MODE));  // mode buttons stay
    EXPECT_TRUE(Tools().IsPressed(T::IDC_RECTANGLE));
    // One drawing tool at a time; pressed again releases it.
    Tools().OnButton(T::IDC_ELLIPSE);
    EXPECT_FALSE(Tools().IsPressed(T::IDC_RECTANGLE));
    EXPECT_TRUE(Tools().IsPressed(T::IDC_ELLIPSE));
    // The other direction: a selection tool on the bar releases the drawing tool on the panel.
    Bar().OnButton(B::IDC_SELECT);
    EXPECT_FALSE(Tools().IsPressed(T::IDC_ELLIPSE));
    EXPECT_TRUE(Bar().IsPressed(B::IDC_SELECT));
}

TEST_F(BarsTest, SnapButtonsFollowIntoTheWindowAndTheEngine) {
    using T = CDlg2DToolsPanel;
    // The presses below toggle, so the expected values depend on both snaps starting on.
    EXPECT_TRUE(Tools().IsPressed(T::IDC_SNAP_TO_GRID));
    EXPECT_TRUE(Tools().IsPressed(T::IDC_SNAP_TO_VERTEX));
    EXPECT_FALSE(Tools().IsPressed(T::IDC_UV_MODE));
    Tools().OnButton(T::IDC_SNAP_TO_GRID);
    // The window and the engine each hold the grid snap flag, and both must follow the button.
    EXPECT_EQ(m_modeller->m_nSnapToGrid, 0);
    EXPECT_EQ(m_engine->m_snapToGrid, 0);
    Tools().OnButton(T::IDC_SNAP_TO_VERTEX);
    EXPECT_EQ(m_modeller->m_nSnapToVertex, 0);
    Tools().OnButton(T::IDC_SNAP_TO_GRID);
    EXPECT_EQ(m_modeller->m_nSnapToGrid, 1);
    EXPECT_EQ(m_engine->m_snapToGrid, 1);
}

TEST_F(BarsTest, ShapeObjectsAndGridsAreCreatedAndDeletedThroughPrompts) {
    using B = CDlg2DToolBar;
    ModalDriver driver;
    MessageBoxScript boxes;
    // A grid without a current shape object: the error, no prompt.
    boxes.Answer(win32::IDOK);
    Bar().OnButton(B::IDC_CREATE_GRID);
    // ASSERT stops the test here if no box came, since the next lines index the first one.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "there is no current 2DShapeObject, you must select one or create new one");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");

    Answer(driver, "hull", false, "enter new 2DShapeObject name");
    Bar().OnButton(B::IDC_CREATE_SHAPE_OBJECT);
    // The cancelled prompt stands between two accepted ones, so a count of 2 with "mast" at index
    // 1 proves that it added no entry.
    Answer(driver, "ignored", true);
    Bar().OnButton(B::IDC_CREATE_SHAPE_OBJECT);
    Answer(driver, "mast");
    Bar().OnButton(B::IDC_CREATE_SHAPE_OBJECT);
    ASSERT_EQ(Bar().GetShapeObjectCombo()->GetCount(), 2u);
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetString(1), "mast");
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetSelection(), 1);
    EXPECT_STREQ(m_world->m_currentShapeObject->GetName(), "mast");

    Answer(driver, "deck", false, "enter new 2DPolygonsGrid name");
    Bar().OnButton(B::IDC_CREATE_GRID);
    ASSERT_EQ(Bar().GetGridCombo()->GetCount(), 1u);
    EXPECT_STREQ(m_world->m_currentPolygonsGrid->GetName(), "deck");

    // Choosing "hull" in the list: its grids (none).
    Bar().GetShapeObjectCombo()->SetSelection(0);
    // Setting the selection from code sends no event in wxWidgets, so the handler is called by
    // hand.
    Bar().OnShapeObjectsCloseUp();
    EXPECT_STREQ(m_world->m_currentShapeObject->GetName(), "hull");
    // "deck" belongs to "mast", so it must not stay current once "hull" is chosen.
    EXPECT_EQ(m_world->m_currentPolygonsGrid, nullptr);
    EXPECT_EQ(Bar().GetGridCombo()->GetCount(), 0u);

    // Deleting asks; No keeps, Yes deletes and refills.
    boxes.Clear();
    boxes.Answer(win32::IDNO);
    Bar().OnButton(B::IDC_DELETE_SHAPE_OBJECT);
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetCount(), 2u);
    boxes.Answer(win32::IDYES);
    Bar().OnButton(B::IDC_DELETE_SHAPE_OBJECT);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Doy you really want to delete 2DShapeObject");
    EXPECT_EQ(boxes.Boxes()[0].caption, "");
    EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_YESNO);
    ASSERT_EQ(Bar().GetShapeObjectCombo()->GetCount(), 1u);
    EXPECT_STREQ(m_world->m_currentShapeObject->GetName(), "mast");  // the first becomes current
    // The grid follows the new current shape object: "deck" was made while "mast" was current.
    EXPECT_STREQ(m_world->m_currentPolygonsGrid->GetName(), "deck");

    boxes.Clear();
    boxes.Answer(win32::IDYES);
    Bar().OnButton(B::IDC_DELETE_GRID);
    EXPECT_EQ(boxes.Boxes()[0].text, "Doy you really want to delete 2DPolygonsGrid");
    EXPECT_EQ(m_world->m_currentPolygonsGrid, nullptr);
    // A shape object without grids has a null list head.
    EXPECT_EQ(m_world->m_currentShapeObject->Get2DPolygonsGridList(), nullptr);
    // Four prompts were queued (hull, ignored, mast, deck) and four presses used them up.
    EXPECT_EQ(driver.Pending(), 0u);
}

TEST_F(BarsTest, RenamingInTheListRenamesTheCurrentShapeObject) {
    MakeGrid("first", "g1");
    MakeGrid("second", "g2");
    // MakeGrid leaves its newest shape object current, here "second", so the list head is made
    // current by hand before the combos are refilled.
    m_world->m_currentShapeObject = m_world->Get2DShapeObjectList();
    Bar().RefillShapeObjectList();
    // Typed over the other entry's text: the current one is renamed.
    Bar().GetShapeObjectCombo()->SetValue("renamed");
    // Leaving the field is what commits the typed name.
    Bar().OnShapeObjectsKillFocus();
    EXPECT_STREQ(m_world->Get2DShapeObjectList()->GetName(), "renamed");
    // The neighbour keeps its name, so the rename reached just the current object.
    EXPECT_STREQ(m_world->Get2DShapeObjectList()->GetNextNode()->GetName(), "second");
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetString(0), "renamed");
    Bar().GetGridCombo()->SetValue("floor");
    Bar().OnGridsKillFocus();
    EXPECT_STREQ(m_world->m_currentPolygonsGrid->GetName(), "floor");
}

TEST_F(BarsTest, ADrawingToolWithoutAShapeObjectAsksAndNoAddsNothing) {
    MessageBoxScript boxes;
    boxes.Answer(win32::IDNO);
    Tools().OnButton(CDlg2DToolsPanel::IDC_ADD_VERTEX);
    Click(50, 50);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_YESNO | win32::MB_ICONWARNING);
    EXPECT_EQ(m_world->Get2DShapeObjectList(), nullptr);

    // Yes runs both prompts in turn, then the next click adds.
    ModalDriver driver;
    // Two questions are answered Yes and two names given, one pair for the shape object and one
    // for its grid. The tool is still pressed from above.
    boxes.Answer(win32::IDYES);
    boxes.Answer(win32::IDYES);
    Answer(driver, "s");
    Answer(driver, "g");
    Click(50, 50);
    ASSERT_NE(m_world->m_currentPolygonsGrid, nullptr);
    // The click that led to the prompts is spent on them: the count is 0 after it and 1 after the
    // next.
    EXPECT_EQ(m_world->m_currentPolygonsGrid->GetVertexNum(), 0);
    Click(50, 50);
    EXPECT_EQ(m_world->m_currentPolygonsGrid->GetVertexNum(), 1);
}

TEST_F(BarsTest, StatusBarFieldsByIndex) {
    CDlg2DStatusBar& bar = *m_modeller->Get2DStatusBar();
    for (int i = 0; i < 4; ++i) bar.SetField(i, "f" + std::to_string(i));
    // Indices just outside 0 to 3 are ignored. They are written after the valid ones, so a
    // misplaced "none" would show up in the loop below.
    bar.SetField(4, "none");
    bar.SetField(-1, "none");
    for (int i = 0; i < 4; ++i) {
        auto* field = dynamic_cast<wxTextCtrl*>(bar.FindWindow(CDlg2DStatusBar::kFieldIds[i]));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetValue(), "f" + std::to_string(i));
        EXPECT_FALSE(field->IsEditable());
    }
}

}  // namespace
