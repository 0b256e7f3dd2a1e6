/*
 * Walks, grows and shrinks the doubly linked chain of cut points. There is no separate list
 * object: counting, indexing and deleting first run back to the head through the previous links,
 * so whichever node a caller holds stands for the whole list. Null links mark both ends, and a
 * call takes time in proportion to the length.
 */
#include "WJEngine2/Tools/CDividerEdgeList.h"

CDividerEdgeList* CDividerEdgeList::GetFirstNode() {
    CDividerEdgeList* node = this;
    while (node->previous != nullptr) node = node->previous;
    return node;
}

CDividerEdgeList* CDividerEdgeList::GetLastNode() {
    CDividerEdgeList* node = this;
    while (node->next != nullptr) node = node->next;
    return node;
}

int CDividerEdgeList::GetNodeNum() {
    int count = 0;
    for (CDividerEdgeList* node = GetFirstNode(); node != nullptr; node = node->next) ++count;
    return count;
}

CDividerEdgeList* CDividerEdgeList::GetNode(int n) {
    if (n < 0) return nullptr;
    CDividerEdgeList* node = GetFirstNode();
    for (int i = 0; node != nullptr && i < n; ++i) node = node->next;
    return node;
}

CDividerEdgeList* CDividerEdgeList::AddNewNode() {
    CDividerEdgeList* node = new CDividerEdgeList;
    if (node == nullptr) return nullptr;
    CDividerEdgeList* last = GetLastNode();
    last->next = node;
    node->previous = last;
    return node;
}

bool CDividerEdgeList::DeleteNode(CDividerEdgeList* node) {
    if (node == nullptr) return false;
    // The walk proves that the node belongs to this list before any link changes. The node may be
    // the one the call was made on; that pointer is dead afterwards.
    CDividerEdgeList* walk = GetFirstNode();
    while (walk != nullptr && walk != node) walk = walk->next;
    if (walk == nullptr) return false;
    if (node->previous != nullptr) node->previous->next = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    delete node;
    return true;
}
