// The "Common" page: each control writes exactly its part of the object,
// values from outside their ranges show no choice, the identity fields, the
// material lists and the messages of fields that are no number.
#include "WJEdit2/Dialogs/CDlgObjectCommonPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using CommonPageTest = ObjectPropertiesFixture;

// True as soon as one of the three object type buttons is chosen. It reads the buttons themselves,
// so a page that shows no type at all gives false.
bool AnyRadioChecked(CDlgObjectProperties& dialog) {
    for (int id : {1053, 1054, 1055}) {
        if (static_cast<wxRadioButton*>(dialog.m_pCommonPage->GetDlgItem(id))->GetValue()) return true;
    }
    return false;
}

}  // namespace

// The rows are built from the page's own flag tables, so each box is tested against the bit the
// page says it stands for. Two toggles per box bring the word back to where it started.
TEST_F(CommonPageTest, EachFlagCheckTogglesExactlyItsBit) {
    struct Row {
        int id;
        std::uint32_t bit;
        bool graphic;
    };
    std::vector<Row> rows;
    for (const auto& flag : CDlgObjectCommonPage::kGameFlags) rows.push_back({flag.id, flag.bit, false});
    for (const auto& flag : CDlgObjectCommonPage::kGraphicFlags) rows.push_back({flag.id, flag.bit, true});
    // The loop below passes trivially over a table that lost entries; the fixed total makes that
    // fail here first.
    ASSERT_EQ(rows.size(), 22u);
    // Neighbouring bits set and clear around every box's own.
    const std::uint32_t pattern = 0xA5A5A5A5u;
    // 0xA5 is 1010 0101 in binary. A box for bit 0x1 would start ticked and its first toggle give
    // 0xA5A5A5A4; a box for bit 0x2 would start clear and give 0xA5A5A5A7. A handler that set or
    // cleared instead of toggling, or touched a neighbour, ends on another word.
    m_object->m_objectFlags = pattern;
    m_object->m_graphicFlags = pattern;
    Run([&](CDlgObjectProperties& dialog) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.id);
            // A reference into the object, not a copy, so the checks after each toggle read what
            // the page has just written.
            std::uint32_t& word = row.graphic ? m_object->m_graphicFlags : m_object->m_objectFlags;
            auto* box = static_cast<wxCheckBox*>(dialog.m_pCommonPage->GetDlgItem(row.id));
            EXPECT_EQ(box->GetValue(), (pattern & row.bit) != 0) << "shows the object's bit";
            Toggle(box);
            EXPECT_EQ(word, pattern ^ row.bit);
            Toggle(box);
            // Besides testing the way back, this keeps the condition the next row relies on: both
            // words equal the pattern before its box is read.
            EXPECT_EQ(word, pattern);
        }
        dialog.EndDialog(win32::IDCANCEL);
    });
    // The dialog was cancelled and both words are as they were, yet the document counts as
    // modified: these boxes write at once, and Cancel does not take the mark back.
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(CommonPageTest, LevelOfDetailRadiusTypeAndFrozen) {
    // From zero each toggle can only add its bit, which makes the running value below predictable.
    m_object->m_lodBits = 0;
    Run([&](CDlgObjectProperties& dialog) {
        const struct {
            int id;
            std::uint8_t mask;
        } lods[] = {{1059, 1}, {1060, 2}, {1061, 4}};
        std::uint8_t expected = 0;
        for (const auto& lod : lods) {
            Toggle(dialog.m_pCommonPage->GetDlgItem(lod.id));
            // Grows through 1, 3 and 7, so a box that overwrote the byte instead of combining its
            // bit with the others fails at the second row.
            expected = static_cast<std::uint8_t>(expected | lod.mask);
            EXPECT_EQ(m_object->m_lodBits, expected) << lod.id;
        }
        for (int item : {0, 1, 2}) {
            SelectLine(dialog.m_pCommonPage->GetDlgItem(1050), item);
            EXPECT_EQ(m_object->m_renderingRadius, item + 1);
        }
        const int radios[] = {1053, 1054, 1055};
        // The same shift by one applies to the types: the first button stores 1, the last one 3.
        for (int i : {0, 1, 2}) {
            ChooseRadio(dialog.m_pCommonPage->GetDlgItem(radios[i]));
            EXPECT_EQ(m_object->m_objectType, i + 1);
        }
        Toggle(dialog.m_pCommonPage->GetDlgItem(1540));
        // Relies on the object starting out not frozen; otherwise the first toggle would give 0.
        EXPECT_EQ(m_object->m_frozen, 1);
        Toggle(dialog.m_pCommonPage->GetDlgItem(1540));
        EXPECT_EQ(m_object->m_frozen, 0);
        dialog.EndDialog(win32::IDCANCEL);
    });
}

TEST_F(CommonPageTest, CoefficientsAreTakenAsTheirFieldIsLeft) {
    MessageBoxScript boxes;
    // One answer for the one box the bad text at the end brings up; the four valid numbers must
    // not use it.
    boxes.Answer(win32::IDOK);
    Run([&](CDlgObjectProperties& dialog) {
        const struct {
            int id;
            // A pointer to member, so one loop can check four different fields of the object.
            float CWJObject::*field;
            const char* text;
            float value;
        } rows[] = {
            {1486, &CWJObject::m_landRadiusCoeff, "2.5", 2.5f},
            {1487, &CWJObject::m_roadRadiusCoeff, "-3", -3.f},  // no clamping
            {1488, &CWJObject::m_insertedRadiusCoeff, "0.125", 0.125f},
            {1489, &CWJObject::m_visibleRadiusScale, "40", 40.f},
        };
        for (const auto& row : rows) {
            Type(dialog.m_pCommonPage->GetDlgItem(row.id), row.text);
            // Needs a value that differs from what the object starts with, or the check could not
            // tell early writing from none.
            EXPECT_NE(m_object->*row.field, row.value) << "not while typing";
            // The name field is just a place for the focus to go. Leaving the coefficient's field
            // is what makes the page read and store the number.
            FocusOn(dialog.m_pCommonPage->GetDlgItem(1296));
            // Exact comparison is fine here, as 2.5, -3, 0.125 and 40 all have an exact binary
            // form.
            EXPECT_EQ(m_object->*row.field, row.value) << row.id;
        }
        EXPECT_TRUE(boxes.Boxes().empty());
        // No number: the message after the focus event, the focus back,
        // nothing written.
        Type(dialog.m_pCommonPage->GetDlgItem(1486), "far");
        FocusOn(dialog.m_pCommonPage->GetDlgItem(1296));
        // The box and the return of the focus come from later events, so both are waited for, in
        // the order they happen, instead of being checked right after the focus has moved.
        EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; }));
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dialog.m_pCommonPage->GetDlgItem(1486); }));
        // 2.5 is what the first row of the loop stored; the refused text must not replace it, nor
        // turn it into 0.
        EXPECT_EQ(m_object->m_landRadiusCoeff, 2.5f);
        // ChangeValue sends no text event. It puts a valid number back, so that closing does not
        // meet the unreadable text again.
        static_cast<wxTextCtrl*>(dialog.m_pCommonPage->GetDlgItem(1486))->ChangeValue("1");
        dialog.EndDialog(win32::IDCANCEL);
    });
    // Checked again after closing: a second box on the way out would show up in this count. It
    // also guards the index on the next line.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number.");
}

// Both bytes are valid from 1 to 3. The two rows give each of them one value below that range, 0,
// and one above it, 9 or 7.
TEST_F(CommonPageTest, BytesOutsideTheirRangesShowNoChoiceAndStay) {
    const struct {
        std::uint8_t radius;
        std::uint8_t type;
    } rows[] = {{0, 7}, {9, 0}};
    for (const auto& row : rows) {
        m_object->m_renderingRadius = row.radius;
        m_object->m_objectType = row.type;
        Run([&](CDlgObjectProperties& dialog) {
            EXPECT_EQ(Selection(dialog.m_pCommonPage->GetDlgItem(1050)), -1);
            EXPECT_FALSE(AnyRadioChecked(dialog));
            // A write by some other control is the risky moment: a page that stored all its
            // controls together would put a radius or type made from "no choice" into the object.
            Toggle(dialog.m_pCommonPage->GetDlgItem(1059));  // another control's write
            EXPECT_FALSE(AnyRadioChecked(dialog));
            dialog.EndDialog(win32::IDCANCEL);
        });
        // Read after the dialog has closed, so neither opening, the foreign write nor closing has
        // pulled the byte into its range.
        EXPECT_EQ(m_object->m_renderingRadius, row.radius);
        EXPECT_EQ(m_object->m_objectType, row.type);
    }
}

// The ID is shown as a signed 64-bit number. 2^40 + 5 gives 1099511627781, which a 32-bit
// conversion would cut to 5; 2^63 + 7 has the top bit set and reads -9223372036854775808 + 7, that
// is -9223372036854775801.
TEST_F(CommonPageTest, IdentityAndReferences) {
    const struct {
        std::uint64_t id;
        const char* text;
        bool referenceSelected;
        const char* selected;
    } rows[] = {
        {(std::uint64_t{1} << 40) + 5, "1099511627781", true, "1"},
        {(std::uint64_t{1} << 63) + 7, "-9223372036854775801", false, "-1"},
    };
    for (const auto& row : rows) {
        m_object->m_objectID = row.id;
        m_object->GetRefWJObject(1)->m_selected = row.referenceSelected ? 1 : 0;
        Run([&](CDlgObjectProperties& dialog) {
            EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1010)), row.text);
            EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1013)), "2");
            // Reads 1 while reference 1 is marked selected, and -1 once that mark is cleared.
            EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1014)), row.selected);
            EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1011)), "0");
            EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1296)), "obj1");
            EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1009)), "default");
            dialog.EndDialog(win32::IDCANCEL);
        });
    }
}

TEST_F(CommonPageTest, ZSortRebuildsTheDepthSortedList) {
    // The count is brought up to date by hand once, to start from a known 0. After this the test
    // does not call it again, so the changes seen below must come from the page.
    m_world->CalcZSortWJObjectNum();
    ASSERT_EQ(m_world->zSortObjectCount, 0);
    Run([&](CDlgObjectProperties& dialog) {
        Toggle(dialog.m_pCommonPage->GetDlgItem(1452));
        EXPECT_EQ(m_world->zSortObjectCount, 1);
        Toggle(dialog.m_pCommonPage->GetDlgItem(1452));
        EXPECT_EQ(m_world->zSortObjectCount, 0);
        dialog.EndDialog(win32::IDCANCEL);
    });
}

// The common index and the two ext indices are 5, 30 and 100, all different, so the line selected
// in the material list tells which of them the page is showing.
TEST_F(CommonPageTest, MaterialIndices) {
    // Entries 3 and 10 of the graphic materials are read below, so the world needs at least
    // eleven.
    ASSERT_GT(m_world->graphicMaterialCount, 10);
    m_object->m_shaderUsed[3] = 1;
    m_object->m_shaderUsed[10] = 1;
    m_object->m_commonMaterialIndex = 5;
    m_object->m_extMaterialIndices[3] = 30;
    m_object->m_extMaterialIndices[10] = 100;
    Run([&](CDlgObjectProperties& dialog) {
        wxWindow* common = dialog.m_pCommonPage->GetDlgItem(1437);
        wxWindow* ext = dialog.m_pCommonPage->GetDlgItem(1535);
        ASSERT_EQ(Lines(common).size(), 161u);
        EXPECT_EQ(Lines(common)[0], "Default");
        EXPECT_EQ(Lines(common)[160], "Imposter9");
        EXPECT_EQ(Lines(ext), (std::vector<std::string>{m_world->GetGraphicMaterial(3)->name,
                                                         m_world->GetGraphicMaterial(10)->name}));
        EXPECT_FALSE(ext->IsEnabled());
        EXPECT_EQ(Selection(common), 5);

        // Without "UseExtMaterials" a pick is the common index.
        SelectLine(common, 7);
        EXPECT_EQ(m_object->m_commonMaterialIndex, 7);

        // With it and no ext line, the list stays on the common index.
        Toggle(dialog.m_pCommonPage->GetDlgItem(1534));
        // The switch is stored at once and enables the ext list, but moves no selection by itself.
        EXPECT_EQ(m_object->m_useExtMaterials, 1);
        EXPECT_TRUE(ext->IsEnabled());
        EXPECT_EQ(Selection(common), 7);
        // An ext line moves it to that shader's ext index.
        SelectLine(ext, 1);
        EXPECT_EQ(Selection(common), 100);
        SelectLine(ext, 0);
        EXPECT_EQ(Selection(common), 30);
        // A pick then changes only that entry.
        SelectLine(common, 42);
        EXPECT_EQ(m_object->m_extMaterialIndices[3], 42);
        EXPECT_EQ(m_object->m_extMaterialIndices[10], 100);
        EXPECT_EQ(m_object->m_commonMaterialIndex, 7);
        dialog.EndDialog(win32::IDCANCEL);
    });
}

// Shader 3 is marked used although the world has no material 3, so the list must be bounded by the
// world's count and not by the marks alone.
TEST_F(CommonPageTest, AWorldWithoutGraphicMaterialsGivesAnEmptyExtList) {
    m_object->m_shaderUsed[3] = 1;
    m_world->graphicMaterialCount = 0;
    Run([&](CDlgObjectProperties& dialog) {
        EXPECT_TRUE(Lines(dialog.m_pCommonPage->GetDlgItem(1535)).empty());
        dialog.EndDialog(win32::IDCANCEL);
    });
}

// Unlike the coefficients, the name waits for OK. Until then the typed text exists in the field
// alone, and a refresh that reloaded the field from the object would lose it.
TEST_F(CommonPageTest, TypedTextsOutliveARefreshUntilOk) {
    Run([&](CDlgObjectProperties& dialog) {
        Type(dialog.m_pCommonPage->GetDlgItem(1296), "bridge");
        Toggle(dialog.m_pCommonPage->GetDlgItem(1534));  // refreshes the page
        // Going to another tab and back gives the page a second chance to refresh over the text.
        SwitchTab(dialog, 2);
        SwitchTab(dialog, 0);
        EXPECT_EQ(Text(dialog.m_pCommonPage->GetDlgItem(1296)), "bridge");
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(m_object->GetName(), std::string("bridge"));
}

// In an opened project the block takes only a block the world has read
// whole, the only files a save can write an object into (a block the project
// lacks lost the object at Save); the box names those blocks. The object's
// own block stays whatever it is; a single object file takes any number.
TEST_F(CommonPageTest, BlockTakesOnlyTheProjectsLoadedBlocks) {
    // The world may come with or without a project; either way the test goes on with one that
    // belongs to it.
    CWorldProject* project = m_world->project != nullptr ? m_world->project : m_world->CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    // Blocks 0 to 3 read, 5 read and failed, 9 not loaded.
    const struct {
        const char* path;
        int id;
        int read;  // 1 whole, 0 failed, -1 not read
    } blocks[] = {{"a.wjo", 2, 1}, {"b.wjo", 0, 1}, {"c.wjo", 5, 0}, {"d.wjo", 1, 1}, {"e.wjo", 3, 1}, {"f.wjo", 9, -1}};
    // The blocks are added out of order, 2, 0, 5, 1, 3, 9, so the message can name "0 to 3" only
    // if the page sorts the numbers and joins neighbours.
    for (const auto& block : blocks) {
        ASSERT_EQ(project->AddWJO(block.path, block.id), 1);
        // The second value marks a failed read: block 5 is entered as failed, the whole ones as
        // not failed, and block 9 gets no entry because it was never read.
        if (block.read >= 0) project->m_readBlocks.push_back({block.id, block.read == 0});
    }
    struct Row {
        const char* what;
        std::uint8_t state;
        int objectBlock;
        const char* typed;
        bool taken;
        bool leaveField = false;  // the field left for the name, not OK
    };
    const Row rows[] = {
        {"a loaded block", CWorldProject::kStateProject, 0, "3", true},
        {"a block whose read failed", CWorldProject::kStateProject, 0, "5", false},
        {"a block not loaded", CWorldProject::kStateProject, 0, "9", false},
        {"a block the project lacks", CWorldProject::kStateProject, 0, "12", false},
        {"the field left", CWorldProject::kStateProject, 0, "12", false, true},
        {"the object's own block", CWorldProject::kStateProject, 12, "12", true},
        {"a single object file", CWorldProject::kStateSingleFile, 0, "12", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        project->m_state = row.state;
        m_object->m_blockNumber = row.objectBlock;
        MessageBoxScript boxes;
        // An answer is prepared for the refused rows alone; an accepted number must bring up no
        // box.
        if (!row.taken) boxes.Answer(win32::IDOK);
        const int result = Run([&](CDlgObjectProperties& dialog) {
            wxWindow* block = dialog.m_pCommonPage->GetDlgItem(1008);
            // The name is typed along with the block, to show that a refused block holds back the
            // rest of the page too.
            Type(dialog.m_pCommonPage->GetDlgItem(1296), "bridge");
            Type(block, row.typed);
            if (row.leaveField) FocusOn(dialog.m_pCommonPage->GetDlgItem(1009));
            else Click(dialog.FindWindow(wxID_OK));
            // On an accepted number OK has already ended the dialog, so there is nothing left to
            // wait for or to cancel.
            if (row.taken) return;
            EXPECT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
            EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == block; }));
            // The refusal must keep the dialog open with the focus in the block field, so the
            // number can be corrected.
            EXPECT_TRUE(dialog.IsModal());
            Click(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(result, row.taken ? win32::IDOK : win32::IDCANCEL);
        // A refused row keeps the block the object had, here 0; an accepted one holds the typed
        // number.
        EXPECT_EQ(m_object->m_blockNumber, row.taken ? std::atoi(row.typed) : row.objectBlock);
        EXPECT_EQ(m_object->GetName(), std::string(row.taken ? "bridge" : "obj1"));
        if (row.taken) {
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            // Block 5 failed and block 9 was not read, so neither is offered; 0, 1, 2 and 3 become
            // one range.
            EXPECT_EQ(boxes.Boxes()[0].text, std::string("Block ") + row.typed +
                                                 " is not one of the project's loaded blocks.\nEnter one of: 0 to 3.");
        }
        // The next row expects "obj1" if it is refused, so an accepted "bridge" must not carry
        // over.
        m_object->SetName("obj1");
    }
}

// The material list opens with the object's material in sight (it opened
// scrolled a line past it), wherever in the list the material lies.
TEST_F(CommonPageTest, MaterialListOpensWithItsSelectionInSight) {
    for (int index : {0, 20, 100, 160}) {
        SCOPED_TRACE(index);
        m_object->m_commonMaterialIndex = static_cast<std::uint16_t>(index);
        Run([&](CDlgObjectProperties& dialog) {
            auto* list = static_cast<wxListBox*>(dialog.m_pCommonPage->GetDlgItem(1437));
            const auto inSight = [&] {
                const int top = list->GetTopItem();
                const int rows = list->GetCountPerPage();
                // A line is in sight from the top line up to, but not including, top + rows: with
                // top 95 and 10 rows that is 95 to 104. An unknown top or page size counts as not
                // in sight.
                return list->IsShownOnScreen() && top != wxNOT_FOUND && rows > 0 && top <= index &&
                       index < top + rows;
            };
            EXPECT_TRUE(PumpUntil(inSight, 3000)) << "top " << list->GetTopItem();
            // The remaining events are run and the position checked once more, so a late layout or
            // scroll that moves the line away again is caught.
            PumpPending();
            EXPECT_TRUE(inSight()) << "top " << list->GetTopItem();
            EXPECT_EQ(list->GetSelection(), index);
            dialog.EndDialog(win32::IDCANCEL);
        });
    }
}
