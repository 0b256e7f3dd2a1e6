// Fixed-function and shader drawing by material kind. Not made yet: each
// slot returns its failure value.
#include "render-driver/DriverSlots.h"

int DrawVIBByMaterialKind(SRenderSet*, std::uint32_t, CTexture*, CTexture*, CTexture*, CTexture*, int, int, int, int) noexcept { return 0; }
int DrawVIBByMaterialKindShader(SRenderSet*, std::uint32_t, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, CTexture*, int, int, int, int, int, int) noexcept { return 0; }
int SetMaterialKindFVF(std::uint32_t) noexcept { return 0; }
int ResetTextureCache() noexcept { return 0; }
int SetMaterialKindStages(std::uint32_t) noexcept { return 0; }
