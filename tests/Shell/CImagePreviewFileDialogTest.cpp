// The image preview dialog run modally: TGA files written with the engine's
// writer, chosen in the list or typed, and the preview area as it paints.
#include "WJEdit2/Shell/CImagePreviewFileDialog.h"

#include "WJEdit2/Shell/CDibImage.h"
#include "WJEdit2/Shell/CPreviewButton.h"
#include "WJEngine2/Textures/CWJImage.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

// Runs the image preview dialog over small TGA files in a temporary folder and checks the loaded
// image, whether the preview area is shown, and the pixels it paints. Run opens the dialog modally
// and passes it to a script, which selects or types a name in the dialog's controls and looks at
// its members. Run cancels the dialog once the script is done, so checks on the open dialog belong
// inside the script.
const char* const kFilter = "Targa Files (*.tga)|*.tga|All Files (*.*)|*.*||";

class ImagePreviewFileDialogTest : public GuiTest {
protected:
    // A 2 x 2 image: bottom row red, green; top row blue, white.
    void WriteImage(const std::string& name) {
        CWJImage image;
        // 24 bits per pixel leave no room for alpha, hence the null last argument of SetPixel.
        ASSERT_TRUE(image.Allocate(2, 2, 24));
        // Each triple is in blue, green, red order, so {0, 0, 255} is red.
        const std::uint8_t colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t* c = colours[i];
            // Column is i % 2 and row i / 2, with row 0 at the bottom: i = 2 gives column 0 of row
            // 1, the blue upper left pixel.
            ASSERT_TRUE(image.SetPixel(i % 2, i / 2, &c[0], &c[1], &c[2], nullptr));
        }
        ASSERT_TRUE(image.SaveTGA(m_files.File(name).c_str()));
        image.Free();
    }

    // Runs the dialog in the fixture folder; the script ends with Cancel.
    void Run(const std::function<void(CImagePreviewFileDialog&, wxDialog&)>& script) {
        CImagePreviewFileDialog dialog(true, "tga", "", win32::OFN_HIDEREADONLY | win32::OFN_FILEMUSTEXIST, kFilter,
                                       nullptr, m_files.Path());
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            // A failed ASSERT in the script returns from the script alone, so Cancel is still sent
            // and DoModal cannot hang on it.
            script(dialog, shown);
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(shown.FindWindow(wxID_CANCEL));
            shown.FindWindow(wxID_CANCEL)->ProcessWindowEvent(cancel);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
    }

    static void Select(wxDialog& shown, const std::string& name) {
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(ui::FileDialog::IDC_LIST));
        // The search respects case, so "a.tga" and "A.tga" in one folder are told apart.
        const int index = list->FindString(name, true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        list->SetSelection(index);
        // SetSelection sends no event of its own, so the one a user's choice would cause is sent
        // by hand.
        wxCommandEvent selected(wxEVT_LISTBOX, ui::FileDialog::IDC_LIST);
        selected.SetEventObject(list);
        selected.SetInt(index);
        list->ProcessWindowEvent(selected);
    }
    static void Type(wxDialog& shown, const std::string& text) {
        // SetValue on a text control does send a text event, so the dialog reacts as it does to
        // typing.
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->SetValue(text);
    }
    static wxCheckBox* Box(wxDialog& shown) {
        return dynamic_cast<wxCheckBox*>(shown.FindWindow(CPreviewFileDialog::IDC_PREVIEW_CHECK));
    }
    static void Click(wxDialog& shown, bool checked) {
        wxCheckBox* box = Box(shown);
        // Changing the box from code sends no event, so the click event follows by hand with the
        // new state.
        box->SetValue(checked);
        wxCommandEvent click(wxEVT_CHECKBOX, CPreviewFileDialog::IDC_PREVIEW_CHECK);
        click.SetEventObject(box);
        click.SetInt(checked ? 1 : 0);
        box->ProcessWindowEvent(click);
    }
    // Reads the bitmap that the preview renders, not pixels from the screen.
    static wxImage Area(CImagePreviewFileDialog& dialog) { return dialog.m_wndPreview->Render().ConvertToImage(); }
    // Packs a pixel as 0xRRGGBB, so pure green gives 0x00FF00.
    static int Rgb(const wxImage& image, int x, int y) {
        return (image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y);
    }
    // White with black on both diagonals.
    static void ExpectCross(const wxImage& image) {
        const int w = image.GetWidth(), h = image.GetHeight();
        ASSERT_GT(w, 8);
        // The middle of the top edge and of the left edge lie between the diagonals, so both must
        // be white.
        EXPECT_EQ(Rgb(image, w / 2, 2), 0xFFFFFF);
        EXPECT_EQ(Rgb(image, 1, h / 2), 0xFFFFFF);
        EXPECT_EQ(Rgb(image, 0, 0), 0);
        EXPECT_EQ(Rgb(image, w - 1, 0), 0);
        // A point on the falling diagonal a quarter of the way down: an area of 200 x 100 gives y
        // = 25 and x = 50.
        const int y = h / 4, x = static_cast<int>(std::int64_t(y) * w / h);
        bool found = false;
        // Two pixels to either side are accepted, because line drawing may round differently from
        // the division above.
        for (int dx = -2; dx <= 2; ++dx) found = found || Rgb(image, x + dx, y) == 0;
        EXPECT_TRUE(found) << "no diagonal near " << x << ", " << y;
    }

    TempDir m_files;
};

}  // namespace

TEST_F(ImagePreviewFileDialogTest, UpperCaseTgaFillsTheAreaWithItsColoursInPlace) {
    WriteImage("C.TGA");
    Run([&](CImagePreviewFileDialog& dialog, wxDialog& shown) {
        // A ticked box alone does not show the area; a file has to be chosen first.
        EXPECT_FALSE(dialog.m_wndPreview->IsShown());
        EXPECT_TRUE(Box(shown)->IsChecked());
        Select(shown, "C.TGA");
        ASSERT_NE(dialog.m_pDib, nullptr);
        EXPECT_TRUE(dialog.m_wndPreview->IsShown());
        const wxImage area = Area(dialog);
        const int w = area.GetWidth(), h = area.GetHeight();
        // The four samples lie one pixel inside the corners, each within its own quarter of the
        // stretched 2 x 2 image. Here y counts downwards, so the file's bottom row is found at h -
        // 2.
        EXPECT_EQ(Rgb(area, 1, h - 2), 0xFF0000);
        EXPECT_EQ(Rgb(area, w - 2, h - 2), 0x00FF00);
        EXPECT_EQ(Rgb(area, 1, 1), 0x0000FF);
        EXPECT_EQ(Rgb(area, w - 2, 1), 0xFFFFFF);
    });
}

TEST_F(ImagePreviewFileDialogTest, OtherNamesAndBadFilesShowTheCross) {
    WriteImage("c.tga.bak");
    WriteImage("whole.tga");
    // A TGA header takes 18 bytes, so 20 bytes keep it whole but cut off the data behind it.
    ASSERT_TRUE(m_files.Write("short.tga", TempDir::Read(m_files.File("whole.tga")).substr(0, 20)));
    const struct {
        const char* name;
        bool logged;
    } cases[] = {{"c.tga.bak", false}, {"short.tga", true}};
    // The .bak file holds a complete TGA image, yet gets the cross without a logged error: the
    // ending of the name decides whether loading is tried. The short file has the right ending and
    // fails while loading, which is logged.
    for (const auto& c : cases) {
        LogCapture log;
        Run([&](CImagePreviewFileDialog& dialog, wxDialog& shown) {
            // Typed because "c.tga.bak" does not match the *.tga filter the list starts with.
            Type(shown, c.name);
            EXPECT_EQ(dialog.m_pDib, nullptr) << c.name;
            EXPECT_TRUE(dialog.m_wndPreview->IsShown()) << c.name;
            EXPECT_TRUE(Box(shown)->IsEnabled());
            ExpectCross(Area(dialog));
        });
        EXPECT_EQ(log.Has("Error: CImagePreviewFileDialog::OnNewFileSelect"), c.logged) << c.name;
    }
}

TEST_F(ImagePreviewFileDialogTest, UncheckingFreesTheImageAndCheckingLoadsItAgain) {
    WriteImage("a.tga");
    Run([&](CImagePreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "a.tga");
        ASSERT_NE(dialog.m_pImage, nullptr);
        // Unticking must drop both the loaded image and the bitmap made for display, not just hide
        // the area.
        Click(shown, false);
        EXPECT_EQ(dialog.m_pImage, nullptr);
        EXPECT_EQ(dialog.m_pDib, nullptr);
        EXPECT_FALSE(dialog.m_wndPreview->IsShown());
        // No file is selected again, so the dialog has to load the one already chosen.
        Click(shown, true);
        EXPECT_NE(dialog.m_pImage, nullptr);
        EXPECT_NE(dialog.m_pDib, nullptr);
        EXPECT_TRUE(dialog.m_wndPreview->IsShown());
    });
}

TEST_F(ImagePreviewFileDialogTest, NameThatDoesNotExistHidesThePreviewAndKeepsTheTick) {
    WriteImage("a.tga");
    // Differs from the first file in case alone, so the path check at the end shows which of the
    // two was loaded.
    WriteImage("A.tga");
    Run([&](CImagePreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "a.tga");
        ASSERT_NE(dialog.m_pDib, nullptr);
        // A name on its way ("A.t" of "A.tga") names nothing yet.
        Type(shown, "A.t");
        // The box is disabled but keeps its tick, which lets the preview come back by itself once
        // the name is complete.
        EXPECT_TRUE(Box(shown)->IsChecked());
        EXPECT_FALSE(Box(shown)->IsEnabled());
        EXPECT_EQ(dialog.m_pDib, nullptr);
        EXPECT_FALSE(dialog.m_wndPreview->IsShown());
        // The whole name shows its preview, the box still ticked.
        Type(shown, "A.tga");
        EXPECT_TRUE(Box(shown)->IsEnabled());
        EXPECT_TRUE(Box(shown)->IsChecked());
        EXPECT_NE(dialog.m_pDib, nullptr);
        EXPECT_TRUE(dialog.m_wndPreview->IsShown());
        EXPECT_EQ(dialog.m_strLastPath, m_files.File("A.tga"));
    });
}

TEST_F(ImagePreviewFileDialogTest, FlagsAddedBeforeShowingAllowSeveralFiles) {
    CImagePreviewFileDialog dialog(true, "tga", "", win32::OFN_HIDEREADONLY, kFilter, nullptr, m_files.Path());
    // Added before DoModal, because the list gets its multiple-selection style when the dialog is
    // built. The new flag joins those given to the constructor and does not replace them.
    dialog.AddFlags(win32::OFN_ALLOWMULTISELECT);
    EXPECT_EQ(dialog.GetFlags(), win32::OFN_HIDEREADONLY | win32::OFN_ALLOWMULTISELECT);
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_TRUE(shown.FindWindow(ui::FileDialog::IDC_LIST)->HasFlag(wxLB_EXTENDED));
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(shown.FindWindow(wxID_CANCEL));
        shown.FindWindow(wxID_CANCEL)->ProcessWindowEvent(cancel);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
}
