// The fake driver in place of the driver library for the main frames a test
// makes, and the driver calls the views make of a world.
#pragma once

#include "render-driver/DriverBinding.h"
#include "tests/support/FakeDriver.h"

// The fake the frames bind while a test sets it (CMainFrame::SetDriverBinding
// with BindFake and UnbindFake); Initialize and Shutdown as the loader calls them.
inline FakeDriver* g_fake = nullptr;

inline bool BindFake(const char*, DriverBinding* binding) {
    binding->table = g_fake->Table();
    binding->table->Initialize();
    return true;
}

inline void UnbindFake(DriverBinding* binding) {
    if (binding->table != nullptr) binding->table->Shutdown();
    *binding = DriverBinding{};
}

// The driver's start and end, the views' frames, what the engine draws of an
// empty world, and its device resources (the HDR targets refused).
inline void ExpectEmptyWorldViews(FakeDriver& fake) {
    fake.Expect(&DriverTable::Initialize, 1)
        .Expect(&DriverTable::Shutdown, 1)
        .Expect(&DriverTable::CreateView, 0)
        .Expect(&DriverTable::DestroyView)
        .Expect(&DriverTable::ResetView)
        .Expect(&DriverTable::BeginScene)
        .Expect(&DriverTable::EndScene)
        .Expect(&DriverTable::Present);
    fake.Expect(&DriverTable::DrawPoint2D)
        .Expect(&DriverTable::DrawLine2D)
        .Expect(&DriverTable::DrawLine3DCurrentColour)
        .Expect(&DriverTable::DrawText)
        .Expect(&DriverTable::SetViewMatrix)
        .Expect(&DriverTable::SetProjectionMatrix)
        .Expect(&DriverTable::SetWorldMatrix)
        .Expect(&DriverTable::SetDrawColourRGBA)
        .Expect(&DriverTable::SetDrawColourAndSize)
        .Expect(&DriverTable::GetViewport)
        .Expect(&DriverTable::GetBackBufferSize)
        .Expect(&DriverTable::SetDepthState)
        .Expect(&DriverTable::SetCullMode)
        .Expect(&DriverTable::SetAlphaTest)
        .Expect(&DriverTable::SetAlphaBlend)
        .Expect(&DriverTable::ClearDefault)
        .Expect(&DriverTable::Clear)
        .Expect(&DriverTable::BeginDraw3D)
        .Expect(&DriverTable::ReleaseTexture)
        .Expect(&DriverTable::CreateMeshVIB)
        .Expect(&DriverTable::ReleaseMeshVIB)
        .Expect(&DriverTable::GetMeshVIBRecordSize)
        .Expect(&DriverTable::GetShaderRecordSize)
        .Expect(&DriverTable::CreateRenderTargetTexture)
        .Expect(&DriverTable::CreateRenderTargetCubeTexture)
        .Expect(&DriverTable::CreateDepthStencilSurface)
        .Expect(&DriverTable::CreateFormatRenderTarget);
}
