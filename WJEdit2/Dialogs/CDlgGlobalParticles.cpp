/*
 * Shows four texture names held by the world and replaces them one at a time with the name of the
 * current texture. Opening copies the names from the world into m_strTexture and on to the fields;
 * a "GetTexture" press changes one element, refreshes the fields and writes all four back. The row
 * number is the shared key, so kRows, UpdateFromWorld and ApplyToWorld must keep the same order.
 */
#include "WJEdit2/Dialogs/CDlgGlobalParticles.h"

#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

using D = CDlgGlobalParticles;

struct SRow {
    const char* group;
    int field;
    int button;
};
// Field and button ids do not rise with the row (1560, 1562, 1561, 1563), so they are looked up
// here and not computed.
const SRow kRows[4] = {
    {"Water spray:", D::IDC_WATER_SPRAY, D::IDC_WATER_SPRAY_GET},
    {"Water solid spray:", D::IDC_WATER_SOLID_SPRAY, D::IDC_WATER_SOLID_SPRAY_GET},
    {"Car Body Sparkle:", D::IDC_CAR_BODY_SPARKLE, D::IDC_CAR_BODY_SPARKLE_GET},
    {"Car Body Big Sparkle:", D::IDC_CAR_BODY_BIG_SPARKLE, D::IDC_CAR_BODY_BIG_SPARKLE_GET},
};

}  // namespace

CDlgGlobalParticles::CDlgGlobalParticles(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Global Particles") {}

void CDlgGlobalParticles::BuildLayout() {
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int r = 0; r < 4; ++r) {
        auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, kRows[r].group);
        wxWindow* box = group->GetStaticBox();
        group->Add(new wxTextCtrl(box, kRows[r].field, wxString(), wxDefaultPosition,
                                  ConvertDialogToPixels(wxSize(120, 12)), wxTE_READONLY),
                   1, wxALL | wxALIGN_CENTER_VERTICAL, gap);
        group->Add(new wxButton(box, kRows[r].button, "GetTexture"), 0, wxALL, gap);
        column->Add(group, 0, wxALL | wxEXPAND, gap);
        // The row is captured by value because the handler runs long after the loop variable is
        // gone.
        Bind(wxEVT_BUTTON, [this, r](wxCommandEvent&) { OnGetTexture(r); }, kRows[r].button);
    }
    column->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL | wxALIGN_RIGHT, 2 * gap);
    SetSizer(column);
}

bool CDlgGlobalParticles::OnInitDialog() {
    UpdateFromWorld();
    return true;
}

void CDlgGlobalParticles::DoDataExchange(ui::DataExchange& dx) {
    for (int r = 0; r < 4; ++r) dx.Text(kRows[r].field, m_strTexture[r]);
}

void CDlgGlobalParticles::UpdateFromWorld() {
    if (CWorld* world = WorldOf(m_pDocument)) {
        // Of the water spray textures only element 0 is shown and edited.
        m_strTexture[0] = world->waterSprayTextures[0];
        m_strTexture[1] = world->waterSolidSprayTexture;
        m_strTexture[2] = world->carBodySparkleTexture;
        m_strTexture[3] = world->carBodyBigSparkleTexture;
    }
    // Runs without a world too, so the fields then show whatever the members already hold.
    UpdateData(false);
}

// Writes all four names although a button changes only one, so the members must first have been
// loaded by UpdateFromWorld; otherwise the other three would be overwritten with stale names.
void CDlgGlobalParticles::ApplyToWorld() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    world->SetWaterSprayFade0Texture(m_strTexture[0].c_str());
    world->SetWaterSolidSprayTexture(m_strTexture[1].c_str());
    world->SetCarBodySparkleTexture(m_strTexture[2].c_str());
    world->SetCarBodyBigSparkleTexture(m_strTexture[3].c_str());
    WorldChanged(m_pDocument);
}

// Both checks come before the member is touched, so a failed press leaves the names and the world
// unchanged; only a missing current texture is reported.
void CDlgGlobalParticles::OnGetTexture(int row) {
    if (WorldOf(m_pDocument) == nullptr) return;
    CTexture* texture = CurrentTexture();
    if (texture == nullptr) {
        ShowNoCurrentTexture();
        return;
    }
    m_strTexture[row] = texture->GetName();
    UpdateData(false);
    ApplyToWorld();
}

// Everything is in the world already: "Close" only ends the dialog.
void CDlgGlobalParticles::OnOK() { EndDialog(win32::IDOK); }
