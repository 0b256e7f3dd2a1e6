/*
 * Tests changes to a spline surface: moving, turning and scaling it, switching it between mode 1
 * and edit mode 2, and copying it to another surface. Entering mode 2 takes a backup;
 * SwitchToMode(1, 0) puts the backup back and SwitchToMode(1, 1) keeps the edits, and both drop
 * it. The mode tests mostly fill a surface, give it state with Decorate(), record its contents
 * with Snap() and the live heap blocks with SLiveBlocks, then compare again after the switches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

// Row u, column v of the net: x grows by 10 per column, z by 10 per row, and the height varies.
// Point(2, 3) is (30, 1, 20), since 2 * 3 % 5 = 1.
CSpaceVertex Point(int u, int v) {
    return V(10.0f * static_cast<float>(v), static_cast<float>(u * v % 5), 10.0f * static_cast<float>(u));
}

void Fill(CSplineSurface& surface, std::uint8_t type, int nu, int nv) {
    FillSurface(surface, type, nu, nv, Point);
    // A fatal assertion returns only from the function it fires in, so Fill has to ask before it
    // goes on to the bounding box.
    if (::testing::Test::HasFatalFailure()) return;
    surface.CalcBoundingBox();
}

// Everything a surface holds, by value, for comparing two moments.
struct SSnapshot {
    std::vector<float> points, weights, temps, knotsV, knotsU, basisV, basisU;
    std::vector<int> selection, mask, marks, links;
    std::vector<float> scalars;

    // Compares vectors by length and then element by element, with exact float equality: a
    // restored surface has to match bit for bit in value, not just closely.
    bool operator==(const SSnapshot&) const = default;
};

SSnapshot Snap(const CSplineSurface& s) {
    SSnapshot snap;
    for (int i = 0; i < s.GetPointNum(); ++i) {
        const CSpaceVertex* p = s.GetControlPointByIndex(i);
        snap.points.insert(snap.points.end(), {p->x, p->y, p->z});
        snap.weights.push_back(s.GetPointWeight(i));
        snap.temps.push_back(s.GetTempValue_f32(i));
        snap.selection.push_back(s.IsPointSelected(i));
        snap.mask.push_back(s.IsPointMasked(i));
        snap.marks.push_back(s.GetPointMark(i));
        snap.links.push_back(s.GetPoint2DLink(i));
    }
    // A null array becomes an empty vector, so its count is not used to read through a null
    // pointer.
    auto copy = [](const float* a, int n) { return a ? std::vector<float>(a, a + n) : std::vector<float>(); };
    snap.knotsV = copy(s.GetKnotsV(), s.GetKnotCountV());
    snap.knotsU = copy(s.GetKnotsU(), s.GetKnotCountU());
    snap.basisV = copy(s.GetBasisTableV(), s.GetTableSizeV());
    snap.basisU = copy(s.GetBasisTableU(), s.GetTableSizeU());
    // The integers set in these tests convert to float without loss, 0xABCD = 43981 included, as a
    // float holds whole numbers exactly up to 2^24. A new scalar field has to be added here, or a
    // cancel that loses it goes unnoticed.
    snap.scalars = {static_cast<float>(s.storedValue), static_cast<float>(s.surfaceType),
                    static_cast<float>(s.nu), static_cast<float>(s.nv), s.steepness,
                    static_cast<float>(s.order), static_cast<float>(s.wholeSelected),
                    static_cast<float>(s.wholeMasked), static_cast<float>(s.modified),
                    static_cast<float>(s.HasSelection()), static_cast<float>(s.HasMask()),
                    s.boundingMin.x, s.boundingMax.y, s.centre.z, static_cast<float>(s.GetMode()),
                    static_cast<float>(s.GetTableSamplesV()), static_cast<float>(s.GetSurfaceSamplesU()),
                    static_cast<float>(s.GetPointNum()), static_cast<float>(s.HasTempBuffer())};
    return snap;
}

// Gives the surface state beyond its control points, so that a lost array cannot pass for one
// still at its defaults. The selection is made before MaskSelection(), and both flags are updated
// after the arrays have changed. The temp buffer is created before a value goes into it.
void Decorate(CSplineSurface& s) {
    s.storedValue = 0xABCD;
    s.SetPointSelected(3, 1);
    s.SetPointWeight(4, 0.75f);
    s.SetPointMark(5, 2);
    s.SetPoint2DLink(9, 6);
    s.MaskSelection();
    s.UpdateSelectionFlag();
    s.UpdateMaskFlag();
    ASSERT_EQ(s.CreateTempBuffer_f32(), 1);
    s.SetTempValue_f32(7, 1.25f);
}

// The member initialisers read the counters at construction. A named object therefore records the
// counts at that moment, and a later SLiveBlocks() reads them anew for the comparison.
struct SLiveBlocks {
    int engine = EngineHeapState().liveBlocks;
    int points = CClassHeap<CSpaceVertex>::LiveBlocks();
    int surfaces = CClassHeap<CSplineSurface>::LiveBlocks();
    bool operator==(const SLiveBlocks&) const = default;
};

}  // namespace

TEST(CSplineSurfaceEditing, MoveRotateAndScale) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kBezier, 2, 2);
    const CVector3 offset(1, 2, 3);
    surface.Move(&offset);
    EXPECT_TRUE(Same(*surface.GetControlPoint(1, 1), Point(1, 1) + V(1, 2, 3)));

    const CSpaceVertex centre = V(1, 0, 0);
    // Copied by value, because the getter returns a pointer to the point that the next call
    // changes.
    const CSpaceVertex before = *surface.GetControlPoint(1, 1);  // (11, 3, 13)
    const CVector3 up(0, 1, 0);
    // The centre differs from the origin only in x, so 1 comes off x before the turn and goes back
    // on after it: the result is (14, 3, -10).
    surface.Rotate(&up, 90.0f, &centre);
    // (10, 3, 13) from the centre turns to (13, 3, -10).
    EXPECT_TRUE(Near(*surface.GetControlPoint(1, 1), V(1 + before.z, before.y, -(before.x - 1)), 1e-4f));

    // Factors 2, 0, 2: x and z offsets doubled, y kept (not even scaled by s).
    const CSpaceVertex p = *surface.GetControlPoint(0, 1);
    surface.Scale(2, 0, 2, 1, &centre);
    EXPECT_TRUE(Near(*surface.GetControlPoint(0, 1), V(1 + 2 * (p.x - 1), p.y, 2 * p.z), 1e-4f));
    const CSpaceVertex q = *surface.GetControlPoint(0, 1);
    // The fourth argument multiplies the factors that are not zero: 1 * 3 triples the x offset,
    // while y and z have factor 0 and stay put.
    surface.Scale(1, 0, 0, 3, &centre);
    EXPECT_TRUE(Near(*surface.GetControlPoint(0, 1), V(1 + 3 * (q.x - 1), q.y, q.z), 1e-4f));
}

TEST(CSplineSurfaceEditing, CancelRestoresEveryFieldAndArray) {
    for (std::uint8_t type : {CSplineSurface::kBezier, CSplineSurface::kNURBS}) {
        CSplineSurface surface;
        Fill(surface, type, 3, 4);
        Decorate(surface);
        const SSnapshot before = Snap(surface);
        const SLiveBlocks blocks;

        surface.SwitchToMode(2, 0);
        ASSERT_EQ(surface.GetMode(), 2);
        ASSERT_NE(surface.GetBackup(), nullptr);
        // Edits of every kind, the shape included.
        const CVector3 offset(0, 5, 0);
        surface.Move(&offset);
        surface.SetPointSelected(0, 1);
        surface.SetTempValue_f32(7, 9.0f);
        surface.steepness = 3.0f;
        surface.modified = 1;
        // Shrinks the net from 12 points to 4, with the allocation matching nu * nv. The cancel
        // must therefore bring back array sizes and tables, not just copy values into the arrays
        // that are there.
        surface.nu = 2;
        surface.nv = 2;
        surface.AllocateMemForControlPoints(4);
        surface.PrepeareSplineSurfaceData_NURBS();
        surface.CalcBoundingBox();
        // A second backup taken here would hold the edited state, and the cancel below would
        // restore that instead of the original.
        surface.SwitchToMode(2, 1);  // already in mode 2: nothing

        surface.SwitchToMode(1, 0);
        EXPECT_EQ(surface.GetMode(), 1);
        EXPECT_EQ(surface.GetBackup(), nullptr);
        EXPECT_TRUE(Snap(surface) == before) << "type " << int(type);
        EXPECT_TRUE(SLiveBlocks() == blocks);
    }
}

TEST(CSplineSurfaceEditing, CommitKeepsTheEdits) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kBezier, 3, 3);
    Decorate(surface);
    const SLiveBlocks blocks;
    surface.SwitchToMode(1, 0);  // in mode 1: nothing
    surface.SwitchToMode(2, 0);
    const CSpaceVertex moved = V(-5, -5, -5);
    surface.SetControlPoint(1, 1, &moved);
    surface.SetPointWeight(4, 0.5f);
    surface.SwitchToMode(1, 1);
    EXPECT_EQ(surface.GetMode(), 1);
    EXPECT_EQ(surface.GetBackup(), nullptr);
    EXPECT_TRUE(Same(*surface.GetControlPoint(1, 1), moved));
    EXPECT_EQ(surface.GetPointWeight(4), 0.5f);
    // Written before the switch, so the commit has to leave the temp buffer in place as well as
    // the edits.
    EXPECT_EQ(surface.GetTempValue_f32(7), 1.25f);
    EXPECT_TRUE(SLiveBlocks() == blocks);  // the state at entry went with the backup
}

TEST_F(LoggedTest, FailedSwitchIntoEditModeLeavesNothingBehind) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kNURBS, 4, 5);
    Decorate(surface);
    const SSnapshot before = Snap(surface);
    const SLiveBlocks blocks;
    bool switched = false;
    int failures = 0;
    // Fail each allocation of the switch in turn: the backup record, then
    // every array copy.
    for (int pass = 0; !switched && pass < 40; ++pass) {
        // The argument is the number of allocations that still succeed, so pass 0 fails the first
        // one and pass 11 the twelfth. The limit of 40 ends the loop if the switch keeps failing.
        InjectAllocationFailure(pass);
        surface.SwitchToMode(2, 0);
        // Turns the injection off before the checks, and also after the pass that succeeds, where
        // the failure has not been used up.
        InjectAllocationFailure(-1);
        switched = surface.GetMode() == 2;
        if (switched) break;
        ++failures;
        EXPECT_EQ(surface.GetBackup(), nullptr) << "pass " << pass;
        EXPECT_TRUE(Snap(surface) == before) << "pass " << pass;
        EXPECT_TRUE(SLiveBlocks() == blocks) << "pass " << pass;
    }
    EXPECT_TRUE(switched);
    // Passes 0 to 11 fail and pass 12 gets through. Another array in the backup raises this count.
    EXPECT_EQ(failures, 12);  // the record and eleven arrays
    EXPECT_TRUE(Logged("Error: CSplineSurface :: SwitchToMode() = NULL"));
    surface.SwitchToMode(1, 0);
    EXPECT_TRUE(Snap(surface) == before);
}

TEST(CSplineSurfaceEditing, DestructionInEditModeFreesEverything) {
    const SLiveBlocks blocks;
    {
        CSplineSurface surface;
        Fill(surface, CSplineSurface::kBezier, 3, 3);
        Decorate(surface);
        // The surface goes out of scope still in mode 2, so its destructor has to free the backup
        // along with the live arrays.
        surface.SwitchToMode(2, 0);
    }
    EXPECT_TRUE(SLiveBlocks() == blocks);
}

TEST(CSplineSurfaceEditing, CopiesOfASurface) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kNURBS, 3, 4);
    Decorate(surface);
    surface.wholeSelected = 1;
    surface.modified = 1;
    surface.steepness = 2.0f;

    CSplineSurface clone;
    // The target starts with another type, another shape and a temp buffer of its own, so the
    // clone has to replace existing contents.
    Fill(clone, CSplineSurface::kBezier, 2, 2);
    ASSERT_EQ(clone.CreateTempBuffer_f32(), 1);
    clone.SetTempValue_f32(1, 5.0f);
    surface.CloneTo(&clone);
    EXPECT_EQ(clone.surfaceType, CSplineSurface::kNURBS);
    EXPECT_EQ(clone.nu, 3);
    EXPECT_EQ(clone.nv, 4);
    EXPECT_EQ(clone.steepness, 2.0f);
    EXPECT_EQ(clone.storedValue, 0xABCDu);
    EXPECT_EQ(clone.wholeSelected, 1);
    EXPECT_EQ(clone.modified, 1);
    ASSERT_EQ(clone.GetPointNum(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(Same(*clone.GetControlPointByIndex(i), *surface.GetControlPointByIndex(i)));
        // Selection, mask, weights and temp values stay behind: the source has them from
        // Decorate(), the clone has zeros.
        EXPECT_EQ(clone.IsPointSelected(i), 0);
        EXPECT_EQ(clone.IsPointMasked(i), 0);
        EXPECT_EQ(clone.GetPointWeight(i), 0.0f);
        EXPECT_EQ(clone.GetTempValue_f32(i), 0.0f);
    }
    // Prepared: the same surface points.
    for (float a : {0.0f, 0.3f, 1.0f}) {
        CSpaceVertex p;
        CSpaceVertex q;
        surface.GetSurfacePoint(a, 0.6f, &p);
        clone.GetSurfacePoint(a, 0.6f, &q);
        EXPECT_TRUE(Same(p, q));
    }

    // Unlike a clone, a duplicate does not take over the stored value, the whole selection or the
    // modified mark, though it does get its points and tables.
    CSplineSurface duplicate;
    surface.DuplicateSplineSurface(&duplicate);
    EXPECT_EQ(duplicate.storedValue, 0u);
    EXPECT_EQ(duplicate.wholeSelected, 0);
    EXPECT_EQ(duplicate.modified, 0);
    EXPECT_EQ(duplicate.GetPointNum(), 12);
    EXPECT_NE(duplicate.GetBasisTableU(), nullptr);

    EXPECT_EQ(surface.CopyParamsTo(nullptr), nullptr);
}

TEST(CSplineSurfaceEditing, ASurfaceGivenItsModeLeavesItAndCanBeEditedAgain) {
    // A patch replacing its surface hands the new one its mode.
    CSplineSurface old;
    Fill(old, CSplineSurface::kBezier, 3, 3);
    CSplineSurface fresh;
    Fill(fresh, CSplineSurface::kBezier, 3, 3);
    EXPECT_EQ(old.CopyModeTo(nullptr), nullptr);
    old.SwitchToMode(2, 0);
    EXPECT_EQ(old.CopyModeTo(&fresh), &fresh);
    EXPECT_EQ(fresh.GetMode(), 2);
    EXPECT_EQ(fresh.GetBackup(), nullptr);

    // Only the mode was handed over, so there is no backup to drop here. If the switch refused to
    // leave for that reason, fresh would stay in mode 2, where entering again does nothing and
    // takes no backup.
    fresh.SwitchToMode(1, 1);
    EXPECT_EQ(fresh.GetMode(), 1);
    // The next edit takes a backup and can be cancelled.
    fresh.SwitchToMode(2, 0);
    ASSERT_NE(fresh.GetBackup(), nullptr);
    const CSpaceVertex moved = V(1, 1, 1);
    fresh.SetControlPoint(0, 0, &moved);
    fresh.SwitchToMode(1, 0);
    EXPECT_TRUE(Same(*fresh.GetControlPoint(0, 0), Point(0, 0)));
    // The surface old still holds the backup from its own switch, which this cancel drops.
    old.SwitchToMode(1, 0);
}

TEST_F(LoggedTest, CopiesWithoutMemory) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kBezier, 3, 3);
    CSplineSurface other;
    InjectAllocationFailure(0);
    surface.CloneTo(&other);
    EXPECT_TRUE(Logged("Error: CSplineSurface :: CloneTo() = NULL "));
    // A failed copy leaves the target without points rather than with part of a net.
    EXPECT_EQ(other.GetPointNum(), 0);
    InjectAllocationFailure(0);
    surface.DuplicateSplineSurface(&other);
    EXPECT_TRUE(Logged("Error: CSplineSurface :: DuplicateSplineSurface() = NULL "));
    EXPECT_EQ(other.GetPointNum(), 0);
}
