#include "render-driver/DriverTable.h"

// The table is not filled yet: until it is, the hook hands out no table and
// reports failure, so the editor runs without a driver.
extern "C" __attribute__((visibility("default"))) int DriverHook(DriverTable** table) {
    if (table != nullptr) *table = nullptr;
    return 0;
}
