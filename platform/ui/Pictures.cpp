#include "platform/ui/Pictures.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

namespace ui {

void EnsurePictureHandlers() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_XPM) == nullptr) wxImage::AddHandler(new wxXPMHandler());
}

wxBitmap LoadMaskedPicture(const std::string& path) {
    EnsurePictureHandlers();
    const wxString name = wxString::FromUTF8(path);
    wxImage image;
    {
        wxLogNull quiet;
        if (!wxFileExists(name) || !image.LoadFile(name, wxBITMAP_TYPE_XPM)) return wxBitmap();
    }
    image.SetMaskColour(214, 211, 206);
    return wxBitmap(image);
}

}  // namespace ui
