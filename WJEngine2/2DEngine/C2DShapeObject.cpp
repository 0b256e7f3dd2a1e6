/*
 * Manages the grids of one shape object and answers questions about the whole object by walking
 * the grid list and combining what each grid reports. A new grid gets an identifier and a pointer
 * back to this object, through which a polygon deletion inside the grid finds the world. Deleting
 * a grid informs the world as well, before anything is freed. A null list means an object without
 * grids, and the walks test for it because they start from a node of the list.
 */
#include "WJEngine2/2DEngine/C2DShapeObject.h"

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/win32/Paths.h"

// Frees without announcing anything; C2DWorld tells its listeners before it deletes a single shape
// object. Each grid's destructor takes the grid's polygons along.
C2DShapeObject::~C2DShapeObject() {
    EngineFree(m_name);
    m_name = nullptr;
    C2DPolygonsGrid* grid = m_gridList != nullptr ? m_gridList->FindFirstNode() : nullptr;
    while (grid != nullptr) {
        C2DPolygonsGrid* next = grid->GetNextNode();
        delete grid;
        grid = next;
    }
    m_gridList = nullptr;
}

std::uint64_t C2DShapeObject::GetId() const { return MakeId(m_ID[0], m_ID[1]); }

std::uint64_t C2DShapeObject::GetMax2DPolygonsGridId() const {
    std::uint64_t highest = 0;
    if (m_gridList == nullptr) return 0;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        const std::uint64_t id = MakeId(g->m_ID[0], g->m_ID[1]);
        if (id > highest) highest = id;
    }
    return highest;
}

C2DPolygonsGrid* C2DShapeObject::CreateNew2DPolyognsGrid() {
    // Without grids the highest identifier is 0, so the first grid gets 1.
    const std::uint64_t id = GetMax2DPolygonsGridId() + 1;
    C2DPolygonsGrid* grid = CreateAtHead(m_gridList);
    if (grid == nullptr) {
        LogLine("Error: C2DWorld :: CreateNew2DPolyognsGrid()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    grid->m_ID[0] = IdLow(id);
    grid->m_ID[1] = IdHigh(id);
    // Without this pointer the grid could not reach the world, and its polygon deletions would go
    // unannounced.
    grid->m_shapeObject = this;
    return grid;
}

bool C2DShapeObject::Delete2DPolygonsGrid(C2DPolygonsGrid* grid) {
    if (grid == nullptr || m_gridList == nullptr || !m_gridList->HasNode(grid)) return false;
    // The world walks the grid's polygons during this call, so the grid has to be intact and still
    // hold them.
    if (m_2DWorld != nullptr) m_2DWorld->NotifyDeletion(2, grid);
    return DeleteAtHead(m_gridList, grid);
}

C2DPolygonsGrid* C2DShapeObject::Find2DPolygonsGridByName(const char* text) const {
    if (text == nullptr || m_gridList == nullptr) return nullptr;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        // GetName never yields null: an unnamed grid takes part as "noname", so a search for that
        // text finds the first unnamed grid.
        if (win32::EqualsNoCase(g->GetName(), text)) return g;
    }
    return nullptr;
}

int C2DShapeObject::Count2DPolygons() const {
    int count = 0;
    if (m_gridList == nullptr) return 0;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        count += g->Get2DPolygonNum();
    }
    return count;
}

C2DPolygon* C2DShapeObject::Get2DPolygonByIndex(int n) const {
    if (n < 0 || m_gridList == nullptr) return nullptr;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        const int inGrid = g->Get2DPolygonNum();
        if (n < inGrid) return g->Get2DPolygon(n);
        // Turns n into a position relative to the next grid. With grids of 3, 0 and 2 polygons, n
        // = 3 becomes 0, passes the empty grid unchanged and picks the first polygon of the third.
        n -= inGrid;
    }
    return nullptr;
}

bool C2DShapeObject::Delete2DPolygon(C2DPolygon* polygon) {
    if (polygon == nullptr || m_gridList == nullptr) return false;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        // A grid refuses a polygon that is not its own, so trying them in turn is enough. The
        // pointer is dead after a success, hence the immediate return.
        if (g->Delete2DPolygon(polygon)) return true;
    }
    return false;
}

bool C2DShapeObject::HasSelection() const {
    if (m_gridList == nullptr) return false;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        if (g->HasSelection()) return true;
    }
    return false;
}

bool C2DShapeObject::HasSelectedPolygon() const {
    if (m_gridList == nullptr) return false;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        if (g->HasSelectedPolygon()) return true;
    }
    return false;
}

int C2DShapeObject::CountSelectedPolygons() const {
    int count = 0;
    if (m_gridList == nullptr) return 0;
    for (C2DPolygonsGrid* g = m_gridList->FindFirstNode(); g != nullptr; g = g->GetNextNode()) {
        count += g->CountSelectedPolygons();
    }
    return count;
}

const char* C2DShapeObject::GetName() const { return m_name != nullptr ? m_name : "noname"; }

void C2DShapeObject::SetName(const char* text) {
    if (text == nullptr) return;
    // The old name is released only once the copy exists, so a failure leaves it in place.
    char* copy = CopyTextToEngineHeap(text);
    if (copy == nullptr) {
        LogLine("Error: C2DShapeObject :: SetName()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    EngineFree(m_name);
    m_name = copy;
}

bool C2DShapeObject::CalcBoundingRect() {
    m_boundingMin.x = m_boundingMin.y = kRectStart;
    m_boundingMax.x = m_boundingMax.y = -kRectStart;
    bool any = false;
    for (C2DPolygonsGrid* g = m_gridList != nullptr ? m_gridList->FindFirstNode() : nullptr; g != nullptr;
         g = g->GetNextNode()) {
        // Recomputes the grid's own rectangle as a side effect. Skipping a grid without vertices
        // keeps the result false when no grid has one.
        if (!g->CalcBoundingRect()) continue;
        any = true;
        if (g->m_boundingMin.x < m_boundingMin.x) m_boundingMin.x = g->m_boundingMin.x;
        if (g->m_boundingMin.y < m_boundingMin.y) m_boundingMin.y = g->m_boundingMin.y;
        if (g->m_boundingMax.x > m_boundingMax.x) m_boundingMax.x = g->m_boundingMax.x;
        if (g->m_boundingMax.y > m_boundingMax.y) m_boundingMax.y = g->m_boundingMax.y;
    }
    return any;
}
