// Free functions on zero-terminated 8-bit strings: case, comparison,
// searching and counting, cutting in place, pulling number text out, the
// numeric-text checks of the edit boxes, and the splitting of file paths.
//
// Positions are 0-based byte indices. A blank is a byte that is at most 32 when
// read as a signed 8-bit number: the control characters, the space and every
// byte from 0x80 to 0xFF. Nothing here depends on the locale.
//
// Functions that write into a caller's buffer take its size in bytes (the
// terminator included). A result that does not fit is never written in part:
// the buffer gets the empty string (when it has room for one) and the call
// returns its failure value (CopyTextBounded alone cuts the text). Functions that cut a text in place take a
// writable `char*`; the others never change their input.
#pragma once

#include <cstddef>

// Case and comparison.

// 'A' to 'Z' become 'a' to 'z' in place; other bytes stay; null does nothing.
void ConvertToLower(char* text);
// Same length and same bytes (case-sensitive); false when either is null.
bool IsEqualString(const char* a, const char* b);
// False for a null block or when the low 8 bits of the lengths differ;
// otherwise true when the first (lengthA mod 256) bytes are equal.
bool IsEqualByteString(const void* a, int lengthA, const void* b, int lengthB);

// Searching and counting. An empty pattern is never found.

// The first position p >= start where the whole pattern occurs; -1 when none,
// for a null string, or when start is negative or not below the text's length.
int FindFirstFrom(const char* text, const char* pattern, int start);
int FindFirst(const char* text, const char* pattern);
// The last position where the whole pattern occurs; -1 when none or for null.
int FindLast(const char* text, const char* pattern);
// Occurrences scanning from start; after an occurrence at p the scan resumes
// at p + pattern length + 1 (the byte right after an occurrence never starts
// the next one). 0 when start is outside the text; -1 for a null string.
int CountOccurrencesFrom(const char* text, const char* pattern, int start);
int CountOccurrences(const char* text, const char* pattern);
// The first position of c, -1 when absent; for a null text FindChar gives -1
// and FindCharAlt gives 0.
int FindChar(const char* text, char c);
int FindCharAlt(const char* text, char c);
// The first position whose byte is in the set; -1 when none or for null.
int FindFirstOf(const char* text, const char* set);
// Occurrences of c; 0 for a null text.
int CountChar(const char* text, char c);

// Cutting in place: each returns the new length, or -1 for a null text.

// Removes the first (last) n bytes, all of them when n exceeds the length;
// n of 0 or less removes nothing.
int DeleteFromStart(char* text, int n);
int DeleteFromEnd(char* text, int n);
// Removes the leading blanks.
int TrimLeft(char* text);
// Removes every blank anywhere in the text.
int RemoveSpaces(char* text);

// Copying parts.

// Copies the bytes from index up to (not including) end or the end of the
// text, whichever comes first; returns the number copied. 0 with out
// untouched for a null pointer, an index outside the text, or an index not
// below end.
int GetSubString(const char* text, char* out, std::size_t outSize, int index, int end);
// Copies the number text that begins at start: a '-' only as its first byte,
// then digits and '.' (any number of them), up to the first other byte;
// returns the position after it (start itself when no number stands there).
// 0 for a null pointer or a start outside the text.
int GetNumberTextFrom(const char* text, char* out, std::size_t outSize, int start);
int GetNumberText(const char* text, char* out, std::size_t outSize);
// Copies the leading bytes that are in the set; returns the number copied
// (0 for a null argument).
int CopyWhileAnyOf(const char* text, char* out, std::size_t outSize, const char* set);
// Copies the bytes that are not in the set; returns the number copied (0 for
// a null argument).
int CopyWithoutChars(const char* text, char* out, std::size_t outSize, const char* set);

// Numeric-text checks of the edit boxes. Not empty, only "-0123456789" (and
// '.' for a float), at most one '-' and only in first place, at most one '.'.
// No digit is required: "-", "." and "-." pass and read as 0. False for null.
bool IsIntegerString(const char* text);
bool IsFloatString(const char* text);

// Texts on the engine heap (EngineAlloc/EngineFree) and bounded copies.

// A copy of the text on the engine heap; null for a null text or when the
// copy cannot be allocated.
char* CopyTextToEngineHeap(const char* text);
// Replaces *text (a text on the engine heap, or null) by a copy of source; a
// null source leaves null. The copy is made before the old text is freed, so
// a text may be given itself back. False when the copy cannot be allocated:
// *text is then null.
bool ReplaceEngineText(char** text, const char* source);
// Copies at most outSize - 1 bytes of the text and a terminator (a longer
// text is cut); a null text copies as the empty text. Nothing for a null out
// or an outSize of 0.
void CopyTextBounded(char* out, std::size_t outSize, const char* text);

// File paths; the separator is '/'.

// A path that ends in '/' is copied unchanged; otherwise out = the part
// before the last '/'. 1 on success; 0 with out untouched when there is no
// '/', the path is empty or a pointer is null.
int GetPathFrom(const char* path, char* out, std::size_t outSize);
// out = everything after the last '/', or the whole path without one; 1, or
// 0 for a null pointer.
int GetFileName(const char* path, char* out, std::size_t outSize);
// out = the path (only its file name when it contains "//") cut before the
// last '.' of its file name; 1. 0 when the file name has no '.' (out then
// holds the whole path) or a pointer is null.
int RemoveFileExtension(const char* path, char* out, std::size_t outSize);
