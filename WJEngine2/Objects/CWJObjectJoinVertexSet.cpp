#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"

CWJObjectJoinVertexSet::CWJObjectJoinVertexSet() { std::memset(m_name, 0, sizeof m_name); }

CWJObjectJoinVertexSet::~CWJObjectJoinVertexSet() { FreeEntries(); }

void CWJObjectJoinVertexSet::FreeEntries() {
    delete[] m_entries;
    m_entries = nullptr;
    m_entryCount = 0;
}

bool CWJObjectJoinVertexSet::SetName(const char* text) {
    if (text == nullptr) return false;
    const std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(kMaxNameLength)) return false;
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, text, length);
    return true;
}

void CWJObjectJoinVertexSet::GetName(char* buffer) const {
    if (buffer == nullptr) return;
    std::memcpy(buffer, m_name, sizeof m_name);
}

bool CWJObjectJoinVertexSet::AllocateMem(int n) {
    FreeEntries();
    if (n <= 0) return true;
    m_entries = new CJoinVertexSet[static_cast<std::size_t>(n)];
    if (m_entries == nullptr) {
        LogLine("Error: CWJObjectJoinVertexSet :: AllocateMem( )");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    m_entryCount = n;
    return true;
}

bool CWJObjectJoinVertexSet::Copy(const CWJObjectJoinVertexSet* other) {
    if (other == nullptr || other == this) return true;
    std::memcpy(m_name, other->m_name, sizeof m_name);
    FreeEntries();
    if (other->m_entryCount <= 0) return true;
    m_entries = new CJoinVertexSet[static_cast<std::size_t>(other->m_entryCount)];
    bool ok = m_entries != nullptr;
    if (ok) {
        m_entryCount = other->m_entryCount;
        for (int i = 0; i < m_entryCount && ok; ++i) {
            m_entries[i].CopyFrom(&other->m_entries[i]);
            ok = m_entries[i].GetVertexNum() == other->m_entries[i].GetVertexNum();
        }
    }
    if (!ok) {
        FreeEntries();
        LogLine("Error: CWJObjectJoinVertexSet :: Copy( )");
        LogPlace(__FILE__, __LINE__);
    }
    return ok;
}

void CWJObjectJoinVertexSet::TakeFrom(CWJObjectJoinVertexSet* other) {
    if (other == nullptr || other == this) return;
    FreeEntries();
    std::memcpy(m_name, other->m_name, sizeof m_name);
    m_selected = other->m_selected;
    m_role = other->m_role;
    m_entries = other->m_entries;
    m_entryCount = other->m_entryCount;
    other->m_entries = nullptr;
    other->m_entryCount = 0;
}

CJoinVertexSet* CWJObjectJoinVertexSet::GetEntry(int i) const {
    if (m_entries == nullptr || i < 0 || i >= m_entryCount) return nullptr;
    return &m_entries[i];
}
