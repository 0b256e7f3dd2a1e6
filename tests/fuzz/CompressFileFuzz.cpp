// Fuzz target of the compressed-file container: the input bytes unpacked as
// a reader takes a file's bytes, and unpacked file to file by UncompressFile.
// A file unpacked with success holds exactly what zlib's one-shot inflate of
// the stream gives within the head's bound; where the head tells the truth
// (the reader accepts it) that is exactly the declared raw size. A failure
// writes nothing. The files lie in the process's scratch folder.
#include <zlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WJEngine2/World/CompressFile.h"
#include "tests/fuzz/FuzzScratchFolder.h"

namespace {

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The whole file, or false when it does not exist.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes->clear();
    std::uint8_t buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
    std::fclose(file);
    return true;
}

std::uint32_t U32At(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CUnpackedBytes unpacked(data, size);
    if (!unpacked.WasPacked() && (unpacked.Data() != data || unpacked.Size() != size)) std::abort();
    if (unpacked.UnpackFailed() && unpacked.Size() != 0) std::abort();

    static const FuzzScratchFolder scratch("wj-compressfile-fuzz");
    const FuzzScratchFolder::CInput input(scratch);
    const std::string in = scratch.File("in");
    const std::string out = scratch.File("out");
    std::remove(out.c_str());
    if (!WriteFile(in, data, size)) return 0;
    const int result = UncompressFile(in.c_str(), out.c_str());
    std::vector<std::uint8_t> written;
    const bool wrote = ReadFile(out, &written);
    std::remove(in.c_str());
    std::remove(out.c_str());
    if (result == 0) {
        if (wrote) std::abort();
        return 0;
    }
    if (result != 1 || !wrote || size < 12) std::abort();

    const std::uint32_t rawSize = U32At(data + 4);
    const std::uint32_t packedSize = U32At(data + 8);
    if (packedSize > size - 12) std::abort();
    // zlib's one-shot inflate into the head's bound (1.1 times the raw size,
    // the factor a 32-bit float), no more than deflate can make of the
    // stream.
    const auto bound = static_cast<std::uint64_t>(
        std::floor(static_cast<long double>(rawSize) * static_cast<long double>(1.1f)));
    const std::uint64_t most = static_cast<std::uint64_t>(packedSize) * 1032 + 64;
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(bound < most ? bound : most) + 1);
    uLongf length = static_cast<uLongf>(expected.size() - 1);
    if (uncompress(expected.data(), &length, data + 12, packedSize) != Z_OK) std::abort();
    if (length > bound || length != written.size() || std::memcmp(expected.data(), written.data(), length) != 0) {
        std::abort();
    }
    if (!unpacked.UnpackFailed() && written.size() != rawSize) std::abort();
    return 0;
}
