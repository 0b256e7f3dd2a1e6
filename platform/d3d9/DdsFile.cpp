/*
 * Converts textures between an Image in memory and the bytes of a DDS file. Encode checks the
 * image, then writes the header and the surfaces; Decode checks a header and cuts the data after
 * it back into surfaces. WriteFile and ReadFile add the disk access around them. Both directions
 * look formats up in one table, so a format added there can be written and read. Surfaces are
 * stored face by face, and within a face from the largest level down. Failures return false with a
 * reason in error.
 */
#include "platform/d3d9/DdsFile.h"

#include "platform/d3d9/D3DXTextureMath.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace dds {
namespace {

// Ties a texfmt format to the header fields that describe it: either a fourCC code, or a bit count
// with channel masks.
struct PixelFormat {
    std::uint32_t format;
    std::uint32_t flags;
    std::uint32_t fourCC;
    std::uint32_t bits;
    std::uint32_t r, g, b, a;
};

// Each format appears once, and no two rows share the same description, so the lookups need not
// stop at the first match. The float formats put their own format number in the fourCC field.
// Luminance rows keep their mask in r.
const PixelFormat kFormats[] = {
    {texfmt::DXT1, DDPF_FOURCC, texfmt::DXT1, 0, 0, 0, 0, 0},
    {texfmt::DXT3, DDPF_FOURCC, texfmt::DXT3, 0, 0, 0, 0, 0},
    {texfmt::DXT5, DDPF_FOURCC, texfmt::DXT5, 0, 0, 0, 0, 0},
    {texfmt::R16F, DDPF_FOURCC, texfmt::R16F, 0, 0, 0, 0, 0},
    {texfmt::G16R16F, DDPF_FOURCC, texfmt::G16R16F, 0, 0, 0, 0, 0},
    {texfmt::A16B16G16R16F, DDPF_FOURCC, texfmt::A16B16G16R16F, 0, 0, 0, 0, 0},
    {texfmt::R32F, DDPF_FOURCC, texfmt::R32F, 0, 0, 0, 0, 0},
    {texfmt::G32R32F, DDPF_FOURCC, texfmt::G32R32F, 0, 0, 0, 0, 0},
    {texfmt::A32B32G32R32F, DDPF_FOURCC, texfmt::A32B32G32R32F, 0, 0, 0, 0, 0},
    {texfmt::A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {texfmt::X8R8G8B8, DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {texfmt::A8B8G8R8, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {texfmt::X8B8G8R8, DDPF_RGB, 0, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0},
    {texfmt::R8G8B8, DDPF_RGB, 0, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {texfmt::R5G6B5, DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0},
    {texfmt::A1R5G5B5, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {texfmt::X1R5G5B5, DDPF_RGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {texfmt::A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {texfmt::X4R4G4B4, DDPF_RGB, 0, 16, 0x0F00, 0x00F0, 0x000F, 0},
    {texfmt::A8L8, DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 0, 16, 0x00FF, 0, 0, 0xFF00},
    {texfmt::L8, DDPF_LUMINANCE, 0, 8, 0xFF, 0, 0, 0},
    {texfmt::A8, DDPF_ALPHA, 0, 8, 0, 0, 0, 0xFF},
};

// Emits the low byte first, as DDS requires, whatever the byte order of the machine: 124 becomes
// 7C 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads byte by byte, so p needs no alignment. The casts come before the shifts because a byte
// promoted to int could overflow when shifted by 24.
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

}  // namespace

// All checks come before the first byte is written, so a failed call leaves bytes empty.
bool Encode(const Image& image, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    const PixelFormat* pf = nullptr;
    for (const PixelFormat& f : kFormats)
        if (f.format == image.format) pf = &f;
    if (pf == nullptr) return Fail(error, "the format cannot be written as DDS");
    if (image.width == 0 || image.height == 0 || image.levels == 0 ||
        image.levels > texmath::FullChainLevels(image.width, image.height))
        return Fail(error, "bad size or level count");
    if (image.cube && image.width != image.height) return Fail(error, "a cube map must be square");
    std::size_t expected = static_cast<std::size_t>(image.Faces()) * image.levels;
    if (image.surfaces.size() != expected) return Fail(error, "wrong number of surfaces");
    std::size_t total = 0;
    for (std::uint32_t face = 0; face < image.Faces(); ++face) {
        for (std::uint32_t level = 0; level < image.levels; ++level) {
            std::size_t need = texfmt::SurfaceBytes(image.format, image.LevelWidth(level), image.LevelHeight(level));
            // Face 2, level 1 of a chain of 3 levels is surface 2 * 3 + 1 = 7. Exact sizes matter
            // because the file stores no size per surface; Decode has to work out the same ones.
            if (need == 0 || image.surfaces[face * image.levels + level].size() != need)
                return Fail(error, "a surface does not have the size of its level");
            total += need;
        }
    }
    bool compressed = texfmt::IsCompressed(image.format);
    bool mips = image.levels > 1;
    std::uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    flags |= compressed ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (mips) flags |= DDSD_MIPMAPCOUNT;
    std::uint32_t caps = DDSCAPS_TEXTURE;
    if (mips) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (image.cube) caps |= DDSCAPS_COMPLEX;

    bytes.reserve(kHeaderBytes + total);
    Put32(bytes, texfmt::FourCC('D', 'D', 'S', ' '));
    Put32(bytes, 124);
    Put32(bytes, flags);
    Put32(bytes, image.height);
    Put32(bytes, image.width);
    // Compressed images store the byte size of the top level here, others the bytes of one row,
    // matching the DDSD flag chosen above. Decode does not read this field.
    Put32(bytes, static_cast<std::uint32_t>(compressed ? texfmt::SurfaceBytes(image.format, image.width, image.height)
                                                       : texfmt::RowPitch(image.format, image.width)));
    Put32(bytes, 0);                        // depth
    // A single level is written as 0 with no mip flag, which Decode reads back as one level.
    Put32(bytes, mips ? image.levels : 0);  // mip count
    for (int i = 0; i < 11; ++i) Put32(bytes, 0);
    // The pixel format block, 32 bytes long, starts here. Header bytes come to 28 + 44 + 32 + 20 =
    // 124, and with the four magic bytes the surfaces begin at 128.
    Put32(bytes, 32);
    Put32(bytes, pf->flags);
    Put32(bytes, pf->fourCC);
    Put32(bytes, pf->bits);
    Put32(bytes, pf->r);
    Put32(bytes, pf->g);
    Put32(bytes, pf->b);
    Put32(bytes, pf->a);
    Put32(bytes, caps);
    Put32(bytes, image.cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES : 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (const std::vector<std::uint8_t>& s : image.surfaces) bytes.insert(bytes.end(), s.begin(), s.end());
    return true;
}

// Writes to a temporary file beside the target and renames it at the end, so a failed write leaves
// an existing file at path as it was.
bool WriteFile(const char* path, const Image& image, std::string& error) {
    if (path == nullptr || *path == '\0') return Fail(error, "no path");
    std::vector<std::uint8_t> bytes;
    if (!Encode(image, bytes, error)) return false;
    std::string temp = std::string(path) + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so temp then holds the real name that the
    // later rename and remove use.
    int fd = mkstemp(temp.data());
    if (fd < 0) return Fail(error, "cannot create the file");
    // mkstemp makes the file private; give it the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    // The umask can only be read by setting it, hence the swap above. A mask of 022 gives 0644.
    fchmod(fd, 0666 & ~mask);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // Without a FILE nothing else owns the descriptor; after a successful fdopen, fclose
        // closes it.
        close(fd);
        std::remove(temp.c_str());
        return Fail(error, "cannot create the file");
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& ok" so that it runs even after a failed write. For fclose this
    // also releases the file, and its result can reveal a late write error.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        return Fail(error, "cannot write the file");
    }
    return true;
}

// Resets image first, and a failed call leaves it empty. Bytes after the last surface are ignored.
bool Decode(const std::uint8_t* data, std::size_t size, Image& image, std::string& error) {
    image = Image();
    if (data == nullptr || size < kHeaderBytes) return Fail(error, "the file is too short for a DDS header");
    if (Get32(data) != texfmt::FourCC('D', 'D', 'S', ' ')) return Fail(error, "not a DDS file");
    // Offsets from h leave out the magic, so they are those of the 124-byte header: the pixel
    // format is at 72 and the caps at 104.
    const std::uint8_t* h = data + 4;
    if (Get32(h) != 124) return Fail(error, "bad DDS header size");
    std::uint32_t flags = Get32(h + 4);
    std::uint32_t height = Get32(h + 8), width = Get32(h + 12);
    std::uint32_t mipCount = Get32(h + 24);
    const std::uint8_t* pf = h + 72;
    std::uint32_t pfFlags = Get32(pf + 4), fourCC = Get32(pf + 8), bits = Get32(pf + 12);
    std::uint32_t r = Get32(pf + 16), g = Get32(pf + 20), b = Get32(pf + 24), a = Get32(pf + 28);
    std::uint32_t caps = Get32(h + 104), caps2 = Get32(h + 108);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return Fail(error, "bad DDS size");
    if ((caps2 & DDSCAPS2_VOLUME) || ((flags & DDSD_DEPTH) && Get32(h + 20) > 1))
        return Fail(error, "volume textures are not supported");
    bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    if (cube && ((caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES || width != height))
        return Fail(error, "cube maps must have all six square faces");

    std::uint32_t format = 0;
    if (pfFlags & DDPF_FOURCC) {
        // DXT2 and DXT4 have the same block layout as DXT3 and DXT5 and differ only in having
        // premultiplied alpha, so they load as those formats and that distinction is lost.
        if (fourCC == texfmt::FourCC('D', 'X', 'T', '2')) fourCC = texfmt::DXT3;
        if (fourCC == texfmt::FourCC('D', 'X', 'T', '4')) fourCC = texfmt::DXT5;
        for (const PixelFormat& f : kFormats)
            if ((f.flags & DDPF_FOURCC) && f.fourCC == fourCC) format = f.format;
    } else {
        // The alpha mask counts only if the flags announce alpha. A 32-bit RGB header with mask
        // 0xFF000000 but no alpha flag therefore matches X8R8G8B8, not A8R8G8B8.
        std::uint32_t alpha = (pfFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? a : 0;
        std::uint32_t kind = pfFlags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA);
        for (const PixelFormat& f : kFormats) {
            if (f.flags & DDPF_FOURCC) continue;
            if ((f.flags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA)) != kind || f.bits != bits) continue;
            // Compares just the masks that mean something for the kind: none for alpha-only, r for
            // luminance, all three for RGB.
            bool colours = (f.flags & DDPF_ALPHA) ? true
                           : (f.flags & DDPF_LUMINANCE) ? f.r == r
                                                        : (f.r == r && f.g == g && f.b == b);
            if (colours && f.a == alpha) format = f.format;
        }
    }
    if (format == 0) return Fail(error, "the DDS pixel format is not supported");

    std::uint32_t levels = 1;
    // Either flag is enough to make the count valid. A count of 0 or 1 means the top level alone.
    if (((flags & DDSD_MIPMAPCOUNT) || (caps & DDSCAPS_MIPMAP)) && mipCount > 1) levels = mipCount;
    if (levels > texmath::FullChainLevels(width, height)) return Fail(error, "more mip levels than the size allows");

    image.format = format;
    image.width = width;
    image.height = height;
    image.levels = levels;
    image.cube = cube;
    std::size_t offset = kHeaderBytes;
    for (std::uint32_t face = 0; face < image.Faces(); ++face) {
        for (std::uint32_t level = 0; level < levels; ++level) {
            std::size_t need = texfmt::SurfaceBytes(format, image.LevelWidth(level), image.LevelHeight(level));
            // offset never exceeds size, so the subtraction cannot wrap, whereas offset + need
            // could overflow.
            if (need == 0 || need > size - offset) {
                // Drops the surfaces already read, so the caller does not see half an image.
                image = Image();
                return Fail(error, "the DDS file is cut short");
            }
            image.surfaces.emplace_back(data + offset, data + offset + need);
            offset += need;
        }
    }
    return true;
}

bool ReadFile(const char* path, Image& image, std::string& error) {
    image = Image();
    if (path == nullptr) return Fail(error, "no path");
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return Fail(error, "cannot open the file");
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        // Bounds memory use: reading stops once more than 1 GiB is held, and Decode works on what
        // was read.
        if (bytes.size() > (1u << 30)) break;
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return Fail(error, "cannot read the file");
    return Decode(bytes.data(), bytes.size(), image, error);
}

}  // namespace dds
