// The object insertion manager on the real main frame with the fake driver:
// its edits, trackbars, enabling, states, view events, object sets and the
// preview of the current entry.
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"

#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GridList.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"
#include "platform/ui/WorkArea.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using Dlg = CDlgWJObjectInsertionManager;

namespace {

// Exercises the object insertion manager inside the real main frame, with a fake driver, a
// temporary start folder and a clock the tests move by hand through g_now. Tests send events to
// the dialog's controls, or view events through the frame's router, and then compare the dialog's
// mode and button states, the insertion tool's entries and the engine's cursor flags. Object files
// are written to a temporary folder and put into the tool's set, after which RefreshObjectList
// brings the dialog's list into step. The last fixture also pins the work area to check where the
// window opens.
std::uint32_t g_now = 0;
// Installed as the program's clock by SetUp. Time stands still until a test raises g_now, which
// makes the preview's rotation exact.
std::uint32_t TestClock() { return g_now; }

// Holds borrowed pointers to the frame's manager, its tool panel container and the document's
// insertion tool, together with the temporary folders. The helpers send the same events as a
// user's action and look controls up by id on m_dlg.
class InsertionManagerTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        // The buttons' pictures from the built data.
        m_savedStart = StartDirectory;
        // The link to the built resources and the new start directory have to be in place before
        // the base SetUp creates the frame, because the buttons' pictures are found from there.
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        FakeDriverFrameTest::SetUp();
        m_frame->SetActiveDocument(m_doc);
        win32::SetClockForTests(TestClock);
        g_now = 5000;
        // The last frame time is static and so outlives a dialog. Without the reset a preview
        // frame would measure its time step from an earlier test.
        Dlg::s_nLastFrameTime = 0;
        m_dlg = m_frame->m_pInsertionManager;
        m_container = m_frame->m_pToolPanelContainer;
        ASSERT_NE(m_dlg, nullptr);
        ASSERT_EQ(m_dlg->GetDocument(), m_doc);
        // The tool belongs to the first document's engine. A test that closes or switches the
        // document must not take m_tool for the tool then in use.
        m_tool = m_doc->m_pEngine->objectInsertionTool;
        ASSERT_NE(m_tool, nullptr);
    }
    void TearDown() override {
        // The real clock comes back before the frame is torn down, and the start directory is
        // restored last, once the frame no longer needs the temporary one.
        win32::SetClockForTests(nullptr);
        FakeDriverFrameTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }

    // A one-object file: a flat 2 x 2 grid `height` high with a selection set
    // "sel" and joint sets "j1", "j2".
    std::string WriteObject(const std::string& name, float height = 0.0f) {
        // Writes through a world of its own, which ends with the function, so only the file and
        // its path reach the test. The name may contain a folder, such as "sub/bush.wjo", and that
        // folder is created first.
        const std::string path = m_files.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CWorld file;
        CWJObject* object = AddFlatGridObject(file, 2, 0.0f, 0.0f, height);
        object->m_objectType = CWJObject::kInserted;
        object->AddNewSelectionSet("sel");
        object->AddNewJoinVertexSet("j1");
        object->AddNewJoinVertexSet("j2");
        file.SaveWJOFile(path.c_str());
        return path;
    }
    // Two entries in the set, listed.
    void AddTwoEntries() {
        // The entries go straight into the tool, which the dialog's list does not show until the
        // refresh below. The order gives tree row 0 and rock row 1.
        m_tool->InsertWJObject(WriteObject("tree.wjo").c_str());
        m_tool->InsertWJObject(WriteObject("rock.wjo").c_str());
        ASSERT_EQ(m_tool->GetObjectSetEntryNum(), 2);
        m_dlg->RefreshObjectList();
    }
    // The next file dialog: the folder shown, the name typed, OK pressed.
    static void ChooseInNextFileDialog(ModalDriver& driver, const std::string& folder, const std::string& name) {
        // Folder and name are captured by value because the script runs later, when a modal dialog
        // opens, and the caller's strings may be gone by then.
        driver.RunInNextModal([folder, name](wxDialog& shown) {
            // An empty folder leaves the file dialog where it opened; one test uses this and types
            // a whole path as the name.
            if (!folder.empty()) static_cast<ui::FileDialog&>(shown).SetFolder(folder);
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(name);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
    }
    // Looks the entry up on every call, so after adding or deleting it gives the one now at that
    // index. The result is dereferenced unchecked, so the index must be within the set.
    SObjectSetEntry& Entry(int i) { return *m_tool->GetObjectSetEntry(i); }
    ui::NumberField* Field(int id) { return static_cast<ui::NumberField*>(m_dlg->GetDlgItem(id)); }
    // ChangeValue only replaces the text and raises no event. Commit is what makes the field read,
    // limit and pass on the value.
    void Type(int id, const char* text) {
        Field(id)->ChangeValue(text);
        Field(id)->Commit();
    }
    void Press(int id) {
        wxWindow* button = m_dlg->GetDlgItem(id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Sets the box before sending the event, so a handler may read either the control or the
    // event's integer and find the same state.
    void Tick(int id, bool on) {
        auto* box = static_cast<wxCheckBox*>(m_dlg->GetDlgItem(id));
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    // Moves the thumb first and then sends the slider event with the same position, as setting the
    // value alone tells the dialog nothing.
    void Slide(int id, int position) {
        auto* bar = static_cast<ui::Trackbar*>(m_dlg->GetDlgItem(id));
        bar->SetValue(position);
        wxCommandEvent event(wxEVT_SLIDER, id);
        event.SetEventObject(bar);
        event.SetInt(position);
        bar->ProcessWindowEvent(event);
    }
    void Choose(int id, int row) {
        auto* list = static_cast<wxListBox*>(m_dlg->GetDlgItem(id));
        list->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, id);
        event.SetEventObject(list);
        event.SetInt(row);
        list->ProcessWindowEvent(event);
    }
    bool Enabled(int id) { return m_dlg->GetDlgItem(id)->IsEnabled(); }
    // Collects the states in the order of Dlg::kButtonIds, the order in which the table in
    // StatesAndModes lists its columns.
    std::vector<int> States() {
        std::vector<int> states;
        for (int i = 0; i < Dlg::kButtonCount; ++i) states.push_back(m_dlg->GetButtonState(i));
        return states;
    }

    TempDir m_start;
    std::string m_savedStart;
    TempDir m_files;
    Dlg* m_dlg = nullptr;
    CToolPanelContainer* m_container = nullptr;
    CObjectInsertionTool* m_tool = nullptr;
};

}  // namespace

TEST_F(InsertionManagerTest, EditsKeepLettersClampAndCopyIntoTheEntry) {
    m_container->ShowPanel(64, 1);
    // The radius before any entry: the window's own 50.
    Type(Dlg::IDC_RADIUS, "abc");
    // Text that is no number is dropped in favour of the value held before.
    EXPECT_EQ(Field(Dlg::IDC_RADIUS)->GetValue(), "50.0000");
    AddTwoEntries();
    m_dlg->GetObjectList()->SelectRow(1);
    ASSERT_EQ(m_dlg->GetCurrentEntry(), &Entry(1));
    // The window's radius and the field are set to the same 50, so the first "abc" row below has a
    // known value to fall back to.
    m_dlg->m_fRadius = 50.0f;
    Field(Dlg::IDC_RADIUS)->SetNumber(50.0f);
    // The rows run in order on one entry. Letters keep the former value, so "x1" leaves 0; values
    // below the range are raised to its limit, as -25 becomes -10 and 0 becomes 0.01; rotations
    // lose their fraction, 12.7 giving 12. A radius of 400 is accepted although the trackbar ends
    // at 150.
    struct Row {
        int id;
        const char* typed;
        const char* shown;
    } rows[] = {
        {Dlg::IDC_RADIUS, "abc", "50.0000"},
        {Dlg::IDC_RADIUS, "-3", "0.0000"},
        {Dlg::IDC_GLOBAL_SCALING, "0", "0.0100"},
        {Dlg::IDC_Y_OFFSET, "-25", "-10.0000"},
        {Dlg::IDC_ROTATION_X, "12.7", "12.0000"},
        {Dlg::IDC_ROTATION_Y, "12.7", "12.0000"},
        {Dlg::IDC_ROTATION_Z, "12.7", "12.0000"},
        {Dlg::IDC_INTENSITY, "-2", "0"},
        {Dlg::IDC_RANDOM_SCALING, "x1", "0.0000"},
        {Dlg::IDC_RADIUS, "400", "400.0000"},
    };
    for (const Row& row : rows) {
        Type(row.id, row.typed);
        EXPECT_EQ(Field(row.id)->GetValue().utf8_string(), row.shown) << row.id << " " << row.typed;
    }
    EXPECT_EQ(Entry(1).xRandomRotation, 12.0f);
    EXPECT_EQ(Entry(1).yRandomRotation, 12.0f);
    EXPECT_EQ(Entry(1).zRandomRotation, 12.0f);
    EXPECT_EQ(Entry(1).intensity, 0);
    EXPECT_EQ(Entry(1).globalScaling, 0.01f);
    EXPECT_EQ(Entry(0).xRandomRotation, 0.0f) << "only the current entry";
    // A typed radius reaches the tool itself, unlike one set with the trackbar, which the next
    // test checks.
    EXPECT_EQ(m_tool->m_radius, 400.0f);
    EXPECT_EQ(m_tool->m_yOffset, -10.0f);
}

TEST_F(InsertionManagerTest, TrackbarsMapPositionsAndValues) {
    // Each bar maps positions 0 to 100 evenly onto its range. The scaling bar runs from 0.01 to
    // 100, so position 50 gives 0.01 + 0.5 x 99.99 = 50.005.
    struct Row {
        int bar;
        float at0, at50, at100;
    } rows[] = {
        {Dlg::IDC_RADIUS_BAR, 0.0f, 75.0f, 150.0f},       {Dlg::IDC_INTENSITY_BAR, 0.0f, 25.0f, 50.0f},
        {Dlg::IDC_RANDOM_SCALING_BAR, 0.0f, 5.0f, 10.0f}, {Dlg::IDC_GLOBAL_SCALING_BAR, 0.01f, 50.005f, 100.0f},
        {Dlg::IDC_ROTATION_X_BAR, 0.0f, 90.0f, 180.0f},   {Dlg::IDC_Y_OFFSET_BAR, -10.0f, 0.0f, 10.0f},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(Dlg::ValueOfPosition(row.bar, 0), row.at0) << row.bar;
        EXPECT_FLOAT_EQ(Dlg::ValueOfPosition(row.bar, 50), row.at50) << row.bar;
        // Exact comparison on purpose: the top position has to give the range's end without
        // rounding error.
        EXPECT_EQ(Dlg::ValueOfPosition(row.bar, 100), row.at100) << row.bar << " exactly at 100";
        EXPECT_EQ(Dlg::PositionOfValue(row.bar, row.at0), 0) << row.bar;
        // One step of tolerance, because turning a value back into a position may cut off a
        // fraction.
        EXPECT_NEAR(Dlg::PositionOfValue(row.bar, row.at50), 50, 1) << row.bar;
    }
    // Position 51 stands for 25.5, and the intensity is a whole number, so the half is cut off
    // rather than rounded up.
    EXPECT_EQ(Dlg::ValueOfPosition(Dlg::IDC_INTENSITY_BAR, 51), 25.0f) << "truncated";
    EXPECT_EQ(Dlg::PositionOfValue(Dlg::IDC_INTENSITY_BAR, 50.0f), 100);
    EXPECT_EQ(Dlg::PositionOfValue(Dlg::IDC_Y_OFFSET_BAR, 10.0f), 100);
    // 99.99 x 1.0001 is 99.99999, just under 100, so cutting it to a whole number gives 99.
    EXPECT_EQ(Dlg::PositionOfValue(Dlg::IDC_GLOBAL_SCALING_BAR, 100.0f), 99) << "(value - 0.01) x 1.0001";
    EXPECT_EQ(Dlg::PositionOfValue(Dlg::IDC_RADIUS_BAR, 150.0f), 100);

    // A real move stores into the entry and shows the value; the radius bar
    // changes only the window's radius.
    m_container->ShowPanel(64, 1);
    AddTwoEntries();
    m_dlg->GetObjectList()->SelectRow(0);
    Slide(Dlg::IDC_INTENSITY_BAR, 100);
    EXPECT_EQ(Entry(0).intensity, 50);
    EXPECT_EQ(Field(Dlg::IDC_INTENSITY)->GetValue(), "50");
    Slide(Dlg::IDC_ROTATION_Z_BAR, 50);
    EXPECT_EQ(Entry(0).zRandomRotation, 90.0f);
    // Kept from before the move, to show that the radius bar leaves the tool alone. In the view
    // test, a mouse move during a run is what hands the window's radius on.
    const float toolRadius = m_tool->m_radius;
    Slide(Dlg::IDC_RADIUS_BAR, 50);
    EXPECT_EQ(m_dlg->m_fRadius, 75.0f);
    EXPECT_EQ(Field(Dlg::IDC_RADIUS)->GetValue(), "75.0000");
    EXPECT_EQ(m_tool->m_radius, toolRadius);
    // Values typed move the thumbs.
    Type(Dlg::IDC_Y_OFFSET, "10");
    // 10 is the upper end of the -10 to 10 range, so the thumb has to stand at 100.
    EXPECT_EQ(static_cast<wxSlider*>(m_dlg->GetDlgItem(Dlg::IDC_Y_OFFSET_BAR))->GetValue(), 100);
}

TEST_F(InsertionManagerTest, EnablingFollowsDocumentEntryAndChecks) {
    m_container->ShowPanel(64, 1);
    // Three groups with different conditions: the first needs a document, the second a current
    // entry, and the third also needs its governing check to be on and reference clone to be off.
    const int documentIds[] = {Dlg::IDC_RADIUS, Dlg::IDC_RADIUS_BAR, Dlg::IDC_BOUNDING_CONTROL,
                               Dlg::IDC_DROP_LANDSCAPE, Dlg::IDC_REFERENCE_CLONE, Dlg::IDC_ROTATE};
    const int entryIds[] = {Dlg::IDC_INTENSITY, Dlg::IDC_Y_OFFSET, Dlg::IDC_ROTATION_Z_BAR, Dlg::IDC_PLANE_ALIGNMENT,
                            Dlg::IDC_MANUAL_DESTINATION};
    const int cloneIds[] = {Dlg::IDC_VERTEX_ALIGNMENT, Dlg::IDC_AUTO_JOIN,     Dlg::IDC_AUTO_JOIN_BODIES,
                            Dlg::IDC_SELECTION_SETS,   Dlg::IDC_ALIGN_LANDSCAPE, Dlg::IDC_ALIGN_ROAD,
                            Dlg::IDC_ALIGN_INSERTED,   Dlg::IDC_SOURCE,         Dlg::IDC_DESTINATION};
    // No entry.
    for (int id : documentIds) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : entryIds) EXPECT_FALSE(Enabled(id)) << id;
    // An entry with every alignment and join check on.
    AddTwoEntries();
    m_dlg->GetObjectList()->SelectRow(0);
    for (int id : entryIds) EXPECT_TRUE(Enabled(id)) << id;
    // These three checks govern the lists and alignment boxes in cloneIds, so they are ticked
    // before the whole group is expected to be enabled.
    for (int id : {Dlg::IDC_VERTEX_ALIGNMENT, Dlg::IDC_AUTO_JOIN, Dlg::IDC_AUTO_JOIN_BODIES}) Tick(id, true);
    for (int id : cloneIds) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(Dlg::IDC_DESTINATION_NUMBER));
    EXPECT_EQ(Entry(0).landscapeVertexAlignment, 1);
    EXPECT_EQ(Entry(0).autoJoin, 1);
    // Reference clone disables them whatever their checks.
    Tick(Dlg::IDC_REFERENCE_CLONE, true);
    EXPECT_EQ(Entry(0).referenceClone, 1);
    for (int id : cloneIds) EXPECT_FALSE(Enabled(id)) << id;
    // Turning reference clone off again gives the group back, which the manual destination checks
    // below rely on.
    Tick(Dlg::IDC_REFERENCE_CLONE, false);
    // Manual destination.
    Tick(Dlg::IDC_MANUAL_DESTINATION, true);
    // The manual number takes the place of the destination list: the number and its scroll are
    // enabled, the list is disabled, and the source list stays usable.
    EXPECT_TRUE(Enabled(Dlg::IDC_DESTINATION_NUMBER));
    EXPECT_TRUE(Enabled(Dlg::IDC_DESTINATION_SCROLL));
    EXPECT_FALSE(Enabled(Dlg::IDC_DESTINATION));
    EXPECT_TRUE(Enabled(Dlg::IDC_SOURCE));
    EXPECT_EQ(m_tool->m_manualDestination, 1);
    Type(Dlg::IDC_DESTINATION_NUMBER, "3");
    EXPECT_EQ(m_tool->m_manualDestinationSet, 3);
    // Checks 1349 and 1350 are never disabled.
    m_container->SetDocument(nullptr);
    EXPECT_FALSE(Enabled(Dlg::IDC_RADIUS));
    EXPECT_TRUE(Enabled(Dlg::IDC_DROP_INSERTED));
    EXPECT_TRUE(Enabled(Dlg::IDC_REFERENCE_OBJECTS));
    // Gives the document back before TearDown, so the frame is closed in the state SetUp left it
    // in.
    m_container->SetDocument(m_doc);
}

TEST_F(InsertionManagerTest, StatesAndModes) {
    AddTwoEntries();
    // The steps follow one another on the same dialog, so each starts from the state the last one
    // left. In the columns 0 is a button ready for use, 1 the command now running and 2 a disabled
    // one. Mode 1 is idle, 2 creating and 3 defining the last object; the last number is the
    // container's tool mode, which is 2 in tool state 1 and falls to 1 in states 2, 3 and 4.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<int> states;  // create, apply, cancel, new, open, save, add, delete, define
        int mode;
        int toolMode;
    } steps[] = {
        {"shown with state 1", [&] { m_container->ShowPanel(64, 1); }, {0, 2, 2, 0, 0, 0, 0, 0, 2}, 1, 2},
        {"create insertion", [&] { Press(Dlg::IDC_CREATE_INSERTION); }, {1, 0, 0, 2, 2, 2, 2, 2, 0}, 2, 2},
        {"apply", [&] { Press(Dlg::IDC_APPLY_CHANGES); }, {0, 2, 2, 0, 0, 0, 0, 0, 0}, 1, 2},
        {"define last object", [&] { Press(Dlg::IDC_DEFINE_LAST_OBJECT); }, {0, 2, 2, 0, 0, 0, 0, 0, 1}, 3, 2},
        {"cancel", [&] { m_dlg->OnCancelChanges(); }, {0, 2, 2, 0, 0, 0, 0, 0, 0}, 1, 2},
        {"state 2", [&] { m_dlg->SetToolState(2); }, {2, 2, 2, 2, 2, 2, 2, 2, 0}, 1, 1},
        {"state 1", [&] { m_dlg->SetToolState(1); }, {0, 2, 2, 0, 0, 0, 0, 0, 0}, 1, 2},
        {"state 3", [&] { Press(Dlg::IDC_CREATE_INSERTION), m_dlg->SetToolState(3); }, {2, 2, 2, 2, 2, 2, 2, 2, 0}, 1, 1},
        {"state 4", [&] { m_dlg->SetToolState(4); }, {2, 2, 2, 2, 2, 2, 2, 2, 0}, 1, 1},
        {"shown again", [&] { m_dlg->ShowFloating(true); }, {2, 2, 2, 2, 0, 2, 0, 2, 0}, 1, 1},
    };
    for (const Step& step : steps) {
        // The button states, the modes and the pictures' states are checked after every step, so
        // the dialog's own record and its controls cannot drift apart unseen.
        step.act();
        EXPECT_EQ(States(), step.states) << step.name;
        EXPECT_EQ(m_dlg->GetMode(), step.mode) << step.name;
        EXPECT_EQ(m_container->GetToolMode(), step.toolMode) << step.name;
        for (int i = 0; i < Dlg::kButtonCount; ++i) {
            auto* button = static_cast<ui::BitmapButton*>(m_dlg->GetDlgItem(Dlg::kButtonIds[i]));
            EXPECT_EQ(button->GetState(), static_cast<unsigned>(step.states[i])) << step.name << " button " << i;
        }
    }
    // The run ends with no current entry, although the set still has its two objects.
    EXPECT_EQ(m_dlg->GetCurrentEntry(), nullptr) << "the states forget the entry";
}

TEST_F(InsertionManagerTest, ViewEventsDriveTheToolOnlyWhileCreating) {
    AddTwoEntries();
    m_container->ShowPanel(64, 1);
    // The handlers need an active viewport; the -1 further down is the case without one.
    m_doc->m_nActiveViewport = 5;
    CViewInputRouter* router = m_frame->m_pViewInputRouter;
    ASSERT_NE(router, nullptr);
    m_tool->m_radius = 7.0f;
    // Sent through the frame's router rather than to the dialog, so the path from a view to the
    // manager is tested too.
    router->OnViewMouseMove(0, 100, 100, 0, 0);
    router->OnViewMouseWheel(0, 120, 100, 100);
    EXPECT_EQ(m_tool->m_radius, 7.0f) << "mode 1 ignores moves";
    EXPECT_EQ(m_tool->m_wheelRotation, 0.0f);

    Press(Dlg::IDC_CREATE_INSERTION);
    Type(Dlg::IDC_Y_OFFSET, "2");
    Tick(Dlg::IDC_DROP_ROAD, true);
    // Set on the window only. The next mouse move has to copy it to the tool, along with the road
    // flag and the offset set above.
    m_dlg->m_fRadius = 12.0f;
    router->OnViewMouseMove(0, 100, 100, 0, 0);
    EXPECT_EQ(m_tool->m_radius, 12.0f);
    EXPECT_EQ(m_tool->m_placeOnRoad, 1);
    EXPECT_EQ(m_tool->m_yOffset, 2.0f);
    // 120 is one wheel notch on Windows. With the coefficient first in force it turns the object
    // by 10 degrees.
    router->OnViewMouseWheel(0, 120, 100, 100);
    EXPECT_FLOAT_EQ(m_tool->m_wheelRotation, 10.0f) << "a notch at coefficient 2.0";
    Choose(Dlg::IDC_ROTATION_COEFFICIENT, 0);
    router->OnViewMouseWheel(0, 120, 100, 100);
    // The turn adds up from notch to notch: the first coefficient in the list contributes 0.3125
    // on top of the 10 already there.
    EXPECT_FLOAT_EQ(m_tool->m_wheelRotation, 10.3125f);

    // No camera: nothing.
    m_doc->m_nActiveViewport = -1;
    // A radius different from the tool's 12 makes a move that is wrongly handled visible.
    m_dlg->m_fRadius = 3.0f;
    router->OnViewMouseMove(0, 100, 100, 0, 0);
    EXPECT_EQ(m_tool->m_radius, 12.0f);

    // Both ways of ending a run must clear the cursor. The flags are set by hand, so that a
    // handler which left them alone would be noticed.
    for (bool apply : {true, false}) {
        m_doc->m_pEngine->cursorPlaced = 1;
        m_doc->m_pEngine->insertionCursor = 1;
        // The first pass still has the run begun above, and applying ends it, so the second pass
        // has to start a new one.
        if (m_dlg->GetMode() != 2) Press(Dlg::IDC_CREATE_INSERTION);
        Press(apply ? Dlg::IDC_APPLY_CHANGES : Dlg::IDC_CANCEL_CHANGES);
        EXPECT_EQ(m_doc->m_pEngine->cursorPlaced, 0) << apply;
        EXPECT_EQ(m_doc->m_pEngine->insertionCursor, 0) << apply;
        EXPECT_EQ(m_dlg->GetMode(), 1);
    }
}

TEST_F(InsertionManagerTest, ClosingTheDocumentDuringARunDropsIt) {
    m_container->ShowPanel(64, 1);
    AddTwoEntries();
    Press(Dlg::IDC_CREATE_INSERTION);
    ASSERT_EQ(m_dlg->GetMode(), 2);
    // During a run the engine has at least one listener for deleted elements. The manager must
    // cope when the document goes away under it.
    EXPECT_EQ(m_doc->m_pEngine->GetElementDeletedListenerNum() > 0, true);
    m_manager->CloseDocuments(true);
    // Lets queued events run, so that the work of closing is finished before the dialog is
    // examined. From here on the test uses m_dlg and leaves m_doc and m_tool alone.
    PumpPending();
    EXPECT_EQ(m_dlg->GetMode(), 1);
    EXPECT_EQ(m_dlg->GetDocument(), nullptr);
    // The window lives on without a document.
    m_dlg->OnViewMouseMove(0, 1, 1, 0, 0);
    // Called directly, because with no document the handlers must return without touching an
    // engine or a tool.
    m_dlg->OnApplyChanges();
    m_dlg->DrawObjectFrame();
}

TEST_F(InsertionManagerTest, ASwitchToAnotherDocumentAppliesTheRunInTheOldOne) {
    m_container->ShowPanel(64, 1);
    AddTwoEntries();
    Press(Dlg::IDC_CREATE_INSERTION);
    // Set by hand as the trace to look for: applying the run in the first document clears it, even
    // though the second document is active by then.
    m_doc->m_pEngine->cursorPlaced = 1;
    auto* second = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_NE(second, nullptr);
    m_frame->SetActiveDocument(second);
    EXPECT_EQ(m_dlg->GetDocument(), second);
    EXPECT_EQ(m_dlg->GetMode(), 1);
    EXPECT_EQ(m_doc->m_pEngine->cursorPlaced, 0) << "applied in the first document";
    // The rows follow the active document's set.
    EXPECT_EQ(m_dlg->GetObjectList()->GetRowCount(), 0);
    m_frame->SetActiveDocument(m_doc);
    // The two entries stayed in the first document's tool, so its rows return, but the selection
    // does not.
    EXPECT_EQ(m_dlg->GetObjectList()->GetRowCount(), 2);
    EXPECT_EQ(m_dlg->GetCurrentEntry(), nullptr);
}

TEST_F(InsertionManagerTest, ObjectSetsOpenToggleClearAndSave) {
    m_container->ShowPanel(64, 1);
    AddTwoEntries();
    Entry(0).enabled = 1;
    Entry(1).enabled = 0;
    const std::string setPath = m_files.File("two.ost");
    // The saved file carries one included and one excluded entry, so that opening it can show
    // whether both flags come through.
    ASSERT_TRUE(m_tool->SaveObjectSet(setPath.c_str()));
    m_tool->ClearObjectSet();
    // The set was cleared directly in the tool, so the dialog has to be told before its rows can
    // be counted.
    m_dlg->RefreshObjectList();
    ASSERT_EQ(m_dlg->GetObjectList()->GetRowCount(), 0);

    ModalDriver driver;
    // Queues a script for the next file dialog and returns at once; the press that opens the
    // dialog has to follow. The path is captured by value because the script runs later.
    auto chooseFile = [&](const std::string& path) {
        driver.RunInNextModal([path](wxDialog& shown) {
            static_cast<ui::FileDialog&>(shown).SetFolder(std::filesystem::path(path).parent_path().string());
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))
                ->ChangeValue(std::filesystem::path(path).filename().string());
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
    };
    chooseFile(setPath);
    Press(Dlg::IDC_OPEN_SET);
    ui::GridList* list = m_dlg->GetObjectList();
    ASSERT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->GetCell(0, 0), "tree.wjo");
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_FALSE(list->GetCheck(1));
    // Filling the list sets its check marks, and this must not be taken for the user's marks and
    // written back to the entries.
    EXPECT_EQ(Entry(0).enabled, 1) << "the refill writes no included flag";
    EXPECT_EQ(Entry(1).enabled, 0);
    // The document remembers the folder of the set, not the file's full path.
    EXPECT_EQ(std::string(m_doc->m_szLastInsertionSetFile), m_files.Path());

    // A mark writes that entry's flag only.
    list->SetCheck(1, true);
    EXPECT_EQ(Entry(1).enabled, 1);
    EXPECT_EQ(Entry(0).enabled, 1);
    // The header double click clears them all.
    list->HeaderClicked(0);
    list->HeaderClicked(0);
    EXPECT_EQ(Entry(0).enabled, 0);
    EXPECT_EQ(Entry(1).enabled, 0);
    EXPECT_FALSE(list->GetCheck(0));

    // Lists 1393, 1401, 1402 from the entry's loaded object.
    list->SelectRow(1);
    auto* source = static_cast<wxListBox*>(m_dlg->GetDlgItem(Dlg::IDC_SOURCE));
    EXPECT_EQ(source->GetCount(), 2u);
    EXPECT_EQ(static_cast<wxListBox*>(m_dlg->GetDlgItem(Dlg::IDC_SELECTION_SETS))->GetCount(), 1u);
    // Rows and the stored set numbers both count from zero, so row 1 is stored as 1.
    Choose(Dlg::IDC_SOURCE, 1);
    Choose(Dlg::IDC_DESTINATION, 0);
    Choose(Dlg::IDC_SELECTION_SETS, 0);
    EXPECT_EQ(Entry(1).sourceJointSet, 1);
    EXPECT_EQ(Entry(1).destinationJointSet, 0);
    EXPECT_EQ(Entry(1).alignmentSelectionSet, 0);

    // Save with the set's file known: written silently.
    Entry(1).intensity = 9;
    // The file is removed first, so finding it again proves that this press wrote it.
    std::filesystem::remove(setPath);
    Press(Dlg::IDC_SAVE_SET);
    EXPECT_TRUE(std::filesystem::exists(setPath));

    // "New set" answered No keeps the set.
    {
        MessageBoxScript boxes;
        // The script belongs to this block, so the boxes counted in it are those of this press
        // alone.
        boxes.Answer(win32::IDNO);
        Press(Dlg::IDC_NEW_SET);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Create the new object set?");
        EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");
        EXPECT_EQ(m_tool->GetObjectSetEntryNum(), 2);
    }
    // A corrupt set file keeps the set and shows nothing.
    ASSERT_TRUE(m_files.Write("bad.ost", std::string(CObjectInsertionTool::kMagicV2, 18) + "\x01"));
    chooseFile(m_files.File("bad.ost"));
    Press(Dlg::IDC_OPEN_SET);
    EXPECT_EQ(m_tool->GetObjectSetEntryNum(), 2);
    EXPECT_EQ(list->GetRowCount(), 2);

    // A save that cannot be written says so.
    m_tool->m_libraryWorld->project->SetSingleFilePath(m_files.File("gone/set.ost").c_str());
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Press(Dlg::IDC_SAVE_SET);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "There was an error, on saving file");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    }
    // "New set" answered Yes empties it; delete on an empty set does nothing.
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDYES);
        boxes.Answer(win32::IDYES);
        Press(Dlg::IDC_NEW_SET);
        EXPECT_EQ(m_tool->GetObjectSetEntryNum(), 0);
        EXPECT_EQ(list->GetRowCount(), 0);
        // Called directly, so the handler itself has to deal with an empty set and no current
        // entry.
        m_dlg->OnDeleteObject();
        EXPECT_EQ(m_tool->GetObjectSetEntryNum(), 0);
    }
    // Save without a project asks for a file.
    chooseFile(m_files.File("new.ost"));
    Press(Dlg::IDC_SAVE_SET);
    EXPECT_TRUE(std::filesystem::exists(m_files.File("new.ost")));
}

// Create Insertion over an empty set says what the run needs and does not
// start it: no click in a view would place anything.
TEST_F(InsertionManagerTest, CreateInsertionOnAnEmptySetSaysWhatIsNeeded) {
    m_container->ShowPanel(64, 1);
    ASSERT_EQ(m_tool->GetObjectSetEntryNum(), 0);
    // The box script is in place before the press, since the message is shown while the press is
    // being handled.
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Press(Dlg::IDC_CREATE_INSERTION);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "The object set is empty: add an object with \"Add object\" (+) or open an object set first");
    EXPECT_EQ(m_dlg->GetMode(), 1);
    // The button goes back to ready instead of staying pressed, in step with the mode, which is
    // still 1.
    EXPECT_EQ(m_dlg->GetButtonState(Dlg::kCreateInsertion), 0);
    EXPECT_EQ(m_dlg->GetButtonState(Dlg::kAddObject), 0) << "the set can be filled";
}

TEST_F(InsertionManagerTest, AddAndDeleteObjects) {
    m_container->ShowPanel(64, 1);
    AddTwoEntries();
    ui::GridList* list = m_dlg->GetObjectList();
    list->SelectRow(1);
    // The entry is remembered by its key, because a pointer into the set may not outlive the
    // adding of another entry.
    const int key = Entry(1).key;
    const std::string path = WriteObject("sub/bush.wjo");
    ModalDriver driver;
    // The file dialog's script must be queued before the press, as the press returns only after
    // that dialog has closed.
    ChooseInNextFileDialog(driver, std::filesystem::path(path).parent_path().string(), "bush.wjo");
    Press(Dlg::IDC_ADD_OBJECT);
    ASSERT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(list->GetCell(2, 0), "bush.wjo");
    // As with sets, only the folder is remembered, here the "sub" folder the file came from.
    EXPECT_EQ(std::string(m_doc->m_szLastInsertedFile), m_files.File("sub"));
    // Adding refills the list and must keep the selected row, and the current entry with it.
    EXPECT_EQ(list->GetFirstSelected(), 1);
    ASSERT_NE(m_dlg->GetCurrentEntry(), nullptr);
    EXPECT_EQ(m_dlg->GetCurrentEntry()->key, key);

    // Outside mode 1 adding is refused.
    Press(Dlg::IDC_CREATE_INSERTION);
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        // The handler is called directly because its button is disabled during a run; the refusal
        // guards other ways of reaching it.
        m_dlg->OnAddObject();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "It's impossible to add object at this mode");
    }
    Press(Dlg::IDC_CANCEL_CHANGES);
    // Delete the selected entry.
    list->SelectRow(1);
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDYES);
        Press(Dlg::IDC_DELETE_OBJECT);
        EXPECT_EQ(boxes.Boxes().at(0).text, "Remove the selected object?");
    }
    EXPECT_EQ(m_tool->GetObjectSetEntryNum(), 2);
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(m_dlg->GetCurrentEntry(), nullptr);
    // With no row selected after the deletion there is nothing left to delete, so the button is
    // disabled.
    EXPECT_EQ(m_dlg->GetButtonState(Dlg::kDeleteObject), 2);
}

// A file of two objects chosen with Add Object is refused by the box the
// tool shows, under the title the system gives a box without one.
TEST_F(InsertionManagerTest, AFileOfTwoObjectsIsRefusedByATitledBox) {
    m_container->ShowPanel(64, 1);
    const std::string path = m_files.File("two.wjo");
    {
        // The inner scope ends the writing world before the dialog opens the file.
        CWorld file;
        // Both objects get the inserted type, so each counts as an object of the file; the second
        // stands 5 units away in x.
        AddFlatGridObject(file, 2, 0.0f, 0.0f, 0.0f)->m_objectType = CWJObject::kInserted;
        AddFlatGridObject(file, 2, 5.0f, 0.0f, 0.0f)->m_objectType = CWJObject::kInserted;
        ASSERT_NE(file.SaveWJOFile(path.c_str()), 0);
    }
    ModalDriver driver;
    ChooseInNextFileDialog(driver, m_files.Path(), "two.wjo");
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Press(Dlg::IDC_ADD_OBJECT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The box names the full path, although only the file name was typed into the dialog.
    EXPECT_EQ(boxes.Boxes()[0].text, "Too many WJObjects in the file " + path + ". Must be ONE object only");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    // A refused file must leave no half-added entry behind.
    EXPECT_EQ(m_tool->GetObjectSetEntryNum(), 0);
}

// An object file the editor saved itself names the world's packs: one from
// the start-up folder's Textures and one made in the texture manager. Added
// to the set, it opens with both packs and not one error in the log.
TEST_F(InsertionManagerTest, AnObjectFileTheEditorSavedAddsWithItsPacksAndNoError) {
    m_container->ShowPanel(64, 1);
    CWorld* world = m_doc->m_pEngine->world;
    {
        // This pack is saved to disk and then opened from there, so the world knows it by a real
        // file in the start folder's Textures.
        CTexturePack base;
        AddRaw(base, "base.tga", 2, 2, 32);
        std::filesystem::create_directories(m_start.File("Textures"));
        ASSERT_TRUE(base.SaveTexturePackToFile(m_start.File("Textures/base.trc").c_str()));
    }
    ASSERT_NE(world->OpenTexturePack(m_start.File("Textures/base.trc").c_str()), nullptr);
    CTexturePack* mine = world->CreateNewTexturePack();
    ASSERT_NE(mine, nullptr);
    // This pack is made in memory and given a path and name by hand. The test never saves it
    // itself; it only marks it as modified before the world is saved.
    mine->SetTexturePackPath(m_files.File("mine.trc").c_str());
    mine->SetTexturePackName("mine.trc");
    AddRaw(*mine, "mine.tga", 2, 2, 32);
    mine->m_modified = 1;
    CWJObject* object = AddFlatGridObject(*world, 2, 0.0f, 0.0f, 0.0f);
    object->m_objectType = CWJObject::kInserted;
    // A local string, since SetTextureName is given a writable character buffer and a literal
    // would not do.
    std::string named = "mine.tga";
    MainGrid(object)->GetPolygon(0)->SetTextureName(0, named.data());
    MainGrid(object)->GetPolygon(0)->m_impositionModes[0] = 1;
    // The object was added to the world directly, so the object count is brought up to date before
    // saving.
    world->CalcWJObjectNum();

    // File > Save As of the world as one object file.
    const std::string path = m_files.File("out/one.wjo");
    std::filesystem::create_directories(m_files.File("out"));
    ModalDriver driver;
    // No folder is set; the whole path is typed as the file name.
    ChooseInNextFileDialog(driver, "", path);
    // wxQueueEvent takes ownership of the event, so it is not deleted here. The command runs in
    // PumpPending, where the file dialog opens and meets the queued script.
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_FILE_SAVE_AS));
    PumpPending();
    // Shows that the file dialog did open; otherwise the script would still be waiting and would
    // catch the next dialog instead.
    ASSERT_EQ(driver.Pending(), 0u);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));

    // The log's length before the press lets the test cut off what was logged earlier and search
    // only what adding the object wrote.
    const std::size_t logged = TempDir::Read(m_start.File("wjedit2.log")).size();
    ChooseInNextFileDialog(driver, m_files.File("out"), "one.wjo");
    Press(Dlg::IDC_ADD_OBJECT);
    ASSERT_EQ(m_tool->GetObjectSetEntryNum(), 1);
    CWorld* library = m_tool->m_libraryWorld;
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->FindTexturePack("base.trc"), nullptr);
    ASSERT_NE(library->FindTexturePack("mine.trc"), nullptr);
    EXPECT_NE(library->FindTexturePack("mine.trc")->FindTextureByName("mine.tga"), nullptr);
    // A pack the object names but the library could not open would be listed here.
    EXPECT_TRUE(library->unopenedTexturePacks.empty());
    const std::string added = TempDir::Read(m_start.File("wjedit2.log")).substr(logged);
    EXPECT_EQ(added.find("Error"), std::string::npos) << added;
}

TEST_F(InsertionManagerTest, PreviewCameraTurnAndDrawing) {
    m_container->ShowPanel(64, 1);
    m_tool->InsertWJObject(WriteObject("tall.wjo", 0.0f).c_str());
    m_dlg->RefreshObjectList();
    wxBitmap bitmap(120, 100, 24);
    wxMemoryDC dc(bitmap);
    const wxSize size(120, 100);
    // With no row selected there is no current entry, so the frame call reports false.
    EXPECT_FALSE(m_dlg->DrawObjectFrame(dc, size)) << "no entry";

    m_dlg->GetObjectList()->SelectRow(0);
    EXPECT_TRUE(m_dlg->IsPreviewTimerRunning());
    ASSERT_TRUE(m_dlg->DrawObjectFrame(dc, size));
    const CWJObject* object = m_tool->m_libraryWorld->GetWJObject(0);
    const CSpaceVertex lo = object->m_boxMin;
    const CSpaceVertex hi = object->m_boxMax;
    const float cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2, cz = (lo.z + hi.z) / 2;
    // The radius of a ball around the box's centre, taken from the two corners. The camera's
    // distance is measured in it.
    const float r = std::fmax(std::hypot(lo.x - cx, lo.y - cy, lo.z - cz), std::hypot(hi.x - cx, hi.y - cy, hi.z - cz));
    const CCamera* camera = m_dlg->GetPreviewCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->position.x, cx, 1e-4f);
    // The first camera position looks from above and from the side of smaller z. With r = 1 and a
    // flat object it is 1.125 above the centre and 2.25 away in z.
    EXPECT_NEAR(camera->position.y, cy + 1.125f * r + 0.85f * (hi.y - lo.y), 1e-4f);
    EXPECT_NEAR(camera->position.z, cz - 2.25f * r, 1e-4f);
    EXPECT_EQ(camera->GetViewportWidth(), 120);

    // Background and black line pixels.
    dc.SelectObject(wxNullBitmap);
    // The bitmap was released from the DC just above, because it has to be free before it is read.
    wxImage image = bitmap.ConvertToImage();
    int black = 0, background = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0) ++black;
            if (image.GetRed(x, y) == 198 && image.GetGreen(x, y) == 195 && image.GetBlue(x, y) == 198) ++background;
        }
    // The limits are loose, out of 120 x 100 = 12000 pixels, so that small differences in line
    // drawing do not matter; they show that both lines and background were drawn.
    EXPECT_GT(black, 10);
    EXPECT_GT(background, 1000);

    // Two ticks 1000 ms apart: 15 degrees with "Rotate", none without.
    auto angle = [&] { return std::atan2(camera->position.x - cx, camera->position.z - cz) * 180.0 / M_PI; };
    // A new DC, because the first one gave up the bitmap when the pixels were read.
    wxMemoryDC dc2(bitmap);
    for (bool rotate : {false, true}) {
        Tick(Dlg::IDC_ROTATE, rotate);
        // This first frame takes up the time gone by since the last one, so the angle is measured
        // across the second step alone.
        g_now += 1000;
        m_dlg->DrawObjectFrame(dc2, size);
        const double before = angle();
        g_now += 1000;
        m_dlg->DrawObjectFrame(dc2, size);
        // One second turns the camera by 15 degrees. The absolute value leaves the direction open.
        EXPECT_NEAR(std::fabs(angle() - before), rotate ? 15.0 : 0.0, 1e-3) << rotate;
    }
    // A quarter turn later the camera still faces the centre.
    g_now += 6000;
    m_dlg->DrawObjectFrame(dc2, size);
    CVector3 centre(cx, cy, cz);
    float sx = 0.0f, sy = 0.0f;
    ASSERT_EQ(camera->WorldToScreen(&centre, &sx, &sy), 1);
    // 60 is the middle of the 120 pixel width, so the centre of the object is still straight
    // ahead.
    EXPECT_NEAR(sx, 60.0f, 1.0f);
    // A selection change restarts from the first position.
    m_dlg->GetObjectList()->SelectRow(0, false);
    EXPECT_EQ(m_dlg->GetPreviewCamera(), nullptr);
    EXPECT_FALSE(m_dlg->DrawObjectFrame(dc2, size));
}

// The frame as a window manager gives it on a 1280 x 800 screen, the views
// split in four panes.
class InsertionManagerPlacementTest : public InsertionManagerTest {
protected:
    // Set in the constructor because the base SetUp creates the frame at this size. The height
    // stops 32 pixels short of the screen's.
    InsertionManagerPlacementTest() { m_frameSize = wxSize(1280, 800 - 32); }
    void SetUp() override {
        // The work area is pinned before the frame and the manager are made, so whatever asks for
        // it during start-up gets this screen and not the real one.
        ui::PinWorkArea(kScreen);
        InsertionManagerTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the code below would go on with pointers that were never set.
        ASSERT_FALSE(HasFatalFailure());
        wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
        m_frame->ProcessWindowEvent(split);
        // The split views appear over several rounds of events, so the test waits until all of
        // them exist and their canvases are on the screen; measuring earlier would give wrong
        // rectangles.
        ASSERT_TRUE(PumpUntil([&] {
            for (CWJEditView* view : m_doc->m_pSplitViews)
                if (view == nullptr || !view->GetCanvas()->IsShownOnScreen()) return false;
            return true;
        }));
    }
    void TearDown() override {
        InsertionManagerTest::TearDown();
        // The empty rectangle replaces the pinned screen once the frame is gone, so that the next
        // test does not inherit it.
        ui::PinWorkArea(wxRect());
    }

    const wxRect kScreen{0, 0, 1280, 800};
};

// Tools > Object Insertion opens the manager wholly on the screen, its title
// bar counted, where it leaves every pane partly seen and hides less than
// half of the views (it used to hide the whole Top pane and most of the Left
// one, more than two thirds of the views).
TEST_F(InsertionManagerPlacementTest, OpensWhereItHidesTheLeastOfTheViews) {
    ASSERT_FALSE(m_dlg->IsShown());
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_TOOLS_OBJECT_INSERTION));
    ASSERT_TRUE(PumpUntil([&] { return m_dlg->IsShownOnScreen(); }));
    PumpPending();
    // The outer size includes the title bar, so the rectangle covers everything the window hides.
    const wxRect window(m_dlg->GetPosition(), ui::OuterSizeOf(*m_dlg));
    EXPECT_TRUE(kScreen.Contains(window)) << window.x << ", " << window.y << " " << window.width << " x "
                                          << window.height;
    long long views = 0;
    long long hidden = 0;
    for (int n = 0; n < 4; ++n) {
        const wxRect pane = m_doc->m_pSplitViews[n]->GetCanvas()->GetScreenRect();
        const wxRect covered = pane.Intersect(window);
        SCOPED_TRACE("pane " + std::to_string(n + 1));
        // The intersection equals the pane itself exactly when the window covers all of it.
        EXPECT_NE(covered, pane) << "the pane wholly hidden";
        views += static_cast<long long>(pane.width) * pane.height;
        if (!covered.IsEmpty()) hidden += static_cast<long long>(covered.width) * covered.height;
    }
    // Compares twice the hidden area with the whole, which tests for less than half in integers,
    // with no division to round.
    EXPECT_LT(hidden * 2, views) << hidden << " of " << views << " pixels of the views hidden";
}
