/*
 * Adds a preview column to the base file dialog and keeps it in step with the typed name and the
 * check box. Both inputs end in UpdatePreview, which compares them with the last state handled,
 * gives the derived dialog its path through OnNewFileSelect and then shows or hides the area. The
 * drawing follows later, when the area's paint calls OnPaintPreview.
 */
#include "WJEdit2/Shell/CPreviewFileDialog.h"

#include "WJEdit2/Shell/CPreviewButton.h"
#include "platform/ui/DataExchange.h"

#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

CPreviewFileDialog::CPreviewFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                                       unsigned flags, const std::string& filter, wxWindow* parent,
                                       const std::string& initialFolder)
    : ui::FileDialog(open, defaultExtension, fileName, flags, filter, parent, initialFolder) {}

void CPreviewFileDialog::BuildLayout() {
    ui::FileDialog::BuildLayout();
    wxWindow* list = FindWindow(IDC_LIST);
    wxSizer* column = list->GetContainingSizer();
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_wndPreviewFrame = new wxStaticBox(this, IDC_PREVIEW_FRAME, wxString());
    auto* frame = new wxStaticBoxSizer(m_wndPreviewFrame, wxVERTICAL);
    const wxSize area = ConvertDialogToPixels(wxSize(84, 74));
    frame->SetMinSize(ConvertDialogToPixels(wxSize(87, 80)));
    // The area is a child of the static box, as wxWidgets expects of windows laid out inside a
    // wxStaticBoxSizer.
    m_wndPreview = new CPreviewButton(m_wndPreviewFrame, IDC_PREVIEW, *this, area);
    frame->Add(m_wndPreview, 0, wxALL, 1);
    right->Add(frame, 0);
    right->Add(new wxCheckBox(this, IDC_PREVIEW_CHECK, "&Preview", wxDefaultPosition,
                              ConvertDialogToPixels(wxSize(50, 11))),
               0, wxTOP, 4);
    // The list's position is counted before it is detached, so that the row holding list and
    // preview can take exactly its place in the column.
    int index = 0;
    for (wxSizerItem* item : column->GetChildren()) {
        if (item->GetWindow() == list) break;
        ++index;
    }
    column->Detach(list);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list, 1, wxEXPAND | wxRIGHT, 6);
    row->Add(right, 0);
    column->Insert(index, row, 1, wxLEFT | wxRIGHT | wxEXPAND, 6);
    FindWindow(IDC_PREVIEW_CHECK)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPreviewClicked(); });
    FindWindow(IDC_FILE_NAME)->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Skipping lets other handlers of the text event run too.
        event.Skip();
        OnSelectionChanged();
    });
}

bool CPreviewFileDialog::OnInitDialog() {
    const bool result = ui::FileDialog::OnInitDialog();
    UpdateData(false);
    // BuildLayout must have run by now, since m_wndPreview is null until then.
    m_wndPreview->Hide();
    return result;
}

void CPreviewFileDialog::DoDataExchange(ui::DataExchange& exchange) {
    ui::FileDialog::DoDataExchange(exchange);
    exchange.Check(IDC_PREVIEW_CHECK, m_bPreview);
}

void CPreviewFileDialog::OnSelectionChanged() {
    auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_FILE_NAME));
    const std::string typed = name != nullptr ? name->GetValue().utf8_string() : std::string();
    std::string path;
    if (!typed.empty()) {
        const std::string& folder = GetCurrentFolder();
        // With folder "/maps", "a.bmp" becomes "/maps/a.bmp"; folder "/" gets no second slash, and
        // "/tmp/a.bmp" is taken as it stands.
        path = typed[0] == '/' ? typed : (folder.empty() || folder.back() == '/' ? folder : folder + "/") + typed;
    }
    struct stat info {};
    wxWindow* check = FindWindow(IDC_PREVIEW_CHECK);
    // An empty name skips the test and leaves the box enabled with no path. A folder passes it, so
    // OnNewFileSelect can receive a folder's path.
    if (!path.empty() && ::stat(path.c_str(), &info) != 0) {
        // A name being typed names nothing yet: no preview, and the box
        // keeps the user's tick for the name the typing ends with.
        check->Enable(false);
        m_strPreviewPath.clear();
    } else {
        check->Enable(true);
        m_strPreviewPath = path;
    }
    UpdateData(false);
    UpdatePreview();
}

void CPreviewFileDialog::OnPreviewClicked() {
    UpdateData(true);
    UpdatePreview();
}

void CPreviewFileDialog::UpdatePreview() {
    // The first call with no path and the box ticked returns here, as the fields start out equal.
    if (m_strPreviewPath == m_strLastPath && m_bPreview == m_bLastPreview) return;
    // The derived dialog hears of the file before the repaint is asked for; a cleared box reaches
    // it as an empty path.
    OnNewFileSelect(m_bPreview != 0 ? m_strPreviewPath : std::string());
    UpdateData(false);
    if (m_bPreview != 0 && !m_strPreviewPath.empty()) {
        m_wndPreview->Show();
        m_wndPreview->Refresh(false);
    } else {
        m_wndPreview->Hide();
    }
    m_strLastPath = m_strPreviewPath;
    m_bLastPreview = m_bPreview;
}

void CPreviewFileDialog::OnNewFileSelect(const std::string&) {}

void CPreviewFileDialog::OnPaintPreview(wxDC&, const wxRect&) {}

void CPreviewFileDialog::DrawEmptyPreview(wxDC& dc, const wxRect& rect) {
    // The fill needs no outline, so the caller's pen is set aside and put back for the diagonals.
    const wxPen pen = dc.GetPen();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetPen(pen);
    // DrawLine leaves out its end point, so each line runs one pixel further: in a 10 by 10 area
    // at 0, 0 this one ends at 10, 10 to colour 9, 9, and the next ends at -1, 10 to colour 0, 9.
    dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1);
    dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetLeft() - 1, rect.GetBottom() + 1);
}
