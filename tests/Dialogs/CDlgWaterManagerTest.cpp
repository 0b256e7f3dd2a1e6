// The water manager shown on the main frame: the wave fields and trackbars,
// the colour dialog, each technique's own record, the sea switch, the
// technique the engine draws while the window is shown, the sea rebuild and
// the sea textures.
#include "WJEdit2/Dialogs/CDlgWaterManager.h"

#include "tests/Dialogs/EnvironmentFixture.h"

#include <wx/checkbox.h>

namespace {

using D = CDlgWaterManager;

// Drives the water manager through its real controls and checks the world, the engine and the
// fields against each other. SetUp takes the window from the main frame, hands it the document and
// switches the sea on; each test then calls Show, works the controls, and reads the results from
// m_world, m_engine and the field texts. Values written into the world before Show are the ones
// the window presents, so tests prepare their records first. Hiding the window in TearDown is part
// of the contract, since the engine's technique override lasts as long as the window is shown.
class WaterManagerTest : public EnvironmentTest {
protected:
    void SetUp() override {
        // A frame of the sea drawn with a real-time technique.
        m_fake.Expect(&DriverTable::EnableClipPlane)
            .Expect(&DriverTable::SetClipPlane)
            .Expect(&DriverTable::PushRenderTarget)
            .Expect(&DriverTable::PushDepthStencil)
            .Expect(&DriverTable::PopDepthStencil);
        // The driver calls above are expected before the base fixture starts, so a frame drawn
        // during start-up already finds them allowed.
        EnvironmentTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function; without this check
        // the next line would go on to use a frame that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        m_manager = m_frame->m_pWaterManager;
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetDocument(m_doc);
        // Set straight on the world, not through the check box, so the tests start with the sea
        // fields enabled.
        m_world->seaEnabled = 1;
    }
    void TearDown() override {
        // Hidden while the document and engine still exist, because hiding writes -1 back to the
        // engine's technique override.
        m_manager->ShowFloating(false);
        EnvironmentTest::TearDown();
    }
    void Show() {
        m_manager->ShowFloating(true);
        // Being shown on screen can take some turns of the event loop, so the helper pumps until
        // it is true. A failure here ends only Show, not the test that called it.
        ASSERT_TRUE(PumpUntil([&] { return m_manager->IsShownOnScreen(); }));
    }
    // SetValue on a wxCheckBox changes the box but sends no event, so the click is completed by
    // sending wxEVT_CHECKBOX by hand.
    void CheckSea(bool on) {
        auto* box = static_cast<wxCheckBox*>(m_manager->FindWindow(D::IDC_ENABLE_SEA));
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
    }

    // Borrowed from the main frame in SetUp; the fixture does not delete it.
    CDlgWaterManager* m_manager = nullptr;
};

// Checks both directions of the link: a moved trackbar fills the field and the record, and a typed
// value fills the record and moves the trackbar.
TEST_F(WaterManagerTest, WaveFieldsAndTrackbars) {
    Show();
    struct Slid {
        int bar;
        int position;
        int field;
        const char* shown;
    };
    // The height bar's lowest position gives 1, not 0. The frequency bar spreads 0 to 5 over 100
    // positions, so position 50 gives 50 / 20 = 2.5.
    const Slid slid[] = {
        {D::IDC_WAVE_HEIGHT_BAR, 0, D::IDC_WAVE_HEIGHT, "1.0000"},
        {D::IDC_WAVE_HEIGHT_BAR, 100, D::IDC_WAVE_HEIGHT, "100.0000"},
        {D::IDC_WAVE_FREQ_BAR, 50, D::IDC_WAVE_FREQ, "2.5000"},
        {D::IDC_WAVE_FREQ_BAR, 100, D::IDC_WAVE_FREQ, "5.0000"},
    };
    for (const Slid& row : slid) {
        Slide(*m_manager, row.bar, row.position);
        EXPECT_EQ(Text(*m_manager, row.field), row.shown) << row.bar << " at " << row.position;
    }
    // The last row for each bar decides what is left in the record: height 100 and frequency 5.
    // Technique 0 is the one selected at the start, hence record 0.
    EXPECT_EQ(m_world->waterOptions[0].WaveHeight, 100.0f);
    EXPECT_EQ(m_world->waterOptions[0].WaveFrequency, 5.0f);
    struct Typed {
        int field;
        const char* typed;
        const char* shown;
        int bar;
        int position;
    };
    // Order matters, as the last row expects the 1.5 left by the row before it when "fast" is not
    // a number. A height of 50.5 puts the bar at 50, and 250 stays in the field while the bar
    // stops at its end, 100. A frequency of -2 becomes 0, and 1.5 lands on 1.5 * 20 = 30.
    const Typed typed[] = {
        {D::IDC_WAVE_HEIGHT, "0.5", "0.5000", D::IDC_WAVE_HEIGHT_BAR, 0},
        {D::IDC_WAVE_HEIGHT, "50.5", "50.5000", D::IDC_WAVE_HEIGHT_BAR, 50},
        {D::IDC_WAVE_HEIGHT, "250", "250.0000", D::IDC_WAVE_HEIGHT_BAR, 100},
        {D::IDC_WAVE_FREQ, "-2", "0.0000", D::IDC_WAVE_FREQ_BAR, 0},
        {D::IDC_WAVE_FREQ, "1.5", "1.5000", D::IDC_WAVE_FREQ_BAR, 30},
        {D::IDC_WAVE_FREQ, "fast", "1.5000", D::IDC_WAVE_FREQ_BAR, 30},
    };
    for (const Typed& row : typed) {
        Type(*m_manager, row.field, row.typed);
        EXPECT_EQ(Text(*m_manager, row.field), row.shown) << row.typed;
        EXPECT_EQ(Position(*m_manager, row.bar), row.position) << row.typed;
    }
    // The typed height reaches the record as 250, beyond what the trackbar can express.
    EXPECT_EQ(m_world->waterOptions[0].WaveHeight, 250.0f);
    EXPECT_EQ(m_world->waterOptions[0].WaveFrequency, 1.5f);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WaterManagerTest, ColorTakesTheChosenColourKeepingAlpha) {
    // An alpha unlike the colour parts, so that a colour choice overwriting it would show up
    // below.
    m_world->waterOptions[1].Alpha = 0.25f;
    Show();
    Choose(*m_manager, D::IDC_TECHNIQUE, 1);
    ChooseColorScript colours;
    // The answer is queued before the button is pressed, because the dialog is answered during the
    // press itself.
    colours.Answer(ui::Rgb{255, 128, 0});
    Press(*m_manager, D::IDC_COLOR);
    ASSERT_EQ(colours.Calls().size(), 1u);
    EXPECT_EQ(colours.Calls()[0], (ui::Rgb{0, 0, 0})) << "the dialog opens on black";
    EXPECT_EQ(Text(*m_manager, D::IDC_RED), "255");
    EXPECT_EQ(Text(*m_manager, D::IDC_GREEN), "128");
    EXPECT_EQ(Text(*m_manager, D::IDC_BLUE), "0");
    // A reference, so the checks after the cancelled dialog and the typed byte read the world's
    // current values.
    const SWaterOption& record = m_world->waterOptions[1];
    EXPECT_FLOAT_EQ(record.Red, 1.0f);
    // The record holds parts from 0 to 1: 128 / 255 = 0.50196, compared with a tolerance because
    // the decimal is rounded.
    EXPECT_NEAR(record.Green, 0.50196f, 1e-5f);
    EXPECT_EQ(record.Blue, 0.0f);
    EXPECT_FLOAT_EQ(record.Alpha, 0.25f);
    EXPECT_EQ(m_manager->FindWindow(D::IDC_SWATCH)->GetBackgroundColour(), wxColour(255, 128, 0));
    // Cancelled, nothing changes.
    colours.Cancel();
    Press(*m_manager, D::IDC_COLOR);
    EXPECT_FLOAT_EQ(record.Red, 1.0f);
    // A typed colour byte goes into the record too.
    Type(*m_manager, D::IDC_BLUE, "51");
    // 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(record.Blue, 0.2f);
}

TEST_F(WaterManagerTest, EachTechniqueShowsItsOwnRecord) {
    for (int t = 0; t < 3; ++t) {
        SWaterOption& record = m_world->waterOptions[t];
        // Every record gets values of its own, so a field filled from the wrong technique is
        // noticed: technique 2 has height 12, red 0.4, Fresnel power 3 and 32 segments around.
        record.WaveHeight = 10.0f + static_cast<float>(t);
        record.Red = 0.2f * static_cast<float>(t);
        record.FresnelPow = 1.0f + static_cast<float>(t);
        record.AroundSegNum = 30 + t;
        record.HeightTexV = 4.0f + static_cast<float>(t);
    }
    Show();
    EXPECT_EQ(Selection(*m_manager, D::IDC_TECHNIQUE), 0);
    EXPECT_EQ(static_cast<wxListBox*>(m_manager->FindWindow(D::IDC_TECHNIQUE))->GetString(2),
              "technique2.0 2DRealTimeReflection");
    // Starting at 2 makes each step a real change from the selection before it, and ending at 1
    // leaves technique 1 selected for the typed value after the loop.
    for (int t : {2, 0, 1}) {
        Choose(*m_manager, D::IDC_TECHNIQUE, t);
        char height[16];
        std::snprintf(height, sizeof height, "%4.4f", 10.0 + t);
        EXPECT_EQ(Text(*m_manager, D::IDC_WAVE_HEIGHT), height) << t;
        // Red is shown as a byte value: 0.2 * 255 = 51 for technique 1. The expected text is
        // computed in float so that it rounds the same way as the record.
        EXPECT_EQ(Text(*m_manager, D::IDC_RED), wxString::Format("%g", 0.2f * static_cast<float>(t) * 255.0f).utf8_string())
            << t;
        EXPECT_EQ(Text(*m_manager, D::IDC_AROUND_SEG_NUM), std::to_string(30 + t)) << t;
        EXPECT_EQ(Text(*m_manager, D::IDC_HEIGHT_TEX_V), std::to_string(4 + t)) << t;
        EXPECT_EQ(m_engine->waterTechniqueOverride, t);
    }
    // A value typed for technique 1 stays with it.
    Type(*m_manager, D::IDC_FRESNEL_POW, "9");
    EXPECT_EQ(m_world->waterOptions[1].FresnelPow, 9.0f);
    // The other two records still hold what the first loop gave them, 1 and 3.
    EXPECT_EQ(m_world->waterOptions[0].FresnelPow, 1.0f);
    EXPECT_EQ(m_world->waterOptions[2].FresnelPow, 3.0f);
}

TEST_F(WaterManagerTest, EnableSeaOffEmptiesAndDisablesTheSeaFields) {
    Show();
    EXPECT_EQ(Text(*m_manager, D::IDC_MAIN_TEXTURE), m_world->GetWaterTextureName());
    // Copied into strings, so the later comparisons are against the names as they were before the
    // sea was switched off.
    const std::string names[4] = {m_world->GetWaterTextureName(), m_world->GetWaterNormalMapTech1Name(),
                                  m_world->GetWaterNormalMapTech2Name(), m_world->GetUnderWaterTextureName()};
    // Typed before the switch, since the field is disabled afterwards. Typing alone does not move
    // the mesh; the rebuild caused by the check box brings the vertices to -7.
    Type(*m_manager, D::IDC_SEA_LEVEL, "-7");
    CheckSea(false);
    EXPECT_EQ(m_world->seaEnabled, 0);
    EXPECT_EQ(MainGrid(m_world->seaWaterObjects[0])->GetVertex(0)->y, -7.0f) << "the sea is rebuilt";
    for (int id : {D::IDC_MAIN_TEXTURE, D::IDC_BUMP1_TEXTURE, D::IDC_BUMP2_TEXTURE, D::IDC_UNDER_WATER_TEXTURE}) {
        EXPECT_EQ(Text(*m_manager, id), "") << id;
        EXPECT_FALSE(m_manager->FindWindow(id)->IsEnabled()) << id;
    }
    for (int id : {D::IDC_AROUND_SEG_NUM, D::IDC_ALONG_SEG_NUM, D::IDC_WIDTH_TEX_U, D::IDC_HEIGHT_TEX_V, D::IDC_SEA_LEVEL,
                   D::IDC_MAIN_GET, D::IDC_BUMP1_GET})
        EXPECT_FALSE(m_manager->FindWindow(id)->IsEnabled()) << id;
    // Only the first two Get buttons follow the switch; these two stay enabled with the sea off.
    EXPECT_TRUE(m_manager->FindWindow(D::IDC_BUMP2_GET)->IsEnabled());
    EXPECT_TRUE(m_manager->FindWindow(D::IDC_UNDER_WATER_GET)->IsEnabled());
    // Emptying the fields must not empty the world's names, because switching the sea on again
    // refills the fields from them.
    EXPECT_EQ(m_world->GetWaterTextureName(), names[0]);
    EXPECT_EQ(m_world->GetUnderWaterTextureName(), names[3]);
    CheckSea(true);
    EXPECT_EQ(m_world->seaEnabled, 1);
    EXPECT_EQ(Text(*m_manager, D::IDC_BUMP2_TEXTURE), names[2]);
    EXPECT_TRUE(m_manager->FindWindow(D::IDC_SEA_LEVEL)->IsEnabled());
}

TEST_F(WaterManagerTest, TheEngineDrawsTheChosenTechniqueOnlyWhileShown) {
    // -1 is the override's value while the window does not impose a technique.
    EXPECT_EQ(m_engine->waterTechniqueOverride, -1);
    struct Row {
        const char* name;
        std::function<void()> hide;
    };
    // Each way of hiding has its own path into the window, and all of them must give the override
    // back.
    const Row rows[] = {
        {"Close", [&] { Press(*m_manager, D::IDC_CLOSE); }},
        {"Escape",
         [&] {
             // The key press is built by hand and handed to the window's event handler, with the
             // window as its source.
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(m_manager);
             m_manager->GetEventHandler()->ProcessEvent(key);
         }},
        {"close box", [&] { m_manager->Close(); }},
        {"ShowFloating (FALSE)", [&] { m_manager->ShowFloating(false); }},
    };
    for (const Row& row : rows) {
        // Show is needed on every pass because the pass before ended with the window hidden.
        for (int t = 0; t < 3; ++t) {
            Show();
            Choose(*m_manager, D::IDC_TECHNIQUE, t);
            EXPECT_EQ(m_engine->waterTechniqueOverride, t) << row.name;
            row.hide();
            EXPECT_FALSE(m_manager->IsShown()) << row.name;
            EXPECT_EQ(m_engine->waterTechniqueOverride, -1) << row.name << " " << t;
        }
    }
    // The technique survives hiding.
    Show();
    // Technique 2 was the last choice made in the loop above.
    EXPECT_EQ(Selection(*m_manager, D::IDC_TECHNIQUE), 2);
    EXPECT_EQ(m_engine->waterTechniqueOverride, 2);

    // Another document while shown.
    auto* second = static_cast<CWJEditDoc*>(m_manager->GetDocument()->GetDocumentManager()->CreateNewDocument());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->m_pEngine, nullptr);
    // Written before the document is handed over, so the height field can prove that the window
    // reread its record from the new world.
    second->m_pEngine->world->waterOptions[2].WaveHeight = 42.0f;
    m_manager->SetDocument(second);
    // Changing documents must release the first engine as well as claim the second; otherwise the
    // first would keep drawing the forced technique.
    EXPECT_EQ(m_engine->waterTechniqueOverride, -1);
    EXPECT_EQ(second->m_pEngine->waterTechniqueOverride, 2);
    EXPECT_EQ(Text(*m_manager, D::IDC_WAVE_HEIGHT), "42.0000");
    m_manager->ShowFloating(false);
    EXPECT_EQ(second->m_pEngine->waterTechniqueOverride, -1);
    // A modified wxDocument asks about saving when it is closed, so the mark is cleared to keep
    // that question out of the teardown.
    second->Modify(false);
}

TEST_F(WaterManagerTest, ApplyRebuildsTheSea) {
    Show();
    Type(*m_manager, D::IDC_AROUND_SEG_NUM, "6");
    Type(*m_manager, D::IDC_SEA_LEVEL, "-4");
    EXPECT_EQ(m_world->waterOptions[0].AroundSegNum, 6);
    EXPECT_EQ(m_world->seaLevel, -4.0f);
    // The count is taken before Apply for comparison; the mesh with 6 segments around must have
    // fewer polygons.
    const int polygons = MainGrid(m_world->seaWaterObjects[0])->GetPolygonNum();
    EXPECT_NE(MainGrid(m_world->seaWaterObjects[0])->GetVertex(0)->y, -4.0f) << "not rebuilt before Apply";
    Press(*m_manager, D::IDC_APPLY);
    ASSERT_NE(m_world->seaWaterObjects[0], nullptr);
    // The object is fetched from the world again, since a pointer kept from before the rebuild
    // might no longer be valid.
    EXPECT_EQ(MainGrid(m_world->seaWaterObjects[0])->GetVertex(0)->y, -4.0f);
    EXPECT_LT(MainGrid(m_world->seaWaterObjects[0])->GetPolygonNum(), polygons);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WaterManagerTest, GetTextureNamesTheSeaTexture) {
    Show();
    struct Row {
        int button;
        int field;
        // Plain function pointers that look the name and object up at each use. The lambdas for
        // the name spell out their return type because the conversion needs an exact match.
        const char* (*name)(CWorld&);
        CWJObject* (*object)(CWorld&);
        int layer;
    };
    // The main and under water textures go into layer 0, the two normal maps into layer 3 of the
    // sea objects for techniques 1 and 2.
    const Row rows[] = {
        {D::IDC_MAIN_GET, D::IDC_MAIN_TEXTURE, [](CWorld& w) -> const char* { return w.GetWaterTextureName(); },
         [](CWorld& w) { return w.seaWaterObjects[0]; }, 0},
        {D::IDC_BUMP1_GET, D::IDC_BUMP1_TEXTURE, [](CWorld& w) -> const char* { return w.GetWaterNormalMapTech1Name(); },
         [](CWorld& w) { return w.seaWaterObjects[1]; }, 3},
        {D::IDC_BUMP2_GET, D::IDC_BUMP2_TEXTURE, [](CWorld& w) -> const char* { return w.GetWaterNormalMapTech2Name(); },
         [](CWorld& w) { return w.seaWaterObjects[2]; }, 3},
        {D::IDC_UNDER_WATER_GET, D::IDC_UNDER_WATER_TEXTURE,
         [](CWorld& w) -> const char* { return w.GetUnderWaterTextureName(); }, [](CWorld& w) { return w.underWaterObject; },
         0},
    };
    // Without a current texture: the message, nothing changes.
    SetCurrentTexture(nullptr);
    for (const Row& row : rows) {
        const std::string before = row.name(*m_world);
        // A fresh script for each row, so exactly one box is counted per press.
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Press(*m_manager, row.button);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << row.button;
        EXPECT_EQ(boxes.Boxes()[0].text, "There are no current texture. Please select any texture in Texture manager");
        EXPECT_EQ(row.name(*m_world), before);
    }
    // A refused Get must not mark the document as modified.
    EXPECT_FALSE(m_doc->IsModified());
    SetCurrentTexture(m_other);
    for (const Row& row : rows) {
        Press(*m_manager, row.button);
        EXPECT_STREQ(row.name(*m_world), "sky.tga") << row.button;
        EXPECT_EQ(Text(*m_manager, row.field), "sky.tga") << row.button;
        CWJObject* object = row.object(*m_world);
        ASSERT_NE(object, nullptr);
        CPolygon* polygon = MainGrid(object)->GetPolygon(0);
        ASSERT_NE(polygon, nullptr);
        // The name alone is not enough: the polygon of the existing sea object must already use
        // the new texture.
        EXPECT_EQ(polygon->GetTexture(row.layer), m_other) << row.button;
    }
    // Without the sea objects only the name is stored.
    for (CWJObject*& object : m_world->seaWaterObjects) {
        // The loop variable refers to the world's own pointer, so clearing it after the delete
        // leaves the world without a dangling object.
        delete object;
        object = nullptr;
    }
    SetCurrentTexture(m_texture);
    Press(*m_manager, D::IDC_MAIN_GET);
    EXPECT_STREQ(m_world->GetWaterTextureName(), "rock.tga");
}

}  // namespace
