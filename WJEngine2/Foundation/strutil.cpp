/*
 * Searches, edits, copies and tests zero-terminated byte strings, and builds the path and
 * number-text helpers on those same pieces. The search functions answer with a position counted
 * from the start of the text, or -1, and share one bounded comparison. The in-place edits shorten
 * the caller's buffer and return the new length. Most functions that fill a caller's buffer finish
 * in one copy step that takes the whole result or leaves an empty string. The path functions that
 * cut text work on a temporary engine-heap copy, released before they return.
 */
#include "WJEngine2/Foundation/strutil.h"

#include <cstring>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

// The signed cast makes bytes 128 to 255 negative, so they count as blank along with the control
// characters and the space. The terminator counts as blank too, so a scan has to test for it
// first.
bool IsBlank(char c) { return static_cast<signed char>(c) <= 32; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The loop stops at the set's own terminator, so '\0' is never a member and an empty set matches
// nothing.
bool InSet(const char* set, char c) {
    for (; *set != '\0'; ++set) {
        if (*set == c) return true;
    }
    return false;
}

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// Whether the whole pattern (length patternLength > 0) stands at position p.
bool MatchesAt(const char* text, int length, const char* pattern, int patternLength, int p) {
    // The length test comes first, so memcmp never reads beyond the end of the text.
    return p + patternLength <= length && std::memcmp(text + p, pattern, patternLength) == 0;
}

// Copies n bytes and a terminator into out when they fit; otherwise leaves the
// empty string there (when out has room for it) and gives false.
bool CopyOut(char* out, std::size_t outSize, const char* from, int n) {
    // Equality fails as well because the terminator needs a byte: 4 characters need an outSize of
    // at least 5.
    if (static_cast<std::size_t>(n) >= outSize) {
        if (outSize > 0) out[0] = '\0';
        return false;
    }
    // memmove, because the source may overlap the output buffer.
    std::memmove(out, from, static_cast<std::size_t>(n));
    out[n] = '\0';
    return true;
}

// The position of the '.' that begins the extension of the path's file name;
// -1 when the file name has none.
int ExtensionDot(const char* path) {
    const int dot = FindLast(path, ".");
    // A dot before the last slash belongs to a directory: in "a.b/c" the dot is at 1 and the slash
    // at 3, giving -1. With neither present, -1 > -1 is false and the result is again -1.
    return dot > FindLast(path, "/") ? dot : -1;
}

}  // namespace

void ConvertToLower(char* text) {
    if (text == nullptr) return;
    for (; *text != '\0'; ++text) {
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
    }
}

bool IsEqualString(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(a, b) == 0;
}

bool IsEqualByteString(const void* a, int lengthA, const void* b, int lengthB) {
    if (a == nullptr || b == nullptr) return false;
    // Only the low byte of each length counts, so lengths 256 and 0 are equal and no bytes are
    // compared.
    const int length = lengthA & 0xFF;
    if (length != (lengthB & 0xFF)) return false;
    return std::memcmp(a, b, static_cast<std::size_t>(length)) == 0;
}

int FindFirstFrom(const char* text, const char* pattern, int start) {
    if (text == nullptr || pattern == nullptr) return -1;
    const int length = Length(text);
    const int patternLength = Length(pattern);
    // An empty text ends here too, since a start of 0 is already not below its length.
    if (start < 0 || start >= length || patternLength == 0) return -1;
    for (int p = start; p < length; ++p) {
        if (MatchesAt(text, length, pattern, patternLength, p)) return p;
    }
    return -1;
}

int FindFirst(const char* text, const char* pattern) { return FindFirstFrom(text, pattern, 0); }

int FindLast(const char* text, const char* pattern) {
    if (text == nullptr || pattern == nullptr) return -1;
    const int length = Length(text);
    const int patternLength = Length(pattern);
    if (patternLength == 0) return -1;
    for (int p = length - 1; p >= 0; --p) {
        if (MatchesAt(text, length, pattern, patternLength, p)) return p;
    }
    return -1;
}

int CountOccurrencesFrom(const char* text, const char* pattern, int start) {
    if (text == nullptr || pattern == nullptr) return -1;
    const int length = Length(text);
    const int patternLength = Length(pattern);
    // A start outside the text or an empty pattern counts as 0; only null arguments give -1.
    if (start < 0 || start >= length || patternLength == 0) return 0;
    int count = 0;
    for (int p = start; p < length;) {
        if (MatchesAt(text, length, pattern, patternLength, p)) {
            ++count;
            p += patternLength + 1;
        } else {
            ++p;
        }
    }
    return count;
}

int CountOccurrences(const char* text, const char* pattern) { return CountOccurrencesFrom(text, pattern, 0); }

int FindChar(const char* text, char c) {
    if (text == nullptr) return -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] == c) return i;
    }
    return -1;
}

// Differs from FindChar only for null text, which gives 0, the same answer as a match on the first
// character.
int FindCharAlt(const char* text, char c) { return text == nullptr ? 0 : FindChar(text, c); }

int FindFirstOf(const char* text, const char* set) {
    if (text == nullptr || set == nullptr) return -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (InSet(set, text[i])) return i;
    }
    return -1;
}

int CountChar(const char* text, char c) {
    if (text == nullptr) return 0;
    int count = 0;
    for (; *text != '\0'; ++text) {
        if (*text == c) ++count;
    }
    return count;
}

int DeleteFromStart(char* text, int n) {
    if (text == nullptr) return -1;
    const int length = Length(text);
    if (n <= 0) return length;
    if (n >= length) {
        text[0] = '\0';
        return 0;
    }
    // The extra byte moves the terminator along with the remaining text.
    std::memmove(text, text + n, static_cast<std::size_t>(length - n) + 1);
    return length - n;
}

int DeleteFromEnd(char* text, int n) {
    if (text == nullptr) return -1;
    const int length = Length(text);
    if (n <= 0) return length;
    const int kept = n >= length ? 0 : length - n;
    text[kept] = '\0';
    return kept;
}

int TrimLeft(char* text) {
    if (text == nullptr) return -1;
    int blanks = 0;
    while (text[blanks] != '\0' && IsBlank(text[blanks])) ++blanks;
    return DeleteFromStart(text, blanks);
}

int RemoveSpaces(char* text) {
    if (text == nullptr) return -1;
    int kept = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        // The write index never passes the read index, so the text can be compacted in place.
        if (!IsBlank(text[i])) text[kept++] = text[i];
    }
    text[kept] = '\0';
    return kept;
}

int GetSubString(const char* text, char* out, std::size_t outSize, int index, int end) {
    if (text == nullptr || out == nullptr) return 0;
    const int length = Length(text);
    if (index < 0 || index >= length || index >= end) return 0;
    // The end is exclusive and is cut to the text length: "abcdef" with 2 and 4 gives "cd" and
    // returns 2, while an end of 99 gives "cdef". A rejected range returns earlier and leaves out
    // untouched.
    const int stop = end < length ? end : length;
    const int n = stop - index;
    return CopyOut(out, outSize, text + index, n) ? n : 0;
}

int GetNumberTextFrom(const char* text, char* out, std::size_t outSize, int start) {
    if (text == nullptr || out == nullptr) return 0;
    const int length = Length(text);
    if (start < 0 || start >= length) return 0;
    int p = start;
    if (text[p] == '-') ++p;
    while (IsDigit(text[p]) || text[p] == '.') ++p;
    // Returns the position just after the number, not its length, so a caller can go on from
    // there: "x=-1.5;" from 2 gives "-1.5" and returns 6.
    return CopyOut(out, outSize, text + start, p - start) ? p : 0;
}

int GetNumberText(const char* text, char* out, std::size_t outSize) {
    return GetNumberTextFrom(text, out, outSize, 0);
}

int CopyWhileAnyOf(const char* text, char* out, std::size_t outSize, const char* set) {
    if (text == nullptr || out == nullptr || set == nullptr) return 0;
    int n = 0;
    while (text[n] != '\0' && InSet(set, text[n])) ++n;
    // 0 means either that the first character is not in the set or that the result did not fit.
    return CopyOut(out, outSize, text, n) ? n : 0;
}

int CopyWithoutChars(const char* text, char* out, std::size_t outSize, const char* set) {
    if (text == nullptr || out == nullptr || set == nullptr) return 0;
    int n = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (!InSet(set, text[i])) ++n;
    }
    // The kept characters are counted beforehand so that a result that is too long is refused
    // before any of it is written.
    if (static_cast<std::size_t>(n) >= outSize) {
        if (outSize > 0) out[0] = '\0';
        return 0;
    }
    int copied = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (!InSet(set, text[i])) out[copied++] = text[i];
    }
    out[copied] = '\0';
    return copied;
}

// The copy belongs to the caller, who releases it with EngineFree. Null means null text or a
// failed allocation.
char* CopyTextToEngineHeap(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(EngineAlloc(bytes));
    if (copy != nullptr) std::memcpy(copy, text, bytes);
    return copy;
}

bool ReplaceEngineText(char** text, const char* source) {
    // Copying before freeing lets source point into the old text. The old text is released even
    // when the copy fails, leaving *text null and the result false; a null source clears the text
    // and counts as success.
    char* copy = CopyTextToEngineHeap(source);
    EngineFree(*text);
    *text = copy;
    return copy != nullptr || source == nullptr;
}

void CopyTextBounded(char* out, std::size_t outSize, const char* text) {
    if (out == nullptr || outSize == 0) return;
    std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // Cuts a long text instead of refusing it: "abcdef" into 4 bytes gives "abc". The subtraction
    // cannot wrap, because a size of 0 has already returned.
    if (length > outSize - 1) length = outSize - 1;
    if (length > 0) std::memmove(out, text, length);
    out[length] = '\0';
}

namespace {

// Not empty, only digits, '-' and (when allowed) '.', at most one '-' and only
// in first place, at most one '.'.
bool IsNumberString(const char* text, bool allowPoint) {
    if (text == nullptr || text[0] == '\0') return false;
    int points = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '-') {
            if (i != 0) return false;
        } else if (c == '.') {
            // The point counter advances only when points are allowed, and the second one ends the
            // test.
            if (!allowPoint || ++points > 1) return false;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsIntegerString(const char* text) { return IsNumberString(text, false); }

bool IsFloatString(const char* text) { return IsNumberString(text, true); }

int GetPathFrom(const char* path, char* out, std::size_t outSize) {
    if (path == nullptr || out == nullptr || path[0] == '\0') return 0;
    char* copy = CopyTextToEngineHeap(path);
    if (copy == nullptr) {
        LogLine("Error: GetPathFrom() ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    const int length = Length(copy);
    int result = 0;
    // A path ending in a slash is kept whole, slash included. Otherwise the text is cut before the
    // last slash: "a/b.txt" gives "a", and "/x" gives an empty string with result 1. Without a
    // slash the result is 0 and out is untouched. Empty paths returned earlier, so length - 1 is a
    // valid index.
    if (copy[length - 1] == '/') {
        result = CopyOut(out, outSize, copy, length) ? 1 : 0;
    } else {
        const int slash = FindLast(copy, "/");
        if (slash >= 0) {
            DeleteFromEnd(copy, length - slash);
            result = CopyOut(out, outSize, copy, slash) ? 1 : 0;
        }
    }
    EngineFree(copy);
    return result;
}

int GetFileName(const char* path, char* out, std::size_t outSize) {
    if (path == nullptr || out == nullptr) return 0;
    char* copy = CopyTextToEngineHeap(path);
    if (copy == nullptr) {
        LogLine("Error: GetFileName() ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    const int slash = FindLast(copy, "/");
    // Without a slash the whole path is the name. A path ending in a slash leaves an empty name,
    // which still counts as success if out has room for the terminator.
    const int length = slash >= 0 ? DeleteFromStart(copy, slash + 1) : Length(copy);
    const int result = CopyOut(out, outSize, copy, length) ? 1 : 0;
    EngineFree(copy);
    return result;
}

int RemoveFileExtension(const char* path, char* out, std::size_t outSize) {
    if (path == nullptr || out == nullptr) return 0;
    // A path with "//" is reduced to its file name first, on a copy: the
    // caller's text is never changed.
    char* name = nullptr;
    if (FindFirst(path, "//") >= 0) {
        // The file name is never longer than the path, so a buffer of the path's size always holds
        // it.
        const std::size_t bytes = std::strlen(path) + 1;
        name = static_cast<char*>(EngineAlloc(bytes));
        if (name == nullptr) return 0;
        if (GetFileName(path, name, bytes) == 0) {
            EngineFree(name);
            return 0;
        }
    }
    const char* work = name != nullptr ? name : path;
    const int dot = ExtensionDot(work);
    const int length = dot >= 0 ? dot : Length(work);
    const bool copied = CopyOut(out, outSize, work, length);
    EngineFree(name);
    // 1 only when an extension was removed: "dir/b.txt" gives "dir/b", and "a//b.txt" gives "b".
    // Without an extension out still receives the text, but the result is 0.
    return copied && dot >= 0 ? 1 : 0;
}
