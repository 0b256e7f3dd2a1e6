#include "WJEngine2/Curves/CLight.h"

#include <cstring>

namespace {

void ReplaceText(char** text, const char* source) {
    if (source == nullptr) return;
    const std::size_t length = std::strlen(source);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    EngineFree(*text);
    *text = copy;
    if (copy != nullptr) std::memcpy(copy, source, length + 1);
}

}  // namespace

CLight::CLight() = default;

CLight::~CLight() {
    EngineFree(m_name);
    EngineFree(m_textureName);
    m_name = m_textureName = nullptr;
}

CLight* CLight::AddNew() {
    CLight* light = AppendNewNode();
    if (light == nullptr) return nullptr;
    RefreshNodes();
    return light;
}

void CLight::SetName(const char* text) { ReplaceText(&m_name, text); }

void CLight::SetTextureName(const char* text) { ReplaceText(&m_textureName, text); }

void CLight::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        m_monopolistic = m_selected != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
}
