// The constrained triangulator: turns points that lie roughly in one plane
// into triangles of a CMeshBuilder.
//
// The points are turned by the rotation that takes the caller's normal onto
// (0, 0, -1) and their x and y are used. An advancing front starts on the
// convex outline (the leftmost point and the point most nearly straight up
// from it) and always builds the next triangle on the right of its first
// edge, with the point, not yet refused for that edge, that gives the
// smallest perimeter. Dead edges forbid crossings (they need not become
// triangle edges); an optional bounding contour must hold every triangle's
// centroid. The name TriangulateByDelaunay is kept for its callers; the rule
// is the one above, not an empty-circle test.
//
// A triangulator is made by its user, filled with dead edges and bounding
// vertices (in the frame that PlaneRotation gives), switched to the bounding
// test by setting useBoundingVertices, used for one TriangulateByDelaunay
// and destroyed. Two points are the same when their squared distance is at
// most epsilon squared (1e-6). Failures are logged, never shown; callers
// decide what to tell the user. Single-threaded.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CMatrix4;
class CMeshBuilder;

// One point: the caller's, its rotated form (z 0) and its caller index.
struct TR_VERT {
    CSpaceVertex position;
    CSpaceVertex projected;
    std::int32_t index;
    // 1 while the point is refused for the current front edge.
    std::uint8_t used;
};

// One directed edge, live (the front) or dead (a constraint). Only the 2D
// points and the indices take part in the triangulator's tests; the 3D
// points are carried for the callers.
struct TR_EDGE {
    C2DVertex start2D;
    CSpaceVertex start;
    std::int32_t startIndex;
    C2DVertex end2D;
    CSpaceVertex end;
    std::int32_t endIndex;
};

class CTriangulator {
public:
    WJ_CLASS_HEAP(CTriangulator)

    CTriangulator();
    ~CTriangulator();
    CTriangulator(const CTriangulator&) = delete;
    CTriangulator& operator=(const CTriangulator&) = delete;

    // The rotation that turns normal onto (0, 0, -1): the frame in which
    // dead edges and bounding vertices are given.
    static void PlaneRotation(const CVector3& normal, CMatrix4* out);
    // A point in that frame: rotated by `frame`, its x and y.
    static C2DVertex ToPlaneFrame(const CMatrix4& frame, const CSpaceVertex& point);
    // The most steps one triangulation of count points takes: count³ + 1.
    static std::int64_t StepLimit(int count);

    // 1 when added or when an edge of the same kind with the same 2D start
    // and end (same direction) exists already; 0 (logged, nothing changed)
    // when the array cannot grow. Null gives 0.
    int InsertLiveEdge(const TR_EDGE* edge);
    int InsertDeadEdge(const TR_EDGE* edge);
    // Removes the first edge with the same indices and 2D ends; 1 when one
    // was removed.
    int DeleteLiveEdge(const TR_EDGE* edge);
    int DeleteDeadEdge(const TR_EDGE* edge);
    // Null outside 0 .. deadEdgeCount - 1.
    TR_EDGE* GetDeadEdge(int n) const;
    // Appends a contour point unless it is null or coincides with a stored
    // one; logged when the array cannot grow.
    void InsertBoundingVertex(const C2DVertex* point);

    // Triangulates the points into out (each triangle's corners a, b, v with
    // UV (0, 0), ID 0 and an empty texture record). 1 when the front closed;
    // 0 (logged, the triangles already written kept) for null input, fewer
    // than 3 points, an allocation failure, a vertex the builder refuses or
    // a front still open at the step limit.
    int TriangulateByDelaunay(const CSpaceVertex* points, int count, CVector3 normal, CMeshBuilder* out);

    float epsilon;
    TR_VERT* vertices;
    std::int32_t vertexCount;
    // When not 0, points closer than this are merged before triangulating.
    float mergeDistance;
    C2DVertex* boundingVertices;
    std::int32_t boundingVertexCount;
    // Set to 1 by the caller after inserting the bounding vertices.
    std::uint8_t useBoundingVertices;
    TR_EDGE* liveEdges;
    std::int32_t liveEdgeCount;
    TR_EDGE* deadEdges;
    std::int32_t deadEdgeCount;

private:
    struct STriangle2D {
        C2DVertex corners[3];
    };

    bool Same2D(const C2DVertex& a, const C2DVertex& b) const;
    int InsertEdge(TR_EDGE*& edges, std::int32_t& count, std::int32_t& capacity, const TR_EDGE* edge);
    static int DeleteEdge(TR_EDGE* edges, std::int32_t& count, const TR_EDGE* edge, float epsilon);
    void MergeTR_VERTs(float distance);
    void RedirectDeadEdges(int kept, int removed);
    void ClearTR_VERTFlags();
    void ClearLiveEdges();
    bool IsLiveEdgeListEmpty() const { return liveEdgeCount <= 0; }
    int GetTR_VERTIndex(const TR_VERT* vertex) const;
    TR_EDGE FindStartEdge() const;
    TR_VERT* FindTR_VERTForEdge(const TR_EDGE& edge);
    // Whether p lies inside the triangle or on an edge (within epsilon).
    bool IsInsideTriangle(const STriangle2D& triangle, const C2DVertex& p) const;
    int IsTriangleFree(const STriangle2D& candidate, const CMatrix4& rotation, const CMeshBuilder& out) const;
    int CrossesDeadEdge(const STriangle2D& candidate) const;
    // 1 when segment p1-p2 crosses q1-q2 at a point off both ends of p1-p2.
    int CrossesAwayFromEnds(const C2DVertex& p1, const C2DVertex& p2, const C2DVertex& q1, const C2DVertex& q2) const;
    // The vertex's builder index, found or added; -1 when the builder refuses.
    static int FindOrAddVertex(CMeshBuilder* out, const CSpaceVertex& position);
    TR_EDGE MakeEdge(int startIndex, int endIndex) const;

    std::int32_t m_boundingCapacity = 0;
    std::int32_t m_liveCapacity = 0;
    std::int32_t m_deadCapacity = 0;
};
