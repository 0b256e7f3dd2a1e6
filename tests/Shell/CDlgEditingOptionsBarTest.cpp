// The editing-options strip in a shown frame with documents that own an
// engine: button states from the document, presses writing the options into
// the document and its engine.
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/OptionsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/frame.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bar = CDlgEditingOptionsBar;

// Presses the buttons of the editing options strip in a shown frame and compares button states,
// document fields and engine fields after each step. Every test gets its own options store in a
// temporary folder, a frame holding the strip, and a document with an engine. SetDocument attaches
// a document, and each test ends with SetDocument(nullptr), because TearDown destroys the document
// before the frame and its strip. In the state numbers 0 is released, 1 pressed and 2 disabled.
class OptionsBarTest : public GuiTest {
protected:
    void SetUp() override {
        // Copied into a string before setenv, which may overwrite the text getenv points to.
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        // Set before the store opens, so that the opening already sees the temporary folder.
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        m_frame = new wxFrame(nullptr, wxID_ANY, "strip");
        m_bar = new Bar(m_frame);
        m_frame->Show();
        m_doc = std::make_unique<CWJEditDoc>();
        // A fatal failure here makes GoogleTest skip the test body, which uses the engine without
        // asking again.
        ASSERT_NE(m_doc->m_pEngine, nullptr);
    }
    void TearDown() override {
        m_doc.reset();
        m_frame->Destroy();
        // Destroy only schedules the frame's deletion, so the pending events are run before the
        // store closes.
        PumpPending();
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }
    std::vector<int> States() const {
        std::vector<int> states;
        for (int i = 0; i < Bar::kButtons; ++i) states.push_back(m_bar->GetState(i));
        return states;
    }
    // A click as the button sends it.
    void Click(int index) {
        // Control ids run on from kFirstControl in button order. The event is handled before Click
        // returns, so the checks can follow directly.
        wxCommandEvent event(wxEVT_BUTTON, Bar::kFirstControl + index);
        event.SetEventObject(m_bar->GetButton(index));
        m_bar->GetButton(index)->ProcessWindowEvent(event);
    }

    TempDir m_config;
    std::string m_saved;
    wxFrame* m_frame = nullptr;
    Bar* m_bar = nullptr;
    std::unique_ptr<CWJEditDoc> m_doc;
};

TEST_F(OptionsBarTest, StatesFromTheDocumentAndDisabledWithoutOne) {
    m_bar->SetDocument(nullptr);
    EXPECT_EQ(States(), std::vector<int>(Bar::kButtons, 2));
    for (int i = 0; i < Bar::kButtons; ++i) EXPECT_EQ(m_bar->GetButton(i)->GetState(), 2u) << i;

    m_bar->SetDocument(m_doc.get());
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0}))
        << "neither dialog mode pressed, both usable";
    m_bar->SetDocument(nullptr);
    CWJEditDoc fresh;
    fresh.m_nAutoToggleDialog = 0;
    // Gives the first button a pressed state that can only come from this document, since the
    // other one holds 0 there.
    m_doc->m_nAutoToggleDialog = 1;
    m_bar->SetDocument(m_doc.get());
    m_bar->SetDocument(&fresh);  // its pair 0, 0 keeps the previous buttons
    EXPECT_EQ(States(), (std::vector<int>{1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0}));
    // The second document is a local, so the strip has to let go of it before it is destroyed.
    m_bar->SetDocument(nullptr);
}

TEST_F(OptionsBarTest, PressesWriteTheDocumentAndTheEngineOnlyWhenPressed) {
    CEngine& engine = *m_doc->m_pEngine;
    // No press below is expected to write 7, so a field still holding 7 was not touched.
    engine.pickMode = 7, engine.pivotMode = 7, engine.autoAlignment = 7, engine.movePolygonsWithSurfaces = 7;
    m_bar->SetDocument(m_doc.get());
    EXPECT_EQ(engine.pickMode, 7);  // the document hand-over copies nothing
    EXPECT_EQ(engine.autoAlignment, 7);

    Click(Bar::kAutoToggle);
    EXPECT_EQ(m_doc->m_nAutoToggleDialog, 1);
    // The two dialog modes exclude each other: releasing the first presses the second, so the
    // document goes from 1 to 0 in one field and ends with 1 in the other.
    Click(Bar::kAutoToggle);
    EXPECT_EQ(m_bar->GetState(Bar::kAutoToggle), 0);
    EXPECT_EQ(m_bar->GetState(Bar::kFixedDialog), 1);
    EXPECT_EQ(m_bar->GetButton(Bar::kFixedDialog)->GetState(), 1u);
    EXPECT_EQ(m_doc->m_nAutoToggleDialog, 0);
    EXPECT_EQ(m_doc->m_nFixedCurrentDialog, 1);

    // Pressing a pressed exclusive button changes nothing.
    const std::vector<int> before = States();
    for (int index : {Bar::kFixedDialog, Bar::kNearestZ, Bar::kRelativeCursor}) Click(index);
    EXPECT_EQ(States(), before);
    EXPECT_EQ(engine.pickMode, 7);
    EXPECT_EQ(engine.pivotMode, 7);

    Click(Bar::kFlipped);
    EXPECT_EQ(engine.pickMode, 2);
    EXPECT_EQ(m_doc->m_nPickNearestZ, 0);
    Click(Bar::kRelativeCentre);
    EXPECT_EQ(engine.pivotMode, 2);
    EXPECT_EQ(m_bar->GetState(Bar::kRelativeCursor), 0);

    Click(Bar::kSnapToGrid);
    // Cameras 1 to 5 take the grid option, while camera 6 must stay at 0.
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(m_doc->GetCamera(n)->snapToGrid, n <= 5 ? 1 : 0) << n;
    EXPECT_EQ(engine.snapToGrid, 1);
    Click(Bar::kSnapToGrid);
    EXPECT_EQ(m_doc->GetCamera(1)->snapToGrid, 0);
    EXPECT_EQ(engine.snapToGrid, 0);

    // One press takes this option and the next to 0, not 1, and replaces the 7 planted in the
    // engine.
    Click(Bar::kAutoAlignment);
    EXPECT_EQ(engine.autoAlignment, 0);
    Click(Bar::kSplineFollow);
    EXPECT_EQ(engine.movePolygonsWithSurfaces, 0);
    Click(Bar::kMonopolistic);
    EXPECT_EQ(m_doc->m_nMonopolisticMode, 1);
    EXPECT_NE(engine.monopolisticMode, 0);
    Click(Bar::kMonopolistic);
    EXPECT_EQ(engine.monopolisticMode, 0);

    // The edit options open modally with the document's options.
    ModalDriver modal;
    // Registered before the click, because the click does not return until the modal dialog has
    // ended.
    modal.RunInNextModal([&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Edit options");
        dynamic_cast<ui::Dialog&>(dialog).EndDialog(1);
    });
    Click(Bar::kAdditionalOptions);
    // Nothing pending proves that the dialog opened; otherwise the checks inside the script would
    // be skipped unnoticed.
    EXPECT_EQ(modal.Pending(), 0u);
    EXPECT_EQ(m_bar->GetState(Bar::kAdditionalOptions), 0);
    m_bar->SetDocument(nullptr);
}

TEST_F(OptionsBarTest, DisabledToggleStaysWithoutADocument) {
    m_bar->SetDocument(nullptr);
    // PressButton is called directly, past the disabled button, so the strip itself must leave the
    // state at 2.
    m_bar->PressButton(Bar::kSnapToGrid);
    m_bar->PressButton(Bar::kNearestZ);
    EXPECT_EQ(m_bar->GetState(Bar::kSnapToGrid), 2);
}

}  // namespace
