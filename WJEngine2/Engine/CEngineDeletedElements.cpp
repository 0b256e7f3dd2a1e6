#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"

void CEngine::ForgetWorldElement(const void* element, bool isObject) {
    if (element == nullptr) return;
    if (textureMaterialTool != nullptr) textureMaterialTool->ForgetElement(element, isObject);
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

    if (isObject) {
        // The pick list's entries may be any part of the object.
        const CWJObject* object = static_cast<const CWJObject*>(element);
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
    std::int32_t kept = 0;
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
    if (kept != count && cycleIndex >= kept) cycleIndex = 0;
    pickCount = kept;
}

void CEngine::ForgetWorldPatch(const CPatch* patch) {
    if (patch == nullptr) return;
    if (textureMaterialTool != nullptr) textureMaterialTool->ForgetPatch(patch);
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
