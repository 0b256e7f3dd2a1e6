// A recording stand-in for the render driver's table, for engine tests.
//
// Construct one FakeDriver per test and hand Table() to the code under test.
// Every slot is unexpected until the test names it with Expect; a call of a
// slot the test did not expect fails the test (the call is still recorded and
// gets the slot's default result). Every call is recorded with its arguments
// in order. Results are configurable per slot.
//
// Like the real driver, the fake keeps the texture records it makes: the
// texture-creating slots free the record a texture already holds and store a
// new one (freed again and the field nulled when the configured result is 0),
// ReleaseTexture frees it and nulls the field. A texture record still alive
// when the fake goes, or a record freed that the fake did not make, fails the
// test. SaveTextureDDS writes a small deterministic file (FakeDdsBytes).
// Mesh buffers and shader objects are counted as live between their create
// and release calls (LiveMeshes, LiveShaders).
//
// The values behind the pointers a slot takes are copied at the call (the
// caller's buffers are gone afterwards): matrices (16 doubles each, in
// argument order), shader constants (4 floats per register), colour triples,
// point and float arrays (by their counts), records (light, material,
// viewport, scissor rectangle, clip plane). GetBackBufferSize and GetViewport
// write the configured sizes. Dump gives one line per call.
//
// A test may attach an action to a slot (OnCall): it runs at every call of
// the slot, after the call is recorded, with the call and the configured
// result, and its answer becomes the call's result; the texture-record
// bookkeeping then follows that result as usual.
//
// Only one FakeDriver may exist at a time: the slots are plain functions and
// find the fake through a global.
#pragma once

#include "render-driver/DriverTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

class CMatrix4;

struct FakeDriverArg {
    enum class Kind { Integer, Real, Pointer, Text };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    double real = 0.0;
    const void* pointer = nullptr;  // also set for Text
    std::string text;               // a copy of a zero-terminated text argument (empty for null)
};

struct FakeDriverCall {
    int slot = -1;
    const char* name = "";
    std::vector<FakeDriverArg> args;
    // The numbers behind the pointer arguments, in argument order.
    std::vector<double> values;
    // The bytes of a record argument (light, material, viewport, rectangle,
    // plane); empty when the slot takes none.
    std::vector<unsigned char> record;

    // Typed access to argument i; a wrong kind or index fails the test and
    // gives 0, null or an empty text.
    std::int64_t Int(std::size_t i) const;
    double Real(std::size_t i) const;
    const void* Ptr(std::size_t i) const;
    const std::string& Text(std::size_t i) const;
    // Matrix k of the call (values 16 k to 16 k + 15); a missing one fails
    // the test and gives the identity.
    CMatrix4 Matrix(std::size_t k = 0) const;
    // The copied values as floats.
    std::vector<float> Floats() const;
    // The record as its type; a size mismatch fails the test and gives T{}.
    template <class T>
    T Record() const {
        T value{};
        if (record.size() != sizeof(T)) {
            RecordSizeMismatch();
            return value;
        }
        std::memcpy(static_cast<void*>(&value), record.data(), sizeof(T));
        return value;
    }
    // "Name(arg, arg, ...)" with texts quoted and copied values in braces.
    std::string Dump() const;

private:
    void RecordSizeMismatch() const;
};

class FakeDriver {
public:
    FakeDriver();
    ~FakeDriver();
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

    DriverTable* Table() { return &m_table; }

    // Allows calls of a slot, named by its member of DriverTable
    // (&DriverTable::CreateTexture); the second form also sets the result.
    template <class SlotPointer>
    FakeDriver& Expect(SlotPointer DriverTable::*slot) {
        return ExpectSlot(SlotIndex(slot));
    }
    template <class SlotPointer>
    FakeDriver& Expect(SlotPointer DriverTable::*slot, int result) {
        ExpectSlot(SlotIndex(slot));
        return SetResultOf(SlotIndex(slot), result);
    }

    // What runs at each call of the slot; its answer is the call's result.
    using Action = std::function<int(const FakeDriverCall& call, int result)>;
    template <class SlotPointer>
    FakeDriver& OnCall(SlotPointer DriverTable::*slot, Action action) {
        const int index = SlotIndex(slot);
        if (index >= 0 && index < kDriverTableSlotCount) m_actions[index] = std::move(action);
        return *this;
    }

    const std::vector<FakeDriverCall>& Calls() const { return m_calls; }
    template <class SlotPointer>
    std::vector<FakeDriverCall> CallsOf(SlotPointer DriverTable::*slot) const {
        return CallsOfSlot(SlotIndex(slot));
    }
    // The slot names of the calls, in order.
    std::vector<std::string> CallNames() const;
    void ClearCalls() { m_calls.clear(); }
    // Every call, one line each.
    std::string Dump() const;

    // What GetBackBufferSize and GetViewport answer (800 x 600 at first).
    void SetBackBufferSize(int width, int height);
    void SetViewport(const DriverViewport& viewport) { m_viewport = viewport; }
    // CreateFormatRenderTarget answers 0 for that format code (a device
    // without that render-target format), whatever its configured result.
    void RefuseFormat(int formatCode) { m_refusedFormats.insert(formatCode); }

    // Texture records the fake made and has not freed.
    int LiveResources() const { return static_cast<int>(m_live.size()); }
    // Render sets whose buffers CreateMeshVIB made and ReleaseMeshVIB has not
    // released, and shaders CreateShader made and ReleaseShader has not
    // released (a call with the result 0 makes nothing).
    int LiveMeshes() const { return static_cast<int>(m_liveMeshes.size()); }
    int LiveShaders() const { return static_cast<int>(m_liveShaders.size()); }

    // Slot number of a member of DriverTable, and the name of a slot number.
    template <class SlotPointer>
    static int SlotIndex(SlotPointer DriverTable::*slot) {
        static DriverTable probe{};
        const auto offset = reinterpret_cast<const char*>(&(probe.*slot)) - reinterpret_cast<const char*>(&probe);
        return static_cast<int>(offset / static_cast<std::ptrdiff_t>(sizeof(void*))) - 2;
    }
    static const char* SlotName(int slot);

    // Entry of every slot function (public for the slot functions only).
    static int Dispatch(int slot, std::vector<FakeDriverArg> args);

private:
    FakeDriver& ExpectSlot(int slot);
    FakeDriver& SetResultOf(int slot, int result);
    std::vector<FakeDriverCall> CallsOfSlot(int slot) const;
    int Handle(int slot, std::vector<FakeDriverArg>& args);
    // Copies the data behind the call's pointers and writes the configured
    // answers of the query slots.
    void Capture(FakeDriverCall& call);
    DriverResource* MakeResource();
    bool FreeResource(DriverResource* record);
    int CreateResource(CTexture* texture, int result, bool keepOnFailure);
    int SaveDds(CTexture* texture, const char* path, const std::vector<FakeDriverArg>& args, int result);

    DriverTable m_table{};
    bool m_expected[kDriverTableSlotCount] = {};
    int m_results[kDriverTableSlotCount] = {};
    Action m_actions[kDriverTableSlotCount];
    std::vector<FakeDriverCall> m_calls;
    std::vector<const void*> m_live;
    std::set<const void*> m_liveMeshes;
    std::set<const void*> m_liveShaders;
    std::set<int> m_refusedFormats;
    int m_nextResource = 1;
    int m_backBufferWidth = 800;
    int m_backBufferHeight = 600;
    DriverViewport m_viewport{0, 0, 800, 600, 0.0f, 1.0f};
};

// The bytes SaveTextureDDS writes for a texture of that size and depth with
// those flags: "DDS " then width and height (uint32, little-endian), bits per
// pixel, reload, uncompressed and DXT1 flags (one byte each): 16 bytes.
std::string FakeDdsBytes(std::uint32_t width, std::uint32_t height, std::uint8_t bitsPerPixel,
                         std::uint8_t reload, std::uint8_t uncompressed, std::uint8_t dxt1);
