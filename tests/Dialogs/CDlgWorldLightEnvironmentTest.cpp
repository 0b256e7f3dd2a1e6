// The world light environment run modally on the main frame: materials and
// the global light loaded and stored per channel, the colour fields' clamps
// and trackbars, the sun position from heading and altitude, the global
// change, "Restore" and "Default".
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"

#include "WJEdit2/Dialogs/LightingChannels.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/FileDialog.h"
#include "tests/Dialogs/EnvironmentFixture.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using LightDlg = CDlgWorldLightEnvironment;

// The index in these arrays is the colour component, 0 red to 3 alpha, the same order as the four
// floats of a channel's colour, so one k picks both a field and the value it shows.
const int kMaterialFields[4] = {LightDlg::IDC_MATERIAL_RED, LightDlg::IDC_MATERIAL_GREEN, LightDlg::IDC_MATERIAL_BLUE, LightDlg::IDC_MATERIAL_ALPHA};
const int kMaterialBars[4] = {LightDlg::IDC_MATERIAL_RED_BAR, LightDlg::IDC_MATERIAL_GREEN_BAR, LightDlg::IDC_MATERIAL_BLUE_BAR,
                              LightDlg::IDC_MATERIAL_ALPHA_BAR};
const int kLightFields[4] = {LightDlg::IDC_LIGHT_RED, LightDlg::IDC_LIGHT_GREEN, LightDlg::IDC_LIGHT_BLUE, LightDlg::IDC_LIGHT_ALPHA};

// Drives the dialog against the world that EnvironmentTest builds. A test puts values into
// m_world, passes Run a script that works the controls, then checks m_world and the document's
// modified flag after the modal loop has ended. A script that chooses no material or channel works
// on material 0, channel 0 and light channel 0, where the dialog opens.
class WorldLightEnvironmentTest : public EnvironmentTest {
protected:
    // Runs the dialog as the menu command does; the script acts inside the
    // modal loop, then "Close" ends it.
    void Run(const std::function<void(wxDialog&)>& script) {
        CDlgWorldLightEnvironment dialog(m_frame);
        // The document has to be set before the materials are copied, since the copy is taken from
        // its world. Each Run takes a new copy, so "Restore" goes back to the start of that Run
        // and not to the start of the test.
        dialog.SetDocument(m_doc);
        dialog.CopyMaterialsFromWorld();
        ModalDriver driver;
        // The script is queued before DoModal, which does not return until the dialog is closed.
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "World Light Environment");
            script(shown);
            // An ASSERT that fails in a script leaves just the script's own lambda, so this press
            // still ends the modal loop.
            Press(shown, wxID_OK);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    // Channel c of material 3 holds (c + 0.1, c + 0.2, c + 0.3, c + 0.4) / 10,
    // the HDR channels a thousand times more.
    void FillMaterial(int index) {
        // Channel 3 green becomes (3 + 0.2) / 10 = 0.32 and channel 4 red (4 + 0.1) / 10 * 1000 =
        // 410. The values differ between channels and components, so a colour loaded from the
        // wrong place shows up. The plain channels stay below 1, inside their clamp.
        for (int c = 0; c < kLightingChannelNum; ++c) {
            float* colour = LightingChannelColour(m_world->materials[index], c);
            const float scale = c >= 4 ? 1000.0f : 1.0f;
            for (int k = 0; k < 4; ++k) colour[k] = (static_cast<float>(c) + 0.1f * static_cast<float>(k + 1)) / 10.0f * scale;
        }
        m_world->materials[index].Power = 7.5f;
        m_world->materials[index].FresnelPart = 0.25f;
    }
};

TEST_F(WorldLightEnvironmentTest, OpensOnTheFirstMaterialChannelAndLightChannel) {
    FillMaterial(0);
    m_world->worldLight.Type = 2;
    Run([&](wxDialog& d) {
        EXPECT_EQ(Selection(d, LightDlg::IDC_MATERIAL_LIST), 0);
        EXPECT_EQ(static_cast<wxChoice*>(d.FindWindow(LightDlg::IDC_MATERIAL_LIST))->GetCount(), 161u);
        EXPECT_EQ(Selection(d, LightDlg::IDC_MATERIAL_CHANNEL), 0);
        EXPECT_EQ(Selection(d, LightDlg::IDC_LIGHT_CHANNEL), 0);
        EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_RED), "0.0100");  // channel 0 "Ambient"
        EXPECT_EQ(Text(d, LightDlg::IDC_POWER), "7.5");
        // A new world's sun, (100000, 100000, 100000), seen as the window
        // places a sun.
        EXPECT_EQ(Text(d, LightDlg::IDC_HEADING), "45");
        EXPECT_EQ(Text(d, LightDlg::IDC_ALTITUDE), "45");
        EXPECT_EQ(Selection(d, LightDlg::IDC_LIGHT_TYPE), 1);
    });
    EXPECT_FALSE(m_doc->IsModified()) << "opening stores back only what it read";
}

TEST_F(WorldLightEnvironmentTest, EachChannelLoadsAndStoresItsOwnColour) {
    FillMaterial(3);
    for (int channel = 0; channel < kLightingChannelNum; ++channel) {
        // Taken anew for each channel, because every pass leaves 0.5 in the green of the channel
        // it edited and the next pass must find that still there.
        const SWorldMaterial before = m_world->materials[3];
        const float otherGreen = m_world->materials[0].Diffuse[1];
        Run([&](wxDialog& d) {
            Choose(d, LightDlg::IDC_MATERIAL_LIST, 3);
            Choose(d, LightDlg::IDC_MATERIAL_CHANNEL, channel);
            // Points into the live material, so the expected texts are read from the world itself
            // and not worked out again.
            const float* colour = LightingChannelColour(m_world->materials[3], channel);
            for (int k = 0; k < 4; ++k) {
                char expected[32];
                std::snprintf(expected, sizeof expected, "%4.4f", static_cast<double>(colour[k]));
                EXPECT_EQ(Text(d, kMaterialFields[k]), expected) << "channel " << channel << " component " << k;
            }
            // 0.5 lies inside the plain and the HDR range, so no clamp changes it in any channel.
            Type(d, LightDlg::IDC_MATERIAL_GREEN, "0.5");
        });
        for (int c = 0; c < kLightingChannelNum; ++c) {
            const float* now = LightingChannelColour(m_world->materials[3], c);
            // LightingChannelColour takes a non-const material; the cast is for reading the copy
            // and nothing is written through it.
            const float* was = LightingChannelColour(const_cast<SWorldMaterial&>(before), c);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(now[k], c == channel && k == 1 ? 0.5f : was[k]) << "channel " << channel << " holds " << c << "/" << k;
        }
        EXPECT_EQ(m_world->materials[0].Diffuse[1], otherGreen) << "another material untouched";
    }
    // The light's three channels likewise.
    float* lightChannels[3] = {m_world->worldLight.Ambient, m_world->worldLight.Diffuse, m_world->worldLight.Specular};
    for (int channel = 0; channel < 3; ++channel) {
        // Refilled with 0.1, 0.2 and 0.3 before each run, since the run before left 0.75 in one
        // blue. With channel 1 edited, the blues must end as 0.1, 0.75 and 0.3.
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k) lightChannels[c][k] = 0.1f * static_cast<float>(c + 1);
        Run([&](wxDialog& d) {
            Choose(d, LightDlg::IDC_LIGHT_CHANNEL, channel);
            char expected[32];
            std::snprintf(expected, sizeof expected, "%4.4f", static_cast<double>(0.1f * static_cast<float>(channel + 1)));
            EXPECT_EQ(Text(d, LightDlg::IDC_LIGHT_BLUE), expected) << "light channel " << channel;
            Type(d, LightDlg::IDC_LIGHT_BLUE, "0.75");
        });
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(lightChannels[c][2], c == channel ? 0.75f : 0.1f * static_cast<float>(c + 1)) << "light " << channel;
    }
}

TEST_F(WorldLightEnvironmentTest, ColourFieldsClampAndTrackbarsMapByChannel) {
    // One typed red value: the text the field shows after its commit, the float the world then
    // holds, and the trackbar position from 0 to 100 as a share of the channel's range.
    struct Row {
        const char* name;
        int channel;
        const char* typed;
        const char* shown;
        float stored;
        int position;
    };
    // Channels from 4 up reach 65504, the others 1. So 2.5 is cut to 1 in channel 0 but kept in
    // channel 4, where 2.5 / 65504 of the bar rounds to position 0. Text that is no number brings
    // back the loaded 0.21, position 21.
    const Row rows[] = {
        {"plain above one", 0, "2.5", "1.0000", 1.0f, 100},
        {"HDR keeps it", 4, "2.5", "2.5000", 2.5f, 0},
        {"HDR above its maximum", 5, "70000", "65504.0000", 65504.0f, 100},
        {"negative", 7, "-3", "0.0000", 0.0f, 0},
        {"letters keep the value", 1, "abc", "0.2100", 0.21f, 21},
    };
    for (const Row& row : rows) {
        // A fresh material for each row, with 0.21 in red as the value to fall back on.
        m_world->materials[0] = SWorldMaterial{};
        LightingChannelColour(m_world->materials[0], row.channel)[0] = 0.21f;
        Run([&](wxDialog& d) {
            Choose(d, LightDlg::IDC_MATERIAL_CHANNEL, row.channel);
            Type(d, LightDlg::IDC_MATERIAL_RED, row.typed);
            EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_RED), row.shown) << row.name;
            EXPECT_EQ(Position(d, LightDlg::IDC_MATERIAL_RED_BAR), row.position) << row.name;
        });
        EXPECT_FLOAT_EQ(LightingChannelColour(m_world->materials[0], row.channel)[0], row.stored) << row.name;
    }
    // Trackbar 50: half the channel's range; the light's range is 0 to 1.
    Run([&](wxDialog& d) {
        Slide(d, LightDlg::IDC_MATERIAL_BLUE_BAR, 50);
        EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_BLUE), "0.5000");
        // The alpha slid next must land in channel 6 while the blue set before stays in channel 0;
        // both are checked after the run. Half of 65504 is 32752.
        Choose(d, LightDlg::IDC_MATERIAL_CHANNEL, 6);
        Slide(d, LightDlg::IDC_MATERIAL_ALPHA_BAR, 50);
        EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_ALPHA), "32752.0000");
        Slide(d, LightDlg::IDC_LIGHT_GREEN_BAR, 30);
        Type(d, LightDlg::IDC_LIGHT_RED, "4");
        EXPECT_EQ(Text(d, LightDlg::IDC_LIGHT_RED), "1.0000");
    });
    EXPECT_FLOAT_EQ(m_world->materials[0].Ambient[2], 0.5f);
    EXPECT_FLOAT_EQ(m_world->materials[0].HDRSpecular[3], 32752.0f);
    EXPECT_FLOAT_EQ(m_world->worldLight.Ambient[1], 0.3f);
    EXPECT_FLOAT_EQ(m_world->worldLight.Ambient[0], 1.0f);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WorldLightEnvironmentTest, HeadingAndAltitudeReachTheLightWhenLeft) {
    Run([&](wxDialog& d) {
        Type(d, LightDlg::IDC_HEADING, "90");
        // Checked while the dialog is still open: leaving the field writes the light at once, not
        // on "Close". The height is 100000 * sin(45) = 70710.7.
        EXPECT_NEAR(m_world->worldLight.Position[1], 70710.7f, 0.1f) << "the sun's altitude 45 with the heading";
        EXPECT_TRUE(m_doc->IsModified());
        // At altitude 0 and heading 90 the sun stands at (100000, 0, 0). The checks after the run
        // allow a small error for the rounding of sine and cosine.
        Type(d, LightDlg::IDC_ALTITUDE, "0");
        EXPECT_EQ(Text(d, LightDlg::IDC_POSITION_X), "100000");
        Type(d, LightDlg::IDC_RANGE, "1234");
    });
    EXPECT_NEAR(m_world->worldLight.Position[0], 100000.0f, 0.01f);
    EXPECT_NEAR(m_world->worldLight.Position[1], 0.0f, 0.01f);
    EXPECT_NEAR(m_world->worldLight.Position[2], 0.0f, 0.01f);
    EXPECT_EQ(m_world->worldLight.Range, 1234.0f);
}

// Heading and altitude are read back from the sun the world holds, the way
// the window turns them into a position; a position typed elsewhere shows
// the heading and altitude of a sun in its direction.
TEST_F(WorldLightEnvironmentTest, HeadingAndAltitudeShowTheWorldsSun) {
    struct Row {
        float x, y, z;
        const char* heading;
        const char* altitude;
    };
    // Heading is the angle of x against z. Altitude is the arcsine of y over the horizontal
    // distance, not over the full distance: 30000 / 60000 = 0.5 gives 30. In the fifth row 200000
    // / 1000 is beyond 1 and is held at 90. The last row has no horizontal distance, and 35 is
    // expected for its heading.
    const Row rows[] = {
        {100000, 0, 0, "90", "0"},
        {0, 30000, -60000, "180", "30"},
        {-50000, 0, 0, "270", "0"},
        {86602.54f, -50000, 50000, "60", "-30"},
        {0, 200000, 1000, "0", "90"},  // higher than the window can place it
        {0, -5, 0, "35", "-90"},       // straight below: no heading to show
    };
    for (const Row& row : rows) {
        const float position[3] = {row.x, row.y, row.z};
        std::copy(position, position + 3, m_world->worldLight.Position);
        Run([&](wxDialog& d) {
            EXPECT_EQ(Text(d, LightDlg::IDC_HEADING), row.heading) << row.x << " " << row.y << " " << row.z;
            EXPECT_EQ(Text(d, LightDlg::IDC_ALTITUDE), row.altitude) << row.x << " " << row.y << " " << row.z;
        });
        EXPECT_FALSE(m_doc->IsModified()) << "showing the sun moves nothing";
    }
    // Moved by its position fields, the sun shows where it now stands, and
    // a heading typed next keeps its altitude.
    Run([&](wxDialog& d) {
        // The three fields are committed one after another, so the angles are read only after the
        // last. Here y over the distance is 50000 / 100000, giving 30, and a negative z with x at
        // 0 gives 180.
        Type(d, LightDlg::IDC_POSITION_X, "0");
        Type(d, LightDlg::IDC_POSITION_Y, "50000");
        Type(d, LightDlg::IDC_POSITION_Z, "-100000");
        EXPECT_EQ(Text(d, LightDlg::IDC_HEADING), "180");
        EXPECT_EQ(Text(d, LightDlg::IDC_ALTITUDE), "30");
        Type(d, LightDlg::IDC_HEADING, "90");
    });
    // The new heading turns the sun to x = 100000 and z = 0, while altitude 30 keeps y at 100000 *
    // sin(30) = 50000.
    EXPECT_NEAR(m_world->worldLight.Position[0], 100000.0f, 0.01f);
    EXPECT_NEAR(m_world->worldLight.Position[1], 50000.0f, 0.01f);
    EXPECT_NEAR(m_world->worldLight.Position[2], 0.0f, 0.01f);
}

// The user's path: the sun placed in a world, the world saved and opened
// again, the window opened on it.
TEST_F(WorldLightEnvironmentTest, ASunPlacedSavedAndReopenedShowsWhereItStands) {
    TempDir files;
    const std::string project = files.File("track.wld");
    {
        // Writes the environment file beside the project under the same base name, "track". Both
        // objects end with this block, before the frame opens the files.
        CWorld source;
        ASSERT_EQ(source.SaveWorldEnvironment(files.File("track.we").c_str()), 1);
        CWorldProject written;
        ASSERT_TRUE(written.SetProjectName("track"));
        ASSERT_TRUE(written.SaveTo(project.c_str()));
    }
    ModalDriver driver;
    MessageBoxScript boxes;
    auto command = [&](int id) {
        // wxQueueEvent takes ownership of the event, and PumpPending then lets the frame handle it
        // from its event loop. A command that opens a dialog therefore needs its script queued
        // first.
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    };
    // File > Open with the path typed into the file dialog.
    auto open = [&] {
        driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(project);
            Press(shown, wxID_OK);
        });
        command(ID_FILE_OPEN);
        // Nothing pending means the dialog did appear and used up its script; otherwise the script
        // would wait for the next dialog and run there.
        EXPECT_EQ(driver.Pending(), 0u);
        CWJEditDoc* opened = m_frame->GetActiveDocument();
        EXPECT_NE(opened, m_doc) << "a world in work: the file opens in a window of its own";
        return opened;
    };
    // Materials > Materials && Global Lighting, the script run in it, Close.
    auto lighting = [&](const std::function<void(wxDialog&)>& script) {
        // Unlike Run, this leaves it to the menu command to create the dialog and give it the
        // active document.
        driver.RunInNextModal([&](wxDialog& shown) {
            script(shown);
            Press(shown, wxID_OK);
        });
        command(ID_MATERIALS_GLOBAL_LIGHTING);
        EXPECT_EQ(driver.Pending(), 0u);
    };

    CWJEditDoc* doc = open();
    ASSERT_NE(doc, nullptr);
    lighting([&](wxDialog& d) {
        Type(d, LightDlg::IDC_HEADING, "120");
        Type(d, LightDlg::IDC_ALTITUDE, "60");
    });
    ASSERT_TRUE(doc->IsModified());
    command(ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    command(ID_FILE_CLOSE);
    // Closing the second window makes the fixture's document active again. The old doc pointer is
    // not used after this; open() supplies a new one.
    ASSERT_EQ(m_frame->GetActiveDocument(), m_doc);

    doc = open();
    ASSERT_NE(doc, nullptr);
    lighting([&](wxDialog& d) {
        EXPECT_EQ(Text(d, LightDlg::IDC_HEADING), "120");
        EXPECT_EQ(Text(d, LightDlg::IDC_ALTITUDE), "60");
        Type(d, LightDlg::IDC_HEADING, "90");
    });
    const float* sun = doc->m_pEngine->world->worldLight.Position;
    EXPECT_NEAR(sun[0], 100000.0f, 0.01f);
    // The horizontal distance does not shrink with altitude: x is the full 100000 while y is
    // 100000 * sin(60) = 86602.54.
    EXPECT_NEAR(sun[1], 86602.54f, 0.01f) << "the altitude stays 60";
    EXPECT_NEAR(sun[2], 0.0f, 0.01f);
    EXPECT_TRUE(boxes.Boxes().empty());
    // TearDown clears the modified flag of m_doc alone, so this second document, changed by the
    // last heading, is cleared here.
    doc->Modify(false);
}

TEST_F(WorldLightEnvironmentTest, AFieldThatIsNoNumberShowsTheMessageAndKeepsTheWorld) {
    m_world->materials[0].Power = 3.0f;
    MessageBoxScript boxes;
    // The answer has to be ready before the bad text is typed, because the message box waits for
    // one.
    boxes.Answer(win32::IDOK);
    Run([&](wxDialog& d) {
        Type(d, LightDlg::IDC_POWER, "x1");
        // The box does not come up within the commit itself, so the events are pumped until it has
        // been recorded.
        ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
        EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number.");
        // ChangeValue sends no event and commits nothing; it leaves a number in the field for when
        // Run presses "Close".
        static_cast<wxTextCtrl*>(d.FindWindow(LightDlg::IDC_POWER))->ChangeValue("3");
    });
    EXPECT_EQ(m_world->materials[0].Power, 3.0f);
}

TEST_F(WorldLightEnvironmentTest, GlobalChangeApplyAndRestore) {
    // Even and odd materials start apart so that one change shows both cases: 0.3 less 0.2 twice
    // stops at 0, and 0.9 less 0.2 twice gives 0.5.
    for (int i = 0; i < CWorld::kMaxMaterials; ++i) {
        m_world->materials[i].Diffuse[0] = i % 2 == 0 ? 0.3f : 0.9f;
        m_world->materials[i].Diffuse[1] = 0.6f;
        m_world->materials[i].Ambient[0] = 0.8f;
    }
    Run([&](wxDialog& d) {
        Choose(d, LightDlg::IDC_MATERIAL_CHANNEL, 1);  // "Diffuse"
        Type(d, LightDlg::IDC_GLOBAL_RED, "-0.2");
        EXPECT_EQ(Text(d, LightDlg::IDC_GLOBAL_RED), "-0.2000");
        Type(d, LightDlg::IDC_GLOBAL_GREEN, "-7");
        EXPECT_EQ(Text(d, LightDlg::IDC_GLOBAL_GREEN), "-1.0000");
        // Back to 0 before "Apply", since the clamped -1 would take every green from 0.6 down to
        // 0.
        Type(d, LightDlg::IDC_GLOBAL_GREEN, "0");
        Press(d, LightDlg::IDC_APPLY);
        Press(d, LightDlg::IDC_APPLY);
    });
    // 160 is the last material in the list and 1023 lies beyond it, so the change must reach
    // materials the dialog does not list.
    for (int i : {0, 1, 160, 1023}) {
        EXPECT_NEAR(m_world->materials[i].Diffuse[0], i % 2 == 0 ? 0.0f : 0.5f, 1e-6f) << i;
        EXPECT_FLOAT_EQ(m_world->materials[i].Diffuse[1], 0.6f) << i;
        EXPECT_FLOAT_EQ(m_world->materials[i].Ambient[0], 0.8f) << "another channel " << i;
    }
    // "Restore" gives back what the world held when the dialog opened.
    const SWorldMaterial opening = m_world->materials[5];
    Run([&](wxDialog& d) {
        Choose(d, LightDlg::IDC_MATERIAL_CHANNEL, 0);
        Type(d, LightDlg::IDC_GLOBAL_RED, "0.1");
        // 0.8 plus three times 0.1 would be 1.1, so the clamp at 1 takes effect. Taking 0.1 off
        // again could not undo that; "Restore" needs the stored copy.
        for (int n = 0; n < 3; ++n) Press(d, LightDlg::IDC_APPLY);
        EXPECT_FLOAT_EQ(m_world->materials[5].Ambient[0], 1.0f);
        Press(d, LightDlg::IDC_RESTORE);
        EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_RED), "0.8000");
    });
    EXPECT_EQ(m_world->materials[5].Ambient[0], opening.Ambient[0]);
    EXPECT_EQ(m_world->materials[5].Diffuse[0], opening.Diffuse[0]);
}

TEST_F(WorldLightEnvironmentTest, DefaultResetsTheEnvironmentAndReloads) {
    // A second world given the same defaults supplies the expected values, so the test holds no
    // default numbers of its own.
    CWorld reference;
    reference.SetDefaultEnvironmentSettings();
    m_world->materials[0].Ambient[0] = 0.123f;
    // Set as well because "Default" resets the whole environment, not just the materials shown.
    m_world->lightingOffsets.Diffuse[0] = 0.5f;
    Run([&](wxDialog& d) {
        EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_RED), "0.1230");
        Press(d, LightDlg::IDC_DEFAULT);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%4.4f", static_cast<double>(reference.materials[0].Ambient[0]));
        EXPECT_EQ(Text(d, LightDlg::IDC_MATERIAL_RED), expected);
    });
    EXPECT_EQ(m_world->materials[0].Ambient[0], reference.materials[0].Ambient[0]);
    EXPECT_EQ(m_world->lightingOffsets.Diffuse[0], reference.lightingOffsets.Diffuse[0]);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WorldLightEnvironmentTest, LightTypeListBothWays) {
    struct Row {
        std::uint8_t type;
        int line;  // shown
    };
    for (const Row& row : {Row{1, 0}, Row{2, 1}, Row{3, 2}}) {
        m_world->worldLight.Type = row.type;
        Run([&](wxDialog& d) { EXPECT_EQ(Selection(d, LightDlg::IDC_LIGHT_TYPE), row.line) << int(row.type); });
    }
    for (int line = 0; line < 3; ++line) {
        Run([&](wxDialog& d) { Choose(d, LightDlg::IDC_LIGHT_TYPE, line); });
        EXPECT_EQ(m_world->worldLight.Type, line + 1);
    }
    // A type from a file outside the list shows nothing chosen and stays.
    m_world->worldLight.Type = 9;
    Run([&](wxDialog& d) {
        EXPECT_EQ(Selection(d, LightDlg::IDC_LIGHT_TYPE), wxNOT_FOUND);
        // Leaving this field stores into the light while no type is chosen. wxNOT_FOUND is -1, so
        // storing line + 1 regardless would turn the 9 into 0.
        Type(d, LightDlg::IDC_FALLOFF, "2");
    });
    EXPECT_EQ(m_world->worldLight.Type, 9);
    EXPECT_EQ(m_world->worldLight.Falloff, 2.0f);
}

TEST_F(WorldLightEnvironmentTest, WithoutAWorldNothingIsWritten) {
    // Run is not used because it sets a document. Here the dialog has none, though m_doc is open
    // in the frame, and each button must still work without a world and leave m_doc unmodified.
    CDlgWorldLightEnvironment dialog(m_frame);
    dialog.CopyMaterialsFromWorld();
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& d) {
        Type(d, LightDlg::IDC_MATERIAL_RED, "0.5");
        Press(d, LightDlg::IDC_APPLY);
        Press(d, LightDlg::IDC_RESTORE);
        Press(d, LightDlg::IDC_DEFAULT);
        Press(d, wxID_OK);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
