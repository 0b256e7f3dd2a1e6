// Objects for the engine's scene tests: a world object whose box is a cube
// of half size r about a centre, placed by the identity (or a translation).
#pragma once

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeDriver.h"

inline CWJObject* AddBox(CWorld& world, std::uint8_t type, CSpaceVertex centre, float r) {
    CWJObject* object = world.CreateNewWJObject();
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    object->m_objectType = type;
    object->m_centre = centre;
    object->m_boxMin.Set(centre.x - r, centre.y - r, centre.z - r);
    object->m_boxMax.Set(centre.x + r, centre.y + r, centre.z + r);
    object->m_boundingRadius = centre.Distance(object->m_boxMax);
    object->m_objectMatrix.SetIdentity();
    return object;
}

// A translation matrix.
inline CMatrix4 Translation(float x, float y, float z) {
    CMatrix4 m;
    m.SetIdentity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Allows every slot that an empty frame calls.
inline void ExpectFrameSlots(FakeDriver& fake) {
    fake.Expect(&DriverTable::ClearDefault).Expect(&DriverTable::Clear).Expect(&DriverTable::SetViewMatrix);
    fake.Expect(&DriverTable::SetProjectionMatrix).Expect(&DriverTable::SetWorldMatrix);
    fake.Expect(&DriverTable::GetBackBufferSize).Expect(&DriverTable::SetCullMode).Expect(&DriverTable::SetDepthState);
    fake.Expect(&DriverTable::SetAlphaBlend).Expect(&DriverTable::SetAlphaTest);
    fake.Expect(&DriverTable::SetDrawColourRGBA).Expect(&DriverTable::DrawText);
}
