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

bool CPreWorld::DeleteSpline(CPreWorldSpline* spline) { return DeleteAtHead(m_splines, spline); }

bool CPreWorld::DeleteClosedContour(CPreWorldClosedContour* contour) {
    return DeleteAtHead(m_closedContours, contour);
}

bool CPreWorld::DeleteQuadStamp(CPreWorldQuadStamp* stamp) { return DeleteAtHead(m_quadStamps, stamp); }
