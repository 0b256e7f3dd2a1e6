// Fuzz target of the readers of the exchange files: the input is read from
// memory as a markers file, a car object markers file (into a world of one
// object) and a materials file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/World/CWorld.h"

namespace {

template <class Fn>
void ReadFromMemory(std::string& bytes, Fn&& read) {
    if (bytes.empty()) return;
    std::FILE* file = ::fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) return;
    CBinaryReader in(file);
    read(in);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    CWorld world;
    world.CreateNewWJObject();
    world.CalcWJObjectNum();
    ReadFromMemory(input, [&world](CBinaryReader& in) { world.ImportMarkers(in); });
    ReadFromMemory(input, [&world](CBinaryReader& in) { world.ImportCarObjectsMarkers(in); });
    ReadFromMemory(input, [&world](CBinaryReader& in) { world.ImportMaterials(in); });
    return 0;
}
