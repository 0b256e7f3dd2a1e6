/*
 * Turns the selected TGA file into a picture for the dialog's preview area. Each selection frees
 * the previous preview, loads the file into a CWJImage and copies its pixels into a CDibImage,
 * which is what painting draws. A step that fails leaves m_pDib null, and the empty preview is
 * painted instead. The dialog owns both objects.
 */
#include "WJEdit2/Shell/CImagePreviewFileDialog.h"

#include "WJEdit2/Shell/CDibImage.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CWJImage.h"

#include <wx/dc.h>

#include <strings.h>
#include <sys/stat.h>

#include <new>

namespace {

bool IsFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file passes, while a folder named like
    // an image does not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The last three characters, any case.
bool EndsWith3(const std::string& path, const char* extension) {
    // The size test keeps the pointer within the string. No dot is looked for, so "mytga" matches
    // too.
    return path.size() >= 3 && ::strcasecmp(path.c_str() + path.size() - 3, extension) == 0;
}

}  // namespace

CImagePreviewFileDialog::CImagePreviewFileDialog(bool open, const std::string& defaultExtension,
                                                 const std::string& fileName, unsigned flags,
                                                 const std::string& filter, wxWindow* parent,
                                                 const std::string& initialFolder)
    : CPreviewFileDialog(open, defaultExtension, fileName, flags, filter, parent, initialFolder) {}

CImagePreviewFileDialog::~CImagePreviewFileDialog() { FreePreview(); }

// Both pointers end null, so this can run again for the next selection and in the destructor.
void CImagePreviewFileDialog::FreePreview() {
    delete m_pDib;
    m_pDib = nullptr;
    if (m_pImage != nullptr) m_pImage->Free();
    delete m_pImage;
    m_pImage = nullptr;
}

void CImagePreviewFileDialog::OnNewFileSelect(const std::string& path) {
    // Freed before any check, so choosing a folder or another file type also clears the old
    // picture.
    FreePreview();
    if (path.empty() || !IsFile(path) || !EndsWith3(path, "tga")) return;
    m_pImage = new (std::nothrow) CWJImage;
    if (m_pImage == nullptr) {
        WJ_LOG_FAILURE("Error: CImagePreviewFileDialog::OnNewFileSelect");
        return;
    }
    // After a failed load m_pImage stays allocated until the next FreePreview.
    if (!m_pImage->LoadTGA(path.c_str())) {
        WJ_LOG_FAILURE("Error: CImagePreviewFileDialog::OnNewFileSelect");
        return;
    }
    m_pDib = CreateDibByWJImage(*m_pImage);
    if (m_pDib == nullptr) WJ_LOG_FAILURE("Error: CImagePreviewFileDialog::OnNewFileSelect");
}

// The caller owns the returned DIB and must delete it.
CDibImage* CImagePreviewFileDialog::CreateDibByWJImage(const CWJImage& image) {
    auto* dib = new (std::nothrow) CDibImage;
    if (dib == nullptr || dib->Create(image.m_width, image.m_height) == nullptr) {
        delete dib;
        WJ_LOG_FAILURE("Error: CImagePreviewFileDialog::CreateDibByWJImage");
        return nullptr;
    }
    for (int x = 0; x < image.m_width; ++x) {
        for (int y = 0; y < image.m_height; ++y) {
            std::uint8_t blue = 0, green = 0, red = 0, alpha = 0;
            // Alpha is read but not copied, so transparency does not show in the preview.
            image.GetPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), &blue, &green, &red, &alpha);
            dib->SetPixel(x, y, blue, green, red);
        }
    }
    return dib;
}

void CImagePreviewFileDialog::OnPaintPreview(wxDC& dc, const wxRect& rect) {
    // Tests the DIB, not m_pImage, which may be set although its load failed.
    if (m_pDib != nullptr) m_pDib->Draw(dc, wxRect(0, 0, rect.width, rect.height));
    else DrawEmptyPreview(dc, rect);
}
