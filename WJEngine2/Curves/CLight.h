// One light of the world: a point or spot light with ambient, diffuse and
// specular colours, a radius, an optional corona drawn with a texture, a
// position and a direction. Lights are nodes of the world's light list;
// every node keeps the list's first node and count. The light owns its name
// and its corona texture name (engine heap).
#pragma once

#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/CColorRGBA.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CTexture;

class CLight : public CCachedListNode<CLight> {
public:
    WJ_CLASS_HEAP(CLight)

    CLight();
    ~CLight();
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;

    // List (any node answers for the whole list).
    CLight* GetFirst() const { return FindFirstNode(); }
    CLight* FindFirst() const { return FindFirstNode(); }
    CLight* FindLast() const { return FindLastNode(); }
    int CalcLightNum() const { return CountNodes(); }
    // The cached count of this node.
    int GetLightNum() const { return GetCachedCount(); }
    // Null when negative or not below this node's cached count.
    CLight* GetLight(int index) const { return GetCachedNodeAt(index); }
    // Unlinks, destroys and frees a light of this list; false for null or a
    // light not in the list. The remaining nodes are not refreshed.
    bool DeleteLight(CLight* light) { return DeleteNode(light); }
    // Appends a new light and refreshes every node; null when out of memory.
    CLight* AddNew();
    void RefreshListCache() { RefreshNodes(); }

    const char* GetName() const { return m_name; }
    // Replaces the name by a copy; null does nothing. A copy that cannot be
    // allocated leaves the name null.
    void SetName(const char* text);
    const char* GetTextureName() const { return m_textureName; }
    // Replaces the corona texture name by a copy; null does nothing.
    void SetTextureName(const char* text);
    // Stores the corona texture (not owned); a texture also gives its name to
    // the corona texture name. Null clears the texture and keeps the name.
    void SetTexture(CTexture* texture);
    CSpaceVertex* GetPosition() { return &m_position; }
    void SetPosition(const CSpaceVertex& point) { m_position = point; }
    // Mode 1: member when selected; mode 2: member; else not.
    void SetMonopolisticMode(std::int32_t mode);

    // Temporary editing. Mode 2 (from mode 1) keeps a copy of the position
    // and direction; mode 1 (from mode 2) restores them unless keep is set.
    // Any other mode, or the current one, does nothing.
    void SwitchToMode(std::int32_t requestedMode, std::uint8_t keep);

    // Fields.
    // 1 normal, 2 temporary editing (SwitchToMode).
    std::int32_t m_mode = 1;
    std::uint8_t m_realTimeLighting = 0;
    CColorRGBA m_ambient{0, 0, 0, 1};
    CColorRGBA m_diffuse{190, 190, 190, 1};
    CColorRGBA m_specular{0, 0, 0, 1};
    std::uint8_t m_disabled = 0;
    std::uint8_t m_globalLight = 0;
    std::uint8_t m_rayTrace = 0;
    std::uint8_t m_spotLight = 0;
    float m_radius = 5.0f;
    float m_spotAngle = 45.0f;
    std::uint8_t m_corona = 0;
    CTexture* m_coronaTexture = nullptr;
    char* m_textureName = nullptr;
    float m_coronaMinRadius = 10.0f;
    float m_coronaMaxRadius = 20.0f;
    char* m_name = nullptr;
    CSpaceVertex m_position;
    CSpaceVertex m_savedPosition;  // kept in mode 2
    CVector3 m_direction{0.0f, -1.0f, 0.0f};
    CVector3 m_savedDirection;  // kept in mode 2
    std::uint64_t m_lightID = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint8_t m_selected = 0;
};
