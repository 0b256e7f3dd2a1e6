// Fuzz target of the object file reader: the input bytes read as an object
// file, packed or plain, into a world in single-file mode that already holds
// an object and a marker.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char pattern[] = "/tmp/wjfuzz-objectfile-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made == nullptr ? "/tmp" : made) + "/in.wjo";
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CWorld world;
    world.singleFileMode = 1;
    world.CreateNewWJObject();
    world.CreateNewMarker();
    world.OpenFrom(path.c_str());
    std::remove(path.c_str());
    return 0;
}
