// The engine's own drawings that help the user find their way in a view:
// the grid and axes of the orthographic views, the outlines of the world's
// blocks, the sprites of the lights and the symbols of the scene cameras.
#include "WJEngine2/Engine/CEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Editing/SceneCameraSymbol.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

// The colour channels use the 0 to 255 scale, which ToRgb relies on when it casts them to bytes.
constexpr CColorRGBA kAxisColour{109, 110, 110, 1};
constexpr CColorRGBA kSubgridColour{120, 120, 120, 1};
constexpr CColorRGBA kGridColour{140, 140, 140, 1};
constexpr CColorRGBA kBlockFillColour{164, 144, 34, 1};
constexpr CColorRGBA kBlockOutlineColour{171, 244, 14, 1};
constexpr CColorRGBA kSceneCameraColour{240, 150, 10, 1};
constexpr CColorRGBA kSelectedSceneCameraColour{255, 10, 10, 1};

// A dot set is drawn only while its step spans more than this many pixels.
constexpr float kFinestDotStep = 8.0f;
// The axes reach this far beyond the left and top edges.
constexpr float kAxisOverhang = 10.0f;
constexpr float kOutlineSize = 2.0f;
constexpr float kSceneCameraPointSize = 5.0f;
// Driver codes; switches are 1 on, 2 off.
constexpr int kOn = 1;
constexpr int kOff = 2;
constexpr int kCullClockwise = 2;
constexpr int kCompareLess = 2;
constexpr int kFilterLinear = 2;
constexpr int kBlendSourceAlpha = 5;
constexpr int kBlendInverseSourceAlpha = 6;
constexpr int kAlphaReference = 128;

// A line or point of a scene camera's symbol in the current colour: in the
// world in a perspective view, projected onto the screen in an orthographic
// one (whose views draw in screen pixels).
void SceneCameraLine(DriverTable& d, const CCamera* view, const CSpaceVertex& from, const CSpaceVertex& to) {
    // The current colour must already be set by the caller. A driver entry that is null simply
    // draws nothing.
    if (view->GetViewType() == CCamera::kPerspective) {
        if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
        return;
    }
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    view->ProjectOrtho(from, &x1, &y1);
    view->ProjectOrtho(to, &x2, &y2);
    if (d.DrawLine2DCurrentColour != nullptr)
        d.DrawLine2DCurrentColour(TruncToPixel(x1), TruncToPixel(y1), TruncToPixel(x2), TruncToPixel(y2));
}

void SceneCameraPoint(DriverTable& d, const CCamera* view, const CSpaceVertex& at) {
    if (view->GetViewType() == CCamera::kPerspective) {
        if (d.DrawPoint3DCurrentColour != nullptr) d.DrawPoint3DCurrentColour(at.x, at.y, at.z);
        return;
    }
    float x = 0.0f, y = 0.0f;
    view->ProjectOrtho(at, &x, &y);
    if (d.DrawPoint2DCurrentColour != nullptr) d.DrawPoint2DCurrentColour(TruncToPixel(x), TruncToPixel(y));
}

// Drops the fourth channel and cuts off fractions. Each channel has to lie within 0 to 255 for the
// cast to keep its value.
void ToRgb(const CColorRGBA& colour, std::uint8_t out[3]) {
    out[0] = static_cast<std::uint8_t>(colour.r);
    out[1] = static_cast<std::uint8_t>(colour.g);
    out[2] = static_cast<std::uint8_t>(colour.b);
}

// The in-plane axes of an orthographic view: which coordinate is horizontal
// and which vertical (0 x, 1 y, 2 z).
void PlaneAxes(int viewType, int* horizontal, int* vertical) {
    // The left view shows z across and y up, the top view x across and z up. Any other type falls
    // to x across and y up.
    switch (viewType) {
        case CCamera::kLeft:
            *horizontal = 2;
            *vertical = 1;
            break;
        case CCamera::kTop:
            *horizontal = 0;
            *vertical = 2;
            break;
        default:
            *horizontal = 0;
            *vertical = 1;
            break;
    }
}

float Coordinate(const CSpaceVertex& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The world point with the two in-plane coordinates, 0 along the normal.
CSpaceVertex InPlane(int horizontal, float h, int vertical, float v) {
    // The two axes must differ, or the second value overwrites the first. In the top view, h = 5
    // on axis 0 and v = 7 on axis 2 give the point (5, 0, 7).
    float c[3] = {0.0f, 0.0f, 0.0f};
    c[horizontal] = h;
    c[vertical] = v;
    CSpaceVertex p;
    p.Set(c[0], c[1], c[2]);
    return p;
}

// Truncation towards zero of a grid index, held to a range an int takes.
int TruncIndex(float value) {
    // Casting NaN or a float outside int's range is undefined behaviour, so both are handled
    // first. The limit also leaves room for the sums in DrawOrthoGrid: the widest difference,
    // 1000000000 + 1000000001 + 5, still fits a 32-bit int.
    if (std::isnan(value)) return 0;
    if (value > 1.0e9f) return 1000000000;
    if (value < -1.0e9f) return -1000000000;
    return static_cast<int>(value);
}

}  // namespace

void CEngine::DrawOrthoGrid() {
    if (currentCamera == nullptr || currentCamera->GetViewType() == CCamera::kPerspective) return;
    const CCamera& camera = *currentCamera;
    int hAxis = 0;
    int vAxis = 1;
    PlaneAxes(camera.GetViewType(), &hAxis, &vAxis);
    CSpaceVertex a;
    CSpaceVertex b;
    // a is the world point at the viewport's top left corner and b the one at its bottom right.
    // Their in-plane coordinates bound what the axes and dots have to cover.
    camera.ScreenToWorld(0.0f, 0.0f, &a);
    camera.ScreenToWorld(static_cast<float>(camera.GetViewportWidth()),
                         static_cast<float>(camera.GetViewportHeight()), &b);
    const float ha = Coordinate(a, hAxis);
    const float hb = Coordinate(b, hAxis);
    const float va = Coordinate(a, vAxis);
    const float vb = Coordinate(b, vAxis);

    // The horizontal coordinate is taken to grow to the right and the vertical one to fall
    // downwards. With ha = -50 and hb = 50 the line runs from -60 to 50; with va = 30 and vb = -30
    // the other runs from 40 down to -30.
    DrawProjectedLine(InPlane(hAxis, ha - kAxisOverhang, vAxis, 0.0f),
                      InPlane(hAxis, ha + std::fabs(ha - hb), vAxis, 0.0f), 1.0f, kAxisColour);
    DrawProjectedLine(InPlane(hAxis, 0.0f, vAxis, va + kAxisOverhang),
                      InPlane(hAxis, 0.0f, vAxis, va - std::fabs(va - vb)), 1.0f, kAxisColour);

    auto dots = [&](float step, float size, const CColorRGBA& colour) {
        // Refuses zero and NaN, which would spoil the divisions below. A negative step passes.
        if (!(step > 0.0f) && !(step < 0.0f)) return;
        float ox = 0.0f;
        float oy = 0.0f;
        float sx = 0.0f;
        float sy = 0.0f;
        camera.ProjectOrtho(InPlane(hAxis, 0.0f, vAxis, 0.0f), &ox, &oy);
        camera.ProjectOrtho(InPlane(hAxis, step, vAxis, 0.0f), &sx, &sy);
        // Measures one step on the screen by projecting the origin and its neighbour. At half a
        // pixel per unit, a step of 10 spans 5 pixels and the set is skipped. This also limits the
        // number of points, since dots closer together than the threshold are never drawn, and the
        // negated comparison stops NaN too.
        if (!(std::fabs(sx - ox) > kFinestDotStep)) return;
        // The margins make up for truncation towards zero. With ha = -50, hb = 50 and step 10, i0
        // is -6 and columns is 5 + 6 + 5 = 16, so the dots run from -50 to 100, beyond both edges.
        const int i0 = TruncIndex(ha / step) - 1;
        const int columns = std::abs(TruncIndex(hb / step) - i0 + 5);
        // Rows count downwards from just above the top edge. With va = 30, vb = -30 and step 10,
        // j0 is 4 and rows is 4 + 3 + 5 = 12, giving heights from 40 down to -70.
        const int j0 = TruncIndex(va / step) + 1;
        const int rows = std::abs(j0 - TruncIndex(vb / step) + 5);
        for (int r = 0; r < rows; ++r) {
            const float v = static_cast<float>(j0 - r) * step;
            for (int k = 1; k <= columns; ++k) {
                DrawProjectedPoint(InPlane(hAxis, static_cast<float>(i0 + k) * step, vAxis, v), size, colour);
            }
        }
    };
    // The finer set goes first, so the larger grid dots are drawn later where both fall on the
    // same place.
    dots(camera.subgridStep, 1.0f, kSubgridColour);
    dots(camera.gridStep, 2.0f, kGridColour);
}

// Shared gate of the two outline drawings. A non-null result also means that the current camera
// has the wanted view type and the driver table exists, so the callers use both without testing
// them again.
CWorldProject* CEngine::BlockProjectToDraw(int viewType) const {
    if (currentCamera == nullptr || currentCamera->GetViewType() != viewType || driverTable == nullptr) {
        return nullptr;
    }
    if (world == nullptr || world->project == nullptr || drawUnloadedBlocks == 0) return nullptr;
    return world->project;
}

// Returns one byte per block of the project, 1 where the outline is to be left out. That is the
// case only when the block has objects and all of them are hidden.
std::vector<std::uint8_t> CEngine::HiddenBlocks(const CWorldProject& project) const {
    const int count = project.GetWJONum();
    // 0 no object seen, 1 only hidden ones, 2 a shown one.
    std::vector<std::uint8_t> seen(count > 0 ? static_cast<std::size_t>(count) : 0u, 0);
    if (world != nullptr) {
        for (const CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
            const int block = object->m_blockNumber;
            // Objects whose block number lies outside the project take no part, which also keeps
            // the index within the vector.
            if (block < 0 || block >= count) continue;
            std::uint8_t& state = seen[static_cast<std::size_t>(block)];
            // A shown object settles the block for good, since max keeps a 2 when a hidden one
            // follows. Hidden, shown, hidden gives 1, 2, 2.
            state = object->m_hidden != 0 ? std::max<std::uint8_t>(state, 1) : 2;
        }
    }
    // Folds the three states into a flag: a block without objects (0) and one with a shown object
    // (2) both keep their outline.
    for (std::uint8_t& state : seen) state = state == 1 ? 1 : 0;
    return seen;
}

// Works in two passes, first the filled faces of blocks that are not loaded, then the outlines, so
// the lines come after all fills.
void CEngine::DrawBlockOutlines3D() {
    CWorldProject* project = BlockProjectToDraw(CCamera::kPerspective);
    if (project == nullptr) return;
    DriverTable& d = *driverTable;
    const int count = project->GetWJONum();
    auto inRange = [this](const SBlockBounds& bounds) {
        // A block counts as in range within twice its bounding radius, measured from its centre by
        // the camera.
        return currentCamera->IsWithinRange(&bounds.centre, 2.0f * bounds.CalcBlockBoundsRadius());
    };
    if (d.SetCullMode != nullptr) d.SetCullMode(kCullClockwise);
    if (d.SetDepthState != nullptr) d.SetDepthState(kOn, kOff, kCompareLess);
    if (d.SetDrawColour != nullptr) d.SetDrawColour(kBlockFillColour.r, kBlockFillColour.g, kBlockFillColour.b);
    for (int i = 0; i < count; ++i) {
        const SBlockBounds* bounds = project->GetWJOBounds(i);
        if (project->GetWJOLoadFlag(i) != 0 || bounds == nullptr || !inRange(*bounds)) continue;
        if (d.DrawPolygon3D != nullptr) d.DrawPolygon3D(bounds->corners, 4);
    }
    std::uint8_t outline[3];
    ToRgb(kBlockOutlineColour, outline);
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(outline, kOutlineSize);
    const std::vector<std::uint8_t> hidden = HiddenBlocks(*project);
    for (int i = 0; i < count; ++i) {
        const SBlockBounds* bounds = project->GetWJOBounds(i);
        // The hidden flag suppresses outlines only; the fill pass above does not look at it. The
        // index is valid because HiddenBlocks sizes its result from the same project's block
        // count.
        if (bounds == nullptr || hidden[static_cast<std::size_t>(i)] != 0) continue;
        // Loaded blocks get an outline only when renderBlockContourAlways is set; blocks not
        // loaded get one regardless.
        if (project->GetWJOLoadFlag(i) != 0 && renderBlockContourAlways == 0) continue;
        if (!inRange(*bounds)) continue;
        for (int c = 0; c < 4; ++c) {
            const CSpaceVertex& from = bounds->corners[c];
            // The remainder closes the loop: the edges run 0-1, 1-2, 2-3 and 3-0.
            const CSpaceVertex& to = bounds->corners[(c + 1) % 4];
            if (d.DrawLine3DCurrentColour != nullptr) d.DrawLine3DCurrentColour(from.x, from.y, from.z, to.x, to.y, to.z);
        }
    }
}

// Top view counterpart of DrawBlockOutlines3D, with the same choice of blocks but corners
// projected to the screen and no range test.
void CEngine::DrawBlockOutlines2D() {
    CWorldProject* project = BlockProjectToDraw(CCamera::kTop);
    if (project == nullptr) return;
    DriverTable& d = *driverTable;
    const int count = project->GetWJONum();
    // Packs the four corners as x, y, 0 triples, so corner c starts at element 3 * c. Both the
    // polygon call and the edge loop below read this layout.
    auto project2D = [this](const SBlockBounds& bounds, float xyz[12]) {
        for (int c = 0; c < 4; ++c) {
            float pair[2] = {0.0f, 0.0f};
            currentCamera->ProjectOrthoToPair(&bounds.corners[c], pair);
            xyz[3 * c] = pair[0];
            xyz[3 * c + 1] = pair[1];
            xyz[3 * c + 2] = 0.0f;
        }
    };
    for (int i = 0; i < count; ++i) {
        const SBlockBounds* bounds = project->GetWJOBounds(i);
        if (project->GetWJOLoadFlag(i) != 0 || bounds == nullptr) continue;
        float xyz[12];
        project2D(*bounds, xyz);
        if (d.DrawPolygon2D != nullptr) d.DrawPolygon2D(xyz, nullptr, 4, nullptr);
    }
    std::uint8_t outline[3];
    ToRgb(kBlockOutlineColour, outline);
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(outline, kOutlineSize);
    const std::vector<std::uint8_t> hidden = HiddenBlocks(*project);
    for (int i = 0; i < count; ++i) {
        const SBlockBounds* bounds = project->GetWJOBounds(i);
        if (bounds == nullptr || hidden[static_cast<std::size_t>(i)] != 0) continue;
        if (project->GetWJOLoadFlag(i) != 0 && renderBlockContourAlways == 0) continue;
        float xyz[12];
        project2D(*bounds, xyz);
        for (int c = 0; c < 4; ++c) {
            const int n = (c + 1) % 4;
            if (d.DrawLine2DCurrentColour != nullptr) {
                d.DrawLine2DCurrentColour(TruncToPixel(xyz[3 * c]), TruncToPixel(xyz[3 * c + 1]),
                                          TruncToPixel(xyz[3 * n]), TruncToPixel(xyz[3 * n + 1]));
            }
        }
    }
}

// Draws each enabled light's corona texture as a square on the screen, centred on the light's
// projected position. The driver states are set once before the loop and hold for all sprites.
void CEngine::DrawLightSprites() {
    if (currentCamera == nullptr || currentCamera->GetViewType() != CCamera::kPerspective || driverTable == nullptr) {
        return;
    }
    if (world == nullptr || world->GetLightList() == nullptr || displayClasses[kAdditionObjects].visible == 0) return;
    DriverTable& d = *driverTable;
    if (d.SetTextureFilter != nullptr) d.SetTextureFilter(0, kFilterLinear, kFilterLinear);
    if (d.SetDepthState != nullptr) d.SetDepthState(kOff, kOff, kCompareLess);
    if (d.SetAlphaBlend != nullptr) d.SetAlphaBlend(kOn, kBlendSourceAlpha, kBlendInverseSourceAlpha);
    if (d.SetAlphaTest != nullptr) d.SetAlphaTest(kOff, kAlphaReference, 0);
    const float far = currentCamera->farDistance;
    const int count = world->GetLightNum();
    for (int i = 0; i < count; ++i) {
        CLight* light = world->GetLight(i);
        if (light == nullptr || light->m_disabled != 0 || light->m_coronaTexture == nullptr) continue;
        const float distance = currentCamera->position.Distance(light->m_position);
        // Keeps q below 1 for the sprites that are drawn. Written as a negated comparison, it also
        // skips a light whose distance is NaN.
        if (!(distance < far)) continue;
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f;
        if (currentCamera->ProjectWithDepth(&light->m_position, &x, &y, &depth) == 0) continue;
        // The projected depth only decides whether the light lies within the view's depth range;
        // the quad itself carries q.
        if (!(depth >= 0.0f && depth <= 1.0f)) continue;
        const float q = distance / far;
        const float a = light->m_coronaMinRadius;
        const float b = light->m_coronaMaxRadius;
        // Half the side of the square, growing with distance. With a = 10, b = 30 and q = 0.5 it
        // is 0.5 * (40 * 0.5 + 10) = 15, so the sprite is 30 wide; close to the camera it shrinks
        // towards 0.5 * a.
        const float m = 0.5f * (std::fabs(a + b) * q + a);
        const float quad[12] = {x - m, y - m, q, x + m, y - m, q, x + m, y + m, q, x - m, y + m, q};
        // Texture corners in the same order as the quad's corners; the two arrays have to stay in
        // step.
        const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        if (d.DrawTexturedQuad2D != nullptr) d.DrawTexturedQuad2D(quad, uv, 4, light->m_coronaTexture);
    }
}

// Draws the camera's action radius as a wire sphere in the colour set last. It uses driverTable
// and currentCamera untested, so it relies on the checks made before DrawSceneCamerasInView.
void CEngine::DrawSceneCameraSphere(const CSceneCamera& camera) {
    DriverTable& d = *driverTable;
    const CCamera* view = currentCamera;
    auto line = [&d, view](const CSpaceVertex& from, const CSpaceVertex& to) { SceneCameraLine(d, view, from, to); };
    const float r = camera.m_actionRadius;
    const CSpaceVertex& c = camera.m_position;
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    // Poles on the world x axis: latitude along x, longitude about it.
    auto at = [&](int latitude, int longitude) {
        const double lat = latitude * kDegree;
        const double lon = longitude * kDegree;
        CSpaceVertex p;
        // At latitude -90 the cosine is practically zero, so every longitude gives the pole (c.x -
        // r, c.y, c.z). Latitude 0 with longitude 0 gives (c.x, c.y + r, c.z).
        p.Set(c.x + static_cast<float>(r * std::sin(lat)), c.y + static_cast<float>(r * std::cos(lat) * std::cos(lon)),
              c.z + static_cast<float>(r * std::cos(lat) * std::sin(lon)));
        return p;
    };
    // Six latitude bands of 30 degrees by six sectors of 60 degrees make 36 faces. Each face draws
    // its whole border, so edges shared by neighbours are drawn twice.
    for (int lat = -90; lat < 90; lat += 30) {
        for (int lon = 0; lon < 360; lon += 60) {
            const CSpaceVertex a = at(lat, lon);
            const CSpaceVertex b = at(lat, lon + 60);
            const CSpaceVertex e = at(lat + 30, lon + 60);
            const CSpaceVertex f = at(lat + 30, lon);
            // In the first band a and b meet at the pole, so the face is a triangle of a, f and e.
            if (lat == -90) {
                // The pole and two points of the upper latitude.
                line(a, f);
                line(f, e);
                line(e, a);
            } else if (lat + 30 == 90) {
                // In the last band, from 60 to 90, e and f meet at the other pole, which again
                // leaves a triangle.
                line(a, b);
                line(b, e);
                line(e, a);
            } else {
                line(a, b);
                line(b, e);
                line(e, f);
                line(f, a);
            }
        }
    }
}

// Perspective entry point; DrawSceneCameras2D accepts only the other view types. For a given view
// at most one of the two draws, so both can be called in turn.
void CEngine::DrawSceneCameras() {
    if (currentCamera == nullptr || currentCamera->GetViewType() != CCamera::kPerspective || driverTable == nullptr) {
        return;
    }
    DrawSceneCamerasInView();
}

void CEngine::DrawSceneCameras2D() {
    if (currentCamera == nullptr || currentCamera->GetViewType() == CCamera::kPerspective || driverTable == nullptr) {
        return;
    }
    DrawSceneCamerasInView();
}

// Common part of both entry points, which must have checked the current camera and the driver
// table. Whether lines go to the world or the screen is decided later, per line, in
// SceneCameraLine.
void CEngine::DrawSceneCamerasInView() {
    if (drawSceneCameras == 0 || world == nullptr || world->GetSceneCameraList() == nullptr) return;
    DriverTable& d = *driverTable;
    const int count = world->GetSceneCameraNum();
    // The distance limit is the view's far distance and applies to orthographic views as well.
    auto near = [this](const CSceneCamera& camera) {
        return currentCamera->position.Distance(camera.m_position) < currentCamera->farDistance;
    };
    // The symbols are lines of their own, drawn over the scene: the state the
    // drawing before left (shaders, vertex format, depth test) is not theirs.
    const CCamera* view = currentCamera;
    auto line = [&d, view](const CSpaceVertex& from, const CSpaceVertex& to) { SceneCameraLine(d, view, from, to); };
    std::uint8_t colour[3];
    ToRgb(kSceneCameraColour, colour);
    if (d.BeginDraw3D != nullptr) d.BeginDraw3D(colour, kSceneCameraPointSize);
    if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(colour, kSceneCameraPointSize);
    // Expects the colour and size to be set already, so the same lambda serves both passes.
    auto symbol = [&](const CSceneCamera& camera) {
        const SceneCameraSymbol shape = GetSceneCameraSymbol(camera, currentCamera);
        SceneCameraPoint(d, view, shape.position);
        ForEachSceneCameraSymbolEdge(shape, line);
    };
    // Cameras are drawn in two passes, unselected first. The colour then changes only once, and
    // the selected symbols are drawn after the others.
    for (int i = 0; i < count; ++i) {
        const CSceneCamera* camera = world->GetSceneCamera(i);
        if (camera != nullptr && camera->m_selected == 0 && near(*camera)) symbol(*camera);
    }
    ToRgb(kSelectedSceneCameraColour, colour);
    if (d.SetDrawColourAndSize != nullptr) d.SetDrawColourAndSize(colour, kSceneCameraPointSize);
    for (int i = 0; i < count; ++i) {
        const CSceneCamera* camera = world->GetSceneCamera(i);
        if (camera == nullptr || camera->m_selected == 0 || !near(*camera)) continue;
        symbol(*camera);
        // Only selected cameras show their action radius; the sphere takes over the selection
        // colour set before this loop.
        DrawSceneCameraSphere(*camera);
    }
    // Closes the drawing begun by BeginDraw3D above. The early return at the top comes before that
    // call, so the pair stays matched.
    if (d.EndDraw3D != nullptr) d.EndDraw3D();
}
