// Fuzz target of the world project file reader: the input bytes read as a
// ".wld" file into a record that already holds a block and a pack name,
// with the words of a refusal made from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "WJEngine2/World/CWorldProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWorldProject project;
    project.AddWJO("a.wjo", 0);
    project.AddTexture("a.trc");
    std::string reason;
    project.OpenFromBytes(data, size, "in.wld", &reason);
    return 0;
}
