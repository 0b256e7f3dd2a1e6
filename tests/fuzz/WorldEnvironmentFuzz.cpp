// Fuzz target of the world environment reader: the input is read as an
// environment file, as it is and behind a version-8 magic. A file the reader
// takes must write and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/World/CWorld.h"

namespace {

void OpenAndCheck(const std::string& bytes) {
    CWorld world;
    if (world.OpenWorldEnvironmentFromBytes(bytes.data(), bytes.size()) != 1) return;
    CByteBuffer written;
    CBinaryWriter out(CByteBuffer::Sink, &written);
    if (!world.WriteWorldEnvironment(out) || !out.Flush()) std::abort();
    CWorld again;
    if (again.OpenWorldEnvironmentFromBytes(written.Data(), written.Size()) != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    OpenAndCheck(input);
    OpenAndCheck(std::string("WJWE!V0.08", 11) + input);
    return 0;
}
