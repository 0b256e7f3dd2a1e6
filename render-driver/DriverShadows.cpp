// Shadow and light-map passes. Not made yet: each slot returns its failure
// value.
#include "render-driver/DriverSlots.h"

int RenderShadowFrustum(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*, CShader*, const float*, float, std::uint8_t, std::uint8_t, std::uint8_t) noexcept { return 0; }
int RenderShadowFrustumZ(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*, CShader*, float) noexcept { return 0; }
int RenderAverageTextures(CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, CShader*, CShader*) noexcept { return 0; }
int RenderShadowProjection(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*, float, float, float, int) noexcept { return 0; }
int RenderShadowProjectionZ(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*, const float*, float, float, float, int) noexcept { return 0; }
int RenderShadowProjectionBright(CTexture*, CPolygonsGrid*, const CMatrix4*, const CMatrix4*, const CMatrix4*, CShader*, CShader*, float, float, float, int) noexcept { return 0; }
