// The tool panels' numeric fields, trackbars and picture buttons.
#include "platform/ui/BitmapButton.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Trackbar.h"

#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>

#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>
#include <memory>
#include <string>

using ui::BitmapButton;
using ui::NumberField;
using ui::Trackbar;

namespace {

// The panels' float rule: digits, at most one '.', a '-' only in front.
bool AcceptsFloat(const char* text) {
    // Empty text has to be refused up front: the loop would not run for it, and zero dots would
    // pass the final check.
    if (text == nullptr || *text == '\0') return false;
    int dots = 0;
    // A '-' passes only as the first character, so "-7" is accepted, while "1e3" fails at the 'e'
    // and "1-2" at the '-'.
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '.') ++dots;
        else if (*c == '-' && c == text) continue;
        else if (*c < '0' || *c > '9') return false;
    }
    // No digit is required, so "-" and "." are accepted here; the commit test below counts on that
    // to reach its "reads as 0" rows. "1.2.3" has two dots and fails.
    return dots <= 1;
}

// Gives each test a fresh shown frame to be the parent of its controls. The tests create controls
// with plain new because a wxWidgets parent deletes its children.
class PanelControlsTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "panel");
        m_frame->Show();
    }
    void TearDown() override {
        // Destroy() on a top-level window only schedules the deletion, so the pending events are
        // pumped to let it happen before the next test builds its own frame.
        m_frame->Destroy();
        PumpPending();
    }
    wxFrame* m_frame = nullptr;
};

}  // namespace

TEST(TrackbarMapping, PositionsAndValues) {
    struct Case {
        int position;
        float value;
    };
    const float lo = 0.01f;
    const float hi = 2500.f;
    // The comparison below is exact, so the expected values are float expressions, not rounded
    // decimals. Position 50, for instance, is 0.01 + 0.5 * 2499.99, about 1250.005.
    const Case cases[] = {
        {0, lo},
        {1, lo + 1 * 0.01f * (hi - lo)},
        {50, lo + 50 * 0.01f * (hi - lo)},
        {99, lo + 99 * 0.01f * (hi - lo)},
        {100, hi},  // exactly the maximum, not a rounded product
    };
    for (const Case& c : cases) EXPECT_EQ(Trackbar::ValueAt(c.position, lo, hi), c.value) << c.position;
    EXPECT_EQ(Trackbar::PositionOf(lo, lo, hi), 0);
    EXPECT_EQ(Trackbar::PositionOf(hi, lo, hi), 100);
    // 1.25 of 2 is 62.5 percent, and the half is dropped.
    EXPECT_EQ(Trackbar::PositionOf(1.25f, 0.f, 2.f), 62);  // integer part
    // A value outside the range is not clamped: one below a range of width two gives minus fifty.
    EXPECT_EQ(Trackbar::PositionOf(-1.f, 0.f, 2.f), -50);
    EXPECT_EQ(Trackbar::PositionOf(1.f, 1.f, 1.f), 0);     // an empty range moves nothing
}

TEST_F(PanelControlsTest, NumberFieldCommitsCheckedClampedValues) {
    struct Case {
        NumberField::Kind kind;
        const char* typed;
        float value;
        const char* shown;
        // Rows that name no range use 0.5 to 100; the brush radius and segment count rows give
        // their own.
        float minimum = 0.5f;
        float maximum = 100.f;
    };
    // 400 nines are beyond what even a double can hold, so these rows check that an overflowing
    // number ends at the maximum. The string must outlive the table, which keeps only its c_str()
    // pointer.
    const std::string manyDigits(400, '9');
    const Case cases[] = {
        {NumberField::Kind::Float, "12.5", 12.5f, "12.5000"},
        {NumberField::Kind::Float, "abc", 3.f, "3.0000"},       // rejected: the value stays
        {NumberField::Kind::Float, "1e3", 3.f, "3.0000"},
        {NumberField::Kind::Float, "-7", 0.5f, "0.5000"},       // below the range
        {NumberField::Kind::Float, "900", 100.f, "100.0000"},   // above it
        {NumberField::Kind::Integer, "42.9", 42.f, "42"},       // truncated
        {NumberField::Kind::Integer, "x", 3.f, "3"},
        // A brush radius field of 0.01 .. 2500.
        {NumberField::Kind::Float, "0", 0.01f, "0.0100", 0.01f, 2500.f},
        {NumberField::Kind::Float, "4000", 2500.f, "2500.0000", 0.01f, 2500.f},
        {NumberField::Kind::Float, manyDigits.c_str(), 2500.f, "2500.0000", 0.01f, 2500.f},
        {NumberField::Kind::Float, "-", 0.01f, "0.0100", 0.01f, 2500.f},  // reads as 0, then clamped
        {NumberField::Kind::Float, ".", 0.01f, "0.0100", 0.01f, 2500.f},
        // A segment count of 1 .. 100.
        {NumberField::Kind::Integer, "7.9", 7.f, "7", 1.f, 100.f},
        {NumberField::Kind::Integer, "-", 1.f, "1", 1.f, 100.f},
        {NumberField::Kind::Integer, ".", 1.f, "1", 1.f, 100.f},
        {NumberField::Kind::Integer, manyDigits.c_str(), 100.f, "100", 1.f, 100.f},
    };
    for (const Case& c : cases) {
        // Cut to 12 characters so that the 400-digit rows do not flood a failure message.
        SCOPED_TRACE(std::string(c.typed).substr(0, 12));
        auto* field = new NumberField(m_frame, 1041, c.kind, AcceptsFloat, c.minimum, c.maximum);
        // -1 lies outside every range in the table, so it remains only if the commit handler was
        // not called.
        float told = -1.f;
        field->SetCommitHandler([&](float value) { told = value; });
        // 3 is inside every row's range and is what rejected text falls back to: "abc" must leave
        // 3 and show it again as "3.0000".
        field->SetNumber(3.f);
        // ChangeValue puts the text in without sending a text event, so Commit alone is left to
        // check, clamp and report it.
        field->ChangeValue(c.typed);
        field->Commit();
        EXPECT_EQ(field->GetNumber(), c.value);
        // The handler is told the resulting value even when the text was rejected; "abc" reports
        // 3.
        EXPECT_EQ(told, c.value);
        EXPECT_EQ(field->GetValue(), c.shown);
        // The handler holds a reference to this pass's told, so the field goes before that
        // variable does.
        field->Destroy();
    }
}

TEST_F(PanelControlsTest, TrackbarTellsTheValueOfTheUsersPosition) {
    auto* bar = new Trackbar(m_frame, 1300, 0.01f, 2500.f);
    float told = -1.f;
    bar->SetScrollHandler([&](float value) { told = value; });
    bar->ShowValue(2500.f);
    EXPECT_EQ(bar->GetValue(), 100);
    EXPECT_EQ(told, -1.f);  // showing a value is no user move
    // Setting a wxSlider from code sends no event, so the user's move is imitated by placing the
    // thumb and then sending the slider event by hand.
    bar->SetValue(100);
    wxCommandEvent moved(wxEVT_SLIDER, 1300);
    moved.SetEventObject(bar);
    bar->ProcessWindowEvent(moved);
    EXPECT_EQ(told, 2500.f);
}

TEST_F(PanelControlsTest, BitmapButtonClicksOnlyWhileEnabled) {
    TempDir folder;
    // The XPM handler has to be registered before SaveFile can write that format.
    ui::EnsurePictureHandlers();
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 214, 211, 206);
    picture.SetRGB(wxRect(4, 4, 8, 8), 200, 20, 20);
    ASSERT_TRUE(picture.SaveFile(folder.File("bitmap201.xpm"), wxBITMAP_TYPE_XPM));

    auto* button = new BitmapButton(m_frame, 1102, folder.File("bitmap201.xpm"), "creating the hills");
    ASSERT_TRUE(button->HasPicture());
    EXPECT_EQ(button->GetToolTipText(), "creating the hills");
    int clicks = 0;
    // Button events are command events and travel up to the parent, which is why the frame can
    // count them.
    m_frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        if (event.GetId() == 1102) ++clicks;
    });
    // A full click is a press and a release at the same point. Both are processed before the
    // lambda returns, so the count can be read at once.
    auto click = [&] {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = 5;
        down.m_y = 5;
        down.SetEventObject(button);
        button->ProcessWindowEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.m_x = 5;
        up.m_y = 5;
        up.SetEventObject(button);
        button->ProcessWindowEvent(up);
    };
    // Makes sure that the click point (5, 5) lies inside the button.
    button->SetSize(20, 20);
    click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetState(), 0u);  // the owner sets the state
    button->SetState(BitmapButton::kDisabled);
    click();
    EXPECT_EQ(clicks, 1);
    button->SetState(BitmapButton::kPressed);
    // Being drawn pressed does not block clicks; only the disabled bit did.
    click();
    EXPECT_EQ(clicks, 2);

    // Without its picture the button still works and shows its tooltip text.
    auto* bare = new BitmapButton(m_frame, 1103, folder.File("missing.xpm"), "apply the changes");
    EXPECT_FALSE(bare->HasPicture());
    EXPECT_GT(bare->GetBestSize().x, 8);
}

namespace {

// A 16 x 16 picture of the transparent colour with a red 8 x 8 square in
// its middle (picture pixels 4 to 11).
std::string WriteSquarePicture(const TempDir& folder) {
    ui::EnsurePictureHandlers();
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 214, 211, 206);
    picture.SetRGB(wxRect(4, 4, 8, 8), 200, 20, 20);
    const std::string path = folder.File("bitmap202.xpm");
    picture.SaveFile(path, wxBITMAP_TYPE_XPM);
    return path;
}

// The button drawn by its paint routine into a 24 x 24 picture.
wxImage Drawn(const BitmapButton& button) {
    // The 16-pixel picture is centred with a margin of 4, so its square covers target pixels 8 to
    // 15, or 9 to 16 when drawn pressed. Hence (8, 8) is red only when up and (16, 16) only when
    // down.
    wxBitmap target(24, 24, 24);
    {
        // The inner scope ends the DC and so releases the bitmap, which should not be read while
        // still selected into a DC.
        wxMemoryDC dc(target);
        button.Draw(dc);
    }
    return target.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

void Send(BitmapButton* button, wxEventType type) {
    wxMouseEvent event(type);
    event.m_x = 5;
    event.m_y = 5;
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

}  // namespace

// Counts the repaints the button asks for.
class CountingButton : public BitmapButton {
public:
    using BitmapButton::BitmapButton;
    // Refresh is virtual, so calls made inside BitmapButton are counted too; passing the call on
    // keeps the real repaint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override {
        ++refreshes;
        BitmapButton::Refresh(eraseBackground, rect);
    }
    int refreshes = 0;
};

TEST_F(PanelControlsTest, BitmapButtonRepaintsOnlyOnAChangeAndDrawsThePictureMasked) {
    TempDir folder;
    auto* button = new CountingButton(m_frame, 1104, WriteSquarePicture(folder), "select object", wxSize(24, 24));
    ASSERT_TRUE(button->HasPicture());
    button->refreshes = 0;
    button->SetState(BitmapButton::kPressed);
    button->SetState(BitmapButton::kPressed);
    EXPECT_EQ(button->refreshes, 1);
    button->SetState(BitmapButton::kPressed | BitmapButton::kDisabled);
    button->SetState(0);
    // One repaint for the first press, none for repeating it, then one for each of the two
    // changes: three.
    EXPECT_EQ(button->refreshes, 3);

    // The transparent colour shows the face; the square lands in the middle
    // and moves one pixel down and right while pressed.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // If the theme's face had the picture's transparent colour, the checks below could not tell a
    // masked picture from an unmasked one.
    ASSERT_NE(face, wxColour(214, 211, 206));
    const wxColour red(200, 20, 20);
    const wxImage up = Drawn(*button);
    EXPECT_EQ(At(up, 5, 5), face);
    EXPECT_EQ(At(up, 8, 8), red);
    // Pixel (16, 16) is picture pixel 12, just past the square's last one, 11.
    EXPECT_EQ(At(up, 16, 16), face);
    button->SetState(BitmapButton::kPressed);
    const wxImage down = Drawn(*button);
    EXPECT_EQ(At(down, 8, 8), face);
    EXPECT_EQ(At(down, 16, 16), red);
}

TEST_F(PanelControlsTest, PlainBitmapButtonLooksPressedOnlyWhileHeld) {
    TempDir folder;
    auto* button = new BitmapButton(m_frame, 1105, WriteSquarePicture(folder), "deleting", wxSize(24, 24));
    button->SetPlain(true);
    button->SetSize(24, 24);
    int clicks = 0;
    m_frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    const wxColour red(200, 20, 20);
    Send(button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(At(Drawn(*button), 16, 16), red) << "held: drawn down";
    Send(button, wxEVT_LEFT_UP);
    EXPECT_EQ(clicks, 1);
    // The pressed look came from the held mouse button, not from the state word, which stays 0.
    EXPECT_EQ(button->GetState(), 0u);
    EXPECT_EQ(At(Drawn(*button), 8, 8), red) << "let go: drawn up";
    // Its word never draws it down.
    button->SetState(BitmapButton::kPressed);
    EXPECT_EQ(At(Drawn(*button), 8, 8), red);
}

// The panels load the same few pictures over and over: a file is decoded
// once while it stays as it was, and again once it changes.
TEST_F(PanelControlsTest, PicturesAreDecodedAgainOnlyWhenTheirFileChanges) {
    TempDir folder;
    const std::string path = folder.File("bitmap201.xpm");
    // Swapping red and blue between calls changes the picture but not the file's length, since XPM
    // writes each colour with a fixed number of digits.
    auto write = [&](int red, int blue) {
        wxImage picture(16, 16);
        picture.SetRGB(wxRect(0, 0, 16, 16), 214, 211, 206);
        picture.SetRGB(wxRect(4, 4, 8, 8), red, 20, blue);
        ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_XPM));
    };
    auto centre = [&] {
        const wxImage image = ui::LoadMaskedPicture(path).ConvertToImage();
        return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
    };
    auto setTime = [&](time_t seconds) {
        // Sets access and modification time to a whole second, so that two writes can carry
        // identical times.
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    ui::EnsurePictureHandlers();
    write(200, 20);
    // Has to follow the write, which stamps the file with the current time.
    setTime(1000000);
    EXPECT_EQ(centre(), wxColour(200, 20, 20));
    // Same size and time: the decoded picture stands.
    write(20, 200);
    setTime(1000000);
    // The file now holds the blue square, so seeing red proves that it was not decoded again.
    EXPECT_EQ(centre(), wxColour(200, 20, 20));
    // A new time: read again.
    setTime(2000000);
    // Only the time was changed since the last check; the blue had been in the file since the
    // second write.
    EXPECT_EQ(centre(), wxColour(20, 20, 200));
    // Gone: no picture, whatever was decoded before.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_FALSE(ui::LoadMaskedPicture(path).IsOk());
}
