/*
 * Tests prefixes and reads numbers for the text readers, giving 0 for a null or unreadable number
 * instead of an error.
 */
#include "WJEngine2/Textures/TextureSetLists.h"

#include <charconv>
#include <cstring>
#include <system_error>

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int ParseInt(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    // from_chars takes a minus but neither leading white space nor a plus, so both are skipped
    // first: " +12" gives 12.
    if (*text == '+') ++text;
    int value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0;
}

float ParseFloat(const char* text) {
    if (text == nullptr) return 0.0f;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    if (*text == '+') ++text;
    float value = 0.0f;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0.0f;
}
