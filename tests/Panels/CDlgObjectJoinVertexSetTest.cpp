// The Join Vertex Set panel on the main frame: choosing the object, creating,
// filling, editing and deleting sets, adding and removing picked vertices,
// and exporting and importing ".jvs" files by full path.
#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"

#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/TempDir.h"

#include <wx/listbox.h>

#include <unistd.h>

#include <filesystem>

namespace {

using Panel = CDlgObjectJoinVertexSet;
using Words = std::vector<std::int32_t>;
using Lines = std::vector<std::string>;

// The tests choose an object, edit its join vertex sets through the panel and compare the panel's
// lists with the sets held by the object. An object is chosen either by being selected before the
// panel is shown or by a click in a view, and only the click enables import and export. Adding and
// removing vertices are modes of their own, 4 and 5, entered and left with the same button, while
// 2 is the resting mode with an object and 1 the one without. Dialogs and message boxes are
// answered by scripts that must be queued before the button that opens them.
class JoinVertexSetPanelTest : public ToolPanelTest<Panel, 39> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        // 2 x 2 unit quads from the origin: vertex (x, z) at pixel
        // (400 + 20 x, 300 - 20 z).
        m_object = Shown(AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_object, nullptr);
    }
    // The object selected with three of its vertices, then the panel chosen
    // (import and export stay disabled until the object is picked).
    void ChooseWithSelection() {
        // The object's own flag is set first and the combined flag brought up to date from it.
        // Both come before the panel is shown, because that is when it takes over the selected
        // object.
        m_object->m_selectedOwn = 1;
        m_object->UpdateSelectionFlag();
        for (int v : {0, 1, 2}) MainGrid(m_object)->SetVertexSelected(v, 1);
        m_container->ShowPanel(39, 1);
        ASSERT_EQ(m_panel->GetMode(), 2);
        ASSERT_EQ(ButtonWords(), (Words{0, 0, 0, 0, 0, 2, 2}));
    }
    // The object picked in a view: every button usable.
    void PickObject() {
        Press(Panel::kSelectObject);
        // The middle of the first quad is enough, since here the click has to hit the object and
        // not one of its vertices. It also works when the object was already chosen by selection.
        ClickVertex(0.5f, 0.5f);
        ASSERT_EQ(m_panel->GetMode(), 2);
        ASSERT_EQ(ButtonWords(), (Words{0, 0, 0, 0, 0, 0, 0}));
    }
    void Create(const char* name, bool automatic) {
        // ChangeValue sends no event, so the panel learns the name only when the create button is
        // pressed.
        Control<wxTextCtrl>(Panel::kSetName)->ChangeValue(name);
        Check(Panel::kAuto, automatic);
        Press(Panel::kCreateSet);
    }
    static Lines LinesOf(const wxListBox* list) {
        Lines lines;
        for (unsigned i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i).utf8_string());
        return lines;
    }
    Lines Sets() const { return LinesOf(Control<wxListBox>(Panel::kSetList)); }
    Lines Joints() const { return LinesOf(Control<wxListBox>(Panel::kJointList)); }
    void ChooseLine(int id, int line) {
        auto* list = Control<wxListBox>(id);
        list->SetSelection(line);
        // Setting the selection from code sends no event in wxWidgets, so the one a user's click
        // would cause is built and sent by hand.
        wxCommandEvent change(wxEVT_LISTBOX, id);
        change.SetEventObject(list);
        change.SetInt(line);
        list->ProcessWindowEvent(change);
    }
    void ClickVertex(float x, float z) {
        const wxPoint p = Pixel(x, z);
        // One pixel beside the vertex, so that picking must allow for a small miss: vertex (1, 1)
        // lies at (420, 280) and the click goes to (421, 279).
        ViewPress(win32::MK_LBUTTON, p.x + 1, p.y - 1);
    }
    // The file dialog answered with the path.
    void AnswerFile(ModalDriver& driver, const std::string& path) {
        // The callback is stored now and runs once the dialog is open, because the button press
        // that opens it does not return until it closes. The path is split, since the dialog takes
        // folder and name separately. The cast to a reference throws if a different dialog
        // appears.
        driver.RunInNextModal([path](wxDialog& shown) {
            auto& dialog = dynamic_cast<ui::FileDialog&>(shown);
            dialog.SetFolder(std::filesystem::path(path).parent_path().string());
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))
                ->ChangeValue(std::filesystem::path(path).filename().string());
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
    }
    // Every set's name, role and joint numbers.
    std::vector<std::string> SetPicture() const {
        std::vector<std::string> picture;
        for (int i = 0; i < m_object->GetJoinVertexSetNum(); ++i) {
            const CWJObjectJoinVertexSet* set = m_object->GetJoinVertexSet(i);
            std::string line = std::string(set->GetNameText()) + " role " + std::to_string(set->m_role) + ":";
            for (int e = 0; e < set->GetEntryNum(); ++e)
                for (int v = 0; v < set->GetEntry(e)->GetVertexNum(); ++v)
                    line += " " + std::to_string(set->GetEntry(e)->GetVertexIndex(v));
            picture.push_back(line);
        }
        return picture;
    }

    CWJObject* m_object = nullptr;
};

TEST_F(JoinVertexSetPanelTest, WithoutASelectedObjectOnlySelectingIsPossible) {
    m_container->ShowPanel(39, 1);
    EXPECT_EQ(m_panel->GetMode(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(m_container->GetToolMode(), 2);
    for (int id : {Panel::kSetName, Panel::kSetList, Panel::kJointList, Panel::kJointNumber, Panel::kSource})
        EXPECT_FALSE(Control(id)->IsEnabled()) << id;

    // Picking the object in a view chooses it.
    Press(Panel::kSelectObject);
    EXPECT_EQ(m_panel->GetMode(), 3);
    EXPECT_EQ(ButtonWords(), (Words{1, 2, 2, 2, 2, 2, 2}));
    // This pixel is x = (100 - 400) / 20 = -15 and z = (300 - 500) / 20 = -10, far outside the
    // grid. A miss keeps the picking mode, so the user can simply click again.
    ViewPress(win32::MK_LBUTTON, 100, 500);
    EXPECT_EQ(m_panel->GetMode(), 3) << "nothing under the cursor";
    ClickVertex(0.5f, 0.5f);
    EXPECT_EQ(m_panel->GetObject(), m_object);
    EXPECT_EQ(m_panel->GetMode(), 2);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Control(Panel::kSetName)->IsEnabled());
}

TEST_F(JoinVertexSetPanelTest, AutoNumbersTheSelectedVerticesAndAddingAndRemovingEditTheSet) {
    ChooseWithSelection();
    Create("auto", true);
    EXPECT_EQ(Sets(), (Lines{"auto"}));
    EXPECT_EQ(Joints(), (Lines{"0", "1", "2"}));
    EXPECT_EQ(Control<wxRadioButton>(Panel::kSource)->GetValue(), true) << "a new set is a source";
    EXPECT_TRUE(m_doc->IsModified());

    Create("manual", false);
    EXPECT_EQ(Sets(), (Lines{"auto", "manual"}));
    // Empty although three vertices are still selected: without the automatic option the selection
    // is not used.
    EXPECT_EQ(Joints(), Lines{});
    Press(Panel::kAddVertices);
    EXPECT_EQ(m_panel->GetMode(), 4);
    // While vertices are added, the pressed button reads 1, one other stays usable and the rest
    // are disabled.
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2, 1, 0, 2, 2}));
    ClickVertex(1.0f, 1.0f);
    EXPECT_EQ(Joints(), (Lines{"0"}));
    ClickVertex(2.0f, 2.0f);
    EXPECT_EQ(Joints(), (Lines{"0", "1"}));
    ClickVertex(1.0f, 1.0f);
    EXPECT_EQ(Joints(), (Lines{"0", "1"})) << "a vertex with a number keeps it";
    Press(Panel::kAddVertices);
    EXPECT_EQ(m_panel->GetMode(), 2);

    Press(Panel::kRemoveVertices);
    EXPECT_EQ(m_panel->GetMode(), 5);
    ClickVertex(1.0f, 1.0f);
    // The vertex with number 0 is gone and the other keeps its 1: removing does not renumber what
    // remains.
    EXPECT_EQ(Joints(), (Lines{"1"}));
    Press(Panel::kRemoveVertices);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 0, 0, 2, 2}));

    // Back to the first set: its name, kind and numbers; a number edited.
    ChooseLine(Panel::kSetList, 0);
    EXPECT_EQ(Control<wxTextCtrl>(Panel::kSetName)->GetValue(), "auto");
    EXPECT_EQ(Joints(), (Lines{"0", "1", "2"}));
    ChooseLine(Panel::kJointList, 1);
    EXPECT_EQ(Control<wxTextCtrl>(Panel::kJointNumber)->GetValue(), "1");
    Control<wxTextCtrl>(Panel::kJointNumber)->ChangeValue("7");
    // The commit is what applies the typed number, as ChangeValue alone is silent. Only the chosen
    // line changes, and the list keeps its order instead of sorting 7 to the end.
    ui::CommitField(*Control(Panel::kJointNumber));
    EXPECT_EQ(Joints(), (Lines{"0", "7", "2"}));
    ChooseRadio(Panel::kDestination);
    EXPECT_EQ(m_object->GetJoinVertexSet(0)->m_role, CWJObjectJoinVertexSet::kDestination);
    Control<wxTextCtrl>(Panel::kSetName)->ChangeValue("renamed");
    ui::CommitField(*Control(Panel::kSetName));
    EXPECT_EQ(Sets(), (Lines{"renamed", "manual"}));
}

TEST_F(JoinVertexSetPanelTest, DeletingAsksAndNoKeepsTheSet) {
    ChooseWithSelection();
    Create("kept", true);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDNO);
    Press(Panel::kDeleteSet);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Delete Object Join Set");
    EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");
    EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_YESNO);
    EXPECT_EQ(m_object->GetJoinVertexSetNum(), 1);
    // The same script takes a further answer, so one test covers both replies to the same
    // question.
    boxes.Answer(win32::IDYES);
    Press(Panel::kDeleteSet);
    EXPECT_EQ(m_object->GetJoinVertexSetNum(), 0);
    EXPECT_EQ(Sets(), Lines{});
    EXPECT_EQ(Joints(), Lines{});
    // With the last set gone there is no current one, and adding vertices must be disabled because
    // they would have no set to go to.
    EXPECT_EQ(m_panel->GetCurrentSet(), nullptr);
    EXPECT_EQ(m_panel->GetButtonState(Panel::kAddVertices), 2);
}

TEST_F(JoinVertexSetPanelTest, ExportThenImportByFullPathGivesTheSameSets) {
    TempDir folder;
    // The working directory is noted here and compared at the end: export and import use full
    // paths and must not change it.
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ChooseWithSelection();
    Create("left", true);
    // Needed although an object is already chosen, because export and import stay disabled until
    // it is picked in a view.
    PickObject();
    // Changes "left" while it is the current set. "right" is created afterwards and starts as a
    // source, so the file has to carry two different roles, one set with vertices and one without.
    ChooseRadio(Panel::kDestination);
    Create("right", false);
    const std::vector<std::string> sets = SetPicture();
    const std::string path = folder.File("pair.jvs");
    {
        ModalDriver driver;
        AnswerFile(driver, path);
        Press(Panel::kExport);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    // The document remembers the folder, not the whole path of the file.
    EXPECT_EQ(std::string(m_doc->m_szLastJointVertexSetFile), folder.Path());

    MessageBoxScript boxes;
    for (int i = 0; i < 2; ++i) {
        // The first line is deleted twice, since the second set moves up once the first is gone.
        ChooseLine(Panel::kSetList, 0);
        boxes.Answer(win32::IDYES);
        Press(Panel::kDeleteSet);
    }
    ASSERT_EQ(m_object->GetJoinVertexSetNum(), 0);
    {
        ModalDriver driver;
        AnswerFile(driver, path);
        Press(Panel::kImport);
    }
    EXPECT_EQ(SetPicture(), sets);
    EXPECT_EQ(Sets(), (Lines{"left", "right"}));
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
}

TEST_F(JoinVertexSetPanelTest, AMissingTruncatedOrForeignFileChangesNothing) {
    TempDir folder;
    ChooseWithSelection();
    Create("only", true);
    PickObject();
    const std::string whole = folder.File("whole.jvs");
    ASSERT_TRUE(m_object->SaveJointVertexSet(whole.c_str()));
    const std::string bytes = TempDir::Read(whole);
    // Makes sure that cutting 5 bytes leaves a real piece of the file and that the subtraction
    // cannot wrap below zero.
    ASSERT_GT(bytes.size(), 8u);
    ASSERT_TRUE(folder.Write("cut.jvs", bytes.substr(0, bytes.size() - 5)));
    ASSERT_TRUE(folder.Write("text.jvs", "not a joint vertex set file"));
    const std::vector<std::string> sets = SetPicture();
    for (const char* name : {"missing.jvs", "cut.jvs", "text.jvs"}) {
        ModalDriver driver;
        AnswerFile(driver, folder.File(name));
        Press(Panel::kImport);
        // The set in the object must survive each failed import, so existing sets may not be
        // dropped before the file has proved readable.
        EXPECT_EQ(SetPicture(), sets) << name;
        EXPECT_EQ(Sets(), (Lines{"only"})) << name;
    }
    // Cancelling the dialog only refreshes.
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) { shown.EndModal(wxID_CANCEL); });
    Press(Panel::kImport);
    EXPECT_EQ(SetPicture(), sets);
}

TEST_F(JoinVertexSetPanelTest, ADeletedObjectOrAnotherDocumentEmptiesThePanel) {
    ChooseWithSelection();
    Create("gone", true);
    ASSERT_EQ(Joints().size(), 3u);
    ASSERT_TRUE(m_engine->world->DeleteWJObject(m_object));
    // The object is destroyed, so the fixture's pointer is cleared. The panel is not told and must
    // find out by itself when it is asked next.
    m_object = nullptr;
    EXPECT_EQ(m_panel->GetObject(), nullptr);
    EXPECT_EQ(m_panel->GetMode(), 1);
    EXPECT_EQ(Sets(), Lines{});
    EXPECT_EQ(Joints(), Lines{});
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2, 2, 2}));
    // What reaches the panel afterwards touches nothing.
    ViewPress(win32::MK_LBUTTON, 420, 280);
    ui::CommitField(*Control(Panel::kSetName));

    CWJObject* other = Shown(AddFlatGridObject(*m_engine->world, 1, 5.0f, 5.0f, 0.0f));
    other->m_selectedOwn = 1;
    other->UpdateSelectionFlag();
    m_container->ShowPanel(39, 1);
    // Showing the panel again takes over the newly selected object, which gives the step without a
    // document something to clear.
    ASSERT_EQ(m_panel->GetObject(), other);
    WithoutDocument();
    EXPECT_EQ(m_panel->GetObject(), nullptr);
    EXPECT_EQ(Sets(), Lines{});
}

}  // namespace
