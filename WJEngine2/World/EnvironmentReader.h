// The one reader of the world environment file, shared by the entry points
// of its versions (CWorld::OpenWorldEnvironment_V01 to _V08).
#pragma once

class CWorld;

// Reads the file at the path, which must carry the magic of the version (1
// to 8), into a staging world; only a file read whole is taken over by the
// world (CWorld::OpenWorldEnvironment). 1 on success; 0, logged with the
// version's message, otherwise, the world left as it was.
int ReadWorldEnvironmentFile(CWorld& world, const char* path, int version);
