#include "WJEngine2/Textures/TextureSetLists.h"

#include <charconv>
#include <cstring>
#include <system_error>

char* CopyTextToEngineHeap(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int ParseInt(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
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

void CopyTextBounded(char* out, std::size_t outSize, const char* text) {
    if (out == nullptr || outSize == 0) return;
    std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > outSize - 1) length = outSize - 1;
    if (length > 0) std::memcpy(out, text, length);
    out[length] = '\0';
}
