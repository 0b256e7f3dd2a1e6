// A texture material for the texture brush, read from a ".mat" text file of
// the "Materials" folder: a name, a type, the size of a grid of texture tiles,
// the texture of each tile keyed by two one-digit numbers, and configuration
// lines that attach a list of other tiles to a tile.
//
// File format, one statement a line (leading blanks and case do not matter,
// "//" begins a comment, lines with other keywords are ignored; a digit is
// one character, anything but a digit counting as 0):
//   name = <name>
//   type = normal | alpha | bigtexture | brush
//   widthnum = <n>            heightnum = <n>
//   texturefull <d><d> = <texture>        texturepartial <d><d> = <texture>
//   sideconf <d><d> [<d>] - <d><d>[<d>], <d><d>, ...     (halfconf the same)
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

struct STextureMaterialEntry {
    std::int32_t first;
    std::int32_t second;
    char textureName[260];  // lower case; empty when the line gave none
};

struct STextureMaterialConfItem {
    std::int32_t first;
    std::int32_t second;
    std::int32_t third;  // the digit in brackets after the item, 0 when absent
};

struct STextureMaterialConf {
    std::int32_t first;
    std::int32_t second;
    std::int32_t third;  // the digit in brackets before the list, 0 when absent
    std::int32_t kind;   // 1 "sideconf", 2 "halfconf"
    STextureMaterialConfItem* items;
    std::int32_t itemCount;
};

class CTextureMaterial : public CListNode<CTextureMaterial> {
public:
    WJ_CLASS_HEAP(CTextureMaterial)

    // Values of m_type.
    static constexpr std::int32_t kNormal = 1;
    static constexpr std::int32_t kAlpha = 2;
    static constexpr std::int32_t kBigTexture = 3;
    static constexpr std::int32_t kBrush = 4;
    // Values of m_textureMode.
    static constexpr std::int32_t kFull = 1;
    static constexpr std::int32_t kPartial = 2;

    CTextureMaterial() = default;
    ~CTextureMaterial();

    // A null text does nothing; otherwise the name becomes a copy of the text
    // (null, logged, when the copy cannot be allocated).
    void SetName(const char* text);
    const char* GetName() const { return m_name; }

    // Reads a ".mat" file, replacing the entry tables. False for a null path,
    // a file that does not open, or memory that runs out (logged; the
    // material is then left without entry tables). The name, type, texture
    // mode and grid size set by the lines read stay set.
    bool Open(const char* path);

    // The first texture entry with these numbers, or null.
    STextureMaterialEntry* FindTextureEntry(int first, int second) const;
    // The first texture entry whose name equals the given one without regard
    // to case, or null.
    STextureMaterialEntry* FindTextureEntryByName(const char* name) const;
    // The first configuration entry with these three numbers, or null.
    STextureMaterialConf* FindConfEntry(int first, int second, int third) const;

    // The list of materials: first (walking the previous links), count,
    // material at a 0-based position (null outside), unlink-destroy-free of a
    // material of this list, a new material after the last (null on failure).
    CTextureMaterial* GetFirstTextureMaterial() { return FindFirstNode(); }
    int GetTextureMaterialNum() const { return CountNodes(); }
    CTextureMaterial* GetTextureMaterial(int index) const { return GetNodeAt(index); }
    bool DeleteTextureMaterial(CTextureMaterial* material) { return DeleteNode(material); }
    CTextureMaterial* AddNew() { return AppendNewNode(); }

    STextureMaterialEntry* m_textureEntries = nullptr;
    std::int32_t m_textureEntryCount = 0;
    STextureMaterialConf* m_confEntries = nullptr;
    std::int32_t m_confEntryCount = 0;
    std::int32_t m_type = kNormal;
    std::int32_t m_textureMode = kFull;
    std::int32_t m_widthCount = 0;
    std::int32_t m_heightCount = 0;
    char* m_name = nullptr;

private:
    void FreeTables();
};
