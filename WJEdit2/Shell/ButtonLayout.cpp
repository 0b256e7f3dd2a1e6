/*
 * Turns one layout row into a button: the picture path comes from the bitmap number, so 12 gives
 * "/res/bitmap12.xpm" under StartDirectory, and the size from the parent's dialog units, which
 * follow its font.
 */
#include "WJEdit2/Shell/ButtonLayout.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/BitmapButton.h"

#include <string>

ui::BitmapButton* MakeLayoutButton(wxWindow* parent, const ButtonLayout& layout, std::int32_t state) {
    const std::string path = std::string(StartDirectory) + "/res/bitmap" + std::to_string(layout.bitmap) + ".xpm";
    auto* button = new ui::BitmapButton(parent, layout.control, path, layout.tooltip,
                                        parent->ConvertDialogToPixels(wxSize(layout.width, layout.height)));
    button->SetPlain(layout.plain);
    button->SetState(static_cast<unsigned>(state));
    return button;
}
