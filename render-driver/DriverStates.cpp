// Render states, lights and the fixed-function material. Only the draw
// colour is kept yet; the state slots return their failure value.
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

int SetDrawColour(unsigned red, unsigned green, unsigned blue) noexcept {
    return SetDrawColourRGBA(red, green, blue, 255);
}

int SetDrawColourRGBA(unsigned red, unsigned green, unsigned blue, unsigned alpha) noexcept {
    float* colour = Driver().drawColour;
    colour[0] = static_cast<float>(red);
    colour[1] = static_cast<float>(green);
    colour[2] = static_cast<float>(blue);
    colour[3] = static_cast<float>(alpha);
    return 1;
}

int SetDepthBias(float) noexcept { return 0; }
int SetDefaultTextureStages() noexcept { return 0; }
int SetAlphaBlend(int, int, int) noexcept { return 0; }
int SetAlphaTest(int, int, int) noexcept { return 0; }
int SetDepthState(int, int, int) noexcept { return 0; }
int SetTextureFilter(int, int, int) noexcept { return 0; }
int SetTextureAddress(int, int, int) noexcept { return 0; }
int SetFog(int, int, float, float, float, int, int) noexcept { return 0; }
int SetCullMode(int) noexcept { return 0; }
int SetClipPlane(const CGeomPlane*) noexcept { return 0; }
int EnableClipPlane(int) noexcept { return 0; }
int EnableLighting(int) noexcept { return 0; }
int SetLight(int, const SWorldLight*) noexcept { return 0; }
int GetLight(int, SWorldLight*) noexcept { return 0; }
int EnableLight(int, int) noexcept { return 0; }
int SetMaterial(const SWorldMaterial*) noexcept { return 0; }
int GetMaterial(SWorldMaterial*) noexcept { return 0; }
