// The node lists of the scene elements, run over every class that has one:
// the cached lists of lights, markers and scene cameras, and the uncached
// terrain element lists of dam roads, mountains, plateaus, tunnels and water.
#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Curves/CWater.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

// ---- Cached lists ------------------------------------------------------------

struct LightList {
    using T = CLight;
    // Adapter that gives the differently named list calls of each class common names, so that one
    // test body can serve them all. Num reads the count cached in the node, while Calc counts the
    // linked nodes afresh; the two differ after a delete until the caches are refreshed.
    static int Num(const T* n) { return n->GetLightNum(); }
    static int Calc(const T* n) { return n->CalcLightNum(); }
    static T* At(const T* n, int i) { return n->GetLight(i); }
    static bool Delete(T* n, T* x) { return n->DeleteLight(x); }
};
struct MarkerList {
    using T = CMarker;
    static int Num(const T* n) { return n->GetMarkerNum(); }
    static int Calc(const T* n) { return n->CalcMarkerNum(); }
    static T* At(const T* n, int i) { return n->GetMarker(i); }
    static bool Delete(T* n, T* x) { return n->DeleteMarker(x); }
};
struct SceneCameraList {
    using T = CSceneCamera;
    static int Num(const T* n) { return n->GetSceneCameraNum(); }
    static int Calc(const T* n) { return n->CalcSceneCameraNum(); }
    static T* At(const T* n, int i) { return n->GetSceneCamera(i); }
    static bool Delete(T* n, T* x) { return n->DeleteSceneCamera(x); }
};

// L is one of the adapters above. Calls whose names are the same in every class, such as AddNew
// and RefreshListCache, are made directly on its node type T.
template <class L>
class CachedList : public ::testing::Test {
protected:
    using T = typename L::T;

    void TearDown() override {
        // Switched off first, so that a failure still pending from one test cannot reach the next.
        // The heap count is shared by all nodes of the class, so every test must free what it
        // made.
        InjectAllocationFailure(-1);
        EXPECT_EQ(CClassHeap<T>::LiveBlocks(), 0) << "a node was not freed";
    }

    // A list of n nodes made as the world makes it: a first node of its own,
    // the others appended through it.
    static std::vector<T*> Make(int n) {
        std::vector<T*> nodes{new T};
        for (int i = 1; i < n; ++i) nodes.push_back(nodes[0]->AddNew());
        return nodes;
    }
    // Takes any node and goes back to the first before it deletes. The next link is read before
    // the delete because the node is gone afterwards.
    static void Free(T* anyNode) {
        if (anyNode == nullptr) return;
        T* node = anyNode->FindFirst();
        while (node != nullptr) {
            T* next = node->GetNextNode();
            delete node;
            node = next;
        }
    }
    // Every node holds its own copy of the count and of the first pointer, so checking just one
    // node would miss a partial refresh.
    static void ExpectCaches(const std::vector<T*>& nodes, int count, T* first) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(L::Num(nodes[i]), count) << "node " << i;
            EXPECT_EQ(nodes[i]->GetCachedFirst(), first) << "node " << i;
        }
    }
};

using CachedListTypes = ::testing::Types<LightList, MarkerList, SceneCameraList>;
TYPED_TEST_SUITE(CachedList, CachedListTypes);

TYPED_TEST(CachedList, AppendRefreshesEveryNode) {
    using L = TypeParam;
    auto nodes = this->Make(1);
    EXPECT_EQ(L::Num(nodes[0]), 0);  // a lone first node has never been refreshed
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(nodes.back()->AddNew());  // through any node
        ASSERT_NE(nodes.back(), nullptr);
    }
    // Adding a node refreshes the nodes already in the list as well as the new one: all four now
    // say 4.
    this->ExpectCaches(nodes, 4, nodes[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(L::At(nodes[3], i), nodes[i]) << i;
        EXPECT_EQ(nodes[i]->GetFirst(), nodes[0]);
        EXPECT_EQ(nodes[i]->FindFirst(), nodes[0]);
        EXPECT_EQ(nodes[i]->FindLast(), nodes[3]);
        EXPECT_EQ(L::Calc(nodes[i]), 4);
    }
    EXPECT_EQ(nodes[2]->GetPrevNode(), nodes[1]);
    EXPECT_EQ(L::At(nodes[0], 4), nullptr);
    EXPECT_EQ(L::At(nodes[0], -1), nullptr);
    this->Free(nodes[0]);
}

TYPED_TEST(CachedList, LookUpIsBoundedByTheCacheOfTheNodeAsked) {
    using L = TypeParam;
    using T = typename L::T;
    auto nodes = this->Make(3);
    // A node that was linked in by hand and never refreshed knows no list.
    T* lone = new T;
    // Both links are set by hand because no list call does it here. Counting follows the links and
    // finds 4 nodes, but the lookup through the new node fails even for index 0, since its own
    // cached count is still 0.
    nodes[2]->SetNextNode(lone);
    lone->SetPrevNode(nodes[2]);
    EXPECT_EQ(L::At(lone, 0), nullptr);
    EXPECT_EQ(L::At(nodes[0], 3), nullptr);  // cache still says 3
    EXPECT_EQ(L::Calc(nodes[0]), 4);
    // Refreshing through the first node also reaches the one linked by hand, which can then look
    // up itself at index 3.
    nodes[0]->RefreshListCache();
    EXPECT_EQ(L::At(lone, 3), lone);
    EXPECT_EQ(lone->GetCachedFirst(), nodes[0]);
    this->Free(nodes[0]);
}

TYPED_TEST(CachedList, DeleteLeavesTheCachesToTheRefresh) {
    using L = TypeParam;
    auto nodes = this->Make(4);
    ASSERT_TRUE(L::Delete(nodes[0], nodes[2]));
    // The vector must drop the freed node too, so that its indices match the list again: nodes[2]
    // is now the former fourth node.
    nodes.erase(nodes.begin() + 2);
    this->ExpectCaches(nodes, 4, nodes[0]);  // stale until refreshed
    EXPECT_EQ(L::Calc(nodes[0]), 3);
    EXPECT_EQ(nodes[1]->GetNextNode(), nodes[2]);
    EXPECT_EQ(nodes[2]->GetPrevNode(), nodes[1]);
    EXPECT_EQ(L::At(nodes[0], 2), nodes[2]);
    EXPECT_EQ(L::At(nodes[0], 3), nullptr);  // within the stale count, past the end
    // The refresh may start at any node, here the last, and still corrects all of them.
    nodes[2]->RefreshListCache();
    this->ExpectCaches(nodes, 3, nodes[0]);
    this->Free(nodes[0]);
}

TYPED_TEST(CachedList, DeletingTheFirstNodeMovesTheFirstOnRefresh) {
    using L = TypeParam;
    auto nodes = this->Make(3);
    ASSERT_TRUE(L::Delete(nodes[1], nodes[0]));
    nodes.erase(nodes.begin());
    EXPECT_EQ(nodes[0]->GetPrevNode(), nullptr);
    // GetFirst already gives the new first node, before any refresh has run.
    EXPECT_EQ(nodes[1]->GetFirst(), nodes[0]);
    nodes[0]->RefreshListCache();
    this->ExpectCaches(nodes, 2, nodes[0]);
    // The node a call runs on may delete itself.
    ASSERT_TRUE(L::Delete(nodes[1], nodes[1]));
    EXPECT_EQ(nodes[0]->GetNextNode(), nullptr);
    this->Free(nodes[0]);
}

TYPED_TEST(CachedList, DeleteRefusesNullAndNodesOfAnotherList) {
    using L = TypeParam;
    auto mine = this->Make(2);
    auto other = this->Make(2);
    // A node is deleted only if it is found in the list of the node asked. Refusing leaves both
    // lists linked as they were, with 2 + 2 = 4 live nodes.
    EXPECT_FALSE(L::Delete(mine[0], nullptr));
    EXPECT_FALSE(L::Delete(mine[0], other[1]));
    EXPECT_EQ(L::Calc(mine[0]), 2);
    EXPECT_EQ(L::Calc(other[0]), 2);
    EXPECT_EQ(other[0]->GetNextNode(), other[1]);
    EXPECT_EQ(CClassHeap<typename L::T>::LiveBlocks(), 4);
    this->Free(mine[0]);
    this->Free(other[0]);
}

TYPED_TEST(CachedList, AppendThatCannotAllocateChangesNothing) {
    using L = TypeParam;
    auto nodes = this->Make(2);
    // The injected failure is used up by one allocation, which is why the second AddNew below
    // succeeds without switching it off. After the failed call the links and caches are unchanged,
    // so the list then grows from 2 to 3.
    InjectAllocationFailure(0);
    EXPECT_EQ(nodes[0]->AddNew(), nullptr);
    EXPECT_EQ(nodes[1]->GetNextNode(), nullptr);
    this->ExpectCaches(nodes, 2, nodes[0]);
    EXPECT_NE(nodes[1]->AddNew(), nullptr);
    EXPECT_EQ(L::Num(nodes[0]), 3);
    this->Free(nodes[0]);
}

TYPED_TEST(CachedList, MonopolisticModeFollowsTheSelectionInModeOne) {
    using T = typename TypeParam::T;
    struct Case {
        int mode;
        std::uint8_t selected;
        std::uint8_t member;
    };
    // Mode 1 makes a node a member if it is selected, and any nonzero selection such as 3 becomes
    // 1. Mode 2 takes the node even when it is not selected. The other modes tried, 0, 3 and -1,
    // clear the membership of a selected node.
    const Case cases[] = {{1, 0, 0}, {1, 3, 1}, {2, 0, 1}, {0, 1, 0}, {3, 1, 0}, {-1, 1, 0}};
    for (const Case& c : cases) {
        T node;
        // 7 is not a possible result, so a mode that left the field untouched would fail the test.
        node.m_monopolistic = 7;
        node.m_selected = c.selected;
        node.SetMonopolisticMode(c.mode);
        EXPECT_EQ(node.m_monopolistic, c.member) << "mode " << c.mode << " selected " << int(c.selected);
    }
}

// ---- Terrain element lists ---------------------------------------------------

struct DamRoadList {
    using T = CDamRoad;
    // There is no Num in the terrain adapters, because these lists are counted by walking them.
    // OwnFieldsZero covers the fields that differ from class to class; those common to all five
    // are checked in the test itself.
    static int Calc(const T* n) { return n->CalcDamRoadNum(); }
    static T* At(const T* n, int i) { return n->GetDamRoad(i); }
    static bool Delete(T* n, T* x) { return n->DeleteDamRoad(x); }
    static bool OwnFieldsZero(const T* n) {
        return n->m_elementID == 0 && n->m_flag == 0 && n->m_patchID == 0 && n->m_damRoadNum == 0 &&
               n->m_combineMark == 0;
    }
};
struct MountainList {
    using T = CMountain;
    static int Calc(const T* n) { return n->CalcMountainNum(); }
    static T* At(const T* n, int i) { return n->GetMountain(i); }
    static bool Delete(T* n, T* x) { return n->DeleteMountain(x); }
    static bool OwnFieldsZero(const T* n) { return n->m_elementID == 0 && n->m_mountainNum == 0; }
};
struct PlateauList {
    using T = CPlateau;
    static int Calc(const T* n) { return n->CalcPlateauNum(); }
    static T* At(const T* n, int i) { return n->GetPlateau(i); }
    static bool Delete(T* n, T* x) { return n->DeletePlateau(x); }
    static bool OwnFieldsZero(const T* n) {
        return n->m_elementID == 0 && n->m_flag1 == 0 && n->m_counter == 0 && n->m_flag2 == 0 &&
               n->m_patchID == 0 && n->m_sidePatchID == 0 && n->m_plateauNum == 0 && n->m_rebuildMark == 0;
    }
};
struct TunnelList {
    using T = CTunnel;
    static int Calc(const T* n) { return n->CalcTunnelNum(); }
    static T* At(const T* n, int i) { return n->GetTunnel(i); }
    static bool Delete(T* n, T* x) { return n->DeleteTunnel(x); }
    static bool OwnFieldsZero(const T* n) {
        return n->m_elementID == 0 && n->m_patchID1 == 0 && n->m_patchID2 == 0 && n->m_tunnelNum == 0;
    }
};
struct WaterList {
    using T = CWater;
    static int Calc(const T* n) { return n->CalcWaterNum(); }
    static T* At(const T* n, int i) { return n->GetWater(i); }
    static bool Delete(T* n, T* x) { return n->DeleteWater(x); }
    static bool OwnFieldsZero(const T* n) {
        return n->m_elementID == 0 && n->m_flag1 == 0 && n->m_flag2 == 0 && n->m_patchID1 == 0 &&
               n->m_patchID2 == 0 && n->m_patchID3 == 0 && n->m_waterNum == 0 && n->m_rebuildMark == 0;
    }
};

template <class L>
class TerrainList : public ::testing::Test {
protected:
    using T = typename L::T;

    // Records and their ID arrays are counted on different heaps. The engine heap may already hold
    // blocks when a test starts, so its count is compared with this starting value, whereas the
    // class heap has to be back at 0.
    void SetUp() override { m_engineBlocks = EngineHeapState().liveBlocks; }
    void TearDown() override {
        InjectAllocationFailure(-1);
        EXPECT_EQ(CClassHeap<T>::LiveBlocks(), 0) << "a record was not freed";
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks) << "an ID array was not freed";
    }

    static std::vector<T*> Make(int n) {
        std::vector<T*> nodes{new T};
        // Nodes are always added through the first one and still land at the end, so the vector is
        // in list order. The results are not checked here.
        for (int i = 1; i < n; ++i) nodes.push_back(nodes[0]->AddNew());
        return nodes;
    }
    // Deleting a record also releases its ID arrays, so no separate call is needed for them.
    static void Free(T* anyNode) {
        if (anyNode == nullptr) return;
        T* node = anyNode->GetFirst();
        while (node != nullptr) {
            T* next = node->GetNext();
            delete node;
            node = next;
        }
    }

private:
    int m_engineBlocks = 0;
};

using TerrainListTypes = ::testing::Types<DamRoadList, MountainList, PlateauList, TunnelList, WaterList>;
TYPED_TEST_SUITE(TerrainList, TerrainListTypes);

TYPED_TEST(TerrainList, NewRecordIsEmpty) {
    using L = TypeParam;
    typename L::T* record = new typename L::T;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(CClassHeap<typename L::T>::LiveBlocks(), 1);
    EXPECT_EQ(record->m_object, nullptr);
    EXPECT_EQ(record->m_patchIDs, nullptr);
    EXPECT_EQ(record->m_patchObjectIDs, nullptr);
    EXPECT_EQ(record->m_polygonIDs, nullptr);
    EXPECT_EQ(record->m_patchCapacity + record->m_patchFill + record->m_polygonCapacity + record->m_polygonFill, 0);
    EXPECT_TRUE(L::OwnFieldsZero(record));
    EXPECT_EQ(record->GetPrevNode(), nullptr);
    EXPECT_EQ(record->GetNext(), nullptr);
    // The count includes the record asked, so a lone record gives 1. A lone node of the cached
    // lists reports 0 until it is refreshed.
    EXPECT_EQ(L::Calc(record), 1);
    delete record;
}

TYPED_TEST(TerrainList, CountsAndPositionsFromAnyNode) {
    using L = TypeParam;
    auto nodes = this->Make(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nodes[i], nullptr);
        EXPECT_EQ(L::Calc(nodes[i]), 3) << i;
        EXPECT_EQ(nodes[i]->GetFirst(), nodes[0]);
        EXPECT_EQ(nodes[i]->GetLast(), nodes[2]);
        EXPECT_EQ(L::At(nodes[2], i), nodes[i]);
    }
    EXPECT_EQ(nodes[0]->GetNext(), nodes[1]);
    // Positions run from 0 to 2 whichever node is asked, and anything outside gives null.
    EXPECT_EQ(L::At(nodes[0], 3), nullptr);
    EXPECT_EQ(L::At(nodes[0], -1), nullptr);
    this->Free(nodes[0]);
}

TYPED_TEST(TerrainList, DeleteFirstLeavesTheSecondFirst) {
    using L = TypeParam;
    auto nodes = this->Make(3);
    // Arrays of the deleted record go with it.
    ASSERT_EQ(nodes[0]->AllocateMemForPatchID(4), 1);
    ASSERT_EQ(nodes[0]->AllocateMemForPolygonID(4), 1);
    ASSERT_TRUE(L::Delete(nodes[1], nodes[0]));
    // With no caches involved, the remaining nodes give the right first node and count straight
    // after the delete.
    EXPECT_EQ(nodes[2]->GetFirst(), nodes[1]);
    EXPECT_EQ(nodes[1]->GetPrevNode(), nullptr);
    EXPECT_EQ(L::Calc(nodes[2]), 2);
    // The last one, through itself.
    ASSERT_TRUE(L::Delete(nodes[2], nodes[2]));
    EXPECT_EQ(nodes[1]->GetNext(), nullptr);
    EXPECT_EQ(L::Calc(nodes[1]), 1);
    this->Free(nodes[1]);
}

TYPED_TEST(TerrainList, DeleteRefusesNullAndRecordsOfAnotherList) {
    using L = TypeParam;
    auto mine = this->Make(2);
    auto other = this->Make(1);
    EXPECT_FALSE(L::Delete(mine[0], nullptr));
    // The foreign record survives: 2 + 1 = 3 records are still live, and each list has to be freed
    // on its own.
    EXPECT_FALSE(L::Delete(mine[0], other[0]));
    EXPECT_EQ(L::Calc(mine[1]), 2);
    EXPECT_EQ(CClassHeap<typename L::T>::LiveBlocks(), 3);
    this->Free(mine[0]);
    this->Free(other[0]);
}

TYPED_TEST(TerrainList, AppendThatCannotAllocateGivesNull) {
    using L = TypeParam;
    auto nodes = this->Make(2);
    // Set only after the two nodes exist, so it is the third allocation that fails. The last node
    // must still end the list, with no half-linked record behind it.
    InjectAllocationFailure(0);
    EXPECT_EQ(nodes[0]->AddNew(), nullptr);
    EXPECT_EQ(L::Calc(nodes[0]), 2);
    EXPECT_EQ(nodes[1]->GetNext(), nullptr);
    this->Free(nodes[0]);
}

}  // namespace
