// The real-size texture preview: its picture and button around the image.
#include "WJEdit2/Dialogs/CDlgTexturePreview.h"

#include "WJEdit2/Shell/CDibImage.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/dcmemory.h>

namespace {

// Checks how the preview dialog lays itself out around an image of a given size and what it paints
// for it. The caller fills in the image pointer, width and height before DoModal, and the layout
// follows from these. Painting is tested by calling PaintPicture with a memory DC and reading the
// bitmap back, so nothing depends on what the screen shows.
class DlgTexturePreviewTest : public GuiTest {};

TEST_F(DlgTexturePreviewTest, ShowsTheImageUnscaledWithTheButtonBelowIt) {
    // Left half red, right half blue; the bottom-right pixel white.
    CDibImage image;
    ASSERT_NE(image.Create(512, 512), nullptr);
    // The colour arguments run blue, green, red: the left half passes 0, 0, 255 and is read back
    // as red.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) image.SetPixel(x, y, x < 256 ? 0 : 255, 0, x < 256 ? 255 : 0);
    // Row 0 is the bottom row of the image, so this pixel is expected at (511, 511) of the painted
    // bitmap, where y runs downwards.
    image.SetPixel(511, 0, 255, 255, 255);
    CDlgTexturePreview dialog;
    dialog.m_pImage = &image;
    dialog.m_nWidth = 512;
    dialog.m_nHeight = 512;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "Texture Preview (Real size)");
        EXPECT_EQ(shown.FindWindow(CDlgTexturePreview::IDC_PICTURE)->GetSize(), wxSize(512, 512));
        // The button's left edge is at half the image width, 512 / 2 = 256, and its top is 30
        // below the image, 512 + 30 = 542.
        EXPECT_EQ(shown.FindWindow(wxID_OK)->GetRect(), wxRect(256, 542, 40, 20));
        const wxSize client = shown.GetClientSize();
        EXPECT_GE(client.x, 512 + 12);
        EXPECT_GE(client.y, 542 + 20);
        wxBitmap bitmap(512, 512, 24);
        {
            // The inner scope ends the DC before the bitmap is converted, since a bitmap should
            // not be read while a wxMemoryDC still has it selected.
            wxMemoryDC dc(bitmap);
            dialog.PaintPicture(dc);
        }
        const wxImage painted = bitmap.ConvertToImage();
        const struct {
            // Columns 255 and 256 lie on either side of the colour edge, so scaling or a shift of
            // one pixel would show up here.
            int x, y, red, green, blue;
        } pixels[] = {{0, 0, 255, 0, 0}, {255, 300, 255, 0, 0}, {256, 300, 0, 0, 255}, {511, 511, 255, 255, 255}};
        for (const auto& p : pixels) {
            EXPECT_EQ(painted.GetRed(p.x, p.y), p.red) << p.x << "," << p.y;
            EXPECT_EQ(painted.GetGreen(p.x, p.y), p.green) << p.x << "," << p.y;
            EXPECT_EQ(painted.GetBlue(p.x, p.y), p.blue) << p.x << "," << p.y;
        }
        dialog.EndDialog(win32::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDOK);
}

TEST_F(DlgTexturePreviewTest, ANarrowImageLeavesTheWholeButtonInside) {
    CDlgTexturePreview dialog;
    dialog.m_nWidth = 16;
    dialog.m_nHeight = 16;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.FindWindow(wxID_OK)->GetRect(), wxRect(8, 46, 40, 20));
        // The button spans x from 16 / 2 = 8 to 8 + 40 = 48, well past the 16 pixel image, so the
        // client width has to follow the button here.
        EXPECT_GE(shown.GetClientSize().x, 48);
        dialog.EndDialog(win32::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDOK);
}

TEST_F(DlgTexturePreviewTest, WithoutAnImageItPaintsNothing) {
    CDlgTexturePreview dialog;
    wxBitmap bitmap(20, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        // The bitmap starts out green so that an untouched pixel can be told from a painted one.
        // The dialog is never run and no image is set.
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        dialog.PaintPicture(dc);
    }
    EXPECT_EQ(bitmap.ConvertToImage().GetGreen(10, 10), 255);
    EXPECT_EQ(bitmap.ConvertToImage().GetRed(10, 10), 0);
}

}  // namespace
