// The render views' window: frames taken and drawn, its screen rectangle, and
// mouse and key input arriving as the original platform's messages.
#include "platform/ui/RenderCanvas.h"

#include "platform/win32/InputCodes.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <cstring>
#include <vector>

using ui::MouseMessage;
using ui::RenderCanvas;
using ui::Win32Mouse;

namespace {

class RenderCanvasTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "views", wxPoint(40, 40), wxSize(300, 240));
        m_canvas = new RenderCanvas(m_frame, 2001);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_canvas, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_canvas->SetPaintHandler([this](wxDC&) { ++m_paints; });
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_canvas->IsShownOnScreen() && m_canvas->GetSize().x > 100; }));
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
    }

    // Repaints the canvas once and waits for the paint.
    void Repaint() {
        const int before = m_paints;
        m_canvas->Refresh();
        EXPECT_TRUE(PumpUntil([&] { return m_paints > before; }));
    }

    wxFrame* m_frame = nullptr;
    RenderCanvas* m_canvas = nullptr;
    int m_paints = 0;
};

}  // namespace

TEST_F(RenderCanvasTest, KeepsTheFrameTakenInItsPaint) {
    EXPECT_FALSE(m_canvas->HasFrame());
    const int width = 64;
    const int height = 32;
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (int i = 0; i < width * height; ++i) {
        pixels[i * 4 + 0] = 200;  // blue
        pixels[i * 4 + 1] = 100;  // green
        pixels[i * 4 + 2] = 10;   // red
        pixels[i * 4 + 3] = 255;
    }
    pixels[(height - 1) * width * 4 + 2] = 255;  // bottom-left: red, rows top first

    bool take = true;
    m_canvas->SetPaintHandler([&](wxDC&) {
        ++m_paints;
        if (take) m_canvas->TakeFrame(pixels.data(), width, height, width * 4);
        take = false;
    });
    Repaint();
    ASSERT_TRUE(m_canvas->HasFrame());
    const wxImage frame = m_canvas->LastFrame().ConvertToImage();
    ASSERT_EQ(frame.GetSize(), wxSize(width, height));
    EXPECT_EQ(wxColour(frame.GetRed(10, 10), frame.GetGreen(10, 10), frame.GetBlue(10, 10)), wxColour(10, 100, 200));
    EXPECT_EQ(frame.GetRed(0, height - 1), 255);
    // A frame taken inside the paint is drawn there: it asks for no repaint.
    const int settled = m_paints;
    for (int i = 0; i < 20; ++i) PumpPending();
    EXPECT_EQ(m_paints, settled);
    // Outside a paint it asks for one.
    m_canvas->TakeFrame(pixels.data(), width, height, width * 4);
    EXPECT_TRUE(PumpUntil([&] { return m_paints > settled; }));
}

TEST_F(RenderCanvasTest, WindowRectIsTheScreenRectangle) {
    const win32::RECT rect = m_canvas->GetWindowRect();
    const wxRect screen = m_canvas->GetScreenRect();
    EXPECT_EQ(rect.left, screen.x);
    EXPECT_EQ(rect.top, screen.y);
    EXPECT_EQ(rect.right - rect.left, m_canvas->GetClientSize().x);  // no border: outer = client
    EXPECT_EQ(rect.bottom - rect.top, m_canvas->GetClientSize().y);
}

TEST_F(RenderCanvasTest, RealDoubleClickArrivesInThePlatformOrder) {
    std::vector<MouseMessage> messages;
    m_canvas->SetMouseHandler([&](const Win32Mouse& m) {
        if (m.message != MouseMessage::MouseMove) messages.push_back(m.message);
    });
    wxUIActionSimulator sim;
    sim.MouseMove(m_canvas->ClientToScreen(wxPoint(30, 30)));
    PumpPending();
    sim.MouseDblClick();
    const std::vector<MouseMessage> expected = {MouseMessage::LButtonDown, MouseMessage::LButtonUp,
                                                MouseMessage::LButtonDblClk, MouseMessage::LButtonUp};
    EXPECT_TRUE(PumpUntil([&] { return messages.size() >= expected.size(); }));
    PumpPending();
    EXPECT_EQ(messages, expected);
    // A press takes the keyboard focus.
    EXPECT_EQ(wxWindow::FindFocus(), m_canvas);
}

TEST_F(RenderCanvasTest, KeysArriveAsVirtualKeys) {
    std::vector<std::pair<bool, unsigned>> keys;
    m_canvas->SetKeyHandler([&](bool down, unsigned vk) { keys.emplace_back(down, vk); });
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = 'z';
    m_canvas->ProcessWindowEvent(down);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_PAGEUP;
    m_canvas->ProcessWindowEvent(up);
    wxKeyEvent alt(wxEVT_KEY_DOWN);
    alt.m_keyCode = 'X';
    alt.m_altDown = true;
    m_canvas->ProcessWindowEvent(alt);
    EXPECT_EQ(keys, (std::vector<std::pair<bool, unsigned>>{{true, win32::VK_Z}, {false, win32::VK_PRIOR}}));
}

// A frame's turn paints what the windows have waiting before it draws (a
// panel a press just showed is seen before a long frame). A slider moved
// just before is painted where it now is, not where the toolkit last laid it
// out: painted there, it would stay there until the pointer passed over it.
TEST_F(RenderCanvasTest, AFramesTurnPaintsASliderMovedJustBeforeWhereItNowIs) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panel and view", wxPoint(380, 40), wxSize(300, 240));
    // A panel that scrolls, as the tool panels do: the slider, and one alike
    // moved with no frame due, laid out and painted by the toolkit alone.
    auto* panel = new wxScrolledWindow(frame, wxID_ANY);
    auto* slider = new wxSlider(panel, wxID_ANY, 10, 0, 100);
    auto* alike = new wxSlider(panel, wxID_ANY, 10, 0, 100);
    auto* inPanel = new wxBoxSizer(wxVERTICAL);
    inPanel->Add(slider, 0, wxEXPAND);
    inPanel->Add(alike, 0, wxEXPAND);
    panel->SetSizer(inPanel);
    panel->SetScrollRate(0, 10);
    auto* canvas = new RenderCanvas(frame, 2002);
    int frames = 0;
    canvas->SetFrameHandler([&] { ++frames; });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    sizer->Add(canvas, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen() && frames > 0; }));
    // Neither slider hovered nor holding the focus: they are drawn alike.
    canvas->SetFocus();
    wxUIActionSimulator().MouseMove(canvas->GetScreenRect().GetBottomRight() - wxPoint(10, 10));
    PumpUntil([] { return false; }, 300);
    const auto shown = [](wxWindow* window) {
        const wxRect area = window->GetScreenRect();
        wxBitmap shot(area.width, area.height, 24);
        {
            wxScreenDC screen;
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        }
        return shot.ConvertToImage();
    };
    for (const int value : {90, 40, 75}) {
        SCOPED_TRACE(value);
        alike->SetValue(value);
        PumpUntil([] { return false; }, 300);
        // Moved by the program (a typed value shown), a frame due; the
        // frame's turn comes before the toolkit's own.
        slider->SetValue(value);
        canvas->Refresh();
        const int before = frames;
        for (int turn = 0; frames == before && turn < 1000; ++turn) wxTheApp->ProcessIdle();
        ASSERT_GT(frames, before) << "no frame's turn came";
        PumpUntil([] { return false; }, 300);
        const wxImage moved = shown(slider);
        const wxImage expected = shown(alike);
        ASSERT_EQ(moved.GetSize(), expected.GetSize());
        EXPECT_EQ(0, std::memcmp(moved.GetData(), expected.GetData(),
                                 static_cast<std::size_t>(expected.GetWidth()) * expected.GetHeight() * 3))
            << "the thumb is shown where it was before";
    }
    frame->Destroy();
    PumpPending();
}
