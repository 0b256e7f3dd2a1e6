// Fuzz target of the world environment reader: the input is read as an
// environment file, as it is and behind the magic of each version 1 to 8,
// so one seed reaches every version's layout. A file the reader takes must
// write (as version 8) and read back.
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
    for (char version = '1'; version <= '8'; ++version) {
        std::string magic("WJWE!V0.0\0\0", 11);
        magic[9] = version;
        OpenAndCheck(magic + input);
    }
    return 0;
}
