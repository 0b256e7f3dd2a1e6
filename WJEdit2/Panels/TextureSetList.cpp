/*
 * Rebuilds a list box from the world's texture sets by an exact, case-sensitive match on the tool
 * name, and reads back the selected name. A null world or set list leaves the box empty.
 */
#include "WJEdit2/Panels/TextureSetList.h"

#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/World/CWorld.h"

#include <wx/listbox.h>

#include <cstring>

void FillTextureSetList(wxListBox& list, const CWorld* world, const char* tool) {
    // Read before Clear, which drops the selection.
    const int selected = list.GetSelection();
    list.Clear();
    CQuickToolTextureSet* sets = world != nullptr ? world->GetQuickToolTextureSetList() : nullptr;
    const int count = sets != nullptr ? sets->GetQuickToolTextureSetNum() : 0;
    for (int i = 0; i < count; ++i) {
        const CQuickToolTextureSet* set = sets->GetQuickToolTextureSet(i);
        if (set == nullptr || set->GetToolName() == nullptr || std::strcmp(set->GetToolName(), tool) != 0) continue;
        list.Append(wxString::FromUTF8(set->GetName() != nullptr ? set->GetName() : ""));
    }
    if (list.IsEmpty()) return;
    // The index is kept, not the name: with 3 entries an old index 2 stays, while 3 or wxNOT_FOUND
    // (-1) gives 0.
    list.SetSelection(selected >= 0 && selected < static_cast<int>(list.GetCount()) ? selected : 0);
}

std::string SelectedTextureSet(const wxListBox& list) {
    const int selected = list.GetSelection();
    return selected != wxNOT_FOUND ? list.GetString(static_cast<unsigned>(selected)).utf8_string() : std::string();
}
