// The scene camera window: a floating window of the main frame and tool 66 of the tool-panel container.
// Made hidden when the main frame is built; holds the active document (null
// when none).
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "platform/ui/Dialog.h"

class CSceneCamera;
class CWJEditDoc;

class CDlgSceneCamera : public ui::Dialog, public CToolPanelProtocol {
public:
    // pParent: the main frame; the window stays above it.
    explicit CDlgSceneCamera(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    void SetDocument(CWJEditDoc* pDoc) override { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // The scene camera the window edits; stored only (null allowed).
    void SetSceneCamera(CSceneCamera* pCamera) { m_pSceneCamera = pCamera; }
    CSceneCamera* GetSceneCamera() const { return m_pSceneCamera; }
    // Shows or hides the window.
    void ShowFloating(bool bShow) override { Show(bShow); }

private:
    CWJEditDoc* m_pDocument = nullptr;
    CSceneCamera* m_pSceneCamera = nullptr;
};
