// Lights > Compile ShadowMaps (also a step of a track export): the shadow
// options from the world, and on "Compile" the options into the world and
// the light compiler, then the compilation.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgShadowOptions.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>

void CWJEditDoc::OnLightsCompileShadowMaps() {
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    CLightCompiler* compiler = m_pEngine != nullptr ? m_pEngine->lightCompiler : nullptr;
    if (world == nullptr || compiler == nullptr) return;
    CDlgShadowOptions dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    dialog.m_fBrightness = world->shadowBrightness;
    dialog.m_nResolution = world->shadowMapSizeIndex;
    if (dialog.DoModal() != win32::IDOK) return;
    compiler->shadowBrightness = dialog.m_fBrightness;
    // Sizes 64 to 1024 for the choices 0 to 4; another choice keeps the sizes.
    if (dialog.m_nResolution >= 0 && dialog.m_nResolution <= 4)
        compiler->shadowMapWidth = compiler->shadowMapHeight = 64 << dialog.m_nResolution;
    world->shadowBrightness = dialog.m_fBrightness;
    world->shadowMapSizeIndex = static_cast<std::uint8_t>(dialog.m_nResolution);
    compiler->generateLandscapeCoords = static_cast<std::uint8_t>(dialog.m_nGenLandscape);
    compiler->generateRoadCoords = static_cast<std::uint8_t>(dialog.m_nGenRoad);
    compiler->generateInsertedCoords = static_cast<std::uint8_t>(dialog.m_nGenInserted);
    compiler->defaultRoadCoords = static_cast<std::uint8_t>(dialog.m_nDefaultRoad);
    compiler->defaultInsertedCoords = static_cast<std::uint8_t>(dialog.m_nDefaultInserted);
    GetWorldCalls().compileShadowMaps(*compiler);
    Modify(true);
    InvalidateAllViews();
}
