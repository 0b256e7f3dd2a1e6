/*
 * Splits a byte stream into bounded lines, and on top of that skips comment lines and normalises
 * the rest for keyword matching.
 */
#include "WJEngine2/Textures/CTextLineReader.h"

#include <cstring>

#include "WJEngine2/Foundation/strutil.h"

bool CTextLineReader::NextLine(char* line) {
    line[0] = '\0';
    if (m_file == nullptr) return false;
    std::size_t length = 0;
    bool any = false;
    bool cut = false;
    for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file)) {
        any = true;
        if (c == '\n') {
            // In a cut line the last kept character is not the one before the line end, so a "\r"
            // there is text and stays.
            if (!cut && length > 0 && line[length - 1] == '\r') --length;
            line[length] = '\0';
            return true;
        }
        if (length < kMaxLine) {
            line[length++] = static_cast<char>(c);
        } else {
            cut = true;
        }
    }
    if (!cut && length > 0 && line[length - 1] == '\r') --length;
    line[length] = '\0';
    return any;
}

bool CTextLineReader::NextSettingLine(char* line) {
    while (NextLine(line)) {
        TrimLeft(line);
        ConvertToLower(line);
        if (std::strncmp(line, "//", 2) != 0) return true;
    }
    return false;
}
