// A further instance of an object's geometry: the object's patches drawn
// again with the reference's own matrix. The object itself is instance 0
// (its object matrix); its references are instances 1 to n, in list order.
//
// References are nodes of a list owned by their object; every node keeps the
// list's count and first node. They live on the class heap of CWJObjectRef.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CWJObjectRef : public CCachedListNode<CWJObjectRef> {
public:
    WJ_CLASS_HEAP(CWJObjectRef)

    // Identity matrices, mode 1, level of detail -1; a lone node counts 1
    // and is its own first node.
    CWJObjectRef();
    // Unless the no-refresh mark is set, recounts the list through the
    // node's remaining links (the node is unlinked by then).
    ~CWJObjectRef();
    CWJObjectRef(const CWJObjectRef&) = delete;
    CWJObjectRef& operator=(const CWJObjectRef&) = delete;

    // ---- The list (any node answers for the whole list) --------------------
    CWJObjectRef* GetFirstRefWJObject() const { return GetCachedFirst(); }
    int GetRefWJObjectNum() const { return GetCachedCount(); }
    CWJObjectRef* FindFirstRefWJObject() const { return FindFirstNode(); }
    CWJObjectRef* FindLastRefWJObject() const { return FindLastNode(); }
    CWJObjectRef* GetNextRefWJObject() const { return GetNextNode(); }
    // Reference i from the first node; null when negative or not below the
    // count.
    CWJObjectRef* GetRefWJObject(int index) const { return GetCachedNodeAt(index); }
    // Links a new reference after the last node and recounts; null when it
    // cannot be allocated.
    CWJObjectRef* AddNewRefWJObject();
    // Unlinks, destroys and frees a reference of this list and recounts the
    // rest; false for null or a stranger. When the node is the one the call
    // runs on, the caller must not touch it afterwards.
    bool DeleteRefWJObject(CWJObjectRef* reference);
    // Counts the list and stores count and first node in every node; 0.
    int RecountRefWJObjects();
    // Stores the first node and the count in every node, both copies.
    void RefreshRefWJObjectList();

    // ---- Transforms --------------------------------------------------------
    // Identity, rotated about x, then y, then z (degrees, each acting after
    // the previous), the rotation scaled, the translation = position.
    void SetMatrix(float scale, float xDegrees, float yDegrees, float zDegrees, const CSpaceVertex& position);
    // As SetMatrix with one more rotation after the three axis rotations:
    // the one that turns direction a onto direction b.
    void SetMatrixAligned(float scale, float xDegrees, float yDegrees, float zDegrees, const CSpaceVertex& position,
                          const CVector3& a, const CVector3& b);
    // Mode 2 saves the matrix; mode 1 restores it unless keep is set. A
    // request for the current mode, or any other mode, does nothing.
    CWJObjectRef* SwitchToMode(std::int32_t mode, std::uint8_t keep);

    // ---- Fields ------------------------------------------------------------
    std::int32_t m_listCountCopy = 0;
    CWJObjectRef* m_listFirstCopy = nullptr;
    std::uint8_t m_noRefresh = 0;
    CMatrix4 m_matrix;
    CMatrix4 m_savedMatrix;
    std::uint8_t m_selected = 0;
    std::int32_t m_mode = 1;
    // The level-of-detail grid the scene engine chose for this instance;
    // -1 = the main grid.
    std::int32_t m_levelOfDetail = -1;
    // The imposter view (0 to 5) the scene engine chose for this instance.
    std::uint8_t m_imposterView = 0;
    // Set per frame by the scene engine's culling.
    std::uint8_t m_frameVisible = 0;
    std::uint8_t m_reserved = 0;
};
