// Fuzz target of the object insertion tool's set files (".ost"): the input
// bytes written to a temporary file and opened into a tool whose set holds
// nothing. The process's temporary folder stands for the start-up folder
// (the error log is off) and holds one object file, "objects/tree.wjo" (one
// ground quad, written by the engine), so that a set naming
// "\objects\tree.wjo" loads its object and takes the entry's parameters;
// every other file a set names does not exist.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/fuzz/FuzzScratchFolder.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "ObjectSetFuzz: %s\n", what);
    std::abort();
}

// The process's folder with its object file.
class ScratchFolder : public FuzzScratchFolder {
public:
    ScratchFolder() : FuzzScratchFolder("wj-objectset-fuzz") {
        std::filesystem::create_directories(File("objects"));
        CWorld world;
        CWJObject* object = world.CreateNewWJObject();
        CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
        CPolygonsGrid* grid = patch != nullptr ? patch->CreateCleanPolygonsGrid() : nullptr;
        if (grid == nullptr) Fail("no object");
        object->SetName("tree");
        grid->m_kind = CPolygonsGrid::kUnordered;
        CSpaceVertex corners[4];
        corners[0].Set(0, 0, 0);
        corners[1].Set(1, 0, 0);
        corners[2].Set(1, 0, 1);
        corners[3].Set(0, 0, 1);
        CPolygon* polygon = grid->AddPolygon(corners, 4, 1, 0);
        if (polygon == nullptr || !polygon->AllocateMemForTextureVertex(4)) Fail("no polygon");
        grid->CalcGeometry();
        object->CalcPatchNum();
        object->CalcGeometry();
        world.CalcWJObjectNum();
        if (world.SaveWJOFile(File("objects/tree.wjo").c_str()) != 1) Fail("the object file was not written");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFolder scratch;
    const FuzzScratchFolder::CInput input(scratch);
    const std::string path = scratch.File("in.ost");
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
