// The texture-coordinate generator: a floating window of the main frame and tool 65 of the tool-panel container. Its document field is public: the main frame sets it directly.
// Made hidden when the main frame is built; holds the active document (null
// when none).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "platform/ui/Dialog.h"

class CWJEditDoc;

class CDlgGenerateTextureCoordinate : public ui::Dialog, public CToolPanelProtocol {
public:
    // pParent: the main frame; the window stays above it.
    explicit CDlgGenerateTextureCoordinate(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // Shows or hides the window.
    void ShowFloating(bool bShow) override { Show(bShow); }

    CWJEditDoc* m_pDocument = nullptr;
};
