// The wire marker that shows a light in a view and takes the clicks on it: a
// pyramid at the light's position, its base triangle below and its apex
// above, unturned in the orthographic views and turned to the light's
// direction in the perspective view. It is one unit high, and never smaller
// on the screen than kLightMarkerPixels: a light is added at the small
// cursor, whose glyph (12 pixels across) is drawn over it, and a marker of
// one unit seen from afar would vanish under it. Drawing and picking take
// the marker from here, so a click hits what the view shows.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

class CCamera;
class CLight;

// The least height of the marker on the screen, in pixels.
constexpr float kLightMarkerPixels = 20.0f;

// The marker's six edges as pairs of corner indexes: the three base edges,
// then the apex to each base corner.
constexpr int kLightMarkerEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};

// The rotation that turns (0, -1, 0) onto the light's direction.
struct LightTurn {
    CVector3 axis;
    float degrees = 0.0f;
    CVector3 Turn(CVector3 v) const {
        axis.RotateVector(&v, degrees);
        return v;
    }
};
LightTurn LightTurnOf(const CLight* light);

// How far the point lies ahead of a perspective camera (its depth in the
// camera's space); not above 0 behind it.
float Ahead(const CCamera* camera, const CSpaceVertex& p);

// The pixels one unit spans at the point: across a perspective view at the
// point's depth; along the larger of the two axes an orthographic view
// shows. 0 where it cannot be told.
float PixelsPerUnit(const CCamera* camera, const CSpaceVertex& at);

// How many times the one-unit marker is enlarged at the light's position in
// the camera's view so that it is kLightMarkerPixels high: 1 where it is at
// least that high already, and where the size on the screen cannot be told
// (the position behind a perspective camera, a degenerate camera).
float LightMarkerScale(const CCamera* camera, const CSpaceVertex& at);

// The marker's corners in the world for the camera's view: the base
// triangle, then the apex; turned when the camera is a perspective one.
void GetLightMarkerCorners(const CLight* light, const CCamera* camera, CSpaceVertex corners[4]);

// Whether the cursor (x, y) lies on the light's marker in the camera's view:
// within the screen rectangle its corners span, or within the 3-pixel window
// of its position. In a perspective view a light behind the camera is never
// hit, and the rectangle counts only when the whole marker lies in front.
bool IsCursorOnLightMarker(const CLight* light, const CCamera* camera, int x, int y);
