// The driver's slot functions, one per entry of DriverTable (same names and
// signatures), grouped by the source file that defines them. None throws.
#pragma once

#include "render-driver/DriverTable.h"

// Views and frames; the start and end of the driver.
int CreateView(int ignored, DriverWindowKey key, win32::HWND window, int perspective) noexcept;
// Per DriverView's own rules, a destroyed view's record is never handed back as unused: it keeps
// its key and its fonts, without device objects.
int DestroyView(int ignored, DriverWindowKey key) noexcept;
int Shutdown() noexcept;
int ResetView(int ignored, DriverWindowKey key, win32::HWND window, int ignored2, int ignored3) noexcept;
int GetBackBufferSize(int* width, int* height) noexcept;
// The IDirect3D9 object comes through g_driverDirect3DCreate, so a test that replaces that pointer
// has to do so before this call.
int Initialize() noexcept;
int Present() noexcept;
int BeginScene(int a, DriverWindowKey key, int b) noexcept;
int EndScene() noexcept;
int HasDevice() noexcept;
int HasMultiTexture() noexcept;

// Render targets, viewports, clears and transforms.
int GetViewport(DriverViewport* viewport) noexcept;
int SetScissorRect(const win32::RECT* rect) noexcept;
int EnableScissorTest(int on) noexcept;
// The target stack lives in DriverState and is shared by all views, with room for
// kDriverStackDepth (8) surfaces and as many saved viewports.
int PushRenderTarget(CTexture* texture) noexcept;
int PushCubeRenderTarget(CTexture* texture, int face) noexcept;
int PopRenderTarget() noexcept;
// Depth surfaces have their own stack of 8 and their own depth counter, separate from those of the
// render targets.
int PushDepthStencil(CTexture* texture) noexcept;
int PopDepthStencil() noexcept;
int ClearDefault() noexcept;
int Clear(int red, int green, int blue, int alpha, int target, int depth, int stencil) noexcept;
int SetFillMode(int mode) noexcept;
int SetProjectionMatrix(const CMatrix4* matrix) noexcept;
int SetViewMatrix(const CMatrix4* matrix) noexcept;
int SetWorldMatrix(const CMatrix4* matrix) noexcept;
int MultiplyWorldMatrix(const CMatrix4* matrix) noexcept;
int ProjectToScreen(CSpaceVertex* point) noexcept;
int CreateDepthStencilSurface(CTexture* texture) noexcept;
int CreateFormatRenderTarget(CTexture* texture, int formatCode) noexcept;
int CheckFloatRenderTarget() noexcept;

// Immediate drawing and text.
int DrawPoint2D(int x, int y, float size, int red, int green, int blue) noexcept;
int DrawPoint2DCurrentColour(int x, int y) noexcept;
int DrawLine2D(int x1, int y1, int x2, int y2, float size, int red, int green, int blue, int ignored) noexcept;
int DrawLine2DCurrentColour(int x1, int y1, int x2, int y2) noexcept;
int DrawPoint3D(float x, float y, float z, float size, int red, int green, int blue) noexcept;
int DrawPoint3DCurrentColour(float x, float y, float z) noexcept;
int SetDrawColourAndSize(const std::uint8_t* redGreenBlue, float size) noexcept;
int DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, float size, int red, int green, int blue, int ignored) noexcept;
int DrawLine3DCurrentColour(float x1, float y1, float z1, float x2, float y2, float z2) noexcept;
int DrawLine3DPoints(const CSpaceVertex* from, const CSpaceVertex* to) noexcept;
int BeginDraw3D(const std::uint8_t* redGreenBlue, float size) noexcept;
int DrawScreenQuad(float leftU, float topV, float rightU, float bottomV) noexcept;
int DrawText(int x, int y, const char* text, int font) noexcept;

// Textures.
int CreateTexture(CTexture* texture, int request) noexcept;
int CreateCubeTexture(CTexture* texture) noexcept;
int CreateRenderTargetTexture(CTexture* texture) noexcept;
int CreateRenderTargetCubeTexture(CTexture* texture) noexcept;
int ReleaseTexture(CTexture* texture) noexcept;
int SaveTextureDDS(CTexture* texture, const char* path, std::uint8_t reload, std::uint8_t uncompressed, std::uint8_t dxt1) noexcept;
int MakeNormalMap(CTexture* texture, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha, float amplitude) noexcept;
int RecolourByAlphaKey(CTexture* texture, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alphaKey, std::uint8_t tolerance) noexcept;
int ReadBackRenderTarget(CTexture* texture) noexcept;
int ReadBackCubeRenderTarget(CTexture* texture) noexcept;
int ReadBackTexture(CTexture* texture) noexcept;
int MoveToRenderTarget(CTexture* texture) noexcept;
int MoveToSystemMemory(CTexture* texture) noexcept;
int SetTexture(int stage, CTexture* texture) noexcept;

// Mesh buffers and polygon drawing.
int CreateMeshVIB(SRenderSet* renderSet) noexcept;
int UpdateMeshVIB(SRenderSet* renderSet) noexcept;
int GetMeshVIBRecordSize() noexcept;
int ReleaseMeshVIB(SRenderSet* renderSet) noexcept;
int DrawPolygon(CPolygon* polygon, int mode, int lit) noexcept;
int DrawScreenPolygon(const float* pointsXYZ, int count) noexcept;
int DrawIndexedVIBTextured(SRenderSet* renderSet, CTexture* texture0, CTexture* texture1, CTexture* texture2, CTexture* texture3, CTexture* texture4, CTexture* texture5, CTexture* texture6, CTexture* texture7, int stage0, int stage1, int stage2, int stage3, int stage4, int stage5, int stage6, int stage7) noexcept;
int DrawIndexedVIB(SRenderSet* renderSet) noexcept;
int DrawTexturedTriangle(const float* positions, const float* normals, const float* textureCoords, int count, CTexture* texture) noexcept;

// Render states, lights and the fixed-function material.
int SetDepthBias(float bias) noexcept;
// Makes stage 0 output the bound texture alone and switches stage 1 off. This also replaces the
// texture-times-diffuse operation that EnableLighting(1) puts on stage 0, so a lit draw needs
// EnableLighting after this call.
int SetDefaultTextureStages() noexcept;
// Factor codes run from 1 to 10; ordinary transparency is SetAlphaBlend(1, 5, 6), source alpha
// against inverse source alpha. Passing 0 for an argument keeps that part of the current state.
int SetAlphaBlend(int on, int sourceCode, int destinationCode) noexcept;
// Comparison codes are 1 never, 2 less, 3 equal, 4 less or equal, 5 greater, 6 not equal, 7
// greater or equal, 8 always. The reference has no "leave it" code and is written on each call
// that finds a device.
int SetAlphaTest(int on, int reference, int comparisonCode) noexcept;
// The three arguments act separately: SetDepthState(0, 2, 0) stops depth writes and keeps both the
// test and its comparison. Comparison codes are those of SetAlphaTest.
int SetDepthState(int depthTest, int depthWrite, int comparisonCode) noexcept;
// Filter codes are 1 point, 2 linear, 3 anisotropic. A filter the device cannot do is lowered
// silently and the call still returns 1. Dithering is switched on as a side effect.
int SetTextureFilter(int stage, int magnificationCode, int minificationCode) noexcept;
// Address codes are 1 clamp and 2 wrap. A result of 1 does not prove that a sampler was set:
// stages 8 to 255 also return 1 and are ignored.
int SetTextureAddress(int stage, int uCode, int vCode) noexcept;
// Mind the argument order: red stands before the distances, while green and blue follow the
// density. Modes are 1 off, 2 linear, 3 exponential, 4 squared exponential.
int SetFog(int mode, int red, float start, float end, float density, int green, int blue) noexcept;
// Codes are 1 cull nothing, 2 cull clockwise triangles, 3 cull counter-clockwise ones.
int SetCullMode(int code) noexcept;
// Needs no device and returns 1 in all cases, since the colour goes to the driver's state and not
// to Direct3D.
int SetDrawColour(unsigned red, unsigned green, unsigned blue) noexcept;
int SetDrawColourRGBA(unsigned red, unsigned green, unsigned blue, unsigned alpha) noexcept;
// Loads the coefficients of clip plane 0 without switching clipping on; EnableClipPlane does that,
// and the two may be called in either order.
int SetClipPlane(const CGeomPlane* plane) noexcept;
int EnableClipPlane(int on) noexcept;
// Besides the lighting switch this changes the colour operation of texture stage 0 and the
// specular switch, so calls that set up stage 0 and this one override each other: the last one
// wins.
int EnableLighting(int on) noexcept;
// Takes indices 0 to 7 and returns 0 for others. Setting a light does not turn it on; that is
// EnableLight's part.
int SetLight(int index, const SWorldLight* light) noexcept;
// Fills the caller's record from the device, not from the values last passed to SetLight. Type is
// written only when the device reports 1, 2 or 3, so give it a value beforehand.
int GetLight(int index, SWorldLight* light) noexcept;
int EnableLight(int index, int on) noexcept;
// Colours are passed to Direct3D as they stand, so they use its usual scale where 1.0 is full
// intensity, unlike the 0 to 255 of SetDrawColour.
int SetMaterial(const SWorldMaterial* material) noexcept;
int GetMaterial(SWorldMaterial* material) noexcept;

// Material kinds.
int DrawVIBByMaterialKind(SRenderSet* renderSet, std::uint32_t kind, CTexture* drawTexture0, CTexture* drawTexture1, CTexture* drawTexture2, CTexture* drawTexture3, int ignored0, int ignored1, int ignored2, int ignored3) noexcept;
int DrawVIBByMaterialKindShader(SRenderSet* renderSet, std::uint32_t kind, CTexture* drawTexture0, CTexture* drawTexture1, CTexture* drawTexture2, CTexture* drawTexture3, CTexture* environment, CTexture* environment2, int stage1, int stage2, int stage3, int stage4, int stage5, int stage6) noexcept;
int SetMaterialKindFVF(std::uint32_t kind) noexcept;
int ResetTextureCache() noexcept;
int SetMaterialKindStages(std::uint32_t kind) noexcept;

// Shader objects.
int SetVertexShader(CShader* shader) noexcept;
int SetPixelShader(CShader* shader) noexcept;
int SetVertexShaderConstant(int startRegister, const float* registers, int count) noexcept;
int SetPixelShaderConstant(int startRegister, const float* registers, int count) noexcept;
int GetVertexShaderModel() noexcept;
int GetPixelShaderModel() noexcept;
int SetShaderModelLimit(int limit) noexcept;
int GetShaderRecordSize() noexcept;
int CreateShader(CShader* shader) noexcept;
int ReleaseShader(CShader* shader) noexcept;

// Shadow and light-map passes.
int RenderShadowFrustum(CTexture* target, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView, const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader, CShader* maskPixelShader, const float* colourRGBA, float scale, std::uint8_t drawNormal, std::uint8_t drawMask, std::uint8_t drawGlass) noexcept;
int RenderShadowFrustumZ(CTexture* target, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView, const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader, CShader* maskPixelShader, float scale) noexcept;
int RenderAverageTextures(CTexture* target, CTexture* texture1, CTexture* texture2, CTexture* texture3, CTexture* texture4, CTexture* texture5, CShader* vertexShader, CShader* pixelShader) noexcept;
int RenderShadowProjection(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView, const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader, float lightX, float lightY, float lightZ, int facingTest) noexcept;
int RenderShadowProjectionZ(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView, const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader, const float* colourRGB, float lightX, float lightY, float lightZ, int facingTest) noexcept;
int RenderShadowProjectionBright(CTexture* shadow, CPolygonsGrid* grid, const CMatrix4* world, const CMatrix4* lightView, const CMatrix4* lightProjection, CShader* vertexShader, CShader* pixelShader, float lightX, float lightY, float lightZ, int facingTest) noexcept;

// Slots that do nothing but return their constant.
int Reserved20(int ignored1, int ignored2, int ignored3) noexcept;
int EndDraw3D() noexcept;
int Reserved54() noexcept;
int Reserved69() noexcept;
int Reserved76() noexcept;
int DrawPolygon3D(const CSpaceVertex* points, int count) noexcept;
int Reserved79() noexcept;
int DrawTexturedQuad2D(const float* pointsXYZ, const float* textureCoords, int count, CTexture* texture) noexcept;
int DrawPolygon2D(const float* pointsXYZ, const float* textureCoords, int count, CTexture* texture) noexcept;
int Reserved82() noexcept;
