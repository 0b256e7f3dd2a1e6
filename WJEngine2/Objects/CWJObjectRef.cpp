/*
 * Creates, deletes and recounts the nodes of a reference list and sets their matrices. A change to
 * the list ends in a recount, which gives each node the new count and first node, so any node can
 * answer for the whole list. Adding recounts directly; deleting leaves it to the destructor of the
 * removed node.
 */
#include "WJEngine2/Objects/CWJObjectRef.h"

#include "WJEngine2/Objects/ObjectPlacement.h"

CWJObjectRef::CWJObjectRef() { RecountRefWJObjects(); }

CWJObjectRef::~CWJObjectRef() {
    if (m_noRefresh != 0) return;
    // The node is unlinked but still points at its former neighbours.
    CWJObjectRef* neighbour = m_prevNode != nullptr ? m_prevNode : m_nextNode;
    if (neighbour != nullptr) neighbour->RecountRefWJObjects();
}

CWJObjectRef* CWJObjectRef::AddNewRefWJObject() {
    CWJObjectRef* reference = AppendNewNode();
    if (reference == nullptr) return nullptr;
    RecountRefWJObjects();
    return reference;
}

bool CWJObjectRef::DeleteRefWJObject(CWJObjectRef* reference) {
    if (!HasNode(reference)) return false;
    // Unlinking comes before the delete because the destructor recounts through a neighbour, and
    // that count must no longer include this node.
    UnlinkNode(reference);
    delete reference;  // its destructor recounts the remaining nodes
    return true;
}

int CWJObjectRef::RecountRefWJObjects() {
    RefreshNodes();
    return 0;
}

void CWJObjectRef::RefreshRefWJObjectList() {
    const int count = RefreshNodes();
    for (CWJObjectRef* node = FindFirstNode(); node != nullptr; node = node->GetNextNode()) {
        // These two copies are written only here; adding or deleting a node leaves them at their
        // old values until the next call.
        node->m_listCountCopy = count;
        node->m_listFirstCopy = node->GetCachedFirst();
    }
}

void CWJObjectRef::SetMatrix(float scale, float xDegrees, float yDegrees, float zDegrees,
                             const CSpaceVertex& position) {
    SetPlacementMatrix(&m_matrix, scale, xDegrees, yDegrees, zDegrees, position);
}

void CWJObjectRef::SetMatrixAligned(float scale, float xDegrees, float yDegrees, float zDegrees,
                                    const CSpaceVertex& position, const CVector3& a, const CVector3& b) {
    SetPlacementMatrix(&m_matrix, scale, xDegrees, yDegrees, zDegrees, position, &a, &b);
}

CWJObjectRef* CWJObjectRef::SwitchToMode(std::int32_t mode, std::uint8_t keep) {
    if (mode == 2) {
        // The check keeps a repeated request for mode 2 from overwriting the saved matrix with one
        // changed since.
        if (m_mode != 2) {
            m_savedMatrix = m_matrix;
            m_mode = 2;
        }
    } else if (mode == 1) {
        if (m_mode != 1) {
            if (keep == 0) m_matrix = m_savedMatrix;
            m_mode = 1;
        }
    }
    return this;
}
