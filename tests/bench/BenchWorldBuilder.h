// The benchmarks' one world builder: a world of square terrain tiles made by
// the engine's own quad-stamp builder, each tile one object of one patch
// whose grid of quads x quads cells carries its three levels of detail
// (a tile of 64 x 64 quads holds 4,096 + 1,024 + 256 + 64 = 5,440 polygons).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class CEngine;
class CWorld;

// Adds `tiles` tiles of `quads` x `quads` quads, 100 units square, in rows
// of `perRow`, to the engine's world; false when a tile cannot be made.
// Without `linkAdjacent` the tiles are laid out the same way but the patch
// adjacency the stamp builder runs after each tile (its cost grows with the
// square of the tiles already made) is left out: for terrains of a thousand
// tiles and more whose operation under test needs no adjacency lists.
bool BuildTerrainWorld(CEngine& engine, int tiles, int quads, int perRow = 16, bool linkAdjacent = true);

// Adds `tiles` flat tiles of `quads` x `quads` quads, 100 units square, in
// rows of 16: each an object of one patch whose polyline surface is sampled
// into its main grid and levels of detail. No patch adjacency is linked, so
// worlds of a million triangles build in seconds. False when a tile cannot
// be made.
bool BuildFlatTileWorld(CEngine& engine, int tiles, int quads);

// The world of a small hostile object file: `objects` landscape objects in a
// row along x, 4 units apart, each of one transformed-landscape patch (IDs
// 1, 2, ...) whose free main grid holds 2 x 2 unit quads (9 vertices) and
// whose three levels of detail one quad of 2 units each; every grid's stored
// rows x columns are rows x columns (65535 x 64767 in the report's file), or
// for 0 x 0 the layout the grid holds (3 x 3, a level of detail 2 x 2).
// False when one cannot be made.
bool BuildClaimingGridWorld(CWorld& world, int objects, std::uint16_t rows, std::uint16_t columns);

// The polygons of every grid of every object, levels of detail included.
std::int64_t CountPolygons(const CWorld& world);

// The million-polygon world the file benchmarks write and open: one object
// file of this many tiles of this many quads (1,006,400 polygons), and a
// project of this many blocks of one tile each (1,066,240 polygons).
constexpr int kBenchWorldTiles = 185;
constexpr int kBenchWorldQuads = 64;
constexpr int kBenchProjectBlocks = 64;
constexpr int kBenchProjectQuads = 112;  // 16,660 polygons a block with its levels of detail

// The project's block file of block i, relative to its folder.
std::string BenchBlockName(int i);
// Makes the world (kBenchProjectBlocks tiles, built) a project "bench" of
// <folder>/bench.wld with one tile per block, every block flagged and
// counted as read, and the folder's "Blocks"; SaveProject then writes it.
bool MakeBenchProject(CWorld& world, const std::string& folder);

// The large world a track builder makes with "New Big World": 14 x 14 objects
// (of the dialog's 96 m and 16 x 16 polygons) in 7 x 7 blocks.
constexpr int kLargeWorldObjects = 14;
constexpr int kLargeWorldBlocks = 7;

// Seconds a call takes.
template <class Fn>
double SecondsOf(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
