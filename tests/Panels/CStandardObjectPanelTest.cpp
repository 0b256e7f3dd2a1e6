// The five standard object panels on the main frame, one table over the
// family: the preview object built at start and replaced at every change,
// apply, cancel and release, the fields' clamps and the trackbar rules, the
// cylinder's caps, a refused build, and the document's switch and close.
#include "WJEdit2/Panels/CDlgBox.h"
#include "WJEdit2/Panels/CDlgCone.h"
#include "WJEdit2/Panels/CDlgCylinder.h"
#include "WJEdit2/Panels/CDlgPlane.h"
#include "WJEdit2/Panels/CDlgSphere.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Modelling/CCylinderTool.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

using Words = std::vector<std::int32_t>;

// A typed value and what the field then shows; trackbar -1: not checked.
struct FieldCase {
    // Id of the edit control that is typed into and then read back.
    int field;
    const char* typed;
    const char* shown;
    int trackbar;
    // Where the trackbar must stand after the typing, also when the typed number lies beyond the
    // trackbar's reach.
    int position;
};
// A trackbar moved and what its field then shows.
struct ScrollCase {
    int trackbar;
    int position;
    // Id of the edit control that must follow the trackbar.
    int field;
    const char* shown;
};

// A row gives the shared tests one panel's class, tool number, control ids and cases. The ids hold
// within one panel only: 1215 is a segment count here but a length in CylinderRow.
struct BoxRow {
    using Panel = CDlgBox;
    static constexpr int kTool = 32;
    // A length field and, below it, its trackbar. The shared tests type 2 into the field and move
    // the trackbar to 30, so both must be accepted values.
    static constexpr int kSize = 1210;
    static constexpr int kSizeBar = 1209;
    // A count field that must take 5, which the shared tests type to force a rebuild.
    static constexpr int kCount = 1215;
    // The order matters: "abc" shows 7 because the row before left 7 there. Counts may exceed the
    // trackbar: 40 stays 40 with the trackbar at its end, and 100000 is held at 1024.
    static std::vector<FieldCase> Fields() {
        return {{1210, "-3", "0.0000", 1209, 0},
                {1211, "2.5", "2.5000", 1212, 25},
                {1215, "40", "40", 1125, 100},
                {1215, "100000", "1024", 1125, 100},
                {1215, "2", "2", 1125, 6},
                {1216, "16", "16", 1126, 99},
                {1217, "7.8", "7", 1127, 39},
                {1217, "abc", "7", 1127, 39}};
    }
    // The two directions are not exact inverses. Scrolling to 20 shows 3 and to 100 shows 16,
    // while typing 2 puts the trackbar at 6 and typing 16 puts it at 99. Lengths move by tenths:
    // 25 gives 2.5.
    static std::vector<ScrollCase> Scrolls() {
        return {{1125, 20, 1215, "3"}, {1125, 99, 1215, "15"}, {1125, 100, 1215, "16"}, {1209, 25, 1210, "2.5000"}};
    }
};
// The sphere's counts start at 3, so a typed 2 becomes 3 with the trackbar at 0, and trackbar
// position 0 shows 3.
struct SphereRow {
    using Panel = CDlgSphere;
    static constexpr int kTool = 33;
    static constexpr int kSize = 1007;
    static constexpr int kSizeBar = 1212;
    static constexpr int kCount = 1008;
    static std::vector<FieldCase> Fields() {
        return {{1007, "-3", "0.0000", 1212, 0}, {1008, "2", "3", 1213, 0}, {1009, "7.8", "7", 1214, 13}};
    }
    static std::vector<ScrollCase> Scrolls() { return {{1213, 100, 1008, "32"}, {1214, 0, 1009, "3"}}; }
};
struct CylinderRow {
    using Panel = CDlgCylinder;
    static constexpr int kTool = 34;
    static constexpr int kSize = 1215;
    static constexpr int kSizeBar = 1214;
    static constexpr int kCount = 1220;
    // A typed 1.9 ends at the lower limit 2, not at 1. The 7 left from 7.8 fits a range of 1 to
    // 32: 6 of 31 steps is 19.35 percent, cut to 19.
    static std::vector<FieldCase> Fields() {
        return {{1216, "-3", "0.0000", 1217, 0}, {1220, "1.9", "2", 1221, 0}, {1218, "7.8", "7", 1219, 19}};
    }
    static std::vector<ScrollCase> Scrolls() { return {{1221, 100, 1220, "32"}, {1223, 50, 1222, "16"}}; }
};
// Id 1220 is the size trackbar here, but the count field in CylinderRow, so ids cannot be carried
// from one row to another.
struct ConeRow {
    using Panel = CDlgCone;
    static constexpr int kTool = 35;
    static constexpr int kSize = 1219;
    static constexpr int kSizeBar = 1220;
    static constexpr int kCount = 1223;
    // The two counts have different lower limits: 1223 is raised from 1 to 2, while 1227 goes down
    // to 1 when its trackbar is at 0.
    static std::vector<FieldCase> Fields() {
        return {{1217, "-3", "0.0000", 1218, 0}, {1223, "1", "2", 1224, 0}, {1227, "7.8", "7", 1228, 19}};
    }
    static std::vector<ScrollCase> Scrolls() { return {{1224, 100, 1223, "32"}, {1228, 0, 1227, "1"}}; }
};
struct PlaneRow {
    using Panel = CDlgPlane;
    static constexpr int kTool = 36;
    static constexpr int kSize = 1226;
    static constexpr int kSizeBar = 1222;
    static constexpr int kCount = 1009;
    static std::vector<FieldCase> Fields() {
        return {{1226, "-3", "0.0000", 1222, 0}, {1010, "0", "1", 1225, 0}, {1009, "7.8", "7", 1224, 19}};
    }
    // Trackbar 1223 drives a length, shown with four decimals, and 1224 a count, shown whole. The
    // same position 100 therefore gives 10.0000 in one and 32 in the other.
    static std::vector<ScrollCase> Scrolls() { return {{1223, 100, 1008, "10.0000"}, {1224, 100, 1009, "32"}}; }
};

// The base class depends on Row, so its members are not found by plain name and the shared tests
// must write this-> before them.
template <class Row>
class StandardObjectPanelTest : public ToolPanelTest<typename Row::Panel, Row::kTool> {
protected:
    int Objects() const { return this->m_engine->world->GetWJObjectNum(); }
    // Reads the flag from patch 0, so the object must not be null and must have a patch.
    static bool Temporary(const CWJObject* object) {
        return const_cast<CWJObject*>(object)->GetPatch(0)->m_temporary != 0;
    }
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    void Start() {
        this->m_container->ShowPanel(Row::kTool, 1);
        this->Press(Row::Panel::kStart);
        ASSERT_EQ(this->m_panel->GetRunState(), 2);
    }
};

using Rows = ::testing::Types<BoxRow, SphereRow, CylinderRow, ConeRow, PlaneRow>;
// Runs each TYPED_TEST once per row. A further panel of this family joins by adding its row to
// Rows.
TYPED_TEST_SUITE(StandardObjectPanelTest, Rows);

// Three runs on one panel, ended in turn by apply, by cancel and by the release when another panel
// is shown. The world starts empty, so the counts cover built objects alone.
TYPED_TEST(StandardObjectPanelTest, EveryChangeReplacesTheOnePreviewUntilApplyOrCancel) {
    this->m_container->ShowPanel(TypeParam::kTool, 1);
    EXPECT_EQ(this->ButtonWords(), (Words{0, 2, 2, 0, 0}));
    EXPECT_FALSE(this->Control(TypeParam::kSize)->IsEnabled()) << "fields wait for start";
    this->Start();
    EXPECT_EQ(this->ButtonWords(), (Words{1, 0, 0, 0, 0}));
    ASSERT_EQ(this->Objects(), 1);
    CWJObject* first = this->m_panel->GetPreview();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(this->Temporary(first));
    EXPECT_TRUE(this->m_doc->IsModified());

    // Three ways to change a value: a typed length, a moved trackbar and a typed count. They work
    // only within a run, as the fields are grey before start.
    const std::vector<std::function<void()>> changes = {
        [&] { this->Type(TypeParam::kSize, "2"); },
        [&] { this->Scroll(TypeParam::kSizeBar, 30); },
        [&] { this->Type(TypeParam::kCount, "5"); },
    };
    for (const auto& change : changes) {
        // Cleared before each change, so the check below proves that this very change marked the
        // document and not an earlier one.
        this->m_doc->Modify(false);
        change();
        EXPECT_EQ(this->Objects(), 1);
        ASSERT_NE(this->m_panel->GetPreview(), nullptr);
        EXPECT_TRUE(this->Temporary(this->m_panel->GetPreview()));
        EXPECT_TRUE(this->m_doc->IsModified());
    }
    // Read before apply, because the panel forgets its preview there. The object itself lives on
    // with its temporary flag cleared, so the pointer stays good for the later checks.
    CWJObject* kept = this->m_panel->GetPreview();
    this->Press(CToolPanel::kApply);
    EXPECT_EQ(this->m_panel->GetPreview(), nullptr);
    EXPECT_FALSE(this->Temporary(kept));
    EXPECT_EQ(this->ButtonWords(), (Words{0, 2, 2, 0, 0}));
    EXPECT_FALSE(this->Control(TypeParam::kSize)->IsEnabled());

    this->Press(TypeParam::Panel::kStart);
    EXPECT_EQ(this->Objects(), 2) << "a new run builds a new object beside the applied one";
    this->Press(CToolPanel::kCancel);
    EXPECT_EQ(this->Objects(), 1);
    // The list starts with the applied object, so cancel removed the second run's preview and not
    // the first run's result.
    EXPECT_EQ(this->m_engine->world->GetWJObjectList(), kept);

    this->Press(TypeParam::Panel::kStart);
    // Taken before the switch for the same reason as above. The count of 2 is the applied object
    // plus this one, which the release keeps.
    CWJObject* released = this->m_panel->GetPreview();
    this->m_container->ShowPanel(10, 1);  // another panel: the release applies
    EXPECT_EQ(this->Objects(), 2);
    EXPECT_FALSE(this->Temporary(released));
    EXPECT_EQ(this->m_panel->GetPreview(), nullptr);
}

// The draw passes take an object only for the shaders its render set uses;
// the engine's buffer management never builds a set for an object it has not
// seen drawn.
TYPED_TEST(StandardObjectPanelTest, EveryObjectBuiltIsReadyForTheDrawPasses) {
    // False for a null object or an unprepared render set. Otherwise a single shader code in use
    // is enough.
    const auto drawable = [](CWJObject* object) {
        if (object == nullptr || object->m_renderSetPrepared == 0) return false;
        for (int i = 0; i < kShaderCodeCount; ++i)
            if (object->IsShaderUsed(i) != 0) return true;
        return false;
    };
    this->Start();
    EXPECT_TRUE(drawable(this->m_panel->GetPreview())) << "first preview";
    // The rebuild makes a new object, so being ready has to be established again and does not
    // carry over from the first preview.
    this->Type(TypeParam::kCount, "5");
    CWJObject* applied = this->m_panel->GetPreview();
    EXPECT_TRUE(drawable(applied)) << "rebuilt preview";
    this->Press(CToolPanel::kApply);
    EXPECT_TRUE(drawable(applied)) << "applied";

    this->Press(TypeParam::Panel::kStart);
    // This run rebuilds through a trackbar instead of typing, then ends by the release instead of
    // the apply button.
    this->Scroll(TypeParam::kSizeBar, 30);
    CWJObject* released = this->m_panel->GetPreview();
    this->m_container->ShowPanel(10, 1);
    EXPECT_TRUE(drawable(released)) << "applied by the release";
}

// The cases share one run and follow each other on the same controls, so a case can rest on the
// value left by an earlier one. The final count shows that the whole series left a single preview.
TYPED_TEST(StandardObjectPanelTest, TypedValuesAndTrackbarsFollowTheRules) {
    this->Start();
    for (const FieldCase& c : TypeParam::Fields()) {
        this->Type(c.field, c.typed);
        EXPECT_EQ(this->Text(c.field), c.shown) << c.field << " typed " << c.typed;
        EXPECT_EQ(this->Position(c.trackbar), c.position) << c.field << " typed " << c.typed;
    }
    for (const ScrollCase& c : TypeParam::Scrolls()) {
        this->Scroll(c.trackbar, c.position);
        EXPECT_EQ(this->Text(c.field), c.shown) << c.trackbar << " at " << c.position;
    }
    EXPECT_EQ(this->Objects(), 1);
}

TYPED_TEST(StandardObjectPanelTest, WithoutADocumentTheButtonsDoNothing) {
    this->m_container->ShowPanel(TypeParam::kTool, 1);
    this->m_panel->SetDocument(nullptr);
    // The handlers are called directly instead of through Press. Objects() still counts in the
    // fixture's own world, which must stay empty.
    this->m_panel->OnStart();
    this->m_panel->OnCancel();
    EXPECT_EQ(this->m_panel->GetRunState(), 1);
    EXPECT_EQ(this->Objects(), 0);
}

// Binding the row here gives an ordinary class, so TEST_F works and the tests below need no
// this->.
class BoxPanelTest : public StandardObjectPanelTest<BoxRow> {};
class CylinderPanelTest : public StandardObjectPanelTest<CylinderRow> {};

// Two values are changed and two neighbours left at 1, so a mix-up between the fields on the way
// to the tool would show.
TEST_F(BoxPanelTest, TypedValuesReachTheToolInOrder) {
    Start();
    Type(1211, "2.5");
    Type(1217, "3");
    const CBoxTool* tool = m_engine->boxTool;
    EXPECT_EQ(tool->m_width, 1.0f);
    EXPECT_EQ(tool->m_height, 2.5f);
    EXPECT_EQ(tool->m_zSegments, 3);
    EXPECT_EQ(tool->m_xSegments, 1);
}

// The failed rebuild does not bring back the old preview: the count falls from 1 to 0. Apply then
// has nothing to keep and adds nothing.
TEST_F(BoxPanelTest, ARefusedBuildLeavesNoObjectAndNoPreview) {
    Start();
    ASSERT_EQ(Objects(), 1);
    // Every engine allocation of the rebuild fails.
    InjectAllocationFailure(0, 1000000);
    Type(1210, "3");
    // Ends the failures before the checks; otherwise the later start could not build its object
    // either.
    InjectAllocationFailure(-1);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
    Press(CToolPanel::kApply);
    EXPECT_EQ(Objects(), 0);
    Press(CDlgBox::kStart);
    EXPECT_EQ(Objects(), 1) << "the next build works again";
}

TEST_F(BoxPanelTest, APreviewDeletedElsewhereIsNeverTouchedAgain) {
    Start();
    // The world deletes the preview while the run goes on. The panel must drop its pointer, or the
    // next change would delete the object a second time. Typing 2 then builds a fresh one that
    // cancel can remove.
    m_engine->world->DeleteWJObject(m_panel->GetPreview());
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
    Type(1210, "2");
    EXPECT_EQ(Objects(), 1);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Objects(), 0);
}

// Objects() counts in the first document's world, so 1 there and 0 in the other show that the
// preview stayed where it was built.
TEST_F(BoxPanelTest, ASwitchToAnotherDocumentAppliesThePreviewInTheFirst) {
    Start();
    CWJObject* preview = m_panel->GetPreview();
    auto other = std::make_unique<CWJEditDoc>();
    m_main->SetActiveDocument(other.get());
    EXPECT_EQ(m_panel->m_pDoc, other.get());
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
    EXPECT_FALSE(Temporary(preview));
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(other->m_pEngine->world->GetWJObjectNum(), 0);
    // Makes the fixture's document active again while the other still exists; the other is
    // destroyed when the test ends.
    m_main->SetActiveDocument(m_doc.get());
}

TEST_F(BoxPanelTest, ClosingTheDocumentDuringARunLeavesThePanelHoldingNothing) {
    auto closing = std::make_unique<CWJEditDoc>();
    // Must come before Start, so that the run and its preview belong to the document about to be
    // closed.
    m_main->SetActiveDocument(closing.get());
    Start();
    ASSERT_NE(m_panel->GetPreview(), nullptr);
    // Destroys the document in the middle of the run. The checks after the switch back look at the
    // fixture's document, which the run must not have touched.
    closing.reset();
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    m_main->SetActiveDocument(m_doc.get());
    EXPECT_EQ(Objects(), 0);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(CylinderPanelTest, UncheckingTopCapGreysItsPairAndRebuildsWithoutIt) {
    Start();
    // Counted before the box is unchecked, since the rebuild replaces the preview and its grid
    // with it.
    const int withCap = m_panel->GetPreview()->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum();
    EXPECT_TRUE(Control(1222)->IsEnabled());
    Check(1059, false);
    EXPECT_FALSE(Control(1222)->IsEnabled());
    EXPECT_FALSE(Control(1223)->IsEnabled());
    EXPECT_TRUE(Control(1224)->IsEnabled()) << "the bottom cap's pair follows its own box";
    EXPECT_EQ(m_engine->cylinderTool->m_topCap, 0);
    EXPECT_EQ(Objects(), 1);
    // The new preview has fewer polygons than the capped one. No exact number is asked for, so the
    // test does not depend on the segment counts.
    EXPECT_LT(m_panel->GetPreview()->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), withCap);
}

}  // namespace
