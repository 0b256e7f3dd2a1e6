/*
 * Manages one light's owned texts, its place in the light list and its temporary edit state. Both
 * text setters store heap copies that the destructor frees, and SetTexture feeds the texture name
 * through one of them. SwitchToMode saves only position and direction, so changes to other fields
 * survive a cancelled edit.
 */
#include "WJEngine2/Curves/CLight.h"

#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Textures/CTexture.h"

#include <cstring>

CLight::CLight() = default;

CLight::~CLight() {
    EngineFree(m_name);
    EngineFree(m_textureName);
    m_name = m_textureName = nullptr;
}

CLight* CLight::AddNew() {
    CLight* light = AppendNewNode();
    if (light == nullptr) return nullptr;
    // GetLight checks an index against the node's own cached count, so without this refresh older
    // nodes would not reach the new light.
    RefreshNodes();
    return light;
}

// A null text changes nothing; a copy that cannot be allocated leaves no
// text (a light may be given its own text back).
void CLight::SetName(const char* text) {
    if (text != nullptr) ReplaceEngineText(&m_name, text);
}

void CLight::SetTextureName(const char* text) {
    if (text != nullptr) ReplaceEngineText(&m_textureName, text);
}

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
