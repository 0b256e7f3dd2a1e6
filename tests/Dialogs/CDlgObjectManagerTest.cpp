// The object manager on the main frame, shown through ShowFloating: its rows,
// the counts of the current object and the sums of the selected rows, the
// selection it makes, hiding, reordering, another document, and rows whose
// object was deleted, and counts changed elsewhere.
#include "WJEdit2/Dialogs/CDlgObjectManager.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/WorldFixtures.h"

#include <wx/listbox.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a frame whose manager is open on a world of five known objects. Their indices 0
// to 4 serve as short names for the objects throughout, whatever order the world has at the
// moment.
class ObjectManagerTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        // Its world is drawn at any paint.
        ExpectWorldOfObjectsViews(m_fake);
        // Comes after the drawing expectations, because building the frame may already paint.
        FakeDriverFrameTest::SetUp();
        // A fatal failure in the base leaves only that function, so it has to be asked for here
        // before the document is used.
        if (HasFatalFailure()) return;
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
        // Five objects of 1, 2, 3, 4 and 5 squared quads; blocks 3 and 4.
        for (int i = 0; i < 5; ++i) {
            // The object at index i has (i + 1) squared polygons: 1, 4, 9, 16 and 25. No two
            // counts are alike, so a wrong row shows up in the numbers.
            CWJObject* object = AddFlatGridObject(*m_world, i + 1, 10.f * static_cast<float>(i), 0.f, 0.f);
            ASSERT_NE(object, nullptr);
            object->m_blockNumber = i < 3 ? 3 : 4;
            // Indices 0, 2 and 4 are "tree", 1 and 3 are "house".
            object->SetClassName(i % 2 == 0 ? "tree" : "house");
            m_objects.push_back(object);
        }
        m_manager = m_frame->m_pObjectManager;
        ASSERT_NE(m_manager, nullptr);
        // As the application's idle pass hands the active document out.
        m_frame->SetActiveDocument(m_doc);
        ASSERT_EQ(m_manager->GetDocument(), m_doc);
        // Shown after the document is set, so the list is already filled when a test starts.
        m_manager->ShowFloating(true);
        m_list = dynamic_cast<wxListBox*>(m_manager->GetDlgItem(CDlgObjectManager::IDC_LIST));
        ASSERT_NE(m_list, nullptr);
    }
    void TearDown() override {
        // The pointers are tested because SetUp can stop before it has set them. The modified mark
        // is cleared before the base closes things down, so that the changes made by a test raise
        // no question about saving.
        if (m_manager != nullptr) m_manager->ShowFloating(false);
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    wxWindow* Item(int id) const { return m_manager->GetDlgItem(id); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < m_list->GetCount(); ++i) rows.push_back(m_list->GetString(i).utf8_string());
        return rows;
    }
    // The names in the world's present order, to be compared with the rows of the list.
    std::vector<std::string> WorldOrder() const {
        std::vector<std::string> names;
        for (int i = 0; i < m_world->GetWJObjectNum(); ++i) names.push_back(m_world->GetWJObject(i)->GetName());
        return names;
    }
    // Looks the names up at the time of the call, so objects renamed by a test are expected under
    // their new names.
    std::vector<std::string> Names(const std::vector<int>& indices) const {
        std::vector<std::string> names;
        for (int i : indices) names.push_back(m_objects[static_cast<std::size_t>(i)]->GetName());
        return names;
    }
    // Selects in the world without touching the manager, as a pick in the views would. The own
    // mark is set first and the object's selection flag is then updated from it; without the
    // second call the flag would lag behind.
    void SelectInWorld(const std::vector<int>& indices) {
        m_world->UnselectAll();
        for (int i : indices) {
            m_objects[static_cast<std::size_t>(i)]->m_selectedOwn = 1;
            m_objects[static_cast<std::size_t>(i)]->UpdateSelectionFlag();
        }
    }
    CWorld* m_world = nullptr;
    // In the order of creation, which moving objects in the world does not change. The pointers
    // own nothing, so the entry of an object a test deletes must not be used afterwards.
    std::vector<CWJObject*> m_objects;
    CDlgObjectManager* m_manager = nullptr;
    wxListBox* m_list = nullptr;
};

TEST_F(ObjectManagerTest, RowsCountsAndSums) {
    EXPECT_TRUE(m_manager->IsShown());
    EXPECT_EQ(Rows(), Names({0, 1, 2, 3, 4}));
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_OBJECT_NUM)), "5");
    wxArrayInt none;
    // Opening the window chooses no row by itself.
    EXPECT_EQ(m_list->GetSelections(none), 0);

    SelectRows(m_list, {1, 3});
    // The current object is the row clicked last.
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_CLASS_NAME)), "house");
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_INDEX)), "3");
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_PATCH_NUM)), "1");
    // The current object is index 3, a grid of 4 by 4 quads.
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_POLYGON_NUM)), "16");
    for (int level = 0; level < 3; ++level) {
        // The fields of the three levels are addressed as the first ID plus the level, so their
        // IDs must stay consecutive, and likewise those of the sums.
        EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_LOD0_POLYGON_NUM + level)),
                  std::to_string(m_objects[3]->CalcLODPolygonNum(level)));
        EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_SEL_LOD0_POLYGON_NUM + level)),
                  std::to_string(m_objects[1]->CalcLODPolygonNum(level) + m_objects[3]->CalcLODPolygonNum(level)));
    }
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_SEL_PATCH_NUM)), "2");
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_SEL_POLYGON_NUM)), "20");  // 4 + 16
    // Without "OnClick Selecting" the world's selection stays.
    EXPECT_EQ(m_world->GetSelectedWJObjectNum(), 0);

    SelectRows(m_list, {});
    // With no row chosen there is no current object: the index falls to -1, the class name empties
    // and the sums return to 0 instead of keeping the last values.
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_INDEX)), "-1");
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_CLASS_NAME)), "");
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_SEL_POLYGON_NUM)), "0");
}

TEST_F(ObjectManagerTest, OnClickSelectingSelectsExactlyTheRows) {
    // Object 4 is selected in the world while no row is chosen, so the next step can show which
    // side wins.
    SelectInWorld({4});
    // Ticking the box applies the rows at once. There are none, so object 4 loses its selection.
    Tick(Item(CDlgObjectManager::IDC_ONCLICK_SELECTING), true);
    EXPECT_EQ(m_world->GetSelectedWJObjectNum(), 0);  // the change ran with no row
    SelectRows(m_list, {0, 2, 3});
    ASSERT_EQ(m_world->GetSelectedWJObjectNum(), 3);
    // Maps the positions 0, 1, 2 to the objects 0, 2, 3 of the chosen rows.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(m_world->GetSelectedWJObject(n), m_objects[n == 0 ? 0 : n + 1]);

    // "Hidden" hides the rows' objects.
    Tick(Item(CDlgObjectManager::IDC_HIDDEN), true);
    // Objects 1 and 4 have no chosen row and must stay visible.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m_objects[static_cast<std::size_t>(i)]->m_hidden, (i == 0 || i == 2 || i == 3) ? 1 : 0) << i;
    EXPECT_TRUE(m_doc->IsModified());
    // Choosing a row loads the box from its object: 2 was hidden above, 1 was not. Were the box's
    // change taken as a click, row 1 would be unhidden or row 2 hidden here by mistake.
    SelectRows(m_list, {2});
    EXPECT_TRUE(IsTicked(Item(CDlgObjectManager::IDC_HIDDEN)));
    SelectRows(m_list, {1});
    EXPECT_FALSE(IsTicked(Item(CDlgObjectManager::IDC_HIDDEN)));
}

// The buttons go by the world's selection, objects 1 and 2, which is set here without clicking a
// row.
TEST_F(ObjectManagerTest, HideButtons) {
    struct Row {
        int button;
        std::vector<int> hidden;
    };
    const Row rows[] = {
        {CDlgObjectManager::IDC_HIDE_SELECTED, {1, 2}},
        {CDlgObjectManager::IDC_HIDE_UNSELECTED, {0, 3, 4}},
        {CDlgObjectManager::IDC_UNHIDE_ALL, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        for (CWJObject* object : m_objects) object->m_hidden = 0;
        // Unhiding starts from all hidden; from all visible it would pass without doing anything.
        if (row.button == CDlgObjectManager::IDC_UNHIDE_ALL)
            for (CWJObject* object : m_objects) object->m_hidden = 1;
        SelectInWorld({1, 2});
        Click(Item(row.button));
        for (int i = 0; i < 5; ++i) {
            const bool hidden = std::find(row.hidden.begin(), row.hidden.end(), i) != row.hidden.end();
            EXPECT_EQ(m_objects[static_cast<std::size_t>(i)]->m_hidden, hidden ? 1 : 0) << i;
        }
    }
}

// "Hidden" shows the current object's state after each hide button, with no
// other row clicked (it stayed ticked after "Unhide All").
TEST_F(ObjectManagerTest, HiddenFollowsTheHideButtons) {
    // With this on, choosing row 2 also selects object 2 in the world. It is then both the current
    // object, whose state the box shows, and the one the hide buttons treat as selected.
    Tick(Item(CDlgObjectManager::IDC_ONCLICK_SELECTING), true);
    SelectRows(m_list, {2});
    Tick(Item(CDlgObjectManager::IDC_HIDDEN), true);
    ASSERT_EQ(m_objects[2]->m_hidden, 1);
    // The steps build on one another: each button starts from the state the one before it left.
    const struct {
        int button;
        bool hidden;
    } steps[] = {
        {CDlgObjectManager::IDC_UNHIDE_ALL, false},
        {CDlgObjectManager::IDC_HIDE_SELECTED, true},
        {CDlgObjectManager::IDC_UNHIDE_ALL, false},
        {CDlgObjectManager::IDC_HIDE_UNSELECTED, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        Click(Item(step.button));
        ASSERT_EQ(m_objects[2]->m_hidden, step.hidden ? 1 : 0);
        // Checked directly after the click and again after the idle pass, since a refresh there
        // could bring an old tick back.
        EXPECT_EQ(IsTicked(Item(CDlgObjectManager::IDC_HIDDEN)), step.hidden);
        PumpPending();
        EXPECT_EQ(IsTicked(Item(CDlgObjectManager::IDC_HIDDEN)), step.hidden) << "after the idle pass";
        EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_INDEX)), "2");
    }
    // The last step leaves object 2 visible, which would also hold if the button did nothing;
    // object 0 being hidden shows that it worked.
    EXPECT_EQ(m_objects[0]->m_hidden, 1);
}

// For "down" with 1 and 2, moving the lower one first gives 0 1 3 2 4 and then 0 3 1 2 4. Taken
// from the top, 1 and 2 would just trade places twice and nothing would move. "Up" needs the
// opposite order.
TEST_F(ObjectManagerTest, UpAndDownMoveSelectedNeighboursTogether) {
    struct Row {
        const char* name;
        std::vector<int> selected;
        int button;
        std::vector<int> order;
    };
    // At either end the pair must stay as it is: the outer object cannot move, and the inner one
    // must not swap with it. Objects that lie apart each pass their own neighbour, so 0 passes 1
    // and 2 passes 3.
    const Row rows[] = {
        {"down", {1, 2}, CDlgObjectManager::IDC_DOWN, {0, 3, 1, 2, 4}},
        {"up", {1, 2}, CDlgObjectManager::IDC_UP, {1, 2, 0, 3, 4}},
        {"up at the top", {0, 1}, CDlgObjectManager::IDC_UP, {0, 1, 2, 3, 4}},
        {"down at the bottom", {3, 4}, CDlgObjectManager::IDC_DOWN, {0, 1, 2, 3, 4}},
        {"apart", {0, 2}, CDlgObjectManager::IDC_DOWN, {1, 0, 3, 2, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Back to the first order.
        for (int i = 0; i < 5; ++i) {
            // Places 0 to i - 1 are already right, so object i lies at or below place i and moving
            // it up must bring it there. This ends for any order the previous row left.
            while (m_world->GetWJObject(i) != m_objects[static_cast<std::size_t>(i)])
                m_world->MoveWJObjectUp(m_objects[static_cast<std::size_t>(i)]);
        }
        SelectInWorld(row.selected);
        Click(Item(row.button));
        EXPECT_EQ(WorldOrder(), Names(row.order));
        // No events are run in between, so the button's own handler has to refill the list.
        EXPECT_EQ(Rows(), Names(row.order));  // refilled
    }
}

TEST_F(ObjectManagerTest, AnotherDocumentRefillsAndDeletedRowsArePassedOver) {
    SelectRows(m_list, {0, 1, 4});
    // The list is not told: row 1 still stands for the deleted object when the next handler goes
    // through the chosen rows.
    ASSERT_TRUE(m_world->DeleteWJObject(m_objects[1]));
    Tick(Item(CDlgObjectManager::IDC_ONCLICK_SELECTING), true);
    // The gone row is skipped, the list refilled with the others still chosen.
    EXPECT_EQ(Rows(), Names({0, 2, 3, 4}));
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_SEL_POLYGON_NUM)), "26");  // 1 + 25
    EXPECT_EQ(m_world->GetSelectedWJObjectNum(), 2);
    wxArrayInt rows;
    ASSERT_EQ(m_list->GetSelections(rows), 2);
    EXPECT_EQ(rows[0], 0);
    // Object 4 has moved up to row 3 after the deletion. The choice has to follow the object, not
    // the old row number 4.
    EXPECT_EQ(rows[1], 3);

    // Without a document the list and the count are empty, and the clicks below must cope with
    // having neither rows nor a world.
    m_manager->SetDocument(nullptr);
    EXPECT_EQ(m_list->GetCount(), 0u);
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_OBJECT_NUM)), "0");
    SelectRows(m_list, {});
    Click(Item(CDlgObjectManager::IDC_HIDE_SELECTED));  // nothing to act on
    m_manager->SetDocument(m_doc);
    EXPECT_EQ(Rows(), Names({0, 2, 3, 4}));
}

// Closing hides the window and keeps it, so the same manager can be shown again.
TEST_F(ObjectManagerTest, CloseHidesTheWindow) {
    Click(Item(wxID_OK));
    EXPECT_FALSE(m_manager->IsShown());
    m_manager->ShowFloating(true);
    EXPECT_TRUE(m_manager->IsShown());
}

// Shown, the window follows what happens elsewhere at the next idle pass: a
// selection in the views chooses its rows and makes its object current, a
// rename shows the new name and keeps the rows chosen here, and rows chosen
// here without "OnClick Selecting" stay while the world does not change.
TEST_F(ObjectManagerTest, SelectionsAndRenamesElsewhereAreShownAtTheNextIdlePass) {
    SelectRows(m_list, {1});
    ASSERT_EQ(TextOf(Item(CDlgObjectManager::IDC_INDEX)), "1");
    // Row 1 is chosen while nothing is selected in the world. An idle pass that simply copied the
    // world's selection would clear the row; it may act only when something in the world has
    // changed.
    PumpPending();
    wxArrayInt rows;
    ASSERT_EQ(m_list->GetSelections(rows), 1);
    EXPECT_EQ(rows[0], 1);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> chosen;
        const char* index;
        const char* className;
    };
    // Each step keeps what the earlier ones did: object 4 is still selected when it is renamed,
    // and 2 and 3 while "gate" appears. For a selection made in the world the first object becomes
    // the current one, 2 of {2, 3}, whereas rows clicked in the list make the last one current.
    const Step steps[] = {
        {"a selection in the views", [&] { SelectInWorld({4}); }, {4}, "4", "tree"},
        {"a rename in the properties",
         [&] {
             m_objects[4]->SetName("tower");
             m_objects[4]->SetClassName("house");
         },
         {4}, "4", "house"},
        {"another selection", [&] { SelectInWorld({2, 3}); }, {2, 3}, "2", "tree"},
        {"a rename of an object not chosen", [&] { m_objects[0]->SetName("gate"); }, {2, 3}, "2", "tree"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const auto chosen = [&] {
            wxArrayInt now;
            m_list->GetSelections(now);
            return std::vector<int>(now.begin(), now.end());
        };
        // Waits for names, chosen rows and class name together. In the last step the names alone
        // change, so comparing the rows with the world is what makes it wait there.
        EXPECT_TRUE(PumpUntil([&] {
            return Rows() == WorldOrder() && chosen() == step.chosen &&
                   TextOf(Item(CDlgObjectManager::IDC_CLASS_NAME)) == step.className;
        }));
        // Repeats what was waited for, so that a timeout reports which value was wrong.
        EXPECT_EQ(chosen(), step.chosen);
        EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_INDEX)), step.index);
        EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_CLASS_NAME)), step.className);
    }
    EXPECT_EQ(Rows()[0], "gate");
    EXPECT_EQ(Rows()[4], "tower");
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_SEL_POLYGON_NUM)), "25");  // 9 + 16
}

}  // namespace

// A change that leaves every name and patch count as it was (a road's cut
// into the ground) still shows in the counts at the next idle pass.
TEST_F(ObjectManagerTest, CountsChangedElsewhereAreShownAtTheNextIdlePass) {
    SelectRows(m_list, {3});
    ASSERT_EQ(TextOf(Item(CDlgObjectManager::IDC_POLYGON_NUM)), "16");
    CPolygonsGrid* grid = MainGrid(m_objects[3]);
    ASSERT_NE(grid, nullptr);
    // Deletes one quad straight from the grid, past the manager. Of the values the list and fields
    // show, the counts are what changes: 16 becomes 15.
    ASSERT_TRUE(grid->DeletePolygon(grid->GetPolygon(0)));
    EXPECT_TRUE(PumpUntil([&] {
        // One row is chosen, so its own count and the sum are the same number, and both have to
        // follow.
        return TextOf(Item(CDlgObjectManager::IDC_POLYGON_NUM)) == "15" &&
               TextOf(Item(CDlgObjectManager::IDC_SEL_POLYGON_NUM)) == "15";
    }));
    EXPECT_EQ(TextOf(Item(CDlgObjectManager::IDC_INDEX)), "3");
}
