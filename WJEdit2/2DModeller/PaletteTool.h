// What the 2D modeller's palettes share: the way to the polygon editor tool
// of a document's first 2D engine (null unless the document has its 3D
// engine, its first 2D engine and that engine's tool), the refresh of a
// palette's apply and cancel buttons, and the note that a palette changed
// the 3D world.
#pragma once

#include "WJEdit2/Shell/ButtonLayout.h"
#include "WJEdit2/Shell/ButtonState.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "platform/ui/BitmapButton.h"

#include <wx/window.h>

#include <cstdint>

class C2DPolygonEditorTool;

namespace palette {

inline constexpr int kApply = 1103;
inline constexpr int kCancel = 1006;

inline ButtonLayout ApplyButton() { return ButtonLayout{kApply, 202, "apply the changes", 18, 18, true}; }
inline ButtonLayout CancelButton() { return ButtonLayout{kCancel, 203, "cancel the creating", 18, 18, true}; }

inline C2DPolygonEditorTool* EditorTool(CWJEditDoc* doc) {
    if (doc == nullptr || doc->m_pEngine == nullptr || doc->m_p2DMEngine == nullptr) return nullptr;
    return doc->m_p2DMEngine->GetEditorTool();
}

// The button with the id under the window, drawn from the word.
inline void RefreshButton(wxWindow& window, int id, std::int32_t state) {
    if (auto* button = dynamic_cast<ui::BitmapButton*>(window.FindWindow(id))) {
        button->SetState(static_cast<unsigned>(state));
        button->Enable(!button_state::IsDisabled(state));
    }
}

// The document's modified flag and a redraw of its views.
inline void WorldChanged(CWJEditDoc* doc) {
    if (doc == nullptr) return;
    doc->Modify(true);
    doc->InvalidateAllViews();
}

}  // namespace palette
