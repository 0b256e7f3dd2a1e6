#include "WJEngine2/Curves/CMarker.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"

namespace {

// Replaces *text by a copy of source; a null or empty source leaves no text.
// A marker may be given its own description back. False when the copy could
// not be allocated (the text is then absent).
bool ReplaceDescription(char** text, const char* source) {
    return ReplaceEngineText(text, source != nullptr && source[0] != '\0' ? source : nullptr);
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

void CMarker::SetColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    m_color.r = red;
    m_color.g = green;
    m_color.b = blue;
}

void CMarker::SetMonopolisticMode(std::int32_t mode) {
    if (mode == 1) {
        m_monopolistic = m_selected != 0 ? 1 : 0;
    } else {
        m_monopolistic = mode == 2 ? 1 : 0;
    }
}
