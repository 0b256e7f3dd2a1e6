/*
 * Edits one lighting channel of the world at a time through four number fields and four trackbars.
 * m_fOffset is the working copy between them and the world: Load fills it, the two edit handlers
 * change one component of it, and Apply copies it back. m_nChannel says which channel the copy
 * belongs to, so it has to be set before Load runs, and the handlers take their range from
 * LightingChannelMaximum for it.
 */
#include "WJEdit2/Dialogs/CDlgChangingLighting.h"

#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "WJEdit2/Dialogs/LightingChannels.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The line in the list box is the channel number: OnChannel stores it as m_nChannel, which
// LightingChannelColour then takes. The order of the names must follow the channel numbers.
const char* const kChannels[kLightingChannelNum] = {"Ambient",    "Diffuse",    "Specular",    "Emmision",
                                                    "HDRAmbient", "HDRDiffuse", "HDRSpecular", "HDREmmision"};
const char* const kComponents[] = {"Red:", "Green:", "Blue:", "Alpha:"};
// kFields and kBars run parallel to m_fOffset: index 0 is red and 3 is alpha in all three.
const int kFields[4] = {CDlgChangingLighting::IDC_RED, CDlgChangingLighting::IDC_GREEN, CDlgChangingLighting::IDC_BLUE,
                        CDlgChangingLighting::IDC_ALPHA};
const int kBars[4] = {CDlgChangingLighting::IDC_RED_BAR, CDlgChangingLighting::IDC_GREEN_BAR,
                      CDlgChangingLighting::IDC_BLUE_BAR, CDlgChangingLighting::IDC_ALPHA_BAR};

}  // namespace

CDlgChangingLighting::CDlgChangingLighting(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Changing Lighting") {}

void CDlgChangingLighting::BuildLayout() {
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, "Lighting offsets");
    wxWindow* box = group->GetStaticBox();
    wxArrayString channels;
    for (const char* name : kChannels) channels.Add(name);
    group->Add(new wxListBox(box, IDC_CHANNEL_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(70, 92)), channels,
                             wxLB_SINGLE),
               0, wxALL, gap);
    auto* fields = new wxFlexGridSizer(3, gap, gap);
    fields->AddGrowableCol(2);
    for (int c = 0; c < 4; ++c) {
        fields->Add(new wxStaticText(box, wxID_ANY, kComponents[c]), 0, wxALIGN_CENTER_VERTICAL);
        // The fields are built once and serve all channels, so they get the fixed HDR limit here;
        // OnCommitted narrows the value to the selected channel's own maximum.
        auto* field = new ui::NumberField(box, kFields[c], ui::NumberField::Kind::Float, IsFloatString, -kHDRColourMaximum,
                                          kHDRColourMaximum, ConvertDialogToPixels(wxSize(50, 12)));
        field->SetCommitHandler([this, c](float value) { OnCommitted(c, value); });
        fields->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        auto* trackbar = new ui::Trackbar(box, kBars[c], -1.0f, 1.0f, ConvertDialogToPixels(wxSize(100, 14)));
        // The float handed to the handler is ignored, because the bar was built for -1 to 1. The
        // raw position is passed on instead, and OnTrackbar scales it to the channel's range.
        trackbar->SetScrollHandler([this, c, trackbar](float) { OnTrackbar(c, trackbar->GetValue()); });
        fields->Add(trackbar, 1, wxEXPAND);
    }
    group->Add(fields, 1, wxALL | wxEXPAND, gap);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 1, wxALL | wxEXPAND, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_UPDATE_LIGHTING, "UpdateLighting"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, gap);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    column->Add(buttons, 0, wxALL | wxEXPAND, gap);
    SetSizer(column);

    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnChannel(); }, IDC_CHANNEL_LIST);
}

bool CDlgChangingLighting::OnInitDialog() {
    m_nChannel = 0;
    static_cast<wxListBox*>(GetDlgItem(IDC_CHANNEL_LIST))->SetSelection(0);
    Load();
    SetTrackbars();
    return true;
}

void CDlgChangingLighting::PutMembers() {
    for (int c = 0; c < 4; ++c) static_cast<ui::NumberField*>(GetDlgItem(kFields[c]))->SetNumber(m_fOffset[c]);
}

// Places the bars on the selected channel's scale, from -maximum to maximum. The clamp keeps the
// slider within 0 to 100 when a stored offset lies outside that range.
void CDlgChangingLighting::SetTrackbars() {
    const float maximum = LightingChannelMaximum(m_nChannel);
    for (int c = 0; c < 4; ++c)
        static_cast<wxSlider*>(GetDlgItem(kBars[c]))
            ->SetValue(std::clamp(ui::Trackbar::PositionOf(m_fOffset[c], -maximum, maximum), 0, 100));
}

// Without a world, or without a colour for the channel, m_fOffset keeps its old values and the
// fields show those.
void CDlgChangingLighting::Load() {
    if (CWorld* world = WorldOf(m_pDocument))
        if (const float* offset = LightingChannelColour(world->lightingOffsets, m_nChannel))
            std::copy(offset, offset + 4, m_fOffset);
    PutMembers();
}

void CDlgChangingLighting::Apply() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    float* offset = LightingChannelColour(world->lightingOffsets, m_nChannel);
    // An edit that leaves all four components equal to the stored ones ends here, so WorldChanged
    // is not called for nothing.
    if (offset == nullptr || std::equal(m_fOffset, m_fOffset + 4, offset)) return;
    std::copy(m_fOffset, m_fOffset + 4, offset);
    WorldChanged(m_pDocument);
}

void CDlgChangingLighting::OnChannel() {
    if (m_pDocument == nullptr) return;
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_CHANNEL_LIST))->GetSelection();
    // A list without a selection reports -1, which must not become a channel number.
    if (line < 0 || line >= kLightingChannelNum) return;
    m_nChannel = line;
    Load();
    SetTrackbars();
}

// With a channel maximum of 1, a typed 3 is stored as 1. PutMembers then puts the clamped number
// back into the field, and the bars follow before the world is written.
void CDlgChangingLighting::OnCommitted(int component, float value) {
    const float maximum = LightingChannelMaximum(m_nChannel);
    m_fOffset[component] = std::clamp(value, -maximum, maximum);
    PutMembers();
    SetTrackbars();
    Apply();
}

void CDlgChangingLighting::OnTrackbar(int component, int position) {
    const float maximum = LightingChannelMaximum(m_nChannel);
    m_fOffset[component] = ui::Trackbar::ValueAt(position, -maximum, maximum);
    PutMembers();
    SetTrackbars();
    Apply();
}

// The offsets are in the world already: "Ok" only closes.
void CDlgChangingLighting::OnOK() { EndDialog(win32::IDOK); }
