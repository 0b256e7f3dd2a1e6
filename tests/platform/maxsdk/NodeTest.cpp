// The scene tree's enumeration, object conversion and material lookups of
// the host stand-in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/maxsdk/Node.h"

namespace {

// Records the names it visits and stops at one of them.
class Recorder : public ITreeEnumProc {
public:
    // An empty stopAt lets the walk run to its end.
    explicit Recorder(std::string stopAt = "") : m_stopAt(std::move(stopAt)) {}
    int callback(INode* node) override {
        // A node without a name reports a null pointer, recorded as "-" so that the visit still
        // shows in the string.
        visited += node->GetName() != nullptr ? node->GetName() : "-";
        // Compares the last character recorded with the first of m_stopAt, so it relies on
        // one-letter names. The '\0' used for an empty m_stopAt matches none of them.
        return visited.back() == (m_stopAt.empty() ? '\0' : m_stopAt[0]) ? 1 : 0;
    }
    std::string visited;

private:
    std::string m_stopAt;
};

// The root holds A and D, and A holds B (with child C) and an unnamed node. The root itself must
// not reach the callback, as the recorded strings begin with A.
TEST(NodeTest, EnumTreeVisitsParentsFirstAndStopsWhenAsked) {
    IScene scene;
    INode* a = scene.GetRootNode()->AddChild("A");
    INode* b = a->AddChild("B");
    b->AddChild("C");
    a->AddChild(std::nullopt);
    scene.GetRootNode()->AddChild("D");
    struct SCase {
        const char* stopAt;
        int result;
        const char* visited;
    };
    // Stopping at D visits as many nodes as the full walk, yet must return 1: the result tells a
    // stop from a normal end.
    const SCase cases[] = {{"", 0, "ABC-D"}, {"B", 1, "AB"}, {"D", 1, "ABC-D"}, {"A", 1, "A"}};
    for (const SCase& c : cases) {
        Recorder recorder(c.stopAt);
        EXPECT_EQ(scene.EnumTree(&recorder), c.result) << c.stopAt;
        EXPECT_EQ(recorder.visited, c.visited) << c.stopAt;
    }
    IScene empty;
    Recorder none;
    EXPECT_EQ(empty.EnumTree(&none), 0);
    EXPECT_EQ(none.visited, "");
}

TEST(NodeTest, ObjectsConvertToTriangleMeshesAsTheirKindAllows) {
    Mesh mesh;
    mesh.verts = {{1, 2, 3}};
    TriObject tri(mesh);
    MeshMakingObject making(mesh);
    DummyObject dummy;
    const Class_ID other(0x10, 0);

    EXPECT_TRUE(tri.CanConvertToType(kTriObjectClassId));
    // A triangle object answers with itself, so there is no temporary to delete here, unlike the
    // conversions of `making` below.
    EXPECT_EQ(tri.ConvertToType(0, kTriObjectClassId), &tri);
    EXPECT_FALSE(tri.CanConvertToType(other));
    EXPECT_EQ(tri.ConvertToType(0, other), nullptr);
    EXPECT_FALSE(dummy.CanConvertToType(kTriObjectClassId));
    EXPECT_EQ(dummy.ConvertToType(0, kTriObjectClassId), nullptr);

    EXPECT_TRUE(making.CanConvertToType(kTriObjectClassId));
    EXPECT_EQ(making.ConvertToType(0, other), nullptr);
    // The live count is shared by the whole class, so the checks compare with its value at this
    // point instead of with zero.
    const int before = MeshMakingObject::LiveTemporaries();
    // Each conversion makes a new object that the caller owns. The two deletes below must bring
    // the count back to where it started.
    Object* first = making.ConvertToType(0, kTriObjectClassId);
    Object* second = making.ConvertToType(0, kTriObjectClassId);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // The cast holds because the conversion asked for kTriObjectClassId.
    EXPECT_EQ(static_cast<TriObject*>(first)->GetMesh().verts, mesh.verts);
    EXPECT_EQ(MeshMakingObject::LiveTemporaries(), before + 2);
    delete first;
    delete second;
    EXPECT_EQ(MeshMakingObject::LiveTemporaries(), before);
}

TEST(NodeTest, NodeKeepsWhatItsMakerSetAndTheTimesItWasAskedAt) {
    TriObject tri;
    StdMat material;
    INode node("N");
    node.SetObject(&tri);
    node.SetMtl(&material);
    node.SetObjTM(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}));
    node.SetNodeTM(Matrix3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}));
    EXPECT_STREQ(node.GetName(), "N");
    // Each getter is asked at its own time (160, 320 and 0), so a time stored under the wrong
    // getter shows up below.
    EXPECT_EQ(node.EvalWorldState(160, TRUE).obj, &tri);
    EXPECT_EQ(node.GetObjTMAfterWSM(320).GetTrans(), Point3(1, 2, 3));
    EXPECT_EQ(node.GetNodeTM(0).Parity(), 1);
    EXPECT_EQ(node.GetMtl(), &material);
    EXPECT_EQ(node.LastEvalTime(), 160);
    EXPECT_EQ(node.LastObjTMTime(), 320);
    EXPECT_EQ(node.LastNodeTMTime(), 0);
    EXPECT_EQ(INode(std::nullopt).GetName(), nullptr);
}

TEST(NodeTest, MaterialSlotsOutsideTheirRangeGiveNull) {
    BitmapTex map("a.tga");
    StdMat standard;
    standard.SetSubTexmap(StdMat::kDiffuseMap, &map);
    standard.SetSubTexmap(StdMat::kMapSlots, &map);  // ignored
    EXPECT_EQ(standard.GetSubTexmap(1), &map);
    // Covers a negative index, the empty neighbours on both sides of slot 1, and the first index
    // past the end.
    for (int slot : {-1, 0, 2, StdMat::kMapSlots}) EXPECT_EQ(standard.GetSubTexmap(slot), nullptr) << slot;
    EXPECT_EQ(standard.NumSubMtls(), 0);

    // Two slots mean indexes 0 and 1. Slot 0 stays null because it was not set, and 2 is already
    // outside.
    MultiMtl multi(2);
    multi.SetSubMtl(1, &standard);
    multi.SetSubMtl(2, &standard);  // ignored
    EXPECT_EQ(multi.NumSubMtls(), 2);
    EXPECT_EQ(multi.GetSubMtl(1), &standard);
    for (int i : {-1, 0, 2}) EXPECT_EQ(multi.GetSubMtl(i), nullptr) << i;
    EXPECT_EQ(multi.ClassID(), kMultiSubMaterialClassId);
    EXPECT_EQ(standard.ClassID(), kStandardMaterialClassId);
    EXPECT_EQ(map.ClassID(), kBitmapTextureClassId);
    EXPECT_STREQ(map.GetMapName(), "a.tga");
}

}  // namespace
