// The Operations menu through the real main frame on the fake driver:
// merging objects (with an allocation failure inside a copy), the object
// flag word, the polygon options' whole shader code, the default texture
// coordinates' question.
#include "WJEdit2/Dialogs/CDlgFastObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgFastSetOptions.h"
#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"
#include "WJEdit2/Dialogs/CDlgScaleUV.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/WorldCommandsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sends Operations commands to a document whose world holds three small grid objects, then checks
// the objects, their polygons and the document's modified mark. SetUp() builds that world through
// Rebuild(), and tests that merge in a loop call Rebuild() again because a merge uses the objects
// up. A dialog or message box appears while Command() runs, so its handler is queued in m_driver,
// or its answer in m_boxes, beforehand. The results are read once Command() has returned.
class OperationsTest : public WorldCommandsFixture {
protected:
    void SetUp() override {
        WorldCommandsFixture::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it is checked here
        // before Rebuild() uses m_world and m_doc.
        if (HasFatalFailure()) return;
        Rebuild();
    }
    // The world holds only the three objects, none selected.
    void Rebuild() {
        m_world->DeleteAllWJObjects();
        // The tests read IsModified() as proof that a command changed something, so each starts
        // from a cleared mark.
        m_doc->Modify(false);
        // Three objects of 2, 1 and 3 quads; the first named and set.
        for (int i = 0; i < 3; ++i) {
            // The width expression gives 2, 1 and 3 for i = 0, 1 and 2, six quads in all, which is
            // the total the merge tests expect. The offsets are 0, 5 and 10.
            m_objects[i] = AddGridObject(*m_world, FlatQuads(i == 2 ? 3 : 2 - i, 1, 5.f * i, 0.f));
            // This leaves only Rebuild(), so a test that calls it must check HasFatalFailure()
            // before using m_objects.
            ASSERT_NE(m_objects[i], nullptr);
            m_objects[i]->SetName(i == 0 ? "Rock" : "Other");
            m_objects[i]->SetClassName(i == 0 ? "Stones" : "Misc");
        }
        CWJObject* first = m_objects[0];
        // These values let the merge test tell a copied setting from one left out: flags come out
        // as 0x2001 or 0, the coefficient as 0.25 or 1.0.
        first->m_lodBits = 5;
        first->m_renderingRadius = 2;
        first->m_objectType = CWJObject::kRoad;
        first->m_graphicFlags = 0x2001;
        first->m_landRadiusCoeff = 0.25f;
    }
    // Sums over the patches, so the total is the same whether a merge kept three patches or joined
    // them into one.
    static int PolygonsOf(const CWJObject* object) {
        int polygons = 0;
        for (int i = 0; i < object->GetPatchNum(); ++i)
            polygons += object->GetPatch(i)->GetPolygonsGrid()->GetPolygonNum();
        return polygons;
    }

    // The world holds these objects. After a successful merge they are no longer in it, and the
    // pointers serve only for comparing addresses until Rebuild() fills them again.
    CWJObject* m_objects[3] = {};
};

}  // namespace

TEST_F(OperationsTest, CombiningOneObjectShowsTheMessageAndChangesNothing) {
    SelectObjects({m_objects[0]});
    m_boxes.Answer(win32::IDOK);
    Command(ID_OPERATIONS_COMBINE_OBJECTS);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Two objects must be selected at least");
    EXPECT_EQ(m_world->GetWJObjectNum(), 3);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(OperationsTest, CombineMergesTheSelectedIntoANewObjectSetLikeTheFirst) {
    struct Case {
        int id;
        // True where the command also carries over the graphic flags and the land radius
        // coefficient of the first object. The plain combine command leaves them at 0 and 1.0.
        bool full;
        // True for the commands that take every object by themselves. They run with nothing
        // selected, as Rebuild() leaves it, so a merge that needed the selection would fail here.
        bool selectAll;
        int patches;  // of the merged object
    };
    const Case cases[] = {
        {ID_OPERATIONS_COMBINE_OBJECTS, false, false, 3},
        {ID_OPERATIONS_COMBINE_SELECTED_MANY_PATCHES, true, false, 3},
        {ID_OPERATIONS_COMBINE_SELECTED_ONE_PATCH, true, false, 1},
        {ID_OPERATIONS_COMBINE_ALL_ONE_PATCH, true, true, 1},
        {ID_OPERATIONS_COMBINE_ALL_MANY_PATCHES, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The previous command replaced the three originals with one object, so each case needs a
        // fresh set.
        Rebuild();
        ASSERT_FALSE(HasFatalFailure());
        if (!c.selectAll) SelectObjects({m_objects[0], m_objects[1], m_objects[2]});
        Command(c.id);
        ASSERT_EQ(m_world->GetWJObjectNum(), 1);
        const CWJObject* merged = m_world->GetWJObject(0);
        // The result has to be a new object, not the first one extended in place.
        for (CWJObject* original : m_objects) EXPECT_NE(merged, original);
        EXPECT_STREQ(merged->m_name, "Rock");
        EXPECT_STREQ(merged->m_className, "Stones");
        EXPECT_EQ(merged->m_lodBits, 5);
        EXPECT_EQ(merged->m_renderingRadius, 2);
        EXPECT_EQ(merged->m_objectType, CWJObject::kRoad);
        EXPECT_EQ(merged->m_graphicFlags, c.full ? 0x2001u : 0u);
        EXPECT_EQ(merged->m_landRadiusCoeff, c.full ? 0.25f : 1.0f);
        EXPECT_EQ(merged->GetPatchNum(), c.patches);
        // 2 + 1 + 3 quads: no polygon may be lost or doubled, however many patches result.
        EXPECT_EQ(PolygonsOf(merged), 6);
        EXPECT_EQ(merged->m_selectedOwn, 0);
        EXPECT_FALSE(merged->IsSelected());
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(OperationsTest, AFailedCopyKeepsTheOriginalsAndLeavesNoNewObject) {
    bool keptOnce = false;
    bool mergedOnce = false;
    // Each pass hands a higher number to InjectAllocationFailure(), which moves the failure to
    // another point of the merge. The loop ends once both a refused and a completed merge were
    // seen, and 60 passes bound it.
    for (int pass = 0; pass < 60 && !(keptOnce && mergedOnce); ++pass) {
        SCOPED_TRACE(pass);
        Rebuild();
        ASSERT_FALSE(HasFatalFailure());
        SelectObjects({m_objects[0], m_objects[1], m_objects[2]});
        // Made anew in each pass, so an error logged by an earlier pass cannot be taken for one of
        // this pass.
        LogCapture log;
        // Armed only after the world is rebuilt and selected, so that the preparation does not
        // meet the failure. The document's method is then called directly, without the menu in
        // between.
        InjectAllocationFailure(pass);
        m_doc->OnOperationsCombineobjects(true, false, false);
        // Switched off at once, or the checks below and the next Rebuild() could be hit as well.
        InjectAllocationFailure(-1);
        if (log.Has("Error: CWJEditDoc::OnOperationsCombineobjects()")) {
            // The three originals whole, nothing else.
            ASSERT_EQ(m_world->GetWJObjectNum(), 3);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(m_world->GetWJObject(i), m_objects[i]);
            EXPECT_EQ(PolygonsOf(m_objects[0]) + PolygonsOf(m_objects[1]) + PolygonsOf(m_objects[2]), 6);
            keptOnce = true;
        } else if (m_world->GetWJObjectNum() == 1) {
            EXPECT_EQ(PolygonsOf(m_world->GetWJObject(0)), 6);
            mergedOnce = true;
        }
    }
    // Without these two checks the test would pass even if neither branch above had ever run.
    EXPECT_TRUE(keptOnce);
    EXPECT_TRUE(mergedOnce);
}

// Entry i of the first array becomes bit i, and entry j of the second becomes bit 9 + j. So {0, 0,
// 1} in the second gives 1 << 11 = 0x800, and all twelve entries set give 0xFFF.
TEST_F(OperationsTest, ObjectFlagsPackOutOfAreaRacesAndReductionDistances) {
    struct Case {
        int game[9];
        int reduction[3];
        std::uint32_t word;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}, 0x000},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}, 0x001},
        {{0, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0}, 0x002},
        {{0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0}, 0x100},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, 0x200},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1}, 0x800},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1}, 0xFFF},
    };
    for (const Case& c : cases) EXPECT_EQ(CWJEditDoc::PackObjectFlags(c.game, c.reduction), c.word) << c.word;
}

TEST_F(OperationsTest, SetPolygonsOptionsGivesEverySelectedPolygonTheWholeShaderCode) {
    SelectObjects({m_objects[0], m_objects[2]});
    const int index = 5;
    // Only a code above 255 can show that the whole value is stored: cut to one byte, it would no
    // longer match.
    ASSERT_GT(GetShaderCode(index), 255);
    // The handler runs inside the dialog's modal loop while Command() below is still waiting, so
    // the locals it captures by reference are alive.
    m_driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "Fast Set Options");
        auto* change = static_cast<wxCheckBox*>(shown.FindWindow(CDlgFastSetOptions::IDC_CHANGE_GRAPHIC_MATERIAL));
        change->SetValue(true);
        // SetValue() sends no event in wxWidgets, so the click's event is built and sent by hand
        // for the dialog to react as it would to a user.
        wxCommandEvent ticked(wxEVT_CHECKBOX, CDlgFastSetOptions::IDC_CHANGE_GRAPHIC_MATERIAL);
        ticked.SetEventObject(change);
        ticked.SetInt(1);
        change->ProcessWindowEvent(ticked);
        auto* material = static_cast<wxChoice*>(shown.FindWindow(CDlgFastSetOptions::IDC_GRAPHIC_MATERIAL));
        ASSERT_GT(material->GetCount(), static_cast<unsigned>(index));
        material->SetSelection(index);
        wxCommandEvent chosen(wxEVT_CHOICE, CDlgFastSetOptions::IDC_GRAPHIC_MATERIAL);
        // SetSelection() is just as silent, so the choice event is sent by hand too.
        chosen.SetEventObject(material);
        chosen.SetInt(index);
        material->ProcessWindowEvent(chosen);
        Press(shown, wxID_OK);
    });
    Command(ID_OPERATIONS_SET_POLYGONS_OPTIONS);
    // Shows that the dialog did open. Otherwise the checks in the handler would have been skipped
    // without a failure.
    EXPECT_EQ(m_driver.Pending(), 0u);
    // Object 1 was not selected, so its polygons must still have 0x1001, while those of objects 0
    // and 2 have the chosen code.
    for (int i = 0; i < 3; ++i) {
        const CPolygonsGrid* grid = MainGrid(m_objects[i]);
        for (int p = 0; p < grid->GetPolygonNum(); ++p)
            EXPECT_EQ(grid->GetPolygon(p)->m_shaderCode, i == 1 ? 0x1001u : static_cast<std::uint32_t>(GetShaderCode(index)))
                << i << " " << p;
    }
    EXPECT_TRUE(m_doc->IsModified());

    // Cancel changes nothing.
    m_doc->Modify(false);
    m_driver.RunInNextModal([](wxDialog& shown) { Press(shown, wxID_CANCEL); });
    Command(ID_OPERATIONS_SET_POLYGONS_OPTIONS);
    EXPECT_FALSE(m_doc->IsModified());
}

// Each graphic box of Set Object Options gives the selected objects the one
// bit that the Common page's box of the same name shows.
TEST_F(OperationsTest, SetObjectOptionsGraphicBoxesSetTheCommonPagesBits) {
    // The two windows spell a few names apart ("ZSort", "Z Sort").
    const auto key = [](const wxString& label) {
        std::string k;
        // Dropping spaces and apostrophes and lowering the case turns both "Z Sort" and "ZSort"
        // into "zsort". The cast is needed because tolower() is undefined for negative values,
        // which bytes above 127 are where char is signed.
        for (char c : label.utf8_string())
            if (c != ' ' && c != '\'') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return k;
    };
    SelectObjects({m_objects[1]});
    for (const CDlgObjectCommonPage::FlagBox& flag : CDlgObjectCommonPage::kGraphicFlags) {
        SCOPED_TRACE(flag.text);
        // Cleared for each flag, so the comparison after the dialog shows that exactly this one
        // bit was set.
        m_objects[1]->m_graphicFlags = 0;
        bool found = false;
        m_driver.RunInNextModal([&](wxDialog& shown) {
            std::vector<wxCheckBox*> boxes;
            // The check boxes are children of the dialog's direct children, so the search goes two
            // levels down.
            for (wxWindow* group : shown.GetChildren())
                for (wxWindow* child : group->GetChildren())
                    if (auto* box = dynamic_cast<wxCheckBox*>(child)) boxes.push_back(box);
            for (wxCheckBox* box : boxes) {
                // The box that turns on the change of the graphic flags is ticked along with the
                // wanted one, but it does not count as found.
                const bool change = box->GetId() == CDlgFastObjectProperties::IDC_CHANGE_GRAPHIC_FLAGS;
                if (!change && key(box->GetLabel()) != key(flag.text)) continue;
                found = found || !change;
                box->SetValue(true);
                wxCommandEvent ticked(wxEVT_CHECKBOX, box->GetId());
                ticked.SetEventObject(box);
                ticked.SetInt(1);
                box->ProcessWindowEvent(ticked);
            }
            Press(shown, wxID_OK);
        });
        Command(ID_OPERATIONS_SET_OBJECT_OPTIONS);
        // Tells a label that matched no box from a box that set the wrong bit.
        EXPECT_TRUE(found);
        EXPECT_EQ(m_objects[1]->m_graphicFlags, flag.bit);
        EXPECT_EQ(m_objects[0]->m_graphicFlags, 0x2001u) << "not selected";
    }
}

// Set Object Options takes a block number only where a save can keep the
// objects: in an opened project one of the blocks it has read (else the box
// of the Common page's Block field, the dialog kept open on the field, every
// object as it was); the objects' own block; any block outside a project.
TEST_F(OperationsTest, SetObjectOptionsTakesOnlyABlockTheSaveCanKeep) {
    CWorldProject* project = m_world->project != nullptr ? m_world->project : m_world->CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    // Blocks 0 to 3 read, 5 whose read failed, 9 not loaded.
    const struct {
        const char* path;
        int id;
        int read;  // 1 whole, 0 failed, -1 not read
    } blocks[] = {{"a.wjo", 2, 1}, {"b.wjo", 0, 1}, {"c.wjo", 5, 0}, {"d.wjo", 1, 1}, {"e.wjo", 3, 1}, {"f.wjo", 9, -1}};
    for (const auto& block : blocks) {
        ASSERT_EQ(project->AddWJO(block.path, block.id), 1);
        // A block with read -1 gets no record at all, which is how a block not loaded differs from
        // one whose read failed. The second value is true for a failed read.
        if (block.read >= 0) project->m_readBlocks.push_back({block.id, block.read == 0});
    }
    const struct {
        const char* what;
        std::uint8_t state;
        // The block the objects hold before the dialog opens. In the row with 12 the project has
        // no such block, yet the number is accepted because the objects already have it.
        int objectsBlock;
        const char* typed;
        bool taken;
    } rows[] = {
        {"a block the project lacks", CWorldProject::kStateProject, 0, "7", false},
        {"a block whose read failed", CWorldProject::kStateProject, 0, "5", false},
        {"a block not loaded", CWorldProject::kStateProject, 0, "9", false},
        {"a loaded block", CWorldProject::kStateProject, 0, "2", true},
        {"the objects' own block", CWorldProject::kStateProject, 12, "12", true},
        {"a single object file", CWorldProject::kStateSingleFile, 0, "7", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        project->m_state = row.state;
        for (CWJObject* object : m_objects) object->m_blockNumber = row.objectsBlock;
        m_doc->Modify(false);
        Command(ID_EDIT_SELECT_ALL_WJOBJECTS);
        // Only a refused number brings up a box, so only those rows queue an answer.
        if (!row.taken) m_boxes.Answer(win32::IDOK);
        m_driver.RunInNextModal([&](wxDialog& shown) {
            auto* change = static_cast<wxCheckBox*>(shown.FindWindow(CDlgFastObjectProperties::IDC_CHANGE_BLOCK));
            change->SetValue(true);
            wxCommandEvent ticked(wxEVT_CHECKBOX, change->GetId());
            ticked.SetEventObject(change);
            ticked.SetInt(1);
            change->ProcessWindowEvent(ticked);
            wxWindow* block = shown.FindWindow(CDlgFastObjectProperties::IDC_BLOCK_NUMBER);
            static_cast<wxTextCtrl*>(block)->ChangeValue(row.typed);
            Press(shown, wxID_OK);
            // An accepted number ends the dialog with OK, so nothing is left to press.
            if (row.taken) return;
            EXPECT_TRUE(shown.IsModal());
            // The focus change may arrive only with later events, so they are pumped until the
            // field has it.
            EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == block; }));
            // The refused dialog is still modal, and Command() cannot return until it is closed.
            Press(shown, wxID_CANCEL);
        });
        Command(ID_OPERATIONS_SET_OBJECT_OPTIONS);
        ASSERT_EQ(m_driver.Pending(), 0u);
        for (CWJObject* object : m_objects)
            EXPECT_EQ(object->m_blockNumber, row.taken ? std::atoi(row.typed) : row.objectsBlock);
        // Also true for the row that types the objects' own block: the document is marked although
        // the number stays 12.
        EXPECT_EQ(m_doc->IsModified(), row.taken);
        if (row.taken) {
            EXPECT_TRUE(m_boxes.Boxes().empty());
        } else {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            // Blocks 2, 0, 1 and 3 were added in that order, but the message names them as the
            // range 0 to 3 and leaves out 5 and 9.
            EXPECT_EQ(m_boxes.Boxes()[0].text, std::string("Block ") + row.typed +
                                                   " is not one of the project's loaded blocks.\nEnter one of: 0 to 3.");
        }
        // The next row counts its boxes from zero.
        m_boxes.Clear();
    }
}

TEST_F(OperationsTest, DefaultMainTextureCoordinatesAnsweredNoChangesNothing) {
    SelectObjects({m_objects[0]});
    // No comes first: it must leave the document unmodified, so the mark seen after Yes can only
    // come from the second run.
    for (const int answer : {win32::IDNO, win32::IDYES}) {
        m_driver.RunInNextModal([](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Scale UV");
            // A cast to a reference throws if another kind of dialog opened, so the fields are
            // never read from the wrong type.
            auto& dialog = dynamic_cast<CDlgScaleUV&>(shown);
            EXPECT_EQ(dialog.m_fScaleU, 1.0f);
            EXPECT_EQ(dialog.m_fScaleV, 1.0f);
            Press(shown, wxID_OK);
        });
        m_boxes.Answer(answer);
        Command(ID_OPERATIONS_DEFAULT_MAIN_TEX_COORDS);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, "Make sure that you updates shadowmap coordinates. Continue?");
        m_boxes.Clear();
        EXPECT_EQ(m_doc->IsModified(), answer == win32::IDYES);
    }
}
