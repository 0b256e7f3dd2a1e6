/*
 * Keeps eleven option buttons in step with the document and the engine. SetDocument carries values
 * from the document to the buttons; PressButton carries a click the other way, first into
 * m_nStates, then into the document, then into the engine, and redraws at the end. A state word is
 * 0 for released, 1 for pressed and 2 for disabled. Three pairs of buttons are exclusive, four
 * buttons switch on and off by themselves, and one opens a dialog.
 */
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"

#include "WJEdit2/Dialogs/CDlgEditOptions.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/BitmapButton.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <string>

namespace {

// The bitmap number becomes part of a file name: 209 loads res/bitmap209.xpm below the start
// directory.
struct ButtonLayout {
    int bitmap;
    const char* tooltip;
};

// In index order (controls 1001 to 1011); 213 and 214 are swapped.
const ButtonLayout kLayouts[CDlgEditingOptionsBar::kButtons] = {
    {209, "auto toggle necessary dialog"},
    {210, "fixed current dialog"},
    {211, "select object with nearest Z"},
    {212, "select object as flipped"},
    {214, "rotate and scale relative cursor"},
    {213, "rotate and scale relative center of object"},
    {215, "snap to grid on creating and moving (inly in 2D)"},
    {216, "auto alignment vertex and edges on editing"},
    {217, "move polygons by the delta of splines surfaces"},
    {218, "additional options of editing"},
    {230, "switch to or from monopolistic mode"},
};

}  // namespace

CDlgEditingOptionsBar::CDlgEditingOptionsBar(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) {
    const wxSize size = ConvertDialogToPixels(wxSize(16, 16));
    for (int i = 0; i < kButtons; ++i) {
        const std::string path =
            std::string(StartDirectory) + "/res/bitmap" + std::to_string(kLayouts[i].bitmap) + ".xpm";
        // The control id is kFirstControl plus the index, which OnButton reverses. The buttons
        // belong to this panel as their wxWidgets parent, so the stored pointers need no delete.
        m_pButtons[i] = new ui::BitmapButton(this, kFirstControl + i, path, kLayouts[i].tooltip, size);
        m_pButtons[i]->SetState(static_cast<unsigned>(m_nStates[i]));
    }
    // First row 1001 to 1008; second row 1009, 1011, 1010.
    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    for (int i = kAutoToggle; i <= kAutoAlignment; ++i) first->Add(m_pButtons[i], 0, wxALL, 1);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    for (int i : {kSplineFollow, kMonopolistic, kAdditionalOptions}) second->Add(m_pButtons[i], 0, wxALL, 1);
    rows->Add(first);
    rows->Add(second);
    SetSizerAndFit(rows);
    // Command events travel from a child window up to its parent, so one handler on the panel
    // serves all the buttons.
    Bind(wxEVT_BUTTON, &CDlgEditingOptionsBar::OnButton, this);
}

// Only the buttons change here; the engine gets its values when a button is pressed.
void CDlgEditingOptionsBar::SetDocument(CWJEditDoc* pDoc) {
    m_pDoc = pDoc;
    if (pDoc == nullptr) {
        for (std::int32_t& state : m_nStates) state = 2;
    } else {
        // When both flags of a pair are set the first one wins, so the two buttons do not both end
        // up pressed. In the last branch the mask turns a disabled 2 into 0 and leaves 0 and 1
        // alone.
        const auto pair = [&](std::int32_t first, std::int32_t second, int a, int b) {
            if (first != 0) m_nStates[a] = 1, m_nStates[b] = 0;
            else if (second != 0) m_nStates[a] = 0, m_nStates[b] = 1;
            // Neither: the previous buttons stay pressed or released, but a
            // pair left disabled by a missing document becomes usable again.
            else m_nStates[a] &= 1, m_nStates[b] &= 1;
        };
        pair(pDoc->m_nAutoToggleDialog, pDoc->m_nFixedCurrentDialog, kAutoToggle, kFixedDialog);
        pair(pDoc->m_nPickNearestZ, pDoc->m_nPickFlipped, kNearestZ, kFlipped);
        // One document value drives this pair: 1 means relative to the cursor, 2 relative to the
        // centre of the object.
        pair(pDoc->m_nTransformCentre == 1, pDoc->m_nTransformCentre == 2, kRelativeCursor, kRelativeCentre);
        m_nStates[kSnapToGrid] = pDoc->m_nSnapToGrid != 0;
        m_nStates[kAutoAlignment] = pDoc->m_nAutoAlignment != 0;
        m_nStates[kSplineFollow] = pDoc->m_nMovePolygonsWithSurfaces != 0;
        m_nStates[kMonopolistic] = pDoc->m_nMonopolisticMode != 0;
        m_nStates[kAdditionalOptions] = 0;
    }
    RefreshButtons();
}

void CDlgEditingOptionsBar::RefreshButtons() {
    // The mask passes on just the pressed bit (1) and the disabled bit (2).
    for (int i = 0; i < kButtons; ++i) m_pButtons[i]->SetState(static_cast<unsigned>(m_nStates[i]) & 3u);
}

void CDlgEditingOptionsBar::OnButton(wxCommandEvent& event) {
    const int index = event.GetId() - kFirstControl;
    if (index >= 0 && index < kButtons) PressButton(index);
}

// Returns false when the button is already pressed, and the caller then stops. A click therefore
// cannot release the chosen half of a pair and leave it without a choice.
bool CDlgEditingOptionsBar::PressExclusive(int pressed, int released) {
    if ((m_nStates[pressed] & 1) != 0) return false;
    m_nStates[pressed] = 1;
    m_nStates[released] = 0;
    return true;
}

// Turns 1 into 0 and 0 into 1. A disabled 2 matches neither test, stays 2 and gives 0 as the
// result.
std::int32_t CDlgEditingOptionsBar::Toggle(int index) {
    if ((m_nStates[index] & 1) != 0) m_nStates[index] = 0;
    else if (m_nStates[index] == 0) m_nStates[index] = 1;
    return m_nStates[index] & 1;
}

void CDlgEditingOptionsBar::PressButton(int index) {
    CWJEditDoc* doc = m_pDoc;
    // An engine is found only through a document, so the branches that test the engine may read
    // doc without testing it again.
    CEngine* engine = doc != nullptr ? doc->m_pEngine : nullptr;
    switch (index) {
        case kAutoToggle:
            // Unlike the other pairs, a click on the pressed button is not ignored: it hands the
            // choice over to "fixed current dialog".
            if ((m_nStates[kAutoToggle] & 1) != 0) {
                m_nStates[kAutoToggle] = 0, m_nStates[kFixedDialog] = 1;
                if (doc != nullptr) doc->m_nAutoToggleDialog = 0, doc->m_nFixedCurrentDialog = 1;
            } else {
                m_nStates[kAutoToggle] = 1, m_nStates[kFixedDialog] = 0;
                if (doc != nullptr) doc->m_nAutoToggleDialog = 1, doc->m_nFixedCurrentDialog = 0;
            }
            break;
        case kFixedDialog:
            if (!PressExclusive(kFixedDialog, kAutoToggle)) return;
            if (doc != nullptr) doc->m_nAutoToggleDialog = 0, doc->m_nFixedCurrentDialog = 1;
            break;
        case kNearestZ:
        case kFlipped: {
            const bool nearest = index == kNearestZ;
            if (!PressExclusive(index, nearest ? kFlipped : kNearestZ)) return;
            if (doc != nullptr) doc->m_nPickNearestZ = nearest, doc->m_nPickFlipped = !nearest;
            // The engine holds in one number what the document keeps as two flags: 1 for nearest
            // Z, 2 for flipped.
            if (engine != nullptr) engine->pickMode = nearest ? 1 : 2;
            break;
        }
        case kRelativeCursor:
        case kRelativeCentre: {
            const bool cursor = index == kRelativeCursor;
            if (!PressExclusive(index, cursor ? kRelativeCentre : kRelativeCursor)) return;
            if (doc != nullptr) doc->m_nTransformCentre = cursor ? 1 : 2;
            if (engine != nullptr) engine->pivotMode = doc->m_nTransformCentre;
            break;
        }
        case kSnapToGrid: {
            const std::int32_t on = Toggle(kSnapToGrid);
            if (doc != nullptr) {
                doc->m_nSnapToGrid = on;
                // The setting is held in the document, in cameras 1 to 5 and in the engine, so all
                // of them are written together to stay in agreement.
                for (int n = 1; n <= 5; ++n) doc->GetCamera(n)->snapToGrid = m_nStates[kSnapToGrid];
            }
            if (engine != nullptr) engine->snapToGrid = doc->m_nSnapToGrid;
            break;
        }
        case kAutoAlignment: {
            const std::int32_t on = Toggle(kAutoAlignment);
            if (doc != nullptr) doc->m_nAutoAlignment = on;
            if (engine != nullptr) engine->autoAlignment = doc->m_nAutoAlignment;
            break;
        }
        case kSplineFollow: {
            const std::int32_t on = Toggle(kSplineFollow);
            if (doc != nullptr) doc->m_nMovePolygonsWithSurfaces = on;
            if (engine != nullptr) engine->movePolygonsWithSurfaces = doc->m_nMovePolygonsWithSurfaces;
            break;
        }
        case kMonopolistic: {
            const std::int32_t on = Toggle(kMonopolistic);
            if (doc != nullptr) doc->m_nMonopolisticMode = on;
            if (engine != nullptr) engine->SetMonopolisticMode(doc->m_nMonopolisticMode);
            break;
        }
        // Opens a modal dialog at the mouse position and returns after it closes. The button does
        // not latch, so there is no state to redraw.
        case kAdditionalOptions:
            if (doc != nullptr) {
                CDlgEditOptions dialog(wxGetMousePosition(), doc);
                dialog.DoModal();
            }
            return;
        default: return;
    }
    RefreshButtons();
}
