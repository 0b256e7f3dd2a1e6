// The titled group of two text fields, "Width" and "Height", that the spline
// surface panels use for their polygon and control-point counts.
#pragma once

#include <functional>

class wxSizer;
class wxWindow;

// Adds the group under `sizer` with its box on `parent`; a commit of either
// field (focus loss, Enter) runs onCommit.
void AddWidthHeightGroup(wxWindow* parent, wxSizer* sizer, const char* title, int widthId, int heightId,
                         const std::function<void()>& onCommit);
