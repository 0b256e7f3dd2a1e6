// The Dam Road panel, shown by the test (nothing in the editor shows it):
// building by a held drag, the run's number, cancel, the trackbars and the
// texture-set list.
#include "WJEdit2/Panels/CDlgDamRoad.h"

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <wx/listbox.h>

namespace {

using Words = std::vector<std::int32_t>;

class DamRoadPanelTest : public ToolPanelTest<CDlgDamRoad, 16> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_terrain = Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_terrain, nullptr);
        m_container->ShowPanel(16, 1);
    }
    // A run whose dam roads fit the small fixture: its narrowed contour
    // stays inside a region of a few quads.
    void Start() {
        Press(CDlgDamRoad::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
        Type(1042, "1");
    }
    // Moves with the left button held, as the container hands them on.
    void HeldMoves(std::initializer_list<wxPoint> points) {
        for (wxPoint p : points) ViewMove(win32::MK_LBUTTON, p.x, p.y, 0, 0);
    }
    std::vector<int> DamRoadNumbers() const {
        std::vector<int> numbers;
        for (CDamRoad* road = m_engine->world->GetDamRoadList(); road != nullptr; road = road->GetNext())
            numbers.push_back(road->m_damRoadNum);
        return numbers;
    }

    CWJObject* m_terrain = nullptr;
};

TEST_F(DamRoadPanelTest, AHeldDragBuildsUnderTheRunsNumberAndCancelRemovesIt) {
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
    const std::vector<std::uint32_t> terrain = TerrainBits(*m_engine->world);
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Start();
    EXPECT_EQ(m_panel->GetDamRoadNumber(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1) << "the start leaves the tool mode alone";
    // Without the button, nothing is built.
    ViewMove(0, Pixel(4.5f, 4.5f).x, Pixel(4.5f, 4.5f).y, 0, 0);
    EXPECT_TRUE(DamRoadNumbers().empty());
    HeldMoves({Pixel(3.5f, 3.5f), Pixel(4.5f, 3.5f), Pixel(5.5f, 3.5f)});
    const std::vector<int> numbers = DamRoadNumbers();
    ASSERT_FALSE(numbers.empty());
    for (int number : numbers) EXPECT_EQ(number, 1);
    // Drawn as soon as made: the ground under them is hidden.
    for (CDamRoad* road = m_engine->world->GetDamRoadList(); road != nullptr; road = road->GetNext())
        EXPECT_TRUE(HasRenderSets(road->m_object)) << road->m_damRoadNum;
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 0, 0, 0}));
    EXPECT_GT(m_engine->world->GetWJObjectNum(), 1);

    Press(CToolPanel::kCancel);
    EXPECT_TRUE(DamRoadNumbers().empty());
    EXPECT_EQ(m_engine->world->GetWJObjectNum(), 1);
    EXPECT_EQ(TerrainBits(*m_engine->world), terrain);
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
}

TEST_F(DamRoadPanelTest, ApplyKeepsTheDamRoadsAndTheNextRunTakesTheNextNumber) {
    Start();
    HeldMoves({Pixel(2.5f, 2.5f)});
    ASSERT_FALSE(DamRoadNumbers().empty());
    Press(CToolPanel::kApply);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    HeldMoves({Pixel(6.5f, 6.5f)});
    const std::size_t kept = DamRoadNumbers().size();
    Start();
    EXPECT_EQ(m_panel->GetDamRoadNumber(), 2);
    HeldMoves({Pixel(6.5f, 6.5f)});
    Press(CToolPanel::kCancel);
    EXPECT_EQ(DamRoadNumbers().size(), kept);
}

// A kept dam road deleted as the right-click menu deletes (the world's
// delete of the selection) gives back the ground it hid, as cancel does, and
// its record goes with it.
TEST_F(DamRoadPanelTest, DeletingAKeptDamRoadGivesBackTheGroundItHid) {
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Start();
    HeldMoves({Pixel(3.5f, 3.5f), Pixel(4.5f, 3.5f)});
    Press(CToolPanel::kApply);
    ASSERT_FALSE(DamRoadNumbers().empty());
    ASSERT_NE(HiddenFlags(m_terrain), hidden);

    CWorld& world = *m_engine->world;
    world.UnselectAll();
    for (CDamRoad* road = world.GetDamRoadList(); road != nullptr; road = road->GetNext()) {
        road->m_object->m_selectedOwn = 1;
        road->m_object->UpdateSelectionFlag();
    }
    world.DeleteSelected();
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_TRUE(DamRoadNumbers().empty());
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
}

TEST_F(DamRoadPanelTest, TrackbarEndsAndFieldClamps) {
    Start();
    const struct {
        int slider;
        int position;
        int field;
        const char* shown;
    } cases[] = {{1196, 100, 1198, "5.0000"}, {1196, 0, 1198, "-5.0000"}, {1200, 0, 1205, "1"},
                 {1200, 100, 1205, "16"},     {1201, 100, 1204, "16"},     {1195, 100, 1197, "16"},
                 {1202, 100, 1041, "10.0000"}, {1208, 37, 1042, "37"}};
    for (const auto& c : cases) {
        Scroll(c.slider, c.position);
        EXPECT_EQ(Text(c.field), c.shown) << c.slider << " at " << c.position;
    }
    Type(1197, "20");
    EXPECT_EQ(Text(1197), "16");
    Type(1197, "x");
    EXPECT_EQ(Text(1197), "16");
    Type(1198, "-2.5");
    EXPECT_EQ(Position(1196), 25);
}

TEST_F(DamRoadPanelTest, ControlsFollowTheRunAndTheListOffersThePlateauSets) {
    AddQuickToolTextureSet(*m_engine->world, "rock", "plateau");
    AddQuickToolTextureSet(*m_engine->world, "grass", "Plateau");
    AddQuickToolTextureSet(*m_engine->world, "sand", "plateau");
    for (int id : {1197, 1195, 1198, 1041, 1206, 1059, 1042}) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    EXPECT_TRUE(Control(1208)->IsEnabled());
    Start();
    for (int id : {1197, 1195, 1198, 1041, 1206, 1059, 1042}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    auto* list = Control<wxListBox>(1113);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "rock");
    EXPECT_EQ(list->GetString(1), "sand");
    EXPECT_EQ(list->GetSelection(), 0);
    m_panel->SetToolState(4);
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2, 2, 2}));
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

}  // namespace
