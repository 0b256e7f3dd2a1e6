/*
 * Checks a block number against the blocks the opened project has read without failure and builds
 * the refusal text. RefusedBlockMessage gets them from LoadedBlocks as a sorted list, searches it,
 * and on a miss has BlockList shorten the same list for the message.
 */
#include "WJEdit2/Dialogs/ProjectBlocks.h"

#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The blocks of the opened project that the world has read whole, in
// ascending order, each once.
std::vector<int> LoadedBlocks(const CWorldProject& project) {
    std::vector<int> ids;
    for (int i = 0; i < project.GetWJONum(); ++i) {
        char path[CWorldProject::kPathSize];
        std::int32_t id = 0;
        if (!project.GetWJO(i, path, sizeof path, &id)) continue;
        for (const CWorldProject::SReadBlock& read : project.m_readBlocks) {
            if (read.id == id && !read.failed) ids.push_back(id);
        }
    }
    // The binary search in RefusedBlockMessage and the runs in BlockList both need ascending
    // numbers without repeats.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// "0, 1" or "0 to 5, 9": runs of three or more as their ends.
std::string BlockList(const std::vector<int>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t last = i;
        while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(ids[i]);
        // For 0, 1, 2, 4, 5 the first run prints "0 to 2" and i jumps to 3; the pair 4, 5 is too
        // short for a run, so the text ends as "0 to 2, 4, 5".
        if (last >= i + 2) {
            text += " to " + std::to_string(ids[last]);
            i = last + 1;
        } else {
            ++i;
        }
    }
    return text;
}

}  // namespace

std::string RefusedBlockMessage(const CWorld* world, int block) {
    const CWorldProject* project = world != nullptr ? world->project : nullptr;
    if (project == nullptr || project->m_state != CWorldProject::kStateProject) return {};
    const std::vector<int> ids = LoadedBlocks(*project);
    if (std::binary_search(ids.begin(), ids.end(), block)) return {};
    std::string message = "Block " + std::to_string(block) + " is not one of the project's loaded blocks.\n";
    message += ids.empty() ? "The project has no loaded block." : "Enter one of: " + BlockList(ids) + ".";
    return message;
}
