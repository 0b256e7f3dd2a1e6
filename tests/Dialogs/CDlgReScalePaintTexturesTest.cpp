// The rescale dialog: "2x" chosen at start; each line gives its index.
#include "WJEdit2/Dialogs/CDlgReScalePaintTextures.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/DialogScripts.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/choice.h>

namespace {

using Dlg = CDlgReScalePaintTextures;

class DlgReScalePaintTexturesTest : public GuiTest {};

TEST_F(DlgReScalePaintTexturesTest, EachScaleGivesItsLine) {
    const struct {
        const char* text;
        int scale;
    } cases[] = {{"2x", 0}, {"4x", 1}, {"8x", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Dlg dialog;
        // Index 2 would be "8x", yet the list must open on "2x": the member is not shown. It also
        // makes the first case real, since 0 has to overwrite the 2.
        dialog.m_nScale = 2;
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "ReScale Paint Textures");
            auto* list = ControlOf<wxChoice>(shown, Dlg::IDC_SCALE);
            EXPECT_EQ(list->GetStringSelection(), "2x");
            // Sends no selection event, so the choice has to be read from the list when OK
            // arrives.
            list->SetStringSelection(c.text);
            SendCommand(shown, wxID_OK);
        });
        ASSERT_EQ(dialog.DoModal(), win32::IDOK);
        // The result is the line's index, not the factor: "8x" gives 2.
        EXPECT_EQ(dialog.m_nScale, c.scale);
    }
    // Leaving with Cancel is checked by its return code alone.
    Dlg dialog;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) { SendCommand(shown, wxID_CANCEL); });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
}

}  // namespace
