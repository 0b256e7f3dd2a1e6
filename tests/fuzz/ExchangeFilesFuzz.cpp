// Fuzz target of the readers of the exchange files: the input is read from
// memory as a markers file, a car object markers file (into a world of one
// object) and a materials file.
#include <cstddef>
#include <cstdint>

#include "WJEngine2/World/CWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWorld world;
    world.CreateNewWJObject();
    world.CalcWJObjectNum();
    world.ImportMarkersFromBytes(data, size);
    world.ImportCarObjectsMarkersFromBytes(data, size);
    world.ImportMaterialsFromBytes(data, size);
    return 0;
}
