// The list handling that the pre-world and its elements share: a list held
// through one head pointer (the pre-world's three lists, an element's lines,
// a spline's blocks). The head always designates the first node; an empty
// list has a null head. The node mechanics themselves are NodeList.h's.
#pragma once

#include "WJEngine2/Foundation/NodeList.h"

namespace preworld_list {

// With a head: appends a new node after the last one. Without: constructs a
// node that becomes the head. Null, with the list unchanged, when the node
// cannot be allocated.
template <class T>
T* CreateAtHead(T*& head) {
    if (head != nullptr) return head->AppendNewNode();
    T* node = new T;
    if (node == nullptr) return nullptr;
    head = node;
    return node;
}

// Deletes a node of the list and moves the head to the next node when the
// head itself goes (to null when the list becomes empty). False, with
// nothing changed, for a null node or a node that is not in this list.
template <class T>
bool DeleteAtHead(T*& head, T* node) {
    if (head == nullptr || node == nullptr || !head->HasNode(node)) return false;
    T* first = head->FindFirstNode();
    T* newHead = (first == node) ? node->GetNextNode() : first;
    CListNode<T>::UnlinkNode(node);
    delete node;
    head = newHead;
    return true;
}

// Deletes every node of the list, from the last to the first, and nulls the
// head.
template <class T>
void DeleteAllAtHead(T*& head) {
    if (head == nullptr) return;
    T* node = head->FindLastNode();
    while (node != nullptr) {
        T* previous = node->GetPrevNode();
        CListNode<T>::UnlinkNode(node);
        delete node;
        node = previous;
    }
    head = nullptr;
}

}  // namespace preworld_list
