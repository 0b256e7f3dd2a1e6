#include "WJEngine2/2DEngine/C2DWorld.h"

#include <new>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/NodeList.h"
#include "WJEngine2/Textures/CTexturePack.h"

C2DWorld::~C2DWorld() {
    m_currentShapeObject = nullptr;
    m_currentPolygonsGrid = nullptr;
    m_backgroundPolygon = nullptr;
    delete m_backgroundTexturePack;
    m_backgroundTexturePack = nullptr;
    C2DShapeObject* shape = m_shapeObjectList != nullptr ? m_shapeObjectList->FindFirstNode() : nullptr;
    while (shape != nullptr) {
        C2DShapeObject* next = shape->GetNextNode();
        delete shape;
        shape = next;
    }
    m_shapeObjectList = nullptr;
}

std::uint64_t C2DWorld::GetMax2DShapeObjectId() const {
    std::uint64_t highest = 0;
    if (m_shapeObjectList == nullptr) return 0;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        if (s->GetId() > highest) highest = s->GetId();
    }
    return highest;
}

C2DShapeObject* C2DWorld::CreateNew2DShapeObject() {
    const std::uint64_t id = GetMax2DShapeObjectId() + 1;
    C2DShapeObject* shape = CreateAtHead(m_shapeObjectList);
    if (shape == nullptr) {
        LogLine("Error: C2DWorld :: CreateNew2DShapeObject()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    shape->m_ID[0] = IdLow(id);
    shape->m_ID[1] = IdHigh(id);
    return shape;
}

bool C2DWorld::Delete2DShapeObject(C2DShapeObject* shape) {
    if (shape == nullptr) return false;
    if (m_shapeObjectList == nullptr || !m_shapeObjectList->HasNode(shape)) return false;
    ForgetPointersInto(shape);
    return DeleteAtHead(m_shapeObjectList, shape);
}

void C2DWorld::ForgetPointersInto(const C2DShapeObject* shape) {
    if (m_currentShapeObject == shape) m_currentShapeObject = nullptr;
    C2DPolygonsGrid* grid = shape->Get2DPolygonsGridList();
    for (grid = grid != nullptr ? grid->FindFirstNode() : nullptr; grid != nullptr; grid = grid->GetNextNode()) {
        if (m_currentPolygonsGrid == grid) m_currentPolygonsGrid = nullptr;
        if (m_backgroundPolygon != nullptr && grid->Get2DPolygonList() != nullptr &&
            grid->Get2DPolygonList()->HasNode(m_backgroundPolygon))
            m_backgroundPolygon = nullptr;
    }
}

void C2DWorld::DeleteAll2DShapeObjects() { DeleteAllAtHead(m_shapeObjectList); }

CTexturePack* C2DWorld::CreateNewBackgroundTexturePack() {
    delete m_backgroundTexturePack;
    m_backgroundTexturePack = new (std::nothrow) CTexturePack();
    if (m_backgroundTexturePack == nullptr) {
        LogLine("Error: C2DWorld :: CreateNewBackgroundTexturePack()");
        LogPlace(__FILE__, __LINE__);
    }
    return m_backgroundTexturePack;
}

void C2DWorld::CalcBoundingRect() {
    if (m_shapeObjectList == nullptr) return;
    C2DVertex low;
    C2DVertex high;
    low.x = low.y = C2DShapeObject::kRectStart;
    high.x = high.y = -C2DShapeObject::kRectStart;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        if (!s->CalcBoundingRect()) continue;
        if (s->m_boundingMin.x < low.x) low.x = s->m_boundingMin.x;
        if (s->m_boundingMin.y < low.y) low.y = s->m_boundingMin.y;
        if (s->m_boundingMax.x > high.x) high.x = s->m_boundingMax.x;
        if (s->m_boundingMax.y > high.y) high.y = s->m_boundingMax.y;
    }
    m_boundingMin = low;
    m_boundingMax = high;
}

C2DShapeObject* C2DWorld::Find2DShapeObjectById(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    C2DShapeObject* found = nullptr;
    if (m_shapeObjectList == nullptr) return nullptr;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        if (s->GetId() == id) found = s;
    }
    return found;
}

void C2DWorld::ShowAll2DShapeObjects(bool show) {
    if (m_shapeObjectList == nullptr) return;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        s->m_hidden = show ? 0 : 1;
    }
}
