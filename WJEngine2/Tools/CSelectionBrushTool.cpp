/*
 * Applies one step of a spherical brush that turns selection on or off in the world's objects.
 * ApplySelection filters the objects, walks their patches and hands the grids to ExamineGrid,
 * which tests points against the sphere. The results travel upwards as SMarks, from polygon to
 * grid to object, and the selection is written at the stage that matches level.
 * UpdateSelectionFlag on the owning object follows each write.
 */
#include "WJEngine2/Tools/CSelectionBrushTool.h"

#include <cmath>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

CSelectionBrushTool::~CSelectionBrushTool() {}

bool CSelectionBrushTool::ObjectTakesPart(const CWJObject& object) const {
    if (object.GetPatchList() == nullptr || object.m_hidden != 0) return false;
    if (object.m_frozen != 0 && unfrozenFlag == 0) return false;
    switch (object.m_objectType) {
        case CWJObject::kLandscape: return landscapeFilter != 0;
        case CWJObject::kRoad: return roadFilter != 0;
        case CWJObject::kInserted: return insertedFilter != 0;
        default: return false;
    }
}

// The border counts as inside: an offset of (3, 4, 0) gives distance 5 and passes with radius 5.
// Because the root is compared, not the squares, a negative radius matches nothing.
bool CSelectionBrushTool::IsInside(const CSpaceVertex& p) const { return std::sqrt(SquaredDistance(p, centre)) <= radius; }

// Marks without an inside point fail under both rules. A triangle with two corners inside and one
// outside passes kTouch but fails kWholeInside.
bool CSelectionBrushTool::Covered(const SMarks& marks) const {
    if (cover == kTouch) return marks.inside;
    if (cover == kWholeInside) return marks.inside && !marks.outside;
    return false;
}

CSelectionBrushTool::SMarks CSelectionBrushTool::ExamineGrid(CWJObject& object, CPolygonsGrid& grid) {
    SMarks gridMarks;
    for (int k = 0; k < grid.GetPolygonNum(); ++k) {
        CPolygon* polygon = grid.GetPolygon(k);
        if (polygon == nullptr || !polygon->IsPointNearBoundingSphere(&centre, radius)) continue;
        // Only the corners are tested, so a brush lying within a large polygon without reaching a
        // corner leaves it as it was.
        SMarks polygonMarks;
        for (int c = 0; c < polygon->GetVertexNum(); ++c) {
            const CSpaceVertex* p = polygon->GetSpaceVertex(c);
            if (p == nullptr) continue;
            (IsInside(*p) ? polygonMarks.inside : polygonMarks.outside) = true;
        }
        gridMarks.Add(polygonMarks);
        if (level == kPolygons && Covered(polygonMarks)) {
            polygon->SetSelected(SelectedValue());
            object.UpdateSelectionFlag();
        }
    }
    // Covers vertices of the polygons skipped above too, so one distant vertex sets outside and
    // keeps kWholeInside from matching the grid.
    for (int i = 0; i < grid.GetVertexNum(); ++i) {
        const CSpaceVertex* p = grid.GetVertex(i);
        if (p == nullptr) continue;
        if (!IsInside(*p)) {
            gridMarks.outside = true;
            continue;
        }
        gridMarks.inside = true;
        if (level == kVertices) {
            grid.SetVertexSelected(i, SelectedValue());
            object.UpdateSelectionFlag();
        }
    }
    return gridMarks;
}

void CSelectionBrushTool::ApplySelection() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !ObjectTakesPart(*object)) continue;
        SMarks objectMarks;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (level == kKnotPoints && surface != nullptr) {
                for (int i = 0; i < surface->GetPointNum(); ++i) {
                    const CSpaceVertex* point = surface->GetControlPointByIndex(i);
                    if (point == nullptr || !IsInside(*point)) continue;
                    surface->SetPointSelected(i, SelectedValue());
                    object->UpdateSelectionFlag();
                }
                // Knot points are decided singly, without cover, and this patch's grids are not
                // visited.
                continue;
            }
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid != nullptr && grid->IsPointNearBoundingSphere(&centre, radius)) {
                const SMarks gridMarks = ExamineGrid(*object, *grid);
                objectMarks.Add(gridMarks);
                if (level == kPolygonsGrids && Covered(gridMarks)) {
                    grid->SetSelected(SelectedValue());
                    object->UpdateSelectionFlag();
                }
            }
            if (LODFlag == 0) continue;
            // No sphere test comes first here, so even a distant patch's grids add outside marks
            // and can stop kWholeInside at object level.
            for (int lodLevel = 0; lodLevel < 3; ++lodLevel) {
                CPolygonsGrid* lod = patch->GetLODPolygonsGrid(lodLevel);
                if (lod != nullptr) objectMarks.Add(ExamineGrid(*object, *lod));
            }
        }
        // Decided after the patch loop, since a later patch can still add an outside point.
        if (level == kObjects && Covered(objectMarks)) {
            object->m_selectedOwn = SelectedValue();
            object->UpdateSelectionFlag();
            // Deselecting leaves the frozen state alone.
            if (mode == kSelect && unfrozenFlag != 0) object->m_frozen = 0;
        }
    }
}
