// A marked point of the track: a start position, a check point of a race, a
// point on the left or right path, or a free note, with a short and a long
// description and an optional colour. Markers are nodes of the world's
// marker list; every node keeps the list's first node and count. The marker
// owns both descriptions (engine heap).
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CColorRGBA.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CMarker : public CCachedListNode<CMarker> {
public:
    WJ_CLASS_HEAP(CMarker)

    // Bits of m_pathFlags.
    static constexpr std::int32_t kLeftPath = 1 << 0;   // "Left Path"
    static constexpr std::int32_t kRightPath = 1 << 1;  // "Right Path"

    CMarker() = default;
    ~CMarker();
    CMarker(const CMarker&) = delete;
    CMarker& operator=(const CMarker&) = delete;

    // List (any node answers for the whole list).
    CMarker* GetFirst() const { return FindFirstNode(); }
    CMarker* FindFirst() const { return FindFirstNode(); }
    CMarker* FindLast() const { return FindLastNode(); }
    int CalcMarkerNum() const { return CountNodes(); }
    int GetMarkerNum() const { return GetCachedCount(); }
    CMarker* GetMarker(int index) const { return GetCachedNodeAt(index); }
    // The remaining nodes are not refreshed.
    bool DeleteMarker(CMarker* marker) { return DeleteNode(marker); }
    CMarker* AddNew();
    void RefreshListCache() { RefreshNodes(); }

    const char* GetShortDescription() const { return m_shortDescription; }
    const char* GetLongDescription() const { return m_longDescription; }
    // A null or empty text leaves the marker without that description; a copy
    // that cannot be allocated is logged and leaves it without one too.
    void SetShortDescription(const char* text);
    void SetLongDescription(const char* text);
    CSpaceVertex* GetPosition() { return &m_position; }
    void SetPosition(const CSpaceVertex& point) { m_position = point; }
    CColorRGBA* GetColor() { return &m_color; }
    // Sets red, green and blue; alpha stays.
    void SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Mode 1: member when selected; mode 2: member; else not.
    void SetMonopolisticMode(std::int32_t mode);

    // Fields.
    CSpaceVertex m_position;
    char* m_shortDescription = nullptr;
    char* m_longDescription = nullptr;
    std::uint8_t m_colored = 0;
    CColorRGBA m_color{255, 255, 255, 255};
    std::uint8_t m_startPosition = 0;
    std::uint8_t m_checkPoint = 0;
    std::uint8_t m_raceNumber = 255;
    std::int32_t m_pathFlags = kLeftPath;
    std::uint64_t m_markerID = 0;
    std::uint8_t m_monopolistic = 0;
    std::uint8_t m_selected = 0;
};
