// "New Big World": a world project made of a grid of square land tiles, built
// one tile at a time from a quad stamp. Each tile's record is composed into
// its block in memory and the tile deleted again; a block is written, packed,
// once its last tile is in, so only the records of the blocks under way are
// ever held.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Engine/BaseWorldChecks.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/NewWorld.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"

namespace {

const char kBaseWorldError[] = "Error: CEngine :: CreateBaseWorld";

// How the tiles fall into blocks. Block numbers run row by row (column +
// row x blocks across). A block holds tiles-across / blocks-across columns of
// tiles and tiles-along / blocks-along rows; when the blocks do not divide the
// grid evenly, the last block column (row) takes the tiles left over, and
// with fewer tiles than blocks each tile column (row) is a block column (row)
// of its own.
struct SBaseWorldLayout {
    int tilesAcross;
    int tilesAlong;
    int blocksAcross;
    int blocksAlong;
    float tileWidth;
    float tileDepth;

    static int BlockOf(int tile, int tiles, int blocks) {
        const int perBlock = tiles / blocks;
        if (perBlock == 0) return tile;
        return std::min(tile / perBlock, blocks - 1);
    }
    // The first tile of a block and its tile count, along one axis.
    static int FirstTileOf(int block, int tiles, int blocks) {
        const int perBlock = tiles / blocks;
        return perBlock == 0 ? block : block * perBlock;
    }
    static int TileCountOf(int block, int tiles, int blocks) {
        const int perBlock = tiles / blocks;
        if (perBlock == 0) return 1;
        return block == blocks - 1 ? tiles - block * perBlock : perBlock;
    }

    int BlockColumn(int x) const { return BlockOf(x, tilesAcross, blocksAcross); }
    int BlockRow(int z) const { return BlockOf(z, tilesAlong, blocksAlong); }
    int BlockNumber(int x, int z) const { return BlockColumn(x) + BlockRow(z) * blocksAcross; }
    // The number of tiles in the block of tile (x, z).
    int TilesInBlockOf(int x, int z) const {
        return TileCountOf(BlockColumn(x), tilesAcross, blocksAcross) * TileCountOf(BlockRow(z), tilesAlong, blocksAlong);
    }

    // The four corners of the ground a block covers: its origin, then along
    // z, then the far corner, then along x.
    void BlockCorners(int x, int z, CSpaceVertex corners[4]) const {
        const int column = BlockColumn(x);
        const int row = BlockRow(z);
        const float x0 = static_cast<float>(FirstTileOf(column, tilesAcross, blocksAcross)) * tileWidth;
        const float z0 = static_cast<float>(FirstTileOf(row, tilesAlong, blocksAlong)) * tileDepth;
        const float width = static_cast<float>(TileCountOf(column, tilesAcross, blocksAcross)) * tileWidth;
        const float depth = static_cast<float>(TileCountOf(row, tilesAlong, blocksAlong)) * tileDepth;
        corners[0].Set(x0, 0.0f, z0);
        corners[1].Set(x0, 0.0f, z0 + depth);
        corners[2].Set(x0 + width, 0.0f, z0 + depth);
        corners[3].Set(x0 + width, 0.0f, z0);
    }
    // Every block that receives a tile.
    template <class Fn>
    void ForEachBlock(Fn&& fn) const {
        const int lastColumn = BlockColumn(tilesAcross - 1);
        const int lastRow = BlockRow(tilesAlong - 1);
        for (int row = 0; row <= lastRow; ++row) {
            for (int column = 0; column <= lastColumn; ++column) fn(column + row * blocksAcross);
        }
    }
};

std::string Lower(std::string text) {
    ConvertToLower(text.data());
    return text;
}

// The one form of a block's file names: the project name in lower case, the
// block number and the extension.
std::string BlockFileName(const std::string& projectName, int block, const char* extension) {
    return Lower(projectName) + std::to_string(block) + extension;
}

// A name typed by the user that names a file right in the project folder.
bool IsPlainFileName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    return std::strstr(name, "..") == nullptr;
}

// Deletes the file and every file whose name differs from it only in letter
// case (made on a system that ignores case), since the block file writer
// would take such a file for the block's.
void DeleteBlockFile(const std::string& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string existing = win32::ResolveCaseInsensitive(path);
        if (existing.empty() || !win32::FileExists(existing.c_str())) return;
        if (!win32::DeleteFileA(existing.c_str())) return;
    }
}

void SetLayerNames(CPolygonsGrid* grid, const char* name) {
    grid->SetTextureNameToAllPolygons(1, name, CPolygon::kImposePaint);
    grid->SetTextureNameToAllPolygons(2, name, CPolygon::kImposeLightmap);
    grid->SetTextureNameToAllPolygons(3, name, CPolygon::kImposeBumpmap);
}

template <class Fn>
void ForEachGrid(CPatch* patch, Fn&& fn) {
    if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) fn(grid);
    for (int level = 0; level < CPatch::kLODLevels; ++level) {
        if (CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) fn(grid);
    }
}

// The records of a block's tiles made so far, the tiles still to come and
// one of its tiles.
struct SBlockComposition {
    CByteBuffer records;
    std::int32_t count = 0;
    int missing = 0;
    int x = 0;
    int z = 0;
};

// One run of "New Big World": makes the tiles one by one.
struct SBaseWorldRun {
    CEngine& engine;
    CWorldProject* project;
    const SBaseWorldLayout& layout;
    std::string name;
    std::string folder;
    int polygonsAcross;
    int polygonsAlong;
    std::map<int, SBlockComposition> blocks = {};

    // Writes the block's file, packed, and lists it in the project (its
    // ground as its bounds). False, logged, when the file cannot be written
    // or listed; no file is then left.
    bool WriteBlock(int block) {
        const auto found = blocks.find(block);
        if (found == blocks.end()) return true;
        const SBlockComposition& composed = found->second;
        const std::string blockFile = BlockFileName(name, block, ".wjo");
        const std::string blockPath = win32::JoinPath(folder, blockFile);
        bool written;
        {
            CPackedFileWriter file(blockPath.c_str());
            CWorld::WriteObjectFileHead(file.Out(), composed.count);
            file.Out().WriteBytes(composed.records.Data(), composed.records.Size());
            written = file.Commit();
        }
        if (written && project->AddWJO(blockFile.c_str(), block) != 0) {
            SBlockBounds* bounds = project->GetWJOBounds(project->GetWJONum() - 1);
            if (bounds != nullptr) {
                layout.BlockCorners(composed.x, composed.z, bounds->corners);
                bounds->UpdateBlockBounds();
            }
        } else if (!written || project->FindWJO(blockFile.c_str()) < 0) {
            // Written but not listed: the project would not know the file.
            if (written) win32::DeleteFileA(blockPath.c_str());
            WJ_LOG_FAILURE(kBaseWorldError);
            blocks.erase(found);
            return false;
        }
        blocks.erase(found);
        return true;
    }

    // The blocks still under way after a failed tile, with the tiles they
    // have.
    void WriteUnfinishedBlocks() {
        while (!blocks.empty()) {
            if (blocks.begin()->second.count == 0) {
                blocks.erase(blocks.begin());
                continue;
            }
            WriteBlock(blocks.begin()->first);
        }
    }

    // Tile (x, z), the tile-th made: a stamp becomes a landscape object, which
    // is appended to its block's file and removed with its stamp again. False,
    // logged, when the tile cannot be made or written; the world and the
    // pre-world then keep nothing of it.
    bool MakeTile(int x, int z, std::int64_t tile) {
        CPreWorld* preWorld = engine.GetPreWorld();
        CPreWorldQuadStamp* stamp = preWorld != nullptr ? preWorld->CreateNewQuadStamp() : nullptr;
        if (stamp == nullptr) {
            WJ_LOG_FAILURE(kBaseWorldError);
            return false;
        }
        CWJObject* object = nullptr;
        const bool written = FillAndWrite(stamp, x, z, tile, &object);
        // The tile lives on only in its block file. After a failure every
        // object goes: the world held none but this run's when it began.
        if (written) {
            engine.world->DeleteWJObject(object);
        } else {
            engine.world->DeleteAllWJObjects();
        }
        preWorld->DeleteQuadStamp(stamp);
        return written;
    }

    bool FillAndWrite(CPreWorldQuadStamp* stamp, int x, int z, std::int64_t tile, CWJObject** made) {
        CWorld* world = engine.world;
        stamp->width = layout.tileWidth;
        stamp->depth = layout.tileDepth;
        stamp->polygonsWidth = polygonsAcross;
        stamp->polygonsHeight = polygonsAlong;
        CLine* outline = stamp->CreateNewLine();
        if (outline == nullptr || !stamp->AddOutlinePoints(outline)) {
            WJ_LOG_FAILURE(kBaseWorldError);
            return false;
        }
        const CVector3 position(static_cast<float>(x) * layout.tileWidth, 0.0f,
                                static_cast<float>(z) * layout.tileDepth);
        outline->Move(&position);

        CWJObject* object = engine.CreatePatchByQuadStamp(stamp);
        *made = object;
        if (object == nullptr || object->CalcPatchNum() < 1) {
            WJ_LOG_FAILURE(kBaseWorldError);
            return false;
        }
        CPatch* first = object->GetPatch(0);
        if (first->GetPolygonsGrid() != nullptr) {
            CTexture* grass = world->GetTextureByName("grass.tga");
            ForEachGrid(first, [grass](CPolygonsGrid* grid) { grid->SetTextureToAllPolygons(0, grass); });
            first->m_landscape = 1;
        }

        const int block = layout.BlockNumber(x, z);
        const std::string blockFile = BlockFileName(name, block, ".wjo");
        const std::string tileName = Lower(name + std::to_string(tile));
        object->m_blockNumber = block;
        object->m_objectType = CWJObject::kLandscape;
        object->SetFilePath(blockFile.c_str());
        object->SetName(tileName.c_str());

        // The neighbours beyond the first column, the last column, the last
        // row and the first row: the tiles' patches have consecutive IDs.
        const std::uint64_t id = first->m_patchID;
        const std::uint64_t across = static_cast<std::uint64_t>(layout.tilesAcross);
        first->m_neighbourPatchIDs[0] = x > 0 ? id - 1 : 0;
        first->m_neighbourPatchIDs[1] = x < layout.tilesAcross - 1 ? id + 1 : 0;
        first->m_neighbourPatchIDs[2] = z < layout.tilesAlong - 1 ? id + across : 0;
        first->m_neighbourPatchIDs[3] = z > 0 ? id - across : 0;

        for (int k = 0; k < object->GetPatchNum(); ++k) {
            CPatch* patch = object->GetPatch(k);
            if (patch == nullptr) continue;
            patch->SetName(tileName.c_str());
            if (patch->GetPolygonsGrid() == nullptr) continue;
            patch->GetPolygonsGrid()->SetName(tileName.c_str());
            ForEachGrid(patch, [&tileName](CPolygonsGrid* grid) { SetLayerNames(grid, tileName.c_str()); });
        }
        object->SetClassName("land");
        object->SetAllVertexNormals(CVector3(0.0f, 1.0f, 0.0f));

        // The file takes the objects of the world's object index: the tile
        // must be in it.
        if (world->GetWJObjectNum() != 1 || world->GetWJObject(0) != object) {
            world->CalcWJObjectNum();
            if (world->GetWJObjectNum() != 1 || world->GetWJObject(0) != object) {
                WJ_LOG_FAILURE(kBaseWorldError);
                return false;
            }
        }
        auto entry = blocks.try_emplace(block);
        SBlockComposition& composed = entry.first->second;
        if (entry.second) {
            composed.missing = layout.TilesInBlockOf(x, z);
            composed.x = x;
            composed.z = z;
        }
        // The file takes the records as the world would write them; a tile
        // that cannot be composed leaves the block's records as they were.
        const std::size_t before = composed.records.Size();
        CBinaryWriter out(CByteBuffer::Sink, &composed.records);
        if (!object->SaveTo(out) || !out.Flush()) {
            composed.records.Resize(before);
            WJ_LOG_FAILURE(kBaseWorldError);
            return false;
        }
        ++composed.count;
        if (--composed.missing == 0) return WriteBlock(block);
        return true;
    }
};

}  // namespace

bool BaseWorldAccepted(const CEngine& engine, int objectsAcross, int objectsAlong, int blocksAcross, int blocksAlong,
                       int objectWidth, int objectDepth, int polygonsAcross, int polygonsAlong,
                       const char* projectName, const char* projectFolder) {
    if (objectsAcross < 1 || objectsAlong < 1 || blocksAcross < 1 || blocksAlong < 1 || objectWidth < 1 ||
        objectDepth < 1 || polygonsAcross < 1 || polygonsAlong < 1) {
        return false;
    }
    if (engine.world == nullptr || projectFolder == nullptr || projectFolder[0] == '\0' ||
        !IsPlainFileName(projectName)) {
        return false;
    }
    const std::string name = projectName;
    const std::string folder = projectFolder;
    const SBaseWorldLayout layout = {objectsAcross, objectsAlong, blocksAcross, blocksAlong,
                                     static_cast<float>(objectWidth), static_cast<float>(objectDepth)};
    const int lastBlock = layout.BlockNumber(objectsAcross - 1, objectsAlong - 1);
    // Every text the project keeps must fit it, and the folder must be there,
    // before anything of the world is touched.
    const auto fits = [](const std::string& text, int size) { return text.size() < static_cast<std::size_t>(size); };
    return fits(name, CWorldProject::kNameSize) && fits(folder, CWorldProject::kPathSize) &&
           fits(win32::JoinPath(folder, name + ".wld"), CWorldProject::kPathSize) &&
           fits(win32::JoinPath(folder, BlockFileName(name, lastBlock, ".wjo")), CWorldProject::kPathSize) &&
           win32::FolderExists(projectFolder);
}

bool CEngine::CreateBaseWorld(int objectsAcross, int objectsAlong, int blocksAcross, int blocksAlong, int objectWidth,
                              int objectDepth, int polygonsAcross, int polygonsAlong, const char* projectName,
                              const char* projectFolder) {
    if (!BaseWorldAccepted(*this, objectsAcross, objectsAlong, blocksAcross, blocksAlong, objectWidth, objectDepth,
                           polygonsAcross, polygonsAlong, projectName, projectFolder)) {
        return false;
    }
    const std::string name = projectName;
    const std::string folder = projectFolder;
    const SBaseWorldLayout layout = {objectsAcross, objectsAlong, blocksAcross, blocksAlong,
                                     static_cast<float>(objectWidth), static_cast<float>(objectDepth)};
    const std::string projectFile = win32::JoinPath(folder, name + ".wld");
    const std::string environmentFile = win32::JoinPath(folder, name + ".we");

    // The new world holds nothing of the one before it: no element of the
    // world or the pre-world (each told to the deletion listeners), and a
    // new world's settings.
    ResetToNewWorld(*world);
    if (preWorld != nullptr) {
        while (preWorld->GetSplineList() != nullptr && preWorld->DeleteSpline(preWorld->GetSplineList())) {
        }
        while (preWorld->GetClosedContourList() != nullptr &&
               preWorld->DeleteClosedContour(preWorld->GetClosedContourList())) {
        }
        while (preWorld->GetQuadStampList() != nullptr && preWorld->DeleteQuadStamp(preWorld->GetQuadStampList())) {
        }
    }
    world->worldState = 2;
    CWorldProject* project = world->CreateNewWorldProject();
    if (project == nullptr) {
        LogLine("Error: CEngine :: CreateBaseWorld() = NULL");
        LogPlace(__FILE__, __LINE__);
        return true;
    }
    project->SetProjectDir(projectFolder);
    project->SetSingleFilePath(projectFile.c_str());
    ShowProgress(1);
    SetProgressPos(0.0f);

    // The files of the blocks about to be written go first, so that no tile
    // is appended to an old file.
    layout.ForEachBlock([&folder, &name](int block) {
        for (const char* extension : {".wjo", ".pnt", ".shd"}) {
            DeleteBlockFile(win32::JoinPath(folder, BlockFileName(name, block, extension)));
        }
    });

    SBaseWorldRun run = {*this, project, layout, name, folder, polygonsAcross, polygonsAlong};
    const float tileCount = static_cast<float>(objectsAcross) * static_cast<float>(objectsAlong);
    std::int64_t tile = 0;
    bool failed = false;
    for (int z = 0; z < objectsAlong && !failed; ++z) {
        SetProgressPos(static_cast<float>(z) * static_cast<float>(objectsAcross) / tileCount);
        for (int x = 0; x < objectsAcross && !failed; ++x, ++tile) {
            // Pumped while no stamp or tile of this run exists.
            PumpWaitingMessage();
            failed = !run.MakeTile(x, z, tile);
        }
    }
    run.WriteUnfinishedBlocks();

    // Also after a failed tile: the project lists the block files written.
    project->SetProjectName(projectName);
    project->SetProjectDir(projectFolder);
    project->m_state = CWorldProject::kStateProject;
    world->worldState = 2;
    project->SaveTo(projectFile.c_str());
    world->SaveWorldEnvironment(environmentFile.c_str());
    ShowProgress(0);
    return true;
}
