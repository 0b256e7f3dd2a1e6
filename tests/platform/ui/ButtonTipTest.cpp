// The picture buttons' tooltips under the real pointer: a tip shows while the
// pointer rests over its button, goes when a window comes up over the
// buttons, and never stays over a button to take its click.
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Pictures.h"

#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/ScreenPixels.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

using ui::BitmapButton;

namespace {

// Two picture buttons of a tool strip, one above the other as the rows of
// the Dialogs Panel: the tip of the upper one comes below it, over the
// lower one.
class ButtonTipTest : public GuiTest {
protected:
    void SetUp() override {
        ui::EnsurePictureHandlers();
        wxImage picture(16, 16);
        picture.SetRGB(wxRect(0, 0, 16, 16), 214, 211, 206);
        picture.SetRGB(wxRect(4, 4, 8, 8), 200, 20, 20);
        ASSERT_TRUE(picture.SaveFile(m_folder.File("bitmap201.xpm"), wxBITMAP_TYPE_XPM));
        m_frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(40, 40), wxSize(360, 300));
        auto* strip = new wxPanel(m_frame);
        m_box = new BitmapButton(strip, kBox, m_folder.File("bitmap201.xpm"), "create and modify box", wxSize(48, 48));
        m_sphere =
            new BitmapButton(strip, kSphere, m_folder.File("bitmap201.xpm"), "create and modify sphere", wxSize(48, 48));
        m_box->Move(20, 20);
        m_sphere->Move(20, 70);
        strip->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { ++m_clicks[event.GetId()]; });
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen() && m_sphere->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (m_frame != nullptr) m_frame->Destroy();
        PumpPending();
    }

    // Below the upper button, over the lower one: where its tip comes.
    wxRect BelowBox() const {
        const wxRect box = m_box->GetScreenRect();
        return wxRect(box.x - 10, box.GetBottom() + 1, 260, m_sphere->GetScreenRect().GetBottom() - box.GetBottom());
    }
    static bool Same(const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
    }
    // Whether the screen there shows the buttons as they are without a tip.
    bool Clean() const { return Same(ScreenPixels(BelowBox()), m_clean); }
    // The pointer rests on the lower part of the upper button until its tip
    // is drawn; the screen below it as it was before is kept.
    void RestOnBox() {
        wxUIActionSimulator sim;
        sim.MouseMove(m_frame->GetScreenRect().GetBottomRight() - wxPoint(30, 30));
        // The buttons drawn as they are without the pointer: the same twice.
        ASSERT_TRUE(PumpUntil([&] {
            const wxImage before = ScreenPixels(BelowBox());
            PumpUntil([] { return false; }, 100);
            m_clean = ScreenPixels(BelowBox());
            return Same(before, m_clean);
        }));
        sim.MouseMove(m_box->GetScreenRect().GetPosition() + wxPoint(20, 36));
        ASSERT_TRUE(PumpUntil([&] { return !Clean(); })) << "the tip is drawn";
        m_tip = ScreenPixels(BelowBox());
    }
    // A point of the lower button where the tip was drawn, on the screen.
    wxPoint WhereTheTipCoveredSphere() const {
        const wxRect area = BelowBox();
        const wxRect sphere = m_sphere->GetScreenRect().Deflate(2);
        for (int y = 0; y < m_tip.GetHeight(); ++y)
            for (int x = 0; x < m_tip.GetWidth(); ++x) {
                const wxPoint at(area.x + x, area.y + y);
                if (!sphere.Contains(at)) continue;
                if (m_tip.GetRed(x, y) != m_clean.GetRed(x, y) || m_tip.GetGreen(x, y) != m_clean.GetGreen(x, y) ||
                    m_tip.GetBlue(x, y) != m_clean.GetBlue(x, y))
                    return at;
            }
        return wxDefaultPosition;
    }

    static constexpr int kBox = 1101;
    static constexpr int kSphere = 1102;
    TempDir m_folder;
    wxFrame* m_frame = nullptr;
    BitmapButton* m_box = nullptr;
    BitmapButton* m_sphere = nullptr;
    std::map<int, int> m_clicks;
    wxImage m_clean;
    wxImage m_tip;
    ModalDriver m_modal;
};

}  // namespace

// A window comes up while the tip shows (a box at start, the dialog or the
// window of a menu command, away from the buttons): the tip goes at once and
// stays gone after the window closes, and a click on the lower button where
// the tip was drawn reaches that button.
TEST_F(ButtonTipTest, ATipGoesWhenAWindowComesUpAndNeverTakesTheClickOfTheButtonBelow) {
    const struct {
        const char* name;
        // Brings the window up; `whileUp` runs while it stands; it closes.
        std::function<void(const std::function<void()>& whileUp)> window;
    } windows[] = {
        {"a modal dialog",
         [&](const std::function<void()>& whileUp) {
             wxDialog dialog(m_frame, wxID_ANY, "Question", wxPoint(700, 500), wxSize(200, 100));
             m_modal.RunInNextModal([&](wxDialog& shown) {
                 whileUp();
                 shown.EndModal(wxID_OK);
             });
             dialog.ShowModal();
         }},
        {"a window",
         [&](const std::function<void()>& whileUp) {
             auto* window = new wxFrame(m_frame, wxID_ANY, "Manager", wxPoint(700, 500), wxSize(200, 100));
             window->Show();
             PumpUntil([&] { return window->IsShownOnScreen(); });
             whileUp();
             window->Destroy();
             PumpPending();
         }},
    };
    for (const auto& row : windows) {
        SCOPED_TRACE(row.name);
        m_clicks.clear();
        RestOnBox();
        if (HasFatalFailure()) return;
        const wxPoint covered = WhereTheTipCoveredSphere();
        ASSERT_NE(covered, wxDefaultPosition) << "the tip covers part of the lower button";
        bool goneWhileUp = false;
        row.window([&] { goneWhileUp = PumpUntil([&] { return Clean(); }, 5000); });
        EXPECT_TRUE(goneWhileUp) << "the tip goes when the window comes up";
        EXPECT_TRUE(PumpUntil([&] { return Clean(); }, 5000)) << "no tip is left after the window";

        wxUIActionSimulator sim;
        sim.MouseMove(covered);
        sim.MouseClick();
        EXPECT_TRUE(PumpUntil([&] { return m_clicks[kSphere] == 1; }, 5000)) << "the lower button takes its click";
        EXPECT_EQ(m_clicks[kBox], 0);
        PumpPending();
    }
}
