// Fuzz target of the object insertion tool's set files (".ost"): the input
// bytes written to a temporary file and opened into a tool whose set holds
// nothing; the object files the set names do not exist.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "WJEngine2/Modelling/CObjectInsertionTool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/wj-fuzz-objectset-" + std::to_string(::getpid()) + ".ost";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (written) {
        CObjectInsertionTool tool;
        tool.OpenObjectSet(path.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
