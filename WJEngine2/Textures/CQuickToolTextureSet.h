// A quick-tool texture set: the textures a generating tool (the plateau
// generator, for one) puts on what it builds, read from a ".mtr" text file of
// the "QuickTools" folder. The world keeps the sets in a list.
//
// File format, one statement a line (leading blanks and case do not matter,
// "//" begins a comment, lines with other keywords are ignored):
//   name, <set name>
//   tool, <tool name>
//   part <n>, single(<rotation>), <texture>, <texture>(<rotation>), ..., <texture>;
//   part <n>, skin(<a>, <b>; <c>, <d>; <e>, <f>, <texture>;
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CQuickToolTexturePart;

class CQuickToolTextureSet : public CListNode<CQuickToolTextureSet> {
public:
    WJ_CLASS_HEAP(CQuickToolTextureSet)

    CQuickToolTextureSet() = default;
    // Deletes the parts, last first, and frees both names.
    ~CQuickToolTextureSet();

    // Replace the name or the tool name by a copy; false for a null text or
    // a failed copy.
    bool SetName(const char* text);
    bool SetToolName(const char* text);
    const char* GetName() const { return m_name; }
    const char* GetToolName() const { return m_toolName; }
    // Appends a part (the first one when the set has none); null on failure.
    CQuickToolTexturePart* AddNewPart();
    bool DeletePart(CQuickToolTexturePart* part);

    // Reads a ".mtr" file into the set (the parts are appended). False when
    // the file does not open, or when the reading stopped early: a "single"
    // rotation or a "skin" value, bracket or separator missing, or a part or
    // item that could not be allocated (logged). What was read stays.
    bool Open(const char* path);

    // The list of sets: first (walking the previous links), count, set at a
    // 0-based position (null outside), unlink-destroy-free of a set of this
    // list, a new set after the last (null on failure).
    CQuickToolTextureSet* GetFirstQuickToolTextureSet() { return FindFirstNode(); }
    int GetQuickToolTextureSetNum() const { return CountNodes(); }
    CQuickToolTextureSet* GetQuickToolTextureSet(int index) const { return GetNodeAt(index); }
    bool DeleteQuickToolTextureSet(CQuickToolTextureSet* set) { return DeleteNode(set); }
    CQuickToolTextureSet* AddNew() { return AppendNewNode(); }

    char* m_toolName = nullptr;
    char* m_name = nullptr;
    CQuickToolTexturePart* m_parts = nullptr;
};
