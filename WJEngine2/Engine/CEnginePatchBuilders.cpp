// Terrain patches built from pre-world sketches: strips of regions along a
// spline's blocks, the quadrilaterals between a closed contour's rungs and
// quad stamps, each one object with one spline-surface patch and the grid
// sampled from it.
#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The counter only moves up, so an ID at or below it changes nothing: with the counter at 12, an
// ID of 9 leaves 12 and an ID of 15 makes it 15.
void RaiseTo(std::uint64_t* counter, std::uint64_t id) {
    if (id > *counter) *counter = id;
}

// Fills the surface's control points bilinearly between the four corners:
// row 0 runs along the edge P0-P3, the last row along P1-P2; column 0 from
// P0 to P1, the last column from P3 to P2.
void FillBilinear(CSplineSurface* surface, const CSpaceVertex corners[4]) {
    // The surface's nu counts rows and its nv counts columns; both must be set before the points
    // are filled in.
    const int rows = surface->nu;
    const int columns = surface->nv;
    for (int u = 0; u < rows; ++u) {
        for (int v = 0; v < columns; ++v) {
            // Shares run from 0 to 1 inclusive: four rows give 0, 1/3, 2/3 and 1. A single row or
            // column takes share 0, which also avoids dividing by zero.
            const float across = rows > 1 ? static_cast<float>(u) / static_cast<float>(rows - 1) : 0.0f;
            const float along = columns > 1 ? static_cast<float>(v) / static_cast<float>(columns - 1) : 0.0f;
            const CSpaceVertex left = corners[0] + (corners[3] - corners[0]) * along;
            const CSpaceVertex right = corners[1] + (corners[2] - corners[1]) * along;
            // The last row is the far edge itself, so that patches sharing
            // an edge share it bit for bit.
            const CSpaceVertex point = u == rows - 1 && rows > 1 ? right : left + (right - left) * across;
            surface->SetControlPoint(u, v, &point);
        }
    }
}

// Samples the patch's main grid numbered from the world's last grid and
// polygon IDs; when it exists the world's counters follow the new IDs.
bool SampleMainGrid(CWorld* world, CPatch* patch, int columns, int rows) {
    // Both last IDs are read before the grid is made and are handed over as low and high halves.
    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    patch->CreateNewPolygonsGrid(columns, rows, IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                 IdHigh(lastPolygon));
    if (patch->GetPolygonsGrid() == nullptr) {
        WJ_LOG_FAILURE("Error: CPatch :: CreateNewPolygonsGrid() = NULL ");
        return false;
    }
    // Raised only once the grid exists, so a failed grid uses up no IDs and the next patch numbers
    // on from this one's highest.
    RaiseTo(&world->lastPolygonID, patch->GetMaxPolygonId());
    RaiseTo(&world->lastPolygonsGridID, patch->GetPolygonsGridId());
    return true;
}

// The strip cut of one control row: strip `strip` of `strips` spans the
// share of the segment from s to t, and the row's points lie evenly across
// it.
void WriteStripRow(CSplineSurface* surface, int row, int strip, int strips, const CSpaceVertex& s,
                   const CSpaceVertex& t) {
    // A null surface is expected here: StartSplineStrip leaves one behind when it fails, and the
    // walk still calls this for that slot. Rows outside the surface are dropped in the same way.
    if (surface == nullptr || row < 0 || row >= surface->nu) return;
    // Strip 1 of 4 covers the shares 0.25 to 0.5 between s and t. The end of one strip and the
    // start of the next come from the same share, so neighbouring strips meet on the row.
    const CSpaceVertex start = s + (t - s) * (static_cast<float>(strip) / static_cast<float>(strips));
    const CSpaceVertex end = s + (t - s) * (static_cast<float>(strip + 1) / static_cast<float>(strips));
    const int columns = surface->nv;
    for (int v = 0; v < columns; ++v) {
        const float along = columns > 1 ? static_cast<float>(v) / static_cast<float>(columns - 1) : 0.0f;
        const CSpaceVertex point = start + (end - start) * along;
        surface->SetControlPoint(row, v, &point);
    }
}

// The spline's blocks must give a walk the strip slots hold and regions of
// some length and grids of some size.
constexpr int kMaxStrips = 64;

// One bad block refuses the whole spline. regionsAcross indexes the fixed slot arrays of the walk,
// hence the upper limit; regionsAlong divides the block's length, so it may not be 0.
bool BlocksAreUsable(const CPreWorldSplineBlock* blocks) {
    for (const CPreWorldSplineBlock* block = blocks->GetFirst(); block != nullptr; block = block->GetNext()) {
        if (block->regionsAcross < 1 || block->regionsAcross > kMaxStrips) return false;
        if (block->regionsAlong < 1 || block->polygonsWidth < 1 || block->polygonsHeight < 1) return false;
    }
    return true;
}

float Distance(const CSpaceVertex& a, const CSpaceVertex& b) {
    const CSpaceVertex d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// One walk along a spline: the strips of the region being laid and where
// the walk stands in its block and region.
struct CEngine::SSplineWalk {
    // The three arrays run in parallel, slot k holding one strip's object, patch and surface.
    // StartSplineStrip fills the three together or leaves them null, and FinishSplineStrip empties
    // them on success. The world creates and deletes the objects; the walk merely points at them.
    CWJObject* objects[kMaxStrips] = {};
    CPatch* patches[kMaxStrips] = {};
    CSplineSurface* surfaces[kMaxStrips] = {};
    // The regions across of the block the strips were started in.
    int strips = 1;
    // The next control row to lay, shared by the strips of the region; it returns to 0 when a
    // region ends.
    int row = 0;
};

// Walks the spline from sample to sample, cutting each span into 50 sub-steps. The centre line
// measures how far the walk has come, while the two side lines give the ends of each control row.
// A region opens its strips with row 0, lays inner rows as their share of the length is reached,
// and is closed with the last row, from which the grids are sampled.
void CEngine::CreatePatchBySpline(CPreWorldSpline* spline) {
    if (spline == nullptr || world == nullptr) return;
    CLine* centre = spline->GetLine();
    CPreWorldSplineBlock* blocks = spline->GetSplBlocks();
    if (blocks == nullptr || centre == nullptr || centre->curveType != CLine::kBezier) return;
    CLine* side1 = spline->GetSideLine1();
    CLine* side2 = spline->GetSideLine2();
    CPreWorldSplineBlock* block = blocks->GetSplBlock(0);
    if (block == nullptr || side1 == nullptr || side2 == nullptr) return;
    // Checked before the clip flags are cleared, so a refused spline leaves the world as it was.
    if (!BlocksAreUsable(blocks)) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchBySpline() = NULL ");
        return;
    }
    // Flags of an earlier build go first, because MarkAdjacentVertices at the end picks its
    // patches by m_clipMark.
    world->ClearClipFlags();

    // Index 0 is the centre line, 1 and 2 are the sides. The sides are read at the centre's sample
    // numbers, so the three lines must be sampled alike.
    CLine* lines[3] = {centre, side1, side2};
    CSpaceVertex previous[3];
    CSpaceVertex current[3];
    for (int k = 0; k < 3; ++k) lines[k]->GetBezierPoint(0, &previous[k]);
    SSplineWalk walk;
    float walkedInBlock = 0.0f;
    float walkedInRegion = 0.0f;
    bool rowWritten = false;
    const int n = centre->GetBezierPointNum();

    for (int i = 1; i <= n; ++i) {
        for (int k = 0; k < 3; ++k) lines[k]->GetBezierPoint(i, &current[k]);
        // The block becomes null after the last one, and from then on the rest of the spline lays
        // nothing.
        for (int j = 0; j < 50 && block != nullptr; ++j) {
            CSpaceVertex a[3];
            CSpaceVertex b[3];
            for (int k = 0; k < 3; ++k) {
                // A span's last sub-step ends on the sample itself, where the
                // next span starts: rows laid there match bit for bit.
                a[k] = previous[k] + (current[k] - previous[k]) * (0.02f * static_cast<float>(j));
                b[k] = j == 49 ? current[k]
                               : previous[k] + (current[k] - previous[k]) * (0.02f * static_cast<float>(j + 1));
            }
            // Measured on the centre line alone, so in a bend the outer strips are longer than the
            // region's nominal length.
            const float stepLength = Distance(a[0], b[0]);
            const int strips = block->regionsAcross;

            // Region start: every strip gets its object with the first row.
            bool slotEmpty = false;
            for (int k = 0; k < strips; ++k) slotEmpty = slotEmpty || walk.patches[k] == nullptr;
            // The exact comparison works because walkedInRegion is set to 0 at a region's end, not
            // computed. Coinciding samples give sub-steps of length 0 that keep it at 0; the slot
            // test then stops the strips from being started a second time.
            if (walkedInRegion == 0.0f && slotEmpty) {
                walk.strips = strips;
                for (int k = 0; k < strips; ++k) {
                    StartSplineStrip(&walk, k);
                    // The first row lies at the sub-step's start, a; later rows lie at its end, b.
                    // A region therefore begins where the previous sub-step ended.
                    WriteStripRow(walk.surfaces[k], walk.row, k, strips, a[1], a[2]);
                }
                rowWritten = true;
            }
            if (rowWritten) {
                // Advanced once after the strips have written the row, not once per strip, since
                // they share the counter.
                ++walk.row;
                rowWritten = false;
            }

            // Inner rows at their share of the region's length.
            const float regionLength = block->length / static_cast<float>(block->regionsAlong);
            // With 4 rows and a region of length 30, row 1 is due at 10 and row 2 at 20. The last
            // row's share is 1, which the region's end reaches first, so FinishSplineStrip lays
            // it. At most one inner row is laid per sub-step, so a region needs enough sub-steps
            // for its rows. walkedInRegion does not yet include the current sub-step.
            for (int k = 0; k < kMaxStrips; ++k) {
                CSplineSurface* surface = walk.surfaces[k];
                if (surface == nullptr || surface->nu < 2) continue;
                const float share = static_cast<float>(walk.row) / static_cast<float>(surface->nu - 1);
                if (walkedInRegion >= share * regionLength) {
                    WriteStripRow(surface, walk.row, k, walk.strips, b[1], b[2]);
                    rowWritten = true;
                }
            }
            if (rowWritten) {
                ++walk.row;
                rowWritten = false;
            }

            // The walk's first and last sub-steps finish the strips whose
            // last row is due.
            if ((i == 1 && j == 0) || (i == n && j == 49)) {
                // Finishing empties the slot, so the region-end loop below passes these strips by
                // and does not set their clip marks.
                for (int k = 0; k < kMaxStrips; ++k) {
                    if (walk.patches[k] != nullptr && walk.surfaces[k] != nullptr &&
                        walk.row == walk.surfaces[k]->nu - 1)
                        FinishSplineStrip(&walk, k, b[1], b[2], block);
                }
            }

            walkedInRegion += stepLength;
            walkedInBlock += stepLength;

            // A block's end is also the end of its last region, measured
            // with the block the sub-step ran in.
            CPreWorldSplineBlock* stepBlock = block;
            bool blockEnded = false;
            // The excess over the block's length is dropped, not carried over: the next block
            // starts measuring from 0.
            if (walkedInBlock >= block->length) {
                walkedInBlock = 0.0f;
                block = block->GetNext();
                blockEnded = true;
            }
            if (blockEnded || walkedInRegion >= regionLength) {
                for (int k = 0; k < kMaxStrips; ++k) {
                    // Copied out because a successful FinishSplineStrip clears the slot, and the
                    // marks are set after it. A strip that has not reached its last row is skipped
                    // and stays in its slot.
                    CPatch* patch = walk.patches[k];
                    if (patch == nullptr || walk.surfaces[k] == nullptr || walk.row != walk.surfaces[k]->nu - 1)
                        continue;
                    if (FinishSplineStrip(&walk, k, b[1], b[2], stepBlock)) {
                        patch->m_clipMark = 1;
                        // The grid needs no null test: FinishSplineStrip returns true only when it
                        // exists.
                        patch->GetPolygonsGrid()->m_clipMark = 1;
                    }
                }
                walk.row = 0;
                walkedInRegion = 0.0f;
            }
        }
        for (int k = 0; k < 3; ++k) previous[k] = current[k];
    }
    // Run once after the whole walk, when the neighbouring strips and regions exist and their
    // seams can be found.
    LinkAdjacentPatches();
    MarkAdjacentVertices();
}

// The slot is cleared first and filled only when object, patch, surface and control points are
// there, so a failure at any stage leaves three nulls that the walk skips. A half-built object is
// deleted from the world again.
void CEngine::StartSplineStrip(SSplineWalk* walk, int strip) {
    walk->objects[strip] = nullptr;
    walk->patches[strip] = nullptr;
    walk->surfaces[strip] = nullptr;
    CWJObject* object = world->CreateNewWJObject();
    CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
    if (patch == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchBySpline() = NULL ");
        if (object != nullptr) world->DeleteWJObject(object);
        return;
    }
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) {
        WJ_LOG_FAILURE("Error: CEgnine :: CreatePatchBySpline() = NULL ");
        world->DeleteWJObject(object);
        return;
    }
    surface->surfaceType = CSplineSurface::kNURBS;
    // Sized from the nu and nv the new surface came with; a result of 0 means failure.
    if (surface->AllocateMemForControlPoints(surface->nu * surface->nv) == 0) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchBySpline() = NULL ");
        world->DeleteWJObject(object);
        return;
    }
    walk->objects[strip] = object;
    walk->patches[strip] = patch;
    walk->surfaces[strip] = surface;
}

// The caller must have brought walk->row to the surface's last row. The grid is sampled only after
// that row is written, since it needs the complete net. If sampling fails the slot keeps its strip
// and false is returned.
bool CEngine::FinishSplineStrip(SSplineWalk* walk, int strip, const CSpaceVertex& s, const CSpaceVertex& t,
                                const CPreWorldSplineBlock* block) {
    WriteStripRow(walk->surfaces[strip], walk->row, strip, walk->strips, s, t);
    if (!SampleMainGrid(world, walk->patches[strip], block->polygonsWidth, block->polygonsHeight)) return false;
    walk->objects[strip] = nullptr;
    walk->patches[strip] = nullptr;
    walk->surfaces[strip] = nullptr;
    return true;
}

// Pairs the contour's points from both ends inwards and builds one quadrilateral between each two
// neighbouring rungs. The edge P1-P2 of one quad is the edge P0-P3 of the next, so FillBilinear
// gives both the same points there.
void CEngine::CreatePatchByClosedContour(CPreWorldClosedContour* contour) {
    if (contour == nullptr || world == nullptr || contour->GetLine() == nullptr) return;
    CLine* line = contour->GetLine();
    const int n = line->GetPointNum();
    // With 9 points there are 3 quads: 0, 1, 6, 7, then 1, 2, 5, 6, then 2, 3, 4, 5; the last
    // point, 8, is not used. Fewer than 5 points give no quad.
    const int quads = (n - 3) / 2;
    world->ClearClipFlags();

    for (int d = 0; d < quads; ++d) {
        const int e = n - 2 - d;
        CWJObject* object = world->CreateNewWJObject();
        CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
        if (patch == nullptr) {
            WJ_LOG_FAILURE("Error: CEngine :: CreatePatchByClosedContour() = NULL ");
            if (object != nullptr) world->DeleteWJObject(object);
            continue;
        }
        CSplineSurface* surface = patch->CreateNewSplineSurface();
        if (surface == nullptr) {
            WJ_LOG_FAILURE("Error: CEgnine :: CreatePatchByClosedContour() = NULL ");
            world->DeleteWJObject(object);
            continue;
        }
        surface->surfaceType = CSplineSurface::kNURBS;
        if (surface->AllocateMemForControlPoints(surface->nu * surface->nv) == 0) {
            WJ_LOG_FAILURE("Error: CEngine :: CreatePatchByClosedContour() = NULL ");
            world->DeleteWJObject(object);
            return;
        }
        CSpaceVertex corners[4];
        line->CopyPoint(d, &corners[0]);
        line->CopyPoint(d + 1, &corners[1]);
        line->CopyPoint(e - 1, &corners[2]);
        line->CopyPoint(e, &corners[3]);
        FillBilinear(surface, corners);
        if (!SampleMainGrid(world, patch, contour->polygonsWidth, contour->polygonsHeight)) continue;
        // Set only after SampleMainGrid has succeeded, so the grid marked on the next line exists.
        patch->m_clipMark = 1;
        patch->GetPolygonsGrid()->m_clipMark = 1;
    }
    LinkAdjacentPatches();
    MarkAdjacentVertices();
}

// Builds one patch from the stamp's first four points and returns its object, which stays the
// world's, or null on failure.
CWJObject* CEngine::CreatePatchByQuadStamp(CPreWorldQuadStamp* stamp) {
    if (stamp == nullptr || stamp->GetLine() == nullptr || world == nullptr) return nullptr;
    world->ClearClipFlags();

    CWJObject* object = world->CreateNewWJObject();
    CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
    if (patch == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchByQuadStamp() = NULL ");
        if (object != nullptr) world->DeleteWJObject(object);
        return nullptr;
    }
    // The ID is only taken provisionally: the world's counter follows once the grid has been
    // sampled, so a failed stamp uses up no patch ID.
    patch->m_patchID = world->GetLastPatchID() + 1;

    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) {
        WJ_LOG_FAILURE("Error: CEgnine :: CreatePatchByQuadStamp() = NULL ");
        world->DeleteWJObject(object);
        return nullptr;
    }
    if (surface->AllocateMemForControlPoints(surface->nu * surface->nv) == 0) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchByQuadStamp() = NULL ");
        world->DeleteWJObject(object);
        return nullptr;
    }
    CSpaceVertex corners[4];
    // The points must go round the outline in order, since FillBilinear treats 0-3 and 1-2 as
    // opposite edges; another order would give a crossed surface.
    for (int k = 0; k < 4; ++k) stamp->GetLine()->CopyPoint(k, &corners[k]);
    FillBilinear(surface, corners);

    if (!SampleMainGrid(world, patch, stamp->polygonsWidth, stamp->polygonsHeight)) return nullptr;
    RaiseTo(&world->lastPatchID, patch->m_patchID);
    patch->m_clipMark = 1;
    patch->GetPolygonsGrid()->m_clipMark = 1;
    LinkAdjacentPatches();
    MarkAdjacentVertices();
    return object;
}

// Builds by kind, not by pick order: splines (2), then closed contours (3), then quad stamps (4).
// The kind decides what the untyped item is cast to, so pickKinds and pickItems must stay in step.
// Builders clear the clip flags at their start, so marks do not add up over the list.
void CEngine::CreatePatchesFromPickList() {
    if (preWorld == nullptr) return;
    if (preWorld->GetSplineList() != nullptr) {
        for (int i = 0; i < pickCount; ++i)
            if (pickKinds[i] == 2) CreatePatchBySpline(static_cast<CPreWorldSpline*>(pickItems[i]));
    }
    if (preWorld->GetClosedContourList() != nullptr) {
        for (int i = 0; i < pickCount; ++i) {
            if (pickKinds[i] != 3) continue;
            auto* contour = static_cast<CPreWorldClosedContour*>(pickItems[i]);
            CreatePatchByClosedContour(contour);
            // The line is deselected whether or not patches came out of it. The builder accepts a
            // null contour, but this access does not, hence the test.
            if (contour != nullptr && contour->GetLine() != nullptr) contour->GetLine()->selected = 0;
        }
    }
    if (preWorld->GetQuadStampList() != nullptr) {
        for (int i = 0; i < pickCount; ++i) {
            if (pickKinds[i] != 4) continue;
            auto* stamp = static_cast<CPreWorldQuadStamp*>(pickItems[i]);
            CreatePatchByQuadStamp(stamp);
            if (stamp != nullptr && stamp->GetLine() != nullptr) stamp->GetLine()->selected = 0;
        }
    }
}
