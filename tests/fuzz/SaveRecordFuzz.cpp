// Fuzz target of the reader of a save's commit record: the input bytes
// checked as a record found beside a world.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Foundation/ReplacingFileRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t kind = 0;
    std::vector<replacing::SRecordEntry> entries;
    std::string why;
    replacing::ParseRecord(data, size, &kind, &entries, &why);
    return 0;
}
