// Implementation classes of the Direct3D 9 stand-in. Only the files of
// platform/d3d9 (and its tests) include this header; the driver sees d3d9.h.
//
// Lifetime follows Direct3D: AddRef / Release count the caller's references;
// while an object has any, it holds a reference on its device. The device's
// own bindings (textures set, streams, render targets, state blocks' copies)
// are "binds": they keep the object alive without holding the device, so
// that releasing the device's last reference frees it with everything it
// still had bound. A texture's surfaces share the texture's counts: a bind of
// a surface keeps its texture (and so every surface of it) alive. An object
// whose references and binds are all gone is deleted at once; the call that
// dropped the last one reads nothing of it afterwards.
#pragma once

#include "platform/d3d9/GlslProgram.h"
#include "platform/d3d9/d3d9.h"

#include <GL/gl.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace d3d9impl {

class Device;
class Surface;
class TextureCommon;

// Counts and clears pending GL errors (see wjd3d::TakeGlErrorCount); under
// WJ_D3D9_GL_ERRORS=abort an error aborts the process naming the caller.
void CheckGl(const char* call = __builtin_FUNCTION());

// The test switches of the environment (see d3d9.h), read again at every
// Direct3DCreate9.
struct AdapterVariations {
    bool noFloatBlend = false;
    bool noR32f = false;
    bool smallTextures = false;
    bool oneStage = false;
    bool noDxt = false;
    bool noAniso = false;
    bool vertexFog = false;
    bool abortOnGlError = false;
    // The shader versions reported in the caps (ps-version=, vs-version=);
    // the device still runs vs_2_0 and ps_2_0 code whatever they say.
    DWORD pixelShaderVersion = D3DPS_VERSION(2, 0);
    DWORD vertexShaderVersion = D3DVS_VERSION(2, 0);
};
void ReadAdapterVariations();
const AdapterVariations& Variations();
// True when the variations refuse the format as a render target.
bool RenderTargetRefused(D3DFORMAT format);

// --------------------------------------------------------------------------
// Formats
// --------------------------------------------------------------------------
enum FormatCaps : DWORD {
    kCapTexture = 1,
    kCapRenderTarget = 2,
    kCapDepth = 4,
    kCapBlend = 8,
    kCapFilter = 16,
    kCapDisplay = 32,
};

struct FormatInfo {
    D3DFORMAT format;
    UINT bytes;  // per pixel, or per 4x4 block for block formats
    bool block;
    GLenum internalFormat;
    GLenum glFormat;
    GLenum glType;
    GLint swizzle[4];
    DWORD caps;
    bool stencil;
};

const FormatInfo* FindFormat(D3DFORMAT format);
UINT RowPitch(const FormatInfo& info, UINT width);
UINT RowCount(const FormatInfo& info, UINT height);
// Whether DXT levels go to GL as blocks: the renderer takes S3TC (DXT)
// textures and samples them in hardware. Otherwise they are decoded with
// libsquish on upload and GL holds A8R8G8B8 texels.
bool S3tcUsable();
enum class S3tcPath { kAuto, kNative, kDecode };
// Tests: kNative or kDecode whatever the renderer; kAuto as above.
void ForceS3tcPathForTests(S3tcPath path);
// Decodes DXT1/3/5 blocks into A8R8G8B8 (bytes b, g, r, a).
void DecodeBlocks(const FormatInfo& info, const std::uint8_t* blocks, UINT blockPitch, UINT width, UINT height,
                  std::uint8_t* bgra, UINT bgraPitch);

// --------------------------------------------------------------------------
// Reference counting of device children
// --------------------------------------------------------------------------
class Child {
public:
    // A standalone child starts with one reference and holds its device;
    // a dependent one (a texture's surface) lives inside its owner.
    Child(Device* device, bool standalone, bool countsForReset);
    virtual ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ULONG ChildAddRef();
    ULONG ChildRelease();
    // A bind on the object whose counts keep this one (see CountedBy). The
    // last Unbind of an object without references deletes it, and with it
    // this one when it is a texture's surface: nothing of either may be read
    // after Unbind returns.
    void Bind();
    void Unbind();
    Device* OwnerDevice() const { return m_device; }

protected:
    // The object whose references and binds keep this one: itself (the
    // default), the texture a surface belongs to, or none for what the
    // device owns outright (back buffer, implicit and stand-in depth).
    void CountedBy(Child* owner) { m_counted = owner; }

    Device* m_device;

private:
    Child* m_counted = this;
    ULONG m_refs;
    ULONG m_binds = 0;
    bool m_countsForReset;
};

// A bind held by the device or a state block.
template <class T>
class BindRef {
public:
    BindRef() = default;
    BindRef(const BindRef& other) { Set(other.m_p); }
    BindRef& operator=(const BindRef& other) {
        Set(other.m_p);
        return *this;
    }
    ~BindRef() { Set(nullptr); }
    void Set(T* p) {
        if (p == m_p) return;
        if (p != nullptr) p->Bind();
        T* old = m_p;
        m_p = p;
        if (old != nullptr) old->Unbind();
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// --------------------------------------------------------------------------
// Surfaces and textures
// --------------------------------------------------------------------------
class Surface final : public IDirect3DSurface9, public Child {
public:
    enum class Owner { Texture, Device, Self };
    // glTexture: the GL texture holding the image (0: memory only);
    // ownGl: delete it with the surface (standalone surfaces).
    Surface(Device* device, Owner owner, TextureCommon* container, const FormatInfo* format, UINT width, UINT height,
            DWORD usage, D3DPOOL pool, GLuint glTexture, GLenum glTarget, UINT face, UINT level, bool withMemory,
            bool lockable, bool ownGl);
    ~Surface() override;

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT WjReadBits(void* destination, INT pitch) override;
    HRESULT WjWriteBits(const void* source, INT pitch) override;

    const FormatInfo& Format() const { return *m_format; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DPOOL Pool() const { return m_pool; }
    DWORD Usage() const { return m_usage; }
    GLuint GlTexture() const { return m_glTexture; }
    GLenum GlTarget() const { return m_glTarget; }
    UINT Face() const { return m_face; }
    UINT Level() const { return m_level; }
    bool HasMemory() const { return !m_memory.empty(); }
    std::uint8_t* Memory() { return m_memory.data(); }
    UINT Pitch() const { return m_pitch; }
    TextureCommon* Container() const { return m_container; }

    // Memory -> GL for a rectangle (whole surface when null).
    void Upload(const RECT* rect);
    // GL -> memory (whole surface); false when there is no GL image.
    bool Download();
    // GL image -> caller memory in the surface's format.
    bool ReadGl(void* destination, UINT pitch, UINT x, UINT y, UINT width, UINT height);
    // Caller memory -> GL image.
    void WriteGl(const void* source, UINT pitch, UINT x, UINT y, UINT width, UINT height);
    // Replaces the GL storage (device reset of the implicit surfaces).
    void Reshape(UINT width, UINT height, GLuint glTexture);

private:
    Owner m_owner;
    TextureCommon* m_container;
    const FormatInfo* m_format;
    UINT m_width;
    UINT m_height;
    DWORD m_usage;
    D3DPOOL m_pool;
    GLuint m_glTexture;
    GLenum m_glTarget;
    UINT m_face;
    UINT m_level;
    bool m_lockable;
    bool m_ownGl;
    std::vector<std::uint8_t> m_memory;
    UINT m_pitch = 0;
    bool m_locked = false;
    RECT m_lockRect{};
    DWORD m_lockFlags = 0;
};

// What 2D and cube textures share.
class TextureCommon : public Child {
public:
    TextureCommon(Device* device, bool cube, const FormatInfo* format, UINT width, UINT height, UINT levels,
                  DWORD usage, D3DPOOL pool);
    ~TextureCommon() override;

    bool Create();  // GL storage and surfaces; false when GL refuses
    bool IsCube() const { return m_cube; }
    GLuint GlTexture() const { return m_glTexture; }
    GLenum GlTarget() const { return m_cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }
    UINT Levels() const { return m_levels; }
    const FormatInfo& Format() const { return *m_format; }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
    Surface* SurfaceAt(UINT face, UINT level) const;
    // After an upload of level 0 of a texture that generates its mip levels.
    void AfterUpload(UINT level);
    HRESULT LevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
    // SetLOD of a managed texture: sampling uses that level and smaller ones
    // (GL's base level); other pools keep 0. Returns the previous level.
    DWORD SetMostDetailedLevel(DWORD lod);
    D3DTEXTUREFILTERTYPE m_autoGenFilter = D3DTEXF_LINEAR;
    DWORD m_lod = 0;

private:
    bool m_cube;
    const FormatInfo* m_format;
    UINT m_width;
    UINT m_height;
    UINT m_levels;
    DWORD m_usage;
    D3DPOOL m_pool;
    GLuint m_glTexture = 0;
    std::vector<Surface*> m_surfaces;  // face-major
};

class Texture2D final : public IDirect3DTexture9, public TextureCommon {
public:
    using TextureCommon::TextureCommon;
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override;
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return m_autoGenFilter; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return LevelDesc(level, desc); }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
};

class CubeTexture final : public IDirect3DCubeTexture9, public TextureCommon {
public:
    using TextureCommon::TextureCommon;
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override;
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return m_autoGenFilter; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return LevelDesc(level, desc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }
};

TextureCommon* AsTexture(IDirect3DBaseTexture9* texture);
IDirect3DBaseTexture9* AsInterface(TextureCommon* texture);

// --------------------------------------------------------------------------
// Buffers, declarations, shaders
// --------------------------------------------------------------------------
class BufferCommon : public Child {
public:
    BufferCommon(Device* device, UINT length, DWORD usage, D3DPOOL pool);
    ~BufferCommon() override;
    bool Create();
    HRESULT LockBytes(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT UnlockBytes();
    // The GL buffer with every byte written to the buffer so far. A buffer
    // drawn before its first unlock sends its zeroed bytes first.
    GLuint GlBuffer() {
        if (m_locks == 0 && m_dirtyEnd > m_dirtyBegin) SendDirtyBytes();
        return m_glBuffer;
    }
    UINT Length() const { return m_length; }
    const std::uint8_t* Bytes() const { return m_memory.get(); }

protected:
    UINT m_length;
    DWORD m_usage;
    D3DPOOL m_pool;

private:
    void SendDirtyBytes();
    struct FreeBytes {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };

    GLuint m_glBuffer = 0;
    // Zeroed by calloc: the pages of a large buffer are zeroed by the system
    // as they are first written, not in a pass of their own before.
    std::unique_ptr<std::uint8_t[], FreeBytes> m_memory;
    int m_locks = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

class VertexBuffer final : public IDirect3DVertexBuffer9, public BufferCommon {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : BufferCommon(device, length, usage, pool), m_fvf(fvf) {}
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return LockBytes(offset, size, data, flags); }
    HRESULT Unlock() override { return UnlockBytes(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD m_fvf;
};

class IndexBuffer final : public IDirect3DIndexBuffer9, public BufferCommon {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : BufferCommon(device, length, usage, pool), m_format(format) {}
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return LockBytes(offset, size, data, flags); }
    HRESULT Unlock() override { return UnlockBytes(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT IndexFormat() const { return m_format; }

private:
    D3DFORMAT m_format;
};

class VertexDeclaration final : public IDirect3DVertexDeclaration9, public Child {
public:
    VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf);
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) override;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }  // without the end marker
    bool Pretransformed() const { return m_pretransformed; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
    bool m_pretransformed;
};

// Elements of an FVF code, in the order of its vertex layout.
std::vector<D3DVERTEXELEMENT9> ElementsOfFvf(DWORD fvf);
UINT FvfStride(DWORD fvf);

class ShaderCommon : public Child {
public:
    ShaderCommon(Device* device, wjd3d::ShaderStage stage, std::vector<DWORD> tokens);
    ~ShaderCommon() override;
    HRESULT Function(void* data, UINT* size) const;
    // The compiled GL stage: of a pixel shader for a cube mask, of a vertex
    // shader with (variant 1) or without (0) the clip distances; 0 when
    // translation or compilation failed. Compiled at its first use (a draw),
    // not at creation: an application creates its whole shader folder at
    // start and a frame uses a few of them.
    GLuint GlShader(DWORD variant);
    // Translates the first variant, kept for its compile: false when the
    // tokens cannot be translated (the creation fails).
    bool Translate();
    wjd3d::ShaderStage Stage() const { return m_stage; }

private:
    wjd3d::ShaderStage m_stage;
    std::vector<DWORD> m_tokens;
    std::map<DWORD, GLuint> m_compiled;
    // Translated at creation, compiled at first use.
    std::map<DWORD, std::string> m_translated;
};

class VertexShader final : public IDirect3DVertexShader9, public ShaderCommon {
public:
    VertexShader(Device* device, std::vector<DWORD> tokens)
        : ShaderCommon(device, wjd3d::ShaderStage::Vertex, std::move(tokens)) {}
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetFunction(void* data, UINT* size) override { return Function(data, size); }
};

class PixelShader final : public IDirect3DPixelShader9, public ShaderCommon {
public:
    PixelShader(Device* device, std::vector<DWORD> tokens)
        : ShaderCommon(device, wjd3d::ShaderStage::Pixel, std::move(tokens)) {}
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetFunction(void* data, UINT* size) override { return Function(data, size); }
};

// --------------------------------------------------------------------------
// Device state
// --------------------------------------------------------------------------
// A colour as red, green, blue, alpha from 0 to 1.
void ColourFloats(D3DCOLOR colour, float out[4]);
// a * b: with row vectors, a acts first.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);

constexpr int kRenderStates = 256;
constexpr int kStages = 8;
constexpr int kStageStates = 33;
constexpr int kSamplers = 16;
constexpr int kSamplerStates = 14;
constexpr int kStreams = 16;
constexpr int kVsConstants = 256;
constexpr int kPsConstants = 32;
constexpr int kClipPlanes = 6;
constexpr int kTransformSlots = 11;  // world, view, projection, texture 0..7

int TransformSlot(D3DTRANSFORMSTATETYPE state);  // -1 when not kept

struct LightSlot {
    D3DLIGHT9 light{};
    bool enabled = false;
};

// Counts the draws of primitives the layer handed GL: the lines kept to be
// drawn together (Device::DeferLastPixels) count once, their end pixels once.
extern std::uint64_t g_glDrawCalls;
// Counts the vertex and index buffers deleted in the process: a GL name seen
// before may since stand for another buffer.
extern std::uint64_t g_buffersDeleted;
// Counts the changes of GL's fixed state (scissor, masks, ...) made outside
// a device's draw set-up (clears, copies): the set-up a device remembers
// holds only while this count and the device that made it are unchanged.
extern std::uint64_t g_glStateChanges;
// Counts the GL objects (textures, buffers, samplers) the layer deleted: GL
// unbinds a deleted object, and its name may come back for another.
extern std::uint64_t g_glObjectsDeleted;
// Deletes a GL image (texture) of the layer, counting it above. Every device
// first lets go of it where its framebuffer holds it (Device::ForgetImage):
// GL keeps an image attached to a framebuffer not bound at the time, and may
// give its name to the next image made, which a device remembering the name
// would take for the one it attached and draw nowhere.
void DeleteGlImage(GLuint texture);
// The device whose draw set-up GL holds now; null when none does.
class Device;
extern const Device* g_lastGlDevice;
// Draws what a device has left waiting (see Device::DeferLastPixels) before
// anything else reaches GL: every path that changes GL's state, writes or
// reads an image or buffer, or deletes a GL object calls it first.
void DrawWaitingWork();

struct StreamSource {
    BindRef<VertexBuffer> buffer;
    UINT offset = 0;
    UINT stride = 0;
};

struct DeviceState {
    DWORD renderStates[kRenderStates] = {};
    DWORD stageStates[kStages][kStageStates] = {};
    DWORD samplerStates[kSamplers][kSamplerStates] = {};
    D3DMATRIX transforms[kTransformSlots] = {};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    D3DMATERIAL9 material{};
    std::map<DWORD, LightSlot> lights;
    float clipPlanes[kClipPlanes][4] = {};
    BindRef<TextureCommon> textures[kSamplers];
    StreamSource streams[kStreams];
    BindRef<IndexBuffer> indices;
    DWORD fvf = 0;
    BindRef<VertexDeclaration> declaration;
    BindRef<VertexShader> vertexShader;
    BindRef<PixelShader> pixelShader;
    float vsConstF[kVsConstants][4] = {};
    int vsConstI[16][4] = {};
    BOOL vsConstB[16] = {};
    float psConstF[kPsConstants][4] = {};
    int psConstI[16][4] = {};
    BOOL psConstB[16] = {};
};

// Which parts of a DeviceState a state block holds.
struct StateMask {
    std::bitset<kRenderStates> renderStates;
    std::bitset<kStageStates> stageStates[kStages];
    std::bitset<kSamplerStates> samplerStates[kSamplers];
    std::bitset<kTransformSlots> transforms;
    bool viewport = false;
    bool scissor = false;
    bool material = false;
    std::map<DWORD, int> lights;  // index -> 1 light, 2 enable, 3 both
    std::bitset<kClipPlanes> clipPlanes;
    std::bitset<kSamplers> textures;
    std::bitset<kStreams> streams;
    bool indices = false;
    bool fvf = false;
    bool declaration = false;
    bool vertexShader = false;
    bool pixelShader = false;
    std::bitset<kVsConstants> vsConstF;
    std::bitset<16> vsConstI;
    std::bitset<16> vsConstB;
    std::bitset<kPsConstants> psConstF;
    std::bitset<16> psConstI;
    std::bitset<16> psConstB;
};

class StateBlock final : public IDirect3DStateBlock9, public Child {
public:
    explicit StateBlock(Device* device);
    ULONG AddRef() override { return ChildAddRef(); }
    ULONG Release() override { return ChildRelease(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    DeviceState state;
    StateMask mask;
};

void MaskAll(StateMask* mask, const DeviceState& current);
void MaskPixelState(StateMask* mask);
void MaskVertexState(StateMask* mask, const DeviceState& current);

// --------------------------------------------------------------------------
// Direct3D object and device
// --------------------------------------------------------------------------
class Direct3D9 final : public IDirect3D9 {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                        D3DFORMAT targetFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters, IDirect3DDevice9** returnedDevice) override;

private:
    ULONG m_refs = 1;
};

// The capabilities every device of the layer reports.
void FillCaps(D3DCAPS9* caps);

class Device final : public IDirect3DDevice9 {
public:
    Device(Direct3D9* direct3D, HWND focusWindow, DWORD behaviorFlags);
    ~Device() override;
    HRESULT Initialise(D3DPRESENT_PARAMETERS* parameters);

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    UINT GetAvailableTextureMem() override { return 512u * 1024u * 1024u; }
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** cubeTexture, void* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** vertexBuffer, void* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** indexBuffer, void* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                          IDirect3DSurface9* destinationSurface, const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) override;
    HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* newZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData,
                            UINT vertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat,
                                   const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;

    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override;
    HRESULT SetVertexShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override;
    HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override;
    HRESULT SetPixelShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override;
    HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override;

    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) override;

    // Internal.
    void ChildBorn(bool countsForReset);
    void ChildGone(bool countsForReset);
    DeviceState& State() { return m_state; }
    // The state being written: the recording block's, or the device's.
    bool Recording() const { return m_recording != nullptr; }
    void ApplyBlock(const DeviceState& state, const StateMask& mask);
    void CaptureBlock(DeviceState* state, const StateMask& mask);
    // Binds a framebuffer with the surface as colour attachment (scratch).
    GLuint ScratchFramebuffer(Surface* colour);
    // Draws the end pixels kept (see DeferLastPixels) with the GL state of
    // the lines they end; DrawWaitingWork calls it.
    void DrawKeptLastPixels();
    // The image is about to be deleted: detached from the device's
    // framebuffer, and forgotten as attached, wherever it is attached.
    void ForgetImage(GLuint texture);

private:
    void SetDefaultStates();
    // Ends the device's scene and the thread's scene mark with it: once the
    // scene is over the thread may make another context current.
    void LeaveScene();
    // One line on stderr the first time an unimplemented state gets a value
    // that would draw differently (stage ~0u: a render state).
    void ReportUnimplemented(const char* name, DWORD stage, DWORD value);
    bool CreateImplicitSurfaces(const D3DPRESENT_PARAMETERS& parameters);
    // Assembles the framebuffer from render target 0 and the depth-stencil
    // surface. A GL framebuffer reaches only where every attachment reaches;
    // Direct3D 9 draws and clears colour over the whole target whatever the
    // depth surface's size. So a depth-stencil surface smaller than the target
    // is left out of work that does not use it, and work that does use it
    // (withDepth) gets the stand-in depth surface, which covers the target:
    // the depth test then works on every pixel of the target.
    void BindTargets(bool withDepth);
    // The device's stand-in depth surface in the format of `like`, at least
    // width x height; `like` itself when none can be made.
    Surface* StandInDepth(Surface* like, UINT width, UINT height);
    // True when a draw with the current states reads or writes the
    // depth-stencil surface (depth test, or stencil test on a stencil format).
    bool DrawUsesDepth() const;
    struct DrawCall {
        D3DPRIMITIVETYPE type;
        UINT primitiveCount;
        UINT startVertex;
        bool indexed;
        GLenum indexType;
        std::uintptr_t indexOffset;
        INT baseVertex;
        GLuint indexBuffer;  // 0: the bound index buffer
        GLuint upBuffer;     // non-zero: stream 0 comes from this buffer
        UINT upStride;
        const std::uint8_t* upVertices = nullptr;  // the caller's vertices of a non-indexed user-pointer draw
    };
    HRESULT Draw(const DrawCall& call);
    // positionSize: components the position element feeds (GL gives the
    // rest, w = 1 among them).
    bool PrepareVertexInput(const DrawCall& call, bool* pretransformed, std::uint32_t* inputMask,
                            std::uint8_t texCoordSizes[8], std::uint8_t* positionSize);
    GLuint ChooseProgram(bool pretransformed, bool points, std::uint32_t inputMask, const std::uint8_t texCoordSizes[8],
                         std::uint8_t positionSize, DWORD cubeMask);
    void UploadUniforms(bool pretransformed, bool points);
    // The device block's posFixup (depth bias, point size; x and y 0) and
    // viewportXform (viewport X, Y, 2 / width, 2 / height).
    void PositionFixup(float pointSize, float out[8]) const;
    // The GL viewport of the device's, moved onto GL's pixel centres (for
    // points a little less, see the definition).
    void SetGlViewport(bool points);
    void SetGlViewport(const D3DVIEWPORT9& viewport, bool points);
    // The end pixels of the lines of a draw, when D3DRS_LASTPIXEL asks for them.
    void DrawLastPixels(const DrawCall& call);
    // Keeps a user-pointer line list, with its end pixels when
    // D3DRS_LASTPIXEL asks for them, to be drawn with the line lists that
    // follow it in one draw of lines and one of points (DrawKeptLastPixels):
    // the editor draws its nets and outlines a line a call, and on a
    // software renderer each draw, and each switch between lines and points,
    // costs far more than a line. Only where the order of the fragments
    // cannot show: one colour for every vertex, no depth or stencil test,
    // fog, lighting, texture, shader or target read back after each draw;
    // the lines keep their order, and their end pixels come after them all.
    // The draw's GL set-up is made (Draw) before its lines are kept.
    // False: nothing kept, the caller draws them now.
    bool DeferLastPixels(const DrawCall& call);
    // Makes this device the one whose lines wait, with none yet, when the
    // draw may keep its lines; false when it may not.
    bool StartsKeptLastPixels(const DrawCall& call);
    // True when the draw is a user-pointer line list that goes on with the
    // lines kept, in their colour, with nothing of the device's state
    // changed since, or a user-pointer point list that goes on with the
    // points kept, with at most the point size written since and back to
    // theirs: it joins them with no GL work of its own. Points are kept
    // under the same conditions as lines, but of any colours (their order
    // is kept) and with no end pixels; the driver draws the control points
    // of a net a point a call, between writes of the point size.
    bool ContinuesLastPixels(const DrawCall& call) const;
    // Adds the draw's lines to those kept (drawn at once past a bound).
    void KeepLines(const DrawCall& call);
    // Triangle lists from a vertex buffer, without shaders, are kept the
    // same way while the state every draw of them meets stays the same
    // (written and written back between them, as a state block does): the
    // driver draws its text a string a call, each call applying its text
    // states and restoring the caller's after. GL draws them in their
    // order, blended or not, as the draws would have one by one.
    // The state a kept triangle list was drawn with, as far as a draw
    // without shaders reads it.
    struct KeptTriangleState {
        DWORD renderStates[kRenderStates];
        DWORD stageStates[kStages][kStageStates];
        DWORD samplerStates[kSamplers][kSamplerStates];
        D3DMATRIX transforms[kTransformSlots];
        D3DVIEWPORT9 viewport;
        RECT scissor;
        D3DMATERIAL9 material;
        float clipPlanes[kClipPlanes][4];
        TextureCommon* textures[kSamplers];
        DWORD fvf;
        UINT stride;
        Surface* target;
        Surface* depth;
        std::vector<std::pair<DWORD, LightSlot>> lights;
    };
    void CaptureKeptTriangleState(KeptTriangleState* state) const;
    bool SameKeptTriangleState() const;
    // The vertex bytes of a non-indexed draw from stream 0's buffer; null
    // when the buffer lacks them.
    const std::uint8_t* StreamVertices(const DrawCall& call, size_t* bytes) const;
    bool StartsKeptTriangles(const DrawCall& call);
    bool ContinuesKeptTriangles(const DrawCall& call) const;
    void KeepTriangles(const DrawCall& call);
    void ApplyFixedGlState(bool pretransformed, bool points);
    void BindTexturesAndSamplers(DWORD* cubeMask);

    ULONG m_refs = 1;
    Direct3D9* m_direct3D;
    HWND m_focusWindow;
    DWORD m_behaviorFlags;
    D3DPRESENT_PARAMETERS m_parameters{};
    D3DCAPS9 m_caps{};
    DeviceState m_state;
    StateBlock* m_recording = nullptr;
    // Unimplemented states already reported (one line each per device).
    std::set<std::string> m_reportedStates;
    bool m_inScene = false;
    unsigned m_liveDefaultPool = 0;

    Surface* m_backBuffer = nullptr;
    // The frame handed to the window, kept between presents: a fresh buffer
    // of a whole frame each time costs its page faults every frame.
    std::vector<std::uint8_t> m_presentPixels;
    Surface* m_autoDepth = nullptr;
    // Stands in for a depth-stencil surface smaller than the render target
    // (BindTargets); grown as larger targets need it, owned by the device.
    Surface* m_standInDepth = nullptr;
    BindRef<Surface> m_renderTarget;
    BindRef<Surface> m_depthStencil;

    GLuint m_framebuffer = 0;
    GLuint m_scratchFramebuffer = 0;
    GLuint m_scratchReadFramebuffer = 0;
    GLuint m_attachedColour[3] = {};  // texture, level, face
    GLuint m_attachedDepth = 0;
    bool m_attachedStencil = false;
    DWORD m_appliedSampler[kStages][kSamplerStates] = {};
    DWORD m_appliedLod[kStages] = {};  // SetLOD of the texture the sampler was set up for
    bool m_samplerApplied[kStages] = {};
    bool m_vsConstantsDirty = true;
    bool m_psConstantsDirty = true;
    // What of m_state changed since a draw last looked at it (kChanged*
    // bits; per sampler for the sampler states): a draw rebuilds only what
    // depends on parts that changed. Every write to m_state outside a
    // recording marks its part; MarkChanged(kChangedAll) where many change.
    enum : std::uint32_t {
        kChangedFixedGl = 1,      // render states, viewport, scissor: what ApplyFixedGlState gives GL
        kChangedBlockInputs = 2,  // what the uniform blocks hold besides the world transform
        kChangedTransforms = 4,
        kChangedAll = ~0u,
    };
    std::uint32_t m_changed = kChangedAll;
    std::uint32_t m_samplersChanged = ~0u;
    void MarkChanged(std::uint32_t parts) {
        m_changed |= parts;
        if (parts == kChangedAll) m_samplersChanged = ~0u;
        ++m_stateWrites;
    }
    // Every write of the device's state that changes it counts here, marked
    // or not (a write of the value held changes nothing): kept lines (see
    // DeferLastPixels) are joined only while it stands still.
    std::uint64_t m_stateWrites = 0;
    void NoteStateWrite() { ++m_stateWrites; }
    // Of those, the ones made by writes of D3DRS_POINTSIZE: kept points
    // join across them while the size is back to theirs.
    std::uint64_t m_pointSizeWrites = 0;
    // The vertices of the lines kept, with the vertex stride, the one colour
    // of them all, whether their end pixels are drawn and the write count
    // they were drawn at.
    // Points are kept the same way (a point list each, in their order, of
    // any colours), with the point size they were drawn at; triangles (see
    // KeepTriangles) with the state they were drawn with.
    std::vector<std::uint8_t> m_keptLines;
    D3DPRIMITIVETYPE m_keptType = D3DPT_LINELIST;
    DWORD m_keptPointSize = 0;
    std::uint64_t m_keptAtPointSizeWrites = 0;
    UINT m_keptStride = 0;
    D3DCOLOR m_keptColour = 0;
    bool m_keptEnds = false;
    std::uint64_t m_keptAtWrites = 0;
    GLuint m_keptEndsBuffer = 0;
    KeptTriangleState m_keptTriangleState{};
    GLuint m_vertexArray = 0;
    GLuint m_upBuffer = 0;
    GLuint m_upIndexBuffer = 0;
    // What the vertex array holds: the elements, the buffer, offset and
    // stride of each of their streams and the index buffer, with the results
    // PrepareVertexInput drew from them; a draw that finds them unchanged
    // leaves the vertex array alone.
    struct VertexInput {
        std::vector<D3DVERTEXELEMENT9> elements;
        std::vector<GLuint> streams;  // per element: buffer, offset, stride
        GLuint indexBuffer = 0;
        std::uint64_t buffersDeleted = 0;
        bool pretransformed = false;
        std::uint32_t mask = 0;
        std::uint8_t texCoordSizes[8] = {};
        std::uint8_t positionSize = 0;
        bool valid = false;
    } m_vertexInput;
    // The states ApplyFixedGlState last gave GL, to leave GL alone when a
    // draw needs the same.
    struct FixedGlState {
        DWORD renderStates[kRenderStates];
        D3DVIEWPORT9 viewport;
        RECT scissor;
        GLuint depthTexture;
        bool stencil;
        bool pretransformed;
        bool points;
    };
    FixedGlState m_appliedFixed{};
    std::uint64_t m_appliedFixedChanges = 0;
    bool m_appliedFixedValid = false;
    // What this device last bound in GL (framebuffer, program, textures,
    // samplers, uniform buffers), to skip binding it again; it holds while
    // no other device has drawn, nothing was deleted and no clear or copy
    // changed GL's state since (BindingsHeld).
    struct GlBindings {
        std::uint64_t deleted = 0, shadersForgotten = 0, stateChanges = 0;
        bool framebuffer = false;
        GLuint program = 0;
        GLuint textures[8] = {};
        bool texturesBound = false;
        bool samplers = false;
        bool uniformBuffers = false;
        bool vertexArray = false;
    } m_bound;
    bool BindingsHeld();
    // The program ChooseProgram last chose and the keys it chose it by.
    struct ProgramChoice {
        bool valid = false;
        bool vertexFixed = false, pixelFixed = false;
        GLuint vertexShader = 0, pixelShader = 0;  // the bound shaders' GL stages when not fixed
        glsl::VertexKey vertexKey;
        glsl::PixelKey pixelKey;
        GLuint program = 0;
        std::uint64_t shadersForgotten = 0;
    } m_programChoice;
    GLuint m_uniformBuffers[4] = {};  // vertex constants, pixel constants, device, pixel device
    // What the device blocks hold now (valid when the flag is set).
    glsl::DeviceBlock m_uploadedDeviceBlock;
    glsl::PixelDeviceBlock m_uploadedPixelDeviceBlock;
    // The blocks as the device state makes them, rebuilt in the parts the
    // state changed in (see m_changed).
    glsl::DeviceBlock m_deviceBlock{};
    glsl::PixelDeviceBlock m_pixelDeviceBlock{};
    // FvfElements of m_fvfElementsOf (valid when non-null).
    const std::vector<D3DVERTEXELEMENT9>* m_fvfElements = nullptr;
    DWORD m_fvfElementsOf = 0;
    bool m_deviceBlockUploaded = false;
    bool m_pixelDeviceBlockUploaded = false;
    GLuint m_samplers[kStages] = {};
};

}  // namespace d3d9impl
