#include "WJEngine2/2DEngine/C2DWorld.h"

#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/NodeList.h"

C2DWorld::~C2DWorld() {
    m_currentShapeObject = nullptr;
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
    if (m_currentShapeObject == shape) m_currentShapeObject = nullptr;
    return DeleteAtHead(m_shapeObjectList, shape);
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
