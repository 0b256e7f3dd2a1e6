/*
 * Edits a marker while the dialog is open, with members standing between controls and marker.
 * SetMarker loads the members, the exchange shows them, and each handler reads its own control,
 * writes that value to the marker and reports the edit to the document. OnOK then reads the whole
 * dialog once more and writes descriptions and position again. SetMarker does not touch the
 * controls, so it belongs before the dialog is shown.
 */
#include "WJEdit2/Dialogs/CDlgMarkerProperties.h"

#include "WJEdit2/Dialogs/ElementEdited.h"
#include "WJEngine2/Curves/CMarker.h"
#include "platform/ui/ChooseColor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cinttypes>
#include <cstdio>

CDlgMarkerProperties::CDlgMarkerProperties(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Marker Properties") {}

// Copies the marker's values into the members and keeps the pointer, which the handlers use later,
// so the marker must outlive the dialog's use of it. With null the members keep what they had and
// the handlers do nothing.
void CDlgMarkerProperties::SetMarker(CMarker* pMarker) {
    m_pMarker = pMarker;
    if (pMarker == nullptr) return;
    // The descriptions may be null in the marker; they become empty strings, since a std::string
    // cannot take a null pointer.
    m_strShortDesc = pMarker->GetShortDescription() != nullptr ? pMarker->GetShortDescription() : "";
    m_strLongDesc = pMarker->GetLongDescription() != nullptr ? pMarker->GetLongDescription() : "";
    m_fX = pMarker->m_position.x;
    m_fY = pMarker->m_position.y;
    m_fZ = pMarker->m_position.z;
    m_nColored = pMarker->m_colored;
    // The longest 64-bit number, -9223372036854775808, has 20 characters, so 32 bytes hold it with
    // its end mark.
    char id[32];
    std::snprintf(id, sizeof id, "%" PRId64, static_cast<std::int64_t>(pMarker->m_markerID));
    m_strID = id;
    m_nStartPosition = pMarker->m_startPosition;
    m_nCheckPoint = pMarker->m_checkPoint;
    // The stored byte is read as signed, to match how the field is used: a byte of 44 shows as 44,
    // a byte of 200 as -56.
    m_nRaceNumber = static_cast<std::int8_t>(pMarker->m_raceNumber);
    // Two bits of one flag word become separate 0 or 1 values, the form a checkbox is exchanged
    // in.
    m_nLeftPath = (pMarker->m_pathFlags & CMarker::kLeftPath) != 0 ? 1 : 0;
    m_nRightPath = (pMarker->m_pathFlags & CMarker::kRightPath) != 0 ? 1 : 0;
}

void CDlgMarkerProperties::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* texts = new wxFlexGridSizer(2, wxSize(6, 4));
    texts->AddGrowableCol(1);
    texts->Add(new wxStaticText(this, wxID_ANY, "Short Desc:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* shortDesc = new wxTextCtrl(this, IDC_SHORT_DESC, wxString(), wxDefaultPosition,
                                     ConvertDialogToPixels(wxSize(160, 12)));
    texts->Add(shortDesc, 1, wxEXPAND);
    texts->Add(new wxStaticText(this, wxID_ANY, "Long Desc:"), 0, wxALIGN_TOP);
    auto* longDesc = new wxTextCtrl(this, IDC_LONG_DESC, wxString(), wxDefaultPosition,
                                    ConvertDialogToPixels(wxSize(160, 48)), wxTE_MULTILINE);
    texts->Add(longDesc, 1, wxEXPAND);
    // Both descriptions share a handler; the id passed along tells it which field to read and
    // which setter to call.
    ui::SetFieldCommit(*shortDesc, [this] { OnDescriptionCommit(IDC_SHORT_DESC); });
    ui::SetFieldCommit(*longDesc, [this] { OnDescriptionCommit(IDC_LONG_DESC); });
    column->Add(texts, 0, wxALL | wxEXPAND, 6);

    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, "Position");
    wxWindow* box = position->GetStaticBox();
    const int axes[] = {IDC_X, IDC_Y, IDC_Z};
    const char* axisTexts[] = {"x:", "y:", "z:"};
    float* members[] = {&m_fX, &m_fY, &m_fZ};
    for (int i = 0; i < 3; ++i) {
        position->Add(new wxStaticText(box, wxID_ANY, axisTexts[i]), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        auto* field = new wxTextCtrl(box, axes[i], wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(46, 12)));
        // Id, member pointer and index are copied into the lambda, because the arrays they come
        // from are gone when the commit happens.
        const int id = axes[i];
        float* member = members[i];
        ui::SetFieldCommit(*field, [this, id, member, i] { OnPositionCommit(id, *member, i); });
        position->Add(field, 0, wxALL, 4);
    }
    column->Add(position, 0, wxALL, 6);

    auto* idRow = new wxBoxSizer(wxHORIZONTAL);
    idRow->Add(new wxStaticText(this, wxID_ANY, "ID"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Read-only: the ID is shown for information, and no handler writes it to the marker.
    idRow->Add(new wxTextCtrl(this, IDC_ID, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(100, 12)),
                              wxTE_READONLY));
    column->Add(idRow, 0, wxALL, 6);

    auto* flags = new wxGridSizer(2, wxSize(8, 4));
    const struct {
        int id;
        const char* text;
    } checks[] = {{IDC_COLORED, "Colored"},     {IDC_START_POSITION, "Start Position"}, {IDC_CHECK_POINT, "Check Point"},
                  {IDC_LEFT_PATH, "Left Path"}, {IDC_RIGHT_PATH, "Right Path"}};
    for (const auto& check : checks) {
        auto* control = new wxCheckBox(this, check.id, check.text);
        const int id = check.id;
        // The handler gets the id of its box, so it reads and stores that one flag and leaves the
        // others alone.
        control->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheck(id); });
        flags->Add(control);
    }
    column->Add(flags, 0, wxALL, 6);

    auto* race = new wxBoxSizer(wxHORIZONTAL);
    race->Add(new wxStaticText(this, wxID_ANY, "Race Number:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* raceNumber = new wxTextCtrl(this, IDC_RACE_NUMBER, wxString(), wxDefaultPosition,
                                      ConvertDialogToPixels(wxSize(40, 12)));
    ui::SetFieldCommit(*raceNumber, [this] { OnRaceNumberCommit(); });
    race->Add(raceNumber);
    auto* color = new wxButton(this, IDC_COLOR, "Color");
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); });
    race->Add(color, 0, wxLEFT, 12);
    column->Add(race, 0, wxALL, 6);
    column->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizer(column);
}

// Runs in both directions, for showing the members and for reading the dialog in OnOK. The
// handlers do not use it; they exchange single controls, so that a bad entry elsewhere does not
// stop them.
void CDlgMarkerProperties::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_SHORT_DESC, m_strShortDesc);
    dx.Text(IDC_LONG_DESC, m_strLongDesc);
    dx.Text(IDC_X, m_fX);
    dx.Text(IDC_Y, m_fY);
    dx.Text(IDC_Z, m_fZ);
    dx.Text(IDC_ID, m_strID);
    dx.Check(IDC_COLORED, m_nColored);
    dx.Check(IDC_START_POSITION, m_nStartPosition);
    dx.Check(IDC_CHECK_POINT, m_nCheckPoint);
    dx.Text(IDC_RACE_NUMBER, m_nRaceNumber);
    dx.Check(IDC_LEFT_PATH, m_nLeftPath);
    dx.Check(IDC_RIGHT_PATH, m_nRightPath);
}

// Needs the document as well as the marker; without either, the text stays in the control until
// OnOK reads it.
void CDlgMarkerProperties::OnDescriptionCommit(int nId) {
    if (m_pMarker == nullptr || m_pDocument == nullptr) return;
    ui::DataExchange dx(*this, true);
    if (nId == IDC_SHORT_DESC) {
        dx.Text(nId, m_strShortDesc);
        m_pMarker->SetShortDescription(m_strShortDesc.c_str());
    } else {
        dx.Text(nId, m_strLongDesc);
        m_pMarker->SetLongDescription(m_strLongDesc.c_str());
    }
    NoteElementEdited(m_pDocument);
}

// One routine for three axes: nId selects the field, fMember the dialog's copy and nAxis (0 to 2)
// the marker's coordinate, so the three must belong together.
void CDlgMarkerProperties::OnPositionCommit(int nId, float& fMember, int nAxis) {
    if (m_pMarker == nullptr || m_pDocument == nullptr) return;
    ui::DataExchange dx(*this, true);
    dx.Text(nId, fMember);
    // Text that is no number ends here, before the marker is touched or an edit is reported.
    if (dx.Failed()) return;
    float* coordinates[] = {&m_pMarker->m_position.x, &m_pMarker->m_position.y, &m_pMarker->m_position.z};
    *coordinates[nAxis] = fMember;
    NoteElementEdited(m_pDocument);
}

void CDlgMarkerProperties::OnRaceNumberCommit() {
    if (m_pMarker == nullptr) return;
    ui::DataExchange dx(*this, true);
    dx.Text(IDC_RACE_NUMBER, m_nRaceNumber);
    // A failed conversion must not get as far as the narrowing below, so the marker keeps its old
    // number.
    if (dx.Failed()) return;
    // One byte: the number wraps outside -128..127 (300 is kept as 44).
    m_pMarker->m_raceNumber = static_cast<std::uint8_t>(m_nRaceNumber);
    NoteElementEdited(m_pDocument);
}

// Reads the clicked box into its member, stores it in the marker and reports the edit at the end,
// which all known ids reach.
void CDlgMarkerProperties::OnCheck(int nId) {
    if (m_pMarker == nullptr) return;
    ui::DataExchange dx(*this, true);
    switch (nId) {
    case IDC_COLORED:
        dx.Check(nId, m_nColored);
        m_pMarker->m_colored = static_cast<std::uint8_t>(m_nColored);
        // Enabling runs only after this click: every editing control, the
        // colour button only for a coloured marker.
        for (wxWindow* child : GetChildren()) child->Enable(true);
        // Has to follow the loop, which has just enabled this button too.
        if (wxWindow* color = GetDlgItem(IDC_COLOR)) color->Enable(m_nColored != 0);
        break;
    case IDC_START_POSITION:
        dx.Check(nId, m_nStartPosition);
        m_pMarker->m_startPosition = static_cast<std::uint8_t>(m_nStartPosition);
        break;
    case IDC_CHECK_POINT:
        dx.Check(nId, m_nCheckPoint);
        m_pMarker->m_checkPoint = static_cast<std::uint8_t>(m_nCheckPoint);
        break;
    case IDC_LEFT_PATH:
    case IDC_RIGHT_PATH: {
        // Left and right differ only in member and bit. Binding by reference makes the exchange
        // below write straight into the right member.
        int& member = nId == IDC_LEFT_PATH ? m_nLeftPath : m_nRightPath;
        const std::int32_t bit = nId == IDC_LEFT_PATH ? CMarker::kLeftPath : CMarker::kRightPath;
        dx.Check(nId, member);
        // Only the chosen bit is set or cleared; the other path and any further flags in the word
        // keep their state, so a marker can have both paths at once.
        if (member != 0) m_pMarker->m_pathFlags |= bit;
        else m_pMarker->m_pathFlags &= ~bit;
        break;
    }
    default:
        // An id without a case leaves before the report, so the document is not told of a change
        // that did not happen.
        return;
    }
    NoteElementEdited(m_pDocument);
}

void CDlgMarkerProperties::OnColor() {
    if (m_pMarker == nullptr) return;
    ui::Rgb chosen;
    // Any result but OK leaves the marker's colour as it is and reports no edit.
    if (ui::ChooseColor(this, ui::Rgb{}, chosen) != win32::IDOK) return;
    m_pMarker->SetColor(static_cast<std::uint8_t>(chosen.red), static_cast<std::uint8_t>(chosen.green),
                        static_cast<std::uint8_t>(chosen.blue));
    NoteElementEdited(m_pDocument);
}

// Expects a marker; the caller checks for null. It takes the values from the members, so they must
// have been read from the controls beforehand. The edit is reported each time, even if the values
// are the same as before.
void CDlgMarkerProperties::WriteDescriptionsAndPosition() {
    m_pMarker->SetShortDescription(m_strShortDesc.c_str());
    m_pMarker->SetLongDescription(m_strLongDesc.c_str());
    m_pMarker->m_position.x = m_fX;
    m_pMarker->m_position.y = m_fY;
    m_pMarker->m_position.z = m_fZ;
    NoteElementEdited(m_pDocument);
}

void CDlgMarkerProperties::OnOK() {
    // If the dialog cannot be read it stays open and nothing is written, so the user can correct
    // the entry.
    if (!UpdateData(true)) return;
    // Picks up descriptions and coordinates that no commit handler has stored yet. Flags, race
    // number and colour are not written here; they reach the marker through their own handlers.
    // Without a marker the dialog just closes.
    if (m_pMarker != nullptr) WriteDescriptionsAndPosition();
    EndDialog(win32::IDOK);
}
