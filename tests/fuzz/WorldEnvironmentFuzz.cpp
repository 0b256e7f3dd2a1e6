// Fuzz target of the world environment reader: the input is opened as an
// environment file, as it is and behind the magic of each version 1 to 8,
// so one seed reaches every version's layout. A file the reader takes must
// save (as version 8) and read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "WJEngine2/World/CWorld.h"

namespace {

// A file of its own for each run, removed at the end.
class CScratchFile {
public:
    CScratchFile() {
        std::strcpy(m_path, "/tmp/wjfuzz-XXXXXX");
        const int descriptor = ::mkstemp(m_path);
        if (descriptor >= 0) {
            ::close(descriptor);
        } else {
            m_path[0] = '\0';
        }
    }
    ~CScratchFile() {
        if (m_path[0] != '\0') ::unlink(m_path);
    }
    const char* Path() const { return m_path; }
    bool Write(const std::string& bytes) const {
        std::FILE* file = std::fopen(m_path, "wb");
        if (file == nullptr) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && ok;
    }

private:
    char m_path[32];
};

void OpenAndCheck(const CScratchFile& scratch, const std::string& bytes) {
    if (!scratch.Write(bytes)) return;
    CWorld world;
    if (world.OpenWorldEnvironment(scratch.Path()) != 1) return;
    if (world.SaveWorldEnvironment(scratch.Path()) != 1) std::abort();
    CWorld again;
    if (again.OpenWorldEnvironment(scratch.Path()) != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CScratchFile scratch;
    if (scratch.Path()[0] == '\0') return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    OpenAndCheck(scratch, input);
    for (char version = '1'; version <= '8'; ++version) {
        std::string magic("WJWE!V0.0\0\0", 11);
        magic[9] = version;
        OpenAndCheck(scratch, magic + input);
    }
    return 0;
}
