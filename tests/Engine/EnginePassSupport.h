// An engine on the fake driver with a world of objects that each draw one
// render set, for the tests of the passes and their workers.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "WJEngine2/Engine/CShader.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/TempDir.h"

// An engine on the fake driver (no colour offsets) with a world whose objects each hold one patch
// with a main grid carrying a render set of the index given (a dummy the fake only
// passes on). The render sets are taken off the grids again before the world
// goes, so nothing reaches the driver's release.
struct PassWorld {
    FakeDriver fake;
    CEngine engine;
    SRenderSet sets[8] = {};
    std::vector<CPolygonsGrid*> grids;
    std::vector<int> indices;  // the render-set slot each grid was given

    PassWorld() {
        engine.world = new CWorld;
        engine.world->lightingOffsets = SWorldMaterial{};  // the tests add their own
        engine.driverTable = fake.Table();
        fake.Expect(&DriverTable::DrawVIBByMaterialKind, 12).Expect(&DriverTable::DrawVIBByMaterialKindShader, 7);
        fake.Expect(&DriverTable::SetWorldMatrix).Expect(&DriverTable::SetMaterial);
        fake.Expect(&DriverTable::SetVertexShaderConstant).Expect(&DriverTable::SetPixelShaderConstant);
    }
    ~PassWorld() {
        for (std::size_t i = 0; i < grids.size(); ++i) grids[i]->m_renderSets[indices[i]] = nullptr;
    }

    CWJObject* Add(int index, std::uint8_t type = CWJObject::kInserted) {
        CWJObject* object = AddBox(*engine.world, type, P(0, 0, 0), 1);
        CPatch* patch = object->AddNewPatch();
        CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
        grid->m_renderSets[index] = &sets[grids.size()];
        grids.push_back(grid);
        indices.push_back(index);
        object->m_shaderUsed[index] = 1;
        object->m_frameVisible = 1;
        return object;
    }
    void ExpectSceneSlots() { ::ExpectSceneSlots(fake); }

    // The pixel-shader model and float-target answers of the device.
    void SetDevice(int pixelShaderModel, int floatBlending = 1) {
        fake.Expect(&DriverTable::GetPixelShaderModel, pixelShaderModel);
        fake.Expect(&DriverTable::CheckFloatRenderTarget, floatBlending);
    }
    // Lists empty shader files of these names as the world's shaders.
    void ListShaders(const TempDir& dir, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const bool vertex = name.find(".vsh") != std::string::npos;
            EXPECT_TRUE(dir.Write((vertex ? "vs/" : "ps/") + name, ""));
        }
        dir.Write("vs/.keep", "");
        dir.Write("ps/.keep", "");
        engine.world->LoadVertexShaders(dir.File("vs").c_str());
        engine.world->LoadPixelShaders(dir.File("ps").c_str());
    }
    // The names of the shaders a slot bound, "null" for none.
    template <class SlotPointer>
    std::vector<std::string> Bound(SlotPointer DriverTable::*slot) const {
        std::vector<std::string> names;
        for (const FakeDriverCall& call : fake.CallsOf(slot)) {
            const CShader* shader = static_cast<const CShader*>(call.Ptr(0));
            names.push_back(shader != nullptr ? shader->GetName() : "null");
        }
        return names;
    }
    // The render sets drawn, as indices into sets.
    std::vector<int> Drawn() const {
        std::vector<int> drawn;
        for (const FakeDriverCall& call : fake.Calls()) {
            if (call.slot != FakeDriver::SlotIndex(&DriverTable::DrawVIBByMaterialKind) &&
                call.slot != FakeDriver::SlotIndex(&DriverTable::DrawVIBByMaterialKindShader)) {
                continue;
            }
            drawn.push_back(static_cast<int>(static_cast<const SRenderSet*>(call.Ptr(0)) - sets));
        }
        return drawn;
    }
};

