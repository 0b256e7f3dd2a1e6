// The physic shapes of physic-active objects as blue wire frames over the
// perspective scene: computed in world coordinates (local matrix, then the
// object's physic frame) and drawn under the identity world matrix.
#include "WJEngine2/Engine/CEngine.h"

#include <cmath>
#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr std::uint8_t kPhysicColour[3] = {16, 0, 255};
constexpr float kPhysicSize = 2.0f;
// Half the length of the lines of the cross at the object's centre.
constexpr float kCrossHalf = 0.2f;
// The driver's switches are 1 for on and 2 for off, so a bool cannot be passed in their place.
constexpr int kOn = 1;
constexpr int kOff = 2;
constexpr int kCompareLess = 2;
// Turns degrees into the radians that std::sin and std::cos take: 90 degrees become about 1.5708.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A local point through the local matrix and then the physic frame.
CSpaceVertex Place(float x, float y, float z, const CMatrix4* local, const CMatrix4* frame) {
    CSpaceVertex p;
    p.Set(x, y, z);
    // The order matters: the local matrix puts the point in the object's frame, and only then does
    // the physic frame carry it into the world. Swapped, the shape's offset would follow the
    // world's axes instead of the object's.
    local->TransformPoint(&p);
    frame->TransformPoint(&p);
    return p;
}

}  // namespace

// The shapes and the centre cross send their lines through here, so a driver without this entry
// draws nothing and the callers need no test of their own.
void CEngine::DrawPhysicLine(const CSpaceVertex& from, const CSpaceVertex& to) {
    if (driverTable != nullptr && driverTable->DrawLine3DPoints != nullptr) driverTable->DrawLine3DPoints(&from, &to);
}

// The box is centred on the local origin, with width along x, height along y and length along z. A
// box of 2 by 4 by 6 has corner 0 at (-1, -2, -3) before the matrices.
void CEngine::DrawPhysicBox(float width, float height, float length, const CMatrix4* local, const CMatrix4* frame) {
    if (local == nullptr || frame == nullptr) return;
    const float a = 0.5f * width;
    const float b = 0.5f * height;
    const float c = 0.5f * length;
    // Corners 0 to 3 go round the face at -b and 4 to 7 round the face at +b in the same order, so
    // corner k + 4 lies opposite corner k. The edge table depends on this order.
    const CSpaceVertex corners[8] = {Place(-a, -b, -c, local, frame), Place(-a, -b, c, local, frame),
                                     Place(a, -b, c, local, frame),   Place(a, -b, -c, local, frame),
                                     Place(-a, b, -c, local, frame),  Place(-a, b, c, local, frame),
                                     Place(a, b, c, local, frame),    Place(a, b, -c, local, frame)};
    // Four edges round each of the two faces, then four joining k to k + 4.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) DrawPhysicLine(corners[edge[0]], corners[edge[1]]);
}

// Draws 8 bands of 22.5 degrees from pole to pole, each cut into 8 steps of 45 degrees. Bands
// touching a pole consist of triangles, the others of four-sided cells. Cells draw their whole
// outline, so shared edges are drawn twice.
void CEngine::DrawPhysicSphere(float radius, const CMatrix4* local, const CMatrix4* frame) {
    if (local == nullptr || frame == nullptr) return;
    // Polar axis along local x.
    auto at = [&](double latitude, double longitude) {
        const double phi = latitude * kDegree;
        const double theta = longitude * kDegree;
        return Place(static_cast<float>(radius * std::sin(phi)),
                     static_cast<float>(radius * std::cos(phi) * std::cos(theta)),
                     static_cast<float>(radius * std::cos(phi) * std::sin(theta)), local, frame);
    };
    constexpr int kBands = 8;
    constexpr double kBand = 22.5;
    constexpr double kStep = 45.0;
    for (int band = 0; band < kBands; ++band) {
        // Band 0 runs from -90 to -67.5 degrees, band 7 from 67.5 to 90.
        const double lower = -90.0 + band * kBand;
        const double upper = lower + kBand;
        for (int step = 0; step < 8; ++step) {
            const double theta = step * kStep;
            if (band == 0) {
                // At a pole the cosine of the latitude is practically 0, so the longitude makes no
                // difference and 0 will do.
                const CSpaceVertex pole = at(-90.0, 0.0);
                const CSpaceVertex p1 = at(upper, theta);
                const CSpaceVertex p2 = at(upper, theta + kStep);
                DrawPhysicLine(pole, p1);
                DrawPhysicLine(p1, p2);
                DrawPhysicLine(p2, pole);
            } else if (band == kBands - 1) {
                const CSpaceVertex pole = at(90.0, 0.0);
                const CSpaceVertex p1 = at(lower, theta);
                const CSpaceVertex p2 = at(lower, theta + kStep);
                DrawPhysicLine(pole, p1);
                DrawPhysicLine(p1, p2);
                DrawPhysicLine(p2, pole);
            } else {
                // For band 2, step 1 the cell spans latitudes -45 to -22.5 and longitudes 45 to
                // 90, its corners taken in order round the outline.
                const CSpaceVertex p1 = at(lower, theta);
                const CSpaceVertex p2 = at(lower, theta + kStep);
                const CSpaceVertex p3 = at(upper, theta + kStep);
                const CSpaceVertex p4 = at(upper, theta);
                DrawPhysicLine(p1, p2);
                DrawPhysicLine(p2, p3);
                DrawPhysicLine(p3, p4);
                DrawPhysicLine(p4, p1);
            }
        }
    }
}

// The axis lies along local z with the origin at mid-length. Each of the 12 steps draws one side
// line, a spoke to the centre of either end and one piece of both rims.
void CEngine::DrawPhysicCylinder(float radius, float length, const CMatrix4* local, const CMatrix4* frame) {
    if (local == nullptr || frame == nullptr) return;
    const float half = 0.5f * length;
    const CSpaceVertex bottomCentre = Place(0.0f, 0.0f, -half, local, frame);
    const CSpaceVertex topCentre = Place(0.0f, 0.0f, half, local, frame);
    auto rim = [&](int step, float z) {
        // Step 12 is 360 degrees and falls on step 0 again, which closes the rims without a wrap.
        // With radius 2, step 3 lies at about x 0, y 2.
        const double theta = step * 30.0 * kDegree;
        return Place(static_cast<float>(radius * std::cos(theta)), static_cast<float>(radius * std::sin(theta)), z,
                     local, frame);
    };
    for (int step = 0; step < 12; ++step) {
        const CSpaceVertex bottom = rim(step, -half);
        const CSpaceVertex top = rim(step, half);
        DrawPhysicLine(bottom, top);
        DrawPhysicLine(bottom, bottomCentre);
        DrawPhysicLine(top, topCentre);
        DrawPhysicLine(bottom, rim(step + 1, -half));
        DrawPhysicLine(top, rim(step + 1, half));
    }
}

// Sets up the driver once, then draws for each object that passes the filters a cross at its
// centre and its physic shapes. Besides drawing, it updates the object's physic matrix and the
// matrices of its shapes.
void CEngine::DrawPhysicGeometry() {
    if (world == nullptr || driverTable == nullptr) return;
    DriverTable& d = *driverTable;
    CMatrix4 identity;
    identity.SetIdentity();
    // The lines arrive in world coordinates, so a world matrix left by earlier drawing would move
    // them a second time.
    if (d.SetWorldMatrix != nullptr) d.SetWorldMatrix(&identity);
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(kPhysicColour, kPhysicSize);
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        if (object->GetPatchNum() <= 0 || object->m_frameVisible == 0 || object->m_hidden != 0 ||
            object->m_frozen != 0 || !PassesMonopolisticTest(object) || !IsObjectTypeShown(object) ||
            object->m_physicsActive != 1) {
            continue;
        }
        const CSpaceVertex& c = object->m_centre;
        // Both depth switches are off for the cross, so that it stays visible inside the object's
        // own surfaces. Set per object, because the shapes of the previous one turned the first
        // switch on.
        if (d.SetDepthState != nullptr) d.SetDepthState(kOff, kOff, kCompareLess);
        auto at = [](float x, float y, float z) {
            CSpaceVertex p;
            p.Set(x, y, z);
            return p;
        };
        DrawPhysicLine(at(c.x, c.y - kCrossHalf, c.z), at(c.x, c.y + kCrossHalf, c.z));
        DrawPhysicLine(at(c.x - kCrossHalf, c.y, c.z), at(c.x + kCrossHalf, c.y, c.z));
        DrawPhysicLine(at(c.x, c.y, c.z - kCrossHalf), at(c.x, c.y, c.z + kCrossHalf));
        // The frame follows the object's centre before any shape uses it. The cross above needs no
        // matrix, as it is built from the centre itself.
        object->m_physicsMatrix.SetTranslation(c);
        if (d.SetDepthState != nullptr) d.SetDepthState(kOn, kOff, kCompareLess);
        // A count read from a file is held to the records the object has.
        int count = object->m_physicGeometryCount;
        // Only the upper end needs holding: with a count of 0 or less the loop does not run.
        if (count > CWJObject::kMaxPhysicGeometries) count = CWJObject::kMaxPhysicGeometries;
        for (int i = 0; i < count; ++i) {
            SPhysicGeometry* geometry = object->GetPhysicGeometry(i);
            if (geometry == nullptr) continue;
            // Rebuilt from the stored rotation and offset on each draw; without the reset the
            // turns would pile up from frame to frame.
            geometry->matrix.SetIdentity();
            CVector3 xAxis(1.0f, 0.0f, 0.0f);
            CVector3 yAxis(0.0f, 1.0f, 0.0f);
            CVector3 zAxis(0.0f, 0.0f, 1.0f);
            // Turns about x, then y, then z. Rotations do not commute, so another order would show
            // a different pose for the same three angles.
            geometry->matrix.RotateAboutAxis(&xAxis, geometry->rotation[0]);
            geometry->matrix.RotateAboutAxis(&yAxis, geometry->rotation[1]);
            geometry->matrix.RotateAboutAxis(&zAxis, geometry->rotation[2]);
            CSpaceVertex offset;
            offset.Set(geometry->offset[0], geometry->offset[1], geometry->offset[2]);
            // Set after the turns, so that they do not swing the offset round the origin.
            geometry->matrix.SetTranslation(offset);
            switch (geometry->kind) {
                case SPhysicGeometry::kSphere:
                    DrawPhysicSphere(geometry->sphereRadius, &geometry->matrix, &object->m_physicsMatrix);
                    break;
                case SPhysicGeometry::kBox:
                    DrawPhysicBox(geometry->boxWidth, geometry->boxHeight, geometry->boxLength, &geometry->matrix,
                                  &object->m_physicsMatrix);
                    break;
                case SPhysicGeometry::kCylinder:
                    DrawPhysicCylinder(geometry->cylinderRadius, geometry->cylinderLength, &geometry->matrix,
                                       &object->m_physicsMatrix);
                    break;
                // A shape of another kind draws nothing, and the loop goes on with the next.
                default:
                    break;
            }
        }
    }
}
