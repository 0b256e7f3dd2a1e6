#include "WJEdit2/Shell/ResourcePictures.h"

#include "WJEngine2/Foundation/ErrorLog.h"

#include <wx/image.h>
#include <wx/log.h>

#include <cstdio>
#include <string>

wxBitmap LoadResourcePicture(const char* kind, int number) {
    const std::string path = std::string(StartDirectory) + "/res/" + kind + std::to_string(number) + ".xpm";
    wxImage image;
    {
        wxLogNull quiet;
        if (wxFileExists(wxString::FromUTF8(path))) image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_XPM);
    }
    if (!image.IsOk()) {
        char text[400];
        std::snprintf(text, sizeof text, "Error: LoadResourcePicture() cannot read %s", path.c_str());
        WJ_LOG_FAILURE(text);
        return wxBitmap();
    }
    image.SetMaskColour(214, 211, 206);
    return wxBitmap(image);
}
