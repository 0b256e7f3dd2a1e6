// Re-knotting a patch's spline surface: the surface gets a new number of
// control points lying on the Bezier reading of its old net. The new shape is
// built completely in scratch surfaces and taken over in one step, so a
// failed allocation leaves the surface as it was.
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"

namespace {

constexpr int kMinKnots = 3;
constexpr int kMaxKnots = 254;

// Gives a scratch surface the evaluation settings of the source, the given
// type and shape, and room for nu x nv points. False when the points cannot
// be had.
bool ShapeLike(const CSplineSurface& source, std::uint8_t type, int nu, int nv, CSplineSurface* out) {
    out->surfaceType = type;
    out->samplesPerCellV = source.samplesPerCellV;
    out->samplesPerCellU = source.samplesPerCellU;
    out->steepness = source.steepness;
    out->order = source.order;
    out->nu = static_cast<std::uint8_t>(nu);
    out->nv = static_cast<std::uint8_t>(nv);
    return out->AllocateMemForControlPoints(nu * nv) != 0;
}

// The Bezier reading of the old net sampled at nu x nv parameters into
// samples (entry i x nv + j at the first parameter j / (nv - 1) and the second
// i / (nu - 1)). False when an allocation fails.
bool SampleBezierReading(const CSplineSurface& surface, int nu, int nv, CSpaceVertex* samples) {
    CSplineSurface* reading = new CSplineSurface;
    if (reading == nullptr) return false;
    bool ok = ShapeLike(surface, CSplineSurface::kBezier, surface.nu, surface.nv, reading);
    if (ok) {
        for (int i = 0; i < reading->GetPointNum(); ++i) {
            const CSpaceVertex* point = surface.GetControlPointByIndex(i);
            if (point != nullptr) *reading->GetControlPointByIndex(i) = *point;
        }
        ok = reading->PrepeareSplineSurfaceData_NURBS();
    }
    if (ok) {
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const float a = static_cast<float>(j) / static_cast<float>(nv - 1);
                const float b = static_cast<float>(i) / static_cast<float>(nu - 1);
                reading->GetSurfacePoint(a, b, &samples[i * nv + j]);
            }
        }
    }
    delete reading;
    return ok;
}

}  // namespace

void CEngine::SetNewKnotPointsNumToPatch(CPatch* patch, int nu, int nv) {
    if (patch == nullptr || patch->GetSplineSurface() == nullptr) return;
    if (nu < kMinKnots || nu > kMaxKnots || nv < kMinKnots || nv > kMaxKnots) return;
    CSplineSurface* surface = patch->GetSplineSurface();

    CSpaceVertex* samples = new CSpaceVertex[nu * nv];
    CSplineSurface* fresh = samples != nullptr ? new CSplineSurface : nullptr;
    bool ok = fresh != nullptr && SampleBezierReading(*surface, nu, nv, samples);
    ok = ok && ShapeLike(*surface, surface->surfaceType, nu, nv, fresh);
    if (ok) {
        for (int i = 0; i < nu * nv; ++i) *fresh->GetControlPointByIndex(i) = samples[i];
        ok = fresh->PrepeareSplineSurfaceData_NURBS();
    }
    if (ok) surface->TakeOverArrays(fresh);
    delete fresh;
    delete[] samples;
    if (!ok) WJ_LOG_FAILURE("Error: CEngine :: SetNewKnotPointsNumToPatch() = NULL ");
}
