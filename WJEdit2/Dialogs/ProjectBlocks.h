// The block numbers an object of the world may be given, one rule for every
// window that sets an object's block. A save writes an object only into the
// file of a block the world has read whole (any other block would lose the
// object, or replace a file never read); a world that is no opened project
// is saved as one file, whatever its objects' blocks.
#pragma once

#include <string>

class CWorld;

// The box's text refusing the block for an object of the world; empty when
// a save can keep an object in it (a block of the opened project that the
// world has read whole, or any block outside an opened project).
std::string RefusedBlockMessage(const CWorld* world, int block);
