// The object record: a fixture object that uses every field, the record of
// the export plug-in, the writer's choice for grids the reader could not
// rebuild, empty level-of-detail slots, a truncation sweep and a table of
// hostile counts.
#include <functional>
#include <vector>

#include "WJEngine2/Objects/RecordTexturePack.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/Objects/RecordFixtures.h"

namespace {

// Saves the object through the in-memory writer. The tests lean on both results: a refused save is
// expected to give an empty string and set ok to false, and two saves are compared as strings to
// show that a read kept the whole record.
std::string RecordOf(CWJObject& object, bool* ok = nullptr) {
    return WrittenBytes([&](CBinaryWriter& out) { return object.SaveTo(out); }, ok);
}

// Reads one record into a new object of a list; null when the read fails.
ObjectPtr ReadRecord(const std::string& bytes, bool* atEnd = nullptr) {
    // The object belongs to no world and is owned by the returned pointer, so a failed read drops
    // whatever had been built by then. On that path atEnd is left untouched, so callers check the
    // pointer first.
    ObjectPtr object = NewObject();
    MemoryReader reader(bytes);
    if (!object->OpenFrom(reader.In())) return nullptr;
    // A reader that stops short of the last byte would still return true, so callers that know the
    // exact record ask for this as well.
    if (atEnd != nullptr) *atEnd = reader.AtEnd();
    return object;
}

// Makes a 2 x 3 texture whose pixel bytes follow from the seed. The buffer length is 2 * 3 * bits
// / 8, so 24 bits give 18 bytes, 32 bits give 24 and 8 bits give 6. The depth also picks the
// format: 8 means paletted, anything else raw.
CTexture* AddTexture(CTexturePack& pack, const char* name, std::uint8_t bits, int seed) {
    CTexture* texture = pack.AddNewTexture();
    texture->SetName(name);
    texture->m_kind = CTexture::kPlain;
    texture->m_format = bits == 8 ? CTexture::kPaletted : CTexture::kRaw;
    texture->m_bitsPerPixel = bits;
    texture->m_width = 2;
    texture->m_height = 3;
    const std::string pixels = PatternPixels(2, 3, bits / 8, seed);
    std::memcpy(texture->AllocatePixels(pixels.size()), pixels.data(), pixels.size());
    // A paletted texture needs 256 entries of 4 bytes next to its pixels. The seed is one higher,
    // so palette and pixels do not come from the same pattern.
    if (bits == 8) {
        const std::string palette = PatternPixels(256, 1, 4, seed + 1);
        std::memcpy(texture->AllocatePalette(palette.size()), palette.data(), palette.size());
    }
    return texture;
}

// Four named texture layers with their modes, values, bytes and coordinates
// on every polygon of a grid.
void DressPolygons(CPolygonsGrid& grid, int seed) {
    for (int k = 0; k < grid.GetPolygonNum(); ++k) {
        CPolygon* polygon = grid.GetPolygon(k);
        // Coordinates are kept per layer and corner, so four layers need 16 for a quad and 12 for
        // a triangle. A polygon that already has that number keeps its array, which is then
        // overwritten below.
        if (polygon->m_textureVertexCount != 4 * polygon->GetVertexNum()) polygon->AllocateMemForTextureVertex(4);
        for (int i = 0; i < polygon->m_textureVertexCount; ++i) {
            // The steps are powers of two, so the values are exact in a float and can be compared
            // with plain equality after a round trip. With seed 1, polygon 2 and coordinate 3, u
            // is 0.5 and v is 0.1875.
            polygon->m_textureVertices[i].u = 0.125f * static_cast<float>(i + seed);
            polygon->m_textureVertices[i].v = 0.5f - 0.0625f * static_cast<float>(k + i);
        }
        for (int layer = 0; layer < 4; ++layer) {
            char name[64];
            std::snprintf(name, sizeof name, "T%d_L%d.tga", seed, layer);
            polygon->SetTextureName(layer, name);
            // Layers 0 to 2 get modes 1 to 3 and the last gets 240, a value too large for a signed
            // byte. With the values below, each layer differs from its neighbours, so layers
            // stored in the wrong order would show.
            polygon->m_impositionModes[layer] = static_cast<std::uint8_t>(layer == 3 ? 240 : layer + 1);
            polygon->m_layerValues[layer] = seed * 100 + layer;
            polygon->m_layerBytes[layer] = static_cast<std::uint8_t>(seed + layer);
        }
        // The remainder keeps the index inside the table of shader codes for any seed and polygon
        // count, and neighbouring polygons get different entries.
        polygon->m_shaderCode = static_cast<std::uint32_t>(GetShaderCode((seed + k) % kShaderCodeCount));
        polygon->m_physicSurface = static_cast<std::uint8_t>(k % 9);
        polygon->SetSelected(static_cast<std::uint8_t>(k & 1));
    }
}

// Gives a patch values that depend on the seed, so that two patches or two fields mixed up by the
// reader do not compare equal. Seeds 1 to 4 give origin kinds 2, 3, 4 and 1; only seed 2 is masked
// and only seed 3 monopolistic.
void SetPatchBytes(CPatch& patch, int seed) {
    char name[32];
    std::snprintf(name, sizeof name, "Patch %d", seed);
    patch.SetName(name);
    // The seed sits above the low 32 bits, so an ID cut to 32 bits would lose it. Seed 2 and side
    // 1 give 0x200000001.
    for (int side = 0; side < CPatch::kSides; ++side) patch.m_neighbourPatchIDs[side] = 0x100000000ULL * seed + side;
    patch.m_originKind = 1 + seed % 4;
    patch.SetSelected(static_cast<std::uint8_t>(seed & 1));
    patch.m_masked = static_cast<std::uint8_t>(seed == 2);
    patch.m_monopolistic = static_cast<std::uint8_t>(seed == 3);
}

// An object that uses every field of the record: physics with three
// geometries, joint and selection sets, extended materials, two references,
// both packs, and four patches: a spline patch with its ordered grid and
// two LOD grids, a landscape spline patch whose LOD grid follows its main
// grid, a transformed landscape patch (a free main grid that keeps its rows
// and columns, with ordered LOD grids) and a free-grid patch with triangles
// and a free LOD grid of its own.
ObjectPtr FixtureObject() {
    ObjectPtr object = NewObject();
    CWJObject& o = *object;
    o.SetName("Fixture Object");
    o.SetClassName("block_road");
    // Both 32-bit halves are non-zero and different, so a lost or swapped half changes the ID.
    o.m_objectID = 0x0000000100000002ULL;
    o.m_blockNumber = 5;
    o.m_stateByte = 2;
    // The three axes are unit vectors at right angles: 0.36 + 0.64 is 1, and -0.48 + 0.48 is 0.
    // The extents are not set here, because CalcGeometry at the end works them out.
    o.m_orientedBox.axes[0] = CVector3(0.6f, 0.0f, 0.8f);
    o.m_orientedBox.axes[1] = CVector3(-0.8f, 0.0f, 0.6f);
    o.m_orientedBox.axes[2] = CVector3(0.0f, 1.0f, 0.0f);
    o.m_physicsActive = 1;
    o.m_mass = 12.5f;
    o.m_centreOfMass = CVector3(1, 2, 3);
    o.m_slip = 0.25f;
    o.m_friction = 0.75f;
    o.m_bounce = 0.125f;
    // The record keeps this matrix in single precision, so the entries are values a float holds
    // exactly. Otherwise the second save could still match while the object itself had changed.
    o.m_physicsMatrix.m[12] = 4.0;
    o.m_physicsMatrix.m[1] = 0.5;
    // Each geometry differs from the others in several fields. For n = 2 the kind is 2, the sphere
    // radius 3.5, the box height 5, the cylinder length 4, and the second rotation 60. Only this
    // one has a non-zero reserved value, which must survive too.
    for (int n = 0; n < 3; ++n) {
        SPhysicGeometry* g = o.AddNewPhysicGeometry();
        g->kind = n;
        g->sphereRadius = 1.5f + n;
        g->boxWidth = 2.0f;
        g->boxHeight = 3.0f + n;
        g->boxLength = 4.0f;
        g->cylinderRadius = 0.5f;
        g->cylinderLength = 6.0f - n;
        g->reserved = n == 2 ? 7 : 0;
        g->rotation[1] = 30.0f * n;
        g->offset[2] = -1.0f * n;
        g->matrix.m[0] = 1.0;
        g->matrix.m[5] = 2.0 + n;
        g->matrix.m[14] = 0.25 * n;
    }
    o.m_graphicFlags = 0x1234;
    o.m_objectFlags = 0x405;
    o.m_landRadiusCoeff = 1.25f;
    o.m_roadRadiusCoeff = 0.625f;
    o.m_insertedRadiusCoeff = 0.375f;
    o.m_useExtMaterials = 1;
    // Slot i holds 7i + 1, so slot 2 holds 15. No two slots near each other are equal, and a table
    // shifted by one entry fails the memory comparison.
    for (int i = 0; i < kShaderCodeCount; ++i) o.m_extMaterialIndices[i] = static_cast<std::uint16_t>(i * 7 + 1);
    o.m_visibleRadiusScale = 2.5f;
    o.m_frozen = 1;
    o.m_exportValue = 77;
    o.m_hidden = 1;
    o.m_commonMaterialIndex = 9;
    o.SetMatrix(2.0f, 10.0f, 20.0f, 30.0f, P(5, 6, 7));
    o.AddNewRefWJObject()->SetMatrix(1.0f, 0.0f, 90.0f, 0.0f, P(10, 0, 0));
    o.AddNewRefWJObject()->SetMatrix(0.5f, 45.0f, 0.0f, 0.0f, P(0, 0, -10));
    o.m_objectType = CWJObject::kLandscape;
    o.m_lodBits = 5;
    o.m_renderingRadius = 2;
    // This call makes the object's pack, and the next line adds to it through m_texturePack, so
    // the two cannot change places. Between them the three textures cover 24, 8 and 32 bits per
    // pixel.
    AddTexture(*o.CreateTexturePack(), "grass.tga", 24, 1);
    AddTexture(*o.m_texturePack, "palette.tga", 8, 2);
    AddTexture(*o.CreateCubMapEnvTextures(), "cube.tga", 32, 3);

    // Patch 1: a spline patch, 4 x 4 quads sampled, LOD grids 2 x 2 and 1 x 1.
    CPatch* spline = o.AddNewPatch();
    // The surface has to come before the grid, since the grid is sampled from it.
    GiveFlatSurface(*spline, 8, 8);
    spline->m_splineSurface->storedValue = 17;
    spline->CreateNewPolygonsGrid(4, 4, 20, 0, 100, 0);
    SetPatchBytes(*spline, 1);
    DressPolygons(*spline->GetPolygonsGrid(), 1);
    spline->GetPolygonsGrid()->m_storedFlag = 1;
    // This vertex is still selected when Selection A is added further down, together with vertex 7
    // chosen there. The masked vertex is a different one, so the two flags cannot be taken for
    // each other.
    spline->GetPolygonsGrid()->SetVertexSelected(3, 1);
    spline->GetPolygonsGrid()->SetVertexMasked(4, 1);

    // Patch 2: a landscape spline patch of 4 x 2 quads with one LOD grid.
    CPatch* land = o.AddNewPatch();
    GiveFlatSurface(*land, 4, 2);
    land->CreateNewPolygonsGrid(4, 2, 30, 0, 200, 0);
    land->m_landscape = 1;
    SetPatchBytes(*land, 2);
    DressPolygons(*land->GetPolygonsGrid(), 2);
    land->GetPolygonsGrid()->m_vertices[6].y = 1.5f;  // a hill the LOD grid averages

    // Patch 3: transformed landscape: a free main grid with rows and
    // columns, and its ordered LOD grids.
    CPatch* transformed = o.AddNewPatch();
    GiveFlatSurface(*transformed, 4, 4);
    transformed->CreateNewPolygonsGrid(4, 4, 40, 0, 300, 0);
    transformed->m_landscape = 1;
    // The patch is marked as landscape before it is converted, in the order the later cases use
    // too. Names and textures are set afterwards, so they land on the converted grid, which is the
    // one that gets written.
    transformed->ConvertToPolygonsGrid();
    SetPatchBytes(*transformed, 3);
    DressPolygons(*transformed->GetPolygonsGrid(), 3);

    // Patch 4: a free grid of quads and a triangle, with a free LOD grid.
    CPatch* free = AddQuadRowPatch(o, 3, 10.0f);
    // The row is three quads placed at 10, so the triangle begins at 13, where the row ends. It
    // makes polygons of 4 and of 3 corners share one grid, with 16 and 12 texture coordinates.
    const CSpaceVertex triangle[3] = {P(13, 0, 0), P(14, 0, 0), P(13, 0, 1)};
    free->GetPolygonsGrid()->AddPolygon(triangle, 3, 900, 0);
    SetPatchBytes(*free, 4);
    DressPolygons(*free->GetPolygonsGrid(), 4);
    // The copy is taken after the main grid was dressed and is then dressed again with seed 5. The
    // two grids share their shape but not their textures, so a reader that put one in place of the
    // other would be caught. It goes to level 1, not to the first level.
    free->GetPolygonsGrid()->DuplicatePolygonsGrid(free->AllocatePolygonsGridLOD(1));
    DressPolygons(*free->GetLODPolygonsGrid(1), 5);

    // Sets over the patches as they stand.
    o.GetPatch(0)->GetPolygonsGrid()->SetVertexSelected(7, 1);
    // Sets are added after the four patches, and entries up to index 3 are used below. Selection B
    // is added with one more vertex selected than Selection A, so the two sets differ.
    o.AddNewSelectionSet("Selection A");
    o.GetPatch(3)->GetPolygonsGrid()->SetVertexSelected(2, 1);
    o.AddNewSelectionSet("Selection B");
    CWJObjectJoinVertexSet* joints = o.AddNewJoinVertexSet("Joints src");
    joints->GetEntry(0)->SetVertexIndex(3, 4);
    // The first argument is the joint number and the second the vertex, so vertex 0 gets -7. Joint
    // numbers are signed 32-bit values in the record, and the negative one checks that the sign is
    // kept.
    joints->GetEntry(2)->SetVertexIndex(-7, 0);
    CWJObjectJoinVertexSet* destination = o.AddNewJoinVertexSet("Joints dst");
    destination->m_role = CWJObjectJoinVertexSet::kDestination;
    destination->GetEntry(3)->SetVertexIndex(12, 1);

    o.m_monopolistic = 1;
    o.m_selectedOwn = 1;
    o.m_maskedOwn = 1;
    // Must stay last. Reading computes the geometry afresh, and ExpectSameObjects compares the box
    // extents, so the source object needs extents worked out from its final patches.
    o.CalcGeometry();
    return object;
}

// Both surfaces must be present or both absent, and two absent ones count as equal. A failed
// ASSERT leaves just this helper, so the caller goes on with the remaining checks.
void ExpectSameSurfaces(const CSplineSurface* a, const CSplineSurface* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr) return;
    EXPECT_EQ(a->storedValue, b->storedValue);
    EXPECT_EQ(a->surfaceType, b->surfaceType);
    EXPECT_EQ(a->nu, b->nu);
    EXPECT_EQ(a->nv, b->nv);
    EXPECT_EQ(a->steepness, b->steepness);
    EXPECT_EQ(a->order, b->order);
    // The loop indexes both surfaces with the count of the first, so unequal counts have to stop
    // here.
    ASSERT_EQ(a->GetPointNum(), b->GetPointNum());
    for (int i = 0; i < a->GetPointNum(); ++i) ExpectSameXYZ(*a->GetControlPointByIndex(i), *b->GetControlPointByIndex(i));
}

void ExpectSamePacks(const CTexturePack* a, const CTexturePack* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr) return;
    ASSERT_EQ(a->GetTextureNum(), b->GetTextureNum());
    for (int i = 0; i < a->GetTextureNum(); ++i) {
        const CTexture* p = a->GetTexture(i);
        const CTexture* q = b->GetTexture(i);
        EXPECT_STREQ(p->GetName(), q->GetName());
        EXPECT_EQ(p->m_width, q->m_width);
        EXPECT_EQ(p->m_bitsPerPixel, q->m_bitsPerPixel);
        // The length comes from the first texture: 2 * 3 * (24 / 8) is 18 bytes for the 24-bit
        // one. Both pixel buffers must hold at least that many.
        EXPECT_EQ(0, std::memcmp(p->m_pixels, q->m_pixels, p->m_width * p->m_height * (p->m_bitsPerPixel / 8)));
    }
}

// Compares a source object with the one read from its record. The order of the arguments matters:
// a is the source and b the read one, because some matrices of a are rounded to float before the
// comparison. Counts are asserted before the loops that index both sides; single fields use
// EXPECT, so one run lists several differences.
void ExpectSameObjects(const CWJObject& a, const CWJObject& b) {
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_STREQ(a.GetClassName(), b.GetClassName());
    EXPECT_EQ(a.m_objectID, b.m_objectID);
    EXPECT_EQ(a.m_blockNumber, b.m_blockNumber);
    EXPECT_EQ(a.m_monopolistic, b.m_monopolistic);
    EXPECT_EQ(a.m_selectedOwn, b.m_selectedOwn);
    EXPECT_EQ(a.m_maskedOwn, b.m_maskedOwn);
    EXPECT_EQ(a.m_stateByte, b.m_stateByte);
    for (int k = 0; k < 3; ++k) {
        ExpectSameXYZ(a.m_orientedBox.axes[k], b.m_orientedBox.axes[k]);
        // The axes come from the record, while the extents are recomputed on reading. They match
        // only if both objects had CalcGeometry run over the same vertices.
        EXPECT_EQ(a.m_orientedBox.extents[k], b.m_orientedBox.extents[k]);
    }
    EXPECT_EQ(a.m_physicsActive, b.m_physicsActive);
    EXPECT_EQ(a.m_mass, b.m_mass);
    ExpectSameXYZ(a.m_centreOfMass, b.m_centreOfMass);
    EXPECT_EQ(a.m_slip, b.m_slip);
    EXPECT_EQ(a.m_friction, b.m_friction);
    EXPECT_EQ(a.m_bounce, b.m_bounce);
    // Physics matrices take 64 bytes in the record, sixteen floats, so the source value is rounded
    // the same way before it is compared. The object and reference matrices take 128 bytes and are
    // compared without rounding.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<float>(a.m_physicsMatrix.m[i]), b.m_physicsMatrix.m[i]);
    ASSERT_EQ(a.m_physicGeometryCount, b.m_physicGeometryCount);
    for (int n = 0; n < a.m_physicGeometryCount; ++n) {
        const SPhysicGeometry& g = a.m_physicGeometries[n];
        const SPhysicGeometry& h = b.m_physicGeometries[n];
        EXPECT_EQ(g.kind, h.kind);
        EXPECT_EQ(g.sphereRadius, h.sphereRadius);
        EXPECT_EQ(g.boxHeight, h.boxHeight);
        EXPECT_EQ(g.cylinderLength, h.cylinderLength);
        EXPECT_EQ(g.reserved, h.reserved);
        EXPECT_EQ(g.rotation[1], h.rotation[1]);
        EXPECT_EQ(g.offset[2], h.offset[2]);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<float>(g.matrix.m[i]), h.matrix.m[i]);
    }
    EXPECT_EQ(a.m_graphicFlags, b.m_graphicFlags);
    EXPECT_EQ(a.m_objectFlags, b.m_objectFlags);
    EXPECT_EQ(a.m_landRadiusCoeff, b.m_landRadiusCoeff);
    EXPECT_EQ(a.m_roadRadiusCoeff, b.m_roadRadiusCoeff);
    EXPECT_EQ(a.m_insertedRadiusCoeff, b.m_insertedRadiusCoeff);
    EXPECT_EQ(a.m_useExtMaterials, b.m_useExtMaterials);
    EXPECT_EQ(0, std::memcmp(a.m_extMaterialIndices, b.m_extMaterialIndices, sizeof a.m_extMaterialIndices));
    EXPECT_EQ(a.m_visibleRadiusScale, b.m_visibleRadiusScale);
    EXPECT_EQ(a.m_frozen, b.m_frozen);
    EXPECT_EQ(a.m_exportValue, b.m_exportValue);
    EXPECT_EQ(a.m_hidden, b.m_hidden);
    EXPECT_EQ(a.m_commonMaterialIndex, b.m_commonMaterialIndex);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m_objectMatrix.m[i], b.m_objectMatrix.m[i]);
    ASSERT_EQ(a.GetRefWJObjectNum(), b.GetRefWJObjectNum());
    for (int r = 0; r < a.GetRefWJObjectNum(); ++r) {
        for (int i = 0; i < 16; ++i) EXPECT_EQ(a.GetRefWJObject(r)->m_matrix.m[i], b.GetRefWJObject(r)->m_matrix.m[i]);
    }
    EXPECT_EQ(a.m_objectType, b.m_objectType);
    EXPECT_EQ(a.m_lodBits, b.m_lodBits);
    EXPECT_EQ(a.m_renderingRadius, b.m_renderingRadius);
    ExpectSamePacks(a.GetTexturePack(), b.GetTexturePack());
    ExpectSamePacks(a.GetCubMapEnvTextures(), b.GetCubMapEnvTextures());

    ASSERT_EQ(a.GetJoinVertexSetNum(), b.GetJoinVertexSetNum());
    for (int n = 0; n < a.GetJoinVertexSetNum(); ++n) {
        const CWJObjectJoinVertexSet* s = a.GetJoinVertexSet(n);
        const CWJObjectJoinVertexSet* t = b.GetJoinVertexSet(n);
        EXPECT_STREQ(s->m_name, t->m_name);
        EXPECT_EQ(s->m_role, t->m_role);
        ASSERT_EQ(s->GetEntryNum(), t->GetEntryNum());
        for (int i = 0; i < s->GetEntryNum(); ++i) {
            // The inner loop reads both entries by the same index, so the vertex counts of each
            // pair must agree first.
            ASSERT_EQ(s->GetEntry(i)->GetVertexNum(), t->GetEntry(i)->GetVertexNum());
            for (int v = 0; v < s->GetEntry(i)->GetVertexNum(); ++v) {
                EXPECT_EQ(s->GetEntry(i)->GetVertexIndex(v), t->GetEntry(i)->GetVertexIndex(v));
            }
        }
    }
    ASSERT_EQ(a.GetSelectionSetNum(), b.GetSelectionSetNum());
    for (int n = 0; n < a.GetSelectionSetNum(); ++n) {
        const CWJObjectVertexSelectionSet* s = a.GetSelectionSet(n);
        const CWJObjectVertexSelectionSet* t = b.GetSelectionSet(n);
        EXPECT_STREQ(s->m_name, t->m_name);
        ASSERT_EQ(s->GetEntryNum(), t->GetEntryNum());
        for (int i = 0; i < s->GetEntryNum(); ++i) {
            ASSERT_EQ(s->GetEntry(i)->GetVertexNum(), t->GetEntry(i)->GetVertexNum());
            for (int v = 0; v < s->GetEntry(i)->GetVertexNum(); ++v) {
                EXPECT_EQ(s->GetEntry(i)->GetVertexIndex(v), t->GetEntry(i)->GetVertexIndex(v));
            }
        }
    }

    ASSERT_EQ(a.GetPatchNum(), b.GetPatchNum());
    for (int i = 0; i < a.GetPatchNum(); ++i) {
        // Adds the patch number to the text of a failure below; the slot number is added the same
        // way inside the loop.
        SCOPED_TRACE("patch " + std::to_string(i));
        const CPatch* p = a.GetPatch(i);
        const CPatch* q = b.GetPatch(i);
        EXPECT_STREQ(p->GetName(), q->GetName());
        EXPECT_EQ(p->m_patchID, q->m_patchID);
        for (int side = 0; side < CPatch::kSides; ++side) EXPECT_EQ(p->m_neighbourPatchIDs[side], q->m_neighbourPatchIDs[side]);
        EXPECT_EQ(p->m_landscape, q->m_landscape);
        EXPECT_EQ(p->m_transformedLandscape, q->m_transformedLandscape);
        EXPECT_EQ(p->m_form, q->m_form);
        EXPECT_EQ(p->m_monopolistic, q->m_monopolistic);
        EXPECT_EQ(p->m_originKind, q->m_originKind);
        EXPECT_EQ(p->IsSelected(), q->IsSelected());
        EXPECT_EQ(p->m_masked, q->m_masked);
        ExpectSameSurfaces(p->GetSplineSurface(), q->GetSplineSurface());
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            // Slot 0 is the main grid and slots 1 to 3 are level-of-detail grids 0 to 2, the order
            // in which the record stores them. Slot 2 is therefore level 1.
            const CPolygonsGrid* g = slot == 0 ? p->GetPolygonsGrid() : p->GetLODPolygonsGrid(slot - 1);
            const CPolygonsGrid* h = slot == 0 ? q->GetPolygonsGrid() : q->GetLODPolygonsGrid(slot - 1);
            // A grid found on one side only is an error, whichever side it is. When both are null
            // there is nothing to compare and the next slot is tried.
            ASSERT_EQ(g == nullptr, h == nullptr);
            if (g == nullptr) continue;
            EXPECT_EQ(g->m_kind, h->m_kind);
            ExpectSameGrids(*g, *h);
        }
    }
}

}  // namespace

// Saves the fixture, reads it into a new object, compares the two field by field and saves the
// copy again. The second save also covers values that the field comparison does not look at.
TEST(CWJObjectRecord, FixtureRoundTripsFieldForFieldAndByteForByte) {
    ObjectPtr object = FixtureObject();
    // These two checks guard the fixture itself: the record must contain a main grid written as
    // ordered and one written as a free list, or the round trip would exercise just one way of
    // storing it.
    ASSERT_EQ(object->GetPatch(0)->GetRecordMainGridKind(), CPolygonsGrid::kOrdered);
    ASSERT_EQ(object->GetPatch(2)->GetRecordMainGridKind(), CPolygonsGrid::kUnordered);
    bool ok = false;
    const std::string bytes = RecordOf(*object, &ok);
    ASSERT_TRUE(ok);

    bool atEnd = false;
    ObjectPtr back = ReadRecord(bytes, &atEnd);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(atEnd);
    ExpectSameObjects(*object, *back);
    EXPECT_EQ(back->m_loaded, 1);
    EXPECT_EQ(back->GetPatch(1)->GetLODPolygonsGrid(0)->m_kind, CPolygonsGrid::kOrdered);
    ExpectSameBytes(RecordOf(*back), bytes);
}

// Reads back an object with no patches, once per scale. Stored scales of 0 and -1 both come back
// as 1, the patch list stays null, and the read still counts as complete.
TEST(CWJObjectRecord, ObjectWithoutPatchesAndVisibleRadiusScaleNotAboveZero) {
    ObjectPtr object = NewObject();
    object->SetName("empty");
    object->m_orientedBox.extents[0] = 9.0f;  // recomputed on reading: 0 without patches
    for (float scale : {0.0f, -1.0f}) {
        object->m_visibleRadiusScale = scale;
        ObjectPtr back = ReadRecord(RecordOf(*object));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPatchNum(), 0);
        EXPECT_EQ(back->GetPatchList(), nullptr);
        EXPECT_EQ(back->m_visibleRadiusScale, 1.0f);
        EXPECT_EQ(back->m_orientedBox.extents[0], 0.0f);
        EXPECT_EQ(back->m_loaded, 1);
        EXPECT_EQ(back->m_cacheSlots[5], -1);
    }
}

// Builds objects whose grids no longer match, or never matched, what a reader could derive from a
// surface. The writer has to notice this and store enough for the same grid to come back. Each
// case is written, read, compared and written again.
TEST(CWJObjectRecord, GridsReadBackWhateverHappenedToThem) {
    struct SCase {
        const char* what;
        std::function<void(CWJObject&)> make;
    };
    const SCase cases[] = {
        {"ordered grid of a spline patch with a polygon deleted",
         [](CWJObject& o) {
             CPatch* patch = o.AddNewPatch();
             GiveFlatSurface(*patch, 4, 4);
             patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
             // Leaves 15 of the 16 quads, so sampling the surface again would bring back a polygon
             // that was deleted.
             patch->GetPolygonsGrid()->DeletePolygon(patch->GetPolygonsGrid()->GetPolygon(5));
         }},
        {"ordered grid without a spline surface",
         [](CWJObject& o) {
             CPatch* patch = o.AddNewPatch();
             // The reader refuses an ordered main grid without a surface, as the hostile cases
             // show, so the writer cannot store this grid as ordered although it was built with
             // rows and columns.
             patch->CreateCleanPolygonsGrid()->CreateIndexedGrig(3, 2, 0, 0);
             FillOrderedGrid(*patch->GetPolygonsGrid());
             patch->m_form = CPatch::kPolygonsGridPatch;
         }},
        {"ordered grid whose LOD grid is no longer the rebuild's",
         [](CWJObject& o) {
             CPatch* patch = o.AddNewPatch();
             GiveFlatSurface(*patch, 4, 4);
             patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
             GridPtr row = QuadRow(2);
             // The patch receives a copy; the row itself is freed when the lambda ends. Two quads
             // in a row are not what halving a 4 x 4 grid gives, so a rebuilt level would be
             // wrong.
             row->DuplicatePolygonsGrid(patch->AllocatePolygonsGridLOD(0));
         }},
        {"landscape ordered grid whose first LOD grid was removed (rebuilt, and that LOD grid dropped again)",
         [](CWJObject& o) {
             CPatch* patch = o.AddNewPatch();
             GiveFlatSurface(*patch, 8, 8);
             patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
             patch->m_landscape = 1;
             // Removes the first level and leaves the coarser ones. A reader that rebuilds the
             // levels from the main grid makes this one again, and has to drop it because its slot
             // is empty in the record.
             patch->DeleteLODPolygonsGrid(0);
         }},
        // A file's rows and columns are a claim the reader keeps: their
        // product (over an int here) must not bound the LOD grids' walk.
        {"landscape free grid whose stored rows x columns overflow an int",
         [](CWJObject& o) {
             CPatch* patch = o.AddNewPatch();
             GiveFlatSurface(*patch, 8, 8);
             patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
             patch->m_landscape = 1;
             patch->ConvertToPolygonsGrid();
             // The case means something only if there is a level to walk. Inside the lambda a
             // failed ASSERT ends the lambda, not the test around it.
             ASSERT_NE(patch->GetLODPolygonsGrid(0), nullptr);
             // The product is 65535 * 64767 = 4244505345, above the int limit of 2147483647.
             // Wrapped to 32 bits it would be -50461951.
             patch->GetPolygonsGrid()->m_rows = 65535;
             patch->GetPolygonsGrid()->m_columns = 64767;
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectPtr object = NewObject();
        c.make(*object);
        // Coordinates of four layers everywhere: the reader always makes four.
        for (int i = 0; i < object->GetPatchNum(); ++i) {
            CPatch* patch = object->GetPatch(i);
            DressPolygons(*patch->GetPolygonsGrid(), 1);
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                if (patch->GetLODPolygonsGrid(level) != nullptr) DressPolygons(*patch->GetLODPolygonsGrid(level), 2);
            }
        }
        // Runs after the case has changed its grids, so the stored box matches what the reader
        // computes.
        object->CalcGeometry();
        const std::string bytes = RecordOf(*object);
        ASSERT_FALSE(bytes.empty());
        ObjectPtr back = ReadRecord(bytes);
        ASSERT_NE(back, nullptr);
        const CPolygonsGrid* grid = back->GetPatch(0)->GetPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        // Just the main grid is compared in detail here. The level-of-detail grids are covered by
        // the comparison of the two saves at the end.
        ExpectSameGrids(*object->GetPatch(0)->GetPolygonsGrid(), *grid);
        EXPECT_EQ(back->GetPatch(0)->m_form, object->GetPatch(0)->m_form);
        ExpectSameBytes(RecordOf(*back), bytes);
    }
}

TEST(CWJObjectRecord, EmptyLevelOfDetailSlotsReadBackAsTheyWereWritten) {
    // A landscape patch whose main grid is a free list, with LOD 0 only: the
    // reader makes grids for all three levels at its first slot, and must
    // not leave the two the record does not hold behind.
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 4, 2);
    patch->CreateNewPolygonsGrid(4, 2, 0, 0, 0, 0);
    patch->m_landscape = 1;
    patch->ConvertToPolygonsGrid();
    ASSERT_NE(patch->GetLODPolygonsGrid(0), nullptr);
    // A grid of 4 x 2 quads halves once, to 2 x 1, and no further. That gives one filled level
    // followed by two empty ones, which is what this test needs.
    ASSERT_EQ(patch->GetLODPolygonsGrid(1), nullptr);
    object->CalcGeometry();
    const std::string bytes = RecordOf(*object);
    ObjectPtr back = ReadRecord(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->GetPatch(0)->GetLODPolygonsGrid(0), nullptr);
    EXPECT_EQ(back->GetPatch(0)->GetLODPolygonsGrid(1), nullptr);
    EXPECT_EQ(back->GetPatch(0)->GetLODPolygonsGrid(2), nullptr);
    ExpectSameBytes(RecordOf(*back), bytes);

    // Empty LOD grids (0 rows and 0 columns) are written as present grids
    // and read back as empty grids, save after save.
    patch->CreateLODPolygonsGrid();
    const std::string withEmpty = RecordOf(*object);
    ObjectPtr once = ReadRecord(withEmpty);
    ASSERT_NE(once, nullptr);
    for (int level = 0; level < 3; ++level) {
        const CPolygonsGrid* lod = once->GetPatch(0)->GetLODPolygonsGrid(level);
        ASSERT_NE(lod, nullptr);
        EXPECT_EQ(lod->m_vertexCount, 0);
        EXPECT_EQ(lod->GetPolygonNum(), 0);
    }
    const std::string again = RecordOf(*once);
    ExpectSameBytes(again, withEmpty);
    ASSERT_NE(ReadRecord(again), nullptr);
}

// Spells out a whole record by hand and checks how it is read, so this test does not depend on the
// writer of the engine. The values expected at the end tie the less obvious bytes to their fields.
TEST(CWJObjectRecord, RecordOfTheExportPlugInReads) {
    // One node "Box01" of 4 vertices and 2 faces, laid out field by field as
    // the plug-in writes it; the faces' texture names are "bricks.tga" and
    // nothing.
    const std::string node = "Box01";
    const int V = 4;
    const int F = 2;
    std::string b;
    PutStr16(b, node);
    PutStr16(b, "3dmax");
    PutU64(b, 0);
    PutI32(b, -1);
    // The last of the four is the state byte, expected as 1 below.
    for (int v : {0, 0, 0, 1}) PutU8(b, v);
    // Three axes, (1, 0, 0), (0, 0, 1) and (0, 1, 0), followed by three zeros. The first extent is
    // nevertheless expected to be 1 after reading, because extents are computed from the vertices.
    for (float v : {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}) PutFloat(b, v);
    PutI32(b, 0);  // physics
    PutI32(b, 0);
    PutI32(b, 0);
    PutI32(b, 0);  // joint vertex sets
    PutU16(b, 0);
    PutU8(b, 0);  // no extended block
    PutU8(b, 0);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU8(b, 0);  // no instances block
    // Object type 3, level-of-detail bits 7 and rendering radius 3, as checked after the read.
    for (int v : {3, 7, 3}) PutU8(b, v);
    PutU8(b, 0);  // no packs
    PutI32(b, 0);
    PutI32(b, 1);
    // Patch.
    PutStr16(b, node);
    PutZeros(b, 40);
    // The 2 is the patch form, a polygons grid, and the later 1 is the origin kind.
    for (int v : {0, 0, 2, 0, 1, 0, 0}) PutU8(b, v);
    PutZeros(b, 14);
    PutU8(b, 0);
    // Four slots, counting the main grid. The byte after it says that slot 0 is present, and the
    // three zero bytes at the end of the record say that the others are not.
    PutU8(b, 4);
    PutU8(b, 1);
    // Grid.
    PutStr16(b, node);
    PutU64(b, 0);
    // Kind 2 is the free list, so the rows and columns further down are zero. The first of the
    // next four bytes turns indexed rendering on.
    PutU8(b, 2);
    for (int v : {1, 0, 0, 0}) PutU8(b, v);
    PutU16(b, V);
    PutU16(b, 0);
    PutU16(b, 0);
    PutI32(b, 3 * F);
    PutI32(b, F);
    PutI32(b, F);
    PutI32(b, 0);
    PutZeros(b, 14);  // the last byte: no normals
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    for (const auto& p : positions) {
        for (float v : p) PutFloat(b, v);
    }
    // Three corners per face. The second face is 0, 3, 2 and starts at index 3, so its corner 1 is
    // vertex 3, which is checked at the end.
    for (int i : {0, 2, 1, 0, 3, 2}) PutU16(b, i);
    PutZeros(b, 2 * V);
    std::size_t names = 0;
    for (int f = 0; f < F; ++f) {
        for (int v : {1, 23, 0, 3, 0, 0, 0, 0, 3, 0, 0}) PutU8(b, v);
        PutU64(b, 0);
        PutU64(b, 0);
        PutI32(b, 3 * f);
        PutU8(b, 1);
        // 24 coordinates are 8 layers of 3 corners. The engine keeps four layers, so 12 are
        // expected after the read and the rest must be consumed without being kept.
        PutU16(b, 24);
        PutZeros(b, 8);
        // Together these are the four bytes where SRecordBytes writes the shader code 0x1001. They
        // are zero here, and the test expects the first face to come back with 0x1001.
        PutU16(b, 0);
        PutU16(b, 0);
        PutZeros(b, 4);
        PutU8(b, 8);
        const std::string name = f == 0 ? "bricks.tga" : "";
        names += name.size();
        PutStr16(b, name);
        // An empty name still takes its two length bytes, so eight names cost 16 bytes besides
        // their characters.
        for (int layer = 1; layer < 8; ++layer) PutStr16(b, "");
        for (int layer = 0; layer < 8; ++layer) {
            PutU8(b, 1);
            PutU8(b, 0);
            PutI32(b, 0);
        }
        for (int i = 0; i < 24; ++i) {
            PutFloat(b, i < 3 ? 0.25f : 0.0f);
            PutFloat(b, i < 3 ? 0.75f : 0.0f);
        }
    }
    PutZeros(b, 3);  // level-of-detail slots 1 to 3 absent
    // The plug-in's size formula: 230 + 3n + 14V + 313F + the name lengths.
    ASSERT_EQ(b.size(), 230 + 3 * node.size() + 14 * V + 313 * F + names);

    bool atEnd = false;
    ObjectPtr object = ReadRecord(b, &atEnd);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(atEnd);
    EXPECT_STREQ(object->GetName(), "Box01");
    EXPECT_STREQ(object->GetClassName(), "3dmax");
    EXPECT_EQ(object->m_blockNumber, -1);
    EXPECT_EQ(object->m_stateByte, 1);
    EXPECT_EQ(object->m_objectType, 3);
    EXPECT_EQ(object->m_lodBits, 7);
    EXPECT_EQ(object->m_renderingRadius, 3);
    ASSERT_EQ(object->GetPatchNum(), 1);
    const CPatch* patch = object->GetPatch(0);
    EXPECT_EQ(patch->m_form, CPatch::kPolygonsGridPatch);
    EXPECT_EQ(patch->m_originKind, 1);
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->m_kind, CPolygonsGrid::kUnordered);
    EXPECT_EQ(grid->m_indexedRendering, 1);
    ASSERT_EQ(grid->GetPolygonNum(), 2);
    const CPolygon* first = grid->GetPolygon(0);
    EXPECT_EQ(first->m_shaderCode, 0x1001u);
    EXPECT_STREQ(first->GetTextureName(0), "bricks.tga");
    EXPECT_EQ(first->m_textureVertexCount, 12);
    EXPECT_EQ(grid->GetPolygon(1)->GetVertexIndex(1), 3);
    // The object's geometry was computed on reading.
    EXPECT_EQ(object->m_boxMax.x, 1.0f);
    EXPECT_EQ(object->m_orientedBox.extents[0], 1.0f);
}

// Cuts the record at every length from zero to one byte short of complete, so the read has to fail
// at each possible place. The same target is used throughout, so anything a failed read leaves in
// it would add up and show in the checks after the loop.
TEST(CWJObjectRecord, TruncatedRecordsFailCleanlyAndLeaveTheWorldAsItWas) {
    ObjectPtr fixture = FixtureObject();
    const std::string bytes = RecordOf(*fixture);
    CWorld world;
    CWJObject* existing = world.CreateNewWJObjects(1);
    existing->SetName("kept");
    CWJObject* target = world.CreateNewWJObjects(1);
    const std::string existingBefore = RecordOf(*existing);
    const std::string targetBefore = RecordOf(*target);
    // Taken once the fixture and both world objects exist, so the difference measured later comes
    // from the failed reads alone.
    const SObjectHeaps heaps = SObjectHeaps::Take();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        MemoryReader reader(bytes.substr(0, cut));
        // The stream must report the failure as well as the return value. ASSERT stops at the
        // first bad cut instead of printing thousands of them.
        ASSERT_FALSE(target->OpenFrom(reader.In())) << "cut at " << cut;
        ASSERT_TRUE(reader.In().Failed());
    }
    ExpectSameHeaps(heaps, SObjectHeaps::Take());
    ExpectSameBytes(RecordOf(*target), targetBefore);
    ExpectSameBytes(RecordOf(*existing), existingBefore);
    EXPECT_EQ(world.GetWJObjectNum(), 2);
}

namespace {

// A record written field by field with counts that the cases below spoil:
// no physics (or the block with `geometries`), the sets, extended block,
// references and patches the parameters ask for. One patch is a free grid
// of one triangle; another may carry a spline surface.
struct SRecordBytes {
    std::string name = "o";
    // -100 leaves the physics block out altogether. Any other value, including -1, writes the
    // block with that count, so a negative count can still be tested.
    std::int32_t geometries = -100;  // -100: physics off
    // The counts here are written as given, but at most one element follows, and none for zero or
    // a negative count. Raising a count therefore announces data that the record does not hold.
    std::int32_t joinSets = 1;
    std::int32_t joinEntries = 1;
    std::uint16_t joinVertices = 3;
    // The table that follows is always 83 entries of two bytes, whatever this count says.
    std::int32_t extCount = 83;
    std::int32_t references = 1;
    // Bit 1 announces the object's own pack and bit 2 the cube-map pack. The bytes of the pack are
    // inserted as they stand, so a bit set alone announces a pack that is not there.
    std::uint8_t packs = 0;
    std::string pack;
    std::int32_t selectionSets = 1;
    std::int32_t selectionEntries = 1;
    std::uint16_t selectionIndices = 2;
    std::int32_t patches = 1;
    // Includes the main grid: the value 5 writes that grid and four absent slots.
    std::uint8_t slotCount = 4;
    std::uint8_t mainKind = 2;
    std::uint8_t surface = 0;
    // Goes with a fixed second size of 2, so 2 announces the four control points that are stored.
    // 255 announces 510, which at 14 bytes each is 7140 bytes, far more than remains.
    std::uint8_t surfaceNu = 2;

    // Follows the same field order as the plug-in record, with the extended and references blocks
    // switched on. Lengths of the bodies are fixed, so a spoilt count never changes the bytes
    // after it to match.
    std::string Bytes() const {
        std::string b;
        PutStr16(b, name);
        PutStr16(b, "c");
        PutU64(b, 1);
        PutI32(b, 0);
        PutZeros(b, 4);
        PutZeros(b, 48);
        PutU32(b, geometries == -100 ? 0 : 1);
        if (geometries != -100) {
            PutZeros(b, 4 + 12 + 12 + 64);
            PutI32(b, geometries);
            // One geometry takes 160 bytes and is written once, whatever the count says.
            for (int n = 0; n < 1; ++n) PutZeros(b, 32 + 24 + 64 + 40);
            PutZeros(b, 80);
        }
        PutU32(b, 0);
        PutU32(b, 0);
        PutI32(b, joinSets);
        for (int n = 0; n < (joinSets > 0 ? 1 : 0); ++n) {
            PutStr16(b, "j");
            PutZeros(b, 16);
            PutU8(b, 1);
            PutI32(b, joinEntries);
            PutU16(b, joinVertices);
            for (int v = 0; v < 3; ++v) PutI32(b, -1);
        }
        PutU16(b, 0);
        PutU8(b, 1);
        PutZeros(b, 12 + 4);
        PutI32(b, extCount);
        PutZeros(b, 2 * 83);
        PutFloat(b, 1.0f);
        PutZeros(b, 4 + 2 + 2 + 48);
        PutU8(b, 0);
        PutU16(b, 0);
        PutU16(b, 0);
        PutU8(b, 1);
        PutZeros(b, 128);
        PutI32(b, references);
        for (int r = 0; r < (references > 0 ? 1 : 0); ++r) PutZeros(b, 128 + 56);
        PutU8(b, 3);
        PutU8(b, 7);
        PutU8(b, 3);
        PutU8(b, packs);
        b += pack;
        PutI32(b, selectionSets);
        for (int n = 0; n < (selectionSets > 0 ? 1 : 0); ++n) {
            PutStr16(b, "s");
            PutZeros(b, 16);
            PutI32(b, selectionEntries);
            PutU16(b, selectionIndices);
            for (int v = 0; v < 2; ++v) PutU16(b, v);
        }
        PutI32(b, patches);
        for (int n = 0; n < (patches > 0 ? 1 : 0); ++n) {
            PutStr16(b, "p");
            PutZeros(b, 40);
            for (int v : {0, 0, 2, 0, 1, 0, 0}) PutU8(b, v);
            PutZeros(b, 14);
            PutU8(b, surface);
            if (surface != 0) {
                PutU32(b, 0);
                for (int v : {1, 0, 0}) PutU8(b, v);
                PutFloat(b, 1.0f);
                PutI32(b, 4);
                PutU8(b, surfaceNu);
                PutU8(b, 2);
                PutZeros(b, 4 * 14);
            }
            PutU8(b, slotCount);
            PutU8(b, 1);
            PutStr16(b, "g");
            PutU64(b, 0);
            PutU8(b, mainKind);
            PutZeros(b, 4);
            PutU16(b, 3);
            PutU16(b, 0);
            PutU16(b, 0);
            for (int v : {3, 1, 1, 0}) PutI32(b, v);
            PutZeros(b, 14);
            PutZeros(b, 36);
            for (int i : {0, 1, 2}) PutU16(b, i);
            PutZeros(b, 6);
            for (int v : {1, 23, 0, 3, 0, 0, 0, 0, 3, 0, 0}) PutU8(b, v);
            PutZeros(b, 16);
            PutI32(b, 0);
            PutU8(b, 0);
            PutU16(b, 0);
            PutZeros(b, 8);
            PutU32(b, 0x1001);
            PutZeros(b, 4);
            PutU8(b, 0);
            for (int slot = 1; slot < slotCount; ++slot) PutU8(b, 0);
        }
        return b;
    }
};

}  // namespace

TEST(CWJObjectRecord, HostileCountsAreRefusedAndLeaveTheTargetAsItWas) {
    // The plain record and the one with a single geometry have to read. Without this, a mistake in
    // the layout would make each case below pass for the wrong reason.
    ASSERT_NE(ReadRecord(SRecordBytes().Bytes()), nullptr);  // the unspoilt record reads
    SRecordBytes physics;
    physics.geometries = 1;
    ASSERT_NE(ReadRecord(physics.Bytes()), nullptr);

    struct SCase {
        const char* what;
        std::function<void(SRecordBytes&)> spoil;
    };
    const SCase cases[] = {
        {"name of 260 characters", [](SRecordBytes& r) { r.name = std::string(260, 'n'); }},
        {"nine physic geometries", [](SRecordBytes& r) { r.geometries = 9; }},
        {"negative physic geometry count", [](SRecordBytes& r) { r.geometries = -1; }},
        {"huge joint set count", [](SRecordBytes& r) { r.joinSets = 0x7FFFFFFF; }},
        {"negative joint set count", [](SRecordBytes& r) { r.joinSets = -1; }},
        {"huge joint entry count", [](SRecordBytes& r) { r.joinEntries = 0x10000000; }},
        {"negative joint entry count", [](SRecordBytes& r) { r.joinEntries = -5; }},
        {"more joint numbers than the file holds", [](SRecordBytes& r) { r.joinVertices = 0xFFFF; }},
        {"84 extended material indices", [](SRecordBytes& r) { r.extCount = 84; }},
        {"negative extended material count", [](SRecordBytes& r) { r.extCount = -1; }},
        {"huge reference count", [](SRecordBytes& r) { r.references = 0x7FFFFFFF; }},
        {"negative reference count", [](SRecordBytes& r) { r.references = -2; }},
        {"object pack bit without a pack", [](SRecordBytes& r) { r.packs = 1; }},
        {"cube-map pack bit with a bad pack",
         [](SRecordBytes& r) {
             r.packs = 2;
             // The length 13 takes in the zero byte that ends the literal. Nothing follows the
             // last four bytes for a texture, so the pack reader runs into the remaining fields of
             // the object.
             r.pack = std::string("TexturePack4", 13) + std::string(8, '\0') + std::string("\x01\x00\x00\x00", 4);
         }},
        {"huge selection set count", [](SRecordBytes& r) { r.selectionSets = 0x40000000; }},
        {"huge selection entry count", [](SRecordBytes& r) { r.selectionEntries = 0x7FFFFFFF; }},
        {"more selection indices than the file holds", [](SRecordBytes& r) { r.selectionIndices = 40000; }},
        {"huge patch count", [](SRecordBytes& r) { r.patches = 0x7FFFFFFF; }},
        {"negative patch count", [](SRecordBytes& r) { r.patches = -1; }},
        {"two patches announced, one stored", [](SRecordBytes& r) { r.patches = 2; }},
        {"five grid slots", [](SRecordBytes& r) { r.slotCount = 5; }},
        {"main grid of kind 3", [](SRecordBytes& r) { r.mainKind = 3; }},
        {"ordered main grid without a surface", [](SRecordBytes& r) { r.mainKind = 1; }},
        {"ordered main grid with a surface but free-list counts",
         [](SRecordBytes& r) {
             // The grid still says 3 vertices, 0 rows and 0 columns. Those counts do not describe
             // an ordered grid, so the surface alone must not make the record acceptable.
             r.mainKind = 1;
             r.surface = 1;
         }},
        {"more control points than the file holds",
         [](SRecordBytes& r) {
             r.surface = 1;
             r.surfaceNu = 255;
         }},
    };
    CWorld world;
    CWJObject* target = world.CreateNewWJObjects(1);
    const std::string before = RecordOf(*target);
    for (const SCase& c : cases) {
        // Each case starts from an unspoilt record, so it tests one change at a time. The target
        // is shared, and its saved bytes are compared after each refusal to find the case that
        // altered it.
        SRecordBytes record;
        c.spoil(record);
        MemoryReader reader(record.Bytes());
        EXPECT_FALSE(target->OpenFrom(reader.In())) << c.what;
        EXPECT_TRUE(reader.In().Failed()) << c.what;
        ExpectSameBytes(RecordOf(*target), before, c.what);
    }
}

// The counterpart of the hostile counts: the writer must refuse what cannot be stored or read
// again, such as names of 260 characters, nine geometries or a width of 70000, which does not fit
// in 16 bits.
TEST(CWJObjectRecord, WriterRefusesARecordThatWouldNotReadBack) {
    struct SCase {
        const char* what;
        std::function<void(CWJObject&)> spoil;
    };
    const SCase cases[] = {
        {"object name of 260 characters", [](CWJObject& o) { o.SetName(std::string(260, 'n').c_str()); }},
        {"class name of 300 characters", [](CWJObject& o) { o.SetClassName(std::string(300, 'c').c_str()); }},
        {"nine physic geometries", [](CWJObject& o) { o.m_physicGeometryCount = 9; }},
        {"patch name of 260 characters", [](CWJObject& o) { o.GetPatch(1)->SetName(std::string(260, 'p').c_str()); }},
        {"texture wider than 65535 texels", [](CWJObject& o) { o.GetTexturePack()->GetTexture(0)->m_width = 70000; }},
        {"spline surface without its points",
         [](CWJObject& o) { o.GetPatch(0)->GetSplineSurface()->AllocateMemForControlPoints(1); }},
        {"polygon outside its grid", [](CWJObject& o) { o.GetPatch(3)->GetPolygonsGrid()->GetPolygon(0)->m_indexOffset = 99; }},
    };
    for (const SCase& c : cases) {
        // A fresh fixture per case keeps one change from hiding another. ok starts as true, so the
        // check proves that the save set it to false.
        ObjectPtr object = FixtureObject();
        c.spoil(*object);
        bool ok = true;
        EXPECT_EQ(RecordOf(*object, &ok), "") << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
}

// Reads the full record again and again, each time with an allocation failure set at a later
// point, and expects a clean failure until the point lies beyond what the read needs.
TEST(CWJObjectRecord, AllocationFailuresFailTheReadWithoutLeaks) {
    ObjectPtr fixture = FixtureObject();
    const std::string bytes = RecordOf(*fixture);
    const SObjectHeaps heaps = SObjectHeaps::Take();
    int failures = 0;
    // Steps of 7 sample the failure points instead of trying each one. The loop runs at most 572
    // times and normally ends earlier, at the first read that succeeds.
    for (int pass = 0; pass < 4000; pass += 7) {
        ObjectPtr target = NewObject();
        MemoryReader reader(bytes);
        // Switched on after the target and the reader exist and off right after the read, so the
        // failure cannot hit their construction, the saving of the result or the test framework.
        InjectAllocationFailure(pass);
        const bool read = target->OpenFrom(reader.In());
        InjectAllocationFailure(-1);
        if (!read) ++failures;
        if (read) {
            // A read that succeeds must give the complete object, not one with a part silently
            // left out after a failed allocation.
            ExpectSameBytes(RecordOf(*target), bytes);
            break;
        }
    }
    // Shows that the injection really reached the read; if no pass had failed, the heap comparison
    // would prove nothing. The targets are gone by then, since each one is destroyed at the end of
    // its pass.
    EXPECT_GT(failures, 0);
    ExpectSameHeaps(heaps, SObjectHeaps::Take());
}
