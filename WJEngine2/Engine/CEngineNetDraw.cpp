// The control nets of the patches' spline surfaces over the scene: the
// orthographic views draw each line and point with its own colour, the
// perspective view sets the colour once per pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ColorConstants.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

using engine_lines::TruncToPixel;

namespace {

constexpr float kLineSize = 1.0f;
constexpr float kPointSize = 3.0f;
constexpr float kMaskedPointSize = 1.0f;

const CColorRGBA& kNetLine = ColorGrey120Alt;
const CColorRGBA& kSelected = ColorBrightRed;
const CColorRGBA& kMasked = ColorBlue;
const CColorRGBA& kNetPoint = ColorLightCyan;

// Runs draw(surface) on every surface the nets show: a hidden object's nets
// are drawn in no view.
template <class Draw>
void ForEachShownSurface(CWorld* world, std::int32_t monopolisticMode, Draw&& draw) {
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->m_hidden != 0) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetSplineSurface() == nullptr || patch->m_hillsMark != 0) continue;
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            draw(patch->GetSplineSurface());
        }
    }
}

// Each control line of the surface, along u first, then along v; a line with
// a missing end is skipped.
template <class Line>
void ForEachControlLine(const CSplineSurface* surface, Line&& line) {
    const int nu = surface->nu;
    const int nv = surface->nv;
    for (int v = 0; v < nv; ++v) {
        for (int u = 0; u + 1 < nu; ++u) {
            const CSpaceVertex* a = surface->GetControlPoint(u, v);
            const CSpaceVertex* b = surface->GetControlPoint(u + 1, v);
            if (a != nullptr && b != nullptr) line(*a, *b);
        }
    }
    for (int u = 0; u < nu; ++u) {
        for (int v = 0; v + 1 < nv; ++v) {
            const CSpaceVertex* a = surface->GetControlPoint(u, v);
            const CSpaceVertex* b = surface->GetControlPoint(u, v + 1);
            if (a != nullptr && b != nullptr) line(*a, *b);
        }
    }
}

// Each control point with its selection and mask bytes.
template <class Point>
void ForEachControlPoint(const CSplineSurface* surface, Point&& point) {
    for (int u = 0; u < surface->nu; ++u) {
        for (int v = 0; v < surface->nv; ++v) {
            const CSpaceVertex* p = surface->GetControlPoint(u, v);
            if (p != nullptr) point(*p, surface->IsPointSelectedAt(u, v) != 0, surface->IsPointMaskedAt(u, v) != 0);
        }
    }
}

// A line or point of the orthographic nets as the driver draws it: every
// such mark is opaque, of one colour, without depth, its pixels fixed by its
// ends (a point's are its x, y twice), kind and colour alone. Of marks alike,
// the last one drawn lights their pixels last, so the earlier ones show
// nowhere: neighbouring surfaces share their edges' control points and
// lines, and the front and side views see a flat world's nets on one row.
struct NetMark {
    std::array<int, 5> key;  // ends, and point (1) or line (0) with the colour
    const CColorRGBA* colour;
};

int MarkKind(bool point, const CColorRGBA& c) {
    return (point ? 1 << 24 : 0) | c.r << 16 | c.g << 8 | c.b;
}

struct Rgb {
    std::uint8_t bytes[3];
    explicit Rgb(const CColorRGBA& c) : bytes{c.r, c.g, c.b} {}
};

bool IsPoint(const NetMark& m) { return (m.key[4] >> 24) != 0; }

// How far from its pixel a point's square may light (its half side rounded
// up) and a pixel more for the rounding of its edges.
constexpr int kPointReach = static_cast<int>(kPointSize / 2.0f + 0.5f) + 1;

// Whether visit(x, y) holds for a pixel of the area (x from x0, y from y0,
// width x height) near the line from (x1, y1) to (x2, y2): the pixels the
// line may light lie among those checked, at each step along its longer axis
// (its ends and a step beyond included) the pixel nearest to it and the two
// beside that one across the line.
template <class Visit>
bool AnyPixelNearLine(long long x1, long long y1, long long x2, long long y2, long long x0, long long y0,
                      long long width, long long height, Visit&& visit) {
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Along the major axis a and the minor axis b: the line's ends, the area.
    const long long a1 = alongX ? x1 : y1, a2 = alongX ? x2 : y2;
    const long long b1 = alongX ? y1 : x1, b2 = alongX ? y2 : x2;
    const long long aFirst = alongX ? x0 : y0, bFirst = alongX ? y0 : x0;
    const long long aLast = aFirst + (alongX ? width : height) - 1;
    const long long bLast = bFirst + (alongX ? height : width) - 1;
    const long long from = std::max(std::min(a1, a2) - 1, aFirst);
    const long long to = std::min(std::max(a1, a2) + 1, aLast);
    for (long long a = from; a <= to; ++a) {
        long long b = b1;
        if (a1 != a2) {
            const double t = std::clamp(static_cast<double>(a - a1) / static_cast<double>(a2 - a1), 0.0, 1.0);
            b = std::llround(static_cast<double>(b1) + t * static_cast<double>(b2 - b1));
        }
        for (long long n = std::max(b - 1, bFirst); n <= std::min(b + 1, bLast); ++n) {
            if (visit(alongX ? a : n, alongX ? n : a)) return true;
        }
    }
    return false;
}

// Whether the drawn lines may all go before the drawn points, lighting the
// same pixels as the marks in their order: no line comes after a point whose
// pixels it may reach. Lines keep their order among themselves, points
// theirs. `firstPoint` is scratch space.
bool LinesMayLeadPoints(const std::vector<NetMark>& marks, const std::vector<std::uint8_t>& drawn,
                        std::vector<std::uint32_t>& firstPoint) {
    // Beyond this many pixels about the points the marks keep their order.
    constexpr long long kMostPixels = 4096LL * 4096LL;
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    long long x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool any = false;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (drawn[i] == 0 || !IsPoint(marks[i])) continue;
        const long long x = marks[i].key[0], y = marks[i].key[1];
        x0 = any ? std::min(x0, x - kPointReach) : x - kPointReach;
        y0 = any ? std::min(y0, y - kPointReach) : y - kPointReach;
        x1 = any ? std::max(x1, x + kPointReach) : x + kPointReach;
        y1 = any ? std::max(y1, y + kPointReach) : y + kPointReach;
        any = true;
    }
    if (!any) return true;
    const long long width = x1 - x0 + 1;
    const long long height = y1 - y0 + 1;
    if (width * height > kMostPixels) return false;
    firstPoint.assign(static_cast<std::size_t>(width * height), kNone);
    auto at = [&](long long x, long long y) -> std::uint32_t& {
        return firstPoint[static_cast<std::size_t>((y - y0) * width + (x - x0))];
    };
    // Each pixel a point may light holds the first such point's place.
    for (std::size_t i = marks.size(); i-- > 0;) {
        if (drawn[i] == 0 || !IsPoint(marks[i])) continue;
        const long long x = marks[i].key[0], y = marks[i].key[1];
        for (long long py = y - kPointReach; py <= y + kPointReach; ++py)
            for (long long px = x - kPointReach; px <= x + kPointReach; ++px) at(px, py) = static_cast<std::uint32_t>(i);
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (drawn[i] == 0 || IsPoint(marks[i])) continue;
        const std::array<int, 5>& k = marks[i].key;
        if (AnyPixelNearLine(k[0], k[1], k[2], k[3], x0, y0, width, height,
                             [&](long long x, long long y) { return at(x, y) < i; }))
            return false;
    }
    return true;
}

}  // namespace

void CEngine::DrawSplineSurfaces2D() {
    if (world == nullptr || world->GetWJObjectList() == nullptr || currentCamera == nullptr) return;
    if (displayClasses[kSplSurfKnotPoints].visible == 0) return;
    const engine_lines::OrthoProjection projection(*currentCamera);
    // The marks in the order the nets give them, then each drawn where it
    // comes for the last time.
    static thread_local std::vector<NetMark> marks;
    static thread_local std::vector<std::array<std::uint64_t, 3>> order;
    static thread_local std::vector<std::uint8_t> lastOfKind;
    static thread_local std::vector<std::uint32_t> firstPoint;
    marks.clear();
    auto mark = [&](const CSpaceVertex& a, const CSpaceVertex& b, bool point, const CColorRGBA& colour) {
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
        projection.Project(a, &x1, &y1);
        if (point) {
            x2 = x1;
            y2 = y1;
        } else {
            projection.Project(b, &x2, &y2);
        }
        const std::array<int, 5> key = {TruncToPixel(x1), TruncToPixel(y1), TruncToPixel(x2), TruncToPixel(y2),
                                        MarkKind(point, colour)};
        marks.push_back({key, &colour});
    };
    ForEachShownSurface(world, monopolisticMode, [&](CSplineSurface* surface) {
        const CColorRGBA& lineColour = surface->wholeSelected != 0 ? kSelected : kNetLine;
        ForEachControlLine(surface,
                           [&](const CSpaceVertex& a, const CSpaceVertex& b) { mark(a, b, false, lineColour); });
        ForEachControlPoint(surface, [&](const CSpaceVertex& p, bool selected, bool masked) {
            mark(p, p, true, selected ? kSelected : masked ? kMasked : kNetPoint);
        });
    });
    // Alike marks side by side in the order they came: the last of each run
    // is the one drawn. The key packed into three words sorts quicker than
    // its five ints.
    order.resize(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const std::array<int, 5>& k = marks[i].key;
        auto pair = [](int a, int b) {
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 | static_cast<std::uint32_t>(b);
        };
        order[i] = {pair(k[0], k[1]), pair(k[2], k[3]), static_cast<std::uint64_t>(static_cast<std::uint32_t>(k[4])) << 32 | i};
    }
    std::sort(order.begin(), order.end());
    lastOfKind.assign(marks.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const bool last = i + 1 == order.size() || order[i][0] != order[i + 1][0] || order[i][1] != order[i + 1][1] ||
                          (order[i][2] >> 32) != (order[i + 1][2] >> 32);
        if (last) lastOfKind[order[i][2] & 0xFFFFFFFFu] = 1;
    }
    auto draw = [&](std::size_t i) {
        const std::array<int, 5>& k = marks[i].key;
        if (IsPoint(marks[i])) {
            DrawScreenPoint(k[0], k[1], kPointSize, *marks[i].colour);
        } else {
            DrawScreenLine(k[0], k[1], k[2], k[3], kLineSize, *marks[i].colour);
        }
    };
    // Lines and points one after the other make the driver start a new
    // batch at each change; all the lines first, then all the points, light
    // the same pixels when no line reaches a point drawn before it.
    if (LinesMayLeadPoints(marks, lastOfKind, firstPoint)) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (lastOfKind[i] != 0 && !IsPoint(marks[i])) draw(i);
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (lastOfKind[i] != 0 && IsPoint(marks[i])) draw(i);
    } else {
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (lastOfKind[i] != 0) draw(i);
    }
    marks.clear();
}

void CEngine::DrawSplineSurfaces3D() {
    if (world == nullptr || world->GetWJObjectList() == nullptr || currentCamera == nullptr) return;
    if (displayClasses[kSplSurfKnotPoints].visible == 0 || driverTable == nullptr) return;
    DriverTable& driver = *driverTable;
    const CCamera* camera = currentCamera;
    auto inRange = [camera](const CSplineSurface* surface) {
        return camera->IsWithinRange(&surface->centre, surface->GetBoundingRadius());
    };
    auto begin = [&](const CColorRGBA& colour, float size) {
        const Rgb bytes(colour);
        if (driver.BeginDraw3D != nullptr) driver.BeginDraw3D(bytes.bytes, size);
    };
    auto setColour = [&](const CColorRGBA& colour, float size) {
        const Rgb bytes(colour);
        if (driver.SetDrawColourAndSize != nullptr) driver.SetDrawColourAndSize(bytes.bytes, size);
    };
    auto lines = [&](bool wholeSelected) {
        ForEachShownSurface(world, monopolisticMode, [&](CSplineSurface* surface) {
            if (!inRange(surface) || (surface->wholeSelected != 0) != wholeSelected) return;
            ForEachControlLine(surface, [&](const CSpaceVertex& a, const CSpaceVertex& b) {
                if (driver.DrawLine3DCurrentColour != nullptr) {
                    driver.DrawLine3DCurrentColour(a.x, a.y, a.z, b.x, b.y, b.z);
                }
            });
        });
    };
    // which: 0 unselected points, 1 masked points, 2 selected points.
    auto points = [&](int which) {
        ForEachShownSurface(world, monopolisticMode, [&](CSplineSurface* surface) {
            if (!inRange(surface)) return;
            ForEachControlPoint(surface, [&](const CSpaceVertex& p, bool selected, bool masked) {
                const bool drawn = which == 0 ? !selected : which == 1 ? masked : selected;
                if (drawn && driver.DrawPoint3DCurrentColour != nullptr) driver.DrawPoint3DCurrentColour(p.x, p.y, p.z);
            });
        });
    };
    begin(kNetLine, kLineSize);
    lines(false);
    begin(kSelected, kLineSize);
    lines(true);
    setColour(kNetPoint, kPointSize);
    points(0);
    begin(kMasked, kMaskedPointSize);
    points(1);
    setColour(kSelected, kPointSize);
    points(2);
}
