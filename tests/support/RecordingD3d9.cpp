/*
 * Fakes Direct3D 9 for tests: calls are logged as text, answers come from canned data, and
 * resources are plain memory. One RecordingD3d9 holds what the fakes share, namely the call log,
 * the failures to inject, the adapters and the lists of made objects. Direct3DCreate9 finds it
 * through a file-wide pointer and hands out a RecordingDirect3D9, whose CreateDevice makes the
 * RecordingDevice that in turn makes textures, buffers and shaders. A method usually records
 * itself, checks its pointers, looks up an injected failure and only then changes state.
 */
#include "tests/support/RecordingD3d9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wjtest {
namespace {

// The recorder that Direct3DCreate9 works for. Constructing another one replaces it, so the newest
// counts.
RecordingD3d9* g_current = nullptr;

// Bytes per texel of the uncompressed formats the fakes lock (4 otherwise).
UINT TexelBytes(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: case D3DFMT_R16F: case D3DFMT_D16: return 2;
        case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F: return 8;
        case D3DFMT_A32B32G32R32F: return 16;
        default: return 4;
    }
}

// Describes a surface for the fakes. Members not set here stay zero, which means no multisampling
// and quality 0.
D3DSURFACE_DESC Desc(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool) {
    D3DSURFACE_DESC desc = {};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    return desc;
}

}  // namespace

// Starts from all zeros, so whatever is not listed here reads as not supported. The caller gets a
// copy that it can alter for its own adapter.
D3DCAPS9 StandardFakeCaps() {
    D3DCAPS9 caps = {};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxTextureBlendStages = 8;
    return caps;
}

FakeAdapter StandardFakeAdapter() {
    FakeAdapter adapter;
    adapter.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // All modes share one format, so asking GetAdapterModeCount for X8R8G8B8 gives 3 and for
    // another format 0.
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}})
        adapter.modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
    // Only the HAL type is entered. CheckDeviceType, CheckDeviceFormat and GetDeviceCaps therefore
    // answer D3DERR_NOTAVAILABLE for the reference device until a test adds one.
    adapter.devices[D3DDEVTYPE_HAL] = StandardFakeCaps();
    // Decides by the two formats alone; device type and windowed mode make no difference.
    adapter.deviceType = [](D3DDEVTYPE, D3DFORMAT adapterFormat, D3DFORMAT backBuffer, BOOL) {
        return adapterFormat == D3DFMT_X8R8G8B8 && (backBuffer == D3DFMT_A8R8G8B8 || backBuffer == D3DFMT_X8R8G8B8);
    };
    return adapter;
}

// ---------------------------------------------------------------------------
// Fakes

HRESULT FakeBase::Result(const char* name) const {
    // Looks for the name with its kind first, such as "Texture.LockRect", and then for the bare
    // "LockRect". The fuller key wins even when it holds D3D_OK, so a test can fail a method
    // everywhere and exempt one kind of object.
    auto full = m_owner->failures.find(std::string(m_kind) + "." + name);
    if (full != m_owner->failures.end()) return full->second;
    auto plain = m_owner->failures.find(name);
    return plain != m_owner->failures.end() ? plain->second : D3D_OK;
}

HRESULT FakeSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // Recorded before any check, so that refused and failing calls appear in the log too.
    Record("LockRect", locked, rect, flags);
    HRESULT result = Result("LockRect");
    // An injected failure takes precedence over the answer for a null pointer.
    if (result < 0 || locked == nullptr) return result < 0 ? result : D3DERR_INVALIDCALL;
    // The padding makes rows longer than their texels, which exposes callers that ignore the
    // pitch. A surface 16 wide in R5G6B5 with a padding of 8 has a pitch of 16 * 2 + 8 = 40.
    pitch = static_cast<INT>(desc.Width * TexelBytes(desc.Format)) + m_owner->pitchPadding;
    // Every lock fills the whole surface with 0xCD again, so texels the caller leaves unwritten
    // stand out and nothing from an earlier lock survives. The pointer handed out is the start of
    // the surface, whatever rectangle was asked for.
    bits.assign(static_cast<size_t>(pitch) * desc.Height, 0xCD);
    locked->Pitch = pitch;
    locked->pBits = bits.data();
    return D3D_OK;
}

// A single surface stands for the whole texture; its description is the one the texture was made
// with.
FakeTexture::FakeTexture(RecordingD3d9* owner, const D3DSURFACE_DESC& desc)
    : FakeBase(owner, "Texture"), level0(owner->Make<FakeSurface>(desc)) {}

// Answers with the same surface for whichever level is asked; the level is only logged.
HRESULT FakeTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    Record("GetSurfaceLevel", level, surface);
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Looked up after the out pointer was cleared, so a caller that meets an injected failure
    // finds null there. The other methods that create or hand out objects do the same.
    HRESULT result = Result("GetSurfaceLevel");
    if (result < 0) return result;
    // The caller receives a reference of its own, which it must release, as COM has it.
    level0->AddRef();
    *surface = level0;
    return D3D_OK;
}

// A successful lock leaves two entries in the log, the texture's and then the surface's. A failure
// set for the bare name "LockRect" stops the call here, before the surface is reached.
HRESULT FakeTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    Record("LockRect", level, locked, rect, flags);
    HRESULT result = Result("LockRect");
    if (result < 0) return result;
    return level0->LockRect(locked, rect, flags);
}

FakeCubeTexture::FakeCubeTexture(RecordingD3d9* owner, const D3DSURFACE_DESC& desc) : FakeBase(owner, "CubeTexture") {
    // Each face gets a surface of its own, so what is written to one cannot show up on another.
    for (FakeSurface*& face : faces) face = owner->Make<FakeSurface>(desc);
}

HRESULT FakeCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
    Record("GetCubeMapSurface", face, level, surface);
    // The faces are numbered 0 to 5, and the number is used as an index below, so larger ones are
    // turned away first.
    if (surface == nullptr || face > D3DCUBEMAP_FACE_NEGATIVE_Z) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT result = Result("GetCubeMapSurface");
    if (result < 0) return result;
    faces[face]->AddRef();
    *surface = faces[face];
    return D3D_OK;
}

// Gives a pointer straight into the buffer's bytes. Unlike a surface, the buffer is not refilled,
// so what one lock wrote is still there at the next, and tests can read it from the bytes.
HRESULT FakeVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    Record("Lock", offset, size, data, flags);
    HRESULT result = Result("Lock");
    // As with surfaces, the injected failure is answered before the null pointer is.
    if (result < 0 || data == nullptr) return result < 0 ? result : D3DERR_INVALIDCALL;
    *data = bytes.data() + std::min<size_t>(offset, bytes.size());
    return D3D_OK;
}

// Fills in the description even when a failure is set for this call; only the return value tells
// the two apart. Size comes from the byte store and usage from CreateVertexBuffer.
HRESULT FakeVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    Record("GetDesc", desc);
    if (desc != nullptr) {
        *desc = D3DVERTEXBUFFER_DESC{};
        desc->Format = D3DFMT_VERTEXDATA;
        desc->Type = D3DRTYPE_VERTEXBUFFER;
        desc->Usage = usage;
        desc->Size = static_cast<UINT>(bytes.size());
    }
    return Result("GetDesc");
}

// Works as the vertex buffer's Lock does: the bytes persist from lock to lock, and an offset
// beyond the end is held to the end.
HRESULT FakeIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    Record("Lock", offset, size, data, flags);
    HRESULT result = Result("Lock");
    if (result < 0 || data == nullptr) return result < 0 ? result : D3DERR_INVALIDCALL;
    *data = bytes.data() + std::min<size_t>(offset, bytes.size());
    return D3D_OK;
}

HRESULT FakeIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    Record("GetDesc", desc);
    if (desc != nullptr) {
        *desc = D3DINDEXBUFFER_DESC{};
        desc->Format = D3DFMT_INDEX16;
        desc->Type = D3DRTYPE_INDEXBUFFER;
        // The size is in bytes, not in indices: a buffer for 6 indices of 16 bits reports 12.
        desc->Size = static_cast<UINT>(bytes.size());
    }
    return Result("GetDesc");
}

// ---------------------------------------------------------------------------
// Device

RecordingDevice::RecordingDevice(RecordingD3d9* owner, RecordingDirect3D9* d3d, UINT adapter, D3DDEVTYPE type,
                                 DWORD behaviour, const D3DPRESENT_PARAMETERS& parameters)
    : FakeBase(owner, "Device"), d3d(d3d), adapter(adapter), type(type), behaviour(behaviour),
      parameters(parameters) {
    // CreateDevice does not check the adapter number or the type, so both lookups have to allow
    // for a miss; the caps then keep their initial value.
    if (adapter < owner->adapters.size()) {
        auto found = owner->adapters[adapter].devices.find(type);
        if (found != owner->adapters[adapter].devices.end()) caps = found->second;
    }
    // Takes the size straight from the parameters. A width or height of 0 stays 0, as no window is
    // asked for its size.
    backBuffer = owner->Make<FakeSurface>(Desc(parameters.BackBufferWidth, parameters.BackBufferHeight,
                                               parameters.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    // The back buffer and the bound render target are kept apart: SetRenderTarget changes only the
    // binding, while GetBackBuffer goes on answering with this surface. The depth buffer and the
    // bound depth surface below are split in the same way.
    renderTarget = backBuffer;
    if (parameters.EnableAutoDepthStencil) {
        depthBuffer = owner->Make<FakeSurface>(Desc(parameters.BackBufferWidth, parameters.BackBufferHeight,
                                                    parameters.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                                    D3DPOOL_DEFAULT));
        depthStencil = depthBuffer;
    }
    // Covers the whole back buffer with the full depth range, as on a new Direct3D 9 device.
    viewport = {0, 0, parameters.BackBufferWidth, parameters.BackBufferHeight, 0.0f, 1.0f};
}

// Does not consult the injected failures, so only a null pointer makes it fail.
HRESULT RecordingDevice::GetDirect3D(IDirect3D9** direct3D) {
    Record("GetDirect3D", direct3D);
    if (direct3D == nullptr) return D3DERR_INVALIDCALL;
    d3d->AddRef();
    *direct3D = d3d;
    return D3D_OK;
}

// Reports the adapter's desktop mode, whatever size the device was created with. An adapter number
// outside the list gives a zeroed mode.
HRESULT RecordingDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    Record("GetDisplayMode", swapChain, mode);
    if (mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = adapter < m_owner->adapters.size() ? m_owner->adapters[adapter].desktop : D3DDISPLAYMODE{};
    return Result("GetDisplayMode");
}

HRESULT RecordingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* out) {
    Record("GetCreationParameters", out);
    if (out == nullptr) return D3DERR_INVALIDCALL;
    *out = {};
    out->AdapterOrdinal = adapter;
    out->DeviceType = type;
    out->BehaviorFlags = behaviour;
    // The focus window is not filled in and reads as null; the handle passed to CreateDevice
    // appears only in that call's log entry.
    return Result("GetCreationParameters");
}

// There is one back buffer, and every swap chain and index leads to it.
HRESULT RecordingDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE kind,
                                       IDirect3DSurface9** surface) {
    Record("GetBackBuffer", swapChain, index, kind, surface);
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT result = Result("GetBackBuffer");
    if (result < 0) return result;
    backBuffer->AddRef();
    *surface = backBuffer;
    return D3D_OK;
}

// The size is not checked against the caps, and the level count reaches only the log; tests that
// care about them look there.
HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) {
    Record("CreateTexture", width, height, levels, usage, format, pool, texture, sharedHandle);
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT result = Result("CreateTexture");
    if (result < 0) return result;
    FakeTexture* made = m_owner->Make<FakeTexture>(Desc(width, height, format, usage, pool));
    // Kept in order of creation, so a test can reach the texture that the code under test made for
    // itself.
    m_owner->textures.push_back(made);
    *texture = made;
    return D3D_OK;
}

// A cube has one edge length, so it serves as both width and height of every face.
HRESULT RecordingDevice::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DCubeTexture9** cubeTexture, void* sharedHandle) {
    Record("CreateCubeTexture", edgeLength, levels, usage, format, pool, cubeTexture, sharedHandle);
    if (cubeTexture == nullptr) return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    HRESULT result = Result("CreateCubeTexture");
    if (result < 0) return result;
    *cubeTexture = m_owner->Make<FakeCubeTexture>(Desc(edgeLength, edgeLength, format, usage, pool));
    return D3D_OK;
}

// The bytes are allocated by length alone; fvf and pool can be seen only in the log.
HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** vertexBuffer, void* sharedHandle) {
    Record("CreateVertexBuffer", length, usage, fvf, pool, vertexBuffer, sharedHandle);
    if (vertexBuffer == nullptr) return D3DERR_INVALIDCALL;
    *vertexBuffer = nullptr;
    HRESULT result = Result("CreateVertexBuffer");
    if (result < 0) return result;
    FakeVertexBuffer* made = m_owner->Make<FakeVertexBuffer>(length);
    // Kept because GetDesc reports it back.
    made->usage = usage;
    m_owner->vertexBuffers.push_back(made);
    *vertexBuffer = made;
    return D3D_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer9** indexBuffer, void* sharedHandle) {
    Record("CreateIndexBuffer", length, usage, format, pool, indexBuffer, sharedHandle);
    if (indexBuffer == nullptr) return D3DERR_INVALIDCALL;
    *indexBuffer = nullptr;
    HRESULT result = Result("CreateIndexBuffer");
    if (result < 0) return result;
    FakeIndexBuffer* made = m_owner->Make<FakeIndexBuffer>(length);
    // Listed so that tests can inspect the indices after the code under test has written them.
    m_owner->indexBuffers.push_back(made);
    *indexBuffer = made;
    return D3D_OK;
}

// Multisampling, quality and discard are logged but do not shape the surface. Creating it binds
// nothing; that takes SetDepthStencilSurface.
HRESULT RecordingDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                   D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                                   IDirect3DSurface9** surface, void* sharedHandle) {
    Record("CreateDepthStencilSurface", width, height, format, multiSample, quality, discard, surface, sharedHandle);
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    HRESULT result = Result("CreateDepthStencilSurface");
    if (result < 0) return result;
    *surface = m_owner->Make<FakeSurface>(Desc(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT));
    return D3D_OK;
}

// Only target 0 is tracked. Another index, or a null target, is logged and accepted without
// changing the binding or the viewport.
HRESULT RecordingDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* target) {
    Record("SetRenderTarget", index, target);
    HRESULT result = Result("SetRenderTarget");
    if (result < 0) return result;
    if (index == 0 && target != nullptr) {
        renderTarget = target;
        D3DSURFACE_DESC desc = {};
        // The target is expected to be one of this recorder's fakes, as its GetDesc has to add
        // exactly one entry for the removal below to take the right one.
        target->GetDesc(&desc);
        m_owner->calls.pop_back();  // the GetDesc above is the fake's own
        // Direct3D 9 resets the viewport to the full target when target 0 changes, so code that
        // sets its own must do so afterwards. Binding a 256 x 256 surface gives 0, 0, 256, 256.
        viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    }
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** target) {
    Record("GetRenderTarget", index, target);
    if (target == nullptr) return D3DERR_INVALIDCALL;
    *target = index == 0 ? renderTarget : nullptr;
    if (*target != nullptr) (*target)->AddRef();
    // An index other than 0 has nothing bound and answers D3DERR_NOTFOUND.
    return *target != nullptr ? Result("GetRenderTarget") : D3DERR_NOTFOUND;
}

HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    Record("SetDepthStencilSurface", surface);
    HRESULT result = Result("SetDepthStencilSurface");
    // Null is a valid value and unbinds the depth surface; GetDepthStencilSurface then answers
    // D3DERR_NOTFOUND. After an injected failure the old binding stays.
    if (result >= 0) depthStencil = surface;
    return result;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    Record("GetDepthStencilSurface", surface);
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = depthStencil;
    if (depthStencil == nullptr) return D3DERR_NOTFOUND;
    // The reference belongs to the caller, as with the render target.
    depthStencil->AddRef();
    return Result("GetDepthStencilSurface");
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Record("SetTransform", state, matrix);
    HRESULT result = Result("SetTransform");
    // Stored only when the call succeeds, so a failed one leaves the earlier matrix in place.
    if (result >= 0 && matrix != nullptr) transforms[state] = *matrix;
    return matrix == nullptr ? D3DERR_INVALIDCALL : result;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    Record("GetTransform", state, matrix);
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    HRESULT result = Result("GetTransform");
    if (result < 0) return result;
    auto found = transforms.find(state);
    if (found != transforms.end()) {
        *matrix = found->second;
    } else {
        *matrix = {};
        // A transform that was never set reads as the identity, which MultiplyTransform relies on
        // for its first product.
        matrix->_11 = matrix->_22 = matrix->_33 = matrix->_44 = 1.0f;
    }
    return D3D_OK;
}

HRESULT RecordingDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Record("MultiplyTransform", state, matrix);
    HRESULT result = Result("MultiplyTransform");
    if (result < 0 || matrix == nullptr) return matrix == nullptr ? D3DERR_INVALIDCALL : result;
    D3DMATRIX current = {};
    // Goes through the fake's own GetTransform to get the identity for a transform not yet set.
    // That call logs itself, so its entry is taken off again and the log shows only what the code
    // under test called.
    GetTransform(state, &current);
    m_owner->calls.pop_back();
    // The given matrix times the current one.
    D3DMATRIX product = {};
    // With Direct3D's row vectors the given matrix acts first. If it moves x by 2 and the current
    // one scales x by 3, the product has 2 * 3 = 6 in _41.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) product.m[r][c] += matrix->m[r][k] * current.m[k][c];
    transforms[state] = product;
    return D3D_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* value) {
    Record("SetViewport", value);
    HRESULT result = Result("SetViewport");
    // Kept as given; it is not held to the size of the render target.
    if (result >= 0 && value != nullptr) viewport = *value;
    return result;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* value) {
    Record("GetViewport", value);
    if (value == nullptr) return D3DERR_INVALIDCALL;
    *value = viewport;
    return Result("GetViewport");
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    Record("SetRenderState", state, value);
    HRESULT result = Result("SetRenderState");
    // Remembers the last value for each state, which lets tests check the outcome without
    // searching the log.
    if (result >= 0) renderStates[state] = value;
    return result;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    Record("GetRenderState", state, value);
    if (value == nullptr) return D3DERR_INVALIDCALL;
    // A state that was never set reads as 0, not as the default a real device would have.
    auto found = renderStates.find(state);
    *value = found != renderStates.end() ? found->second : 0;
    return Result("GetRenderState");
}

// The block is made without being handed any of the device's recorded states.
HRESULT RecordingDevice::EndStateBlock(IDirect3DStateBlock9** block) {
    Record("EndStateBlock", block);
    if (block == nullptr) return D3DERR_INVALIDCALL;
    *block = nullptr;
    HRESULT result = Result("EndStateBlock");
    if (result < 0) return result;
    *block = m_owner->Make<FakeStateBlock>();
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Direct3D object

const FakeAdapter* RecordingDirect3D9::Adapter(UINT adapter) const {
    // The pointer leads into the recorder's own list, so changes a test makes to an adapter take
    // effect at the next call. Null marks a number outside the list, which the methods below turn
    // into D3DERR_INVALIDCALL or a count of 0.
    return adapter < m_owner->adapters.size() ? &m_owner->adapters[adapter] : nullptr;
}

UINT RecordingDirect3D9::GetAdapterCount() {
    Record("GetAdapterCount");
    // Counts the list as it is now; a test that empties it presents a machine with no adapter.
    return static_cast<UINT>(m_owner->adapters.size());
}

HRESULT RecordingDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) {
    Record("GetAdapterIdentifier", adapter, flags, identifier);
    if (Adapter(adapter) == nullptr || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = {};
    // The number in the text lets a test see which adapter was asked: adapter 1 becomes "fake
    // adapter 1".
    std::snprintf(identifier->Description, sizeof identifier->Description, "fake adapter %u", adapter);
    return Result("GetAdapterIdentifier");
}

UINT RecordingDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    Record("GetAdapterModeCount", adapter, format);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr) return 0;
    // Must filter exactly as EnumAdapterModes does, since callers use this count as the limit for
    // the mode numbers they ask for there.
    return static_cast<UINT>(std::count_if(a->modes.begin(), a->modes.end(),
                                           [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT RecordingDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
    Record("EnumAdapterModes", adapter, format, mode, displayMode);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr || displayMode == nullptr) return D3DERR_INVALIDCALL;
    UINT index = 0;
    for (const D3DDISPLAYMODE& m : a->modes) {
        if (m.Format != format) continue;
        // The index advances only on modes of the wanted format. If a list holds X8R8G8B8, R5G6B5
        // and X8R8G8B8, mode 1 of X8R8G8B8 is the third item.
        if (index++ == mode) {
            *displayMode = m;
            return Result("EnumAdapterModes");
        }
    }
    // Reached when the mode number is not below the count for this format.
    return D3DERR_INVALIDCALL;
}

HRESULT RecordingDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
    Record("GetAdapterDisplayMode", adapter, displayMode);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr || displayMode == nullptr) return D3DERR_INVALIDCALL;
    *displayMode = a->desktop;
    return Result("GetAdapterDisplayMode");
}

HRESULT RecordingDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                            D3DFORMAT backBufferFormat, BOOL windowed) {
    Record("CheckDeviceType", adapter, type, adapterFormat, backBufferFormat, windowed);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr) return D3DERR_INVALIDCALL;
    // A type without caps counts as absent and is refused before the test's hook is asked.
    if (a->devices.count(type) == 0) return D3DERR_NOTAVAILABLE;
    // The hook can only refuse. When it accepts, or when none is set, an injected failure still
    // decides the answer.
    if (a->deviceType && !a->deviceType(type, adapterFormat, backBufferFormat, windowed)) return D3DERR_NOTAVAILABLE;
    return Result("CheckDeviceType");
}

HRESULT RecordingDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    Record("CheckDeviceFormat", adapter, type, adapterFormat, usage, resourceType, checkFormat);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr) return D3DERR_INVALIDCALL;
    if (a->devices.count(type) == 0) return D3DERR_NOTAVAILABLE;
    // Without a hook every format is accepted for a device type that exists.
    if (a->format && !a->format(type, adapterFormat, usage, resourceType, checkFormat)) return D3DERR_NOTAVAILABLE;
    return Result("CheckDeviceFormat");
}

HRESULT RecordingDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                       BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                                       DWORD* qualityLevels) {
    Record("CheckDeviceMultiSampleType", adapter, type, surfaceFormat, windowed, multiSampleType, qualityLevels);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr) return D3DERR_INVALIDCALL;
    // Without a hook only D3DMULTISAMPLE_NONE is available. The device type is not looked at here,
    // unlike in the two checks above.
    bool ok = a->multiSample ? a->multiSample(surfaceFormat, multiSampleType) : multiSampleType == D3DMULTISAMPLE_NONE;
    if (!ok) return D3DERR_NOTAVAILABLE;
    // One level means that 0 is the only quality a caller may then ask for.
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return Result("CheckDeviceMultiSampleType");
}

HRESULT RecordingDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    Record("CheckDepthStencilMatch", adapter, type, adapterFormat, renderTargetFormat, depthStencilFormat);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr) return D3DERR_INVALIDCALL;
    // Without a hook every pairing of render target and depth format matches.
    if (a->depthMatch && !a->depthMatch(renderTargetFormat, depthStencilFormat)) return D3DERR_NOTAVAILABLE;
    return Result("CheckDepthStencilMatch");
}

HRESULT RecordingDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    Record("GetDeviceCaps", adapter, type, caps);
    const FakeAdapter* a = Adapter(adapter);
    if (a == nullptr || caps == nullptr) return D3DERR_INVALIDCALL;
    auto found = a->devices.find(type);
    // no
    if (found == a->devices.end()) return D3DERR_NOTAVAILABLE;
    *caps = found->second;
    // A device copies its caps when it is created, so later changes to the adapter show up here
    // but not on that device.
    return Result("GetDeviceCaps");
}

// Neither the adapter number nor the type is refused here; a test that wants creation to fail sets
// a failure for "CreateDevice".
HRESULT RecordingDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** returnedDevice) {
    Record("CreateDevice", adapter, type, focusWindow, behaviorFlags, parameters, returnedDevice);
    if (returnedDevice == nullptr || parameters == nullptr) return D3DERR_INVALIDCALL;
    *returnedDevice = nullptr;
    HRESULT result = Result("CreateDevice");
    if (result < 0) return result;
    // The device is given this object so that GetDirect3D can lead back to it.
    RecordingDevice* device = m_owner->Make<RecordingDevice>(this, adapter, type, behaviorFlags, *parameters);
    m_owner->devices.push_back(device);
    *returnedDevice = device;
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Recording

RecordingD3d9::RecordingD3d9() : adapters{StandardFakeAdapter()} { g_current = this; }

RecordingD3d9::~RecordingD3d9() {
    // If a newer recorder has taken over, it stays current when this one goes.
    if (g_current == this) g_current = nullptr;
}

// Works for the current recorder, and the version asked for is ignored. Without a recorder, or
// with createFails set, it returns null and leaves no entry in the log.
IDirect3D9* RecordingD3d9::Direct3DCreate9(UINT) {
    if (g_current == nullptr || g_current->createFails) return nullptr;
    RecordingDirect3D9* d3d = g_current->Make<RecordingDirect3D9>();
    g_current->direct3Ds.push_back(d3d);
    g_current->calls.push_back("Direct3DCreate9");
    return d3d;
}

std::vector<std::string> RecordingD3d9::CallsStartingWith(const std::string& prefix) const {
    // Returns copies in call order, so the result stays usable when more calls are logged
    // afterwards.
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

int RecordingD3d9::IndexOf(const std::string& prefix, int from) const {
    // A negative start counts as 0. To check an order of calls, pass the position found last plus
    // 1; the search then begins right after that call.
    for (int i = std::max(from, 0); i < static_cast<int>(calls.size()); ++i)
        if (calls[i].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

// A null out pointer is not refused here: the call is logged and answers the looked-up result, but
// nothing is made.
HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                                 IDirect3DVertexDeclaration9** declaration) {
    if (declaration != nullptr) *declaration = nullptr;
    Record("CreateVertexDeclaration", vertexElements, declaration);
    const HRESULT result = Result("CreateVertexDeclaration");
    if (result >= 0 && declaration != nullptr) {
        // The elements go to the fake, and the list on the recorder lets a test get at the
        // declaration again.
        FakeVertexDeclaration* made = m_owner->Make<FakeVertexDeclaration>(vertexElements);
        m_owner->declarations.push_back(made);
        *declaration = made;
    }
    return result;
}

// The shader code is not looked at, so a test can pass any function. The made object serves only
// as something to bind and release.
HRESULT RecordingDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
    if (shader != nullptr) *shader = nullptr;
    Record("CreateVertexShader", function, shader);
    const HRESULT result = Result("CreateVertexShader");
    if (result >= 0 && shader != nullptr) {
        auto* made = m_owner->Make<FakeShader<IDirect3DVertexShader9>>();
        m_owner->shaders.push_back(made);
        *shader = made;
    }
    return result;
}

HRESULT RecordingDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
    if (shader != nullptr) *shader = nullptr;
    Record("CreatePixelShader", function, shader);
    const HRESULT result = Result("CreatePixelShader");
    if (result >= 0 && shader != nullptr) {
        auto* made = m_owner->Make<FakeShader<IDirect3DPixelShader9>>();
        // Shares one list with the vertex shaders, so the positions follow the order of creation
        // across both kinds.
        m_owner->shaders.push_back(made);
        *shader = made;
    }
    return result;
}

}  // namespace wjtest
