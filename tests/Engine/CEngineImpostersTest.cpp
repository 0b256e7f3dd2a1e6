/*
 * Checks when CEngine draws an object as a flat picture instead of its geometry, and with which
 * picture. ImposterWorld prepares one object with six quads and six textures, and the object's
 * view number picks one of each. A test changes the object, the camera or the engine flags, calls
 * RenderImposters once and reads the fake driver's calls. With shader model 0 the quads go through
 * the fixed texture stages, with model 5 and an HDR target through shaders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EnginePassSupport.h"

namespace {

constexpr int kIndex = 0;

// An object with one patch, a pack of six pictures and six imposter quads
// (sets 1 to 6 of the fixture; set 0 is the patch's own grid).
struct ImposterWorld : PassWorld {
    CTexturePack pack;
    CCamera camera = PerspectiveCamera();
    CWJObject* object = nullptr;
    ImposterWorld() {
        fake.Expect(&DriverTable::SetAlphaBlend)
            .Expect(&DriverTable::SetAlphaTest)
            .Expect(&DriverTable::SetCullMode)
            .Expect(&DriverTable::SetMaterialKindStages)
            .Expect(&DriverTable::SetMaterialKindFVF)
            .Expect(&DriverTable::SetVertexShader)
            .Expect(&DriverTable::SetPixelShader);
        engine.currentCamera = &camera;
        object = Add(kIndex);
        for (int v = 0; v < 6; ++v) {
            // A fatal assertion cannot be used in a constructor, so a failed texture is only
            // reported here.
            EXPECT_NE(pack.AddNewTexture(), nullptr);
            // All quads get the same kind code, which Quads then demands of each draw call.
            sets[1 + v].m_materialKindCode = 0x201;
            object->m_imposterRenderSets[v] = &sets[1 + v];
        }
        object->m_texturePack = &pack;
        // At level 0 and without LOD grids the object is drawn as an imposter, so this is the
        // starting point from which the tests depart.
        object->m_levelOfDetail = 0;
    }
    // The pack belongs to this struct and goes before the base with its world. The object must not
    // keep pointers to it, nor to the fixture's render sets, until then.
    ~ImposterWorld() {
        object->m_texturePack = nullptr;
        for (SRenderSet*& set : object->m_imposterRenderSets) set = nullptr;
    }
    // Has to be called before rendering, unless the engine returns before it asks for the shader
    // model.
    void Device(int model) { fake.Expect(&DriverTable::GetPixelShaderModel, model); }
    // (set index, picture index) of every quad drawn.
    std::vector<std::pair<int, int>> Quads() const {
        std::vector<std::pair<int, int>> quads;
        for (const FakeDriverCall& call : fake.CallsOf(&DriverTable::DrawVIBByMaterialKind)) {
            EXPECT_EQ(call.Int(1), 0x201);
            // Stays at -1 if the texture is none of the pack's six, so a wrong texture shows in
            // the comparison.
            int picture = -1;
            for (int t = 0; t < 6; ++t) {
                if (call.Ptr(2) == pack.GetTexture(t)) picture = t;
            }
            // The distance from the start of the array is the set's index. Set 0 is the patch's
            // grid, so view v appears as the pair (v + 1, v).
            quads.emplace_back(static_cast<int>(static_cast<const SRenderSet*>(call.Ptr(0)) - sets), picture);
        }
        return quads;
    }
};

}  // namespace

// An imposter needs a level of 0 or more, no LOD grid to draw in its place, a pack of its own and
// a visible object. Each row without a quad breaks one of these.
TEST(CEngineImposters, WhichPatchesBecomeImposters) {
    struct Row {
        const char* name;
        int level;
        bool lodGrid;
        bool pack;
        bool inView;
        int drawn;  // quads
    };
    const Row rows[] = {
        {"full detail", -1, false, true, true, 0},
        {"LOD grid at level 1", 1, true, true, true, 0},
        {"level 0 without LOD grids", 0, false, true, true, 1},
        {"without own pack", 0, false, false, true, 0},
        {"not in view", 0, false, true, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ImposterWorld w;
        w.Device(0);
        w.object->m_levelOfDetail = row.level;
        w.object->m_imposterView = 3;
        // Visibility is set by hand because no culling pass runs here.
        w.object->m_frameVisible = row.inView ? 1 : 0;
        if (!row.pack) w.object->m_texturePack = nullptr;
        if (row.lodGrid) {
            // With a real LOD grid the patch has simpler geometry to show, so the picture is not
            // used even at level 1.
            CPolygonsGrid* lod = w.object->GetPatch(0)->AllocatePolygonsGridLOD(0);
            ASSERT_NE(lod, nullptr);
        }
        w.engine.RenderImposters();
        const auto quads = w.Quads();
        ASSERT_EQ(static_cast<int>(quads.size()), row.drawn);
        if (row.drawn > 0) {
            EXPECT_EQ(quads[0], std::make_pair(4, 3));  // view 3: set 1 + 3, picture 3
            EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetMaterialKindStages).at(0).Int(0), 0x201);
        }
    }
}

// The object has view 1 and its instance view 5, so one call has to draw two different pictures
// from the same pack.
TEST(CEngineImposters, InstancesUseTheirOwnViewAndTheMirrorPassIsUnmirrored) {
    ImposterWorld w;
    w.Device(0);
    w.object->m_imposterView = 1;
    w.object->m_graphicFlags = CWJObject::kGraphicWaterReflection;
    w.object->m_objectMatrix.m[13] = 7.0;
    CWJObjectRef* ref = w.object->AddNewRefWJObject();
    ASSERT_NE(ref, nullptr);
    ref->m_frameVisible = 1;
    ref->m_levelOfDetail = 2;
    ref->m_imposterView = 5;
    w.engine.drawingReflection = 1;
    w.engine.world->seaLevel = 5.0f;
    w.engine.RenderImposters();
    // The object's quad comes first, then the instance's: view 1 gives (2, 1) and view 5 gives (6,
    // 5).
    EXPECT_EQ(w.Quads(), (std::vector<std::pair<int, int>>{{2, 1}, {6, 5}}));
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetCullMode).at(0).Int(0), 3);
    const auto matrices = w.fake.CallsOf(&DriverTable::SetWorldMatrix);
    ASSERT_EQ(matrices.size(), 2u);
    // The matrix passed is the object's own, not a mirrored copy. Mirroring at sea level 5 would
    // turn the height 7 into 2 * 5 - 7 = 3 and the y scale into -1.
    EXPECT_EQ(matrices[0].Ptr(0), &w.object->m_objectMatrix);
    EXPECT_DOUBLE_EQ(matrices[0].Matrix().m[13], 7.0);
    EXPECT_DOUBLE_EQ(matrices[0].Matrix().m[5], 1.0);
}

TEST(CEngineImposters, HdrShaderPathSetsItsConstantsAndRegisters) {
    ImposterWorld w;
    // The shader path needs both this model and the HDR target set below.
    w.Device(5);
    // Holds the two shader files and has to outlive the render call.
    TempDir dir;
    w.ListShaders(dir, {"vs1_1_HDR_imposter.vsh", "ps2_0_HDR_imposter.psh"});
    w.engine.hdrTarget = 1;
    w.engine.world->worldLight.Position[0] = 10.0f;
    w.engine.world->worldLight.Range = 300.0f;
    w.camera.position.x = 2.0f;
    w.engine.RenderImposters();
    EXPECT_EQ(w.Bound(&DriverTable::SetVertexShader), std::vector<std::string>{"vs1_1_HDR_imposter.vsh"});
    EXPECT_EQ(w.Bound(&DriverTable::SetPixelShader), std::vector<std::string>{"ps2_0_HDR_imposter.psh"});
    // Shaders and fixed texture stages exclude each other for these quads.
    EXPECT_TRUE(w.fake.CallsOf(&DriverTable::SetMaterialKindStages).empty());
    const auto constants = w.fake.CallsOf(&DriverTable::SetVertexShaderConstant);
    ASSERT_GE(constants.size(), 7u);
    EXPECT_EQ(constants[0].Int(0), 8);
    EXPECT_FLOAT_EQ(constants[0].Floats()[0], 2.0f);
    // Only x was set; y and z come from the light's defaults.
    EXPECT_EQ(constants[1].Floats(), (std::vector<float>{10.0f, 100000.0f, 100000.0f, 1.0f}));
    EXPECT_EQ(constants[3].Floats(), (std::vector<float>{300.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(constants[4].Floats(), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    // The matrices: world-view-projection at 0, world-view at 4, no world.
    EXPECT_EQ(constants[5].Int(0), 0);
    EXPECT_EQ(constants[6].Int(0), 4);
    EXPECT_EQ(w.engine.passRegisters.world, CEngine::kUnusedRegister);
    EXPECT_EQ(w.engine.passRegisters.ambient, 0);
    EXPECT_EQ(w.engine.passRegisters.diffuse, 1);
    EXPECT_EQ(w.engine.passRegisters.sunIntensity, 2);
    EXPECT_EQ(w.Quads().size(), 1u);
}

// No shader model is expected here on purpose: with blending off, the engine has to leave before
// it makes any driver call, even a query.
TEST(CEngineImposters, NoBlendReturnsAtOnce) {
    ImposterWorld w;
    w.engine.noBlend = 1;
    w.engine.RenderImposters();
    EXPECT_TRUE(w.fake.Calls().empty());
}
