// Counting and walking the selection of each kind of scene element, the
// summary flags of the objects, masking, hiding and freezing. The world keeps
// no selection state of its own: it lives in the elements. An object counts
// as selected when its selection flag is set (own byte, a patch's summary or
// a reference), so callers refresh the flags with UpdateSelectionFlags after
// changing the selection of parts.
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// fn(object) for every object of the index, in order, up to the first null.
template <class Fn>
void ForEachObjectUntilNull(const CWorld& world, Fn&& fn) {
    for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object == nullptr) return;
        fn(object);
    }
}

// The number of the walked elements that pass `selected`, or the n-th of
// them (null when there are fewer). `next(i)` gives element i, null at the
// end; a null element ends the walk.
template <class T, class Next, class Pred>
T* NthSelected(Next&& next, Pred&& selected, std::int32_t n, std::int32_t* count) {
    std::int32_t seen = 0;
    for (std::int32_t i = 0;; ++i) {
        T* element = next(i);
        if (element == nullptr) break;
        if (!selected(element)) continue;
        if (count == nullptr && seen == n) return element;
        ++seen;
    }
    if (count != nullptr) *count = seen;
    return nullptr;
}

}  // namespace

// ---- Counting and walking ----

std::int32_t CWorld::GetSelectedWJObjectNum() const {
    std::int32_t count = 0;
    ForEachObjectUntilNull(*this, [&](CWJObject* object) { count += object->IsSelected() != 0 ? 1 : 0; });
    return count;
}

CWJObject* CWorld::GetSelectedWJObject(std::int32_t n) const {
    return NthSelected<CWJObject>(
        [&](std::int32_t i) { return i < GetWJObjectNum() ? GetWJObject(i) : nullptr; },
        [](CWJObject* object) { return object->IsSelected() != 0; }, n, nullptr);
}

std::int32_t CWorld::GetSelectedLineNum() const {
    std::int32_t count = 0;
    for (CLine* line = lineList == nullptr ? nullptr : lineList->GetFirst(); line != nullptr; line = line->GetNext()) {
        if (line->HasSelection()) ++count;
    }
    return count;
}

CLine* CWorld::GetSelectedLine(std::int32_t n) const {
    if (n < 0) return nullptr;
    std::int32_t seen = 0;
    for (CLine* line = lineList == nullptr ? nullptr : lineList->GetFirst(); line != nullptr; line = line->GetNext()) {
        if (!line->HasSelection()) continue;
        if (seen == n) return line;
        ++seen;
    }
    return nullptr;
}

std::int32_t CWorld::GetSelectedLightNum() const {
    std::int32_t count = 0;
    NthSelected<CLight>([&](std::int32_t i) { return i < GetLightNum() ? GetLight(i) : nullptr; },
                        [](CLight* light) { return light->m_selected != 0; }, 0, &count);
    return count;
}

CLight* CWorld::GetSelectedLight(std::int32_t n) const {
    if (n < 0) return nullptr;
    return NthSelected<CLight>([&](std::int32_t i) { return i < GetLightNum() ? GetLight(i) : nullptr; },
                               [](CLight* light) { return light->m_selected != 0; }, n, nullptr);
}

std::int32_t CWorld::GetSelectedMarkerNum() const {
    std::int32_t count = 0;
    for (CMarker* marker = markerList == nullptr ? nullptr : markerList->FindFirst(); marker != nullptr;
         marker = marker->GetNextNode()) {
        if (marker->m_selected != 0) ++count;
    }
    return count;
}

CMarker* CWorld::GetSelectedMarker(std::int32_t n) const {
    if (n < 0) return nullptr;
    std::int32_t seen = 0;
    for (CMarker* marker = markerList == nullptr ? nullptr : markerList->FindFirst(); marker != nullptr;
         marker = marker->GetNextNode()) {
        if (marker->m_selected == 0) continue;
        if (seen == n) return marker;
        ++seen;
    }
    return nullptr;
}

// ---- Selecting all of one kind ----

namespace {

// Nothing for a world without objects; otherwise fn on every object up to
// the first null, then the summary flags.
template <class Fn>
void SelectAllOfKind(CWorld& world, Fn&& fn) {
    if (world.GetWJObjectList() == nullptr || world.GetWJObjectNum() == 0) return;
    ForEachObjectUntilNull(world, fn);
    world.UpdateSelectionFlags();
}

}  // namespace

void CWorld::SelectAllWJObjects(std::uint8_t value) {
    SelectAllOfKind(*this, [&](CWJObject* object) { object->m_selectedOwn = value; });
}

void CWorld::SelectAllPatches(std::int32_t value) {
    SelectAllOfKind(*this, [&](CWJObject* object) { object->SelectAllPatches(static_cast<std::uint8_t>(value)); });
}

void CWorld::SelectAllSplineSurfaces(std::int32_t value) {
    SelectAllOfKind(*this,
                    [&](CWJObject* object) { object->SelectAllSplineSurfaces(static_cast<std::uint8_t>(value)); });
}

void CWorld::SelectAllPolygonsGrids(std::int32_t value) {
    SelectAllOfKind(*this,
                    [&](CWJObject* object) { object->SelectAllPolygonsGrids(static_cast<std::uint8_t>(value)); });
}

void CWorld::SelectAllPolygons(std::int32_t value) {
    SelectAllOfKind(*this, [&](CWJObject* object) { object->SelectAllPolygons(static_cast<std::uint8_t>(value)); });
}

void CWorld::SelectAllMarkers(std::uint8_t value) {
    for (CMarker* marker = markerList == nullptr ? nullptr : markerList->FindFirst(); marker != nullptr;
         marker = marker->GetNextNode()) {
        marker->m_selected = value;
    }
}

// ---- Summary flags and masking ----

void CWorld::UpdateSelectionFlags() {
    ForEachObjectUntilNull(*this, [](CWJObject* object) { object->UpdateSelectionFlag(); });
}

void CWorld::UpdateMaskFlags() {
    ForEachObjectUntilNull(*this, [](CWJObject* object) { object->UpdateMaskFlag(); });
}

void CWorld::MaskSelected() {
    ForEachObjectUntilNull(*this, [](CWJObject* object) { object->MaskSelected(); });
    UpdateMaskFlags();
}

// ---- Other operations ----

void CWorld::UpdateSelectedWJObjects() {
    ForEachObjectUntilNull(*this, [](CWJObject* object) {
        if (object->IsSelected() != 0) object->CalcGeometry();
    });
}

std::int32_t CWorld::GetBlockIDAtPoint(const CSpaceVertex* point) const {
    if (point == nullptr) return 0;
    std::int32_t block = 0;
    bool found = false;
    ForEachObjectUntilNull(*this, [&](CWJObject* object) {
        if (found || object->m_blockNumber == -1 || !object->IsPointInBoundingSphere(point)) return;
        block = object->m_blockNumber;
        found = true;
    });
    return block;
}

// ---- Hiding and freezing ----

namespace {

template <class Fn>
void ForEachObjectBySelection(CWorld& world, bool selected, Fn&& fn) {
    ForEachObjectUntilNull(world, [&](CWJObject* object) {
        if ((object->IsSelected() != 0) == selected) fn(object);
    });
}

}  // namespace

void CWorld::HideSelected() {
    ForEachObjectBySelection(*this, true, [](CWJObject* object) { object->m_hidden = 1; });
}

void CWorld::HideUnselected() {
    ForEachObjectBySelection(*this, false, [](CWJObject* object) { object->m_hidden = 1; });
}

void CWorld::UnhideAll() {
    ForEachObjectUntilNull(*this, [](CWJObject* object) { object->m_hidden = 0; });
}

void CWorld::FreezeSelected() {
    ForEachObjectBySelection(*this, true, [](CWJObject* object) { object->m_frozen = 1; });
}

void CWorld::FreezeUnselected() {
    ForEachObjectBySelection(*this, false, [](CWJObject* object) { object->m_frozen = 1; });
}

void CWorld::UnfreezeAll() {
    ForEachObjectUntilNull(*this, [](CWJObject* object) { object->m_frozen = 0; });
}
