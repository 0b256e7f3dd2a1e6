/*
 * Draws the text laid over the view: frame rate, view name and counters at fixed places, then
 * labels at the screen positions of blocks, lines, AI path points, markers and joint vertices.
 * DrawStatusText is the entry: it sets the render states once and runs the label passes in turn,
 * each behind its own switch or filter. A pass turns a world point into pixels with LabelAnchor
 * and skips the label when that fails. The text colour is a separate driver call made before the
 * text it applies to, so a pass sets its own colour first instead of relying on the pass before.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "render-driver/DriverTable.h"

namespace {

// Fonts of the view.
constexpr int kSmallFont = 1;
constexpr int kLabelFont = 2;
constexpr int kTitleFont = 5;

// Every label text fits; longer texts are cut.
constexpr std::size_t kTextSize = 512;

// Length labels are anchored here, halfway along the segment they measure.
CSpaceVertex Midpoint(const CSpaceVertex& a, const CSpaceVertex& b) {
    CSpaceVertex m;
    m.Set((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    return m;
}

// -2 passes every level, -1 none, else the one level.
bool PassesLevelFilter(std::int32_t filter, int level) {
    // This test has to come before the comparison, or a level of -1 would match the filter that
    // means none. With filter 2, level 2 passes and level 3 does not.
    if (filter == -1) return false;
    if (filter == -2) return true;
    return level == filter;
}

}  // namespace

void CEngine::DrawTextAt(int x, int y, const char* text, int font) {
    if (driverTable != nullptr) driverTable->DrawText(x, y, text, font);
}

// DrawText takes no colour of its own, so this has to be called before the text it is meant for.
void CEngine::SetTextColour(unsigned red, unsigned green, unsigned blue, unsigned alpha) {
    if (driverTable != nullptr) driverTable->SetDrawColourRGBA(red, green, blue, alpha);
}

// Turns a world point into whole pixels for a label. Callers must have checked currentCamera,
// which is used here without a test. On false, x and y keep their old values and must not be drawn
// with. Only the perspective view can fail; the other views report true for any point. The casts
// cut towards zero, so 12.9 becomes 12.
bool CEngine::LabelAnchor(const CSpaceVertex& at, int* x, int* y) const {
    if (currentCamera->GetViewType() == CCamera::kPerspective) {
        // ProjectToScreen replaces the point it is given with its screen position, so it works on
        // a copy and the caller's vertex stays as it was.
        CSpaceVertex screen = at;
        if (currentCamera->ProjectToScreen(&screen) == 0) return false;
        *x = static_cast<int>(screen.x);
        *y = static_cast<int>(screen.y);
        return true;
    }
    float pair[2];
    currentCamera->ProjectOrthoToPair(&at, pair);
    *x = static_cast<int>(pair[0]);
    *y = static_cast<int>(pair[1]);
    return true;
}

void CEngine::DrawStatusText() {
    if (currentCamera == nullptr || driverTable == nullptr || renderStringInfo == 0) return;
    // These states are set before the first text; the block, line, AI path, marker and joint
    // passes do not set them again.
    driverTable->SetCullMode(2);
    driverTable->SetDepthState(2, 2, 2);
    driverTable->SetAlphaBlend(2, 0, 0);
    driverTable->SetAlphaTest(2, 0, 0);

    char text[kTextSize];
    SetTextColour(231, 31, 31, 255);
    std::snprintf(text, sizeof text, "%5.1f fps ", static_cast<double>(GetAverageFrameRate()));
    DrawTextAt(10, 0, text, kLabelFont);

    const int viewType = currentCamera->GetViewType();
    // Stays "unknown" when the view type is none of the four tested below.
    const char* viewName = "unknown";
    if (viewType == CCamera::kPerspective) viewName = "3D";
    if (viewType == CCamera::kFront) viewName = "Front (x,y)";
    if (viewType == CCamera::kLeft) viewName = "Left (z,y)";
    if (viewType == CCamera::kTop) viewName = "Top (x,z)";
    SetTextColour(231, 231, 231, 255);
    DrawTextAt(10, 20, viewName, kTitleFont);
    if (monopolisticMode != 0) DrawTextAt(10, 50, "Monopolistic mode", kLabelFont);

    if (viewType == CCamera::kPerspective) {
        SetTextColour(251, 240, 30, 255);
        std::snprintf(text, sizeof text, "Objects: %d", static_cast<int>(objectsDrawn));
        DrawTextAt(10, 35, text, kTitleFont);
        std::snprintf(text, sizeof text, "Polygons: %d", static_cast<int>(polygonsDrawn));
        DrawTextAt(10, 50, text, kTitleFont);
    }

    if (drawBlockStrings != 0) DrawBlockLabels();
    if (drawLineStrings != 0) DrawLineLabels();
    // Needs both switches: with the line strings off, AI path labels stay hidden even when
    // aiPathLabels is set.
    if (aiPathLabels != 0 && drawLineStrings != 0) DrawAIPathLabels();
    if (drawMarkerStrings != 0) DrawMarkerLabels();
    // No switch guards this pass here; it narrows itself down to selected objects in the
    // perspective and top views.
    DrawJointVertexLabels();
    DrawMoveGizmoLabels();
    DrawRotationGizmoLabels();
    DrawScalingGizmoLabels();
}

// Writes the path of each shown block at its centre and the side length in metres at the middle of
// each of its four sides. Front and left views get none of this.
void CEngine::DrawBlockLabels() {
    if (currentCamera == nullptr || world == nullptr || world->project == nullptr) return;
    const int viewType = currentCamera->GetViewType();
    if (viewType != CCamera::kPerspective && viewType != CCamera::kTop) return;
    CWorldProject* project = world->project;
    char text[kTextSize];
    // Fetched once for the whole project and indexed by block number, so it must hold one entry
    // for each block.
    const std::vector<std::uint8_t> hidden = HiddenBlocks(*project);
    for (int i = 0; i < project->GetWJONum(); ++i) {
        if (hidden[static_cast<std::size_t>(i)] != 0) continue;
        // Loaded blocks are labelled only while their contours are always drawn.
        if (project->GetWJOLoadFlag(i) != 0 && renderBlockContourAlways == 0) continue;
        const SBlockBounds* bounds = project->GetWJOBounds(i);
        if (bounds == nullptr) continue;
        // The range handed to the camera grows with the block: a bounds radius of 50 gives 100.
        // The other view that gets here, the top view, has no such limit.
        if (viewType == CCamera::kPerspective &&
            !currentCamera->IsWithinRange(&bounds->centre, 2.0f * bounds->CalcBlockBoundsRadius())) {
            continue;
        }
        int x = 0;
        int y = 0;
        const char* path = project->GetWJOPath(i);
        // A missing path or a centre that does not project drops only the name; the side lengths
        // below are still tried.
        if (path != nullptr && LabelAnchor(bounds->centre, &x, &y)) {
            SetTextColour(231, 231, 231, 255);
            DrawTextAt(x, y, path, kTitleFont);
        }
        SetTextColour(240, 240, 240, 255);
        for (int e = 0; e < 4; ++e) {
            const CSpaceVertex& a = bounds->corners[e];
            // The modulo closes the outline: side 3 runs from corner 3 back to corner 0.
            const CSpaceVertex& b = bounds->corners[(e + 1) % 4];
            if (!LabelAnchor(Midpoint(a, b), &x, &y)) continue;
            std::snprintf(text, sizeof text, "%4.1f%s", static_cast<double>(a.Distance(b)), " m");
            DrawTextAt(x, y, text, kLabelFont);
        }
    }
}

// For each line marked as an info line, writes the length of every segment at its middle and the
// total at the mean of those middles. The line being previewed comes last, and only if the world
// has a line list at all.
void CEngine::DrawLineLabels() {
    if (currentCamera == nullptr || world == nullptr || world->GetLineList() == nullptr) return;
    char text[kTextSize];
    int x = 0;
    int y = 0;
    SetTextColour(240, 240, 240, 255);
    for (CLine* line = world->GetLineList()->GetFirst(); line != nullptr; line = line->GetNext()) {
        const int n = line->GetPointNum();
        // Skipping empty lines also keeps n from being zero in the modulo and the divisions below.
        if (line->infoLine == 0 || n <= 0) continue;
        float total = 0.0f;
        CSpaceVertex sum;
        sum.Set(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < n; ++k) {
            CSpaceVertex a;
            CSpaceVertex b;
            line->CopyPoint(k, &a);
            // The line is measured as a closed ring, the last point joined to the first. Three
            // points forming a 3-4-5 triangle give labels 3.0, 4.0 and 5.0 and a total of 12.0.
            line->CopyPoint((k + 1) % n, &b);
            const float length = a.Distance(b);
            const CSpaceVertex middle = Midpoint(a, b);
            if (LabelAnchor(middle, &x, &y)) {
                std::snprintf(text, sizeof text, "%4.1f", static_cast<double>(length));
                DrawTextAt(x, y, text, kLabelFont);
            }
            // Added even when the segment's own label could not be placed, so the total does not
            // change with the camera.
            total += length;
            sum.Set(sum.x + middle.x, sum.y + middle.y, sum.z + middle.z);
        }
        CSpaceVertex mean;
        mean.Set(sum.x / static_cast<float>(n), sum.y / static_cast<float>(n), sum.z / static_cast<float>(n));
        if (LabelAnchor(mean, &x, &y)) {
            std::snprintf(text, sizeof text, "%4.1f", static_cast<double>(total));
            DrawTextAt(x, y, text, kSmallFont);
        }
    }
    if (linePreview != 0 && LabelAnchor(Midpoint(previewStart, previewEnd), &x, &y)) {
        std::snprintf(text, sizeof text, "%4.1f", static_cast<double>(previewStart.Distance(previewEnd)));
        DrawTextAt(x, y, text, kLabelFont);
    }
}

// Writes one label per AI path point, built from the flags of the whole line and the record of the
// point. Lines are first sorted out by the level filter.
void CEngine::DrawAIPathLabels() {
    if (currentCamera == nullptr || world == nullptr || world->GetLineList() == nullptr) return;
    SetTextColour(70, 250, 30, 1);
    for (CLine* line = world->GetLineList()->GetFirst(); line != nullptr; line = line->GetNext()) {
        if (line->aiPath == 0 || !PassesLevelFilter(aiPathLevelFilter, line->aiPathNumber)) continue;
        const std::uint32_t kind = line->aiLineFlags;
        for (int j = 0; j < line->GetPointNum(); ++j) {
            const CAIPathPoint* record = line->GetAIPathPoint(j);
            // A point without a record gets no label, whatever the line's flags are.
            if (record == nullptr) continue;
            std::string text;
            if ((kind & (CLine::kLeftAIPath | CLine::kRightAIPath)) != 0) {
                char velocity[kTextSize];
                std::snprintf(velocity, sizeof velocity, "%s%4.1f", "vel: ",
                              static_cast<double>(record->recommendedVelocity));
                text = velocity;
                if ((record->flags & CAIPathPoint::kCurvedTrajectory) != 0) text += " | curv_traj";
                if ((record->flags & CAIPathPoint::kRoadFork) != 0) text += " | road_fork";
            }
            if ((kind & (CLine::kStart | CLine::kFinish)) != 0) {
                // The start text replaces a velocity text, while the finish text is added to what
                // is there. A line with both flags reads "start | finish"; a left path with only
                // the finish flag reads its velocity and then " | finish".
                if ((kind & CLine::kStart) != 0) text = "start";
                if ((kind & CLine::kFinish) != 0) text += " | finish";
            }
            // The border texts replace all that was built above. They come last, so they win over
            // the other kinds, and "border" wins over "ring border".
            if ((kind & CLine::kRingBorder) != 0) text = "ring border";
            if ((kind & CLine::kRoadBorder) != 0) text = "border";
            CSpaceVertex point;
            int x = 0;
            int y = 0;
            line->CopyPoint(j, &point);
            if (LabelAnchor(point, &x, &y)) DrawTextAt(x, y, text.c_str(), kLabelFont);
        }
    }
}

// Labels markers in two passes over the same list: unselected ones in their own or the default
// colour, then selected ones in red with their coordinates, so the selected labels are drawn after
// the others. The level filter applies only to the first pass, so a selected marker is labelled
// whatever its race number.
void CEngine::DrawMarkerLabels() {
    if (currentCamera == nullptr || world == nullptr || world->GetMarkerList() == nullptr ||
        driverTable == nullptr) {
        return;
    }
    // A marker draws both a text and a point, so the text colour and the point's colour and size
    // are set together.
    auto setColour = [this](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        const std::uint8_t rgb[3] = {red, green, blue};
        SetTextColour(red, green, blue, 1);
        driverTable->SetDrawColourAndSize(rgb, 5.0f);
    };
    const int viewType = currentCamera->GetViewType();
    const bool perspective = viewType == CCamera::kPerspective;
    const CSpaceVertex eye = currentCamera->position;
    const float far = currentCamera->farDistance;
    char text[kTextSize];
    // The point and the description 12 pixels below it.
    auto drawDescription = [this](int x, int y, const char* description) {
        driverTable->DrawPoint2DCurrentColour(x, y);
        DrawTextAt(x, y + 12, description, kSmallFont);
    };

    setColour(240, 220, 245);
    CMarker* first = world->GetMarkerList()->GetFirst();
    for (CMarker* marker = first; marker != nullptr; marker = marker->GetNextNode()) {
        if (marker->m_selected != 0) continue;
        // Race number 0xFF skips the filter: such a marker stays even when the filter is -1 and
        // hides every numbered one.
        if (marker->m_raceNumber != 0xFF && !PassesLevelFilter(aiPathLevelFilter, marker->m_raceNumber)) continue;
        if (marker->m_colored != 0) {
            const CColorRGBA* colour = marker->GetColor();
            setColour(colour->r, colour->g, colour->b);
        } else {
            // Set again for each plain marker, because a coloured one before it leaves its own
            // colour in the driver.
            setColour(240, 220, 245);
        }
        const char* description = marker->GetShortDescription();
        CSpaceVertex at = *marker->GetPosition();
        int x = 0;
        int y = 0;
        if (perspective) {
            if (at.Distance(eye) < far && description != nullptr && LabelAnchor(at, &x, &y)) {
                drawDescription(x, y, description);
            }
        } else if (description != nullptr && render2DScene != 0 && LabelAnchor(at, &x, &y)) {
            drawDescription(x, y, description);
        }
    }

    setColour(255, 10, 10);
    for (CMarker* marker = first; marker != nullptr; marker = marker->GetNextNode()) {
        if (marker->m_selected == 0) continue;
        const char* description = marker->GetShortDescription();
        CSpaceVertex at = *marker->GetPosition();
        int x = 0;
        int y = 0;
        bool anchored = false;
        if (perspective) {
            // Written as a negated "less than", so a distance that is not a number is skipped too.
            if (!(at.Distance(eye) < far)) continue;
            anchored = LabelAnchor(at, &x, &y);
        } else if (viewType == CCamera::kTop && render2DScene != 0) {
            // Among the flat views only the top view labels selected markers; in the front and
            // left views anchored stays false and the marker is skipped.
            anchored = LabelAnchor(at, &x, &y);
        }
        if (!anchored) continue;
        // The coordinates below are written even when there is no description, and keep their
        // place 24 pixels under the point.
        if (description != nullptr) drawDescription(x, y, description);
        std::snprintf(text, sizeof text, "%4.1f%s%4.1f%s%4.1f", static_cast<double>(at.x), ",",
                      static_cast<double>(at.y), ",", static_cast<double>(at.z));
        DrawTextAt(x, y + 24, text, kLabelFont);
    }
}

// Writes the joint number at each joined grid vertex of the selected objects. Every join vertex
// set has its own colour, so numbers of different sets can be told apart where they lie close
// together.
void CEngine::DrawJointVertexLabels() {
    if (currentCamera == nullptr || world == nullptr) return;
    const int viewType = currentCamera->GetViewType();
    if (viewType != CCamera::kPerspective && viewType != CCamera::kTop) return;
    const int font = viewType == CCamera::kPerspective ? kLabelFont : kSmallFont;
    char text[kTextSize];
    CWJObject* list = world->GetWJObjectList();
    for (CWJObject* object = list != nullptr ? list->FindFirstWJObject() : nullptr; object != nullptr;
         object = object->GetNextWJObject()) {
        if (object->IsSelected() == 0) continue;
        for (int j = 0; j < object->GetJoinVertexSetNum(); ++j) {
            const CWJObjectJoinVertexSet* set = object->GetJoinVertexSet(j);
            if (set == nullptr) continue;
            // A selected set is red whatever its index. Set 0 has a fixed colour, and the formula
            // for the others therefore counts from j - 1.
            if (set->m_selected != 0) {
                SetTextColour(255, 10, 10, 1);
            } else if (j == 0) {
                SetTextColour(210, 240, 50, 255);
            } else {
                // Each channel wraps as a byte, then is taken modulo 255.
                const unsigned red = static_cast<std::uint8_t>(40 * (j - 1) - 46) % 255u;
                const unsigned green = static_cast<std::uint8_t>(20 * (j - 1) + 240) % 255u;
                const unsigned blue = static_cast<std::uint8_t>(30 * (j - 1) + 180) % 255u;
                // Set 1 comes out as 210, 240, 180. For set 2, red is -6, which wraps to 250,
                // green is 260, which wraps to 4, and blue is 210.
                SetTextColour(red, green, blue, 255);
            }
            // Sets come from files: entries beyond the object's patches or a
            // grid's vertices are skipped.
            for (int p = 0; p < set->GetEntryNum() && p < object->GetPatchNum(); ++p) {
                // Entry p of the set belongs to patch p of the object; the two are matched by
                // index alone.
                const CJoinVertexSet* entry = set->GetEntry(p);
                const CPatch* patch = object->GetPatch(p);
                const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
                if (entry == nullptr || grid == nullptr) continue;
                for (int k = 0; k < entry->GetVertexNum() && k < grid->GetVertexNum(); ++k) {
                    // Slot k of the entry holds the joint number of grid vertex k; -1 marks a
                    // vertex that is in no joint.
                    const int joint = entry->GetVertexIndex(k);
                    const CSpaceVertex* vertex = grid->GetVertex(k);
                    int x = 0;
                    int y = 0;
                    if (joint == -1 || vertex == nullptr || !LabelAnchor(*vertex, &x, &y)) continue;
                    std::snprintf(text, sizeof text, "%d", joint);
                    DrawTextAt(x, y, text, font);
                }
            }
        }
    }
}
