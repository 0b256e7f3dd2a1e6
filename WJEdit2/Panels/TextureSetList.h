// The "Texture Set:" list of the landscape tool panels: the names of the
// world's quick-tool texture sets made for one tool.
#pragma once

#include <string>

class wxListBox;
class CWorld;

// Empties the list and adds the name of every quick-tool texture set of the
// world whose tool name is exactly `tool`; then selects the index selected
// before when it is still in the list, else the first entry.
void FillTextureSetList(wxListBox& list, const CWorld* world, const char* tool);
// The selected entry's text; empty when nothing is selected.
std::string SelectedTextureSet(const wxListBox& list);
