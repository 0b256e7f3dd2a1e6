// The object properties dialog over a document whose world draws on the
// fake driver (render-set rebuilds are recorded), with the three-patch
// object of WorldFixtures, and the helpers that work its controls with the
// toolkit's own events.
#pragma once

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/NotebookTabClick.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ObjectPropertiesFixture : public GuiTest {
protected:
    void SetUp() override {
        m_fake.Expect(&DriverTable::CreateMeshVIB)
            .Expect(&DriverTable::ReleaseMeshVIB)
            .Expect(&DriverTable::GetMeshVIBRecordSize)
            .Expect(&DriverTable::GetShaderRecordSize)
            .Expect(&DriverTable::ReleaseTexture);
        m_doc = std::make_unique<CWJEditDoc>();
        ASSERT_NE(m_doc->m_pEngine, nullptr);
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
        m_world->driver = m_fake.Table();
        m_object = AddThreePatchObject(*m_world);
        ASSERT_NE(m_object, nullptr);
        m_doc->Modify(false);
    }
    void TearDown() override {
        m_doc.reset();
        PumpPending();
    }

    // Runs the dialog on the object with the script inside its modal loop;
    // the script ends it (OK or Cancel). The dialog's result.
    int Run(const std::function<void(CDlgObjectProperties&)>& script) {
        CDlgObjectProperties dialog(nullptr);
        return Run(dialog, script);
    }
    // The same with a dialog the test made (and may have preset).
    int Run(CDlgObjectProperties& dialog, const std::function<void(CDlgObjectProperties&)>& script) {
        dialog.m_pDoc = m_doc.get();
        dialog.m_pObject = m_object;
        ModalDriver modal;
        modal.RunInNextModal([&](wxDialog&) {
            Activate(dialog);
            script(dialog);
        });
        return dialog.DoModal();
    }

    // The toolkit's own events, as a user's action sends them.
    static void Send(wxWindow* control, wxEventType type, int value) {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->GetEventHandler()->ProcessEvent(event);
    }
    static void SelectLine(wxWindow* control, int line) {
        if (auto* list = dynamic_cast<wxListBox*>(control)) {
            list->SetSelection(line);
            Send(control, wxEVT_LISTBOX, line);
        } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
            combo->SetSelection(line);
            Send(control, wxEVT_COMBOBOX, line);
        } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
            choice->SetSelection(line);
            Send(control, wxEVT_CHOICE, line);
        } else {
            ADD_FAILURE() << "no list";
        }
    }
    static void Toggle(wxWindow* control) {
        auto* box = dynamic_cast<wxCheckBox*>(control);
        ASSERT_NE(box, nullptr);
        box->SetValue(!box->GetValue());
        Send(control, wxEVT_CHECKBOX, box->GetValue() ? 1 : 0);
    }
    static void ChooseRadio(wxWindow* control) {
        auto* radio = dynamic_cast<wxRadioButton*>(control);
        ASSERT_NE(radio, nullptr);
        radio->SetValue(true);
        Send(control, wxEVT_RADIOBUTTON, 1);
    }
    // A click of the simulated mouse in the middle of a button.
    static void Click(wxWindow* button) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        PumpPending();
        mouse.MouseClick();
        PumpPending();
    }
    // The dialog in front with the keyboard.
    static void Activate(wxDialog& dialog) {
        wxUIActionSimulator().MouseMove(dialog.GetScreenRect().GetPosition() + wxPoint(8, 8));
        dialog.Raise();
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsActive(); }));
    }
    // Gives the field the focus, types the text over what it held.
    static void Type(wxWindow* control, const std::string& text) {
        auto* field = dynamic_cast<wxTextCtrl*>(control);
        ASSERT_NE(field, nullptr);
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
        field->SelectAll();
        wxUIActionSimulator().Text(text.c_str());
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == text; })) << field->GetValue();
    }
    // Moves the focus away from the field that has it, to the control.
    static void FocusOn(wxWindow* control) {
        control->SetFocus();
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }));
        PumpPending();
    }
    // A click of the simulated mouse on the tab; true once its page is the
    // current one.
    static bool ClickTab(CDlgObjectProperties& dialog, int tab) {
        return ClickNotebookTab(dialog.GetTabControl(), tab) &&
               PumpUntil([&] { return dialog.GetCurrentPage() == tab; });
    }
    static void SwitchTab(CDlgObjectProperties& dialog, int tab) {
        dialog.GetTabControl()->SetSelection(static_cast<size_t>(tab));
        PumpPending();
    }
    static std::vector<std::string> Lines(wxWindow* control) {
        std::vector<std::string> lines;
        auto* items = dynamic_cast<wxItemContainer*>(control);
        if (items == nullptr) return lines;
        for (unsigned i = 0; i < items->GetCount(); ++i) lines.push_back(items->GetString(i).utf8_string());
        return lines;
    }
    static std::string Text(wxWindow* control) {
        auto* field = dynamic_cast<wxTextCtrl*>(control);
        return field != nullptr ? field->GetValue().utf8_string() : "<no field>";
    }
    static int Selection(wxWindow* control) {
        auto* items = dynamic_cast<wxItemContainerImmutable*>(control);
        return items != nullptr ? items->GetSelection() : -2;
    }
    // Render-set rebuilds so far (each sends the grids' mesh buffers).
    std::size_t Rebuilds() const { return m_fake.CallsOf(&DriverTable::CreateMeshVIB).size(); }

    FakeDriver m_fake;
    std::unique_ptr<CWJEditDoc> m_doc;
    CWorld* m_world = nullptr;
    CWJObject* m_object = nullptr;
};
