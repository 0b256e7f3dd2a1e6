// The Edit menu through the real main frame: the greyed clipboard items and
// their keys in a docked panel's text field, each world command on a
// two-object world with its redraw and modified flag, select by name, Hide
// By Hit.
#include "WJEdit2/Dialogs/CDlgSelectObjectByName.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "tests/Shell/MenuCommandsFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Runs Edit menu commands on a world of two flat grid objects and compares the objects' flags, the
// document's modified flag and the frames reaching the fake driver. A command goes in through the
// fixture, acts on the world and leads to a repaint, which arrives through the event loop, so
// tests pump until the frame count grows. The tests share the two object pointers and reset the
// selection themselves before acting. Drawing expectations must be in place before the base
// fixture starts, since a paint may come at once.
class EditCommandsTest : public MenuCommandsTest {
protected:
    void SetUp() override {
        // Its world holds objects: a paint may draw them.
        ExpectWorldOfObjectsViews(m_fake);
        MenuCommandsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before m_doc is dereferenced.
        if (HasFatalFailure()) return;
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
        m_a = AddGridObject(*m_world, FlatQuads(2, 1));
        m_b = AddGridObject(*m_world, FlatQuads(2, 1, 5.f, 0.f));
        ASSERT_NE(m_a, nullptr);
        ASSERT_NE(m_b, nullptr);
        m_a->SetName("Alpha");
        m_b->SetName("Beta");
        m_a->SetClassName("Rock");
        m_b->SetClassName("Rock");
        // Distinct block numbers let a search pick one object: 4 finds the first, 2 the second.
        // The class name is shared and tells nothing apart.
        m_a->m_blockNumber = 4;
        m_b->m_blockNumber = 2;
    }
    // Only the first object selected.
    void SelectFirstOnly() {
        // Clears the old selection first, then sets the object's own flag by hand;
        // UpdateSelectionFlags has to follow such a direct write.
        m_world->UnselectAll();
        m_a->m_selectedOwn = 1;
        m_world->UpdateSelectionFlags();
    }
    // Counts the Present calls the fake has recorded. Only growth matters, so take the number
    // before the command; ClearCalls starts the record afresh.
    std::size_t Frames() const { return m_fake.CallsOf(&DriverTable::Present).size(); }

    CWorld* m_world = nullptr;
    CWJObject* m_a = nullptr;
    CWJObject* m_b = nullptr;
};

}  // namespace

TEST_F(EditCommandsTest, ClipboardItemsAreGreyedAndTheirKeysStillEditADockedPanelsText) {
    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        EXPECT_FALSE(Enabled(id)) << id;
        // Whatever is selected.
        m_world->SelectAllWJObjects(1);
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // A text field in the docked Dialogs Panel: cut and paste by the keys.
    wxWindow* bar = m_frame->FindWindow(IDD_DIALOGS_PANEL);
    ASSERT_NE(bar, nullptr);
    // The panel is the parent and owns the field; the test still destroys it at the end.
    auto* field = new wxTextCtrl(bar, wxID_ANY, "abc");
    field->SetSize(0, 0, 120, 30);
    m_frame->Raise();
    field->SetFocus();
    // Simulated keys go to whichever window has the focus, and focus may arrive late, so wait for
    // it before typing.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    field->SetSelection(0, 3);
    wxUIActionSimulator keys;
    keys.Char('x', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue().empty(); })) << field->GetValue();
    // Sent only after the cut has emptied the field. The first paste gives "abc", and the second
    // adds another at the caret, giving "abcabc".
    keys.Char('v', wxMOD_CONTROL);
    keys.Char('v', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "abcabc"; })) << field->GetValue();
    field->Destroy();
}

TEST_F(EditCommandsTest, EachCommandChangesTheWorldRedrawsAndMarksHidingAndFreezing) {
    struct Case {
        int id;
        bool modifies;
        std::function<bool()> done;
    };
    // Local copies let the [=] lambdas capture the pointers by value instead of the fixture's
    // this.
    CWJObject* a = m_a;
    CWJObject* b = m_b;
    CWorld* world = m_world;
    // The order matters: hidden and frozen states carry over from row to row, since only the
    // selection and the modified flag are reset. Freeze Selected freezes a, then Freeze Unselected
    // adds b, so both are frozen until Unfreeze All. In the selection rows a starts selected, so b
    // shows whether the command reached the grids; for spline surfaces it must stay unselected.
    const Case cases[] = {
        {ID_EDIT_HIDE_SELECTED, true, [=] { return a->m_hidden == 1 && b->m_hidden == 0; }},
        {ID_EDIT_UNHIDE_ALL, true, [=] { return a->m_hidden == 0 && b->m_hidden == 0; }},
        {ID_EDIT_HIDE_UNSELECTED, true, [=] { return a->m_hidden == 0 && b->m_hidden == 1; }},
        {ID_EDIT_UNHIDE_ALL, true, [=] { return a->m_hidden == 0 && b->m_hidden == 0; }},
        {ID_EDIT_FREEZE_SELECTED, true, [=] { return a->m_frozen != 0 && b->m_frozen == 0; }},
        {ID_EDIT_FREEZE_UNSELECTED, true, [=] { return a->m_frozen != 0 && b->m_frozen != 0; }},
        {ID_EDIT_UNFREEZE_ALL, true, [=] { return a->m_frozen == 0 && b->m_frozen == 0; }},
        {ID_EDIT_SELECT_ALL_WJOBJECTS, false, [=] { return a->IsSelected() && b->IsSelected(); }},
        {ID_EDIT_SELECT_ALL_PATCHES, false, [=] { return a->IsSelected() && b->IsSelected(); }},
        {ID_EDIT_SELECT_ALL_POLYGONS_GRIDS, false, [=] { return a->IsSelected() && b->IsSelected(); }},
        {ID_EDIT_SELECT_ALL_POLYGONS, false, [=] { return a->IsSelected() && b->IsSelected(); }},
        {ID_EDIT_SELECT_ALL_SPLINE_SURFACES, false, [=] { return a->IsSelected() && !b->IsSelected(); }},
        {ID_EDIT_SELECT_ALL_MARKERS, false,
         [=] { return world->GetMarkerList() != nullptr && world->GetMarkerList()->m_selected == 1; }},
    };
    // The last row needs a marker in the world to select.
    ASSERT_NE(m_world->CreateNewMarker(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SelectFirstOnly();
        // Cleared before each command, so a set flag afterwards comes from this row.
        m_doc->Modify(false);
        EXPECT_TRUE(Enabled(c.id));
        const std::size_t frames = Frames();
        Command(c.id);
        EXPECT_TRUE(c.done());
        EXPECT_EQ(m_doc->IsModified(), c.modifies);
        EXPECT_TRUE(PumpUntil([&] { return Frames() > frames; }));
    }

    // Without a world: nothing happens, nothing is shown.
    m_doc->m_pEngine->world = nullptr;
    // Works through the fixture's own pointer, so it still prepares the objects while the engine
    // has no world.
    SelectFirstOnly();
    for (const Case& c : cases) Command(c.id);
    Command(ID_EDIT_SELECT_OBJECT_BY_NAME);  // no dialog
    m_doc->m_pEngine->world = world;
    // The starting state must survive the whole run: Hide Selected would have hidden a, and the
    // Select All commands would have selected b.
    EXPECT_TRUE(m_a->IsSelected());
    EXPECT_FALSE(m_b->IsSelected());
    EXPECT_EQ(m_a->m_hidden, 0);
}

// Edit > Hide Selected in the split view: the selected object, drawn in the
// selection colour in the Top, Front and Left panes before (each quad's
// outline and triangle edges), is drawn in no pane after, while the other
// object's grey outline stays; Unhide All brings it back.
TEST_F(EditCommandsTest, AHiddenObjectIsDrawnInNoPaneOfTheSplitView) {
    Command(ID_SPLIT_VIEW);
    ASSERT_EQ(m_doc->m_nLayout, 1);
    SelectFirstOnly();
    // Per pane (1 to 4): the grey lines and the red (selected) ones.
    struct Lines {
        int grey = 0, red = 0;
    };
    // Drops the recorded calls, invalidates the views and waits until all four panes have drawn,
    // so the counts come from new frames only.
    auto drawAll = [&] {
        m_fake.ClearCalls();
        m_doc->InvalidateAllViews();
        std::map<int, Lines> lines;
        EXPECT_TRUE(PumpUntil([&] { return LastDrawnFrames().size() == 4; }));
        for (const auto& [pane, dumps] : LastDrawnFrames()) {
            Lines& counted = lines[pane];
            for (const std::string& dump : dumps) {
                // The opening bracket in each prefix keeps the two calls apart, as one name begins
                // with the other.
                if (dump.rfind("DrawLine2DCurrentColour(", 0) == 0) ++counted.grey;
                if (dump.rfind("DrawLine2D(", 0) == 0 && dump.find("255, 10, 10") != std::string::npos)
                    ++counted.red;
            }
        }
        return lines;
    };
    // Two selected quads: 4 outline and 6 triangle edges each.
    constexpr int kSelectedLines = 20;
    const std::map<int, Lines> before = drawAll();
    Command(ID_EDIT_HIDE_SELECTED);
    ASSERT_EQ(m_a->m_hidden, 1);
    std::map<int, Lines> after = drawAll();
    for (int pane = 1; pane <= 3; ++pane) {
        SCOPED_TRACE(pane);
        // A pane that was never drawn yields -1, which cannot match the expected 20 lines (2 quads
        // times 4 + 6).
        EXPECT_EQ(before.count(pane) != 0 ? before.at(pane).red : -1, kSelectedLines);
        EXPECT_EQ(after[pane].red, 0);
        // Grey lines prove the pane was really drawn, so zero red lines is not just an empty pane.
        EXPECT_GT(after[pane].grey, 0);  // the other object
    }
    EXPECT_EQ(after[4].red, 0);
    Command(ID_EDIT_UNHIDE_ALL);
    std::map<int, Lines> shown = drawAll();
    for (int pane = 1; pane <= 3; ++pane) EXPECT_EQ(shown[pane].red, kSelectedLines) << pane;
}

TEST_F(EditCommandsTest, SelectByNameHandsTheDialogsChoicesToTheWorld) {
    using Dlg = CDlgSelectObjectByName;
    struct Case {
        bool byName;
        const char* name;
        bool byBlock;
        const char* block;
        bool add;
        bool ok;
        bool selectsA;
        bool selectsB;
    };
    // The second object starts selected each time.
    const Case cases[] = {
        {true, "ALPHA", false, "0", false, true, true, false},
        {true, "alpha", false, "0", true, true, true, true},
        {false, "", true, "2", false, true, false, true},
        {false, "", true, "4", true, true, true, true},
        {true, "Alpha", true, "4", false, false, false, true},  // Close: nothing
    };
    // With b selected at the start, "ALPHA" without add leaves only a, which also shows that case
    // is ignored. Block 4 with add keeps b and joins a to it. The last row would match a, but
    // cancelling leaves b alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.block << " add " << c.add);
        m_world->UnselectAll();
        m_b->m_selectedOwn = 1;
        m_world->UpdateSelectionFlags();
        ModalDriver driver;
        // Queued before the command, because the modal dialog holds Command until it closes; the
        // checks run inside it.
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Select Object By Name");
            // Nothing ticked, the texts disabled.
            for (int id : {Dlg::IDC_NAME, Dlg::IDC_CLASS_NAME, Dlg::IDC_BLOCK_NUM})
                EXPECT_FALSE(shown.FindWindow(id)->IsEnabled()) << id;
            // SetValue on a wxCheckBox sends no event, so the click event is built and sent by
            // hand to let the dialog react and enable its text field.
            auto tick = [&](int id, bool on) {
                auto* check = static_cast<wxCheckBox*>(shown.FindWindow(id));
                check->SetValue(on);
                wxCommandEvent click(wxEVT_CHECKBOX, id);
                click.SetEventObject(check);
                click.SetInt(on ? 1 : 0);
                check->ProcessWindowEvent(click);
            };
            tick(Dlg::IDC_BY_NAME, c.byName);
            tick(Dlg::IDC_BY_BLOCK_NUM, c.byBlock);
            EXPECT_EQ(shown.FindWindow(Dlg::IDC_NAME)->IsEnabled(), c.byName);
            EXPECT_EQ(shown.FindWindow(Dlg::IDC_BLOCK_NUM)->IsEnabled(), c.byBlock);
            static_cast<wxCheckBox*>(shown.FindWindow(Dlg::IDC_ADD_SELECTION))->SetValue(c.add);
            static_cast<wxTextCtrl*>(shown.FindWindow(Dlg::IDC_NAME))->SetValue(c.name);
            static_cast<wxTextCtrl*>(shown.FindWindow(Dlg::IDC_BLOCK_NUM))->SetValue(c.block);
            // The int casts give both branches one type, as the two ids come from different enums.
            wxCommandEvent press(wxEVT_BUTTON, c.ok ? int(Dlg::IDC_SELECT) : int(wxID_CANCEL));
            shown.ProcessWindowEvent(press);
        });
        const std::size_t frames = Frames();
        Command(ID_EDIT_SELECT_OBJECT_BY_NAME);
        // Nothing pending means the dialog did appear and the queued steps were used.
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_EQ(m_a->m_selectedOwn != 0, c.selectsA);
        EXPECT_EQ(m_b->m_selectedOwn != 0, c.selectsB);
        if (c.ok) {
            EXPECT_TRUE(PumpUntil([&] { return Frames() > frames; }));
        }
    }
    // Checked after all rows: selecting by name never marks the document modified.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(EditCommandsTest, HideByHitIsTickedWhileSetWithAnEngine) {
    EXPECT_TRUE(Enabled(ID_EDIT_HIDE_BY_HIT));
    EXPECT_FALSE(Checked(ID_EDIT_HIDE_BY_HIT));
    Command(ID_EDIT_HIDE_BY_HIT);
    EXPECT_EQ(m_doc->m_pEngine->hideByHit, 1);
    EXPECT_TRUE(Checked(ID_EDIT_HIDE_BY_HIT));
    // Without an engine: the command does nothing and the tick stays.
    CEngine* engine = m_doc->m_pEngine;
    // Engine taken away only for this stretch; the local pointer keeps it to put back.
    m_doc->m_pEngine = nullptr;
    Command(ID_EDIT_HIDE_BY_HIT);
    EXPECT_TRUE(Checked(ID_EDIT_HIDE_BY_HIT));
    EXPECT_TRUE(Enabled(ID_EDIT_HIDE_BY_HIT));
    m_doc->m_pEngine = engine;
    // Still 1, so the command without an engine toggled nothing, and the next one switches it off.
    EXPECT_EQ(engine->hideByHit, 1);
    Command(ID_EDIT_HIDE_BY_HIT);
    EXPECT_FALSE(Checked(ID_EDIT_HIDE_BY_HIT));
}
