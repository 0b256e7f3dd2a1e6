// Fuzz target of the object file reader: the input bytes read as an object
// file, packed or plain, into a world in single-file mode that already holds
// an object and a marker.
#include <cstddef>
#include <cstdint>

#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWorld world;
    world.singleFileMode = 1;
    world.CreateNewWJObject();
    world.CreateNewMarker();
    world.OpenFromBytes(data, size, "in.wjo", -1);
    return 0;
}
