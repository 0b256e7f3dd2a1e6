/*
 * Keeps the three element lists of the pre-world through their head pointers, which start out
 * null. Creating and deleting pass the head by reference to the shared list helpers, so that it
 * can change when the first node comes or goes. The three deleters share one template, which
 * reports to the hook first and frees afterwards.
 */
#include "WJEngine2/Curves/CPreWorld.h"

#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Foundation/NodeList.h"

CPreWorld::CPreWorld() = default;

CPreWorld::~CPreWorld() {
    DeleteAllAtHead(m_splines);
    DeleteAllAtHead(m_closedContours);
    DeleteAllAtHead(m_quadStamps);
}

CPreWorldSpline* CPreWorld::CreateNewSpline() { return CreateAtHead(m_splines); }

CPreWorldClosedContour* CPreWorld::CreateNewClosedContour() { return CreateAtHead(m_closedContours); }

CPreWorldQuadStamp* CPreWorld::CreateNewQuadStamp() { return CreateAtHead(m_quadStamps); }

template <class T>
bool CPreWorld::ReportAndDelete(T*& head, T* element, CWorld::EElementKind kind) {
    if (head == nullptr || element == nullptr || !head->HasNode(element)) return false;
    // The hook gets the element's address, so it must run while the element still exists.
    if (m_elementDeletedHook != nullptr) m_elementDeletedHook(m_elementDeletedContext, element, kind);
    return DeleteAtHead(head, element);
}

bool CPreWorld::DeleteSpline(CPreWorldSpline* spline) {
    return ReportAndDelete(m_splines, spline, CWorld::EElementKind::PreWorldSpline);
}

bool CPreWorld::DeleteClosedContour(CPreWorldClosedContour* contour) {
    return ReportAndDelete(m_closedContours, contour, CWorld::EElementKind::PreWorldContour);
}

bool CPreWorld::DeleteQuadStamp(CPreWorldQuadStamp* stamp) {
    return ReportAndDelete(m_quadStamps, stamp, CWorld::EElementKind::PreWorldStamp);
}
