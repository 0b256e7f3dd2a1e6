#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Engine/EnginePassSupport.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"

namespace {

const char* const kPictureNames[6] = {"imposter_front.tga", "imposter_right.tga", "imposter_back.tga",
                                      "imposter_left.tga",  "imposter_top.tga",   "imposter_bottom.tga"};

// An engine on the fake driver whose current camera is a perspective
// viewer, with every slot the generators and the scene drawing call
// allowed, the shell faked and the log captured.
struct GeneratorWorld : PassWorld {
    LogCapture log;
    FakeShell shell;
    CCamera viewer = PerspectiveCamera();
    GeneratorWorld() {
        ExpectSceneSlots();
        SetDevice(0);
        fake.Expect(&DriverTable::SetViewMatrix).Expect(&DriverTable::SetProjectionMatrix);
        fake.Expect(&DriverTable::CreateRenderTargetTexture, 1).Expect(&DriverTable::CreateRenderTargetCubeTexture, 1);
        fake.Expect(&DriverTable::PushCubeRenderTarget).Expect(&DriverTable::ReadBackRenderTarget, 1);
        fake.Expect(&DriverTable::ReadBackCubeRenderTarget, 1).Expect(&DriverTable::ReleaseTexture, 1);
        fake.Expect(&DriverTable::CreateTexture, 1).Expect(&DriverTable::GetMeshVIBRecordSize, 16);
        fake.Expect(&DriverTable::CreateMeshVIB, 1).Expect(&DriverTable::ReleaseMeshVIB, 1);
        // The states a picture's device is given beyond the scene's.
        fake.Expect(&DriverTable::EnableScissorTest).Expect(&DriverTable::SetDepthBias);
        fake.Expect(&DriverTable::SetDefaultTextureStages);
        viewer.position.Set(7.0f, 8.0f, 9.0f);
        viewer.UpdateViewMatrix();
        engine.currentCamera = &viewer;
        engine.world->driver = fake.Table();
        CEngine::dispatchCounter = 0;
    }
    // An object drawing render set `index` whose box has the extents (along
    // x, y, z) and the graphic flags, with its render set prepared.
    CWJObject* Box(float ex, float ey, float ez, std::uint32_t flags = CWJObject::kGraphicImposters, int index = 0) {
        CWJObject* object = Add(index);
        object->m_orientedBox.extents[0] = ex;
        object->m_orientedBox.extents[1] = ey;
        object->m_orientedBox.extents[2] = ez;
        object->m_graphicFlags = flags;
        object->m_renderSetPrepared = 1;
        object->m_driver = fake.Table();
        return object;
    }
    // Calls of the generator's own slots, one per line (the scene drawing
    // between them left out).
    std::vector<std::string> Outline() const {
        static const std::vector<std::string> kept = {
            "SetViewMatrix",   "CreateRenderTargetTexture", "CreateRenderTargetCubeTexture", "PushRenderTarget",
            "PushCubeRenderTarget", "BeginScene",          "Clear",                         "EndScene",
            "PopRenderTarget", "ReadBackRenderTarget",     "ReadBackCubeRenderTarget",      "SetShaderModelLimit"};
        std::vector<std::string> lines;
        for (const FakeDriverCall& call : fake.Calls()) {
            for (const std::string& name : kept) {
                if (name == call.name) lines.push_back(name == "SetViewMatrix" ? name : call.Dump());
            }
        }
        return lines;
    }
    // The generation state is clear and the viewer is current again, its
    // matrices the last set on the device.
    void ExpectStateRestored() const {
        EXPECT_EQ(engine.currentCamera, &viewer);
        EXPECT_EQ(engine.imposterGeneration, 0);
        EXPECT_EQ(engine.imposterSourceObject, nullptr);
        EXPECT_EQ(engine.exclusion, 0);
        const auto views = fake.CallsOf(&DriverTable::SetViewMatrix);
        const auto projections = fake.CallsOf(&DriverTable::SetProjectionMatrix);
        ASSERT_FALSE(views.empty());
        ASSERT_FALSE(projections.empty());
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(views.back().Matrix().m[k], viewer.view.m[k]);
            EXPECT_EQ(projections.back().Matrix().m[k], viewer.projection.m[k]);
        }
    }
};

CTexture* AddNamed(CTexturePack& pack, const char* name) {
    CTexture* texture = pack.AddNewTexture();
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) texture->SetName(name);
    return texture;
}

std::vector<std::string> Names(const CTexturePack* pack) {
    std::vector<std::string> names;
    if (pack == nullptr) return names;
    for (int i = 0; i < pack->GetTextureNum(); ++i) {
        const CTexture* texture = pack->GetTexture(i);
        names.push_back(texture != nullptr && texture->GetName() != nullptr ? texture->GetName() : "?");
    }
    return names;
}

CSpaceVertex Through(const CMatrix4& m, CSpaceVertex p) {
    m.TransformPoint(&p);
    return p;
}

bool Near(const CSpaceVertex& a, const CSpaceVertex& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

}  // namespace

TEST(CEngineCubeMaps, ImpostersOfABoxAreSixOrthographicPicturesOfTheObjectAlone) {
    GeneratorWorld w;
    CWJObject* box = w.Box(4, 2, 6);
    box->m_objectMatrix = Translation(10, 0, 0);
    w.Box(1, 1, 1);  // not drawn into the pictures
    w.engine.GenerateImposters(box);

    ASSERT_EQ(Names(box->GetTexturePack()), std::vector<std::string>(kPictureNames, kPictureNames + 6));
    for (int n = 0; n < 6; ++n) {
        const CTexture* t = box->GetTexturePack()->GetTexture(n);
        EXPECT_EQ(t->m_width, 64u);
        EXPECT_EQ(t->m_height, 64u);
        EXPECT_EQ(t->m_bitsPerPixel, 32);
        EXPECT_EQ(t->m_format, CTexture::kRaw);
        EXPECT_EQ(t->m_nonWhite, 1);
        // The fake's read-back leaves the white fill.
        ASSERT_NE(t->m_pixels, nullptr);
        EXPECT_EQ(std::vector<std::uint8_t>(t->m_pixels, t->m_pixels + 16384), std::vector<std::uint8_t>(16384, 0xFF));
    }
    // The shader models of a new document while the run lasts; per view:
    // the target, then on its device the camera's matrices, the cleared
    // scene of the source object only, the read-back; then the document's
    // shader models and the viewer's matrices again.
    std::vector<std::string> view = {"CreateRenderTargetTexture(ptr)",
                                     "PushRenderTarget(ptr)",
                                     "BeginScene(0, 0, 0)",
                                     "SetViewMatrix",
                                     "Clear(0, 0, 0, 0, 1, 1, 0)",
                                     "EndScene()",
                                     "PopRenderTarget()",
                                     "ReadBackRenderTarget(ptr)"};
    std::vector<std::string> expected = {"SetShaderModelLimit(0)"};
    for (int n = 0; n < 6; ++n) expected.insert(expected.end(), view.begin(), view.end());
    expected.push_back("SetShaderModelLimit(0)");
    expected.push_back("SetViewMatrix");
    EXPECT_EQ(w.Outline(), expected);
    EXPECT_EQ(w.Drawn(), std::vector<int>(6, 0));  // object 0 only, once a view

    // Everything the picture reads beyond what the scene sets is set after
    // the target is pushed (on the device the driver draws the picture on,
    // not the one of the view that drew last).
    const auto& calls = w.fake.Calls();
    int pushes = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (std::string(calls[i].name) != "PushRenderTarget") continue;
        ++pushes;
        std::vector<std::string> setUp;
        for (std::size_t k = i + 1; k < calls.size() && std::string(calls[k].name) != "Clear"; ++k)
            setUp.push_back(std::string(calls[k].name) == "SetViewMatrix" ||
                                    std::string(calls[k].name) == "SetProjectionMatrix"
                                ? calls[k].name
                                : calls[k].Dump());
        EXPECT_EQ(setUp, (std::vector<std::string>{"BeginScene(0, 0, 0)",
                                                   "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
                                                   "SetViewMatrix", "SetProjectionMatrix",
                                                   "SetFog(1, 10, 0, 0.25, 0.4, 50, 120)", "EnableClipPlane(2)",
                                                   "EnableScissorTest(0)", "SetDepthBias(0)", "SetFillMode(4)",
                                                   "SetDefaultTextureStages()", "ResetTextureCache()"}));
        ASSERT_LT(i + setUp.size() + 4, calls.size());
        EXPECT_EQ(calls[i + setUp.size() + 2].Dump(), "SetDepthState(2, 2, 8)");
        EXPECT_EQ(calls[i + setUp.size() + 3].Dump(), "SetAlphaBlend(2, 0, 0)");
        EXPECT_EQ(calls[i + setUp.size() + 4].Dump(), "SetAlphaTest(2, 0, 0)");
    }
    EXPECT_EQ(pushes, 6);

    // The projections diag(2 / W, 2 / H0, 1 / ((dist + M) 1.05), 1) and
    // the cameras dist before the moved centre, looking at it along D.
    struct Row {
        float a, b, c, distance;
        CSpaceVertex direction;
    };
    const Row rows[6] = {{0.5f, 1.0f, 1 / 8.4f, 5, P(0, 0, 1)},      {1 / 3.0f, 1.0f, 1 / 7.35f, 5, P(-1, 0, 0)},
                         {0.5f, 1.0f, 1 / 8.4f, 5, P(0, 0, -1)},     {1 / 3.0f, 1.0f, 1 / 7.35f, 5, P(1, 0, 0)},
                         {0.5f, 1 / 3.0f, 1 / 5.25f, 4, P(0, -1, 0)}, {0.5f, 1 / 3.0f, 1 / 5.25f, 4, P(0, 1, 0)}};
    const auto projections = w.fake.CallsOf(&DriverTable::SetProjectionMatrix);
    const auto views = w.fake.CallsOf(&DriverTable::SetViewMatrix);
    ASSERT_EQ(projections.size(), 7u);
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        const CMatrix4 m = projections[n].Matrix();
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[0]), rows[n].a);
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[5]), rows[n].b);
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[10]), rows[n].c);
        EXPECT_EQ(m.m[15], 1.0);
        const CMatrix4 v = views[n].Matrix();
        EXPECT_TRUE(Near(Through(v, P(10, 0, 0)), P(0, 0, rows[n].distance)));
        const CSpaceVertex& d = rows[n].direction;
        EXPECT_TRUE(Near(Through(v, P(10 + d.x, d.y, d.z)), P(0, 0, rows[n].distance + 1)));
    }
    w.ExpectStateRestored();
    for (int n = 0; n < 6; ++n) EXPECT_NE(box->GetImpostersRenderSet(static_cast<std::uint8_t>(n)), nullptr);
    EXPECT_EQ(w.log.Count("Error: CEngine :: GenerateImposters()"), 0);
}

TEST(CEngineCubeMaps, ImposterGenerationKeepsEveryTextureThatIsNotAGeneratedPicture) {
    // A flagged and an unflagged object, each with generated pictures of an
    // earlier run, hand-made sprites and a texture a polygon points at.
    GeneratorWorld w;
    CWJObject* objects[2] = {w.Box(4, 2, 6, 0x01, 0), w.Box(4, 2, 6, 0x00, 1)};
    std::vector<CTexture*> own[2];
    for (CWJObject* object : objects) {
        CTexturePack* pack = object->CreateTexturePack();
        ASSERT_NE(pack, nullptr);
        for (const char* name : kPictureNames) AddNamed(*pack, name);
        std::vector<CTexture*>& kept = own[object == objects[0] ? 0 : 1];
        for (const char* name : {"front", "right", "back", "left", "top", "bot", "wall.tga"}) {
            kept.push_back(AddNamed(*pack, name));
        }
        w.grids[object == objects[0] ? 0 : 1]->m_mainTexture = kept.back();
    }
    w.engine.GenerateAllImposters();

    std::vector<std::string> flagged(kPictureNames, kPictureNames + 6);
    const std::vector<std::string> sprites = {"front", "right", "back", "left", "top", "bot", "wall.tga"};
    flagged.insert(flagged.end(), sprites.begin(), sprites.end());
    EXPECT_EQ(Names(objects[0]->GetTexturePack()), flagged);
    EXPECT_EQ(Names(objects[1]->GetTexturePack()), sprites);
    for (int k = 0; k < 2; ++k) {
        for (CTexture* texture : own[k]) EXPECT_EQ(objects[k]->GetTexturePack()->FindTexture(texture), texture);
        EXPECT_STREQ(w.grids[k]->m_mainTexture->GetName(), "wall.tga");
    }
    EXPECT_NE(objects[0]->GetImpostersRenderSet(0), nullptr);
    EXPECT_EQ(objects[1]->GetImpostersRenderSet(0), nullptr);
    EXPECT_EQ(w.shell.Log(), (std::vector<std::string>{"show1", "pos:0.000", "pos:0.500", "pump", "show0"}));

    // An unflagged object holding only generated pictures loses its pack.
    objects[0]->m_graphicFlags = 0;
    w.engine.GenerateAllImposters();
    EXPECT_EQ(Names(objects[0]->GetTexturePack()), sprites);
    objects[0]->GetTexturePack()->DeleteAllTextures();
    objects[0]->GetTexturePack()->CalcTextureNum();
    for (const char* name : kPictureNames) AddNamed(*objects[0]->GetTexturePack(), name);
    w.engine.GenerateAllImposters();
    EXPECT_EQ(objects[0]->GetTexturePack(), nullptr);
}

TEST(CEngineCubeMaps, AnObjectWhoseBoxGivesNoViewIsSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][3] = {{0, 2, 6}, {4, 0, 6}, {4, 2, 0}, {nan, 2, 6}, {4, inf, 6}};
    for (const auto& e : cases) {
        SCOPED_TRACE(testing::Message() << e[0] << " " << e[1] << " " << e[2]);
        GeneratorWorld w;
        CWJObject* box = w.Box(e[0], e[1], e[2]);
        CTexturePack* pack = box->CreateTexturePack();
        AddNamed(*pack, "imposter_front.tga");
        w.engine.GenerateImposters(box);
        EXPECT_EQ(box->GetTexturePack(), pack);
        EXPECT_EQ(Names(pack), std::vector<std::string>{"imposter_front.tga"});
        EXPECT_TRUE(w.fake.Calls().empty());
        EXPECT_EQ(w.log.Count("Error: CEngine :: GenerateImposters()"), 1);
        EXPECT_EQ(w.engine.currentCamera, &w.viewer);
    }
}

TEST(CEngineCubeMaps, AFailedImposterStepEndsTheObjectAndKeepsWhatWasMade) {
    {
        // The render target of view 0 refused: its white picture stays.
        GeneratorWorld w;
        w.fake.Expect(&DriverTable::CreateRenderTargetTexture, 0);
        CWJObject* box = w.Box(4, 2, 6);
        w.engine.GenerateImposters(box);
        EXPECT_EQ(Names(box->GetTexturePack()), std::vector<std::string>{"imposter_front.tga"});
        EXPECT_EQ(box->GetTexturePack()->GetTexture(0)->m_pixels[0], 0xFF);
        EXPECT_TRUE(w.fake.CallsOf(&DriverTable::PushRenderTarget).empty());
        EXPECT_EQ(box->GetImpostersRenderSet(0), nullptr);
        EXPECT_EQ(w.log.Count("Error: CEngine :: GenerateImposters"), 1);
        w.ExpectStateRestored();
    }
    // Every allocation failing in turn: the generator ends with its message
    // or completes; the user's texture stays in the object's pack as the
    // same record, nothing leaks (ASan) and the state is given back.
    int failures = 0;
    for (int pass = 0; pass < 120; ++pass) {
        SCOPED_TRACE(pass);
        GeneratorWorld w;
        CWJObject* box = w.Box(4, 2, 6);
        CTexture* mine = AddNamed(*box->CreateTexturePack(), "front");
        InjectAllocationFailure(pass);
        w.engine.GenerateImposters(box);
        InjectAllocationFailure(-1);
        ASSERT_NE(box->GetTexturePack(), nullptr);
        EXPECT_EQ(box->GetTexturePack()->FindTexture(mine), mine);
        EXPECT_EQ(w.engine.currentCamera, &w.viewer);
        EXPECT_EQ(w.engine.imposterGeneration, 0);
        EXPECT_EQ(w.engine.imposterSourceObject, nullptr);
        // The pictures made stay in view order before the user's texture
        // (a name that could not be stored shows as "?").
        const std::vector<std::string> names = Names(box->GetTexturePack());
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "front");
        ASSERT_LE(names.size(), 7u);
        for (std::size_t n = 0; n + 1 < names.size(); ++n) {
            if (names[n] != "?") {
                EXPECT_EQ(names[n], kPictureNames[n]);
            }
        }
        if (w.log.Lines().find("Error: CEngine :: GenerateImposters") != std::string::npos) {
            ++failures;
            EXPECT_EQ(box->GetImpostersRenderSet(0), nullptr);
        }
    }
    EXPECT_GT(failures, 3);
}

TEST(CEngineCubeMaps, CubeFacesLookAlongTheSixAxesFromTheCapturePoint) {
    // The object's cube map: taken at its stored centre 15 up, though its
    // matrix moves it; the object itself never drawn into it.
    GeneratorWorld w;
    CWJObject* object = w.Box(1, 1, 1, 0x02, 0);
    object->m_centre.Set(1, 2, 3);
    object->m_objectMatrix = Translation(100, 0, 0);
    w.Box(1, 1, 1, 0x00, 1);
    w.engine.GenerateCubMapEnv(object);

    const CTexturePack* pack = object->GetCubMapEnvTextures();
    ASSERT_EQ(Names(pack), std::vector<std::string>{"cubmapenv.tga"});
    const CTexture* texture = pack->GetTexture(0);
    EXPECT_EQ(texture->m_width, 384u);
    EXPECT_EQ(texture->m_height, 64u);
    ASSERT_NE(texture->m_pixels, nullptr);
    EXPECT_EQ(texture->m_pixels[98303], 0xFF);

    // Each face's matrices set on the device of its target, once pushed.
    std::vector<std::string> expected = {"CreateRenderTargetCubeTexture(ptr)", "SetShaderModelLimit(0)"};
    for (int i = 0; i < 6; ++i) {
        for (const std::string& row : {"PushCubeRenderTarget(ptr, " + std::to_string(i) + ")",
                                       std::string("BeginScene(0, 0, 0)"), std::string("SetViewMatrix"),
                                       std::string("Clear(16, 180, 255, 255, 1, 1, 0)"), std::string("EndScene()"),
                                       std::string("PopRenderTarget()")}) {
            expected.push_back(row);
        }
    }
    expected.push_back("SetShaderModelLimit(0)");
    expected.push_back("ReadBackCubeRenderTarget(ptr)");
    expected.push_back("SetViewMatrix");
    EXPECT_EQ(w.Outline(), expected);
    for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::PushCubeRenderTarget)) EXPECT_EQ(call.Ptr(0), texture);
    EXPECT_EQ(w.Drawn(), std::vector<int>(6, 1));

    const CSpaceVertex point = P(1, 17, 3);
    const CSpaceVertex directions[6] = {P(1, 0, 0), P(-1, 0, 0), P(0, 1, 0), P(0, -1, 0), P(0, 0, 1), P(0, 0, -1)};
    const CSpaceVertex sides[6] = {P(0, 0, -1), P(0, 0, 1), P(1, 0, 0), P(1, 0, 0), P(1, 0, 0), P(-1, 0, 0)};
    const auto views = w.fake.CallsOf(&DriverTable::SetViewMatrix);
    const auto projections = w.fake.CallsOf(&DriverTable::SetProjectionMatrix);
    ASSERT_EQ(views.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CMatrix4 v = views[i].Matrix();
        const CSpaceVertex& d = directions[i];
        const CSpaceVertex& s = sides[i];
        EXPECT_TRUE(Near(Through(v, point), P(0, 0, 0)));
        EXPECT_TRUE(Near(Through(v, P(point.x + d.x, point.y + d.y, point.z + d.z)), P(0, 0, 1)));
        EXPECT_TRUE(Near(Through(v, P(point.x + s.x, point.y + s.y, point.z + s.z)), P(1, 0, 0)));
        const CMatrix4 m = projections[i].Matrix();
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[0]), 1.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[5]), 1.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[10]), 1250.0f / 1230.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(m.m[14]), -20.0f * 1250.0f / 1230.0f);
    }
    w.ExpectStateRestored();
    EXPECT_EQ(w.engine.excludedObject, nullptr);
}

TEST(CEngineCubeMaps, WorldSeaWaterAndCarMapsTakeTheirPointsTargetsAndDrawings) {
    const std::vector<std::string> kSkyDrawing = {"SetCullMode(2)", "SetTextureFilter(0, 2, 2)", "EnableLighting(2)",
                                                  "SetDepthState(1, 1, 2)"};
    {
        // The world map at the current camera, faces of 512, the scene drawn.
        GeneratorWorld w;
        w.Box(1, 1, 1, 0x00, 0);
        w.engine.GenerateWorldCubMapEnv();
        const CTexturePack* pack = w.engine.world->GetCubMapEnvTexturePack();
        ASSERT_EQ(Names(pack), std::vector<std::string>{"cubmapenv.tga"});
        EXPECT_EQ(pack->GetTexture(0)->m_width, 3072u);
        EXPECT_EQ(pack->GetTexture(0)->m_height, 512u);
        EXPECT_TRUE(Near(Through(w.fake.CallsOf(&DriverTable::SetViewMatrix)[0].Matrix(), P(8, 8, 9)), P(0, 0, 1)));
        EXPECT_EQ(w.Drawn(), std::vector<int>(6, 0));
        EXPECT_EQ(w.fake.CallsOf(&DriverTable::ReadBackCubeRenderTarget).size(), 1u);
        w.ExpectStateRestored();
    }
    {
        // The sea water's map: the sky only, the surface 15 above its
        // centre, behind the progress window; a second run replaces it.
        GeneratorWorld w;
        w.Box(1, 1, 1, 0x00, 0);
        CWJObject* surface = new CWJObject;
        surface->m_centre.Set(0, -5, 0);
        surface->m_driver = w.fake.Table();
        w.engine.world->seaWaterObjects[1] = surface;
        w.engine.GenerateCubMapEnvForSeaWater();
        w.engine.GenerateCubMapEnvForSeaWater();
        ASSERT_EQ(Names(surface->GetCubMapEnvTextures()), std::vector<std::string>{"cubmapenv.tga"});
        EXPECT_EQ(surface->GetCubMapEnvTextures()->GetTexture(0)->m_width, 1536u);
        EXPECT_TRUE(w.Drawn().empty());
        EXPECT_TRUE(Near(Through(w.fake.CallsOf(&DriverTable::SetViewMatrix)[0].Matrix(), P(1, 10, 0)), P(0, 0, 1)));
        const auto& calls = w.fake.Calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (std::string(calls[i].name) != "SetAlphaTest") continue;
            std::vector<std::string> next;
            for (std::size_t k = 1; k <= 4; ++k) next.push_back(calls[i + k].Dump());
            EXPECT_EQ(next, kSkyDrawing);
        }
        const std::vector<std::string> run = {"show1", "pos:0.500", "text:Progress, please wait...GenerateCubMapEnvForSeaWater",
                                              "show0"};
        std::vector<std::string> twice = run;
        twice.insert(twice.end(), run.begin(), run.end());
        EXPECT_EQ(w.shell.Log(), twice);
        w.ExpectStateRestored();
        EXPECT_EQ(w.engine.excludedObject, nullptr);
    }
    {
        // The car map: into "envcubemap", pixel shaders off while it is
        // drawn, no read-back, the excluded object left as it is.
        GeneratorWorld w;
        CWJObject* excluded = w.Box(1, 1, 1, 0x00, 0);
        CTexture envCubeMap;
        w.engine.world->envCubeMapTexture = &envCubeMap;
        w.engine.excludedObject = excluded;
        const CSpaceVertex origin = P(0, 0, 0);
        w.engine.GenerateCubMapEnvForCar(&origin);
        w.engine.world->envCubeMapTexture = nullptr;
        const std::vector<std::string> outline = w.Outline();
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(outline.front(), "SetShaderModelLimit(1)");
        EXPECT_EQ(outline.back(), "SetShaderModelLimit(0)");
        EXPECT_EQ(w.fake.CallsOf(&DriverTable::PushCubeRenderTarget).size(), 6u);
        for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::PushCubeRenderTarget)) EXPECT_EQ(call.Ptr(0), &envCubeMap);
        EXPECT_TRUE(w.fake.CallsOf(&DriverTable::ReadBackCubeRenderTarget).empty());
        EXPECT_TRUE(w.fake.CallsOf(&DriverTable::CreateRenderTargetCubeTexture).empty());
        EXPECT_TRUE(Near(Through(w.fake.CallsOf(&DriverTable::SetViewMatrix)[0].Matrix(), P(1, 15, 0)), P(0, 0, 1)));
        EXPECT_EQ(w.engine.excludedObject, excluded);
        w.ExpectStateRestored();
    }
}

TEST(CEngineCubeMaps, CubeMapFailuresEndTheGeneratorWithItsMessage) {
    {
        // No current camera: no world map, and none is made current.
        GeneratorWorld w;
        w.engine.currentCamera = nullptr;
        w.engine.GenerateWorldCubMapEnv();
        EXPECT_TRUE(w.fake.Calls().empty());
        EXPECT_EQ(w.engine.world->GetCubMapEnvTexturePack(), nullptr);
        EXPECT_EQ(w.log.Count("Error: CEngine :: GenerateWorldCubMapEnv()"), 1);
        EXPECT_EQ(w.engine.currentCamera, nullptr);
    }
    {
        // A refused cube target ends the sea-water map; the window is hidden.
        GeneratorWorld w;
        w.fake.Expect(&DriverTable::CreateRenderTargetCubeTexture, 0);
        CWJObject* surface = new CWJObject;
        surface->m_driver = w.fake.Table();
        w.engine.world->seaWaterObjects[1] = surface;
        w.engine.GenerateCubMapEnvForSeaWater();
        EXPECT_EQ(w.log.Count("Error: CEngine :: GenerateCubMapEnvForSeaWater()"), 1);
        EXPECT_TRUE(w.fake.CallsOf(&DriverTable::PushCubeRenderTarget).empty());
        EXPECT_EQ(w.shell.Log().back(), "show0");
        EXPECT_EQ(w.engine.currentCamera, &w.viewer);
    }
    // Every allocation failing in turn in the object's map: its message or
    // a finished map, the camera given back, nothing leaked.
    for (int pass = 0; pass < 40; ++pass) {
        SCOPED_TRACE(pass);
        GeneratorWorld w;
        CWJObject* object = w.Box(1, 1, 1, 0x02, 0);
        InjectAllocationFailure(pass);
        w.engine.GenerateCubMapEnv(object);
        InjectAllocationFailure(-1);
        EXPECT_EQ(w.engine.currentCamera, &w.viewer);
        EXPECT_EQ(w.engine.exclusion, 0);
        const bool failed = w.log.Count("Error: CEngine :: GenerateCubMapEnv()") == 1;
        EXPECT_EQ(failed, w.fake.CallsOf(&DriverTable::ReadBackCubeRenderTarget).empty());
        if (!failed) break;
    }
}

// "Imposters" and "CubeMap Env" are asked for in the graphic flags; the same
// bits in the game flags ("Out Of Area", "Valid on Race 0") ask for nothing.
TEST(CEngineCubeMaps, TheGraphicFlagsAskForThePicturesAndTheGameFlagsDoNot) {
    GeneratorWorld w;
    w.fake.Expect(&DriverTable::CreateCubeTexture, 1).Expect(&DriverTable::CreateDepthStencilSurface, 1);
    CWJObject* graphic = w.Box(4, 2, 6, CWJObject::kGraphicImposters | CWJObject::kGraphicCubeMapEnv, 0);
    CWJObject* game = w.Box(4, 2, 6, 0x00, 1);
    game->m_objectFlags = 0x01 | 0x02;
    w.engine.GenerateAllImposters();
    w.engine.GenerateAllCubMapEnv();
    EXPECT_EQ(Names(graphic->GetTexturePack()), std::vector<std::string>(kPictureNames, kPictureNames + 6));
    ASSERT_NE(graphic->GetCubMapEnvTextures(), nullptr);
    EXPECT_EQ(Names(graphic->GetCubMapEnvTextures()), std::vector<std::string>{"cubmapenv.tga"});
    EXPECT_EQ(game->GetTexturePack(), nullptr);
    EXPECT_EQ(game->GetCubMapEnvTextures(), nullptr);
    // Both words are left as they were.
    EXPECT_EQ(graphic->m_graphicFlags, CWJObject::kGraphicImposters | CWJObject::kGraphicCubeMapEnv);
    EXPECT_EQ(graphic->m_objectFlags, 0u);
    EXPECT_EQ(game->m_graphicFlags, 0u);
    EXPECT_EQ(game->m_objectFlags, 0x03u);
}

TEST(CEngineCubeMaps, AllCubeMapsInTheirOrderThenTheDeviceResourcesRebuilt) {
    GeneratorWorld w;
    w.fake.Expect(&DriverTable::CreateCubeTexture, 1).Expect(&DriverTable::CreateDepthStencilSurface, 1);
    CWJObject* flagged = w.Box(1, 1, 1, 0x02, 0);
    CWJObject* plain = w.Box(1, 1, 1, 0x00, 1);
    ASSERT_NE(plain->CreateCubMapEnvTextures(), nullptr);
    CWJObject* surface = new CWJObject;
    surface->m_driver = w.fake.Table();
    w.engine.world->seaWaterObjects[1] = surface;
    w.engine.GenerateAllCubMapEnv();

    std::vector<const void*> targets;
    for (const FakeDriverCall& call : w.fake.CallsOf(&DriverTable::CreateRenderTargetCubeTexture)) targets.push_back(call.Ptr(0));
    ASSERT_NE(w.engine.world->GetCubMapEnvTexturePack(), nullptr);
    ASSERT_NE(flagged->GetCubMapEnvTextures(), nullptr);
    ASSERT_NE(surface->GetCubMapEnvTextures(), nullptr);
    // The sea has no sky map yet (no perspective view has painted): the one
    // every reflection in the pictures shows is taken first. Then the world,
    // the object, the sea water again, and the new "envcubemap".
    ASSERT_EQ(targets.size(), 5u);
    EXPECT_EQ(targets[1], w.engine.world->GetCubMapEnvTexturePack()->GetTexture(0));
    EXPECT_EQ(targets[2], flagged->GetCubMapEnvTextures()->GetTexture(0));
    EXPECT_EQ(targets[3], surface->GetCubMapEnvTextures()->GetTexture(0));
    EXPECT_EQ(targets[4], w.engine.world->envCubeMapTexture);
    EXPECT_EQ(plain->GetCubMapEnvTextures(), nullptr);
    const std::vector<std::string>& log = w.shell.Log();
    // The bar moves on after each of the twelve faces (the world's six, then
    // the flagged object's six), a message pumped after each; the sea
    // water's map shows its own progress before the window is hidden.
    const std::vector<std::string> seaWater = {"show1", "pos:0.500",
                                               "text:Progress, please wait...GenerateCubMapEnvForSeaWater", "show0"};
    std::vector<std::string> expected = seaWater;
    expected.insert(expected.end(), {"show1", "text:Progress, please wait...GenerateAllCubMapEnv", "pos:0.000"});
    for (int face = 1; face <= 12; ++face) {
        char position[16];
        std::snprintf(position, sizeof position, "pos:%.3f", face / 12.0);
        expected.insert(expected.end(), {position, "pump"});
    }
    expected.insert(expected.end(), seaWater.begin(), seaWater.end());
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    EXPECT_EQ(log.back(), "show0");
    w.ExpectStateRestored();
}

TEST(CEngineCubeMaps, NothingWithoutADeviceOrWorld) {
    GeneratorWorld w;
    CWJObject* object = w.Box(4, 2, 6, 0x03, 0);
    CTexture envCubeMap;
    w.engine.world->envCubeMapTexture = &envCubeMap;
    w.engine.world->seaWaterObjects[1] = new CWJObject;
    const CSpaceVertex origin = P(0, 0, 0);
    w.engine.driverTable = nullptr;
    w.engine.GenerateAllImposters();
    w.engine.GenerateImposters(object);
    w.engine.GenerateAllCubMapEnv();
    w.engine.GenerateCubMapEnv(object);
    w.engine.GenerateWorldCubMapEnv();
    w.engine.GenerateCubMapEnvForSeaWater();
    w.engine.GenerateCubMapEnvForCar(&origin);
    w.engine.world->envCubeMapTexture = nullptr;
    w.engine.driverTable = w.fake.Table();
    w.engine.GenerateImposters(nullptr);
    w.engine.GenerateCubMapEnv(nullptr);
    EXPECT_TRUE(w.fake.Calls().empty());
    EXPECT_TRUE(w.shell.Log().empty());
    EXPECT_EQ(object->GetTexturePack(), nullptr);
    EXPECT_EQ(object->GetCubMapEnvTextures(), nullptr);
}

TEST(CEngineCubeMaps, EmptyWorldAndRebuiltSeaWater) {
    {
        // No object: the progress window comes and goes, nothing is drawn.
        GeneratorWorld w;
        w.engine.GenerateAllImposters();
        EXPECT_TRUE(w.fake.Calls().empty());
        EXPECT_EQ(w.shell.Log(), (std::vector<std::string>{"show1", "pos:0.000", "show0"}));
    }
    // The sea surfaces rebuilt, then the map of surface 1 taken.
    GeneratorWorld w;
    w.engine.UpdateSeaWater();
    ASSERT_NE(w.engine.world->seaWaterObjects[1], nullptr);
    EXPECT_EQ(Names(w.engine.world->seaWaterObjects[1]->GetCubMapEnvTextures()),
              std::vector<std::string>{"cubmapenv.tga"});
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::PushCubeRenderTarget).size(), 6u);
    w.ExpectStateRestored();
}

