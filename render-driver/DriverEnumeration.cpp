/*
 * Asks Direct3D 9 what each adapter can do and picks starting settings for full screen and for a
 * window. Initialize creates the interface and runs Enumerate, which builds a tree of adapters,
 * their devices and each device's usable format combinations; the two choosers then walk that
 * tree. The settings point into the tree instead of copying it, so they must be reset whenever the
 * lists are destroyed. Several choosers' picks are simply a list's first entry, so the order of
 * the constant tables below decides the defaults.
 */
#include "render-driver/DriverEnumeration.h"

#include <algorithm>

#include "render-driver/DriverHeap.h"
#include "render-driver/DriverNew.h"
#include "render-driver/DriverState.h"

namespace {

// Owns the whole tree; the adapterInfo, deviceInfo and deviceCombo pointers in g_settings refer
// into it and dangle once DestroyLists runs.
DriverEnumeration g_enumeration;
DriverSettings g_settings;

struct DepthStencilFormat {
    D3DFORMAT format;
    int depthBits;
    int stencilBits;
};
// Order matters: formats that pass the checks are listed in this order and the choosers take the
// first. With no minimums D16 wins where it is supported; a minimum of 8 stencil bits leaves only
// D24S8.
constexpr DepthStencilFormat kDepthStencilFormats[] = {
    {D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24X8, 24, 0},
    {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0},
};
constexpr D3DFORMAT kAllowedAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,
                                                D3DFMT_A2R10G10B10};
// Tried in this order for each adapter format, so it also sets the order of the combos the
// choosers scan.
constexpr D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                            D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
// HAL comes first, so a choice among otherwise equal combos of one adapter falls on hardware.
constexpr D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
// The windowed choice takes the first interval kept: IMMEDIATE where the caps offer it, otherwise
// DEFAULT.
constexpr DWORD kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                       D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                       D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};

// Hardware and mixed vertex processing need vertex shader 1.0; software
// processing is always accepted.
bool ConfirmDevice(const D3DCAPS9& caps, int vertexProcessingType) noexcept {
    DWORD flags = BehaviourFlagsOf(vertexProcessingType);
    // Pure hardware processing carries the hardware flag too, so it has to pass the same shader
    // test.
    if ((flags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0)
        return caps.VertexShaderVersion >= 0xFFFE0100u;
    return true;
}

// Orders by width, then height, format and refresh rate: 800x600 at 60 Hz, 800x600 at 75 Hz, then
// 1024x768. ChooseFullScreen relies on this when it takes the last mode of a width. The comparison
// is strict, so equal modes are never swapped.
bool ModeLess(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) noexcept {
    if (a.Width != b.Width) return a.Width < b.Width;
    if (a.Height != b.Height) return a.Height < b.Height;
    if (a.Format != b.Format) return a.Format < b.Format;
    return a.RefreshRate < b.RefreshRate;
}

// Sorts a value array of display modes in place (insertion sort: the lists are short).
void SortModes(DriverArray& modes) noexcept {
    for (std::size_t i = 1; i < modes.Count(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            auto* a = static_cast<D3DDISPLAYMODE*>(modes.At(j - 1));
            auto* b = static_cast<D3DDISPLAYMODE*>(modes.At(j));
            // Everything before j is already sorted, so the first pair in order ends the pass.
            if (!ModeLess(*b, *a)) break;
            std::swap(*a, *b);
        }
    }
}

// Fills the combination's lists; false (E_OUTOFMEMORY in *error on an
// allocation failure) when a required list stays empty.
bool FillCombo(DriverEnumeration& e, const DeviceInfo& info, DeviceCombo& combo, HRESULT* error) noexcept {
    IDirect3D9* d3d = e.d3d;
    // The error sticks: once *error holds E_OUTOFMEMORY each further add reports false. The caller
    // must therefore start it at D3D_OK.
    auto add = [error](DriverArray& list, const void* entry) {
        if (list.Add(entry) == E_OUTOFMEMORY) *error = E_OUTOFMEMORY;
        return *error == D3D_OK;
    };
    for (const DepthStencilFormat& ds : kDepthStencilFormats) {
        if (ds.depthBits < e.minDepthBits || ds.stencilBits < e.minStencilBits) continue;
        // Two separate questions: whether the format exists as a depth-stencil surface under this
        // adapter format, and, below, whether it can be paired with this back buffer.
        if (d3d->CheckDeviceFormat(combo.adapterOrdinal, combo.deviceType, combo.adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                   D3DRTYPE_SURFACE, ds.format) < 0)
            continue;
        if (d3d->CheckDepthStencilMatch(combo.adapterOrdinal, combo.deviceType, combo.adapterFormat,
                                        combo.backBufferFormat, ds.format) < 0)
            continue;
        if (!add(combo.depthStencilFormats, &ds.format)) return false;
    }
    // An empty list is accepted when no depth buffer is used; otherwise the choosers may read
    // entry 0 without checking.
    if (e.usesDepthBuffer && combo.depthStencilFormats.Count() == 0) return false;

    for (DWORD type = D3DMULTISAMPLE_NONE; type <= D3DMULTISAMPLE_16_SAMPLES; ++type) {
        DWORD quality = 0;
        auto sampleType = static_cast<D3DMULTISAMPLE_TYPE>(type);
        if (d3d->CheckDeviceMultiSampleType(combo.adapterOrdinal, combo.deviceType, combo.backBufferFormat,
                                            combo.windowed, sampleType, &quality) < 0)
            continue;
        // Types and qualities are parallel lists: entry i of one belongs to entry i of the other,
        // so they must be added to together. The quality is the number of levels the device offers
        // for that type.
        if (!add(combo.multiSampleTypes, &sampleType) || !add(combo.multiSampleQualities, &quality)) return false;
    }
    if (combo.multiSampleTypes.Count() == 0) return false;

    // Sample types were tested against the back buffer alone. A depth format that cannot be
    // multisampled the same way does not reject the combo; the pair is recorded as a conflict for
    // whoever selects both.
    for (std::size_t d = 0; d < combo.depthStencilFormats.Count(); ++d) {
        D3DFORMAT depth = combo.depthStencilFormats.ValueAt<D3DFORMAT>(d);
        for (std::size_t m = 0; m < combo.multiSampleTypes.Count(); ++m) {
            auto sampleType = combo.multiSampleTypes.ValueAt<D3DMULTISAMPLE_TYPE>(m);
            if (d3d->CheckDeviceMultiSampleType(combo.adapterOrdinal, combo.deviceType, depth, combo.windowed,
                                                sampleType, nullptr) >= 0)
                continue;
            DWORD conflict[2] = {static_cast<DWORD>(depth), static_cast<DWORD>(sampleType)};
            if (!add(combo.conflicts, conflict)) return false;
        }
    }

    // Four is the most that can be added: pure, hardware, mixed and software. They go in from most
    // to least hardware work, and the choosers take the first one confirmed.
    int types[4];
    int typeCount = 0;
    if ((info.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0) {
        if ((info.caps.DevCaps & D3DDEVCAPS_PUREDEVICE) != 0) types[typeCount++] = kPureHardwareVertexProcessing;
        types[typeCount++] = kHardwareVertexProcessing;
        if (e.usesMixedVertexProcessing) types[typeCount++] = kMixedVertexProcessing;
    }
    // Software processing needs no capability and passes ConfirmDevice, so a device without
    // hardware transform still gets an entry.
    types[typeCount++] = kSoftwareVertexProcessing;
    for (int i = 0; i < typeCount; ++i) {
        if (ConfirmDevice(info.caps, types[i]) && !add(combo.vertexProcessingTypes, &types[i])) return false;
    }
    if (combo.vertexProcessingTypes.Count() == 0) return false;

    for (DWORD interval : kPresentIntervals) {
        bool multiple = interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                        interval == D3DPRESENT_INTERVAL_FOUR;
        // Direct3D 9 allows waiting for two or more refreshes only in full screen.
        if (combo.windowed && multiple) continue;
        // DEFAULT is zero, so a bit test against the caps would reject it; it is let through
        // without one. That also keeps the list from ending up empty.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && (info.caps.PresentationIntervals & interval) == 0) continue;
        if (!add(combo.presentIntervals, &interval)) return false;
    }
    return true;
}

// Tries each adapter format with each back buffer, first full screen and then windowed, and keeps
// the combinations that FillCombo can complete. After an error the combos already added stay in
// info, and the caller frees them by deleting it.
HRESULT EnumerateCombos(DriverEnumeration& e, DeviceInfo& info, const DriverArray& adapterFormats) noexcept {
    for (std::size_t f = 0; f < adapterFormats.Count(); ++f) {
        D3DFORMAT adapterFormat = adapterFormats.ValueAt<D3DFORMAT>(f);
        for (D3DFORMAT backBuffer : kBackBufferFormats) {
            if (AlphaChannelBits(backBuffer) < e.minAlphaChannelBits) continue;
            for (int windowed = 0; windowed <= 1; ++windowed) {
                if (windowed == 0 && e.requiresWindowed) continue;
                if (windowed == 1 && e.requiresFullScreen) continue;
                if (e.d3d->CheckDeviceType(info.adapterOrdinal, info.deviceType, adapterFormat, backBuffer,
                                           windowed) < 0)
                    continue;
                auto* combo = DriverNew<DeviceCombo>();
                if (combo == nullptr) return E_OUTOFMEMORY;
                combo->adapterOrdinal = info.adapterOrdinal;
                combo->deviceType = info.deviceType;
                combo->adapterFormat = adapterFormat;
                combo->backBufferFormat = backBuffer;
                combo->windowed = windowed != 0;
                HRESULT error = D3D_OK;
                // False with error still D3D_OK means the combination lacks something required and
                // is merely skipped; a set error ends the enumeration.
                if (!FillCombo(e, info, *combo, &error)) {
                    DriverDelete(combo);
                    if (error != D3D_OK) return error;
                    continue;
                }
                // The list takes ownership only when Add succeeds; until then the combo must be
                // deleted here.
                if (info.combos.Add(combo) != D3D_OK) {
                    DriverDelete(combo);
                    return E_OUTOFMEMORY;
                }
            }
        }
    }
    return D3D_OK;
}

// Adds one DeviceInfo for each device type that answers and has at least one usable combo.
HRESULT EnumerateDevices(DriverEnumeration& e, AdapterInfo& adapter, const DriverArray& adapterFormats) noexcept {
    for (D3DDEVTYPE type : kDeviceTypes) {
        auto* info = DriverNew<DeviceInfo>();
        if (info == nullptr) return E_OUTOFMEMORY;
        info->adapterOrdinal = adapter.adapterOrdinal;
        info->deviceType = type;
        // A type that is not available, such as SW with no software device registered, is passed
        // over and is not an error.
        if (e.d3d->GetDeviceCaps(adapter.adapterOrdinal, type, &info->caps) < 0) {
            DriverDelete(info);
            continue;
        }
        HRESULT result = EnumerateCombos(e, *info, adapterFormats);
        if (result < 0) {
            DriverDelete(info);
            return result;
        }
        // Two outcomes share this branch: a device with no combos is dropped quietly, while a
        // failed Add is an out-of-memory error. The distinction is read before the delete, since
        // info is gone afterwards.
        if (info->combos.Count() == 0 || adapter.deviceInfos.Add(info) != D3D_OK) {
            bool failed = info->combos.Count() != 0;
            DriverDelete(info);
            if (failed) return E_OUTOFMEMORY;
        }
    }
    return D3D_OK;
}

// Choice of the windowed settings: the desktop's format on adapter 0, a HAL
// device preferred, best with equal adapter and back-buffer formats.
bool ChooseWindowed(DriverEnumeration& e, DriverSettings& s) noexcept {
    D3DDISPLAYMODE desktop = {};
    if (e.d3d->GetAdapterDisplayMode(0, &desktop) < 0) return false;
    AdapterInfo* bestAdapter = nullptr;
    DeviceInfo* bestDevice = nullptr;
    DeviceCombo* best = nullptr;
    for (std::size_t a = 0; a < e.adapters.Count(); ++a) {
        auto* adapter = e.adapters.PointerAt<AdapterInfo>(a);
        for (std::size_t d = 0; d < adapter->deviceInfos.Count(); ++d) {
            auto* device = adapter->deviceInfos.PointerAt<DeviceInfo>(d);
            for (std::size_t c = 0; c < device->combos.Count(); ++c) {
                auto* combo = device->combos.PointerAt<DeviceCombo>(c);
                // A window shares the desktop's display mode, so combos for another adapter format
                // are of no use.
                if (!combo->windowed || combo->adapterFormat != desktop.Format) continue;
                bool hal = combo->deviceType == D3DDEVTYPE_HAL;
                bool same = combo->adapterFormat == combo->backBufferFormat;
                // The first match is held until something better comes: any HAL combo replaces a
                // non-HAL one, and a HAL combo with equal formats ends the search. On an X8R8G8B8
                // desktop a HAL combo with an A8R8G8B8 back buffer is met first, then gives way to
                // the X8R8G8B8 one.
                if (best == nullptr || (best->deviceType != D3DDEVTYPE_HAL && hal) || (hal && same)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    best = combo;
                    if (hal && same) goto chosen;
                }
            }
        }
    }
chosen:
    if (best == nullptr) return false;
    s.windowed = true;
    DriverSettingsHalf& h = s.windowedHalf;
    h.adapterInfo = bestAdapter;
    h.deviceInfo = bestDevice;
    h.deviceCombo = best;
    h.displayMode = desktop;
    h.width = h.height = 0;
    // Entry 0 exists here and in the lists below because FillCombo rejects combos in which a
    // required list is empty.
    if (e.usesDepthBuffer) h.depthStencilFormat = best->depthStencilFormats.ValueAt<D3DFORMAT>(0);
    h.multiSampleType = best->multiSampleTypes.ValueAt<D3DMULTISAMPLE_TYPE>(0);
    h.multiSampleQuality = 0;
    h.vertexProcessingType = best->vertexProcessingTypes.ValueAt<int>(0);
    h.presentInterval = best->presentIntervals.ValueAt<DWORD>(0);
    return true;
}

// Unlike the windowed choice, each adapter is judged against its own desktop mode. False leaves
// the settings untouched, since nothing is written before a mode has been found.
bool ChooseFullScreen(DriverEnumeration& e, DriverSettings& s) noexcept {
    AdapterInfo* bestAdapter = nullptr;
    DeviceInfo* bestDevice = nullptr;
    DeviceCombo* best = nullptr;
    D3DDISPLAYMODE bestDesktop = {};
    for (std::size_t a = 0; a < e.adapters.Count(); ++a) {
        auto* adapter = e.adapters.PointerAt<AdapterInfo>(a);
        D3DDISPLAYMODE desktop = {};
        // If the call fails, desktop stays zeroed and its format matches no combo, so the adapter
        // can still be chosen but only by the weaker rules below.
        e.d3d->GetAdapterDisplayMode(adapter->adapterOrdinal, &desktop);
        for (std::size_t d = 0; d < adapter->deviceInfos.Count(); ++d) {
            auto* device = adapter->deviceInfos.PointerAt<DeviceInfo>(d);
            for (std::size_t c = 0; c < device->combos.Count(); ++c) {
                auto* combo = device->combos.PointerAt<DeviceCombo>(c);
                if (combo->windowed) continue;
                bool hal = combo->deviceType == D3DDEVTYPE_HAL;
                bool desktopFormat = combo->adapterFormat == desktop.Format;
                bool same = combo->adapterFormat == combo->backBufferFormat;
                // Ranked as: anything over nothing, HAL over other types, HAL in the desktop's
                // format over one that is not, and last HAL with desktop and back-buffer formats
                // equal, which ends the search. The current best is compared with bestDesktop, as
                // it may belong to another adapter.
                if (best == nullptr || (best->deviceType != D3DDEVTYPE_HAL && hal) ||
                    (hal && best->adapterFormat != bestDesktop.Format && desktopFormat) ||
                    (hal && desktopFormat && same)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    best = combo;
                    bestDesktop = desktop;
                    if (hal && desktopFormat && same) goto chosen;
                }
            }
        }
    }
chosen:
    if (best == nullptr) return false;
    {
        const D3DDISPLAYMODE* chosenMode = nullptr;
        const D3DDISPLAYMODE* lastOfWidth = nullptr;
        const D3DDISPLAYMODE* firstOfFormat = nullptr;
        // Looks for the desktop's exact mode, then the last mode of the desktop's width, then the
        // first of the format. With a 1280x960 desktop and modes 1024x768, 1280x720 and 1280x1024,
        // it takes 1280x1024; without the 1280 modes it takes 1024x768.
        for (std::size_t m = 0; m < bestAdapter->displayModes.Count(); ++m) {
            auto* mode = static_cast<const D3DDISPLAYMODE*>(bestAdapter->displayModes.At(m));
            if (mode->Format != best->adapterFormat) continue;
            if (firstOfFormat == nullptr) firstOfFormat = mode;
            if (mode->Width == bestDesktop.Width && mode->Height == bestDesktop.Height &&
                mode->RefreshRate == bestDesktop.RefreshRate) {
                chosenMode = mode;
                break;
            }
            if (mode->Width == bestDesktop.Width) lastOfWidth = mode;
        }
        if (chosenMode == nullptr) chosenMode = lastOfWidth != nullptr ? lastOfWidth : firstOfFormat;
        if (chosenMode == nullptr) return false;
        s.windowed = false;
        DriverSettingsHalf& h = s.fullScreenHalf;
        h.adapterInfo = bestAdapter;
        h.deviceInfo = bestDevice;
        h.deviceCombo = best;
        // Copied by value, as chosenMode points into the adapter's mode list.
        h.displayMode = *chosenMode;
        if (e.usesDepthBuffer) h.depthStencilFormat = best->depthStencilFormats.ValueAt<D3DFORMAT>(0);
        h.multiSampleType = best->multiSampleTypes.ValueAt<D3DMULTISAMPLE_TYPE>(0);
        h.multiSampleQuality = 0;
        h.vertexProcessingType = best->vertexProcessingTypes.ValueAt<int>(0);
        h.presentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }
    return true;
}

}  // namespace

// The list holds plain pointers, so the combos must be deleted one by one. Deleting an AdapterInfo
// reaches them through its devices, which is how a single delete frees a whole branch.
DeviceInfo::~DeviceInfo() {
    for (std::size_t i = 0; i < combos.Count(); ++i) DriverDelete(combos.PointerAt<DeviceCombo>(i));
}

AdapterInfo::~AdapterInfo() {
    for (std::size_t i = 0; i < deviceInfos.Count(); ++i) DriverDelete(deviceInfos.PointerAt<DeviceInfo>(i));
}

DriverEnumeration& Enumeration() noexcept { return g_enumeration; }
DriverSettings& Settings() noexcept { return g_settings; }

// An unknown type gives 0, which names no vertex processing mode at all.
DWORD BehaviourFlagsOf(int vertexProcessingType) noexcept {
    switch (vertexProcessingType) {
        case kSoftwareVertexProcessing: return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        case kMixedVertexProcessing: return D3DCREATE_MIXED_VERTEXPROCESSING;
        case kHardwareVertexProcessing: return D3DCREATE_HARDWARE_VERTEXPROCESSING;
        case kPureHardwareVertexProcessing: return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
        default: return 0;
    }
}

// Gives the narrowest colour channel where they differ: R5G6B5 counts as 5 and R3G3B2 as 2. An
// unlisted format gives 0 and so fails any positive minimum.
int ColourChannelBits(D3DFORMAT format) noexcept {
    switch (format) {
        case D3DFMT_R8G8B8: case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 8;
        case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: return 5;
        case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: return 4;
        case D3DFMT_R3G3B2: case D3DFMT_A8R3G3B2: return 2;
        case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 10;
        default: return 0;
    }
}

// The X formats fall to 0, as their spare bits hold no alpha; a positive minimum therefore removes
// X8R8G8B8 back buffers.
int AlphaChannelBits(D3DFORMAT format) noexcept {
    switch (format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_A8R3G3B2: return 8;
        case D3DFMT_A1R5G5B5: return 1;
        case D3DFMT_A4R4G4B4: return 4;
        case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: return 2;
        default: return 0;
    }
}

// The adapters must be deleted before the array lets its pointers go. Pointers held in the
// settings are not cleared here.
void DriverEnumeration::DestroyLists() noexcept {
    for (std::size_t i = 0; i < adapters.Count(); ++i) DriverDelete(adapters.PointerAt<AdapterInfo>(i));
    adapters.Destroy();
    allowedAdapterFormats.Destroy();
}

// Rebuilds the tree from nothing and needs d3d set beforehand. When it fails partway, the adapters
// already added stay in the list until DestroyLists is called.
HRESULT DriverEnumeration::Enumerate() noexcept {
    if (d3d == nullptr) return E_FAIL;
    DestroyLists();
    for (D3DFORMAT format : kAllowedAdapterFormats) {
        if (allowedAdapterFormats.Add(&format) != D3D_OK) return E_OUTOFMEMORY;
    }
    // The distinct formats among the accepted modes of one adapter. Many modes share a format, and
    // without this check each combo would be built once per mode. It is cleared for each adapter.
    DriverArray formatsSeen = DriverArray::Values(sizeof(D3DFORMAT));
    UINT adapterCount = d3d->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapterCount; ++ordinal) {
        auto* adapter = DriverNew<AdapterInfo>();
        if (adapter == nullptr) return E_OUTOFMEMORY;
        adapter->adapterOrdinal = ordinal;
        d3d->GetAdapterIdentifier(ordinal, 0, &adapter->identifier);
        formatsSeen.Clear();
        for (std::size_t f = 0; f < allowedAdapterFormats.Count(); ++f) {
            D3DFORMAT format = allowedAdapterFormats.ValueAt<D3DFORMAT>(f);
            UINT modeCount = d3d->GetAdapterModeCount(ordinal, format);
            for (UINT m = 0; m < modeCount; ++m) {
                D3DDISPLAYMODE mode = {};
                if (d3d->EnumAdapterModes(ordinal, format, m, &mode) < 0) continue;
                if (mode.Width < static_cast<UINT>(minFullScreenWidth) ||
                    mode.Height < static_cast<UINT>(minFullScreenHeight) ||
                    ColourChannelBits(mode.Format) < minColourChannelBits)
                    continue;
                if (adapter->displayModes.Add(&mode) != D3D_OK ||
                    (!formatsSeen.Contains(&mode.Format) && formatsSeen.Add(&mode.Format) != D3D_OK)) {
                    DriverDelete(adapter);
                    return E_OUTOFMEMORY;
                }
            }
        }
        // Must come before the choosers run, because the full-screen mode search depends on
        // ascending order.
        SortModes(adapter->displayModes);
        HRESULT result = EnumerateDevices(*this, *adapter, formatsSeen);
        if (result < 0) {
            DriverDelete(adapter);
            return result;
        }
        // Covers an adapter whose modes all fall below the minimums: no formats are seen, so no
        // combos and no devices result.
        if (adapter->deviceInfos.Count() == 0) {
            DriverDelete(adapter);
            continue;
        }
        if (adapters.Add(adapter) != D3D_OK) {
            DriverDelete(adapter);
            return E_OUTOFMEMORY;
        }
    }
    return D3D_OK;
}

// Returns 1 when at least one of the two choices succeeded, otherwise -1 with settings and lists
// emptied.
int Initialize() noexcept {
    DriverEnumeration& e = g_enumeration;
    // Reset before the lists go, so the settings never point at deleted entries.
    g_settings = DriverSettings{};
    e.DestroyLists();
    IDirect3D9* d3d = g_driverDirect3DCreate(kDriverSdkVersion);
    if (d3d == nullptr) return -1;
    // Makes FillCombo demand a depth format and the choosers store one, so it has to be set before
    // Enumerate.
    e.usesDepthBuffer = true;
    e.d3d = d3d;
    bool chosen = false;
    if (e.Enumerate() >= 0) {
        bool fullScreen = ChooseFullScreen(e, g_settings);
        // Runs second and sets the windowed flag, so when both choices succeed the settings start
        // out windowed with the full-screen half filled in as well.
        bool windowed = ChooseWindowed(e, g_settings);
        chosen = fullScreen || windowed;
    }
    // The tree holds only copied data and needs the interface no longer. Clearing the pointer
    // makes a later Enumerate return E_FAIL instead of using a released object.
    d3d->Release();
    e.d3d = nullptr;
    if (!chosen) {
        g_settings = DriverSettings{};
        e.DestroyLists();
        return -1;
    }
    return 1;
}
