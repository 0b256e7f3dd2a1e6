/*
 * Keeps a road's membership of the world's road list and the ownership of its polygons and lines.
 * Adding or deleting a road changes the list first and then refreshes it, so that each remaining
 * road rebuilds its own index array and shares the new count and first node. Deletion relies on
 * the destructor for that refresh, reached through a neighbour. The polygon arrays and their count
 * are handled separately, so readers check both.
 */
#include "WJEngine2/Curves/CRoad.h"

#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/World/CWorld.h"

CRoad::CRoad() { RefreshRoadList(); }

CRoad::~CRoad() {
    FreeClipPolygons();
    FreePolygons();
    if (m_world != nullptr) {
        // Each deletion also clears the pointers of every road that holds the
        // line, so read them one at a time.
        if (m_sideLine1 != nullptr) m_world->DeleteLine(m_sideLine1);
        if (m_sideLine2 != nullptr) m_world->DeleteLine(m_sideLine2);
        if (m_centreLine != nullptr) m_world->DeleteLine(m_centreLine);
    }
    m_sideLine1 = m_sideLine2 = m_centreLine = nullptr;
    // This road is unlinked already and still points at its neighbours.
    CRoad* neighbour = m_prevNode != nullptr ? m_prevNode : m_nextNode;
    // Either neighbour will do, since the refresh starts from the list's first node. A road that
    // was alone has none.
    if (neighbour != nullptr) neighbour->RefreshRoadList();
    m_index.Free();
}

CRoad* CRoad::AddNew() {
    CRoad* road = AppendNewNode();
    if (road == nullptr) return nullptr;
    RefreshRoadList();
    return road;
}

bool CRoad::DeleteRoad(CRoad* road) {
    if (!HasNode(road)) return false;
    // Must come before the delete: the destructor's refresh would otherwise still count this road.
    UnlinkNode(road);
    delete road;  // its destructor refreshes the remaining roads
    return true;
}

int CRoad::RefreshRoadList() {
    int count = 0;
    for (CRoad* road = FindFirstNode(); road != nullptr; road = road->GetNextNode()) {
        // With three roads, three index arrays are rebuilt. The last road's result is returned, so
        // a failure on an earlier one shows only in the log.
        count = road->GetRoadNum_Light();
    }
    return count;
}

int CRoad::GetRoadNum_Light() {
    m_index.Free();
    CRoad* first = FindFirstNode();
    const int count = CountNodes();
    if (!m_index.Rebuild(first, count)) {
        LogLine("Error: CRoad :: GetRoadNum_Light() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    for (CRoad* road = first; road != nullptr; road = road->GetNextNode()) {
        road->m_cachedCount = count;
        road->m_cachedFirst = first;
    }
    return count;
}

CRoad* CRoad::FindRoadByLineID(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (CRoad* road = FindFirstNode(); road != nullptr; road = road->GetNextNode()) {
        if (road->m_sideLine1ID == id || road->m_sideLine2ID == id || road->m_centreLineID == id) return road;
    }
    return nullptr;
}

// ---- Polygons -------------------------------------------------------------------

CPolygon* CRoad::GetRoadPolygon(int index) const {
    if (m_polygons == nullptr || index < 0 || index >= m_polygonCount) return nullptr;
    return &m_polygons[index];
}

CRoadPolygonInfo* CRoad::GetRoadPolygonInfo(int index) const {
    if (m_polygonInfos == nullptr || index < 0 || index >= m_polygonCount) return nullptr;
    return &m_polygonInfos[index];
}

void CRoad::DeleteRoadPolygons() {
    FreeClipPolygons();
    FreePolygons();
    m_polygonCount = 0;
    m_stage = kStageSideLines;
}

// Leaves m_polygonCount alone, because CreateRoadPolygons calls this and then allocates that many
// new elements.
void CRoad::FreePolygons() {
    delete[] m_polygons;
    delete[] m_polygonInfos;
    m_polygons = nullptr;
    m_polygonInfos = nullptr;
}

void CRoad::FreeClipPolygons() {
    delete m_clipPolygons;
    m_clipPolygons = nullptr;
}
