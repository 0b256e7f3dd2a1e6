#include "tests/support/WorldFixtures.h"

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

CWJObject* AddFlatGridObject(CWorld& world, int n, float x, float z, float height) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return nullptr;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    CPatch* patch = object->AddNewPatch();
    if (patch == nullptr) return nullptr;
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) return nullptr;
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
    object->CalcPatchNum();
    object->CalcGeometry();
    world.CalcWJObjectNum();
    return object;
}
