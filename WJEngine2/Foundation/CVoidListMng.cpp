/*
 * Keeps a linked list, its head pointer, an index array and a count in step. Adding and removing
 * change the list first and then rebuild the index through CalcVoidListNum, which trusts the count
 * cached in the nodes, so it has to run after the list has been recounted. Position reads and
 * payload searches use the index alone and never walk the links.
 */
#include "WJEngine2/Foundation/CVoidListMng.h"

#include "WJEngine2/Foundation/ErrorLog.h"

CVoidList* CVoidListMng::Add() {
    CVoidList* node = nullptr;
    if (m_head != nullptr) {
        node = m_head->AddNew();
        if (node == nullptr) return nullptr;
        m_head->RefreshCache();
    } else {
        node = new CVoidList;
        if (node == nullptr) return nullptr;
        m_head = node;
        m_head->RefreshCache();
    }
    CalcVoidListNum();
    return node;
}

// Picks the surviving head before the removal, because Remove frees the node. For A, B, C without
// A, the head moves to B and B removes A.
bool CVoidListMng::RemoveNode(CVoidList* node) {
    if (node == nullptr || m_head == nullptr || !m_head->HasNode(node)) return false;
    if (m_head->GetFirst() == m_head->GetLast()) {  // the only node
        m_head->Remove(node);
        m_head = nullptr;
        return true;
    }
    CVoidList* head = m_head->GetFirst();
    if (head == node) head = head->GetNextNode();
    head->Remove(node);
    head->RefreshCache();
    m_head = head;
    return true;
}

bool CVoidListMng::Remove(CVoidList* node) {
    if (!RemoveNode(node)) return false;
    CalcVoidListNum();
    return true;
}

// Until CalcVoidListNum runs, the index still holds the freed node's address and the count is the
// old one, so call it before any read by position.
bool CVoidListMng::RemoveWithoutIndex(CVoidList* node) { return RemoveNode(node); }

void CVoidListMng::RemoveAll() {
    if (m_head != nullptr) {
        m_head->ForEachNode([](CVoidList* node) { delete node; });
        m_head = nullptr;
    }
    m_index.Free();
    m_count = 0;
}

int CVoidListMng::CalcVoidListNum() {
    m_index.Free();
    m_count = 0;
    if (m_head == nullptr) return 0;
    CVoidList* first = m_head->GetFirst();
    const int count = first->GetCount();
    if (count <= 0) return 0;
    m_count = count;
    if (!m_index.Rebuild(first, count)) {
        LogLine("Error: CVoidListMng :: CalcVoidListNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    m_count = m_index.GetCount();
    return m_count;
}

CVoidList* CVoidListMng::GetAt(int index) const {
    if (m_head == nullptr || index < 0 || index >= m_count) return nullptr;
    return m_index.GetAt(index);
}

// A null argument matches the first node whose payload was never set, since new nodes start with
// null data.
CVoidList* CVoidListMng::FindByData(const void* data) const {
    for (int i = 0; i < m_index.GetCount(); ++i) {
        CVoidList* node = m_index.GetAt(i);
        if (node != nullptr && node->data == data) return node;
    }
    return nullptr;
}
