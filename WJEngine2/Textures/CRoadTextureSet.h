// A road texture set: numbered parts of texture names and a texturing mode,
// read from a ".rd" text file of the "RoadTools" folder. The road builder
// asks it for the texture and the texture coordinates of every road polygon.
//
// File format, one statement a line (leading blanks and case do not matter,
// "//" begins a comment, lines with other keywords are ignored):
//   name, <set name>
//   tool, <tool name>
//   texturing, whole | repeat
//   part<n> <texture>, <texture>, ..., <texture>;
//
// Every set of a list stores the list's count and first set, and the list
// shares one index of all its sets, rebuilt by GetRoadTextureSetNum. The
// index belongs to that list alone: the sets of two worlds never share it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CRoadTexturePart;

class CRoadTextureSet : public CCachedListNode<CRoadTextureSet> {
public:
    WJ_CLASS_HEAP(CRoadTextureSet)

    // Values of m_texturing.
    static constexpr std::uint8_t kWhole = 1;
    static constexpr std::uint8_t kRepeat = 2;

    // Texturing "whole", no names, no parts; then a recount of its list.
    CRoadTextureSet();
    // Frees both names and the list's index, deletes the parts, and leaves
    // the sets that remain in the list recounted.
    ~CRoadTextureSet();

    bool SetName(const char* text);
    bool SetToolName(const char* text);
    const char* GetName() const { return m_name; }
    const char* GetToolName() const { return m_toolName; }
    // Appends a part (the first one when the set has none); null on failure.
    CRoadTexturePart* AddNewPart();
    bool DeletePart(CRoadTexturePart* part);

    // Reads a ".rd" file into the set (the parts are appended). False when
    // the file does not open or a part or item cannot be allocated (logged).
    bool Open(const char* path);

    // The texture name (copied into textureName, at most nameSize bytes with
    // its terminator) and the four corner coordinates (u[i], v[i]) of the road
    // polygon in row `row` and column `column`, for a road of `columns`
    // columns of which `middleColumns` lie between `edgeColumns` edge columns
    // on each side, the edges taking `edgeFraction` of the texture width.
    // Nothing is written for a negative row or column or a set without parts.
    void GetRoadPolygonTexture(int row, int column, int columns, int middleColumns, int edgeColumns,
                               float edgeFraction, char* textureName, std::size_t nameSize, float* u,
                               float* v) const;

    // The list of sets. GetRoadTextureSetNum rebuilds the list's index and
    // stores the count and the first set in every set (0, logged, when the
    // index cannot be allocated); the others read what it stored.
    int GetRoadTextureSetNum();
    int GetRoadTextureSetCount() const { return GetCachedCount(); }
    // Null when the index is missing or the position is outside it.
    CRoadTextureSet* GetRoadTextureSet(int index) const;
    CRoadTextureSet* GetFirstRoadTextureSet() const { return GetCachedFirst(); }
    // A new set after the last, then a recount; null on failure.
    CRoadTextureSet* AddNew();
    // Unlinks, destroys and frees a set of this list (false for null or a
    // stranger) and recounts. When the set is this one, the caller must not
    // touch it afterwards.
    bool DeleteRoadTextureSet(CRoadTextureSet* set);

    std::uint8_t m_texturing = kWhole;
    char* m_toolName = nullptr;
    char* m_name = nullptr;
    CRoadTexturePart* m_parts = nullptr;

private:
    // Frees the list's index and clears it in every set of the list.
    void ForgetIndex();

    CRoadTextureSet** m_setIndex = nullptr;
};
