/*
 * Builds small polygon grids, has them turn their polygons into render sets, one per shader code,
 * and compares the resulting streams, indices and driver calls with hand-worked values. Data runs
 * from grid vertices through UpdateVertexCopy into the render vertices, which m_gridVertexMap ties
 * back to the grid, and from there to the driver by create, update and release calls. Most tests
 * put a MeshDriver in the driver's place; others pass a null table and look at the kept bytes
 * alone. Where a test ends with a live grid, the driver is declared first, because destroying the
 * grid still calls into it.
 */
#include "WJEngine2/Objects/CPolygonsGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/Objects/GridFixtures.h"
#include "tests/support/FakeDriver.h"

namespace {

// A fake driver that expects the four mesh-buffer slots and keeps a copy of
// the indices each CreateMeshVIB receives.
class MeshDriver {
public:
    // The create slot is saved after Expect has prepared it and before it is overwritten. Saved
    // afterwards it would hold RecordingCreate, which would then call itself without end.
    MeshDriver() {
        m_fake.Expect(&DriverTable::GetMeshVIBRecordSize)
            .Expect(&DriverTable::CreateMeshVIB)
            .Expect(&DriverTable::UpdateMeshVIB)
            .Expect(&DriverTable::ReleaseMeshVIB);
        s_recordingCreate = m_fake.Table()->CreateMeshVIB;
        s_indices = &m_indices;
        m_fake.Table()->CreateMeshVIB = &RecordingCreate;
    }
    // Stops the recording when the vector dies, so that a later call of RecordingCreate does not
    // append to a destroyed object.
    ~MeshDriver() { s_indices = nullptr; }

    DriverTable* Table() { return m_fake.Table(); }
    FakeDriver& Fake() { return m_fake; }
    const std::vector<std::vector<std::uint16_t>>& Indices() const { return m_indices; }
    // Takes slots of the form int(SRenderSet*); calls of a slot with another signature have to be
    // counted through Fake().
    int CallsOf(int (*DriverTable::*slot)(SRenderSet*)) const { return static_cast<int>(m_fake.CallsOf(slot).size()); }

private:
    static int RecordingCreate(SRenderSet* set) {
        // A set without indices is still passed on but adds no entry, so the list can be shorter
        // than the number of create calls. The indices are copied because the set may be released
        // before a test compares them.
        if (s_indices != nullptr && set != nullptr && set->m_indices != nullptr) {
            s_indices->emplace_back(set->m_indices, set->m_indices + set->m_indexCount);
        }
        return s_recordingCreate(set);
    }

    FakeDriver m_fake;
    std::vector<std::vector<std::uint16_t>> m_indices;
    // Driver slots are plain function pointers and carry no object, hence the static state. Two
    // MeshDrivers alive at once would share it: the later one takes over the recording, and
    // whichever is destroyed first ends it for both.
    static inline int (*s_recordingCreate)(SRenderSet*) = nullptr;
    static inline std::vector<std::vector<std::uint16_t>>* s_indices = nullptr;
};

int BuiltSets(const CPolygonsGrid& grid) {
    int count = 0;
    for (int i = 0; i < grid.GetRenderSetNum(); ++i) count += grid.GetRenderSet(i) != nullptr ? 1 : 0;
    return count;
}

// A free grid with one triangle whose four layers hold the coordinates
// (layer + 1, corner) and whose shader code is `code`.
GridPtr LayeredTriangle(std::uint32_t code) {
    GridPtr grid = NewFreeGrid();
    const CSpaceVertex corners[3] = {P(0, 0, 0), P(1, 0, 0), P(0, 0, 1)};
    CPolygon* triangle = grid->AddPolygon(corners, 3, 0, 0);
    EXPECT_TRUE(triangle->AllocateMemForTextureVertex(4));
    for (int layer = 0; layer < 4; ++layer) {
        for (int c = 0; c < 3; ++c) {
            // Layer 2, corner 1 gets (3, 1). Counting the layers from 1 keeps u away from 0, the
            // value a corner without coordinates shows, so a missing layer cannot pass for layer
            // 0.
            triangle->SetTextureVertexUV(static_cast<float>(layer + 1), static_cast<float>(c),
                                         static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(c));
        }
    }
    triangle->m_shaderCode = code;
    return grid;
}

}  // namespace

TEST(CPolygonsGridRenderTest, TwoQuadsGiveEightVerticesAndTwelveIndices) {
    MeshDriver driver;
    // Counted before the inner scope opens, so that the comparison after it also covers what the
    // grid's destructor gives back.
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        GridPtr grid = QuadRow(2);
        grid->GetPolygon(1)->SetDiagonal(1);  // the set splits along 0-2 whatever the diagonal
        ASSERT_TRUE(grid->GetPolygon(0)->AllocateMemForTextureVertex(1));
        // Grid vertex 1 lies on the edge both quads share, so this one normal has to turn up in
        // render vertices 1 and 4.
        grid->m_normals[1].Set(0, 0, 1);
        grid->PrepeareAllRenderSets(driver.Table());
        ASSERT_EQ(BuiltSets(*grid), 1);
        const SRenderSet* set = grid->GetRenderSet(0);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_materialKindCode, 0x1001u);
        EXPECT_EQ(set->m_vertexCount, 8);
        EXPECT_EQ(set->m_indexCount, 12);
        ASSERT_NE(set->m_indices, nullptr);  // kept for the next device's upload
        EXPECT_NE(set->m_driverRecord, nullptr);
        ASSERT_NE(set->m_vertices32, nullptr);
        EXPECT_EQ(set->m_vertices40, nullptr);
        EXPECT_EQ(set->m_vertices48, nullptr);
        EXPECT_EQ(set->m_vertices56, nullptr);
        EXPECT_EQ(set->m_tangents, nullptr);
        ASSERT_EQ(driver.Indices().size(), 1u);
        // A quad whose corners start at b gives the triangles b, b+1, b+2 and b, b+2, b+3. The
        // second quad has b = 4, which yields 4, 5, 6, 4, 6, 7.
        EXPECT_EQ(driver.Indices()[0], (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

        // One vertex per corner, polygon after polygon, with its grid vertex.
        const int expectedMap[8] = {0, 1, 2, 3, 1, 4, 5, 2};
        for (int v = 0; v < 8; ++v) {
            EXPECT_EQ(set->m_gridVertexMap[v], expectedMap[v]) << v;
            const CSpaceVertex& p = grid->m_vertexCopy[expectedMap[v]];
            EXPECT_EQ(set->m_vertices32[v].position[0], p.x);
            EXPECT_EQ(set->m_vertices32[v].position[2], p.z);
        }
        EXPECT_EQ(set->m_vertices32[1].normal[2], 1.0f);
        EXPECT_EQ(set->m_vertices32[4].normal[2], 1.0f);
        EXPECT_EQ(set->m_vertices32[2].uv[0][0], 1.0f);  // the first quad's own coordinates
        EXPECT_EQ(set->m_vertices32[2].uv[0][1], 1.0f);
        EXPECT_EQ(set->m_vertices32[6].uv[0][0], 0.0f);  // the second has none

        const std::vector<FakeDriverCall> creates = driver.Fake().CallsOf(&DriverTable::CreateMeshVIB);
        ASSERT_EQ(creates.size(), 1u);
        EXPECT_EQ(creates[0].Ptr(0), set);
        EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB), 0);

        grid->ReleaseRenderSet(driver.Table());
        EXPECT_EQ(BuiltSets(*grid), 0);
        const std::vector<FakeDriverCall> releases = driver.Fake().CallsOf(&DriverTable::ReleaseMeshVIB);
        ASSERT_EQ(releases.size(), 1u);
        // Compares the addresses alone; the set itself is gone by now and must not be read.
        EXPECT_EQ(releases[0].Ptr(0), creates[0].Ptr(0));
        // All slots are empty at this point, so a release without a driver table has nothing to
        // hand back and must simply return.
        grid->ReleaseRenderSet(nullptr);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
}

TEST(CPolygonsGridRenderTest, SetsAreBuiltPerCodeWithoutClosedPolygons) {
    MeshDriver driver;
    GridPtr grid = QuadRow(3);
    const CSpaceVertex corners[3] = {P(0, 0, 5), P(1, 0, 5), P(0, 0, 6)};
    CPolygon* triangle = grid->AddPolygon(corners, 3, 0, 0);
    triangle->m_shaderCode = 0x1003;
    grid->GetPolygon(1)->m_closed = 1;
    grid->GetPolygon(2)->m_shaderCode = 0x1201;
    grid->PrepeareAllRenderSets(driver.Table());
    // Three codes have an open polygon: 0x1001 with quad 0, 0x1201 with quad 2 and 0x1003 with the
    // triangle. Closed quad 1 shares its code with quad 0 and so costs no set.
    EXPECT_EQ(BuiltSets(*grid), 3);
    EXPECT_EQ(grid->GetRenderSet(0)->m_vertexCount, 4);  // the closed quad is left out
    // Tells which quad was kept: the corners of quad 1 would begin with grid vertex 1.
    EXPECT_EQ(grid->GetRenderSet(0)->m_gridVertexMap[0], 0);
    const SRenderSet* masked = grid->GetRenderSet(GetShaderCodeIndex(0x1201));
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->m_materialKindCode, 0x1201u);
    const SRenderSet* single = grid->GetRenderSet(GetShaderCodeIndex(0x1003));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->m_vertexCount, 3);
    EXPECT_EQ(single->m_indexCount, 3);
    ASSERT_NE(single->m_vertices40, nullptr);
    EXPECT_EQ(grid->GetRenderSet(GetShaderCodeIndex(0x1101)), nullptr);
    EXPECT_EQ(grid->GetRenderSet(83), nullptr);
    EXPECT_EQ(grid->GetRenderSet(-1), nullptr);
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB), 3);
    EXPECT_EQ(static_cast<int>(driver.Fake().CallsOf(&DriverTable::GetMeshVIBRecordSize).size()), 3);

    // Building again releases first; destroying the grid releases the rest.
    grid->PrepeareAllRenderSets(driver.Table());
    EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB), 3);
    // The destructor is given no table, so the release has to reach the driver through what the
    // build kept.
    grid.reset();
    EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB), 6);
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB), 6);
}

TEST(CPolygonsGridRenderTest, VertexLayoutAndTexturePairsFollowTheCode) {
    // For each code: the record size, the tangent stream and the layers of
    // T1 .. T3 (-1: not in the layout).
    const struct {
        std::uint32_t code;
        // Bytes per vertex: three floats of position, three of normal and two of T0 make 32, and
        // each further pair adds 8. A 0 marks codes for which the set is made without a vertex
        // stream.
        int stride;
        bool tangents;
        // In the rows from 0x1001 to 0x1017, bit 0x2 brings in layer 1, 0x4 layer 2 and 0x8 layer
        // 3 together with tangents, while 0x10 leaves the layout alone. So 0x100b takes layers 1
        // and 3: 32 + 2 * 8 = 48 bytes. The pairs are packed without gaps, which puts layer 3 in
        // T2 there.
        int pairs[3];
    } cases[] = {
        {0x1001, 32, false, {-1, -1, -1}},   {0x11001, 32, true, {-1, -1, -1}},  {0x40000004, 32, false, {-1, -1, -1}},
        {0x1003, 40, false, {1, -1, -1}},    {0x1005, 40, false, {2, -1, -1}},   {0x1009, 40, true, {3, -1, -1}},
        {0x1013, 40, false, {1, -1, -1}},    {0x1007, 48, false, {1, 2, -1}},    {0x100b, 48, true, {1, 3, -1}},
        {0x100d, 48, true, {2, 3, -1}},      {0x1017, 48, false, {1, 2, -1}},    {0x100f, 56, true, {1, 2, 3}},
        {0x10001005, 0, false, {-1, -1, -1}}, {0x40000001, 0, false, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        GridPtr grid = LayeredTriangle(c.code);
        // Slot and code are separate arguments; slot 5 serves for all codes here, without going
        // through GetShaderCodeIndex.
        grid->PrepeareRenderSet(nullptr, 5, c.code);
        const SRenderSet* set = grid->GetRenderSet(5);
        ASSERT_NE(set, nullptr) << std::hex << c.code;
        EXPECT_EQ(set->m_vertices32 != nullptr, c.stride == 32) << std::hex << c.code;
        EXPECT_EQ(set->m_vertices40 != nullptr, c.stride == 40) << std::hex << c.code;
        EXPECT_EQ(set->m_vertices48 != nullptr, c.stride == 48) << std::hex << c.code;
        EXPECT_EQ(set->m_vertices56 != nullptr, c.stride == 56) << std::hex << c.code;
        EXPECT_EQ(set->m_tangents != nullptr, c.tangents) << std::hex << c.code;
        EXPECT_NE(set->m_gridVertexMap, nullptr);
        EXPECT_EQ(set->m_driverRecord, nullptr);  // no driver given
        if (c.stride == 0) continue;
        // Views the record of corner 2 as a row of floats: 0 to 2 position, 3 to 5 normal, 6 and 7
        // T0, further pairs from 8 on. The one stream that is not null decides which record type
        // is read.
        const float* record = set->m_vertices32 != nullptr   ? set->m_vertices32[2].position
                              : set->m_vertices40 != nullptr ? set->m_vertices40[2].position
                              : set->m_vertices48 != nullptr ? set->m_vertices48[2].position
                                                             : set->m_vertices56[2].position;
        EXPECT_EQ(record[6], 1.0f) << std::hex << c.code;  // T0: layer 0 of corner 2
        EXPECT_EQ(record[7], 2.0f) << std::hex << c.code;
        for (int pair = 0; pair < (c.stride - 32) / 8; ++pair) {
            // For 0x100b, pair 1 is layer 3, so record[10] must be 4 and record[11] the corner
            // number 2.
            EXPECT_EQ(record[8 + 2 * pair], static_cast<float>(c.pairs[pair] + 1)) << std::hex << c.code << " T" << pair + 1;
            EXPECT_EQ(record[9 + 2 * pair], 2.0f);
        }
    }
}

TEST(CPolygonsGridRenderTest, TangentsFromTheNearestAxis) {
    GridPtr grid = QuadRow(1);
    grid->GetPolygon(0)->m_shaderCode = 0x1009;
    // Normals are written straight into the grid after it is made, and the build takes them as
    // they stand. With a single quad, render vertex v is grid vertex v, so the rows of the
    // expected table follow these indices.
    grid->m_normals[0].Set(0, 1, 0);
    grid->m_normals[1].Set(1, 0, 1);  // equal angles to +X and +Z: +Z wins
    // The length of 2 must not show in the tangent, which is expected to have length 1.
    grid->m_normals[2].Set(0, 0, -2);
    grid->PrepeareRenderSet(nullptr, 0, 0x1009);
    const SRenderSet* set = grid->GetRenderSet(0);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->m_tangents, nullptr);
    // The last row belongs to grid vertex 3, whose normal this test leaves unset; its tangent
    // stays zero.
    const float expected[4][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(set->m_tangents[3 * v + k], expected[v][k], 1e-6f) << v << "," << k;
    }

    // Flat (Lambert) shading gives every corner the plane normal.
    grid->GetPolygon(0)->m_shading = CPolygon::kShadingLambert;
    grid->PrepeareRenderSet(nullptr, 0, 0x1009);
    // Fetched again because building into an occupied slot may replace the set, leaving the
    // earlier pointer stale.
    set = grid->GetRenderSet(0);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(set->m_vertices40[v].normal[1], grid->GetPolygon(0)->m_plane.normal.y);
}

TEST(CPolygonsGridRenderTest, MovedVerticesReachTheDriverThroughTheMap) {
    MeshDriver driver;
    GridPtr grid = QuadRow(2);
    grid->PrepeareAllRenderSets(driver.Table());
    SRenderSet* set = grid->GetRenderSet(0);
    ASSERT_NE(set, nullptr);

    grid->GetVertex(1)->y = 3.0f;  // shared by both quads
    // Render positions agree with m_vertexCopy, so the moved vertex has to reach the copy before
    // the render vertices are updated from it.
    grid->UpdateVertexCopy();
    grid->UpdateRenderSetVertex(1);
    // Two quads in a row have the vertices 0 to 5, so 6 is the first index past the end.
    grid->UpdateRenderSetVertex(6);  // no such vertex
    grid->UpdateRenderSetVertex(-1);
    EXPECT_EQ(set->m_changed, 1);
    EXPECT_EQ(set->m_vertices32[1].position[1], 3.0f);
    EXPECT_EQ(set->m_vertices32[4].position[1], 3.0f);
    EXPECT_EQ(set->m_vertices32[0].position[1], 0.0f);
    // Updating a vertex only marks the set. The flush sends a marked set once and clears the mark,
    // which is why the second flush adds no call.
    grid->FlushRenderSetChanges();
    EXPECT_EQ(set->m_changed, 0);
    EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB), 1);
    grid->FlushRenderSetChanges();
    EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB), 1);

    grid->Move(CVector3(0, 1, 0));
    // Rewrites all positions and sends the set without a flush. The move adds 1 to y, so vertex 0
    // goes from 0 to 1 and the raised vertex 1 from 3 to 4.
    grid->RefreshRenderSet();
    EXPECT_EQ(set->m_vertices32[0].position[1], 1.0f);
    EXPECT_EQ(set->m_vertices32[4].position[1], 4.0f);
    EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB), 2);

    // Vertices removed since the build leave their render vertices alone.
    ASSERT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
    // The map still dates from the build and can name vertices the grid no longer has; the refresh
    // must pass over those and still send the set.
    grid->RefreshRenderSet();
    EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB), 3);
}

// A device reset: the sets' driver buffers go with the old device, the bytes
// built for them stay and are what the new device gets, vertex moves made
// in between included; nothing is built again until an edit rebuilds.
TEST(CPolygonsGridRenderTest, ANewDeviceGetsTheKeptBytesUploadedWithoutABuild) {
    MeshDriver driver;
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        GridPtr grid = QuadRow(2);
        grid->PrepeareAllRenderSets(driver.Table());
        SRenderSet* set = grid->GetRenderSet(0);
        ASSERT_NE(set, nullptr);
        // Kept to tell an upload of the existing bytes from a new build, which would allocate
        // another stream.
        const SRenderVertex32* vertices = set->m_vertices32;

        grid->ReleaseRenderSetBuffers(driver.Table());
        // The second call finds no driver record left, so the release count stays at 1.
        grid->ReleaseRenderSetBuffers(driver.Table());
        EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB), 1);
        EXPECT_EQ(grid->GetRenderSet(0), set);
        EXPECT_EQ(set->m_driverRecord, nullptr);

        // Moved while no device holds the set: the kept bytes follow, nothing
        // is sent.
        grid->GetVertex(1)->y = 3.0f;
        grid->UpdateVertexCopy();
        grid->UpdateRenderSetVertex(1);
        grid->FlushRenderSetChanges();
        grid->RefreshRenderSet();
        EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB), 0);

        grid->UploadRenderSets(driver.Table());
        const std::vector<FakeDriverCall> creates = driver.Fake().CallsOf(&DriverTable::CreateMeshVIB);
        ASSERT_EQ(creates.size(), 2u);
        EXPECT_EQ(creates[1].Ptr(0), set);
        EXPECT_EQ(set->m_vertices32, vertices);  // the same bytes, not a new build
        EXPECT_NE(set->m_driverRecord, nullptr);
        // The upload already carried the moved vertex, so no update may remain pending for the new
        // device.
        EXPECT_EQ(set->m_changed, 0);
        EXPECT_EQ(set->m_vertices32[1].position[1], 3.0f);
        EXPECT_EQ(set->m_vertices32[4].position[1], 3.0f);
        ASSERT_EQ(driver.Indices().size(), 2u);
        EXPECT_EQ(driver.Indices()[1], driver.Indices()[0]);
        grid->UploadRenderSets(driver.Table());  // already on the device
        EXPECT_EQ(driver.Fake().CallsOf(&DriverTable::CreateMeshVIB).size(), 2u);

        // A device that refuses the buffers leaves the set without a record;
        // the next device gets it.
        grid->ReleaseRenderSetBuffers(driver.Table());
        // Makes the create slot report failure from here on. The refused attempt still counts as a
        // call: build, first upload, refusal and final upload make the 4 expected below.
        driver.Fake().Expect(&DriverTable::CreateMeshVIB, 0);
        grid->UploadRenderSets(driver.Table());
        EXPECT_EQ(set->m_driverRecord, nullptr);
        driver.Fake().Expect(&DriverTable::CreateMeshVIB, 1);
        grid->UploadRenderSets(driver.Table());
        EXPECT_NE(set->m_driverRecord, nullptr);
        EXPECT_EQ(driver.Fake().CallsOf(&DriverTable::CreateMeshVIB).size(), 4u);

        // An edit's rebuild makes the set anew from the polygons.
        grid->PrepeareAllRenderSets(driver.Table());
        EXPECT_EQ(driver.Fake().CallsOf(&DriverTable::CreateMeshVIB).size(), 5u);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
}

TEST(CPolygonsGridRenderTest, AFailedDriverBufferLeavesTheSetWithoutADriverRecord) {
    MeshDriver driver;
    driver.Fake().Expect(&DriverTable::CreateMeshVIB, 0);
    GridPtr grid = QuadRow(1);
    grid->PrepeareAllRenderSets(driver.Table());
    const SRenderSet* set = grid->GetRenderSet(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_driverRecord, nullptr);
    // The streams and indices outlive the refusal, so a later upload has something to send.
    EXPECT_NE(set->m_vertices32, nullptr);
    EXPECT_NE(set->m_indices, nullptr);
    EXPECT_EQ(set->m_indexCount, 6);
    grid->UpdateRenderSetVertex(0);
    grid->FlushRenderSetChanges();
    grid->RefreshRenderSet();
    grid.reset();
    // Nothing was made, so nothing is updated or released.
    EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB), 0);
    EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB), 0);
}

TEST(CPolygonsGridRenderTest, FailedAllocationsLeaveTheSlotEmptyAndNothingAtTheDriver) {
    LogCapture log;
    const int engineBlocks = EngineHeapState().liveBlocks;
    int refused = 0;
    // Pass n refuses allocation number n of the build, counted from 0. Six allocations are needed,
    // so passes 0 to 5 leave the slot empty, while 6 and 7 show that a complete build asks for no
    // more.
    for (int pass = 0; pass < 8; ++pass) {
        MeshDriver driver;
        // This code has a tangent stream, so the build goes through that allocation too.
        GridPtr grid = LayeredTriangle(0x100b);
        InjectAllocationFailure(pass);
        grid->PrepeareRenderSet(driver.Table(), 3, 0x100b);
        // Disarms a failure the build did not use up, as in passes 6 and 7, before it can hit an
        // allocation made elsewhere.
        InjectAllocationFailure(-1);
        if (grid->GetRenderSet(3) == nullptr) {
            ++refused;
            // The driver is called after the last allocation has succeeded, so a refused build has
            // nothing to undo there.
            EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB), 0);
        }
        grid.reset();
        // Either both counts are 0 or both are 1: a set that reached the driver is given back when
        // the grid goes.
        EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB), driver.CallsOf(&DriverTable::ReleaseMeshVIB));
        EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
    }
    EXPECT_EQ(refused, 6);  // set, vertices, tangents, indices, map, driver record
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: PrepeareRenderSet() "));
}

TEST(CPolygonsGridRenderTest, ASetNeverOutgrowsSixteenBitIndices) {
    LogCapture log;
    // 16384 * 4 = 65536 render vertices, whose highest index 65535 just fits 16 bits. One more
    // quad makes 65540, and its indices would wrap round to the first vertices.
    for (int quads : {16384, 16385}) {
        // Quads that all use the same four vertices: 4 corners each.
        CPolygonsGrid grid;
        ASSERT_EQ(grid.CreateUnOrderedIndexedGrid(4, 0, quads, 0, 0), 1);
        // The limit concerns render vertices: the grid itself has four vertices in both runs, yet
        // the second is refused.
        for (int k = 0; k < quads; ++k) SetQuadRun(grid, k);
        grid.PrepeareRenderSet(nullptr, 0, 0x1001);
        if (quads == 16384) {
            ASSERT_NE(grid.GetRenderSet(0), nullptr);
            EXPECT_EQ(grid.GetRenderSet(0)->m_vertexCount, 65536);
        } else {
            EXPECT_EQ(grid.GetRenderSet(0), nullptr);
            EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: PrepeareRenderSet() "));
        }
    }
}

TEST(CPolygonsGridRenderTest, RepresentativeTexturesComeFromTheFirstPolygonThatHasThem) {
    // The polygons and the grid hold plain pointers to these textures, so they are declared ahead
    // of the grid and outlive it.
    CTexture main0, paint, shadow, bump, main1;
    GridPtr grid = QuadRow(3);
    CPolygon* a = grid->GetPolygon(0);
    CPolygon* b = grid->GetPolygon(1);
    CPolygon* c = grid->GetPolygon(2);
    a->m_impositionModes[0] = CPolygon::kImposeNormal;  // a mode without a texture
    a->m_impositionModes[1] = CPolygon::kImposePaint;
    a->m_textures[1] = &paint;
    b->m_impositionModes[1] = CPolygon::kImposeAlphaMap;
    b->m_textures[1] = &main0;
    b->m_impositionModes[2] = CPolygon::kImposeLightmap;
    b->m_textures[2] = &shadow;
    // Layer 3 is given a texture but no imposition mode; the bump map is found all the same.
    b->m_textures[3] = &bump;
    c->m_impositionModes[0] = CPolygon::kImposeTranspMask;
    c->m_textures[0] = &main1;
    grid->DefineGridTextures();
    // Quad 0 has a mode but no texture in layer 0, and paint in layer 1, so the search goes on to
    // quad 1. Its alpha map texture comes before main1 of quad 2.
    EXPECT_EQ(grid->m_mainTexture, &main0);
    EXPECT_EQ(grid->m_paintTexture, &paint);
    EXPECT_EQ(grid->m_shadowMapTexture, &shadow);
    EXPECT_EQ(grid->m_bumpMapTexture, &bump);

    b->m_textures[3] = nullptr;
    grid->DefineGridTextures();
    // The search starts afresh on each call; a texture found earlier must not linger once no
    // polygon has it.
    EXPECT_EQ(grid->m_bumpMapTexture, nullptr);
}
