// The open dialog that previews TGA images (names ending in "tga" in any
// case), stretched into the preview area.
#pragma once

#include "WJEdit2/Shell/CPreviewFileDialog.h"

class CDibImage;
class CWJImage;

class CImagePreviewFileDialog : public CPreviewFileDialog {
public:
    CImagePreviewFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                            unsigned flags, const std::string& filter, wxWindow* parent,
                            const std::string& initialFolder = "");
    ~CImagePreviewFileDialog() override;

    void OnPaintPreview(wxDC& dc, const wxRect& rect) override;
    // A DIB with the image's pixels; null (logged) when it cannot be made.
    static CDibImage* CreateDibByWJImage(const CWJImage& image);

    CDibImage* m_pDib = nullptr;
    CWJImage* m_pImage = nullptr;

protected:
    void OnNewFileSelect(const std::string& path) override;

private:
    void FreePreview();
};
