// Drawing by material kind: for every built-in kind code its vertex format,
// its texture-stage set-up, which draw texture goes to which stage, the
// stride and streams of its render sets, and the per-stage texture cache.
// Whole codes are compared; the families below group codes that differ only
// in surface and side bits, and a code of no family behaves as family X.
#include <cstdint>

#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverMaterialKinds.h"
#include "render-driver/DriverRecords.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

using namespace driver_kinds;

// Texture sources of a binding: the four draw textures, then the
// environment texture and the second environment texture.
enum Source : std::uint8_t { kDt0, kDt1, kDt2, kDt3, kEnv, kEnv2 };
// What of the source's record is bound.
enum Bound : std::uint8_t {
    kPlain,       // its texture
    kReflection,  // its cube render target; nothing when it has none. A reflection
                  // is never required: without an environment the polygon is
                  // still drawn with its own textures, not left as a hole.
    kCubeOrPlain  // its cube render target when it has one, else its texture
};

// One texture of a draw. When the texture has no device record, an optional binding is skipped,
// while a required one makes BindAndDraw return 0 without drawing.
struct Binding {
    std::uint8_t stage;  // fixed stage, or the 1-based stage argument of the shader slot
    Source source;
    bool optional;
    Bound bound;
};

// How one slot draws a family; stride 0: the slot does not accept it.
struct DrawForm {
    // Bytes per vertex in stream 0.
    std::uint8_t stride;
    // Just the first count bindings are read; the remaining ones are zero-filled.
    std::uint8_t count;
    // Five is the longest list in the table, the shader form of family S. A longer one needs a
    // larger array.
    Binding bindings[5];
    // Also feeds the render set's tangent buffer, if it has one, to stream 1.
    bool stream1;
};

// Ties together the states and the two draw forms of a family. The forms can differ: family G
// binds one texture in the fixed draw, but two textures and the tangent stream in the shader draw.
struct FamilyForm {
    Family family;
    // Passed to SetFVF. For family A, 0x112 is a position, a normal and one coordinate pair, 12 +
    // 12 + 8 = 32 bytes, which equals its stride. 0x212 adds a second pair, giving the 40 bytes of
    // family C.
    DWORD fvf;  // 0: none
    StageSet stages;
    DrawForm fixed;
    // Stages after 0 of the fixed draw are bound every time, not through the cache.
    bool fixedRebinds;
    DrawForm shader;
};

// The defaults describe the common case, a required texture bound as it is, so the table rows
// spell out just the exceptions.
constexpr Binding B(int stage, Source source, bool optional = false, Bound bound = kPlain) {
    return Binding{static_cast<std::uint8_t>(stage), source, optional, bound};
}
constexpr DrawForm kNone = {0, 0, {}, false};

// One row per family, in the order of the Family enumeration.
constexpr FamilyForm kFamilies[] = {
    {kFamilyA, 0x112, kOneTexture, {32, 1, {B(0, kDt0)}, false}, false, {32, 1, {B(1, kDt0)}, true}},
    {kFamilyB, 0x112, kOneTexture, {32, 1, {B(0, kDt0)}, false}, false, kNone},
    {kFamilyC, 0x212, kTwoTexturesLit, {40, 2, {B(0, kDt0), B(1, kDt1, true)}, false}, false,
     {40, 2, {B(1, kDt0), B(2, kDt1)}, true}},
    {kFamilyD, 0, kTwoTexturesUnlit, kNone, false, kNone},
    {kFamilyE, 0x212, kOneTextureShadow, {40, 2, {B(0, kDt0), B(1, kDt3)}, false}, true,
     {40, 2, {B(1, kDt0), B(4, kDt3)}, false}},
    {kFamilyF, 0x312, kTwoTexturesShadow, {48, 3, {B(0, kDt0), B(1, kDt1), B(2, kDt3)}, false}, true,
     {48, 3, {B(1, kDt0), B(4, kDt3), B(2, kDt1)}, false}},
    {kFamilyG, 0x212, kOneTexture, {40, 1, {B(0, kDt0)}, false}, false, {40, 2, {B(1, kDt0), B(3, kDt2)}, true}},
    {kFamilyH, 0x312, kTwoTexturesLit, {48, 2, {B(0, kDt0), B(1, kDt1)}, false}, false,
     {48, 3, {B(1, kDt0), B(2, kDt1), B(3, kDt2)}, true}},
    {kFamilyI, 0x312, kOneTextureShadow, {48, 2, {B(0, kDt0), B(1, kDt3)}, false}, true,
     {48, 3, {B(1, kDt0), B(4, kDt3), B(3, kDt2)}, true}},
    {kFamilyJ, 0x412, kTwoTexturesShadow, {56, 3, {B(0, kDt0), B(1, kDt1), B(2, kDt3)}, false}, true,
     {56, 4, {B(1, kDt0), B(2, kDt1), B(4, kDt3), B(3, kDt2)}, true}},
    {kFamilyK, 0x112, kOneTexture, {32, 1, {B(0, kDt0)}, false}, false,
     {32, 3, {B(3, kDt2), B(5, kEnv, false, kCubeOrPlain), B(6, kEnv2, true, kCubeOrPlain)}, true}},
    {kFamilyL, 0x112, kOneTexture, {32, 1, {B(0, kDt0)}, false}, false,
     {32, 2, {B(1, kDt0), B(5, kEnv, true, kReflection)}, false}},
    {kFamilyM, 0x212, kTwoTexturesLit, {40, 2, {B(0, kDt0), B(1, kDt1, true)}, false}, false,
     {40, 3, {B(1, kDt0), B(2, kDt1), B(5, kEnv, true, kReflection)}, false}},
    {kFamilyN, 0x212, kOneTextureShadow, {40, 2, {B(0, kDt0), B(1, kDt3)}, false}, true,
     {40, 3, {B(1, kDt0), B(4, kDt3), B(5, kEnv, true, kReflection)}, false}},
    {kFamilyO, 0x312, kTwoTexturesShadow, {48, 3, {B(0, kDt0), B(1, kDt1), B(2, kDt3)}, false}, true,
     {48, 4, {B(1, kDt0), B(4, kDt3), B(2, kDt1), B(5, kEnv, true, kReflection)}, false}},
    {kFamilyP, 0x112, kOneTexture, {40, 1, {B(0, kDt0)}, false}, false,
     {40, 3, {B(1, kDt0), B(3, kDt2), B(5, kEnv, true, kReflection)}, true}},
    {kFamilyQ, 0x312, kTwoTexturesLit, {48, 2, {B(0, kDt0), B(1, kDt1)}, false}, false,
     {48, 4, {B(1, kDt0), B(2, kDt1), B(3, kDt2), B(5, kEnv, true, kReflection)}, true}},
    {kFamilyR, 0x312, kOneTextureShadow, {48, 2, {B(0, kDt0), B(1, kDt3)}, false}, true,
     {48, 4, {B(1, kDt0), B(3, kDt2), B(4, kDt3), B(5, kEnv, true, kReflection)}, true}},
    {kFamilyS, 0x412, kTwoTexturesShadow, {56, 3, {B(0, kDt0), B(1, kDt1), B(2, kDt3)}, false}, true,
     {56, 5, {B(1, kDt0), B(2, kDt1), B(3, kDt2), B(4, kDt3), B(5, kEnv, true, kReflection)}, true}},
    {kFamilyT, 0, kNoStages, kNone, false, {32, 2, {B(1, kDt0), B(5, kEnv, true, kReflection)}, false}},
    {kFamilyU, 0, kNoStages, kNone, false, kNone},
    {kFamilyV, 0, kNoStages, {32, 1, {B(0, kDt0)}, false}, false, {32, 1, {B(1, kDt0)}, false}},
    {kFamilyW, 0x112, kOneTexture, {32, 1, {B(0, kDt0)}, false}, false, {32, 1, {B(1, kDt0)}, true}},
    {kFamilyX, 0, kNoStages, kNone, false, kNone},
};
// Checks the number of rows, not their order. FormOf uses the Family value as the index, so a
// misplaced row would compile and give kinds another family's form.
static_assert(sizeof(kFamilies) / sizeof(kFamilies[0]) == kFamilyCount);

struct CodeFamily {
    std::uint32_t code;
    Family family;
};

// A code must be listed to get its family, since no bits are masked off: 0x1205 is family E, but
// 0x1105 is absent and ends up in family X. No code occurs twice, so the order of the entries does
// not matter.
constexpr CodeFamily kCodes[] = {
    {0x1001, kFamilyA}, {0x1101, kFamilyA}, {0x1201, kFamilyA}, {0x1301, kFamilyA}, {0x1401, kFamilyA},
    {0x1501, kFamilyA}, {0x1, kFamilyB}, {0x101, kFamilyB}, {0x201, kFamilyB}, {0x301, kFamilyB},
    {0x401, kFamilyB}, {0x501, kFamilyB}, {0x1003, kFamilyC}, {0x1103, kFamilyC}, {0x1203, kFamilyC},
    {0x1303, kFamilyC}, {0x1403, kFamilyC}, {0x1503, kFamilyC}, {0x3, kFamilyD}, {0x103, kFamilyD},
    {0x203, kFamilyD}, {0x303, kFamilyD}, {0x403, kFamilyD}, {0x503, kFamilyD}, {0x1005, kFamilyE},
    {0x1205, kFamilyE}, {0x1405, kFamilyE}, {0x1007, kFamilyF}, {0x1207, kFamilyF}, {0x1407, kFamilyF},
    {0x1009, kFamilyG}, {0x1209, kFamilyG}, {0x1409, kFamilyG}, {0x100B, kFamilyH}, {0x120B, kFamilyH},
    {0x140B, kFamilyH}, {0x100D, kFamilyI}, {0x120D, kFamilyI}, {0x140D, kFamilyI}, {0x100F, kFamilyJ},
    {0x120F, kFamilyJ}, {0x140F, kFamilyJ}, {0x11001, kFamilyK}, {0x21001, kFamilyK}, {0x1011, kFamilyL},
    {0x1211, kFamilyL}, {0x1411, kFamilyL}, {0x1013, kFamilyM}, {0x1213, kFamilyM}, {0x1413, kFamilyM},
    {0x1015, kFamilyN}, {0x1215, kFamilyN}, {0x1415, kFamilyN}, {0x1017, kFamilyO}, {0x1217, kFamilyO},
    {0x1417, kFamilyO}, {0x1019, kFamilyP}, {0x1219, kFamilyP}, {0x1419, kFamilyP}, {0x101B, kFamilyQ},
    {0x121B, kFamilyQ}, {0x141B, kFamilyQ}, {0x101D, kFamilyR}, {0x121D, kFamilyR}, {0x141D, kFamilyR},
    {0x101F, kFamilyS}, {0x121F, kFamilyS}, {0x141F, kFamilyS}, {0x10001011, kFamilyT},
    {0x10001411, kFamilyT}, {0x10001001, kFamilyU}, {0x10001401, kFamilyU}, {0x10001005, kFamilyU},
    {0x10001405, kFamilyU}, {0x10001015, kFamilyU}, {0x10001415, kFamilyU}, {0x10001045, kFamilyU},
    {0x10001055, kFamilyU}, {0x20001001, kFamilyV}, {0x40000004, kFamilyW}, {0x40000001, kFamilyX},
    {0x40000002, kFamilyX}, {0x40000003, kFamilyX},
};

// Valid for unknown codes too: they get the row of family X, which has no vertex format, no stage
// set and no draw form.
const FamilyForm& FormOf(std::uint32_t kind) noexcept { return kFamilies[FamilyOf(kind)]; }

// ---- Stage sets -------------------------------------------------------------

struct StageLine {
    // -1: no coordinate index; -2: the stage is only disabled.
    int coordinates;
    // Handed to the device as they stand; for a disabled stage SetStageLine does not read them.
    DWORD colourArg1, colourArg2, colourOp, alphaArg1, alphaArg2, alphaOp;
};

constexpr StageLine kDisabled = {-2, 0, 0, 0, 0, 0, 0};
// Lays the second texture over the first by the second one's alpha: at alpha 0.25 the result is a
// quarter second and three quarters first. The alpha of stage 0 is passed on unchanged, and the
// vertices need a second coordinate pair.
constexpr StageLine kBlendSecond = {1,        D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_BLENDTEXTUREALPHA,
                                    D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2};
// Multiplies the vertex colour in after the blend, so the light falls on the combined textures and
// not just on the first. The alpha operation selects its second argument, so no texture is needed
// at this stage.
constexpr StageLine kLightLast = {-1,       D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_MODULATE,
                                  D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2};

// Indexed by the StageSet value, so the rows must keep the order of that enumeration. kNoStages
// has no row here and has to be tested before indexing.
constexpr StageLine kStageSets[][4] = {
    // kOneTexture
    {{0, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1},
     kDisabled, kDisabled, kDisabled},
    // kTwoTexturesLit
    {{0, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1},
     kBlendSecond, kLightLast, kDisabled},
    // kTwoTexturesUnlit
    {{0, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1},
     kBlendSecond, kDisabled, kDisabled},
    // kOneTextureShadow
    {{0, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1},
     {1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2},
     kDisabled, kDisabled},
    // kTwoTexturesShadow
    {{0, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1},
     kBlendSecond,
     {2, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2},
     kLightLast},
};

void SetStageLine(IDirect3DDevice9* device, DWORD stage, const StageLine& line) noexcept {
    if (line.coordinates == -2) {
        // Disabling the colour operation also ends the chain for the stages above, so the
        // remaining states can be left alone.
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        return;
    }
    // With -1 the stage keeps the coordinate index it had, which is harmless because such a line
    // uses no texture in its result.
    if (line.coordinates >= 0)
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, static_cast<DWORD>(line.coordinates));
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, line.colourArg1);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, line.colourArg2);
    device->SetTextureStageState(stage, D3DTSS_COLOROP, line.colourOp);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, line.alphaArg1);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, line.alphaArg2);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, line.alphaOp);
}

// ---- Drawing ----------------------------------------------------------------

DriverResource* Present(CTexture* texture) noexcept {
    // Gives null both for a missing texture and for one without a device record, so callers have a
    // single case to handle.
    return texture != nullptr ? texture->m_driverResource : nullptr;
}

// The pointer is returned without an added reference and stays owned by the record.
IDirect3DBaseTexture9* DeviceTexture(const DriverResource& resource, Bound bound) noexcept {
    switch (bound) {
    case kReflection:
        return resource.cubeTexture;
    case kCubeOrPlain:
        if (resource.cubeTexture != nullptr) return resource.cubeTexture;
        return resource.texture;
    case kPlain:
        break;
    }
    return resource.texture;
}

// Binds through the texture cache (no device call when the stage already
// holds the record) or every time.
void Bind(IDirect3DDevice9* device, int stage, DriverResource* resource, Bound bound, bool everyTime) noexcept {
    SyncStageCaches();
    IDirect3DBaseTexture9* texture = DeviceTexture(*resource, bound);
    if (texture == nullptr) return;  // a reflection without its cube target binds nothing
    DriverState& state = Driver();
    // Stages outside 0 to 7 have no cache entry, so their textures are set on the device on each
    // call.
    if (stage >= 0 && stage < 8) {
        if (!everyTime && state.textureCache[stage] == resource) return;
        // Written on forced binds too, so the cache keeps describing the device. It comes after
        // the null test above: when nothing is bound, the stage keeps both its old texture and its
        // old entry.
        state.textureCache[stage] = resource;
    }
    device->SetTexture(static_cast<DWORD>(stage), texture);
}

// The device of the current view when the render set can be drawn from its
// buffers; null otherwise.
IDirect3DDevice9* DrawDevice(const SRenderSet* set) noexcept {
    // Sets without a driver record, or with just one of the two buffers, are turned away here;
    // both draw slots then return 0.
    if (set == nullptr || set->m_driverRecord == nullptr) return nullptr;
    const DriverVIB& vib = *set->m_driverRecord;
    if (vib.vertexBuffer == nullptr || vib.indexBuffer == nullptr) return nullptr;
    return CurrentDeviceInterface();
}

// Expects a set that passed DrawDevice, as the record and its buffers are used without a test.
// Returns the number of triangles, which becomes the result of the draw slots.
int DrawBuffers(IDirect3DDevice9* device, const SRenderSet& set, UINT stride, bool stream1) noexcept {
    const DriverVIB& vib = *set.m_driverRecord;
    device->SetStreamSource(0, vib.vertexBuffer, 0, stride);
    device->SetIndices(vib.indexBuffer);
    // Without a tangent buffer the draw still goes ahead and stream 1 is left as it was.
    if (stream1 && vib.tangentBuffer != nullptr) device->SetStreamSource(1, vib.tangentBuffer, 0, 12);
    // Indices beyond the last full triangle are dropped: 100 indices give 33 triangles.
    const int triangles = set.m_indexCount / 3;
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(set.m_vertexCount), 0,
                                 static_cast<UINT>(triangles));
    return triangles;
}

// Binds the form's textures (stage numbers through `stages` when given) and
// draws; 0 when a required texture is missing.
int BindAndDraw(IDirect3DDevice9* device, const SRenderSet& set, const DrawForm& form, CTexture* const textures[6],
                const int* stages, bool rebindAfterFirst) noexcept {
    // Textures are bound in table order. If a required one turns out to be missing, those before
    // it stay bound and stay in the cache, so the next draw can still rely on the cache.
    for (int i = 0; i < form.count; ++i) {
        const Binding& binding = form.bindings[i];
        DriverResource* resource = Present(textures[binding.source]);
        if (resource == nullptr) {
            if (binding.optional) continue;
            return 0;
        }
        // Table stages count from 1 when a stage list is given: a binding for stage 4 with stage4
        // = 6 goes to device stage 6. In the fixed draw the table's number is the device stage
        // itself.
        const int stage = stages != nullptr ? stages[binding.stage - 1] : binding.stage;
        // In family E's fixed draw, for example, texture 0 goes through the cache, while texture 3
        // on stage 1 is set on each draw.
        Bind(device, stage, resource, binding.bound, rebindAfterFirst && i > 0);
    }
    return DrawBuffers(device, set, form.stride, form.stream1);
}

}  // namespace

namespace driver_kinds {

Family FamilyOf(std::uint32_t kind) noexcept {
    for (const CodeFamily& entry : kCodes) {
        // The whole code has to match; a listed code with one more bit set is a different kind.
        if (entry.code == kind) return entry.family;
    }
    return kFamilyX;
}

}  // namespace driver_kinds

int DrawVIBByMaterialKind(SRenderSet* renderSet, std::uint32_t kind, CTexture* drawTexture0, CTexture* drawTexture1,
                          CTexture* drawTexture2, CTexture* drawTexture3, int, int, int, int) noexcept {
    IDirect3DDevice9* device = DrawDevice(renderSet);
    if (device == nullptr) return 0;
    const FamilyForm& form = FormOf(kind);
    // The families without a fixed form, D, T, U and X, all leave here. BindAndDraw does not test
    // the stride, so a new family without a fixed form needs a case as well. The 1 returned for T,
    // U and X is not a triangle count, as nothing is drawn.
    switch (form.family) {
    case kFamilyT:
    case kFamilyU:
    case kFamilyX:
        return 1;
    case kFamilyB:
        // Of the unlit one-texture kinds only the masked ones are drawn.
        if (kind != 0x201 && kind != 0x301) return 0;
        break;
    case kFamilyD:
        return 0;
    default:
        break;
    }
    // The fixed draw has no environment textures, so a fixed form that required one would return 0
    // each time.
    CTexture* const textures[6] = {drawTexture0, drawTexture1, drawTexture2, drawTexture3, nullptr, nullptr};
    return BindAndDraw(device, *renderSet, form.fixed, textures, nullptr, form.fixedRebinds);
}

int DrawVIBByMaterialKindShader(SRenderSet* renderSet, std::uint32_t kind, CTexture* drawTexture0,
                                CTexture* drawTexture1, CTexture* drawTexture2, CTexture* drawTexture3,
                                CTexture* environment, CTexture* environment2, int stage1, int stage2, int stage3,
                                int stage4, int stage5, int stage6) noexcept {
    IDirect3DDevice9* device = DrawDevice(renderSet);
    if (device == nullptr) return 0;
    const FamilyForm& form = FormOf(kind);
    // Families B, D, U and X end here with 1 although nothing is drawn. Family T has a form in
    // this slot only.
    if (form.shader.stride == 0) return 1;
    // The order must follow the Source enumeration, whose values are used as indices into this
    // array.
    CTexture* const textures[6] = {drawTexture0, drawTexture1, drawTexture2, drawTexture3, environment, environment2};
    // The arguments come from the caller, so the table does not fix which device stage a shader
    // reads a texture from.
    const int stages[6] = {stage1, stage2, stage3, stage4, stage5, stage6};
    return BindAndDraw(device, *renderSet, form.shader, textures, stages, false);
}

int SetMaterialKindFVF(std::uint32_t kind) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    const DWORD fvf = FormOf(kind).fvf;
    // A kind without a format counts as success and changes nothing, so the shaders and format set
    // before stay in force.
    if (fvf == 0) return 1;
    // Both shaders are cleared so that drawing goes through the fixed pipeline, which the format
    // and the stage sets are meant for.
    device->SetVertexShader(nullptr);
    device->SetFVF(fvf);
    device->SetPixelShader(nullptr);
    return 1;
}

// Forgets what is bound without unbinding it: the device keeps its textures, and the next Bind on
// each stage sets its texture again. Needed after textures were set on the device by a way other
// than Bind.
int ResetTextureCache() noexcept {
    SyncStageCaches();
    for (DriverResource*& entry : Driver().textureCache) entry = nullptr;
    return 1;
}

int SetMaterialKindStages(std::uint32_t kind) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    const StageSet set = FormOf(kind).stages;
    // Has to come before the table lookup, as this value has no row. The stages set for an earlier
    // kind stay as they are.
    if (set == kNoStages) return 1;
    // Goes through four stages even for a one-texture set, whose later lines disable them, so no
    // stage of the previous kind's set stays active.
    for (DWORD stage = 0; stage < 4; ++stage) SetStageLine(device, stage, kStageSets[set][stage]);
    return 1;
}
