// Fuzz target of the world project file reader: the input bytes read as a
// ".wld" file into a record that already holds a block and a pack name.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "WJEngine2/World/CWorldProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char pattern[] = "/tmp/wjfuzz-project-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made == nullptr ? "/tmp" : made) + "/in.wld";
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CWorldProject project;
    project.AddWJO("a.wjo", 0);
    project.AddTexture("a.trc");
    project.OpenFrom(path.c_str());
    std::remove(path.c_str());
    return 0;
}
