// "Fast Set Options": the polygon options chosen group by group, read by its
// opener after OK.
#include "WJEdit2/Dialogs/CDlgFastSetOptions.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

namespace {

// Runs the fast options dialog over the fixture's document and world and checks how its boxes,
// lists and members follow each other. A change box opens a group of controls and sets its own
// flag, while the options inside land in arrays or single members that the opener reads after OK.
// RunFast lends the document to the dialog before the modal loop starts, and the script has to end
// the loop with a button.
class FastSetOptionsTest : public ObjectPropertiesFixture {
protected:
    void SetUp() override {
        ObjectPropertiesFixture::SetUp();
        if (m_world->graphicMaterialCount == 0) m_world->CreateGraphicMaterials(0);
    }
    // Runs the dialog; the script ends it with the button it presses.
    int RunFast(CDlgFastSetOptions& dialog, const std::function<void(CDlgFastSetOptions&)>& script) {
        // Only a plain pointer is passed; m_doc keeps the ownership and outlives the modal run.
        dialog.m_pDoc = m_doc.get();
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog&) {
            Activate(dialog);
            script(dialog);
        });
        return dialog.DoModal();
    }
    static void Press(wxWindow* button) {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    }
};

}  // namespace

TEST_F(FastSetOptionsTest, ChangeBoxesEnableTheirGroupsAndOptionsLandInTheMembers) {
    struct SGroup {
        int change;
        std::vector<int> controls;
        // A pointer to member lets a row name its flag, which is read from the dialog with .*
        // after OK.
        int CDlgFastSetOptions::*changeMember;
    };
    const SGroup groups[] = {
        {1066, {1329, 1060, 1061, 1062, 1063, 1064, 1065}, &CDlgFastSetOptions::m_nChangeGraphic},
        {1067, {1330, 1331, 1332, 1333, 1334, 1335, 1336}, &CDlgFastSetOptions::m_nChangeLighting},
        {1068, {1337, 1338, 1339}, &CDlgFastSetOptions::m_nChangeShading},
        {1069, {1340, 1341, 1342}, &CDlgFastSetOptions::m_nChangeLightmapAction},
        {1070, {1343, 1344, 1345}, &CDlgFastSetOptions::m_nChangePhysic},
        {1059, {1346, 1051}, &CDlgFastSetOptions::m_nChangeImposition},
        {1071, {1422}, &CDlgFastSetOptions::m_nChangeGraphicMaterial},
        {1072, {1418}, &CDlgFastSetOptions::m_nChangePhysicSurface},
    };
    CDlgFastSetOptions dialog;
    const int result = RunFast(dialog, [&](CDlgFastSetOptions& shown) {
        for (const SGroup& group : groups) {
            for (int id : group.controls) EXPECT_FALSE(shown.FindWindow(id)->IsEnabled()) << id;
            // Each box is left ticked, so the options toggled further down are enabled.
            Toggle(shown.FindWindow(group.change));
            for (int id : group.controls) EXPECT_TRUE(shown.FindWindow(id)->IsEnabled()) << id;
        }
        // Untick one again: its group closes.
        Toggle(shown.FindWindow(1069));
        for (int id : {1340, 1341, 1342}) EXPECT_FALSE(shown.FindWindow(id)->IsEnabled()) << id;
        // An option's place in its group is its array index: 1060 is the second control of group
        // 1066 and gives m_nGraphic[1], and 1333 is the fourth of group 1067 and gives
        // m_nLighting[3].
        for (int id : {1060, 1333, 1339, 1344}) Toggle(shown.FindWindow(id));
        SelectLine(shown.FindWindow(1050), 1);
        Press(shown.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, win32::IDOK);
    // Group 1069 was ticked and unticked again, so its flag must be back at 0 while the others are
    // 1.
    for (const SGroup& group : groups) EXPECT_EQ(dialog.*group.changeMember, group.change == 1069 ? 0 : 1) << group.change;
    EXPECT_EQ(dialog.m_nGraphic[1], 1);  // "Chrome"
    EXPECT_EQ(dialog.m_nGraphic[0], 0);
    EXPECT_EQ(dialog.m_nLighting[3], 1);  // "Bool Lightmap"
    EXPECT_EQ(dialog.m_nShading[2], 1);   // "Phong"
    EXPECT_EQ(dialog.m_nPhysic[1], 1);    // "Deformation"
    EXPECT_EQ(dialog.m_nOperation, 1);
    // Ticked and never chosen: material index 0.
    EXPECT_EQ(dialog.m_nGraphicMaterial, 0);
}

TEST_F(FastSetOptionsTest, TextureIndexShowsAndStoresItsLayerMode) {
    CDlgFastSetOptions dialog;
    dialog.m_nLayerFunctions[1] = 0x33;  // outside the table
    dialog.m_nLayerFunctions[3] = 5;
    RunFast(dialog, [&](CDlgFastSetOptions& shown) {
        EXPECT_EQ(Lines(shown.FindWindow(1346)), (std::vector<std::string>{"0", "1", "2", "3"}));
        Toggle(shown.FindWindow(1059));
        // The texture index is chosen first, because the mode list shows and writes the layer of
        // the current index.
        SelectLine(shown.FindWindow(1346), 2);
        SelectLine(shown.FindWindow(1051), 6);  // "Bumpmap"
        SelectLine(shown.FindWindow(1346), 3);
        EXPECT_EQ(Selection(shown.FindWindow(1051)), 4);  // "Addition"
        SelectLine(shown.FindWindow(1346), 1);
        // 0x33 matches no line, so the list shows no selection instead of a wrong mode.
        EXPECT_EQ(Selection(shown.FindWindow(1051)), -1);
        SelectLine(shown.FindWindow(1346), 2);
        // Coming back to index 2 shows the mode picked earlier, so moving between layers loses
        // nothing.
        EXPECT_EQ(Selection(shown.FindWindow(1051)), 6);
        Press(shown.FindWindow(wxID_OK));
    });
    EXPECT_EQ(dialog.m_nLayerFunctions[0], 0);
    EXPECT_EQ(dialog.m_nLayerFunctions[2], 0xF0);
}

TEST_F(FastSetOptionsTest, CombosStoreTheirItemsAndCancelReturnsCancel) {
    CDlgFastSetOptions dialog;
    const int result = RunFast(dialog, [&](CDlgFastSetOptions& shown) {
        EXPECT_EQ(static_cast<int>(Lines(shown.FindWindow(1422)).size()), m_world->graphicMaterialCount);
        // The list opens without a selection, so a material has to be picked before a line shows.
        EXPECT_EQ(Selection(shown.FindWindow(1422)), -1);
        EXPECT_EQ(Lines(shown.FindWindow(1418)).back(), "Dirt");
        Toggle(shown.FindWindow(1071));
        Toggle(shown.FindWindow(1072));
        SelectLine(shown.FindWindow(1422), 40);
        SelectLine(shown.FindWindow(1418), 7);
        // The picks are in the members while the dialog is still open, before a button is pressed.
        EXPECT_EQ(shown.m_nGraphicMaterial, 40);
        EXPECT_EQ(shown.m_nPhysicSurface, 7);
        Press(shown.FindWindow(wxID_CANCEL));
    });
    // Because picks are written at once, the opener has to go by this result and not by the
    // members to tell Cancel from OK.
    EXPECT_EQ(result, win32::IDCANCEL);
}
