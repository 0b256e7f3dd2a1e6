// The light properties on the main frame: each page's controls write into
// the light when they change, with the pages' clamps and enabling rules, the
// colour dialog and the texture manager scripted, and the tab refresh rule.
#include "WJEdit2/Dialogs/CDlgLightProperties.h"

#include "WJEdit2/Dialogs/CDlgLightColorPage.h"
#include "WJEdit2/Dialogs/CDlgLightCommonPage.h"
#include "WJEdit2/Dialogs/CDlgLightCoronaPage.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/support/ui/PickerScripts.h"
#include "tests/support/TempDir.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

namespace {

// Opens the light properties dialog on a light created in the document's world and works its
// controls from a script inside the modal loop. SetUp makes the light, Run binds document and
// light to a new dialog, plays the script and closes the window, and the tests compare the
// controls with the light's own fields. The edits reach the light while the dialog is still open,
// so scripts can check m_light right after a control changes. Message boxes and colour choices are
// answered from queues filled before Run, and textures come from OfferedTexture. The last test
// carries the edited light through a saved file.
class LightPropertiesTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        // Its world is drawn at any paint.
        ExpectWorldOfObjectsViews(m_fake);
        FakeDriverFrameTest::SetUp();
        // A fatal assertion in the base SetUp returns only from there; without this check the
        // lines below would go on with a document that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_NE(m_doc->m_pEngine, nullptr);
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
        m_light = m_world->CreateNewLight();
        ASSERT_NE(m_light, nullptr);
        // Starts from an unmodified document, so that IsModified() at the end of a test tells of
        // the edits made through the dialog.
        m_doc->Modify(false);
    }
    void TearDown() override {
        // The edits made it modified; closing it must not ask.
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    // Runs the dialog on the light with the script inside it; the script
    // ends with "Close".
    void Run(const std::function<void(CDlgLightProperties&)>& script, CLight* light = nullptr,
             bool withDocument = true) {
        CDlgLightProperties dialog;
        dialog.SetDocument(withDocument ? m_doc : nullptr);
        // A default argument cannot name the member m_light, so null stands for it here. A call
        // that only wants to leave out the document passes null for the light and still gets
        // m_light.
        dialog.SetLight(light != nullptr ? light : m_light);
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog&) {
            script(dialog);
            // The "Close" button carries wxID_OK, which is why DoModal is expected to return IDOK.
            // Closing is not what stores the edits; they are in the light by then.
            Click(dialog.FindWindow(wxID_OK));
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    // A texture of one of the world's main packs, as the texture manager
    // offers them; null when it cannot be made.
    CTexture* OfferedTexture(const char* name) {
        CTexturePack* pack = m_world->CreateNewTexturePack();
        CTexture* texture = pack != nullptr ? pack->AddNewTexture() : nullptr;
        if (texture == nullptr) return nullptr;
        texture->SetName(name);
        m_frame->SetActiveDocument(m_doc);
        // The refresh comes after the texture has been added and named and the document made
        // active, so that the manager's list is built from the finished state.
        m_frame->m_pTextureManager->RefreshPackList();
        return texture;
    }
    CWorld* m_world = nullptr;
    CLight* m_light = nullptr;
};

TEST_F(LightPropertiesTest, EachSwitchWritesItsByte) {
    // The pointer to member lets one loop reach a different flag of the light for each check box.
    struct Row {
        int id;
        std::uint8_t CLight::*field;
    };
    const Row rows[] = {
        {CDlgLightCommonPage::IDC_DISABLE_LIGHT, &CLight::m_disabled},
        {CDlgLightCommonPage::IDC_GLOBAL_LIGHT, &CLight::m_globalLight},
        {CDlgLightCommonPage::IDC_RAY_TRACE, &CLight::m_rayTrace},
        {CDlgLightCommonPage::IDC_REAL_TIME_LIGHTING, &CLight::m_realTimeLighting},
        {CDlgLightCommonPage::IDC_SPOT_LIGHT, &CLight::m_spotLight},
    };
    Run([&](CDlgLightProperties& dialog) {
        CDlgLightCommonPage* page = dialog.GetCommonPage();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.id);
            Tick(page->GetDlgItem(row.id), true);
            EXPECT_EQ(m_light->*row.field, 1);
            // The other flags can be expected at 0 because each pass unticks its own switch before
            // the next one starts. A control wired to the wrong byte would show up here.
            for (const Row& other : rows) {
                if (other.id != row.id) {
                    EXPECT_EQ(m_light->*other.field, 0) << other.id;
                }
            }
            Tick(page->GetDlgItem(row.id), false);
            EXPECT_EQ(m_light->*row.field, 0);
        }
    });
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LightPropertiesTest, RadiusAndSpotAngleByFieldAndTrackbar) {
    // Set before the dialog opens, because the angle's field and trackbar are enabled only for a
    // spot light.
    m_light->m_spotLight = 1;
    Run([&](CDlgLightProperties& dialog) {
        CDlgLightCommonPage* page = dialog.GetCommonPage();
        wxWindow* radius = page->GetDlgItem(CDlgLightCommonPage::IDC_RADIUS);
        wxWindow* angle = page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_ANGLE);
        EXPECT_EQ(TextOf(radius), "5.0000");
        EXPECT_EQ(TextOf(angle), "45.0000");
        // The trackbar's 0 to 100 covers 0 to 180 degrees, 1.8 degrees a step: 45 / 1.8 = 25, and
        // position 50 further down gives 90.
        EXPECT_EQ(dynamic_cast<wxSlider*>(page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_ANGLE_SLIDER))->GetValue(), 25);

        // A step of the radius trackbar is worth 10 units, so position 10 stores 100.
        Slide(page->GetDlgItem(CDlgLightCommonPage::IDC_RADIUS_SLIDER), 10);
        EXPECT_FLOAT_EQ(m_light->m_radius, 100.f);
        EXPECT_EQ(TextOf(radius), "100.0000");
        EXPECT_EQ(m_light->m_spotAngle, 45.f);  // the other trackbar's value stays
        Slide(page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_ANGLE_SLIDER), 50);
        EXPECT_FLOAT_EQ(m_light->m_spotAngle, 90.f);
        EXPECT_FLOAT_EQ(m_light->m_radius, 100.f);

        struct Row {
            wxWindow* field;
            const char* typed;
            float stored;
            const char* shown;
        };
        // The rows build on one another and must keep their order. "ab" expects the 0 that "-5"
        // left behind, and "1e3" expects the 2500 of the row before it, since the exponent form is
        // refused like other text that is no plain number.
        const Row rows[] = {
            {angle, "200", 180.f, "180.0000"},  // clamped
            {angle, "-5", 0.f, "0.0000"},
            {angle, "ab", 0.f, "0.0000"},       // rejected: the value stays
            {radius, "-3", -3.f, "-3.0000"},    // no clamp
            {radius, "2500", 2500.f, "2500.0000"},
            {radius, "1e3", 2500.f, "2500.0000"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.typed);
            Type(row.field, row.typed);
            EXPECT_EQ(TextOf(row.field), row.shown);
            // The row holds only the window, so the light's field to compare is picked by which of
            // the two windows it is.
            EXPECT_EQ(row.field == angle ? m_light->m_spotAngle : m_light->m_radius, row.stored);
        }
        // The trackbar follows the typed radius (2500 / 10, shown at the end).
        EXPECT_EQ(dynamic_cast<wxSlider*>(page->GetDlgItem(CDlgLightCommonPage::IDC_RADIUS_SLIDER))->GetValue(), 100);
    });
}

TEST_F(LightPropertiesTest, SpotAngleOnlyForASpotLightAndNothingWithoutDocument) {
    Run([&](CDlgLightProperties& dialog) {
        CDlgLightCommonPage* page = dialog.GetCommonPage();
        wxWindow* angle = page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_ANGLE);
        wxWindow* bar = page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_ANGLE_SLIDER);
        // A new light is not a spot light, so the angle controls start disabled while the radius
        // can be edited.
        EXPECT_FALSE(angle->IsEnabled());
        EXPECT_FALSE(bar->IsEnabled());
        EXPECT_TRUE(page->GetDlgItem(CDlgLightCommonPage::IDC_RADIUS)->IsEnabled());
        Tick(page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_LIGHT), true);
        EXPECT_TRUE(angle->IsEnabled());
        EXPECT_TRUE(bar->IsEnabled());
        Tick(page->GetDlgItem(CDlgLightCommonPage::IDC_SPOT_LIGHT), false);
        EXPECT_FALSE(angle->IsEnabled());
    });
    // The light is still set in this run and only the document is absent, which alone must be
    // enough to disable the controls on the three pages.
    Run([&](CDlgLightProperties& dialog) {
        for (int id : {CDlgLightCommonPage::IDC_RADIUS, CDlgLightCommonPage::IDC_RADIUS_SLIDER,
                       CDlgLightCommonPage::IDC_NAME, CDlgLightCommonPage::IDC_X, CDlgLightCommonPage::IDC_SPOT_LIGHT})
            EXPECT_FALSE(dialog.GetCommonPage()->GetDlgItem(id)->IsEnabled()) << id;
        EXPECT_FALSE(dialog.GetColorPage()->GetDlgItem(CDlgLightColorPage::IDC_DIFFUSE_RED)->IsEnabled());
        EXPECT_FALSE(dialog.GetColorPage()->GetDlgItem(CDlgLightColorPage::IDC_DEFINE_DIFFUSE)->IsEnabled());
        EXPECT_FALSE(dialog.GetCoronaPage()->GetDlgItem(CDlgLightCoronaPage::IDC_USING_CORONA)->IsEnabled());
    }, nullptr, false);
}

TEST_F(LightPropertiesTest, NameAndPositionAtFocusLoss) {
    m_light->SetName("lamp");
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Run([&](CDlgLightProperties& dialog) {
        CDlgLightCommonPage* page = dialog.GetCommonPage();
        EXPECT_EQ(TextOf(page->GetDlgItem(CDlgLightCommonPage::IDC_NAME)), "lamp");
        Type(page->GetDlgItem(CDlgLightCommonPage::IDC_NAME), "street lamp");
        EXPECT_STREQ(m_light->GetName(), "street lamp");
        Type(page->GetDlgItem(CDlgLightCommonPage::IDC_X), "1.5");
        Type(page->GetDlgItem(CDlgLightCommonPage::IDC_Y), "-2");
        Type(page->GetDlgItem(CDlgLightCommonPage::IDC_Z), "7.25");
        EXPECT_EQ(m_light->m_position.x, 1.5f);
        EXPECT_EQ(m_light->m_position.y, -2.f);
        EXPECT_EQ(m_light->m_position.z, 7.25f);
        // Not a number: the standard message after the focus event, nothing stored.
        Type(page->GetDlgItem(CDlgLightCommonPage::IDC_Z), "high");
        // The box does not come up within the focus event itself, so pending events are pumped
        // until it has been recorded. The second wait lets the exchange finish with its message
        // before the script touches the field again.
        EXPECT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
        PumpUntil([] { return !ui::DataExchange::MessageOutstanding(); });
        EXPECT_EQ(m_light->m_position.z, 7.25f);
        // Puts a valid number back so that closing the dialog does not meet "high" again; exactly
        // one box is expected below. ChangeValue, unlike SetValue, sends no text event.
        dynamic_cast<wxTextCtrl*>(page->GetDlgItem(CDlgLightCommonPage::IDC_Z))->ChangeValue("7.25");
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number.");
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LightPropertiesTest, ColourChannelsAreClampedAndDefineTakesTheChosenColour) {
    // An alpha that the colour dialog cannot supply, as it returns only red, green and blue. It
    // must still be 77 after the diffuse colour has been replaced.
    m_light->m_diffuse.a = 77;
    ChooseColorScript colours;
    // The answers are used in order: the colour goes to the diffuse button, the cancel to the
    // ambient one.
    colours.Answer({10, 20, 30});
    colours.Cancel();
    Run([&](CDlgLightProperties& dialog) {
        CDlgLightColorPage* page = dialog.GetColorPage();
        EXPECT_EQ(TextOf(page->GetDlgItem(CDlgLightColorPage::IDC_DIFFUSE_GREEN)), "190");
        // Two pointers to member are chained: colour picks one of the light's colours, channel
        // picks the byte within it.
        struct Row {
            int id;
            const char* typed;
            std::uint8_t CColorRGBA::*channel;
            CColorRGBA CLight::*colour;
            int stored;
            const char* shown;
        };
        // The clamp has to come before the value is narrowed to a byte. Plain narrowing would turn
        // 300 into 44, -1 into 255 and 256 into 0, where 255, 0 and 255 are expected.
        const Row rows[] = {
            {CDlgLightColorPage::IDC_AMBIENT_RED, "300", &CColorRGBA::r, &CLight::m_ambient, 255, "255"},
            {CDlgLightColorPage::IDC_AMBIENT_GREEN, "-1", &CColorRGBA::g, &CLight::m_ambient, 0, "0"},
            {CDlgLightColorPage::IDC_SPECULAR_BLUE, "256", &CColorRGBA::b, &CLight::m_specular, 255, "255"},
            {CDlgLightColorPage::IDC_SPECULAR_RED, "12", &CColorRGBA::r, &CLight::m_specular, 12, "12"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.typed);
            Type(page->GetDlgItem(row.id), row.typed);
            EXPECT_EQ((m_light->*row.colour).*row.channel, row.stored);
            EXPECT_EQ(TextOf(page->GetDlgItem(row.id)), row.shown);
        }
        Click(page->GetDlgItem(CDlgLightColorPage::IDC_DEFINE_DIFFUSE));
        EXPECT_EQ(TextOf(page->GetDlgItem(CDlgLightColorPage::IDC_DIFFUSE_BLUE)), "30");
        Click(page->GetDlgItem(CDlgLightColorPage::IDC_DEFINE_AMBIENT));  // cancelled
    });
    EXPECT_EQ(m_light->m_diffuse.r, 10);
    EXPECT_EQ(m_light->m_diffuse.g, 20);
    EXPECT_EQ(m_light->m_diffuse.b, 30);
    EXPECT_EQ(m_light->m_diffuse.a, 77);
    // The cancelled choice leaves the ambient colour as typed, with red clamped to 255 and green
    // to 0.
    EXPECT_EQ(m_light->m_ambient.r, 255);
    EXPECT_EQ(m_light->m_ambient.g, 0);
    ASSERT_EQ(colours.Calls().size(), 2u);
    // The colour dialog is opened with black, not with the light's present diffuse colour, whose
    // green was shown as 190.
    EXPECT_EQ(colours.Calls()[0], (ui::Rgb{0, 0, 0}));  // starts black
}

TEST_F(LightPropertiesTest, CoronaRadiiUsingAndTexture) {
    // The texture is offered here but not selected, so the first press of the define button finds
    // no current texture.
    CTexture* flare = OfferedTexture("flare.tga");
    ASSERT_NE(flare, nullptr);
    CDlgTextureManager* textures = m_frame->m_pTextureManager;
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Run([&](CDlgLightProperties& dialog) {
        CDlgLightCoronaPage* page = dialog.GetCoronaPage();
        wxWindow* minimum = page->GetDlgItem(CDlgLightCoronaPage::IDC_MIN_RADIUS);
        wxWindow* maximum = page->GetDlgItem(CDlgLightCoronaPage::IDC_MAX_RADIUS);
        wxWindow* define = page->GetDlgItem(CDlgLightCoronaPage::IDC_DEFINE_CORONA);
        EXPECT_EQ(TextOf(minimum), "10.0000");
        // The corona is off in a new light, and its controls stay disabled until the check box is
        // ticked.
        EXPECT_FALSE(minimum->IsEnabled());
        EXPECT_FALSE(define->IsEnabled());
        Tick(page->GetDlgItem(CDlgLightCoronaPage::IDC_USING_CORONA), true);
        EXPECT_EQ(m_light->m_corona, 1);
        for (int id : {CDlgLightCoronaPage::IDC_MIN_RADIUS, CDlgLightCoronaPage::IDC_MAX_RADIUS,
                       CDlgLightCoronaPage::IDC_MIN_RADIUS_SLIDER, CDlgLightCoronaPage::IDC_MAX_RADIUS_SLIDER,
                       CDlgLightCoronaPage::IDC_DEFINE_CORONA})
            EXPECT_TRUE(page->GetDlgItem(id)->IsEnabled()) << id;

        // The corona radii stop at 50, unlike the light's own radius, which takes 2500.
        Type(maximum, "60");
        EXPECT_EQ(m_light->m_coronaMaxRadius, 50.f);
        EXPECT_EQ(TextOf(maximum), "50.0000");
        Type(minimum, "40");
        Type(maximum, "10");
        EXPECT_EQ(m_light->m_coronaMinRadius, 40.f);  // may exceed the maximum
        EXPECT_EQ(m_light->m_coronaMaxRadius, 10.f);
        // Here 0 to 100 on the trackbar covers radii 0 to 50, so a radius of 40 stands at 80, and
        // position 100 below gives 50.
        EXPECT_EQ(dynamic_cast<wxSlider*>(page->GetDlgItem(CDlgLightCoronaPage::IDC_MIN_RADIUS_SLIDER))->GetValue(), 80);
        Slide(page->GetDlgItem(CDlgLightCoronaPage::IDC_MAX_RADIUS_SLIDER), 100);
        EXPECT_EQ(m_light->m_coronaMaxRadius, 50.f);
        EXPECT_EQ(m_light->m_coronaMinRadius, 40.f);

        // No current texture: the message, nothing set.
        Click(define);
        EXPECT_EQ(m_light->m_coronaTexture, nullptr);
        // The selection changes while the dialog is open, so the page has to ask the texture
        // manager at the moment of the press and not keep what it found on opening.
        textures->SelectTexture(flare);
        ASSERT_EQ(textures->GetSelTexxture(), flare);
        Click(define);
        EXPECT_EQ(TextOf(page->GetDlgItem(CDlgLightCoronaPage::IDC_TEXTURE_NAME)), "flare.tga");
    });
    // A single box for two presses: the second one found a texture and raised no message.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "There are no current texture. Please select any texture in Texture manager");
    EXPECT_EQ(m_light->m_coronaTexture, flare);
    EXPECT_STREQ(m_light->GetTextureName(), "flare.tga");
}

TEST_F(LightPropertiesTest, SwitchingTabsRefreshesCommonAndColourButNotCorona) {
    Run([&](CDlgLightProperties& dialog) {
        wxNotebook* tabs = dialog.GetTabControl();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetPageCount(), 3u);
        EXPECT_EQ(tabs->GetPageText(2), "Corona Properties");
        // Changed behind the dialog's back.
        m_light->m_radius = 7.f;
        m_light->m_diffuse.r = 9;
        m_light->m_coronaMinRadius = 3.f;
        // SetSelection sends the page change events that a user's click would, which
        // ChangeSelection does not. The common page comes last, so it is entered anew after the
        // light was changed.
        for (int tab : {1, 2, 0}) tabs->SetSelection(tab);
        PumpPending();
        EXPECT_EQ(TextOf(dialog.GetCommonPage()->GetDlgItem(CDlgLightCommonPage::IDC_RADIUS)), "7.0000");
        EXPECT_EQ(TextOf(dialog.GetColorPage()->GetDlgItem(CDlgLightColorPage::IDC_DIFFUSE_RED)), "9");
        // The light holds 3 by now; the field still shows the 10 it was filled with on opening.
        EXPECT_EQ(TextOf(dialog.GetCoronaPage()->GetDlgItem(CDlgLightCoronaPage::IDC_MIN_RADIUS)), "10.0000");
    });
}

// With real keys: a new name typed, Tab, then Escape (the window's only
// button, "Close") keeps the name as it keeps a typed radius.
TEST_F(LightPropertiesTest, ANameTypedThenTabThenEscapeIsKept) {
    m_light->SetName("lamp");
    // Run is not used here because it clicks "Close" after the script, and this test needs Escape
    // itself to end the dialog.
    CDlgLightProperties dialog;
    dialog.SetDocument(m_doc);
    dialog.SetLight(m_light);
    ModalDriver modal;
    modal.RunInNextModal([&](wxDialog& shown) {
        CDlgLightCommonPage* page = dialog.GetCommonPage();
        // The simulator's keys go through the system to whatever window has the focus and arrive
        // later as events. Hence each step waits for its effect before the next key is sent.
        wxUIActionSimulator keys;
        for (const auto& [id, text] : {std::pair<int, const char*>{CDlgLightCommonPage::IDC_RADIUS, "12.5"},
                                       {CDlgLightCommonPage::IDC_NAME, "street lamp"}}) {
            auto* field = dynamic_cast<wxTextCtrl*>(page->GetDlgItem(id));
            ASSERT_NE(field, nullptr);
            field->SetFocus();
            ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
            // Selects the old text so that the typed text replaces it instead of being added to
            // it.
            field->SelectAll();
            keys.Text(text);
            ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == text; }));
            keys.Char(WXK_TAB);
            // Leaving the field is what stores its text, so Escape must not be sent until the
            // focus has moved on.
            ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() != field; }));
        }
        keys.Char(WXK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal(); })) << "Escape closes the window";
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    // Shows that the script was really played; the checks on the light mean nothing without it.
    EXPECT_EQ(modal.Pending(), 0u);
    EXPECT_EQ(m_light->m_radius, 12.5f);
    EXPECT_STREQ(m_light->GetName(), "street lamp");
    EXPECT_TRUE(m_doc->IsModified());
}

// Every field of the three pages, set through its control, is in the light
// and in the world environment file the project saves, and comes back from
// it. (The file keeps no light names: a light reads back with the name its
// creation gives it.)
TEST_F(LightPropertiesTest, EveryFieldOfThePagesSurvivesSaveAndReopen) {
    CTexture* flare = OfferedTexture("flare.tga");
    ASSERT_NE(flare, nullptr);
    // Selected before the dialog opens, so the define button takes it straight away and no message
    // box needs an answer.
    m_frame->m_pTextureManager->SelectTexture(flare);

    // The values index the pages array in the script below, so both must keep the same order.
    enum Page { kCommon, kColor, kCorona };
    // Each getter returns a float so that flags, colour bytes and radii fit in one table. The
    // expected numbers are exactly representable as float, so they can be compared for equality.
    // The same rows check the edited light first and the reopened one later.
    struct Row {
        Page page;
        int id;
        const char* typed;  // null: a check box, ticked
        std::function<float(const CLight&)> field;
        float expected;
    };
    using L = CLight;
    using C = CDlgLightColorPage;
    // The order matters where one control enables others: the spot light switch comes before the
    // angle, and the corona switch before its radii. The nine colour bytes all differ, so two
    // channels swapped in the dialog or in the file would be noticed.
    const Row rows[] = {
        {kCommon, CDlgLightCommonPage::IDC_DISABLE_LIGHT, nullptr, [](const L& l) { return l.m_disabled; }, 1},
        {kCommon, CDlgLightCommonPage::IDC_GLOBAL_LIGHT, nullptr, [](const L& l) { return l.m_globalLight; }, 1},
        {kCommon, CDlgLightCommonPage::IDC_RAY_TRACE, nullptr, [](const L& l) { return l.m_rayTrace; }, 1},
        {kCommon, CDlgLightCommonPage::IDC_REAL_TIME_LIGHTING, nullptr,
         [](const L& l) { return l.m_realTimeLighting; }, 1},
        {kCommon, CDlgLightCommonPage::IDC_SPOT_LIGHT, nullptr, [](const L& l) { return l.m_spotLight; }, 1},
        {kCommon, CDlgLightCommonPage::IDC_RADIUS, "12.5", [](const L& l) { return l.m_radius; }, 12.5f},
        {kCommon, CDlgLightCommonPage::IDC_SPOT_ANGLE, "30", [](const L& l) { return l.m_spotAngle; }, 30.f},
        {kCommon, CDlgLightCommonPage::IDC_X, "1.5", [](const L& l) { return l.m_position.x; }, 1.5f},
        {kCommon, CDlgLightCommonPage::IDC_Y, "-2", [](const L& l) { return l.m_position.y; }, -2.f},
        {kCommon, CDlgLightCommonPage::IDC_Z, "7.25", [](const L& l) { return l.m_position.z; }, 7.25f},
        {kColor, C::IDC_AMBIENT_RED, "11", [](const L& l) { return l.m_ambient.r; }, 11},
        {kColor, C::IDC_AMBIENT_GREEN, "12", [](const L& l) { return l.m_ambient.g; }, 12},
        {kColor, C::IDC_AMBIENT_BLUE, "13", [](const L& l) { return l.m_ambient.b; }, 13},
        {kColor, C::IDC_DIFFUSE_RED, "21", [](const L& l) { return l.m_diffuse.r; }, 21},
        {kColor, C::IDC_DIFFUSE_GREEN, "22", [](const L& l) { return l.m_diffuse.g; }, 22},
        {kColor, C::IDC_DIFFUSE_BLUE, "23", [](const L& l) { return l.m_diffuse.b; }, 23},
        {kColor, C::IDC_SPECULAR_RED, "31", [](const L& l) { return l.m_specular.r; }, 31},
        {kColor, C::IDC_SPECULAR_GREEN, "32", [](const L& l) { return l.m_specular.g; }, 32},
        {kColor, C::IDC_SPECULAR_BLUE, "33", [](const L& l) { return l.m_specular.b; }, 33},
        {kCorona, CDlgLightCoronaPage::IDC_USING_CORONA, nullptr, [](const L& l) { return l.m_corona; }, 1},
        {kCorona, CDlgLightCoronaPage::IDC_MIN_RADIUS, "3", [](const L& l) { return l.m_coronaMinRadius; }, 3.f},
        {kCorona, CDlgLightCoronaPage::IDC_MAX_RADIUS, "40", [](const L& l) { return l.m_coronaMaxRadius; }, 40.f},
    };
    Run([&](CDlgLightProperties& dialog) {
        CDlgTabPage* pages[] = {dialog.GetCommonPage(), dialog.GetColorPage(), dialog.GetCoronaPage()};
        for (const Row& row : rows) {
            wxWindow* control = pages[row.page]->GetDlgItem(row.id);
            if (row.typed != nullptr) Type(control, row.typed);
            else Tick(control, true);
            // Checked straight after each edit, so that a later mismatch in the reopened light
            // points to saving or loading and not to the dialog.
            EXPECT_EQ(row.field(*m_light), row.expected) << row.id;
        }
        // The name is set outside the table, being text and not kept in the file; it is compared
        // only with the light in memory.
        Type(pages[kCommon]->GetDlgItem(CDlgLightCommonPage::IDC_NAME), "street lamp");
        Click(pages[kCorona]->GetDlgItem(CDlgLightCoronaPage::IDC_DEFINE_CORONA));
    });
    EXPECT_STREQ(m_light->GetName(), "street lamp");
    EXPECT_STREQ(m_light->GetTextureName(), "flare.tga");

    TempDir folder;
    const std::string file = folder.File("track.we");
    ASSERT_EQ(m_world->SaveWorldEnvironment(file.c_str()), 1);
    // A separate world, so what it holds after opening comes from the file and not from the light
    // edited above.
    CWorld reopened;
    ASSERT_EQ(reopened.OpenWorldEnvironment(file.c_str()), 1);
    // SetUp made the only light, so the saved world must hold exactly one, at index 0.
    ASSERT_EQ(reopened.GetLightNum(), 1);
    const CLight* light = reopened.GetLight(0);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->m_lightID, m_light->m_lightID);
    for (const Row& row : rows) EXPECT_EQ(row.field(*light), row.expected) << row.id;
    // The reopened texture is compared by name, because flare belongs to the first world's pack
    // and its address says nothing about the second world.
    EXPECT_STREQ(light->GetTextureName(), "flare.tga");
}

}  // namespace
