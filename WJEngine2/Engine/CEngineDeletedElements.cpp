/*
 * Clears the engine's pointers to a world element that is being deleted and passes the deletion on
 * to registered listeners. OnElementDeleted is the entry point: it recovers the engine from the
 * context, lets ForgetWorldPatch or ForgetWorldElement drop the held pointers, then walks the
 * listeners. The listeners sit in one growing array that may change while it is walked, so a
 * removal only blanks a hook, and the gaps close once the outermost walk has ended.
 * NotifyWorldDeleted sends a last notice for the world and then empties the list.
 */
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"

void CEngine::ForgetWorldElement(const void* element, bool isObject) {
    if (element == nullptr) return;
    if (textureMaterialTool != nullptr) textureMaterialTool->ForgetElement(element, isObject);
    // Only addresses are compared, so one lambda serves pointers of different types; taking the
    // pointer by reference lets it null the member itself.
    auto forget = [element](auto*& pointer) {
        if (static_cast<const void*>(pointer) == element) pointer = nullptr;
    };
    forget(cameraObject);
    forget(excludedObject);
    forget(imposterSourceObject);
    forget(currentPolygon);
    forget(panelPolygon);
    forget(mountainElement);
    forget(mountainBaseLine);
    forget(currentPreWorldElement);

    if (isObject) {
        // The pick list's entries may be any part of the object.
        const CWJObject* object = static_cast<const CWJObject*>(element);
        // A polygon of the object has its own address, so the comparisons above miss it. The world
        // is asked for the polygon's owner instead, which matches only while the world can still
        // find the object.
        if (world != nullptr) {
            if (currentPolygon != nullptr && world->FindWJObjectByPolygon(currentPolygon) == object) {
                currentPolygon = nullptr;
            }
            if (panelPolygon != nullptr && world->FindWJObjectByPolygon(panelPolygon) == object) {
                panelPolygon = nullptr;
            }
        }
        pickCount = 0;
        pickedItem = nullptr;
        cycleIndex = 0;
        return;
    }

    forget(pickedItem);
    // The four pick arrays run in parallel and are packed in place, keeping their order. With A,
    // B, C held and B deleted, C moves from slot 2 to slot 1, slot 2 is nulled and pickCount
    // becomes 2.
    std::int32_t kept = 0;
    // pickCount may exceed the arrays' size, so the walk is capped; the count written back below
    // is then within the arrays too.
    const std::int32_t count = pickCount < kPickListSize ? pickCount : kPickListSize;
    for (std::int32_t i = 0; i < count; ++i) {
        if (pickItems[i] == element) continue;
        pickItems[kept] = pickItems[i];
        pickKinds[kept] = pickKinds[i];
        pickScreen[kept] = pickScreen[i];
        pickWorld[kept] = pickWorld[i];
        ++kept;
    }
    for (std::int32_t i = kept; i < count; ++i) pickItems[i] = nullptr;
    // The index restarts only when an entry was dropped and it now lies past the end: index 2 goes
    // to 0 when three entries become two.
    if (kept != count && cycleIndex >= kept) cycleIndex = 0;
    pickCount = kept;
}

void CEngine::ForgetWorldPatch(const CPatch* patch) {
    if (patch == nullptr) return;
    if (textureMaterialTool != nullptr) textureMaterialTool->ForgetPatch(patch);
    // A null polygon gives false, so an unset member passes through untouched. The LOD grids are
    // searched as well as the main one.
    const auto inPatch = [patch](const CPolygon* polygon) {
        if (polygon == nullptr) return false;
        const CPolygonsGrid* main = patch->GetPolygonsGrid();
        if (main != nullptr && main->ContainsPolygon(polygon) != 0) return true;
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            const CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level);
            if (grid != nullptr && grid->ContainsPolygon(polygon) != 0) return true;
        }
        return false;
    };
    if (inPatch(currentPolygon)) currentPolygon = nullptr;
    if (inPatch(panelPolygon)) panelPolygon = nullptr;
    // The pick list's entries may be any part of the patch.
    pickCount = 0;
    pickedItem = nullptr;
    cycleIndex = 0;
}

// ---- Deletion listeners ------------------------------------------------------

void CEngine::OnElementDeleted(void* context, const void* element, CWorld::EElementKind kind) {
    if (context == nullptr || element == nullptr) return;
    CEngine* engine = static_cast<CEngine*>(context);
    if (kind == CWorld::EElementKind::Patch) {
        engine->ForgetWorldPatch(static_cast<const CPatch*>(element));
    } else {
        engine->ForgetWorldElement(element, kind == CWorld::EElementKind::Object);
    }
    // Listeners run after the engine has dropped its own pointers, so one that looks back into the
    // engine does not meet the deleted element there.
    engine->NotifyElementDeletedListeners(element, kind);
}

bool CEngine::AddElementDeletedListener(CWorld::ElementDeletedHook hook, void* context) {
    if (hook == nullptr) {
        LogLine("Error: CEngine :: AddElementDeletedListener()");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int i = 0; i < elementDeletedListenerCount; ++i) {
        const SElementDeletedListener& held = elementDeletedListeners[i];
        // Hook and context together identify a listener, so adding the same pair twice succeeds
        // without a second entry, while one hook may serve several contexts.
        if (held.hook == hook && held.context == context) return true;
    }
    if (elementDeletedListenerCount == elementDeletedListenerCapacity) {
        // Capacity runs 8, 16, 32 and so on. The old array is released only after the copy, so a
        // failed allocation leaves the list as it was.
        const int capacity = elementDeletedListenerCapacity == 0 ? 8 : elementDeletedListenerCapacity * 2;
        auto* grown = EngineAllocZeroed<SElementDeletedListener>(capacity);
        if (grown == nullptr) {
            LogLine("Error: CEngine :: AddElementDeletedListener()");
            LogPlace(__FILE__, __LINE__);
            return false;
        }
        for (int i = 0; i < elementDeletedListenerCount; ++i) grown[i] = elementDeletedListeners[i];
        EngineFree(elementDeletedListeners);
        elementDeletedListeners = grown;
        elementDeletedListenerCapacity = capacity;
    }
    elementDeletedListeners[elementDeletedListenerCount++] = {hook, context};
    return true;
}

void CEngine::RemoveElementDeletedListener(CWorld::ElementDeletedHook hook, void* context) {
    for (int i = 0; i < elementDeletedListenerCount; ++i) {
        SElementDeletedListener& held = elementDeletedListeners[i];
        // Blanking takes effect at once, even for a walk in progress, which skips null hooks.
        if (held.hook == hook && held.context == context) held.hook = nullptr;
    }
    CompactElementDeletedListeners();
}

int CEngine::GetElementDeletedListenerNum() const {
    int count = 0;
    // Entries blanked during a walk still occupy slots, so the hooks are counted rather than the
    // slots.
    for (int i = 0; i < elementDeletedListenerCount; ++i) count += elementDeletedListeners[i].hook != nullptr ? 1 : 0;
    return count;
}

void CEngine::CompactElementDeletedListeners() {
    // A walk in progress reads the entries by index: they move only after it.
    if (elementDeletedWalkDepth > 0) return;
    int kept = 0;
    for (int i = 0; i < elementDeletedListenerCount; ++i) {
        if (elementDeletedListeners[i].hook != nullptr) elementDeletedListeners[kept++] = elementDeletedListeners[i];
    }
    elementDeletedListenerCount = kept;
}

void CEngine::FreeElementDeletedListeners() {
    EngineFree(elementDeletedListeners);
    elementDeletedListeners = nullptr;
    elementDeletedListenerCount = elementDeletedListenerCapacity = 0;
}

void CEngine::NotifyElementDeletedListeners(const void* element, CWorld::EElementKind kind) {
    if (element == nullptr) return;
    // A depth rather than a flag, because a listener may delete another element and start a nested
    // walk; only the outermost one brings it back to zero.
    ++elementDeletedWalkDepth;
    // Listeners added during the walk come after the count taken here.
    const int count = elementDeletedListenerCount;
    for (int i = 0; i < count && i < elementDeletedListenerCount; ++i) {
        // Read afresh each time: a call may add (and so move) or remove entries.
        const SElementDeletedListener listener = elementDeletedListeners[i];
        if (listener.hook != nullptr) listener.hook(listener.context, element, kind);
    }
    --elementDeletedWalkDepth;
    CompactElementDeletedListeners();
}

void CEngine::NotifyWorldDeleted() {
    // Notifying with a null element does nothing, so without a world the engine's own address is
    // sent to make sure the listeners are still called.
    const void* element = world != nullptr ? static_cast<const void*>(world) : static_cast<const void*>(this);
    NotifyElementDeletedListeners(element, CWorld::EElementKind::World);
    // Every holder counts itself unregistered now; an outer walk (a listener
    // that made the engine replace its world) ends over an empty list.
    for (int i = 0; i < elementDeletedListenerCount; ++i) elementDeletedListeners[i].hook = nullptr;
    CompactElementDeletedListeners();
    // Inside an outer walk the array must stay allocated; that walk compacts the blanked entries
    // away when it ends.
    if (elementDeletedWalkDepth == 0) FreeElementDeletedListeners();
}
