/*
 * Turns a mesh into a new world object with one patch and one grid, and takes away the object the
 * same generator made before. The caller's track links one create to the next: its ID is checked
 * when the previous object is deleted and rewritten once a new object is complete. The
 * closed-outline triangulation lets generators fill a mesh from a contour, and the line test tells
 * by address whether a line belongs to the world.
 */
#include "WJEngine2/Modelling/GeneratedObject.h"

#include <memory>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CTriangulator.h"
#include "WJEngine2/World/CWorld.h"

bool DeleteTrackedObject(CWorld* world, CWJObject* object, const SGeneratedObjectTrack& track) {
    if (world == nullptr || object == nullptr || track.lastMadeID == 0) return false;
    // Looked up by ID so that a dangling pointer is never read.
    if (world->FindWJObjectByID(IdLow(track.lastMadeID), IdHigh(track.lastMadeID)) != object) return false;
    return world->DeleteWJObject(object);
}

CWJObject* CreateGeneratedObject(CWorld* world, CWJObject* previous, SGeneratedObjectTrack& track,
                                 const char* errorLine, const std::function<CMeshBuilder*()>& build,
                                 const std::function<void(CPolygonsGrid*)>& finish) {
    if (world == nullptr) return nullptr;
    // The result is ignored, as an object this generator did not make simply stays. Because the
    // deletion comes before the build, a failed build does not bring the previous object back.
    DeleteTrackedObject(world, previous, track);

    // The mesh first: a generator that makes no polygon adds no object, and
    // takes no object ID, to the world.
    std::unique_ptr<CMeshBuilder> mesh(build());
    if (mesh == nullptr || mesh->GetVertexNum() == 0 || mesh->GetTriangleNum() + mesh->GetQuadNum() == 0) {
        LogLine(errorLine);
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    CWJObject* object = world->CreateNewWJObject();
    if (object == nullptr) {
        LogLine(errorLine);
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // From here the world holds the new object, so a failure must take it out again. The line
    // comes in as an argument because __LINE__ inside the lambda would name the lambda instead of
    // the failing step.
    auto fail = [&](int line) -> CWJObject* {
        LogLine(errorLine);
        LogPlace(__FILE__, line);
        world->DeleteWJObject(object);
        return nullptr;
    };

    CPatch* patch = object->AddNewPatch();
    if (patch == nullptr) return fail(__LINE__);
    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    if (!patch->CreateNewPolygonsGrid(mesh->GetVertexNum(), mesh->GetTriangleNum(), mesh->GetQuadNum(),
                                      IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon), IdHigh(lastPolygon)) ||
        patch->GetPolygonsGrid() == nullptr) {
        return fail(__LINE__);
    }
    const std::uint64_t maxPolygon = patch->GetMaxPolygonId();
    const std::uint64_t gridID = patch->GetPolygonsGridId();
    // Without raising both counters the next create would start from the same last IDs and could
    // hand out these numbers again.
    CWorld::RaiseIDCounter(&world->lastPolygonID, IdLow(maxPolygon), IdHigh(maxPolygon));
    CWorld::RaiseIDCounter(&world->lastPolygonsGridID, IdLow(gridID), IdHigh(gridID));

    mesh->FillPolygonsGrid(patch->GetPolygonsGrid());
    if (finish) finish(patch->GetPolygonsGrid());
    object->CalcGeometry();
    // Stored on success alone: after a failed create the track still holds the earlier ID.
    track.lastMadeID = object->m_objectID;
    return object;
}

bool IsWorldLine(const CWorld* world, const CLine* line) {
    if (world == nullptr || line == nullptr) return false;
    for (const CLine* node = world->GetLineList(); node != nullptr; node = node->GetNextNode()) {
        if (node == line) return true;
    }
    return false;
}

int TriangulateClosedOutline(const CSpaceVertex* points, int count, const CVector3& normal, CMeshBuilder* out) {
    if (points == nullptr || count < 3 || out == nullptr) return 0;
    std::unique_ptr<CTriangulator> triangulator(new CTriangulator);
    if (triangulator == nullptr) return 0;
    // Constraints and bounds are given in the triangulator's plane frame.
    CMatrix4 frame;
    CTriangulator::PlaneRotation(normal, &frame);
    auto flat = [&frame](const CSpaceVertex& p) { return CTriangulator::ToPlaneFrame(frame, p); };
    for (int i = 0; i < count; ++i) {
        const C2DVertex v = flat(points[i]);
        triangulator->InsertBoundingVertex(&v);
    }
    for (int i = 1; i <= count; ++i) {
        TR_EDGE edge{};
        edge.start = points[i - 1];
        edge.start2D = flat(edge.start);
        edge.startIndex = i - 1;
        // The modulo closes the outline: with 4 points the last pass joins point 3 to point 4 % 4
        // = 0.
        edge.end = points[i % count];
        edge.end2D = flat(edge.end);
        edge.endIndex = i % count;
        triangulator->InsertDeadEdge(&edge);
    }
    triangulator->useBoundingVertices = 1;
    return triangulator->TriangulateByDelaunay(points, count, normal, out);
}
