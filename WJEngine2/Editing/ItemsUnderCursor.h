// Whether a world line, light, marker or scene camera lies under the cursor
// of a view. x and y are the cursor's view coordinates; level is the pick
// level of the pick list (3 tests points only). A null item or camera gives
// 0 and writes nothing; a null output is not written.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

class CCamera;
class CLight;
class CLine;
class CMarker;
class CSceneCamera;

// Level 3: the first control point within the 3-pixel window goes to world
// (no hit sets world to 0, 0, 0; screen is not written). Other levels: the
// first stretch of the curve within 4 pixels; world gets the stretch's
// start and screen its screen x, y and depth.
int IsLineUnderCursor(CLine* line, CCamera* camera, int x, int y, CVector3* screen, CVector3* world, int level);
// Levels 1 to 3 only: a light is hit anywhere on its marker as the view
// draws it (LightMarker.h), the other items within the 3-pixel window of
// their position; the position goes to world. screen is not written.
int IsLightUnderCursor(CLight* light, CCamera* camera, int x, int y, CVector3* screen, CSpaceVertex* world,
                       int level);
int IsMarkerUnderCursor(CMarker* marker, CCamera* camera, int x, int y, CVector3* screen, CSpaceVertex* world,
                        int level);
int IsSceneCameraUnderCursor(CSceneCamera* sceneCamera, CCamera* camera, int x, int y, CVector3* screen,
                             CSpaceVertex* world, int level);
