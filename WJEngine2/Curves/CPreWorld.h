// The pre-world: the layout sketch of a world before its terrain exists. It
// holds three lists: splines along which strips of terrain blocks are laid,
// closed contours that outline areas, and quad stamps that become square
// tiles. The engine owns one pre-world, made on its first request; the
// Pre-world panel creates and deletes the elements. Nothing of it is written
// to a file.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/World/CWorld.h"

class CPreWorldClosedContour;
class CPreWorldQuadStamp;
class CPreWorldSpline;

class CPreWorld {
public:
    WJ_CLASS_HEAP(CPreWorld)

    // Three empty lists.
    CPreWorld();
    // Deletes every spline, closed contour and quad stamp, each list from its
    // last element to its first.
    ~CPreWorld();
    CPreWorld(const CPreWorld&) = delete;
    CPreWorld& operator=(const CPreWorld&) = delete;

    // The first element of each list; null when it is empty.
    CPreWorldSpline* GetSplineList() const { return m_splines; }
    CPreWorldClosedContour* GetClosedContourList() const { return m_closedContours; }
    CPreWorldQuadStamp* GetQuadStampList() const { return m_quadStamps; }

    // A new element at the end of its list (the first one when the list is
    // empty); null, list unchanged, when it cannot be allocated.
    CPreWorldSpline* CreateNewSpline();
    CPreWorldClosedContour* CreateNewClosedContour();
    CPreWorldQuadStamp* CreateNewQuadStamp();

    // Deletes an element with everything it owns; the list's first element
    // moves on when the first goes (null when the list becomes empty). False,
    // nothing changed, for null or an element that is not in the list.
    bool DeleteSpline(CPreWorldSpline* spline);
    bool DeleteClosedContour(CPreWorldClosedContour* contour);
    bool DeleteQuadStamp(CPreWorldQuadStamp* stamp);

    // Called by the three deleters with the element and its kind
    // (PreWorldSpline, PreWorldContour, PreWorldStamp) just before it is
    // freed, only when it is in its list; the destructor reports nothing.
    // The engine installs one on the pre-world it makes; null removes it.
    void SetElementDeletedHook(CWorld::ElementDeletedHook hook, void* context) {
        m_elementDeletedHook = hook;
        m_elementDeletedContext = context;
    }

private:
    // Reports the element when it is in the list, then deletes it.
    template <class T>
    bool ReportAndDelete(T*& head, T* element, CWorld::EElementKind kind);

    CWorld::ElementDeletedHook m_elementDeletedHook = nullptr;
    void* m_elementDeletedContext = nullptr;
    CPreWorldSpline* m_splines = nullptr;
    CPreWorldClosedContour* m_closedContours = nullptr;
    CPreWorldQuadStamp* m_quadStamps = nullptr;
};
