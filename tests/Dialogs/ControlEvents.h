// What a user does to a dialog's controls, as the toolkit's own events:
// a button press, a check box or radio click, a trackbar move, a list
// selection, and typing into a field then leaving it (its commit).
#pragma once

#include "platform/ui/FieldCommit.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

inline void Click(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

inline void Tick(wxWindow* control, bool value) {
    auto* check = dynamic_cast<wxCheckBox*>(control);
    ASSERT_NE(check, nullptr);
    check->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    event.SetInt(value ? 1 : 0);
    check->ProcessWindowEvent(event);
}

inline void ChooseRadio(wxWindow* control) {
    auto* radio = dynamic_cast<wxRadioButton*>(control);
    ASSERT_NE(radio, nullptr);
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
}

inline void Slide(wxWindow* control, int position) {
    auto* slider = dynamic_cast<wxSlider*>(control);
    ASSERT_NE(slider, nullptr);
    slider->SetValue(position);
    wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
    event.SetEventObject(slider);
    event.SetInt(position);
    slider->ProcessWindowEvent(event);
}

// Selects exactly the rows (the last one clicked) and tells the list's owner.
inline void SelectRows(wxWindow* control, const std::vector<int>& rows) {
    auto* list = dynamic_cast<wxListBox*>(control);
    ASSERT_NE(list, nullptr);
    list->DeselectAll();
    for (int row : rows) list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(rows.empty() ? -1 : rows.back());
    list->ProcessWindowEvent(event);
}

// Types the text and leaves the field.
inline void Type(wxWindow* control, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(control);
    ASSERT_NE(field, nullptr);
    field->ChangeValue(text);
    ui::CommitField(*field);
}

inline std::string TextOf(wxWindow* control) {
    auto* field = dynamic_cast<wxTextCtrl*>(control);
    return field != nullptr ? field->GetValue().utf8_string() : "<none>";
}

inline bool IsTicked(wxWindow* control) {
    auto* check = dynamic_cast<wxCheckBox*>(control);
    return check != nullptr && check->GetValue();
}
