// Surfaces, textures, buffers, vertex declarations and shader objects.
#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/GlslProgram.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace d3d9impl {

// --------------------------------------------------------------------------
// Child
// --------------------------------------------------------------------------
Child::Child(Device* device, bool standalone, bool countsForReset)
    : m_device(device), m_refs(standalone ? 1 : 0), m_countsForReset(standalone && countsForReset) {
    // A standalone object begins with one reference of its own and holds one on the device. Others
    // begin at zero and take the device reference only when ChildAddRef first raises their count.
    // The reset flag is forced to false for objects that are not standalone.
    if (standalone) {
        m_device->AddRef();
        m_device->ChildBorn(m_countsForReset);
    }
}

Child::~Child() = default;

// Going from zero to one takes the device reference again and reports the object as born. This
// happens when an object that lived on only through its bindings is handed out once more.
ULONG Child::ChildAddRef() {
    if (m_refs++ == 0) {
        m_device->AddRef();
        m_device->ChildBorn(m_countsForReset);
    }
    return m_refs;
}

ULONG Child::ChildRelease() {
    // A release too many is answered with zero, so the unsigned count cannot wrap round.
    if (m_refs == 0) return 0;
    const ULONG left = --m_refs;
    if (left == 0) {
        // The device pointer is copied because the object may delete itself two lines on. The
        // device reference is dropped last, since it may be the one that keeps the device alive
        // while the object's destructor runs.
        Device* device = m_device;
        device->ChildGone(m_countsForReset);
        // An object still bound outlives its last reference. With one reference and one binding,
        // this call leaves 0 and 1, drops the device reference and keeps the object; the matching
        // Unbind then deletes it.
        if (m_binds == 0) delete this;
        device->Release();
    }
    return left;
}

// Bindings are counted on m_counted, which may be another object than this one, such as the
// texture a surface belongs to. With no such object nothing is counted.
void Child::Bind() {
    if (m_counted != nullptr) ++m_counted->m_binds;
}

// The counterpart of Bind, and the other place where an object can end: whichever of the two
// counts reaches zero last does the deleting. The pointer is copied to a local because the
// deletion may take this object along.
void Child::Unbind() {
    Child* counted = m_counted;
    if (counted == nullptr || counted->m_binds == 0) return;
    // Deleting a texture deletes its surfaces, this one among them.
    if (--counted->m_binds == 0 && counted->m_refs == 0) delete counted;
}

// --------------------------------------------------------------------------
// Surface
// --------------------------------------------------------------------------
Surface::Surface(Device* device, Owner owner, TextureCommon* container, const FormatInfo* format, UINT width,
                 UINT height, DWORD usage, D3DPOOL pool, GLuint glTexture, GLenum glTarget, UINT face, UINT level,
                 bool withMemory, bool lockable, bool ownGl)
    : Child(device, owner == Owner::Self, pool == D3DPOOL_DEFAULT),
      m_owner(owner),
      m_container(container),
      m_format(format),
      m_width(width),
      m_height(height),
      m_usage(usage),
      m_pool(pool),
      m_glTexture(glTexture),
      m_glTarget(glTarget),
      m_face(face),
      m_level(level),
      m_lockable(lockable),
      m_ownGl(ownGl) {
    // Bindings follow the owner: a texture's surface passes them to its container, and a device's
    // surface has nobody to count them. A surface that owns itself needs no change here.
    if (owner == Owner::Texture) CountedBy(container);
    if (owner == Owner::Device) CountedBy(nullptr);
    m_pitch = RowPitch(*format, width);
    // An empty m_memory marks a surface without a copy in main memory. LockRect, Upload, Download
    // and the bit copies all test for that, so a surface with a copy must never have it emptied.
    if (withMemory) m_memory.assign(static_cast<size_t>(m_pitch) * RowCount(*format, height), 0);
}

Surface::~Surface() {
    // Draws kept waiting may still use the image, so they go first.
    DrawWaitingWork();
    // A texture's levels share the texture's own GL image and are made with m_ownGl false, so that
    // only the texture deletes it.
    if (m_ownGl && m_glTexture != 0) DeleteGlImage(m_glTexture);
}

// The reference lands on the owner. Holding level 3 of a texture therefore keeps the whole texture
// alive, and the number returned is the owner's count.
ULONG Surface::AddRef() {
    if (m_owner == Owner::Texture) return m_container->ChildAddRef();
    if (m_owner == Owner::Device) return m_device->AddRef();
    return ChildAddRef();
}

// Must follow the same owner as AddRef, or the counts of texture and device would drift apart.
ULONG Surface::Release() {
    if (m_owner == Owner::Texture) return m_container->ChildRelease();
    if (m_owner == Owner::Device) return m_device->Release();
    return ChildRelease();
}

// The caller receives a reference of its own on the device and must release it. The other
// GetDevice methods do the same.
HRESULT Surface::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Format = m_format->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = m_width;
    desc->Height = m_height;
    return D3D_OK;
}

// Hands out a pointer into the memory copy; nothing reaches GL until UnlockRect. One lock at a
// time is allowed, and a surface without a memory copy cannot be locked.
HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    if (lockedRect == nullptr) return D3DERR_INVALIDCALL;
    // Cleared before the checks, so that a refused lock leaves a null pointer.
    lockedRect->pBits = nullptr;
    lockedRect->Pitch = 0;
    if (!m_lockable || m_memory.empty() || m_locked) return D3DERR_INVALIDCALL;
    RECT area{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    if (rect != nullptr) {
        // The rectangle must lie inside the surface and hold at least one pixel; right and bottom
        // are exclusive.
        if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // One test for both corners, which must be multiples of 4: left 4 and top 8 give 12, whose
        // low two bits are clear, while left 6 fails. The right and bottom edges are not tested.
        if (m_format->block && ((rect->left | rect->top) & 3) != 0) return D3DERR_INVALIDCALL;
        area = *rect;
    }
    // A lockable render target's contents live in GL.
    if ((m_usage & D3DUSAGE_RENDERTARGET) != 0 && (flags & D3DLOCK_DISCARD) == 0) Download();
    m_locked = true;
    // Kept for UnlockRect, which has no arguments of its own and needs the area and the flags to
    // decide what to upload.
    m_lockRect = area;
    m_lockFlags = flags;
    // Block formats are addressed in blocks of 4 by 4, so top 8 is row 2, and m_format->bytes is
    // then the size of a block. For a plain format with 4 bytes a pixel and a pitch of 256, left
    // 10 and top 3 give the offset 3 * 256 + 10 * 4 = 808.
    const UINT row = m_format->block ? static_cast<UINT>(area.top) / 4 : static_cast<UINT>(area.top);
    const UINT column = m_format->block ? static_cast<UINT>(area.left) / 4 : static_cast<UINT>(area.left);
    lockedRect->Pitch = static_cast<INT>(m_pitch);
    lockedRect->pBits = m_memory.data() + static_cast<size_t>(row) * m_pitch + static_cast<size_t>(column) * m_format->bytes;
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    // A read-only lock skips the upload. Otherwise just the locked area is sent, and the container
    // then gets the chance to renew its generated mip levels.
    if ((m_lockFlags & D3DLOCK_READONLY) == 0) {
        Upload(&m_lockRect);
        if (m_container != nullptr) m_container->AfterUpload(m_level);
    }
    return D3D_OK;
}

// Copies the whole surface out, row by row. The destination must have room for every row at the
// given pitch.
HRESULT Surface::WjReadBits(void* destination, INT pitch) {
    if (destination == nullptr || pitch <= 0) return D3DERR_INVALIDCALL;
    const UINT rows = RowCount(*m_format, m_height);
    // The smaller of the two pitches, so that a row neither reads past the surface's memory nor
    // writes past the caller's row.
    const UINT rowBytes = std::min<UINT>(static_cast<UINT>(pitch), m_pitch);
    // A render target is read from GL even when it has a memory copy, since drawing changes the GL
    // image and not the copy.
    if (!m_memory.empty() && (m_usage & D3DUSAGE_RENDERTARGET) == 0) {
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(destination) + static_cast<size_t>(y) * pitch,
                        m_memory.data() + static_cast<size_t>(y) * m_pitch, rowBytes);
        return D3D_OK;
    }
    return ReadGl(destination, static_cast<UINT>(pitch), 0, 0, m_width, m_height) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Surface::WjWriteBits(const void* source, INT pitch) {
    if (source == nullptr || pitch <= 0) return D3DERR_INVALIDCALL;
    const UINT rows = RowCount(*m_format, m_height);
    const UINT rowBytes = std::min<UINT>(static_cast<UINT>(pitch), m_pitch);
    // With a memory copy, the bytes go there first and are then uploaded, so that both stay the
    // same. Without one they go straight to GL.
    if (!m_memory.empty()) {
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(m_memory.data() + static_cast<size_t>(y) * m_pitch,
                        static_cast<const std::uint8_t*>(source) + static_cast<size_t>(y) * pitch, rowBytes);
        Upload(nullptr);
    } else {
        WriteGl(source, static_cast<UINT>(pitch), 0, 0, m_width, m_height);
    }
    if (m_container != nullptr) m_container->AfterUpload(m_level);
    return D3D_OK;
}

// Sends an area of the memory copy to GL, or the whole surface if rect is null. Does nothing for a
// surface that lacks either side, such as one in system memory with no GL image.
void Surface::Upload(const RECT* rect) {
    if (m_glTexture == 0 || m_memory.empty()) return;
    RECT area = rect != nullptr ? *rect : RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    // The corner moves back to the start of its block, left 6 becoming 4, while right and bottom
    // stay. The area can thus only grow.
    if (m_format->block) {
        area.left &= ~3;
        area.top &= ~3;
    }
    const UINT row = m_format->block ? static_cast<UINT>(area.top) / 4 : static_cast<UINT>(area.top);
    const UINT column = m_format->block ? static_cast<UINT>(area.left) / 4 : static_cast<UINT>(area.left);
    const std::uint8_t* start =
        m_memory.data() + static_cast<size_t>(row) * m_pitch + static_cast<size_t>(column) * m_format->bytes;
    WriteGl(start, m_pitch, static_cast<UINT>(area.left), static_cast<UINT>(area.top),
            static_cast<UINT>(area.right - area.left), static_cast<UINT>(area.bottom - area.top));
}

// Writes a rectangle of pixels into the GL image. The source points at the rectangle's first byte,
// not the surface's, and pitch is the distance between its rows. The calls name the texture
// directly, so no texture binding is disturbed.
void Surface::WriteGl(const void* source, UINT pitch, UINT x, UINT y, UINT width, UINT height) {
    // Draws waiting must see the old contents, so they are carried out before the image changes.
    DrawWaitingWork();
    if (m_glTexture == 0 || width == 0 || height == 0) return;
    const bool cube = m_glTarget == GL_TEXTURE_CUBE_MAP;
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    const GLint level = static_cast<GLint>(m_level);
    // Compressed data goes one row of blocks at a time, because the source pitch may be wider than
    // the rectangle. A height of 10 makes three rows of 4, 4 and 2 pixels; a width of 10 with
    // 8-byte blocks makes 24 bytes a row.
    if (m_format->block && S3tcUsable()) {
        const UINT blockRows = (height + 3) / 4;
        const UINT rowBytes = ((width + 3) / 4) * m_format->bytes;
        for (UINT r = 0; r < blockRows; ++r) {
            const GLint py = static_cast<GLint>(y + r * 4);
            const GLsizei ph = static_cast<GLsizei>(std::min<UINT>(4, height - r * 4));
            const std::uint8_t* data = bytes + static_cast<size_t>(r) * pitch;
            // The direct calls treat a cube map as six layers, so the face becomes the z offset
            // and the depth is 1.
            if (cube)
                glCompressedTextureSubImage3D(m_glTexture, level, static_cast<GLint>(x), py, static_cast<GLint>(m_face),
                                              static_cast<GLsizei>(width), ph, 1, m_format->internalFormat,
                                              static_cast<GLsizei>(rowBytes), data);
            else
                glCompressedTextureSubImage2D(m_glTexture, level, static_cast<GLint>(x), py,
                                              static_cast<GLsizei>(width), ph, m_format->internalFormat,
                                              static_cast<GLsizei>(rowBytes), data);
        }
        CheckGl();
        return;
    }
    std::vector<std::uint8_t> decoded;
    GLenum format = m_format->glFormat;
    GLenum type = m_format->glType;
    UINT rowPixels = pitch / m_format->bytes;
    // Reached with a block format only when S3TC cannot be used. TextureCommon::Create has then
    // made the image GL_RGBA8, so the blocks are unpacked to 4 bytes a pixel, tightly packed,
    // before they are sent.
    if (m_format->block) {
        decoded.resize(static_cast<size_t>(width) * height * 4);
        DecodeBlocks(*m_format, bytes, pitch, width, height, decoded.data(), width * 4);
        bytes = decoded.data();
        format = GL_BGRA;
        type = GL_UNSIGNED_BYTE;
        rowPixels = width;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels, not bytes: a pitch of 1024 with 4 bytes a pixel gives
    // 256. Alignment 1 keeps GL from adding padding of its own.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPixels));
    if (cube)
        glTextureSubImage3D(m_glTexture, level, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLint>(m_face),
                            static_cast<GLsizei>(width), static_cast<GLsizei>(height), 1, format, type, bytes);
    else
        glTextureSubImage2D(m_glTexture, level, static_cast<GLint>(x), static_cast<GLint>(y),
                            static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, type, bytes);
    // Back to GL's default values, as these settings are shared by every later upload in the
    // context.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    CheckGl();
}

// Reads a rectangle of the GL image into the destination, laid out in the surface's own format.
// False means nothing was read.
bool Surface::ReadGl(void* destination, UINT pitch, UINT x, UINT y, UINT width, UINT height) {
    DrawWaitingWork();
    if (m_glTexture == 0) return false;
    const GLint z = m_glTarget == GL_TEXTURE_CUBE_MAP ? static_cast<GLint>(m_face) : 0;
    const GLint level = static_cast<GLint>(m_level);
    auto* bytes = static_cast<std::uint8_t*>(destination);
    if (m_format->block) {
        // Without S3TC the image holds decoded pixels, so there are no blocks to give back.
        if (!S3tcUsable()) return false;
        const UINT blockRows = (height + 3) / 4;
        const UINT rowBytes = ((width + 3) / 4) * m_format->bytes;
        for (UINT r = 0; r < blockRows; ++r) {
            const GLsizei ph = static_cast<GLsizei>(std::min<UINT>(4, height - r * 4));
            // The size passed is that of one row of blocks, which bounds what GL may write at each
            // step.
            glGetCompressedTextureSubImage(m_glTexture, level, static_cast<GLint>(x), static_cast<GLint>(y + r * 4), z,
                                           static_cast<GLsizei>(width), ph, 1, static_cast<GLsizei>(rowBytes),
                                           bytes + static_cast<size_t>(r) * pitch);
        }
        CheckGl();
        return true;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / m_format->bytes));
    // The buffer size of pitch times height tells GL how far it may write, so the destination must
    // hold at least that much.
    glGetTextureSubImage(m_glTexture, level, static_cast<GLint>(x), static_cast<GLint>(y), z,
                         static_cast<GLsizei>(width), static_cast<GLsizei>(height), 1, m_format->glFormat,
                         m_format->glType, static_cast<GLsizei>(static_cast<size_t>(pitch) * height), bytes);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    CheckGl();
    return true;
}

// Refreshes the whole memory copy from GL. LockRect needs this for render targets unless the
// caller discards the contents.
bool Surface::Download() {
    if (m_memory.empty()) return false;
    return ReadGl(m_memory.data(), m_pitch, 0, 0, m_width, m_height);
}

// Gives the same surface object a new size and image, so pointers to it stay valid.
void Surface::Reshape(UINT width, UINT height, GLuint glTexture) {
    DrawWaitingWork();
    // The old image is deleted only if this surface owns it and the new one is a different image;
    // otherwise the surface would be left with a deleted name.
    if (m_ownGl && m_glTexture != 0 && m_glTexture != glTexture) DeleteGlImage(m_glTexture);
    m_width = width;
    m_height = height;
    m_glTexture = glTexture;
    m_pitch = RowPitch(*m_format, width);
    // The old contents are lost: the copy is made anew and zeroed. A surface without a copy does
    // not gain one.
    if (!m_memory.empty()) m_memory.assign(static_cast<size_t>(m_pitch) * RowCount(*m_format, height), 0);
}

// --------------------------------------------------------------------------
// Textures
// --------------------------------------------------------------------------
namespace {

// Counts the levels down to 1 by 1 by halving the longer side. For 640 by 480 the sizes 640, 320,
// 160, 80, 40, 20, 10, 5, 2 and 1 make 10 levels.
UINT FullChain(UINT width, UINT height) {
    UINT levels = 1;
    UINT size = std::max(width, height);
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

// Only stores the description. The GL image and the surfaces come with Create, which must succeed
// before the texture is used.
TextureCommon::TextureCommon(Device* device, bool cube, const FormatInfo* format, UINT width, UINT height,
                             UINT levels, DWORD usage, D3DPOOL pool)
    : Child(device, true, pool == D3DPOOL_DEFAULT),
      m_cube(cube),
      m_format(format),
      m_width(width),
      m_height(height),
      m_levels(levels),
      m_usage(usage),
      m_pool(pool) {}

// The texture owns its surfaces and the image they share. Deleting a surface leaves the image
// alone, so it is deleted once, here.
TextureCommon::~TextureCommon() {
    DrawWaitingWork();
    for (Surface* surface : m_surfaces) delete surface;
    if (m_glTexture != 0) DeleteGlImage(m_glTexture);
}

bool TextureCommon::Create() {
    DrawWaitingWork();
    const UINT chain = FullChain(m_width, m_height);
    // Zero levels asks for the full chain, and more than the chain is an error, marked by zero.
    // With a chain of 9, a request for 0 becomes 9, 4 stays 4, and 10 becomes 0 and fails.
    if (m_levels == 0 || m_levels > chain) m_levels = m_levels == 0 ? chain : 0;
    if (m_levels == 0) return false;
    const bool autoGen = (m_usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    // With generated mip levels the program sees a single level, while the GL image still gets
    // storage for the full chain.
    if (autoGen) m_levels = 1;
    const UINT glLevels = autoGen ? chain : m_levels;
    // The default and managed pools have a GL image; the other pools live in main memory alone.
    const bool withGl = m_pool == D3DPOOL_DEFAULT || m_pool == D3DPOOL_MANAGED;
    // Every pool but the default keeps a memory copy, and so does a dynamic texture in the default
    // pool. The same flag makes the surfaces lockable, so a plain default texture cannot be
    // locked.
    const bool withMemory = m_pool != D3DPOOL_DEFAULT || (m_usage & D3DUSAGE_DYNAMIC) != 0;
    if (withGl) {
        // Deals with any earlier error first, so that glGetError below answers for this image
        // alone.
        CheckGl();
        // Without S3TC a block format is stored as plain RGBA, which is what WriteGl decodes to.
        const GLenum internal = m_format->block && !S3tcUsable() ? GL_RGBA8 : m_format->internalFormat;
        glCreateTextures(GlTarget(), 1, &m_glTexture);
        glTextureStorage2D(m_glTexture, static_cast<GLsizei>(glLevels), internal, static_cast<GLsizei>(m_width),
                           static_cast<GLsizei>(m_height));
        if (glGetError() != GL_NO_ERROR) {
            DeleteGlImage(m_glTexture);
            // The name is cleared so that the destructor does not delete it a second time.
            m_glTexture = 0;
            CheckGl();
            return false;
        }
        glTextureParameteriv(m_glTexture, GL_TEXTURE_SWIZZLE_RGBA, m_format->swizzle);
        // Sampling is limited to the levels that have storage, numbered from 0.
        glTextureParameteri(m_glTexture, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(glLevels - 1));
        CheckGl();
    }
    const UINT faces = m_cube ? 6 : 1;
    // All levels of one face come before the next face. SurfaceAt relies on this order.
    for (UINT face = 0; face < faces; ++face) {
        for (UINT level = 0; level < m_levels; ++level) {
            // Each level halves both sides but never goes below 1: level 7 of a 256 by 64 texture
            // is 2 by 1.
            const UINT w = std::max(1u, m_width >> level);
            const UINT h = std::max(1u, m_height >> level);
            m_surfaces.push_back(new Surface(m_device, Surface::Owner::Texture, this, m_format, w, h, m_usage, m_pool,
                                             m_glTexture, GlTarget(), face, level, withMemory, withMemory, false));
        }
    }
    return true;
}

// Returns null outside the texture. With 5 levels, face 2 level 3 is entry 2 * 5 + 3 = 13. The
// pointer carries no new reference, so callers that hand it out add one.
Surface* TextureCommon::SurfaceAt(UINT face, UINT level) const {
    if (level >= m_levels || face >= (m_cube ? 6u : 1u)) return nullptr;
    return m_surfaces[face * m_levels + level];
}

// Renews the generated mip levels after the base level has changed. It has no effect for other
// levels or for textures without the autogen usage.
void TextureCommon::AfterUpload(UINT level) {
    DrawWaitingWork();
    if (level == 0 && (m_usage & D3DUSAGE_AUTOGENMIPMAP) != 0 && m_glTexture != 0) {
        // GL generates from the base level; the levels come from level 0.
        if (m_lod != 0) glTextureParameteri(m_glTexture, GL_TEXTURE_BASE_LEVEL, 0);
        glGenerateTextureMipmap(m_glTexture);
        // Puts back the limit set by SetMostDetailedLevel, which had to be lifted while GL
        // generated from level 0.
        if (m_lod != 0) glTextureParameteri(m_glTexture, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(m_lod));
        CheckGl();
    }
}

// Returns the previous setting. For pools other than managed the request is ignored.
DWORD TextureCommon::SetMostDetailedLevel(DWORD lod) {
    DrawWaitingWork();
    const DWORD old = m_lod;
    if (m_pool != D3DPOOL_MANAGED) return old;
    // Held to the last level: with 9 levels, a request for 20 becomes 8. Create never leaves
    // m_levels at zero on success, so the subtraction does not wrap.
    m_lod = std::min<DWORD>(lod, m_levels - 1);
    if (m_glTexture != 0 && m_lod != old) {
        glcontext::MakeCurrent();
        glTextureParameteri(m_glTexture, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(m_lod));
        CheckGl();
    }
    return old;
}

// Face 0 answers for a cube texture too, since all six faces have the same sizes.
HRESULT TextureCommon::LevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
    Surface* surface = SurfaceAt(0, level);
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    return surface->GetDesc(desc);
}

HRESULT Texture2D::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

DWORD Texture2D::SetLOD(DWORD lod) { return SetMostDetailedLevel(lod); }

DWORD Texture2D::GetLevelCount() { return Levels(); }

HRESULT Texture2D::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) {
    // NONE is refused and the earlier filter stays in force.
    if (filterType == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
    m_autoGenFilter = filterType;
    return D3D_OK;
}

// Uses the same path as an unlock of level 0, and so does nothing unless the texture has the
// autogen usage.
void Texture2D::GenerateMipSubLevels() { AfterUpload(0); }

// The reference taken for the caller goes to the texture, as its surfaces count through their
// container. A level out of range stores null and fails.
HRESULT Texture2D::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    Surface* found = SurfaceAt(0, level);
    *surface = found;
    if (found == nullptr) return D3DERR_INVALIDCALL;
    found->AddRef();
    return D3D_OK;
}

// Locks are kept per level, so different levels can be locked at the same time.
HRESULT Texture2D::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    Surface* found = SurfaceAt(0, level);
    if (found == nullptr) return D3DERR_INVALIDCALL;
    return found->LockRect(lockedRect, rect, flags);
}

HRESULT Texture2D::UnlockRect(UINT level) {
    Surface* found = SurfaceAt(0, level);
    if (found == nullptr) return D3DERR_INVALIDCALL;
    return found->UnlockRect();
}

HRESULT CubeTexture::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

DWORD CubeTexture::SetLOD(DWORD lod) { return SetMostDetailedLevel(lod); }

DWORD CubeTexture::GetLevelCount() { return Levels(); }

HRESULT CubeTexture::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) {
    if (filterType == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
    m_autoGenFilter = filterType;
    return D3D_OK;
}

void CubeTexture::GenerateMipSubLevels() { AfterUpload(0); }

// The face values run from 0 to 5 in the order in which Create made the surfaces, so they serve
// directly as the index.
HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    Surface* found = SurfaceAt(face, level);
    *surface = found;
    if (found == nullptr) return D3DERR_INVALIDCALL;
    found->AddRef();
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                              DWORD flags) {
    Surface* found = SurfaceAt(face, level);
    if (found == nullptr) return D3DERR_INVALIDCALL;
    return found->LockRect(lockedRect, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
    Surface* found = SurfaceAt(face, level);
    if (found == nullptr) return D3DERR_INVALIDCALL;
    return found->UnlockRect();
}

// Gets from the public interface to the shared base. GetType decides the class, because the cast
// must go through the right interface for the pointer to be adjusted correctly. Other kinds, such
// as volume textures, give null.
TextureCommon* AsTexture(IDirect3DBaseTexture9* texture) {
    if (texture == nullptr) return nullptr;
    switch (texture->GetType()) {
        case D3DRTYPE_TEXTURE:
            return static_cast<Texture2D*>(static_cast<IDirect3DTexture9*>(texture));
        case D3DRTYPE_CUBETEXTURE:
            return static_cast<CubeTexture*>(static_cast<IDirect3DCubeTexture9*>(texture));
        default:
            return nullptr;
    }
}

// The way back from AsTexture, with IsCube choosing the class. Null stays null in both directions.
IDirect3DBaseTexture9* AsInterface(TextureCommon* texture) {
    if (texture == nullptr) return nullptr;
    if (texture->IsCube()) return static_cast<IDirect3DCubeTexture9*>(static_cast<CubeTexture*>(texture));
    return static_cast<IDirect3DTexture9*>(static_cast<Texture2D*>(texture));
}

// --------------------------------------------------------------------------
// Buffers
// --------------------------------------------------------------------------
std::uint64_t g_buffersDeleted = 0;
std::uint64_t g_glStateChanges = 0;
// Buffers are counted here as well as in g_buffersDeleted.
std::uint64_t g_glObjectsDeleted = 0;
const Device* g_lastGlDevice = nullptr;

BufferCommon::BufferCommon(Device* device, UINT length, DWORD usage, D3DPOOL pool)
    : Child(device, true, pool == D3DPOOL_DEFAULT), m_length(length), m_usage(usage), m_pool(pool) {}

BufferCommon::~BufferCommon() {
    DrawWaitingWork();
    // GL may give a deleted name to a new buffer, so a remembered name alone does not prove that
    // it is still the same buffer. The counters show that a deletion has taken place.
    if (m_glBuffer != 0) {
        glDeleteBuffers(1, &m_glBuffer);
        ++g_buffersDeleted;
        ++g_glObjectsDeleted;
    }
}

bool BufferCommon::Create() {
    DrawWaitingWork();
    // At least one byte is asked for, so that a null result means failure even for a buffer of
    // length zero. The memory begins zeroed.
    m_memory.reset(static_cast<std::uint8_t*>(std::calloc(m_length != 0 ? m_length : 1, 1)));
    if (m_memory == nullptr) return false;
    glCreateBuffers(1, &m_glBuffer);
    // The storage only: the zeroed bytes go to GL with the first unlock (or
    // the first draw before it), so that a buffer filled right after it is
    // made (every mesh) is sent once, not as zeros and then again.
    glNamedBufferData(m_glBuffer, static_cast<GLsizeiptr>(m_length), nullptr, GL_DYNAMIC_DRAW);
    CheckGl();
    // The whole buffer starts out as changed. Even if the first lock covers a few bytes, the first
    // unlock therefore sends everything, and GL never keeps undefined contents after it.
    m_dirtyBegin = 0;
    m_dirtyEnd = m_length;
    return m_glBuffer != 0;
}

// No waiting draw needs drawing first: draws kept waiting hold copies of
// their vertices, and GL's bindings stay as they were.
void BufferCommon::SendDirtyBytes() {
    // The range includes its begin and excludes its end: 64 to 96 sends 32 bytes from offset 64.
    glNamedBufferSubData(m_glBuffer, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_memory.get() + m_dirtyBegin);
    CheckGl();
    // Equal ends mean that nothing is waiting to be sent.
    m_dirtyBegin = m_dirtyEnd = 0;
}

// Returns a pointer into the memory copy, which stays in place for the buffer's life. Locks may
// overlap; they are only counted.
HRESULT BufferCommon::LockBytes(UINT offset, UINT size, void** data, DWORD flags) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Tested first, so that the subtractions below cannot wrap. Comparing size with the bytes left
    // also avoids adding two large numbers: with length 100 and offset 90, a size of 20 exceeds
    // the 10 left and is refused.
    if (offset > m_length) return D3DERR_INVALIDCALL;
    // A size of zero means everything from the offset to the end.
    if (size == 0) size = m_length - offset;
    if (size > m_length - offset) return D3DERR_INVALIDCALL;
    if ((flags & D3DLOCK_READONLY) == 0) {
        // One range covers all writes. Locks of 0 to 16 and 64 to 80 merge into 0 to 80; the bytes
        // between are sent again from memory, which holds their current values. An empty range is
        // replaced, not merged, or its zero begin would widen every range.
        if (m_dirtyEnd == m_dirtyBegin) {
            m_dirtyBegin = offset;
            m_dirtyEnd = offset + size;
        } else {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
        }
    }
    ++m_locks;
    *data = m_memory.get() + offset;
    return D3D_OK;
}

HRESULT BufferCommon::UnlockBytes() {
    if (m_locks == 0) return D3DERR_INVALIDCALL;
    // Sent only with the last open lock, since an earlier one may still be being written. A
    // read-only lock adds nothing to the range but still sends what was waiting.
    if (--m_locks == 0 && m_dirtyEnd > m_dirtyBegin) SendDirtyBytes();
    return D3D_OK;
}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, m_pool, m_length, m_fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, m_pool, m_length};
    return D3D_OK;
}

// --------------------------------------------------------------------------
// Vertex declarations
// --------------------------------------------------------------------------
VertexDeclaration::VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements, DWORD)
    : Child(device, true, false), m_elements(std::move(elements)), m_pretransformed(false) {
    // A single POSITIONT element marks the whole declaration as holding vertices already
    // transformed.
    for (const D3DVERTEXELEMENT9& element : m_elements) {
        if (element.Usage == D3DDECLUSAGE_POSITIONT) m_pretransformed = true;
    }
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

// With a null elements pointer only the count is returned, so a caller can ask for the size first.
// The array must have room for that count.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) {
    if (numElements == nullptr) return D3DERR_INVALIDCALL;
    // The end marker is not stored in m_elements but counted and added here: three elements give a
    // count of 4.
    const UINT count = static_cast<UINT>(m_elements.size()) + 1;
    if (elements != nullptr) {
        std::copy(m_elements.begin(), m_elements.end(), elements);
        elements[count - 1] = D3DDECL_END();
    }
    *numElements = count;
    return D3D_OK;
}

namespace {

// Bytes taken by one element. Unknown types and the unused type count as zero and so do not move
// an offset.
UINT TypeSize(BYTE type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1:
        case D3DDECLTYPE_D3DCOLOR:
        case D3DDECLTYPE_UBYTE4:
        case D3DDECLTYPE_SHORT2:
        case D3DDECLTYPE_UBYTE4N:
        case D3DDECLTYPE_SHORT2N:
        case D3DDECLTYPE_USHORT2N:
        case D3DDECLTYPE_UDEC3:
        case D3DDECLTYPE_DEC3N:
        case D3DDECLTYPE_FLOAT16_2:
            return 4;
        case D3DDECLTYPE_FLOAT2:
        case D3DDECLTYPE_SHORT4:
        case D3DDECLTYPE_SHORT4N:
        case D3DDECLTYPE_USHORT4N:
        case D3DDECLTYPE_FLOAT16_4:
            return 8;
        case D3DDECLTYPE_FLOAT3:
            return 12;
        case D3DDECLTYPE_FLOAT4:
            return 16;
        default:
            return 0;
    }
}

}  // namespace

// Turns an FVF code into the matching declaration, all in stream 0. The order of the steps is the
// fixed order of the fields in an FVF vertex, and each offset is the sum of the sizes before it,
// so the steps must not be moved.
std::vector<D3DVERTEXELEMENT9> ElementsOfFvf(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        elements.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + TypeSize(type));
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZ) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    } else if (position == D3DFVF_XYZRHW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    } else if (position == D3DFVF_XYZW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
    } else if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        // The position codes go up in steps of 2 from XYZRHW, so XYZB1 gives 1 and XYZB4 gives 4.
        int betas = static_cast<int>((position - D3DFVF_XYZRHW) / 2);
        const bool lastIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        // The last beta may hold packed matrix indices instead of a weight. XYZB4 with
        // LASTBETA_UBYTE4 gives three weights as FLOAT3 followed by one UBYTE4.
        const int weights = betas - (lastIndices ? 1 : 0);
        if (weights > 0) add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (lastIndices)
            add((fvf & D3DFVF_LASTBETA_UBYTE4) != 0 ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR,
                D3DDECLUSAGE_BLENDINDICES, 0);
    }
    if ((fvf & D3DFVF_NORMAL) != 0) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if ((fvf & D3DFVF_PSIZE) != 0) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if ((fvf & D3DFVF_DIFFUSE) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if ((fvf & D3DFVF_SPECULAR) != 0) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    // The field could hold up to 15, but only 8 texture coordinate sets exist.
    const DWORD count = std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (DWORD i = 0; i < count; ++i) {
        // Each set has two bits from bit 16 up, and their values do not follow the size: 0 is two
        // floats, 1 three, 2 four and 3 one. The table's order must stay as it is.
        static constexpr BYTE kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                           D3DDECLTYPE_FLOAT1};
        add(kTypes[(fvf >> (16 + i * 2)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
    }
    return elements;
}

// Adds up the element sizes: position, normal and one pair of texture coordinates make 12 + 12 + 8
// = 32.
UINT FvfStride(DWORD fvf) {
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& element : ElementsOfFvf(fvf)) stride += TypeSize(element.Type);
    return stride;
}

// --------------------------------------------------------------------------
// Shaders
// --------------------------------------------------------------------------
ShaderCommon::ShaderCommon(Device* device, wjd3d::ShaderStage stage, std::vector<DWORD> tokens)
    : Child(device, true, false), m_stage(stage), m_tokens(std::move(tokens)) {}

ShaderCommon::~ShaderCommon() {
    DrawWaitingWork();
    // An entry of zero stands for a variant that failed, with nothing to release.
    for (const auto& entry : m_compiled) {
        if (entry.second != 0) glsl::ReleaseTranslatedShader(entry.second);
    }
}

// Returns the original tokens, not the translation. Null data asks for the size in bytes; a buffer
// too small fails and leaves the size as the caller passed it.
HRESULT ShaderCommon::Function(void* data, UINT* size) const {
    if (size == nullptr) return D3DERR_INVALIDCALL;
    const UINT bytes = static_cast<UINT>(m_tokens.size() * sizeof(DWORD));
    if (data != nullptr) {
        if (*size < bytes) return D3DERR_INVALIDCALL;
        std::memcpy(data, m_tokens.data(), bytes);
    }
    *size = bytes;
    return D3D_OK;
}

// Translates variant 0 without compiling it, which shows whether the tokens can be translated at
// all. The text is kept for GlShader. Since GlShader drops it after use, a compiled variant 0 also
// counts as done.
bool ShaderCommon::Translate() {
    if (m_translated.count(0) != 0 || m_compiled.count(0) != 0) return true;
    wjd3d::ShaderTranslator translator = wjd3d::GetShaderTranslator();
    std::string body;
    std::string error;
    if (translator == nullptr || !translator(m_stage, m_tokens.data(), 0, &body, &error)) return false;
    m_translated[0] = std::move(body);
    return true;
}

// Compiles a variant on first use and returns the kept result afterwards. Zero means that
// translation or compilation failed.
GLuint ShaderCommon::GlShader(DWORD variant) {
    const bool vertex = m_stage == wjd3d::ShaderStage::Vertex;
    // Any value but zero is the same vertex variant, so a vertex shader has at most two entries.
    if (vertex) variant = variant != 0 ? 1 : 0;
    auto found = m_compiled.find(variant);
    // A kept zero is returned too, so a shader that failed is not tried again at every draw.
    if (found != m_compiled.end()) return found->second;
    DrawWaitingWork();
    GLuint shader = 0;
    // A vertex shader's two variants share one translation.
    const DWORD translation = vertex ? 0 : variant;
    std::string body;
    bool translated = false;
    // Text kept by Translate is used first; only a translation not at hand is made from the
    // tokens.
    if (auto kept = m_translated.find(translation); kept != m_translated.end()) {
        body = kept->second;
        translated = true;
    } else if (wjd3d::ShaderTranslator translator = wjd3d::GetShaderTranslator()) {
        std::string error;
        translated = translator(m_stage, m_tokens.data(), translation, &body, &error);
    }
    if (translated) {
        glcontext::MakeCurrent();
        shader = vertex ? glsl::CompileTranslatedVertex(body, variant != 0) : glsl::CompileTranslatedPixel(body);
    }
    // Stored on failure as well, which is what stops further attempts.
    m_compiled[variant] = shader;
    // Both variants of a vertex shader compiled, its translation is no more needed.
    if (!vertex || m_compiled.size() == 2) m_translated.erase(translation);
    return shader;
}

HRESULT VertexShader::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT PixelShader::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

}  // namespace d3d9impl
