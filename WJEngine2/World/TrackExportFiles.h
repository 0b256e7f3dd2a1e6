// The files a track export (CWorld::ExportSceneToWJ2World) writes for the
// path it was given, so that what may keep them from being written can be
// asked before the export's work.
#pragma once

#include <string>
#include <vector>

// In the order the export writes them: the track file, the ".pnt", ".shd"
// and ".trc" packs and the header file (the path's last three characters
// replaced); empty for a null path.
std::vector<std::string> TrackExportFiles(const char* path);
