// The lighting offsets dialog run modally on the main frame: trackbars over
// -M .. M, the clamps of the fields, the channel switch, and "Ok" and
// "Cancel" that only close.
#include "WJEdit2/Dialogs/CDlgChangingLighting.h"

#include "tests/Dialogs/EnvironmentFixture.h"

#include <functional>

namespace {

using D = CDlgChangingLighting;

// Checks that the lighting dialog edits the world's lightingOffsets directly while it is open.
// Each test sets offsets in m_world, calls Run with a script that picks a channel and moves a
// trackbar or types in a field, and then reads the same offsets back. The picked channel decides
// which of the eight colour arrays is edited and how wide its range is, so a script picks the
// channel first.
class ChangingLightingTest : public EnvironmentTest {
protected:
    // Runs the dialog; the script acts inside the modal loop, then the
    // button ends it.
    void Run(const std::function<void(wxDialog&)>& script, int button = wxID_OK) {
        CDlgChangingLighting dialog(m_frame);
        dialog.SetDocument(m_doc);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Changing Lighting");
            script(shown);
            Press(shown, button);
        });
        // The button that ended the loop decides the expected result; the offsets are left for the
        // caller to check.
        EXPECT_EQ(dialog.DoModal(), button == wxID_OK ? win32::IDOK : win32::IDCANCEL);
    }
};

TEST_F(ChangingLightingTest, TrackbarsSpanMinusToPlusTheChannelMaximum) {
    struct Row {
        int channel;
        int position;
        const char* shown;
        float stored;
    };
    // Position 50 is zero and each end is the channel's maximum M, so the offset is (position -
    // 50) / 50 * M. Position 75 on channel 0 gives 25 / 50 * 1 = 0.5, and position 0 on channel 4
    // gives -65504.
    const Row rows[] = {
        {0, 50, "0.0000", 0.0f},         {0, 0, "-1.0000", -1.0f},          {0, 100, "1.0000", 1.0f},
        {0, 75, "0.5000", 0.5f},         {4, 50, "0.0000", 0.0f},           {4, 0, "-65504.0000", -65504.0f},
        {4, 100, "65504.0000", 65504.0f},
    };
    for (const Row& row : rows) {
        m_world->lightingOffsets = SWorldMaterial{};
        // The flag is cleared for each row, so that IsModified below speaks of this row's move
        // alone.
        m_doc->Modify(false);
        Run([&](wxDialog& d) {
            Choose(d, D::IDC_CHANNEL_LIST, row.channel);
            Slide(d, D::IDC_GREEN_BAR, row.position);
            EXPECT_EQ(Text(d, D::IDC_GREEN), row.shown) << row.channel << " at " << row.position;
            EXPECT_EQ(Position(d, D::IDC_GREEN_BAR), row.position) << row.channel << " at " << row.position;
        });
        // The rows use only channels 0 and 4, which are Ambient and HDRAmbient; green is element 1
        // of either array.
        const float* offset = row.channel == 0 ? m_world->lightingOffsets.Ambient : m_world->lightingOffsets.HDRAmbient;
        EXPECT_EQ(offset[1], row.stored) << row.channel << " at " << row.position;
        EXPECT_EQ(offset[0], 0.0f);
        // A trackbar moved to the offset the world has changes nothing.
        EXPECT_EQ(m_doc->IsModified(), row.stored != 0.0f) << row.channel << " at " << row.position;
    }
}

TEST_F(ChangingLightingTest, FieldsClampToTheChannelRange) {
    struct Row {
        const char* name;
        int channel;
        const char* typed;
        const char* shown;
        float stored;
        int position;
    };
    // Plain channels clamp to -1 .. 1 and HDR channels to -65504 .. 65504. Typing -0.5 puts the
    // trackbar at 50 - 25 = 25, while 300 is so small a part of 65504 that the trackbar stays at
    // 50.
    const Row rows[] = {
        {"plain above", 1, "5", "1.0000", 1.0f, 100},
        {"plain below", 2, "-5", "-1.0000", -1.0f, 0},
        {"plain inside", 3, "-0.5", "-0.5000", -0.5f, 25},
        {"HDR keeps large values", 5, "300", "300.0000", 300.0f, 50},
        {"HDR above", 7, "70000", "65504.0000", 65504.0f, 100},
        {"letters keep the value", 6, "1e5", "0.2500", 0.25f, 50},
    };
    for (const Row& row : rows) {
        m_world->lightingOffsets = SWorldMaterial{};
        SWorldMaterial& offsets = m_world->lightingOffsets;
        // The order is that of the channel list, so a row's channel number picks both the list
        // line and the array.
        float* channels[8] = {offsets.Ambient,    offsets.Diffuse,    offsets.Specular,    offsets.Emissive,
                              offsets.HDRAmbient, offsets.HDRDiffuse, offsets.HDRSpecular, offsets.HDREmissive};
        // This gives the row with letters a value to keep; the other rows overwrite it.
        channels[row.channel][3] = 0.25f;
        Run([&](wxDialog& d) {
            Choose(d, D::IDC_CHANNEL_LIST, row.channel);
            Type(d, D::IDC_ALPHA, row.typed);
            EXPECT_EQ(Text(d, D::IDC_ALPHA), row.shown) << row.name;
            EXPECT_EQ(Position(d, D::IDC_ALPHA_BAR), row.position) << row.name;
        });
        EXPECT_EQ(channels[row.channel][3], row.stored) << row.name;
        for (int c = 0; c < 8; ++c)
            if (c != row.channel) { EXPECT_EQ(channels[c][3], 0.0f) << row.name << " channel " << c; }
    }
}

TEST_F(ChangingLightingTest, ChoosingAChannelLoadsItsOffsets) {
    m_world->lightingOffsets.Ambient[0] = 0.1f;
    m_world->lightingOffsets.Specular[0] = -0.4f;
    m_world->lightingOffsets.HDREmissive[2] = 1000.0f;
    Run([&](wxDialog& d) {
        EXPECT_EQ(Selection(d, D::IDC_CHANNEL_LIST), 0);
        auto* list = static_cast<wxListBox*>(d.FindWindow(D::IDC_CHANNEL_LIST));
        ASSERT_EQ(list->GetCount(), 8u);
        EXPECT_EQ(list->GetString(7), "HDREmmision");
        EXPECT_EQ(Text(d, D::IDC_RED), "0.1000");
        Choose(d, D::IDC_CHANNEL_LIST, 2);
        EXPECT_EQ(Text(d, D::IDC_RED), "-0.4000");
        // 50 + (-0.4 * 50) = 30.
        EXPECT_EQ(Position(d, D::IDC_RED_BAR), 30);
        Choose(d, D::IDC_CHANNEL_LIST, 7);
        EXPECT_EQ(Text(d, D::IDC_BLUE), "1000.0000");
        EXPECT_EQ(Text(d, D::IDC_RED), "0.0000");
        // 1000 / 65504 * 50 is about 0.76, and the trackbar still shows 50, so the fraction is cut
        // and not rounded up.
        EXPECT_EQ(Position(d, D::IDC_BLUE_BAR), 50);
        Press(d, D::IDC_UPDATE_LIGHTING);  // does nothing
    });
    // Loading a channel fills the fields and trackbars without counting as an edit.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ChangingLightingTest, CancelKeepsWhatWasChanged) {
    Run([&](wxDialog& d) { Type(d, D::IDC_RED, "0.3"); }, wxID_CANCEL);
    EXPECT_FLOAT_EQ(m_world->lightingOffsets.Ambient[0], 0.3f);
}

}  // namespace
