/*
 * Joins kind and number into a file path, so "icon" and 128 give res/icon128.xpm under
 * StartDirectory, and loads the picture there.
 */
#include "WJEdit2/Shell/ResourcePictures.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/Pictures.h"


#include <cstdio>
#include <string>

wxBitmap LoadResourcePicture(const char* kind, int number) {
    const std::string path = std::string(StartDirectory) + "/res/" + kind + std::to_string(number) + ".xpm";
    wxBitmap picture = ui::LoadMaskedPicture(path);
    if (!picture.IsOk()) {
        char text[400];
        // snprintf cuts a path too long for the buffer.
        std::snprintf(text, sizeof text, "Error: LoadResourcePicture() cannot read %s", path.c_str());
        WJ_LOG_FAILURE(text);
        return wxBitmap();
    }
    return picture;
}
