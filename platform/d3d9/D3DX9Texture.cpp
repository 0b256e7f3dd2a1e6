/*
 * Carries out the D3DX texture calls on the CPU. Surface bytes are decoded into pixels of four
 * floats, filtered in that form and encoded again in the format of the target, so the filters need
 * not know about formats. ReadSurface and WriteSurface move raw bytes, and ReadPixels and
 * WritePixels add the conversion. Mip levels are built from the top down, each from the float
 * pixels of the level above. Surfaces fetched from a texture hold a reference, which has to be
 * released on the error paths too.
 */
#include "platform/d3d9/D3DXTextureMath.h"
#include "platform/d3d9/DdsFile.h"
#include "platform/d3d9/TgaFile.h"
#include "platform/d3d9/d3dx9.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using texmath::Pixels;
using Bytes = std::vector<std::uint8_t>;

// A surface's bytes in its own format, rows top first.
bool ReadSurface(IDirect3DSurface9* surface, D3DSURFACE_DESC& desc, Bytes& bytes) {
    if (surface == nullptr || surface->GetDesc(&desc) != D3D_OK) return false;
    std::size_t size = texfmt::SurfaceBytes(desc.Format, desc.Width, desc.Height);
    // A size of 0 means there is nothing that can be read in this format and size, so the read
    // fails before the surface is asked.
    if (size == 0) return false;
    bytes.assign(size, 0);
    // The pitch is that of tightly packed rows, matching the size of the buffer; a larger one
    // would run past its end.
    return surface->WjReadBits(bytes.data(), static_cast<INT>(texfmt::RowPitch(desc.Format, desc.Width))) == D3D_OK;
}

bool WriteSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, const Bytes& bytes) {
    // The surface gets only a pointer and a pitch, so a buffer of the wrong size has to be refused
    // here.
    if (bytes.size() != texfmt::SurfaceBytes(desc.Format, desc.Width, desc.Height)) return false;
    return surface->WjWriteBits(bytes.data(), static_cast<INT>(texfmt::RowPitch(desc.Format, desc.Width))) == D3D_OK;
}

bool ReadPixels(IDirect3DSurface9* surface, D3DSURFACE_DESC& desc, Pixels& pixels) {
    Bytes bytes;
    // ReadSurface comes first because it fills the desc that Decode depends on.
    return ReadSurface(surface, desc, bytes) && texmath::Decode(desc.Format, desc.Width, desc.Height, bytes.data(), bytes.size(), pixels);
}

bool WritePixels(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, const Pixels& pixels, bool dither) {
    Bytes bytes;
    // Encoding goes into a buffer of its own, so a format that cannot be encoded leaves the
    // surface unchanged.
    return texmath::Encode(desc.Format, desc.Width, desc.Height, pixels, bytes, dither) && WriteSurface(surface, desc, bytes);
}

// Surface of a level (and face) of a 2D or cube texture; null otherwise.
IDirect3DSurface9* Level(IDirect3DBaseTexture9* texture, UINT face, UINT level) {
    // The getters add a reference, so the caller releases what it gets. The face is ignored for a
    // 2D texture, and a failed getter leaves the null set here.
    IDirect3DSurface9* surface = nullptr;
    D3DRESOURCETYPE type = texture->GetType();
    if (type == D3DRTYPE_TEXTURE)
        static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, &surface);
    else if (type == D3DRTYPE_CUBETEXTURE)
        static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface);
    return surface;
}

UINT Faces(IDirect3DBaseTexture9* texture) { return texture->GetType() == D3DRTYPE_CUBETEXTURE ? 6 : 1; }

void ApplyColourKey(Pixels& pixels, D3DCOLOR key) {
    // Key 0 switches keying off, so transparent black itself cannot be keyed.
    if (key == 0) return;
    // The key is packed as alpha, red, green, blue, while pixels run red, green, blue, alpha.
    // 0xFFFF00FF becomes 255, 0, 255, 255, and alpha has to match as well.
    int want[4] = {static_cast<int>(key >> 16 & 0xFF), static_cast<int>(key >> 8 & 0xFF), static_cast<int>(key & 0xFF),
                   static_cast<int>(key >> 24 & 0xFF)};
    // Channels are compared after rounding to 8 bits, so 0.5 gives 127.5 and counts as 128. A
    // pixel that matches in all four becomes transparent black.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        bool same = true;
        for (int c = 0; c < 4 && same; ++c)
            same = std::lround(std::clamp(pixels[i + c], 0.0f, 1.0f) * 255.0f) == want[c];
        if (same) pixels[i] = pixels[i + 1] = pixels[i + 2] = pixels[i + 3] = 0.0f;
    }
}

DWORD ImageFilter(DWORD filter) { return filter == D3DX_DEFAULT ? (D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER) : filter; }
DWORD MipFilter(DWORD filter) { return filter == D3DX_DEFAULT ? D3DX_FILTER_BOX : filter; }

// 300 gives 512, 256 stays 256 and 0 gives 1. The bound at 0x80000000 ends the loop for larger
// values, where the next shift would give 0 and the loop would never finish.
UINT RoundUpPow2(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

bool ReadWholeFile(const char* path, Bytes& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::uint8_t chunk[65536];
    std::size_t n;
    bytes.clear();
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Reading stops once more than 1 GiB is held, and the same test below makes such a file a
        // failure instead of a cut-off result.
        if (bytes.size() > (1u << 30)) break;
    }
    bool ok = !std::ferror(file) && bytes.size() <= (1u << 30);
    std::fclose(file);
    return ok;
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Values from D3DX_FROM_FILE upwards are D3DX's special markers, not sizes. No file is at hand
    // here, so they and 0 become 256.
    if (width == 0 || width >= D3DX_FROM_FILE) width = 256;
    if (height == 0 || height >= D3DX_FROM_FILE) height = 256;
    D3DCAPS9 caps{};
    if (device->GetDeviceCaps(&caps) == D3D_OK) {
        // Rounding up comes before the limits, so the device's maximum has the last word: 3000
        // becomes 4096 and, with a maximum of 2048, then 2048.
        if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
            width = RoundUpPow2(width);
            height = RoundUpPow2(height);
        }
        if (caps.MaxTextureWidth > 0) width = std::min<UINT>(width, caps.MaxTextureWidth);
        if (caps.MaxTextureHeight > 0) height = std::min<UINT>(height, caps.MaxTextureHeight);
    }
    if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    UINT full = texmath::FullChainLevels(width, height);
    // 0 and D3DX_DEFAULT ask for the full chain, and a count beyond what the size allows is cut to
    // it.
    if (mipLevels == 0 || mipLevels == D3DX_DEFAULT || mipLevels > full) mipLevels = full;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                     IDirect3DTexture9** texture) {
    if (device == nullptr || file == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Bytes bytes;
    if (!ReadWholeFile(file, bytes)) return D3DXERR_INVALIDDATA;

    // The file as levels of one format (face 0 of a cube).
    dds::Image image;
    std::string error;
    D3DXIMAGE_FILEFORMAT kind = D3DXIFF_DDS;
    bool cubeFile = false;
    // The first four bytes decide the kind of file, not its name; whatever lacks the DDS mark is
    // tried as TGA.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0) {
        if (!dds::Decode(bytes.data(), bytes.size(), image, error)) return D3DXERR_INVALIDDATA;
        cubeFile = image.cube;
        // Surfaces are stored face by face with all levels of a face together, so keeping the
        // first `levels` entries keeps face 0. The cube flag is saved before this for srcInfo.
        image.surfaces.resize(image.levels);  // face 0
        image.cube = false;
    } else {
        tga::Image picture;
        if (!tga::Decode(bytes.data(), bytes.size(), picture, error)) return D3DXERR_INVALIDDATA;
        kind = D3DXIFF_TGA;
        image.format = picture.hasAlpha ? texfmt::A8R8G8B8 : texfmt::X8R8G8B8;
        image.width = picture.width;
        image.height = picture.height;
        image.levels = 1;
        image.surfaces.push_back(std::move(picture.pixels));
        // Without alpha the fourth byte of each pixel has no meaning; 0xFF makes it opaque for
        // anything that reads it as alpha.
        if (!picture.hasAlpha)
            for (std::size_t i = 3; i < image.surfaces[0].size(); i += 4) image.surfaces[0][i] = 0xFF;
    }
    // Filled from the file before the requested size and format are worked out, so it describes
    // the file and not the texture. It stays filled if a later step fails.
    if (srcInfo != nullptr) {
        srcInfo->Width = image.width;
        srcInfo->Height = image.height;
        srcInfo->Depth = 1;
        srcInfo->MipLevels = image.levels;
        srcInfo->Format = static_cast<D3DFORMAT>(image.format);
        srcInfo->ResourceType = cubeFile ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
        srcInfo->ImageFileFormat = kind;
    }

    // The markers are replaced by the file's size here, since D3DXCreateTexture would turn them
    // into 256.
    if (width == 0 || width >= D3DX_FROM_FILE || width == D3DX_DEFAULT_NONPOW2) width = image.width;
    if (height == 0 || height >= D3DX_FROM_FILE || height == D3DX_DEFAULT_NONPOW2) height = image.height;
    if (format == D3DFMT_UNKNOWN || static_cast<UINT>(format) == D3DX_FROM_FILE) format = static_cast<D3DFORMAT>(image.format);
    if (!texfmt::IsSupported(format)) format = D3DFMT_A8R8G8B8;
    // Other special counts go on unchanged: 0 and D3DX_DEFAULT become the full chain in
    // D3DXCreateTexture.
    if (mipLevels == D3DX_FROM_FILE) mipLevels = image.levels;
    IDirect3DTexture9* made = nullptr;
    // The texture may come out in another size than asked, through power-of-two rounding or device
    // limits, so the loop below goes by each level's own desc.
    HRESULT hr = D3DXCreateTexture(device, width, height, mipLevels, usage, format, pool, &made);
    if (hr != D3D_OK) return hr;

    filter = ImageFilter(filter);
    mipFilter = MipFilter(mipFilter);
    // Holds the float pixels of the level last written, with their size in previousDesc; a level
    // the file cannot supply is made from them.
    Pixels previous;
    D3DSURFACE_DESC previousDesc{};
    for (UINT level = 0; level < made->GetLevelCount(); ++level) {
        IDirect3DSurface9* surface = nullptr;
        D3DSURFACE_DESC desc{};
        if (made->GetSurfaceLevel(level, &surface) != D3D_OK || surface->GetDesc(&desc) != D3D_OK) {
            if (surface != nullptr) surface->Release();
            made->Release();
            return D3DERR_INVALIDCALL;
        }
        bool ok;
        // A file level counts only when it has exactly the size of the same texture level. A
        // 256x256 file loaded at 128x128 matches at no level, so level 0 is scaled down and the
        // rest are built from it. The test on the level count comes first and guards the lookups
        // after it.
        bool fromFile = level < image.levels && image.LevelWidth(level) == desc.Width &&
                        image.LevelHeight(level) == desc.Height;
        // A level the file holds in the wanted format goes in unchanged (no
        // second compression of a DXT level).
        if (fromFile && static_cast<DWORD>(desc.Format) == image.format && colorKey == 0) {
            ok = WriteSurface(surface, desc, image.surfaces[level]);
            // Decoded although its bytes are already written, because the next level may have to
            // be made from these pixels.
            ok = ok && texmath::Decode(desc.Format, desc.Width, desc.Height, image.surfaces[level].data(),
                                       image.surfaces[level].size(), previous);
        } else if (level == 0 || fromFile) {
            UINT l = fromFile ? level : 0;
            Pixels source;
            ok = texmath::Decode(image.format, image.LevelWidth(l), image.LevelHeight(l), image.surfaces[l].data(),
                                 image.surfaces[l].size(), source);
            // Keying comes before scaling, as filtering blends neighbouring pixels and the blends
            // would no longer equal the key.
            ApplyColourKey(source, colorKey);
            texmath::Resample(source, image.LevelWidth(l), image.LevelHeight(l), filter, previous, desc.Width, desc.Height);
            ok = ok && WritePixels(surface, desc, previous, (filter & D3DX_FILTER_DITHER) != 0);
        } else {
            Pixels next;
            // When the halved picture does not have the pixel count of this level, it is made
            // again by scaling straight to the level's size.
            texmath::Downsample(previous, previousDesc.Width, previousDesc.Height, mipFilter, next);
            if (next.size() != static_cast<std::size_t>(desc.Width) * desc.Height * 4)
                texmath::Resample(previous, previousDesc.Width, previousDesc.Height, mipFilter, next, desc.Width, desc.Height);
            // The unencoded pixels are passed on, so the losses of a compressed format do not add
            // up from level to level.
            previous = next;
            ok = WritePixels(surface, desc, previous, (mipFilter & D3DX_FILTER_DITHER) != 0);
        }
        previousDesc = desc;
        // Released before the result is looked at, so success and failure both give the reference
        // back.
        surface->Release();
        // The caller's pointer is set only after the loop, so a failed level leaves it null and
        // the half-filled texture is freed here.
        if (!ok) {
            made->Release();
            return D3DXERR_INVALIDDATA;
        }
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY*, UINT srcLevel, DWORD filter) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    D3DRESOURCETYPE type = texture->GetType();
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE) return D3DERR_INVALIDCALL;
    UINT levels = texture->GetLevelCount();
    if (srcLevel == D3DX_DEFAULT) srcLevel = 0;
    if (srcLevel >= levels) return D3DERR_INVALIDCALL;
    filter = MipFilter(filter);
    // The low byte holds the kind of filter and the higher bits its flags. No filter means the
    // lower levels stay as they are, which counts as success.
    if ((filter & 0xFF) == D3DX_FILTER_NONE) return D3D_OK;
    for (UINT face = 0; face < Faces(texture); ++face) {
        IDirect3DSurface9* top = Level(texture, face, srcLevel);
        D3DSURFACE_DESC desc{};
        Pixels pixels;
        // A null surface is refused inside ReadSurface, so Level's result can be passed on
        // unchecked, but the release below has to test it.
        bool ok = ReadPixels(top, desc, pixels);
        if (top != nullptr) top->Release();
        if (!ok) return D3DERR_INVALIDCALL;
        // Levels above srcLevel are left alone. When srcLevel is the last level, the loop does not
        // run and the call succeeds.
        for (UINT level = srcLevel + 1; level < levels; ++level) {
            IDirect3DSurface9* surface = Level(texture, face, level);
            D3DSURFACE_DESC next{};
            if (surface == nullptr || surface->GetDesc(&next) != D3D_OK) {
                if (surface != nullptr) surface->Release();
                return D3DERR_INVALIDCALL;
            }
            Pixels smaller;
            texmath::Downsample(pixels, desc.Width, desc.Height, filter, smaller);
            if (smaller.size() != static_cast<std::size_t>(next.Width) * next.Height * 4)
                texmath::Resample(pixels, desc.Width, desc.Height, filter, smaller, next.Width, next.Height);
            ok = WritePixels(surface, next, smaller, (filter & D3DX_FILTER_DITHER) != 0);
            surface->Release();
            if (!ok) return D3DERR_INVALIDCALL;
            // The next level is made from this one's float pixels, not read back from the surface,
            // so 64 goes to 32 and then 16 without encoding losses piling up.
            pixels.swap(smaller);
            desc = next;
        }
    }
    return D3D_OK;
}

namespace {

bool RectInside(const RECT* rect, const D3DSURFACE_DESC& desc, RECT& out) {
    // A null rectangle means the whole surface.
    if (rect == nullptr) {
        out = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        return true;
    }
    out = *rect;
    // Right and bottom are exclusive: on a surface 64 wide, right may be 64 but not 65. Empty and
    // inverted rectangles are refused, so the widths and heights worked out from them are at least
    // 1.
    return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
           out.right <= static_cast<LONG>(desc.Width) && out.bottom <= static_cast<LONG>(desc.Height);
}

}  // namespace

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destSurface, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface9* srcSurface, const PALETTEENTRY*, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey) {
    if (destSurface == nullptr || srcSurface == nullptr) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC srcDesc{}, destDesc{};
    Pixels source;
    // The source is taken into memory in full before anything is written, so source and
    // destination may be the same surface.
    if (!ReadPixels(srcSurface, srcDesc, source)) return D3DERR_INVALIDCALL;
    if (destSurface->GetDesc(&destDesc) != D3D_OK || !texfmt::IsSupported(destDesc.Format)) return D3DERR_INVALIDCALL;
    RECT s{}, d{};
    if (!RectInside(srcRect, srcDesc, s) || !RectInside(destRect, destDesc, d)) return D3DERR_INVALIDCALL;
    filter = ImageFilter(filter);

    std::uint32_t sw = static_cast<std::uint32_t>(s.right - s.left), sh = static_cast<std::uint32_t>(s.bottom - s.top);
    std::uint32_t dw = static_cast<std::uint32_t>(d.right - d.left), dh = static_cast<std::uint32_t>(d.bottom - d.top);
    // The source rectangle is cut out before scaling, so the filter cannot draw in pixels from
    // outside it. With a surface 8 wide and the corner at left 2, top 1, the first row starts at
    // float (1 * 8 + 2) * 4 = 40.
    Pixels part(static_cast<std::size_t>(sw) * sh * 4);
    for (std::uint32_t y = 0; y < sh; ++y)
        std::memcpy(&part[static_cast<std::size_t>(y) * sw * 4],
                    &source[(static_cast<std::size_t>(y + s.top) * srcDesc.Width + s.left) * 4], sw * 4 * sizeof(float));
    ApplyColourKey(part, colorKey);
    Pixels scaled;
    texmath::Resample(part, sw, sh, filter, scaled, dw, dh);

    Pixels target;
    // When the rectangle covers the destination, its old content is not needed and is not read.
    bool whole = d.left == 0 && d.top == 0 && dw == destDesc.Width && dh == destDesc.Height;
    if (whole) {
        target.swap(scaled);
    } else {
        // WritePixels writes only whole surfaces, so for a part the old picture is decoded and the
        // scaled rows are laid over it. The pixels outside the rectangle are therefore encoded
        // again too.
        if (!ReadPixels(destSurface, destDesc, target)) return D3DERR_INVALIDCALL;
        for (std::uint32_t y = 0; y < dh; ++y)
            std::memcpy(&target[(static_cast<std::size_t>(y + d.top) * destDesc.Width + d.left) * 4],
                        &scaled[static_cast<std::size_t>(y) * dw * 4], dw * 4 * sizeof(float));
    }
    return WritePixels(destSurface, destDesc, target, (filter & D3DX_FILTER_DITHER) != 0) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXComputeNormalMap(IDirect3DTexture9* texture, IDirect3DTexture9* srcTexture, const PALETTEENTRY*, DWORD flags,
                             DWORD channel, FLOAT amplitude) {
    if (texture == nullptr || srcTexture == nullptr) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* src = nullptr;
    IDirect3DSurface9* dest = nullptr;
    srcTexture->GetSurfaceLevel(0, &src);
    texture->GetSurfaceLevel(0, &dest);
    // Failure is assumed until the normals are written, so that every path runs through the two
    // releases at the end.
    HRESULT hr = D3DERR_INVALIDCALL;
    D3DSURFACE_DESC srcDesc{}, destDesc{};
    Pixels heights;
    if (src != nullptr && dest != nullptr && ReadPixels(src, srcDesc, heights) && dest->GetDesc(&destDesc) == D3D_OK) {
        Pixels scaled;
        // The heights are scaled to the destination first, so slopes are taken between
        // neighbouring pixels of the finished map. Only level 0 is written; lower levels keep
        // their content.
        texmath::Resample(heights, srcDesc.Width, srcDesc.Height, D3DX_FILTER_TRIANGLE, scaled, destDesc.Width, destDesc.Height);
        Pixels normals;
        texmath::ComputeNormalMap(scaled, destDesc.Width, destDesc.Height, channel, flags, amplitude, normals);
        // Dithering is off, as its noise would tilt the normals.
        if (WritePixels(dest, destDesc, normals, false)) hr = D3D_OK;
    }
    if (src != nullptr) src->Release();
    if (dest != nullptr) dest->Release();
    return hr;
}

HRESULT D3DXSaveTextureToFileA(const char* destFile, D3DXIMAGE_FILEFORMAT destFormat, IDirect3DBaseTexture9* srcTexture,
                               const PALETTEENTRY*) {
    // DDS is the only format written here; any other is refused before a surface is read.
    if (destFile == nullptr || srcTexture == nullptr || destFormat != D3DXIFF_DDS) return D3DERR_INVALIDCALL;
    D3DRESOURCETYPE type = srcTexture->GetType();
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE) return D3DERR_INVALIDCALL;
    dds::Image image;
    image.cube = type == D3DRTYPE_CUBETEXTURE;
    image.levels = srcTexture->GetLevelCount();
    // Surfaces are gathered with all levels of one face before the next face, the order in which
    // the loader above expects them.
    for (UINT face = 0; face < image.Faces(); ++face) {
        for (UINT level = 0; level < image.levels; ++level) {
            IDirect3DSurface9* surface = Level(srcTexture, face, level);
            D3DSURFACE_DESC desc{};
            Bytes bytes;
            bool ok = ReadSurface(surface, desc, bytes);
            if (surface != nullptr) surface->Release();
            if (!ok) return D3DERR_INVALIDCALL;
            // The largest level of the first face gives the size and format of the whole file.
            if (face == 0 && level == 0) {
                image.format = desc.Format;
                image.width = desc.Width;
                image.height = desc.Height;
            }
            // The bytes go over in the surface's own format without decoding, so saving a
            // compressed texture loses nothing.
            image.surfaces.push_back(std::move(bytes));
        }
    }
    std::string error;
    return dds::WriteFile(destFile, image, error) ? D3D_OK : D3DERR_INVALIDCALL;
}
