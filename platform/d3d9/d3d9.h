// Direct3D 9 stand-in on OpenGL 4.5 (compatibility profile) through EGL.
//
// The subset of Direct3D 9 that the render driver calls, with the Direct3D
// names and documented behaviour, written for this project. Constants and
// records are in d3d9types.h. All devices draw with the one process-wide GL
// context of GlContext.h, so every GL object (texture, buffer, program) can
// be used by every device: a texture made on one device may be set on another.
//
// ===========================================================================
// Test switches (environment, read again at every Direct3DCreate9)
// ===========================================================================
// WJ_D3D9_CAPS: a comma-separated list of adapter variations, words or
// key=value items; an item not known is ignored with one line on standard
// error. Each word changes only the answers it names:
// - no-float-blend: A16B16G16R16F render targets without post-pixel-shader
//   blending (CheckDeviceFormat with D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING
//   refuses it).
// - no-r32f: R32F and G32R32F refused as render targets (CheckDeviceFormat,
//   CreateTexture, CreateCubeTexture, CreateRenderTarget).
// - small-textures: MaxTextureWidth and MaxTextureHeight 256 (larger textures
//   are refused).
// - one-stage: MaxTextureBlendStages 1.
// - no-dxt: DXT1 and DXT5 refused by CheckDeviceFormat.
// - no-aniso: no MINFANISOTROPIC or MAGFANISOTROPIC texture filter caps.
// - vertex-fog: no FOGTABLE, WFOG or ZFOG raster caps.
// Devices take the variations of the latest Direct3DCreate9 when created.
// WJ_D3D9_GL_ERRORS=abort: a GL error found after a device call aborts the
// process with the name of that call (for code that cannot reach
// wjd3d::TakeGlErrorCount, such as the render driver's library).
//
// ===========================================================================
// Conventions (fixed once; every file of the layer follows them)
// ===========================================================================
// - Depth runs 0..1 as in Direct3D: glClipControl(GL_LOWER_LEFT,
//   GL_ZERO_TO_ONE) is set on the context, so clip-space z/w in 0..1 maps to
//   the viewport's MinZ..MaxZ (glDepthRange).
// - One orientation everywhere: row 0 of every GL image (texture level, cube
//   face, render target, back buffer) is the top row of the Direct3D image.
//   Texture coordinate v = 0 samples row 0; LockRect row 0 is row 0 of the GL
//   image; a render target's row 0 is the top of the picture (every clip y
//   is negated after the vertex stage, so clip y = +1 lands on GL window row
//   0); read-backs (GetRenderTargetData,
//   Present) deliver row 0 first. No image is ever flipped.
// - Cube faces are Direct3D's order (+X, -X, +Y, -Y, +Z, -Z = GL's
//   GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) and orientation: face row 0 is row 0
//   of the GL face, which makes GL's cube lookup equal to Direct3D's.
// - D3DCOLOR is 0xAARRGGBB, bytes blue, green, red, alpha in memory; D3DCOLOR
//   vertex elements are read as GL_BGRA normalised bytes.
// - Viewport and scissor rectangles are given from the top-left in pixels and
//   passed to GL unchanged (the negated y makes GL's window rows count down).
// - Fill rule: Direct3D's top-left rule. A pixel whose centre lies exactly on
//   a top or left edge is drawn, on a bottom or right edge it is not. The
//   renderer applies its own tie rule in GL window coordinates; negating y
//   with the lower-left clip origin (rather than leaving y and choosing the
//   upper-left origin, which places every pixel alike) is what makes its
//   rule for horizontal edges Direct3D's on Mesa. Facing follows the window
//   coordinates: GL's counter-clockwise is Direct3D's clockwise on screen.
// - Pixel centres: Direct3D 9 puts pixel centres on integer coordinates, GL
//   at +0.5. Every vertex position is moved by half a pixel right and down
//   by the GL viewport, placed half a pixel right and down, and a
//   pre-transformed (XYZRHW / POSITIONT) vertex at (x, y) lands on GL window
//   position (x + 0.5, y + 0.5): a vertex at (10, 10) is the centre of pixel
//   (10, 10), and a quad from (-0.5, -0.5) to (W - 0.5, H - 0.5) covers a
//   W x H target exactly, texel centres on pixel centres.
// - GL state belongs to the layer: a device remembers the vertex array, the
//   program and the fixed state (blend, depth, stencil, viewport, ...) it last
//   gave GL and leaves them alone while a draw needs the same, so nothing
//   else may change GL state on the context between the layer's calls.
// - Matrices are row-vector matrices (v' = v x M) loaded as given: the element
//   m[r][c] of a D3DMATRIX is row r, column c.
// - Pre-transformed vertices bypass vertex processing (lighting, transforms,
//   clip planes, fog computation and any bound vertex shader); their z is the
//   depth and 1/rhw their w. The bound pixel shader or the texture stages
//   still shade them.
// - Lines are 1 pixel wide whatever D3DRS_POINTSIZE says; point lists use
//   D3DRS_POINTSIZE (clamped to POINTSIZE_MIN..POINTSIZE_MAX).
// - Default states after CreateDevice and Reset are Direct3D's: ambient 0,
//   ZFUNC LESSEQUAL, CULLMODE CCW, ZENABLE TRUE with an automatic depth buffer
//   (else FALSE), LIGHTING TRUE, stage 0 COLOROP MODULATE / ALPHAOP
//   SELECTARG1, later stages DISABLE, COLORARG1 / ALPHAARG1 TEXTURE,
//   COLORARG2 / ALPHAARG2 CURRENT, TEXCOORDINDEX = stage, samplers WRAP with
//   POINT magnification and minification and no mip filter, POINTSIZE 1,
//   FOGSTART 0, FOGEND 1, FOGDENSITY 1, COLORWRITEENABLE 0xF, identity
//   transforms, the viewport of the whole back buffer.
// - A device is never lost: TestCooperativeLevel answers D3D_OK. Reset
//   re-creates the back buffer and automatic depth buffer at the new size,
//   restores the default states, keeps managed and system-memory resources,
//   and fails with D3DERR_INVALIDCALL while default-pool resources that the
//   caller created are still alive (Direct3D's rule).
// - A texture stage whose unit has no texture reads D3DTA_TEXTURE as opaque
//   white (an untextured draw with the default stage states shows the vertex
//   colour); a pixel shader sampling an empty unit reads (0, 0, 0, 1).
// - MultiplyTransform sets the transform to the given matrix times the
//   current one (the documented order).
// - Not supported: flat shading (D3DSHADE_FLAT draws Gouraud), texture
//   coordinate transforms and generation (TEXTURETRANSFORMFLAGS, the TCI_
//   modes), vertex blending, point sprites and scaling, multisampling, more
//   than one render target, volume textures, paletted formats.
// - BeginScene inside a scene fails with D3DERR_INVALIDCALL, EndScene outside
//   one likewise; drawing works whether or not a scene is open.
// - Each device renders into an off-screen framebuffer of the back-buffer
//   size; Present reads it back and hands it to the window (or to the
//   override window) through win32::IWindowHandle::TakeFrame, rows top first,
//   4 bytes per pixel blue, green, red, alpha.
//
// ===========================================================================
// Programmable shaders (the contract between the device and the translator)
// ===========================================================================
// Shader tokens are turned into GLSL by a translator installed with
// wjd3d::SetShaderTranslator (below). The device compiles each stage as
//     device prelude + translator's code + device epilogue
// and links vertex and pixel stages into programs that it caches. A stage may
// come from the fixed-function generator instead: fixed-function vertex
// processing feeds a pixel shader, and a vertex shader feeds the texture
// stages, through the same varyings.
//
// Vertex stage. The prelude (#version 450 core) declares
//     layout(std140, binding = 0) uniform WjVertexConstants {
//         vec4 wj_vc[256];   // c0..c255 (SetVertexShaderConstantF)
//         ivec4 wj_vi[16];   // i0..i15 (SetVertexShaderConstantI)
//         ivec4 wj_vb[16];   // b0..b15 (SetVertexShaderConstantB; .x is 0 or 1)
//     };
//     out vec4 wj_Color0;        // oD0 (defaults to (1, 1, 1, 1))
//     out vec4 wj_Color1;        // oD1 (defaults to (0, 0, 0, 0))
//     out vec4 wj_TexCoord[8];   // oT0..oT7 (default (0, 0, 0, 1))
//     out float wj_Fog;          // oFog (default 1: no fog)
//     float wj_PointSize;        // oPts; left below 0, the render state counts
// The translator declares its inputs, one per dcl, at the attribute location
// wjd3d::AttributeLocation(usage, usageIndex) (-1: not fed, read 0,0,0,1):
//     layout(location = N) in vec4 v<n>;
// and defines
//     vec4 wj_VertexMain();      // writes the outputs above, returns oPos
// The epilogue's main() sets the defaults, calls wj_VertexMain(), writes
// gl_ClipDistance[i] = dot(oPos, plane i) for the enabled clip planes (with
// shaders the planes are in clip space, as Direct3D has them), then
//     gl_Position = vec4(oPos.x, -oPos.y, oPos.z + wj_PosFixup.z * oPos.w, oPos.w);
// with wj_PosFixup = (0, 0, D3DRS_DEPTHBIAS, D3DRS_POINTSIZE), a member of the
// device's uniform block WjDevice (binding 2, declared by the prelude of the
// vertex stage; the pixel stage has its own WjPixelDevice block at binding
// 3): the constant depth bias (the half-pixel move onto GL's pixel centres
// is the viewport's, see "Pixel centres"); the y negation puts
// clip y = +1 on the top row (see "Fill rule"). Direct3D's clip space is used as is (x, y in
// -w..w, z in 0..w). Translated code must not use names starting "wj_"
// other than those listed here.
//
// Pixel stage. The prelude declares
//     layout(std140, binding = 1) uniform WjPixelConstants {
//         vec4 wj_pc[32];    // c0..c31 (SetPixelShaderConstantF)
//         ivec4 wj_pi[16];
//         ivec4 wj_pb[16];
//     };
//     in vec4 wj_Color0, wj_Color1;      // v0, v1 (not clamped)
//     in vec4 wj_TexCoord[8];            // t0..t7 / texcoord inputs
//     in float wj_Fog;
// Sampler sN is texture unit N. The translator declares
//     layout(binding = N) uniform sampler2D wj_s<N>;   // or samplerCube
// choosing the type from the dcl (ps_2_0) or, where the shader does not say
// (ps_1_x), from the cube mask it is given: bit N set means a cube texture is
// bound on unit N for this draw. It defines
//     vec4 wj_PixelMain();       // returns oC0 (r0 in ps_1_x); may write gl_FragDepth
// The epilogue applies the alpha test and Direct3D's fog (after the shader, as
// Direct3D 9 does for pixel shaders up to 2.0) and writes the colour.
//
// Texture units 0..7 hold what SetTexture(0..7) set; sampler states are GL
// sampler objects bound to the same units. Fixed-function stage N samples
// unit N with texture coordinate set TEXCOORDINDEX(N).
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <string>

class IDirect3DDevice9;
class IDirect3DSurface9;

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    // Frees the object when the count reaches 0 (see D3d9Impl.h for how the
    // device's own bindings keep objects alive).
    virtual ULONG Release() = 0;

protected:
    IUnknown() = default;
    virtual ~IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;
};

class IDirect3D9 : public IUnknown {
public:
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                    BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                               D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                                D3DFORMAT targetFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* presentationParameters,
                                 IDirect3DDevice9** returnedDevice) = 0;
};

// Null when no GL context can be had: a line on stderr and
// glcontext::LastError() give the failed step and its EGL error.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

class IDirect3DResource9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual DWORD SetPriority(DWORD priority) = 0;
    virtual DWORD GetPriority() = 0;
    virtual void PreLoad() = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    virtual DWORD SetLOD(DWORD lod) = 0;
    virtual DWORD GetLOD() = 0;
    virtual DWORD GetLevelCount() = 0;
    virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) = 0;
    virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
    virtual void GenerateMipSubLevels() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT AddDirtyRect(const RECT* dirtyRect) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
    virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* dirtyRect) = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // LockRect works on surfaces of the managed, system-memory and scratch
    // pools, on dynamic textures and on lockable render targets; others fail
    // with D3DERR_INVALIDCALL as in Direct3D.
    virtual HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;

    // Extensions of this layer (not Direct3D): copy the whole surface between
    // memory and the surface in the surface's own format, rows top first,
    // whatever its pool (render targets are read from and written to the GL
    // image). Compressed formats copy 4x4 blocks; pitch is then the bytes of
    // one row of blocks. For the D3DX functions.
    virtual HRESULT WjReadBits(void* destination, INT pitch) = 0;
    virtual HRESULT WjWriteBits(const void* source, INT pitch) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    virtual HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    virtual HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

class IDirect3DVertexDeclaration9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // elements may be null to ask for the count (D3DDECL_END included).
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) = 0;
};

class IDirect3DVertexShader9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetFunction(void* data, UINT* sizeOfData) = 0;
};

class IDirect3DPixelShader9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetFunction(void* data, UINT* sizeOfData) = 0;
};

class IDirect3DStateBlock9 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT Capture() = 0;
    virtual HRESULT Apply() = 0;
};

class IDirect3DDevice9 : public IUnknown {
public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** direct3D) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* presentationParameters) = 0;
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                            const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;

    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, void* sharedHandle) = 0;
    virtual HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** cubeTexture, void* sharedHandle) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** vertexBuffer, void* sharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** indexBuffer, void* sharedHandle) = 0;
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                                       void* sharedHandle) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                                              BOOL discard, IDirect3DSurface9** surface, void* sharedHandle) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, void* sharedHandle) = 0;
    virtual HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                                  IDirect3DSurface9* destinationSurface, const POINT* destPoint) = 0;
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) = 0;
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                                IDirect3DSurface9* destSurface, const RECT* destRect,
                                D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) = 0;

    virtual HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) = 0;
    virtual HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* newZStencil) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) = 0;
    virtual HRESULT BeginStateBlock() = 0;
    virtual HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetScissorRect(const RECT* rect) = 0;
    virtual HRESULT GetScissorRect(RECT* rect) = 0;

    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex,
                                         UINT numVertices, UINT startIndex, UINT primitiveCount) = 0;
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                    const void* vertexStreamZeroData, UINT vertexStreamZeroStride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices,
                                           UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat,
                                           const void* vertexStreamZeroData, UINT vertexStreamZeroStride) = 0;

    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;

    virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) = 0;
    virtual HRESULT GetVertexShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) = 0;
    virtual HRESULT GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) = 0;

    virtual HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes,
                                    UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes,
                                    UINT* stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) = 0;
};

// ===========================================================================
// Extensions of this layer (not Direct3D)
// ===========================================================================
namespace wjd3d {

// The attribute location at which vertex elements of a usage and usage index
// are fed to the vertex stage, fixed-function or translated; -1 when such an
// element is not fed. POSITION0 and POSITIONT0 0, BLENDWEIGHT0 1, NORMAL0 2,
// COLOR0 3, COLOR1 4, PSIZE0 5, TANGENT0 6, BINORMAL0 7, TEXCOORD0..7 8..15.
int AttributeLocation(BYTE usage, BYTE usageIndex);

// Shader kind handed to the translator.
enum class ShaderStage { Vertex, Pixel };

// Turns a shader token stream (version token first, end token last) into the
// GLSL body described under "Programmable shaders": wj_VertexMain() or
// wj_PixelMain() with the declarations they need. cubeSamplerMask: bit N set
// when a cube texture is bound on unit N for the draw (the pixel stage of
// ps_1_x needs it; 0 for vertex shaders). Returns false with a message in
// error when the tokens cannot be translated.
using ShaderTranslator = bool (*)(ShaderStage stage, const DWORD* tokens, DWORD cubeSamplerMask, std::string* glsl,
                                  std::string* error);

// Installs the translator that CreateVertexShader / CreatePixelShader and the
// draws use; null removes it. Without a translator, shader creation fails
// with D3DERR_INVALIDCALL.
void SetShaderTranslator(ShaderTranslator translator);
ShaderTranslator GetShaderTranslator();

// Bytes of a shader token stream up to and including its end token
// (0x0000FFFF); 0 when there is no version token.
UINT ShaderTokenBytes(const DWORD* tokens);

// Number of GL errors seen and cleared by the layer since the last call
// (every device call that touches GL checks glGetError afterwards and counts
// what it finds). Tests assert it is 0 after they ran.
unsigned TakeGlErrorCount();

}  // namespace wjd3d
