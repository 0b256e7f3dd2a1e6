/*
 * Manages the heap memory a shader owns: each setter replaces one text through ReplaceEngineText
 * and logs when that reports failure, and the destructor frees both texts and the driver record.
 */
#include "WJEngine2/Engine/CShader.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"

CShader::~CShader() {
    EngineFree(m_name);
    EngineFree(m_fileName);
    EngineFree(m_driverShader);
    m_name = m_fileName = nullptr;
    m_driverShader = nullptr;
}

void CShader::SetName(const char* text) {
    if (!ReplaceEngineText(&m_name, text)) {
        LogLine("Error: CShader :: SetName() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
}

void CShader::SetFileName(const char* text) {
    if (!ReplaceEngineText(&m_fileName, text)) {
        LogLine("Error: CShader :: SetFileName() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
}
