// An open dialog with a preview beside the file list: a "&Preview" check box
// and an area in which the derived dialog draws the file chosen or typed.
// The area is hidden until a preview is shown; while the name typed is
// neither a file nor a folder the area is hidden and the box disabled, its
// tick kept.
#pragma once

#include "platform/ui/FileDialog.h"

#include <string>

class CPreviewButton;
class wxCheckBox;
class wxDC;
class wxRect;
class wxStaticBox;

class CPreviewFileDialog : public ui::FileDialog {
public:
    enum { IDC_PREVIEW = 23080, IDC_PREVIEW_FRAME = 23081, IDC_PREVIEW_CHECK = 23082 };

    CPreviewFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName, unsigned flags,
                       const std::string& filter, wxWindow* parent, const std::string& initialFolder = "");

    // Draws the preview into the rectangle; the base draws nothing.
    virtual void OnPaintPreview(wxDC& dc, const wxRect& rect);
    // The white area with its two diagonals, in the context's brush and pen.
    static void DrawEmptyPreview(wxDC& dc, const wxRect& rect);

    wxStaticBox* m_wndPreviewFrame = nullptr;
    int m_bPreview = 1;
    int m_bLastPreview = 1;
    std::string m_strPreviewPath;
    std::string m_strLastPath;
    CPreviewButton* m_wndPreview = nullptr;

protected:
    // The file to preview (empty: none); the base does nothing.
    virtual void OnNewFileSelect(const std::string& path);
    void UpdatePreview();

    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
    void OnSelectionChanged() override;

private:
    void OnPreviewClicked();
};
