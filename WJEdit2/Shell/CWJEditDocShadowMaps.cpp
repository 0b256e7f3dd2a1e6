// Lights > Compile ShadowMaps (also a step of a track export): the shadow
// options from the world (the coordinate ticks from the document's last
// "Compile"), and on "Compile" the options into the world and the light
// compiler, then the compilation.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgShadowOptions.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>

void CWJEditDoc::OnLightsCompileShadowMaps() {
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    CLightCompiler* compiler = m_pEngine != nullptr ? m_pEngine->lightCompiler : nullptr;
    if (world == nullptr || compiler == nullptr) return;
    CDlgShadowOptions dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    dialog.m_fBrightness = world->shadowBrightness;
    dialog.m_nResolution = world->shadowMapSizeIndex;
    // The ticks the user compiled with last are the ones they work with:
    // the window shows them again rather than its first ones.
    if (m_shadowTicks.kept) {
        dialog.m_nGenLandscape = m_shadowTicks.generateLandscape;
        dialog.m_nGenRoad = m_shadowTicks.generateRoad;
        dialog.m_nGenInserted = m_shadowTicks.generateInserted;
        dialog.m_nDefaultRoad = m_shadowTicks.defaultRoad;
        dialog.m_nDefaultInserted = m_shadowTicks.defaultInserted;
    }
    if (dialog.DoModal() != win32::IDOK) return;
    m_shadowTicks = {true,
                     dialog.m_nGenLandscape,
                     dialog.m_nGenRoad,
                     dialog.m_nGenInserted,
                     dialog.m_nDefaultRoad,
                     dialog.m_nDefaultInserted};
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
    // The caster shaders follow the shader models the driver allows: the
    // shadows are the world's, drawn with the limit a new document's views
    // draw with, whatever View > Shaders forces; the views' own limit is
    // back after the run.
    DriverTable* driver = m_pEngine->driverTable;
    if (driver != nullptr) driver->SetShaderModelLimit(CEngine().shaderForcing);
    GetWorldCalls().compileShadowMaps(*compiler);
    if (driver != nullptr) driver->SetShaderModelLimit(m_pEngine->shaderForcing);
    Modify(true);
    InvalidateAllViews();
}
