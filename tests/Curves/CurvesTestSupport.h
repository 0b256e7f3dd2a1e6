// Helpers of the curve and surface tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

inline CSpaceVertex V(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// Compares each axis on its own, so the accepted region is a cube and not a sphere, with its
// border included. A NaN coordinate makes its comparison false and therefore fails the check.
inline ::testing::AssertionResult Near(const CSpaceVertex& p, const CSpaceVertex& q, float tolerance) {
    if (std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance &&
        std::fabs(p.z - q.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ") is not within "
                                         << tolerance << " of (" << q.x << ", " << q.y << ", " << q.z << ")";
}

inline ::testing::AssertionResult Near(const CVector3& p, const CVector3& q, float tolerance) {
    return Near(V(p.x, p.y, p.z), V(q.x, q.y, q.z), tolerance);
}

// Exact comparison without tolerance, meant for values that are stored and read back or computed
// without rounding. A NaN is never the same as itself here.
inline ::testing::AssertionResult Same(const CSpaceVertex& p, const CSpaceVertex& q) {
    if (p.x == q.x && p.y == q.y && p.z == q.z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ") differs from (" << q.x
                                         << ", " << q.y << ", " << q.z << ")";
}

// A prepared surface of the type with nu x nv control points point(u, v).
using SurfacePointFn = std::function<CSpaceVertex(int u, int v)>;
// The type and counts come first because SetControlPoint needs nv to find the index, and the
// preparation comes last because it works on the finished points. The counts are stored in one
// byte each, so nu and nv must not exceed 255. A failed ASSERT leaves only this helper; the
// calling test carries on.
inline void FillSurface(CSplineSurface& surface, std::uint8_t type, int nu, int nv, const SurfacePointFn& point) {
    surface.surfaceType = type;
    surface.nu = static_cast<std::uint8_t>(nu);
    surface.nv = static_cast<std::uint8_t>(nv);
    ASSERT_EQ(surface.AllocateMemForControlPoints(nu * nv), 1);
    for (int u = 0; u < nu; ++u) {
        for (int v = 0; v < nv; ++v) {
            const CSpaceVertex p = point(u, v);
            surface.SetControlPoint(u, v, &p);
        }
    }
    ASSERT_TRUE(surface.PrepeareSplineSurfaceData_NURBS());
}

inline bool IsFinite(const CSpaceVertex& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The error log in a temporary folder; the failure injection is switched off
// after each test.
class LoggedTest : public ::testing::Test {
protected:
    void TearDown() override { InjectAllocationFailure(-1); }
    std::string Log() const { return m_log.Lines(); }
    bool Logged(const std::string& line) const { return m_log.Has(line); }

private:
    // GoogleTest builds a new fixture for each test, so every test has its own capture.
    LogCapture m_log;
};
