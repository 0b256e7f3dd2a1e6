// A texture's image at its real size, unscaled and uncut: the picture is
// width x height pixels and the window grows around it. The opener sets the
// image (not owned; null shows nothing) and its size before DoModal.
#pragma once

#include "platform/ui/Dialog.h"

class CDibImage;
class wxDC;

class CDlgTexturePreview : public ui::Dialog {
public:
    enum { IDD = 132, IDC_PICTURE = 1112 };

    explicit CDlgTexturePreview(wxWindow* pParent = nullptr);

    CDibImage* m_pImage = nullptr;
    int m_nWidth = 100;
    int m_nHeight = 100;

    // The picture's paint routine: the image from the corner at real size,
    // cut to the picture; nothing without an image.
    void PaintPicture(wxDC& dc) const;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;

private:
    wxWindow* m_pPicture = nullptr;
};
