/*
 * Cuts selected 2D polygons along clip outlines, or extrudes those outlines, and carries the
 * result into the 3D world. DefineSrcPolygons and DefineClipPolygons first gather the sets from
 * the selection; DividePolygons or ExtrudePolygons then adds the new pieces and hides the sources
 * they replace. Until the matching Apply or Cancel the run is pending: marks (1 for replaced, 2
 * for new) and two lists of 3D polygon ids record what has to be deleted or shown again. Texturing
 * works on the same sets, while ApplyTextureToSelected goes by the selection alone.
 */
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"

#include <cstring>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/2DEngine/Each2DPolygon.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CVoidPointerArray.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3DContourUV.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Tools/CDivider.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"

namespace {

constexpr const char* kDefineSrcError = "Error: C2DPolygonEditorTool :: DefineSrcPolygons()";
constexpr const char* kDefineClipError = "Error: C2DPolygonEditorTool :: DefineClipPolygons()";
constexpr const char* kDivideError = "Error: C2DPolygonEditorTool :: DividePolygons()";
constexpr const char* kAdd3DError = "Error: C2DPolygonEditorTool :: Add3DPolygonBy2DPolygon()";
constexpr const char* kExtrudeError = "Error: C2DPolygonEditorTool :: ExtrudePolygons()";
constexpr const char* kTexturingError = "Error: C2DPolygonEditorTool :: TexturingPolygons()";
constexpr const char* kExtrudeRefused =
    "The source polygons lie on a spline surface (or another ordered grid), which takes no new polygons. "
    "Nothing was extruded.";
// What a division or an extrusion needs and was not given: the user's
// messages, the box's caption and the log line of a missing grid.
struct RunNeeds {
    const char* noSources;
    const char* noOutlines;
    const char* noGrid;
    const char* caption;
    const char* error;
};
constexpr RunNeeds kDivideNeeds = {
    "Nothing to divide: select the polygons to divide and press \"Define Src Polys\" first.",
    "No clip outline to divide by: select the clip polygons and press \"Define Clip Polys\" first.",
    "The divided pieces need a current 2DPolygonsGrid: choose one in the 2D Modeller's tool bar first.",
    "Polygon Divider", kDivideError};
constexpr RunNeeds kExtrudeNeeds = {
    "Nothing to extrude: select the polygons to extrude and press \"Define Src Polys\" first.",
    "No contour to extrude: select the contour polygons and press \"Define Contour Polys\" first.",
    "The extruded pieces need a current 2DPolygonsGrid: choose one in the 2D Modeller's tool bar first.",
    "Polygon Extrude", kExtrudeError};

// Points closer than this (squared) count as one.
constexpr float kSamePointSquared = 1e-6f;


// The polygons of a set; entries cleared by ForgetPolygon are skipped.
template <class Fn>
void ForEachInSet(const CVoidPointerArray* set, Fn&& fn) {
    if (set == nullptr) return;
    // Positions stay fixed while polygons are deleted, because ForgetPolygon empties slots instead
    // of removing them; a null slot is therefore normal here.
    for (std::uint32_t i = 0; i < set->GetCount(); ++i) {
        auto* polygon = static_cast<C2DPolygon*>(set->GetAt(static_cast<int>(i)));
        if (polygon != nullptr) fn(polygon);
    }
}

// The set holds a polygon still in the world.
bool HoldsPolygon(const CVoidPointerArray* set) {
    // The entry count alone would not do, as a set whose polygons were all deleted still has its
    // slots.
    bool any = false;
    ForEachInSet(set, [&](C2DPolygon*) { any = true; });
    return any;
}

// Sources, outlines and a current grid for the pieces: without one of them
// a run would make nothing, and the user is told what is missing (false).
bool HasWhatTheRunNeeds(const CVoidPointerArray* sources, const CVoidPointerArray* outlines, const C2DWorld& world,
                        const RunNeeds& needs) {
    const char* missing = nullptr;
    // Only the first lack is reported, in the order in which the user would put things right:
    // sources, outlines, grid.
    if (!HoldsPolygon(sources)) missing = needs.noSources;
    else if (!HoldsPolygon(outlines)) missing = needs.noOutlines;
    else if (world.m_currentPolygonsGrid == nullptr) missing = needs.noGrid;
    if (missing == nullptr) return true;
    // The pointer itself tells which case was chosen, so only a missing grid reaches the log; the
    // other two are plain messages to the user.
    if (missing == needs.noGrid) WJ_LOG_FAILURE(needs.error);
    ShellMessageBox(missing, needs.caption, win32::MB_OK | win32::MB_ICONWARNING);
    return false;
}

// The world is looked up anew at each use. A null result means working in 2D only, which
// DividePolygons allows.
CWorld* WorldOf(CEngine* engine) { return engine != nullptr ? engine->world : nullptr; }

// The world's last id seeds the next AddPolygon, so it has to catch up after each polygon added to
// a grid. It is only ever raised: a grid whose largest id is 40 leaves a world at 55 alone.
void RaiseLastPolygonId(CWorld* world, CPolygonsGrid* grid) {
    const std::uint64_t largest = grid->GetMaxPolygonId();
    if (largest > world->lastPolygonID) world->lastPolygonID = largest;
}

}  // namespace

C2DPolygonEditorTool::C2DPolygonEditorTool() = default;

C2DPolygonEditorTool::~C2DPolygonEditorTool() {
    DeleteSets();
    // The extrusion pieces are deleted apart, since DeleteSets leaves them out.
    delete m_extrusionPieces;
    ClearIds(&m_replaced3D);
    ClearIds(&m_created3D);
}

void C2DPolygonEditorTool::SetEngine(C2DMEngine* engine) {
    m_2DEngine = engine;
    // The 2D world is remembered here, unlike the 3D world, which WorldOf reads from the engine
    // each time. If the engine gets another 2D world, this has to be called again.
    m_2DWorld = engine != nullptr ? engine->m_2DWorld : nullptr;
}

void C2DPolygonEditorTool::SetImport(CEngine* engine, const CMatrix4& rotation, const CGeomPlane& plane) {
    // Placing polygons in 3D reads all three values, so they must describe the view the 2D
    // polygons were drawn in before a division or extrusion starts.
    m_engine = engine;
    m_importRotation = rotation;
    m_importPlane = plane;
}

void C2DPolygonEditorTool::ForgetPolygon(const C2DPolygon* polygon) {
    if (polygon == nullptr) return;
    // Each set that can hold the polygon is covered, the extrusion pieces too, so no later loop
    // reaches a deleted polygon. Emptying the slot keeps count and positions, which the deletion
    // loops in Apply and Cancel rely on while they walk a set by index.
    for (CVoidPointerArray* set : {m_sourcePolygons, m_clipPolygons, m_resultPolygons, m_extrusionPieces}) {
        if (set == nullptr) continue;
        void** slot = nullptr;
        while ((slot = set->Find(polygon)) != nullptr) *slot = nullptr;
    }
}

void C2DPolygonEditorTool::DeleteSets() {
    delete m_sourcePolygons;
    delete m_clipPolygons;
    delete m_resultPolygons;
    // The null pointers carry meaning: DividePolygons takes a non-null m_resultPolygons for a
    // pending division.
    m_sourcePolygons = nullptr;
    m_clipPolygons = nullptr;
    m_resultPolygons = nullptr;
}

void C2DPolygonEditorTool::AddId(IdList* list, std::uint64_t id, const char* error) {
    // The list grows by 16 ids at a time. When that fails the id is logged as lost and not
    // recorded, so a later Cancel cannot undo that one polygon.
    if (list->count == list->capacity) {
        const int capacity = list->capacity + 16;
        auto* ids = static_cast<std::uint64_t*>(EngineAlloc(sizeof(std::uint64_t) * capacity));
        if (ids == nullptr) {
            WJ_LOG_FAILURE(error);
            return;
        }
        if (list->count > 0) std::memcpy(ids, list->ids, sizeof(std::uint64_t) * list->count);
        EngineFree(list->ids);
        list->ids = ids;
        list->capacity = capacity;
    }
    list->ids[list->count++] = id;
}

void C2DPolygonEditorTool::ClearIds(IdList* list) {
    // The reset sets count and capacity back along with the pointer, so the next AddId allocates
    // afresh.
    EngineFree(list->ids);
    *list = IdList{};
}

// ---- Sets ----------------------------------------------------------------------------

void C2DPolygonEditorTool::DefineSet(CVoidPointerArray** set, const char* error) {
    // Without a world to search, the set defined earlier stays as it is.
    if (m_2DWorld == nullptr || m_2DWorld->Get2DShapeObjectList() == nullptr) return;
    delete *set;
    *set = new CVoidPointerArray;
    if (*set == nullptr) {
        WJ_LOG_FAILURE(error);
        return;
    }
    CVoidPointerArray* array = *set;
    auto take = [array](C2DPolygon* polygon) {
        // Each polygon enters once, so a later loop does not add it to the builder or hide it
        // twice.
        if (array->Find(polygon) == nullptr) array->AddToVoidPointerArray(polygon);
    };
    m_2DWorld->Get2DShapeObjectList()->ForEachNode([&](C2DShapeObject* shape) {
        // A hidden shape object is passed over with everything in it, even where its grids or
        // polygons are selected.
        if (shape->m_hidden != 0 || shape->Get2DPolygonsGridList() == nullptr) return;
        shape->Get2DPolygonsGridList()->ForEachNode([&](C2DPolygonsGrid* grid) {
            if (grid->Get2DPolygonList() == nullptr) return;
            // A shape object's own selection takes all its grids; a grid's
            // (grids carry no hidden flag) all its polygons.
            const bool all = shape->m_selected != 0 || grid->m_selected != 0;
            grid->Get2DPolygonList()->ForEachNode([&](C2DPolygon* polygon) {
                if (all || polygon->m_selected != 0) take(polygon);
            });
        });
    });
}

void C2DPolygonEditorTool::DefineSrcPolygons() { DefineSet(&m_sourcePolygons, kDefineSrcError); }

void C2DPolygonEditorTool::DefineClipPolygons() { DefineSet(&m_clipPolygons, kDefineClipError); }

// ---- 3D placement ------------------------------------------------------------------

CPolygon* C2DPolygonEditorTool::Add3DPolygonBy2DPolygon(CPolygonsGrid* grid, C2DPolygon* polygon, CPolygon*,
                                                        CVector3 offset) {
    CWorld* world = WorldOf(m_engine);
    if (grid == nullptr || polygon == nullptr || world == nullptr) return nullptr;
    CMatrix4 inverse = m_importRotation;
    // The inverse of m_importRotation turns the flat 2D corners back to their 3D direction.
    // Rotation alone does not give the distance from the origin, which is why callers project the
    // new polygon onto a plane afterwards.
    inverse.Invert();
    // The closing corner is left out: a triangle with 4 indices passes 3 points to AddPolygon.
    const int n = polygon->m_indexCount - 1;
    if (n < 1) {
        WJ_LOG_FAILURE(kAdd3DError);
        return nullptr;
    }
    auto* points = static_cast<CSpaceVertex*>(EngineAlloc(sizeof(CSpaceVertex) * n));
    if (points == nullptr) {
        WJ_LOG_FAILURE(kAdd3DError);
        return nullptr;
    }
    for (int k = 0; k < n; ++k) {
        const C2DVertex* corner = polygon->GetVertex(k);
        points[k].Set(corner->x, corner->y, 0.0f);
        inverse.TransformVector(&points[k]);
        points[k].x += offset.x;
        points[k].y += offset.y;
        points[k].z += offset.z;
    }
    // The new id follows from the world's last one. RaiseLastPolygonId below moves that on,
    // otherwise the next polygon would start from the same number.
    const std::uint64_t last = world->GetLastPolygonID();
    CPolygon* added = grid->AddPolygon(points, n, IdLow(last), IdHigh(last));
    EngineFree(points);
    if (added == nullptr) {
        WJ_LOG_FAILURE(kAdd3DError);
        return nullptr;
    }
    added->SetSelected(1);
    RaiseLastPolygonId(world, grid);
    return added;
}

CPolygon* C2DPolygonEditorTool::Add3DPolygonBy2DPolygonInPlace(CPolygonsGrid* grid, C2DPolygon* polygon,
                                                               CPolygon* source) {
    return Add3DPolygonBy2DPolygon(grid, polygon, source, CVector3(0.0f, 0.0f, 0.0f));
}

// Returns the first polygon in set order that holds every corner of the piece, or null. A piece
// that lies across two sources belongs to neither. This containment is the only link from a
// divided piece back to its source, as the builder result carries none that is used here.
C2DPolygon* C2DPolygonEditorTool::FindContainingPolygon(CVoidPointerArray* set, C2DPolygon* piece) {
    C2DPolygon* found = nullptr;
    ForEachInSet(set, [&](C2DPolygon* polygon) {
        if (found == nullptr && polygon != piece && polygon->IsPolygonInside(piece)) found = polygon;
    });
    return found;
}

namespace {

// The plane's normal at unit length (left as it is below 1e-8).
CVector3 UnitNormal(const CGeomPlane& plane) {
    CVector3 n;
    plane.GetNormal(&n);
    // A shorter normal is kept unscaled, because dividing by a length near 0 would give useless
    // values.
    if (n.Length() >= 1e-8f) n.Normalize();
    return n;
}

void MoveOntoPlane(CSpaceVertex* v, const CGeomPlane& plane, const CVector3& n) {
    const float d = plane.GetSignedDistance(*v);
    // The vertex moves back along the unit normal by its signed distance: with normal (0, 0, 1)
    // and d = 2.5, z drops by 2.5. Within 0.001 it counts as on the plane and keeps its exact
    // position.
    if (d > 0.001f || d < -0.001f) {
        v->x -= n.x * d;
        v->y -= n.y * d;
        v->z -= n.z * d;
    }
}

}  // namespace

void C2DPolygonEditorTool::ProjectPolygonOntoPlane(CPolygon* polygon, CGeomPlane* plane) {
    if (polygon == nullptr || plane == nullptr) return;
    polygon->CalcGeometry();
    const CVector3 n = UnitNormal(*plane);
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        CSpaceVertex* v = polygon->GetSpaceVertex(i);
        if (v != nullptr) MoveOntoPlane(v, *plane, n);
    }
    // The corners may have moved, so what the polygon derives from them is calculated again.
    polygon->CalcGeometry();
}

void C2DPolygonEditorTool::ProjectOntoToolPlane(CPolygon* polygon) { ProjectPolygonOntoPlane(polygon, &m_importPlane); }

void C2DPolygonEditorTool::MapPointsToPlane(CSpaceVertex* points, int count, CGeomPlane* plane) {
    if (points == nullptr || plane == nullptr) return;
    CMatrix4 inverse = m_importRotation;
    inverse.Invert();
    const CVector3 n = UnitNormal(*plane);
    for (int i = 0; i < count; ++i) {
        // Points start at z 0 and take the same inverse rotation as in Add3DPolygonBy2DPolygon, so
        // wall ends made here meet the corners of pieces placed there.
        points[i].z = 0.0f;
        inverse.TransformVector(&points[i]);
        MoveOntoPlane(&points[i], *plane, n);
    }
}

void C2DPolygonEditorTool::CopyTextureLayersTo3D(C2DPolygon* polygon, CPolygon* target) {
    if (polygon == nullptr || target == nullptr) return;
    // The target gets pairs for all four layers first, since the corner loop below can only fill
    // pairs that exist.
    if (!target->AllocateMemForTextureVertex(C2DPolygon::kLayerCount)) return;
    const int corners = polygon->m_indexCount - 1;
    for (int layer = 0; layer < C2DPolygon::kLayerCount; ++layer) {
        target->SetTexture(layer, polygon->GetTexture(layer));
        const char* name = polygon->GetTextureName(layer);
        // A layer without a name leaves the target's name for that layer untouched.
        if (name != nullptr) {
            // The 3D polygon lower-cases the text it is given in place.
            char copy[260];
            // strncpy writes no terminator when the name has 259 characters or more, so the last
            // byte is set by hand; longer names are cut to 259.
            std::strncpy(copy, name, sizeof copy - 1);
            copy[sizeof copy - 1] = '\0';
            target->SetTextureName(layer, copy);
        }
        target->m_layerBytes[layer] = polygon->m_layerFlags[layer];
        // The loop stops at the smaller corner count, in case the two polygons differ.
        for (int k = 0; k < corners && k < target->GetVertexNum(); ++k) {
            const CTextureVertex* pair = polygon->GetTextureVertex(layer, k);
            if (pair != nullptr) {
                target->SetTextureVertexFrom(pair, static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(k));
            }
        }
    }
}

// ---- Division and extrusion -------------------------------------------------------

bool C2DPolygonEditorTool::IsDivisible(const C2DPolygon* polygon) {
    // With the closing corner counted, 4 indices are a triangle and 5 a quad. Adding sources to
    // the builder, hiding them and checking their grids all share this test, so a polygon that was
    // never handed to the divider is not hidden as replaced.
    return polygon->m_indexCount == 4 || polygon->m_indexCount == 5;
}

void C2DPolygonEditorTool::AddSourcesToBuilder(CVoidPointerArray* set, CMeshBuilder* builder) {
    ForEachInSet(set, [&](C2DPolygon* polygon) {
        if (IsDivisible(polygon)) builder->Add2DPolygon(polygon);
    });
}

void C2DPolygonEditorTool::AddClipWallsToBuilder(CVoidPointerArray* set, CMeshBuilder* builder) {
    ForEachInSet(set, [&](C2DPolygon* polygon) {
        if (polygon->m_indexCount < 2) return;
        // Each edge becomes an upright quad from z 1 down to z -1, which cuts through the flat
        // sources at z 0. The edge (0, 0) to (10, 0) gives (0, 0, 1), (10, 0, 1), (10, 0, -1), (0,
        // 0, -1). The closing index supplies the last edge, so a triangle makes 3 walls.
        for (int j = 0; j + 1 < polygon->m_indexCount; ++j) {
            const C2DVertex* a = polygon->GetVertex(j);
            const C2DVertex* b = polygon->GetVertex(j + 1);
            if (a == nullptr || b == nullptr) return;
            CSpaceVertex wall[4];
            wall[0].Set(a->x, a->y, 1.0f);
            wall[1].Set(b->x, b->y, 1.0f);
            wall[2].Set(b->x, b->y, -1.0f);
            wall[3].Set(a->x, a->y, -1.0f);
            builder->AddQuad(wall);
        }
    });
}

C2DPolygon* C2DPolygonEditorTool::AddPieceToCurrentGrid(const CMeshBuilder& builder, int k, bool quad) {
    // Both runs have checked the current grid through HasWhatTheRunNeeds before they get here;
    // this function does not test it again.
    C2DPolygonsGrid* grid = m_2DWorld->m_currentPolygonsGrid;
    CSpaceVertex corners[4];
    if (quad) {
        builder.GetQuad(k, corners);
    } else {
        builder.GetTriangle(k, corners);
    }
    const int n = quad ? 4 : 3;
    C2DVertex points[4];
    for (int i = 0; i < n; ++i) {
        // Only x and y are kept, as the 2D grid has no height.
        points[i].x = corners[i].x;
        points[i].y = corners[i].y;
    }
    return grid->AddPolygon(points, n);
}

void C2DPolygonEditorTool::HideReplacedSources(const char* error) {
    CWorld* world = WorldOf(m_engine);
    ForEachInSet(m_sourcePolygons, [&](C2DPolygon* source) {
        if (!IsDivisible(source)) return;
        // An id of 0 means the source has no 3D polygon; then only the 2D one is marked and
        // hidden.
        const std::uint64_t id = IdOfWords(source->m_3DPolygonID);
        if (id != 0 && world != nullptr) {
            CPolygon* polygon = world->FindPolygonByID(IdLow(id), IdHigh(id));
            if (polygon != nullptr) {
                polygon->m_clipMark = 1;
                polygon->m_hidden = 1;
                // The id is kept for the end of the run: ShowReplaced3D brings the polygon back on
                // Cancel, and ApplyExtrusion deletes it.
                AddId(&m_replaced3D, id, error);
            }
        }
        // Mark 1 separates sources hidden by this run from the others in the set. Cancel shows
        // only these again, and ApplyExtrusion deletes only these.
        source->m_mark = 1;
        source->m_hidden = 1;
    });
}

void C2DPolygonEditorTool::DeleteCreated3D() {
    CWorld* world = WorldOf(m_engine);
    if (world != nullptr) {
        for (int i = 0; i < m_created3D.count; ++i) {
            world->DeletePolygonById(IdLow(m_created3D.ids[i]), IdHigh(m_created3D.ids[i]));
        }
    }
    // The ids are dropped even without a world, so they cannot be applied to polygons of a later
    // run.
    ClearIds(&m_created3D);
}

void C2DPolygonEditorTool::ShowReplaced3D() {
    CWorld* world = WorldOf(m_engine);
    if (world != nullptr) {
        // The list is left filled, because ClearBothMarks still needs the ids to clear the 3D
        // marks.
        for (int i = 0; i < m_replaced3D.count; ++i) {
            CPolygon* polygon = world->FindPolygonByID(IdLow(m_replaced3D.ids[i]), IdHigh(m_replaced3D.ids[i]));
            if (polygon != nullptr) polygon->m_hidden = 0;
        }
    }
}

// Clears the marks of the 3D polygons this tool recorded, then the 2D world's.
void C2DPolygonEditorTool::ClearBothMarks() {
    CWorld* world = WorldOf(m_engine);
    if (world != nullptr) {
        for (const IdList* list : {&m_replaced3D, &m_created3D}) {
            for (int i = 0; i < list->count; ++i) {
                CPolygon* polygon = world->FindPolygonByID(IdLow(list->ids[i]), IdHigh(list->ids[i]));
                if (polygon != nullptr) polygon->m_clipMark = 0;
            }
        }
    }
    // From here on the run can no longer be undone, so anything that reads the id lists or the
    // marks has to come before this function.
    ClearIds(&m_replaced3D);
    ClearIds(&m_created3D);
    if (m_2DWorld != nullptr) m_2DWorld->ClearMarks();
}

bool C2DPolygonEditorTool::DividePolygons() {
    if (m_2DWorld == nullptr) return false;
    // The command works as a switch: called again while a division is pending, it cancels that
    // division and makes no new one.
    if (m_resultPolygons != nullptr) {
        CancelDivision();
        return true;
    }
    // This check precedes the allocation of m_resultPolygons; a set left behind by a refused run
    // would look like a pending division.
    if (!HasWhatTheRunNeeds(m_sourcePolygons, m_clipPolygons, *m_2DWorld, kDivideNeeds)) return false;
    m_resultPolygons = new CVoidPointerArray;
    CDivider* divider = new CDivider;
    CMeshBuilder* input = new CMeshBuilder;
    CMeshBuilder* clip = new CMeshBuilder;
    if (m_resultPolygons == nullptr || divider == nullptr || input == nullptr || clip == nullptr) {
        WJ_LOG_FAILURE(kDivideError);
        delete m_resultPolygons;
        m_resultPolygons = nullptr;
        delete divider;
        delete input;
        delete clip;
        return false;
    }
    AddSourcesToBuilder(m_sourcePolygons, input);
    AddClipWallsToBuilder(m_clipPolygons, clip);
    divider->SetInputPolygons(input);
    divider->SetClipPolygons(clip);
    divider->Divide();
    // Texture coordinates are worked out after the cut and before the loop below, which copies
    // them to the 2D pieces.
    divider->DefineTextureCoordinates();

    CWorld* world = WorldOf(m_engine);
    const CMeshBuilder* result = divider->resultBuilder;
    if (result != nullptr) {
        // The result keeps triangles and quads in separate lists, each numbered from 0: the first
        // pass takes the triangles, the second the quads.
        for (int pass = 0; pass < 2; ++pass) {
            const bool quads = pass == 1;
            const int count = quads ? result->GetQuadNum() : result->GetTriangleNum();
            for (int k = 0; k < count; ++k) {
                C2DPolygon* piece = AddPieceToCurrentGrid(*result, k, quads);
                if (piece == nullptr) continue;
                if (quads) {
                    result->CopyQuadTexturesTo2DPolygon(k, piece);
                } else {
                    result->CopyTriangleTexturesTo2DPolygon(k, piece);
                }
                // The piece is recorded before any of the exits below, so CancelDivision also
                // removes pieces that got no 3D polygon.
                m_resultPolygons->AddToVoidPointerArray(piece);
                C2DPolygon* source = FindContainingPolygon(m_sourcePolygons, piece);
                // A piece inside no source, or made without a 3D world, stays in the 2D world
                // only.
                if (source == nullptr || world == nullptr) continue;
                const std::uint64_t sourceId = IdOfWords(source->m_3DPolygonID);
                CPolygonsGrid* grid = world->FindPolygonsGridByPolygonID(IdLow(sourceId), IdHigh(sourceId));
                if (grid == nullptr) continue;
                const std::uint64_t gridId = grid->m_gridID;
                CPatch* patch = world->FindPatchByPolygonsGridID(IdLow(gridId), IdHigh(gridId));
                // A patch's grid is converted before the piece is added, since a spline surface
                // takes no new polygons. ExtrudePolygons refuses such sources instead.
                if (patch != nullptr) patch->ConvertToPolygonsGrid();
                CPolygon* placed = Add3DPolygonBy2DPolygonInPlace(grid, piece, nullptr);
                if (placed == nullptr) continue;
                CopyTextureLayersTo3D(piece, placed);
                ProjectOntoToolPlane(placed);
                // With the new id the piece can itself serve as a source or clip polygon later and
                // still find its 3D polygon.
                SetIdWords(piece->m_3DPolygonID, placed->m_polygonID);
                piece->m_mark = 2;
                placed->m_clipMark = 2;
                AddId(&m_created3D, placed->m_polygonID, kDivideError);
            }
        }
    }
    // Hiding comes after the loop because it only needs the source set, and it applies to every
    // triangle or quad source, whether or not a piece of it was placed in 3D.
    HideReplacedSources(kDivideError);
    // The result is reached through the divider, so the pieces must be copied out before these
    // deletions.
    delete clip;
    delete input;
    delete divider;
    return true;
}

void C2DPolygonEditorTool::ApplyDivision() {
    if (m_resultPolygons == nullptr || m_2DWorld == nullptr) return;
    CWorld* world = WorldOf(m_engine);
    // The clip set is read slot by slot: each deletion clears its own slot.
    if (m_clipPolygons != nullptr) {
        for (std::uint32_t i = 0; i < m_clipPolygons->GetCount(); ++i) {
            auto* clip = static_cast<C2DPolygon*>(m_clipPolygons->GetAt(static_cast<int>(i)));
            if (clip == nullptr) continue;
            // The id has to be read before Delete2DPolygon, after which the clip polygon is gone.
            const std::uint64_t id = IdOfWords(clip->m_3DPolygonID);
            if (world != nullptr && id != 0) world->DeletePolygonById(IdLow(id), IdHigh(id));
            m_2DWorld->Delete2DPolygon(clip);
        }
    }
    // Dropping m_resultPolygons ends the pending state. Only the clip outlines were deleted; the
    // divided sources stay in both worlds, hidden. Another division needs both sets defined again.
    DeleteSets();
    ClearBothMarks();
}

void C2DPolygonEditorTool::CancelDivision() {
    if (m_resultPolygons == nullptr || m_2DWorld == nullptr) return;
    // The 3D pieces go first, by their recorded ids, while the list is still filled.
    DeleteCreated3D();
    for (std::uint32_t i = 0; i < m_resultPolygons->GetCount(); ++i) {
        auto* piece = static_cast<C2DPolygon*>(m_resultPolygons->GetAt(static_cast<int>(i)));
        if (piece != nullptr) m_2DWorld->Delete2DPolygon(piece);
    }
    ForEachInSet(m_sourcePolygons, [](C2DPolygon* source) {
        // Mark 1 limits this to sources the division hid. It must run before ClearBothMarks, which
        // wipes the mark.
        if (source->m_mark == 1) source->m_hidden = 0;
    });
    ShowReplaced3D();
    // The source and clip sets go along with the pieces, so after a cancel both have to be defined
    // anew.
    DeleteSets();
    ClearBothMarks();
}

bool C2DPolygonEditorTool::SourceInOrderedGrid() const {
    CWorld* world = WorldOf(m_engine);
    if (world == nullptr) return false;
    bool ordered = false;
    ForEachInSet(m_sourcePolygons, [&](C2DPolygon* source) {
        const std::uint64_t id = IdOfWords(source->m_3DPolygonID);
        // The loop over the set cannot be left early, so once a hit is found the remaining sources
        // are skipped here. Sources the divider ignores, or that have no 3D polygon, cannot block
        // the extrusion.
        if (ordered || !IsDivisible(source) || id == 0) return;
        const CPolygonsGrid* grid = world->FindPolygonsGridByPolygonID(IdLow(id), IdHigh(id));
        ordered = grid != nullptr && grid->m_kind != CPolygonsGrid::kUnordered;
    });
    return ordered;
}

bool C2DPolygonEditorTool::ExtrudePolygons() {
    if (m_2DWorld == nullptr || m_engine == nullptr) return false;
    if (!HasWhatTheRunNeeds(m_sourcePolygons, m_clipPolygons, *m_2DWorld, kExtrudeNeeds)) return false;
    // Such a grid would refuse every cap and wall while the sources were
    // hidden and recorded for deletion: an Apply would leave a hole.
    if (SourceInOrderedGrid()) {
        LogLine(kExtrudeRefused);
        ShellMessageBox(kExtrudeRefused, "Polygon Extrude", win32::MB_OK | win32::MB_ICONWARNING);
        return false;
    }
    // An extrusion still pending is undone first, so that its caps, walls and hidden sources do
    // not mix with the new ones. CancelExtrusion keeps the source and clip sets, which this run
    // goes on to use. A run refused above leaves the pending one alone.
    if (m_extrusionPending) CancelExtrusion();
    const CVector3 n = UnitNormal(m_importPlane);
    const CVector3 extrusion(n.x * m_depth, n.y * m_depth, n.z * m_depth);
    const int segments = m_sideSegments;
    const float perSegment = segments != 0 ? 1.0f / static_cast<float>(segments) : 0.0f;
    // A depth of 10 in 4 segments gives steps of 2.5 along the normal. With 0 segments the step is
    // 0 and the wall loop makes nothing.
    const CVector3 step(extrusion.x * perSegment, extrusion.y * perSegment, extrusion.z * perSegment);
    CGeomPlane cap = m_importPlane;
    // The cap plane is the import plane moved by the whole extrusion; pieces inside a contour are
    // projected onto it.
    cap.Translate(extrusion);

    CDivider* divider = new CDivider;
    CMeshBuilder* input = new CMeshBuilder;
    CMeshBuilder* clip = new CMeshBuilder;
    if (divider == nullptr || input == nullptr || clip == nullptr) {
        WJ_LOG_FAILURE(kExtrudeError);
        delete divider;
        delete input;
        delete clip;
        return true;
    }
    AddSourcesToBuilder(m_sourcePolygons, input);
    AddClipWallsToBuilder(m_clipPolygons, clip);
    divider->SetInputPolygons(input);
    divider->SetClipPolygons(clip);
    divider->Divide();
    // The state becomes pending before the first piece is added, so Apply and Cancel accept
    // whatever the loops manage to make.
    m_extrusionPending = true;
    delete m_extrusionPieces;
    m_extrusionPieces = new CVoidPointerArray;

    CWorld* world = WorldOf(m_engine);
    CPolygonsGrid* lastGrid = nullptr;
    const CMeshBuilder* result = divider->resultBuilder;
    if (result != nullptr) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool quads = pass == 1;
            const int count = quads ? result->GetQuadNum() : result->GetTriangleNum();
            for (int k = 0; k < count; ++k) {
                C2DPolygon* piece = AddPieceToCurrentGrid(*result, k, quads);
                if (piece == nullptr) continue;
                if (m_extrusionPieces != nullptr) m_extrusionPieces->AddToVoidPointerArray(piece);
                // The divider cuts along the contour walls, so a piece lies inside a contour or
                // outside. Inside, it becomes a cap at full depth; outside, it replaces its part
                // of the source in the old plane.
                C2DPolygon* source = FindContainingPolygon(m_sourcePolygons, piece);
                C2DPolygon* contour = FindContainingPolygon(m_clipPolygons, piece);
                if (source == nullptr || world == nullptr) continue;
                // Without caps the piece still exists in 2D, but nothing is placed in 3D and the
                // extrusion stays open at its end.
                if (contour != nullptr && m_createContourPolygons == 0) continue;
                const std::uint64_t sourceId = IdOfWords(source->m_3DPolygonID);
                CPolygonsGrid* grid = world->FindPolygonsGridByPolygonID(IdLow(sourceId), IdHigh(sourceId));
                if (grid == nullptr) continue;
                // The side walls belong to no single piece, so they go into the grid of the last
                // piece that came this far.
                lastGrid = grid;
                CPolygon* placed = nullptr;
                if (contour != nullptr) {
                    placed = Add3DPolygonBy2DPolygon(grid, piece, nullptr, extrusion);
                    // The offset already brings the piece near the cap; the projection removes the
                    // distance that the rotation alone leaves.
                    if (placed != nullptr) ProjectPolygonOntoPlane(placed, &cap);
                } else {
                    placed = Add3DPolygonBy2DPolygonInPlace(grid, piece, nullptr);
                    if (placed != nullptr) ProjectOntoToolPlane(placed);
                }
                if (placed == nullptr) continue;
                SetIdWords(piece->m_3DPolygonID, placed->m_polygonID);
                piece->m_mark = 2;
                placed->m_clipMark = 2;
                AddId(&m_created3D, placed->m_polygonID, kExtrudeError);
            }
        }
    }

    // Without a grid taken from some piece there is nowhere to put walls.
    if (m_createSidePolygons != 0 && lastGrid != nullptr) {
        bool refused = false;
        ForEachInSet(m_clipPolygons, [&](C2DPolygon* contourPolygon) {
            for (int j = 0; j + 1 < contourPolygon->m_indexCount && !refused; ++j) {
                const C2DVertex* a = contourPolygon->GetVertex(j);
                const C2DVertex* b = contourPolygon->GetVertex(j + 1);
                const float dx = b->x - a->x;
                const float dy = b->y - a->y;
                // Edges of length 0.001 or less (1e-6 squared) would give walls without area.
                if (dx * dx + dy * dy <= kSamePointSquared) continue;
                CSpaceVertex ends[2];
                ends[0].Set(a->x, a->y, 0.0f);
                ends[1].Set(b->x, b->y, 0.0f);
                // The edge is laid onto the import plane once; each segment then only adds
                // multiples of the step.
                MapPointsToPlane(ends, 2, &m_importPlane);
                for (int s = 0; s < segments && !refused; ++s) {
                    const float s0 = static_cast<float>(s);
                    const float s1 = static_cast<float>(s + 1);
                    CSpaceVertex quad[4];
                    // Corners 0 and 1 lie at the segment's near end, 2 and 3 at its far end. With
                    // a step of 2.5, segment 1 runs from 2.5 to 5. Neighbouring segments compute
                    // their shared edge from the same factor, so they meet exactly.
                    quad[0].Set(ends[0].x + s0 * step.x, ends[0].y + s0 * step.y, ends[0].z + s0 * step.z);
                    quad[1].Set(ends[1].x + s0 * step.x, ends[1].y + s0 * step.y, ends[1].z + s0 * step.z);
                    quad[2].Set(ends[1].x + s1 * step.x, ends[1].y + s1 * step.y, ends[1].z + s1 * step.z);
                    quad[3].Set(ends[0].x + s1 * step.x, ends[0].y + s1 * step.y, ends[0].z + s1 * step.z);
                    const std::uint64_t last = world->GetLastPolygonID();
                    CPolygon* wall = lastGrid->AddPolygon(quad, 4, IdLow(last), IdHigh(last));
                    if (wall == nullptr) {
                        // A grid that refuses one wall refuses the rest alike.
                        WJ_LOG_FAILURE(kExtrudeError);
                        // The flag ends the segment and edge loops, and with them the remaining
                        // contours, as each edge loop tests it before starting.
                        refused = true;
                        break;
                    }
                    // The next wall takes its id from the world, so the last id must be raised
                    // within the loop.
                    RaiseLastPolygonId(world, lastGrid);
                    wall->m_clipMark = 2;
                    AddId(&m_created3D, wall->m_polygonID, kExtrudeError);
                }
            }
        });
    }
    HideReplacedSources(kExtrudeError);
    delete clip;
    delete input;
    delete divider;
    return true;
}

void C2DPolygonEditorTool::ApplyExtrusion() {
    // Unlike a division, an extrusion can only be applied with a 3D world, because its result lies
    // there.
    if (m_2DWorld == nullptr || WorldOf(m_engine) == nullptr || !m_extrusionPending) return;
    CWorld* world = WorldOf(m_engine);
    for (int i = 0; i < m_replaced3D.count; ++i) {
        world->DeletePolygonById(IdLow(m_replaced3D.ids[i]), IdHigh(m_replaced3D.ids[i]));
    }
    // These polygons are gone, so their ids are dropped before ClearBothMarks would look them up.
    ClearIds(&m_replaced3D);
    // The replaced sources go; each deletion clears its own slot of the set.
    if (m_sourcePolygons != nullptr) {
        for (std::uint32_t i = 0; i < m_sourcePolygons->GetCount(); ++i) {
            auto* source = static_cast<C2DPolygon*>(m_sourcePolygons->GetAt(static_cast<int>(i)));
            // Only sources that this run replaced are deleted. The mark is needed for that, so
            // ClearBothMarks has to wait until after the loop.
            if (source != nullptr && source->m_mark == 1) m_2DWorld->Delete2DPolygon(source);
        }
    }
    ClearBothMarks();
    // Only the list is dropped; the pieces stay in the 2D world. The source set remains with
    // emptied slots and the clip set is kept, so the contours can be used again.
    delete m_extrusionPieces;
    m_extrusionPieces = nullptr;
    m_extrusionPending = false;
}

void C2DPolygonEditorTool::CancelExtrusion() {
    if (m_2DWorld == nullptr || !m_extrusionPending) return;
    DeleteCreated3D();
    // This relies on the replaced ids, so it must come before ClearBothMarks.
    ShowReplaced3D();
    // Every piece goes, also those that got no 3D polygon (and so no mark).
    if (m_extrusionPieces != nullptr) {
        for (std::uint32_t i = 0; i < m_extrusionPieces->GetCount(); ++i) {
            auto* piece = static_cast<C2DPolygon*>(m_extrusionPieces->GetAt(static_cast<int>(i)));
            if (piece != nullptr) m_2DWorld->Delete2DPolygon(piece);
        }
        delete m_extrusionPieces;
        m_extrusionPieces = nullptr;
    }
    ForEachInSet(m_sourcePolygons, [](C2DPolygon* source) {
        if (source->m_mark == 1) source->m_hidden = 0;
    });
    // The source and clip sets are left in place, which lets ExtrudePolygons cancel and start
    // again with the same selection.
    ClearBothMarks();
    m_extrusionPending = false;
}

// ---- Texturing -----------------------------------------------------------------------

void C2DPolygonEditorTool::TexturingPolygons(int layerIndex, int) {
    if (m_sourcePolygons == nullptr || m_clipPolygons == nullptr || m_2DWorld == nullptr) return;
    if (layerIndex < 0 || layerIndex > 3) return;
    CWorld* world = WorldOf(m_engine);
    ForEachInSet(m_sourcePolygons, [&](C2DPolygon* source) {
        // The template is the first clip polygon that holds the whole source; a source reaching
        // over its edge keeps its old texture.
        C2DPolygon* templ = FindContainingPolygon(m_clipPolygons, source);
        if (templ == nullptr) return;
        const int n = source->m_indexCount - 1;
        const int m = templ->m_indexCount - 1;
        if (n <= 0 || m <= 0) return;
        auto* points = static_cast<C2DVertex*>(EngineAlloc(sizeof(C2DVertex) * n));
        // Two floats for each point, u at 2k and v at 2k + 1: point 3 has its pair at 6 and 7.
        auto* uvs = static_cast<float*>(EngineAlloc(sizeof(float) * 2 * n));
        auto* contour = static_cast<C2DVertex*>(EngineAlloc(sizeof(C2DVertex) * m));
        auto* contourUV = static_cast<C2DVertex*>(EngineAlloc(sizeof(C2DVertex) * m));
        if (points == nullptr || uvs == nullptr || contour == nullptr || contourUV == nullptr) {
            WJ_LOG_FAILURE(kTexturingError);
        } else {
            int points2 = 0;
            for (int k = 0; k < n; ++k) {
                const C2DVertex* p = source->GetVertex(k);
                if (p != nullptr) points[points2++] = *p;
            }
            int count = 0;
            for (int k = 0; k < m; ++k) {
                const C2DVertex* p = templ->GetVertex(k);
                const CTextureVertex* uv = templ->GetTextureVertex(0, k);
                // A template corner counts only with both a position and a layer 0 pair. If none
                // has both, count stays 0 and the source is left as it was.
                if (p == nullptr || uv == nullptr) continue;
                contour[count] = *p;
                contourUV[count].x = uv->u;
                contourUV[count].y = uv->v;
                ++count;
            }
            if (count > 0 && points2 > 0) {
                MapContourUVs(points, uvs, points2, contour, contourUV, count);
                // This replaces the source's pairs for all layers with zeros, so coordinates it
                // had on the other layers are lost here.
                if (source->AllocateMemForTextureVertex(C2DPolygon::kLayerCount)) {
                    for (int k = 0; k < points2; ++k) {
                        CTextureVertex pair;
                        pair.u = uvs[2 * k];
                        pair.v = uvs[2 * k + 1];
                        source->SetTextureVertex(pair, 0, k);
                    }
                    source->SetTexture(0, templ->GetTexture(0));
                    source->m_layerFlags[0] = templ->m_layerFlags[0];
                    const std::uint64_t id = IdOfWords(source->m_3DPolygonID);
                    // A source that already has a 3D polygon passes its new layers on at once;
                    // otherwise the change stays in 2D.
                    CPolygon* target = world != nullptr && id != 0 ? world->FindPolygonByID(IdLow(id), IdHigh(id)) : nullptr;
                    if (target != nullptr) CopyTextureLayersTo3D(source, target);
                }
            }
        }
        // The buffers are released on both branches, also when only some of them could be
        // allocated.
        EngineFree(points);
        EngineFree(uvs);
        EngineFree(contour);
        EngineFree(contourUV);
    });
}

void C2DPolygonEditorTool::ApplyTextureToSelected(CTexture* texture) {
    if (texture == nullptr || m_2DWorld == nullptr) return;
    static constexpr float kSquare[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        // This goes by each polygon's own flag; selecting its grid or shape object is not enough,
        // unlike in DefineSet.
        if (polygon->m_selected == 0) return;
        if (!polygon->AllocateMemForTextureVertex(C2DPolygon::kLayerCount)) return;
        polygon->m_layerFlags[0] = 1;
        polygon->SetTexture(0, texture);
        const int corners = polygon->m_indexCount - 1;
        // The corners take the square's corners in order, so a quad shows the whole texture and a
        // triangle its first three corners. From the fifth corner on the pairs keep the zeros of
        // the allocation.
        for (int k = 0; k < corners && k < 4; ++k) {
            CTextureVertex pair;
            pair.u = kSquare[k][0];
            pair.v = kSquare[k][1];
            polygon->SetTextureVertex(pair, 0, k);
        }
    });
}
