// Owner of the docked tool panels and of the editing-options strip, inside the
// "Dialogs Panel". The panels and the strip come with the container's own
// work; here: the document it holds and the calls the frame makes.
#pragma once

class wxWindow;
class CWJEditDoc;
class CDlgWJObjectInsertionManager;
class CDlgGenerateTextureCoordinate;
class CDlgSceneCamera;

class CToolPanelContainer {
public:
    // pPanelArea: the area the panels live in; pStripArea: the strip's.
    CToolPanelContainer(wxWindow* pPanelArea, wxWindow* pStripArea);

    // Makes the panels; none to make yet.
    bool CreatePanels() { return true; }
    void LinkInsertionManager(CDlgWJObjectInsertionManager* pWnd) { m_pInsertionManager = pWnd; }
    void LinkTextureCoordinateGenerator(CDlgGenerateTextureCoordinate* pWnd) { m_pTexCoordGenerator = pWnd; }
    void LinkSceneCameraWindow(CDlgSceneCamera* pWnd) { m_pSceneCameraWnd = pWnd; }
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    void OnFrameKeyDown(unsigned nChar) { (void)nChar; }
    void OnFrameKeyUp(unsigned nChar) { (void)nChar; }
    wxWindow* GetPlaceholder() const { return m_pPanelArea; }

private:
    wxWindow* m_pPanelArea;
    wxWindow* m_pStripArea;
    CWJEditDoc* m_pDocument = nullptr;
    CDlgWJObjectInsertionManager* m_pInsertionManager = nullptr;
    CDlgGenerateTextureCoordinate* m_pTexCoordGenerator = nullptr;
    CDlgSceneCamera* m_pSceneCameraWnd = nullptr;
};
