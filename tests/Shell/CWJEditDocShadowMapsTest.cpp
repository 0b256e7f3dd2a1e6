// Compiling shadow maps from the document: the shadow options filled from the
// world, "Compile" storing them in world and light compiler before the
// compilation, "Close" changing nothing; the coordinate ticks of the last
// "Compile" shown again; the compilation itself recorded.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgShadowOptions.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <array>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds one "width x height" text per recorded compilation, in order. It is global because the
// recorder that fills it captures nothing, and SetUp empties it so that a test counts its own
// compilations.
std::vector<std::string> g_compiles;

// The entries are matched to the members of WorldCalls by position, so their order must follow
// that declaration. The last one records; the others do nothing or report 1 as their result.
const CWJEditDoc::WorldCalls kShadowRecorders = {
    [](CWorld&, std::uint8_t) {},
    [](CEngine&) {},
    [](CEngine&) {},
    [](CWorld&, const char*) { return 1; },
    [](CWorld&, const char*) { return 1; },
    [](CLightCompiler& compiler) {
        // The size is read at the moment of the call. An entry such as "64x64" therefore proves
        // that the chosen size was in the compiler before the compilation began, not just
        // afterwards.
        g_compiles.push_back(std::to_string(compiler.shadowMapWidth) + "x" + std::to_string(compiler.shadowMapHeight));
    },
};

// Sends the button's event straight to the control, so the handler has run when this returns and
// no pointer or visible window is needed. The id must belong to a child of the dialog, because the
// result of FindWindow is used unchecked.
void PressId(wxDialog& shown, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(shown.FindWindow(id));
    shown.FindWindow(id)->ProcessWindowEvent(press);
}

class ShadowMapsTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the lines below would go on with a document that may not exist.
        if (HasFatalFailure()) return;
        CWJEditDoc::SetWorldCalls(&kShadowRecorders);
        // The compilation runs with a new document's shader-model limit and
        // gives the views theirs back.
        m_fake.Expect(&DriverTable::SetShaderModelLimit, 1);
        g_compiles.clear();
        ASSERT_NE(m_doc->m_pEngine->lightCompiler, nullptr);
    }
    void TearDown() override {
        // The recorders are set through a static call and would outlive this test, so they are
        // taken out again before the frame is torn down.
        CWJEditDoc::SetWorldCalls(nullptr);
        // A modified wxDocument asks about saving when it is closed; clearing the mark keeps that
        // question out of the teardown.
        m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    CWorld& World() { return *m_doc->m_pEngine->world; }
    CLightCompiler& Compiler() { return *m_doc->m_pEngine->lightCompiler; }
    ModalDriver m_driver;
};

TEST_F(ShadowMapsTest, CompileStoresTheChoicesInWorldAndCompilerThenCompilesWithTheChosenSize) {
    const struct {
        int radio;  // 0 to 4 pressed, -1 none (the world's choice stays)
        int worldChoice;
        // The size expected in the record. In the last row no button is pressed and the world's
        // choice 9 matches none of the five, so the compiler's own 333 x 222 has to come through.
        const char* size;
    } rows[] = {{0, 2, "64x64"},   {1, 0, "128x128"},   {2, 0, "256x256"},
                {3, 0, "512x512"}, {4, 0, "1024x1024"}, {-1, 9, "333x222"}};
    const int radios[] = {CDlgShadowOptions::IDC_RES_64, CDlgShadowOptions::IDC_RES_128,
                          CDlgShadowOptions::IDC_RES_256, CDlgShadowOptions::IDC_RES_512,
                          CDlgShadowOptions::IDC_RES_1024};
    for (const auto& row : rows) {
        g_compiles.clear();
        // Cleared for each row, so that the modified mark checked at the end of the row comes from
        // this row's "Compile".
        m_doc->Modify(false);
        World().shadowBrightness = 0.4f;
        World().shadowMapSizeIndex = static_cast<std::uint8_t>(row.worldChoice);
        // 333 x 222 is a size no radio button offers, so a recorded "64x64" can only come from the
        // dialog's choice.
        Compiler().shadowMapWidth = 333;
        Compiler().shadowMapHeight = 222;
        // The script never touches the road box. The 0 expected afterwards shows that the box was
        // not filled from this field and that "Compile" writes the box's state over it.
        Compiler().generateRoadCoords = 1;
        m_driver.RunInNextModal([&](wxDialog& shown) {
            // The world's brightness and choice are shown.
            EXPECT_EQ(static_cast<wxTextCtrl*>(shown.FindWindow(CDlgShadowOptions::IDC_BRIGHTNESS))->GetValue(), "0.4");
            // With the world's choice 9 the comparison is false for all five, so no button may be
            // shown pressed.
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(static_cast<wxRadioButton*>(shown.FindWindow(radios[i]))->GetValue(), i == row.worldChoice);
            if (row.radio >= 0) static_cast<wxRadioButton*>(shown.FindWindow(radios[row.radio]))->SetValue(true);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgShadowOptions::IDC_BRIGHTNESS))->ChangeValue("0.75");
            static_cast<wxCheckBox*>(shown.FindWindow(CDlgShadowOptions::IDC_GEN_LANDSCAPE))->SetValue(true);
            static_cast<wxCheckBox*>(shown.FindWindow(CDlgShadowOptions::IDC_DEFAULT_INSERTED))->SetValue(true);
            static_cast<wxCheckBox*>(shown.FindWindow(CDlgShadowOptions::IDC_GEN_INSERTED))->SetValue(false);
            PressId(shown, wxID_OK);
        });
        // The call returns after the dialog has closed; the script above runs inside it.
        m_doc->OnLightsCompileShadowMaps();
        // Proves that the dialog really opened. Otherwise the script's expectations would have
        // been skipped without a failure.
        EXPECT_EQ(m_driver.Pending(), 0u);
        // Comparing the whole list also checks that there was exactly one compilation.
        EXPECT_EQ(g_compiles, (std::vector<std::string>{row.size})) << row.size;
        // A pressed button wins over the world's value: row {0, 2} ends with 0, while row {-1, 9}
        // keeps 9.
        const int choice = row.radio >= 0 ? row.radio : row.worldChoice;
        EXPECT_EQ(World().shadowMapSizeIndex, choice) << row.size;
        EXPECT_FLOAT_EQ(World().shadowBrightness, 0.75f);
        EXPECT_FLOAT_EQ(Compiler().shadowBrightness, 0.75f);
        EXPECT_EQ(Compiler().generateLandscapeCoords, 1);
        EXPECT_EQ(Compiler().generateRoadCoords, 0);
        EXPECT_EQ(Compiler().generateInsertedCoords, 0);
        EXPECT_EQ(Compiler().defaultRoadCoords, 0);
        EXPECT_EQ(Compiler().defaultInsertedCoords, 1);
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(ShadowMapsTest, CloseLeavesWorldAndCompilerAsTheyWereAndCompilesNothing) {
    // The values set here differ from what the script enters: 0.4 against 0.9, choice 2 against
    // the 1024 button, 128 against 1024. The compiler's 0.1 also differs from the world's 0.4, so
    // a copy from one to the other would show too.
    World().shadowBrightness = 0.4f;
    World().shadowMapSizeIndex = 2;
    Compiler().shadowMapWidth = Compiler().shadowMapHeight = 128;
    Compiler().shadowBrightness = 0.1f;
    // The switches are taken as the new document left them and compared as a whole after "Close";
    // a landscape tick stored by mistake would break the match.
    const std::uint8_t switches[] = {Compiler().generateLandscapeCoords, Compiler().generateRoadCoords,
                                     Compiler().generateInsertedCoords, Compiler().defaultRoadCoords,
                                     Compiler().defaultInsertedCoords};
    m_driver.RunInNextModal([](wxDialog& shown) {
        static_cast<wxRadioButton*>(shown.FindWindow(CDlgShadowOptions::IDC_RES_1024))->SetValue(true);
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgShadowOptions::IDC_BRIGHTNESS))->ChangeValue("0.9");
        static_cast<wxCheckBox*>(shown.FindWindow(CDlgShadowOptions::IDC_GEN_LANDSCAPE))->SetValue(true);
        PressId(shown, wxID_CANCEL);
    });
    m_doc->OnLightsCompileShadowMaps();
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_TRUE(g_compiles.empty());
    EXPECT_FLOAT_EQ(World().shadowBrightness, 0.4f);
    EXPECT_EQ(World().shadowMapSizeIndex, 2);
    EXPECT_EQ(Compiler().shadowMapWidth, 128);
    EXPECT_EQ(Compiler().shadowMapHeight, 128);
    EXPECT_FLOAT_EQ(Compiler().shadowBrightness, 0.1f);
    const std::uint8_t after[] = {Compiler().generateLandscapeCoords, Compiler().generateRoadCoords,
                                  Compiler().generateInsertedCoords, Compiler().defaultRoadCoords,
                                  Compiler().defaultInsertedCoords};
    EXPECT_TRUE(std::equal(std::begin(switches), std::end(switches), std::begin(after)));
    EXPECT_FALSE(m_doc->IsModified());
}

// A click with the pointer in the middle of the window of the shown dialog.
void ClickOn(wxDialog& shown, int id) {
    wxWindow* window = shown.FindWindow(id);
    // A failed ASSERT leaves this helper only; the calling script carries on and has to notice the
    // missing effect itself.
    ASSERT_NE(window, nullptr) << id;
    // The screen rectangle is of use only once the window is really on the screen, so this wait
    // comes before the geometry is read.
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); })) << id;
    const wxRect rect = window->GetScreenRect();
    const wxPoint middle = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    wxUIActionSimulator pointer;
    pointer.MouseMove(middle);
    // The pointer's move passes through the window system and may arrive late. Clicking before it
    // has arrived would hit whatever lay under the old position.
    ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == middle; })) << id;
    // The click is only sent here. Callers must pump events until they see its effect.
    pointer.MouseClick();
}

// The five coordinate ticks shown: generate landscape, road, inserted; set
// default road, inserted.
std::array<bool, 5> Ticks(wxDialog& shown) {
    // The order of these ids fixes the meaning of the array positions, so the expected arrays in
    // the test below depend on it.
    const int ids[] = {CDlgShadowOptions::IDC_GEN_LANDSCAPE, CDlgShadowOptions::IDC_GEN_ROAD,
                       CDlgShadowOptions::IDC_GEN_INSERTED, CDlgShadowOptions::IDC_DEFAULT_ROAD,
                       CDlgShadowOptions::IDC_DEFAULT_INSERTED};
    std::array<bool, 5> ticks{};
    for (std::size_t i = 0; i < ticks.size(); ++i)
        ticks[i] = static_cast<wxCheckBox*>(shown.FindWindow(ids[i]))->GetValue();
    return ticks;
}

// Lights > Compile ShadowMaps as the menu sends it; the dialog it opens runs
// the script.
void CompileShadowMapsFromTheMenu(wxFrame& frame, ModalDriver& driver, std::function<void(wxDialog&)> script) {
    // The script has to be in place before the command is queued, since the dialog opens while
    // events are being pumped.
    driver.RunInNextModal(std::move(script));
    // The queue takes ownership of the event, and the command then runs from the event loop as a
    // real menu choice does.
    wxQueueEvent(&frame, new wxCommandEvent(wxEVT_MENU, ID_LIGHTS_COMPILE_SHADOW_MAPS));
    ASSERT_TRUE(PumpUntil([&] { return driver.Pending() == 0u; }));
    PumpPending();
}

// Ticks clicked, "Compile" clicked: the window opens again with the ticks
// compiled with, "Landscape" among them; what is clicked before "Close" is
// not kept.
TEST_F(ShadowMapsTest, TheTicksCompiledWithAreShownWhenTheWindowOpensAgain) {
    using Ticks5 = std::array<bool, 5>;
    // In a new document "generate inserted" is the one tick set.
    const Ticks5 first = {false, false, true, false, false};
    // Two boxes are clicked but three positions differ from the first array: with landscape and
    // "default inserted" ticked, "generate inserted" is no longer set.
    const Ticks5 compiled = {true, false, false, false, true};
    CompileShadowMapsFromTheMenu(*m_frame, m_driver, [&](wxDialog& shown) {
        EXPECT_EQ(Ticks(shown), first);
        for (int id : {CDlgShadowOptions::IDC_GEN_LANDSCAPE, CDlgShadowOptions::IDC_DEFAULT_INSERTED}) {
            ClickOn(shown, id);
            // Waits for the tick before the next click, as the click is handled later by the event
            // loop.
            ASSERT_TRUE(PumpUntil([&] { return static_cast<wxCheckBox*>(shown.FindWindow(id))->GetValue(); })) << id;
        }
        EXPECT_EQ(Ticks(shown), compiled);
        ClickOn(shown, wxID_OK);
        EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal(); })) << "Compile closes the window";
    });
    EXPECT_EQ(g_compiles.size(), 1u);
    EXPECT_EQ(Compiler().generateLandscapeCoords, 1);
    EXPECT_EQ(Compiler().defaultInsertedCoords, 1);

    CompileShadowMapsFromTheMenu(*m_frame, m_driver, [&](wxDialog& shown) {
        EXPECT_EQ(Ticks(shown), compiled);
        // Unticks landscape and then closes, so the third opening can tell compiled ticks from
        // merely clicked ones.
        ClickOn(shown, CDlgShadowOptions::IDC_GEN_LANDSCAPE);
        ASSERT_TRUE(PumpUntil([&] {
            return !static_cast<wxCheckBox*>(shown.FindWindow(CDlgShadowOptions::IDC_GEN_LANDSCAPE))->GetValue();
        }));
        ClickOn(shown, wxID_CANCEL);
        EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal(); })) << "Close closes the window";
    });
    CompileShadowMapsFromTheMenu(*m_frame, m_driver, [&](wxDialog& shown) {
        EXPECT_EQ(Ticks(shown), compiled) << "Close keeps nothing";
        ClickOn(shown, wxID_CANCEL);
        EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal(); }));
    });
    // Still the one compilation of the first opening; neither "Close" added another.
    EXPECT_EQ(g_compiles.size(), 1u);
}

TEST_F(ShadowMapsTest, WithoutAWorldOrALightCompilerNothingOpens) {
    // No modal script: a dialog would fail the test.
    CLightCompiler* compiler = m_doc->m_pEngine->lightCompiler;
    // Each pointer is taken out for one call and put back at once, before any check, so that the
    // other case and the teardown find the engine complete.
    m_doc->m_pEngine->lightCompiler = nullptr;
    m_doc->OnLightsCompileShadowMaps();
    m_doc->m_pEngine->lightCompiler = compiler;
    CWorld* world = m_doc->m_pEngine->world;
    m_doc->m_pEngine->world = nullptr;
    m_doc->OnLightsCompileShadowMaps();
    m_doc->m_pEngine->world = world;
    EXPECT_TRUE(g_compiles.empty());
    EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
