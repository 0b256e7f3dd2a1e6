// What Initialize learns from Direct3D: the usable adapters, their display
// modes, device types and device combinations, and the windowed and
// full-screen settings chosen from them, which every CreateView uses.
#pragma once

#include "render-driver/DriverArray.h"

// Vertex processing types.
constexpr int kSoftwareVertexProcessing = 0;
constexpr int kMixedVertexProcessing = 1;
constexpr int kHardwareVertexProcessing = 2;
constexpr int kPureHardwareVertexProcessing = 3;

struct DeviceCombo {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
    DriverArray depthStencilFormats = DriverArray::Values(sizeof(D3DFORMAT));
    DriverArray multiSampleTypes = DriverArray::Values(sizeof(D3DMULTISAMPLE_TYPE));
    DriverArray multiSampleQualities = DriverArray::Values(sizeof(DWORD));
    DriverArray conflicts = DriverArray::Values(2 * sizeof(DWORD));
    DriverArray vertexProcessingTypes = DriverArray::Values(sizeof(int));
    DriverArray presentIntervals = DriverArray::Values(sizeof(DWORD));
};

struct DeviceInfo {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps = {};
    DriverArray combos = DriverArray::Pointers();  // DeviceCombo*
    ~DeviceInfo();
};

struct AdapterInfo {
    UINT adapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier = {};
    DriverArray displayModes = DriverArray::Values(sizeof(D3DDISPLAYMODE));
    DriverArray deviceInfos = DriverArray::Pointers();  // DeviceInfo*
    ~AdapterInfo();
};

struct DriverSettingsHalf {
    AdapterInfo* adapterInfo = nullptr;
    DeviceInfo* deviceInfo = nullptr;
    DeviceCombo* deviceCombo = nullptr;
    D3DDISPLAYMODE displayMode = {};
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
    DWORD multiSampleQuality = 0;
    int vertexProcessingType = 0;
    DWORD presentInterval = 0;
    int width = 0;
    int height = 0;
};

struct DriverSettings {
    bool windowed = false;
    DriverSettingsHalf windowedHalf;
    DriverSettingsHalf fullScreenHalf;
    // The half CreateView uses.
    const DriverSettingsHalf& Active() const noexcept { return windowed ? windowedHalf : fullScreenHalf; }
};

struct DriverEnumeration {
    IDirect3D9* d3d = nullptr;
    DriverArray adapters = DriverArray::Pointers();  // AdapterInfo*
    int minFullScreenWidth = 640;
    int minFullScreenHeight = 480;
    int minColourChannelBits = 5;
    int minAlphaChannelBits = 0;
    int minDepthBits = 15;
    int minStencilBits = 0;
    bool usesDepthBuffer = false;
    bool usesMixedVertexProcessing = false;
    bool requiresWindowed = false;
    bool requiresFullScreen = false;
    DriverArray allowedAdapterFormats = DriverArray::Values(sizeof(D3DFORMAT));

    ~DriverEnumeration() { DestroyLists(); }
    // Frees every adapter, device info and combination with their lists.
    void DestroyLists() noexcept;
    // Fills the lists from d3d; E_FAIL without d3d, E_OUTOFMEMORY when an
    // allocation fails.
    HRESULT Enumerate() noexcept;
};

DriverEnumeration& Enumeration() noexcept;
DriverSettings& Settings() noexcept;

// The D3DCREATE behaviour flags of a vertex processing type (0 for others).
DWORD BehaviourFlagsOf(int vertexProcessingType) noexcept;
// Colour bits per channel and alpha bits of a format (0 for others).
int ColourChannelBits(D3DFORMAT format) noexcept;
int AlphaChannelBits(D3DFORMAT format) noexcept;

// Slots.
int Initialize() noexcept;
int Shutdown() noexcept;
