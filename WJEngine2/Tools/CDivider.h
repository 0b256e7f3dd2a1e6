// The polygon divider: cuts 3D triangles and quads along their intersections
// with clip polygons. Every input polygon that a clip polygon cuts is
// replaced by a triangulation that follows the cut segments (dead edges of a
// CTriangulator); uncut polygons pass through with their texture layers.
// DefineTextureCoordinates then gives every piece the layers of the input
// polygon it lies in, with coordinates interpolated from that polygon's
// corners.
//
// Made on the stack by its user: set the input and clip polygons, Divide,
// optionally DefineTextureCoordinates, read the result builder (owned by the
// divider, freed by Clear and the destructor). Progress goes to the shell's
// progress window. Allocation failures are logged, never shown. Two points
// are the same when their squared distance is at most epsilon squared.
// Single-threaded.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CDividerEdgeList;
class CMeshBuilder;
class CPolygon;

class CDivider {
public:
    WJ_CLASS_HEAP(CDivider)

    CDivider();
    ~CDivider();
    CDivider(const CDivider&) = delete;
    CDivider& operator=(const CDivider&) = delete;

    // Each setter replaces its builder by a new one with the given polygons
    // (triangles, then quads); a failure is logged and leaves the field
    // null. The input keeps the four texture layers of a builder; the array
    // forms and the clip builder keep positions only. Polygons of other
    // than 3 or 4 vertices are skipped.
    void SetInputPolygons(const CMeshBuilder* builder);
    void SetInputPolygonArray(const CPolygon* polygons, int n);
    void SetClipPolygons(const CMeshBuilder* builder);
    void SetClipPolygonArray(const CPolygon* polygons, int n);

    // Divides every input quad, then every input triangle; the result
    // builder then holds every triangle, then every quad. Without an input
    // or clip builder it logs and changes nothing.
    void Divide();
    // Gives the result's triangles, then quads, the texture layers of the
    // first input polygon (triangles, then quads) whose outline holds all
    // their corners. Nothing without a result.
    void DefineTextureCoordinates();
    // Frees the result builder and every cut point.
    void Clear();

    // The per-polygon steps of Divide.
    void DividePolygon(CPolygon* polygon, CPolygon* clip, int count);
    int TriangulateExcludingCrossDeadEdges();

    float epsilon;
    // Handed to the triangulator: points closer than this are merged.
    float mergeDistance;
    CDividerEdgeList* cutPoints;
    CPolygon* clipPolygons;
    std::int32_t clipPolygonCount;
    CPolygon* currentPolygon;
    CMeshBuilder* inputBuilder;
    CMeshBuilder* clipBuilder;
    CMeshBuilder* resultBuilder;

private:
    CDividerEdgeList* AddCutPoint();
    void DeleteCutPoint(CDividerEdgeList* node);
    bool IsNewCutPoint(const CPolygon* a, const CPolygon* b, const CSpaceVertex& point) const;
    CDividerEdgeList* FindCutPartner(CDividerEdgeList* node) const;
    void ClearCutPointFlags();
    // Records the cut point unless the pair has it already; false when the
    // point was not new.
    bool RecordCut(CPolygon* polygon, const CSpaceVertex& start, const CSpaceVertex& end, int edge, CPolygon* other,
                   const CSpaceVertex& hit);
    // A new builder with the polygons of the array (positions only).
    static CMeshBuilder* BuilderFromArray(const CPolygon* polygons, int n);
    // Appends every triangle, then every quad, of `from` to `to`, with
    // their texture layers when `layers`; false when one cannot be added.
    static bool AppendPrimitives(const CMeshBuilder& from, CMeshBuilder* to, bool layers);
    // A new polygon with the builder's primitive (quad or triangle) and its
    // four layers; null when it cannot be made.
    static CPolygon* MakeWorkingPolygon(const CMeshBuilder& builder, int primitive, bool quad);
    void DefinePass(bool quads);
};
