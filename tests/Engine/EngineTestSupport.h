// Helpers of the engine tests: cameras with a simple screen mapping, lines
// built from points, and the drawing calls of the fake driver in a form that
// compares whole.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CColorRGBA.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/SpacePoint.h"

// The top view at scale 1 with the world origin at pixel (400, 300) of an
// 800 x 600 viewport: the world point (x, y, z) shows at pixel (400 + x,
// 300 - z), whatever its height.
inline CCamera TopCamera() {
    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    camera.SetScaleX(1.0f);
    camera.SetScaleY(1.0f);
    camera.SetScreenOffset(400.0f, 300.0f);
    return camera;
}

// The same at the scale (pixels a unit): (x, y, z) shows at pixel
// (400 + scale x, 300 - scale z).
inline CCamera ScaledTopCamera(float scale) {
    CCamera camera = TopCamera();
    camera.SetScaleX(scale);
    camera.SetScaleY(scale);
    camera.SetScreenOffset(400.0f, 300.0f);  // rebuilds the mapping
    return camera;
}

// The world point of the top camera that shows at pixel (x, y), at height h.
inline CSpaceVertex AtPixel(float x, float y, float h = 0.0f) { return P(x - 400.0f, h, 300.0f - y); }

// A perspective camera (nothing is projected by the 3D drawing).
inline CCamera PerspectiveCamera() {
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    return camera;
}

// Looking along +z from the origin, 90-degree lenses, 800 x 600 pixels.
inline CCamera LookingAlongZ() {
    CCamera camera;
    camera.horizontalLensAngle = camera.verticalLensAngle = 90.0f * DegToRadF;
    const CVector3 direction(0, 0, 1);
    const CVector3 side(1, 0, 0);
    camera.SetOrientation(&direction, &side);
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    return camera;
}

// Appends the points to the line, sets its type and prepares it.
inline void FillLine(CLine* line, std::initializer_list<CSpaceVertex> points, int curveType = CLine::kPolyline) {
    for (const CSpaceVertex& p : points) line->AddNewPointFromVector(p);
    line->curveType = curveType;
    line->PrepeareSplineData();
}

inline std::vector<std::uint8_t> Selection(const CLine* line) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < line->GetPointNum(); ++i) bytes.push_back(line->IsPointSelected(i));
    return bytes;
}

inline void SelectPoints(CLine* line, std::initializer_list<std::uint8_t> bytes) {
    int i = 0;
    for (std::uint8_t b : bytes) line->SetPointSelected(i++, b);
}

// Positions compare whole (exactly) and print as their three coordinates.
inline bool operator==(const CSpaceVertex& a, const CSpaceVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline std::ostream& operator<<(std::ostream& out, const CSpaceVertex& p) {
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline Rgb RgbOf(const CColorRGBA& c) { return {c.r, c.g, c.b}; }

struct Line2D {
    int x1, y1, x2, y2;
    double size;
    Rgb colour;
    bool operator==(const Line2D&) const = default;
};
// Named "struct Point2D" below: the 2D modeller's header declares a function
// Point2D, which hides this type wherever both are seen.
struct Point2D {
    int x, y;
    double size;
    Rgb colour;
    bool operator==(const Point2D&) const = default;
};
struct Line3D {
    float x1, y1, z1, x2, y2, z2;
    double size;
    Rgb colour;
    bool operator==(const Line3D&) const = default;
};
struct Point3D {
    float x, y, z;
    double size;
    Rgb colour;
    bool operator==(const Point3D&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Line2D& l) {
    return out << "line2D(" << l.x1 << ", " << l.y1 << " -> " << l.x2 << ", " << l.y2 << " size " << l.size << " "
               << l.colour << ")";
}
inline std::ostream& operator<<(std::ostream& out, const struct Point2D& p) {
    return out << "point2D(" << p.x << ", " << p.y << " size " << p.size << " " << p.colour << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Line3D& l) {
    return out << "line3D(" << l.x1 << ", " << l.y1 << ", " << l.z1 << " -> " << l.x2 << ", " << l.y2 << ", "
               << l.z2 << " size " << l.size << " " << l.colour << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Point3D& p) {
    return out << "point3D(" << p.x << ", " << p.y << ", " << p.z << " size " << p.size << " " << p.colour << ")";
}

inline std::vector<Line2D> Lines2D(const FakeDriver& fake) {
    std::vector<Line2D> out;
    for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawLine2D)) {
        out.push_back({static_cast<int>(c.Int(0)), static_cast<int>(c.Int(1)), static_cast<int>(c.Int(2)),
                       static_cast<int>(c.Int(3)), c.Real(4),
                       {static_cast<int>(c.Int(5)), static_cast<int>(c.Int(6)), static_cast<int>(c.Int(7))}});
    }
    return out;
}
inline std::vector<struct Point2D> Points2D(const FakeDriver& fake) {
    std::vector<struct Point2D> out;
    for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawPoint2D)) {
        out.push_back({static_cast<int>(c.Int(0)), static_cast<int>(c.Int(1)), c.Real(2),
                       {static_cast<int>(c.Int(3)), static_cast<int>(c.Int(4)), static_cast<int>(c.Int(5))}});
    }
    return out;
}
inline std::vector<Line3D> Lines3D(const FakeDriver& fake) {
    std::vector<Line3D> out;
    for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawLine3D)) {
        out.push_back({static_cast<float>(c.Real(0)), static_cast<float>(c.Real(1)), static_cast<float>(c.Real(2)),
                       static_cast<float>(c.Real(3)), static_cast<float>(c.Real(4)), static_cast<float>(c.Real(5)),
                       c.Real(6),
                       {static_cast<int>(c.Int(7)), static_cast<int>(c.Int(8)), static_cast<int>(c.Int(9))}});
    }
    return out;
}
inline std::vector<Point3D> Points3D(const FakeDriver& fake) {
    std::vector<Point3D> out;
    for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawPoint3D)) {
        out.push_back({static_cast<float>(c.Real(0)), static_cast<float>(c.Real(1)), static_cast<float>(c.Real(2)),
                       c.Real(3),
                       {static_cast<int>(c.Int(4)), static_cast<int>(c.Int(5)), static_cast<int>(c.Int(6))}});
    }
    return out;
}

// The fake with the four immediate drawing slots expected.
inline void ExpectDrawing(FakeDriver& fake) {
    fake.Expect(&DriverTable::DrawLine2D)
        .Expect(&DriverTable::DrawPoint2D)
        .Expect(&DriverTable::DrawLine3D)
        .Expect(&DriverTable::DrawPoint3D);
}
