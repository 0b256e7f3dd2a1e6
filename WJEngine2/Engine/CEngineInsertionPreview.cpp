// The preview of the objects the insertion tool has prepared: a white wire
// copy of each at the place and pose it would take, either on the surface
// (optionally turned onto the surface normal) or snapped onto the picked
// object by matching joint vertex sets, with the joint markers.
#include "WJEngine2/Engine/CEngine.h"

#include <cmath>
#include <cstdint>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/InsertionGeometry.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "render-driver/DriverTable.h"

namespace {

using namespace insertion_geometry;

constexpr std::uint8_t kPreviewColour[3] = {250, 250, 250};
constexpr std::uint8_t kJointColour[3] = {250, 5, 5};
constexpr std::uint8_t kSecondSetColour[3] = {16, 235, 250};
// Two opposite vectors have a zero cross product and so give no axis to turn about. The limit sits
// just under 180 because an angle computed in floats need not come out at exactly 180.
constexpr float kOppositeDegrees = 179.999f;

void Rotate(const CMatrix4& m, CVector3* v) { m.TransformVector(v); }

// A vector shorter than 1e-8 stays as it is, so two joint vertices in the same place do not lead
// to a division by a length near zero.
void NormaliseIfLong(CVector3* v) {
    if (v->Length() >= 1e-8f) v->Normalize();
}

// The rotation turning l onto m, identity when they face opposite ways.
CMatrix4 EdgeRotation(const CVector3& l, const CVector3& m) {
    if (AngleBetween(l, m) >= kOppositeDegrees) return CMatrix4();
    CVector3 axis;
    float degrees = 0.0f;
    GetRotationAxisAndAngle(&l, &m, &axis, &degrees);
    return AxisRotation(axis, degrees);
}

// The main-grid vertex j of patch i, null when either is missing.
const CSpaceVertex* GridVertex(const CWJObject* object, int i, int j) {
    // Callers pass the entry index of a joint vertex set as i and the position inside that entry
    // as j. A set with more entries than the object has patches, or longer than the grid,
    // therefore ends in null here and not in a read past the end.
    if (i < 0 || i >= object->GetPatchNum()) return nullptr;
    const CPatch* patch = object->GetPatch(i);
    const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    if (grid == nullptr || j < 0 || j >= grid->GetVertexNum()) return nullptr;
    return grid->GetVertex(j);
}

}  // namespace

void CEngine::DrawInsertionPreview() {
    if (insertionCursor == 0 || cursorPlaced == 0 || objectInsertionTool == nullptr) return;
    const CObjectInsertionTool& tool = *objectInsertionTool;
    if (tool.m_placements == nullptr) return;
    for (int i = 0; i < tool.m_placementCount; ++i) {
        if (tool.m_placements[i].object != nullptr) DrawInsertedObjectPreview(&tool.m_placements[i]);
    }
}

// Draws in three passes: the wire copy in the preview colour, the source set's markers with lines
// to the target, then the markers of the second set. The driver calls ending in CurrentColour take
// no colour of their own, so the calls that set colour and size must come before the pass they
// belong to. Driver entries may be null and are tested before use.
void CEngine::DrawInsertedObjectPreview(const SInsertionPlacement* record) {
    if (record == nullptr || record->object == nullptr || objectInsertionTool == nullptr || driverTable == nullptr) {
        return;
    }
    const DriverTable& d = *driverTable;
    const CObjectInsertionTool& tool = *objectInsertionTool;
    const CWJObject* source = record->object;
    const float k = record->scale;
    const CVector3 at = ToVector(record->position);
    // The wheel's turn adds to the stored one about y: yRotation 30 with wheelRotation 15 gives 45
    // degrees.
    const float yDegrees = record->yRotation + record->wheelRotation;
    const CMatrix4 own = OwnRotation(record->xRotation, yDegrees, record->zRotation);
    CMatrix4 normalTurn;
    // Takes the world's up vector onto the surface normal. Without plane alignment the matrix is
    // left as constructed, so place can apply it in both cases.
    if (record->planeAlignment != 0) {
        CVector3 up(0.0f, 1.0f, 0.0f);
        CVector3 normal;
        tool.GetSurfaceNormal(&normal);
        CVector3 axis;
        float degrees = 0.0f;
        GetRotationAxisAndAngle(&up, &normal, &axis, &degrees);
        normalTurn = AxisRotation(axis, degrees);
    }
    // Aligned: P + N R (K p); else P + R (K p) (N is the identity then).
    auto place = [&](const CSpaceVertex& p) {
        // The object is scaled and turned about its own origin before it is tilted and moved;
        // moving first would swing it around the world origin. With k = 2, no rotations and at =
        // (10, 0, 0), the vertex (1, 0, 0) lands on (12, 0, 0).
        CVector3 v = k * ToVector(p);
        Rotate(own, &v);
        Rotate(normalTurn, &v);
        return v + at;
    };

    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(kPreviewColour, 1.0f);

    // The target set: the record's, or the manual override when the target
    // has more sets than the override flag's value.
    const CWJObject* target = tool.GetPickedObject();
    int targetSetNumber = record->destinationJointSet;
    // With m_manualDestination at 1, a target with one set keeps the record's number because 1 < 1
    // fails, while a target with two sets takes m_manualDestinationSet.
    if (target != nullptr && tool.m_manualDestination != 0 &&
        tool.m_manualDestination < target->GetJoinVertexSetNum()) {
        targetSetNumber = tool.m_manualDestinationSet;
    }
    const CWJObjectJoinVertexSet* targetSet = target != nullptr ? target->GetJoinVertexSet(targetSetNumber) : nullptr;
    const CWJObjectJoinVertexSet* sourceSet = source->GetJoinVertexSet(record->sourceJointSet);

    bool snapping = false;
    CMatrix4 h;
    CMatrix4 g;
    CMatrix4 e;
    CVector3 s0;
    CVector3 t0;
    if (target != nullptr && record->autoJoinBodies != 0 && sourceSet != nullptr) {
        // From here on the wire copy goes through snap and not place, so the record's position no
        // longer decides where it is drawn.
        snapping = true;
        // The first entry of the source set alone supplies the joints for the alignment.
        const CJoinVertexSet* first = sourceSet->GetEntry(0);
        if (targetSet != nullptr && first != nullptr && targetSet->GetEntryNum() > 0) {
            CVector3 s[4];
            CVector3 t[4];
            int pairs = 0;
            // Joints are matched by number. A pair is stored when both objects have the vertex, so
            // s[n] and t[n] name the same joint: a list reading 2, 0, 1 fills both arrays in that
            // order. The limit of 4 is the size of the arrays.
            for (int j = 0; j < first->GetVertexNum() && pairs < 4; ++j) {
                const int joint = first->GetVertexIndex(j);
                if (joint < 0 || joint > 2) continue;
                const CSpaceVertex* sp = source->GetJointVertex(record->sourceJointSet, joint);
                const CSpaceVertex* tp = target->GetJointVertex(targetSetNumber, joint);
                if (sp == nullptr || tp == nullptr) continue;
                s[pairs] = ToVector(*sp);
                t[pairs] = ToVector(*tp);
                ++pairs;
            }
            // Three pairs are the least that fix a plane and a turn within it. The alignment is
            // built in steps: H brings the source triangle's normal onto the target's, G turns the
            // first edge onto its partner, and E does the same for the second edge.
            if (pairs >= 3) {
                // Copied before the branch below may turn s in place, because snap subtracts it
                // from object points that have not been turned.
                s0 = s[0];
                t0 = t[0];
                CVector3 l = TriangleNormal(s[0], s[1], s[2]);
                const CVector3 m = TriangleNormal(t[0], t[1], t[2]);
                CVector3 axis;
                float degrees = 0.0f;
                if (AngleBetween(l, m) >= kOppositeDegrees) {
                    // Facing planes: the axis comes from the source turned by
                    // its own rotation with 30 degrees more about y.
                    const CMatrix4 turn = OwnRotation(record->xRotation, yDegrees + 30.0f, record->zRotation);
                    for (int c = 0; c < 3; ++c) Rotate(turn, &s[c]);
                    l = TriangleNormal(s[0], s[1], s[2]);
                    GetRotationAxisAndAngle(&l, &m, &axis, &degrees);
                    // The extra turn serves to find a usable axis. The angle measured along with
                    // it belongs to the turned triangle, so its sign is kept and its size is
                    // replaced by a half turn.
                    degrees = degrees < 0.0f ? -180.0f : 180.0f;
                } else {
                    GetRotationAxisAndAngle(&l, &m, &axis, &degrees);
                }
                h = AxisRotation(axis, degrees);
                // The edge has to pass through H first, since G acts on points that H has already
                // turned.
                CVector3 edge = s[1] - s[0];
                CVector3 toward = t[1] - t[0];
                NormaliseIfLong(&edge);
                NormaliseIfLong(&toward);
                Rotate(h, &edge);
                g = EdgeRotation(edge, toward);
                // The second edge goes through both H and G for the same reason. Swapping these
                // rotations here or in snap would break the match between them.
                edge = s[2] - s[1];
                toward = t[2] - t[1];
                NormaliseIfLong(&edge);
                NormaliseIfLong(&toward);
                Rotate(h, &edge);
                Rotate(g, &edge);
                e = EdgeRotation(edge, toward);
            }
        }
    }
    // E G H (K p - s0) + t0; identity and no move when no alignment was made.
    auto snap = [&](const CSpaceVertex& p) {
        CVector3 v = k * ToVector(p) - s0;
        Rotate(h, &v);
        Rotate(g, &v);
        Rotate(e, &v);
        return v + t0;
    };

    for (int i = 0; i < source->GetPatchNum(); ++i) {
        const CPatch* patch = source->GetPatch(i);
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        for (int p = 0; p < grid->GetPolygonNum(); ++p) {
            const CPolygon* polygon = grid->GetPolygon(p);
            if (polygon == nullptr) continue;
            for (int tr = 0; tr < polygon->GetTriangleNum(); ++tr) {
                CSpaceVertex corners[3];
                polygon->GetTriangle(tr, corners);
                CVector3 placed[3];
                // Both lambdas return world coordinates, so the drawing below is the same for a
                // snapped copy and a free one.
                for (int c = 0; c < 3; ++c) placed[c] = snapping ? snap(corners[c]) : place(corners[c]);
                if (d.DrawLine3DCurrentColour == nullptr) continue;
                for (int c = 0; c < 3; ++c) {
                    const CVector3& a = placed[c];
                    // The modulo closes the triangle: the edges are 0-1, 1-2 and 2-0.
                    const CVector3& b = placed[(c + 1) % 3];
                    d.DrawLine3DCurrentColour(a.x, a.y, a.z, b.x, b.y, b.z);
                }
            }
        }
    }

    if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(kJointColour, 4.0f);
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(kJointColour, 1.0f);
    // Markers belong to joining without bodies. In that mode snapping is false, so the wire copy
    // also went through place and the markers sit on its vertices.
    const bool markers = record->autoJoin != 0 && record->autoJoinBodies == 0;
    if (markers && sourceSet != nullptr) {
        for (int i = 0; i < sourceSet->GetEntryNum(); ++i) {
            const CJoinVertexSet* list = sourceSet->GetEntry(i);
            if (list == nullptr) continue;
            for (int j = 0; j < list->GetVertexNum(); ++j) {
                const int joint = list->GetVertexIndex(j);
                // An index of -1 marks a vertex without a joint. The position j in the list is
                // also the number of the vertex in the patch's main grid.
                if (joint == -1) continue;
                const CSpaceVertex* vertex = GridVertex(source, i, j);
                if (vertex == nullptr) continue;
                const CVector3 point = place(*vertex);
                if (d.DrawPoint3DCurrentColour != nullptr) d.DrawPoint3DCurrentColour(point.x, point.y, point.z);
                const CJoinVertexSet* targetList = targetSet != nullptr ? targetSet->GetEntry(i) : nullptr;
                if (targetList == nullptr) continue;
                for (int j2 = 0; j2 < targetList->GetVertexNum(); ++j2) {
                    // Each target vertex with the same joint number gets its own line: if joint 5
                    // stands at positions 2 and 7 of the target list, two lines leave this point.
                    // Entry i is compared with entry i alone, so joints of other patches are not
                    // linked.
                    if (targetList->GetVertexIndex(j2) != joint) continue;
                    const CSpaceVertex* to = GridVertex(target, i, j2);
                    if (to == nullptr || d.DrawLine3DCurrentColour == nullptr) continue;
                    d.DrawLine3DCurrentColour(point.x, point.y, point.z, to->x, to->y, to->z);
                }
            }
        }
    }

    if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(kSecondSetColour, 4.0f);
    // The number comes straight from the record and is looked up on the source object; the manual
    // override above has no effect on it.
    const CWJObjectJoinVertexSet* secondSet = source->GetJoinVertexSet(record->destinationJointSet);
    if (markers && secondSet != nullptr) {
        for (int i = 0; i < secondSet->GetEntryNum(); ++i) {
            const CJoinVertexSet* list = secondSet->GetEntry(i);
            if (list == nullptr) continue;
            for (int j = 0; j < list->GetVertexNum(); ++j) {
                if (list->GetVertexIndex(j) == -1) continue;
                const CSpaceVertex* vertex = GridVertex(source, i, j);
                if (vertex == nullptr || d.DrawPoint3DCurrentColour == nullptr) continue;
                const CVector3 point = place(*vertex);
                d.DrawPoint3DCurrentColour(point.x, point.y, point.z);
            }
        }
    }
}
