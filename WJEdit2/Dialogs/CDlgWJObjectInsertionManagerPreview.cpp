// The insertion manager's preview: the current entry's loaded objects as a
// wire frame seen by the window's own camera, which circles them at 15
// degrees per second while "Rotate" is ticked.
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"

#include "WJEdit2/Shell/PolygonEdges.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"

#include <wx/dcclient.h>
#include <wx/panel.h>

#include <cfloat>
#include <cmath>
#include <vector>

// Stays 0 through the frame that makes the camera and is first set by the one after it, so turning
// starts with the third frame at the earliest.
std::uint32_t CDlgWJObjectInsertionManager::s_nLastFrameTime = 0;

// Only marks the area for repainting. The background is not erased, because each drawn frame fills
// the whole area itself.
void CDlgWJObjectInsertionManager::OnPreviewTick() {
    if (m_pPreview != nullptr && m_pPreview->IsShownOnScreen()) m_pPreview->Refresh(false);
}

void CDlgWJObjectInsertionManager::DrawObjectFrame() {
    if (m_pPreview == nullptr || !m_pPreview->IsShownOnScreen()) return;
    wxClientDC dc(m_pPreview);
    DrawObjectFrame(dc, m_pPreview->GetClientSize());
}

// All the checks come before the first call on dc, so a false return leaves the area's pixels as
// they were.
bool CDlgWJObjectInsertionManager::DrawObjectFrame(wxDC& dc, const wxSize& size) {
    CObjectInsertionTool* tool = GetTool();
    if (tool == nullptr || tool->m_entries == nullptr) return false;
    CWorld* library = tool->m_libraryWorld;
    if (library == nullptr || library->GetWJObjectNum() < 1) return false;
    const SObjectSetEntry* entry = GetCurrentEntry();
    if (entry == nullptr) return false;

    // The box of the entry's objects.
    CSpaceVertex low;
    CSpaceVertex high;
    // Inverted extremes, so the first corner met replaces both.
    low.x = low.y = low.z = FLT_MAX;
    high.x = high.y = high.z = -FLT_MAX;
    bool found = false;
    // An entry can own several library objects, tied to it by a block number equal to its key; the
    // box encloses them all.
    for (int i = 0; i < library->GetWJObjectNum(); ++i) {
        const CWJObject* object = library->GetWJObject(i);
        if (object == nullptr || object->m_blockNumber != entry->key) continue;
        found = true;
        for (const CSpaceVertex* corner : {&object->m_boxMin, &object->m_boxMax}) {
            low.x = std::fmin(low.x, corner->x), low.y = std::fmin(low.y, corner->y), low.z = std::fmin(low.z, corner->z);
            high.x = std::fmax(high.x, corner->x), high.y = std::fmax(high.y, corner->y),
            high.z = std::fmax(high.z, corner->z);
        }
    }
    // Without this exit the untouched extremes would give an infinite radius below.
    if (!found) return false;
    const float cx = (low.x + high.x) * 0.5f;
    const float cy = (low.y + high.y) * 0.5f;
    const float cz = (low.z + high.z) * 0.5f;
    auto distance = [&](const CSpaceVertex& p) {
        return std::sqrt((p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) + (p.z - cz) * (p.z - cz));
    };
    // Half the box's diagonal: a box of 2 by 4 by 4 gives sqrt(1 + 4 + 4) = 3.
    const float r = std::fmax(distance(low), distance(high));

    if (m_pPreviewCamera == nullptr) {
        // The nothrow form returns null when memory runs out, which the check below relies on.
        m_pPreviewCamera = new (std::nothrow) CCamera();
        if (m_pPreviewCamera == nullptr) {
            WJ_LOG_FAILURE(kDrawError);
            return false;
        }
        m_pPreviewCamera->SetViewType(CCamera::kPerspective);
        m_pPreviewCamera->position.x = cx;
        // With r = 3 and a height of 4, the camera starts 3.375 + 3.4 = 6.775 above the centre and
        // 6.75 behind it along z.
        m_pPreviewCamera->position.y = cy + 0.75f * 1.5f * r + 0.85f * (high.y - low.y);
        m_pPreviewCamera->position.z = cz - 1.5f * 1.5f * r;
    } else {
        const std::uint32_t now = win32::timeGetTime();
        if (s_nLastFrameTime != 0 && m_nRotatePreview != 0) {
            // Unsigned subtraction stays right when the millisecond counter wraps. A gap of 150
            // gives dt = 0.15, hence 2.25 degrees.
            const float dt = static_cast<float>(now - s_nLastFrameTime) / 1000.0f;
            // The position turns about the vertical through the centre as the
            // camera yaws (its step of 4 degrees: 15 degrees a second).
            const float angle = 15.0f * dt * 3.14159265358979f / 180.0f;
            // Both offsets are taken before the position changes, since each new coordinate needs
            // the old x and z. Height and distance from the centre stay the same.
            const float dx = m_pPreviewCamera->position.x - cx;
            const float dz = m_pPreviewCamera->position.z - cz;
            m_pPreviewCamera->position.x = cx + dx * std::cos(angle) + dz * std::sin(angle);
            m_pPreviewCamera->position.z = cz - dx * std::sin(angle) + dz * std::cos(angle);
            m_pPreviewCamera->Yaw(3.75f * dt);
        }
        // Stamped even while "Rotate" is off, so ticking it later resumes smoothly instead of
        // jumping by the whole pause.
        s_nLastFrameTime = now;
    }
    m_pPreviewCamera->SetViewportWidth(size.GetWidth());
    m_pPreviewCamera->SetViewportHeight(size.GetHeight());
    // The matrices are rebuilt after the move and before the edges are collected, because the
    // edges are projected through this camera.
    m_pPreviewCamera->UpdateViewMatrix();
    m_pPreviewCamera->UpdateProjectionMatrix();

    std::vector<SScreenSegment> segments;
    for (int i = 0; i < library->GetWJObjectNum(); ++i) {
        const CWJObject* object = library->GetWJObject(i);
        if (object == nullptr || object->m_blockNumber != entry->key) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            // Temporary patches and those without a grid add no edges.
            if (patch == nullptr || patch->m_temporary != 0 || patch->GetPolygonsGrid() == nullptr) continue;
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            for (int n = 0; n < grid->GetPolygonNum(); ++n)
                AppendPolygonEdges(m_pPreviewCamera, grid->GetPolygon(n), segments);
        }
    }
    dc.SetBrush(wxBrush(wxColour(198, 195, 198)));
    // No outline on the fill; the black pen must be set again before the lines, or they would not
    // show.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    dc.SetPen(*wxBLACK_PEN);
    for (const SScreenSegment& s : segments) dc.DrawLine(s.x1, s.y1, s.x2, s.y2);
    return true;
}
