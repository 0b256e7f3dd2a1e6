/*
 * Checks the three element lists that a CPreWorld owns: how elements are appended, looked up,
 * deleted, reported and freed. Three adapter structs give splines, closed contours and quad stamps
 * one static interface, and the typed fixture hands each adapter to the same test bodies as
 * TypeParam. The deletion hook writes into a record that the tests compare afterwards. Live block
 * counts are kept per class and expected to be exactly zero, so anything leaked by an earlier test
 * in the same process would show here too. The last test fills all three lists at once and lets
 * the destructor clear them.
 */
#include "WJEngine2/Curves/CPreWorld.h"

#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

// The three lists of the pre-world behave alike; each typed test runs on all.
struct Splines {
    using Element = CPreWorldSpline;
    // The value the deletion hook must pass for this list; the hook test compares the recorded
    // kinds with it.
    static constexpr CWorld::EElementKind kKind = CWorld::EElementKind::PreWorldSpline;
    static Element* Create(CPreWorld& w) { return w.CreateNewSpline(); }
    static bool Delete(CPreWorld& w, Element* e) { return w.DeleteSpline(e); }
    static Element* Head(const CPreWorld& w) { return w.GetSplineList(); }
    // Count and At are asked of an element, not of the world, so the tests can start them from any
    // place in the list.
    static int Count(const Element* e) { return e->CalcSplineNum(); }
    static Element* At(const Element* e, int i) { return e->GetSpline(i); }
};
struct Contours {
    using Element = CPreWorldClosedContour;
    static constexpr CWorld::EElementKind kKind = CWorld::EElementKind::PreWorldContour;
    static Element* Create(CPreWorld& w) { return w.CreateNewClosedContour(); }
    static bool Delete(CPreWorld& w, Element* e) { return w.DeleteClosedContour(e); }
    static Element* Head(const CPreWorld& w) { return w.GetClosedContourList(); }
    static int Count(const Element* e) { return e->CalcClosedContourNum(); }
    static Element* At(const Element* e, int i) { return e->GetClosedContour(i); }
};
struct Stamps {
    using Element = CPreWorldQuadStamp;
    static constexpr CWorld::EElementKind kKind = CWorld::EElementKind::PreWorldStamp;
    static Element* Create(CPreWorld& w) { return w.CreateNewQuadStamp(); }
    static bool Delete(CPreWorld& w, Element* e) { return w.DeleteQuadStamp(e); }
    static Element* Head(const CPreWorld& w) { return w.GetQuadStampList(); }
    static int Count(const Element* e) { return e->CalcQuadStampNum(); }
    static Element* At(const Element* e, int i) { return e->GetQuadStamp(i); }
};

template <class Kind>
class CPreWorldLists : public ::testing::Test {
protected:
    // Disarms the failure injection, which is not part of the fixture and would otherwise reach
    // into the next test. The world member is destroyed after this, so its cleanup runs with
    // injection off.
    void TearDown() override { InjectAllocationFailure(-1); }

    // Three new elements, in list order.
    std::vector<typename Kind::Element*> MakeThree() {
        // A failed creation would put a null into the vector, so a test that depends on real
        // elements has to check them itself.
        std::vector<typename Kind::Element*> made;
        for (int i = 0; i < 3; ++i) made.push_back(Kind::Create(world));
        return made;
    }

    CPreWorld world;
};

using Kinds = ::testing::Types<Splines, Contours, Stamps>;
TYPED_TEST_SUITE(CPreWorldLists, Kinds);

TYPED_TEST(CPreWorldLists, NewElementsAreAppendedAfterTheFirst) {
    // The fixture is a template, so its members are only found through this->.
    EXPECT_EQ(TypeParam::Head(this->world), nullptr);
    const auto made = this->MakeThree();
    ASSERT_NE(made[0], nullptr);
    EXPECT_EQ(TypeParam::Head(this->world), made[0]);
    // Asked of the last element, the count is still 3: it covers the whole list, not the part from
    // that element on. At likewise counts from the head, though it is asked of the middle element.
    EXPECT_EQ(TypeParam::Count(made[2]), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TypeParam::At(made[1], i), made[i]);
    // Valid indices are 0 to 2; one past the end and a negative index both give null.
    EXPECT_EQ(TypeParam::At(made[0], 3), nullptr);
    EXPECT_EQ(TypeParam::At(made[0], -1), nullptr);
    EXPECT_EQ(made[0]->GetMode(), 1);
}

TYPED_TEST(CPreWorldLists, DeletingMovesTheHeadOnlyWhenTheHeadGoes) {
    auto made = this->MakeThree();
    // A middle element: the head stays.
    EXPECT_TRUE(TypeParam::Delete(this->world, made[1]));
    EXPECT_EQ(TypeParam::Head(this->world), made[0]);
    EXPECT_EQ(TypeParam::Count(made[0]), 2);
    // The head of the rest: the next one becomes the head.
    EXPECT_TRUE(TypeParam::Delete(this->world, made[0]));
    EXPECT_EQ(TypeParam::Head(this->world), made[2]);
    // The new head must lose its link to the freed one, or a walk back to the start would enter
    // freed memory.
    EXPECT_EQ(made[2]->GetPrev(), nullptr);
    // The only one: the list is empty.
    EXPECT_TRUE(TypeParam::Delete(this->world, made[2]));
    EXPECT_EQ(TypeParam::Head(this->world), nullptr);
    EXPECT_EQ(CClassHeap<typename TypeParam::Element>::LiveBlocks(), 0);
}

TYPED_TEST(CPreWorldLists, DeletingTheHeadOfThreeMakesTheSecondTheHead) {
    auto made = this->MakeThree();
    // Here two elements remain, so the new head must be the direct successor; where only one
    // remains, the successor and the last element are the same.
    EXPECT_TRUE(TypeParam::Delete(this->world, made[0]));
    EXPECT_EQ(TypeParam::Head(this->world), made[1]);
    EXPECT_EQ(TypeParam::Count(made[1]), 2);
}

TYPED_TEST(CPreWorldLists, NullAndForeignElementsAreRefusedWithoutChange) {
    EXPECT_FALSE(TypeParam::Delete(this->world, nullptr));
    CPreWorld other;
    typename TypeParam::Element* foreign = TypeParam::Create(other);
    // An empty list refuses every element.
    EXPECT_FALSE(TypeParam::Delete(this->world, foreign));
    auto made = this->MakeThree();
    // With three elements present the refusal rests on membership, no longer on the list being
    // empty.
    EXPECT_FALSE(TypeParam::Delete(this->world, foreign));
    EXPECT_EQ(TypeParam::Head(this->world), made[0]);
    EXPECT_EQ(TypeParam::Count(made[0]), 3);
    // The foreign element must also stay where it is, in the list of its own world.
    EXPECT_EQ(TypeParam::Head(other), foreign);
    EXPECT_EQ(TypeParam::Count(foreign), 1);
}

// What the deletion hook heard: the element, its kind and whether the
// element was still in its list (so not yet freed) when it was told.
template <class Kind>
struct DeletionRecord {
    // Not owned. It must be set before the first deletion, because the hook reads the list through
    // it.
    const CPreWorld* world = nullptr;
    std::vector<const void*> elements;
    std::vector<CWorld::EElementKind> kinds;
    std::vector<bool> stillListed;
    // A static function, so the record has to arrive through the context pointer. The cast of the
    // element back to Kind's type holds because each test deletes from the one list that Kind
    // names.
    static void Hook(void* context, const void* element, CWorld::EElementKind kind) {
        auto* record = static_cast<DeletionRecord*>(context);
        record->elements.push_back(element);
        record->kinds.push_back(kind);
        const typename Kind::Element* head = Kind::Head(*record->world);
        record->stillListed.push_back(head != nullptr &&
                                      head->HasNode(static_cast<const typename Kind::Element*>(element)));
    }
};

TYPED_TEST(CPreWorldLists, EachDeletionIsReportedBeforeTheElementIsFreed) {
    DeletionRecord<TypeParam> record;
    record.world = &this->world;
    this->world.SetElementDeletedHook(&DeletionRecord<TypeParam>::Hook, &record);
    auto made = this->MakeThree();
    ASSERT_TRUE(TypeParam::Delete(this->world, made[1]));
    ASSERT_TRUE(TypeParam::Delete(this->world, made[0]));
    // The elements are freed by now; only their addresses are compared, in order of deletion.
    EXPECT_EQ(record.elements, (std::vector<const void*>{made[1], made[0]}));
    EXPECT_EQ(record.kinds, (std::vector<CWorld::EElementKind>{TypeParam::kKind, TypeParam::kKind}));
    EXPECT_EQ(record.stillListed, (std::vector<bool>{true, true}));

    // Refused deletions tell nothing.
    CPreWorld other;
    EXPECT_FALSE(TypeParam::Delete(this->world, TypeParam::Create(other)));
    EXPECT_FALSE(TypeParam::Delete(this->world, nullptr));
    EXPECT_EQ(record.elements.size(), 2u);
    // Without a hook a deletion still works.
    this->world.SetElementDeletedHook(nullptr, nullptr);
    EXPECT_TRUE(TypeParam::Delete(this->world, made[2]));
    EXPECT_EQ(record.elements.size(), 2u);
}

TYPED_TEST(CPreWorldLists, DestroyingThePreWorldReportsNothing) {
    DeletionRecord<TypeParam> record;
    {
        // The inner block ends the world's life while the record, declared outside it, can still
        // be written to and checked.
        CPreWorld doomed;
        record.world = &doomed;
        doomed.SetElementDeletedHook(&DeletionRecord<TypeParam>::Hook, &record);
        for (int i = 0; i < 2; ++i) ASSERT_NE(TypeParam::Create(doomed), nullptr);
    }
    EXPECT_TRUE(record.elements.empty());
}

TYPED_TEST(CPreWorldLists, AFailedAllocationLeavesTheListAsItWas) {
    // Zero makes the very next allocation fail, and only that one: the creation after the refused
    // one succeeds without disarming.
    InjectAllocationFailure(0);
    EXPECT_EQ(TypeParam::Create(this->world), nullptr);
    EXPECT_EQ(TypeParam::Head(this->world), nullptr);
    auto* first = TypeParam::Create(this->world);
    InjectAllocationFailure(0);
    EXPECT_EQ(TypeParam::Create(this->world), nullptr);
    EXPECT_EQ(TypeParam::Count(first), 1);
    // The second failure meets a list that has an element, whose next link must not be left
    // pointing at something never made.
    EXPECT_EQ(first->GetNext(), nullptr);
}

}  // namespace

TEST(CPreWorld, DestroyingThePreWorldFreesEveryElementWithItsLinesAndBlocks) {
    {
        CPreWorld world;
        for (int i = 0; i < 2; ++i) {
            CPreWorldSpline* spline = world.CreateNewSpline();
            ASSERT_NE(spline, nullptr);
            spline->CreateNewLine()->AddNewPoint(1, 2, 3);
            spline->CreateNewSplBlock();
            // The side lines are plain allocations handed to the spline, which has to delete them
            // itself; the zero count of lines at the end covers them.
            spline->sideLine1 = new CLine;
            spline->sideLine2 = new CLine;
            CPreWorldClosedContour* contour = world.CreateNewClosedContour();
            contour->CreateNewLine();
            contour->CreateNewLine();
            CPreWorldQuadStamp* stamp = world.CreateNewQuadStamp();
            stamp->AddOutlinePoints(stamp->CreateNewLine());
        }
        // Each round makes 1 spline line, 2 side lines, 2 contour lines and 1 stamp line, so two
        // rounds make 12.
        EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 12);
    }
    EXPECT_EQ(CClassHeap<CPreWorldSpline>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPreWorldSplineBlock>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPreWorldClosedContour>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPreWorldQuadStamp>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CSpaceVertex>::LiveBlocks(), 0);
}
