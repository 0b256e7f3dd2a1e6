// The checks of "New Big World" before anything is touched, for a caller that
// must know whether the build will start before it lets go of the world in
// work.
#pragma once

class CEngine;

// Whether CEngine::CreateBaseWorld builds with these values: false for each
// of its refusals (a count or size below 1, no world, folder or plain file
// name, a text its project cannot keep, a missing folder). Touches nothing.
bool BaseWorldAccepted(const CEngine& engine, int objectsAcross, int objectsAlong, int blocksAcross, int blocksAlong,
                       int objectWidth, int objectDepth, int polygonsAcross, int polygonsAlong,
                       const char* projectName, const char* projectFolder);
