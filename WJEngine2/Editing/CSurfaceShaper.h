// Reshaping of generated terrain after its generator has built it: a pull of
// vertices towards (or away from) a vertical axis, random jitter, and a lift
// of a patch with a radial falloff. The class has no data; a caller makes
// one on its stack, calls an operation and lets it go.
//
// The object and patch forms touch only free vertices: a vertex whose masked
// byte is set in its polygons grid is neither measured nor moved (nor does
// it consume a random draw). Objects are walked patch by patch in index
// order, each through its main grid, vertices in index order. Null
// arguments, objects without patches, patches without a main grid and
// grids without vertices leave everything unchanged.
//
// The random draws come from Random01 / RandomSign (the MSVC sequence); the
// shaper never seeds.
#pragma once

class CMeshBuilder;
class CPatch;
class CSpaceVertex;
class CVector3;
class CWJObject;

class CSurfaceShaper {
public:
    CSurfaceShaper() = default;
    ~CSurfaceShaper() = default;

    // Moves every free vertex towards the line through the centre along the
    // axis (away from it when invert is set). The exponent is clamped to
    // 0..5 and the strength to 0..1. A vertex's weight is
    // Pow(1 - r² / D², exponent), r its offset along the axis and D the
    // largest distance of a free vertex from the centre, so vertices whose
    // offset reaches D stay. Only the axis's direction matters.
    void PullToAxis(CWJObject* object, const CVector3* axis, const CSpaceVertex* centre, int invert, float exponent,
                    float strength);
    // Each free vertex moves with the given probability: a test draw, then
    // for x, y and z a sign and a magnitude, adding sign × magnitude ×
    // amplitude × probability to the coordinate.
    void JitterObjectVertices(CWJObject* object, float amplitude, float probability);
    // The same jitter on every vertex of a mesh builder (no masking there).
    void JitterVertices(CMeshBuilder* builder, float amplitude, float probability);
    // Moves every free vertex of the patch's main grid by
    // lift × Pow(1 - d² / D², exponent), d its distance from the centre and
    // D the largest such distance: a dome whose farthest vertex stays.
    void LiftPatch(CPatch* patch, const CVector3* lift, const CSpaceVertex* centre, float exponent);
};
