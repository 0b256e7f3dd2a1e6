// Building and editing a grid: the two builders, adding and deleting
// polygons with the re-indexing they need, vertex optimisation, the geometry
// pass, the edit mode, duplication, attaching, transforms and texture
// assignment.
#include <cmath>
#include <cstring>
#include <memory>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CPolygonsGridArrays.h"
#include "WJEngine2/Textures/CTexture.h"

namespace {

// Keeps the grid's polygons in a linked list and mirrors that list in m_polygonIndex, which the
// loops here mostly walk, so a change to the list must be followed by CalcPolygonNum() or an equal
// refill before they run. Polygons hold raw pointers into the grid's vertex arrays and index
// buffer, so replacing a buffer also means redirecting the polygons. Corners are matched to
// vertices by position, both when a polygon is added and when vertices are dropped. Edit mode
// leaves the old arrays with a backup grid and works on copies; ending it frees the one set or the
// other. Transforms change positions only and leave CalcGeometry() to the caller.
constexpr float kLargestFloat = 3.4028235e38f;

// True when a polygon's run of `count` indices at `offset` lies inside a
// buffer of `size` indices.
bool RunFits(int offset, int count, int size) { return offset >= 0 && count >= 0 && offset + count <= size; }

}  // namespace

// ---- The polygon list ---------------------------------------------------------

int CPolygonsGrid::CalcPolygonNum() {
    // The index is emptied before anything can return, so a null list, an empty list or a failed
    // rebuild all leave no entries behind that could point at deleted polygons.
    m_polygonIndex.Free();
    m_polygonCount = 0;
    if (m_polygonList == nullptr) return 0;
    m_polygonList->RecountPolygons();
    const int count = m_polygonList->GetPolygonNum();
    if (count <= 0) return 0;
    if (!m_polygonIndex.Rebuild(m_polygonList->GetCachedFirst(), count)) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: CalcPolygonNum() = NULL ");
        return 0;
    }
    // The member is 16 bits wide, so the count is capped before the cast; the return value comes
    // from the index itself and not from this capped number.
    m_polygonCount = static_cast<std::uint16_t>(count > kMaxPolygons ? kMaxPolygons : count);
    return m_polygonIndex.GetCount();
}

// Takes a polygon that is already out of the list and either parks it or deletes it. While the
// grid is being edited, a polygon whose own mode is 2 was there when the edit began and may have
// to come back, so it goes to m_editDeletedPolygons; one added during the edit is deleted at once.
// The links are cleared first, so a parked polygon cannot lead back into the live list.
void CPolygonsGrid::DiscardPolygon(CPolygon* polygon) {
    polygon->SetPrevPolygon(nullptr);
    polygon->SetNextPolygon(nullptr);
    if (m_mode == 2 && m_editBackup != nullptr && polygon->GetMode() == 2) {
        // Put in front: the list's order means nothing (it is restored from
        // the edit's start order or destroyed whole), and appending walked
        // the whole list, so a re-laid grid of n polygons took n * n / 2
        // steps to set its old polygons aside.
        polygon->SetNextPolygon(m_editDeletedPolygons);
        if (m_editDeletedPolygons != nullptr) m_editDeletedPolygons->SetPrevPolygon(polygon);
        m_editDeletedPolygons = polygon;
        return;
    }
    delete polygon;
}

// Unlinks one polygon and hands it to DiscardPolygon(). The index is not touched, so it still
// holds this polygon, perhaps already deleted, until the caller runs CalcPolygonNum().
void CPolygonsGrid::RemovePolygonFromList(CPolygon* polygon) {
    CPolygon* first = m_polygonList->FindFirstPolygon();
    // The new head has to be chosen before unlinking, while the polygon can still name its
    // successor. Removing the only polygon gives a null head and so an empty list.
    CPolygon* head = first != polygon ? first : polygon->GetNextPolygon();
    CPolygon::UnlinkNode(polygon);
    m_polygonList = head;
    if (head != nullptr) head->RefreshFirstPolygon();
    DiscardPolygon(polygon);
}

// Empties the list from its last node to its first. In edit mode the polygons of the edit's start
// are parked by DiscardPolygon() and stay alive; the closing recount clears the index in either
// case.
void CPolygonsGrid::RemoveAllPolygons() {
    if (m_polygonList != nullptr) {
        CPolygon* polygon = m_polygonList->FindLastPolygon();
        m_polygonList = nullptr;
        while (polygon != nullptr) {
            // Read before the discard, which clears the links and may delete the node.
            CPolygon* previous = polygon->GetPrevPolygon();
            DiscardPolygon(polygon);
            polygon = previous;
        }
    }
    CalcPolygonNum();
}

// Redirects each indexed polygon to the grid's current arrays after these were replaced. The
// corner run is derived from the stored offset, not from the old pointer, which may already be
// dangling. With 12 indices, a quad at offset 8 fits (8 + 4 = 12), while one at offset 9 would end
// at 13 and gets a null run instead.
void CPolygonsGrid::RepointPolygons() {
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        polygon->m_gridPositions = m_vertices;
        polygon->m_gridPositionCopy = m_vertexCopy;
        polygon->m_gridNormals = m_normals;
        const bool fits = m_indices != nullptr && RunFits(polygon->m_indexOffset, polygon->m_vertexCount, m_indexCount);
        polygon->m_vertexIndices = fits ? m_indices + polygon->m_indexOffset : nullptr;
    }
}

CPolygon* CPolygonsGrid::AddNewPolygon(std::uint32_t startLow, std::uint32_t startHigh) {
    return AddNewPolygons(1, startLow, startHigh);
}

// Appends n new polygons and returns the last one made, not the first. The id is raised before it
// is given out, so with a start id of 100 and n = 3 the polygons get 101, 102 and 103. Only the
// id, the links and the normals pointer are set here; positions and corner runs are left to the
// caller.
CPolygon* CPolygonsGrid::AddNewPolygons(int n, std::uint32_t startLow, std::uint32_t startHigh,
                                        CVector3* gridNormals) {
    if (n <= 0) return nullptr;
    // Written as a subtraction so that a huge n cannot overflow a sum. A request that does not fit
    // is refused as a whole, before any polygon is made.
    if (n > kMaxPolygons - GetPolygonNum()) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: AddNewPolygons() = NULL");
        return nullptr;
    }
    std::uint64_t id = MakeId(startLow, startHigh);
    // A grid's polygons are made in one go when it is built (by the million
    // when a world opens): into an empty list, each node gets the list's
    // first node and count as it is made, and the index is filled in one walk.
    const bool wholeList = m_polygonList == nullptr;
    CPolygon* last = wholeList ? nullptr : m_polygonList->FindLastPolygon();
    CPolygon* made = nullptr;
    int madeCount = 0;
    // The index's nodes are noted as they are made: walking the list again
    // afterwards chases a link through every polygon, out of the cache.
    // The array is the index's own (from the engine heap), adopted once the
    // whole list is made.
    std::unique_ptr<CPolygon*, void (*)(void*)> nodes(
        wholeList ? static_cast<CPolygon**>(EngineAlloc(sizeof(CPolygon*) * static_cast<std::size_t>(n))) : nullptr,
        EngineFree);
    for (int k = 0; k < n; ++k) {
        CPolygon* polygon = new CPolygon;
        if (polygon == nullptr) {
            WJ_LOG_FAILURE("Error: CPolygonsGrid :: AddNewPolygons() = NULL");
            break;
        }
        if (nodes != nullptr) nodes.get()[k] = polygon;
        polygon->m_polygonID = ++id;
        polygon->m_gridNormals = gridNormals;
        if (last == nullptr) {
            m_polygonList = polygon;
        } else {
            last->SetNextPolygon(polygon);
            polygon->SetPrevPolygon(last);
        }
        // The count written is the final n, ahead of the nodes still to come. If the loop stops
        // early, madeCount differs from n and CalcPolygonNum() below recounts the list.
        if (wholeList) polygon->SetListCache(m_polygonList, n);
        last = polygon;
        made = polygon;
        ++madeCount;
    }
    // A list that had polygons before, or one that came out shorter than asked, takes the full
    // recount; the noted nodes are then dropped with the unique_ptr. What follows holds only for a
    // list made whole in this call.
    if (!wholeList || madeCount != n) {
        CalcPolygonNum();
        return made;
    }
    m_polygonCount = 0;
    bool indexed = true;
    // release() hands the array to the index, which owns it from here on. When the array could not
    // be allocated, the index is filled by walking the list instead, so lack of memory at that
    // point costs time but not the polygons.
    if (nodes != nullptr) {
        m_polygonIndex.Adopt(nodes.release(), n);
    } else {
        indexed = m_polygonIndex.Rebuild(m_polygonList, n);
    }
    if (!indexed) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: CalcPolygonNum() = NULL ");
        return made;
    }
    m_polygonCount = static_cast<std::uint16_t>(n > kMaxPolygons ? kMaxPolygons : n);
    return made;
}

// ---- Builders -----------------------------------------------------------------

bool CPolygonsGrid::AllocateVertexArrays(std::uint16_t count) {
    SGridArrays arrays;
    if (!arrays.Remap(SGridArrays(), count, nullptr, true)) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: AllocateVertexArrays() = NULL");
        return false;
    }
    SGridArrays old = SGridArrays::Of(*this);
    old.Free();
    arrays.InstallInto(*this);
    m_vertexCount = count;
    RepointPolygons();
    return true;
}

// Common part of both builders: drops the old polygons and arrays, then makes zeroed buffers and
// the polygons. The old contents are gone before the new ones are allocated, so a failure leaves
// an empty grid and not the previous one. The builders set the kind and the triangle and quad
// counts afterwards, because they are cleared here.
bool CPolygonsGrid::ResetIndexedGrid(int vertexCount, int indexCount, int polygonCount, std::uint32_t idLow,
                                     std::uint32_t idHigh) {
    RemoveAllPolygons();
    FreeVertexArrays();
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_quadCount = 0;

    SGridArrays arrays;
    std::uint16_t* indices = nullptr;
    if (!arrays.Remap(SGridArrays(), vertexCount, nullptr, true) ||
        (indices = EngineAllocZeroed<std::uint16_t>(indexCount)) == nullptr) {
        arrays.Free();
        return false;
    }
    arrays.InstallInto(*this);
    m_indices = indices;
    m_indexCount = indexCount;
    m_vertexCount = static_cast<std::uint16_t>(vertexCount);

    // Runs after the arrays are installed, so the m_normals passed along is already the new array.
    if (polygonCount > 0) AddNewPolygons(polygonCount, idLow, idHigh, m_normals);
    // Detects a refusal or a partial result of AddNewPolygons() by count alone, which also covers
    // polygonCount = 0, where nothing is called and none are expected. A partly filled grid is
    // torn down again.
    if (GetPolygonNum() != polygonCount) {
        RemoveAllPolygons();
        FreeVertexArrays();
        m_vertexCount = 0;
        return false;
    }
    return true;
}

// Builds a grid of a by b quads. For a = 2 and b = 3 that is 3 * 4 = 12 vertices, 6 quads and 24
// indices, with m_columns = 3 and m_rows = 4. A side above kMaxOrderedSide is shortened, not
// refused; a negative side or too many vertices is refused before the existing grid is touched.
int CPolygonsGrid::CreateIndexedGrig(int a, int b, std::uint32_t startLow, std::uint32_t startHigh) {
    if (a > kMaxOrderedSide) a = kMaxOrderedSide;
    if (b > kMaxOrderedSide) b = kMaxOrderedSide;
    const int vertexCount = (a + 1) * (b + 1);
    if (a < 0 || b < 0 || vertexCount > kMaxVertices) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: CreateIndexedGrig() = NULL");
        return 0;
    }
    // One is added here and AddNewPolygons() adds another before its first use, so the first quad
    // gets the given id plus 2. The unordered builder passes its id unchanged and starts at plus
    // 1.
    const std::uint64_t start = MakeId(startLow, startHigh) + 1;
    if (!ResetIndexedGrid(vertexCount, 4 * a * b, a * b, IdLow(start), IdHigh(start))) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: CreateIndexedGrig() = NULL");
        return 0;
    }
    m_columns = static_cast<std::uint16_t>(a + 1);
    m_rows = static_cast<std::uint16_t>(b + 1);
    m_quadCount = a * b;
    m_triangleCount = 0;
    m_kind = kOrdered;
    return 1;
}

// Builds a grid of n vertices, t triangles and q quads with no row and column structure. With t =
// 2 and q = 1 the index buffer has 3 * 2 + 4 * 1 = 10 entries for 3 polygons. The limits are
// checked before the old content is dropped, and the polygon limit is compared by subtraction so
// that t + q cannot overflow.
int CPolygonsGrid::CreateUnOrderedIndexedGrid(int n, int t, int q, std::uint32_t startLow, std::uint32_t startHigh) {
    if (n < 0 || n > kMaxVertices || t < 0 || q < 0 || t > kMaxPolygons - q) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: CreateUnOrderedIndexedGrid() = NULL");
        return 0;
    }
    if (!ResetIndexedGrid(n, 3 * t + 4 * q, t + q, startLow, startHigh)) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: CreateUnOrderedIndexedGrid() = NULL");
        return 0;
    }
    m_quadCount = q;
    m_triangleCount = t;
    m_kind = kUnordered;
    return 1;
}

// ---- Adding and deleting polygons ---------------------------------------------

CPolygon* CPolygonsGrid::AddPolygon(const CSpaceVertex* points, int count, std::uint32_t idLow,
                                    std::uint32_t idHigh) {
    if (m_kind != kUnordered || points == nullptr || (count != 3 && count != 4)) return nullptr;
    const int oldCount = m_vertices != nullptr ? m_vertexCount : 0;
    CCoincidenceFinder oldFinder(m_vertices, oldCount);

    // Corners on old vertices, and the points that become new vertices.
    int corner[4];
    int added = 0;
    for (int k = 0; k < count; ++k) {
        corner[k] = oldFinder.FindFirst(points[k]);
        if (corner[k] < 0) ++added;
    }
    // Each point without an old vertex counts as one new vertex, even when two such points
    // coincide. A quad with two corners on the old vertices of a 10-vertex grid brings it to 12.
    const int newCount = oldCount + added;
    const int triangles = m_triangleCount + (count == 3 ? 1 : 0);
    const int quads = m_quadCount + (count == 4 ? 1 : 0);
    const int newIndexCount = 3 * triangles + 4 * quads;
    // The new run takes the end of the buffer. Two triangles plus a new quad make 10 indices, so
    // the quad starts at 6, right behind the two old runs.
    const int offset = newIndexCount - count;
    if (newCount > kMaxVertices || GetPolygonNum() >= kMaxPolygons) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: AddPolygon() = NULL");
        return nullptr;
    }

    int* from = EngineAllocZeroed<int>(newCount);
    SGridArrays arrays;
    std::uint16_t* indices = nullptr;
    CPolygon* polygon = nullptr;
    bool ok = from != nullptr;
    if (ok) {
        // Maps each new vertex slot to the old vertex it is copied from, with -1 for the slots
        // that have no source. Those are filled from the points further down.
        for (int i = 0; i < newCount; ++i) from[i] = i < oldCount ? i : -1;
        ok = arrays.Remap(SGridArrays::Of(*this), newCount, from, true);
    }
    if (ok) ok = (indices = EngineAllocZeroed<std::uint16_t>(newIndexCount)) != nullptr;
    if (ok) ok = (polygon = new CPolygon) != nullptr;
    FreeGridArray(from);
    if (!ok) {
        arrays.Free();
        FreeGridArray(indices);
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: AddPolygon() = NULL");
        return nullptr;
    }

    // The existing runs keep their places; their corners are found again by
    // position among the old vertices.
    if (m_indices != nullptr) {
        const int kept = m_indexCount < offset ? m_indexCount : offset;
        for (int i = 0; i < kept; ++i) indices[i] = m_indices[i];
    }
    // Every polygon of the list, also when an earlier index rebuild failed
    // for lack of memory: none may keep pointers into the freed arrays.
    for (CPolygon* existing = m_polygonList != nullptr ? m_polygonList->FindFirstPolygon() : nullptr;
         existing != nullptr; existing = existing->GetNextPolygon()) {
        existing->m_gridPositions = arrays.positions;
        existing->m_gridPositionCopy = arrays.positionCopy;
        existing->m_gridNormals = arrays.normals;
        // A run that would reach into the space of the new polygon, or that was already missing,
        // cannot be carried over. Its pointer is cleared so that it does not keep aiming at the
        // index buffer freed below.
        if (existing->m_vertexIndices == nullptr || !RunFits(existing->m_indexOffset, existing->m_vertexCount, offset)) {
            existing->m_vertexIndices = nullptr;
            continue;
        }
        std::uint16_t* run = indices + existing->m_indexOffset;
        for (int c = 0; c < existing->m_vertexCount; ++c) {
            const int old = existing->m_vertexIndices[c];
            run[c] = static_cast<std::uint16_t>(old);
            if (old >= oldCount) continue;
            // The limit old + 1 takes in the vertex itself, so the search settles on the lowest
            // coinciding vertex and never on a higher one. If vertices 2 and 7 coincide, a corner
            // on 7 moves to 2 and one on 2 stays.
            const int found = oldFinder.FindFirst(m_vertices[old], old + 1);
            if (found >= 0) run[c] = static_cast<std::uint16_t>(found);
        }
        existing->m_vertexIndices = run;
    }

    // The new vertices, in the order of the points; a point that coincides
    // with an earlier new one still gets its own vertex, and its corner the
    // earlier vertex.
    int next = oldCount;
    for (int k = 0; k < count; ++k) {
        if (corner[k] >= 0) continue;
        arrays.positions[next] = points[k];
        arrays.positionCopy[next] = points[k];
        // The range includes the slot just written, so a point normally matches at least itself.
        // With 10 old vertices and new points A, B, A, slots 10, 11 and 12 are filled, and the
        // corners become 10, 11 and 10.
        for (int j = oldCount; j <= next; ++j) {
            if (GridPointsCoincide(arrays.positions[j], points[k])) {
                corner[k] = j;
                break;
            }
        }
        if (corner[k] < 0) corner[k] = next;
        ++next;
    }

    // From here on nothing can fail. The old buffers are freed only now that no polygon and no
    // lookup needs them, and the members then take over the new ones.
    SGridArrays old = SGridArrays::Of(*this);
    old.Free();
    FreeGridArray(m_indices);
    arrays.InstallInto(*this);
    m_indices = indices;
    m_indexCount = newIndexCount;
    m_vertexCount = static_cast<std::uint16_t>(newCount);
    m_triangleCount = triangles;
    m_quadCount = quads;

    polygon->m_polygonID = MakeId(idLow, idHigh) + 1;
    polygon->m_gridPositions = m_vertices;
    polygon->m_gridPositionCopy = m_vertexCopy;
    polygon->m_gridNormals = m_normals;
    polygon->m_indexOffset = offset;
    polygon->m_vertexIndices = m_indices + offset;
    polygon->m_vertexCount = static_cast<std::uint8_t>(count);
    for (int k = 0; k < count; ++k) polygon->m_vertexIndices[k] = static_cast<std::uint16_t>(corner[k]);
    if (m_polygonList == nullptr) {
        m_polygonList = polygon;
    } else {
        m_polygonList->AppendNode(polygon);
    }
    CalcPolygonNum();
    // CalcGeometry() of the grid goes through the index, which is empty if its rebuild failed;
    // calling the polygon directly gives it its geometry in that case too.
    polygon->CalcGeometry();
    CalcGeometry();
    return polygon;
}

// Removes a polygon that belongs to this grid, drops vertices no longer needed and packs the
// remaining corner runs without gaps. The triangle and quad counts are lowered first, since the
// polygon may no longer exist after RemovePolygonFromList(). The index is rebuilt before
// VertexOptimization(), which walks it and would otherwise meet the removed polygon.
bool CPolygonsGrid::DeletePolygon(CPolygon* polygon) {
    if (polygon == nullptr || m_polygonList == nullptr || !m_polygonList->HasNode(polygon)) return false;
    if (polygon->m_vertexCount == 3) --m_triangleCount;
    if (polygon->m_vertexCount == 4) --m_quadCount;
    RemovePolygonFromList(polygon);
    CalcPolygonNum();
    VertexOptimization();

    int needed = 0;
    // The runs written below take the sum of the polygons' own vertex counts, which need not equal
    // 3 * triangles + 4 * quads when a polygon has another count. Allocating the larger of the two
    // keeps the writes inside the buffer.
    for (int k = 0; k < GetPolygonNum(); ++k) needed += m_polygonIndex.GetAt(k)->m_vertexCount;
    const int indexCount = 3 * m_triangleCount + 4 * m_quadCount;
    std::uint16_t* indices = EngineAllocZeroed<std::uint16_t>(needed > indexCount ? needed : indexCount);
    if (indices == nullptr) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: DeletePolygon() = NULL");
        return false;
    }
    CCoincidenceFinder finder(m_vertices, m_vertices != nullptr ? m_vertexCount : 0);
    int running = 0;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        CPolygon* current = m_polygonIndex.GetAt(k);
        for (int c = 0; c < current->m_vertexCount; ++c) {
            // Each corner is read through the polygon's old run, so the old index buffer must
            // outlive this loop. The corner then takes the first vertex at that position, or else
            // its previous index, with 0 in place of a negative one.
            const CSpaceVertex* position = current->GetSpaceVertex(c);
            const int found = position != nullptr ? finder.FindFirst(*position) : -1;
            const int fallback = current->GetVertexIndex(c);
            indices[running + c] = static_cast<std::uint16_t>(found >= 0 ? found : (fallback > 0 ? fallback : 0));
        }
        // Offset and pointer change together, since RepointPolygons() later derives the pointer
        // from the offset. A triangle, a quad and a triangle get the offsets 0, 3 and 7.
        current->m_indexOffset = running;
        current->m_vertexIndices = indices + running;
        running += current->m_vertexCount;
    }
    FreeGridArray(m_indices);
    m_indices = indices;
    m_indexCount = indexCount;
    CalcGeometry();
    return true;
}

bool CPolygonsGrid::DeletePolygonById(std::uint32_t idLow, std::uint32_t idHigh) {
    CPolygon* polygon = FindPolygonById(idLow, idHigh);
    return polygon != nullptr && DeletePolygon(polygon);
}

// Deletes at once, without unlinking and without the parking that DiscardPolygon() does in edit
// mode, so the polygon must not be in a list or index any more.
void CPolygonsGrid::DestroyPolygon(CPolygon* polygon) { delete polygon; }

void CPolygonsGrid::VertexOptimization() { VertexOptimizationFrom(0); }

// Drops unused and duplicate vertices at index `first` and above, then renumbers the corners.
// Suppose vertex 2 of five is unused and 3 coincides with 1: keep becomes 1, 1, 0, 0, 1, from
// holds 0, 1, 4 and moved is 0, 1, -1, -1, 2. A corner on 4 is renumbered to 2 directly; one on 3
// finds vertex 1 by position.
void CPolygonsGrid::VertexOptimizationFrom(int first) {
    const int count = m_vertices != nullptr ? m_vertexCount : 0;
    if (count == 0) return;
    std::uint8_t* keep = EngineAllocZeroed<std::uint8_t>(count);
    int* from = EngineAllocZeroed<int>(count);
    int* moved = EngineAllocZeroed<int>(count);
    auto freeWork = [&]() {
        FreeGridArray(keep);
        FreeGridArray(from);
        FreeGridArray(moved);
    };
    if (keep == nullptr || from == nullptr || moved == nullptr) {
        freeWork();
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: VertexOptimization() = NULL");
        return;
    }

    // A vertex stays when a polygon uses it and no vertex that stays, of
    // lower index, coincides with it: the first used vertex of each group of
    // coinciding vertices survives and every corner finds a vertex again.
    // Those before `first` stay whatever.
    for (int i = 0; i < first && i < count; ++i) keep[i] = 1;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (polygon->m_gridPositions == nullptr || polygon->m_vertexIndices == nullptr) continue;
        for (int c = 0; c < polygon->m_vertexCount; ++c) {
            if (polygon->m_vertexIndices[c] < count) keep[polygon->m_vertexIndices[c]] = 1;
        }
    }
    {
        CCoincidenceFinder finder(m_vertices, count);
        // Going upwards matters: when vertex i is tested, the keep flags below it are final, so it
        // is only dropped in favour of a vertex that really stays.
        for (int i = first > 0 ? first : 0; i < count; ++i) {
            if (keep[i] == 0) continue;
            if (finder.FindFirstWhere(m_vertices[i], i, [keep](int j) { return keep[j] != 0; }) >= 0) keep[i] = 0;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        moved[i] = keep[i] != 0 ? kept : -1;
        if (keep[i] != 0) from[kept++] = i;
    }
    // Nothing was dropped, so the numbering is unchanged and neither the arrays nor the corners
    // need rewriting.
    if (kept == count) {
        freeWork();
        return;
    }

    SGridArrays arrays;
    if (!arrays.Remap(SGridArrays::Of(*this), kept, from, false)) {
        freeWork();
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: VertexOptimization() = NULL");
        return;
    }
    {
        CCoincidenceFinder finder(arrays.positions, kept);
        for (int k = 0; k < GetPolygonNum(); ++k) {
            CPolygon* polygon = m_polygonIndex.GetAt(k);
            if (polygon->m_gridPositions == nullptr || polygon->m_vertexIndices == nullptr) continue;
            for (int c = 0; c < polygon->m_vertexCount; ++c) {
                const int old = polygon->m_vertexIndices[c];
                if (old >= count) continue;
                int found = moved[old];
                // The vertex itself was dropped as a duplicate, so its survivor is looked up by
                // position in the new arrays. The position comes from the old array, which is why
                // that one is freed only after this loop.
                if (found < 0) found = finder.FindFirst(m_vertices[old]);
                polygon->m_vertexIndices[c] = static_cast<std::uint16_t>(found >= 0 ? found : 0);
            }
        }
    }
    freeWork();
    SGridArrays old = SGridArrays::Of(*this);
    old.Free();
    arrays.InstallInto(*this);
    m_vertexCount = static_cast<std::uint16_t>(kept);
    for (int k = 0; k < GetPolygonNum(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        // A polygon whose positions pointer is null was not tied to the arrays before and is left
        // that way; its corners were not renumbered above either.
        if (polygon->m_gridPositions == nullptr) continue;
        polygon->m_gridPositions = m_vertices;
        polygon->m_gridPositionCopy = m_vertexCopy;
        polygon->m_gridNormals = m_normals;
    }
}

// ---- Geometry -----------------------------------------------------------------

void CPolygonsGrid::CalcGeometry() {
    m_geometryRead = false;
    // One walk: each polygon's geometry, the grid normal's sum and the box.
    m_gridNormal = CVector3();
    m_boxMin.Set(kLargestFloat, kLargestFloat, kLargestFloat);
    m_boxMax.Set(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    for (int k = 0; k < GetPolygonNum(); ++k) {
        AddPolygonGeometry(*m_polygonIndex.GetAt(k), m_gridNormal, m_boxMin, m_boxMax);
    }
    FinishGeometry();
}

// Adds one polygon to running totals held by the caller. A polygon without corners still
// contributes its plane normal but is kept out of the box.
void CPolygonsGrid::AddPolygonGeometry(CPolygon& polygon, CVector3& normalSum, CSpaceVertex& boxMin, CSpaceVertex& boxMax) {
    polygon.CalcGeometry();
    normalSum += polygon.m_plane.normal;
    if (polygon.m_vertexCount == 0) return;
    if (polygon.m_boxMin.x < boxMin.x) boxMin.x = polygon.m_boxMin.x;
    if (polygon.m_boxMin.y < boxMin.y) boxMin.y = polygon.m_boxMin.y;
    if (polygon.m_boxMin.z < boxMin.z) boxMin.z = polygon.m_boxMin.z;
    if (polygon.m_boxMax.x > boxMax.x) boxMax.x = polygon.m_boxMax.x;
    if (polygon.m_boxMax.y > boxMax.y) boxMax.y = polygon.m_boxMax.y;
    if (polygon.m_boxMax.z > boxMax.z) boxMax.z = polygon.m_boxMax.z;
}

// When m_geometryRead is set, the normal sum and the box are already in the members and only the
// closing step is missing. The flag is good for one call: it is cleared here, and CalcGeometry()
// clears it too, so a later call computes everything afresh.
void CPolygonsGrid::CalcGeometryAfterRead() {
    if (!m_geometryRead) {
        CalcGeometry();
        return;
    }
    m_geometryRead = false;
    FinishGeometry();
}

// Turns the summed normal and the box into the final values. A box from (0, 0, 0) to (2, 4, 4)
// gives the centre (1, 2, 2) and the radius 3. The two distances can differ by rounding, and the
// larger is taken so that both corners are covered. The vertex copy is brought up to date last.
void CPolygonsGrid::FinishGeometry() {
    m_gridNormal.Normalize();
    m_centre = (m_boxMin + m_boxMax) * 0.5f;
    const float toMin = m_centre.Distance(m_boxMin);
    const float toMax = m_centre.Distance(m_boxMax);
    m_boundingRadius = toMin > toMax ? toMin : toMax;
    UpdateVertexCopy();
}

void CPolygonsGrid::UpdateVertexCopy() {
    if (m_vertices == nullptr || m_vertexCopy == nullptr) return;
    for (int i = 0; i < m_vertexCount; ++i) m_vertexCopy[i] = m_vertices[i];
}

// Averages over triangles where CalcGeometry() sums over polygons, so a quad split in two adds two
// normals and a triangle one. A grid without polygons gets the direction (0, 1, 0) instead of a
// zero vector.
void CPolygonsGrid::CalcAverageNormal() {
    if (GetPolygonNum() == 0) {
        m_averageNormal.Set(0.0f, 1.0f, 0.0f);
        return;
    }
    CVector3 sum;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        for (int t = 0; t < polygon->GetTriangleNum(); ++t) {
            CSpaceVertex triangle[3];
            polygon->GetTriangle(t, triangle);
            CGeomPlane plane;
            plane.SetFromTriangle(triangle);
            sum += plane.normal;
        }
    }
    sum.Normalize();
    m_averageNormal = sum;
}

// ---- Edit mode ------------------------------------------------------------------

void CPolygonsGrid::SwitchToMode(int mode, std::uint8_t keep) {
    if (mode == 2 && m_mode != 2) {
        BeginEditMode();
    } else if (mode == 1 && m_mode == 2 && m_editBackup != nullptr) {
        EndEditMode(keep);
    }
}

namespace {

// Forgets every pointer a grid shares with another, so that destroying it
// frees only what it owns alone.
void ForgetSharedPointers(CPolygonsGrid& grid) {
    SGridArrays().InstallInto(grid);
    grid.m_indices = nullptr;
    grid.m_indexCount = 0;
    grid.m_polygonList = nullptr;
}

}  // namespace

// Enters mode 2. The old arrays, indices and polygon list pointer go to a backup grid, while this
// grid continues on fresh copies. The same polygon objects serve both sides and are switched to
// mode 2 themselves, and their order is recorded for a later undo. If a step fails, all of it is
// rolled back and the grid stays in its former mode.
void CPolygonsGrid::BeginEditMode() {
    delete m_editBackup;
    m_editBackup = nullptr;

    // Fresh copies of everything but the offset flag, V, W and vector
    // buffers, which the edit works on in place.
    SGridArrays current = SGridArrays::Of(*this);
    SGridArrays like = current;
    like.offsetUFlag = nullptr;
    like.offsetV = nullptr;
    like.offsetW = nullptr;
    like.offsetVector = nullptr;
    const int count = m_vertexCount;
    SGridArrays arrays;
    std::uint16_t* indices = nullptr;
    CPolygon** order = nullptr;
    CPolygonsGrid* backup = nullptr;
    bool ok = arrays.Remap(like, count, nullptr, false);
    if (ok && m_indices != nullptr) ok = (indices = CopyGridArray(m_indices, m_indexCount)) != nullptr;
    if (ok) ok = (order = EngineAllocZeroed<CPolygon*>(GetPolygonNum())) != nullptr;
    if (ok) ok = (backup = new CPolygonsGrid) != nullptr;
    int switched = 0;
    if (ok) {
        CopyFieldsTo(backup);
        // The in-place buffers keep this grid as their only owner; with these pointers cleared,
        // destroying the backup cannot free them.
        backup->m_offsetUFlag = nullptr;
        backup->m_offsetV = nullptr;
        backup->m_offsetW = nullptr;
        backup->m_offsetVector = nullptr;
        for (; switched < GetPolygonNum(); ++switched) {
            CPolygon* polygon = m_polygonIndex.GetAt(switched);
            polygon->SwitchToMode(2, 0);
            // The polygon's mode is read back to learn whether the switch worked. The loop then
            // stops with `switched` at the number of successes, which is how many the rollback has
            // to switch back.
            if (polygon->GetMode() != 2) break;
            order[switched] = polygon;
        }
        ok = switched == GetPolygonNum();
    }
    if (!ok) {
        for (int k = 0; k < switched; ++k) m_polygonIndex.GetAt(k)->SwitchToMode(1, 0);
        if (backup != nullptr) {
            // The backup shares its pointers with the grid that stays in use, so it must forget
            // them before it is deleted, or the live arrays and polygons would go with it.
            ForgetSharedPointers(*backup);
            delete backup;
        }
        arrays.Free();
        FreeGridArray(indices);
        FreeGridArray(order);
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: SwitchToMode() = NULL");
        return;
    }

    m_editBackup = backup;
    m_editPolygonOrder = order;
    m_editPolygonOrderCount = GetPolygonNum();
    m_editDeletedPolygons = nullptr;
    arrays.offsetUFlag = current.offsetUFlag;
    arrays.offsetV = current.offsetV;
    arrays.offsetW = current.offsetW;
    arrays.offsetVector = current.offsetVector;
    arrays.InstallInto(*this);
    m_indices = indices;
    // The polygons still point at the arrays that now belong to the backup; without this, edits
    // made through them would change the saved state.
    RepointPolygons();
    m_mode = 2;
}

// Leaves mode 2, either undoing the edit or accepting it. In both cases the backup is deleted at
// the end, so it must first give up whatever the grid is going to keep.
void CPolygonsGrid::EndEditMode(std::uint8_t keep) {
    CPolygonsGrid* backup = m_editBackup;
    if (keep == 0) {
        // Polygons added while editing go; the polygons of the edit's start,
        // deleted or not, come back in their order with their state.
        if (m_polygonList != nullptr) {
            CPolygon* polygon = m_polygonList->FindFirstPolygon();
            while (polygon != nullptr) {
                CPolygon* next = polygon->GetNextPolygon();
                // Polygons from the edit's start have mode 2; any other was added since and is in
                // no saved order, so it goes. The successor is read beforehand because the node
                // may be deleted here.
                if (polygon->GetMode() != 2) delete polygon;
                polygon = next;
            }
        }
        const int n = m_editPolygonOrderCount;
        for (int k = 0; k < n; ++k) {
            CPolygon* polygon = m_editPolygonOrder[k];
            // Every link is rewritten from the recorded order, which also pulls the parked
            // polygons back in. The list of deleted polygons can therefore simply be forgotten
            // afterwards.
            polygon->SetPrevPolygon(k > 0 ? m_editPolygonOrder[k - 1] : nullptr);
            polygon->SetNextPolygon(k + 1 < n ? m_editPolygonOrder[k + 1] : nullptr);
        }
        CPolygon* head = n > 0 ? m_editPolygonOrder[0] : nullptr;
        m_editDeletedPolygons = nullptr;
        for (int k = 0; k < n; ++k) m_editPolygonOrder[k]->SwitchToMode(1, 0);

        // The buffers worked on in place stay while they fit the restored
        // vertex count.
        SGridArrays edited = SGridArrays::Of(*this);
        SGridArrays inPlace;
        inPlace.offsetUFlag = edited.offsetUFlag;
        inPlace.offsetV = edited.offsetV;
        inPlace.offsetW = edited.offsetW;
        inPlace.offsetVector = edited.offsetVector;
        edited.offsetUFlag = nullptr;
        edited.offsetV = nullptr;
        edited.offsetW = nullptr;
        edited.offsetVector = nullptr;
        edited.Free();
        FreeGridArray(m_indices);
        const int editedCount = m_vertexCount;

        // Overwrites the members without freeing anything, which is why the edited arrays and
        // indices were released just above. This also brings back the vertex count that is
        // compared next with the edited one.
        backup->CopyFieldsTo(this);
        m_polygonList = head;
        // If the edit started with 100 vertices and ended with 102, the in-place buffers have the
        // wrong length and are freed; the members stay null, as the backup had them.
        if (m_vertexCount == editedCount) {
            m_offsetUFlag = inPlace.offsetUFlag;
            m_offsetV = inPlace.offsetV;
            m_offsetW = inPlace.offsetW;
            m_offsetVector = inPlace.offsetVector;
        } else {
            inPlace.Free();
        }
        // The grid has taken the saved arrays back, so the backup must not free them when it is
        // deleted.
        ForgetSharedPointers(*backup);
    } else {
        CPolygon* deleted = m_editDeletedPolygons;
        m_editDeletedPolygons = nullptr;
        while (deleted != nullptr) {
            CPolygon* next = deleted->GetNextPolygon();
            delete deleted;
            deleted = next;
        }
        for (int k = 0; k < GetPolygonNum(); ++k) m_polygonIndex.GetAt(k)->SwitchToMode(1, 1);
        // The backup still holds the arrays of mode 1, which go with it.
        backup->m_polygonList = nullptr;
    }
    delete backup;
    m_editBackup = nullptr;
    FreeGridArray(m_editPolygonOrder);
    m_editPolygonOrderCount = 0;
    m_mode = 1;
    // The index may still list polygons that were deleted above or lack those that came back, so
    // it is rebuilt from the final list.
    CalcPolygonNum();
}

// Shallow copy: the pointers are copied, not the buffers, so afterwards both grids refer to the
// same arrays and polygons. The caller has to settle who frees them, and must first free whatever
// `other` owned, since its pointers are overwritten. The mode, the polygon index and the edit
// state are not copied.
void CPolygonsGrid::CopyFieldsTo(CPolygonsGrid* other) const {
    if (other == nullptr || other == this) return;
    other->m_triangleCount = m_triangleCount;
    other->m_quadCount = m_quadCount;
    other->m_hasSelection = m_hasSelection;
    other->m_hasMask = m_hasMask;
    other->m_tempBuffer = m_tempBuffer;
    other->m_offsetU = m_offsetU;
    other->m_offsetUFlag = m_offsetUFlag;
    other->m_offsetV = m_offsetV;
    other->m_offsetW = m_offsetW;
    other->m_offsetVector = m_offsetVector;
    other->SetName(m_name);
    other->m_kind = m_kind;
    other->m_clipMark = m_clipMark;
    other->m_tunnelClipMark = m_tunnelClipMark;
    other->m_storedFlag = m_storedFlag;
    other->m_vertexCount = m_vertexCount;
    other->m_rows = m_rows;
    other->m_columns = m_columns;
    other->m_vertices = m_vertices;
    other->m_vertexCopy = m_vertexCopy;
    other->m_normals = m_normals;
    other->m_baseNormals = m_baseNormals;
    other->m_normalOffsets = m_normalOffsets;
    other->m_vertexSelected = m_vertexSelected;
    other->m_vertexMasked = m_vertexMasked;
    other->m_vertexAdjacent = m_vertexAdjacent;
    other->m_indices = m_indices;
    other->m_indexCount = m_indexCount;
    other->m_polygonCount = m_polygonCount;
    other->m_polygonList = m_polygonList;
    other->m_boxMin = m_boxMin;
    other->m_boxMax = m_boxMax;
    other->m_centre = m_centre;
    other->m_boundingRadius = m_boundingRadius;
    other->m_gridNormal = m_gridNormal;
    other->m_averageNormal = m_averageNormal;
    other->m_selected = m_selected;
    other->m_masked = m_masked;
    other->m_lightCompilerMark = m_lightCompilerMark;
    other->m_vertex2DLinks = m_vertex2DLinks;
    other->m_gridID = m_gridID;
}

// ---- Duplication and attaching ----------------------------------------------

void CPolygonsGrid::DuplicatePolygonsGrid(CPolygonsGrid* target) {
    if (target == nullptr || target == this) return;
    target->RemoveAllPolygons();
    target->FreeVertexArrays();
    target->SetName(m_name);
    target->m_kind = m_kind;
    target->m_vertexCount = m_vertexCount;
    target->m_triangleCount = m_triangleCount;
    target->m_quadCount = m_quadCount;
    target->m_rows = m_rows;
    target->m_columns = m_columns;
    target->m_indexCount = m_indexCount;
    target->m_polygonCount = m_polygonCount;
    target->m_boxMin = m_boxMin;
    target->m_boxMax = m_boxMax;
    target->m_centre = m_centre;
    target->m_boundingRadius = m_boundingRadius;
    target->m_gridNormal = m_gridNormal;
    target->m_averageNormal = m_averageNormal;

    // The scratch buffers are the brushes' and are not copied.
    SGridArrays like = SGridArrays::Of(*this);
    like.temp = nullptr;
    like.offsetU = nullptr;
    like.offsetUFlag = nullptr;
    like.offsetV = nullptr;
    like.offsetW = nullptr;
    like.offsetVector = nullptr;
    SGridArrays arrays;
    std::uint16_t* indices = nullptr;
    if (!arrays.Remap(like, m_vertexCount, nullptr, false) ||
        (m_indices != nullptr && (indices = CopyGridArray(m_indices, m_indexCount)) == nullptr)) {
        arrays.Free();
        target->m_indexCount = 0;
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: DuplicatePolygonsGrid() = NULL");
        return;
    }
    arrays.InstallInto(*target);
    target->m_indices = indices;
    if (indices == nullptr) target->m_indexCount = 0;

    // The polygon count was just copied from the source while the target's list is still empty.
    // The recount makes it match that list before AddNewPolygons() checks how much room is left.
    target->CalcPolygonNum();
    const int count = GetPolygonNum();
    if (count > 0) target->AddNewPolygons(count, 0, 0);
    for (int k = 0; k < count; ++k) {
        CPolygon* copy = target->GetPolygon(k);
        CPolygon* source = GetPolygon(k);
        if (copy == nullptr) {
            WJ_LOG_FAILURE("Error: CPolygonsGrid :: DuplicatePolygonsGrid() = NULL");
            continue;
        }
        copy->m_gridPositions = target->m_vertices;
        copy->m_gridPositionCopy = target->m_vertexCopy;
        copy->m_gridNormals = target->m_normals;
        const bool fits =
            target->m_indices != nullptr && RunFits(source->m_indexOffset, source->m_vertexCount, target->m_indexCount);
        // The source's offset is applied to the target's own buffer, which has the same layout, so
        // the copy never points into the source grid.
        copy->m_vertexIndices = fits ? target->m_indices + source->m_indexOffset : nullptr;
        source->DuplicatePolygon(copy);
    }
}

// Copies the polygons of `source` into this grid one at a time through AddPolygon(), so corners
// that meet existing vertices share them. This grid must therefore be unordered, and only
// triangles and quads can be taken over. A polygon that fails is logged and skipped, and the rest
// still follow.
void CPolygonsGrid::AttachPolygonsGrid(const CPolygonsGrid* source, std::uint32_t idLow, std::uint32_t idHigh) {
    if (source == nullptr) return;
    const int count = source->GetPolygonNum();
    for (int k = 0; k < count; ++k) {
        CPolygon* from = source->GetPolygon(k);
        // `corners` has room for four points, so a polygon with more has to be skipped before the
        // copy.
        if (from == nullptr || from->m_vertexCount > 4) continue;
        CSpaceVertex corners[4];
        for (int c = 0; c < from->m_vertexCount; ++c) from->CopySpaceVertexTo(c, &corners[c]);
        CPolygon* polygon = AddPolygon(corners, from->m_vertexCount, idLow, idHigh);
        if (polygon == nullptr) {
            WJ_LOG_FAILURE("Error: CPolygonsGrid :: AttachPolygonsGrid( ) = NULL");
            continue;
        }
        polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount);
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
            for (int c = 0; c < from->m_vertexCount; ++c) {
                const CTextureVertex* coord =
                    from->GetTextureVertex(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(c));
                if (coord != nullptr) {
                    polygon->SetTextureVertex(*coord, static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(c));
                }
            }
        }
        polygon->m_graphicFlags = from->m_graphicFlags;
        polygon->m_lightingFlags = from->m_lightingFlags;
        polygon->m_shading = from->m_shading;
        polygon->m_physicFlags = from->m_physicFlags;
        polygon->m_dynamicLightingFlags = from->m_dynamicLightingFlags;
        polygon->m_closed = from->m_closed;
        polygon->m_diagonal = from->m_diagonal;
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
            // Textures are taken over as pointers, so both polygons refer to the same texture
            // object, while a name is handed over through SetTextureName().
            polygon->m_textures[layer] = from->m_textures[layer];
            if (from->m_textureNames[layer] != nullptr) polygon->SetTextureName(layer, from->m_textureNames[layer]);
            polygon->m_impositionModes[layer] = from->m_impositionModes[layer];
            polygon->m_layerBytes[layer] = from->m_layerBytes[layer];
            polygon->m_layerValues[layer] = from->m_layerValues[layer];
        }
    }
}

// ---- Transforms ---------------------------------------------------------------

void CPolygonsGrid::Move(const CVector3& v) {
    for (int i = 0; i < m_vertexCount; ++i) {
        if (m_vertices != nullptr) {
            m_vertices[i].x += v.x;
            m_vertices[i].y += v.y;
            m_vertices[i].z += v.z;
        }
        if (m_vertexCopy != nullptr) {
            m_vertexCopy[i].x += v.x;
            m_vertexCopy[i].y += v.y;
            m_vertexCopy[i].z += v.z;
        }
    }
}

// Turns the vertices about an axis through `centre`. The axis must have length 1, as it is not
// normalised here and another length would distort the shape. At 90 degrees about (0, 1, 0), a
// point at offset (1, 0, 0) goes to (0, 0, -1). The vertex copy keeps the earlier positions until
// the next geometry pass.
void CPolygonsGrid::Rotate(const CVector3& axis, float degrees, const CSpaceVertex& centre) {
    if (m_vertices == nullptr) return;
    const float angle = degrees * DegToRadF;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float r[3][3] = {{c + t * x * x, t * x * y - s * z, t * x * z + s * y},
                           {t * x * y + s * z, c + t * y * y, t * y * z - s * x},
                           {t * x * z - s * y, t * y * z + s * x, c + t * z * z}};
    for (int i = 0; i < m_vertexCount; ++i) {
        // All three offsets are taken before any coordinate is written, because each result needs
        // the original x, y and z.
        const float px = m_vertices[i].x - centre.x;
        const float py = m_vertices[i].y - centre.y;
        const float pz = m_vertices[i].z - centre.z;
        m_vertices[i].x = centre.x + r[0][0] * px + r[0][1] * py + r[0][2] * pz;
        m_vertices[i].y = centre.y + r[1][0] * px + r[1][1] * py + r[1][2] * pz;
        m_vertices[i].z = centre.z + r[2][0] * px + r[2][1] * py + r[2][2] * pz;
    }
}

// Scales about `centre` by f times the factor of each axis. A factor of 0 means the axis is left
// alone, not flattened. With centre.x = 10, fx = 3 and f = 0.5, a vertex at x = 14 moves to 10 +
// 1.5 * 4 = 16. As with Rotate(), the vertex copy and the geometry are not updated here.
void CPolygonsGrid::Scale(float fx, float fy, float fz, float f, const CSpaceVertex& centre) {
    if (m_vertices == nullptr) return;
    for (int i = 0; i < m_vertexCount; ++i) {
        CSpaceVertex& p = m_vertices[i];
        if (fx != 0.0f) p.x = centre.x + f * fx * (p.x - centre.x);
        if (fy != 0.0f) p.y = centre.y + f * fy * (p.y - centre.y);
        if (fz != 0.0f) p.z = centre.z + f * fz * (p.z - centre.z);
    }
}

// ---- Texture assignment -----------------------------------------------------------

void CPolygonsGrid::SetTextureToAllPolygons(int layer, CTexture* texture) {
    SetTextureToAllPolygonsEx(layer, texture, CPolygon::kImposeNormal);
}

// Gives each polygon the texture and imposition mode for one layer. A null texture is ignored, so
// this cannot be used to clear a layer.
void CPolygonsGrid::SetTextureToAllPolygonsEx(int layer, CTexture* texture, std::uint8_t mode) {
    if (texture == nullptr || layer < 0) return;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        polygon->SetTexture(layer, texture);
        // The array has kLayerCount entries, so a larger layer number must not reach it.
        if (layer < CPolygon::kLayerCount) polygon->m_impositionModes[layer] = mode;
    }
}

// Sets a texture by name on each polygon and clears the layer's texture pointer, so that a
// previous texture does not stay beside the new name. If the working buffer cannot be allocated,
// no polygon is changed.
void CPolygonsGrid::SetTextureNameToAllPolygons(int layer, const char* name, std::uint8_t mode) {
    if (name == nullptr || layer < 0) return;
    // Each polygon lower-cases the text it is given, so it gets a copy.
    const std::size_t length = std::strlen(name);
    char* text = EngineAllocZeroed<char>(static_cast<int>(length + 1));
    if (text == nullptr) {
        WJ_LOG_FAILURE("Error: CPolygonsGrid :: SetTextureNameToAllPolygons() = NULL");
        return;
    }
    for (int k = 0; k < GetPolygonNum(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (layer < CPolygon::kLayerCount) polygon->m_textures[layer] = nullptr;
        // Refilled for each polygon, since the previous call may have changed the buffer; length +
        // 1 takes the closing zero along.
        std::memcpy(text, name, length + 1);
        polygon->SetTextureName(layer, text);
        if (layer < CPolygon::kLayerCount) polygon->m_impositionModes[layer] = mode;
    }
    FreeGridArray(text);
}
