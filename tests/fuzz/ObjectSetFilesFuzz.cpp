// Fuzz target of the object's set files: the input bytes as a joint vertex
// set file (".jvs") and as a flags file (".fgs") read into an object with one
// patch of two quads (the counts a flags file must match: 1 patch, 1 grid,
// 2 polygons).
#include <cstddef>
#include <cstdint>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"

namespace {

void BuildObject(CWJObject& object) {
    CPatch* patch = object.AddNewPatch();
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    if (grid == nullptr) return;
    grid->m_kind = CPolygonsGrid::kUnordered;
    for (int k = 0; k < 2; ++k) {
        CSpaceVertex corners[4];
        corners[0].Set(static_cast<float>(k), 0, 0);
        corners[1].Set(static_cast<float>(k + 1), 0, 0);
        corners[2].Set(static_cast<float>(k + 1), 0, 1);
        corners[3].Set(static_cast<float>(k), 0, 1);
        grid->AddPolygon(corners, 4, static_cast<std::uint32_t>(k), 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWJObject object;
    BuildObject(object);
    object.OpenJointVertexSetFromBytes(data, size);
    object.OpenFlagsJVSFromBytes(data, size);
    return 0;
}
