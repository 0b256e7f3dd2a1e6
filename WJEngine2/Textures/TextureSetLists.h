// Helpers shared by the text-defined texture sets and texture materials: the
// operations on a record's pointer to the first node of a list it owns, and
// line helpers of the text readers.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"

// The part-list operations shared by texture-set records that keep a pointer
// to the first node of a list of T: append (making the first node when there
// is none) and delete (moving the pointer on when the first node goes).
template <class T>
T* AppendToList(T*& first) {
    if (first == nullptr) {
        first = new T;
        return first;
    }
    return first->AppendNewNode();
}

template <class T>
bool DeleteFromList(T*& first, T* node) {
    if (first == nullptr || node == nullptr || !first->HasNode(node)) return false;
    T* anchor = first->FindFirstNode();
    if (anchor == node) anchor = node->GetNextNode();
    if (anchor == nullptr) {
        delete node;
    } else {
        anchor->DeleteNode(node);
    }
    first = anchor;
    return true;
}

// Deletes every node of the list, last first.
template <class T>
void DeleteWholeList(T*& first) {
    T* node = first != nullptr ? first->FindLastNode() : nullptr;
    while (node != nullptr) {
        T* previous = node->GetPrevNode();
        delete node;
        node = previous;
    }
    first = nullptr;
}

// Line helpers of the text readers.

// True when the text begins with the prefix.
bool StartsWith(const char* text, const char* prefix);
// The integer value of the text's optional sign and leading digits, as atoi
// reads it (0 without digits or for a value outside int); independent of the
// locale.
int ParseInt(const char* text);
// The value of the leading number text ("-", digits and "."), as atof reads
// it (0 without a number); independent of the locale.
float ParseFloat(const char* text);
