// Builders shared by the tests of objects, patches and their sets.
#pragma once

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CVertexSelectionSet.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"
#include "tests/Objects/GridFixtures.h"

using ObjectPtr = std::unique_ptr<CWJObject>;

// A lone object (a list of one).
inline ObjectPtr NewObject() {
    ObjectPtr object(new CWJObject);
    object->RecountAndRefreshWJObjectList();
    return object;
}

// Adds a patch whose main grid is a free grid of `quads` unit quads side by
// side along x, starting at x0 (y 0, z 0 to 1).
inline CPatch* AddQuadRowPatch(CWJObject& object, int quads, float x0 = 0.0f) {
    CPatch* patch = object.AddNewPatch();
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    for (int k = 0; k < quads; ++k) AddUnitQuad(*grid, x0 + static_cast<float>(k), 0.0f, static_cast<std::uint32_t>(k));
    patch->m_form = CPatch::kPolygonsGridPatch;
    return patch;
}

// Adds a patch whose main grid is an axis-aligned box of six quads from
// `low` to `high`.
inline CPatch* AddBoxPatch(CWJObject& object, const CSpaceVertex& low, const CSpaceVertex& high) {
    CPatch* patch = object.AddNewPatch();
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    grid->m_kind = CPolygonsGrid::kUnordered;
    const float x[2] = {low.x, high.x};
    const float y[2] = {low.y, high.y};
    const float z[2] = {low.z, high.z};
    auto corner = [&](int i, int j, int k) { return P(x[i], y[j], z[k]); };
    const CSpaceVertex faces[6][4] = {
        {corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1)},
        {corner(0, 1, 0), corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0)},
        {corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0), corner(1, 0, 0)},
        {corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1)},
        {corner(0, 0, 0), corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0)},
        {corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1)},
    };
    for (int f = 0; f < 6; ++f) grid->AddPolygon(faces[f], 4, static_cast<std::uint32_t>(f), 0);
    patch->m_form = CPatch::kPolygonsGridPatch;
    return patch;
}

// Gives the patch a bilinear (polyline) spline surface over the rectangle
// x 0..width, z 0..depth: the surface point at (a, b) is (a x width, 0,
// b x depth), so grid vertex (row i, column j) lies at (j / (columns - 1) x
// width, 0, i / (rows - 1) x depth).
inline CSplineSurface* GiveFlatSurface(CPatch& patch, float width, float depth) {
    CSplineSurface* surface = patch.CreateNewSplineSurface();
    surface->surfaceType = CSplineSurface::kPolyline;
    surface->nu = 2;
    surface->nv = 2;
    surface->AllocateMemForControlPoints(4);
    for (int u = 0; u < 2; ++u) {
        for (int v = 0; v < 2; ++v) {
            const CSpaceVertex p = P(static_cast<float>(v) * width, 0.0f, static_cast<float>(u) * depth);
            surface->SetControlPoint(u, v, &p);
        }
    }
    return surface;
}

// A pack of heap counts of the object model, to check that nothing leaks.
struct SObjectHeaps {
    std::int32_t counts[8];

    static SObjectHeaps Take() {
        return {{EngineHeapState().liveBlocks, CClassHeap<CWJObject>::LiveBlocks(), CClassHeap<CPatch>::LiveBlocks(),
                 CClassHeap<CPolygonsGrid>::LiveBlocks(), CClassHeap<CPolygon>::LiveBlocks(),
                 CClassHeap<CWJObjectRef>::LiveBlocks(), CClassHeap<CWJObjectJoinVertexSet>::LiveBlocks(),
                 CClassHeap<CSplineSurface>::LiveBlocks()}};
    }
};

inline void ExpectSameHeaps(const SObjectHeaps& before, const SObjectHeaps& after) {
    static const char* const kNames[] = {"engine heap", "CWJObject",    "CPatch",
                                         "CPolygonsGrid", "CPolygon",   "CWJObjectRef",
                                         "CWJObjectJoinVertexSet", "CSplineSurface"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(before.counts[i], after.counts[i]) << kNames[i];
}
