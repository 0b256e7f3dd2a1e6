// Fuzz target of the object file reader: the input bytes read as an object
// file, packed or plain, into a world in single-file mode that already holds
// an object and a marker. The file is named in the process's scratch folder,
// which is current while the input runs, so that the side files and folders
// the reader looks for beside it are looked for there, whatever folder the
// run was started from.
#include <cstddef>
#include <cstdint>

#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/fuzz/FuzzScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFolder scratch("wj-objectfile-fuzz");
    const FuzzScratchFolder::CInput input(scratch);
    CWorld world;
    world.singleFileMode = 1;
    world.CreateNewWJObject();
    world.CreateNewMarker();
    world.OpenFromBytes(data, size, scratch.File("in.wjo").c_str(), -1);
    return 0;
}
