// Small helpers of the dialog tests: a control of a shown dialog by id and
// a command as the control sends it.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/event.h>

#include <gtest/gtest.h>

template <class T>
T* ControlOf(wxWindow& window, int id) {
    auto* control = dynamic_cast<T*>(window.FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

inline void SendCommand(wxWindow& window, int id, wxEventType type = wxEVT_BUTTON) {
    wxWindow* control = window.FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) event.SetInt(check->GetValue() ? 1 : 0);
    control->ProcessWindowEvent(event);
}
