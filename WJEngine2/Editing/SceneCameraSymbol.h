// The wire symbol that shows a scene (replay) camera in a view and takes the
// clicks on it: a cube about its position, the corners (+-1, +-1, +-1), and a
// view wedge, the square (+-5, +-5, 5) with lines from two of its corners
// back to the position, both in the camera's own frame (turned into the
// world by the transposed rotation of its matrix). A camera is added at the
// small cursor, whose glyph is drawn over it, and a symbol ten units across
// seen from afar would vanish: it is enlarged so that it is never narrower
// on the screen than kSceneCameraSymbolPixels. Drawing and picking take the
// symbol from here, so a click hits what the view shows.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"

class CCamera;
class CSceneCamera;

// The least width of the symbol's wedge on the screen, in pixels.
constexpr float kSceneCameraSymbolPixels = 24.0f;
// The window about the camera's position that takes a click, in pixels.
constexpr float kSceneCameraPickBox = 8.0f;
// How near the cursor must come to an edge of the symbol, in pixels.
constexpr float kSceneCameraEdgeTolerance = 4.0f;

struct SceneCameraSymbol {
    CSpaceVertex position;
    CSpaceVertex cube[8];   // corner i has x = +1 when bit 0 is set, y bit 1, z bit 2
    CSpaceVertex wedge[4];  // (-5, -5), (-5, 5), (5, 5), (5, -5), 5 ahead
};

// The symbol in the world for the camera's view (null camera: unenlarged).
SceneCameraSymbol GetSceneCameraSymbol(const CSceneCamera& sceneCamera, const CCamera* camera);

// Each edge of the symbol, as line(from, to): the cube's 12 edges, the
// wedge's 4, then its first and fourth corner to the position.
template <class Line>
void ForEachSceneCameraSymbolEdge(const SceneCameraSymbol& symbol, Line&& line) {
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if ((i & bit) == 0) line(symbol.cube[i], symbol.cube[i | bit]);
        }
    }
    for (int i = 0; i < 4; ++i) line(symbol.wedge[i], symbol.wedge[(i + 1) % 4]);
    line(symbol.wedge[0], symbol.position);
    line(symbol.wedge[3], symbol.position);
}

// Whether the cursor (x, y) lies on the scene camera in the camera's view:
// within the 8-pixel window of its position or within 4 pixels of an edge of
// its symbol (not anywhere inside it: a symbol seen from near spans much of
// the view, and what it spans stays pickable). In a perspective view a
// scene camera behind the camera is never hit, and the edges count only
// when the whole symbol lies in front.
bool IsCursorOnSceneCamera(const CSceneCamera& sceneCamera, const CCamera* camera, int x, int y);
