// The spline surface's part of a patch in the object record.
#include <gtest/gtest.h>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "tests/support/BinaryFixtures.h"

namespace {

// Builds a 3 x 4 surface where point i has v = i % 4 and u = i / 4, so point 6 lies at (2, 3, 1).
// The height rises by 0.5 a point, and points 0, 3, 6 and 9 are selected. The counts are set
// before the allocation of 3 * 4 = 12 points, and the points are written only once their arrays
// exist.
void FillSurface(CSplineSurface& s) {
    s.storedValue = 0xA1B2C3D4u;
    s.surfaceType = CSplineSurface::kNURBS;
    s.wholeSelected = 1;
    s.wholeMasked = 0;
    s.steepness = 0.75f;
    s.order = 3;
    s.nu = 3;
    s.nv = 4;
    ASSERT_EQ(s.AllocateMemForControlPoints(12), 1);
    for (int i = 0; i < 12; ++i) {
        CSpaceVertex p;
        p.Set(static_cast<float>(i % 4), 0.5f * static_cast<float>(i), static_cast<float>(i / 4));
        *s.GetControlPointByIndex(i) = p;
        s.SetPointSelected(i, static_cast<std::uint8_t>(i % 3 == 0));
    }
    // Masking takes over the selection as it stands now. Selecting point 1 afterwards makes the
    // two flags differ there, so a record that mixed them up would be noticed.
    s.MaskSelection();
    s.SetPointSelected(1, 1);  // selected but not masked
}

std::string Bytes(const CSplineSurface& s, bool* ok = nullptr) {
    return WrittenBytes([&](CBinaryWriter& out) { return s.WriteRecord(out); }, ok);
}

}  // namespace

TEST(CSplineSurfaceRecord, RoundTripsAndPreparesTheSurface) {
    CSplineSurface surface;
    FillSurface(surface);
    bool ok = false;
    const std::string bytes = Bytes(surface, &ok);
    ASSERT_TRUE(ok);
    // The part before the points takes 17 bytes and each of the 12 points takes 14, which gives
    // 185 in all.
    EXPECT_EQ(bytes.size(), 4u + 3 + 4 + 4 + 2 + 12 * 14);

    CSplineSurface back;
    MemoryReader reader(bytes);
    ASSERT_TRUE(back.ReadRecord(reader.In()));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(back.storedValue, surface.storedValue);
    EXPECT_EQ(back.surfaceType, surface.surfaceType);
    EXPECT_EQ(back.wholeSelected, 1);
    EXPECT_EQ(back.steepness, 0.75f);
    EXPECT_EQ(back.order, 3);
    ASSERT_EQ(back.GetPointNum(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(back.GetControlPointByIndex(i)->y, surface.GetControlPointByIndex(i)->y);
        EXPECT_EQ(back.IsPointSelected(i), surface.IsPointSelected(i));
        EXPECT_EQ(back.IsPointMasked(i), surface.IsPointMasked(i));
    }
    // Prepared: evaluation data and the bounding box.
    EXPECT_NE(back.GetBasisTableU(), nullptr);
    // The highest point is the last one, 0.5 * 11 = 5.5.
    EXPECT_EQ(back.boundingMax.y, 5.5f);
    EXPECT_EQ(Bytes(back), bytes);
}

TEST(CSplineSurfaceRecord, ShortOrMissingPointsFailCleanly) {
    CSplineSurface surface;
    FillSurface(surface);
    const std::string bytes = Bytes(surface);
    // Tries every proper prefix, from no bytes up to one byte short of the full record.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CSplineSurface back;
        MemoryReader reader(bytes.substr(0, cut));
        EXPECT_FALSE(back.ReadRecord(reader.In())) << "cut at " << cut;
    }
    // 255 x 255 points announced by a record that holds a dozen.
    std::string huge = bytes;
    // The fields before the two counts take 4 + 3 + 4 + 4 = 15 bytes, so the counts sit at offsets
    // 15 and 16.
    huge[15] = static_cast<char>(255);
    huge[16] = static_cast<char>(255);
    CSplineSurface back;
    MemoryReader reader(huge);
    EXPECT_FALSE(back.ReadRecord(reader.In()));
    EXPECT_EQ(back.GetPointNum(), 0);

    // A surface without its points is not written.
    CSplineSurface empty;
    empty.nu = 2;
    empty.nv = 2;
    // Starts as true so that the false below must come from the failed write.
    bool ok = true;
    EXPECT_EQ(Bytes(empty, &ok), "");
    EXPECT_FALSE(ok);
}
