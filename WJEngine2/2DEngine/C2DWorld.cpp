/*
 * Owns the shape objects of the 2D model and makes sure nobody keeps a pointer to an element that
 * is about to go. Deletions at each level arrive at the Notify methods before memory is freed;
 * these work from the inside out, polygons before their grid and grids before their shape, clear
 * the matching current or background pointer, and then call the registered listeners. The
 * remaining methods walk shapes, grids and polygons to search, count, mark or measure them. Some
 * of these walks pass over hidden shapes and others include them, so check before combining two of
 * them.
 */
#include "WJEngine2/2DEngine/C2DWorld.h"

#include <new>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/NodeList.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/win32/Paths.h"

// No deletion is announced here: the element pointers and the listener count are cleared first,
// and the shapes are then deleted directly.
C2DWorld::~C2DWorld() {
    m_currentShapeObject = nullptr;
    m_currentPolygonsGrid = nullptr;
    m_currentPolygon = nullptr;
    m_backgroundPolygon = nullptr;
    m_listenerCount = 0;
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
    // The highest identifier plus one: shapes 1, 2 and 7 are followed by 8, and an empty world
    // starts at 1.
    const std::uint64_t id = GetMax2DShapeObjectId() + 1;
    C2DShapeObject* shape = CreateAtHead(m_shapeObjectList);
    if (shape == nullptr) {
        LogLine("Error: C2DWorld :: CreateNew2DShapeObject()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    shape->m_ID[0] = IdLow(id);
    shape->m_ID[1] = IdHigh(id);
    // Grids and polygons reach the world through this pointer when they are deleted.
    shape->m_2DWorld = this;
    return shape;
}

bool C2DWorld::Delete2DShapeObject(C2DShapeObject* shape) {
    if (shape == nullptr) return false;
    if (m_shapeObjectList == nullptr || !m_shapeObjectList->HasNode(shape)) return false;
    // The shape is announced together with all its grids and polygons, so this has to run while
    // the whole tree still exists.
    NotifyShapeGoing(shape);
    return DeleteAtHead(m_shapeObjectList, shape);
}

void C2DWorld::DeleteAll2DShapeObjects() {
    if (m_shapeObjectList == nullptr) return;
    // From the last to the first, each announced before it goes.
    C2DShapeObject* shape = m_shapeObjectList->FindLastNode();
    while (shape != nullptr) {
        C2DShapeObject* previous = shape->GetPrevNode();
        NotifyShapeGoing(shape);
        // Taken out of the list before it is freed, so that the shapes left do not link to freed
        // memory while later announcements run.
        C2DShapeObject::UnlinkNode(shape);
        delete shape;
        shape = previous;
    }
    m_shapeObjectList = nullptr;
}

bool C2DWorld::AddDeletionListener(C2DDeletionListener listener, void* context) {
    if (listener == nullptr || m_listenerCount >= kMaxDeletionListeners) return false;
    for (int i = 0; i < m_listenerCount; ++i) {
        // Function and context together identify a listener: one function may be registered
        // several times with different contexts. A repeated pair is refused, so false does not
        // always mean that the table is full.
        if (m_listeners[i].listener == listener && m_listeners[i].context == context) return false;
    }
    m_listeners[m_listenerCount++] = SListener{listener, context};
    return true;
}

void C2DWorld::RemoveDeletionListener(C2DDeletionListener listener, void* context) {
    for (int i = 0; i < m_listenerCount; ++i) {
        if (m_listeners[i].listener != listener || m_listeners[i].context != context) continue;
        // Closes the gap and keeps the order of registration: removing the first of A, B, C leaves
        // B, C. One match is enough, since AddDeletionListener admits no pair twice.
        for (int j = i + 1; j < m_listenerCount; ++j) m_listeners[j - 1] = m_listeners[j];
        --m_listenerCount;
        return;
    }
}

// The kind tells what the untyped pointer is: 1 a shape object, 2 a grid, 3 a polygon. The casts
// trust it, so a kind that does not fit its element would misread memory. Other kinds are ignored.
void C2DWorld::NotifyDeletion(int kind, const void* element) {
    if (element == nullptr) return;
    switch (kind) {
    case 1:
        NotifyShapeGoing(static_cast<const C2DShapeObject*>(element));
        break;
    case 2:
        NotifyGridGoing(static_cast<const C2DPolygonsGrid*>(element));
        break;
    case 3:
        NotifyPolygonGoing(static_cast<const C2DPolygon*>(element));
        break;
    default:
        break;
    }
}

void C2DWorld::TellListeners(int kind, const void* element) {
    // A copy: a listener may remove itself while it hears.
    SListener listeners[kMaxDeletionListeners];
    const int count = m_listenerCount;
    for (int i = 0; i < count; ++i) listeners[i] = m_listeners[i];
    // The round is fixed by the copy: a listener removed during it is still called, and one added
    // during it first hears the next deletion. In the live table, a first listener removing itself
    // would move the second into slot 0 and the loop would skip it.
    for (int i = 0; i < count; ++i) listeners[i].listener(listeners[i].context, kind, element);
}

void C2DWorld::NotifyPolygonGoing(const C2DPolygon* polygon) {
    // Cleared before the listeners run, so a listener that looks at the world no longer finds the
    // polygon as current or background.
    if (m_currentPolygon == polygon) m_currentPolygon = nullptr;
    if (m_backgroundPolygon == polygon) m_backgroundPolygon = nullptr;
    TellListeners(3, polygon);
}

void C2DWorld::NotifyGridGoing(const C2DPolygonsGrid* grid) {
    if (grid->Get2DPolygonList() != nullptr) {
        // The next node is read after the listeners have heard of p, so a listener must not delete
        // or unlink it.
        for (C2DPolygon* p = grid->Get2DPolygonList()->FindFirstNode(); p != nullptr; p = p->GetNextNode()) {
            NotifyPolygonGoing(p);
        }
    }
    if (m_currentPolygonsGrid == grid) m_currentPolygonsGrid = nullptr;
    TellListeners(2, grid);
}

void C2DWorld::NotifyShapeGoing(const C2DShapeObject* shape) {
    if (shape->Get2DPolygonsGridList() != nullptr) {
        for (C2DPolygonsGrid* g = shape->Get2DPolygonsGridList()->FindFirstNode(); g != nullptr;
             g = g->GetNextNode()) {
            NotifyGridGoing(g);
        }
    }
    // By now the current grid and polygon are cleared too if they belonged to this shape, because
    // its grids were announced first.
    if (m_currentShapeObject == shape) m_currentShapeObject = nullptr;
    TellListeners(1, shape);
}

C2DShapeObject* C2DWorld::Find2DShapeObjectByName(const char* text) const {
    if (text == nullptr || m_shapeObjectList == nullptr) return nullptr;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        if (win32::EqualsNoCase(s->GetName(), text)) return s;
    }
    return nullptr;
}

bool C2DWorld::Delete2DPolygon(C2DPolygon* polygon) {
    if (polygon == nullptr || m_shapeObjectList == nullptr) return false;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        // A polygon in a hidden shape is not found here: the call returns false and the polygon
        // stays.
        if (s->m_hidden) continue;
        if (s->Delete2DPolygon(polygon)) return true;
    }
    return false;
}

int C2DWorld::Count2DPolygons() {
    int count = 0;
    if (m_shapeObjectList == nullptr) return 0;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        // Counting also resets the marks of shapes and grids, hidden ones included, so marks that
        // are still needed must be read first. Polygon marks are left alone.
        s->m_mark = 0;
        C2DPolygonsGrid* grids = s->Get2DPolygonsGridList();
        for (C2DPolygonsGrid* g = grids != nullptr ? grids->FindFirstNode() : nullptr; g != nullptr;
             g = g->GetNextNode()) {
            g->m_mark = 0;
            count += g->Get2DPolygonNum();
        }
    }
    return count;
}

C2DPolygon* C2DWorld::Get2DPolygonByIndex(int n) {
    if (n < 0 || m_shapeObjectList == nullptr) return nullptr;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        s->m_mark = 0;
        C2DPolygonsGrid* grids = s->Get2DPolygonsGridList();
        for (C2DPolygonsGrid* g = grids != nullptr ? grids->FindFirstNode() : nullptr; g != nullptr;
             g = g->GetNextNode()) {
            g->m_mark = 0;
            const int inGrid = g->Get2DPolygonNum();
            // Positions run on across grids and shapes. The walk stops here, so shapes and grids
            // after the match keep their marks, whereas a position past the end clears them all.
            if (n < inGrid) return g->Get2DPolygon(n);
            n -= inGrid;
        }
    }
    return nullptr;
}

bool C2DWorld::HasSelectedPolygon() const {
    if (m_shapeObjectList == nullptr) return false;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        if (s->HasSelectedPolygon()) return true;
    }
    return false;
}

void C2DWorld::ClearMarks() {
    if (m_shapeObjectList == nullptr) return;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        s->m_mark = 0;
        C2DPolygonsGrid* grids = s->Get2DPolygonsGridList();
        for (C2DPolygonsGrid* g = grids != nullptr ? grids->FindFirstNode() : nullptr; g != nullptr;
             g = g->GetNextNode()) {
            g->m_mark = 0;
            C2DPolygon* polygons = g->Get2DPolygonList();
            for (C2DPolygon* p = polygons != nullptr ? polygons->FindFirstNode() : nullptr; p != nullptr;
                 p = p->GetNextNode()) {
                p->m_mark = 0;
            }
        }
    }
}

void C2DWorld::ClearVertexMoveMarks() {
    if (m_shapeObjectList == nullptr) return;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        // Hidden shapes are not moved, so their vertex marks are left as they are.
        if (s->m_hidden) continue;
        C2DPolygonsGrid* grids = s->Get2DPolygonsGridList();
        for (C2DPolygonsGrid* g = grids != nullptr ? grids->FindFirstNode() : nullptr; g != nullptr;
             g = g->GetNextNode()) {
            g->ClearVertexMoved(false);
        }
    }
}

CTexturePack* C2DWorld::CreateNewBackgroundTexturePack() {
    // The old pack goes first, so pointers to it are invalid after this call even if the new one
    // cannot be made.
    delete m_backgroundTexturePack;
    // The nothrow form gives null when memory runs out, so the member never keeps the address of
    // the deleted pack.
    m_backgroundTexturePack = new (std::nothrow) CTexturePack();
    if (m_backgroundTexturePack == nullptr) {
        LogLine("Error: C2DWorld :: CreateNewBackgroundTexturePack()");
        LogPlace(__FILE__, __LINE__);
    }
    return m_backgroundTexturePack;
}

void C2DWorld::CalcBoundingRect() {
    // Without a list the previous rectangle stays. With shapes but no vertices, the inside-out
    // start values are stored instead.
    if (m_shapeObjectList == nullptr) return;
    C2DVertex low;
    C2DVertex high;
    low.x = low.y = C2DShapeObject::kRectStart;
    high.x = high.y = -C2DShapeObject::kRectStart;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        // Each call also refreshes the rectangles of the shape and its grids, hidden shapes
        // included. Shapes spanning (0, 0) to (4, 2) and (3, -1) to (6, 1) give (0, -1) to (6, 2).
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
        // The walk goes on after a match, so the last shape with the identifier would win; those
        // numbered by CreateNew2DShapeObject differ from each other.
        if (s->GetId() == id) found = s;
    }
    return found;
}

void C2DWorld::ShowAll2DShapeObjects(bool show) {
    if (m_shapeObjectList == nullptr) return;
    for (C2DShapeObject* s = m_shapeObjectList->FindFirstNode(); s != nullptr; s = s->GetNextNode()) {
        // The flag stores the opposite of the argument: show = true writes 0. Earlier individual
        // settings are overwritten.
        s->m_hidden = show ? 0 : 1;
    }
}
