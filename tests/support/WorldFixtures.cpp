/*
 * Builds small worlds in memory for tests and, for some, writes them out as projects that can be
 * opened again. The object builders share one path: create the object in the world, give it
 * patches and grids, then recount the patches, calculate the geometry and recount the world's
 * objects. The scene builders add textures, flags and light to such objects, and the project
 * writers save a scene's block and environment before the project that names them. Objects belong
 * to the world passed in, and a builder that gives up with null does not take back what it has
 * already added.
 */
#include "tests/support/WorldFixtures.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"

#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// Gives the patch a flat polyline surface over the n x n square from (x, z)
// at the height, sampled into n x n quads. False when anything cannot be made.
bool MakeFlatPatch(CPatch* patch, int n, float x, float z, float height) {
    // Callers pass the result of AddNewPatch straight in, so a patch that could not be made is
    // caught here.
    if (patch == nullptr) return false;
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) return false;
    surface->surfaceType = CSplineSurface::kPolyline;
    surface->nu = 2;
    surface->nv = 2;
    surface->AllocateMemForControlPoints(4);
    for (int u = 0; u < 2; ++u) {
        // u steps along z and v along x. With n = 4 and x = z = 0, the four control points lie at
        // (0, 0), (4, 0), (0, 4) and (4, 4) in x and z, so sampling into n x n quads makes each
        // quad one unit wide.
        for (int v = 0; v < 2; ++v) {
            CSpaceVertex p;
            p.Set(x + static_cast<float>(v * n), height, z + static_cast<float>(u * n));
            surface->SetControlPoint(u, v, &p);
        }
    }
    patch->CreateNewPolygonsGrid(n, n, 0, 0, 0, 0);
    return patch->GetPolygonsGrid() != nullptr;
}

}  // namespace

// Puts the named texture on layer 0 of each polygon and spreads the whole picture over it, one
// picture corner to each polygon corner. The grid must consist of quads, as four texture vertices
// are set each time. On false, the polygons after the failing one have the name but not the
// shading or coordinates.
bool TextureWhole(CPolygonsGrid* grid, const char* name) {
    grid->SetTextureNameToAllPolygons(0, name, 1);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        polygon->m_shading = CPolygon::kShadingLambert;
        if (!polygon->AllocateMemForTextureVertex(4)) return false;
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int c = 0; c < 4; ++c) polygon->SetTextureVertexUV(uv[c][0], uv[c][1], 0, static_cast<std::uint8_t>(c));
    }
    return true;
}

// Makes a landscape object with an identity matrix, so the patch coordinates are also the world
// coordinates. The counting and geometry calls come after the patch has its grid, as they have to
// take it in.
CWJObject* AddFlatGridObject(CWorld& world, int n, float x, float z, float height) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    if (!MakeFlatPatch(object->AddNewPatch(), n, x, z, height)) return nullptr;
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

CWJObject* AddTemporaryPatchObject(CWorld& world, int originQuads, int temporaryQuads) {
    CWJObject* object = AddFlatGridObject(world, originQuads, 0.0f, 0.0f, 0.0f);
    if (object == nullptr) return nullptr;
    CPatch* temporary = object->AddNewPatch();
    // The temporary patch starts at the same corner and height as the origin patch, so the two
    // overlap and differ only in their number of quads, unless the two counts given are equal.
    if (!MakeFlatPatch(temporary, temporaryQuads, 0.0f, 0.0f, 0.0f)) return nullptr;
    temporary->SetTemporary(1);
    // Patch 0 is the one AddFlatGridObject made, the origin that the temporary patch stands for.
    temporary->m_originPatch = object->GetPatch(0);
    // The counts and geometry were already calculated for one patch, so they are done again now
    // that a second one exists.
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

namespace {

// Gives the patch a 4 x 4 Bezier surface on the lattice of the square and
// samples it 8 x 8. False when anything cannot be made.
bool MakeBezierPatch(CPatch* patch, float x, float z, float size, float height, float bump) {
    if (patch == nullptr) return false;
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) return false;
    surface->surfaceType = CSplineSurface::kBezier;
    surface->nu = 4;
    surface->nv = 4;
    if (surface->AllocateMemForControlPoints(16) != 1) return false;
    for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 4; ++v) {
            // Only the four control points with u and v both 1 or 2 are raised; the twelve on the
            // rim stay at the given height, which keeps the patch's edges flat. A Bezier surface
            // is drawn towards its inner control points without reaching them, so the hill stays
            // lower than the bump.
            const bool inner = u > 0 && u < 3 && v > 0 && v < 3;
            CSpaceVertex p;
            // The lattice divides the size in three: with x = 0 and size = 3, the columns lie at x
            // = 0, 1, 2 and 3.
            p.Set(x + size * static_cast<float>(v) / 3.0f, height + (inner ? bump : 0.0f),
                  z + size * static_cast<float>(u) / 3.0f);
            surface->SetControlPoint(u, v, &p);
        }
    }
    // The surface data is prepared once all control points are set and before the grid is sampled
    // from it; a control point changed later would not be in the grid.
    if (!surface->PrepeareSplineSurfaceData_NURBS()) return false;
    patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
    return patch->GetPolygonsGrid() != nullptr;
}

CWJObject* NewLandscape(CWorld& world) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    return object;
}

// The closing steps of a builder, to be called once the last patch has its grid. The object must
// not be null.
CWJObject* Finish(CWorld& world, CWJObject* object) {
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

}  // namespace

CWJObject* AddSplinePatchObject(CWorld& world, float x, float z, float size, float height, float bump) {
    CWJObject* object = NewLandscape(world);
    // The null test stands first in the condition, so AddNewPatch is not called on an object that
    // could not be made.
    if (object == nullptr || !MakeBezierPatch(object->AddNewPatch(), x, z, size, height, bump)) return nullptr;
    return Finish(world, object);
}

CWJObject* AddAdjacentPatchesObject(CWorld& world, float x, float z, float size, float height) {
    CWJObject* object = NewLandscape(world);
    if (object == nullptr) return nullptr;
    if (!MakeBezierPatch(object->AddNewPatch(), x, z, size, height, 0.0f)) return nullptr;
    // The second patch begins where the first ends: with x = 0 and size = 3, they span x from 0 to
    // 3 and from 3 to 6, with a common edge at x = 3. Both have no bump, so they meet at one
    // height.
    if (!MakeBezierPatch(object->AddNewPatch(), x + size, z, size, height, 0.0f)) return nullptr;
    return Finish(world, object);
}

// The object itself stays at the origin, and only its reference carries the offset. A test thus
// gets the same grid at two places, the second moved by (dx, dy, dz).
CWJObject* AddPlacedInstanceObject(CWorld& world, int n, float dx, float dy, float dz) {
    CWJObject* object = AddFlatGridObject(world, n, 0.0f, 0.0f, 0.0f);
    if (object == nullptr) return nullptr;
    CWJObjectRef* instance = object->AddNewRefWJObject();
    if (instance == nullptr) return nullptr;
    CSpaceVertex offset;
    offset.Set(dx, dy, dz);
    instance->m_matrix.SetIdentity();
    instance->m_matrix.SetTranslation(offset);
    return object;
}

// Six vertex shaders (.vsh) and ten pixel shaders (.psh); LoadShadowShaderNames sorts them into
// folders by these endings.
const char* const kShadowShaderFiles[16] = {
    "vs1_1_shadow_frustum.vsh",      "ps1_1_shadow_frustum.psh",       "ps1_1_shadow_frustum_mask.psh",
    "vs1_1_shadow_frustum_z.vsh",    "ps1_1_shadow_frustum_z.psh",     "ps2_0_shadow_frustum_mask_z.psh",
    "vs1_1_shadow_project_z.vsh",    "ps2_0_shadow_project_z_pcf.psh", "vs1_1_shadow_project.vsh",
    "ps1_1_shadow_project.psh",      "ps2_0_shadow_project_pcf.psh",   "ps2_0_shadow_bright_pass.psh",
    "vs2_0_shadow_filter.vsh",       "ps2_0_shadow_filter.psh",        "vs1_1_shadow_filter.vsh",
    "ps1_1_shadow_filter.psh",
};

// Writes an empty file for each shader name and has the world load both folders, so only the names
// matter here, not any shader code. A failed ASSERT leaves this function alone, and the caller
// goes on unless it checks for a fatal failure.
void LoadShadowShaderNames(CWorld& world, const TempDir& dir) {
    for (const char* name : kShadowShaderFiles) {
        const std::string file = name;
        // The last four characters decide the folder: "vs1_1_shadow_frustum.vsh" goes to vs/, and
        // whatever does not end in .vsh goes to ps/.
        const bool vertex = file.size() > 4 && file.compare(file.size() - 4, 4, ".vsh") == 0;
        ASSERT_TRUE(dir.Write((vertex ? "vs/" : "ps/") + file, "")) << file;
    }
    ASSERT_EQ(world.LoadVertexShaders(dir.File("vs").c_str()), 1);
    ASSERT_EQ(world.LoadPixelShaders(dir.File("ps").c_str()), 1);
}

// Builds a quad that casts a shadow on a 4 x 4 plane, with one property changed by the variant.
// When the project or an object cannot be made, the scene comes back as far as it got, so callers
// must test plane and caster before using them.
SCasterOverPlane AddCasterOverPlane(CWorld& world, CasterOverPlane variant) {
    SCasterOverPlane scene;
    CWorldProject* project = world.CreateNewWorldProject();
    EXPECT_NE(project, nullptr);
    if (project == nullptr) return scene;
    // Block 1 is added to the project before its paint and shadow map packs are asked for, and
    // both objects are put into that same block below.
    EXPECT_EQ(project->AddWJO("b1.wjo", 1), 1);
    EXPECT_NE(world.GetTexturePackPaintOfBlock(1), nullptr);
    EXPECT_NE(world.GetTexturePackShadowMapOfBlock(1), nullptr);

    scene.plane = AddGridObject(world, FlatQuads(4, 4), CWJObject::kLandscape);
    std::vector<PolygonCorners> casterQuad = {GroundQuad(1.5f, 1.5f, 1.0f, 2.0f)};
    scene.caster = AddGridObject(world, casterQuad, CWJObject::kInserted);
    if (scene.plane == nullptr || scene.caster == nullptr) return scene;
    struct SNaming {
        CWJObject* object;
        const char* name;
        std::uint64_t id;
        std::uint8_t flags;
    };
    // The caster normally casts without receiving. For DontShadowItself it also receives, since
    // otherwise it could not show a shadow of its own and the flag under test would make no
    // difference.
    const std::uint8_t casterFlags = CPolygon::kLightingShadowCaster |
                                     (variant == CasterOverPlane::DontShadowItself ? CPolygon::kLightingShadowReceiver : 0);
    for (const SNaming& n : {SNaming{scene.plane, "plane", 1234, CPolygon::kLightingShadowReceiver},
                             SNaming{scene.caster, "caster", 77, casterFlags}}) {
        n.object->m_blockNumber = 1;
        CPolygonsGrid* grid = MainGrid(n.object);
        grid->SetName(n.name);
        // Fixed grid IDs let tests and saved files tell the two grids apart without depending on
        // the order in which they were created.
        grid->m_gridID = n.id;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            polygon->m_lightingFlags = n.flags;
            for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                CSpaceVertex corner;
                polygon->CopySpaceVertexTo(k, &corner);
                // Dividing by the plane's side of 4 maps the ground square onto the unit square: a
                // corner at x = 2, z = 1 gets (0.5, 0.25). Layers 2 and 0 share these coordinates.
                polygon->SetTextureVertexUV(corner.x / 4.0f, corner.z / 4.0f, 2, static_cast<std::uint8_t>(k));
                polygon->SetTextureVertexUV(corner.x / 4.0f, corner.z / 4.0f, 0, static_cast<std::uint8_t>(k));
            }
        }
    }
    switch (variant) {
        case CasterOverPlane::FrozenCaster: scene.caster->m_frozen = 1; break;
        case CasterOverPlane::DontShadowItself: scene.caster->m_graphicFlags |= 0x1000; break;
        case CasterOverPlane::DontShadowInverse: scene.plane->m_graphicFlags |= 0x800; break;
        case CasterOverPlane::References:
            // The caster's reference is shifted by a quarter of a unit, so it largely overlaps the
            // caster, while the plane's is 100 units away, clear of the whole scene.
            for (auto [object, dx] : {std::pair{scene.caster, 0.25f}, std::pair{scene.plane, 100.0f}}) {
                CWJObjectRef* reference = object->AddNewRefWJObject();
                EXPECT_NE(reference, nullptr);
                if (reference == nullptr) continue;
                reference->m_matrix.SetIdentity();
                reference->m_matrix.SetTranslation(WorldPoint(dx, 0.0f, 0.0f));
            }
            break;
        case CasterOverPlane::Plain: break;
    }
    world.worldLight.Position[0] = 12.0f;
    world.worldLight.Position[1] = 22.0f;
    world.worldLight.Position[2] = 2.0f;
    world.CalcWJObjectNum();
    return scene;
}

namespace {

// A patch of the object whose main grid (or level-of-detail grid `lod`)
// holds the polygons, with that name.
CPolygonsGrid* AddNamedGrid(CPatch* patch, const char* name, const std::vector<PolygonCorners>& polygons,
                            int lod = -1) {
    if (patch == nullptr) return nullptr;
    // The default lod of -1 selects the main grid; 0 and above allocate the level of that number.
    CPolygonsGrid* grid = lod < 0 ? patch->CreateCleanPolygonsGrid() : patch->AllocatePolygonsGridLOD(lod);
    if (grid == nullptr) return nullptr;
    FillFreeGrid(*grid, polygons);
    grid->SetName(name);
    return grid;
}

// Half of the unit square at (x, z), cut along the diagonal from (x + 1, z) to (x, z + 1). At (0,
// 2), the lower half has the corners (0, 2), (1, 2) and (0, 3), and the upper one (1, 2), (1, 3)
// and (0, 3), so the two fill the square without overlapping.
PolygonCorners GroundTriangle(float x, float z, bool upper) {
    if (upper) return {WorldPoint(x + 1, 0, z), WorldPoint(x + 1, 0, z + 1), WorldPoint(x, 0, z + 1)};
    return {WorldPoint(x, 0, z), WorldPoint(x + 1, 0, z), WorldPoint(x, 0, z + 1)};
}

}  // namespace

// Builds an object whose parts differ on purpose, so that a mix-up between patches, grids,
// selection sets or references shows. Two main grids share the name "ground", one made of quads
// and one of triangles, and the third mixes both kinds.
CWJObject* AddThreePatchObject(CWorld& world) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    const char* patchNames[3] = {"first", "second", "third"};
    CPatch* patches[3] = {};
    for (int i = 0; i < 3; ++i) {
        patches[i] = object->AddNewPatch();
        if (patches[i] == nullptr) return nullptr;
        patches[i]->SetName(patchNames[i]);
    }
    object->CalcPatchNum();
    CPolygonsGrid* first = AddNamedGrid(patches[0], "ground", FlatQuads(2, 1));
    CPolygonsGrid* second =
        AddNamedGrid(patches[1], "ground", {GroundTriangle(0, 2, false), GroundTriangle(0, 2, true)});
    CPolygonsGrid* third =
        AddNamedGrid(patches[2], "mixed", {GroundQuad(0, 4), GroundTriangle(1, 4, false), GroundTriangle(1, 4, true)});
    if (first == nullptr || second == nullptr || third == nullptr) return nullptr;
    // The first patch gets two levels of detail, the third one and the second none, so code that
    // assumes equal levels in each patch is put to the test.
    if (AddNamedGrid(patches[0], "lod-a", {GroundQuad(0, 0, 2)}, 0) == nullptr ||
        AddNamedGrid(patches[0], "lod-b", {GroundQuad(0, 0, 2)}, 1) == nullptr ||
        AddNamedGrid(patches[2], "lod-c", {GroundQuad(0, 4, 2)}, 0) == nullptr)
        return nullptr;
    // One polygon gets a mode of its own on layer 1, a value that a test can follow through
    // copying or saving.
    third->GetPolygon(0)->m_impositionModes[1] = 9;

    // Each set is made while its vertex is selected, and the selection is cleared again
    // afterwards. Without clearing vertex 0 of the first grid, it would still be selected when
    // "right" is made. At the end both vertices are unselected.
    first->SetVertexSelected(0, 1);
    object->AddNewSelectionSet("left");
    first->SetVertexSelected(0, 0);
    second->SetVertexSelected(1, 1);
    object->AddNewSelectionSet("right");
    second->SetVertexSelected(1, 0);

    if (object->AddNewRefWJObject() == nullptr || object->AddNewRefWJObject() == nullptr) return nullptr;
    // Only the reference at index 1 is marked, so a test can tell the two apart by their order.
    object->GetRefWJObject(1)->m_selected = 1;
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

// Builds a patch whose grids state the given rows and columns whatever they really hold: the main
// grid is made of 2 x 2 quads and each level of detail of one quad over the same square. With rows
// = 100, for instance, the polygons stay as they are and only the stated number differs.
CWJObject* AddClaimingGridObject(CWorld& world, float x, float z, std::uint16_t rows, std::uint16_t columns,
                                 std::uint8_t transformedLandscape, std::uint64_t patchID) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    CPatch* patch = object->AddNewPatch();
    if (patch == nullptr) return nullptr;
    object->CalcPatchNum();
    CPolygonsGrid* main = AddNamedGrid(patch, "claiming", FlatQuads(2, 2, x, z));
    if (main == nullptr) return nullptr;
    for (int level = 0; level < CPatch::kLODLevels; ++level) {
        if (AddNamedGrid(patch, "claiming", {GroundQuad(x, z, 2.0f)}, level) == nullptr) return nullptr;
    }
    patch->m_patchID = patchID;
    patch->m_landscape = 1;
    patch->m_transformedLandscape = transformedLandscape;
    patch->m_form = CPatch::kPolygonsGridPatch;
    // Level -1 stands for the main grid, so one loop gives the same claim to it and to each level
    // of detail.
    for (int level = -1; level < CPatch::kLODLevels; ++level) {
        CPolygonsGrid* grid = level < 0 ? main : patch->GetLODPolygonsGrid(level);
        grid->m_rows = rows;
        grid->m_columns = columns;
    }
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

// True only when both steps return 1. When the save fails, the file is not opened and `into` is
// left as it was.
bool ReopenThroughObjectFile(CWorld& from, const std::string& path, CWorld& into) {
    return from.SaveWJOFile(path.c_str()) == 1 && into.OpenWJOFileWithCount(path.c_str(), -1) == 1;
}

// Paints one layer of the object's main grid, by texture when one is given and by name otherwise;
// the name may be null only if the texture is not. Each polygon shows the whole picture, and the
// corner table has four rows, so polygons may have at most four vertices. A triangle uses the
// first three.
void AddPaintLayer(CWJObject* object, int layer, CTexture* texture, const char* name) {
    CPolygonsGrid* grid = MainGrid(object);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        polygon->m_impositionModes[layer] = CPolygon::kImposePaint;
        if (texture != nullptr) {
            polygon->SetTexture(layer, texture);
        } else {
            // SetTextureName is given a writable buffer, so the constant name is copied for each
            // call.
            std::string copy = name;
            polygon->SetTextureName(layer, copy.data());
        }
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            polygon->SetTextureVertexUV(uv[k][0], uv[k][1], static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(k));
        }
    }
}

// Sets up a textured brush and a 20 x 20 ground of four quads to paint on. A project already in
// the world is reused, so this can be added to a world that has one. If the block has no paint
// pack, the scene returns early with its later members unset.
STextureBrushScene AddTextureBrushScene(CWorld& world) {
    STextureBrushScene scene;
    CWorldProject* project = world.project != nullptr ? world.project : world.CreateNewWorldProject();
    EXPECT_EQ(project->AddWJO("b3.wjo", 3), 1);
    scene.paintPack = world.GetTexturePackPaintOfBlock(3);
    EXPECT_NE(scene.paintPack, nullptr);
    if (scene.paintPack == nullptr) return scene;
    scene.paint = AddRaw(*scene.paintPack, "p1", 8, 8, 32, 3);
    CTexturePack* main = world.CreateNewTexturePack();
    scene.brush = AddRaw(*main, "brush", 4, 4, 32);
    // Replaces the pattern from AddRaw with one colour: 4 x 4 pixels of 4 bytes make 64 bytes, and
    // the last copy writes bytes 60 to 63. An even brush makes painted pixels easy to predict.
    for (int i = 0; i < 16; ++i) std::memcpy(scene.brush->m_pixels + i * 4, kTextureBrushColour, 4);
    scene.material = world.CreateNewTextureMaterial();
    scene.material->m_type = CTextureMaterial::kBrush;
    scene.material->m_widthCount = 1;
    scene.material->m_heightCount = 1;
    scene.material->m_textureEntries = EngineAllocZeroed<STextureMaterialEntry>(1);
    scene.material->m_textureEntryCount = 1;
    // The material refers to its texture by name, so this must stay equal to the name given to
    // AddRaw above.
    std::strcpy(scene.material->m_textureEntries[0].textureName, "brush");
    scene.object = AddGridObject(world, {GroundQuad(0, 0, 10), GroundQuad(10, 0, 10), GroundQuad(0, 10, 10),
                                         GroundQuad(10, 10, 10)});
    // The block number must match the 3 given to AddWJO, as the paint texture lives in that
    // block's pack.
    scene.object->m_blockNumber = 3;
    // Marked visible by hand, as this builder draws no frame.
    scene.object->m_frameVisible = 1;
    AddPaintLayer(scene.object, 1, scene.paint, nullptr);
    return scene;
}

// Sets each normal to straight up with matching parts: base (0, 1, 0) plus offset (0, 0, 0) gives
// the normal (0, 1, 0). The grid must already have its three normal arrays; if one is missing, the
// test fails fatally and nothing is written.
void SetUprightNormals(CPolygonsGrid& grid) {
    ASSERT_NE(grid.m_normals, nullptr);
    ASSERT_NE(grid.m_baseNormals, nullptr);
    ASSERT_NE(grid.m_normalOffsets, nullptr);
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        grid.m_normals[i].Set(0.0f, 1.0f, 0.0f);
        grid.m_baseNormals[i].Set(0.0f, 1.0f, 0.0f);
        grid.m_normalOffsets[i].Set(0.0f, 0.0f, 0.0f);
    }
}

int GridVertexAt(const CPolygonsGrid& grid, float x, float z) {
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        // The comparison is exact, so coordinates must be given just as the grid stores them.
        // Height is not compared, and of several vertices at one place the lowest index wins.
        if (grid.GetVertex(i)->x == x && grid.GetVertex(i)->z == z) return i;
    }
    ADD_FAILURE() << "no vertex at " << x << ", " << z;
    // Index 0 only lets the caller run on after the recorded failure; it does not mean a match.
    return 0;
}

CWJObject* AddShadowingBrushScene(CWorld& world, std::uint8_t type) {
    // Seen from the origin the light lies at (3, 4, 0), a distance of 5, which gives the direction
    // (0.6, 0.8, 0). Against the upright normals set below, the cosine is exactly 0.8 in decimals,
    // a handy number to expect.
    world.worldLight.Position[0] = 3.0f;
    world.worldLight.Position[1] = 4.0f;
    world.worldLight.Position[2] = 0.0f;
    CWJObject* object = AddGridObject(world, FlatQuads(2, 1), type);
    if (object != nullptr) SetUprightNormals(*MainGrid(object));
    return object;
}

// ---- Quick-tool texture sets -------------------------------

CQuickToolTextureSet* AddQuickToolTextureSet(CWorld& world, const char* name, const char* tool) {
    CQuickToolTextureSet* set = world.CreateNewQuickToolTextureSet();
    // A set that cannot take one of its names is reported as null, though it has already been
    // created in the world.
    if (set == nullptr || !set->SetName(name) || !set->SetToolName(tool)) return nullptr;
    return set;
}

std::string WriteSmallProject(const std::string& folder, int n, float x, float z, bool line) {
    std::vector<SmallProjectLine> lines;
    if (line) {
        // The line runs through the middle of the ground from a quarter to three quarters of its
        // width: with n = 4 and x = z = 0, from (1, 0, 2) to (3, 0, 2). It is written as selected.
        const float middle = z + 0.5f * static_cast<float>(n);
        lines.push_back({{WorldPoint(x + 0.25f * static_cast<float>(n), 0.0f, middle),
                          WorldPoint(x + 0.75f * static_cast<float>(n), 0.0f, middle)},
                         true});
    }
    return WriteSmallProject(folder, n, x, z, lines);
}

// Builds the world in memory, saves its block and environment, then saves the project that names
// them, and returns the project's path. An empty string means some step failed; files written
// before that stay in the folder.
std::string WriteSmallProject(const std::string& folder, int n, float x, float z,
                              const std::vector<SmallProjectLine>& lines, bool framed, bool surface) {
    const std::string blocks = folder + "/Blocks";
    std::error_code error;
    std::filesystem::create_directories(blocks, error);
    CWorld source;
    CWJObject* ground = AddFlatGridObject(source, n, x, z, 0.0f);
    if (error || ground == nullptr) return "";
    ground->SetName("ground");
    ground->m_blockNumber = 0;
    if (surface) {
        // The hill covers 2 x 2 units, one unit in from the ground's corner, so n must be at least
        // 3 for it to lie within the ground. Its rim is 0.25 above the ground.
        CWJObject* hill = AddSplinePatchObject(source, x + 1.0f, z + 1.0f, 2.0f, 0.25f, 0.5f);
        if (hill == nullptr) return "";
        hill->SetName("surface");
        hill->m_blockNumber = 0;
    }
    for (const SmallProjectLine& line : lines) {
        CLine* added = AddWorldLine(source, line.points);
        if (added == nullptr) return "";
        added->selected = line.selected ? 1 : 0;
    }
    // With `framed` false the loop ends at once and the cameras stay as the new world has them.
    for (int slot = 0; framed && slot < CWorld::kCameraSlots; ++slot) {
        CCamera camera;
        source.GetCamera(slot, &camera);
        if (camera.GetViewType() != CCamera::kTop) continue;
        // Centred for a view of about 440 x 250 pixels, the top pane's.
        const int width = camera.GetViewportWidth();
        const int height = camera.GetViewportHeight();
        // The camera is centred while it has the 440 x 250 viewport, then gets its own size back.
        // Restoring the size before CentreOn would centre the view for the wrong pane.
        camera.centreOrigin = 0;
        camera.SetViewportWidth(440);
        camera.SetViewportHeight(250);
        camera.SetScaleAtCentre(40.0f, 40.0f);
        const CSpaceVertex centre = WorldPoint(x + 0.5f * static_cast<float>(n), 0.0f, z + 0.5f * static_cast<float>(n));
        camera.CentreOn(&centre);
        camera.SetViewportWidth(width);
        camera.SetViewportHeight(height);
        // The changes were made on a copy, so the camera has to be put back into its slot.
        source.SetCamera(slot, &camera);
    }
    source.RaiseIDCountersToIDsInUse();
    CWorldProject project;
    // The conditions run in order and stop at the first failure. The project names the block by
    // its path relative to the folder, "Blocks/a.wjo", and uses the same block number 0 that the
    // objects carry.
    if (source.SaveTo((blocks + "/a.wjo").c_str(), 0) != 1 ||
        source.SaveWorldEnvironment((folder + "/track.we").c_str()) != 1 || !project.SetProjectName("track") ||
        project.AddWJO("Blocks/a.wjo", 0) != 1) {
        return "";
    }
    project.SetWJOLoadFlag(0, 1);
    const std::string path = folder + "/track.wld";
    return project.SaveTo(path.c_str()) ? path : "";
}

// Saves the caster scene as a project and returns its path, or an empty string on failure. It
// differs from the scene in memory by a main texture on layer 0 of both grids.
std::string WriteCasterOverPlaneProject(const std::string& folder) {
    CWorld source;
    const SCasterOverPlane scene = AddCasterOverPlane(source);
    std::error_code error;
    std::filesystem::create_directories(folder + "/Blocks", error);
    if (scene.plane == nullptr || scene.caster == nullptr || error) return "";
    // Grids that show a main texture cast: the default pack's grass, found
    // by name when the world is opened.
    for (CWJObject* object : {scene.plane, scene.caster}) {
        CPolygonsGrid* grid = MainGrid(object);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            char grass[] = "grass.tga";
            grid->GetPolygon(i)->SetTextureName(0, grass);
            grid->GetPolygon(i)->m_impositionModes[0] = CPolygon::kImposeNormal;
        }
    }
    // The scene's grids carry the hand-set IDs 1234 and 77, so the counters are brought up to the
    // IDs in use before anything is saved.
    source.RaiseIDCountersToIDsInUse();
    CWorldProject project;
    // Block 1 is used for the saved file and the project entry alike, the number
    // AddCasterOverPlane gave both objects.
    if (source.SaveTo((folder + "/Blocks/b1.wjo").c_str(), 1) != 1 ||
        source.SaveWorldEnvironment((folder + "/shadows.we").c_str()) != 1 || !project.SetProjectName("shadows") ||
        project.AddWJO("Blocks/b1.wjo", 1) != 1) {
        return "";
    }
    project.SetWJOLoadFlag(0, 1);
    const std::string path = folder + "/shadows.wld";
    return project.SaveTo(path.c_str()) ? path : "";
}

// Appends to `ground` without clearing it, so calls for several grids add up in call order;
// comparing two grounds needs the same order on both sides.
void AddGridGround(const CPolygonsGrid& grid, SGridGround& ground) {
    for (int i = 0; i < grid.GetPolygonNum(); ++i) {
        ground.polygons.push_back(grid.GetPolygon(i)->m_polygonID);
        ground.hidden.push_back(grid.GetPolygon(i)->m_closed);
    }
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        for (float v : {grid.GetVertex(i)->x, grid.GetVertex(i)->y, grid.GetVertex(i)->z}) {
            std::uint32_t bits;
            // Coordinates are kept as bit patterns, which makes a comparison exact: 1.0 is stored
            // as 0x3F800000, and 0.0 and -0.0 count as different. Each vertex adds three entries,
            // x, y and z in turn.
            std::memcpy(&bits, &v, sizeof bits);
            ground.positions.push_back(bits);
        }
    }
}
