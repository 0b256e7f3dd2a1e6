// The one reader of the world environment file, shared by the entry points
// of its versions (CWorld::OpenWorldEnvironment_V01 to _V08 and their byte
// entries).
#pragma once

#include <cstddef>

class CWorld;

// Reads a file's bytes, which must carry the magic of the version (1 to 8),
// into a staging world; only a file read whole is taken over by the world
// (CWorld::OpenWorldEnvironment). 1 on success; 0, logged with the
// version's message, otherwise, the world left as it was.
int ReadWorldEnvironmentBytes(CWorld& world, const void* data, std::size_t size, int version);
// The same for the file at the path, read whole first.
int ReadWorldEnvironmentPath(CWorld& world, const char* path, int version);
