// An object file read whole ahead of its turn, its stream already being
// unpacked on a worker (CUnpackedBytes with overlap): a project that opens
// its blocks one after another starts on the next block's file while it
// reads the current one. CWorld::ReadObjectFileAhead makes one and
// CWorld::OpenFromReadAhead reads it into the world as OpenFrom reads the
// path.
#pragma once

#include <memory>
#include <string>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/World/CompressFile.h"

struct SObjectFileReadAhead {
    // The file as OpenFrom resolves the path.
    std::string source;
    CByteBuffer bytes;
    std::unique_ptr<CUnpackedBytes> file;
    // Not empty when the file must not be read: why, in words for the user
    // (a stopped save of it that can be neither completed nor taken back);
    // then there are no bytes.
    std::string refusal;
};
