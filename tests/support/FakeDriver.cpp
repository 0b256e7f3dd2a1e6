/*
 * Stands in for the render driver's table of functions, so that engine code runs without a device
 * while its calls are logged and checked. Construction fills the table with one static function
 * per slot; these pack their arguments and pass them through Dispatch and the global g_fake to
 * Handle. Handle reports an unexpected slot, records the call, lets Capture copy the data behind
 * its pointers, takes the result from the configured value or the slot's action, and then does the
 * texture, mesh or shader bookkeeping. The fake must outlive the calls made through its table.
 */
#include "tests/support/FakeDriver.h"

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/ByteFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <type_traits>

namespace {

// Every slot of the table: its number and its member, in table order.
#define WJ_FAKE_DRIVER_SLOTS(X) \
    X(0, CreateView) \
    X(1, DestroyView) \
    X(2, Shutdown) \
    X(3, ResetView) \
    X(4, GetBackBufferSize) \
    X(5, Initialize) \
    X(6, Present) \
    X(7, BeginScene) \
    X(8, EndScene) \
    X(9, GetViewport) \
    X(10, SetScissorRect) \
    X(11, EnableScissorTest) \
    X(12, PushRenderTarget) \
    X(13, PushCubeRenderTarget) \
    X(14, PopRenderTarget) \
    X(15, PushDepthStencil) \
    X(16, PopDepthStencil) \
    X(17, ClearDefault) \
    X(18, Clear) \
    X(19, SetFillMode) \
    X(20, Reserved20) \
    X(21, SetProjectionMatrix) \
    X(22, SetViewMatrix) \
    X(23, SetWorldMatrix) \
    X(24, MultiplyWorldMatrix) \
    X(25, DrawPoint2D) \
    X(26, DrawPoint2DCurrentColour) \
    X(27, DrawLine2D) \
    X(28, DrawLine2DCurrentColour) \
    X(29, DrawPoint3D) \
    X(30, DrawPoint3DCurrentColour) \
    X(31, SetDrawColourAndSize) \
    X(32, DrawLine3D) \
    X(33, DrawLine3DCurrentColour) \
    X(34, DrawLine3DPoints) \
    X(35, BeginDraw3D) \
    X(36, EndDraw3D) \
    X(37, ProjectToScreen) \
    X(38, CreateTexture) \
    X(39, CreateCubeTexture) \
    X(40, CreateRenderTargetTexture) \
    X(41, CreateRenderTargetCubeTexture) \
    X(42, CreateDepthStencilSurface) \
    X(43, CreateFormatRenderTarget) \
    X(44, CheckFloatRenderTarget) \
    X(45, ReleaseTexture) \
    X(46, SaveTextureDDS) \
    X(47, MakeNormalMap) \
    X(48, RecolourByAlphaKey) \
    X(49, CreateMeshVIB) \
    X(50, UpdateMeshVIB) \
    X(51, GetMeshVIBRecordSize) \
    X(52, ReleaseMeshVIB) \
    X(53, DrawPolygon) \
    X(54, Reserved54) \
    X(55, DrawScreenPolygon) \
    X(56, DrawIndexedVIBTextured) \
    X(57, DrawIndexedVIB) \
    X(58, DrawVIBByMaterialKind) \
    X(59, DrawVIBByMaterialKindShader) \
    X(60, DrawScreenQuad) \
    X(61, SetDepthBias) \
    X(62, RenderShadowFrustum) \
    X(63, RenderShadowFrustumZ) \
    X(64, RenderAverageTextures) \
    X(65, RenderShadowProjection) \
    X(66, RenderShadowProjectionZ) \
    X(67, RenderShadowProjectionBright) \
    X(68, ReadBackRenderTarget) \
    X(69, Reserved69) \
    X(70, ReadBackCubeRenderTarget) \
    X(71, ReadBackTexture) \
    X(72, MoveToRenderTarget) \
    X(73, MoveToSystemMemory) \
    X(74, SetMaterialKindFVF) \
    X(75, ResetTextureCache) \
    X(76, Reserved76) \
    X(77, DrawPolygon3D) \
    X(78, DrawTexturedTriangle) \
    X(79, Reserved79) \
    X(80, DrawTexturedQuad2D) \
    X(81, DrawPolygon2D) \
    X(82, Reserved82) \
    X(83, DrawText) \
    X(84, SetDefaultTextureStages) \
    X(85, SetAlphaBlend) \
    X(86, SetAlphaTest) \
    X(87, SetDepthState) \
    X(88, SetTextureFilter) \
    X(89, HasDevice) \
    X(90, SetTexture) \
    X(91, HasMultiTexture) \
    X(92, SetTextureAddress) \
    X(93, SetFog) \
    X(94, SetCullMode) \
    X(95, SetDrawColour) \
    X(96, SetDrawColourRGBA) \
    X(97, SetMaterialKindStages) \
    X(98, SetVertexShader) \
    X(99, SetPixelShader) \
    X(100, SetVertexShaderConstant) \
    X(101, SetPixelShaderConstant) \
    X(102, GetVertexShaderModel) \
    X(103, GetPixelShaderModel) \
    X(104, SetShaderModelLimit) \
    X(105, SetClipPlane) \
    X(106, EnableClipPlane) \
    X(107, EnableLighting) \
    X(108, SetLight) \
    X(109, GetLight) \
    X(110, EnableLight) \
    X(111, SetMaterial) \
    X(112, GetMaterial) \
    X(113, GetShaderRecordSize) \
    X(114, CreateShader) \
    X(115, ReleaseShader) \

// Set by the constructor and cleared by the destructor of the fake it points to. The table's plain
// functions carry no object of their own, so Dispatch finds the fake here.
FakeDriver* g_fake = nullptr;

// The fake's texture record; the engine sees only its address.
struct FakeResource {
    std::uint32_t tag;
    int id;
};
constexpr std::uint32_t kFakeResourceTag = 0x4B52534Fu;

// Three pointers, as the driver's buffer and shader records hold.
constexpr int kFakeRecordSize = static_cast<int>(3 * sizeof(void*));

// Packs one slot argument by its static type. The const char* branch comes before the general
// pointer branch, which would match it too and lose the text. A null text is left empty, as a
// std::string cannot be built from null, and a bool counts as an integer.
template <class T>
FakeDriverArg ToArg(T value) {
    FakeDriverArg arg;
    if constexpr (std::is_same_v<T, const char*>) {
        arg.kind = FakeDriverArg::Kind::Text;
        arg.pointer = value;
        if (value != nullptr) arg.text = value;
    } else if constexpr (std::is_pointer_v<T>) {
        arg.kind = FakeDriverArg::Kind::Pointer;
        arg.pointer = static_cast<const void*>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        arg.kind = FakeDriverArg::Kind::Real;
        arg.real = value;
    } else {
        static_assert(std::is_integral_v<T>);
        arg.kind = FakeDriverArg::Kind::Integer;
        arg.integer = static_cast<std::int64_t>(value);
    }
    return arg;
}

template <int Slot, class Function>
struct SlotFunction;

template <int Slot, class... Args>
struct SlotFunction<Slot, int (*)(Args...)> {
    // The slot number is a template argument, which gives every slot its own function although a
    // function pointer can hold no data. The braces fix the evaluation order, so the arguments are
    // packed from left to right.
    static int Call(Args... args) { return FakeDriver::Dispatch(Slot, {ToArg(args)...}); }
};

// Filled by position, not by the number in the list, so the list must stay in ascending order
// without gaps. Swapping two whole entries would still pass the offset check below but would
// exchange their names here.
const char* const kSlotNames[kDriverTableSlotCount] = {
#define WJ_FAKE_SLOT_NAME(number, member) #member,
    WJ_FAKE_DRIVER_SLOTS(WJ_FAKE_SLOT_NAME)
#undef WJ_FAKE_SLOT_NAME
};

// The slots' numbers follow the table's order.
#define WJ_FAKE_SLOT_CHECK(number, member) \
    static_assert(offsetof(DriverTable, member) == (2 + (number)) * sizeof(void*), #member);
// Two pointer-sized places come before the slots: with 8-byte pointers slot 0 lies at byte 16 and
// slot 5 at byte 56. SlotIndex subtracts the same 2, so a new field ahead of the slots needs both
// changed.
WJ_FAKE_DRIVER_SLOTS(WJ_FAKE_SLOT_CHECK)
#undef WJ_FAKE_SLOT_CHECK

const FakeDriverArg* ArgAt(const FakeDriverCall& call, std::size_t i, FakeDriverArg::Kind kind) {
    // The index is tested first, since the kind test reads the argument. ADD_FAILURE marks the
    // test as failed but does not end it, so the caller needs the null result to fall back on its
    // default.
    if (i >= call.args.size()) {
        ADD_FAILURE() << call.name << " has no argument " << i;
        return nullptr;
    }
    if (call.args[i].kind != kind) {
        ADD_FAILURE() << call.name << " argument " << i << " is of another kind";
        return nullptr;
    }
    return &call.args[i];
}

}  // namespace

std::int64_t FakeDriverCall::Int(std::size_t i) const {
    const FakeDriverArg* arg = ArgAt(*this, i, FakeDriverArg::Kind::Integer);
    return arg != nullptr ? arg->integer : 0;
}

double FakeDriverCall::Real(std::size_t i) const {
    const FakeDriverArg* arg = ArgAt(*this, i, FakeDriverArg::Kind::Real);
    return arg != nullptr ? arg->real : 0.0;
}

const void* FakeDriverCall::Ptr(std::size_t i) const {
    // A text also answers with its address, which lets a test tell a null text from an empty one;
    // Text gives an empty string for both.
    if (i < args.size() && args[i].kind == FakeDriverArg::Kind::Text) return args[i].pointer;
    const FakeDriverArg* arg = ArgAt(*this, i, FakeDriverArg::Kind::Pointer);
    return arg != nullptr ? arg->pointer : nullptr;
}

const std::string& FakeDriverCall::Text(std::size_t i) const {
    static const std::string empty;
    const FakeDriverArg* arg = ArgAt(*this, i, FakeDriverArg::Kind::Text);
    return arg != nullptr ? arg->text : empty;
}

CMatrix4 FakeDriverCall::Matrix(std::size_t k) const {
    CMatrix4 matrix;
    matrix.SetIdentity();
    // Only the amount of numbers is tested, not whether they came from a matrix: k = 1 needs 32
    // values and reads 16 to 31. Three matrices followed by 4 floats make 52 values, so k = 3,
    // which needs 64, fails.
    if (values.size() < 16 * (k + 1)) {
        ADD_FAILURE() << name << " has no matrix " << k;
        return matrix;
    }
    for (std::size_t i = 0; i < 16; ++i) matrix.m[i] = values[16 * k + i];
    return matrix;
}

std::vector<float> FakeDriverCall::Floats() const {
    std::vector<float> floats;
    for (double v : values) floats.push_back(static_cast<float>(v));
    return floats;
}

void FakeDriverCall::RecordSizeMismatch() const { ADD_FAILURE() << name << " has no record of that size"; }

std::string FakeDriverCall::Dump() const {
    std::ostringstream out;
    out << name << '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 0) out << ", ";
        const FakeDriverArg& arg = args[i];
        switch (arg.kind) {
            case FakeDriverArg::Kind::Integer:
                out << arg.integer;
                break;
            case FakeDriverArg::Kind::Real:
                out << arg.real;
                break;
            case FakeDriverArg::Kind::Pointer:
                // Prints no address, as addresses can differ between runs and would make dumps
                // hard to compare.
                out << (arg.pointer != nullptr ? "ptr" : "null");
                break;
            case FakeDriverArg::Kind::Text:
                if (arg.pointer == nullptr) {
                    out << "null";
                } else {
                    out << '"' << arg.text << '"';
                }
                break;
        }
    }
    out << ')';
    if (!values.empty()) {
        out << " {";
        // BeginDraw3D with the colour bytes 255, 0, 16 ends in {255, 0, 16}: the bytes are held as
        // doubles and so print as numbers, not characters.
        for (std::size_t i = 0; i < values.size(); ++i) out << (i != 0 ? ", " : "") << values[i];
        out << '}';
    }
    if (!record.empty()) out << " [" << record.size() << " bytes]";
    return out.str();
}

std::string FakeDriver::Dump() const {
    std::string text;
    for (const FakeDriverCall& call : m_calls) text += call.Dump() + "\n";
    return text;
}

void FakeDriver::SetBackBufferSize(int width, int height) {
    m_backBufferWidth = width;
    m_backBufferHeight = height;
}

// Runs from Handle before the slot's action, so the action sees the copied data and the written
// answers. A null pointer copies nothing and reports nothing. The argument numbers below must
// follow the slots' parameter order in DriverTable: pointers lost their type in ToArg, and each
// branch casts them back to the type it expects.
void FakeDriver::Capture(FakeDriverCall& call) {
    const std::vector<FakeDriverArg>& args = call.args;
    auto pointer = [&args](std::size_t i) -> const void* { return i < args.size() ? args[i].pointer : nullptr; };
    auto count = [&args](std::size_t i) -> std::int64_t {
        return i < args.size() && args[i].kind == FakeDriverArg::Kind::Integer && args[i].integer > 0
                   ? args[i].integer
                   : 0;
    };
    // A null matrix adds no values, so the matrices after it move down: with argument 2 null in
    // RenderShadowFrustum, Matrix(0) gives argument 3.
    auto matrix = [&](std::size_t i) {
        if (const auto* m = static_cast<const CMatrix4*>(pointer(i))) call.values.insert(call.values.end(), m->m, m->m + 16);
    };
    auto floats = [&](std::size_t i, std::int64_t n) {
        if (const auto* f = static_cast<const float*>(pointer(i))) call.values.insert(call.values.end(), f, f + n);
    };
    auto bytes = [&](std::size_t i, std::int64_t n) {
        if (const auto* b = static_cast<const std::uint8_t*>(pointer(i))) call.values.insert(call.values.end(), b, b + n);
    };
    auto points = [&](std::size_t i, std::int64_t n) {
        if (const auto* p = static_cast<const CSpaceVertex*>(pointer(i))) {
            for (std::int64_t k = 0; k < n; ++k) call.values.insert(call.values.end(), {p[k].x, p[k].y, p[k].z});
        }
    };
    // Keeps the raw bytes. The size must be that of the type a test later asks Record for, as
    // Record compares the two.
    auto record = [&](std::size_t i, std::size_t size) {
        if (const auto* r = static_cast<const unsigned char*>(pointer(i))) call.record.assign(r, r + size);
    };
    const int slot = call.slot;
    auto is = [slot](auto member) { return slot == SlotIndex(member); };

    if (is(&DriverTable::GetBackBufferSize)) {
        // The caller's own variables are written here, whatever the configured result is. ToArg
        // made the pointers const, hence the cast.
        if (auto* width = static_cast<int*>(const_cast<void*>(pointer(0)))) *width = m_backBufferWidth;
        if (auto* height = static_cast<int*>(const_cast<void*>(pointer(1)))) *height = m_backBufferHeight;
    } else if (is(&DriverTable::GetViewport)) {
        if (auto* viewport = static_cast<DriverViewport*>(const_cast<void*>(pointer(0)))) *viewport = m_viewport;
    } else if (is(&DriverTable::SetScissorRect)) {
        record(0, sizeof(win32::RECT));
    } else if (is(&DriverTable::SetProjectionMatrix) || is(&DriverTable::SetViewMatrix) ||
               is(&DriverTable::SetWorldMatrix) || is(&DriverTable::MultiplyWorldMatrix)) {
        matrix(0);
    } else if (is(&DriverTable::SetDrawColourAndSize) || is(&DriverTable::BeginDraw3D)) {
        bytes(0, 3);
    } else if (is(&DriverTable::DrawLine3DPoints)) {
        points(0, 1);
        points(1, 1);
    } else if (is(&DriverTable::ProjectToScreen)) {
        points(0, 1);
    } else if (is(&DriverTable::DrawScreenPolygon)) {
        floats(0, 3 * count(1));
    } else if (is(&DriverTable::RenderShadowFrustum)) {
        // The matrices fill values 0 to 47 and the four floats of argument 8 fill values 48 to 51,
        // if no pointer is null.
        matrix(2), matrix(3), matrix(4);
        floats(8, 4);
    } else if (is(&DriverTable::RenderShadowFrustumZ) || is(&DriverTable::RenderShadowProjection) ||
               is(&DriverTable::RenderShadowProjectionBright)) {
        matrix(2), matrix(3), matrix(4);
    } else if (is(&DriverTable::RenderShadowProjectionZ)) {
        matrix(2), matrix(3), matrix(4);
        floats(7, 3);
    } else if (is(&DriverTable::DrawPolygon3D)) {
        points(0, count(1));
    } else if (is(&DriverTable::DrawTexturedTriangle)) {
        // Argument 3 counts the points, which have 3 numbers in each of the first two arrays and 2
        // in the third: a count of 3 gives 9 + 9 + 6 = 24 values.
        floats(0, 3 * count(3));
        floats(1, 3 * count(3));
        floats(2, 2 * count(3));
    } else if (is(&DriverTable::DrawTexturedQuad2D) || is(&DriverTable::DrawPolygon2D)) {
        floats(0, 3 * count(2));
        floats(1, 2 * count(2));
    } else if (is(&DriverTable::SetVertexShaderConstant) || is(&DriverTable::SetPixelShaderConstant)) {
        // Argument 2 counts registers of 4 floats each, so 2 registers copy 8 floats.
        floats(1, 4 * count(2));
    } else if (is(&DriverTable::SetClipPlane)) {
        record(0, sizeof(CGeomPlane));
    } else if (is(&DriverTable::SetLight)) {
        record(1, sizeof(SWorldLight));
    } else if (is(&DriverTable::SetMaterial)) {
        record(0, sizeof(SWorldMaterial));
    }
}

FakeDriver::FakeDriver() {
    if (g_fake != nullptr) ADD_FAILURE() << "a second FakeDriver while one exists";
    g_fake = this;
    m_table.name = "Fake";
#define WJ_FAKE_SLOT_FILL(number, member) \
    m_table.member = &SlotFunction<number, decltype(DriverTable::member)>::Call;
    WJ_FAKE_DRIVER_SLOTS(WJ_FAKE_SLOT_FILL)
#undef WJ_FAKE_SLOT_FILL
    std::fill(std::begin(m_results), std::end(m_results), 1);
    // The general default is 1, but CreateView reports success with 0 and so needs its own.
    m_results[SlotIndex(&DriverTable::CreateView)] = 0;
    m_results[SlotIndex(&DriverTable::GetMeshVIBRecordSize)] = kFakeRecordSize;
    m_results[SlotIndex(&DriverTable::GetShaderRecordSize)] = kFakeRecordSize;
}

FakeDriver::~FakeDriver() {
    // The records are deleted after the report, so that a leak in the engine code does not also
    // leak the fake's memory. Each address came from MakeResource, which makes the cast valid.
    if (!m_live.empty()) {
        ADD_FAILURE() << m_live.size() << " texture record(s) made by the driver were never released";
        for (const void* record : m_live) delete static_cast<const FakeResource*>(record);
    }
    // A fake that is no longer the current one must not clear the pointer of the one that replaced
    // it.
    if (g_fake == this) g_fake = nullptr;
}

const char* FakeDriver::SlotName(int slot) {
    if (slot < 0 || slot >= kDriverTableSlotCount) return "(no slot)";
    return kSlotNames[slot];
}

FakeDriver& FakeDriver::ExpectSlot(int slot) {
    if (slot >= 0 && slot < kDriverTableSlotCount) m_expected[slot] = true;
    return *this;
}

// Sets the answer only; the slot still counts as unexpected until ExpectSlot has run for it.
FakeDriver& FakeDriver::SetResultOf(int slot, int result) {
    if (slot >= 0 && slot < kDriverTableSlotCount) m_results[slot] = result;
    return *this;
}

// Returns copies, which stay valid when later calls or ClearCalls change the log.
std::vector<FakeDriverCall> FakeDriver::CallsOfSlot(int slot) const {
    std::vector<FakeDriverCall> calls;
    for (const FakeDriverCall& call : m_calls) {
        if (call.slot == slot) calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> FakeDriver::CallNames() const {
    std::vector<std::string> names;
    for (const FakeDriverCall& call : m_calls) names.emplace_back(call.name);
    return names;
}

int FakeDriver::Dispatch(int slot, std::vector<FakeDriverArg> args) {
    // A slot function can still be called through a pointer copied from the table after the fake
    // is gone. The test then fails, and the 0 lets the code run on without touching a dead object.
    if (g_fake == nullptr) {
        ADD_FAILURE() << "driver slot " << SlotName(slot) << " called after its FakeDriver went";
        return 0;
    }
    return g_fake->Handle(slot, args);
}

DriverResource* FakeDriver::MakeResource() {
    auto* record = new FakeResource{kFakeResourceTag, m_nextResource++};
    m_live.push_back(record);
    return reinterpret_cast<DriverResource*>(record);
}

bool FakeDriver::FreeResource(DriverResource* record) {
    // Compares addresses and does not read the record, so a foreign or already freed pointer is
    // reported without being dereferenced or deleted.
    auto found = std::find(m_live.begin(), m_live.end(), static_cast<const void*>(record));
    if (found == m_live.end()) {
        ADD_FAILURE() << "the driver was asked to free a texture record it did not make";
        return false;
    }
    m_live.erase(found);
    delete reinterpret_cast<FakeResource*>(record);
    return true;
}

// Replaces the texture's record: the old one is freed first, then a new one is stored. On result 0
// the new record is dropped again unless keepOnFailure is set, so a failed create still loses the
// old record. The result is passed back unchanged, except for a null texture, which gives 0.
int FakeDriver::CreateResource(CTexture* texture, int result, bool keepOnFailure) {
    if (texture == nullptr) return 0;
    if (texture->m_driverResource != nullptr) FreeResource(texture->m_driverResource);
    texture->m_driverResource = MakeResource();
    if (result == 0 && !keepOnFailure) {
        FreeResource(texture->m_driverResource);
        texture->m_driverResource = nullptr;
    }
    return result;
}

int FakeDriver::SaveDds(CTexture* texture, const char* path, const std::vector<FakeDriverArg>& args, int result) {
    // A result of 0 stops before the file is written, so a test can act out a failed save.
    if (texture == nullptr || path == nullptr || result == 0) return 0;
    // Without a device texture the real driver makes a temporary one for the
    // save and releases it again.
    if (texture->m_driverResource == nullptr) FreeResource(MakeResource());
    const std::string bytes =
        FakeDdsBytes(texture->m_width, texture->m_height, texture->m_bitsPerPixel,
                     static_cast<std::uint8_t>(args[2].integer), static_cast<std::uint8_t>(args[3].integer),
                     static_cast<std::uint8_t>(args[4].integer));
    if (std::FILE* file = std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return result;
}

int FakeDriver::Handle(int slot, std::vector<FakeDriverArg>& args) {
    const char* name = SlotName(slot);
    if (!m_expected[slot]) ADD_FAILURE() << "unexpected driver call: " << name;
    m_calls.push_back(FakeDriverCall{slot, name, args, {}, {}});
    Capture(m_calls.back());
    int result = m_results[slot];
    if (m_actions[slot]) {
        // The action may record nothing of its own; a copy keeps the call
        // valid while it runs.
        const FakeDriverCall call = m_calls.back();
        result = m_actions[slot](call, result);
    }
    auto texture = [&args]() {
        return static_cast<CTexture*>(const_cast<void*>(args.empty() ? nullptr : args[0].pointer));
    };

    if (slot == SlotIndex(&DriverTable::CreateTexture) || slot == SlotIndex(&DriverTable::CreateCubeTexture) ||
        slot == SlotIndex(&DriverTable::CreateRenderTargetTexture) ||
        slot == SlotIndex(&DriverTable::CreateRenderTargetCubeTexture) ||
        slot == SlotIndex(&DriverTable::CreateDepthStencilSurface) ||
        slot == SlotIndex(&DriverTable::MakeNormalMap)) {
        return CreateResource(texture(), result, false);
    }
    if (slot == SlotIndex(&DriverTable::CreateFormatRenderTarget)) {
        // Keeps its new record even when the device texture is not made.
        const bool refused = args.size() > 1 && m_refusedFormats.count(static_cast<int>(args[1].integer)) != 0;
        // A refusal overrides both the configured result and the action's answer.
        return CreateResource(texture(), refused ? 0 : result, true);
    }
    if (slot == SlotIndex(&DriverTable::ReleaseTexture)) {
        CTexture* released = texture();
        // With a result of 0 the record stays on the texture and stays live, so the destructor
        // reports it if nothing frees it later.
        if (released == nullptr || released->m_driverResource == nullptr || result == 0) return 0;
        FreeResource(released->m_driverResource);
        released->m_driverResource = nullptr;
        return result;
    }
    if (slot == SlotIndex(&DriverTable::MoveToRenderTarget) || slot == SlotIndex(&DriverTable::MoveToSystemMemory) ||
        slot == SlotIndex(&DriverTable::ReadBackRenderTarget) ||
        slot == SlotIndex(&DriverTable::ReadBackCubeRenderTarget)) {
        CTexture* moved = texture();
        if (moved == nullptr || moved->m_driverResource == nullptr) return 0;
        // A success swaps the existing record for a new one, so an address the engine kept from
        // before is stale. A result of 0 leaves the old record in place.
        if (result != 0) CreateResource(moved, result, false);
        return result;
    }
    const void* first = args.empty() ? nullptr : args[0].pointer;
    if (slot == SlotIndex(&DriverTable::CreateMeshVIB)) {
        if (first != nullptr && result != 0) m_liveMeshes.insert(first);
        return result;
    }
    // Erases whatever the result is; an address that is not in the set changes nothing.
    if (slot == SlotIndex(&DriverTable::ReleaseMeshVIB)) {
        m_liveMeshes.erase(first);
        return result;
    }
    if (slot == SlotIndex(&DriverTable::CreateShader)) {
        if (first != nullptr && result != 0) m_liveShaders.insert(first);
        return result;
    }
    if (slot == SlotIndex(&DriverTable::ReleaseShader)) {
        m_liveShaders.erase(first);
        return result;
    }
    if (slot == SlotIndex(&DriverTable::SaveTextureDDS)) {
        // The path goes on only when the argument is a non-null text; otherwise SaveDds gets null
        // and answers 0.
        return SaveDds(texture(), args[1].kind == FakeDriverArg::Kind::Text && args[1].pointer != nullptr
                                      ? args[1].text.c_str()
                                      : nullptr,
                       args, result);
    }
    return result;
}

// The numbers go out low byte first: 64 x 32 at 32 bits with all flags 0 gives the four letters of
// the mark, then 40 00 00 00, 20 00 00 00, 20 00 00 00 in hexadecimal.
std::string FakeDdsBytes(std::uint32_t width, std::uint32_t height, std::uint8_t bitsPerPixel, std::uint8_t reload,
                         std::uint8_t uncompressed, std::uint8_t dxt1) {
    std::string bytes = "DDS ";
    PutU32(bytes, width);
    PutU32(bytes, height);
    bytes.push_back(static_cast<char>(bitsPerPixel));
    bytes.push_back(static_cast<char>(reload));
    bytes.push_back(static_cast<char>(uncompressed));
    bytes.push_back(static_cast<char>(dxt1));
    return bytes;
}
