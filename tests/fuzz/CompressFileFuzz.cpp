// Fuzz target of the compressed-file container: the input bytes unpacked
// from a file into another.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "WJEngine2/World/CompressFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/wjfuzz-compress-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made == nullptr ? "/tmp" : made);
    }();
    const std::string source = folder + "/in.wjo";
    const std::string target = folder + "/out.wjo";
    std::FILE* file = std::fopen(source.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    UncompressFile(source.c_str(), target.c_str());
    std::remove(source.c_str());
    std::remove(target.c_str());
    return 0;
}
