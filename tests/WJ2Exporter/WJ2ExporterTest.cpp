// The scene exporter driven through the built plug-in: the bytes of the
// object file, record sizes, the documented edge cases, bad scenes, and files
// read back by the editor's reader.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/maxsdk/HostServices.h"
#include "platform/maxsdk/host/SampleScene.h"
#include "tests/WJ2Exporter/SkiffFixtures.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Each test gets a new exporter from the built library and a folder of its own. Tests call Export
// with a path they choose, or ExportBytes when only the written bytes matter.
class WJ2ExporterTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so the tests can use m_exporter without checking
    // it for null.
    void SetUp() override {
        ASSERT_TRUE(SkiffPlugin::Get().Complete());
        m_exporter = SkiffPlugin::Get().MakeExporter();
        ASSERT_NE(m_exporter, nullptr);
    }
    // Runs after each test, failed exports included: a temporary mesh made by a conversion and not
    // deleted shows up here even when the test itself does not look for it.
    void TearDown() override { EXPECT_EQ(MeshMakingObject::LiveTemporaries(), 0); }

    int Export(STestScene& scene, const std::string& path) {
        return m_exporter->DoExport(path.c_str(), &scene.exportInterface, &scene.host, FALSE, 0);
    }
    // Exports to a fresh file and gives its bytes (empty when none was made).
    std::string ExportBytes(STestScene& scene, int expected = 1) {
        // The counter gives out1.wjo, out2.wjo and so on, so a test that exports in a loop never
        // reads back the file of an earlier round.
        const std::string path = m_dir.File("out" + std::to_string(++m_files) + ".wjo");
        EXPECT_EQ(Export(scene, path), expected);
        return TempDir::Read(path);
    }
    std::string Path(const std::string& name) const { return m_dir.File(name); }
    // The files in the test's folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<SceneExport> m_exporter;
    TempDir m_dir;
    // Raised before use, so the first file has number 1.
    int m_files = 0;
};

// The length of 10 is given because the magic ends in a zero byte, which the constructor without a
// length would drop. With the four bytes of the count the file header is 14 bytes.
const std::string kMagic("WJO!V0.01\0", 10);

TEST_F(WJ2ExporterTest, EmptySceneIsTheMagicAndACountOfZero) {
    STestScene scene;
    std::string expected = kMagic;
    PutI32(expected, 0);
    ExpectSameBytes(ExportBytes(scene), expected, "empty scene");
}

// One triangle node "T" moved by (10, 20, 30), its face textured "a.tga":
// every field of the record as the tables give it.
TEST_F(WJ2ExporterTest, OneTriangleRecordHasEveryFieldOfTheLayout) {
    // Every value is chosen to show where it ends up: the three coordinates of the vertices and of
    // the move all differ, so a swapped axis or a lost move changes the bytes.
    STestScene scene;
    scene.Add("T", scene.Make<TriObject>(TriangleMesh()), Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 20, 30}),
              scene.BitmapMaterial("a.tga"));

    std::string expected = kMagic;
    PutI32(expected, 1);
    // Object part.
    PutStr16(expected, "T");
    // A fixed string in each record; its 2 + 5 bytes belong to the 108 that SExportedFile::Parse
    // skips after the first name.
    PutStr16(expected, "3dmax");
    PutU64(expected, 0);
    PutI32(expected, -1);
    for (int flag : {0, 0, 0, 1}) PutU8(expected, flag);
    // The node's move of (10, 20, 30) does not show in these twelve floats; it is already
    // contained in the vertex positions further down.
    for (float value : {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}) PutFloat(expected, value);
    // The sum lists the widths of neighbouring zero fields, 25 bytes in all. Keeping them apart
    // makes it easier to find a field when the layout changes.
    PutZeros(expected, 4 + 8 + 4 + 2 + 1 + 1 + 2 + 2 + 1);
    for (int type : {3, 7, 3}) PutU8(expected, type);
    PutU8(expected, 0);
    PutI32(expected, 0);
    PutI32(expected, 1);
    // Patch part.
    PutStr16(expected, "T");
    PutZeros(expected, 40);
    for (int setting : {0, 0, 2, 0, 1, 0, 0}) PutU8(expected, setting);
    PutZeros(expected, 14 + 1);
    PutU8(expected, 4);
    PutU8(expected, 1);
    // Grid block.
    PutStr16(expected, "T");
    PutU64(expected, 0);
    PutU8(expected, 2);
    for (int setting : {1, 0, 0, 0}) PutU8(expected, setting);
    // Vertex count in 16 bits, the reason a mesh can have at most 65535 vertices.
    PutU16(expected, 3);
    PutZeros(expected, 4);
    // Index count, three for each written face; the polygon count is the second of the two ones
    // that follow.
    PutI32(expected, 3);
    PutI32(expected, 1);
    PutI32(expected, 1);
    PutI32(expected, 0);
    PutZeros(expected, 14);
    // Vertex (1, 2, 3) moved by (10, 20, 30) is (11, 22, 33) and is written as 11, 33, 22.
    for (float value : {11, 33, 22, 14, 36, 25, 17, 39, 28}) PutFloat(expected, value);  // x, z, y
    // Face (0, 1, 2) with its last two corners swapped, because the node is not mirrored.
    for (int index : {0, 2, 1}) PutU16(expected, index);
    // Two zero bytes for each of the three vertices; the reader skips 2 * vertexCount here.
    PutZeros(expected, 3 + 3);
    // The polygon.
    for (int setting : {1, 23, 0, 3, 0, 0, 0, 0, 3, 0, 0}) PutU8(expected, setting);
    PutU64(expected, 0);
    PutU64(expected, 0);
    // Index of the polygon's first corner in the index list: 0 here, and 3 more for each further
    // polygon.
    PutI32(expected, 0);
    PutU8(expected, 1);
    PutU16(expected, 24);
    PutZeros(expected, 8 + 4 + 2 + 1 + 1);
    PutU8(expected, 8);
    PutStr16(expected, "a.tga");
    // An empty name is just its zero length, so the seven unused layers take 14 bytes.
    for (int layer = 1; layer < 8; ++layer) PutStr16(expected, "");
    for (int layer = 0; layer < 8; ++layer) {
        PutU8(expected, 1);
        PutU8(expected, 0);
        PutI32(expected, 0);
    }
    // v is written as 1 - v: corner 0 has (0.25, 0.75) and gives (0.25, 0.25), corner 1 has (0.5,
    // 0) and gives (0.5, 1). The pairs follow the swapped corner order of the indices.
    for (float value : {0.25f, 0.25f, 1.0f, 0.5f, 0.5f, 1.0f}) PutFloat(expected, value);  // corners 0, 2, 1
    // A polygon has room for 24 pairs whatever it uses; three are filled and the other 21 stay
    // zero, at 8 bytes a pair.
    PutZeros(expected, 21 * 8);
    PutZeros(expected, 3);  // level-of-detail slots

    const std::string bytes = ExportBytes(scene);
    // 14 bytes of header, then 230 fixed bytes, 3 for the name written three times, 42 for three
    // vertices, 313 for the face and 5 for "a.tga", together 593.
    EXPECT_EQ(bytes.size(), 14u + 593u);
    ExpectSameBytes(bytes, expected, "one triangle");
}

// A flat strip of `faces` triangles over faces + 2 vertices.
Mesh StripMesh(int faces) {
    Mesh mesh;
    // Vertices alternate between the two edges by integer division and remainder: (0, 0), (0, 1),
    // (1, 0), (1, 1) and so on, all with z = 0.
    for (int v = 0; v < faces + 2; ++v) mesh.verts.emplace_back(static_cast<float>(v / 2), static_cast<float>(v % 2), 0);
    // Face f takes the vertices f, f + 1 and f + 2, so no index goes beyond the faces + 2
    // vertices. Neighbouring faces therefore have opposite winding. The mesh gets no texture
    // vertices.
    for (int f = 0; f < faces; ++f)
        mesh.faces.emplace_back(static_cast<std::uint32_t>(f), static_cast<std::uint32_t>(f + 1),
                                static_cast<std::uint32_t>(f + 2));
    return mesh;
}

// A record has 230 fixed bytes, three times the name, 14 for each vertex (12 of position, 2 of
// zeros), 313 for each face (6 of indices, 307 of polygon) and the texture name once per face.
// "Box01" gives 230 + 15 + 8 * 14 + 12 * 313 = 4113.
TEST_F(WJ2ExporterTest, RecordSizeFollowsNameVerticesFacesAndTextureNames) {
    struct SCase {
        const char* what;
        std::optional<std::string> name;
        Mesh mesh;
        const char* bitmap;  // null: no material
        // Size of the record alone, without the 14 bytes of the file header. The long name counts
        // with 259 characters, the most that is written.
        std::size_t size;
    };
    const SCase cases[] = {
        {"box", "Box01", MakeBoxMesh(1), nullptr, 4113},
        {"unnamed box", std::nullopt, MakeBoxMesh(1), nullptr, 230 + 112 + 3756},
        {"textured strip", "Strip", StripMesh(5), "maps/rock.tga", 230 + 15 + 14 * 7 + 313 * 5 + 5 * 8},
        {"long name", std::string(300, 'n'), TriangleMesh(), nullptr, 230 + 3 * 259 + 42 + 313},
    };
    for (const SCase& c : cases) {
        STestScene scene;
        scene.Add(c.name, scene.Make<TriObject>(c.mesh), Matrix3(),
                  c.bitmap != nullptr ? scene.BitmapMaterial(c.bitmap) : nullptr);
        const SExportedFile file = SExportedFile::Parse(ExportBytes(scene));
        // Parse also demands that the last record ends exactly at the end of the file, so a size
        // that is wrong by one byte already fails here.
        ASSERT_TRUE(file.ok) << c.what;
        ASSERT_EQ(file.records.size(), 1u) << c.what;
        EXPECT_EQ(file.records[0].size, c.size) << c.what;
    }
}

// Runs a scene through the exporter and checks the parsed file.
struct SSceneCase {
    const char* what;
    // Fills an empty scene; objects made through STestScene::Make live as long as the scene, which
    // is until the check is done.
    std::function<void(STestScene&)> build;
    // A fatal assertion in here leaves only this function, so the loop goes on with the next case.
    std::function<void(const SExportedFile&)> check;
};

TEST_F(WJ2ExporterTest, EdgeCasesOfTheFile) {
    // Each case builds its own scene, and the loop at the end exports and parses it. A new edge
    // case needs only a new entry.
    const SSceneCase cases[] = {
        {"two meshes and a dummy",
         [](STestScene& s) {
             s.Add("A", s.Make<TriObject>(TriangleMesh()));
             s.Add("Dummy", s.Make<DummyObject>());
             s.Add("B", s.Make<TriObject>(TriangleMesh()));
             // A node may have no object at all; like the dummy it must neither get a record nor
             // be counted.
             s.Add("Empty", nullptr);
         },
         [](const SExportedFile& f) {
             // The count stands before the records in the file, so it must leave out nodes that
             // give no mesh; otherwise a reader would look for records that are not there.
             EXPECT_EQ(f.count, 2);
             ASSERT_EQ(f.records.size(), 2u);
             EXPECT_EQ(f.records[0].names[0], "A");
             EXPECT_EQ(f.records[1].names[0], "B");
         }},
        {"children after their parents",
         [](STestScene& s) {
             INode* parent = s.Add("P", s.Make<TriObject>(TriangleMesh()));
             // Added through the parent, not through Add, which puts nodes under the root.
             parent->AddChild("C")->SetObject(s.Make<TriObject>(TriangleMesh()));
             s.Add("Q", s.Make<TriObject>(TriangleMesh()));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 3u);
             // The order is depth first: C comes directly after its parent P and before P's
             // sibling Q.
             EXPECT_EQ(f.records[0].names[0] + f.records[1].names[0] + f.records[2].names[0], "PCQ");
         }},
        {"empty name writes three zero lengths",
         [](STestScene& s) { s.Add(std::nullopt, s.Make<TriObject>(TriangleMesh())); },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             for (const std::string& name : f.records[0].names) EXPECT_EQ(name, "");
             // With no name and no texture name only the lengths remain, and these are part of the
             // 230 and 313 bytes.
             EXPECT_EQ(f.records[0].size, 230u + 42 + 313);
         }},
        {"face (4, 5, 6) reversed when not mirrored, kept when mirrored",
         [](STestScene& s) {
             Mesh mesh = MakeBoxMesh(1);
             mesh.faces = {Face(4, 5, 6)};
             // One texture face is kept for the one face that is left.
             mesh.tvFace.resize(1);
             s.Add("Plain", s.Make<TriObject>(mesh));
             s.Add("Mirrored", s.Make<TriObject>(mesh), MirrorX());
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 2u);
             // Writing x, z, y swaps two axes, which is a mirror and turns the winding around.
             // Swapping the last two corners makes up for it, so (4, 5, 6) becomes (4, 6, 5).
             EXPECT_EQ(f.records[0].indices, (std::vector<std::uint16_t>{4, 6, 5}));
             // The node's own mirror and the axis swap cancel each other, so the corners keep
             // their order.
             EXPECT_EQ(f.records[1].indices, (std::vector<std::uint16_t>{4, 5, 6}));
         }},
        {"texture corners follow the winding, v flipped",
         [](STestScene& s) {
             s.Add("Plain", s.Make<TriObject>(TriangleMesh()));
             s.Add("Mirrored", s.Make<TriObject>(TriangleMesh()), MirrorX());
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 2u);
             const auto& plain = f.records[0].polygons.at(0).uv;
             const auto& mirrored = f.records[1].polygons.at(0).uv;
             const float plainExpected[3][2] = {{0.25f, 0.25f}, {1.0f, 0.5f}, {0.5f, 1.0f}};
             // Same three pairs as above, in the order 0, 1, 2. If only the indices followed the
             // winding, the texture would sit on the wrong corners.
             const float mirroredExpected[3][2] = {{0.25f, 0.25f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
             for (int k = 0; k < 3; ++k)
                 for (int c = 0; c < 2; ++c) {
                     EXPECT_EQ(plain[k][c], plainExpected[k][c]) << k;
                     EXPECT_EQ(mirrored[k][c], mirroredExpected[k][c]) << k;
                 }
         }},
        {"texture names from every kind of path",
         [](STestScene& s) {
             // Both kinds of slash end a folder name. The last two paths have nothing after the
             // folder part, so no texture name is left.
             for (const char* path : {"C:\\maps\\bricks.tga", "bricks.tga", "/maps/bricks.tga", "", "dir\\"})
                 s.Add(path, s.Make<TriObject>(TriangleMesh()), Matrix3(), s.BitmapMaterial(path));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 5u);
             for (int r = 0; r < 3; ++r) EXPECT_EQ(f.records[r].polygons.at(0).textures[0], "bricks.tga") << r;
             for (int r = 3; r < 5; ++r) EXPECT_EQ(f.records[r].polygons.at(0).textures[0], "") << r;
             // Only layer 0 takes its name from the material; the other seven stay empty.
             for (const SExportedRecord& record : f.records)
                 for (int layer = 1; layer < 8; ++layer) EXPECT_EQ(record.polygons.at(0).textures[layer], "");
         }},
        {"multi/sub-object material picks by material ID without wrap-around",
         [](STestScene& s) {
             // Three slots, 0 to 2, of which slot 2 is never filled.
             MultiMtl* multi = s.Make<MultiMtl>(3);
             multi->SetSubMtl(0, s.BitmapMaterial("zero.tga"));
             multi->SetSubMtl(1, s.BitmapMaterial("C:\\maps\\one.tga"));
             Mesh mesh = StripMesh(4);
             const std::uint16_t ids[] = {3, 1, 2, 0};  // 2: an empty slot
             for (int f = 0; f < 4; ++f) mesh.faces[static_cast<std::size_t>(f)].setMatID(ids[f]);
             s.Add("Multi", s.Make<TriObject>(mesh), Matrix3(), multi);
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             ASSERT_EQ(f.records[0].polygons.size(), 4u);
             // ID 3 is one past the last slot and gives no name. Taken modulo 3 it would pick slot
             // 0 and wrongly give "zero.tga".
             const char* expected[] = {"", "one.tga", "", "zero.tga"};
             for (int p = 0; p < 4; ++p) EXPECT_EQ(f.records[0].polygons[p].textures[0], expected[p]) << p;
         }},
        {"materials and maps that give no name",
         [](STestScene& s) {
             StdMat* withoutMap = s.Make<StdMat>();
             StdMat* otherMap = s.Make<StdMat>();
             // A map in the material that is not a bitmap has no path to take a name from.
             otherMap->SetSubTexmap(1, s.Make<Texmap>(Class_ID(0x241, 0)));
             StdMat* ambientOnly = s.Make<StdMat>();
             // A bitmap outside the diffuse slot does not count, even when it is the only map.
             ambientOnly->SetSubTexmap(0, s.Make<BitmapTex>("ambient.tga"));
             Mtl* unknown = s.Make<Mtl>(Class_ID(2, 1));
             // No slots at all, so every material ID is out of range and must be turned down
             // before a slot is read.
             MultiMtl* emptyMulti = s.Make<MultiMtl>(0);
             // The list's type is written out because nullptr and the different material pointers
             // have no common type that could be deduced.
             for (Mtl* m : std::initializer_list<Mtl*>{nullptr, withoutMap, otherMap, ambientOnly, unknown, emptyMulti})
                 s.Add("N", s.Make<TriObject>(TriangleMesh()), Matrix3(), m);
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 6u);
             for (const SExportedRecord& record : f.records) EXPECT_EQ(record.polygons.at(0).textures[0], "");
         }},
        {"a mesh without texture vertices writes 24 zero pairs per face",
         [](STestScene& s) { s.Add("Plain", s.Make<TriObject>(StripMesh(3))); },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             ASSERT_EQ(f.records[0].polygons.size(), 3u);
             // The zeros are written as they are: without texture vertices there is no flip, which
             // would turn v = 0 into 1.
             for (const SExportedPolygon& polygon : f.records[0].polygons)
                 for (const auto& pair : polygon.uv) EXPECT_TRUE(pair[0] == 0.0f && pair[1] == 0.0f);
         }},
        {"temporary meshes are written and deleted",
         [](STestScene& s) {
             // This object's conversion makes a new mesh object that the exporter has to delete,
             // unlike a TriObject, whose mesh belongs to the scene.
             s.Add("T1", s.Make<MeshMakingObject>(TriangleMesh()));
             s.Add("T2", s.Make<MeshMakingObject>(MakeBoxMesh(1)));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 2u);
             EXPECT_EQ(f.records[1].polygons.size(), 12u);
             // Checked while the scene still exists, so the temporaries were deleted by the export
             // and not with the scene's objects.
             EXPECT_EQ(MeshMakingObject::LiveTemporaries(), 0);
         }},
    };
    for (const SSceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        STestScene scene;
        c.build(scene);
        const SExportedFile file = SExportedFile::Parse(ExportBytes(scene));
        // Fatal for the whole test: the checks index into the records and need a file that was
        // read to its end.
        ASSERT_TRUE(file.ok);
        c.check(file);
    }
}

// Faulty meshes do not stop the export: bad faces are dropped, bad texture data becomes zero and
// long names are cut. The file must still parse completely.
TEST_F(WJ2ExporterTest, BadScenesGiveTheirDocumentedResult) {
    const SSceneCase cases[] = {
        {"faces naming a missing vertex are dropped, first indices following",
         [](STestScene& s) {
             Mesh mesh = StripMesh(3);
             // The strip has vertices 0 to 4, so 5 is the first index that is out of range. The
             // face goes in between good ones, where a gap in the numbering would show.
             mesh.faces.insert(mesh.faces.begin() + 1, Face(0, 1, 5));
             mesh.faces.push_back(Face(9, 0, 1));
             s.Add("Holes", s.Make<TriObject>(mesh));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             const SExportedRecord& r = f.records[0];
             // Counts what is written, three faces of three corners, not the five faces of the
             // mesh.
             EXPECT_EQ(r.indexCount, 9);
             EXPECT_EQ(r.polygonCount, 3);
             EXPECT_EQ(r.indices, (std::vector<std::uint16_t>{0, 2, 1, 1, 3, 2, 2, 4, 3}));
             // First indices are 0, 3 and 6; counting by the mesh's face number would give 0, 6
             // and 9 and point past the dropped face.
             for (int p = 0; p < 3; ++p) EXPECT_EQ(r.polygons.at(p).firstIndex, 3 * p);
         }},
        {"a mesh without faces, or left without them, is written and counted with F = 0",
         [](STestScene& s) {
             Mesh broken = TriangleMesh();
             // The only face names vertex 3 of a mesh with vertices 0 to 2, so dropping it leaves
             // none.
             broken.faces = {Face(0, 1, 3)};
             s.Add("Broken", s.Make<TriObject>(broken));
             s.Add("NoFaces", s.Make<TriObject>(Mesh()));
             s.Add("Kept", s.Make<TriObject>(TriangleMesh()));
             s.Add("TempWithoutFaces", s.Make<MeshMakingObject>(Mesh()));
         },
         [](const SExportedFile& f) {
             // The count and the records must agree: a mesh that loses its last face still keeps
             // its record.
             EXPECT_EQ(f.count, 4);
             ASSERT_EQ(f.records.size(), 4u);
             const char* names[] = {"Broken", "NoFaces", "Kept", "TempWithoutFaces"};
             const std::size_t polygons[] = {0, 0, 1, 0};
             for (std::size_t r = 0; r < 4; ++r) {
                 EXPECT_EQ(f.records[r].names[0], names[r]);
                 EXPECT_EQ(f.records[r].polygonCount, static_cast<int>(polygons[r])) << names[r];
                 EXPECT_EQ(f.records[r].indexCount, 3 * static_cast<int>(polygons[r])) << names[r];
                 EXPECT_EQ(f.records[r].polygons.size(), polygons[r]) << names[r];
             }
             // The temporary mesh has to be deleted on the path without faces as well.
             EXPECT_EQ(MeshMakingObject::LiveTemporaries(), 0);
         }},
        {"degenerate faces are written as they are",
         [](STestScene& s) {
             Mesh mesh = TriangleMesh();
             mesh.faces = {Face(0, 0, 0), Face(0, 1, 1)};
             s.Add("Flat", s.Make<TriObject>(mesh));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             // Swapping the last two corners changes neither face, so the indices look untouched
             // although the nodes are not mirrored.
             EXPECT_EQ(f.records[0].indices, (std::vector<std::uint16_t>{0, 0, 0, 0, 1, 1}));
         }},
        {"missing texture faces and bad texture vertices give (0, 0)",
         [](STestScene& s) {
             Mesh mesh = StripMesh(2);
             mesh.tVerts = {{0.5f, 0.25f, 0}};
             // Only texture vertex 0 exists, so 7 is out of range.
             mesh.tvFace = {TVFace(0, 7, 0)};  // the second face has none
             s.Add("Uv", s.Make<TriObject>(mesh));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             const auto& first = f.records[0].polygons.at(0).uv;
             // Corners in the order 0, 2, 1: texture vertices 0, 0, 7.
             const float expected[3][2] = {{0.5f, 0.75f}, {0.5f, 0.75f}, {0, 0}};
             // The bad corner gives (0, 0) and not (0, 1): the flip of v applies to texture
             // vertices that exist, here turning 0.25 into 0.75.
             for (int k = 0; k < 3; ++k)
                 for (int c = 0; c < 2; ++c) EXPECT_EQ(first[k][c], expected[k][c]) << k;
             for (const auto& pair : f.records[0].polygons.at(1).uv) EXPECT_TRUE(pair[0] == 0 && pair[1] == 0);
         }},
        {"names are cut to 259 characters",
         [](STestScene& s) {
             s.Add(std::string(300, 'n'), s.Make<TriObject>(TriangleMesh()), Matrix3(),
                   s.BitmapMaterial("C:\\maps\\" + std::string(400, 't')));
         },
         [](const SExportedFile& f) {
             ASSERT_EQ(f.records.size(), 1u);
             for (const std::string& name : f.records[0].names) EXPECT_EQ(name, std::string(259, 'n'));
             // The folder is removed before the cut. Cutting the whole path first would leave 259
             // - 8 = 251 characters of the name.
             EXPECT_EQ(f.records[0].polygons.at(0).textures[0], std::string(259, 't'));
         }},
    };
    for (const SSceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        STestScene scene;
        c.build(scene);
        const SExportedFile file = SExportedFile::Parse(ExportBytes(scene));
        ASSERT_TRUE(file.ok);
        c.check(file);
    }
}

// A mesh too large for the format makes the whole export fail with 0. Nothing new may be left in
// the folder, and a file already at the path keeps its content.
TEST_F(WJ2ExporterTest, FailedExportLeavesNoFileAndKeepsAnExistingOne) {
    Mesh manyVertices = TriangleMesh();
    // The added vertices are used by no face; their number alone, one more than 16 bits can hold,
    // makes the export fail.
    manyVertices.verts.resize(65536);
    const Mesh manyFaces = StripMesh(65536);
    Mesh mostVertices = StripMesh(65533);  // 65535 vertices: still fits
    // Guards the limit case: 65533 faces need 65535 vertices, the largest 16-bit value.
    ASSERT_EQ(mostVertices.getNumVerts(), 65535);

    struct SCase {
        const char* what;
        // Points to the meshes above, so the table does not copy them; they must outlive it.
        const Mesh* mesh;
        bool existing;
    };
    const SCase cases[] = {
        {"65536 vertices", &manyVertices, false},
        {"65536 faces", &manyFaces, false},
        {"65536 vertices over an existing file", &manyVertices, true},
    };
    const std::string old = "an earlier export";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that the count of files at the end is not disturbed by
        // another case.
        TempDir dir;
        const std::string path = dir.File("big.wjo");
        if (c.existing) {
            ASSERT_TRUE(dir.Write("big.wjo", old));
        }
        STestScene scene;
        // A good mesh comes first: one node that fits must not lead to a file holding part of the
        // scene.
        scene.Add("Small", scene.Make<TriObject>(TriangleMesh()));
        scene.Add("Big", scene.Make<TriObject>(*c.mesh));
        EXPECT_EQ(Export(scene, path), 0);
        if (c.existing) {
            EXPECT_EQ(TempDir::Read(path), old);
        }
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
        // Counting everything in the folder also finds a helper file left under another name.
        EXPECT_EQ(files, c.existing ? 1u : 0u);
    }

    STestScene fits;
    fits.Add("Fits", fits.Make<TriObject>(mostVertices));
    const SExportedFile file = SExportedFile::Parse(ExportBytes(fits));
    ASSERT_TRUE(file.ok);
    ASSERT_EQ(file.records.size(), 1u);
    // The counterpart to the failures: the largest allowed count comes back unchanged and has not
    // wrapped.
    EXPECT_EQ(file.records[0].vertexCount, 65535);
}

TEST_F(WJ2ExporterTest, PathsThatCannotBeWrittenGiveZero) {
    STestScene scene;
    scene.Add("A", scene.Make<TriObject>(TriangleMesh()));
    std::filesystem::create_directory(Path("locked"));
    // Reading and entering stay allowed and only writing is taken away, so the folder can still be
    // listed by the check below.
    std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool lockedWorks = ::access(Path("locked").c_str(), W_OK) != 0;  // root writes anywhere
    // A plain file, used below as if it were a folder.
    ASSERT_TRUE(m_dir.Write("plain", "x"));
    // A folder no one may create files in, whatever the user: /proc.
    const std::string paths[] = {Path("missing/out.wjo"), Path(""),          Path("plain/out.wjo"),
                                 Path("locked"),          "/proc/skiff.wjo", lockedWorks ? Path("locked/out.wjo") : ""};
    for (const std::string& path : paths) {
        // The last entry is empty when the user can write to the locked folder anyway, as root
        // can; the case would then not fail as expected.
        if (path.empty()) continue;
        SCOPED_TRACE(path);
        EXPECT_EQ(Export(scene, path), 0);
    }
    // A null path, scene interface or host gives 0 as well, and the file check below shows that no
    // x.wjo was made.
    EXPECT_EQ(m_exporter->DoExport(nullptr, &scene.exportInterface, &scene.host), 0);
    EXPECT_EQ(m_exporter->DoExport(Path("x.wjo").c_str(), nullptr, &scene.host), 0);
    EXPECT_EQ(m_exporter->DoExport(Path("x.wjo").c_str(), &scene.exportInterface, nullptr), 0);
    // Write permission comes back before the checks, because files in a folder without it could
    // not be deleted during cleaning up.
    std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(Path("locked")));
    std::vector<std::string> files = Files();
    // The order in which a directory is listed is not specified, so the names are sorted before
    // they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"locked", "plain"}));
    EXPECT_EQ(TempDir::Read(Path("plain")), "x");
}

// An object that starts a second export of its scene while it is converted.
class ReenteringObject : public TriObject {
public:
    // Exporter and scene are borrowed and must outlive the object; the scene itself owns it
    // through Make.
    ReenteringObject(SceneExport* exporter, STestScene* scene, std::string path)
        : TriObject(TriangleMesh()), m_exporter(exporter), m_scene(scene), m_path(std::move(path)) {}
    Object* ConvertToType(TimeValue t, Class_ID type) override {
        // The exporter calls this in the middle of an export, so this call always meets one that
        // is still running.
        innerResult = m_exporter->DoExport(m_path.c_str(), &m_scene->exportInterface, &m_scene->host);
        // The normal conversion follows, so the outer export gets its mesh and can finish.
        return TriObject::ConvertToType(t, type);
    }
    // DoExport gives 0 or 1 in these tests; -1 would mean that the conversion was never called.
    int innerResult = -1;

private:
    SceneExport* m_exporter;
    STestScene* m_scene;
    std::string m_path;
};

TEST_F(WJ2ExporterTest, ExportWhileOneRunsIsRefused) {
    STestScene scene;
    auto* object = scene.Make<ReenteringObject>(m_exporter.get(), &scene, Path("inner.wjo"));
    scene.Add("R", object);
    EXPECT_EQ(Export(scene, Path("outer.wjo")), 1);
    EXPECT_EQ(object->innerResult, 0);
    // The refused export made no file, and it did not disturb the outer one either.
    EXPECT_EQ(Files(), std::vector<std::string>{"outer.wjo"});
}

TEST_F(WJ2ExporterTest, CurrentTimeEvaluatesAndTimeZeroDecidesTheMirror) {
    STestScene scene;
    scene.host.SetTime(4800);
    INode* node = scene.Add("Timed", scene.Make<TriObject>(TriangleMesh()));
    // Add has set both transforms to the identity; only the node's is changed here, so the test
    // can tell which one the exporter uses for what.
    node->SetNodeTM(MirrorX());  // the node mirrors; its object's transform does not
    const SExportedFile file = SExportedFile::Parse(ExportBytes(scene));
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(node->LastEvalTime(), 4800);
    EXPECT_EQ(node->LastObjTMTime(), 4800);
    // The object and its transform are asked for at the host's time of 4800, but the node's
    // transform, which decides the mirror, at time 0.
    EXPECT_EQ(node->LastNodeTMTime(), 0);
    ASSERT_EQ(file.records.size(), 1u);
    // The order is kept, so the node's transform was taken as a mirror.
    EXPECT_EQ(file.records[0].indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(file.records[0].positions.at(0), 1.0f);  // the object's transform, not mirrored
}

TEST_F(WJ2ExporterTest, ExistingFileIsReplacedWhole) {
    STestScene scene;
    scene.Add("A", scene.Make<TriObject>(TriangleMesh()));
    // Longer than the new file of 602 bytes, so writing over it without shortening it would leave
    // old bytes at the end.
    ASSERT_TRUE(m_dir.Write("out.wjo", std::string(5000, 'x')));
    EXPECT_EQ(Export(scene, Path("out.wjo")), 1);
    EXPECT_EQ(TempDir::Read(Path("out.wjo")).size(), 14u + 230 + 3 + 42 + 313);
    EXPECT_EQ(Files(), std::vector<std::string>{"out.wjo"});
}

TEST_F(WJ2ExporterTest, ExporterTexts) {
    SceneExport& e = *m_exporter;
    EXPECT_EQ(e.ExtCount(), 1);
    EXPECT_STREQ(e.Ext(0), "wjo");
    // An index out of range gives an empty string, not null, so a caller can use the result
    // without a check.
    EXPECT_STREQ(e.Ext(1), "");
    EXPECT_STREQ(e.Ext(-1), "");
    EXPECT_STREQ(e.LongDesc(), "WJEdit2 Export plugin from 3DMax");
    EXPECT_STREQ(e.ShortDesc(), "WJ2Exporter");
    EXPECT_STREQ(e.AuthorName(), "WJEdit2");
    EXPECT_STREQ(e.CopyrightMessage(), "");
    EXPECT_STREQ(e.OtherMessage1(), "");
    EXPECT_STREQ(e.OtherMessage2(), "");
    EXPECT_EQ(e.Version(), 100u);
    EXPECT_EQ(e.SupportsOptions(0, 0), FALSE);
}

struct SShownMessage {
    HWND owner;
    // Copies of the texts, since the pointers given to the handler need not stay valid after it
    // returns.
    std::string text;
    std::string caption;
    UINT type;
};
// Global because the handler is a plain function and gets no argument through which a test could
// pass its own list.
std::vector<SShownMessage> g_messages;

int RecordMessage(HWND owner, const TCHAR* text, const TCHAR* caption, UINT type) {
    g_messages.push_back({owner, text, caption, type});
    // Answers as if the user had pressed OK, so the test does not wait for a window.
    return IDOK;
}

TEST_F(WJ2ExporterTest, ShowAboutShowsOneMessage) {
    g_messages.clear();
    const MessageBoxHandler previous = SetMessageBoxHandler(RecordMessage);
    // A made-up handle; the recording handler only stores and compares it.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    m_exporter->ShowAbout(owner);
    // Put back before the first fatal assertion, which would otherwise leave the test with the
    // recording handler still installed.
    SetMessageBoxHandler(previous);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].owner, owner);
    EXPECT_EQ(g_messages[0].text, "WJEdit2 Export plugin from 3DMax");
    EXPECT_EQ(g_messages[0].caption, "About");
    EXPECT_EQ(g_messages[0].type, MB_OK);
}

// ---- Read back by the editor's reader ------------------------------------

class WJ2ExporterReadBackTest : public WJ2ExporterTest {
protected:
    // Exports the scene, keeps the written bytes and reads the file into the
    // world; 1 when the reader took it.
    int ExportAndOpen(STestScene& scene, CWorld& world, std::string* bytes = nullptr) {
        // The same name on each call; a second export in one test replaces the first file.
        const std::string path = Path("read.wjo");
        EXPECT_EQ(Export(scene, path), 1);
        if (bytes != nullptr) *bytes = TempDir::Read(path);
        return world.OpenFrom(path.c_str(), -1);
    }
    static std::vector<CWJObject*> Objects(const CWorld& world) {
        std::vector<CWJObject*> objects;
        CWJObject* list = world.GetWJObjectList();
        // An empty world may have no list, so the loop starts from null and the result is empty.
        for (CWJObject* o = list != nullptr ? list->GetFirstWJObject() : nullptr; o != nullptr; o = o->GetNextWJObject())
            objects.push_back(o);
        return objects;
    }

    // Collects the log while the test runs, so a file the reader turns down shows its reason in
    // the failure text.
    LogCapture m_log;
};

// A box of half size 1 turned 90 degrees about the scene's z axis (x goes to
// y, y to -x) and moved by (10, 20, 30).
Matrix3 TurnedAndMoved() { return Matrix3({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30}); }
// Same move, but x goes to -y and y to -x. The determinant is -1 and not 1, which makes it a
// mirror.
Matrix3 TurnedMovedMirrored() { return Matrix3({0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30}); }

TEST_F(WJ2ExporterReadBackTest, BoxesReadBackWithPositionsNormalsAndTextures) {
    STestScene scene;
    // Folder and capitals are on purpose: the editor's polygon must give the plain name in lower
    // case.
    StdMat* material = scene.BitmapMaterial("C:\\Maps\\Bricks.TGA");
    const Mesh box = MakeBoxMesh(1);
    const Matrix3 transforms[] = {TurnedAndMoved(), TurnedMovedMirrored()};
    scene.Add("Plain", scene.Make<TriObject>(box), transforms[0], material);
    // The mirrored box also goes through a temporary mesh, so both ways of getting a mesh are read
    // back.
    scene.Add("Mirrored", scene.Make<MeshMakingObject>(box), transforms[1], material);

    CWorld world;
    ASSERT_EQ(ExportAndOpen(scene, world), 1) << m_log.Lines();
    const std::vector<CWJObject*> objects = Objects(world);
    ASSERT_EQ(objects.size(), 2u);
    const char* names[] = {"Plain", "Mirrored"};
    for (int o = 0; o < 2; ++o) {
        SCOPED_TRACE(names[o]);
        CWJObject* object = objects[static_cast<std::size_t>(o)];
        EXPECT_STREQ(object->GetName(), names[o]);
        EXPECT_STREQ(object->GetClassName(), "3dmax");
        ASSERT_EQ(object->GetPatchNum(), 1);
        CPatch* patch = object->GetPatchList()->GetFirstPatch();
        ASSERT_NE(patch, nullptr);
        EXPECT_STREQ(patch->GetName(), names[o]);
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_STREQ(grid->GetName(), names[o]);
        ASSERT_EQ(grid->GetVertexNum(), 8);
        for (int v = 0; v < 8; ++v) {
            // Corner (1, 1, 1) turned and moved is (9, 21, 31), which the file must hold as (9,
            // 31, 21). Small whole numbers are exact in float, so EXPECT_EQ is enough.
            const Point3 scenePoint = box.verts[static_cast<std::size_t>(v)] * transforms[o];
            const CSpaceVertex* read = grid->GetVertex(v);
            EXPECT_EQ(read->x, scenePoint.x) << v;
            EXPECT_EQ(read->y, scenePoint.z) << v;
            EXPECT_EQ(read->z, scenePoint.y) << v;
        }
        // The box's centre in the file's axes.
        const CVector3 centre(10, 30, 20);
        ASSERT_EQ(grid->GetPolygonNum(), 12);
        for (int p = 0; p < 12; ++p) {
            CPolygon* polygon = grid->GetPolygon(p);
            ASSERT_NE(polygon, nullptr);
            // Done before the normal and the centre are read below.
            polygon->CalcGeometry();
            CVector3 normal;
            polygon->GetNormal(&normal);
            CVector3 middle;
            polygon->GetCentre(&middle);
            // Distance of the polygon's middle from the box's centre along the normal. With a unit
            // normal it is 1 when the normal points outwards and -1 when the winding is wrong, so
            // 0.5 tells the two apart.
            const float outward = normal.x * (middle.x - centre.x) + normal.y * (middle.y - centre.y) +
                                  normal.z * (middle.z - centre.z);
            EXPECT_GT(outward, 0.5f) << p;
            EXPECT_STREQ(polygon->GetTextureName(0), "bricks.tga") << p;
            EXPECT_EQ(polygon->m_shaderCode, 0x1001u) << p;
            // Texture face (0, 1, 2) or (0, 2, 3) of (0, 0), (1, 0), (1, 1), (0, 1), v flipped.
            const float us[2][3] = {{0, 1, 1}, {0, 1, 0}};
            const float vs[2][3] = {{1, 1, 0}, {1, 0, 0}};
            // Which corner of the texture face stands at place k: row 0 for the plain box with its
            // swapped corners, row 1 for the mirrored one.
            const int order[2][3] = {{0, 2, 1}, {0, 1, 2}};
            for (int k = 0; k < 3; ++k) {
                const CTextureVertex* uv = polygon->GetTextureVertex(0, static_cast<std::uint8_t>(k));
                ASSERT_NE(uv, nullptr);
                // Even polygons use the first texture face and odd ones the second. For the plain
                // box, p = 1 and k = 1 give corner 2, which is texture vertex (0, 1) and reads as
                // u = 0, v = 0.
                EXPECT_EQ(uv->u, us[p % 2][order[o][k]]) << p << " " << k;
                EXPECT_EQ(uv->v, vs[p % 2][order[o][k]]) << p << " " << k;
            }
        }
    }
}

// A face-less mesh is written as an object without polygons; the editor
// opens the file cleanly and keeps every object.
TEST_F(WJ2ExporterReadBackTest, FacelessMeshesOpenAndKeepTheOtherObjects) {
    STestScene scene;
    scene.Add("Before", scene.Make<TriObject>(MakeBoxMesh(1)));
    Mesh points = TriangleMesh();
    // Keeps the three vertices, so this mesh differs from the next one, which has neither vertices
    // nor faces.
    points.faces.clear();
    scene.Add("Points", scene.Make<TriObject>(points));
    scene.Add("Empty", scene.Make<TriObject>(Mesh()));
    scene.Add("After", scene.Make<TriObject>(TriangleMesh()));
    CWorld world;
    ASSERT_EQ(ExportAndOpen(scene, world), 1) << m_log.Lines();
    const std::vector<CWJObject*> objects = Objects(world);
    ASSERT_EQ(objects.size(), 4u);
    const char* names[] = {"Before", "Points", "Empty", "After"};
    const int polygons[] = {12, 0, 0, 1};
    // Vertices without faces are still written: "Points" comes back with all three.
    const int vertices[] = {8, 3, 0, 3};
    for (std::size_t o = 0; o < 4; ++o) {
        SCOPED_TRACE(names[o]);
        EXPECT_STREQ(objects[o]->GetName(), names[o]);
        ASSERT_EQ(objects[o]->GetPatchNum(), 1);
        const CPolygonsGrid* grid = objects[o]->GetPatchList()->GetFirstPatch()->GetPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        // "After" with its one polygon shows that the reader found the right place again behind
        // the two records without polygons.
        EXPECT_EQ(grid->GetPolygonNum(), polygons[o]);
        EXPECT_EQ(grid->GetVertexNum(), vertices[o]);
    }
}

TEST_F(WJ2ExporterReadBackTest, SampleSceneReadsBackAsFourObjects) {
    SSampleScene sample;
    const std::string path = Path("sample.wjo");
    // The sample scene has its own interfaces, so DoExport is called directly and not through
    // Export, which takes an STestScene.
    ASSERT_EQ(m_exporter->DoExport(path.c_str(), &sample.exportInterface, &sample.host), 1);
    CWorld world;
    ASSERT_EQ(world.OpenFrom(path.c_str(), 4), 1) << m_log.Lines();
    std::vector<std::string> names;
    for (CWJObject* object : Objects(world)) names.push_back(object->GetName() != nullptr ? object->GetName() : "");
    // The same four names as in the test of the host program, which exports its sample scene in a
    // process of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"Box01", "Box01Mirrored", "Converted", ""}));
}

}  // namespace
