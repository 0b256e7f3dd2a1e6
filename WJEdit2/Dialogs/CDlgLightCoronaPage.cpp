/*
 * Edits the corona values of a light: a switch, two radii and a texture. The members hold a
 * working copy that UpdateFromLight loads; radius changes go back through StoreRadii, while the
 * switch and the texture are written by their own handlers, which then reload the page. Each
 * radius has a number field and a trackbar bound to the same member. Enabling depends on light,
 * document and switch together, so SetLight and SetDocument must come before UpdateFromLight.
 */
#include "WJEdit2/Dialogs/CDlgLightCoronaPage.h"

#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/ElementEdited.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void CDlgLightCoronaPage::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* using_ = new wxCheckBox(this, IDC_USING_CORONA, "Using Corona");
    using_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUsingCorona(); });
    column->Add(using_, 0, wxALL, 6);

    const wxSize fieldSize = ConvertDialogToPixels(wxSize(46, 12));
    const wxSize barSize = ConvertDialogToPixels(wxSize(90, 14));
    auto* radii = new wxFlexGridSizer(3, wxSize(6, 4));
    const int fields[] = {IDC_MIN_RADIUS, IDC_MAX_RADIUS};
    const int bars[] = {IDC_MIN_RADIUS_SLIDER, IDC_MAX_RADIUS_SLIDER};
    const char* texts[] = {"Min Radius", "Max Radius"};
    float* members[] = {&m_fMinRadius, &m_fMaxRadius};
    for (int i = 0; i < 2; ++i) {
        // Each pass binds its field and its bar to one member through a copied pointer, so the
        // same two handlers serve both radii. The pointer is valid as long as the page is.
        float* member = members[i];
        auto* field =
            new ui::NumberField(this, fields[i], ui::NumberField::Kind::Float, IsFloatString, 0.f, 50.f, fieldSize);
        field->SetCommitHandler([this, member](float value) {
            *member = value;
            // The member is set first, because UpdateSliders derives the bar position from it and
            // StoreRadii copies it to the light.
            UpdateSliders();
            StoreRadii();
        });
        auto* bar = new ui::Trackbar(this, bars[i], 0.f, 50.f, barSize);
        bar->SetScrollHandler([this, member](float value) {
            *member = value;
            // The bar is already in place, so just the fields are refreshed. UpdateSliders would
            // set the bar again from within its own scroll handler.
            ShowMembers();
            StoreRadii();
        });
        radii->Add(new wxStaticText(this, wxID_ANY, texts[i]), 0, wxALIGN_CENTER_VERTICAL);
        radii->Add(field);
        radii->Add(bar);
    }
    column->Add(radii, 0, wxALL, 6);

    auto* textureRow = new wxBoxSizer(wxHORIZONTAL);
    textureRow->Add(new wxTextCtrl(this, IDC_TEXTURE_NAME, wxString(), wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(110, 12)), wxTE_READONLY),
                    1, wxRIGHT, 6);
    auto* define = new wxButton(this, IDC_DEFINE_CORONA, "Define Corona");
    define->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefineCorona(); });
    textureRow->Add(define);
    column->Add(textureRow, 0, wxALL | wxEXPAND, 6);
    SetSizer(column);
}

// The two radii are not exchanged here; their number fields are filled by ShowMembers and report
// through their commit handlers.
void CDlgLightCoronaPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_USING_CORONA, m_nUsingCorona);
    dx.Text(IDC_TEXTURE_NAME, m_strTextureName);
}

void CDlgLightCoronaPage::ShowMembers() {
    UpdateData(false);
    if (auto* field = dynamic_cast<ui::NumberField*>(GetDlgItem(IDC_MIN_RADIUS))) field->SetNumber(m_fMinRadius);
    if (auto* field = dynamic_cast<ui::NumberField*>(GetDlgItem(IDC_MAX_RADIUS))) field->SetNumber(m_fMaxRadius);
}

void CDlgLightCoronaPage::UpdateFromLight() {
    if (m_pLight != nullptr) {
        m_fMinRadius = m_pLight->m_coronaMinRadius;
        m_fMaxRadius = m_pLight->m_coronaMaxRadius;
        m_nUsingCorona = m_pLight->m_corona;
        // A light with no texture name gives an empty field, as a std::string cannot be built from
        // a null pointer.
        m_strTextureName = m_pLight->GetTextureName() != nullptr ? m_pLight->GetTextureName() : "";
        ShowMembers();
    }
    const bool editable = m_pLight != nullptr && m_pDocument != nullptr;
    // Uses the switch just loaded from the light. With light and document set but the switch at 0,
    // only the "Using Corona" box can be used.
    const bool corona = editable && m_nUsingCorona != 0;
    if (wxWindow* check = GetDlgItem(IDC_USING_CORONA)) check->Enable(editable);
    for (int id : {IDC_DEFINE_CORONA, IDC_MIN_RADIUS, IDC_MAX_RADIUS, IDC_MIN_RADIUS_SLIDER, IDC_MAX_RADIUS_SLIDER}) {
        if (wxWindow* control = GetDlgItem(id)) control->Enable(corona);
    }
    // Runs without a light too and then shows what the members hold: with their initial values 0.5
    // and 25 the bars go to 1 and 50.
    UpdateSliders();
}

// Doubling maps the radius range 0 to 50 onto bar positions 0 to 100. The fraction is dropped, so
// 12.3 gives 24, while the number field still shows the member's own value.
void CDlgLightCoronaPage::UpdateSliders() {
    if (auto* bar = dynamic_cast<ui::Trackbar*>(GetDlgItem(IDC_MIN_RADIUS_SLIDER)))
        bar->SetValue(static_cast<int>(m_fMinRadius * 2.f));
    if (auto* bar = dynamic_cast<ui::Trackbar*>(GetDlgItem(IDC_MAX_RADIUS_SLIDER)))
        bar->SetValue(static_cast<int>(m_fMaxRadius * 2.f));
    ShowMembers();
}

// Both radii are written whichever one changed; the other is a copy of what the light already has.
// Without a light nothing is stored or reported.
void CDlgLightCoronaPage::StoreRadii() {
    if (m_pLight == nullptr) return;
    m_pLight->m_coronaMinRadius = m_fMinRadius;
    m_pLight->m_coronaMaxRadius = m_fMaxRadius;
    NoteElementEdited(m_pDocument);
}

void CDlgLightCoronaPage::OnUsingCorona() {
    if (m_pLight == nullptr) return;
    ui::DataExchange dx(*this, true);
    dx.Check(IDC_USING_CORONA, m_nUsingCorona);
    m_pLight->m_corona = static_cast<std::uint8_t>(m_nUsingCorona);
    NoteElementEdited(m_pDocument);
    // The light must have the new switch before this call, since UpdateFromLight reads
    // m_nUsingCorona back from it; otherwise the click would be undone on screen.
    UpdateFromLight();
}

void CDlgLightCoronaPage::OnDefineCorona() {
    if (m_pLight == nullptr) return;
    // The texture manager is reached through the application's top window. If there is no
    // application, the window is of another class, or the manager is null, the texture stays null
    // and the user gets the same message as when none is selected.
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    CTexture* texture =
        main != nullptr && main->m_pTextureManager != nullptr ? main->m_pTextureManager->GetSelTexxture() : nullptr;
    if (texture == nullptr) {
        ui::MessageBox("There are no current texture. Please select any texture in Texture manager", "WJEdit 2",
                       win32::MB_OK);
        return;
    }
    m_pLight->SetTexture(texture);
    NoteElementEdited(m_pDocument);
    // Fetches the texture name from the light again, so the read-only field shows the new texture.
    UpdateFromLight();
}
