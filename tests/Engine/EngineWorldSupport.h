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
    // The view overlays: grid, axes and cursor glyphs, block outlines, light
    // sprites and scene-camera symbols.
    fake.Expect(&DriverTable::DrawLine2D).Expect(&DriverTable::DrawPoint2D).Expect(&DriverTable::GetViewport);
    fake.Expect(&DriverTable::SetDrawColour).Expect(&DriverTable::SetDrawColourAndSize).Expect(&DriverTable::BeginDraw3D);
    fake.Expect(&DriverTable::DrawPolygon2D).Expect(&DriverTable::DrawPolygon3D);
    fake.Expect(&DriverTable::DrawLine2DCurrentColour).Expect(&DriverTable::DrawLine3DCurrentColour);
    fake.Expect(&DriverTable::DrawPoint3DCurrentColour).Expect(&DriverTable::DrawTexturedQuad2D);
    fake.Expect(&DriverTable::SetTextureFilter).Expect(&DriverTable::EndDraw3D);
    // The colour passes of the control nets, which start even with no net.
    fake.Expect(&DriverTable::BeginDraw3D).Expect(&DriverTable::SetDrawColourAndSize);
}

// Allows every slot the passes, the sky box, the sun and the scene sequence
// call (the device answers 0 where it is asked).
inline void ExpectSceneSlots(FakeDriver& fake) {
    auto expect = [&fake](auto slot) { fake.Expect(slot); };
    // The scene's own overlays close their 3D runs.
    expect(&DriverTable::EndDraw3D);
    expect(&DriverTable::SetAlphaBlend);
    expect(&DriverTable::SetAlphaTest);
    expect(&DriverTable::SetCullMode);
    expect(&DriverTable::SetTextureAddress);
    expect(&DriverTable::SetVertexShader);
    expect(&DriverTable::SetPixelShader);
    expect(&DriverTable::SetMaterialKindStages);
    expect(&DriverTable::SetMaterialKindFVF);
    expect(&DriverTable::SetDepthState);
    expect(&DriverTable::SetFog);
    expect(&DriverTable::EnableLighting);
    expect(&DriverTable::SetLight);
    expect(&DriverTable::EnableLight);
    expect(&DriverTable::DrawTexturedTriangle);
    expect(&DriverTable::EnableClipPlane);
    expect(&DriverTable::SetClipPlane);
    expect(&DriverTable::SetFillMode);
    expect(&DriverTable::SetTextureFilter);
    expect(&DriverTable::ResetTextureCache);
    expect(&DriverTable::SetShaderModelLimit);
    expect(&DriverTable::PushRenderTarget);
    expect(&DriverTable::PopRenderTarget);
    expect(&DriverTable::PushDepthStencil);
    expect(&DriverTable::PopDepthStencil);
    expect(&DriverTable::BeginScene);
    expect(&DriverTable::EndScene);
    expect(&DriverTable::Clear);
    expect(&DriverTable::BeginDraw3D);
    expect(&DriverTable::SetDrawColourAndSize);
    expect(&DriverTable::DrawLine3DCurrentColour);
    expect(&DriverTable::DrawIndexedVIB);
    expect(&DriverTable::GetPixelShaderModel);
    expect(&DriverTable::CheckFloatRenderTarget);
    expect(&DriverTable::SetMaterial);
    expect(&DriverTable::DrawVIBByMaterialKind);
    expect(&DriverTable::DrawVIBByMaterialKindShader);
    expect(&DriverTable::SetVertexShaderConstant);
    expect(&DriverTable::SetPixelShaderConstant);
    expect(&DriverTable::SetWorldMatrix);
}
