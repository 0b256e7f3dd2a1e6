// The objects' selection flags.
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

void CWorld::UpdateSelectionFlags() {
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr) return;
        object->UpdateSelectionFlag();
    }
}
