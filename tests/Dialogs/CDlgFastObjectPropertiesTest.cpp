// "Fast Object Properties": object settings chosen group by group, read by
// its opener after OK.
#include "WJEdit2/Dialogs/CDlgFastObjectProperties.h"

#include "WJEdit2/Dialogs/CommonMaterialNames.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

#include <wx/statbox.h>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The caption of a group box as the toolkit lays it out: the width its label
// is given and the width its text needs (GTK, reached as the platform layer
// reaches it).
struct CaptionWidths {
    int given = 0;
    // Stays 0 when the label or one of the GTK functions is not found, which the caller treats as
    // not measured yet.
    int needed = 0;
};
// Finds three GTK functions by name among the libraries already loaded and keeps the pointers in
// statics, so the lookup runs once. The frame's label widget is then asked for its allocated and
// preferred widths.
CaptionWidths CaptionOf(wxStaticBox& box) {
    using LabelOf = void* (*)(void*);
    using Allocated = int (*)(void*);
    using Preferred = void (*)(void*, int*, int*);
    static const auto labelOf = reinterpret_cast<LabelOf>(dlsym(RTLD_DEFAULT, "gtk_frame_get_label_widget"));
    static const auto allocated = reinterpret_cast<Allocated>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    static const auto preferred = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    CaptionWidths widths;
    void* label = labelOf != nullptr ? labelOf(box.GetHandle()) : nullptr;
    // Returns the zero widths instead of calling through a null pointer.
    if (label == nullptr || allocated == nullptr || preferred == nullptr) return widths;
    int minimum = 0;
    // GTK reports two widths, the minimum and the natural one. The natural width is what the whole
    // text needs, so the minimum is only received and dropped.
    preferred(label, &minimum, &widths.needed);
    widths.given = allocated(label);
    return widths;
}

// The object dialog's fixture lends its control helpers.
class FastObjectPropertiesTest : public ObjectPropertiesFixture {
protected:
    // Runs the dialog with the script inside the modal loop and returns DoModal's result. The
    // script gets the dialog under its own type, so it can read the members while the dialog is
    // open, and it has to press a button itself to end the loop.
    int RunFast(CDlgFastObjectProperties& dialog, const std::function<void(CDlgFastObjectProperties&)>& script) {
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog&) {
            Activate(dialog);
            script(dialog);
        });
        return dialog.DoModal();
    }
    // Sends the click from the button with the button as event object, as a handler would see it
    // from a real click.
    static void Press(wxWindow* button) {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    }
};

}  // namespace

TEST_F(FastObjectPropertiesTest, OkWithoutChangesGivesTheConstructorValues) {
    CDlgFastObjectProperties dialog;
    const int result = RunFast(dialog, [&](CDlgFastObjectProperties& shown) {
        EXPECT_EQ(static_cast<int>(Lines(shown.FindWindow(1437)).size()), kCommonMaterialNum);
        EXPECT_EQ(Lines(shown.FindWindow(1437)).front(), "Default");
        // Change the list's selection only through a pick: a tick alone gives 0.
        Toggle(shown.FindWindow(1438));
        Press(shown.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, win32::IDOK);
    // The material box was ticked without a pick, so the change flag is 1 and the index is 0.
    EXPECT_EQ(dialog.m_nCommonMaterialIndex, 0);
    EXPECT_EQ(dialog.m_nChangeMaterial, 1);
    // -1 stands for no radio chosen, in both this group and the rendering radius.
    EXPECT_EQ(dialog.m_nType, -1);
    EXPECT_EQ(dialog.m_nRenderingRadius, -1);
    EXPECT_EQ(dialog.m_nBlockNumber, 0);
    EXPECT_EQ(dialog.m_fMass, 1.0f);
    EXPECT_EQ(dialog.m_fLandscapeCoeff, 1.0f);
    EXPECT_EQ(dialog.m_fRoadCoeff, 0.75f);
    EXPECT_EQ(dialog.m_fInsertedCoeff, 0.5f);
    EXPECT_EQ(dialog.m_fOwnRadiusCoeff, 1.0f);
    // One sum checks that the remaining change flags are 0. m_nChangeMaterial is left out because
    // its box was ticked above.
    EXPECT_EQ(dialog.m_nChangeBlock + dialog.m_nChangeLOD + dialog.m_nChangeType + dialog.m_nChangeFlags +
                  dialog.m_nChangePhysics + dialog.m_nChangeRadiusVector + dialog.m_nChangeGraphicFlags,
              0);
}

// Every group box shows its caption whole ("Rendering Radius:" was cut to
// "endering Radiu" by a column as narrow as its buttons).
TEST_F(FastObjectPropertiesTest, EveryGroupBoxShowsItsCaptionWhole) {
    CDlgFastObjectProperties dialog;
    // Collected in the script and compared after the dialog has closed, so that a failure lists
    // each cut caption at once.
    std::vector<std::string> cut;
    std::vector<std::string> captions;
    RunFast(dialog, [&](CDlgFastObjectProperties& shown) {
        std::vector<wxStaticBox*> groups;
        // Only direct children of the dialog are searched, so a group box nested in another window
        // would not be measured.
        for (wxWindow* child : shown.GetChildren())
            if (auto* box = dynamic_cast<wxStaticBox*>(child)) groups.push_back(box);
        // Widths mean nothing until the toolkit has laid the labels out: until then the allocated
        // width is at most 1. Events are pumped until each caption has real widths, and the test
        // fails if that does not happen.
        ASSERT_TRUE(PumpUntil([&] {
            for (wxStaticBox* box : groups)
                if (CaptionOf(*box).needed <= 0 || CaptionOf(*box).given <= 1) return false;
            return true;
        }));
        for (wxStaticBox* box : groups) {
            captions.push_back(box->GetLabel().utf8_string());
            const CaptionWidths widths = CaptionOf(*box);
            if (widths.given < widths.needed)
                cut.push_back(box->GetLabel().utf8_string() + " " + std::to_string(widths.given) + " of " +
                              std::to_string(widths.needed));
        }
        Press(shown.FindWindow(wxID_CANCEL));
    });
    // Guards against an empty pass: with no group boxes found, the wait would succeed at once and
    // the list of cut captions would be empty too.
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Rendering Radius:"), captions.end());
    EXPECT_EQ(cut, std::vector<std::string>{});
}

TEST_F(FastObjectPropertiesTest, ChoicesLandInTheirMembers) {
    CDlgFastObjectProperties dialog;
    RunFast(dialog, [&](CDlgFastObjectProperties& shown) {
        // The change boxes are ticked first, because most of the controls used below are disabled
        // until their box is ticked.
        for (int id : {1059, 1060, 1064, 1065, 1406, 1438, 1440, 1443, 1487}) Toggle(shown.FindWindow(id));
        for (int id : {1063, 1408, 1415, 1416, 1418, 1441, 1444, 1445, 1453, 1455, 1471}) {
            Toggle(shown.FindWindow(id));
        }
        // The radios of a group are numbered from 0: 1058 is the third of its group and gives
        // m_nType 2, and 1054 is the second of its group and gives m_nRenderingRadius 1.
        ChooseRadio(shown.FindWindow(1058));
        ChooseRadio(shown.FindWindow(1054));
        SelectLine(shown.FindWindow(1437), 42);
        Type(shown.FindWindow(1374), "12");
        Type(shown.FindWindow(1472), "2500");
        Type(shown.FindWindow(1008), "0.25");
        Press(shown.FindWindow(wxID_OK));
    });
    EXPECT_EQ(dialog.m_nHigh, 1);
    EXPECT_EQ(dialog.m_nLow, 0);
    EXPECT_EQ(dialog.m_nGameFlags[1], 1);  // "Valid on Race 0"
    EXPECT_EQ(dialog.m_nGameFlags[8], 1);  // "Valid on Race 7"
    // The neighbours left unticked must stay 0, which shows that a tick lands in its own array
    // entry and no other.
    EXPECT_EQ(dialog.m_nGameFlags[0], 0);
    EXPECT_EQ(dialog.m_nReductionDistance[0], 1);  // 0.75
    EXPECT_EQ(dialog.m_nReductionDistance[1], 0);
    EXPECT_EQ(dialog.m_nReductionDistance[2], 1);  // 0.25
    EXPECT_EQ(dialog.m_nCubeMapEnv, 1);
    EXPECT_EQ(dialog.m_nNoVisibleWater, 1);
    EXPECT_EQ(dialog.m_nGraphicFlags[0], 1);
    EXPECT_EQ(dialog.m_nGraphicFlags[8], 1);
    EXPECT_EQ(dialog.m_nOptimizationCPU, 1);
    EXPECT_EQ(dialog.m_nPhysicsActive, 1);
    EXPECT_EQ(dialog.m_nType, 2);
    EXPECT_EQ(dialog.m_nRenderingRadius, 1);
    EXPECT_EQ(dialog.m_nCommonMaterialIndex, 42);
    EXPECT_EQ(dialog.m_nBlockNumber, 12);
    // 2500 and 0.25 have exact float values, so plain equality is enough.
    EXPECT_EQ(dialog.m_fMass, 2500.0f);
    EXPECT_EQ(dialog.m_fRoadCoeff, 0.25f);
    EXPECT_EQ(dialog.m_nChangeRadiusVector, 1);
}

TEST_F(FastObjectPropertiesTest, ChangeBoxesEnableTheirControls) {
    // Each row names a change box and the controls it enables. The physics box 1443 is not listed
    // because its controls are enabled from the start.
    struct {
        int change;
        std::vector<int> controls;
    } const groups[] = {
        {1059, {1374}},
        {1064, {1053, 1054, 1055}},
        {1060, {1061, 1062, 1063}},
        {1065, {1056, 1057, 1058}},
        {1406, {1407, 1411, 1415, 1416, 1418}},
        {1438, {1437}},
        {1440, {1439, 1441, 1442, 1444, 1450, 1456}},
        {1487, {1488, 1008, 1009, 1489}},
    };
    CDlgFastObjectProperties dialog;
    const int result = RunFast(dialog, [&](CDlgFastObjectProperties& shown) {
        for (int id : {1443, 1471, 1472}) EXPECT_TRUE(shown.FindWindow(id)->IsEnabled()) << id;
        for (const auto& group : groups) {
            for (int id : group.controls) EXPECT_FALSE(shown.FindWindow(id)->IsEnabled()) << id;
            // The boxes stay ticked after the loop, and the steps below rely on that when they
            // toggle 1487 and 1440 off.
            Toggle(shown.FindWindow(group.change));
            for (int id : group.controls) EXPECT_TRUE(shown.FindWindow(id)->IsEnabled()) << id;
        }
        // "Visible Radius Vector:" cleared while "Graphic Flags" is ticked:
        // the radius edits keep their state.
        Toggle(shown.FindWindow(1487));
        EXPECT_TRUE(shown.FindWindow(1488)->IsEnabled());
        Toggle(shown.FindWindow(1440));
        // With 1487 already cleared, clearing 1440 as well is what disables the radius edits.
        EXPECT_FALSE(shown.FindWindow(1488)->IsEnabled());
        Toggle(shown.FindWindow(1443));
        // Ticking 1443 leaves its two controls enabled, as they were before.
        for (int id : {1471, 1472}) EXPECT_TRUE(shown.FindWindow(id)->IsEnabled()) << id;
        Press(shown.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, win32::IDCANCEL);
}
