// One picture button of a Tools Panel page or a tool panel: its control
// number (its window id), its picture "bitmap<n>", its tooltip, its size in
// dialog units, and whether it is the plain form that looks pressed only
// while held. MakeLayoutButton makes it, drawn from the state word given.
#pragma once

#include <cstdint>

class wxWindow;
namespace ui {
class BitmapButton;
}

struct ButtonLayout {
    int control;
    int bitmap;
    const char* tooltip;
    int width = 24;
    int height = 24;
    bool plain = false;
};

// The button as a child of parent, its picture from StartDirectory/res/,
// its size converted from the parent's dialog units; not placed.
ui::BitmapButton* MakeLayoutButton(wxWindow* parent, const ButtonLayout& layout, std::int32_t state = 0);
