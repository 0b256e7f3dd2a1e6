/*
 * Edits nine colour bytes of a light through a 3 by 3 grid of number fields and three colour
 * dialog buttons. Colour index and channel index run through all the tables here, so one pair of
 * loops serves layout, data exchange and refresh. A typed or chosen value goes through m_nChannels
 * into the light, then back to the controls, and the document is told last. SetLight and
 * SetDocument have to come before UpdateFromLight, which decides from both whether editing is
 * possible.
 */
#include "WJEdit2/Dialogs/CDlgLightColorPage.h"

#include "WJEdit2/Dialogs/ElementEdited.h"
#include "WJEngine2/Curves/CLight.h"
#include "platform/ui/ChooseColor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The ids are not consecutive within a row (1311, 1008, 1009), so they must be looked up here and
// cannot be computed from the indices.
const int CDlgLightColorPage::kChannelIds[3][3] = {
    {IDC_AMBIENT_RED, IDC_AMBIENT_GREEN, IDC_AMBIENT_BLUE},
    {IDC_DIFFUSE_RED, IDC_DIFFUSE_GREEN, IDC_DIFFUSE_BLUE},
    {IDC_SPECULAR_RED, IDC_SPECULAR_GREEN, IDC_SPECULAR_BLUE},
};

namespace {

const int kDefineIds[3] = {CDlgLightColorPage::IDC_DEFINE_AMBIENT, CDlgLightColorPage::IDC_DEFINE_DIFFUSE,
                           CDlgLightColorPage::IDC_DEFINE_SPECULAR};

// Returns a pointer into the light itself, so writing through it changes the light. The light must
// not be null and the index must be 0 to 2; the order has to match the rows of kChannelIds and
// kDefineIds.
CColorRGBA* Colour(CLight* light, int colour) {
    CColorRGBA* colours[] = {&light->m_ambient, &light->m_diffuse, &light->m_specular};
    return colours[colour];
}

std::uint8_t* Channel(CColorRGBA* colour, int channel) {
    std::uint8_t* channels[] = {&colour->r, &colour->g, &colour->b};
    return channels[channel];
}

}  // namespace

void CDlgLightColorPage::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const char* titles[] = {"Ambient Color", "Diffuse Color", "Specular Color"};
    const char* channelTexts[] = {"Red", "Green", "Blue"};
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(30, 12));
    for (int colour = 0; colour < 3; ++colour) {
        auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, titles[colour]);
        wxWindow* box = group->GetStaticBox();
        for (int channel = 0; channel < 3; ++channel) {
            group->Add(new wxStaticText(box, wxID_ANY, channelTexts[channel]), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
            auto* field = new wxTextCtrl(box, kChannelIds[colour][channel], wxString(), wxDefaultPosition, fieldSize);
            ui::SetFieldCommit(*field, [this, colour, channel] { OnChannelCommit(colour, channel); });
            group->Add(field, 0, wxALL, 4);
        }
        auto* define = new wxButton(box, kDefineIds[colour], "Define");
        define->Bind(wxEVT_BUTTON, [this, colour](wxCommandEvent&) { OnDefine(colour); });
        group->Add(define, 0, wxALL, 4);
        column->Add(group, 0, wxALL | wxEXPAND, 6);
    }
    SetSizer(column);
}

void CDlgLightColorPage::DoDataExchange(ui::DataExchange& dx) {
    for (int colour = 0; colour < 3; ++colour) {
        for (int channel = 0; channel < 3; ++channel) dx.Text(kChannelIds[colour][channel], m_nChannels[colour][channel]);
    }
}

// Without a light the old numbers are replaced by zeros, so values of a light shown earlier do not
// stay visible.
void CDlgLightColorPage::UpdateFromLight() {
    for (int colour = 0; colour < 3; ++colour) {
        for (int channel = 0; channel < 3; ++channel)
            m_nChannels[colour][channel] = m_pLight != nullptr ? *Channel(Colour(m_pLight, colour), channel) : 0;
    }
    UpdateData(false);
    const bool editable = m_pLight != nullptr && m_pDocument != nullptr;
    for (int colour = 0; colour < 3; ++colour) {
        for (int id : kChannelIds[colour]) {
            if (wxWindow* field = GetDlgItem(id)) field->Enable(editable);
        }
        if (wxWindow* button = GetDlgItem(kDefineIds[colour])) button->Enable(editable);
    }
}

void CDlgLightColorPage::OnChannelCommit(int nColour, int nChannel) {
    if (m_pLight == nullptr) return;
    int& value = m_nChannels[nColour][nChannel];
    // Only the committed field is read, so an unreadable entry in one of the other eight cannot
    // block this one.
    ui::DataExchange dx(*this, true);
    dx.Text(kChannelIds[nColour][nChannel], value);
    if (dx.Failed()) return;
    // Clamping comes before the narrowing to a byte: 300 becomes 255 and -5 becomes 0, where the
    // bare cast would give 44 and 251.
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    *Channel(Colour(m_pLight, nColour), nChannel) = static_cast<std::uint8_t>(value);
    // Reads the stored bytes back, so a field in which 300 was typed now shows 255.
    UpdateFromLight();
    NoteElementEdited(m_pDocument);
}

void CDlgLightColorPage::OnDefine(int nColour) {
    if (m_pLight == nullptr) return;
    ui::Rgb chosen;
    // Leaving the colour dialog with anything but OK changes neither the members nor the light,
    // and the document is not told of an edit.
    if (ui::ChooseColor(this, ui::Rgb{}, chosen) != win32::IDOK) return;
    const int values[] = {chosen.red, chosen.green, chosen.blue};
    for (int channel = 0; channel < 3; ++channel) {
        m_nChannels[nColour][channel] = values[channel];
        *Channel(Colour(m_pLight, nColour), channel) = static_cast<std::uint8_t>(values[channel]);
    }
    UpdateData(false);
    NoteElementEdited(m_pDocument);
}
