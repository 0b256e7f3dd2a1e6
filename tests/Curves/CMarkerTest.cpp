/*
 * Checks a marker's default values, its direct accessors and its two optional text descriptions.
 * The descriptions are heap copies owned by the marker, with null standing for no text. Setting
 * one replaces the old copy, and a copy that cannot be allocated is logged and leaves null. The
 * description tests use the LoggedTest fixture to read that log, and compare the engine heap's
 * block count before and after.
 */
#include "WJEngine2/Curves/CMarker.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/Curves/CurvesTestSupport.h"

TEST(CMarker, NewMarkerDefaults) {
    CMarker* marker = new CMarker;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(CClassHeap<CMarker>::LiveBlocks(), 1);
    EXPECT_EQ(marker->GetMarkerNum(), 0);
    EXPECT_EQ(marker->GetCachedFirst(), nullptr);
    EXPECT_TRUE(Same(*marker->GetPosition(), V(0, 0, 0)));
    EXPECT_EQ(marker->GetShortDescription(), nullptr);
    EXPECT_EQ(marker->GetLongDescription(), nullptr);
    EXPECT_EQ(marker->m_colored, 0);
    const CColorRGBA* color = marker->GetColor();
    EXPECT_EQ(color->r, 255);
    EXPECT_EQ(color->g, 255);
    EXPECT_EQ(color->b, 255);
    EXPECT_EQ(color->a, 255);
    EXPECT_EQ(marker->m_startPosition, 0);
    EXPECT_EQ(marker->m_checkPoint, 0);
    EXPECT_EQ(marker->m_raceNumber, 255);
    EXPECT_EQ(marker->m_pathFlags, 1);
    EXPECT_EQ(marker->GetPrevNode(), nullptr);
    EXPECT_EQ(marker->GetNextNode(), nullptr);
    EXPECT_EQ(marker->m_markerID, 0u);
    EXPECT_EQ(marker->m_monopolistic, 0);
    EXPECT_EQ(marker->m_selected, 0);
    delete marker;
    EXPECT_EQ(CClassHeap<CMarker>::LiveBlocks(), 0);
}

TEST(CMarker, ColorKeepsAlpha) {
    CMarker marker;
    marker.SetColor(10, 20, 30);
    const CColorRGBA* color = marker.GetColor();
    EXPECT_EQ(color->r, 10);
    EXPECT_EQ(color->g, 20);
    EXPECT_EQ(color->b, 30);
    EXPECT_EQ(color->a, 255);
    marker.GetColor()->a = 7;
    // SetColor takes only three components, so an alpha written through the pointer has to survive
    // it.
    marker.SetColor(1, 2, 3);
    EXPECT_EQ(marker.GetColor()->a, 7);
}

TEST(CMarker, PositionIsTheFieldItself) {
    CMarker marker;
    marker.SetPosition(V(1, 2, 3));
    // Writes through the returned pointer; the change shows up in the next GetPosition because no
    // copy is handed out.
    marker.GetPosition()->z = 9;
    EXPECT_TRUE(Same(*marker.GetPosition(), V(1, 2, 9)));
}

class CMarkerDescriptions : public LoggedTest {};

// Both descriptions behave alike; each case runs on the short and the long one.
TEST_F(CMarkerDescriptions, EmptyOrNullTextRemovesTheDescription) {
    using Get = const char* (CMarker::*)() const;
    using Set = void (CMarker::*)(const char*);
    // Pointers to member functions let one loop body drive both getter and setter pairs.
    const struct {
        Get get;
        Set set;
    } kinds[] = {{&CMarker::GetShortDescription, &CMarker::SetShortDescription},
                 {&CMarker::GetLongDescription, &CMarker::SetLongDescription}};
    // Taken before any marker exists, so the comparison after the loop covers everything the
    // descriptions allocate.
    const int engineBlocks = EngineHeapState().liveBlocks;
    for (const auto& kind : kinds) {
        CMarker marker;
        std::string text = "Start";
        (marker.*kind.set)(text.c_str());
        // Altering the caller's buffer must not alter the description, which shows that the marker
        // holds its own copy.
        text[0] = 'X';
        EXPECT_STREQ((marker.*kind.get)(), "Start");
        (marker.*kind.set)((marker.*kind.get)());  // its own text back
        EXPECT_STREQ((marker.*kind.get)(), "Start");
        (marker.*kind.set)("");
        EXPECT_EQ((marker.*kind.get)(), nullptr);
        (marker.*kind.set)("again");
        (marker.*kind.set)(nullptr);
        EXPECT_EQ((marker.*kind.get)(), nullptr);
        (marker.*kind.set)("kept until the marker goes");
    }
    // Each marker is destroyed at the end of its pass with a text still set, so the destructor
    // must free it for the counts to match.
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
    EXPECT_EQ(Log(), "");
}

TEST_F(CMarkerDescriptions, FailedCopyIsLoggedAndLeavesNoDescription) {
    CMarker marker;
    marker.SetShortDescription("old short");
    marker.SetLongDescription("old long");
    // The next allocation fails. The old text is not kept as a fallback: the getter returns null
    // afterwards, while the other description is unaffected.
    InjectAllocationFailure(0);
    marker.SetShortDescription("new short");
    EXPECT_EQ(marker.GetShortDescription(), nullptr);
    EXPECT_TRUE(Logged("Error: CMarker :: SetShortDescription()"));
    EXPECT_STREQ(marker.GetLongDescription(), "old long");

    // Armed anew so that the long description meets its own failure.
    InjectAllocationFailure(0);
    marker.SetLongDescription("new long");
    EXPECT_EQ(marker.GetLongDescription(), nullptr);
    EXPECT_TRUE(Logged("Error: CMarker :: SetLongDescription()"));
    EXPECT_NE(Log().find("CMarker.cpp Line: "), std::string::npos);
}
