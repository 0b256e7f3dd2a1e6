// The editing-options strip below the tool panels: eleven picture buttons,
// always shown, that set the document's editing options and copy the ones
// the engine uses into the document's engine. Without a document every
// button is disabled.
#pragma once

#include <wx/panel.h>

#include <cstdint>

namespace ui {
class BitmapButton;
}
class CWJEditDoc;
class CToolPanelContainer;

class CDlgEditingOptionsBar : public wxPanel {
public:
    static constexpr int kButtons = 11;
    enum ButtonIndex {
        kAutoToggle, kFixedDialog, kNearestZ, kFlipped, kRelativeCursor, kRelativeCentre,
        kSnapToGrid, kAutoAlignment, kSplineFollow, kAdditionalOptions, kMonopolistic
    };
    // Controls 1001 to 1011 in index order.
    static constexpr int kFirstControl = 1001;

    explicit CDlgEditingOptionsBar(wxWindow* pParent);

    // Null disables every button; a document sets the states from its
    // options (a pair whose two flags are both clear keeps its states).
    virtual void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDoc; }
    // Draws each button from its state; only changed ones repaint.
    void RefreshButtons();
    // The press of the button at the index, as its click does.
    void PressButton(int index);
    std::int32_t GetState(int index) const { return m_nStates[index]; }
    ui::BitmapButton* GetButton(int index) const { return m_pButtons[index]; }

    CToolPanelContainer* m_pContainer = nullptr;
    CWJEditDoc* m_pDoc = nullptr;

private:
    void OnButton(wxCommandEvent& event);
    // An exclusive pair: when the first is pressed nothing; else it is
    // pressed and the second released. Returns whether it changed.
    bool PressExclusive(int pressed, int released);
    // Toggles a state: pressed clears it; clear sets it; a disabled button
    // stays. Returns the new pressed bit.
    std::int32_t Toggle(int index);

    ui::BitmapButton* m_pButtons[kButtons] = {};
    std::int32_t m_nStates[kButtons] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
};
