// Device textures of the engine's textures. Not made yet: each slot returns
// its failure value.
#include "render-driver/DriverSlots.h"

int CreateTexture(CTexture*, int) noexcept { return 0; }
int CreateCubeTexture(CTexture*) noexcept { return 0; }
int CreateRenderTargetTexture(CTexture*) noexcept { return 0; }
int CreateRenderTargetCubeTexture(CTexture*) noexcept { return 0; }
int ReleaseTexture(CTexture*) noexcept { return 0; }
int SaveTextureDDS(CTexture*, const char*, std::uint8_t, std::uint8_t, std::uint8_t) noexcept { return 0; }
int MakeNormalMap(CTexture*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, float) noexcept { return 0; }
int RecolourByAlphaKey(CTexture*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) noexcept { return 0; }
int ReadBackRenderTarget(CTexture*) noexcept { return 0; }
int ReadBackCubeRenderTarget(CTexture*) noexcept { return 0; }
int ReadBackTexture(CTexture*) noexcept { return 0; }
int MoveToRenderTarget(CTexture*) noexcept { return 0; }
int MoveToSystemMemory(CTexture*) noexcept { return 0; }
int SetTexture(int, CTexture*) noexcept { return 0; }
