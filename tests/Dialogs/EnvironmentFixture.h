// The main frame on the fake driver with a document whose world the
// environment windows edit: a landscape object of four quads, the first two
// selected, an unselected object, a texture pack with sky textures, and the
// sea built from the world's settings. The texture manager's current texture
// is what a test gives it.
#pragma once

#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEngine2/Engine/CEngine.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/PickerScripts.h"
#include "platform/win32/MessageBox.h"

#include "platform/ui/FieldCommit.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>

class EnvironmentTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        // What the views draw of the world's objects and sea, and the sea's
        // cube map when the sea is rebuilt.
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::DrawIndexedVIB).Expect(&DriverTable::DrawIndexedVIBTextured);
        FakeDriverFrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_engine = m_doc->m_pEngine;
        ASSERT_NE(m_engine, nullptr);
        m_world = m_engine->world;
        ASSERT_NE(m_world, nullptr);
        m_pack = m_world->CreateNewTexturePack();
        ASSERT_NE(m_pack, nullptr);
        m_texture = AddRaw(*m_pack, "rock.tga", 2, 2, 32);
        m_other = AddRaw(*m_pack, "sky.tga", 2, 2, 32);
        m_object = AddGridObject(*m_world, FlatQuads(2, 2));
        m_idle = AddGridObject(*m_world, FlatQuads(1, 1, 10.0f));
        ASSERT_NE(m_object, nullptr);
        MainGrid(m_object)->GetPolygon(0)->m_selected = 1;
        MainGrid(m_object)->GetPolygon(1)->m_selected = 1;
        m_world->UpdateSelectionFlags();
        m_world->CreateSeaWater();
        m_doc->Modify(false);
    }

    void TearDown() override {
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }

    CDlgTextureManager& TextureManager() { return *m_frame->m_pTextureManager; }
    // The texture manager's current texture (null: none).
    void SetCurrentTexture(CTexture* texture) {
        TextureManager().SetDocument(m_doc);
        TextureManager().SelectTexture(texture);
    }
    CPolygon* Polygon(int i) { return MainGrid(m_object)->GetPolygon(i); }
    static std::string TextOf(wxWindow* window) {
        return static_cast<wxTextCtrl*>(window)->GetValue().utf8_string();
    }

    // What the user does to a window's control, as its events arrive.
    static wxWindow* Control(wxWindow& window, int id) {
        wxWindow* control = window.FindWindow(id);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    static void Send(wxWindow* control, wxEventType type, int value = 0) {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->GetEventHandler()->ProcessEvent(event);
    }
    static void Press(wxWindow& window, int id) {
        if (wxWindow* control = Control(window, id)) Send(control, wxEVT_BUTTON);
    }
    // Types the text into the field and leaves it.
    static void Type(wxWindow& window, int id, const std::string& text) {
        wxWindow* control = Control(window, id);
        if (control == nullptr) return;
        static_cast<wxTextCtrl*>(control)->ChangeValue(wxString::FromUTF8(text));
        ui::CommitField(*control);
    }
    static std::string Text(wxWindow& window, int id) {
        wxWindow* control = Control(window, id);
        return control != nullptr ? TextOf(control) : std::string();
    }
    // Chooses the line of a drop-down or list (-1: none).
    static void Choose(wxWindow& window, int id, int line) {
        wxWindow* control = Control(window, id);
        if (auto* choice = dynamic_cast<wxChoice*>(control)) {
            choice->SetSelection(line);
            Send(control, wxEVT_CHOICE, line);
        } else if (auto* list = dynamic_cast<wxListBox*>(control)) {
            list->SetSelection(line);
            Send(control, wxEVT_LISTBOX, line);
        }
    }
    static int Selection(wxWindow& window, int id) {
        wxWindow* control = Control(window, id);
        if (auto* choice = dynamic_cast<wxChoice*>(control)) return choice->GetSelection();
        if (auto* list = dynamic_cast<wxListBox*>(control)) return list->GetSelection();
        return -2;
    }
    static void Slide(wxWindow& window, int id, int position) {
        auto* slider = dynamic_cast<wxSlider*>(Control(window, id));
        if (slider == nullptr) return;
        slider->SetValue(position);
        Send(slider, wxEVT_SLIDER, position);
    }
    static int Position(wxWindow& window, int id) {
        auto* slider = dynamic_cast<wxSlider*>(Control(window, id));
        return slider != nullptr ? slider->GetValue() : -1;
    }

    CEngine* m_engine = nullptr;
    CWorld* m_world = nullptr;
    CTexturePack* m_pack = nullptr;
    CTexture* m_texture = nullptr;
    CTexture* m_other = nullptr;
    CWJObject* m_object = nullptr;
    CWJObject* m_idle = nullptr;
};
