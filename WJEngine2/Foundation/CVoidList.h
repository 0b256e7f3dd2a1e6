// A node of a list of untyped pointers, managed by CVoidListMng. The payload
// belongs to the caller and is never freed by the list; the four values and
// two bytes are free for the caller (the texture material tool marks a node
// with value 1 and keeps a number of its payload in value 2).
//
// Every node caches the list's count and first node; the node that runs a
// refresh also keeps the stored copies.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CVoidList : public CCachedListNode<CVoidList> {
public:
    WJ_CLASS_HEAP(CVoidList)

    // All fields zero, then a recount: a one-node list (first = itself, count 1).
    CVoidList();

    CVoidList* GetFirst() const { return FindFirstNode(); }
    CVoidList* GetLast() const { return FindLastNode(); }
    CVoidList* GetCachedFirst() const { return m_cachedFirst; }
    std::int32_t GetCount() const { return m_cachedCount; }
    std::int32_t GetStoredCount() const { return m_storedCount; }
    CVoidList* GetStoredFirst() const { return m_storedFirst; }

    // Finds the first node by walking back from this one and keeps it as this
    // node's first; counts the list and writes the count into every node.
    int Recount();
    int Update() { return Recount(); }

    // Constructs a node on the class heap, links it after the last node and
    // recounts from this node; null when it cannot be allocated.
    CVoidList* AddNew();

    // Unlinks a node of this list, recounts the remaining nodes and frees the
    // node (not its payload). False for null or a node not in the list. When
    // the node is the one the call runs on, it is freed too.
    bool Remove(CVoidList* node);

    // Keeps the first node and this node's count as stored first and stored
    // count of this node, and writes first, stored first and this node's
    // count into every node.
    void RefreshCache();

    void* data;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t value3;
    std::int32_t value4;
    std::uint8_t byte1;
    std::uint8_t byte2;

private:
    std::int32_t m_storedCount;
    CVoidList* m_storedFirst;
};
