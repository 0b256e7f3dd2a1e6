// The marker record of the world's files (environment file, markers and car
// object markers files), 46 bytes and more:
//   uint64 ID; str16 short and long description (length 0: none); uint8
//   coloured; 4 x uint8 colour (r, g, b, a); uint8 monopolistic; uint8
//   selected; 3 x float32 position; uint8 start position, check point, race
//   number; 2 x int32 reserved (0); int32 path flags.
#pragma once

#include <cstdint>
#include <string>

#include "WJEngine2/Foundation/CColorRGBA.h"

class CBinaryReader;
class CBinaryWriter;
class CMarker;

// A marker record read aside, to be given to a marker once the whole file
// was read.
struct SMarkerRecord {
    std::uint64_t id = 0;
    // A description stored with length 0 is absent: the marker keeps its own.
    bool hasShortDescription = false;
    bool hasLongDescription = false;
    std::string shortDescription;
    std::string longDescription;
    std::uint8_t colored = 0;
    CColorRGBA color;
    std::uint8_t monopolistic = 0;
    std::uint8_t selected = 0;
    float position[3] = {};
    std::uint8_t startPosition = 0;
    std::uint8_t checkPoint = 0;
    std::uint8_t raceNumber = 0;
    std::int32_t pathFlags = 0;
};

constexpr std::uint64_t kMarkerRecordMinBytes = 46;

bool WriteMarkerRecord(CBinaryWriter& out, const CMarker& marker);
// False (the reader failed) for a record cut short.
bool ReadMarkerRecord(CBinaryReader& in, SMarkerRecord* record);
// Gives the marker the record's values and stored ID; false when a
// description could not be copied.
bool ApplyMarkerRecord(const SMarkerRecord& record, CMarker* marker);
