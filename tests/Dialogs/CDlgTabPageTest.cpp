// Tab pages in a dialog's notebook: each page built once inside its host,
// its exchange over its own controls only, its controls found inside boxes,
// and a bad value's message leaving the focus in the page's field.
#include "WJEdit2/Dialogs/CDlgTabPage.h"
#include "WJEdit2/Dialogs/CDlgTabPageHost.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

namespace {

enum { kLength = 1007, kSmooth = 1004, kName = 1001 };

// Both pages use the same control ids, as the pages of one dialog may.
class LengthPage : public CDlgTabPage {
public:
    explicit LengthPage(int id) : CDlgTabPage(id) {}
    float m_fLength = 1.5f;
    int m_bSmooth = 1;
    std::string m_strName = "road";
    int layouts = 0;

    // One routine serves both directions: UpdateData(false) fills the controls from the members,
    // UpdateData(true) reads them back. The order counts: the range check follows the read of the
    // length it tests, and the check box comes last, so m_bSmooth tells whether a bad length ended
    // the exchange.
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kName, m_strName);
        dx.Text(kLength, m_fLength);
        dx.MinMaxFloat(m_fLength, 0.1f, 100.f);
        dx.Check(kSmooth, m_bSmooth);
    }
    // Searches from this page down, so an id that both pages use gives this page's own field. A
    // control of another class gives null.
    wxTextCtrl* Field(int id) const { return dynamic_cast<wxTextCtrl*>(GetDlgItem(id)); }

protected:
    // The name is a direct child of the page, while the length and the check box are children of
    // the static box, so a search among direct children alone would miss them.
    void BuildLayout() override {
        ++layouts;
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxTextCtrl(this, kName, ""));
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Sizes");
        box->Add(new wxTextCtrl(box->GetStaticBox(), kLength, ""));
        box->Add(new wxCheckBox(box->GetStaticBox(), kSmooth, "smooth"));
        column->Add(box);
        SetSizer(column);
    }
};

class TabDialog : public ui::Dialog {
public:
    TabDialog() : ui::Dialog(176, nullptr, "Tabs") {}
    wxNotebook* tabs = nullptr;
    CDlgTabPageHost* hosts[2] = {};
    LengthPage* pages[2] = {};

protected:
    void BuildLayout() override {
        auto* column = new wxBoxSizer(wxVERTICAL);
        tabs = new wxNotebook(this, 1293);
        for (int i = 0; i < 2; ++i) {
            hosts[i] = new CDlgTabPageHost(tabs);
            tabs->AddPage(hosts[i], i == 0 ? "Common" : "Patches");
            pages[i] = new LengthPage(178 + i);
            // Set before Create, which shows the members in the fields: set later, the 7 would not
            // be in the second field.
            pages[i]->m_fLength = i == 0 ? 1.5f : 7.f;
            pages[i]->Create(hosts[i]);
        }
        column->Add(tabs, 1, wxEXPAND);
        SetSizer(column);
    }
};

class TabPageTest : public GuiTest {
protected:
    void SetUp() override {
        m_dialog = new TabDialog();
        ASSERT_TRUE(m_dialog->Create());
        m_dialog->Move(0, 0);
    }
    void TearDown() override {
        m_dialog->Destroy();
        PumpPending();
    }
    TabDialog* m_dialog = nullptr;
};

}  // namespace

TEST_F(TabPageTest, EachPageExchangesItsOwnControls) {
    LengthPage& first = *m_dialog->pages[0];
    LengthPage& second = *m_dialog->pages[1];
    for (LengthPage* page : m_dialog->pages) {
        EXPECT_EQ(page->layouts, 1);
        EXPECT_TRUE(page->IsCreated());
        // The second Create has to be refused before BuildLayout runs again, or the page would
        // hold each control twice; the count staying at 1 shows it.
        EXPECT_FALSE(page->Create(page->GetParent())) << "made once";
        EXPECT_EQ(page->layouts, 1);
        ASSERT_NE(page->Field(kLength), nullptr) << "found inside its box";
        EXPECT_NE(page->Field(kLength)->GetParent(), page);
    }
    // Made: the fields show the members.
    EXPECT_EQ(first.Field(kLength)->GetValue(), "1.5");
    EXPECT_EQ(second.Field(kLength)->GetValue(), "7");
    EXPECT_NE(first.Field(kLength), second.Field(kLength));

    // ChangeValue sends no text event, so the members can change only through UpdateData.
    first.Field(kLength)->ChangeValue("2.25");
    first.Field(kName)->ChangeValue("bridge");
    dynamic_cast<wxCheckBox*>(first.GetDlgItem(kSmooth))->SetValue(false);
    second.Field(kLength)->ChangeValue("9");
    ASSERT_TRUE(first.UpdateData(true));
    EXPECT_EQ(first.m_fLength, 2.25f);
    EXPECT_EQ(first.m_strName, "bridge");
    EXPECT_EQ(first.m_bSmooth, 0);
    EXPECT_EQ(second.m_fLength, 7.f) << "the other page's field is not read";

    // The second field still holds the typed 9, which was not read. Writing the members out
    // replaces it with 12 and leaves the first page's 2.25 alone.
    second.m_fLength = 12.f;
    ASSERT_TRUE(second.UpdateData(false));
    EXPECT_EQ(second.Field(kLength)->GetValue(), "12");
    EXPECT_EQ(first.Field(kLength)->GetValue(), "2.25");
}

TEST_F(TabPageTest, ABadValueLeavesTheFocusInThePagesField) {
    m_dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsShownOnScreen(); }));
    wxUIActionSimulator().MouseMove(m_dialog->GetScreenRect().GetPosition() + wxPoint(5, 5));
    m_dialog->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsActive(); }));
    m_dialog->tabs->SetSelection(1);
    LengthPage& second = *m_dialog->pages[1];
    ASSERT_TRUE(PumpUntil([&] { return second.IsShownOnScreen(); }));
    // The focus starts in another field, so finding it in the length later is the work of the
    // failed exchange. 500 is above the limit of 100, and the cleared box shows how far the
    // exchange gets.
    second.Field(kName)->SetFocus();
    second.Field(kLength)->ChangeValue("500");
    dynamic_cast<wxCheckBox*>(second.GetDlgItem(kSmooth))->SetValue(false);

    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        EXPECT_FALSE(second.UpdateData(true));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number between 0.1 and 100.");
    }
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == second.Field(kLength); }));
    EXPECT_EQ(second.m_bSmooth, 1) << "the exchange stopped at the field";
    // Quiet, the same value is kept without a box.
    second.m_fLength = 7.f;
    // With the second argument true the bad length still gives false, but the exchange runs on to
    // its end: m_bSmooth becomes 0 here, where the call with a box left it at 1. The 500 is not
    // stored, so the member stays 7.
    EXPECT_FALSE(second.UpdateData(true, true));
    EXPECT_EQ(second.m_fLength, 7.f);
    EXPECT_EQ(second.m_bSmooth, 0);
    m_dialog->Hide();
}
