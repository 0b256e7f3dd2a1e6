// D3DX 9 stand-in: the shader assembler and texture functions the render
// driver calls, with the D3DX names and documented behaviour, on the Direct3D
// stand-in of d3d9.h. Pixel work is done in D3DXTextureMath, files by DdsFile
// and TgaFile, assembly by ShaderAssembler.
//
// Fixed choices where D3DX leaves freedom:
// - Texture files: DDS (2D; a cube file loads its +X face into a 2D texture)
//   and TGA. Width, height and mip levels D3DX_DEFAULT take the file's size
//   and a full chain; levels the file holds are used as they are, the rest are
//   made with the mip filter. Format D3DFMT_UNKNOWN takes the file's format
//   (TGA: A8R8G8B8 with alpha, X8R8G8B8 without).
// - Filters: see texmath::Downsample and texmath::Resample; D3DX_DEFAULT is
//   TRIANGLE | DITHER for images and BOX for mip levels. Dithering applies to
//   formats of fewer than 8 bits a channel.
// - D3DXSaveTextureToFileA writes DDS only (DdsFile.h gives the layout), for
//   2D and cube textures, every level.
// - Assembly errors: the error buffer holds the text of ShaderAssembler
//   ("<file>(<line>): error: <reason>" lines, zero-terminated); the result is
//   D3DXERR_INVALIDDATA for a bad text and for a file that cannot be read.
#pragma once

#include "platform/d3d9/d3d9.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;

constexpr DWORD D3DX_CHANNEL_RED = 1;
constexpr DWORD D3DX_CHANNEL_BLUE = 2;
constexpr DWORD D3DX_CHANNEL_GREEN = 4;
constexpr DWORD D3DX_CHANNEL_ALPHA = 8;
constexpr DWORD D3DX_CHANNEL_LUMINANCE = 16;

constexpr DWORD D3DX_NORMALMAP_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_NORMALMAP_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_NORMALMAP_MIRROR = 0x00030000;
constexpr DWORD D3DX_NORMALMAP_INVERTSIGN = 0x00080000;
constexpr DWORD D3DX_NORMALMAP_COMPUTE_OCCLUSION = 0x00100000;

constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3dHresult(2905);

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

enum D3DXINCLUDE_TYPE : DWORD { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

class ID3DXInclude {
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData, const void** data,
                         UINT* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;

protected:
    ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer);

// Assembles shader text (see ShaderAssembler.h). With no include handler,
// D3DXAssembleShaderFromFileA finds #include files beside the shader file and
// D3DXAssembleShader has none. flags are accepted and ignored. errors (may be
// null) receives the error text on failure, null on success.
HRESULT D3DXAssembleShader(const char* data, UINT length, const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD flags,
                           LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);
HRESULT D3DXAssembleShaderFromFileA(const char* file, const D3DXMACRO* defines, LPD3DXINCLUDE include, DWORD flags,
                                    LPD3DXBUFFER* shader, LPD3DXBUFFER* errors);

// Creates a texture after adjusting the request as D3DX does: D3DX_DEFAULT
// sizes become 256, mip levels 0 or D3DX_DEFAULT a full chain, and sizes are
// rounded up to powers of two when the device requires it.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// colorKey: a non-zero 0xAARRGGBB; pixels of exactly that colour become
// transparent black. srcInfo (may be null) receives what the file holds;
// palette is not used.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture);

// Fills every level below srcLevel from the level above it (all faces of a
// cube). D3DX_DEFAULT is a box filter.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT srcLevel, DWORD filter);

// Copies a rectangle (null: the whole surface) with format conversion and,
// when the rectangles differ in size, the filter; DXT is decoded and encoded
// (the rest of a DXT destination is kept). colorKey as above.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface9* srcSurface,
                                   const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey);

// Level 0 of texture becomes the normal map of level 0 of srcTexture (see
// texmath::ComputeNormalMap; a source of another size is scaled first).
// D3DX_NORMALMAP_COMPUTE_OCCLUSION is accepted; alpha is always 1.
HRESULT D3DXComputeNormalMap(IDirect3DTexture9* texture, IDirect3DTexture9* srcTexture,
                             const PALETTEENTRY* srcPalette, DWORD flags, DWORD channel, FLOAT amplitude);

// Writes a 2D or cube texture, every level, as a DDS file. Other file
// formats fail with D3DERR_INVALIDCALL.
HRESULT D3DXSaveTextureToFileA(const char* destFile, D3DXIMAGE_FILEFORMAT destFormat,
                               IDirect3DBaseTexture9* srcTexture, const PALETTEENTRY* srcPalette);
