// The Plateau panel, made by the test inside the panel area as nothing in
// the editor makes it: building by presses and held drags under the run's
// number, cancel, its fields and check boxes, the configuration dialog.
#include "WJEdit2/Panels/CDlgPlateau.h"

#include "WJEdit2/Dialogs/CDlgToolConfigurationSet.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/dialog.h>
#include <wx/listbox.h>

namespace {

using Words = std::vector<std::int32_t>;

// No tool number makes the panel: the fixture's panel slot (tool 0) stays
// unused and the test sets the panel itself.
class PlateauPanelTest : public ToolPanelTest<CDlgPlateau, 0> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a half-made fixture.
        if (HasFatalFailure()) return;
        m_terrain = Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_terrain, nullptr);
        // Tool 16's place shows; the plateau panel is made in the same area.
        m_plateau = MakeInPlaceOf(16);
    }
    // Opens a building run, which is run state 2. A failed ASSERT here returns from Start and not
    // from the test that called it.
    void Start() {
        Press(CDlgPlateau::kStart);
        ASSERT_EQ(m_plateau->GetRunState(), 2);
    }
    // Walks the world's linked list and returns one number per plateau. The size is the plateau
    // count, and equal values mean that the plateaus belong to the same run.
    std::vector<int> PlateauNumbers() const {
        std::vector<int> numbers;
        for (CPlateau* plateau = m_engine->world->GetPlateauList(); plateau != nullptr; plateau = plateau->GetNext())
            numbers.push_back(plateau->m_plateauNum);
        return numbers;
    }

    CWJObject* m_terrain = nullptr;
    CDlgPlateau* m_plateau = nullptr;
};

TEST_F(PlateauPanelTest, PressesAndHeldDragsBuildUnderOneNumberAndCancelRemovesThem) {
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
    // The terrain's bits and hidden flags are taken before anything is built, so that the cancel
    // can be compared with the untouched ground.
    const std::vector<std::uint32_t> terrain = TerrainBits(*m_engine->world);
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Start();
    EXPECT_EQ(m_plateau->GetPlateauNumber(), 1);
    // A level left over from an earlier drag. The press must build in spite of it.
    m_engine->plateauLevel = 7;
    const wxPoint a = Pixel(3.5f, 3.5f);
    m_plateau->OnViewLButtonDown(win32::MK_LBUTTON, a.x, a.y);
    ASSERT_FALSE(PlateauNumbers().empty());
    const wxPoint b = Pixel(5.5f, 5.5f);
    // The flags are 0, so this is a move with no button held. The count is taken after it, which
    // leaves the held drag as the one step between the two counts.
    m_plateau->OnViewMouseMove(0, b.x, b.y, 0, 0);
    const std::size_t built = PlateauNumbers().size();
    m_plateau->OnViewMouseMove(win32::MK_LBUTTON, b.x, b.y, 0, 0);
    for (int number : PlateauNumbers()) EXPECT_EQ(number, 1);
    // A held drag may add plateaus but takes none away.
    EXPECT_GE(PlateauNumbers().size(), built);
    // Drawn as soon as made: the ground under them is hidden.
    for (CPlateau* plateau = m_engine->world->GetPlateauList(); plateau != nullptr; plateau = plateau->GetNext())
        EXPECT_TRUE(HasRenderSets(plateau->m_object)) << plateau->m_plateauNum;
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 0, 0, 0}));

    // Cancel removes the run's plateaus with their objects, so the one object left is the terrain,
    // with its bits and hidden flags as they were.
    Press(CToolPanel::kCancel);
    EXPECT_TRUE(PlateauNumbers().empty());
    EXPECT_EQ(m_engine->world->GetWJObjectNum(), 1);
    EXPECT_EQ(TerrainBits(*m_engine->world), terrain);
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
    EXPECT_EQ(m_plateau->GetRunState(), 1);
}

TEST_F(PlateauPanelTest, APressResetsTheDragLevelEvenWhileIdle) {
    // Any level other than -1 will do here, so that the reset can be seen.
    m_engine->plateauLevel = 3;
    const wxPoint a = Pixel(3.5f, 3.5f);
    m_plateau->OnViewLButtonDown(win32::MK_LBUTTON, a.x, a.y);
    EXPECT_EQ(m_engine->plateauLevel, -1);
    EXPECT_TRUE(PlateauNumbers().empty()) << "idle, nothing is built";
}

TEST_F(PlateauPanelTest, AlwaysSinglePlateauGreysItsTwoNeighbours) {
    // While idle the fields, the check boxes and the texture list are greyed. Start enables them.
    for (int id : {1043, 1059, 1060, 1061, 1113}) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    Start();
    for (int id : {1043, 1007, 1008, 1059, 1060, 1061, 1113}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    // Box 1061 greys 1059 and 1060 but stays enabled itself, or it could not be unticked again.
    Check(1061, true);
    EXPECT_FALSE(Control(1059)->IsEnabled());
    EXPECT_FALSE(Control(1060)->IsEnabled());
    EXPECT_TRUE(Control(1061)->IsEnabled());
    Check(1061, false);
    EXPECT_TRUE(Control(1059)->IsEnabled());
}

TEST_F(PlateauPanelTest, FieldsAreCheckedInTheirOrderAtTheCommit) {
    Start();
    // Each typed value breaks its own field's rule: 2 is above 1, 5 is above 4, 0.4 is above 0.35,
    // 17 is above 16, and "many" is not a number.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {{1043, "2", "Enter a number between 0 and 1."},
                 {1040, "5", "Enter an integer between 1 and 4."},
                 {1045, "0.4", "Enter a number between 0 and 0.35."},
                 {1008, "17", "Enter an integer between 0 and 16."},
                 {1039, "many", "Enter an integer."}};
    for (const auto& c : cases) {
        // A new script for each round, so that a count of 1 means this field's message alone.
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        auto* field = Control<wxTextCtrl>(c.id);
        const wxString before = field->GetValue();
        // ChangeValue sends no text event, so the check is reached through the commit and not
        // through typing.
        field->ChangeValue(c.typed);
        ui::CommitField(*field);
        // The message may come after the commit has returned, so events are pumped until it
        // appears.
        EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; })) << c.id;
        // A plain condition instead of an ASSERT, so that the field is still restored and the
        // remaining cases still run.
        if (!boxes.Boxes().empty()) { EXPECT_EQ(boxes.Boxes()[0].text, c.message) << c.id; }
        // Without the old value back, the next round's commit could stop at this field instead of
        // its own.
        field->ChangeValue(before);
    }
    // The depth has no range.
    MessageBoxScript none;
    Control<wxTextCtrl>(1007)->ChangeValue("250");
    ui::CommitField(*Control(1007));
    // Lets a late message arrive first. Without this the empty list would prove nothing.
    PumpPending();
    EXPECT_TRUE(none.Boxes().empty());
    EXPECT_FLOAT_EQ(m_plateau->m_fDepth, 250.0f);
}

TEST_F(PlateauPanelTest, TheListOffersThePlateauSetsAndTheConfigurationButtonRunsItsDialog) {
    AddQuickToolTextureSet(*m_engine->world, "cliff", "plateau");
    // The second set differs in the case of its kind. The list is expected to hold "cliff" alone,
    // so the kind is matched with regard to case.
    AddQuickToolTextureSet(*m_engine->world, "cliff2", "PLATEAU");
    Start();
    auto* list = Control<wxListBox>(1113);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), "cliff");

    ModalDriver driver;
    int id = 0;
    // Must be set up before the press below, because the press does not return until the modal
    // dialog is ended.
    driver.RunInNextModal([&](wxDialog& dialog) {
        // Any other dialog class would leave -1 here and fail the comparison with 136.
        id = dynamic_cast<CDlgToolConfigurationSet*>(&dialog) != nullptr ? CDlgToolConfigurationSet::IDD : -1;
        dialog.EndModal(wxID_OK);
    });
    Press(CToolPanel::kConfigurations);
    EXPECT_EQ(id, 136);
    // Nothing pending means that the callback did run and no dialog is still awaited.
    EXPECT_EQ(driver.Pending(), 0u);
}

TEST_F(PlateauPanelTest, ToolStatesAndApply) {
    Start();
    const wxPoint a = Pixel(3.5f, 3.5f);
    m_plateau->OnViewLButtonDown(win32::MK_LBUTTON, a.x, a.y);
    // State 3 hides the panel and ends the run as Apply does: run state 1, with the plateaus kept.
    // State 4 then greys every button.
    m_plateau->SetToolState(3);
    EXPECT_EQ(m_plateau->GetRunState(), 1);
    EXPECT_FALSE(PlateauNumbers().empty()) << "hiding applies: the plateaus stay";
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
    m_plateau->SetToolState(4);
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2, 2, 2}));
}

// A kept plateau deleted as the right-click menu deletes (the world's
// delete of the selection) gives back the ground it hid, as cancel does, and
// its record goes with it.
TEST_F(PlateauPanelTest, DeletingAKeptPlateauGivesBackTheGroundItHid) {
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Start();
    const wxPoint a = Pixel(3.5f, 3.5f);
    m_plateau->OnViewLButtonDown(win32::MK_LBUTTON, a.x, a.y);
    Press(CToolPanel::kApply);
    ASSERT_FALSE(PlateauNumbers().empty());
    // The ground must really be hidden at this point, or the comparison at the end would hold
    // without anything being given back.
    ASSERT_NE(HiddenFlags(m_terrain), hidden);

    CWorld& world = *m_engine->world;
    // Clears other selections first, so that the terrain is not deleted along with the plateaus.
    world.UnselectAll();
    for (CPlateau* plateau = world.GetPlateauList(); plateau != nullptr; plateau = plateau->GetNext()) {
        // The object's own mark is set before UpdateSelectionFlag, which brings the object's
        // selection flag up to date with it.
        plateau->m_object->m_selectedOwn = 1;
        plateau->m_object->UpdateSelectionFlag();
    }
    // The delete comes after the walk over the list has ended, because it removes the very
    // plateaus the walk steps through.
    world.DeleteSelected();
    EXPECT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_TRUE(PlateauNumbers().empty());
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
}

}  // namespace
