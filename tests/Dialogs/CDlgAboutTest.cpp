// The About box, run modally and closed with its button.
#include "WJEdit2/Dialogs/CDlgAbout.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/stattext.h>

// Opens the About box with DoModal while a script queued on ModalDriver checks the title, id and
// two labels from inside the modal loop, then sends the OK button's event so that DoModal returns.
class AboutTest : public GuiTest {};

TEST_F(AboutTest, ShowsItsTextsAndClosesWithOk) {
    CDlgAbout about;
    ModalDriver driver;
    // The script has to be queued before DoModal, which blocks until the dialog ends.
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "About WJEdit");
        EXPECT_EQ(shown.GetId(), 100);
        auto* version = dynamic_cast<wxStaticText*>(shown.FindWindow(CDlgAbout::IDC_VERSION));
        auto* link = dynamic_cast<wxStaticText*>(shown.FindWindow(CDlgAbout::IDC_LINK));
        ASSERT_NE(version, nullptr);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(version->GetLabel(), "WJEdit Version 2.0");
        EXPECT_EQ(link->GetLabel(), "WJEdit 2");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(shown.FindWindow(wxID_OK));
        shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    });
    EXPECT_EQ(about.DoModal(), win32::IDOK);
}
