// The texture manager: a floating window of the main frame.
// Made hidden when the main frame is built; holds the active document (null
// when none).
#pragma once

#include "platform/ui/Dialog.h"

class CTexture;
class CWJEditDoc;

class CDlgTextureManager : public ui::Dialog {
public:
    // pParent: the main frame; the window stays above it.
    explicit CDlgTextureManager(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // Another document drops the selected texture (it belongs to the old
    // document's world); the same document keeps it.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Shows or hides the window.
    void ShowFloating(bool bShow) { Show(bShow); }
    // Refills the pack list from the world.
    void RefreshPackList() {}
    // The system's current texture: the one last given to SelectTexture,
    // null at start and after another document.
    CTexture* GetSelTexxture() const { return m_pSelTexture; }
    // Makes the texture (null: none) the current one.
    void SelectTexture(CTexture* pTexture) { m_pSelTexture = pTexture; }

private:
    CWJEditDoc* m_pDocument = nullptr;
    CTexture* m_pSelTexture = nullptr;
};
