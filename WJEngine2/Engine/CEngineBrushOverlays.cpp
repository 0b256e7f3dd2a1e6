// The brush overlays: where the placed brush stands, drawn in every view
// from the brush state the last stroke left and the tools' fields.
#include "WJEngine2/Engine/CEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CTriangle3.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

// Vectors shorter than this count as having no direction; NormaliseIfLong then leaves them as they
// are.
constexpr float kMinLength = 1e-8f;
// The bounding sphere tests get the brush radius widened by a fifth, so a brush of radius 10 asks
// about 12. The exact cut is made later, vertex by vertex, against the plain radius.
constexpr float kSphereMargin = 1.2f;
// Share of the brush radius that the normal arrow spans: a radius of 4 gives an arrow 3 long.
constexpr float kArrowShare = 0.75f;
// Half length, in world units, of each line of the 3D centre cross. It does not grow with the
// brush radius.
constexpr float kAxisHalf = 0.3f;
constexpr int kArmPixels = 4;
// The chord count times kChordDegrees must stay 360, or the ring is left open or overlaps itself:
// 24 * 15 = 360.
constexpr int kRingChords = 24;
constexpr float kChordDegrees = 15.0f;
// Ring angles in degrees, one chord per pair. At radius 1 the points 60, 120, 240 and 300 are the
// corners of a rectangle at x = 0.5 and x = -0.5. Three of its sides are drawn and the one between
// 60 and 300 is left out, so the open side faces angle 0 and shows the brush's heading.
constexpr float kHeadingPairs[3][2] = {{120.0f, 240.0f}, {120.0f, 60.0f}, {240.0f, 300.0f}};

const CColorRGBA& PointColour() { return ColorPumpkin; }
const CColorRGBA& RingColour() { return ColorTangerine; }
const CColorRGBA& ChordColour() { return ColorTangerineAlt; }

void NormaliseIfLong(CVector3* v) {
    const float length = v->Length();
    // The test keeps a zero vector from being divided by zero. Callers must therefore accept a
    // result that is not of unit length.
    if (length >= kMinLength) *v = *v / length;
}

CSpaceVertex Moved(const CSpaceVertex& p, const CVector3& d) {
    CSpaceVertex out = p;
    out.x += d.x;
    out.y += d.y;
    out.z += d.z;
    return out;
}

// Degrees between the vector and the axis; 0 when either is of length 0.
float AngleToAxis(const CVector3& v, const CVector3& axis) {
    const float lengths = v.LengthSquared() * axis.LengthSquared();
    if (v.LengthSquared() == 0.0f || axis.LengthSquared() == 0.0f) return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1 for vectors that are nearly parallel,
    // and acos would then return NaN. The clamp holds it in range.
    const float quotient = std::clamp(v.Dot(axis) / std::sqrt(lengths), -1.0f, 1.0f);
    return std::acos(quotient) * 57.29578f;
}

// The nine segments of the arrow of v from o: shaft, four spokes, four barbs.
int ArrowSegments(const CVector3& v, const CSpaceVertex& o, CSpaceVertex from[9], CSpaceVertex to[9]) {
    const CVector3 axisY(0.0f, 1.0f, 0.0f);
    const CVector3 axisZ(0.0f, 0.0f, 1.0f);
    const CVector3 axisX(1.0f, 0.0f, 0.0f);
    const float angleY = AngleToAxis(v, axisY);
    const float angleZ = AngleToAxis(v, axisZ);
    const float angleX = AngleToAxis(v, axisX);
    CVector3 reference = axisX;
    if (angleY > angleZ && angleY > angleX) {
        reference = axisY;
    } else if (angleZ > angleY && angleZ > angleX) {
        reference = axisZ;
    }
    // Cross turns its own operand into the product.
    CVector3 s1 = v;
    s1.Cross(reference);
    NormaliseIfLong(&s1);
    // The second side is built from the first and v, so it is perpendicular to both. The four
    // sides then form a cross around the shaft.
    CVector3 s2 = s1;
    s2.Cross(v);
    NormaliseIfLong(&s2);
    const float length = v.Length();
    const CSpaceVertex tip = Moved(o, v);
    // The counter runs through all three groups, so the segments keep a fixed order: the shaft at
    // 0, the spokes at 1 to 4, the barbs at 5 to 8. Both arrays must hold nine entries.
    int n = 0;
    from[n] = o;
    to[n++] = tip;
    const CVector3 sides[4] = {s1, -s1, s2, -s2};
    for (const CVector3& side : sides) {
        from[n] = o;
        // The spokes lie at the foot of the arrow, and their length follows the vector: a vector
        // 10 long gets spokes of 1.5.
        to[n++] = Moved(o, side * (0.15f * length));
    }
    for (const CVector3& side : sides) {
        // Each barb starts at the tip and aims at a point beside the origin, which makes it slant
        // backwards. For a vector 10 long that point is 3 off the shaft and the barb is 2 long, so
        // it ends about 1.9 behind the tip and 0.6 to the side.
        const CSpaceVertex towards = Moved(o, side * (0.3f * length));
        CVector3 u(towards.x - tip.x, towards.y - tip.y, towards.z - tip.z);
        NormaliseIfLong(&u);
        from[n] = tip;
        to[n++] = Moved(tip, u * (0.2f * length));
    }
    return n;
}

}  // namespace

bool CEngine::CanDrawBrush(bool in3D) const {
    // The draw methods call this first because the helpers after them use currentCamera and world
    // without testing them again.
    if (currentCamera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return false;
    const bool perspective = currentCamera->GetViewType() == CCamera::kPerspective;
    // A perspective view takes only the 3D overlays and every other view type only the 2D ones.
    // Both versions of a brush can thus be called for any view, and at most one of them draws.
    return perspective == in3D;
}

// The ring is laid out flat in the xz plane, with angle 0 on +x and 90 on +z. At radius 2 and 90
// degrees the point starts as (0, 0, 2). It is put through brushOrientation before the centre is
// added, so that the brush turns about its own centre and not about the world origin.
CSpaceVertex CEngine::BrushRingPoint(const CSpaceVertex& centre, float radius, float degrees) const {
    const float radians = DegToRad(degrees);
    CSpaceVertex p;
    p.Set(radius * Cos(radians), 0.0f, radius * Sin(radians));
    brushOrientation.TransformVector(&p);
    p += centre;
    return p;
}

void CEngine::DrawBrushCentre2D(const CSpaceVertex& centre) {
    float sx = 0.0f;
    float sy = 0.0f;
    float depth = 0.0f;
    // A result of 0 from the projection means there is no usable screen position, so the whole
    // cross is left out.
    if (currentCamera->ProjectWithDepth(&centre, &sx, &sy, &depth) == 0) return;
    // The cast drops the fraction, so 10.7 becomes pixel 10. The arms are then counted in whole
    // pixels and keep their size at any zoom.
    const int x = static_cast<int>(sx);
    const int y = static_cast<int>(sy);
    DrawScreenPoint(x, y, 5.0f, PointColour());
    DrawScreenLine(x - kArmPixels, y, x, y, 1.0f, PointColour());
    DrawScreenLine(x + kArmPixels, y, x, y, 1.0f, PointColour());
    DrawScreenLine(x, y - kArmPixels, x, y, 1.0f, PointColour());
    DrawScreenLine(x, y + kArmPixels, x, y, 1.0f, PointColour());
}

void CEngine::DrawBrushCentre3D(const CSpaceVertex& centre) {
    DrawSpacePoint(centre, 5.0f, PointColour());
    // The cross follows the world axes and ignores brushOrientation, so it stays upright when the
    // ring is tilted.
    const CVector3 axes[3] = {CVector3(1.0f, 0.0f, 0.0f), CVector3(0.0f, 1.0f, 0.0f), CVector3(0.0f, 0.0f, 1.0f)};
    for (const CVector3& axis : axes) {
        DrawSpaceLine(Moved(centre, axis * -kAxisHalf), Moved(centre, axis * kAxisHalf), 1.0f, PointColour());
    }
}

void CEngine::DrawBrushRing2D(const CSpaceVertex& centre, float radius) {
    float a = 0.0f;
    // Each chord starts where the last one ended. The steps of 15 are exact in float, so the final
    // angle is exactly 360 and the ring closes on its first point.
    for (int i = 0; i < kRingChords; ++i) {
        const float b = a + kChordDegrees;
        const CSpaceVertex pa = BrushRingPoint(centre, radius, a);
        const CSpaceVertex pb = BrushRingPoint(centre, radius, b);
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, depth = 0.0f;
        // Both ends must project, or the chord is skipped; the other chords are still drawn, so a
        // ring can appear in part. The depth is required by the call but not used here.
        if (currentCamera->ProjectWithDepth(&pa, &x1, &y1, &depth) != 0 &&
            currentCamera->ProjectWithDepth(&pb, &x2, &y2, &depth) != 0) {
            DrawScreenLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                           3.0f, RingColour());
        }
        a = b;
    }
}

// Draws up to three rings in one pass: the brush ring itself, a copy moved by the displacement,
// and a copy pressed onto the plane y = *flatHeight. A null pointer leaves its copy out.
void CEngine::DrawBrushRing3D(const CSpaceVertex& centre, float radius, const CVector3* displacement,
                              const float* flatHeight) {
    float a = 0.0f;
    for (int i = 0; i < kRingChords; ++i) {
        const float b = a + kChordDegrees;
        const CSpaceVertex pa = BrushRingPoint(centre, radius, a);
        const CSpaceVertex pb = BrushRingPoint(centre, radius, b);
        DrawSpaceLine(pa, pb, 3.0f, RingColour());
        if (displacement != nullptr) DrawSpaceLine(Moved(pa, *displacement), Moved(pb, *displacement), 3.0f, RingColour());
        if (flatHeight != nullptr) {
            CSpaceVertex fa = pa;
            CSpaceVertex fb = pb;
            // Only y is replaced, so the copy is the ring's vertical projection. A tilted ring
            // gives a narrowed shape there, not a circle.
            fa.y = fb.y = *flatHeight;
            DrawSpaceLine(fa, fb, 3.0f, RingColour());
        }
        a = b;
    }
}

// Uses the same BrushRingPoint as the ring, so the chord ends lie on the ring and turn with it.
void CEngine::DrawHeadingChords(const CSpaceVertex& centre, float radius, bool in3D) {
    for (const auto& pair : kHeadingPairs) {
        const CSpaceVertex pa = BrushRingPoint(centre, radius, pair[0]);
        const CSpaceVertex pb = BrushRingPoint(centre, radius, pair[1]);
        if (in3D) {
            DrawSpaceLine(pa, pb, 2.0f, ChordColour());
            continue;
        }
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, depth = 0.0f;
        if (currentCamera->ProjectWithDepth(&pa, &x1, &y1, &depth) != 0 &&
            currentCamera->ProjectWithDepth(&pb, &x2, &y2, &depth) != 0) {
            DrawScreenLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                           2.0f, ChordColour());
        }
    }
}

// The normal is passed by value because it is rescaled here; the caller's vector, often the shared
// brushNormal, keeps its length. The arrow's length depends on the radius and not on the length of
// the normal passed in.
void CEngine::DrawNormalArrow(CVector3 normal, const CSpaceVertex& centre, float radius, bool in3D) {
    NormaliseIfLong(&normal);
    normal *= kArrowShare * radius;
    const std::uint8_t colour[3] = {RingColour().r, RingColour().g, RingColour().b};
    if (in3D) {
        DrawArrow3D(normal, centre, colour, 2, 0);
    } else {
        DrawArrow2D(normal, centre, colour, 2, 0);
    }
}

// Marks the grid vertices, or with knots the spline control points, that lie within the brush
// radius. Objects and patches are filtered first, and the sphere tests drop far ones before their
// points are walked. In 3D this leaves the world matrix of the last object visited in the driver,
// so callers must reset it before drawing anything else.
void CEngine::DrawBrushPoints(bool in3D, bool knots, const std::uint8_t* kinds, bool gridSphere, bool surfaceSphere,
                              bool objectSphere, bool monopolistic, bool currentColour) {
    const CSpaceVertex centre = brushCentre;
    const float radiusSquared = brushRadius * brushRadius;
    const float margin = kSphereMargin * brushRadius;
    // Knots of the noise brush need the main grid; the hills brush only the
    // surface.
    const bool needGrid = !knots || kinds != nullptr;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr || object->m_frameVisible == 0) continue;
        const int kind = object->m_objectType;
        // Object types 1 to 3 pick entries 0 to 2 of kinds. With {1, 0, 1} objects of type 2 are
        // skipped. Types outside 1 to 3 are not filtered, and a null kinds lets every type
        // through.
        if (kinds != nullptr && kind >= 1 && kind <= 3 && kinds[kind - 1] == 0) continue;
        if (in3D) {
            // This test applies in 3D only; a 2D caller gains nothing by setting objectSphere.
            if (objectSphere && !object->IsPointNearBoundingSphere(&centre, margin)) continue;
            if (driverTable != nullptr && driverTable->SetWorldMatrix != nullptr)
                driverTable->SetWorldMatrix(&object->m_objectMatrix);
        }
        for (int j = 0; j < object->GetPatchNum(); ++j) {
            CPatch* patch = object->GetPatch(j);
            if (patch == nullptr || patch->m_sourceMark == 0) continue;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (needGrid && grid == nullptr) continue;
            // The patch restriction needs both the caller's flag and the engine's mode. With the
            // mode off, all patches pass.
            if (monopolistic && monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            if (knots && surface == nullptr) continue;
            if (gridSphere && !grid->IsPointNearBoundingSphere(&centre, margin)) continue;
            if (surfaceSphere && !surface->IsPointNearBoundingSphere(&centre, margin)) continue;
            const int count = knots ? surface->GetPointNum() : grid->GetVertexNum();
            for (int k = 0; k < count; ++k) {
                const CSpaceVertex* v = knots ? surface->GetControlPointByIndex(k) : grid->GetVertex(k);
                // Squared distances are compared, which spares a square root for each point. A
                // point exactly on the radius is still drawn.
                if (v == nullptr || SquaredDistance(*v, centre) > radiusSquared) continue;
                if (!in3D) {
                    const CVector3 position(v->x, v->y, v->z);
                    float sx = 0.0f, sy = 0.0f, depth = 0.0f;
                    if (currentCamera->ProjectWithDepth(&position, &sx, &sy, &depth) != 0)
                        DrawScreenPoint(static_cast<int>(sx), static_cast<int>(sy), 3.0f, PointColour());
                } else if (currentColour) {
                    // No colour or size is passed here, so BeginPointRun must have run with
                    // colourRun set.
                    if (driverTable != nullptr && driverTable->DrawPoint3DCurrentColour != nullptr)
                        driverTable->DrawPoint3DCurrentColour(v->x, v->y, v->z);
                } else {
                    DrawSpacePoint(*v, 3.0f, PointColour());
                }
            }
        }
    }
}

namespace {

// The identity as the world matrix, and the point colour and size for the
// current-colour points.
void BeginPointRun(DriverTable* table, bool colourRun) {
    if (table == nullptr) return;
    const CMatrix4 identity;
    // Sets a known matrix before the run, since the point loop sets one only for the objects it
    // does not skip.
    if (table->SetWorldMatrix != nullptr) table->SetWorldMatrix(&identity);
    // Without a colour run each point brings its own colour through DrawSpacePoint, so nothing
    // more has to be set.
    if (!colourRun) return;
    const std::uint8_t colour[3] = {ColorPumpkin.r, ColorPumpkin.g, ColorPumpkin.b};
    if (table->BeginDraw3D != nullptr) table->BeginDraw3D(colour, 3.0f);
    if (table->SetDrawColourAndSize != nullptr) table->SetDrawColourAndSize(colour, 3.0f);
}

void ResetWorldMatrix(DriverTable* table) {
    if (table == nullptr || table->SetWorldMatrix == nullptr) return;
    const CMatrix4 identity;
    table->SetWorldMatrix(&identity);
}

}  // namespace

// ---- Height ------------------------------------------------------------------

void CEngine::DrawHeightBrush2D() {
    if (!CanDrawBrush(false) || splineHeightTool == nullptr) return;
    const CSplineHeightTool& tool = *splineHeightTool;
    // The order must match object types 1, 2 and 3, because DrawBrushPoints indexes this array by
    // type minus one.
    const std::uint8_t kinds[3] = {tool.landscape, tool.road, tool.inserted};
    DrawBrushPoints(false, false, kinds, true, false, false, true, false);
    DrawBrushCentre2D(brushCentre);
    DrawBrushRing2D(brushCentre, brushRadius);
    DrawHeadingChords(brushCentre, brushRadius, false);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, false);
}

void CEngine::DrawHeightBrush3D() {
    if (!CanDrawBrush(true) || splineHeightTool == nullptr) return;
    const CSplineHeightTool& tool = *splineHeightTool;
    // The offset of the second ring. The direction is used at the length the tool returns, so that
    // length multiplies the depth.
    const CVector3 displacement = tool.GetDirection() * tool.depth;
    const std::uint8_t kinds[3] = {tool.landscape, tool.road, tool.inserted};
    BeginPointRun(driverTable, true);
    DrawBrushPoints(true, false, kinds, true, false, false, true, true);
    // The centre, rings and arrow are given in world coordinates, so the object matrix left by the
    // point loop must be replaced first.
    ResetWorldMatrix(driverTable);
    DrawBrushCentre3D(brushCentre);
    DrawBrushRing3D(brushCentre, brushRadius, &displacement, nullptr);
    DrawHeadingChords(brushCentre, brushRadius, true);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, true);
}

// ---- Flatness ------------------------------------------------------------------

void CEngine::DrawFlatnessBrush2D() {
    if (!CanDrawBrush(false) || splineHeightTool == nullptr) return;
    const CSplineHeightTool& tool = *splineHeightTool;
    const std::uint8_t kinds[3] = {tool.landscape, tool.road, tool.inserted};
    DrawBrushPoints(false, false, kinds, true, false, false, true, false);
    DrawBrushCentre2D(brushCentre);
    DrawBrushRing2D(brushCentre, brushRadius);
}

void CEngine::DrawFlatnessBrush3D() {
    if (!CanDrawBrush(true) || splineHeightTool == nullptr) return;
    const CSplineHeightTool& tool = *splineHeightTool;
    const std::uint8_t kinds[3] = {tool.landscape, tool.road, tool.inserted};
    BeginPointRun(driverTable, true);
    // Unlike the height brush, whole objects are tested against the brush first, so distant ones
    // cost neither a matrix change nor a walk through their patches.
    DrawBrushPoints(true, false, kinds, true, false, true, true, true);
    ResetWorldMatrix(driverTable);
    DrawBrushCentre3D(brushCentre);
    // The extra ring lies at the tool's height, which shows the level against the tilted brush
    // ring.
    const float height = tool.height;
    DrawBrushRing3D(brushCentre, brushRadius, nullptr, &height);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, true);
}

// ---- Noise -----------------------------------------------------------------------

void CEngine::DrawNoiseBrush2D() {
    if (!CanDrawBrush(false) || noiseTool == nullptr) return;
    const CNoiseTool& tool = *noiseTool;
    const std::uint8_t kinds[3] = {tool.landscape, tool.road, tool.inserted};
    // Level 0 marks grid vertices and level 1 control points. Any other value marks no points, but
    // the centre, ring, chords and arrow are still drawn.
    if (tool.knotPointLevel == 0) {
        DrawBrushPoints(false, false, kinds, true, false, false, true, false);
    } else if (tool.knotPointLevel == 1) {
        DrawBrushPoints(false, true, kinds, false, true, false, false, false);
    }
    DrawBrushCentre2D(brushCentre);
    DrawBrushRing2D(brushCentre, brushRadius);
    DrawHeadingChords(brushCentre, brushRadius, false);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, false);
}

void CEngine::DrawNoiseBrush3D() {
    if (!CanDrawBrush(true) || noiseTool == nullptr) return;
    const CNoiseTool& tool = *noiseTool;
    const CVector3 displacement = tool.GetDirection() * tool.depth;
    const std::uint8_t kinds[3] = {tool.landscape, tool.road, tool.inserted};
    BeginPointRun(driverTable, true);
    if (tool.knotPointLevel == 0) {
        // No sphere tests are asked for here, so each point of every patch that passes the filters
        // is measured against the radius.
        DrawBrushPoints(true, false, kinds, false, false, false, true, true);
    } else if (tool.knotPointLevel == 1) {
        DrawBrushPoints(true, true, kinds, false, false, false, false, true);
    }
    ResetWorldMatrix(driverTable);
    DrawBrushCentre3D(brushCentre);
    DrawBrushRing3D(brushCentre, brushRadius, &displacement, nullptr);
    DrawHeadingChords(brushCentre, brushRadius, true);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, true);
}

// ---- Hills -----------------------------------------------------------------------

void CEngine::DrawHillsBrush2D() {
    // The hills tool is not tested because nothing here reads it; the points, ring and arrow come
    // from the brush state alone.
    if (!CanDrawBrush(false)) return;
    DrawBrushPoints(false, true, nullptr, false, true, false, true, false);
    DrawBrushCentre2D(brushCentre);
    DrawBrushRing2D(brushCentre, brushRadius);
    DrawHeadingChords(brushCentre, brushRadius, false);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, false);
}

void CEngine::DrawHillsBrush3D() {
    if (!CanDrawBrush(true) || hillsTool == nullptr) return;
    CVector3 displacement = hillsTool->GetDirection();
    // Normalising first makes the second ring stand off by the depth itself: direction (0, 2, 0)
    // with depth 3 gives (0, 3, 0).
    NormaliseIfLong(&displacement);
    displacement *= hillsTool->depth;
    BeginPointRun(driverTable, false);
    // The null kinds lets every object type through, and it also means that patches without a grid
    // still show their control points.
    DrawBrushPoints(true, true, nullptr, false, true, false, true, false);
    ResetWorldMatrix(driverTable);
    DrawBrushCentre3D(brushCentre);
    DrawBrushRing3D(brushCentre, brushRadius, &displacement, nullptr);
    DrawHeadingChords(brushCentre, brushRadius, true);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, true);
}

// ---- Selection and shadowing brushes ---------------------------------------------

void CEngine::DrawPlainBrush(const CSpaceVertex& centre, float radius, CVector3 direction, bool in3D) {
    if (in3D) {
        DrawBrushCentre3D(centre);
        DrawBrushRing3D(centre, radius, nullptr, nullptr);
    } else {
        DrawBrushCentre2D(centre);
        DrawBrushRing2D(centre, radius);
    }
    DrawHeadingChords(centre, radius, in3D);
    DrawNormalArrow(direction, centre, radius, in3D);
}

void CEngine::DrawSelectionBrush2D() {
    if (!CanDrawBrush(false) || selectionBrushTool == nullptr) return;
    DrawPlainBrush(selectionBrushTool->centre, selectionBrushTool->radius, selectionBrushTool->GetDirection(), false);
}

void CEngine::DrawSelectionBrush3D() {
    if (!CanDrawBrush(true) || selectionBrushTool == nullptr) return;
    DrawPlainBrush(selectionBrushTool->centre, selectionBrushTool->radius, selectionBrushTool->GetDirection(), true);
}

void CEngine::DrawShadowingBrush2D() {
    if (!CanDrawBrush(false) || shadowingBrushTool == nullptr) return;
    DrawPlainBrush(shadowingBrushTool->centre, shadowingBrushTool->radius, shadowingBrushTool->GetDirection(), false);
}

void CEngine::DrawShadowingBrush3D() {
    if (!CanDrawBrush(true) || shadowingBrushTool == nullptr) return;
    DrawPlainBrush(shadowingBrushTool->centre, shadowingBrushTool->radius, shadowingBrushTool->GetDirection(), true);
}

// ---- Texture brush ---------------------------------------------------------------

void CEngine::DrawTextureBrush3D() {
    if (!CanDrawBrush(true) || textureMaterialTool == nullptr) return;
    CSpaceVertex centre;
    CVector3 normal;
    textureMaterialTool->GetBrushPosition(&centre);
    textureMaterialTool->GetBrushNormal(&normal);
    const float radius = textureMaterialTool->radius;
    // The orientation follows the texture brush's normal, without the brush
    // angle; it stays for the overlays drawn after this one.
    CTriangle3 aligner;
    // The orientation must be rebuilt before the ring is drawn, because BrushRingPoint reads it
    // for every point.
    brushOrientation.SetIdentity();
    aligner.BuildUpAlignment(&brushOrientation, &normal);
    // The world's y axis is put through the new alignment, so that AlignHeading receives the
    // brush's own up axis and not the world's.
    CVector3 up(0.0f, 1.0f, 0.0f);
    brushOrientation.TransformVector(&up);
    const CVector3 heading(0.0f, 0.0f, 1.0f);
    aligner.AlignHeading(&brushOrientation, &heading, &up);
    DrawBrushCentre3D(centre);
    DrawBrushRing3D(centre, radius, nullptr, nullptr);
    DrawNormalArrow(normal, centre, radius, true);
}

// ---- Object insertion cursor -----------------------------------------------------

void CEngine::DrawObjectInsertionCursor2D() {
    // The tool only has to exist; where the cursor stands is read from the brush state.
    if (!CanDrawBrush(false) || objectInsertionTool == nullptr) return;
    DrawBrushCentre2D(brushCentre);
    DrawBrushRing2D(brushCentre, brushRadius);
    DrawHeadingChords(brushCentre, brushRadius, false);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, false);
}

void CEngine::DrawObjectInsertionCursor3D() {
    if (!CanDrawBrush(true) || objectInsertionTool == nullptr) return;
    DrawBrushCentre3D(brushCentre);
    DrawBrushRing3D(brushCentre, brushRadius, nullptr, nullptr);
    DrawHeadingChords(brushCentre, brushRadius, true);
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, true);
}

// ---- Texture-coordinate generator ------------------------------------------------

void CEngine::DrawTexCoordGenerator2D() {}

void CEngine::DrawTexCoordGenerator3D() {
    if (!CanDrawBrush(true) || texCoordGeneratorTool == nullptr) return;
    DrawBrushCentre3D(brushCentre);
    DrawBrushRing3D(brushCentre, brushRadius, nullptr, nullptr);
    DrawHeadingChords(brushCentre, brushRadius, true);
    // Only the box type adds a wire cube. It is centred on the brush with edges of twice the
    // radius, so the brush sphere touches its faces from inside.
    if (texCoordGeneratorTool->coordinateType == CTexCoordGeneratorTool::kBox) {
        const float r = brushRadius;
        const float corners[8][3] = {{-r, -r, -r}, {-r, r, -r}, {r, r, -r}, {r, -r, -r},
                                     {-r, -r, r},  {-r, r, r},  {r, r, r},  {r, -r, r}};
        CSpaceVertex cube[8];
        for (int i = 0; i < 8; ++i) {
            cube[i].Set(corners[i][0], corners[i][1], corners[i][2]);
            // Turned first and moved afterwards, as in BrushRingPoint, so the cube tilts together
            // with the ring.
            brushOrientation.TransformVector(&cube[i]);
            cube[i] += brushCentre;
        }
        // The indices rely on the corner order above: 0 to 3 go round the face at -r in z, 4 to 7
        // round the one at +r, and the last four edges join each corner i to i + 4.
        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& edge : edges) DrawSpaceLine(cube[edge[0]], cube[edge[1]], 2.0f, ChordColour());
    }
    DrawNormalArrow(brushNormal, brushCentre, brushRadius, true);
}

// ---- Arrows ----------------------------------------------------------------------

void CEngine::DrawArrow3D(const CVector3& vector, const CSpaceVertex& origin, const std::uint8_t colour[3], int size,
                          int trailing) {
    if (driverTable == nullptr || driverTable->DrawLine3D == nullptr) return;
    CSpaceVertex from[9];
    CSpaceVertex to[9];
    const int count = ArrowSegments(vector, origin, from, to);
    for (int i = 0; i < count; ++i) {
        driverTable->DrawLine3D(from[i].x, from[i].y, from[i].z, to[i].x, to[i].y, to[i].z, static_cast<float>(size),
                                colour[0], colour[1], colour[2], trailing);
    }
}

void CEngine::DrawArrow2D(const CVector3& vector, const CSpaceVertex& origin, const std::uint8_t colour[3], int size,
                          int trailing) {
    if (currentCamera == nullptr || driverTable == nullptr || driverTable->DrawLine2D == nullptr) return;
    CSpaceVertex from[9];
    CSpaceVertex to[9];
    const int count = ArrowSegments(vector, origin, from, to);
    for (int i = 0; i < count; ++i) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, depth = 0.0f;
        // Each segment is projected and dropped on its own, so an arrow that is partly out of view
        // still shows its remaining lines.
        if (currentCamera->ProjectWithDepthCopy(from[i], &x1, &y1, &depth) == 0) continue;
        if (currentCamera->ProjectWithDepthCopy(to[i], &x2, &y2, &depth) == 0) continue;
        // The coordinates are passed by address, and the line is drawn with the values as they
        // stand after this call.
        if (currentCamera->IsSegmentOutside(&x1, &y1, &x2, &y2) != 0) continue;
        driverTable->DrawLine2D(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                                static_cast<float>(size), colour[0], colour[1], colour[2], trailing);
    }
}
