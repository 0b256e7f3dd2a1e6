#include "platform/ui/Pictures.h"

#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include <map>

namespace ui {

namespace {

// A decoded picture with the stamp of the file it came from.
struct SCachedPicture {
    struct timespec modified;
    off_t size;
    wxBitmap picture;
};

bool SameStamp(const SCachedPicture& cached, const struct stat& info) {
    return cached.size == info.st_size && cached.modified.tv_sec == info.st_mtim.tv_sec &&
           cached.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// Never destroyed: its bitmaps would otherwise outlive the toolkit at exit.
std::map<std::string, SCachedPicture>& Cache() {
    static auto* cache = new std::map<std::string, SCachedPicture>();
    return *cache;
}

}  // namespace

void EnsurePictureHandlers() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_XPM) == nullptr) wxImage::AddHandler(new wxXPMHandler());
}

wxBitmap LoadMaskedPicture(const std::string& path) {
    // The panels share a handful of pictures (the standard buttons, the grab
    // cursor): a file is decoded again only when it has changed.
    struct stat info;
    const bool stamped = ::stat(path.c_str(), &info) == 0;
    if (stamped) {
        const auto found = Cache().find(path);
        if (found != Cache().end() && SameStamp(found->second, info)) return found->second.picture;
    }
    EnsurePictureHandlers();
    const wxString name = wxString::FromUTF8(path);
    wxImage image;
    {
        wxLogNull quiet;
        if (!wxFileExists(name) || !image.LoadFile(name, wxBITMAP_TYPE_XPM)) return wxBitmap();
    }
    image.SetMaskColour(214, 211, 206);
    const wxBitmap picture(image);
    if (stamped) Cache()[path] = SCachedPicture{info.st_mtim, info.st_size, picture};
    return picture;
}

}  // namespace ui
