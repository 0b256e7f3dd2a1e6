// The mechanics of the engine's intrusive node lists, written once.
//
// There is no list object: every element class is itself a node with previous
// and next links, a list is reached through any of its nodes, and its owner
// keeps one pointer to a node (null for an empty list). Nodes are owned by the
// list: deleting a node destroys it and gives it back to its class heap.
//
// A class becomes a node by deriving from one of the templates below with
// itself as the argument, and exposes the operations under its own names with
// thin wrappers (CPatch::GetPatch calls GetCachedNodeAt, ...):
//
//   CListNode<T>        previous and next links: first, last, count by
//                       walking, node at a position, append, unlink, delete.
//   CCachedListNode<T>  adds the list's count and first node, cached in every
//                       node and written by a refresh.
//   CNodeIndex<T>       an array of node pointers on the engine heap, rebuilt
//                       after a change, for access by position in constant
//                       time (kept by the list's owner, or by every node).
//
// An owner that keeps its list through one head pointer (the first node, null
// for an empty list) creates, joins, deletes and clears it with CreateAtHead,
// AppendListAtHead, DeleteAtHead and DeleteAllAtHead.
//
// Every look-up is bounded: a position outside the list, or a walk that ends
// early, gives null. Nothing here logs: each class writes its own failure line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

template <class T>
class CListNode {
public:
    T* GetPrevNode() const { return m_prevNode; }
    T* GetNextNode() const { return m_nextNode; }
    void SetPrevNode(T* node) { m_prevNode = node; }
    void SetNextNode(T* node) { m_nextNode = node; }

    // The node without a previous (next) link, reached from this one.
    T* FindFirstNode() const {
        T* node = Self();
        while (node->m_prevNode != nullptr) node = node->m_prevNode;
        return node;
    }
    T* FindLastNode() const {
        T* node = Self();
        while (node->m_nextNode != nullptr) node = node->m_nextNode;
        return node;
    }

    // Number of nodes, walking from the first node.
    int CountNodes() const {
        int count = 0;
        for (const T* node = FindFirstNode(); node != nullptr; node = node->m_nextNode) ++count;
        return count;
    }

    // The node at the 0-based position from the first node; null when the
    // index is negative or the list is shorter.
    T* GetNodeAt(int index) const {
        if (index < 0) return nullptr;
        T* node = FindFirstNode();
        while (node != nullptr && index-- > 0) node = node->m_nextNode;
        return node;
    }

    // True when the node is in this list (searched from the first node).
    bool HasNode(const T* node) const {
        if (node == nullptr) return false;
        for (const T* walk = FindFirstNode(); walk != nullptr; walk = walk->m_nextNode) {
            if (walk == node) return true;
        }
        return false;
    }

    template <class Fn>
    void ForEachNode(Fn&& fn) const {
        T* node = FindFirstNode();
        while (node != nullptr) {
            T* next = node->m_nextNode;
            fn(node);
            node = next;
        }
    }

    // Links a lone node after the last node of this list.
    void AppendNode(T* node) {
        T* last = FindLastNode();
        last->m_nextNode = node;
        node->m_prevNode = last;
        node->m_nextNode = nullptr;
    }

    // Constructs a node (on the class heap of T) and links it after the last
    // node; null, with the list unchanged, when it cannot be allocated.
    T* AppendNewNode() {
        T* node = new T;
        if (node == nullptr) return nullptr;
        AppendNode(node);
        return node;
    }

    // Joins the neighbours of a node of this list around it. The node keeps
    // its own links, so code that runs on it next (a destructor refreshing
    // the remaining list) still reaches the list through them.
    static void UnlinkNode(T* node) {
        if (node->m_prevNode != nullptr) node->m_prevNode->m_nextNode = node->m_nextNode;
        if (node->m_nextNode != nullptr) node->m_nextNode->m_prevNode = node->m_prevNode;
    }

    // Unlinks, destroys and frees a node of this list; false for null or for
    // a node that is not in the list. When the node is the one the call runs
    // on, the caller must not touch it afterwards.
    bool DeleteNode(T* node) {
        if (!HasNode(node)) return false;
        UnlinkNode(node);
        delete node;
        return true;
    }

protected:
    CListNode() = default;
    ~CListNode() = default;
    CListNode(const CListNode&) = delete;
    CListNode& operator=(const CListNode&) = delete;

    T* m_prevNode = nullptr;
    T* m_nextNode = nullptr;

private:
    T* Self() const { return const_cast<T*>(static_cast<const T*>(this)); }
};

template <class T>
class CCachedListNode : public CListNode<T> {
public:
    // The list's count and first node as last refreshed.
    std::int32_t GetCachedCount() const { return m_cachedCount; }
    T* GetCachedFirst() const { return m_cachedFirst; }

    // The node at the 0-based position from the first node; null when the
    // index is negative or not below the cached count, or the walk ends first.
    T* GetCachedNodeAt(int index) const {
        if (index < 0 || index >= m_cachedCount) return nullptr;
        return this->GetNodeAt(index);
    }

    // Walks the list and writes its first node and count into every node;
    // returns the count.
    int RefreshNodes() {
        T* first = this->FindFirstNode();
        const int count = this->CountNodes();
        for (T* node = first; node != nullptr; node = node->m_nextNode) {
            node->m_cachedFirst = first;
            node->m_cachedCount = count;
        }
        return count;
    }

    // Writes the first node (only) into every node.
    void RefreshFirstNodes() {
        T* first = this->FindFirstNode();
        for (T* node = first; node != nullptr; node = node->m_nextNode) node->m_cachedFirst = first;
    }

protected:
    CCachedListNode() = default;
    ~CCachedListNode() = default;

    std::int32_t m_cachedCount = 0;
    T* m_cachedFirst = nullptr;
};

// Node pointers in list order, on the engine heap.
template <class T>
class CNodeIndex {
public:
    CNodeIndex() = default;
    ~CNodeIndex() { Free(); }
    CNodeIndex(const CNodeIndex&) = delete;
    CNodeIndex& operator=(const CNodeIndex&) = delete;

    int GetCount() const { return m_count; }
    T** GetNodes() const { return m_nodes; }
    bool HasArray() const { return m_nodes != nullptr; }
    // Null without an array or outside 0 .. count - 1.
    T* GetAt(int index) const {
        if (m_nodes == nullptr || index < 0 || index >= m_count) return nullptr;
        return m_nodes[index];
    }

    void Free() {
        EngineFree(m_nodes);
        m_nodes = nullptr;
        m_count = 0;
    }

    // Frees the old array and, for a list and a positive count, fills a new
    // one with up to `count` nodes from `first` along the next links (fewer
    // when the list ends first). False when the array cannot be allocated:
    // then there is no array and the count is 0; the caller logs.
    bool Rebuild(T* first, int count) {
        Free();
        if (first == nullptr || count <= 0) return true;
        T** nodes = static_cast<T**>(EngineAlloc(sizeof(T*) * static_cast<std::size_t>(count)));
        if (nodes == nullptr) return false;
        int filled = 0;
        for (T* node = first; node != nullptr && filled < count; node = node->GetNextNode()) {
            nodes[filled++] = node;
        }
        m_nodes = nodes;
        m_count = filled;
        return true;
    }

    // Takes over `nodes`, an engine-heap array of `count` nodes in list
    // order, in place of the old array (freed).
    void Adopt(T** nodes, int count) {
        Free();
        m_nodes = nodes;
        m_count = nodes != nullptr && count > 0 ? count : 0;
    }

    // Rebuilds from the whole list that the node belongs to (null: empty).
    bool RebuildFromList(T* anyNode) {
        if (anyNode == nullptr) {
            Free();
            return true;
        }
        return Rebuild(anyNode->FindFirstNode(), anyNode->CountNodes());
    }

private:
    T** m_nodes = nullptr;
    int m_count = 0;
};

// ---- Lists held through a head pointer ---------------------------------------
// The head always designates the first node; an empty list has a null head.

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

// Links the nodes of `list` (a list of its own) after the last node of the
// list; a null head becomes `list`. Nothing for a null `list`.
template <class T>
void AppendListAtHead(T*& head, T* list) {
    if (list == nullptr) return;
    if (head == nullptr) {
        head = list;
        return;
    }
    T* last = head->FindLastNode();
    T* first = list->FindFirstNode();
    last->SetNextNode(first);
    first->SetPrevNode(last);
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
