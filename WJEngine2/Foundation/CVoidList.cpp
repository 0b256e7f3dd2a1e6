/*
 * Keeps the cached first node and count of a linked list in step with its links. AddNew and Remove
 * change the links first and then call Recount, which walks the list and hands the new total to
 * its nodes.
 */
#include "WJEngine2/Foundation/CVoidList.h"

CVoidList::CVoidList()
    : data(nullptr),
      value1(0),
      value2(0),
      value3(0),
      value4(0),
      byte1(0),
      byte2(0),
      m_storedCount(0),
      m_storedFirst(nullptr) {
    // Fills the cached first node and count, which the initialiser list leaves out.
    Recount();
}

int CVoidList::Recount() {
    m_cachedFirst = FindFirstNode();
    const int count = CountNodes();
    ForEachNode([count](CVoidList* node) { node->m_cachedCount = count; });
    return count;
}

CVoidList* CVoidList::AddNew() {
    CVoidList* node = AppendNewNode();
    if (node == nullptr) return nullptr;
    Recount();
    return node;
}

bool CVoidList::Remove(CVoidList* node) {
    // The search walks from the first node rather than trusting the cached
    // first, which is stale on nodes that a removal through another node did
    // not refresh.
    if (node == nullptr || m_cachedFirst == nullptr || !HasNode(node)) return false;
    // A surviving neighbour is picked while the node is still linked; null means it was the only
    // one.
    CVoidList* remaining = node->GetPrevNode() != nullptr ? node->GetPrevNode() : node->GetNextNode();
    UnlinkNode(node);
    // When this node removes itself, the recount has to run from a survivor.
    if (node != this) {
        Recount();
    } else if (remaining != nullptr) {
        remaining->Recount();
    }
    // This may destroy the object itself, so no member may be touched afterwards.
    delete node;
    return true;
}

void CVoidList::RefreshCache() {
    CVoidList* first = FindFirstNode();
    m_cachedFirst = first;
    m_storedFirst = first;
    // No counting happens here: the value passed on is only as current as this node's last cached
    // count.
    m_storedCount = m_cachedCount;
    const std::int32_t count = m_cachedCount;
    ForEachNode([first, count](CVoidList* node) {
        node->m_cachedFirst = first;
        node->m_storedFirst = first;
        node->m_cachedCount = count;
    });
}
