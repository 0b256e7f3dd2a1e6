// The object's records in the track and car exports, against bytes laid
// out by hand from the two record layouts, and what the exports leave of
// the object.
#include <cmath>
#include <cstring>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/Objects/RecordFixtures.h"
#include "tests/support/FakeDriver.h"

namespace {

// Object "Obj" of class "Cls" with physics (one box geometry), one
// reference and one patch "P" whose main grid is the free triangle
// (0,0,0), (0,0,2), (2,0,0) with one layer of coordinates and vertex
// normals (0,1,0). Its geometry: box (0,0,0)-(2,0,2), centre (1,0,1),
// radius sqrt(2), oriented box extents 2 (x), 0 (y), 2 (z).
ObjectPtr SmallObject() {
    ObjectPtr object = NewObject();
    CWJObject& o = *object;
    o.SetName("Obj");
    o.SetClassName("Cls");
    o.m_objectID = 0x0000000200000001ULL;
    o.m_blockNumber = 3;
    o.m_objectType = CWJObject::kRoad;
    o.m_objectFlags = 0x11;
    o.m_graphicFlags = 0x22;
    o.m_physicsActive = 1;
    o.m_mass = 2.0f;
    o.m_centreOfMass = CVector3(9, 9, 9);
    o.m_slip = 0.5f;
    o.m_friction = 0.25f;
    o.m_bounce = 0.125f;
    o.m_physicsMatrix.m[0] = 2.0;
    o.m_physicsMatrix.m[12] = 7.0;
    o.m_physicsMatrix.m[13] = 7.0;
    o.m_physicsMatrix.m[14] = 7.0;
    SPhysicGeometry* g = o.AddNewPhysicGeometry();
    g->kind = SPhysicGeometry::kBox;
    g->sphereRadius = 0.5f;
    g->boxWidth = 1.0f;
    g->boxHeight = 2.0f;
    g->boxLength = 3.0f;
    g->cylinderRadius = 4.0f;
    g->cylinderLength = 5.0f;
    g->rotation[0] = 10.0f;
    g->rotation[1] = 20.0f;
    g->rotation[2] = 30.0f;
    g->offset[0] = 1.0f;
    g->offset[1] = 2.0f;
    g->offset[2] = 3.0f;
    for (int i = 0; i < kShaderCodeCount; ++i) o.m_extMaterialIndices[i] = static_cast<std::uint16_t>(i);
    o.m_commonMaterialIndex = 4;
    o.m_useExtMaterials = 1;
    o.AddNewRefWJObject()->SetMatrix(1.0f, 0.0f, 0.0f, 0.0f, P(10, 20, 30));

    CPatch* patch = o.AddNewPatch();
    patch->SetName("P");
    patch->m_patchID = 5;
    for (int side = 0; side < 4; ++side) patch->m_neighbourPatchIDs[side] = static_cast<std::uint64_t>(side + 1);
    patch->m_landscape = 1;
    patch->m_form = CPatch::kPolygonsGridPatch;
    patch->m_originKind = 3;
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    const CSpaceVertex triangle[3] = {P(0, 0, 0), P(0, 0, 2), P(2, 0, 0)};
    grid->AddPolygon(triangle, 3, 0, 0);
    grid->SetName("G");
    grid->m_gridID = 6;
    grid->m_indexedRendering = 1;
    grid->m_storedFlag = 2;
    grid->GetPolygon(0)->AllocateMemForTextureVertex(1);
    o.CalcGeometry();
    for (int i = 0; i < 3; ++i) grid->m_normals[i] = CVector3(0, 1, 0);
    return object;
}

void PutFloats(std::string& b, std::initializer_list<float> values) {
    for (float v : values) PutFloat(b, v);
}

// The main grid's bounds, names, vertices, indices and polygon: the part
// both exports share (track grid block from the bounding radius on, car
// patch record from field 9 on).
std::string GridGeometry(const CPolygonsGrid& grid) {
    std::string b;
    PutFloat(b, std::sqrt(2.0f));          // bounding radius
    PutFloats(b, {0, 0, 0, 2, 0, 2, 1, 0, 1});  // minimum, maximum, centre
    for (int name = 0; name < 4; ++name) PutU16(b, 0);  // no representative textures
    for (int i = 0; i < 3; ++i) {
        const CSpaceVertex& p = grid.m_vertices[i];
        PutFloats(b, {p.x, p.y, p.z, 0, 1, 0});
    }
    for (int i = 0; i < 3; ++i) PutU16(b, grid.m_indices[i]);
    // Polygon: physic flags 1, physic surface 3, closed 0, shading 3, shader
    // code 0x1001, normal (0,1,0) ((B - A) x (C - A) = (0,4,0)), 3 corners
    // from index 0, texture count 0, 3 coordinates: the default triangle.
    for (int v : {1, 3, 0, 3}) PutU8(b, v);
    PutU32(b, 0x1001);
    PutFloats(b, {0, 1, 0});
    PutU8(b, 3);
    PutI32(b, 0);
    PutU8(b, 0);
    PutU16(b, 3);
    PutFloats(b, {0, 0, 1, 0, 1, 1});
    return b;
}

}  // namespace

TEST(CWJObjectExport, TrackRecordMatchesItsLayout) {
    ObjectPtr object = SmallObject();
    const CPolygonsGrid& grid = *object->GetPatch(0)->GetPolygonsGrid();

    std::string e;
    PutStr16(e, "Obj");                      // 1 name
    PutStr16(e, "Cls");                      // 2 class name
    PutU64(e, 0x0000000200000001ULL);        // 3 object ID
    PutI32(e, 3);                            // 4 block number
    PutU8(e, 2);                             // 5 object type
    PutU32(e, 0x11);                         // 6 object flags
    PutU32(e, 0x22);                         // 7 graphic flags
    PutU32(e, 1);                            // 8 physics active
    PutFloat(e, 2.0f);                       // 9 mass,
    PutFloats(e, {1, 0, 1});                 //   centre of mass = the centre,
    PutFloats(e, {0.5f, 0.25f, 0.125f});     //   slip, friction, bounce,
    PutFloats(e, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1});  // physics matrix, translation = centre
    PutI32(e, 1);                            //   one geometry:
    PutI32(e, SPhysicGeometry::kBox);
    PutFloats(e, {0.5f, 1, 2, 3, 4, 5});
    PutI32(e, 0);                            //   reserved,
    PutFloats(e, {10, 20, 30, 1, 2, 3});     //   rotation and offset,
    PutZeros(e, 64);                         //   its matrix (zero)
    PutFloat(e, 2.0f);                       // 10 mass and centre of mass
    PutFloats(e, {1, 0, 1});
    PutFloats(e, {1.0f, 0.75f, 0.5f});       // 11 radius coefficients
    PutFloats(e, {1, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 2});  // 12 oriented box
    PutU8(e, 7);                             // 13 level-of-detail bits
    PutU8(e, 3);                             // 14 rendering radius
    PutFloat(e, object->CalcTransformedBoundingRadius(object->m_objectMatrix));  // 15
    EXPECT_FLOAT_EQ(object->CalcTransformedBoundingRadius(object->m_objectMatrix), std::sqrt(2.0f));
    PutFloats(e, {0, 0, 0, 2, 0, 2});        // 16 bounding box
    PutFloats(e, {1, 0, 1});                 // 17 centre
    PutU16(e, 4);                            // 18 common material index
    PutI32(e, 1);                            // 19 use extended materials
    PutI32(e, 83);                           // 20
    for (int i = 0; i < 83; ++i) PutU16(e, i);  // 21
    PutU16(e, 151);                          // 22 export value
    PutZeros(e, 160);                        // 23 reserved
    PutFloats(e, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // 24 object matrix
    PutI32(e, 1);                            // 25 one reference
    PutFloats(e, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});  // 26
    PutU8(e, 0);                             // 27 no packs
    PutI32(e, 1);                            // 29 one patch:
    PutStr16(e, "P");
    PutU64(e, 5);
    for (int side = 1; side <= 4; ++side) PutU64(e, side);
    for (int v : {1, 0, 2, 3, 4}) PutU8(e, v);  // landscape, transformed, form, origin kind, slots
    PutU8(e, 1);                             // main grid present:
    PutStr16(e, "G");
    PutU64(e, 6);
    for (int v : {2, 1, 2}) PutU8(e, v);     // kind, indexed rendering, stored flag
    PutU16(e, 3);
    PutU16(e, 0);
    PutU16(e, 0);
    for (int v : {3, 1, 1, 0}) PutI32(e, v);
    e += GridGeometry(grid);
    PutZeros(e, 3);                          // level-of-detail slots absent

    std::string written = WrittenBytes([&](CBinaryWriter& out) {
        out.WriteBytes("head!", 5);
        return object->ExportToWJ2World(out, 0);
    });
    ExpectSameBytes(written, "head!" + e);
    EXPECT_EQ(object->m_trackRecordOffset, 5u);
    EXPECT_EQ(object->m_trackRecordSize, e.size());
    // The object is as it was.
    EXPECT_EQ(object->m_centreOfMass.x, 9.0f);
    EXPECT_EQ(object->m_physicsMatrix.m[12], 7.0);
}

TEST(CWJObjectExport, TrackRecordOfAnObjectWithoutPhysicsOrPatches) {
    ObjectPtr object = NewObject();
    object->SetName("E");
    object->m_centreOfMass = CVector3(4, 5, 6);
    const std::string written = WrittenBytes([&](CBinaryWriter& out) { return object->ExportToWJ2World(out, 0); });
    // 2 + 1 name, 2 class, 8 ID, 4 block, 1 type, 4 + 4 flags, 4 physics 0,
    // 16 mass and centre of mass (the centre: 0), 12 coefficients, 48 box, 2
    // bytes, 4 radius, 24 box, 12 centre, 2 + 4 + 4 + 166 materials, 2
    // export value, 160 reserved, 64 matrix, 4 references, 1 packs, 4 patches.
    const std::size_t size = 3 + 2 + 8 + 4 + 1 + 8 + 4 + 16 + 12 + 48 + 2 + 4 + 24 + 12 + 176 + 2 + 160 + 64 + 4 + 1 + 4;
    ASSERT_EQ(written.size(), size);
    EXPECT_EQ(object->m_trackRecordSize, size);
    EXPECT_EQ(written.substr(written.size() - 4), std::string(4, '\0'));
    std::string massAndCentre;
    PutFloats(massAndCentre, {1, 0, 0, 0});
    EXPECT_EQ(written.substr(3 + 2 + 8 + 4 + 1 + 8 + 4, 16), massAndCentre);
    EXPECT_EQ(object->m_centreOfMass.z, 6.0f);
}

TEST(CWJObjectExport, CarRecordMatchesItsLayout) {
    ObjectPtr object = SmallObject();
    const CPolygonsGrid& grid = *object->GetPatch(0)->GetPolygonsGrid();
    object->AddNewPatch()->SetName("NoGrid");
    object->GetPatch(1)->m_patchID = 8;

    std::string e;
    PutStr16(e, "obj");                      // 1 name, lower case
    PutStr16(e, "cls");                      // 2 class name, lower case
    PutU64(e, 0x0000000200000001ULL);        // 3 object ID
    PutU8(e, 2);                             // 4 object type
    PutU32(e, 0x11);                         // 5 object flags
    PutU32(e, 0x22);                         // 6 graphic flags
    PutU8(e, 7);                             // 7 level-of-detail bits
    PutU8(e, 3);                             // 8 rendering radius
    PutFloat(e, std::sqrt(2.0f));            // 9 bounding radius
    PutFloats(e, {0, 0, 0, 2, 0, 2, 1, 0, 1});  // 10 to 12
    PutZeros(e, 16);                         // 13 reserved
    PutU16(e, 4);                            // 14 common material index
    PutI32(e, 1);                            // 15 use extended materials
    PutI32(e, 83);                           // 16 material count
    for (int i = 0; i < 83; ++i) PutU16(e, i);  // 17
    PutI32(e, 2);                            // 18 two patches:
    PutStr16(e, "P");                        // name (not converted), ID, has grid
    PutU64(e, 5);
    PutU8(e, 1);
    PutU16(e, 3);                            // 4 vertex count
    for (int v : {3, 1, 1, 0}) PutI32(e, v); // 5 to 8 index, polygon, triangle, quad counts
    e += GridGeometry(grid);                 // 9 to 19
    PutStr16(e, "NoGrid");                   // a patch without a main grid
    PutU64(e, 8);
    PutU8(e, 0);

    bool ok = false;
    ExpectSameBytes(WrittenBytes([&](CBinaryWriter& out) { return object->ExportCarToWJ2(out, 0); }, &ok), e);
    EXPECT_TRUE(ok);
    EXPECT_STREQ(object->GetName(), "Obj");
    EXPECT_STREQ(object->GetClassName(), "Cls");
}

// An object texture pack: pack byte 1, then the pack as a "TexturePackDDS2"
// block whose image the driver saves; the rest of the record as without it.
TEST(CWJObjectExport, TrackRecordCarriesTheObjectPackAsADdsBlock) {
    FakeDriver fake;
    fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::ReleaseTexture).Expect(&DriverTable::SaveTextureDDS);
    const auto record = [](CWJObject& object) {
        return WrittenBytes([&](CBinaryWriter& out) { return object.ExportToWJ2World(out, 0); });
    };
    ObjectPtr plain = SmallObject();
    const std::string without = record(*plain);

    ObjectPtr object = SmallObject();
    CTexturePack* pack = object->CreateTexturePack();
    ASSERT_NE(pack, nullptr);
    pack->m_ddsMipMaps = 0;
    CTexture* rock = pack->AddNewTexture();
    rock->SetName("Rock");
    rock->m_width = 2;
    rock->m_height = 1;
    rock->m_bitsPerPixel = 24;
    rock->m_format = CTexture::kRaw;
    rock->AllocatePixels(6);
    std::memset(rock->m_pixels, 0x40, 6);
    pack->CreateDriverTextures(fake.Table());
    const std::string with = record(*object);

    std::string block("TexturePackDDS2\0", 16);
    PutU32(block, 0);
    PutU32(block, 0);
    PutU32(block, 1);
    PutU16(block, 5);
    block += std::string("rock\0", 5);  // the name in lower case
    for (int v : {1, 0, 0, 0, 0, 2, 24, 0}) PutU8(block, v);  // kind, two 16-bit group fields, format, depth, reserved
    PutU16(block, 2);
    PutU16(block, 1);
    PutU32(block, 28 + 4 + 34);  // the image follows the one entry
    PutU32(block, 16);
    PutZeros(block, 3 + 8);      // mip maps, compression and alpha flags, reserved
    block += FakeDdsBytes(2, 1, 24, 0, 0, 0);

    std::size_t packByte = 0;
    while (packByte < without.size() && with[packByte] == without[packByte]) ++packByte;
    ASSERT_LT(packByte, without.size());
    EXPECT_EQ(without[packByte], 0);
    EXPECT_EQ(with[packByte], 1);
    ASSERT_EQ(with.size(), without.size() + block.size());
    ExpectSameBytes(with.substr(packByte + 1, block.size()), block, "pack block");
    EXPECT_EQ(with.substr(packByte + 1 + block.size()), without.substr(packByte + 1));
    EXPECT_EQ(object->m_trackRecordSize, with.size());
    EXPECT_EQ(fake.CallsOf(&DriverTable::SaveTextureDDS).size(), 1u);
}

TEST(CWJObjectExport, OlderSceneAndCarRecordsMatchTheirLayouts) {
    ObjectPtr object = SmallObject();
    CPatch* patch = object->GetPatch(0);
    const std::string patchBlock = WrittenBytes([&](CBinaryWriter& out) { return patch->WriteTrackRecord(out); });
    const std::string carPatch = WrittenBytes([&](CBinaryWriter& out) { return patch->WriteCarRecord(out); });

    std::string scene;
    PutStr16(scene, "Obj");
    PutStr16(scene, "Cls");
    PutU64(scene, 0x0000000200000001ULL);
    PutI32(scene, 3);
    PutU8(scene, 2);
    PutU32(scene, 0x11);
    for (const CVector3& axis : object->m_orientedBox.axes) PutFloats(scene, {axis.x, axis.y, axis.z});
    PutFloats(scene, {2, 0, 2});  // extents
    PutU8(scene, 7);
    PutU8(scene, 3);
    PutU8(scene, 0);  // no texture pack
    PutI32(scene, 1);
    scene += patchBlock;
    bool ok = false;
    ExpectSameBytes(WrittenBytes([&](CBinaryWriter& out) { return object->ExportToWJGameWorld(out); }, &ok), scene);
    EXPECT_TRUE(ok);

    std::string car;
    PutStr16(car, "Obj");
    PutStr16(car, "Cls");
    PutU64(car, 0x0000000200000001ULL);
    PutU8(car, 2);
    PutU32(car, 0x11);
    PutU8(car, 7);
    PutU8(car, 3);
    PutI32(car, 1);
    car += carPatch;
    ExpectSameBytes(WrittenBytes([&](CBinaryWriter& out) { return object->ExportCarToWJGameWorld(out); }, &ok), car);
    EXPECT_TRUE(ok);

    // A texture pack goes behind a 1 byte as a "TexturePack4" block.
    ASSERT_NE(object->CreateTexturePack(), nullptr);
    const std::string pack =
        WrittenBytes([&](CBinaryWriter& out) { return object->GetTexturePack()->AddTexturePackToFile(out); });
    const std::string withPack = WrittenBytes([&](CBinaryWriter& out) { return object->ExportToWJGameWorld(out); });
    const std::size_t packAt = 5 + 5 + 8 + 4 + 1 + 4 + 48 + 2;
    EXPECT_EQ(withPack[packAt], 1);
    EXPECT_EQ(withPack.substr(packAt + 1, pack.size()), pack);
}
