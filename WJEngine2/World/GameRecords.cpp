#include "WJEngine2/World/GameRecords.h"

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"

bool WriteGameLineRecord(CBinaryWriter& out, const CLine& line) {
    out.WriteU8(line.infoLine);
    out.WriteU8(line.coloredLine);
    out.WriteU64(line.lineID);
    out.WriteU8(line.color.r);
    out.WriteU8(line.color.g);
    out.WriteU8(line.color.b);
    out.WriteU8(line.color.a);
    out.WriteI32(line.currentPoint);
    out.WriteI32(line.closed);
    out.WriteI32(line.selected);
    out.WriteI32(line.curveType);
    out.WriteU8(line.aiPath);
    out.WriteU8(line.aiPathNumber);
    out.WriteU32(line.aiLineFlags);
    out.WriteU8(line.monopolisticMember);
    out.WriteI32(line.nurbsOrder);
    out.WriteFloat(line.bezierSteepness);
    out.WriteI32(line.samplesPerSegment);
    const int points = line.GetPointNum();
    out.WriteI32(points);
    for (int i = 0; i < points && !out.Failed(); ++i) {
        const CSpaceVertex* point = line.GetPoint(i);
        if (point == nullptr) return false;
        WriteXYZ(out, *point);
        out.WriteU8(line.IsPointSelected(i));
    }
    if (line.aiPath == 0) return !out.Failed();
    for (int i = 0; i < points && !out.Failed(); ++i) {
        const CAIPathPoint* record = line.GetAIPathPoint(i);
        if (record == nullptr) return false;
        out.WriteU32(record->flags);
        out.WriteFloat(record->recommendedVelocity);
        out.WriteZeros(8 * 4 + 4);
    }
    return !out.Failed();
}

bool WriteGameMarkerRecord(CBinaryWriter& out, const CMarker& marker) {
    out.WriteString16(marker.GetShortDescription());
    WriteXYZ(out, marker.m_position);
    out.WriteU8(marker.m_startPosition);
    out.WriteU8(marker.m_checkPoint);
    out.WriteU8(marker.m_raceNumber);
    return out.WriteU32(static_cast<std::uint32_t>(marker.m_pathFlags));
}
