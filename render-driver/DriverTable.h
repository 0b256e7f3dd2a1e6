// The one header the engine and the render driver share: the driver's table of
// operations, the export that hands it out, and the records that cross it.
//
// The driver library exports only DriverHook. The caller keeps the table
// pointer it receives and calls the slots through it; the table is static in
// the library and is never freed by the caller.
//
// Conventions of every slot:
// - A plain function taking plain values and pointers; nothing is thrown.
// - Slots that can fail return 1 for success and 0 for failure, except
//   CreateView (0 success, -1 failure) and Initialize (1 success, -1 failure);
//   GetMeshVIBRecordSize, GetShaderRecordSize, GetVertexShaderModel and
//   GetPixelShaderModel return a value; some drawing and state slots return 0
//   in every case, and callers do not test them.
// - A window key identifies one editor window (the editor passes the address
//   of its view object), so it is pointer-sized.
// - The view slots CreateView, DestroyView, ResetView and BeginScene take an
//   argument the driver does not read first (only BeginScene tests it for
//   zero) and the window key second.
// - Colours cross as separate values 0 to 255; matrices as CMatrix4 (16
//   doubles, row vectors); texture pixel buffers bottom row first.
// - DriverResource (in a texture), DriverVIB (in a render set) and
//   DriverShader (in a shader entry) are the driver's records. The engine only
//   holds their addresses: the driver allocates and frees DriverResource; the
//   engine allocates DriverVIB and DriverShader at the sizes the driver reports
//   and never looks inside.
#pragma once

#include <cstdint>

#include "WJEngine2/World/SWorldLight.h"     // SetLight, GetLight
#include "WJEngine2/World/SWorldMaterial.h"  // SetMaterial, GetMaterial
#include "platform/win32/WindowHandle.h"

// Engine records handed across the table. Their headers belong to the engine;
// the driver includes the ones it reads.
class CTexture;
class CShader;
class CPolygon;
class CPolygonsGrid;
class CMatrix4;
class CSpaceVertex;
class CGeomPlane;
struct SRenderSet;

// The driver's own records, opaque to the engine.
struct DriverResource;
struct DriverVIB;
struct DriverShader;

// A viewport as the driver reads and writes it (24 bytes).
struct DriverViewport {
    std::uint32_t X;
    std::uint32_t Y;
    std::uint32_t Width;
    std::uint32_t Height;
    float MinZ;
    float MaxZ;
};
static_assert(sizeof(DriverViewport) == 24);

// Integers of the table are 32-bit; the window key is pointer-sized.
static_assert(sizeof(int) == 4);
using DriverWindowKey = std::intptr_t;

// The table: the driver's name, a block of the library's data that neither
// side reads, then the 116 slots in this order (the order is the interface;
// the comment gives each slot's number).
struct DriverTable {
    const char* name;  // "DirectX9"
    void* reserved;

    // Views and frames.
    int (*CreateView)(int ignored, DriverWindowKey key, win32::HWND window, int perspective);  // 0
    int (*DestroyView)(int ignored, DriverWindowKey key);                                        // 1
    int (*Shutdown)();                                                                            // 2
    int (*ResetView)(int ignored, DriverWindowKey key, win32::HWND window, int ignored2, int ignored3);  // 3
    int (*GetBackBufferSize)(int* width, int* height);                                           // 4
    int (*Initialize)();                                                                          // 5
    int (*Present)();                                                                             // 6
    int (*BeginScene)(int a, DriverWindowKey key, int b);                                        // 7
    int (*EndScene)();                                                                            // 8

    // Render targets, viewports, clears and transforms.
    int (*GetViewport)(DriverViewport* viewport);                                                 // 9
    int (*SetScissorRect)(const win32::RECT* rect);                                               // 10
    int (*EnableScissorTest)(int on);                                                             // 11
    int (*PushRenderTarget)(CTexture* texture);                                                   // 12
    int (*PushCubeRenderTarget)(CTexture* texture, int face);                                     // 13
    int (*PopRenderTarget)();                                                                     // 14
    int (*PushDepthStencil)(CTexture* texture);                                                   // 15
    int (*PopDepthStencil)();                                                                     // 16
    int (*ClearDefault)();                                                                        // 17
    int (*Clear)(int red, int green, int blue, int alpha, int target, int depth, int stencil);    // 18
    int (*SetFillMode)(int mode);                                                                 // 19
    int (*Reserved20)(int ignored1, int ignored2, int ignored3);                                 // 20
    int (*SetProjectionMatrix)(const CMatrix4* matrix);                                           // 21
    int (*SetViewMatrix)(const CMatrix4* matrix);                                                 // 22
    int (*SetWorldMatrix)(const CMatrix4* matrix);                                                // 23
    int (*MultiplyWorldMatrix)(const CMatrix4* matrix);                                           // 24

    // Immediate drawing.
    int (*DrawPoint2D)(int x, int y, float size, int red, int green, int blue);                   // 25
    int (*DrawPoint2DCurrentColour)(int x, int y);                                                // 26
    int (*DrawLine2D)(int x1, int y1, int x2, int y2, float size, int red, int green, int blue,
                      int ignored);                                                               // 27
    int (*DrawLine2DCurrentColour)(int x1, int y1, int x2, int y2);                               // 28
    int (*DrawPoint3D)(float x, float y, float z, float size, int red, int green, int blue);      // 29
    int (*DrawPoint3DCurrentColour)(float x, float y, float z);                                   // 30
    int (*SetDrawColourAndSize)(const std::uint8_t* redGreenBlue, float size);                    // 31
    int (*DrawLine3D)(float x1, float y1, float z1, float x2, float y2, float z2, float size, int red,
                      int green, int blue, int ignored);                                          // 32
    int (*DrawLine3DCurrentColour)(float x1, float y1, float z1, float x2, float y2, float z2);   // 33
    int (*DrawLine3DPoints)(const CSpaceVertex* from, const CSpaceVertex* to);                    // 34
    int (*BeginDraw3D)(const std::uint8_t* redGreenBlue, float size);                             // 35
    int (*EndDraw3D)();                                                                           // 36
    int (*ProjectToScreen)(CSpaceVertex* point);                                                  // 37

    // Textures.
    int (*CreateTexture)(CTexture* texture, int request);                                         // 38
    int (*CreateCubeTexture)(CTexture* texture);                                                  // 39
    int (*CreateRenderTargetTexture)(CTexture* texture);                                          // 40
    int (*CreateRenderTargetCubeTexture)(CTexture* texture);                                      // 41
    int (*CreateDepthStencilSurface)(CTexture* texture);                                          // 42
    int (*CreateFormatRenderTarget)(CTexture* texture, int formatCode);                           // 43
    int (*CheckFloatRenderTarget)();                                                              // 44
    int (*ReleaseTexture)(CTexture* texture);                                                     // 45
    int (*SaveTextureDDS)(CTexture* texture, const char* path, std::uint8_t reload, std::uint8_t uncompressed,
                          std::uint8_t dxt1);                                                     // 46
    int (*MakeNormalMap)(CTexture* texture, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                         std::uint8_t alpha, float amplitude);                                    // 47
    int (*RecolourByAlphaKey)(CTexture* texture, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                              std::uint8_t alphaKey, std::uint8_t tolerance);                     // 48

    // Mesh buffers and polygon drawing.
    int (*CreateMeshVIB)(SRenderSet* renderSet);                                                  // 49
    int (*UpdateMeshVIB)(SRenderSet* renderSet);                                                  // 50
    int (*GetMeshVIBRecordSize)();                                                                // 51
    int (*ReleaseMeshVIB)(SRenderSet* renderSet);                                                 // 52
    int (*DrawPolygon)(CPolygon* polygon, int mode, int lit);                                     // 53
    int (*Reserved54)();                                                                          // 54
    int (*DrawScreenPolygon)(const float* pointsXYZ, int count);                                  // 55
    int (*DrawIndexedVIBTextured)(SRenderSet* renderSet, CTexture* texture0, CTexture* texture1,
                                  CTexture* texture2, CTexture* texture3, CTexture* texture4,
                                  CTexture* texture5, CTexture* texture6, CTexture* texture7, int stage0,
                                  int stage1, int stage2, int stage3, int stage4, int stage5, int stage6,
                                  int stage7);                                                    // 56
    int (*DrawIndexedVIB)(SRenderSet* renderSet);                                                 // 57
    int (*DrawVIBByMaterialKind)(SRenderSet* renderSet, std::uint32_t kind, CTexture* drawTexture0,
                                 CTexture* drawTexture1, CTexture* drawTexture2, CTexture* drawTexture3,
                                 int ignored0, int ignored1, int ignored2, int ignored3);         // 58
    int (*DrawVIBByMaterialKindShader)(SRenderSet* renderSet, std::uint32_t kind, CTexture* drawTexture0,
                                       CTexture* drawTexture1, CTexture* drawTexture2,
                                       CTexture* drawTexture3, CTexture* environment,
                                       CTexture* environment2, int stage1, int stage2, int stage3,
                                       int stage4, int stage5, int stage6);                       // 59
    int (*DrawScreenQuad)(float leftU, float topV, float rightU, float bottomV);                  // 60
    int (*SetDepthBias)(float bias);                                                              // 61

    // Shadow and light-map passes.
    int (*RenderShadowFrustum)(CTexture* target, CPolygonsGrid* grid, const CMatrix4* world,
                               const CMatrix4* lightView, const CMatrix4* lightProjection,
                               CShader* vertexShader, CShader* pixelShader, CShader* maskPixelShader,
                               const float* colourRGBA, float scale, std::uint8_t drawNormal,
                               std::uint8_t drawMask, std::uint8_t drawGlass);                    // 62
    int (*RenderShadowFrustumZ)(CTexture* target, CPolygonsGrid* grid, const CMatrix4* world,
                                const CMatrix4* lightView, const CMatrix4* lightProjection,
                                CShader* vertexShader, CShader* pixelShader, CShader* maskPixelShader,
                                float scale);                                                     // 63
    int (*RenderAverageTextures)(CTexture* target, CTexture* texture1, CTexture* texture2,
                                 CTexture* texture3, CTexture* texture4, CTexture* texture5,
                                 CShader* vertexShader, CShader* pixelShader);                    // 64
    int (*RenderShadowProjection)(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world,
                                  const CMatrix4* lightView, const CMatrix4* lightProjection,
                                  CShader* vertexShader, CShader* pixelShader, float lightX, float lightY,
                                  float lightZ, int facingTest);                                  // 65
    int (*RenderShadowProjectionZ)(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world,
                                   const CMatrix4* lightView, const CMatrix4* lightProjection,
                                   CShader* vertexShader, CShader* pixelShader, const float* colourRGB,
                                   float lightX, float lightY, float lightZ, int facingTest);     // 66
    int (*RenderShadowProjectionBright)(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world,
                                        const CMatrix4* lightView, const CMatrix4* lightProjection,
                                        CShader* vertexShader, CShader* pixelShader, float lightX,
                                        float lightY, float lightZ, int facingTest);              // 67

    // Read-back and moves of textures.
    int (*ReadBackRenderTarget)(CTexture* texture);                                               // 68
    int (*Reserved69)();                                                                          // 69
    int (*ReadBackCubeRenderTarget)(CTexture* texture);                                           // 70
    int (*ReadBackTexture)(CTexture* texture);                                                    // 71
    int (*MoveToRenderTarget)(CTexture* texture);                                                 // 72
    int (*MoveToSystemMemory)(CTexture* texture);                                                 // 73

    // Material kinds.
    int (*SetMaterialKindFVF)(std::uint32_t kind);                                                // 74
    int (*ResetTextureCache)();                                                                   // 75

    // Slots that draw nothing.
    int (*Reserved76)();                                                                          // 76
    int (*DrawPolygon3D)(const CSpaceVertex* points, int count);                                  // 77
    int (*DrawTexturedTriangle)(const float* positions, const float* normals, const float* textureCoords,
                                int count, CTexture* texture);                                    // 78
    int (*Reserved79)();                                                                          // 79
    int (*DrawTexturedQuad2D)(const float* pointsXYZ, const float* textureCoords, int count,
                              CTexture* texture);                                                 // 80
    int (*DrawPolygon2D)(const float* pointsXYZ, const float* textureCoords, int count,
                         CTexture* texture);                                                      // 81
    int (*Reserved82)();                                                                          // 82

    // Text, states, lights and material.
    int (*DrawText)(int x, int y, const char* text, int font);                                    // 83
    int (*SetDefaultTextureStages)();                                                             // 84
    int (*SetAlphaBlend)(int on, int sourceCode, int destinationCode);                            // 85
    int (*SetAlphaTest)(int on, int reference, int comparisonCode);                               // 86
    int (*SetDepthState)(int depthTest, int depthWrite, int comparisonCode);                      // 87
    int (*SetTextureFilter)(int stage, int magnificationCode, int minificationCode);              // 88
    int (*HasDevice)();                                                                           // 89
    int (*SetTexture)(int stage, CTexture* texture);                                              // 90
    int (*HasMultiTexture)();                                                                     // 91
    int (*SetTextureAddress)(int stage, int uCode, int vCode);                                    // 92
    int (*SetFog)(int mode, int red, float start, float end, float density, int green, int blue);  // 93
    int (*SetCullMode)(int code);                                                                 // 94
    int (*SetDrawColour)(unsigned red, unsigned green, unsigned blue);                            // 95
    int (*SetDrawColourRGBA)(unsigned red, unsigned green, unsigned blue, unsigned alpha);        // 96
    int (*SetMaterialKindStages)(std::uint32_t kind);                                             // 97

    // Shaders.
    int (*SetVertexShader)(CShader* shader);                                                      // 98
    int (*SetPixelShader)(CShader* shader);                                                       // 99
    int (*SetVertexShaderConstant)(int startRegister, const float* registers, int count);         // 100
    int (*SetPixelShaderConstant)(int startRegister, const float* registers, int count);          // 101
    int (*GetVertexShaderModel)();                                                                // 102
    int (*GetPixelShaderModel)();                                                                 // 103
    int (*SetShaderModelLimit)(int limit);                                                        // 104

    // Clip plane, lights and material.
    int (*SetClipPlane)(const CGeomPlane* plane);                                                 // 105
    int (*EnableClipPlane)(int on);                                                               // 106
    int (*EnableLighting)(int on);                                                                // 107
    int (*SetLight)(int index, const SWorldLight* light);                                         // 108
    int (*GetLight)(int index, SWorldLight* light);                                               // 109
    int (*EnableLight)(int index, int on);                                                        // 110
    int (*SetMaterial)(const SWorldMaterial* material);                                           // 111
    int (*GetMaterial)(SWorldMaterial* material);                                                 // 112

    // Shader objects.
    int (*GetShaderRecordSize)();                                                                 // 113
    int (*CreateShader)(CShader* shader);                                                         // 114
    int (*ReleaseShader)(CShader* shader);                                                        // 115
};

constexpr int kDriverTableSlotCount = 116;
static_assert(sizeof(DriverTable) == (2 + kDriverTableSlotCount) * sizeof(void*));

// The driver library's only export, looked up by this name: writes the
// address of the library's static table to *table and returns 1. It does
// nothing else and can be called any number of times.
extern "C" int DriverHook(DriverTable** table);
using DriverHookFunction = int (*)(DriverTable** table);
