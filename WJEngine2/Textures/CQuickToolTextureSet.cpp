/*
 * Parses a quick-tool texture set from a text file into a set name, a tool name and a list of
 * parts. Open picks a branch by each setting line's leading word; ReadPart adds a part and passes
 * the rest of its line to ReadSingleItems or ReadSkin. The helpers consume the one line buffer
 * from the front, so their calls must follow the order of the text. Some malformed lines are
 * skipped while others stop the file, and parts added before a stop stay in the set.
 */
#include "WJEngine2/Textures/CQuickToolTextureSet.h"

#include <cstdio>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CTextLineReader.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/Textures/TextureSetLists.h"

namespace {

constexpr std::size_t kLine = CTextLineReader::kBufferSize;

// What reading one line left for the rest of the file.
enum class ELineResult { kGoOn, kStop };

// The caller passes its own __LINE__, so the log shows where reading failed and not this helper.
void LogOpenError(int line) {
    LogLine("Error: CQuickToolTextureSet :: Open()");
    LogPlace(__FILE__, line);
}

// Removes the first character when it is `c` and the blanks after it.
bool Take(char* line, char c) {
    if (line[0] != c) return false;
    DeleteFromStart(line, 1);
    TrimLeft(line);
    return true;
}

// "<keyword>, <value>": the value, trailing blanks included, or null.
const char* CommaValue(char* line, int keywordLength) {
    // The value returned points into the line buffer, so it must be used before the next line is
    // read.
    DeleteFromStart(line, keywordLength);
    TrimLeft(line);
    return Take(line, ',') ? line : nullptr;
}

// A texture list after "single(<rotation>),": k commas give k + 1 items,
// the first k ending at a comma and the last at ";".
void ReadSingleItems(CQuickToolTexturePart* part, char* line, bool* complete) {
    // Counted before the loop consumes the line. With part rotation 45, "oak(90), pine;" has one
    // comma and gives two items: oak with its own 90 and pine with the inherited 45.
    const int commas = CountChar(line, ',');
    for (int i = 0; i <= commas; ++i) {
        CTextureNameItem* item = part->AddNewItem();
        if (item == nullptr) {
            LogOpenError(__LINE__);
            *complete = false;
            return;
        }
        item->m_rotation = part->m_rotation;
        TrimLeft(line);
        const int end = FindChar(line, i < commas ? ',' : ';');
        if (end < 0) continue;  // no separator: the item stays without a name
        char text[kLine] = {};
        GetSubString(line, text, sizeof text, 0, end);
        DeleteFromStart(line, end + 1);
        const int bracket = FindChar(text, '(');
        if (bracket < 0) {
            RemoveSpaces(text);
            item->SetName(text);
            continue;
        }
        // Ending the text at the bracket confines RemoveSpaces to the name, so in "oak (90)" the
        // digits stay where `after` expects them.
        text[bracket] = '\0';
        RemoveSpaces(text);
        if (text[0] == '\0') return;  // an empty name abandons the line
        item->SetName(text);
        char* after = text + bracket + 1;
        TrimLeft(after);
        char number[kLine];
        if (GetNumberText(after, number, sizeof number) == 0) return;  // no rotation: the line is abandoned
        item->m_rotation = ParseInt(number);
    }
}

// "skin(a, b; c, d; e, f, <texture>;".
ELineResult ReadSkin(CQuickToolTexturePart* part, char* line, bool* complete) {
    if (!Take(line, '(')) return ELineResult::kStop;
    static const char kSeparators[6] = {',', ';', ',', ';', ',', ','};
    // Each number must be followed by its own separator: "0, 0; 1, 1; 0.5, 2, bark;" fills m_skin
    // with 0, 0, 1, 1, 0.5, 2 and leaves "bark;" for the texture name. Values stored before a
    // failure stay in the part.
    for (int v = 0; v < 6; ++v) {
        char number[kLine];
        const int length = GetNumberText(line, number, sizeof number);
        if (length == 0) return ELineResult::kStop;
        part->m_skin[v] = ParseFloat(number);
        DeleteFromStart(line, length);
        TrimLeft(line);
        if (!Take(line, kSeparators[v])) return ELineResult::kStop;
    }
    const int end = FindChar(line, ';');
    if (end < 0) return ELineResult::kStop;
    line[end] = '\0';
    CTextureNameItem* item = part->AddNewItem();
    if (item == nullptr) {
        LogOpenError(__LINE__);
        *complete = false;
        return ELineResult::kStop;
    }
    item->m_rotation = part->m_rotation;
    item->SetName(line);
    return ELineResult::kGoOn;
}

ELineResult ReadPart(CQuickToolTextureSet* set, char* line, bool* complete) {
    const int comma = FindChar(line, ',');
    // A line without a comma gives a negative position and is skipped here too, before a part is
    // added.
    if (comma < 4) return ELineResult::kGoOn;
    CQuickToolTexturePart* part = set->AddNewPart();
    if (part == nullptr) {
        LogOpenError(__LINE__);
        *complete = false;
        return ELineResult::kStop;
    }
    char name[kLine] = {};
    // The name starts at the keyword itself, so "part 1, single(90), oak;" names the part "part1".
    GetSubString(line, name, sizeof name, 0, comma);
    RemoveSpaces(name);
    part->SetName(name);
    DeleteFromStart(line, comma + 1);
    TrimLeft(line);

    if (StartsWith(line, "single")) {
        part->m_kind = CQuickToolTexturePart::kSingle;
        DeleteFromStart(line, 6);
        TrimLeft(line);
        if (Take(line, '(')) {
            char number[kLine];
            if (GetNumberText(line, number, sizeof number) == 0) return ELineResult::kStop;
            part->m_rotation = ParseInt(number);
        }
        // The digits are still in the line here, so dropping everything through the next comma
        // turns "90), oak;" into " oak;". Without a comma the line is read as it stands.
        const int next = FindChar(line, ',');
        if (next >= 0) DeleteFromStart(line, next + 1);
        ReadSingleItems(part, line, complete);
        // Later lines are still read after a failed item allocation; `complete` already carries
        // that failure to the result of Open.
        return ELineResult::kGoOn;
    }
    if (StartsWith(line, "skin")) {
        part->m_kind = CQuickToolTexturePart::kSkin;
        DeleteFromStart(line, 4);
        TrimLeft(line);
        return ReadSkin(part, line, complete);
    }
    // A part of another kind stays in the list with m_kind 0.
    return ELineResult::kGoOn;
}

}  // namespace

CQuickToolTextureSet::~CQuickToolTextureSet() {
    DeleteAllAtHead(m_parts);
    EngineFree(m_toolName);
    EngineFree(m_name);
}

bool CQuickToolTextureSet::SetName(const char* text) {
    if (text == nullptr) return false;
    return ReplaceEngineText(&m_name, text);
}

bool CQuickToolTextureSet::SetToolName(const char* text) {
    if (text == nullptr) return false;
    return ReplaceEngineText(&m_toolName, text);
}

CQuickToolTexturePart* CQuickToolTextureSet::AddNewPart() { return CreateAtHead(m_parts); }

bool CQuickToolTextureSet::DeletePart(CQuickToolTexturePart* part) { return DeleteAtHead(m_parts, part); }

bool CQuickToolTextureSet::Open(const char* path) {
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    CTextLineReader lines(file);
    char line[kLine];
    bool complete = true;
    while (lines.NextSettingLine(line)) {
        ELineResult result = ELineResult::kGoOn;
        if (StartsWith(line, "name")) {
            if (const char* value = CommaValue(line, 4)) SetName(value);
        } else if (StartsWith(line, "tool")) {
            if (const char* value = CommaValue(line, 4)) SetToolName(value);
        } else if (StartsWith(line, "part")) {
            result = ReadPart(this, line, &complete);
        }
        if (result == ELineResult::kStop) {
            // Logged just when nothing earlier cleared `complete`, since the places that clear it
            // in the helpers write their own message.
            if (complete) LogOpenError(__LINE__);
            complete = false;
            break;
        }
    }
    std::fclose(file);
    return complete;
}
