#include "render-driver/DriverTable.h"

extern "C" __attribute__((visibility("default"))) DriverTable* DriverHook() { return nullptr; }
