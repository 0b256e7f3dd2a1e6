// Exchange between the 2D model and the 3D world of a scene engine: the
// import flattens selected 3D polygons into the 2D world, the export builds
// new 3D objects from it, single 2D polygons are added to their 3D grids and
// dragged 2D vertices move their linked 3D vertices.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/2DEngine/Each2DPolygon.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"

namespace {

constexpr const char* kImportError = "Error: C2DMEngine :: ImportSelectedPolygonsFrom3D()";
constexpr const char* kImportGridError = "Error: C2DMEngine :: ImportSelectedPolygonsFrom3D() = NULL ";
constexpr const char* kExportError = "Error: C2DMEngine :: Export2DDataTo3DEngine()";
constexpr const char* kCreateError = "Error: C2DMEngine :: Create3DPolygonBy2D()";

// Squared distances are compared, so this limit stands for points no more than 0.001 apart and no
// square root is needed.
constexpr float kSamePointSquared = 1e-6f;


// Objects that take part in an import: selected, with patches.
bool QualifiesObject(const CWJObject* object) { return object->GetPatchList() != nullptr && object->IsSelected() != 0; }

// Patches that take part: a main grid, not temporary, something selected,
// and a monopolistic member while that mode is on.
bool QualifiesPatch(const CPatch* patch, const CEngine* engine) {
    return patch->GetPolygonsGrid() != nullptr && patch->m_temporary == 0 && patch->HasSelection() != 0 &&
           (engine->monopolisticMode == 0 || patch->m_monopolistic != 0);
}

// The patch list is read without a null test, so the object must have passed QualifiesObject
// first. The next node is read after fn has run, so fn must not delete the patch it is given.
template <class Fn>
void ForEachQualifyingPatch(CWJObject* object, const CEngine* engine, Fn&& fn) {
    for (CPatch* patch = object->GetPatchList()->FindFirstNode(); patch != nullptr; patch = patch->GetNextNode()) {
        if (QualifiesPatch(patch, engine)) fn(patch);
    }
}

// The world and its object list must exist; both import methods test this before they call
// ImportPolygons.
template <class Fn>
void ForEachQualifyingObject(CWorld* world, Fn&& fn) {
    for (CWJObject* object = world->GetWJObjectList()->FindFirstNode(); object != nullptr;
         object = object->GetNextNode()) {
        if (QualifiesObject(object)) fn(object);
    }
}

// The identity rotation and the plane z = 0 facing (0, 0, -1): what an
// import leaves when nothing qualifies.
void ResetImport(CMatrix4* rotation, CGeomPlane* plane) {
    rotation->SetIdentity();
    const CVector3 normal(0.0f, 0.0f, -1.0f);
    CSpaceVertex origin;
    origin.Set(0.0f, 0.0f, 0.0f);
    plane->SetFromNormalAndPoint(normal, &origin);
}

// Turns a copy of the point by the import rotation and drops z, so the depth is lost and has to
// come from the import plane or a linked vertex on the way back. With the half turn of view 3, the
// point (1, 2, 3) becomes (-1, 2).
C2DVertex Flatten(const CMatrix4& rotation, const CSpaceVertex& p) {
    CSpaceVertex turned = p;
    rotation.TransformVector(&turned);
    C2DVertex v;
    v.x = turned.x;
    v.y = turned.y;
    return v;
}

// An ID counter only ever goes up here: with the counter at 12, a value of 9 changes nothing and
// 15 raises it to 15. Lowering it would let a later object take an ID already in use.
void RaiseId(std::uint64_t* counter, std::uint64_t value) {
    if (value > *counter) *counter = value;
}

// FNV-1a over what the 3D world gets of a polygon, sent by an export or
// brought from it by an import: its corners' positions and each texture
// layer's texture, name, flags and coordinate pairs. Never 0, which stands
// for "neither sent nor brought".
std::uint64_t SentFingerprint(const C2DPolygon* polygon) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto bytes = [&hash](const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The byte is mixed in before the multiplication, which is the order that makes this
        // FNV-1a; swapping the two lines would change every fingerprint.
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ull;
        }
    };
    const auto number = [&bytes](float value) {
        // The exact bits are hashed, so there is no tolerance: the smallest change of a value
        // gives another input, and 0.0 and -0.0 differ too.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bytes(&bits, sizeof bits);
    };
    const int count = polygon->m_indexCount;
    bytes(&polygon->m_indexCount, sizeof polygon->m_indexCount);
    // The corners include the closing one, while the coordinate pairs below stop one short of the
    // count, because the closing corner repeats the first. A missing corner or pair is hashed as
    // zeros.
    for (int k = 0; k < count; ++k) {
        const C2DVertex* corner = polygon->GetVertex(k);
        number(corner != nullptr ? corner->x : 0.0f);
        number(corner != nullptr ? corner->y : 0.0f);
    }
    for (int layer = 0; layer < C2DPolygon::kLayerCount; ++layer) {
        const CTexture* texture = polygon->GetTexture(layer);
        // The address of the texture goes into the hash, not its content. A fingerprint can
        // therefore be compared only while the same textures stay loaded, not across runs of the
        // program.
        bytes(&texture, sizeof texture);
        const char* name = polygon->GetTextureName(layer);
        // The terminator is hashed along with the name, so the end of the name is marked and
        // cannot run into the flag byte that follows. A layer without a name adds nothing here.
        if (name != nullptr) bytes(name, std::strlen(name) + 1);
        bytes(&polygon->m_layerFlags[layer], 1);
        for (int k = 0; k + 1 < count; ++k) {
            const CTextureVertex* pair = polygon->GetTextureVertex(layer, k);
            number(pair != nullptr ? pair->u : 0.0f);
            number(pair != nullptr ? pair->v : 0.0f);
        }
    }
    return hash != 0 ? hash : 1;
}

}  // namespace

// ---- Import ----------------------------------------------------------------------------

namespace {

// Both imports (view 0: the selected polygons; 1 to 6: the polygons facing
// that view) into the emptied 2D world; the rotation and plane are the
// engine's, reset by the caller.
int ImportPolygons(CEngine* engine, int view, C2DWorld* world2D, CMatrix4& importRotation, CGeomPlane& importPlane);

}  // namespace

// Changing the engine goes back to the unturned import state, since a rotation and plane taken
// from another engine's polygons mean nothing here. The 2D world keeps its shapes.
void C2DMEngine::SetEngine(CEngine* engine) {
    m_pEngine = engine;
    ResetImport(&m_importRotation, &m_importPlane);
    if (m_pEditorTool != nullptr) m_pEditorTool->SetImport(engine, m_importRotation, m_importPlane);
}

// Returns 1 when at least one visible selected polygon was found, otherwise 0. The old 2D content
// goes in either case, even when the engine is null or has no world.
int C2DMEngine::ImportSelectedPolygonsFrom3D(CEngine* engine) {
    if (m_2DWorld == nullptr) return 0;
    // A pending division or extrusion is applied before its polygons go.
    if (m_pEditorTool != nullptr) {
        m_pEditorTool->ApplyDivision();
        m_pEditorTool->ApplyExtrusion();
    }
    m_pEngine = engine;
    // This empties the world directly and does not pass through NoteDeletionOf. The flag is then
    // cleared, because deletions made before an import say nothing about the shapes it brings.
    m_2DWorld->DeleteAll2DShapeObjects();
    m_deletedShapesOf3D = false;
    ResetImport(&m_importRotation, &m_importPlane);
    int found = 0;
    if (engine != nullptr && engine->world != nullptr && engine->world->GetWJObjectList() != nullptr) {
        found = ImportPolygons(engine, 0, m_2DWorld, m_importRotation, m_importPlane);
    }
    // The tool gets the rotation and plane only now, after ImportPolygons has worked them out;
    // handed over earlier, they would still be the reset values.
    if (m_pEditorTool != nullptr) m_pEditorTool->SetImport(engine, m_importRotation, m_importPlane);
    return found;
}

// A view outside 1 to 6 is turned down before anything is touched, so the 2D world and the pending
// edits stay as they were. Otherwise the steps and their order are those of the import by
// selection.
int C2DMEngine::ImportSelectedPolygonsFrom3DByView(CEngine* engine, int view) {
    if (m_2DWorld == nullptr || view < 1 || view > 6) return 0;
    if (m_pEditorTool != nullptr) {
        m_pEditorTool->ApplyDivision();
        m_pEditorTool->ApplyExtrusion();
    }
    m_pEngine = engine;
    m_2DWorld->DeleteAll2DShapeObjects();
    m_deletedShapesOf3D = false;
    ResetImport(&m_importRotation, &m_importPlane);
    int found = 0;
    if (engine != nullptr && engine->world != nullptr && engine->world->GetWJObjectList() != nullptr) {
        found = ImportPolygons(engine, view, m_2DWorld, m_importRotation, m_importPlane);
    }
    if (m_pEditorTool != nullptr) m_pEditorTool->SetImport(engine, m_importRotation, m_importPlane);
    return found;
}

namespace {

int ImportPolygons(CEngine* engine, int view, C2DWorld* world2D, CMatrix4& importRotation, CGeomPlane& importPlane) {
    CWorld* world = engine->world;
    // Link numbers start again at 1 below. A number left in some grid by an earlier import would
    // match a new 2D vertex and be moved along with it, so all of them go first.
    world->ClearAllVertex2DLinks();

    // Pass 1: the average normal and centre.
    CVector3 normalSum;
    CSpaceVertex centreSum;
    centreSum.Set(0.0f, 0.0f, 0.0f);
    int count = 0;
    ForEachQualifyingObject(world, [&](CWJObject* object) {
        ForEachQualifyingPatch(object, engine, [&](CPatch* patch) {
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                if (polygon == nullptr || polygon->m_hidden != 0) continue;
                if (view == 0 && polygon->IsSelected() == 0) continue;
                CVector3 normal;
                polygon->GetNormal(&normal);
                normalSum.x += normal.x;
                normalSum.y += normal.y;
                normalSum.z += normal.z;
                centreSum.x += polygon->m_centre.x;
                centreSum.y += polygon->m_centre.y;
                centreSum.z += polygon->m_centre.z;
                ++count;
            }
        });
    });
    // Viewing directions, rotation axes and angles of views 1 to 6.
    static const struct {
        float d[3];
        float axis[3];
        float degrees;
    } kViews[6] = {{{0, 0, -1}, {0, 0, 0}, 0.0f},   {{1, 0, 0}, {0, -1, 0}, -90.0f}, {{0, 0, 1}, {0, -1, 0}, 180.0f},
                   {{-1, 0, 0}, {0, -1, 0}, 90.0f}, {{0, 1, 0}, {-1, 0, 0}, 90.0f},  {{0, -1, 0}, {-1, 0, 0}, -90.0f}};
    if (count > 0) {
        // Dividing by the count is not needed for the normal, because scaling the sum to length 1
        // gives the same direction. Normals (0, 0, -1) and (-1, 0, 0) give about (-0.707, 0,
        // -0.707). The centre does need the division, which the test for a positive count makes
        // possible.
        normalSum.Normalize();
        centreSum /= static_cast<float>(count);
        // The plane runs through the average centre. New corners drawn in 2D have no depth of
        // their own and are later put on this plane by ProjectPointOntoPlane.
        importPlane.SetFromNormalAndPoint(normalSum, &centreSum);
        importRotation.SetIdentity();
        if (view == 0) {
            const CVector3 target(0.0f, 0.0f, -1.0f);
            CVector3 axis;
            float degrees = 0.0f;
            // Turning the average normal onto (0, 0, -1) lays the selected polygons as flat as
            // possible across the z axis, so that dropping z in Flatten loses mostly depth and
            // little of their shape.
            GetRotationAxisAndAngle(&normalSum, &target, &axis, &degrees);
            importRotation.RotateAboutAxis(&axis, degrees);
        }
    }
    if (view != 0) {
        // The view fixes the rotation whatever the polygons' normals.
        importRotation.SetIdentity();
        const auto& v = kViews[view - 1];
        // View 1 already looks along (0, 0, -1) and has a zero axis, which could not define a
        // turn, so it keeps the identity. View 3 looks along (0, 0, 1), and half a turn about the
        // y axis brings that onto (0, 0, -1).
        if (v.degrees != 0.0f) {
            CVector3 axis(v.axis[0], v.axis[1], v.axis[2]);
            importRotation.RotateAboutAxis(&axis, v.degrees);
        }
    }
    const CVector3 viewDirection =
        view != 0 ? CVector3(kViews[view - 1].d[0], kViews[view - 1].d[1], kViews[view - 1].d[2]) : CVector3();
    // Decides which polygons the second pass brings. By selection, a polygon must be visible and
    // selected; by view, the angle between its normal and the viewing direction decides and the
    // selection of the single polygon plays no part.
    auto takes = [&](const CPolygon* polygon) {
        if (view == 0) return polygon->m_hidden == 0 && polygon->IsSelected() != 0;
        CVector3 normal;
        polygon->GetNormal(&normal);
        const float length = normal.Length();
        // A degenerate polygon has no direction to measure, and dividing by its length would fail,
        // so it is taken as it is.
        if (length == 0.0f) return true;
        float cosine = (normal.x * viewDirection.x + normal.y * viewDirection.y + normal.z * viewDirection.z) / length;
        // Rounding can push the cosine of a polygon that faces the view exactly a little past 1.
        // acos would then give NaN, the comparison below would be false and the polygon would be
        // left out.
        if (cosine > 1.0f) cosine = 1.0f;
        if (cosine < -1.0f) cosine = -1.0f;
        const float degrees = std::acos(cosine) * (180.0f / 3.14159265f);
        // The limit lies just under a right angle, since a polygon seen edge-on would flatten to a
        // line. In view 1 the normal (1, 0, -1) gives a cosine of about 0.707, so 45 degrees, and
        // is taken; the normal (1, 0, 0) gives 90 and is not.
        return degrees < 89.999f;
    };

    // Pass 2: shape objects, grids and polygons, then the vertex links.
    std::int32_t link = 1;
    ForEachQualifyingObject(world, [&](CWJObject* object) {
        C2DShapeObject* shape = world2D->CreateNew2DShapeObject();
        if (shape == nullptr) {
            WJ_LOG_FAILURE(kImportError);
            // This leaves only the current object's callback; the walk goes on with the next
            // object. The return for a missing grid below works the same way for a patch.
            return;
        }
        shape->SetName(object->GetName());
        // Objects, grids and polygons are tied to their 3D counterparts by ID and not by pointer.
        // Later steps look the ID up again and can tell when the 3D side is gone.
        SetIdWords(shape->m_3DObjectID, object->m_objectID);
        ForEachQualifyingPatch(object, engine, [&](CPatch* patch) {
            CPolygonsGrid* grid3D = patch->GetPolygonsGrid();
            grid3D->ClearVertex2DLinks();
            C2DPolygonsGrid* grid = shape->CreateNew2DPolyognsGrid();
            if (grid == nullptr) {
                WJ_LOG_FAILURE(kImportGridError);
                return;
            }
            grid->SetName(grid3D->GetName());
            SetIdWords(grid->m_3DGridID, grid3D->m_gridID);
            grid->ClearVertex3DLinks();
            for (int i = 0; i < grid3D->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid3D->GetPolygon(i);
                if (polygon == nullptr || !takes(polygon)) continue;
                const int n = polygon->GetVertexNum();
                C2DVertex points[4];
                // Only one to four corners fit into the points array, so a polygon with any other
                // count is passed over.
                if (n < 1 || n > 4) continue;
                for (int k = 0; k < n; ++k) points[k] = Flatten(importRotation, *polygon->GetSpaceVertex(k));
                C2DPolygon* flat = grid->AddPolygon(points, n);
                if (flat == nullptr) continue;
                SetIdWords(flat->m_3DPolygonID, polygon->m_polygonID);
                // When the layer memory cannot be had, the polygon stays in the grid with its ID
                // but skips the texture copy and the fingerprint below.
                if (!flat->AllocateMemForTextureVertex(C2DPolygon::kLayerCount)) continue;
                for (int layer = 0; layer < C2DPolygon::kLayerCount; ++layer) {
                    flat->SetTexture(layer, polygon->GetTexture(layer));
                    const char* name = polygon->GetTextureName(layer);
                    if (name != nullptr) flat->SetTextureName(layer, name);
                    flat->m_layerFlags[layer] = polygon->m_layerBytes[layer];
                    for (int k = 0; k < n; ++k) {
                        CTextureVertex pair;
                        pair.u = 0.0f;
                        pair.v = 0.0f;
                        polygon->CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(k),
                                                     &pair);
                        flat->SetTextureVertex(pair, layer, k);
                    }
                }
                // The fingerprint has to come last, after textures, names, flags and coordinates
                // are in place. Taken earlier, it would differ from the finished polygon and an
                // untouched import would look edited.
                flat->m_sentPrint = SentFingerprint(flat);
            }
            for (int i = 0; i < grid3D->GetVertexNum(); ++i) {
                const C2DVertex flat = Flatten(importRotation, *grid3D->GetVertex(i));
                const int v = grid->FindVertex(&flat);
                // A 3D vertex that falls on no 2D vertex, such as one used only by polygons that
                // were not brought, keeps link 0 and is not moved by a later drag.
                if (v < 0) continue;
                // The same number goes on both sides. That pair is what Move3DVerticesByDelta
                // follows from a dragged 2D vertex to its 3D vertex.
                grid->SetVertex3DLink(link, v);
                grid3D->SetVertex2DLink(i, link);
                ++link;
            }
        });
    });
    // Create3DPolygonBy2D goes on numbering from here, so links added later do not collide with
    // those of the import.
    world2D->m_nextLinkNumber = link;
    // The emptied world no longer holds the former current shape and grid, so both are looked up
    // again by name. Without a shape object called default, both become null.
    world2D->m_currentShapeObject = world2D->Find2DShapeObjectByName("default");
    world2D->m_currentPolygonsGrid = world2D->m_currentShapeObject != nullptr
                                           ? world2D->m_currentShapeObject->Find2DPolygonsGridByName("default")
                                           : nullptr;
    world2D->CalcBoundingRect();
    return count > 0 ? 1 : 0;
}

}  // namespace

// ---- Export ----------------------------------------------------------------------------

namespace {

// A polygon whose last corner is its first again.
bool IsClosed(const C2DPolygon* polygon) {
    // Closing is judged by vertex index, not by position: two separate vertices on the same spot
    // do not close a polygon. At least two indices are required, because a single one would be
    // compared with itself.
    return polygon->m_indexCount >= 2 && polygon->m_indices != nullptr &&
           polygon->m_indices[0] == polygon->m_indices[polygon->m_indexCount - 1];
}

// A shape an export is asked for: corners, not in the 3D world yet, and
// selected when only the selected are asked for.
bool IsAsked(const C2DPolygon* polygon, bool selectedOnly) {
    return polygon->m_indexCount != 0 && polygon->m_in3D == 0 && (!selectedOnly || polygon->m_selected != 0);
}

// An asked shape that can become a 3D polygon: a closed triangle or quad.
// An open polyline of four or five points is none: its first corners would
// make a shape never drawn.
bool IsSendable(const C2DPolygon* polygon, bool selectedOnly) {
    // The closing corner is not counted. Four indices with the last equal to the first make a
    // triangle with n = 3, five make a quad with n = 4, and three give n = 2 and are refused.
    const int n = polygon->m_indexCount - 1;
    return IsAsked(polygon, selectedOnly) && n >= 3 && n <= 4 && IsClosed(polygon);
}

// A missing polygon list counts as an empty one. The export asks this before it adds a patch, so
// that no patch is made for a grid with nothing to send.
bool HasSendable(const C2DPolygonsGrid* grid, bool selectedOnly) {
    for (const C2DPolygon* polygon = grid->Get2DPolygonList() != nullptr ? grid->Get2DPolygonList()->FindFirstNode()
                                                                         : nullptr;
         polygon != nullptr; polygon = polygon->GetNextNode())
        if (IsSendable(polygon, selectedOnly)) return true;
    return false;
}

bool HasSendable(const C2DShapeObject* shape, bool selectedOnly) {
    for (const C2DPolygonsGrid* grid = shape->Get2DPolygonsGridList() != nullptr
                                           ? shape->Get2DPolygonsGridList()->FindFirstNode()
                                           : nullptr;
         grid != nullptr; grid = grid->GetNextNode())
        if (HasSendable(grid, selectedOnly)) return true;
    return false;
}

}  // namespace

// Returns how many of the asked shapes did not reach the 3D world, so 0 means that all went. With
// five asked shapes of which one is an open polyline, the result is 1. When a precondition fails,
// nothing is built and the full number comes back.
int C2DMEngine::Export2DDataTo3DEngine(int projection, bool selectedOnly) {
    // The shapes this export is asked to send; those it sends are taken off.
    int unsent = 0;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        if (IsAsked(polygon, selectedOnly)) ++unsent;
    });
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    if (world == nullptr || m_pEditorTool == nullptr || m_2DWorld == nullptr) return unsent;
    if (projection < 1 || projection > 3 || m_2DWorld->Get2DShapeObjectList() == nullptr) return unsent;
    // The export lays shapes on a coordinate plane and does not use the import rotation. The 2D
    // point (3, 5) becomes (3, 0, 5) for projection 1, (3, 5, 0) for 2 and (0, 5, 3) for 3.
    auto place = [projection](const C2DVertex& p) {
        CSpaceVertex out;
        if (projection == 1) {
            out.Set(p.x, 0.0f, p.y);
        } else if (projection == 2) {
            out.Set(p.x, p.y, 0.0f);
        } else {
            out.Set(0.0f, p.y, p.x);
        }
        return out;
    };
    for (C2DShapeObject* shape = m_2DWorld->Get2DShapeObjectList()->FindFirstNode(); shape != nullptr;
         shape = shape->GetNextNode()) {
        // A shape object with nothing to send would make an object without
        // polygons.
        if (!HasSendable(shape, selectedOnly)) continue;
        CWJObject* object = world->CreateNewWJObject();
        if (object == nullptr) {
            WJ_LOG_FAILURE(kExportError);
            // Giving up here takes nothing back: objects finished earlier stay in the 3D world,
            // and their shapes are already off the count.
            return unsent;
        }
        object->SetName(shape->GetName());
        C2DPolygonsGrid* grids = shape->Get2DPolygonsGridList();
        for (C2DPolygonsGrid* grid = grids != nullptr ? grids->FindFirstNode() : nullptr; grid != nullptr;
             grid = grid->GetNextNode()) {
            if (!HasSendable(grid, selectedOnly)) continue;
            CPatch* patch = object->AddNewPatch();
            if (patch == nullptr) {
                WJ_LOG_FAILURE(kExportError);
                return unsent;
            }
            const std::uint64_t lastGrid = world->lastPolygonsGridID;
            const std::uint64_t lastPolygon = world->GetLastPolygonID();
            patch->CreateNewPolygonsGrid(0, 0, 0, IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon), IdHigh(lastPolygon));
            CPolygonsGrid* grid3D = patch->GetPolygonsGrid();
            if (grid3D == nullptr) {
                WJ_LOG_FAILURE(kExportError);
                return unsent;
            }
            patch->SetName(grid->GetName());
            grid3D->SetName(grid->GetName());
            // Each new grid takes the next grid ID at once, so that two
            // grids of one shape object never share one.
            RaiseId(&world->lastPolygonsGridID, grid3D->m_gridID);
            for (C2DPolygon* polygon = grid->Get2DPolygonList() != nullptr ? grid->Get2DPolygonList()->FindFirstNode()
                                                                           : nullptr;
                 polygon != nullptr; polygon = polygon->GetNextNode()) {
                // Asked, and not sendable, is the test here, so that an open polyline in a grid
                // that has other sendable shapes still reaches the failure log below.
                if (!IsAsked(polygon, selectedOnly)) continue;
                CPolygon* added = nullptr;
                if (IsSendable(polygon, selectedOnly)) {
                    const int n = polygon->m_indexCount - 1;
                    CSpaceVertex points[4];
                    for (int k = 0; k < n; ++k) points[k] = place(*polygon->GetVertex(k));
                    // Read again for every polygon, because the previous one has raised the
                    // counter. A value kept from before the loop would hand out the same ID again.
                    const std::uint64_t last = world->GetLastPolygonID();
                    added = grid3D->AddPolygon(points, n, IdLow(last), IdHigh(last));
                }
                if (added == nullptr) {
                    WJ_LOG_FAILURE(kExportError);
                    // A shape that cannot become a 3D polygon and one that the grid refused end
                    // here alike. It stays in the count and is not marked as being in 3D, so a
                    // later export tries it again.
                    continue;
                }
                --unsent;
                // This mark makes IsAsked turn the shape down from now on, so a second export does
                // not build it twice.
                polygon->m_in3D = 1;
                // The polygon gets a fingerprint but no 3D polygon ID. This combination, ID 0 with
                // a fingerprint that is not 0, is how HasShapesChangedSinceSent and NoteDeletionOf
                // recognise an exported shape.
                polygon->m_sentPrint = SentFingerprint(polygon);
                added->SetSelected(polygon->m_selected);
                world->lastPolygonID = grid3D->GetMaxPolygonId();
                m_pEditorTool->CopyTextureLayersTo3D(polygon, added);
            }
            // Also covers a grid to which no polygon was added. Raising instead of assigning makes
            // sure that the world's counter cannot fall back.
            RaiseId(&world->lastPolygonID, grid3D->GetMaxPolygonId());
        }
        // Runs once per object, after all its patches have their polygons, so the geometry is
        // worked out from the complete object.
        object->CalcGeometry();
    }
    return unsent;
}

// Looks at the whole 2D world whatever is selected. Open polylines count as well, although an
// export would leave them unsent.
bool C2DMEngine::HasShapesToSend() const {
    bool any = false;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        any = any || IsAsked(polygon, false);
    });
    return any;
}

// Narrower than HasShapesToSend: a polygon that carries a 3D polygon ID, from an import or from
// Create3DPolygonBy2D, already has a counterpart and is left out.
bool C2DMEngine::HasUnsentShapes() const {
    bool any = false;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        any = any || (IsAsked(polygon, false) && IdOfWords(polygon->m_3DPolygonID) == 0);
    });
    return any;
}

// Only exported shapes are looked at, those with a fingerprint but no 3D ID. Dragging a corner
// from x = 1.0 to 1.5 makes the fingerprints differ; putting back exactly 1.0 makes them equal
// again, and the shape counts as unchanged.
bool C2DMEngine::HasShapesChangedSinceSent() const {
    bool any = false;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        any = any || (IdOfWords(polygon->m_3DPolygonID) == 0 && polygon->m_sentPrint != 0 &&
                      SentFingerprint(polygon) != polygon->m_sentPrint);
    });
    return any;
}

namespace {

// The main grids' polygons of the world that have one of the IDs, by ID;
// one walk over the world, whatever the number of IDs.
std::unordered_map<std::uint64_t, const CPolygon*> PolygonsOf(const CWorld* world,
                                                               const std::unordered_set<std::uint64_t>& ids) {
    std::unordered_map<std::uint64_t, const CPolygon*> found;
    // With no IDs to look for, the walk over the world is spared. Callers take an empty result as
    // nothing found.
    if (world == nullptr || ids.empty() || world->GetWJObjectList() == nullptr) return found;
    for (CWJObject* object = world->GetWJObjectList()->FindFirstNode(); object != nullptr;
         object = object->GetNextNode()) {
        for (CPatch* patch = object->GetPatchList() != nullptr ? object->GetPatchList()->FindFirstNode() : nullptr;
             patch != nullptr; patch = patch->GetNextNode()) {
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                // If two polygons had the same ID, emplace would keep the first. The pointers
                // belong to the 3D world and hold only until it changes, so the callers use them
                // at once.
                if (polygon != nullptr && ids.count(polygon->m_polygonID) != 0) found.emplace(polygon->m_polygonID, polygon);
            }
        }
    }
    return found;
}

bool SameName(const char* a, const char* b) {
    // Two missing names are the same, but a missing name and an empty one are not.
    if (a == nullptr || b == nullptr) return a == b;
    // The 3D polygon keeps its names lower-cased.
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the end of the shorter name, and only names that end together are equal:
    // for wall and wall2 the terminator meets the 2 and the result is false.
    return *a == *b;
}

// The 2D polygon is its 3D polygon as an import would bring it: as many
// corners, each where the 3D corner lies turned into the plane (within
// 0.001), and the same texture layers (texture, name, layer byte and the
// coordinate pair of every corner).
bool MatchesIn3D(const C2DPolygon& polygon, const CPolygon& polygon3D, const CMatrix4& rotation) {
    const int n = polygon3D.GetVertexNum();
    // The 2D count includes the closing corner and the 3D count does not, so a quad is 5 here
    // against 4 there.
    if (polygon.m_indexCount - 1 != n || n < 1 || n > 4) return false;
    for (int k = 0; k < n; ++k) {
        const C2DVertex* corner = polygon.GetVertex(k);
        const CSpaceVertex* corner3D = polygon3D.GetSpaceVertex(k);
        if (corner == nullptr || corner3D == nullptr) return false;
        const C2DVertex flat = Flatten(rotation, *corner3D);
        const float dx = flat.x - corner->x;
        const float dy = flat.y - corner->y;
        // Offsets of 0.0005 in x and y give 0.0000005 and pass; 0.001 in both gives 0.000002 and
        // fails.
        if (dx * dx + dy * dy > kSamePointSquared) return false;
    }
    for (int layer = 0; layer < C2DPolygon::kLayerCount; ++layer) {
        if (polygon.GetTexture(layer) != polygon3D.GetTexture(layer) ||
            !SameName(polygon.GetTextureName(layer), polygon3D.GetTextureName(layer)) ||
            polygon.m_layerFlags[layer] != polygon3D.m_layerBytes[layer])
            return false;
        for (int k = 0; k < n; ++k) {
            CTextureVertex pair3D;
            pair3D.u = 0.0f;
            pair3D.v = 0.0f;
            polygon3D.CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(k), &pair3D);
            const CTextureVertex* pair = polygon.GetTextureVertex(layer, k);
            const float u = pair != nullptr ? pair->u : 0.0f;
            const float v = pair != nullptr ? pair->v : 0.0f;
            if (std::fabs(u - pair3D.u) > 1e-6f || std::fabs(v - pair3D.v) > 1e-6f) return false;
        }
    }
    return true;
}

}  // namespace

// A different fingerprint alone is not enough to report a change. A drag that
// Move3DVerticesByDelta carried over alters the fingerprint, yet 2D and 3D still agree. So the
// fingerprint only picks the candidates, and each of them is then compared with its 3D polygon.
bool C2DMEngine::HasShapesChangedSinceImported() const {
    // The shapes from the 3D world changed since they came, found in the 3D
    // world in one walk.
    std::vector<const C2DPolygon*> changed;
    std::unordered_set<std::uint64_t> ids;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon* polygon) {
        const std::uint64_t id = IdOfWords(polygon->m_3DPolygonID);
        if (id == 0 || polygon->m_indexCount == 0) return;
        // An equal fingerprint settles the matter without a look at the 3D world. A polygon
        // without one, such as an import whose layer memory failed, always goes on to the
        // comparison.
        if (polygon->m_sentPrint != 0 && SentFingerprint(polygon) == polygon->m_sentPrint) return;
        changed.push_back(polygon);
        ids.insert(id);
    });
    const auto in3D = PolygonsOf(m_pEngine != nullptr ? m_pEngine->world : nullptr, ids);
    return std::any_of(changed.begin(), changed.end(), [&](const C2DPolygon* polygon) {
        const auto found = in3D.find(IdOfWords(polygon->m_3DPolygonID));
        // With its 3D polygon gone there is nothing to compare. The shape then counts as changed
        // only if it had a fingerprint, which is known to differ at this point.
        if (found == in3D.end()) return polygon->m_sentPrint != 0;
        return !MatchesIn3D(*polygon, *found->second, m_importRotation);
    });
}

// Has to run while the polygons still exist, since it reads their IDs and fingerprints. It only
// ever sets the flag; the next import clears it.
void C2DMEngine::NoteDeletionOf(const std::vector<const C2DPolygon*>& going) {
    std::unordered_set<std::uint64_t> ids;
    for (const C2DPolygon* polygon : going) {
        const std::uint64_t id = IdOfWords(polygon->m_3DPolygonID);
        if (id != 0) {
            ids.insert(id);
        } else if (polygon->m_sentPrint != 0) {
            // An exported shape has no ID to look up, so its fingerprint alone is taken as proof
            // that the 3D world received it.
            m_deletedShapesOf3D = true;
        }
    }
    // An imported polygon counts only if its 3D polygon is still there. The walk over the world is
    // skipped when the flag is already set, as it could add nothing.
    if (!m_deletedShapesOf3D && !PolygonsOf(m_pEngine != nullptr ? m_pEngine->world : nullptr, ids).empty())
        m_deletedShapesOf3D = true;
}

// The polygons are gathered and noted before the shape is deleted; the other way round,
// NoteDeletionOf would read freed polygons. Returns false without a 2D world or a shape.
bool C2DMEngine::Delete2DShapeObject(C2DShapeObject* shape) {
    if (m_2DWorld == nullptr || shape == nullptr) return false;
    std::vector<const C2DPolygon*> going;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject* owner, C2DPolygonsGrid*, C2DPolygon* polygon) {
        if (owner == shape) going.push_back(polygon);
    });
    NoteDeletionOf(going);
    return m_2DWorld->Delete2DShapeObject(shape);
}

// Works like Delete2DShapeObject with the grid as the owner. The shape must be the one that holds
// the grid, because the deletion goes through it.
bool C2DMEngine::Delete2DPolygonsGrid(C2DShapeObject* shape, C2DPolygonsGrid* grid) {
    if (m_2DWorld == nullptr || shape == nullptr || grid == nullptr) return false;
    std::vector<const C2DPolygon*> going;
    ForEach2DPolygon(m_2DWorld, [&](C2DShapeObject*, C2DPolygonsGrid* owner, C2DPolygon* polygon) {
        if (owner == grid) going.push_back(polygon);
    });
    NoteDeletionOf(going);
    return shape->Delete2DPolygonsGrid(grid);
}

// ---- Single polygons ---------------------------------------------------------------

void C2DMEngine::ProjectPointOntoPlane(CSpaceVertex* position) {
    if (position == nullptr) return;
    CVector3 n;
    m_importPlane.GetNormal(&n);
    // A normal of almost no length is left as it is, because scaling it to length 1 would divide
    // by nearly zero.
    if (n.Length() >= 1e-8f) n.Normalize();
    const float d = m_importPlane.GetSignedDistance(*position);
    // Points within 0.001 of the plane keep their exact coordinates. Others move back along the
    // normal by their distance: with the plane z = 0 and the normal (0, 0, -1), the point (2, 3,
    // 5) has distance -5 and ends at z = 5 - (-1)(-5) = 0.
    if (d > 0.001f || d < -0.001f) {
        position->x -= n.x * d;
        position->y -= n.y * d;
        position->z -= n.z * d;
    }
}

void C2DMEngine::Create3DPolygonBy2D(C2DPolygon* polygon, C2DPolygonsGrid* grid) {
    if (polygon == nullptr || grid == nullptr) return;
    // Four or five indices are a triangle or a quad with its closing corner. This also keeps n at
    // 3 or 4, which is what the corners array can hold.
    if (polygon->m_indexCount != 4 && polygon->m_indexCount != 5) return;
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    if (world == nullptr || m_2DWorld == nullptr) return;
    // A copy is inverted, because both directions are needed: the inverse takes new corners into
    // 3D, while the rotation itself still flattens 3D vertices for comparison.
    CMatrix4 inverse = m_importRotation;
    inverse.Invert();

    std::uint64_t gridId = IdOfWords(grid->m_3DGridID);
    CPolygonsGrid* grid3D = world->FindPolygonsGridByID(IdLow(gridId), IdHigh(gridId));
    if (grid3D == nullptr) {
        const int answer = ShellMessageBox(
            "CPolygonsGrid not found for this creation. Would you like to create WJObject", "Question",
            win32::MB_YESNO);
        // Up to here nothing has been changed, so any answer but yes leaves both worlds as they
        // were.
        if (answer != win32::IDYES) return;
        CWJObject* object = world->CreateNewWJObject();
        CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
        if (patch == nullptr) {
            WJ_LOG_FAILURE(kCreateError);
            return;
        }
        object->SetName("noname");
        patch->SetName("noname");
        const std::uint64_t lastGrid = world->lastPolygonsGridID;
        const std::uint64_t lastPolygon = world->GetLastPolygonID();
        patch->CreateNewPolygonsGrid(0, 0, 0, IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon), IdHigh(lastPolygon));
        grid3D = patch->GetPolygonsGrid();
        if (grid3D == nullptr) {
            WJ_LOG_FAILURE(kCreateError);
            return;
        }
        grid3D->SetName("noname");
        gridId = grid3D->m_gridID;
        // The 2D grid remembers its new 3D grid, so the next polygon drawn in it finds that grid
        // by ID and the question is not asked again.
        SetIdWords(grid->m_3DGridID, gridId);
        RaiseId(&world->lastPolygonsGridID, gridId);
        RaiseId(&world->lastPolygonID, grid3D->GetMaxPolygonId());
    }

    const int n = polygon->m_indexCount - 1;
    CSpaceVertex corners[4];
    for (int k = 0; k < n; ++k) {
        const C2DVertex* corner = polygon->GetVertex(k);
        bool reused = false;
        for (int i = 0; i < grid3D->GetVertexNum() && !reused; ++i) {
            // Only vertices linked to the 2D world are candidates. An unlinked one may lie far
            // behind the drawing and merely flatten to the same spot.
            if (grid3D->GetVertex2DLink(i) == 0) continue;
            const C2DVertex flat = Flatten(m_importRotation, *grid3D->GetVertex(i));
            const float dx = flat.x - corner->x;
            const float dy = flat.y - corner->y;
            if (dx * dx + dy * dy <= kSamePointSquared) {
                // The corner takes the full 3D position, depth included, so the new polygon joins
                // its neighbour exactly even where that vertex lies off the import plane.
                corners[k] = *grid3D->GetVertex(i);
                reused = true;
            }
        }
        if (!reused) {
            // The order matters: the corner starts at depth 0 in the turned space, is turned back,
            // and only then goes onto the plane, because the plane is given in 3D world
            // coordinates.
            corners[k].Set(corner->x, corner->y, 0.0f);
            inverse.TransformVector(&corners[k]);
            ProjectPointOntoPlane(&corners[k]);
        }
    }
    CPatch* patch = world->FindPatchByPolygonsGridID(IdLow(gridId), IdHigh(gridId));
    if (patch != nullptr) patch->ConvertToPolygonsGrid();
    const std::uint64_t last = world->GetLastPolygonID();
    CPolygon* added = grid3D->AddPolygon(corners, n, IdLow(last), IdHigh(last));
    if (added == nullptr) {
        WJ_LOG_FAILURE(kCreateError);
        return;
    }
    // With this ID the polygon is treated like an imported one: HasUnsentShapes passes it over,
    // and later changes are compared with its 3D polygon.
    SetIdWords(polygon->m_3DPolygonID, added->m_polygonID);
    polygon->m_sentPrint = SentFingerprint(polygon);
    added->SetSelected(1);
    world->lastPolygonID = grid3D->GetMaxPolygonId();

    // New links for the 3D vertices the polygon brought that match a 2D
    // vertex of the grid.
    std::int32_t link = m_2DWorld->m_nextLinkNumber + 1;
    for (int i = 0; i < grid3D->GetVertexNum(); ++i) {
        // Vertices that were already linked keep their number, so existing pairs are not broken by
        // the new polygon.
        if (grid3D->GetVertex2DLink(i) != 0) continue;
        const C2DVertex flat = Flatten(m_importRotation, *grid3D->GetVertex(i));
        const int v = grid->FindVertex(&flat);
        if (v < 0) continue;
        grid->SetVertex3DLink(link, v);
        grid3D->SetVertex2DLink(i, link);
        ++link;
    }
    // Numbers need only be unique, not gapless. The next call starts one above this value, so one
    // number is left out between calls.
    m_2DWorld->m_nextLinkNumber = link;
}

// ---- Live moves ----------------------------------------------------------------------

void C2DMEngine::Move3DVerticesByDelta(const C2DVertex* delta) {
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    if (delta == nullptr || world == nullptr || m_2DWorld == nullptr) return;
    if (m_2DWorld->Get2DShapeObjectList() == nullptr) return;
    CMatrix4 inverse = m_importRotation;
    inverse.Invert();
    CSpaceVertex d;
    // The drag has no depth part, so once turned back it runs parallel to the drawing. With the
    // half turn of view 3, a drag of (1, 0) moves the 3D vertices by (-1, 0, 0).
    d.Set(delta->x, delta->y, 0.0f);
    inverse.TransformVector(&d);
    std::vector<CPolygonsGrid*> touched;
    for (C2DShapeObject* shape = m_2DWorld->Get2DShapeObjectList()->FindFirstNode(); shape != nullptr;
         shape = shape->GetNextNode()) {
        if (shape->m_hidden != 0 || shape->Get2DPolygonsGridList() == nullptr) continue;
        for (C2DPolygonsGrid* grid = shape->Get2DPolygonsGridList()->FindFirstNode(); grid != nullptr;
             grid = grid->GetNextNode()) {
            const std::uint64_t gridId = IdOfWords(grid->m_3DGridID);
            if (gridId == 0) continue;
            CPolygonsGrid* grid3D = world->FindPolygonsGridByID(IdLow(gridId), IdHigh(gridId));
            if (grid3D == nullptr) continue;
            bool moved = false;
            for (int i = 0; i < grid->GetVertexNum(); ++i) {
                const int link = grid->GetVertex3DLink(i);
                if (link == 0) continue;
                // A vertex follows the drag when its grid or its whole shape is selected, or when
                // the grid reports the vertex itself as selected or on a selection.
                const bool selected = grid->m_selected != 0 || shape->m_selected != 0 || grid->IsVertexSelected(i) ||
                                      grid->IsVertexOnSelection(i);
                if (!selected) continue;
                CSpaceVertex* target = grid3D->FindVertexBy2DLink(link);
                // The link may point to nothing any more if the 3D vertex has gone; that vertex is
                // skipped and the others still move.
                if (target == nullptr) continue;
                target->x += d.x;
                target->y += d.y;
                target->z += d.z;
                moved = true;
            }
            // Only grids in which a vertex really moved are noted, so objects that the drag did
            // not reach are not recalculated.
            if (moved) touched.push_back(grid3D);
        }
    }
    if (touched.empty()) return;
    // Each object that owns a moved grid brings its geometry up to date.
    for (CWJObject* object = world->GetWJObjectList() != nullptr ? world->GetWJObjectList()->FindFirstNode() : nullptr;
         object != nullptr; object = object->GetNextNode()) {
        bool owns = false;
        for (CPatch* patch = object->GetPatchList() != nullptr ? object->GetPatchList()->FindFirstNode() : nullptr;
             patch != nullptr && !owns; patch = patch->GetNextNode()) {
            // The patch loop ends at the first match, so an object with several moved grids is
            // recalculated once, after all its vertices have moved.
            for (CPolygonsGrid* grid3D : touched) owns = owns || patch->GetPolygonsGrid() == grid3D;
        }
        if (owns) object->CalcGeometry();
    }
}
