#include "WJEngine2/Engine/CShader.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

bool ReplaceText(char** text, const char* source) {
    EngineFree(*text);
    *text = nullptr;
    if (source == nullptr) return true;
    const std::size_t length = std::strlen(source);
    char* copy = static_cast<char*>(EngineAlloc(length + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, source, length + 1);
    *text = copy;
    return true;
}

}  // namespace

CShader::~CShader() {
    EngineFree(m_name);
    EngineFree(m_fileName);
    EngineFree(m_driverShader);
    m_name = m_fileName = nullptr;
    m_driverShader = nullptr;
}

void CShader::SetName(const char* text) {
    if (!ReplaceText(&m_name, text)) {
        LogLine("Error: CShader :: SetName() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
}

void CShader::SetFileName(const char* text) {
    if (!ReplaceText(&m_fileName, text)) {
        LogLine("Error: CShader :: SetFileName() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
}
