/*
 * Shows a turning wire frame of the object file selected in the dialog. Each selection drops the
 * previous preview, then either sets a notice or reads the file into a new world and places a new
 * camera by that world's bounds. Painting tests this state in a fixed order: the notice, then the
 * lack of a world, then the wire frame. The turning is kept in the camera itself and in the time
 * of the last drawing, so each paint continues from the one before.
 */
#include "WJEdit2/Shell/CWJObjectPreviewFileDialog.h"

#include "WJEdit2/Shell/PolygonEdges.h"

#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/win32/Clock.h"

#include <wx/arrstr.h>
#include <wx/dc.h>

#include <strings.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

std::uint32_t CWJObjectPreviewFileDialog::s_nLastDrawTime = 0;

namespace {

// stat follows symbolic links, so a link to a regular file counts; a folder or a path that cannot
// be examined does not.
bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The dot is not compared: "a.WJO" matches "wjo", and so does "abwjo". A path shorter than three
// characters never matches.
bool EndsWith3(const std::string& path, const char* extension) {
    return path.size() >= 3 && ::strcasecmp(path.c_str() + path.size() - 3, extension) == 0;
}

// The polygons of the main grids of the patches that are not temporary;
// AppendPolygonEdges leaves out the hidden (closed) ones and those without
// vertex indices or position copy.
template <class Visit>
void ForEachDrawnPolygon(const CWorld& world, Visit visit) {
    for (std::int32_t o = 0; o < world.GetWJObjectNum(); ++o) {
        const CWJObject* object = world.GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_temporary != 0 || patch->GetPolygonsGrid() == nullptr) continue;
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                if (polygon != nullptr) visit(*polygon);
            }
        }
    }
}

}  // namespace

CWJObjectPreviewFileDialog::CWJObjectPreviewFileDialog(bool open, const std::string& defaultExtension,
                                                       const std::string& fileName, unsigned flags,
                                                       const std::string& filter, wxWindow* parent,
                                                       const std::string& initialFolder)
    : CPreviewFileDialog(open, defaultExtension, fileName, flags, filter, parent, initialFolder) {}

CWJObjectPreviewFileDialog::~CWJObjectPreviewFileDialog() { FreePreview(); }

// Both pointers go back to null, so a repeated call deletes nothing twice and the painting finds
// no world to draw.
void CWJObjectPreviewFileDialog::FreePreview() {
    m_strNotice.clear();
    delete m_pWorld;
    m_pWorld = nullptr;
    delete m_pCamera;
    m_pCamera = nullptr;
}

void CWJObjectPreviewFileDialog::OnNewFileSelect(const std::string& path) {
    // Done before the checks, so that selecting a folder or another kind of file also clears the
    // old picture and notice.
    FreePreview();
    if (path.empty() || !IsFile(path) || m_bPreview == 0 || !EndsWith3(path, "wjo")) return;
    // Its bytes may be a mix of two saves until an open completes the
    // stopped one; the preview changes no file.
    std::string world;
    if (StoppedSaveWaits(path, &world)) {
        m_strNotice = world.empty() ? "A save of this file was stopped part way. Opening the file completes it."
                                    : "A save of \"" + world + "\", which holds this file, was stopped part way. "
                                      "Opening the file completes it.";
        return;
    }
    // The camera is made only once there is a world, so both stay null when the first allocation
    // fails. When only the camera fails, FreePreview takes the world back: a preview has both or
    // neither.
    m_pWorld = new (std::nothrow) CWorld;
    if (m_pWorld != nullptr) m_pCamera = new (std::nothrow) CCamera;
    if (m_pWorld == nullptr || m_pCamera == nullptr) {
        WJ_LOG_FAILURE("Error: CWJObjectPreviewFileDialog::OnNewFileSelect");
        FreePreview();
        return;
    }
    m_pCamera->SetViewType(CCamera::kPerspective);
    // A file the reader refuses leaves the private world empty: nothing drawn.
    if (m_pWorld->OpenWJOFileWithCount(path.c_str(), -1) != 1) {
        WJ_LOG_FAILURE("Error: CWJObjectPreviewFileDialog::OnNewFileSelect");
    }
    m_pWorld->OnUpdateSpace();
    const CSpaceVertex centre = m_pWorld->sceneBoundsCentre;
    const float radius = m_pWorld->sceneBoundsRadius;

    CSpaceVertex direction;
    // The direction's length is about 1.446, so with a radius of 10 it is scaled to 8.5 and the
    // camera starts about 5.88 below the centre in x and z and 1.76 above it in y.
    direction.Set(-1.0f, 0.3f, -1.0f);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length >= 1e-8f) direction = direction / length;
    direction = direction * (0.85f * radius);
    m_pCamera->position = centre + direction;
    // Taller scenes are seen from higher up: a height of 4 adds 1.8 to y. This comes on top of the
    // scaled direction, and before the matrices are rebuilt from the position.
    m_pCamera->position.y += 0.45f * std::fabs(m_pWorld->sceneBoundsMax.y - m_pWorld->sceneBoundsMin.y);
    m_pCamera->UpdateViewMatrix();
    m_pCamera->UpdateProjectionMatrix();
}

void CWJObjectPreviewFileDialog::OnPaintPreview(wxDC& dc, const wxRect& rect) {
    if (!m_strNotice.empty()) {
        DrawNotice(dc, rect);
        return;
    }
    if (m_pWorld == nullptr) {
        DrawEmptyPreview(dc, rect);
        return;
    }
    if (m_pWorld->GetWJObjectNum() == 0 || m_pCamera == nullptr) return;
    // Taken from the area at each paint, before the matrices are rebuilt and the edges projected,
    // so they use its present size.
    m_pCamera->SetViewportWidth(std::abs(rect.width));
    m_pCamera->SetViewportHeight(std::abs(rect.height));
    const wxPen pen = dc.GetPen();
    // Without a pen the rectangle only fills the area with the current brush and gets no outline.
    // The old pen has to be back before the edges are drawn with it.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetPen(pen);

    const std::uint32_t now = win32::timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms, or 0.032 s. The first drawing has no earlier time and does not turn.
    const float seconds = s_nLastDrawTime != 0 ? static_cast<float>(now - s_nLastDrawTime) * 0.001f : 0.0f;
    CMatrix4 turn;
    turn.SetIdentity();
    CVector3 up(0.0f, 1.0f, 0.0f);
    // This moves only the camera's position around the centre; its view is turned separately by
    // Yaw, at a quarter of the figure. Half a second gives 7.5 here and 1.875 there.
    turn.RotateAboutAxisAtPoint(&up, seconds * 15.0f, m_pWorld->sceneBoundsCentre);
    turn.TransformPoint(&m_pCamera->position);
    m_pCamera->Yaw(seconds * 3.75f);
    m_pCamera->UpdateViewMatrix();
    m_pCamera->UpdateProjectionMatrix();
    // Only a drawn wire frame stores the time, so after a pause, or for a newly selected file, the
    // next drawing turns by the whole gap.
    s_nLastDrawTime = now;

    std::vector<SScreenSegment> segments;
    ForEachDrawnPolygon(*m_pWorld, [&](const CPolygon& polygon) { AppendPolygonEdges(m_pCamera, &polygon, segments); });
    for (const SScreenSegment& segment : segments) dc.DrawLine(segment.x1, segment.y1, segment.x2, segment.y2);
}

void CWJObjectPreviewFileDialog::DrawNotice(wxDC& dc, const wxRect& rect) const {
    const wxPen pen = dc.GetPen();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetPen(pen);
    // Word by word into lines as wide as the area.
    const int margin = 4;
    const int width = rect.width - 2 * margin;
    std::vector<wxString> lines(1);
    const wxArrayString words = wxSplit(wxString::FromUTF8(m_strNotice), ' ');
    for (const wxString& word : words) {
        // A line takes words for as long as it fits: at a width of 100, a word that would bring it
        // to 110 starts the next line. An empty line accepts its word whatever the width, so an
        // overlong word gets a line of its own and is not split.
        const wxString longer = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && dc.GetTextExtent(longer).GetWidth() > width) {
            lines.push_back(word);
        } else {
            lines.back() = longer;
        }
    }
    int y = rect.y + margin;
    for (const wxString& line : lines) {
        dc.DrawText(line, rect.x + margin, y);
        y += dc.GetCharHeight();
    }
}
