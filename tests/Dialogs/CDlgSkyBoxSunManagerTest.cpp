// The sky box and sun manager shown on the main frame: textures from the
// current texture, the sun switches and what they enable, the numbers with
// their range checks, the glare list and "Default".
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"

#include "tests/Dialogs/EnvironmentFixture.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

using D = CDlgSkyBoxSunManager;

// The window belongs to the main frame and isn't made by the test: it is taken from there, tied to
// the document, shown when a test asks and hidden at the end. Tests write to m_world before Show,
// because the controls take their values from the world when the window appears.
class SkyBoxSunManagerTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // A failed ASSERT in the base only leaves the base's own SetUp, so the failure has to be
        // asked for here before m_frame is used.
        ASSERT_FALSE(HasFatalFailure());
        m_manager = m_frame->m_pSkyBoxSunManager;
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetDocument(m_doc);
    }
    void TearDown() override {
        // Hidden first, before the base takes down what the window works on.
        m_manager->ShowFloating(false);
        EnvironmentTest::TearDown();
    }
    void Show() {
        m_manager->ShowFloating(true);
        // Showing may take a few events, so the tests go on only once the window is really on
        // screen.
        ASSERT_TRUE(PumpUntil([&] { return m_manager->IsShownOnScreen(); }));
    }
    bool Enabled(int id) { return m_manager->FindWindow(id)->IsEnabled(); }
    // Sets the state, then sends the matching command, since setting alone sends none. For a radio
    // button "on" is not used: it can only be switched on, and it goes off when its partner is
    // chosen.
    void Check(int id, bool on) {
        wxWindow* control = Control(*m_manager, id);
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            box->SetValue(on);
            Send(control, wxEVT_CHECKBOX, on ? 1 : 0);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
            radio->SetValue(true);
            Send(control, wxEVT_RADIOBUTTON, 1);
        }
    }

    CDlgSkyBoxSunManager* m_manager = nullptr;
};

// Each row writes a sun state into the world, shows the window, compares the enabled controls and
// hides the window again, so the next Show has to read the world anew.
TEST_F(SkyBoxSunManagerTest, TheSunSwitchesEnableTheirControls) {
    struct Row {
        const char* name;
        std::uint8_t enabled;
        std::uint8_t kind;
        // What must be enabled: the two kind buttons, the radius, the DR numbers and the HDR
        // controls. The radius goes with either kind, the last two exclude each other.
        bool radios, radius, dr, hdr;
    };
    const Row rows[] = {
        {"sun off", 0, 1, false, false, false, false},
        {"DR sun", 1, 1, true, true, true, false},
        {"HDR sun", 1, 2, true, true, false, true},
        {"another kind counts as HDR", 1, 5, true, true, false, true},
    };
    for (const Row& row : rows) {
        m_world->sunEnabled = row.enabled;
        m_world->sunKind = row.kind;
        Show();
        auto* hdrRadio = static_cast<wxRadioButton*>(m_manager->FindWindow(D::IDC_HDR_SUN));
        // The kind is shown even with the sun off. Only 1 is DR; 5 lights the HDR button just as 2
        // does.
        EXPECT_EQ(hdrRadio->GetValue(), row.kind != 1) << row.name;
        EXPECT_EQ(static_cast<wxCheckBox*>(m_manager->FindWindow(D::IDC_ENABLE_SUN))->GetValue(), row.enabled != 0);
        // The sun's own switch and the texture buttons don't depend on the sun: they stay enabled
        // in every row, "sun off" included.
        EXPECT_TRUE(Enabled(D::IDC_ENABLE_SUN)) << row.name;
        EXPECT_TRUE(Enabled(D::IDC_TOP_GET)) << row.name;
        EXPECT_TRUE(Enabled(D::IDC_SUN_GET)) << row.name;
        EXPECT_EQ(Enabled(D::IDC_DR_SUN), row.radios) << row.name;
        EXPECT_EQ(Enabled(D::IDC_HDR_SUN), row.radios) << row.name;
        EXPECT_EQ(Enabled(D::IDC_RADIUS), row.radius) << row.name;
        for (int id : {D::IDC_SUN_RED, D::IDC_SUN_ALPHA, D::IDC_SUN_STRENGTH, D::IDC_SUN_SHININESS})
            EXPECT_EQ(Enabled(id), row.dr) << row.name << " " << id;
        for (int id : {D::IDC_HDR_KEY, D::IDC_TIME_ADAPTATION, D::IDC_INTENSITY_RED, D::IDC_EMISSIVE_BLUE, D::IDC_GLARE,
                       D::IDC_BRIGHT_PASS_SUBTRACTION, D::IDC_WATER_FAR_LIGHTING, D::IDC_BLOOM_INTENSITY,
                       D::IDC_GLARE_INTENSITY})
            EXPECT_EQ(Enabled(id), row.hdr) << row.name << " " << id;
        m_manager->ShowFloating(false);
    }
    EXPECT_EQ(m_world->sunKind, 5) << "showing writes nothing";
}

TEST_F(SkyBoxSunManagerTest, SwitchesGoIntoTheWorld) {
    m_world->sunEnabled = 1;
    m_world->sunKind = 1;
    Show();
    // Starts from DR, so the switch to HDR is a real change: the kind becomes 2, and the enabled
    // controls swap without the window being shown again.
    Check(D::IDC_HDR_SUN, true);
    EXPECT_EQ(m_world->sunKind, 2);
    EXPECT_TRUE(Enabled(D::IDC_HDR_KEY));
    EXPECT_FALSE(Enabled(D::IDC_SUN_RED));
    Check(D::IDC_DR_SUN, true);
    EXPECT_EQ(m_world->sunKind, 1);
    EXPECT_FALSE(Enabled(D::IDC_HDR_KEY));
    EXPECT_TRUE(Enabled(D::IDC_SUN_RED));
    Check(D::IDC_ENABLE_SUN, false);
    EXPECT_EQ(m_world->sunEnabled, 0);
    // Neither kind matters once the sun is off: even the radius, common to both, is disabled.
    EXPECT_FALSE(Enabled(D::IDC_RADIUS));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(SkyBoxSunManagerTest, NumbersAreStoredWhenLeftAndRangesRefuse) {
    m_world->sunEnabled = 1;
    m_world->sunKind = 2;
    // A known start inside the range, which the refused "2" further down must leave as it is.
    m_world->hdrSettings.BloomIntensity = 0.5f;
    Show();
    struct Row {
        int id;
        const char* typed;
        // Points into the world itself, so a row can be checked right after its field has been
        // typed.
        float* value;
        float stored;
    };
    const Row rows[] = {
        {D::IDC_RADIUS, "75", &m_world->sunRadius, 75.0f},
        {D::IDC_HDR_KEY, "0.25", &m_world->hdrSettings.Key, 0.25f},
        {D::IDC_TIME_ADAPTATION, "10000", &m_world->hdrSettings.TimeAdaptation, 10000.0f},
        {D::IDC_INTENSITY_GREEN, "65504", &m_world->hdrSettings.IntensityGreen, 65504.0f},
        {D::IDC_EMISSIVE_RED, "12", &m_world->hdrSettings.EmissiveRed, 12.0f},
        {D::IDC_SKY_BOX_FAR_LIGHTING, "999", &m_world->hdrSettings.SkyBoxFarLightingCoeff, 999.0f},
        {D::IDC_GLARE_INTENSITY, "0.75", &m_world->hdrSettings.GlareIntensity, 0.75f},
    };
    // 10000 for the time adaptation is the upper end named in its message, so the end itself is
    // accepted. These rows also leave the values that the refusals below must keep.
    for (const Row& row : rows) {
        Type(*m_manager, row.id, row.typed);
        EXPECT_EQ(*row.value, row.stored) << row.id;
    }
    struct Refused {
        int id;
        const char* typed;
        const char* message;
        float* value;
    };
    const Refused refused[] = {
        {D::IDC_BLOOM_INTENSITY, "2", "Enter a number between 0 and 1.", &m_world->hdrSettings.BloomIntensity},
        {D::IDC_TIME_ADAPTATION, "-1", "Enter a number between 0 and 10000.", &m_world->hdrSettings.TimeAdaptation},
        {D::IDC_RADIUS, "big", "Enter a number.", &m_world->sunRadius},
    };
    MessageBoxScript boxes;
    for (const Refused& row : refused) {
        // Read at run time: 0.5 for the bloom, then 10000 and 75, both stored by the rows above.
        const float before = *row.value;
        // Cleared for each row, so Boxes()[0] is this row's message and not an older one.
        boxes.Clear();
        boxes.Answer(win32::IDOK);
        // The user goes into the field first: the field left before is
        // committed then, not when the message gives the focus back.
        m_manager->FindWindow(row.id)->SetFocus();
        PumpPending();
        Type(*m_manager, row.id, row.typed);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); })) << row.id;
        EXPECT_EQ(boxes.Boxes()[0].text, row.message);
        EXPECT_EQ(*row.value, before) << row.id;
        // The user corrects the field.
        static_cast<wxTextCtrl*>(m_manager->FindWindow(row.id))->ChangeValue(wxString::Format("%g", before));
        PumpPending();
    }
    // Counts the last row only, because the boxes are cleared at the start of each.
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "one message per refusal";
}

TEST_F(SkyBoxSunManagerTest, GetCurrentPutsTheTextureOnEachFace) {
    Show();
    // Without a current texture nothing happens, and no message.
    SetCurrentTexture(nullptr);
    Press(*m_manager, D::IDC_TOP_GET);
    EXPECT_EQ(m_world->GetSkyBoxTopTexture(), nullptr);
    EXPECT_FALSE(m_doc->IsModified());
    SetCurrentTexture(m_other);
    struct Row {
        int button;
        int field;
        // The getter of the face that the button must fill, so one loop serves all seven textures.
        CTexture* (CWorld::*get)() const;
    };
    const Row rows[] = {
        {D::IDC_TOP_GET, D::IDC_TOP, &CWorld::GetSkyBoxTopTexture},
        {D::IDC_BACK_GET, D::IDC_BACK, &CWorld::GetSkyBoxBackTexture},
        {D::IDC_LEFT_GET, D::IDC_LEFT, &CWorld::GetSkyBoxLeftTexture},
        {D::IDC_RIGHT_GET, D::IDC_RIGHT, &CWorld::GetSkyBoxRightTexture},
        {D::IDC_FRONT_GET, D::IDC_FRONT, &CWorld::GetSkyBoxFrontTexture},
        {D::IDC_BOTTOM_GET, D::IDC_BOTTOM, &CWorld::GetSkyBoxBottomTexture},
        {D::IDC_SUN_GET, D::IDC_SUN, &CWorld::GetSunTexture},
    };
    // The rows are pressed in order, and the face after the current one must still be empty. A
    // button that filled a neighbour further on would be caught before that neighbour's own turn.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        Press(*m_manager, rows[i].button);
        // Copied out: GCC's bounds check misreads a call through a
        // member-function pointer read from an array.
        const auto get = rows[i].get;
        EXPECT_EQ((m_world->*get)(), m_other) << rows[i].button;
        EXPECT_EQ(Text(*m_manager, rows[i].field), "sky.tga") << rows[i].button;
        // The last row has no face after it to look at.
        if (i + 1 < std::size(rows)) {
            const auto next = rows[i + 1].get;
            EXPECT_EQ((m_world->*next)(), nullptr) << "the next face is not touched";
            EXPECT_EQ(Text(*m_manager, rows[i + 1].field), "");
        }
    }
    // The name is kept in the world's slot too, compared by its characters and not by its address.
    EXPECT_STREQ(m_world->sunSlot.name, "sky.tga");
    EXPECT_TRUE(m_doc->IsModified());
    // Shown again, the names come from the world.
    m_manager->ShowFloating(false);
    Show();
    EXPECT_EQ(Text(*m_manager, D::IDC_FRONT), "sky.tga");
}

// The sea reflects the sky through its own cube map, drawn of the sky box.
// A face of the sky changed with a click on "Get Current" is in that map at
// once: the map is taken anew, its six faces drawing the new texture, and
// read back into the sea's picture. The sun, which the map does not show,
// takes no new map.
TEST_F(SkyBoxSunManagerTest, ANewSkyFaceIsTakenIntoTheSeasCubeMapAtOnce) {
    // Tells the fake driver to expect the call that makes a cube map.
    m_fake.Expect(&DriverTable::CreateRenderTargetCubeTexture);
    CWJObject* sea = m_world->seaWaterObjects[1];
    ASSERT_NE(sea, nullptr);
    Show();
    SetCurrentTexture(m_other);
    // Uses the real mouse, unlike Press in the other tests. The modified flag and the recorded
    // calls are cleared first: the flag then signals that this click has been handled, and the
    // calls left afterwards are those it caused.
    auto click = [&](int id) {
        wxWindow* button = Control(*m_manager, id);
        ASSERT_NE(button, nullptr);
        m_doc->Modify(false);
        m_fake.ClearCalls();
        wxUIActionSimulator mouse;
        // The middle of the button in screen coordinates, which the simulated mouse needs.
        const wxPoint middle = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        mouse.MouseMove(middle);
        // The pointer moves with a delay; a click sent too early could land beside the button.
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == middle; }));
        mouse.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return m_doc->IsModified(); })) << id;
    };
    // The sky drawn into the faces of a cube map: the textures of the
    // triangles drawn between each face's push and its pop, and the pictures
    // read back.
    struct Taken {
        std::vector<const void*> drawn;
        std::vector<const void*> readBack;
    };
    // Walks through the recorded calls in order. The flag is on between a push and the next pop,
    // so sky triangles drawn into the normal view are not counted.
    auto taken = [&] {
        Taken t;
        bool inFace = false;
        for (const FakeDriverCall& call : m_fake.Calls()) {
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::PushCubeRenderTarget)) inFace = true;
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::PopRenderTarget)) inFace = false;
            if (inFace && call.slot == FakeDriver::SlotIndex(&DriverTable::DrawTexturedTriangle))
                t.drawn.push_back(call.Ptr(4));
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::ReadBackCubeRenderTarget))
                t.readBack.push_back(call.Ptr(0));
        }
        return t;
    };

    // The sun comes before any sky face, while the sky is still empty, so the triangle counts
    // below start from nothing.
    click(D::IDC_SUN_GET);
    ASSERT_EQ(m_world->GetSunTexture(), m_other);
    EXPECT_TRUE(taken().readBack.empty()) << "the sun is not in the sea's map";

    click(D::IDC_TOP_GET);
    ASSERT_EQ(m_world->GetSkyBoxTopTexture(), m_other);
    // Kept as a copy, because the next click clears the recorded calls.
    const Taken top = taken();
    const CTexturePack* pack = sea->GetCubMapEnvTextures();
    ASSERT_NE(pack, nullptr);
    // One read-back for one click: the map is taken once, not once for each of its faces.
    ASSERT_EQ(top.readBack.size(), 1u);
    EXPECT_EQ(top.readBack[0], pack->GetTexture(0));
    // The only face of the sky: two triangles in each of the six faces.
    EXPECT_EQ(top.drawn, std::vector<const void*>(12, m_other));

    // A second face: the map is taken again, now with both.
    click(D::IDC_FRONT_GET);
    const Taken front = taken();
    ASSERT_EQ(front.readBack.size(), 1u);
    // The textures are asked of the sea again, not taken from the pack fetched before the second
    // click.
    EXPECT_EQ(front.readBack[0], sea->GetCubMapEnvTextures()->GetTexture(0));
    // Two sky faces of two triangles each, in six cube faces: 2 * 2 * 6 = 24. Both carry the same
    // texture.
    EXPECT_EQ(front.drawn, std::vector<const void*>(24, m_other));
}

TEST_F(SkyBoxSunManagerTest, GlareListShowsTheCycleAndStoresThePick) {
    m_world->sunEnabled = 1;
    m_world->sunKind = 2;
    m_world->hdrSettings.GlareType = 13;
    Show();
    EXPECT_EQ(Selection(*m_manager, D::IDC_GLARE), 1);
    EXPECT_EQ(static_cast<wxChoice*>(m_manager->FindWindow(D::IDC_GLARE))->GetStringSelection(), "Camera");
    EXPECT_EQ(m_world->hdrSettings.GlareType, 13) << "shown, not stored";
    // A pick stores the line's index as it is, replacing the 13.
    Choose(*m_manager, D::IDC_GLARE, 8);
    EXPECT_EQ(m_world->hdrSettings.GlareType, 8);
}

// Values inside and outside the HDR record are all moved away from their usual state first, so
// that one press shows which of them it resets.
TEST_F(SkyBoxSunManagerTest, DefaultResetsTheHDRRecordOnly) {
    m_world->SetSkyBoxTopTexture(m_other);
    m_world->sunEnabled = 1;
    m_world->sunKind = 2;
    m_world->sunRadius = 33.0f;
    m_world->hdrSettings.Key = 0.9f;
    m_world->hdrSettings.GlareType = 7;
    m_world->hdrSettings.BloomIntensity = 0.1f;
    Show();
    Press(*m_manager, D::IDC_DEFAULT);
    // 0.38 has no exact float, hence the tolerant comparison; the 1.0 of the bloom is exact.
    EXPECT_FLOAT_EQ(m_world->hdrSettings.Key, 0.38f);
    EXPECT_EQ(m_world->hdrSettings.GlareType, 0);
    EXPECT_EQ(m_world->hdrSettings.BloomIntensity, 1.0f);
    // The controls must follow the reset at once, without the window being shown again.
    EXPECT_EQ(Text(*m_manager, D::IDC_HDR_KEY), "0.38");
    EXPECT_EQ(static_cast<wxChoice*>(m_manager->FindWindow(D::IDC_GLARE))->GetStringSelection(), "Disable");
    // The sky texture, the radius and the kind lie outside the record and keep what the test gave
    // them.
    EXPECT_EQ(m_world->GetSkyBoxTopTexture(), m_other);
    EXPECT_EQ(Text(*m_manager, D::IDC_TOP), "sky.tga");
    EXPECT_EQ(m_world->sunRadius, 33.0f);
    EXPECT_EQ(m_world->sunKind, 2);
}

TEST_F(SkyBoxSunManagerTest, WithoutAWorldNothingHappens) {
    // Undoes the binding made in SetUp; m_world still exists and shows whether anything got
    // through.
    m_manager->SetDocument(nullptr);
    // A texture is at hand, so the only thing "Get Current" lacks is the world.
    SetCurrentTexture(m_other);
    Show();
    Press(*m_manager, D::IDC_TOP_GET);
    Press(*m_manager, D::IDC_DEFAULT);
    Check(D::IDC_ENABLE_SUN, false);
    Type(*m_manager, D::IDC_RADIUS, "5");
    EXPECT_EQ(m_world->GetSkyBoxTopTexture(), nullptr);
    // The test never writes this value: 1 is how the world starts, and the unticked box above
    // would have made it 0.
    EXPECT_EQ(m_world->sunEnabled, 1);
    EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
