// The older versions of the world environment file, "WJWE!V0.01" to
// "WJWE!V0.07". Nothing writes them; each is read by the version-8 reader in
// the layout of its own version (ReadWorldEnvironmentFile), and a world read
// from one is saved as version 8.
//
// How each layout differs from the one after it:
// - 7 (from 8): no lighting offsets between the viewport cameras and the
//   material table.
// - 6 (from 7): after the five reserved uint64, 16 reserved uint32 and 16
//   reserved bytes in place of the reserved block, particle textures,
//   cube-map pack and tyre-trace records; plain material records (29 words:
//   colours, Power, four coefficients, 8 reserved); water option records of
//   9 floats, 3 reserved uint32, 6 reserved bytes and the name; the three
//   glare words of the HDR settings are spare members 16 to 18; no scene
//   cameras (4 reserved uint32 and 2 reserved bytes after the HDR settings).
// - 5 (from 6): after the water options only seaLevel, 4 reserved uint32,
//   shadowBrightness, waterHeightLevel, seaEnabled, 12 reserved uint32,
//   shadowMapSizeIndex and the six sky-box names.
// - 4 (from 5): no 16 uint32 and 16 bytes reserved at the start; after the
//   water options 5 reserved uint32, shadowBrightness, waterHeightLevel,
//   shadowMapSizeIndex and the six sky-box names.
// - 3 (from 4): basic material records (colours and Power, 17 words); water
//   option records of 6 floats, 6 reserved uint32, 6 reserved bytes and the
//   name; after them 7 reserved uint32 and 7 reserved bytes.
// - 2 (from 3): lines without their AI-path part, markers ending at their
//   position, and 8 reserved uint32 and 7 reserved bytes after the markers.
// - 1 (from 2): the eighth ID counter (scene cameras) is applied; a single
//   basic material record for slot 0 without a count.
// What a version does not hold stays as the world has it.
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/EnvironmentReader.h"

int CWorld::OpenWorldEnvironment_V01(const char* path) { return ReadWorldEnvironmentPath(*this, path, 1); }
int CWorld::OpenWorldEnvironmentFromBytes_V01(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 1);
}
int CWorld::OpenWorldEnvironment_V02(const char* path) { return ReadWorldEnvironmentPath(*this, path, 2); }
int CWorld::OpenWorldEnvironmentFromBytes_V02(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 2);
}
int CWorld::OpenWorldEnvironment_V03(const char* path) { return ReadWorldEnvironmentPath(*this, path, 3); }
int CWorld::OpenWorldEnvironmentFromBytes_V03(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 3);
}
int CWorld::OpenWorldEnvironment_V04(const char* path) { return ReadWorldEnvironmentPath(*this, path, 4); }
int CWorld::OpenWorldEnvironmentFromBytes_V04(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 4);
}
int CWorld::OpenWorldEnvironment_V05(const char* path) { return ReadWorldEnvironmentPath(*this, path, 5); }
int CWorld::OpenWorldEnvironmentFromBytes_V05(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 5);
}
int CWorld::OpenWorldEnvironment_V06(const char* path) { return ReadWorldEnvironmentPath(*this, path, 6); }
int CWorld::OpenWorldEnvironmentFromBytes_V06(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 6);
}
int CWorld::OpenWorldEnvironment_V07(const char* path) { return ReadWorldEnvironmentPath(*this, path, 7); }
int CWorld::OpenWorldEnvironmentFromBytes_V07(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 7);
}
