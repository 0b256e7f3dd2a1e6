// Format table of the layer and the small extensions of d3d9.h.
#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"

#include <GL/glext.h>
#include <squish.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace d3d9impl {
namespace {

// Maps Direct3D 9 data onto OpenGL: a constant table pairs each supported format with its GL
// storage, upload layout, swizzle and capabilities, and the pitch and row helpers size memory from
// its entries. DXT levels either go to GL as blocks or are decoded to plain texels, as S3tcUsable
// decides. The rest counts GL errors, gives vertex elements their attribute locations, measures
// shader bytecode and holds the shader translator. The error count, the S3TC override and the
// translator are process-wide, shared by every device.
unsigned g_glErrors = 0;
// Anything but kAuto overrides the renderer probe in S3tcUsable.
S3tcPath g_s3tcPath = S3tcPath::kAuto;
wjd3d::ShaderTranslator g_translator = nullptr;

constexpr GLint kRGBA[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
// The 32-bit float formats spell out their capabilities instead of using this set, because they
// leave out kCapBlend.
constexpr DWORD kColour = kCapTexture | kCapRenderTarget | kCapBlend | kCapFilter;

// clang-format off
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour | kCapDisplay, false},
    {D3DFMT_X8R8G8B8, 4, false, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kColour | kCapDisplay, false},
    {D3DFMT_R5G6B5, 2, false, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kColour | kCapDisplay, false},
    {D3DFMT_X1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kColour | kCapDisplay, false},
    {D3DFMT_A1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour, false},
    {D3DFMT_A4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour, false},
    {D3DFMT_X4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kColour, false},
    {D3DFMT_A2R10G10B10, 4, false, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour | kCapDisplay, false},
    {D3DFMT_A2B10G10R10, 4, false, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour, false},
    {D3DFMT_A8B8G8R8, 4, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour, false},
    {D3DFMT_X8B8G8R8, 4, false, GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, kColour, false},
    {D3DFMT_L8, 1, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, kCapTexture | kCapFilter, false},
    {D3DFMT_A8, 1, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, kCapTexture | kCapFilter, false},
    {D3DFMT_A8L8, 2, false, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, kCapTexture | kCapFilter, false},
    {D3DFMT_L16, 2, false, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, kCapTexture | kCapFilter, false},
    {D3DFMT_G16R16, 4, false, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kColour, false},
    {D3DFMT_A16B16G16R16, 8, false, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour, false},
    {D3DFMT_R16F, 2, false, GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, kColour, false},
    {D3DFMT_G16R16F, 4, false, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kColour, false},
    {D3DFMT_A16B16G16R16F, 8, false, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kColour, false},
    {D3DFMT_R32F, 4, false, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, kCapTexture | kCapRenderTarget | kCapFilter, false},
    {D3DFMT_G32R32F, 8, false, GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, kCapTexture | kCapRenderTarget | kCapFilter, false},
    {D3DFMT_A32B32G32R32F, 16, false, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kCapTexture | kCapRenderTarget | kCapFilter, false},
    {D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kCapTexture | kCapFilter, false},
    {D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kCapTexture | kCapFilter, false},
    {D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, kCapTexture | kCapFilter, false},
    {D3DFMT_D16, 2, false, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, kCapDepth, false},
    {D3DFMT_D24X8, 4, false, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {GL_RED, GL_RED, GL_RED, GL_ONE}, kCapDepth, false},
    {D3DFMT_D24S8, 4, false, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_RED, GL_RED, GL_ONE}, kCapDepth, true},
    {D3DFMT_D32, 4, false, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {GL_RED, GL_RED, GL_RED, GL_ONE}, kCapDepth, false},
};
// clang-format on

}  // namespace

// glGetError hands back and clears one error flag per call, so a single call could leave older
// errors to be blamed on a later caller.
void CheckGl(const char* call) {
    // The bound ends the loop when GL reports an error on every call, as it may without a current
    // context.
    for (int guard = 0; guard < 64; ++guard) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        ++g_glErrors;
        if (Variations().abortOnGlError) {
            std::fprintf(stderr, "Direct3D stand-in: GL error 0x%04X in %s\n", error, call);
            std::abort();
        }
    }
}

// The result points into the constant table, so it stays valid for the whole process and can be
// stored; null means the layer does not support the format.
const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return &info;
    }
    return nullptr;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
    // Partial blocks count as whole ones: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks,
    // 16 bytes.
    if (info.block) return ((width + 3) / 4) * info.bytes;
    // Rows are padded to 4 bytes, GL's default row alignment: 3 pixels of R5G6B5 are 6 bytes,
    // padded to 8.
    return (width * info.bytes + 3) & ~3u;
}

// Rows of memory, not of pixels: a block format 6 pixels high has 2. RowPitch times this is the
// size of a level.
UINT RowCount(const FormatInfo& info, UINT height) { return info.block ? (height + 3) / 4 : height; }

bool S3tcUsable() {
    // The override is tested before the remembered answer and does not alter it, so going back to
    // kAuto gives the probe's result again.
    if (g_s3tcPath != S3tcPath::kAuto) return g_s3tcPath == S3tcPath::kNative;
    static int known = -1;
    if (known < 0) {
        // Set before the context is tried, so a failure to make it current is remembered as "no"
        // and the probe runs just once.
        known = 0;
        if (glcontext::MakeCurrent()) {
            GLint count = 0;
            glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            for (GLint i = 0; i < count; ++i) {
                const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
                if (name != nullptr && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) known = 1;
            }
            // A software renderer decodes a block on every texel it fetches
            // (a textured mesh drew a third slower than from plain texels);
            // decoded once on upload, the texels are the same.
            const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            // Must come after the extension loop: it takes back the "yes" of a software renderer
            // that does list the extension.
            if (renderer != nullptr && (std::strstr(renderer, "llvmpipe") != nullptr ||
                                        std::strstr(renderer, "softpipe") != nullptr))
                known = 0;
        }
    }
    return known == 1;
}

void ForceS3tcPathForTests(S3tcPath path) { g_s3tcPath = path; }

// blockPitch is the distance between rows of blocks, bgraPitch between rows of pixels. Only width
// x height pixels are written, so the destination needs no room for whole blocks.
void DecodeBlocks(const FormatInfo& info, const std::uint8_t* blocks, UINT blockPitch, UINT width, UINT height,
                  std::uint8_t* bgra, UINT bgraPitch) {
    // Whatever is neither DXT1 nor DXT3 is decoded as DXT5, so the caller must pass one of the
    // three block formats.
    int flags = info.format == D3DFMT_DXT1 ? squish::kDxt1 : info.format == D3DFMT_DXT3 ? squish::kDxt3 : squish::kDxt5;
    const UINT blocksWide = (width + 3) / 4;
    const UINT blocksHigh = (height + 3) / 4;
    for (UINT by = 0; by < blocksHigh; ++by) {
        for (UINT bx = 0; bx < blocksWide; ++bx) {
            squish::u8 rgba[16 * 4];
            // Decompress always writes all 16 texels, so it goes to a scratch block first; a 5
            // pixel wide image uses only one column of its second block, and a 1x1 mip level one
            // texel.
            squish::Decompress(rgba, blocks + by * blockPitch + bx * info.bytes, flags);
            for (UINT py = 0; py < 4; ++py) {
                const UINT y = by * 4 + py;
                if (y >= height) break;
                for (UINT px = 0; px < 4; ++px) {
                    const UINT x = bx * 4 + px;
                    if (x >= width) break;
                    const squish::u8* s = rgba + (py * 4 + px) * 4;
                    std::uint8_t* d = bgra + y * bgraPitch + x * 4;
                    // squish gives red first while A8R8G8B8 has blue first in memory, so red and
                    // blue change places.
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                    d[3] = s[3];
                }
            }
        }
    }
}

}  // namespace d3d9impl

namespace wjd3d {

// Locations 0 to 15 are fixed per usage, so a vertex declaration and a shader agree without asking
// GL. -1 means the element has no location. Both position usages share location 0, so one vertex
// layout cannot feed the two at once.
int AttributeLocation(BYTE usage, BYTE usageIndex) {
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT:
            return usageIndex == 0 ? 0 : -1;
        case D3DDECLUSAGE_BLENDWEIGHT:
            return usageIndex == 0 ? 1 : -1;
        case D3DDECLUSAGE_NORMAL:
            return usageIndex == 0 ? 2 : -1;
        case D3DDECLUSAGE_COLOR:
            return usageIndex == 0 ? 3 : usageIndex == 1 ? 4 : -1;
        case D3DDECLUSAGE_PSIZE:
            return usageIndex == 0 ? 5 : -1;
        case D3DDECLUSAGE_TANGENT:
            return usageIndex == 0 ? 6 : -1;
        case D3DDECLUSAGE_BINORMAL:
            return usageIndex == 0 ? 7 : -1;
        case D3DDECLUSAGE_TEXCOORD:
            // Texture coordinates take the upper half: index 3 gives location 11, index 8 gives
            // -1.
            return usageIndex < 8 ? 8 + usageIndex : -1;
        default:
            return -1;
    }
}

// Replaces the translator for the whole process, not for one device; until the first call it is
// null.
void SetShaderTranslator(ShaderTranslator translator) { d3d9impl::g_translator = translator; }

ShaderTranslator GetShaderTranslator() { return d3d9impl::g_translator; }

// Returns the length in bytes from the version token through the end token, or 0 for null, an
// unknown version token or no end found. The caller gives no length, so the tokens must finish
// with 0x0000FFFF. A 1.x shader of one mov with two parameters steps i from 1 to 4 and gives 20
// bytes.
UINT ShaderTokenBytes(const DWORD* tokens) {
    if (tokens == nullptr) return 0;
    const DWORD version = tokens[0] & 0xFFFF0000u;
    // The high word tells the stage: 0xFFFE for vertex shaders, 0xFFFF for pixel shaders.
    if (version != 0xFFFE0000u && version != 0xFFFF0000u) return 0;
    // Walk instruction by instruction: comments carry their length in bits
    // 16-30, other instructions from shader model 2 on in bits 24-27; for
    // 1.x the parameter tokens have bit 31 set.
    const DWORD major = (tokens[0] >> 8) & 0xFF;
    UINT i = 1;
    for (UINT guard = 0; guard < (1u << 24); ++guard) {
        const DWORD token = tokens[i];
        if (token == 0x0000FFFFu) return (i + 1) * 4;
        const DWORD opcode = token & 0xFFFF;
        if (opcode == 0xFFFE) {
            // The stored length leaves out the comment token itself, hence the 1. The body must be
            // jumped over unread, since its data may look like an end token.
            i += 1 + ((token >> 16) & 0x7FFF);
        } else if (major >= 2) {
            // This length too excludes the instruction token.
            i += 1 + ((token >> 24) & 0x0F);
        } else if (opcode == 0x51 || opcode == 0x30) {  // def, defi: register and four values
            // The values are raw numbers without the parameter mark: 1.0f is 0x3F800000, bit 31
            // clear, and would be taken for an instruction. Hence a fixed step of 1 + 1 + 4
            // tokens.
            i += 6;
        } else if (opcode == 0x2F) {  // defb
            // One instruction token, one register and a single boolean.
            i += 3;
        } else {
            // The end token has bit 31 clear, so the parameter scan stops at it and the next pass
            // returns.
            ++i;
            while ((tokens[i] & 0x80000000u) != 0) ++i;
        }
    }
    return 0;
}

unsigned TakeGlErrorCount() {
    // Collects the errors still pending in GL first, so the count covers everything up to this
    // call; the reset below makes the next call report new errors only.
    d3d9impl::CheckGl();
    const unsigned count = d3d9impl::g_glErrors;
    d3d9impl::g_glErrors = 0;
    return count;
}

}  // namespace wjd3d
