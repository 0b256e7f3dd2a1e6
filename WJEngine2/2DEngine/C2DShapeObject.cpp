#include "WJEngine2/2DEngine/C2DShapeObject.h"

#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"

C2DShapeObject::~C2DShapeObject() {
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
    const std::uint64_t id = GetMax2DPolygonsGridId() + 1;
    C2DPolygonsGrid* grid = CreateAtHead(m_gridList);
    if (grid == nullptr) {
        LogLine("Error: C2DWorld :: CreateNew2DPolyognsGrid()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    grid->m_ID[0] = IdLow(id);
    grid->m_ID[1] = IdHigh(id);
    return grid;
}
