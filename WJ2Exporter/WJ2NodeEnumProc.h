// The node writer of an export: each node of the scene that can become a
// triangle mesh is written as one object record of the object file.
#pragma once

#include <string>
#include <string_view>

#include "platform/maxsdk/Node.h"

class WJ2NodeEnumProc : public ITreeEnumProc {
public:
    // Writes the node; 0 keeps the enumeration going, non-zero stops it once
    // the export has failed.
    int callback(INode* node) override;
    // Writes the object record of the node to theOutputFile and counts it, or
    // writes nothing for a null node, a node without a triangle mesh, or a
    // mesh without a face that can be written. A mesh with more vertices or
    // faces than a grid holds fails the export instead.
    static void WriteNode(INode* node);
};

// Names in the file are cut to this many characters: the editor's readers
// keep and accept no longer ones.
constexpr std::size_t kMaxFileName = 259;
// A grid's vertex count is 16-bit in the file, and so are the editor's face
// counts of a grid.
constexpr int kMaxGridCount = 65535;

// The node's triangle-mesh object at the host's current time, or null when
// its object cannot become one. deleteIt says whether the object is a
// temporary the caller deletes.
TriObject* GetTriObjectFromNode(INode* node, int& deleteIt);

// The file-name part of a path: everything after the last "\" or "/", or the
// whole path without either; empty for an empty path.
std::string StripDirectory(std::string_view path);
