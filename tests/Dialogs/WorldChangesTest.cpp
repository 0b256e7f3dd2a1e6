// Every change a panel or a window makes to the world or its environment
// marks the document modified, so that closing it asks to save; a field left
// as it was, or a window closed without a change, asks nothing. On the real
// main frame with the fake driver: the panels and windows the user opens,
// fields typed and left, boxes ticked, trackbars moved.
#include "WJEdit2/Dialogs/CDlgChangingLighting.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEngine2/Curves/CLine.h"
#include "platform/ui/BitmapButton.h"
#include "tests/Dialogs/EnvironmentFixture.h"

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

namespace {

class WorldChangesTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The views draw the lines the line panel holds.
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
        m_frame->SetActiveDocument(m_doc);
        m_container = m_frame->GetToolPanelContainer();
        ASSERT_NE(m_container, nullptr);
        // The user has clicked into the view: it is the active one.
        wxPoint centre;
        FitCameraToView(m_doc->GetCamera(5), &centre);
        wxUIActionSimulator sim;
        ASSERT_TRUE(ClickInView(sim, m_doc->GetCamera(5), centre));
    }
    void TearDown() override {
        m_frame->m_pSkyBoxSunManager->ShowFloating(false);
        m_frame->m_pWaterManager->ShowFloating(false);
        EnvironmentTest::TearDown();
    }

    // The panel of the tool, chosen in the Tools Panel.
    template <class Panel>
    Panel& Choose(int tool) {
        m_container->ShowPanel(tool, 1);
        auto* panel = dynamic_cast<Panel*>(m_container->GetPanel(tool));
        EXPECT_NE(panel, nullptr) << tool;
        return *panel;
    }
    static void PressPicture(CToolPanel& panel, int control) {
        ui::BitmapButton* button = panel.GetButton(control);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled()) << control;
        Send(button, wxEVT_BUTTON);
    }
    static void Tick(wxWindow& window, int id, bool on) {
        auto* box = dynamic_cast<wxCheckBox*>(Control(window, id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
    }
    static void Leave(wxWindow& window, int id) {
        wxFocusEvent left(wxEVT_KILL_FOCUS, id);
        left.SetEventObject(Control(window, id));
        Control(window, id)->ProcessWindowEvent(left);
    }
    // The water panel running, as after its Start.
    CDlgWater& StartedWater() {
        CDlgWater& water = Choose<CDlgWater>(12);
        PressPicture(water, CDlgWater::kStart);
        EXPECT_EQ(water.GetRunState(), 2);
        return water;
    }
    // The line panel holding a line of three points.
    CDlgLine& LineInHand(bool aiPath) {
        CDlgLine& panel = Choose<CDlgLine>(1);
        CLine* line = AddWorldLine(*m_world, {WorldPoint(0, 0, 0), WorldPoint(2, 0, 0), WorldPoint(4, 0, 1)});
        if (aiPath) {
            line->AllocateMemForAIPath();
            line->aiPath = 1;
        }
        panel.EditLine(line);
        return panel;
    }
    // A modal environment window of the menus, run with the script, then
    // closed with its "Close" (wxID_OK).
    void RunMenuWindow(int command, const std::function<void(wxDialog&)>& script) {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            script(shown);
            Press(shown, wxID_OK);
        });
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, command));
        PumpPending();
        EXPECT_EQ(driver.Pending(), 0u);
    }
    CDlgSkyBoxSunManager& SkyBoxSun() {
        m_frame->m_pSkyBoxSunManager->SetDocument(m_doc);
        m_frame->m_pSkyBoxSunManager->ShowFloating(true);
        return *m_frame->m_pSkyBoxSunManager;
    }
    CDlgWaterManager& WaterManager() {
        m_frame->m_pWaterManager->SetDocument(m_doc);
        m_frame->m_pWaterManager->ShowFloating(true);
        return *m_frame->m_pWaterManager;
    }
    // What closing the document does first: true when it asks to save (the
    // question answered Cancel, the document stays). A question where none
    // is scripted fails the test.
    bool CloseAsks() {
        MessageBoxScript boxes;
        if (m_doc->IsModified()) boxes.Answer(win32::IDCANCEL);
        const bool closes = m_doc->OnSaveModified();
        const bool asked = !boxes.Boxes().empty();
        if (asked) {
            EXPECT_EQ(boxes.Boxes()[0].text, "Save changes to \"" + m_doc->GetUserReadableName().utf8_string() + "\"?");
        }
        EXPECT_EQ(closes, !asked);
        boxes.Clear();
        return asked;
    }

    CToolPanelContainer* m_container = nullptr;
};

TEST_F(WorldChangesTest, EveryChangeToTheWorldAsksToSaveAndNothingElseDoes) {
    struct Row {
        const char* what;
        // What the user did before (its changes are not the row's).
        std::function<void()> before;
        std::function<void()> change;
        bool asks;
    };
    CDlgWater* water = nullptr;
    CDlgLine* line = nullptr;
    const Row rows[] = {
        {"water panel: Height Level typed, another panel chosen",
         [&] { water = &StartedWater(); },
         [&] {
             Type(*water, 1131, "5");
             Choose<CDlgLine>(1);
             EXPECT_EQ(m_world->waterHeightLevel, 5.0f);
         },
         true},
        {"water panel: Height Level trackbar moved", [&] { water = &StartedWater(); },
         [&] { Slide(*water, 1128, 80); }, true},
        {"water panel: Height Level typed as it is",
         [&] {
             water = &StartedWater();
             Type(*water, 1131, "5");
         },
         [&] { Type(*water, 1131, "5"); }, false},
        {"line panel: Info Line ticked", [&] { line = &LineInHand(false); }, [&] { Tick(*line, 1059, true); }, true},
        {"line panel: AI Path ticked", [&] { line = &LineInHand(false); }, [&] { Tick(*line, 1064, true); }, true},
        {"line panel: AI Path Number typed", [&] { line = &LineInHand(true); },
         [&] {
             static_cast<wxTextCtrl*>(Control(*line, 1040))->ChangeValue("7");
             Leave(*line, 1040);
         },
         true},
        {"line panel: AI flag Start ticked", [&] { line = &LineInHand(true); }, [&] { Tick(*line, 1416, true); }, true},
        {"sky box and sun: Radius typed", [] {}, [&] { Type(SkyBoxSun(), CDlgSkyBoxSunManager::IDC_RADIUS, "75"); },
         true},
        {"water manager: Sea Level typed", [] {}, [&] { Type(WaterManager(), CDlgWaterManager::IDC_SEA_LEVEL, "-4"); },
         true},
        {"global lighting: Power typed", [] {},
         [&] {
             RunMenuWindow(ID_MATERIALS_GLOBAL_LIGHTING,
                           [](wxDialog& d) { Type(d, CDlgWorldLightEnvironment::IDC_POWER, "33"); });
         },
         true},
        {"global lighting: closed without a change", [] {},
         [&] { RunMenuWindow(ID_MATERIALS_GLOBAL_LIGHTING, [](wxDialog&) {}); }, false},
        {"offset lighting: a field left as it is", [] {},
         [&] {
             RunMenuWindow(ID_MATERIALS_OFFSET_LIGHTING, [](wxDialog& d) {
                 Type(d, CDlgChangingLighting::IDC_RED, Text(d, CDlgChangingLighting::IDC_RED));
             });
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        m_doc->Modify(false);
        row.change();
        EXPECT_EQ(CloseAsks(), row.asks);
    }
}

}  // namespace
