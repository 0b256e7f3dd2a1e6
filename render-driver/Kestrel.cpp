// The library's entry: the one static table and its only export.
#include "render-driver/DriverSlots.h"

// Slots that ignore their arguments and only return their constant (the
// engine calls some of them; they draw nothing).
int Reserved20(int, int, int) noexcept { return 0; }
// Slot 36, right after BeginDraw3D in the table. It closes nothing, so no clean-up may be expected
// from calling it.
int EndDraw3D() noexcept { return 0; }
int Reserved54() noexcept { return 0; }
// Returns 1 where Reserved54 and Reserved76 return 0. The constant is all a caller gets from such
// a slot, so it must stay as it is.
int Reserved69() noexcept { return 1; }
int Reserved76() noexcept { return 0; }
// The vertices and the count are not read, so a null pointer or a count of 0 gives the same 0.
int DrawPolygon3D(const CSpaceVertex*, int) noexcept { return 0; }
int Reserved79() noexcept { return 1; }
// Takes the same parameters as DrawPolygon2D but returns 1 instead of 0, so the two cannot be
// merged into one function.
int DrawTexturedQuad2D(const float*, const float*, int, CTexture*) noexcept { return 1; }
int DrawPolygon2D(const float*, const float*, int, CTexture*) noexcept { return 0; }
int Reserved82() noexcept { return 0; }

namespace {

// The block of the library's data that the table points to and nobody reads.
const unsigned char kReservedBlock[64] = {};

// A slot is known by its position, and the trailing numbers give it, from 0 to 115 after the name
// and the data block. Adding or removing an entry shifts those behind it: one more line before
// Present would move it from slot 6 to 7, and a caller of slot 6 would reach the new function. The
// compiler does not catch each mistake, since Present and EndScene have the same signature and
// could be swapped unnoticed. New functions therefore belong in an existing slot's place or at the
// end, together with the table's type.
const DriverTable kTable = {
    "DirectX9",
    const_cast<unsigned char*>(kReservedBlock),
    &CreateView,  // 0
    &DestroyView,  // 1
    &Shutdown,  // 2
    &ResetView,  // 3
    &GetBackBufferSize,  // 4
    &Initialize,  // 5
    &Present,  // 6
    &BeginScene,  // 7
    &EndScene,  // 8
    &GetViewport,  // 9
    &SetScissorRect,  // 10
    &EnableScissorTest,  // 11
    &PushRenderTarget,  // 12
    &PushCubeRenderTarget,  // 13
    &PopRenderTarget,  // 14
    &PushDepthStencil,  // 15
    &PopDepthStencil,  // 16
    &ClearDefault,  // 17
    &Clear,  // 18
    &SetFillMode,  // 19
    &Reserved20,  // 20
    &SetProjectionMatrix,  // 21
    &SetViewMatrix,  // 22
    &SetWorldMatrix,  // 23
    &MultiplyWorldMatrix,  // 24
    &DrawPoint2D,  // 25
    &DrawPoint2DCurrentColour,  // 26
    &DrawLine2D,  // 27
    &DrawLine2DCurrentColour,  // 28
    &DrawPoint3D,  // 29
    &DrawPoint3DCurrentColour,  // 30
    &SetDrawColourAndSize,  // 31
    &DrawLine3D,  // 32
    &DrawLine3DCurrentColour,  // 33
    &DrawLine3DPoints,  // 34
    &BeginDraw3D,  // 35
    &EndDraw3D,  // 36
    &ProjectToScreen,  // 37
    &CreateTexture,  // 38
    &CreateCubeTexture,  // 39
    &CreateRenderTargetTexture,  // 40
    &CreateRenderTargetCubeTexture,  // 41
    &CreateDepthStencilSurface,  // 42
    &CreateFormatRenderTarget,  // 43
    &CheckFloatRenderTarget,  // 44
    &ReleaseTexture,  // 45
    &SaveTextureDDS,  // 46
    &MakeNormalMap,  // 47
    &RecolourByAlphaKey,  // 48
    &CreateMeshVIB,  // 49
    &UpdateMeshVIB,  // 50
    &GetMeshVIBRecordSize,  // 51
    &ReleaseMeshVIB,  // 52
    &DrawPolygon,  // 53
    &Reserved54,  // 54
    &DrawScreenPolygon,  // 55
    &DrawIndexedVIBTextured,  // 56
    &DrawIndexedVIB,  // 57
    &DrawVIBByMaterialKind,  // 58
    &DrawVIBByMaterialKindShader,  // 59
    &DrawScreenQuad,  // 60
    &SetDepthBias,  // 61
    &RenderShadowFrustum,  // 62
    &RenderShadowFrustumZ,  // 63
    &RenderAverageTextures,  // 64
    &RenderShadowProjection,  // 65
    &RenderShadowProjectionZ,  // 66
    &RenderShadowProjectionBright,  // 67
    &ReadBackRenderTarget,  // 68
    &Reserved69,  // 69
    &ReadBackCubeRenderTarget,  // 70
    &ReadBackTexture,  // 71
    &MoveToRenderTarget,  // 72
    &MoveToSystemMemory,  // 73
    &SetMaterialKindFVF,  // 74
    &ResetTextureCache,  // 75
    &Reserved76,  // 76
    &DrawPolygon3D,  // 77
    &DrawTexturedTriangle,  // 78
    &Reserved79,  // 79
    &DrawTexturedQuad2D,  // 80
    &DrawPolygon2D,  // 81
    &Reserved82,  // 82
    &DrawText,  // 83
    &SetDefaultTextureStages,  // 84
    &SetAlphaBlend,  // 85
    &SetAlphaTest,  // 86
    &SetDepthState,  // 87
    &SetTextureFilter,  // 88
    &HasDevice,  // 89
    &SetTexture,  // 90
    &HasMultiTexture,  // 91
    &SetTextureAddress,  // 92
    &SetFog,  // 93
    &SetCullMode,  // 94
    &SetDrawColour,  // 95
    &SetDrawColourRGBA,  // 96
    &SetMaterialKindStages,  // 97
    &SetVertexShader,  // 98
    &SetPixelShader,  // 99
    &SetVertexShaderConstant,  // 100
    &SetPixelShaderConstant,  // 101
    &GetVertexShaderModel,  // 102
    &GetPixelShaderModel,  // 103
    &SetShaderModelLimit,  // 104
    &SetClipPlane,  // 105
    &EnableClipPlane,  // 106
    &EnableLighting,  // 107
    &SetLight,  // 108
    &GetLight,  // 109
    &EnableLight,  // 110
    &SetMaterial,  // 111
    &GetMaterial,  // 112
    &GetShaderRecordSize,  // 113
    &CreateShader,  // 114
    &ReleaseShader,  // 115
};

}  // namespace

// Hands out the address of the static table, so the caller has nothing to free and the pointer
// holds as long as the library stays loaded. The cast only fits the parameter's type: the table is
// a const object and must not be written through the pointer. A null argument stores nothing and
// still returns 1. C linkage keeps the exported name unmangled, and the visibility attribute
// exports it even in a build that hides symbols by default.
extern "C" __attribute__((visibility("default"))) int DriverHook(DriverTable** table) {
    if (table != nullptr) *table = const_cast<DriverTable*>(&kTable);
    return 1;
}
