#include "WJEngine2/Curves/CPreWorld.h"

#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/PreWorldListHead.h"

CPreWorld::CPreWorld() = default;

CPreWorld::~CPreWorld() {
    preworld_list::DeleteAllAtHead(m_splines);
    preworld_list::DeleteAllAtHead(m_closedContours);
    preworld_list::DeleteAllAtHead(m_quadStamps);
}

CPreWorldSpline* CPreWorld::CreateNewSpline() { return preworld_list::CreateAtHead(m_splines); }

CPreWorldClosedContour* CPreWorld::CreateNewClosedContour() { return preworld_list::CreateAtHead(m_closedContours); }

CPreWorldQuadStamp* CPreWorld::CreateNewQuadStamp() { return preworld_list::CreateAtHead(m_quadStamps); }

bool CPreWorld::DeleteSpline(CPreWorldSpline* spline) { return preworld_list::DeleteAtHead(m_splines, spline); }

bool CPreWorld::DeleteClosedContour(CPreWorldClosedContour* contour) {
    return preworld_list::DeleteAtHead(m_closedContours, contour);
}

bool CPreWorld::DeleteQuadStamp(CPreWorldQuadStamp* stamp) { return preworld_list::DeleteAtHead(m_quadStamps, stamp); }
