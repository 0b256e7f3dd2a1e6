// The 2D modeller's status bar (dialog 139), a child panel at the bottom of
// the window: four read-only fields, from left to right 1166, 1165, 1164
// and 1163 (field indices 0 to 3). The window writes the cursor's world
// position into field 3 and its texture coordinates into field 2.
#pragma once

#include <wx/panel.h>

#include <string>

class wxTextCtrl;

class CDlg2DStatusBar : public wxPanel {
public:
    enum { IDD = 139 };
    static constexpr int kFieldIds[4] = {1166, 1165, 1164, 1163};

    explicit CDlg2DStatusBar(wxWindow* pParent);

    // Field 0 to 3; any other index does nothing.
    void SetField(int index, const std::string& text);
    // The text of field 0 to 3 ("" for any other index).
    std::string GetField(int index) const;

private:
    wxTextCtrl* m_pFields[4] = {};
};
