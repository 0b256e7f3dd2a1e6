// Drawing by material kind: for every built-in code what reaches the device
// (format, stage set, stride, which texture lands on which stage, which
// textures are required, the tangent stream, the result), and the texture
// cache rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DriverUnitFixture.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverHeap.h"
#include "render-driver/DriverRecords.h"

namespace {

using wjtest::DriverUnitTest;

// Draws one small render set through the driver and reads the result from the recorded device
// calls and the driver's texture cache. The signature functions turn both into short strings,
// which the table of kinds below compares. SetUp leaves a view with an open scene, which the draws
// need.
class DriverMaterialKindsUnitTest : public DriverUnitTest {
protected:
    void SetUp() override {
        DriverUnitTest::SetUp();
        ASSERT_EQ(StartWithView(&window), 0);
        device = LastDevice();
        ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
        device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &m_vertices, nullptr);
        device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &m_tangents, nullptr);
        // 300 indices of 16 bits take 600 bytes. As a triangle list they make 100 triangles, the
        // number that a successful draw returns throughout these tests.
        device->CreateIndexBuffer(600, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_indices, nullptr);
        m_vib = DriverVIB{m_vertices, m_tangents, m_indices};
        set.m_vertexCount = 4;
        set.m_indexCount = 300;
        // The set only points at the fixture's record, so m_vib has to stay in place for as long
        // as the set is drawn.
        set.m_driverRecord = &m_vib;
        // The six textures carry both a plain and a cube texture, so no kind fails merely because
        // the sort it wants is absent.
        for (int i = 0; i < 6; ++i) textures[i] = NewTexture(true, true);
    }
    // Gives back in reverse: first what this fixture made on the device, then what the base class
    // set up.
    void TearDown() override {
        for (auto& texture : m_textures) FreeResource(texture.get());
        SafeRelease(m_vertices);
        SafeRelease(m_tangents);
        SafeRelease(m_indices);
        DriverUnitTest::TearDown();
    }
    // A texture whose record holds a plain and/or a cube fake texture.
    CTexture* NewTexture(bool plain, bool cube) {
        // The vector holds pointers to the textures, so growing it does not move a CTexture that
        // textures[] already refers to.
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        // The heap returns raw memory, so the record is filled with an empty DriverResource first.
        // The pointer of a texture that is not asked for then stays null, which the tests of
        // missing cubes rely on.
        auto* resource = static_cast<DriverResource*>(DriverHeapAlloc(sizeof(DriverResource)));
        *resource = DriverResource{};
        if (plain) device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &resource->texture, nullptr);
        if (cube) device->CreateCubeTexture(8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &resource->cubeTexture, nullptr);
        // The record is tied to the view that is current now, so a view must have been started
        // before this is called.
        resource->owner = Driver().current;
        texture->m_driverResource = resource;
        return texture;
    }
    // Takes the same array of six as DrawShader but passes only the first four; the fixed draw has
    // no environment textures.
    int DrawFixed(std::uint32_t kind, CTexture* const* t) {
        return DrawVIBByMaterialKind(&set, kind, t[0], t[1], t[2], t[3], 0, 1, 2, 3);
    }
    // Stage numbers 7 down to 2, so that a stage names its argument.
    int DrawShader(std::uint32_t kind, CTexture* const* t) {
        // Texture i goes to stage 7 - i: dt0 is expected on stage 7, dt3 on 4, env on 3 and env2
        // on 2.
        return DrawVIBByMaterialKindShader(&set, kind, t[0], t[1], t[2], t[3], t[4], t[5], 7, 6, 5, 4, 3, 2);
    }
    // What one draw did: its result, its stride, the texture named on each
    // stage ("s0=dt0", "s3=env"), optional ones marked '?', and "tan" when
    // the tangent stream was bound.
    template <typename Draw>
    std::string DrawSignature(std::uint32_t kind, Draw draw) {
        // The order must match textures[], as the source numbers from BoundStages() index both.
        static const char* const kNames[6] = {"dt0", "dt1", "dt2", "dt3", "env", "env2"};
        // The stages are read from the cache after the draw, so entries left by an earlier kind
        // would be reported as bound by this one.
        ResetTextureCache();
        d3d.calls.clear();
        const int result = draw(kind, textures);
        std::ostringstream out;
        out << result;
        // A kind that draws nothing is described by its result alone: "0" for a refusal, "1" for
        // success without a draw.
        if (d3d.CountOf("Device.DrawIndexedPrimitive") == 0) return out.str();
        const std::vector<std::string> stream0 = d3d.CallsStartingWith("Device.SetStreamSource(0,");
        // The stride is the last argument of the recorded call: the text after the last space,
        // less the closing bracket, so a call ending in ", 32)" gives "32".
        out << " " << (stream0.empty() ? std::string("?") : stream0[0].substr(stream0[0].rfind(' ') + 1, stream0[0].size() - stream0[0].rfind(' ') - 2));
        // A copy, taken before the repeated draws below overwrite the cache.
        const std::map<int, int> bound = BoundStages();
        for (const auto& [stage, source] : bound) {
            CTexture* without[6];
            // Leaves out one bound texture at a time. If the draw still succeeds the texture is
            // optional and gets a '?'; a result of 0 means that it is required.
            for (int i = 0; i < 6; ++i) without[i] = i == source ? nullptr : textures[i];
            ResetTextureCache();
            const bool optional = draw(kind, without) != 0;
            out << " s" << stage << "=" << kNames[source] << (optional ? "?" : "");
        }
        // The draws with a texture missing have filled the log as well, so one full draw is
        // recorded alone before looking for the tangent stream.
        d3d.calls.clear();
        ResetTextureCache();
        draw(kind, textures);
        if (d3d.CountOf("Device.SetStreamSource(1,") > 0) out << " tan";
        return out.str();
    }
    // Stage -> source of the texture cache entries.
    std::map<int, int> BoundStages() const {
        // Matches the cache entries to the fixture's textures by the address of their driver
        // records. Empty stages, and stages holding some other record, are left out of the map.
        std::map<int, int> bound;
        for (int stage = 0; stage < 8; ++stage) {
            for (int i = 0; i < 6; ++i) {
                if (Driver().textureCache[stage] != nullptr && Driver().textureCache[stage] == textures[i]->m_driverResource)
                    bound[stage] = i;
            }
        }
        return bound;
    }
    // The FVF set and the colour operation of stages 0 to 3 ("fvf=0x212
    // M,M,D,D"; "-" for no call).
    std::string FormatSignature(std::uint32_t kind) {
        d3d.calls.clear();
        // The call succeeds for a kind without a format of its own too; it then makes no device
        // call, which is shown as "fvf=-".
        EXPECT_EQ(SetMaterialKindFVF(kind), 1);
        std::ostringstream out;
        const std::vector<std::string> fvf = d3d.CallsStartingWith("Device.SetFVF(");
        if (fvf.empty()) {
            out << "fvf=-";
            EXPECT_TRUE(d3d.calls.empty());
        } else {
            char hex[16];
            // "Device.SetFVF(" has 14 characters, so the number starts at index 14 and stoul stops
            // at the bracket: 274 becomes 0x112.
            std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(std::stoul(fvf[0].substr(14))));
            out << "fvf=" << hex;
            // The whole list is compared, so both shaders must be cleared and nothing else may be
            // called.
            EXPECT_EQ(d3d.calls, (std::vector<std::string>{"Device.SetVertexShader(null)", fvf[0],
                                                           "Device.SetPixelShader(null)"}));
        }
        d3d.calls.clear();
        EXPECT_EQ(SetMaterialKindStages(kind), 1);
        // An operation outside this map makes at() throw, which fails the test instead of hiding a
        // new value.
        const std::map<int, char> ops = {{D3DTOP_DISABLE, 'D'}, {D3DTOP_SELECTARG1, '1'}, {D3DTOP_SELECTARG2, '2'},
                                         {D3DTOP_MODULATE, 'M'}, {D3DTOP_BLENDTEXTUREALPHA, 'B'}};
        std::string stages;
        for (int stage = 0; stage < 4; ++stage) {
            const std::string prefix = "Device.SetTextureStageState(" + std::to_string(stage) + ", " +
                                       std::to_string(D3DTSS_COLOROP) + ", ";
            const std::vector<std::string> calls = d3d.CallsStartingWith(prefix);
            // A stage without a colour operation adds nothing, and with none at all the result is
            // "-".
            if (calls.empty()) continue;
            stages += (stages.empty() ? "" : ",");
            // What follows the prefix is the value and a bracket: "4)" is read as 4,
            // D3DTOP_MODULATE, and written as 'M'.
            stages += ops.at(std::stoi(calls[0].substr(prefix.size())));
        }
        out << " " << (stages.empty() ? "-" : stages);
        return out.str();
    }

    wjtest::RecordingDevice* device = nullptr;
    SRenderSet set{};
    // Plain pointers into m_textures, which owns the objects.
    CTexture* textures[6] = {};

private:
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DVertexBuffer9* m_tangents = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    DriverVIB m_vib{};
    std::vector<std::unique_ptr<CTexture>> m_textures;
};

// Every built-in code, and a code that is none of them.
TEST_F(DriverMaterialKindsUnitTest, EveryKindSetsItsFormatStagesAndDraws) {
    // Codes stand in one row when all three signatures agree. "100 40 s0=dt0 s1=dt1?" reads: 100
    // triangles, a stride of 40 bytes, dt0 required on stage 0 and dt1 optional on stage 1.
    struct Family {
        std::vector<std::uint32_t> codes;
        const char* format;  // FVF and colour operations of stages 0 to 3
        const char* fixed;   // DrawVIBByMaterialKind
        const char* shader;  // DrawVIBByMaterialKindShader, stage n named by argument 8 - n
    };
    // Most strides follow from the FVF: 0x112 is position, normal and one coordinate pair, 12 + 12
    // + 8 = 32 bytes, and each further pair adds 8, up to 56 for 0x412. The stride is still
    // expected on its own, because the row of 0x1019 has 0x112 with 40.
    const Family families[] = {
        {{0x1001, 0x1101, 0x1201, 0x1301, 0x1401, 0x1501}, "fvf=0x112 M,D,D,D", "100 32 s0=dt0", "100 32 s7=dt0 tan"},
        {{0x1, 0x101, 0x401, 0x501}, "fvf=0x112 M,D,D,D", "0", "1"},
        {{0x201, 0x301}, "fvf=0x112 M,D,D,D", "100 32 s0=dt0", "1"},
        {{0x1003, 0x1103, 0x1203, 0x1303, 0x1403, 0x1503}, "fvf=0x212 1,B,M,D", "100 40 s0=dt0 s1=dt1?",
         "100 40 s6=dt1 s7=dt0 tan"},
        {{0x3, 0x103, 0x203, 0x303, 0x403, 0x503}, "fvf=- 1,B,D,D", "0", "1"},
        {{0x1005, 0x1205, 0x1405}, "fvf=0x212 M,M,D,D", "100 40 s0=dt0 s1=dt3", "100 40 s4=dt3 s7=dt0"},
        {{0x1007, 0x1207, 0x1407}, "fvf=0x312 1,B,M,M", "100 48 s0=dt0 s1=dt1 s2=dt3",
         "100 48 s4=dt3 s6=dt1 s7=dt0"},
        {{0x1009, 0x1209, 0x1409}, "fvf=0x212 M,D,D,D", "100 40 s0=dt0", "100 40 s5=dt2 s7=dt0 tan"},
        {{0x100B, 0x120B, 0x140B}, "fvf=0x312 1,B,M,D", "100 48 s0=dt0 s1=dt1", "100 48 s5=dt2 s6=dt1 s7=dt0 tan"},
        {{0x100D, 0x120D, 0x140D}, "fvf=0x312 M,M,D,D", "100 48 s0=dt0 s1=dt3", "100 48 s4=dt3 s5=dt2 s7=dt0 tan"},
        {{0x100F, 0x120F, 0x140F}, "fvf=0x412 1,B,M,M", "100 56 s0=dt0 s1=dt1 s2=dt3",
         "100 56 s4=dt3 s5=dt2 s6=dt1 s7=dt0 tan"},
        {{0x11001, 0x21001}, "fvf=0x112 M,D,D,D", "100 32 s0=dt0", "100 32 s2=env2? s3=env s5=dt2 tan"},
        {{0x1011, 0x1211, 0x1411}, "fvf=0x112 M,D,D,D", "100 32 s0=dt0", "100 32 s3=env? s7=dt0"},
        {{0x1013, 0x1213, 0x1413}, "fvf=0x212 1,B,M,D", "100 40 s0=dt0 s1=dt1?", "100 40 s3=env? s6=dt1 s7=dt0"},
        {{0x1015, 0x1215, 0x1415}, "fvf=0x212 M,M,D,D", "100 40 s0=dt0 s1=dt3", "100 40 s3=env? s4=dt3 s7=dt0"},
        {{0x1017, 0x1217, 0x1417}, "fvf=0x312 1,B,M,M", "100 48 s0=dt0 s1=dt1 s2=dt3",
         "100 48 s3=env? s4=dt3 s6=dt1 s7=dt0"},
        {{0x1019, 0x1219, 0x1419}, "fvf=0x112 M,D,D,D", "100 40 s0=dt0", "100 40 s3=env? s5=dt2 s7=dt0 tan"},
        {{0x101B, 0x121B, 0x141B}, "fvf=0x312 1,B,M,D", "100 48 s0=dt0 s1=dt1",
         "100 48 s3=env? s5=dt2 s6=dt1 s7=dt0 tan"},
        {{0x101D, 0x121D, 0x141D}, "fvf=0x312 M,M,D,D", "100 48 s0=dt0 s1=dt3",
         "100 48 s3=env? s4=dt3 s5=dt2 s7=dt0 tan"},
        {{0x101F, 0x121F, 0x141F}, "fvf=0x412 1,B,M,M", "100 56 s0=dt0 s1=dt1 s2=dt3",
         "100 56 s3=env? s4=dt3 s5=dt2 s6=dt1 s7=dt0 tan"},
        {{0x10001011, 0x10001411}, "fvf=- -", "1", "100 32 s3=env? s7=dt0"},
        {{0x10001001, 0x10001401, 0x10001005, 0x10001405, 0x10001015, 0x10001415, 0x10001045, 0x10001055},
         "fvf=- -", "1", "1"},
        {{0x20001001}, "fvf=- -", "100 32 s0=dt0", "100 32 s7=dt0"},
        {{0x40000004}, "fvf=0x112 M,D,D,D", "100 32 s0=dt0", "100 32 s7=dt0 tan"},
        {{0x40000001, 0x40000002, 0x40000003, 0x7777}, "fvf=- -", "1", "1"},
    };
    std::set<std::uint32_t> covered;
    for (const Family& family : families) {
        for (std::uint32_t code : family.codes) {
            SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << code);
            covered.insert(code);
            EXPECT_EQ(FormatSignature(code), family.format);
            EXPECT_EQ(DrawSignature(code, [this](std::uint32_t k, CTexture* const* t) { return DrawFixed(k, t); }),
                      family.fixed);
            EXPECT_EQ(DrawSignature(code, [this](std::uint32_t k, CTexture* const* t) { return DrawShader(k, t); }),
                      family.shader);
        }
    }
    // Asks the driver for its own list of codes, so a built-in code added there without a row in
    // the table fails here.
    for (int index = 0; index < kShaderCodeCount; ++index)
        EXPECT_EQ(covered.count(static_cast<std::uint32_t>(GetShaderCode(index))), 1u) << index;
}

TEST_F(DriverMaterialKindsUnitTest, StageSetStatesInOrder) {
    d3d.calls.clear();
    // This kind uses all four stages, so its complete call list shows the order of the states
    // within a stage and of the stages.
    ASSERT_EQ(SetMaterialKindStages(0x100F), 1);
    auto line = [](int stage, int state, int value) {
        return "Device.SetTextureStageState(" + std::to_string(stage) + ", " + std::to_string(state) + ", " +
               std::to_string(value) + ")";
    };
    std::vector<std::string> expected;
    // Each row holds the values in the order of states[] below: coordinate index, two colour
    // arguments and their operation, then the same for alpha. The -1 marks a stage that sets no
    // coordinate index.
    const int stages[4][7] = {
        {0, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1},
        {1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2},
        {2, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2},
        {-1, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2}};
    const int states[7] = {D3DTSS_TEXCOORDINDEX, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_COLOROP,
                           D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_ALPHAOP};
    for (int stage = 0; stage < 4; ++stage) {
        for (int k = 0; k < 7; ++k) {
            // Leaves 4 * 7 - 1 = 27 expected calls.
            if (k == 0 && stages[stage][0] < 0) continue;  // the last stage takes no coordinate index
            expected.push_back(line(stage, states[k], stages[stage][k]));
        }
    }
    EXPECT_EQ(d3d.calls, expected);

    d3d.calls.clear();
    ASSERT_EQ(SetMaterialKindStages(0x1001), 1);
    // Stage 0 takes seven states, calls 0 to 6, and stages 1 to 3 are only switched off with one
    // call each, which makes ten.
    ASSERT_EQ(d3d.calls.size(), 10u);
    EXPECT_EQ(d3d.calls[7], line(1, D3DTSS_COLOROP, D3DTOP_DISABLE));
    EXPECT_EQ(d3d.calls[9], line(3, D3DTSS_COLOROP, D3DTOP_DISABLE));
}

TEST_F(DriverMaterialKindsUnitTest, TheCacheSkipsOnlyWhatTheKindBindsThroughIt) {
    // Shadow-map stages after stage 0 are bound every time.
    ResetTextureCache();
    EXPECT_EQ(DrawFixed(0x1005, textures), 100);
    EXPECT_EQ(Driver().textureCache[0], textures[0]->m_driverResource);
    // Stage 1 is entered in the cache as well, yet the next draw binds it again: for this kind the
    // entry is written but does not save the call.
    EXPECT_EQ(Driver().textureCache[1], textures[3]->m_driverResource);
    d3d.calls.clear();
    EXPECT_EQ(DrawFixed(0x1005, textures), 100);
    EXPECT_EQ(d3d.CallsStartingWith("Device.SetTexture("), std::vector<std::string>{"Device.SetTexture(1, ptr)"});
    // The blend texture's stage goes through the cache.
    DrawFixed(0x1003, textures);
    // The first draw of this kind may still bind, since stage 1 held another texture; only the
    // repeat is measured.
    d3d.calls.clear();
    DrawFixed(0x1003, textures);
    EXPECT_EQ(d3d.CountOf("Device.SetTexture("), 0);
    // The shader draw binds every stage through the cache.
    DrawShader(0x100F, textures);
    d3d.calls.clear();
    DrawShader(0x100F, textures);
    EXPECT_EQ(d3d.CountOf("Device.SetTexture("), 0);
    // After a reset every stage is bound again, without a call by the reset.
    d3d.calls.clear();
    // The reset just forgets the entries. The textures stay set on the device, which is why no
    // call is expected.
    EXPECT_EQ(ResetTextureCache(), 1);
    EXPECT_TRUE(d3d.calls.empty());
    DrawShader(0x100F, textures);
    // Stages 4 to 7, for dt3, dt2, dt1 and dt0, as in the table's row for 0x100F.
    EXPECT_EQ(d3d.CountOf("Device.SetTexture("), 4);
}

TEST_F(DriverMaterialKindsUnitTest, MissingObjectsAndCubeTargets) {
    // The second water environment texture binds its cube, or its plain
    // texture without one; a reflection without a cube binds nothing.
    CTexture* t[6] = {textures[0], textures[1], textures[2], textures[3], NewTexture(true, false),
                      NewTexture(false, true)};
    ResetTextureCache();
    d3d.calls.clear();
    // Stage 3 gets t[4], which has only a plain texture, and stage 2 gets t[5], which has only a
    // cube; both must be bound.
    EXPECT_EQ(DrawShader(0x11001, t), 100);
    EXPECT_EQ(d3d.CountOf("Device.SetTexture(3, ptr)"), 1);
    EXPECT_EQ(d3d.CountOf("Device.SetTexture(2, ptr)"), 1);
    d3d.calls.clear();
    EXPECT_EQ(DrawShader(0x1011, t), 100);
    // This kind takes only a cube on stage 3 and t[4] has none. The stage is passed over and the
    // draw still happens, in line with the '?' in the table.
    EXPECT_EQ(d3d.CountOf("Device.SetTexture(3,"), 0);
    EXPECT_EQ(d3d.CountOf("Device.DrawIndexedPrimitive("), 1);

    // No render set, record, buffers or device: 0 without a device call.
    SRenderSet empty{};
    d3d.calls.clear();
    EXPECT_EQ(DrawVIBByMaterialKind(nullptr, 0x1001, t[0], t[1], t[2], t[3], 0, 1, 2, 3), 0);
    EXPECT_EQ(DrawVIBByMaterialKind(&empty, 0x1001, t[0], t[1], t[2], t[3], 0, 1, 2, 3), 0);
    EXPECT_EQ(DrawVIBByMaterialKindShader(&empty, 0x1001, t[0], t[1], t[2], t[3], t[4], t[5], 0, 1, 2, 3, 4, 5), 0);
    EXPECT_TRUE(d3d.calls.empty());
    // The scene opened in SetUp is closed before its view goes. The render set and buffers still
    // exist, so the zeros below come from the absent device alone.
    ASSERT_EQ(EndScene(), 1);
    DestroyView(0, KeyOf(&window));
    d3d.calls.clear();
    EXPECT_EQ(DrawFixed(0x1001, textures), 0);
    EXPECT_EQ(SetMaterialKindFVF(0x1001), 0);
    EXPECT_EQ(SetMaterialKindStages(0x1001), 0);
    // Clearing the cache touches only the driver's memory, so it succeeds without a device while
    // the other calls give 0.
    EXPECT_EQ(ResetTextureCache(), 1);
    EXPECT_TRUE(d3d.calls.empty());
}

}  // namespace
