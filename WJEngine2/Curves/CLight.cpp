#include "WJEngine2/Curves/CLight.h"

#include "WJEngine2/Textures/CTexture.h"

#include <cstring>

namespace {

// Replaces *text by a copy of source (null source: nothing). The copy is made
// before the old text is freed, so a light may be given its own text back; a
// copy that cannot be allocated leaves the text null.
void ReplaceText(char** text, const char* source) {
    if (source == nullptr) return;
    const std::size_t length = std::strlen(source);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, source, length + 1);
    EngineFree(*text);
    *text = copy;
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

void CLight::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    if (requestedMode == 2 && m_mode != 2) {
        m_savedPosition = m_position;
        m_savedDirection = m_direction;
        m_mode = 2;
    } else if (requestedMode == 1 && m_mode != 1) {
        if (keep == 0) {
            m_position = m_savedPosition;
            m_direction = m_savedDirection;
        }
        m_mode = 1;
    }
}

void CLight::SetTexture(CTexture* texture) {
    m_coronaTexture = texture;
    if (texture != nullptr) SetTextureName(texture->GetName());
}
