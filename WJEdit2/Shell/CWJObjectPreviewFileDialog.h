// The open dialog that previews object files (names ending in "wjo" in any
// case) as a wire frame seen by a camera circling the object. The file is
// read into a private world that has no driver: the preview never touches
// the document's world. Each drawing continues the circling by the time since
// the last drawing anywhere in the process.
#pragma once

#include "WJEdit2/Shell/CPreviewFileDialog.h"

#include <cstdint>
#include <string>

class CCamera;
class CSpaceVertex;
class CWorld;

class CWJObjectPreviewFileDialog : public CPreviewFileDialog {
public:
    CWJObjectPreviewFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                               unsigned flags, const std::string& filter, wxWindow* parent,
                               const std::string& initialFolder = "");
    ~CWJObjectPreviewFileDialog() override;

    void OnPaintPreview(wxDC& dc, const wxRect& rect) override;

    CWorld* m_pWorld = nullptr;
    CCamera* m_pCamera = nullptr;
    // Said in the area in place of a file not read: a stopped save of it
    // waits for an open to complete it (the preview writes nothing, so it
    // shows no mix of two saves); empty otherwise.
    std::string m_strNotice;
    // timeGetTime of the last preview drawing in the process; 0: none yet.
    static std::uint32_t s_nLastDrawTime;

protected:
    void OnNewFileSelect(const std::string& path) override;

private:
    void FreePreview();
    void DrawNotice(wxDC& dc, const wxRect& rect) const;
};
