/*
 * Parses a material's text file into two growable work tables, one of tile textures and one of
 * configuration lines, and puts exact-size copies into the object once the whole file was read.
 * Each statement is taken apart by eating characters from the front of the line buffer, so the
 * small helpers have to be called in the order of the grammar. The item arrays of the
 * configuration entries are allocated once and change owner with the table that points to them.
 * The Find methods return pointers into the finished tables, which stay good until the next
 * successful Open replaces them or the object goes.
 */
#include "WJEngine2/Textures/CTextureMaterial.h"

#include <cstdio>
#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Textures/CTextLineReader.h"
#include "WJEngine2/Textures/TextureSetLists.h"

namespace {

constexpr std::size_t kLine = CTextLineReader::kBufferSize;

void LogOpenError(int line) {
    LogLine("Error: CTextureMaterial :: Open()");
    LogPlace(__FILE__, line);
}

// Removes the first character and gives its value as a digit (0 for any
// other character, and for an empty line).
int TakeDigit(char* line) {
    // The character is used up even when it is no digit: "12" gives 1 and then 2, while "x7" gives
    // 0 and then 7.
    const char c = line[0];
    if (c == '\0') return 0;
    DeleteFromStart(line, 1);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Removes the character when it is next, and the blanks after it.
bool Take(char* line, char c) {
    // A miss leaves the line untouched, so ReadConf can treat brackets, dash and commas as
    // optional and ignore the result.
    if (line[0] != c) return false;
    DeleteFromStart(line, 1);
    TrimLeft(line);
    return true;
}

// "<keyword> = <value>": the value, or null without "=".
char* EqualsValue(char* line, int keywordLength) {
    // With length 8, "widthnum = 12" shrinks to "= 12" and Take leaves "12". The result points
    // into the caller's buffer, so it lasts only until the next line is read.
    DeleteFromStart(line, keywordLength);
    TrimLeft(line);
    return Take(line, '=') ? line : nullptr;
}

// Growable tables the lines are read into; they start at the capacities the
// files are written for and double when full.
template <class T>
struct SWorkTable {
    // The table has no destructor: each way out of Open has to free the entries itself.
    T* entries = nullptr;
    int count = 0;
    int capacity = 0;

    bool Reserve(int initial) {
        entries = static_cast<T*>(EngineAlloc(sizeof(T) * initial));
        capacity = entries != nullptr ? initial : 0;
        return entries != nullptr;
    }
    // The next entry, zeroed; null when the table cannot grow.
    T* Next() {
        // A full table of 100 grows to 200, then 400. When the new block cannot be had, the old
        // entries and count stay as they are, so they can still be freed. Growth moves the
        // entries, so a pointer from an earlier call must not be kept.
        if (count == capacity) {
            T* grown = static_cast<T*>(EngineAlloc(sizeof(T) * capacity * 2));
            if (grown == nullptr) return nullptr;
            std::memcpy(grown, entries, sizeof(T) * count);
            EngineFree(entries);
            entries = grown;
            capacity *= 2;
        }
        T* entry = &entries[count++];
        std::memset(entry, 0, sizeof(T));
        return entry;
    }
    // An exact-size copy (null for no entries); false when it cannot be made.
    bool CopyExact(T** out) const {
        *out = nullptr;
        if (count == 0) return true;
        *out = static_cast<T*>(EngineAlloc(sizeof(T) * count));
        if (*out == nullptr) return false;
        // This copies bytes only. For configuration entries both tables then point to the same
        // item arrays, and just one of them may free those.
        std::memcpy(*out, entries, sizeof(T) * count);
        return true;
    }
};

void FreeConfItems(STextureMaterialConf* confs, int count) {
    // Frees the item arrays but not the table that holds the entries; that is left to the caller.
    for (int i = 0; i < count; ++i) {
        EngineFree(confs[i].items);
        confs[i].items = nullptr;
    }
}

// "sideconf"/"halfconf" after the keyword; false when the item array cannot
// be allocated.
bool ReadConf(STextureMaterialConf* conf, char* line, int kind) {
    TrimLeft(line);
    conf->first = TakeDigit(line);
    conf->second = TakeDigit(line);
    // The commas must be counted before the loop below eats them. "12 [3] - 45[6], 78" has one
    // comma, hence two items; a line without a list still gets one item of zeros.
    const int itemCount = CountChar(line, ',') + 1;
    conf->kind = kind;
    conf->third = 0;
    conf->itemCount = 0;
    conf->items = static_cast<STextureMaterialConfItem*>(EngineAlloc(sizeof(STextureMaterialConfItem) * itemCount));
    if (conf->items == nullptr) return false;
    TrimLeft(line);
    if (Take(line, '[')) conf->third = TakeDigit(line);
    TrimLeft(line);
    Take(line, ']');
    TrimLeft(line);
    Take(line, '-');
    // Each pass strips one item and its comma: "45[6], 78" gives {4, 5, 6} and leaves "78", which
    // gives {7, 8, 0}.
    for (int i = 0; i < itemCount; ++i) {
        STextureMaterialConfItem& item = conf->items[i];
        item = STextureMaterialConfItem{0, 0, 0};
        item.first = TakeDigit(line);
        item.second = TakeDigit(line);
        TrimLeft(line);
        if (Take(line, '[')) item.third = TakeDigit(line);
        TrimLeft(line);
        Take(line, ']');
        TrimLeft(line);
        Take(line, ',');
    }
    conf->itemCount = itemCount;
    return true;
}

}  // namespace

CTextureMaterial::~CTextureMaterial() {
    FreeTables();
    EngineFree(m_name);
}

void CTextureMaterial::FreeTables() {
    // The item arrays go first, because the only pointers to them are in the entries freed next.
    if (m_confEntries != nullptr) FreeConfItems(m_confEntries, m_confEntryCount);
    EngineFree(m_confEntries);
    EngineFree(m_textureEntries);
    m_confEntries = nullptr;
    m_textureEntries = nullptr;
    m_confEntryCount = 0;
    m_textureEntryCount = 0;
}

void CTextureMaterial::SetName(const char* text) {
    if (text == nullptr) return;
    if (!ReplaceEngineText(&m_name, text)) {
        LogLine("Error: CTextureMaterial :: SetName()");
        LogPlace(__FILE__, __LINE__);
    }
}

bool CTextureMaterial::Open(const char* path) {
    if (path == nullptr) return false;
    SWorkTable<STextureMaterialEntry> textures;
    SWorkTable<STextureMaterialConf> confs;
    auto freeWork = [&textures, &confs]() {
        FreeConfItems(confs.entries, confs.count);
        EngineFree(confs.entries);
        EngineFree(textures.entries);
        confs.entries = nullptr;
        textures.entries = nullptr;
        confs.count = 0;
        textures.count = 0;
    };
    if (!textures.Reserve(100) || !confs.Reserve(400)) {
        freeWork();
        LogOpenError(__LINE__);
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    // A file that does not open leaves the tables of an earlier read in place and logs nothing.
    if (file == nullptr) {
        freeWork();
        return false;
    }

    CTextLineReader lines(file);
    char line[kLine];
    bool ok = true;
    while (ok && lines.NextSettingLine(line)) {
        if (StartsWith(line, "name")) {
            if (char* value = EqualsValue(line, 4)) SetName(value);
        } else if (StartsWith(line, "type")) {
            if (char* value = EqualsValue(line, 4)) {
                // An unknown word keeps the type the object already had.
                if (IsEqualString(value, "normal")) m_type = kNormal;
                else if (IsEqualString(value, "alpha")) m_type = kAlpha;
                else if (IsEqualString(value, "bigtexture")) m_type = kBigTexture;
                else if (IsEqualString(value, "brush")) m_type = kBrush;
            }
        } else if (StartsWith(line, "widthnum")) {
            if (char* value = EqualsValue(line, 8)) m_widthCount = ParseInt(value);
        } else if (StartsWith(line, "heightnum")) {
            if (char* value = EqualsValue(line, 9)) m_heightCount = ParseInt(value);
        } else if (StartsWith(line, "texturefull") || StartsWith(line, "texturepartial")) {
            const bool full = StartsWith(line, "texturefull");
            STextureMaterialEntry* entry = textures.Next();
            if (entry == nullptr) {
                ok = false;
                break;
            }
            // 11 and 14 are the lengths of the two keywords. "texturefull 12 = wall" becomes "12 =
            // wall", which gives the numbers 1 and 2 and the name "wall".
            DeleteFromStart(line, full ? 11 : 14);
            TrimLeft(line);
            entry->first = TakeDigit(line);
            entry->second = TakeDigit(line);
            TrimLeft(line);
            if (Take(line, '=')) {
                CopyTextBounded(entry->textureName, sizeof entry->textureName, line);
            }
            // The mode belongs to the whole material, so the last texture line of the file decides
            // it.
            m_textureMode = full ? kFull : kPartial;
        } else if (StartsWith(line, "sideconf") || StartsWith(line, "halfconf")) {
            const int kind = StartsWith(line, "sideconf") ? 1 : 2;
            STextureMaterialConf* conf = confs.Next();
            if (conf == nullptr) {
                ok = false;
                break;
            }
            DeleteFromStart(line, 8);
            // The entry is already counted at this point, so freeWork also visits one whose item
            // array could not be made.
            if (!ReadConf(conf, line, kind)) ok = false;
        }
    }
    std::fclose(file);

    STextureMaterialEntry* textureArray = nullptr;
    STextureMaterialConf* confArray = nullptr;
    if (ok && textures.CopyExact(&textureArray) && confs.CopyExact(&confArray)) {
        // Each configuration entry gets its own exact-size item array (the
        // work table's arrays are already exact: hand them over).
        FreeTables();
        m_textureEntries = textureArray;
        m_textureEntryCount = textures.count;
        m_confEntries = confArray;
        m_confEntryCount = confs.count;
        // Only the outer array is freed. Its item pointers now belong to m_confEntries, so calling
        // freeWork here would leave the object with freed item arrays.
        EngineFree(confs.entries);
        EngineFree(textures.entries);
        return true;
    }
    EngineFree(textureArray);
    EngineFree(confArray);
    // No finished configuration table exists on this path, so the work table is still the one
    // owner of the item arrays. FreeTables then drops what an earlier read had left in the object.
    freeWork();
    FreeTables();
    LogOpenError(__LINE__);
    return false;
}

STextureMaterialEntry* CTextureMaterial::FindTextureEntry(int first, int second) const {
    for (int i = 0; m_textureEntries != nullptr && i < m_textureEntryCount; ++i) {
        if (m_textureEntries[i].first == first && m_textureEntries[i].second == second) return &m_textureEntries[i];
    }
    return nullptr;
}

STextureMaterialEntry* CTextureMaterial::FindTextureEntryByName(const char* name) const {
    if (name == nullptr) return nullptr;
    char wanted[260];
    // The wanted name is cut to the same 260 bytes as the stored names, and both sides are lowered
    // in local copies, so the table keeps its text.
    CopyTextBounded(wanted, sizeof wanted, name);
    ConvertToLower(wanted);
    for (int i = 0; m_textureEntries != nullptr && i < m_textureEntryCount; ++i) {
        char stored[sizeof m_textureEntries[i].textureName];
        std::memcpy(stored, m_textureEntries[i].textureName, sizeof stored);
        ConvertToLower(stored);
        if (IsEqualString(stored, wanted)) return &m_textureEntries[i];
    }
    return nullptr;
}

STextureMaterialConf* CTextureMaterial::FindConfEntry(int first, int second, int third) const {
    for (int i = 0; m_confEntries != nullptr && i < m_confEntryCount; ++i) {
        const STextureMaterialConf& conf = m_confEntries[i];
        // An entry without brackets has third 0, so asking for 0 finds those lines.
        if (conf.first == first && conf.second == second && conf.third == third) return &m_confEntries[i];
    }
    return nullptr;
}
