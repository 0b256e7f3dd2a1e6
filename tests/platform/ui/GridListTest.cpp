// The grid list: its images, column widths, one notification per row change
// whoever made it, the refill flag and the header double click.
#include "platform/ui/GridList.h"

#include "platform/win32/Clock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using ui::GridList;

namespace {

// TestClock is a plain function with no state of its own, so the tests set the time through this
// variable. It moves only when a test assigns it.
std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

// A strip of `images` 16 x 16 images: black squares on white.
std::string Strip(int images) {
    // The XPM header gives width, height, number of colours and characters per pixel; three images
    // make it "48 16 2 1".
    std::string xpm = "/* XPM */\nstatic const char* s[] = {\n\"" + std::to_string(16 * images) +
                      " 16 2 1\",\n\"w c #FFFFFF\",\n\"k c #000000\",\n";
    for (int y = 0; y < 16; ++y) {
        std::string row;
        // Rows 4 to 11 carry eight black pixels between margins of four, which centres an 8 x 8
        // square in each image. The other rows are white throughout.
        for (int i = 0; i < images; ++i) row += (y >= 4 && y < 12) ? "wwwwkkkkkkkkwwww" : std::string(16, 'w');
        xpm += "\"" + row + "\"" + (y < 15 ? ",\n" : "\n");
    }
    return xpm + "};\n";
}

class GridListTest : public GuiTest {
protected:
    void SetUp() override {
        // The clock is replaced before any list exists, and TearDown puts it back only after the
        // frame and its lists are gone.
        win32::SetClockForTests(TestClock);
        g_now = 1000;
        ASSERT_TRUE(m_dir.Write("strip.xpm", Strip(3)));
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(400, 300));
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
        win32::SetClockForTests(nullptr);
    }
    GridList* MakeList(const std::vector<wxString>& columns, int width) {
        auto* list = new GridList(m_frame, 1000, columns, m_dir.File("strip.xpm"), wxSize(width, 200));
        // Both handlers write into the fixture's vectors, so several lists made in one test share
        // the same record.
        list->SetItemChangedHandler([this](int row) { m_changes.push_back(row); });
        list->SetHeaderDoubleClickHandler([this](int column) { m_doubleClicks.push_back(column); });
        return list;
    }

    TempDir m_dir;
    wxFrame* m_frame = nullptr;
    std::vector<int> m_changes;
    std::vector<int> m_doubleClicks;
};

}  // namespace

TEST_F(GridListTest, ImagesFromTheStripAndColumnsShareTheWidth) {
    GridList* two = MakeList({"Block Name", "Number"}, 300);
    int w = 0, h = 0;
    ASSERT_NE(two->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
    EXPECT_EQ(two->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 3);
    two->GetImageList(wxIMAGE_LIST_SMALL)->GetSize(1, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_TRUE(two->GetImageList(wxIMAGE_LIST_SMALL)->GetBitmap(1).GetMask() != nullptr);

    struct Row {
        std::vector<wxString> columns;
        // The last column takes what the division leaves over: 301 over two columns gives 150 and
        // 151, and 200 over three gives 66, 66 and 68.
        int width;
    } rows[] = {{{"A"}, 157}, {{"A", "B"}, 301}, {{"A", "B", "C"}, 200}};
    for (const Row& row : rows) {
        GridList* list = MakeList(row.columns, row.width);
        list->SetClientSize(row.width, 150);
        list->FitColumns();
        const int count = static_cast<int>(row.columns.size());
        const int share = row.width / count;
        int sum = 0;
        for (int i = 0; i < count; ++i) {
            const int expected = i + 1 < count ? share : row.width - share * (count - 1);
            EXPECT_EQ(list->GetColumnWidth(i), expected) << row.width << " column " << i;
            sum += list->GetColumnWidth(i);
        }
        EXPECT_EQ(sum, row.width);
    }

    // A strip that can't be loaded leaves an empty image list, not a null one, and the list still
    // accepts rows.
    GridList* none = new GridList(m_frame, 1001, {"A"}, m_dir.File("missing.xpm"));
    EXPECT_EQ(none->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 0);
    EXPECT_EQ(none->AppendRow("row"), 0);
}

TEST_F(GridListTest, EveryRowChangeNotifiesOnce) {
    GridList* list = MakeList({"Object Name"}, 300);
    for (const char* text : {"a.wjo", "b.wjo", "c.wjo"}) list->AppendRow(text);
    list->SetRowData(2, 77);
    EXPECT_EQ(list->GetRowData(2), 77);
    // Row 5 doesn't exist; reading its data gives 0.
    EXPECT_EQ(list->GetRowData(5), 0);
    m_changes.clear();

    // The steps build on each other. Selecting row 0 keeps row 2 selected, so deselecting row 2
    // later is a real change. A call that changes nothing, or names a row that isn't there,
    // reports nothing.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<int> changes;
    } steps[] = {
        {"check row 1", [&] { list->SetCheck(1, true); }, {1}},
        {"check it again", [&] { list->SetCheck(1, true); }, {}},
        {"uncheck it", [&] { list->SetCheck(1, false); }, {1}},
        {"select row 2", [&] { list->SelectRow(2); }, {2}},
        {"select row 0 as well", [&] { list->SelectRow(0); }, {0}},
        {"select row 0 again", [&] { list->SelectRow(0); }, {}},
        {"deselect row 2", [&] { list->SelectRow(2, false); }, {2}},
        {"rows out of range", [&] { list->SetCheck(7, true), list->SelectRow(-1), list->SetCheck(-1, true); }, {}},
    };
    for (const Step& step : steps) {
        m_changes.clear();
        step.act();
        // Pumping inside the step credits late notifications to the step that caused them.
        PumpPending();
        EXPECT_EQ(m_changes, step.changes) << step.name;
    }
    EXPECT_EQ(list->GetFirstSelected(), 0);
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_FALSE(list->GetCheck(9));

    // The user's click on a row's check box toggles it and notifies.
    list->SetFocus();
    PumpPending();
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(1, rect));
    m_changes.clear();
    wxUIActionSimulator sim;
    // The click lands 8 pixels into the row, half the width of a 16-pixel image.
    sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 8, rect.y + rect.height / 2)));
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return list->GetCheck(1); }));
    PumpPending();
    // Only the presence of row 1 is required here, since a real click can also change the
    // selection and so report more than the check.
    EXPECT_NE(std::find(m_changes.begin(), m_changes.end(), 1), m_changes.end());
}

TEST_F(GridListTest, RefillFlagAndFreeze) {
    GridList* list = MakeList({"Object Name"}, 300);
    EXPECT_FALSE(list->IsRefilling());
    list->BeginRefill();
    EXPECT_TRUE(list->IsRefilling());
    EXPECT_TRUE(list->IsFrozen());
    list->AppendRow("a");
    list->SetCheck(0, true);
    list->EndRefill();
    list->EndRefill();  // a second end changes nothing
    EXPECT_FALSE(list->IsRefilling());
    EXPECT_FALSE(list->IsFrozen());
    // The check made during the refill is still reported, once, while appending the row adds
    // nothing. The flag lets a handler tell such changes apart; it doesn't silence them.
    EXPECT_EQ(m_changes, std::vector<int>{0});
}

TEST_F(GridListTest, TwoClicksOnOneHeaderWithinTheDoubleClickTime) {
    GridList* list = MakeList({"Block Name", "Number"}, 300);
    struct Click {
        std::uint32_t time;
        int column;
    };
    // A completed pair uses up both of its clicks: of three at 0, 10 and 20 the third starts a new
    // pair and finds no partner, while a fourth at 30 completes it.
    struct Row {
        const char* name;
        std::vector<Click> clicks;
        std::vector<int> doubleClicks;
    } rows[] = {
        {"one click", {{0, 0}}, {}},
        {"two quick clicks", {{0, 1}, {100, 1}}, {1}},
        {"two clicks on two headers", {{0, 0}, {50, 1}}, {}},
        {"two slow clicks", {{0, 0}, {5000, 0}}, {}},
        {"three quick clicks make one pair", {{0, 0}, {10, 0}, {20, 0}}, {0}},
        {"four quick clicks make two", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {0, 0}},
    };
    // Each row starts 100000 after the one before, so its first click can't pair with the last
    // click of the previous row.
    std::uint32_t base = 100000;
    for (const Row& row : rows) {
        m_doubleClicks.clear();
        for (const Click& click : row.clicks) {
            g_now = base + click.time;
            list->HeaderClicked(click.column);
        }
        EXPECT_EQ(m_doubleClicks, row.doubleClicks) << row.name;
        base += 100000;
    }

    // A real double click on the first header, the clock standing still.
    m_doubleClicks.clear();
    list->SetFocus();
    PumpPending();
    wxUIActionSimulator sim;
    // The clock still shows the time of the last table click. That row ended on a completed pair,
    // so no single click is left over that could join this one and add a second report.
    sim.MouseMove(list->ClientToScreen(wxPoint(20, 8)));
    sim.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return !m_doubleClicks.empty(); }));
    PumpPending();
    EXPECT_EQ(m_doubleClicks, std::vector<int>{0});
}
