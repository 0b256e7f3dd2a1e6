#include "WJEngine2/Curves/CMarker.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

// Frees *text and stores a copy of source; false when the copy could not be
// allocated (the text is then absent).
bool ReplaceDescription(char** text, const char* source) {
    EngineFree(*text);
    *text = nullptr;
    if (source == nullptr || source[0] == '\0') return true;
    const std::size_t length = std::strlen(source);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, source, length + 1);
    *text = copy;
    return true;
}

}  // namespace

CMarker::~CMarker() {
    EngineFree(m_shortDescription);
    EngineFree(m_longDescription);
    m_shortDescription = m_longDescription = nullptr;
}

CMarker* CMarker::AddNew() {
    CMarker* marker = AppendNewNode();
    if (marker == nullptr) return nullptr;
    RefreshNodes();
    return marker;
}

void CMarker::SetShortDescription(const char* text) {
    if (!ReplaceDescription(&m_shortDescription, text)) {
        LogLine("Error: CMarker :: SetShortDescription()");
        LogPlace(__FILE__, __LINE__);
    }
}

void CMarker::SetLongDescription(const char* text) {
    if (!ReplaceDescription(&m_longDescription, text)) {
        LogLine("Error: CMarker :: SetLongDescription()");
        LogPlace(__FILE__, __LINE__);
    }
}

void CMarker::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        m_monopolistic = m_selected != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
}
