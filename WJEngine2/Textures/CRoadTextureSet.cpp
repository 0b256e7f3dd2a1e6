/*
 * Reads a road texture set from its text file and works out which texture and corner coordinates a
 * road polygon gets. Open takes lowered lines from CTextLineReader and turns them into names, a
 * texturing mode and parts with items, which GetRoadPolygonTexture later looks up by row and
 * column. The sets of a list also share one array of pointers for access by position. Whatever
 * adds or removes a set must end in GetRoadTextureSetNum, which frees the old array before it
 * stores a new one in each set.
 */
#include "WJEngine2/Textures/CRoadTextureSet.h"

#include <cstdio>
#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Textures/CRoadTexturePart.h"
#include "WJEngine2/Textures/CTextLineReader.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/Textures/TextureSetLists.h"

namespace {

// Line buffers must have the reader's full buffer size, because NextSettingLine is given no
// length.
constexpr std::size_t kLine = CTextLineReader::kBufferSize;

void LogOpenError(int line) {
    LogLine("Error: CRoadTextureSet :: Open()");
    LogPlace(__FILE__, line);
}

// "<keyword>, <value>": the value, trailing blanks included, or null.
const char* CommaValue(char* line, int keywordLength) {
    // The line is edited in place and the value is a pointer into the same buffer, so it lasts
    // only until the next line is read. With length 4, "name, abc" becomes ", abc" and then "abc".
    DeleteFromStart(line, keywordLength);
    TrimLeft(line);
    if (line[0] != ',') return nullptr;
    DeleteFromStart(line, 1);
    TrimLeft(line);
    return line;
}

bool AddItem(CRoadTexturePart* part, char* text) {
    CTextureNameItem* item = part->AddNewItem();
    if (item == nullptr) return false;
    TrimLeft(text);
    item->SetName(text);
    return true;
}

// "part<n> <texture>, ..., <texture>;": false when an allocation fails.
bool ReadPart(CRoadTextureSet* set, char* line) {
    DeleteFromStart(line, 4);
    char number[kLine];
    const int length = GetNumberText(line, number, sizeof number);
    DeleteFromStart(line, length);
    TrimLeft(line);
    CRoadTexturePart* part = set->AddNewPart();
    if (part == nullptr) return false;
    // A part written without digits gets the number 0.
    part->m_partNumber = length > 0 ? ParseInt(number) : 0;

    // Text after the semicolon is dropped. The last name has no comma behind it and is added only
    // when a semicolon closes it: "a, b;" gives a and b, while "a, b" gives a alone.
    const int semicolon = FindChar(line, ';');
    if (semicolon >= 0) line[semicolon] = '\0';
    char* rest = line;
    for (int comma = FindChar(rest, ','); comma >= 0; comma = FindChar(rest, ',')) {
        rest[comma] = '\0';
        if (!AddItem(part, rest)) return false;
        rest += comma + 1;
    }
    if (semicolon >= 0 && !AddItem(part, rest)) return false;
    return true;
}

}  // namespace

// Gives even a set that stands alone an index and a count, so the lookups work before it joins a
// list.
CRoadTextureSet::CRoadTextureSet() { GetRoadTextureSetNum(); }

CRoadTextureSet::~CRoadTextureSet() {
    EngineFree(m_name);
    EngineFree(m_toolName);
    // Must come before the unlinking, since it reaches the other holders of the index by walking
    // the list from this set.
    ForgetIndex();
    DeleteAllAtHead(m_parts);
    // The sets left behind must not keep this set as their first or in
    // their count.
    UnlinkNode(this);
    // Either neighbour will do, as the recount covers its whole list; the next one serves when
    // this set was the first.
    CRoadTextureSet* neighbour = GetPrevNode() != nullptr ? GetPrevNode() : GetNextNode();
    if (neighbour != nullptr) neighbour->GetRoadTextureSetNum();
}

// Sets of one list can hold different arrays for a while, for instance one built by a constructor.
// Each array found is cleared in every set that holds it before it is freed, so none is freed
// twice.
void CRoadTextureSet::ForgetIndex() {
    auto forget = [](CRoadTextureSet* first, CRoadTextureSet** index) {
        for (CRoadTextureSet* set = first; set != nullptr; set = set->GetNextNode()) {
            if (set->m_setIndex == index) set->m_setIndex = nullptr;
        }
    };
    CRoadTextureSet* first = FindFirstNode();
    for (CRoadTextureSet* set = first; set != nullptr; set = set->GetNextNode()) {
        if (CRoadTextureSet** index = set->m_setIndex) {
            forget(first, index);
            if (m_setIndex == index) m_setIndex = nullptr;
            EngineFree(index);
        }
    }
    // This set, when it has already left the list.
    if (m_setIndex != nullptr) {
        CRoadTextureSet** index = m_setIndex;
        m_setIndex = nullptr;
        EngineFree(index);
    }
}

int CRoadTextureSet::GetRoadTextureSetNum() {
    ForgetIndex();
    CRoadTextureSet* first = FindFirstNode();
    const int count = CountNodes();
    auto** index = static_cast<CRoadTextureSet**>(EngineAlloc(sizeof(CRoadTextureSet*) * count));
    // ForgetIndex has already cleared the old index, so after this failure GetRoadTextureSet
    // returns null until a later recount succeeds.
    if (index == nullptr) {
        LogLine("Error: CRoadTextureSet :: GetRoadTextureSetNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    int i = 0;
    for (CRoadTextureSet* set = first; set != nullptr; set = set->GetNextNode()) index[i++] = set;
    RefreshNodes();
    for (CRoadTextureSet* set = first; set != nullptr; set = set->GetNextNode()) set->m_setIndex = index;
    return count;
}

CRoadTextureSet* CRoadTextureSet::GetRoadTextureSet(int index) const {
    if (m_setIndex == nullptr || index < 0 || index >= GetCachedCount()) return nullptr;
    return m_setIndex[index];
}

CRoadTextureSet* CRoadTextureSet::AddNew() {
    CRoadTextureSet* set = AppendNewNode();
    // Brings the new set into the shared index and gives the older sets the new count.
    if (set != nullptr) GetRoadTextureSetNum();
    return set;
}

bool CRoadTextureSet::DeleteRoadTextureSet(CRoadTextureSet* set) {
    if (set == nullptr || !HasNode(set)) return false;
    // Compared before the deletion, because afterwards this object may be gone. In that case its
    // destructor has already had the remaining sets recounted.
    const bool self = set == this;
    DeleteNode(set);
    if (!self) GetRoadTextureSetNum();
    return true;
}

bool CRoadTextureSet::SetName(const char* text) {
    if (text == nullptr) return false;
    return ReplaceEngineText(&m_name, text);
}

bool CRoadTextureSet::SetToolName(const char* text) {
    if (text == nullptr) return false;
    return ReplaceEngineText(&m_toolName, text);
}

CRoadTexturePart* CRoadTextureSet::AddNewPart() { return CreateAtHead(m_parts); }

bool CRoadTextureSet::DeletePart(CRoadTexturePart* part) { return DeleteAtHead(m_parts, part); }

bool CRoadTextureSet::Open(const char* path) {
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    CTextLineReader lines(file);
    char line[kLine];
    bool ok = true;
    // Lines arrive in lower case, so the keywords are compared in lower case and the stored names
    // are lower case too.
    while (ok && lines.NextSettingLine(line)) {
        if (StartsWith(line, "name")) {
            if (const char* value = CommaValue(line, 4)) SetName(value);
        } else if (StartsWith(line, "tool")) {
            if (const char* value = CommaValue(line, 4)) SetToolName(value);
        } else if (StartsWith(line, "texturing")) {
            if (const char* value = CommaValue(line, 9)) {
                // A value that is neither word leaves the mode as it was.
                if (StartsWith(value, "whole")) m_texturing = kWhole;
                else if (StartsWith(value, "repeat")) m_texturing = kRepeat;
            }
        } else if (StartsWith(line, "part")) {
            if (!ReadPart(this, line)) {
                LogOpenError(__LINE__);
                ok = false;
            }
        }
    }
    // The reader only borrows the file, so it is closed here, also after a failed part.
    std::fclose(file);
    return ok;
}

void CRoadTextureSet::GetRoadPolygonTexture(int row, int column, int columns, int middleColumns, int edgeColumns,
                                            float edgeFraction, char* textureName, std::size_t nameSize, float* u,
                                            float* v) const {
    if (row < 0 || column < 0 || m_parts == nullptr) return;
    const int parts = m_parts->CalcPartNum();
    auto copyName = [textureName, nameSize](const CTextureNameItem* item) {
        if (item == nullptr || item->GetName() == nullptr || textureName == nullptr || nameSize == 0) return;
        CopyTextBounded(textureName, nameSize, item->GetName());
    };
    // Writes four corners, so u and v must each have room for four floats. The order is (u0, v1),
    // (u0, v0), (u1, v0), (u1, v1).
    auto corners = [u, v](float u0, float v0, float u1, float v1) {
        u[0] = u0;
        v[0] = v1;
        u[1] = u0;
        v[1] = v0;
        u[2] = u1;
        v[2] = v0;
        u[3] = u1;
        v[3] = v1;
    };

    if (m_texturing == kRepeat) {
        // Parts are picked by their position in the list, not by m_partNumber. With 3 parts, row 4
        // uses position 1; if that part has 2 items, column 5 uses item 1. Each polygon shows the
        // complete texture.
        const CRoadTexturePart* part = m_parts->GetPart(row % parts);
        const int items = part != nullptr && part->m_items != nullptr ? part->m_items->CalcItemNum() : 0;
        if (items > 0) copyName(part->m_items->GetItem(column % items));
        corners(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    if (m_texturing != kWhole) return;

    // One texture, the first item of the first part, spans the whole road width; here the number
    // of parts only sets how many rows share its height.
    const CRoadTexturePart* first = m_parts->GetPart(0);
    if (first != nullptr && first->m_items != nullptr) copyName(first->m_items->GetItem(0));
    const float o = 1.0f / static_cast<float>(parts);
    // With 4 parts, row 5 gives o = 0.25 and r = 0.25, so v runs from 0.5 to 0.75. Row 0 takes the
    // band that ends at v = 1.
    const float r = static_cast<float>(row % parts) * o;
    const float x = edgeFraction;
    float w = 0.0f;
    float h = 0.0f;
    // Here h is the u where the column starts and w its width. With fraction 0.1, 2 edge columns a
    // side and 4 middle ones, column 1 covers 0.05 to 0.1, column 3 covers 0.3 to 0.5 and column 7
    // covers 0.95 to 1.
    if (x > 0.0f) {
        if (column < edgeColumns && edgeColumns > 0) {
            w = x / static_cast<float>(edgeColumns);
            h = static_cast<float>(column) * w;
        } else if (column >= edgeColumns && column < columns - edgeColumns) {
            w = (1.0f - 2.0f * x) / static_cast<float>(middleColumns);
            h = x + static_cast<float>(column - edgeColumns) * w;
        } else {
            w = x / static_cast<float>(edgeColumns);
            h = (1.0f - x) + static_cast<float>(column - middleColumns - edgeColumns) * w;
        }
    } else {
        w = 1.0f / static_cast<float>(columns);
        h = static_cast<float>(column) * w;
    }
    corners(h, 1.0f - r - o, h + w, 1.0f - r);
}
