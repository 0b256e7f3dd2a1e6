// A world made anew in place of the one it held ("New Big World"): nothing of
// the old world stays but what the editor keeps for every world it makes.
#pragma once

class CWorld;

// Deletes every element of the world, each told to its deletion hook:
// objects, roads, lines, plateaus, waters, mountains, tunnels, dam roads,
// lights, markers and scene cameras. Then every setting the environment file
// stores becomes a new world's, the cameras included, the cube-map pack and
// the blocks' paint and shadow-map packs go, and the sky box and sun find
// their textures by their new names. The ID counters, main texture packs,
// tool sets, shaders, project, driver and options stay.
void ResetToNewWorld(CWorld& world);
