// A recording Direct3D 9 for tests of code that drives the Direct3D
// interfaces without drawing (the render driver's units): every call of the
// Direct3D object, its devices and their resources is recorded with its
// arguments, results can be made to fail by call name, and resources are
// fakes (LockRect and Lock hand out buffers of the stated pitch and size).
//
// The adapters the object reports are configured in RecordingD3d9::adapters
// before the code under test calls Direct3DCreate9; every fake object stays
// alive until the RecordingD3d9 goes, so a test can look at it after its
// last Release (its reference count then tells whether it was released).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace wjtest {

// Answers Direct3D 9 calls with fakes that draw nothing and log what they were asked. Fakes built
// through RecordingD3d9::Make are owned by that object, and each keeps a plain pointer back to it,
// through which FakeBase::Record appends one line to the shared call log. The inline methods that
// return an HRESULT record first and then return Result(name), so a call configured to fail still
// appears in the log. Control enters at Direct3DCreate9, passes to the Direct3D object and its
// CreateDevice, then to the device and its resources. Tests read the log and the public members of
// the fakes afterwards.
class RecordingD3d9;

// One configured adapter.
struct FakeAdapter {
    // In the order width, height, refresh rate, format, so the default is 1024 x 768 at 60 Hz.
    D3DDISPLAYMODE desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes;  // of every format, in the order reported
    // The device types the adapter has, with their capabilities.
    std::map<D3DDEVTYPE, D3DCAPS9> devices;
    // Answers of the checks; null accepts everything.
    std::function<bool(D3DDEVTYPE, D3DFORMAT adapterFormat, D3DFORMAT backBuffer, BOOL windowed)> deviceType;
    // Usage and resource type are passed along, so one format can be accepted as a plain texture
    // and refused as a render target or depth buffer.
    std::function<bool(D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE, D3DFORMAT)> format;
    std::function<bool(D3DFORMAT surfaceFormat, D3DMULTISAMPLE_TYPE)> multiSample;  // null: NONE only
    std::function<bool(D3DFORMAT backBuffer, D3DFORMAT depth)> depthMatch;
};

// A HAL adapter like the stand-in's: X8R8G8B8 desktop, modes from 640 x 480,
// hardware transform and lighting, vertex shader 2.0, 8 blend stages.
FakeAdapter StandardFakeAdapter();
D3DCAPS9 StandardFakeCaps();

// The base of every fake: reference count and recording.
class FakeBase {
public:
    // The kind is kept as a pointer, not copied, so it must outlive the fake; string literals do.
    // It becomes the part of each log line before the dot, and so also the "Kind" of a "Kind.Name"
    // key in failures.
    FakeBase(RecordingD3d9* owner, const char* kind) : m_owner(owner), m_kind(kind) {}
    // Must stay virtual: the owner holds its fakes as unique_ptr<FakeBase> and destroys them
    // through this base, while the vectors of bytes, elements and the like belong to the derived
    // classes.
    virtual ~FakeBase() = default;
    // 1 for a new fake and 0 once releases balance the creation and every AddRef. A negative count
    // means one Release too many, which a test can still see because the fake isn't destroyed at
    // zero.
    int References() const { return m_refs; }

protected:
    // Only declared here: the body reaches into m_owner->calls and so needs the complete
    // RecordingD3d9, which comes last. The definition has to follow that class.
    template <typename... Args>
    void Record(const char* name, const Args&... args);
    // Looks up the result for this call by name. Methods that return a DWORD, a UINT or nothing
    // don't ask it, so a failures entry for PreLoad or GetPriority changes nothing.
    HRESULT Result(const char* name) const;
    // Unlike Drop it writes no log line, so an AddRef shows in References() but not in calls.
    ULONG Add() { return static_cast<ULONG>(++m_refs); }
    // Logs the release and returns the lowered count, but never deletes, not even at zero.
    // Deleting here would make the owner destroy the object a second time and would leave the test
    // without a count to read.
    ULONG Drop() {
        Record("Release");
        return static_cast<ULONG>(--m_refs);
    }

    // Not owned. The owner must be alive for as long as anyone calls a method of this fake, since
    // even Release writes to its log.
    RecordingD3d9* m_owner;
    const char* m_kind;
    // Starts at 1 because a COM object is handed out with one reference already held by the
    // caller; a create followed by a single Release therefore ends at 0.
    int m_refs = 1;
};

// FakeBase isn't derived from the Direct3D interfaces, so its Add and Drop can't override their
// pure virtual methods by themselves. Each concrete fake expands this macro to forward the two
// calls to the shared count.
#define WJ_FAKE_UNKNOWN                              \
    ULONG AddRef() override { return Add(); }        \
    ULONG Release() override { return Drop(); }

// Used on its own and as the single level of a texture or a face of a cube texture. Those
// containers answer their description queries from the desc of such a surface.
class FakeSurface final : public IDirect3DSurface9, public FakeBase {
public:
    // In desc(desc) the outer name is the member and the inner one the parameter, which hides the
    // member here.
    FakeSurface(RecordingD3d9* owner, const D3DSURFACE_DESC& desc) : FakeBase(owner, "Surface"), desc(desc) {}
    WJ_FAKE_UNKNOWN
    HRESULT GetDesc(D3DSURFACE_DESC* out) override {
        Record("GetDesc", out);
        // The description is written even when the call is set to fail, so a test of failure
        // handling should look at the result and not expect an untouched structure.
        if (out != nullptr) *out = desc;
        return Result("GetDesc");
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override {
        Record("UnlockRect");
        return Result("UnlockRect");
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    // The null is stored in the caller's variable before recording, but the log describes the
    // address of that variable. A normal call therefore reads GetDevice(ptr) although the device
    // handed back is null. The other getters and creators here that clear an out parameter log in
    // the same way.
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    // The priority isn't kept: the previous priority returned is 0 each time, and GetPriority
    // answers 0 whatever was set.
    DWORD SetPriority(DWORD priority) override { Record("SetPriority", priority); return DWORD{}; }
    DWORD GetPriority() override { Record("GetPriority"); return DWORD{}; }
    void PreLoad() override { Record("PreLoad"); }
    // Moves no data: the destination keeps what the caller had in it, and WjWriteBits likewise
    // leaves bits alone. A test can check that the transfer was asked for and with which pitch,
    // but not its contents.
    HRESULT WjReadBits(void* destination, INT pitch) override { Record("WjReadBits", destination, pitch); return Result("WjReadBits"); }
    HRESULT WjWriteBits(const void* source, INT pitch) override { Record("WjWriteBits", source, pitch); return Result("WjWriteBits"); }

    // Read afresh by each GetDesc, so a change made by a test shows in the next query. For a
    // texture's level0 it shows through GetLevelDesc too.
    D3DSURFACE_DESC desc;
    std::vector<unsigned char> bits;
    INT pitch = 0;
};

class FakeTexture final : public IDirect3DTexture9, public FakeBase {
public:
    FakeTexture(RecordingD3d9* owner, const D3DSURFACE_DESC& desc);
    WJ_FAKE_UNKNOWN
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* out) override {
        Record("GetLevelDesc", level, out);
        // The level is logged but not looked at: any level is answered with the size and format of
        // level 0, without halving.
        if (out != nullptr) *out = level0->desc;
        return Result("GetLevelDesc");
    }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override {
        Record("UnlockRect", level);
        return Result("UnlockRect");
    }
    // One level whatever count the texture was created with, so a loop over GetLevelCount visits
    // level 0 and stops. This call and GetType leave no log line.
    DWORD GetLevelCount() override { return 1; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    DWORD SetPriority(DWORD priority) override { Record("SetPriority", priority); return DWORD{}; }
    DWORD GetPriority() override { Record("GetPriority"); return DWORD{}; }
    void PreLoad() override { Record("PreLoad"); }
    // The value is not stored; both SetLOD and GetLOD answer 0.
    DWORD SetLOD(DWORD lod) override { Record("SetLOD", lod); return DWORD{}; }
    DWORD GetLOD() override { Record("GetLOD"); return DWORD{}; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override { Record("SetAutoGenFilterType", filterType); return Result("SetAutoGenFilterType"); }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { Record("GetAutoGenFilterType"); return D3DTEXTUREFILTERTYPE{}; }
    // Leaves a log line and nothing else, as there are no lower levels to fill.
    void GenerateMipSubLevels() override { Record("GenerateMipSubLevels"); }
    HRESULT AddDirtyRect(const RECT* dirtyRect) override { Record("AddDirtyRect", dirtyRect); return Result("AddDirtyRect"); }

    // Not deleted by the texture, which has no destructor of its own. It must point to a surface
    // before GetLevelDesc is called, because that method reads level0->desc without a null check.
    FakeSurface* level0;
};

class FakeCubeTexture final : public IDirect3DCubeTexture9, public FakeBase {
public:
    FakeCubeTexture(RecordingD3d9* owner, const D3DSURFACE_DESC& desc);
    WJ_FAKE_UNKNOWN
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* out) override {
        Record("GetLevelDesc", level, out);
        // Face 0 answers for the whole cube, since the faces of a cube texture share one size and
        // format. The level is ignored, as in FakeTexture.
        if (out != nullptr) *out = faces[0]->desc;
        return Result("GetLevelDesc");
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    DWORD GetLevelCount() override { return 1; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    DWORD SetPriority(DWORD priority) override { Record("SetPriority", priority); return DWORD{}; }
    DWORD GetPriority() override { Record("GetPriority"); return DWORD{}; }
    void PreLoad() override { Record("PreLoad"); }
    DWORD SetLOD(DWORD lod) override { Record("SetLOD", lod); return DWORD{}; }
    DWORD GetLOD() override { Record("GetLOD"); return DWORD{}; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override { Record("SetAutoGenFilterType", filterType); return Result("SetAutoGenFilterType"); }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { Record("GetAutoGenFilterType"); return D3DTEXTUREFILTERTYPE{}; }
    void GenerateMipSubLevels() override { Record("GenerateMipSubLevels"); }
    // Recorded only: lockedRect is left as the caller had it, with no buffer behind it. Code that
    // goes on to write pixels through a cube lock gets no pointer from here; the faces themselves
    // are surfaces with a LockRect of their own.
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override { Record("LockRect", face, level, lockedRect, rect, flags); return Result("LockRect"); }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override { Record("UnlockRect", face, level); return Result("UnlockRect"); }
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* dirtyRect) override { Record("AddDirtyRect", face, dirtyRect); return Result("AddDirtyRect"); }

    // Six entries because Direct3D numbers the cube faces 0 to 5. The pointers are not owned by
    // the cube texture, and faces[0] has to be set before GetLevelDesc runs.
    FakeSurface* faces[6];
};

class FakeVertexBuffer final : public IDirect3DVertexBuffer9, public FakeBase {
public:
    // The parentheses matter: bytes(length) makes length bytes, all zero, where braces would mean
    // a list of one element. A buffer of 96 bytes thus starts as 96 zeros, and a test can tell
    // which parts were written later.
    FakeVertexBuffer(RecordingD3d9* owner, UINT length) : FakeBase(owner, "VertexBuffer"), bytes(length) {}
    WJ_FAKE_UNKNOWN
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override {
        Record("Unlock");
        return Result("Unlock");
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    DWORD SetPriority(DWORD priority) override { Record("SetPriority", priority); return DWORD{}; }
    DWORD GetPriority() override { Record("GetPriority"); return DWORD{}; }
    void PreLoad() override { Record("PreLoad"); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    // Must not be resized while a pointer into it is in use, since growing a vector may move its
    // storage.
    std::vector<unsigned char> bytes;
    // Not a constructor argument, so it stays 0 unless whoever makes the buffer assigns it
    // afterwards.
    DWORD usage = 0;
};

class FakeIndexBuffer final : public IDirect3DIndexBuffer9, public FakeBase {
public:
    // Zero-filled like the vertex buffer. Neither the constructor nor this class keeps an index
    // format, so a reader of bytes has to know whether the indices are 16 or 32 bits wide.
    FakeIndexBuffer(RecordingD3d9* owner, UINT length) : FakeBase(owner, "IndexBuffer"), bytes(length) {}
    WJ_FAKE_UNKNOWN
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override {
        Record("Unlock");
        return Result("Unlock");
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    DWORD SetPriority(DWORD priority) override { Record("SetPriority", priority); return DWORD{}; }
    DWORD GetPriority() override { Record("GetPriority"); return DWORD{}; }
    void PreLoad() override { Record("PreLoad"); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    std::vector<unsigned char> bytes;
};

// A vertex declaration keeps its elements (D3DDECL_END excluded).
class FakeVertexDeclaration final : public IDirect3DVertexDeclaration9, public FakeBase {
public:
    FakeVertexDeclaration(RecordingD3d9* owner, const D3DVERTEXELEMENT9* list) : FakeBase(owner, "VertexDeclaration") {
        // Stops at the element whose Stream is 0xFF, the mark that D3DDECL_END carries, so a list
        // of three elements and the end mark gives elements.size() == 3. A list without the mark
        // would be read past its end. A null list gives no elements. The elements are copied, so
        // the caller's array may go away after the call.
        for (; list != nullptr && list->Stream != 0xFF; ++list) elements.push_back(*list);
    }
    WJ_FAKE_UNKNOWN
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    // Fills neither list nor count; a test reads the elements member instead.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* list, UINT* count) override { Record("GetDeclaration", list, count); return Result("GetDeclaration"); }

    std::vector<D3DVERTEXELEMENT9> elements;
};

// One template serves vertex and pixel shaders, whose interfaces have the same methods. Both log
// as "Shader", so a failure set for "Shader.GetFunction" hits the two kinds alike. Record and
// Result are found without this-> because FakeBase doesn't depend on the template parameter.
template <typename Interface>
class FakeShader final : public Interface, public FakeBase {
public:
    explicit FakeShader(RecordingD3d9* owner) : FakeBase(owner, "Shader") {}
    WJ_FAKE_UNKNOWN
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
    // Hands back neither code nor size: data and *size stay as the caller set them.
    HRESULT GetFunction(void* data, UINT* size) override { Record("GetFunction", data, size); return Result("GetFunction"); }
};

// Holds no state: Capture and Apply are logged and leave the device's renderStates and transforms
// as they were.
class FakeStateBlock final : public IDirect3DStateBlock9, public FakeBase {
public:
    explicit FakeStateBlock(RecordingD3d9* owner) : FakeBase(owner, "StateBlock") {}
    WJ_FAKE_UNKNOWN
    HRESULT Capture() override {
        Record("Capture");
        return Result("Capture");
    }
    HRESULT Apply() override {
        Record("Apply");
        return Result("Apply");
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { if (device != nullptr) *device = nullptr; Record("GetDevice", device); return Result("GetDevice"); }
};

// Declared ahead because the device points to its Direct3D object, whose class comes after the
// device.
class RecordingDirect3D9;

// Keeps some state in public members for tests to inspect, while many setters leave nothing but a
// log line. Before relying on a getter, check whether it reads a member, clears its out parameter
// to null or leaves it untouched.
class RecordingDevice final : public IDirect3DDevice9, public FakeBase {
public:
    RecordingDevice(RecordingD3d9* owner, RecordingDirect3D9* d3d, UINT adapter, D3DDEVTYPE type,
                    DWORD behaviour, const D3DPRESENT_PARAMETERS& parameters);
    WJ_FAKE_UNKNOWN
    HRESULT TestCooperativeLevel() override {
        Record("TestCooperativeLevel");
        return Result("TestCooperativeLevel");
    }
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* out) override {
        Record("GetDeviceCaps", out);
        // The Direct3D object has a GetDeviceCaps too. A failure entry under the bare name applies
        // to both; "D3D.GetDeviceCaps" picks out the one asked before a device exists.
        if (out != nullptr) *out = caps;
        return Result("GetDeviceCaps");
    }
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* out) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** cubeTexture, void* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** vertexBuffer, void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** target) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT BeginStateBlock() override {
        Record("BeginStateBlock");
        return Result("BeginStateBlock");
    }
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;
    // Reports 0 bytes, so code that sizes its textures by free memory takes its smallest path.
    UINT GetAvailableTextureMem() override { Record("GetAvailableTextureMem"); return UINT{}; }
    // Changes nothing in the device: parameters, the viewport and the stored states keep their
    // values, and the structure passed in isn't copied. A test sees that Reset was called, but not
    // the new size.
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentationParameters) override { Record("Reset", presentationParameters); return Result("Reset"); }
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void* dirtyRegion) override { Record("Present", sourceRect, destRect, destWindowOverride, dirtyRegion); return Result("Present"); }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** indexBuffer, void* sharedHandle) override;
    // Makes no surface. The caller's pointer is null whatever Result answers, so success here
    // doesn't mean there is a target to use. CreateOffscreenPlainSurface and CreateStateBlock
    // behave the same way.
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface, void* sharedHandle) override { if (surface != nullptr) *surface = nullptr; Record("CreateRenderTarget", width, height, format, multiSample, multisampleQuality, lockable, surface, sharedHandle); return Result("CreateRenderTarget"); }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, void* sharedHandle) override { if (surface != nullptr) *surface = nullptr; Record("CreateOffscreenPlainSurface", width, height, format, pool, surface, sharedHandle); return Result("CreateOffscreenPlainSurface"); }
    // The copying calls from here to ColorFill touch no bits; both surfaces keep their contents.
    HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destinationSurface, const POINT* destPoint) override { Record("UpdateSurface", sourceSurface, sourceRect, destinationSurface, destPoint); return Result("UpdateSurface"); }
    HRESULT UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) override { Record("UpdateTexture", sourceTexture, destinationTexture); return Result("UpdateTexture"); }
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override { Record("GetRenderTargetData", renderTarget, destSurface); return Result("GetRenderTargetData"); }
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface, const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override { Record("StretchRect", sourceSurface, sourceRect, destSurface, destRect, filter); return Result("StretchRect"); }
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override { Record("ColorFill", surface, rect, color); return Result("ColorFill"); }
    // Nesting isn't checked: a second BeginScene without an EndScene is answered like the first. A
    // test of the pairing has to compare positions or counts in the log.
    HRESULT BeginScene() override { Record("BeginScene"); return Result("BeginScene"); }
    HRESULT EndScene() override { Record("EndScene"); return Result("EndScene"); }
    // Colours and flags appear in decimal and z in the stream's default float form, so 1.0f is
    // written as 1 and 0.5f as 0.5. Expected strings in tests have to follow that.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override { Record("Clear", count, rects, flags, color, z, stencil); return Result("Clear"); }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override { Record("SetMaterial", material); return Result("SetMaterial"); }
    HRESULT GetMaterial(D3DMATERIAL9* material) override { Record("GetMaterial", material); return Result("GetMaterial"); }
    // The light is logged as ptr, without its contents, and isn't stored for GetLight.
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override { Record("SetLight", index, light); return Result("SetLight"); }
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override { Record("GetLight", index, light); return Result("GetLight"); }
    HRESULT LightEnable(DWORD index, BOOL enable) override { Record("LightEnable", index, enable); return Result("LightEnable"); }
    // *enable is not written, so a caller that reads it afterwards sees its own starting value,
    // not what LightEnable set.
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override { Record("GetLightEnable", index, enable); return Result("GetLightEnable"); }
    HRESULT SetClipPlane(DWORD index, const float* plane) override { Record("SetClipPlane", index, plane); return Result("SetClipPlane"); }
    HRESULT GetClipPlane(DWORD index, float* plane) override { Record("GetClipPlane", index, plane); return Result("GetClipPlane"); }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) override { if (stateBlock != nullptr) *stateBlock = nullptr; Record("CreateStateBlock", type, stateBlock); return Result("CreateStateBlock"); }
    // Null whatever SetTexture bound before, since bindings aren't kept. Code that saves and later
    // restores a texture therefore restores null.
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override { if (texture != nullptr) *texture = nullptr; Record("GetTexture", stage, texture); return Result("GetTexture"); }
    // The log tells binding from unbinding, as in "SetTexture(0, ptr)" against "SetTexture(0,
    // null)", but not which texture was bound. No reference is added, so binding leaves the
    // texture's References() alone.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override { Record("SetTexture", stage, texture); return Result("SetTexture"); }
    // *value isn't written, nor is it by GetSamplerState; the values set are found in the log.
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override { Record("GetTextureStageState", stage, type, value); return Result("GetTextureStageState"); }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override { Record("SetTextureStageState", stage, type, value); return Result("SetTextureStageState"); }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override { Record("GetSamplerState", sampler, type, value); return Result("GetSamplerState"); }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override { Record("SetSamplerState", sampler, type, value); return Result("SetSamplerState"); }
    HRESULT SetScissorRect(const RECT* rect) override { Record("SetScissorRect", rect); return Result("SetScissorRect"); }
    HRESULT GetScissorRect(RECT* rect) override { Record("GetScissorRect", rect); return Result("GetScissorRect"); }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) override { Record("DrawPrimitive", primitiveType, startVertex, primitiveCount); return Result("DrawPrimitive"); }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices, UINT startIndex, UINT primitiveCount) override { Record("DrawIndexedPrimitive", primitiveType, baseVertexIndex, minVertexIndex, numVertices, startIndex, primitiveCount); return Result("DrawIndexedPrimitive"); }
    // Triangle lists drawn from memory keep their vertices in upVertices.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override {
        Record("DrawPrimitiveUP", primitiveType, primitiveCount, vertexStreamZeroData, vertexStreamZeroStride);
        // Other primitive types and null data add no entry. Positions in upVertices therefore
        // match positions among the DrawPrimitiveUP log lines only as long as every call draws a
        // list from real data.
        if (primitiveType == D3DPT_TRIANGLELIST && vertexStreamZeroData != nullptr) {
            const float* floats = static_cast<const float*>(vertexStreamZeroData);
            // Three vertices a triangle, each of stride bytes: 2 triangles with a stride of 24
            // give 2 * 3 * 24 / 4 = 36 floats. The floats are copied, as the caller's memory need
            // not last beyond the call. Fields that aren't floats, such as a packed colour, arrive
            // as the float with the same bits. A count of 0 adds an empty entry.
            upVertices.emplace_back(floats, floats + primitiveCount * 3 * vertexStreamZeroStride / sizeof(float));
        }
        return Result("DrawPrimitiveUP");
    }
    // Unlike DrawPrimitiveUP it keeps neither vertices nor indices, and adds nothing to
    // upVertices.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices, UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat, const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override { Record("DrawIndexedPrimitiveUP", primitiveType, minVertexIndex, numVertices, primitiveCount, indexData, indexDataFormat, vertexStreamZeroData, vertexStreamZeroStride); return Result("DrawIndexedPrimitiveUP"); }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements, IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override { Record("SetVertexDeclaration", declaration); return Result("SetVertexDeclaration"); }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override { if (declaration != nullptr) *declaration = nullptr; Record("GetVertexDeclaration", declaration); return Result("GetVertexDeclaration"); }
    HRESULT SetFVF(DWORD fvf) override { Record("SetFVF", fvf); return Result("SetFVF"); }
    HRESULT GetFVF(DWORD* fvf) override { Record("GetFVF", fvf); return Result("GetFVF"); }
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { Record("SetVertexShader", shader); return Result("SetVertexShader"); }
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { if (shader != nullptr) *shader = nullptr; Record("GetVertexShader", shader); return Result("GetVertexShader"); }
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override {
        Record("SetVertexShaderConstantF", startRegister, constantData, vector4fCount);
        // A register holds four floats, so register startRegister + n takes constantData[4n] to
        // [4n + 3]. With startRegister 8 and a count of 2, register 8 gets floats 0 to 3 and
        // register 9 floats 4 to 7. Null data is logged and stores nothing. The values are kept
        // even if the call is set to fail.
        for (UINT n = 0; constantData != nullptr && n < vector4fCount; ++n)
            vertexConstants[startRegister + n] = {constantData[4 * n], constantData[4 * n + 1], constantData[4 * n + 2], constantData[4 * n + 3]};
        return Result("SetVertexShaderConstantF");
    }
    // Doesn't read vertexConstants back: constantData stays untouched. Tests look at the map
    // itself.
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override { Record("GetVertexShaderConstantF", startRegister, constantData, vector4fCount); return Result("GetVertexShaderConstantF"); }
    // Integer and boolean constants, here and for pixel shaders, are logged without their values;
    // the two maps hold float registers.
    HRESULT SetVertexShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override { Record("SetVertexShaderConstantI", startRegister, constantData, vector4iCount); return Result("SetVertexShaderConstantI"); }
    HRESULT SetVertexShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override { Record("SetVertexShaderConstantB", startRegister, constantData, boolCount); return Result("SetVertexShaderConstantB"); }
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { Record("SetPixelShader", shader); return Result("SetPixelShader"); }
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { if (shader != nullptr) *shader = nullptr; Record("GetPixelShader", shader); return Result("GetPixelShader"); }
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* constantData, UINT vector4fCount) override {
        Record("SetPixelShaderConstantF", startRegister, constantData, vector4fCount);
        // The same walk as for vertex shaders, into a map of its own, so register 0 of the pixel
        // shader and register 0 of the vertex shader don't overwrite each other.
        for (UINT n = 0; constantData != nullptr && n < vector4fCount; ++n)
            pixelConstants[startRegister + n] = {constantData[4 * n], constantData[4 * n + 1], constantData[4 * n + 2], constantData[4 * n + 3]};
        return Result("SetPixelShaderConstantF");
    }
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* constantData, UINT vector4fCount) override { Record("GetPixelShaderConstantF", startRegister, constantData, vector4fCount); return Result("GetPixelShaderConstantF"); }
    HRESULT SetPixelShaderConstantI(UINT startRegister, const int* constantData, UINT vector4iCount) override { Record("SetPixelShaderConstantI", startRegister, constantData, vector4iCount); return Result("SetPixelShaderConstantI"); }
    HRESULT SetPixelShaderConstantB(UINT startRegister, const BOOL* constantData, UINT boolCount) override { Record("SetPixelShaderConstantB", startRegister, constantData, boolCount); return Result("SetPixelShaderConstantB"); }
    // The stream isn't remembered: GetStreamSource gives a null buffer and leaves offset and
    // stride unwritten.
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes, UINT stride) override { Record("SetStreamSource", streamNumber, streamData, offsetInBytes, stride); return Result("SetStreamSource"); }
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes, UINT* stride) override { if (streamData != nullptr) *streamData = nullptr; Record("GetStreamSource", streamNumber, streamData, offsetInBytes, stride); return Result("GetStreamSource"); }
    // Logged as null or ptr only, and GetIndices answers null afterwards.
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override { Record("SetIndices", indexData); return Result("SetIndices"); }
    HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) override { if (indexData != nullptr) *indexData = nullptr; Record("GetIndices", indexData); return Result("GetIndices"); }

    // A plain pointer that the device doesn't own or release.
    RecordingDirect3D9* d3d;
    UINT adapter;
    D3DDEVTYPE type;
    DWORD behaviour;
    // A copy by value, so it still shows the parameters after the caller's structure has changed
    // or gone.
    D3DPRESENT_PARAMETERS parameters;
    // What the device's own GetDeviceCaps returns. A test may change it after creation to give
    // code under test other capabilities from then on.
    D3DCAPS9 caps = {};
    FakeSurface* backBuffer = nullptr;
    FakeSurface* depthBuffer = nullptr;
    // An interface pointer, unlike backBuffer, since code under test may pass any surface as a
    // target, a texture level or cube face included.
    IDirect3DSurface9* renderTarget = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
    D3DVIEWPORT9 viewport = {};
    // A map because the keys are far apart: D3DTS_VIEW is 2 while D3DTS_WORLD is 256. When reading
    // in a test, use find or at, as operator[] would add a zero matrix for a state that was never
    // set.
    std::map<DWORD, D3DMATRIX> transforms;
    std::map<DWORD, DWORD> renderStates;
    // The floats of every triangle list drawn by DrawPrimitiveUP, one entry a call.
    std::vector<std::vector<float>> upVertices;
    // The last value written to each float constant register.
    std::map<UINT, std::array<float, 4>> vertexConstants, pixelConstants;
};

// The first object the code under test gets. Its answers about adapters, modes and formats come
// from the FakeAdapter entries of the owner, and its log lines begin with "D3D.".
class RecordingDirect3D9 final : public IDirect3D9, public FakeBase {
public:
    explicit RecordingDirect3D9(RecordingD3d9* owner) : FakeBase(owner, "D3D") {}
    WJ_FAKE_UNKNOWN
    UINT GetAdapterCount() override;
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
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters, IDirect3DDevice9** returnedDevice) override;
    // Not governed by a callback of FakeAdapter; to refuse a conversion, add the name to failures.
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat, D3DFORMAT targetFormat) override { Record("CheckDeviceFormatConversion", adapter, type, sourceFormat, targetFormat); return Result("CheckDeviceFormatConversion"); }
    // Gives a null monitor handle for any adapter.
    HMONITOR GetAdapterMonitor(UINT adapter) override { Record("GetAdapterMonitor", adapter); return HMONITOR{}; }

private:
    const FakeAdapter* Adapter(UINT adapter) const;
};

#undef WJ_FAKE_UNKNOWN

// The recording itself: the configuration, the call log and every fake made.
class RecordingD3d9 {
public:
    RecordingD3d9();
    ~RecordingD3d9();
    // Every fake points back to the object that made it, so a copy would hold a log its fakes
    // never write to. Deleting the copy operations also rules out moving, which would leave those
    // pointers dangling.
    RecordingD3d9(const RecordingD3d9&) = delete;
    RecordingD3d9& operator=(const RecordingD3d9&) = delete;

    // A Direct3DCreate9 stand-in that answers from the latest RecordingD3d9
    // alive (null when there is none or createFails is set).
    static IDirect3D9* Direct3DCreate9(UINT sdkVersion);

    // Calls as "Kind.Name(arguments)", e.g. "Device.Clear(0, null, 3, 5517296, 1, 0)";
    // pointers are written as null or ptr.
    std::vector<std::string> calls;
    // Calls that fail: "Name" or "Kind.Name" -> result.
    std::map<std::string, HRESULT> failures;
    std::vector<FakeAdapter> adapters;
    bool createFails = false;
    // Extra bytes at the end of every locked row (the pitch is larger than the row).
    INT pitchPadding = 8;

    // These lists are plain pointers for tests to look through. They don't own the fakes, a
    // released fake stays listed, and they must not be used once this object is gone.
    std::vector<RecordingDirect3D9*> direct3Ds;
    std::vector<RecordingDevice*> devices;
    std::vector<FakeTexture*> textures;            // made by CreateTexture, in order
    std::vector<FakeVertexBuffer*> vertexBuffers;  // made by CreateVertexBuffer, in order
    std::vector<FakeIndexBuffer*> indexBuffers;    // made by CreateIndexBuffer, in order
    std::vector<FakeVertexDeclaration*> declarations;  // made by CreateVertexDeclaration, in order
    // Held as FakeBase because the vertex and pixel versions of FakeShader are different types
    // with no other common base. That is enough to read References().
    std::vector<FakeBase*> shaders;                     // made by CreateVertexShader and CreatePixelShader

    // The calls whose text starts with the prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    // Matches by prefix, so "Device.DrawPrimitive" also counts DrawPrimitiveUP and
    // "Device.SetTexture" also counts SetTextureStageState. End the prefix with the opening
    // bracket, as in "Device.SetTexture(", to count one method.
    int CountOf(const std::string& prefix) const { return static_cast<int>(CallsStartingWith(prefix).size()); }
    // Index of the first call starting with the prefix at or after from; -1 when none.
    int IndexOf(const std::string& prefix, int from = 0) const;

    // Builds a fake with this object as its owner argument, followed by args, and keeps it. T must
    // derive publicly from FakeBase and take the RecordingD3d9 pointer first. The result is a
    // borrowed pointer that callers must not delete.
    template <typename T, typename... Args>
    T* Make(Args&&... args) {
        auto object = std::make_unique<T>(this, std::forward<Args>(args)...);
        // Taken before the move, which leaves object empty, and while the type is still T:
        // m_objects knows its entries only as FakeBase.
        T* raw = object.get();
        // When the vector grows it moves the unique_ptrs and not the fakes, so pointers handed out
        // earlier stay valid.
        m_objects.push_back(std::move(object));
        return raw;
    }

private:
    // The one owner of the fakes. Being declared last it is destroyed first, while the log and the
    // lists still exist. Code under test has to make its final Release calls before that, because
    // they run on these objects.
    std::vector<std::unique_ptr<FakeBase>> m_objects;
};

namespace recording {
// Turns one argument into log text. Numbers are written in decimal, and flags passed as a DWORD
// come out as their combined value, such as 3 for 1 | 2.
template <typename T>
void Append(std::ostringstream& out, const T& value) {
    // Addresses differ from run to run, so writing them would make expected strings impossible;
    // null or not is what a test can compare. The tests must be if constexpr, since comparing a
    // float or a structure with nullptr wouldn't compile even in a branch never taken.
    if constexpr (std::is_pointer_v<T>)
        out << (value == nullptr ? "null" : "ptr");
    else if constexpr (std::is_enum_v<T>)
        out << static_cast<long long>(value);
    else
        out << value;
}
}  // namespace recording

// Joins kind, name and arguments into one line: for the kind "Surface", Record("WjReadBits", p,
// 64) with a non-null p gives "Surface.WjReadBits(ptr, 64)". Without arguments the fold is empty
// and the brackets stay, as in "Surface.UnlockRect()".
template <typename... Args>
void FakeBase::Record(const char* name, const Args&... args) {
    std::ostringstream out;
    out << m_kind << "." << name << "(";
    // Counts the arguments written so far, so that the first gets no separator and each later one
    // gets ", " before it. The fold uses the comma operator, which fixes the order from left to
    // right.
    int index = 0;
    ((out << (index++ == 0 ? "" : ", "), recording::Append(out, args)), ...);
    out << ")";
    // Appended at the end, so positions in calls give the order of calls across all the fakes of
    // one owner.
    m_owner->calls.push_back(out.str());
}

}  // namespace wjtest
