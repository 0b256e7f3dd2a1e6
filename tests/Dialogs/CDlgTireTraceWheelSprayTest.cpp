// The tyre-trace and wheel-spray dialog run modally on the main frame: the
// surface choice, what the switches enable, the record each change reaches,
// the textures and "Default".
#include "WJEdit2/Dialogs/CDlgTireTraceWheelSpray.h"

#include "tests/Dialogs/EnvironmentFixture.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <cstring>
#include <functional>

namespace {

using SprayDlg = CDlgTireTraceWheelSpray;
// Runs the tyre-trace and wheel-spray dialog over the world's per-surface records and compares
// controls, records and the document's modified flag. Choosing a surface loads its record into the
// controls, and a later change to a control writes to that surface's record. Tests therefore
// prepare records before Run, choose a surface first inside the script, and read the records again
// once the dialog has closed. Nine surfaces are used, numbered 0 to 8.
constexpr int kGrass = 3;

class TireTraceWheelSprayTest : public EnvironmentTest {
protected:
    // Opens the dialog on the fixture's document, runs the script on the shown window and presses
    // OK. The script is queued first because DoModal does not return until the dialog has ended.
    void Run(const std::function<void(wxDialog&)>& script) {
        CDlgTireTraceWheelSpray dialog(m_frame);
        dialog.SetDocument(m_doc);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Particlies TireTrace&WheelSpray");
            script(shown);
            Press(shown, wxID_OK);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    static bool Enabled(wxDialog& d, int id) { return d.FindWindow(id)->IsEnabled(); }
    // Sets a check box or radio and sends the event a user's click would raise, since SetValue
    // alone raises none. The parameter "on" matters for check boxes only; a radio is turned on
    // whatever is passed.
    static void Click(wxDialog& d, int id, bool on = true) {
        wxWindow* control = Control(d, id);
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            box->SetValue(on);
            Send(control, wxEVT_CHECKBOX, on ? 1 : 0);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
            radio->SetValue(true);
            Send(control, wxEVT_RADIOBUTTON, 1);
        }
    }
    // Gives a reference into the live world, so a test can prepare a record and later see what the
    // dialog wrote to it. The surface number has to have a record, as the pointer is dereferenced
    // unchecked.
    STireTraceWheelSpray& Record(int surface) { return *m_world->GetTireTraceWheelSpray(surface); }
};

TEST_F(TireTraceWheelSprayTest, OpensWithoutASurfaceAndTheSwitchesDisabled) {
    Run([&](wxDialog& d) {
        auto* list = static_cast<wxListBox*>(d.FindWindow(SprayDlg::IDC_SURFACE));
        ASSERT_EQ(list->GetCount(), 9u);
        EXPECT_EQ(list->GetString(kGrass), "Grass");
        EXPECT_EQ(list->GetString(8), "Dirt");
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        for (int id : {SprayDlg::IDC_TIRE_TRACE_ENABLE, SprayDlg::IDC_WHEEL_SPRAY_ENABLE, SprayDlg::IDC_SOUND_ON_SKID, SprayDlg::IDC_SOUND_ON_MOTION})
            EXPECT_FALSE(Enabled(d, id)) << id;
        // The solid particle button works without a chosen surface, unlike the four switches
        // above.
        EXPECT_TRUE(Enabled(d, SprayDlg::IDC_SOLID_PARTICLE_GET));
        Choose(d, SprayDlg::IDC_SURFACE, kGrass);
        for (int id : {SprayDlg::IDC_TIRE_TRACE_ENABLE, SprayDlg::IDC_WHEEL_SPRAY_ENABLE, SprayDlg::IDC_SOUND_ON_SKID, SprayDlg::IDC_SOUND_ON_MOTION})
            EXPECT_TRUE(Enabled(d, id)) << id;
    });
}

TEST_F(TireTraceWheelSprayTest, TheSpraySwitchAndModeEnableTheirFields) {
    // The record starts with everything off, so the rows below begin from a known state whatever
    // the world's defaults are.
    Record(kGrass).wheelSprayEnabled = 0;
    Record(kGrass).wheelSprayOnMotion = 0;
    Record(kGrass).tireTraceEnabled = 0;
    Run([&](wxDialog& d) {
        Choose(d, SprayDlg::IDC_SURFACE, kGrass);
        // The order here matches the columns of Row::enabled: two skid fields, two motion fields,
        // then four that follow the spray switch alone.
        const int fields[] = {SprayDlg::IDC_RADIUS_ON_SKID, SprayDlg::IDC_INTENSITY_ON_SKID, SprayDlg::IDC_RADIUS_ON_MOTION,
                              SprayDlg::IDC_INTENSITY_ON_MOTION, SprayDlg::IDC_LIFETIME, SprayDlg::IDC_WHEEL_SPRAY_GET,
                              SprayDlg::IDC_WHEEL_SPRAY_ON_SKID, SprayDlg::IDC_WHEEL_SPRAY_ON_MOTION};
        struct Row {
            const char* name;
            std::function<void()> act;
            bool enabled[8];
        };
        // The rows act on one dialog in turn, so each builds on the state before it. Turning the
        // spray on with the skid mode enables columns 0 and 1, the motion mode moves that to
        // columns 2 and 3, and switching off clears all eight.
        const Row rows[] = {
            {"spray off", [] {}, {false, false, false, false, false, false, false, false}},
            {"spray on, on skid", [&] { Click(d, SprayDlg::IDC_WHEEL_SPRAY_ENABLE); },
             {true, true, false, false, true, true, true, true}},
            {"on motion", [&] { Click(d, SprayDlg::IDC_WHEEL_SPRAY_ON_MOTION); },
             {false, false, true, true, true, true, true, true}},
            {"spray off again", [&] { Click(d, SprayDlg::IDC_WHEEL_SPRAY_ENABLE, false); },
             {false, false, false, false, false, false, false, false}},
        };
        for (const Row& row : rows) {
            row.act();
            for (std::size_t i = 0; i < std::size(fields); ++i)
                EXPECT_EQ(Enabled(d, fields[i]), row.enabled[i]) << row.name << " " << fields[i];
        }
        // The tyre-trace texture button is still disabled after all the spray clicks: it follows
        // its own switch.
        EXPECT_FALSE(Enabled(d, SprayDlg::IDC_TIRE_TRACE_GET));
        Click(d, SprayDlg::IDC_TIRE_TRACE_ENABLE);
        EXPECT_TRUE(Enabled(d, SprayDlg::IDC_TIRE_TRACE_GET));
        EXPECT_TRUE(Enabled(d, SprayDlg::IDC_TIRE_TRACE_ON_MOTION));
    });
    // The mode picked while the spray was on stays in the record after the switch is turned off
    // again.
    EXPECT_EQ(Record(kGrass).wheelSprayOnMotion, 1);
    EXPECT_EQ(Record(kGrass).wheelSprayEnabled, 0);
    EXPECT_EQ(Record(kGrass).tireTraceEnabled, 1);
}

TEST_F(TireTraceWheelSprayTest, ChangesReachOnlyTheChosenSurface) {
    // Each surface gets its own lifetime, 100 to 108, so a value shown or written for the wrong
    // surface can be recognised.
    for (int s = 0; s < 9; ++s) {
        Record(s).sprayLifetime = 100 + s;
        Record(s).tireTraceOnMotion = 0;
        std::strcpy(Record(s).tireTraceTexture, "trace.tga");
    }
    // Both switches are on from the start because the texture buttons pressed below are enabled by
    // them.
    Record(kGrass).wheelSprayEnabled = 1;
    Record(kGrass).tireTraceEnabled = 1;
    SetCurrentTexture(m_texture);
    Run([&](wxDialog& d) {
        Choose(d, SprayDlg::IDC_SURFACE, kGrass);
        // The grass record holds 100 + 3 = 103.
        EXPECT_EQ(Text(d, SprayDlg::IDC_LIFETIME), "103");
        Type(d, SprayDlg::IDC_LIFETIME, "2500");
        Press(d, SprayDlg::IDC_TIRE_TRACE_GET);
        EXPECT_EQ(Text(d, SprayDlg::IDC_TIRE_TRACE_TEXTURE), "rock.tga");
        Press(d, SprayDlg::IDC_WHEEL_SPRAY_GET);
        Press(d, SprayDlg::IDC_SOLID_PARTICLE_GET);
        Click(d, SprayDlg::IDC_TIRE_TRACE_ON_MOTION);
        // Another surface shows its own record; nothing is written by choosing.
        Choose(d, SprayDlg::IDC_SURFACE, 0);
        EXPECT_EQ(Text(d, SprayDlg::IDC_LIFETIME), "100");
        EXPECT_EQ(Text(d, SprayDlg::IDC_TIRE_TRACE_TEXTURE), "trace.tga");
    });
    EXPECT_EQ(Record(kGrass).sprayLifetime, 2500);
    EXPECT_STREQ(Record(kGrass).tireTraceTexture, "rock.tga");
    EXPECT_STREQ(Record(kGrass).wheelSprayTextures[0], "rock.tga");
    EXPECT_STREQ(Record(kGrass).wheelSolidParticleTexture, "rock.tga");
    EXPECT_EQ(Record(kGrass).tireTraceOnMotion, 1);
    // These surfaces must still hold what the loop wrote. They include 2 and 4, the neighbours of
    // grass, where an index off by one would land, and 0, which was shown after the edits.
    for (int s : {0, 2, 4, 8}) {
        EXPECT_EQ(Record(s).sprayLifetime, 100 + s) << s;
        EXPECT_STREQ(Record(s).tireTraceTexture, "trace.tga") << s;
        EXPECT_EQ(Record(s).tireTraceOnMotion, 0) << s;
    }
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TireTraceWheelSprayTest, AModeFromAFileKeepsTheRadioAsItWas) {
    // Surface 0 puts the radio on "motion" first. The grass record then holds 7, which matches
    // neither radio, so the one already set must stay.
    Record(0).tireTraceEnabled = 1;
    Record(0).tireTraceOnMotion = 1;
    Record(kGrass).tireTraceEnabled = 1;
    Record(kGrass).tireTraceOnMotion = 7;
    Run([&](wxDialog& d) {
        Choose(d, SprayDlg::IDC_SURFACE, 0);
        Choose(d, SprayDlg::IDC_SURFACE, kGrass);
        EXPECT_TRUE(static_cast<wxRadioButton*>(d.FindWindow(SprayDlg::IDC_TIRE_TRACE_ON_MOTION))->GetValue());
        EXPECT_EQ(Record(kGrass).tireTraceOnMotion, 7) << "choosing writes nothing";
        // A sound switch is clicked, not a mode radio. Since a change writes the other controls as
        // well, the radio shown replaces the stored 7 by 1.
        Click(d, SprayDlg::IDC_SOUND_ON_SKID);
    });
    // The next change writes the radio shown.
    EXPECT_EQ(Record(kGrass).tireTraceOnMotion, 1);
    EXPECT_EQ(Record(kGrass).soundOnSkid, 1);
}

TEST_F(TireTraceWheelSprayTest, WithoutACurrentTextureTheMessageAndNothingChanges) {
    // The switches are on so that the trace and spray buttons are enabled and the lack of a
    // texture is what stops them.
    Record(kGrass).tireTraceEnabled = 1;
    Record(kGrass).wheelSprayEnabled = 1;
    std::strcpy(Record(kGrass).tireTraceTexture, "trace.tga");
    SetCurrentTexture(nullptr);
    MessageBoxScript boxes;
    // One answer for each of the three texture buttons pressed below.
    for (int i = 0; i < 3; ++i) boxes.Answer(win32::IDOK);
    Run([&](wxDialog& d) {
        Choose(d, SprayDlg::IDC_SURFACE, kGrass);
        for (int id : {SprayDlg::IDC_TIRE_TRACE_GET, SprayDlg::IDC_WHEEL_SPRAY_GET, SprayDlg::IDC_SOLID_PARTICLE_GET}) Press(d, id);
        EXPECT_EQ(Text(d, SprayDlg::IDC_TIRE_TRACE_TEXTURE), "trace.tga");
    });
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].text, "There are no current texture. Please select any texture in Texture manager");
    EXPECT_STREQ(Record(kGrass).tireTraceTexture, "trace.tga");
    // Choosing a surface and three refused presses must not mark the document as changed.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(TireTraceWheelSprayTest, DefaultResetsEverySurfaceAndTheGlobalNames) {
    // A separate world supplies the expected defaults, so the test repeats none of the numbers or
    // names.
    CWorld reference;
    reference.SetDefaultParticleTextures();
    // Every record is overwritten first, so a surface that "Default" skipped would keep 1, 99 or
    // "x.tga" and fail below.
    for (int s = 0; s < 9; ++s) {
        Record(s).sprayLifetime = 1;
        Record(s).sprayRadiusOnMotion = 99.0f;
        std::strcpy(Record(s).wheelSolidParticleTexture, "x.tga");
    }
    std::strcpy(m_world->waterSprayTextures[0], "x.tga");
    std::strcpy(m_world->waterSolidSprayTexture, "x.tga");
    std::strcpy(m_world->carBodySparkleTexture, "x.tga");
    std::strcpy(m_world->carBodyBigSparkleTexture, "x.tga");
    Run([&](wxDialog& d) {
        // Choosing surface 5 lets the test see that "Default" refreshes the controls shown as well
        // as the records.
        Choose(d, SprayDlg::IDC_SURFACE, 5);
        Press(d, SprayDlg::IDC_DEFAULT);
        EXPECT_EQ(Text(d, SprayDlg::IDC_LIFETIME), std::to_string(reference.GetTireTraceWheelSpray(5)->sprayLifetime));
    });
    for (int s = 0; s < 9; ++s) {
        const STireTraceWheelSpray& expected = *reference.GetTireTraceWheelSpray(s);
        EXPECT_EQ(Record(s).sprayLifetime, expected.sprayLifetime) << s;
        EXPECT_EQ(Record(s).sprayRadiusOnMotion, expected.sprayRadiusOnMotion) << s;
        EXPECT_STREQ(Record(s).wheelSolidParticleTexture, expected.wheelSolidParticleTexture) << s;
    }
    EXPECT_STREQ(m_world->waterSprayTextures[0], reference.waterSprayTextures[0]);
    EXPECT_STREQ(m_world->waterSolidSprayTexture, reference.waterSolidSprayTexture);
    EXPECT_STREQ(m_world->carBodySparkleTexture, reference.carBodySparkleTexture);
    EXPECT_STREQ(m_world->carBodyBigSparkleTexture, reference.carBodyBigSparkleTexture);
    // Makes sure that the name really changed, as the comparison above would also pass if the
    // reference itself held "x.tga".
    EXPECT_STRNE(m_world->carBodyBigSparkleTexture, "x.tga");
}

}  // namespace
