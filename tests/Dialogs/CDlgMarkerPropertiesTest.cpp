// The marker properties on the main frame: what a marker shows, each control
// written into the marker as it changes, the race number's byte, the colour
// dialog, and "Close" writing descriptions and position once more.
#include "WJEdit2/Dialogs/CDlgMarkerProperties.h"

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/PickerScripts.h"

#include <functional>

namespace {

// Each test prepares one marker and hands Run a script that works the controls from inside the
// dialog's modal loop, so most checks read the marker's fields while the dialog is still open.
// Checks placed after Run see what closing the dialog added. The fixture takes the world from the
// frame's document, creates a new marker in it with both descriptions null, and starts from an
// unmodified document. A script has to finish by clicking wxID_OK, because Run expects IDOK from
// DoModal.
class MarkerPropertiesTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before m_doc is dereferenced.
        if (HasFatalFailure()) return;
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
        m_marker = m_world->CreateNewMarker();
        ASSERT_NE(m_marker, nullptr);
        // As read from a file that gave it no descriptions.
        m_marker->SetShortDescription(nullptr);
        m_marker->SetLongDescription(nullptr);
        m_doc->Modify(false);
    }
    // Runs after a failed SetUp too, hence the null test. The flag has to be cleared before the
    // base class closes the frame.
    void TearDown() override {
        // The edits made it modified; closing it must not ask.
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    // Runs the dialog on the marker with the script inside; the script ends it.
    void Run(const std::function<void(CDlgMarkerProperties&)>& script) {
        CDlgMarkerProperties dialog;
        dialog.SetDocument(m_doc);
        dialog.SetMarker(m_marker);
        ModalDriver modal;
        // The script is queued first because DoModal does not return until the dialog has ended.
        // The lambda ignores its wxDialog argument, since the scripts need the concrete class for
        // its control ids.
        modal.RunInNextModal([&](wxDialog&) { script(dialog); });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    wxWindow* Item(CDlgMarkerProperties& d, int id) { return d.GetDlgItem(id); }
    CWorld* m_world = nullptr;
    CMarker* m_marker = nullptr;
};

TEST_F(MarkerPropertiesTest, ANewMarkerAndLargeIds) {
    struct Row {
        std::uint64_t id;
        const char* shown;
    };
    // The id is shown as a signed 64-bit number: 5 * 4294967296 + 7 gives 21474836487, which
    // proves that the upper half is kept, and all bits set reads as -1.
    const Row rows[] = {{(std::uint64_t{5} << 32) + 7, "21474836487"}, {~std::uint64_t{0}, "-1"}};
    for (const Row& row : rows) {
        m_marker->m_markerID = row.id;
        // The second pass opens the marker that the first pass closed, so the -1 and the left path
        // must also survive a "Close".
        Run([&](CDlgMarkerProperties& d) {
            EXPECT_EQ(TextOf(Item(d, CDlgMarkerProperties::IDC_RACE_NUMBER)), "-1");
            EXPECT_TRUE(IsTicked(Item(d, CDlgMarkerProperties::IDC_LEFT_PATH)));
            EXPECT_FALSE(IsTicked(Item(d, CDlgMarkerProperties::IDC_RIGHT_PATH)));
            EXPECT_EQ(TextOf(Item(d, CDlgMarkerProperties::IDC_SHORT_DESC)), "");  // none
            EXPECT_EQ(TextOf(Item(d, CDlgMarkerProperties::IDC_ID)), row.shown);
            Click(d.FindWindow(wxID_OK));
        });
    }
    // "Close" wrote the empty descriptions: still none.
    EXPECT_EQ(m_marker->GetShortDescription(), nullptr);
    EXPECT_EQ(m_marker->GetLongDescription(), nullptr);
}

TEST_F(MarkerPropertiesTest, ControlsWriteIntoTheMarker) {
    m_marker->SetShortDescription("start");
    MessageBoxScript boxes;
    // One answer for the one refusal below, the text "many". The 300 before it has to pass without
    // a box.
    boxes.Answer(win32::IDOK);
    Run([&](CDlgMarkerProperties& d) {
        // Emptying the field turns "start" into a null description, not into an empty string.
        Type(Item(d, CDlgMarkerProperties::IDC_SHORT_DESC), "");
        EXPECT_EQ(m_marker->GetShortDescription(), nullptr);
        Type(Item(d, CDlgMarkerProperties::IDC_LONG_DESC), "first bend\nkeep left");
        EXPECT_STREQ(m_marker->GetLongDescription(), "first bend\nkeep left");
        Type(Item(d, CDlgMarkerProperties::IDC_Y), "2.5");
        EXPECT_EQ(m_marker->m_position.y, 2.5f);
        // Only the low byte is kept: 300 - 256 = 44.
        Type(Item(d, CDlgMarkerProperties::IDC_RACE_NUMBER), "300");
        EXPECT_EQ(m_marker->m_raceNumber, 44);
        Type(Item(d, CDlgMarkerProperties::IDC_RACE_NUMBER), "many");  // refused, the byte stays
        // The box comes up through the event loop, so wait until it is recorded, then until the
        // data exchange has finished with it. Only then does the byte tell whether the refusal
        // left it alone.
        PumpUntil([&] { return !boxes.Boxes().empty(); });
        PumpUntil([] { return !ui::DataExchange::MessageOutstanding(); });
        EXPECT_EQ(m_marker->m_raceNumber, 44);
        // ChangeValue sends no text event. It just replaces the unreadable text, so that "Close"
        // finds a number in the field.
        dynamic_cast<wxTextCtrl*>(Item(d, CDlgMarkerProperties::IDC_RACE_NUMBER))->ChangeValue("44");

        struct Row {
            int id;
            std::function<int()> stored;
        };
        const Row rows[] = {
            {CDlgMarkerProperties::IDC_COLORED, [&] { return int{m_marker->m_colored}; }},
            {CDlgMarkerProperties::IDC_START_POSITION, [&] { return int{m_marker->m_startPosition}; }},
            {CDlgMarkerProperties::IDC_CHECK_POINT, [&] { return int{m_marker->m_checkPoint}; }},
            {CDlgMarkerProperties::IDC_RIGHT_PATH, [&] { return (m_marker->m_pathFlags >> 1) & 1; }},
            {CDlgMarkerProperties::IDC_LEFT_PATH, [&] { return m_marker->m_pathFlags & 1; }},
        };
        for (const Row& row : rows) {
            // Flips each box from the state it is in, so the loop covers both directions: the left
            // path starts ticked and is cleared, the right path is set.
            const bool before = IsTicked(Item(d, row.id));
            Tick(Item(d, row.id), !before);
            EXPECT_EQ(row.stored(), before ? 0 : 1) << row.id;
        }
        // The path flags went from 1 (left) to 3 (both) to 2 (right only), following the order of
        // the rows.
        EXPECT_EQ(m_marker->m_pathFlags, CMarker::kRightPath);
        Click(d.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(m_doc->IsModified());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
    // Shown as its byte when opened again.
    Run([&](CDlgMarkerProperties& d) {
        EXPECT_EQ(TextOf(Item(d, CDlgMarkerProperties::IDC_RACE_NUMBER)), "44");
        Click(d.FindWindow(wxID_OK));
    });
}

TEST_F(MarkerPropertiesTest, ColourAndEnablingAfterColored) {
    // The alpha of 200 differs from the other channels, so a colour change that overwrote it would
    // show.
    m_marker->m_color = CColorRGBA{255, 255, 255, 200};
    ChooseColorScript colours;
    colours.Answer({10, 20, 30});
    Run([&](CDlgMarkerProperties& d) {
        EXPECT_TRUE(Item(d, CDlgMarkerProperties::IDC_COLOR)->IsEnabled());  // as the template, until a click
        Tick(Item(d, CDlgMarkerProperties::IDC_COLORED), true);
        EXPECT_TRUE(Item(d, CDlgMarkerProperties::IDC_COLOR)->IsEnabled());
        Click(Item(d, CDlgMarkerProperties::IDC_COLOR));
        Tick(Item(d, CDlgMarkerProperties::IDC_COLORED), false);
        EXPECT_FALSE(Item(d, CDlgMarkerProperties::IDC_COLOR)->IsEnabled());
        EXPECT_TRUE(Item(d, CDlgMarkerProperties::IDC_SHORT_DESC)->IsEnabled());
        Click(d.FindWindow(wxID_OK));
    });
    ASSERT_EQ(colours.Calls().size(), 1u);
    // The recorded call holds black, not the white the marker had.
    EXPECT_EQ(colours.Calls()[0], (ui::Rgb{0, 0, 0}));
    EXPECT_EQ(m_marker->m_color.r, 10);
    EXPECT_EQ(m_marker->m_color.g, 20);
    EXPECT_EQ(m_marker->m_color.b, 30);
    // The picker's answer has only red, green and blue, so the marker's alpha must stay as it was.
    EXPECT_EQ(m_marker->m_color.a, 200);
}

TEST_F(MarkerPropertiesTest, CloseWritesDescriptionsAndPosition) {
    Run([&](CDlgMarkerProperties& d) {
        // Typed, never left: "Close" takes them.
        dynamic_cast<wxTextCtrl*>(Item(d, CDlgMarkerProperties::IDC_SHORT_DESC))->ChangeValue("pit");
        dynamic_cast<wxTextCtrl*>(Item(d, CDlgMarkerProperties::IDC_LONG_DESC))->ChangeValue("pit lane");
        dynamic_cast<wxTextCtrl*>(Item(d, CDlgMarkerProperties::IDC_X))->ChangeValue("-8");
        dynamic_cast<wxTextCtrl*>(Item(d, CDlgMarkerProperties::IDC_Z))->ChangeValue("3.25");
        // ChangeValue raised no event, so nothing has reached the marker yet. Whatever is found
        // after Run was written by the click on wxID_OK.
        EXPECT_EQ(m_marker->GetShortDescription(), nullptr);
        Click(d.FindWindow(wxID_OK));
    });
    EXPECT_STREQ(m_marker->GetShortDescription(), "pit");
    EXPECT_STREQ(m_marker->GetLongDescription(), "pit lane");
    EXPECT_EQ(m_marker->m_position.x, -8.f);
    EXPECT_EQ(m_marker->m_position.z, 3.25f);
}

}  // namespace
