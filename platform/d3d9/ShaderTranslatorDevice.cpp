// The translator as the devices' shader hook, with the devices' attribute
// locations.
#include "platform/d3d9/ShaderTranslator.h"
#include "platform/d3d9/d3d9.h"

namespace shaderglsl {
namespace {

bool DeviceTranslator(wjd3d::ShaderStage stage, const DWORD* tokens, DWORD cubeSamplerMask, std::string* glsl,
                      std::string* error) {
    return Translate(stage == wjd3d::ShaderStage::Pixel, tokens, cubeSamplerMask, glsl, error);
}

int DeviceLocation(std::uint8_t usage, std::uint8_t usageIndex) { return wjd3d::AttributeLocation(usage, usageIndex); }

}  // namespace

void InstallForDevices() {
    SetAttributeLocationFunction(DeviceLocation);
    if (wjd3d::GetShaderTranslator() == nullptr) wjd3d::SetShaderTranslator(DeviceTranslator);
}

}  // namespace shaderglsl
