// Shared set-up of the brush tool tests: the marks the engine's strokes put
// on the patches they collect, and bitwise snapshots of everything a run may
// move, to check that a cancel restores it.
#pragma once

#include <cstring>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace brushtest {

// Marks every patch of the object as a stroke does: source mark and the
// temporary buffers of its grid and surface.
inline void MarkForStroke(CWJObject* object) {
    object->m_sourceMark = 1;
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        patch->m_sourceMark = 1;
        if (patch->GetPolygonsGrid() != nullptr) {
            patch->GetPolygonsGrid()->CreateTempBuffer_f32();
            patch->GetPolygonsGrid()->CreateOffsetUBuffer();
        }
        if (patch->GetSplineSurface() != nullptr) patch->GetSplineSurface()->CreateTempBuffer_f32();
    }
}

// Ends the run as the panels do: patches, then the object, back to mode 1.
inline void EndRun(CWJObject* object, std::uint8_t keep) {
    for (int p = 0; p < object->GetPatchNum(); ++p) object->GetPatch(p)->SwitchToMode(1, keep);
    object->SwitchToMode(1, keep);
}

// The raw bytes of every grid vertex, control point and the object's bounds.
inline std::vector<unsigned char> Snapshot(const CWJObject* object) {
    std::vector<unsigned char> out;
    auto add = [&out](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        const CPatch* patch = object->GetPatch(p);
        if (const CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            for (int i = 0; i < grid->GetVertexNum(); ++i) add(grid->GetVertex(i), sizeof(CSpaceVertex));
            add(&grid->m_boxMin, sizeof(CSpaceVertex));
            add(&grid->m_boxMax, sizeof(CSpaceVertex));
        }
        if (const CSplineSurface* surface = patch->GetSplineSurface()) {
            for (int i = 0; i < surface->GetPointNum(); ++i)
                add(surface->GetControlPointByIndex(i), sizeof(CSpaceVertex));
        }
    }
    return out;
}

}  // namespace brushtest
