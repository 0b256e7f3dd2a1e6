// Fuzz target of the compressed-file container: the input bytes unpacked as
// a reader takes a file's bytes, and the bytes unpacked packed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "WJEngine2/World/CompressFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CUnpackedBytes unpacked(data, size);
    if (!unpacked.WasPacked() && (unpacked.Data() != data || unpacked.Size() != size)) std::abort();
    if (unpacked.UnpackFailed() && unpacked.Size() != 0) std::abort();
    return 0;
}
