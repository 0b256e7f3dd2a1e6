// The pick of a tool that picks the ground, a polygon or a line, where no
// light can be what the user picks.
#pragma once

class CCamera;
class CEngine;

// CEngine::PickAtCursor with the lights, markers and scene cameras taking no
// part, so that a light's marker (hit anywhere on it, and put ahead of what
// lies under it) cannot take the click; their filter is as it was
// afterwards. A pick lock set on a light, marker or scene camera does not
// hold here: the view input router brought up no panel for it, so the pick
// is made anew, and the lock reports it from then on.
int PickGroundAtCursor(CEngine& engine, CCamera* camera, int x, int y, int type);
