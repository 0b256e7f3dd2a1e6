// What the environment windows (materials, lighting, sky box and sun, water,
// particles) share: the world of a document, the mark that the world changed,
// and the texture manager's current texture with the message shown without
// one.
#pragma once

#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Textures/CTexture.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>

// The document's engine; null without a document or engine.
inline CEngine* EngineOf(const CWJEditDoc* pDoc) { return pDoc != nullptr ? pDoc->m_pEngine : nullptr; }

// The document's world; null without a document, engine or world.
inline CWorld* WorldOf(const CWJEditDoc* pDoc) {
    CEngine* engine = EngineOf(pDoc);
    return engine != nullptr ? engine->world : nullptr;
}

// The world of the document was changed: the document is modified and every
// shown view redraws.
inline void WorldChanged(CWJEditDoc* pDoc) {
    if (pDoc == nullptr) return;
    pDoc->Modify(true);
    pDoc->InvalidateAllViews();
}

// The texture manager's current texture; null when there is none (or no
// main frame).
inline CTexture* CurrentTexture() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    return main != nullptr && main->m_pTextureManager != nullptr ? main->m_pTextureManager->GetSelTexxture()
                                                                  : nullptr;
}

// The message of a texture button pressed without a current texture.
inline void ShowNoCurrentTexture() {
    ui::MessageBox("There are no current texture. Please select any texture in Texture manager", "WJEdit 2",
                   win32::MB_OK);
}
