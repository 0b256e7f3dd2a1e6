/*
 * Moves one grid vertex onto another vertex or along a polygon, steered by m_nMode: 1 is idle, 2
 * picks the vertex to move, 3 picks the reference vertex and snaps to it, 4 picks the polygon and
 * 5 drags over it. Buttons choose the mode, left clicks fill the held items, and mouse moves with
 * the left button down do the dragging. Edits go straight into the world's vertices, so cancelling
 * relies on the engine to restore them. Vertices are held as patch ID plus index and looked up at
 * each use, while the polygon is a raw pointer that must be dropped on deletion.
 */
#include "WJEdit2/Panels/CDlgManualAlignment.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/win32/InputCodes.h"

#include <utility>

CToolPanel::DragOffset CDlgManualAlignment::s_dragOffset;

CDlgManualAlignment::CDlgManualAlignment(wxWindow* pParent)
    : CToolPanel(pParent, 128, "Manual alignment", wxSize(151, 60), &s_dragOffset) {
    CreateButtonRow({StartButton(kVertex, "select vertex for alignment", 227),
                     StartButton(kReference, "select vertex for alignment (orientir)", 227),
                     StartButton(kPolygon, "select polygon for alignment", 228),
                     StartButton(kMove, "movement of selected vertex on polygon", 229),
                     ButtonLayout{kApplyAlignment, 202, "apply the changes", 18, 18, true},
                     ButtonLayout{kCancel, 203, "cancel the editing", 18, 18, true}},
                    0);
    FinishLayout();
    RefreshButtons();
}

// The six values follow the order of the button row. 0 makes a button available, 1 shows it
// pressed and 2 disables it, so an idle panel offers just the vertex and polygon picks.
void CDlgManualAlignment::IdleWords() { SetButtonStates({0, 2, 0, 2, 2, 2}); }

void CDlgManualAlignment::SetToolState(int state) {
    // Pending work is applied before the tool returns to mode 1, so the edit is kept. With no edit
    // under way, OnApply just clears the held items and does not report a changed world.
    if (state == 2 || state == 3) {
        OnApply();
        SetToolMode(1);
    }
    // The held items are dropped without calling the engine: vertices already moved are neither
    // applied nor restored here.
    if (state == 4) {
        m_aligned = HeldVertex{};
        m_bVertexPatch = false;
        m_pPolygon = nullptr;
        m_bPolygonPatch = false;
    }
    if (state >= 1 && state <= 4) IdleWords();
    UpdateData(false);
    RefreshButtons();
}

// ---- Held items ----

CPatch* CDlgManualAlignment::FindPatch(std::uint64_t id) const {
    // The 64-bit ID is split for the world's lookup, low half first: 0x0000000500000007 is passed
    // as 7, then 5.
    CWorld* world = World();
    if (world == nullptr) return nullptr;
    return world->FindPatchByID(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
}

// Gives null for an unset vertex, a patch that no longer exists, a patch without a grid, or an
// index outside the grid. The pointer is meant for immediate use; callers ask again at each event
// instead of storing it.
CSpaceVertex* CDlgManualAlignment::Resolve(const HeldVertex& vertex) const {
    if (!vertex.set) return nullptr;
    CPatch* patch = FindPatch(vertex.patchID);
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    if (grid == nullptr || vertex.index < 0 || vertex.index >= grid->GetVertexNum()) return nullptr;
    return grid->GetVertex(vertex.index);
}

CWJObject* CDlgManualAlignment::Owner(const HeldVertex& vertex) const {
    if (!vertex.set || World() == nullptr) return nullptr;
    CPatch* patch = FindPatch(vertex.patchID);
    return patch != nullptr ? World()->FindWJObjectByPatch(patch) : nullptr;
}

// Moving a vertex changes its object's geometry, so this must follow each edit or restore. When
// both vertices belong to one object, it is recalculated once.
void CDlgManualAlignment::RecalcOwners() {
    CWJObject* aligned = Owner(m_aligned);
    CWJObject* reference = Owner(m_reference);
    if (aligned != nullptr) aligned->CalcGeometry();
    if (reference != nullptr && reference != aligned) reference->CalcGeometry();
}

// Resets to idle without looking up or deselecting anything, since the patches behind the IDs may
// be gone.
void CDlgManualAlignment::OnHeldItemsGone() {
    m_aligned = m_reference = HeldVertex{};
    m_bVertexPatch = m_bPolygonPatch = false;
    m_pPolygon = nullptr;
    m_nMode = 1;
}

// Patches and vertices need no handling here because a stale ID just fails its lookup. The polygon
// pointer would dangle.
void CDlgManualAlignment::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (kind == CWorld::EElementKind::Polygon && element == m_pPolygon) m_pPolygon = nullptr;
}

// ---- Buttons ----

void CDlgManualAlignment::OnButton(int control) {
    // Releases the move button only if it is pressed: 1 becomes 0, but a disabled 2 stays 2,
    // because 2 & 1 is 0.
    auto pressedMoveReleased = [this] {
        if ((GetButtonState(kMove) & 1) != 0) SetButtonState(kMove, 0);
    };
    switch (control) {
        case kVertex:
            m_nMode = 2;
            SetButtonState(kVertex, 1);
            SetButtonState(kReference, 0);
            SetButtonState(kPolygon, 0);
            pressedMoveReleased();
            SetToolMode(2);
            break;
        case kReference:
            m_nMode = 3;
            SetButtonState(kReference, 1);
            SetButtonState(kVertex, 0);
            SetButtonState(kPolygon, 2);
            SetButtonState(kMove, 2);
            SetToolMode(2);
            break;
        case kPolygon:
            m_nMode = 4;
            SetButtonState(kPolygon, 1);
            SetButtonState(kVertex, 0);
            SetButtonState(kReference, 2);
            pressedMoveReleased();
            SetToolMode(2);
            break;
        case kMove:
            m_nMode = 5;
            SetButtonState(kMove, 1);
            SetButtonState(kPolygon, 0);
            SetButtonState(kVertex, 0);
            SetButtonState(kApplyAlignment, 0);
            SetButtonState(kCancel, 0);
            SetToolMode(2);
            break;
        case kApplyAlignment: OnApply(); return;
        case kCancel: OnCancel(); return;
        default: return;
    }
    RefreshButtons();
}

// Needs the held flags and patch IDs, so it must run before Finish clears them.
void CDlgManualAlignment::DeselectGrids() {
    const std::pair<bool, std::uint64_t> patches[] = {{m_bVertexPatch, m_nVertexPatchID},
                                                      {m_bPolygonPatch, m_nPolygonPatchID}};
    for (const auto& [held, id] : patches) {
        CPatch* patch = held ? FindPatch(id) : nullptr;
        if (patch != nullptr && patch->GetPolygonsGrid() != nullptr) patch->GetPolygonsGrid()->SelectAll(0);
    }
}

void CDlgManualAlignment::Finish() {
    IdleWords();
    m_aligned = HeldVertex{};
    m_bVertexPatch = false;
    m_pPolygon = nullptr;
    m_bPolygonPatch = false;
    RefreshButtons();
    ShowPickCursor(false);
}

void CDlgManualAlignment::OnApply() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    // Read before m_nMode is reset below; it decides whether the engine is switched and the change
    // reported.
    const bool editing = m_nMode != 1;
    if (editing) {
        // The last argument is 1 to keep the moved vertices; OnCancel passes 0 to get the old ones
        // back.
        engine->SwitchAllToMode(3, 1);
        world->UnselectAll();
    }
    m_nMode = 1;
    DeselectGrids();
    Finish();
    if (editing) WorldChanged();
}

void CDlgManualAlignment::OnCancel() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    m_nMode = 1;
    DeselectGrids();
    SetToolMode(1);
    engine->SwitchAllToMode(3, 0);
    // After the restore, so that the bounds follow the restored vertices.
    RecalcOwners();
    world->UnselectAll();
    Finish();
    WorldGivenBack();
}

// ---- View events ----

void CDlgManualAlignment::PickVertex(CCamera* camera, int x, int y) {
    CEngine* engine = Engine();
    engine->SavePickFilters();
    // All pick filters go off and just the polygon grids come back on, so other items can't take
    // the click. The saved filters are restored on a miss too.
    engine->SetPickFilters(0);
    engine->displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 1;
    if (PickGroundAtCursor(*engine, camera, x, y, 3) == 6) {
        engine->surfacePick = 1;
        CPatch* patch = engine->PickGridPoint(camera, x, y, 1);
        engine->SwitchAllToMode(2, 0);
        m_bVertexPatch = patch != nullptr;
        m_nVertexPatchID = patch != nullptr ? patch->m_patchID : 0;
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid != nullptr) {
            // The pick leaves its result as a selection in the grid, so the lowest selected index
            // is taken: with 7 and 12 selected, 7 is held. With none selected, first stays -1 and
            // the vertex counts as unset.
            int first = -1;
            for (int i = 0; i < grid->GetVertexNum() && first < 0; ++i)
                if (grid->IsVertexSelected(i) != 0) first = i;
            HeldVertex picked{patch->m_patchID, first, first >= 0};
            (m_nMode == 2 ? m_aligned : m_reference) = picked;
        }
        engine->surfacePick = 0;
    }
    engine->RestorePickFilters();
}

void CDlgManualAlignment::PickPolygon(CCamera* camera, int x, int y) {
    CEngine* engine = Engine();
    engine->SavePickFilters();
    engine->SetPickFilters(0);
    engine->displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 1;
    if (PickGroundAtCursor(*engine, camera, x, y, 2) == 6) {
        engine->surfacePick = 1;
        CPatch* patch = engine->PickPolygon(camera, x, y, 1);
        m_bPolygonPatch = patch != nullptr;
        m_nPolygonPatchID = patch != nullptr ? patch->m_patchID : 0;
        if (patch != nullptr && patch->GetPolygonsGrid() != nullptr)
            m_pPolygon = patch->GetPolygonsGrid()->FindFirstSelectedPolygon();
        engine->surfacePick = 0;
    }
    engine->RestorePickFilters();
}

void CDlgManualAlignment::OnViewLButtonDown(unsigned, int x, int y) {
    CCamera* camera = ActiveCamera();
    if (World() == nullptr || camera == nullptr) return;
    if (m_nMode == 2 || m_nMode == 3) PickVertex(camera, x, y);
    if (m_nMode == 3) {
        CSpaceVertex* aligned = AlignedVertex();
        CSpaceVertex* reference = ReferenceVertex();
        // Snapping happens on the same click that picks the reference. The whole vertex is copied,
        // whereas a drag writes x, y and z alone. Picking the aligned vertex itself changes
        // nothing.
        if (aligned != nullptr && reference != nullptr && aligned != reference) {
            *aligned = *reference;
            SetButtonState(kApplyAlignment, 0);
            SetButtonState(kCancel, 0);
            RecalcOwners();
            WorldChanged();
        }
    }
    if (m_nMode == 4) PickPolygon(camera, x, y);
    // Moving needs both a vertex and a polygon. The test for bit 2 enables a disabled button but
    // leaves a pressed one pressed, so a click during mode 5 does not release it.
    if (AlignedVertex() != nullptr && m_pPolygon != nullptr) {
        if ((GetButtonState(kMove) & 2) != 0) SetButtonState(kMove, 0);
    } else {
        SetButtonState(kMove, 2);
    }
    RefreshButtons();
}

void CDlgManualAlignment::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    ShowPickCursor(m_nMode >= 2 && m_nMode <= 5);
    CCamera* camera = ActiveCamera();
    if (World() == nullptr || camera == nullptr) return;
    camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
    CSpaceVertex* aligned = AlignedVertex();
    CPatch* polygonPatch = m_bPolygonPatch ? FindPatch(m_nPolygonPatchID) : nullptr;
    CWJObject* polygonObject = polygonPatch != nullptr ? World()->FindWJObjectByPatch(polygonPatch) : nullptr;
    // The polygon's object is needed for its matrix, which the cursor-to-polygon calculation
    // takes.
    if (m_nMode == 5 && aligned != nullptr && m_pPolygon != nullptr && polygonObject != nullptr &&
        (flags & win32::MK_LBUTTON) != 0) {
        CVector3 point;
        // A zero result means no point was found, and the vertex keeps its last position. Each
        // successful move updates the world at once, so the drag is visible as it happens.
        if (Engine()->GetPointOnPolygonAtCursor(&polygonObject->m_objectMatrix, camera, x, y, m_pPolygon, &point) != 0) {
            aligned->x = point.x;
            aligned->y = point.y;
            aligned->z = point.z;
            SetButtonState(kApplyAlignment, 0);
            SetButtonState(kCancel, 0);
            RecalcOwners();
            WorldChanged();
        }
    }
    RefreshButtons();
}
