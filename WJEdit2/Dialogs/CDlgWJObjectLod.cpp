/*
 * Maps the lines of a level list onto the polygon grids of an object's patches, counts the
 * polygons of the picked line and shows their edges in a turning picture. A pick recounts, drops
 * the camera so that DrawLODFrame frames the object anew, and restarts the timer, whose ticks move
 * that camera on. Moving and painting are separate: RefreshPreview asks for a repaint, and
 * PaintPreview then fits the camera to the window and draws what CollectSegments returns. Insert
 * and delete first have the owner dialog drop its pointers, then change the grids, rebuild the
 * render set and refresh the count.
 */
#include "WJEdit2/Dialogs/CDlgWJObjectLod.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/LabelledFields.h"
#include "WJEdit2/Dialogs/ObjectChanged.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJObjectPreviewFileDialog.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/Clock.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <new>

std::uint32_t CDlgWJObjectLod::s_nLastFrameTime = 0;

namespace {

const wxColour kBackground(198, 195, 198);

}  // namespace

CDlgWJObjectLod::CDlgWJObjectLod() : CDlgTabPage(IDD) {}

// The page owns the camera. The timer stops first, because its ticks work on that camera.
CDlgWJObjectLod::~CDlgWJObjectLod() {
    m_timer.Stop();
    delete m_pCamera;
}

void CDlgWJObjectLod::BuildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(new wxStaticText(this, wxID_ANY, "LOD Level"));
    first->Add(new wxListBox(this, IDC_LEVEL, wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 50)), 0, nullptr,
                             wxLB_SINGLE),
               0, wxEXPAND | wxBOTTOM, 4);
    first->Add(new wxButton(this, IDC_INSERT, "Insert"), 0, wxEXPAND | wxBOTTOM, 4);
    first->Add(new wxButton(this, IDC_DELETE, "Delete"), 0, wxEXPAND | wxBOTTOM, 4);
    auto* fields = new wxFlexGridSizer(2, wxSize(0, 0));
    ui::AddLabelledField(*fields, this, "Polygons Num:", IDC_POLYGONS_NUM, true, 40);
    first->Add(fields);
    row->Add(first, 0, wxALL, 6);
    auto* second = new wxBoxSizer(wxVERTICAL);
    second->Add(new wxStaticText(this, wxID_ANY, "Preview:"));
    auto* preview = new wxWindow(this, IDC_PREVIEW, wxDefaultPosition, ConvertDialogToPixels(wxSize(160, 120)));
    // With this style wx leaves the background to the paint handler, which PaintPreview satisfies
    // by filling the whole client area before it draws the edges.
    preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    second->Add(preview, 1, wxEXPAND);
    row->Add(second, 1, wxALL | wxEXPAND, 6);
    SetSizer(row);

    // Ticks are sent to this page under kTimerId, and the Bind on the next line picks them out by
    // the same id.
    m_timer.SetOwner(this, kTimerId);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kTimerId);
    GetDlgItem(IDC_LEVEL)->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangeLevel(); });
    GetDlgItem(IDC_INSERT)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); });
    GetDlgItem(IDC_DELETE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    preview->Bind(wxEVT_PAINT, [this, preview](wxPaintEvent&) {
        wxPaintDC dc(preview);
        PaintPreview(dc, preview->GetClientSize());
    });
}

bool CDlgWJObjectLod::OnInitDialog() {
    CDlgTabPage::OnInitDialog();
    auto* list = static_cast<wxListBox*>(GetDlgItem(IDC_LEVEL));
    for (const char* line : {"-1", "0", "1", "2"}) list->Append(line);
    // The page opens on the main grids' level, counted and previewed: the
    // toolkit would show line 0 as picked without telling the page.
    list->SetSelection(0);
    OnSelchangeLevel();
    return true;
}

void CDlgWJObjectLod::DoDataExchange(ui::DataExchange& dx) { dx.Text(IDC_POLYGONS_NUM, m_nPolygonsNum); }

int CDlgWJObjectLod::PickedLine() const {
    const int line = static_cast<wxListBox*>(GetDlgItem(IDC_LEVEL))->GetSelection();
    return line >= 0 && line <= CPatch::kLODLevels ? line : -1;
}

CPolygonsGrid* CDlgWJObjectLod::GridOfLine(const CPatch* patch, int line) {
    if (patch == nullptr || patch->GetPolygonsGrid() == nullptr || patch->m_temporary != 0 || line < 0) return nullptr;
    return line == 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(line - 1);
}

// Leaves the sum in m_nPolygonsNum, 0 when there is no object or no picked line. The field on
// screen changes only when the caller goes on to UpdateData(false).
void CDlgWJObjectLod::CountPolygons() {
    m_nPolygonsNum = 0;
    const int line = PickedLine();
    if (m_pObject == nullptr || line < 0) return;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        if (const CPolygonsGrid* grid = GridOfLine(m_pObject->GetPatch(i), line)) {
            m_nPolygonsNum += grid->GetPolygonNum();
        }
    }
}

void CDlgWJObjectLod::OnSelchangeLevel() {
    CountPolygons();
    // Without a camera DrawLODFrame builds a new one, so a pick starts again from the standard
    // corner, framed on the object's present box.
    delete m_pCamera;
    m_pCamera = nullptr;
    DrawLODFrame();
    m_timer.Stop();
    m_timer.Start(kTimerPeriod);
    UpdateData(false);
    RefreshPreview();
}

void CDlgWJObjectLod::OnTimer() {
    DrawLODFrame();
    RefreshPreview();
}

void CDlgWJObjectLod::RefreshPreview() {
    // No erase is asked for, since PaintPreview covers the old picture itself.
    if (wxWindow* preview = GetDlgItem(IDC_PREVIEW)) preview->Refresh(false);
}

void CDlgWJObjectLod::DrawLODFrame() {
    if (m_pObject == nullptr || PickedLine() < 0) return;
    if (m_pCamera == nullptr) {
        // The nothrow form returns null when memory runs out. The frame is then skipped, and the
        // next tick tries again.
        m_pCamera = new (std::nothrow) CCamera;
        if (m_pCamera == nullptr) {
            WJ_LOG_FAILURE("Error: CDlgWJObjectLod::DrawLODFrame()");
            return;
        }
        const CSpaceVertex& low = m_pObject->m_boxMin;
        const CSpaceVertex& high = m_pObject->m_boxMax;
        const CSpaceVertex centre = (low + high) * 0.5f;
        const auto distance = [&](const CSpaceVertex& corner) {
            const float dx = corner.x - centre.x, dy = corner.y - centre.y, dz = corner.z - centre.z;
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        };
        // Half the box's diagonal, which sets how far away the camera stands. For a box from (0,
        // 0, 0) to (2, 2, 2) the centre is (1, 1, 1), the radius about 1.73 and the distance 1.25
        // times that, about 2.17.
        const float radius = std::max(distance(low), distance(high));
        CSpaceVertex direction;
        direction.Set(-1.0f, 0.3f, -1.0f);
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length >= 1e-8f) direction = direction / length;
        m_pCamera->SetViewType(CCamera::kPerspective);
        m_pCamera->position = centre + direction * (radius * 1.25f);
        // Lifts the camera by 0.45 of the box's height, so that it looks down on the object. In
        // the 2-unit box this adds 0.9, and y ends at about 2.35.
        m_pCamera->position.y += 0.45f * std::fabs(high.y - low.y);
        // A new camera looks along +z, which from this corner leaves the
        // object at the edge of the lens or outside it: it faces the point
        // it circles, and the orbit's yaw keeps it facing it.
        const CSpaceVertex& pivot = m_pObject->m_centre;
        const CVector3 forward(pivot.x - m_pCamera->position.x, pivot.y - m_pCamera->position.y,
                               pivot.z - m_pCamera->position.z);
        // Horizontal and at right angles to the view: forward (0, 0, 1) gives side (1, 0, 0). If
        // the camera stood straight above or below the pivot, side would be zero, and the new
        // camera's own orientation is kept.
        const CVector3 side(forward.z, 0.0f, -forward.x);
        if (std::fabs(side.x) + std::fabs(side.z) >= 1e-8f) m_pCamera->SetOrientation(&forward, &side);
        m_pCamera->UpdateViewMatrix();
        m_pCamera->UpdateProjectionMatrix();
    }
    const std::uint32_t now = win32::timeGetTime();
    // The first frame of the process turns by nothing. Unsigned subtraction keeps the difference
    // right when the millisecond clock wraps past its top value.
    const float seconds = s_nLastFrameTime != 0 ? static_cast<float>(now - s_nLastFrameTime) * 0.001f : 0.0f;
    const CSpaceVertex& centre = m_pObject->m_centre;
    // Turns the offset from the pivot about the vertical axis, which keeps the camera's height and
    // distance. A tick after 150 ms gives 0.15 seconds and an arm turned by 2.25 degrees. The yaw
    // uses the same time, so both rates have to change together.
    CSpaceVertex arm = m_pCamera->position - centre;
    const CVector3 up(0.0f, 1.0f, 0.0f);
    up.RotateVector(&arm, 15.0f * seconds);
    m_pCamera->position = centre + arm;
    m_pCamera->Yaw(3.75f * seconds);
    m_pCamera->UpdateViewMatrix();
    m_pCamera->UpdateProjectionMatrix();
    s_nLastFrameTime = now;
}

// Empty without an object, a camera or a picked line. The edges depend on the camera's viewport
// and matrices, so PaintPreview sets those before it calls this.
std::vector<SScreenSegment> CDlgWJObjectLod::CollectSegments() const {
    std::vector<SScreenSegment> segments;
    const int line = PickedLine();
    if (m_pObject == nullptr || m_pCamera == nullptr || line < 0) return segments;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        const CPolygonsGrid* grid = GridOfLine(m_pObject->GetPatch(i), line);
        if (grid == nullptr) continue;
        for (int k = 0; k < grid->GetPolygonNum(); ++k) AppendPolygonEdges(m_pCamera, grid->GetPolygon(k), segments);
    }
    return segments;
}

void CDlgWJObjectLod::PaintPreview(wxDC& dc, const wxSize& size) {
    if (m_pCamera != nullptr) {
        // Taken from the window at each paint, so a resized preview needs no handler of its own.
        m_pCamera->SetViewportWidth(std::abs(size.x));
        m_pCamera->SetViewportHeight(std::abs(size.y));
        // The projection takes the preview's own shape, so that a round
        // object shows round in a wide preview; an empty preview keeps
        // square lens factors.
        m_pCamera->SetAspect(std::abs(size.x), std::abs(size.y), 0);
        m_pCamera->UpdateProjectionMatrix();
    }
    // The background needs its own brush and no outline. The context's brush and pen are put back
    // afterwards, because the edges are drawn with the caller's pen.
    const wxBrush brush = dc.GetBrush();
    const wxPen pen = dc.GetPen();
    dc.SetBrush(wxBrush(kBackground));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(brush);
    dc.SetPen(pen);
    for (const SScreenSegment& segment : CollectSegments()) dc.DrawLine(segment.x1, segment.y1, segment.x2, segment.y2);
}

void CDlgWJObjectLod::OnInsert() {
    CWorld* world = m_pDoc != nullptr && m_pDoc->m_pEngine != nullptr ? m_pDoc->m_pEngine->world : nullptr;
    if (m_pObject == nullptr || world == nullptr) return;
    const int line = PickedLine();
    if (line < 0) return;
    if (line == 0) {
        ui::MessageBox("It's impossible to add lod level -1 ", "WJEdit 2", win32::MB_OK);
        return;
    }
    CWJObjectPreviewFileDialog dialog(true, "wjo", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT,
                                      "WJ Objects(*.wjo)|*.wjo||", this);
    if (dialog.DoModal() != win32::IDOK) return;
    // The level's grids are replaced: nothing may keep pointing at them.
    if (m_pOwner != nullptr) m_pOwner->ForgetGridAndPolygon();
    // Remembers which grid each patch had, so that the document is marked as changed only if the
    // insertion really replaced one. These pointers may be stale after the insertion and are only
    // compared, not followed. Indexing them by patch relies on the insertion leaving the patch
    // count as it was.
    std::vector<const CPolygonsGrid*> before;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) before.push_back(m_pObject->GetPatch(i)->GetLODPolygonsGrid(line - 1));
    world->InsertLODWJObject(m_pObject, dialog.GetPathName().c_str(), line - 1);
    m_pObject->PrepeareRenderSet();
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        if (m_pObject->GetPatch(i)->GetLODPolygonsGrid(line - 1) != before[static_cast<std::size_t>(i)]) {
            ObjectChanged(m_pDoc);
            break;
        }
    }
    CountPolygons();
    UpdateData(false);
    RefreshPreview();
}

void CDlgWJObjectLod::OnDelete() {
    if (m_pObject == nullptr) return;
    const int line = PickedLine();
    if (line < 0) return;
    if (line == 0) {
        ui::MessageBox("It's impossible to delete lod level -1 ", "WJEdit 2", win32::MB_OK);
        return;
    }
    // The level's grids are freed: nothing may keep pointing at them.
    if (m_pOwner != nullptr) m_pOwner->ForgetGridAndPolygon();
    bool deleted = false;
    for (int i = 0; i < m_pObject->GetPatchNum(); ++i) {
        CPatch* patch = m_pObject->GetPatch(i);
        // Asks the patch directly and not through GridOfLine, so temporary patches lose the level
        // as well.
        if (patch == nullptr || patch->GetLODPolygonsGrid(line - 1) == nullptr) continue;
        patch->DeleteLODPolygonsGrid(line - 1);
        deleted = true;
    }
    // The render set drew from the freed grids' buffers.
    m_pObject->PrepeareRenderSet();
    if (m_pDoc != nullptr) {
        // Deleting a level that no patch had leaves the document unmarked, though the views are
        // still redrawn.
        if (deleted) m_pDoc->Modify(true);
        m_pDoc->InvalidateAllViews();
    }
    CountPolygons();
    UpdateData(false);
    RefreshPreview();
}
