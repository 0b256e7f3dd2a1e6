// A list of CVoidList nodes reached through a head node, with an index array
// of the nodes (on the engine heap) rebuilt after each change, so that nodes
// are read by position in constant time.
#pragma once

#include "WJEngine2/Foundation/CVoidList.h"
#include "WJEngine2/Foundation/NodeList.h"

class CVoidListMng {
public:
    CVoidListMng() = default;
    // Frees the nodes (not their payloads) and the index array.
    ~CVoidListMng() { RemoveAll(); }
    CVoidListMng(const CVoidListMng&) = delete;
    CVoidListMng& operator=(const CVoidListMng&) = delete;

    // Appends a node (the first one becomes the head) and rebuilds the index;
    // null when the node cannot be allocated.
    CVoidList* Add();
    // Removes and frees a node (not its payload) and rebuilds the index. When
    // the head goes, the next node becomes the head; the last node leaves the
    // manager without a head. False for null or a node not in the list.
    bool Remove(CVoidList* node);
    // The same without rebuilding the index, for callers that rebuild once.
    bool RemoveWithoutIndex(CVoidList* node);
    // Frees every node and the index array.
    void RemoveAll();

    // Rebuilds the index array from the cached count of the list; returns the
    // count, 0 without a head. When the array cannot be allocated the failure
    // is logged and the manager has no index (GetAt gives null) while
    // GetCount already holds the new number, until the next rebuild.
    int CalcVoidListNum();

    CVoidList* GetHead() const { return m_head; }
    int GetCount() const { return m_count; }
    // Null without a head or an index array, or outside 0 .. count - 1.
    CVoidList* GetAt(int index) const;
    // The first node, in index order, whose payload is the pointer; null when none.
    CVoidList* FindByData(const void* data) const;

private:
    bool RemoveNode(CVoidList* node);

    CNodeIndex<CVoidList> m_index;
    int m_count = 0;
    CVoidList* m_head = nullptr;
};
