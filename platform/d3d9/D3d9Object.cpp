// The Direct3D object: one adapter (the GL renderer), its display modes,
// capabilities and format checks. The answers are fixed, so that the driver's
// enumeration and format table come out the same on every machine.
#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/ShaderTranslator.h"

#include <cstdio>
#include <cstring>

namespace d3d9impl {
namespace {

// Holds only the size, since the refresh rate and format are the same for every mode and are added
// when a mode is reported.
struct Mode {
    UINT width;
    UINT height;
};
// GetAdapterModeCount takes its count from this array's size, so a mode added here is enumerated
// with no other change. The current mode in GetAdapterDisplayMode is written out separately and
// does not follow this table.
constexpr Mode kModes[] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                           {1280, 1024}, {1600, 1200}, {1920, 1080}};
constexpr UINT kRefreshRate = 60;
// The one adapter format on offer. Asked about another, the mode count is zero and the checks that
// take an adapter format refuse it.
constexpr D3DFORMAT kDisplayFormat = D3DFMT_X8R8G8B8;

bool IsBackBufferFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

}  // namespace

// Fills the structure from constants, then bends a few of them by Variations(), which is read anew
// on each call. Callers must pass a valid pointer; GetDeviceCaps tests for null before it comes
// here.
void FillCaps(D3DCAPS9* caps) {
    // A field or flag not set below therefore reads as zero, which means not supported.
    std::memset(caps, 0, sizeof *caps);
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = 0;
    caps->Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
    caps->Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps->DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                    D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                    D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                              D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_TSSARGTEMP |
                              D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                       D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE |
                       D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG |
                       D3DPRASTERCAPS_COLORPERSPECTIVE | D3DPRASTERCAPS_SCISSORTEST |
                       D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    // Table fog goes together with its W and Z forms, while vertex fog and range fog stay
    // reported, so a program that looks at the caps falls back to fog computed per vertex.
    if (Variations().vertexFog)
        caps->RasterCaps &= ~(D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG);
    caps->ZCmpCaps = D3DPCMPCAPS_ALL;
    caps->AlphaCmpCaps = D3DPCMPCAPS_ALL;
    // Bits 0 to 13 are the blend factors from D3DPBLENDCAPS_ZERO up to D3DPBLENDCAPS_BLENDFACTOR,
    // so all of them are offered for source and destination alike.
    caps->SrcBlendCaps = 0x3FFF;
    caps->DestBlendCaps = 0x3FFF;
    caps->ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                      D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    // The POW2 and SQUAREONLY flags are restrictions, so leaving them out says that textures of
    // other sizes are accepted. The volume map flags are absent too, in step with
    // CheckDeviceFormat, which refuses volume textures.
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                        D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                          D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                          D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    const DWORD anisotropic = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    // Clearing the two anisotropic bits leaves point and linear filtering as they were. The cube
    // filters below copy the result, so both kinds of texture agree.
    caps->TextureFilterCaps = Variations().noAniso ? filters & ~anisotropic : filters;
    caps->CubeTextureFilterCaps = caps->TextureFilterCaps;
    // Point and linear only: StretchRect copies between single surfaces, so the mip filters have
    // no place here.
    caps->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                  D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                               D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV |
                               D3DPTADDRESSCAPS_MIRRORONCE;
    caps->LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP |
                     D3DLINECAPS_FOG;
    // The smallTextures variation lowers the reported limit for both sides from 4096 to 256.
    caps->MaxTextureWidth = Variations().smallTextures ? 256 : 4096;
    caps->MaxTextureHeight = Variations().smallTextures ? 256 : 4096;
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = 4096;
    caps->MaxAnisotropy = 16;
    caps->MaxVertexW = 1e10f;
    caps->GuardBandLeft = -8192.0f;
    caps->GuardBandTop = -8192.0f;
    caps->GuardBandRight = 8192.0f;
    caps->GuardBandBottom = 8192.0f;
    // The low eight bits are the eight stencil operations, KEEP to DECR. The next bit, two-sided
    // stencil, stays clear.
    caps->StencilCaps = 0xFF;
    // The low word of FVFCaps is the number of texture coordinate sets, here 8, the same limit
    // that ElementsOfFvf applies.
    caps->FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    caps->TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                          D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                          D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_ADDSIGNED2X |
                          D3DTEXOPCAPS_SUBTRACT | D3DTEXOPCAPS_ADDSMOOTH | D3DTEXOPCAPS_BLENDDIFFUSEALPHA |
                          D3DTEXOPCAPS_BLENDTEXTUREALPHA | D3DTEXOPCAPS_BLENDFACTORALPHA |
                          D3DTEXOPCAPS_BLENDTEXTUREALPHAPM | D3DTEXOPCAPS_BLENDCURRENTALPHA |
                          D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR | D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA |
                          D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR | D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA |
                          D3DTEXOPCAPS_DOTPRODUCT3 | D3DTEXOPCAPS_MULTIPLYADD | D3DTEXOPCAPS_LERP;
    caps->MaxTextureBlendStages = Variations().oneStage ? 1 : 8;
    caps->MaxSimultaneousTextures = 8;
    caps->VertexProcessingCaps = D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                                 D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = 6;
    caps->MaxVertexBlendMatrices = 0;
    caps->MaxPointSize = 64.0f;
    // Three times 0x555555 is 0xFFFFFF, so a triangle list of this many primitives uses exactly as
    // many vertices as the highest index reported below.
    caps->MaxPrimitiveCount = 0x555555;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 16;
    caps->MaxStreamStride = 255;
    caps->VertexShaderVersion = Variations().vertexShaderVersion;
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = Variations().pixelShaderVersion;
    caps->PixelShader1xMaxValue = 8.0f;
    caps->MasterAdapterOrdinal = 0;
    caps->AdapterOrdinalInGroup = 0;
    caps->NumberOfAdaptersInGroup = 1;
    caps->DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                      D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
    caps->NumSimultaneousRTs = 1;
    // The members are Caps, DynamicFlowControlDepth, NumTemps and StaticFlowControlDepth, so this
    // reports 12 temporaries and no optional features.
    caps->VS20Caps = {0, 24, 12, 4};
    // The same order as for vertex shaders, with NumInstructionSlots added last. Its 96 matches
    // MaxPShaderInstructionsExecuted below.
    caps->PS20Caps = {0, 0, 12, 0, 96};
    caps->MaxVShaderInstructionsExecuted = 65535;
    caps->MaxPShaderInstructionsExecuted = 96;
}

// The new count is kept in a local, because m_refs is gone once the object has deleted itself.
ULONG Direct3D9::Release() {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// The flags argument is ignored. The description holds the GL renderer's name, so this text can
// differ between machines.
HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter != 0 || identifier == nullptr) return D3DERR_INVALIDCALL;
    // The vendor and device numbers and the GUID are not filled in below and so stay zero.
    std::memset(identifier, 0, sizeof *identifier);
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", "wjd3d9gl");
    std::snprintf(identifier->Description, sizeof identifier->Description, "OpenGL %s", glcontext::RendererName());
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "%s", "\\\\.\\DISPLAY1");
    // This puts 9 in the highest of the four 16-bit parts of the version and zero in the other
    // three.
    identifier->DriverVersion.QuadPart = 0x0009000000000000LL;
    identifier->WHQLLevel = 1;
    return D3D_OK;
}

// An unknown adapter or format yields zero modes rather than an error, as the return value is a
// plain count.
UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter != 0 || format != kDisplayFormat) return 0;
    return static_cast<UINT>(sizeof kModes / sizeof kModes[0]);
}

// Valid indices run from 0 to the mode count less one: with the seven modes above, 6 gives 1920 by
// 1080 and 7 is refused. On failure displayMode is left as it was.
HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
    if (displayMode == nullptr || adapter != 0) return D3DERR_INVALIDCALL;
    if (format != kDisplayFormat || mode >= GetAdapterModeCount(adapter, format)) return D3DERR_INVALIDCALL;
    *displayMode = {kModes[mode].width, kModes[mode].height, kRefreshRate, kDisplayFormat};
    return D3D_OK;
}

// Reports a fixed desktop mode and does not ask the system for the real one.
HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
    if (displayMode == nullptr || adapter != 0) return D3DERR_INVALIDCALL;
    *displayMode = {1920, 1080, kRefreshRate, kDisplayFormat};
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT backBufferFormat, BOOL windowed) {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (adapterFormat != kDisplayFormat) return D3DERR_NOTAVAILABLE;
    // In a window, D3DFMT_UNKNOWN means "use the display's format", so it is accepted. Full screen
    // it falls through to the next line and is refused, since the format must then be named.
    if (backBufferFormat == D3DFMT_UNKNOWN && windowed) return D3D_OK;
    return IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Works as a chain of refusals: each test turns down one kind of request, and what passes them all
// is supported. The order matters at the end, where D3DOK_NOAUTOGEN is a success code and must not
// come before a test that could still refuse.
HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || adapterFormat != kDisplayFormat) return D3DERR_NOTAVAILABLE;
    const FormatInfo* info = FindFormat(checkFormat);
    if (info == nullptr) return D3DERR_NOTAVAILABLE;
    // The noDxt variation hides these two formats although the table has an entry for the format
    // asked about.
    if (Variations().noDxt && (checkFormat == D3DFMT_DXT1 || checkFormat == D3DFMT_DXT5)) return D3DERR_NOTAVAILABLE;
    // Volume textures and buffers end here; only plain surfaces, 2D textures and cube textures go
    // on.
    if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_CUBETEXTURE)
        return D3DERR_NOTAVAILABLE;
    const bool isDepth = (info->caps & kCapDepth) != 0;
    // Depth formats and the depth usage must come together. A colour format with the usage fails,
    // a depth format without it fails, and the right pair passes for a plain surface only, so no
    // depth texture is ever offered.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
        if (!isDepth || resourceType != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
    } else if (isDepth) {
        return D3DERR_NOTAVAILABLE;
    }
    // Besides the format table, RenderTargetRefused has a say, so a format the table allows can
    // still be turned down.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 &&
        ((info->caps & kCapRenderTarget) == 0 || RenderTargetRefused(checkFormat)))
        return D3DERR_NOTAVAILABLE;
    // The noFloatBlend variation takes blending away from D3DFMT_A16B16G16R16F alone and leaves
    // its other uses.
    if ((usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING) != 0 &&
        ((info->caps & kCapBlend) == 0 || (Variations().noFloatBlend && checkFormat == D3DFMT_A16B16G16R16F)))
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_QUERY_FILTER) != 0 && (info->caps & kCapFilter) == 0) return D3DERR_NOTAVAILABLE;
    // These uses are refused for every format. Asking for one of them together with supported uses
    // fails the whole query.
    if ((usage & (D3DUSAGE_QUERY_VERTEXTEXTURE | D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_SRGBWRITE |
                  D3DUSAGE_QUERY_LEGACYBUMPMAP | D3DUSAGE_DMAP)) != 0)
        return D3DERR_NOTAVAILABLE;
    // A colour format that cannot be sampled is still accepted as a render target, whose
    // capability was tested above. Depth formats are exempt, having passed their own test.
    if (!isDepth && (info->caps & kCapTexture) == 0 && (usage & D3DUSAGE_RENDERTARGET) == 0)
        return D3DERR_NOTAVAILABLE;
    // The format is usable but its mip levels are not generated. SUCCEEDED is true for this
    // answer, so a caller must compare the code itself to notice.
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0 && (info->block || (info->caps & kCapRenderTarget) == 0))
        return D3DOK_NOAUTOGEN;
    return D3D_OK;
}

// Multisampling is never offered. For D3DMULTISAMPLE_NONE the answer is one quality level, which
// makes 0 the only valid quality. On a refusal qualityLevels is not written.
HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
                                              D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || FindFormat(surfaceFormat) == nullptr) return D3DERR_NOTAVAILABLE;
    if (multiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return D3D_OK;
}

// Any known render target goes with any known depth format; the bit depths of the two are not
// compared.
HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || adapterFormat != kDisplayFormat) return D3DERR_NOTAVAILABLE;
    const FormatInfo* target = FindFormat(renderTargetFormat);
    const FormatInfo* depth = FindFormat(depthStencilFormat);
    if (target == nullptr || depth == nullptr) return D3DERR_NOTAVAILABLE;
    if ((target->caps & kCapRenderTarget) == 0 || (depth->caps & kCapDepth) == 0) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// The target must be a format that can be rendered to, while the source may be any known format
// that is neither block compressed nor a depth format.
HRESULT Direct3D9::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                               D3DFORMAT targetFormat) {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const FormatInfo* source = FindFormat(sourceFormat);
    const FormatInfo* target = FindFormat(targetFormat);
    if (source == nullptr || target == nullptr || (target->caps & kCapRenderTarget) == 0) return D3DERR_NOTAVAILABLE;
    if (source->block || (source->caps & kCapDepth) != 0) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (adapter != 0 || caps == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    FillCaps(caps);
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* presentationParameters, IDirect3DDevice9** returnedDevice) {
    // The output is cleared right after this test, so each later failure leaves the caller with a
    // null device rather than an old pointer.
    if (returnedDevice == nullptr) return D3DERR_INVALIDCALL;
    *returnedDevice = nullptr;
    if (adapter != 0 || presentationParameters == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // At least one of the three vertex processing flags must be present. The test does not object
    // to more than one.
    if ((behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                          D3DCREATE_MIXED_VERTEXPROCESSING)) == 0)
        return D3DERR_INVALIDCALL;
    // One window is enough: either the device window or the focus window may be null, but not
    // both.
    if (presentationParameters->hDeviceWindow == nullptr && focusWindow == nullptr) return D3DERR_INVALIDCALL;
    // The GL context must be current on this thread before the device is built and initialised.
    if (!glcontext::MakeCurrent()) {
        std::fprintf(stderr, "Direct3D stand-in: CreateDevice failed: no OpenGL context: %s\n", glcontext::LastError());
        return D3DERR_NOTAVAILABLE;
    }
    auto* device = new Device(this, focusWindow, behaviorFlags);
    const HRESULT result = device->Initialise(presentationParameters);
    // A device that failed to initialise is given up through Release, so that its own reference
    // count ends it, and the caller gets the original error code.
    if (FAILED(result)) {
        device->Release();
        return result;
    }
    *returnedDevice = device;
    return D3D_OK;
}

}  // namespace d3d9impl

// The version argument is ignored. The variations are read first, because the capability and
// format answers depend on them. Without a GL context the result is null and no object is made.
IDirect3D9* Direct3DCreate9(UINT) {
    d3d9impl::ReadAdapterVariations();
    if (!glcontext::MakeCurrent()) {
        std::fprintf(stderr, "Direct3D stand-in: Direct3DCreate9 failed: no OpenGL context: %s\n",
                     glcontext::LastError());
        return nullptr;
    }
    // Done before the Direct3D object exists, and so before any device can be created from it.
    shaderglsl::InstallForDevices();
    return new d3d9impl::Direct3D9();
}
