#include "tests/support/WorldFixtures.h"

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Gives the patch a flat polyline surface over the n x n square from (x, z)
// at the height, sampled into n x n quads. False when anything cannot be made.
bool MakeFlatPatch(CPatch* patch, int n, float x, float z, float height) {
    if (patch == nullptr) return false;
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) return false;
    surface->surfaceType = CSplineSurface::kPolyline;
    surface->nu = 2;
    surface->nv = 2;
    surface->AllocateMemForControlPoints(4);
    for (int u = 0; u < 2; ++u) {
        for (int v = 0; v < 2; ++v) {
            CSpaceVertex p;
            p.Set(x + static_cast<float>(v * n), height, z + static_cast<float>(u * n));
            surface->SetControlPoint(u, v, &p);
        }
    }
    patch->CreateNewPolygonsGrid(n, n, 0, 0, 0, 0);
    return patch->GetPolygonsGrid() != nullptr;
}

}  // namespace

CWJObject* AddFlatGridObject(CWorld& world, int n, float x, float z, float height) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    if (!MakeFlatPatch(object->AddNewPatch(), n, x, z, height)) return nullptr;
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

CWJObject* AddTemporaryPatchObject(CWorld& world, int originQuads, int temporaryQuads) {
    CWJObject* object = AddFlatGridObject(world, originQuads, 0.0f, 0.0f, 0.0f);
    if (object == nullptr) return nullptr;
    CPatch* temporary = object->AddNewPatch();
    if (!MakeFlatPatch(temporary, temporaryQuads, 0.0f, 0.0f, 0.0f)) return nullptr;
    temporary->SetTemporary(1);
    temporary->m_originPatch = object->GetPatch(0);
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

namespace {

// Gives the patch a 4 x 4 Bezier surface on the lattice of the square and
// samples it 8 x 8. False when anything cannot be made.
bool MakeBezierPatch(CPatch* patch, float x, float z, float size, float height, float bump) {
    if (patch == nullptr) return false;
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) return false;
    surface->surfaceType = CSplineSurface::kBezier;
    surface->nu = 4;
    surface->nv = 4;
    if (surface->AllocateMemForControlPoints(16) != 1) return false;
    for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 4; ++v) {
            const bool inner = u > 0 && u < 3 && v > 0 && v < 3;
            CSpaceVertex p;
            p.Set(x + size * static_cast<float>(v) / 3.0f, height + (inner ? bump : 0.0f),
                  z + size * static_cast<float>(u) / 3.0f);
            surface->SetControlPoint(u, v, &p);
        }
    }
    if (!surface->PrepeareSplineSurfaceData_NURBS()) return false;
    patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
    return patch->GetPolygonsGrid() != nullptr;
}

CWJObject* NewLandscape(CWorld& world) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    return object;
}

CWJObject* Finish(CWorld& world, CWJObject* object) {
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}

}  // namespace

CWJObject* AddSplinePatchObject(CWorld& world, float x, float z, float size, float height, float bump) {
    CWJObject* object = NewLandscape(world);
    if (object == nullptr || !MakeBezierPatch(object->AddNewPatch(), x, z, size, height, bump)) return nullptr;
    return Finish(world, object);
}

CWJObject* AddAdjacentPatchesObject(CWorld& world, float x, float z, float size, float height) {
    CWJObject* object = NewLandscape(world);
    if (object == nullptr) return nullptr;
    if (!MakeBezierPatch(object->AddNewPatch(), x, z, size, height, 0.0f)) return nullptr;
    if (!MakeBezierPatch(object->AddNewPatch(), x + size, z, size, height, 0.0f)) return nullptr;
    return Finish(world, object);
}

CWJObject* AddPlacedInstanceObject(CWorld& world, int n, float dx, float dy, float dz) {
    CWJObject* object = AddFlatGridObject(world, n, 0.0f, 0.0f, 0.0f);
    if (object == nullptr) return nullptr;
    CWJObjectRef* instance = object->AddNewRefWJObject();
    if (instance == nullptr) return nullptr;
    CSpaceVertex offset;
    offset.Set(dx, dy, dz);
    instance->m_matrix.SetIdentity();
    instance->m_matrix.SetTranslation(offset);
    return object;
}
