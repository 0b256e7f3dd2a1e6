/*
 * Writes marker records, reads them back and gives their values to markers. ReadMarkerRecord fills
 * only an SMarkerRecord, so no marker changes until ApplyMarkerRecord is called. The writer and
 * the reader name no fields in the data, so both must keep the same order and widths; a change to
 * one needs the same change in the other.
 */
#include "WJEngine2/World/MarkerRecord.h"

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"

namespace {

// Reads a 16-bit length and then that many bytes. The length is checked before the text is sized
// by it, and length 0 succeeds with the description marked absent.
bool ReadDescription(CBinaryReader& in, bool* present, std::string* text) {
    const std::uint16_t length = in.ReadU16();
    if (in.Failed() || !in.CheckCount(length, 1)) return false;
    *present = length > 0;
    text->assign(length, '\0');
    return length == 0 || in.ReadBytes(text->data(), length);
}

// A stored description is handed over as a zero-terminated text, so one
// that starts with a zero leaves none.
bool SetDescription(CMarker* marker, void (CMarker::*set)(const char*), const char* (CMarker::*get)() const,
                    const std::string& text) {
    (marker->*set)(text.c_str());
    // A null getter after a text that is not empty is taken as a failed copy.
    return text.c_str()[0] == '\0' || (marker->*get)() != nullptr;
}

}  // namespace

// With both descriptions empty the record takes 8 + 2 + 2 + 1 + 4 + 1 + 1 + 12 + 3 + 8 + 4 = 46
// bytes, which is kMarkerRecordMinBytes.
bool WriteMarkerRecord(CBinaryWriter& out, const CMarker& marker) {
    out.WriteU64(marker.m_markerID);
    out.WriteString16(marker.GetShortDescription());
    out.WriteString16(marker.GetLongDescription());
    out.WriteU8(marker.m_colored);
    const CColorRGBA& colour = marker.m_color;
    out.WriteU8(colour.r);
    out.WriteU8(colour.g);
    out.WriteU8(colour.b);
    out.WriteU8(colour.a);
    out.WriteU8(marker.m_monopolistic);
    out.WriteU8(marker.m_selected);
    WriteXYZ(out, marker.m_position);
    out.WriteU8(marker.m_startPosition);
    out.WriteU8(marker.m_checkPoint);
    out.WriteU8(marker.m_raceNumber);
    out.WriteZeros(2 * 4);
    return out.WriteU32(static_cast<std::uint32_t>(marker.m_pathFlags));
}

// On false the record may be partly filled and must not be applied.
bool ReadMarkerRecord(CBinaryReader& in, SMarkerRecord* record) {
    record->id = in.ReadU64();
    if (!ReadDescription(in, &record->hasShortDescription, &record->shortDescription) ||
        !ReadDescription(in, &record->hasLongDescription, &record->longDescription)) {
        return false;
    }
    record->colored = in.ReadU8();
    record->color.r = in.ReadU8();
    record->color.g = in.ReadU8();
    record->color.b = in.ReadU8();
    record->color.a = in.ReadU8();
    record->monopolistic = in.ReadU8();
    record->selected = in.ReadU8();
    for (float& value : record->position) value = in.ReadFloat();
    record->startPosition = in.ReadU8();
    record->checkPoint = in.ReadU8();
    record->raceNumber = in.ReadU8();
    // Steps over the eight reserved bytes, whatever they hold, to reach the path flags.
    in.Skip(2 * 4);
    // The flags pass through an unsigned word both ways, which keeps their bits: -1 is stored as
    // 0xFFFFFFFF and comes back as -1.
    record->pathFlags = static_cast<std::int32_t>(in.ReadU32());
    return !in.Failed();
}

// The descriptions, the only steps that can fail, come before the plain fields. On false the
// marker already has the new ID, and perhaps the short description, but its other fields are
// unchanged.
bool ApplyMarkerRecord(const SMarkerRecord& record, CMarker* marker) {
    marker->m_markerID = record.id;
    if (record.hasShortDescription &&
        !SetDescription(marker, &CMarker::SetShortDescription, &CMarker::GetShortDescription,
                        record.shortDescription)) {
        return false;
    }
    if (record.hasLongDescription && !SetDescription(marker, &CMarker::SetLongDescription,
                                                     &CMarker::GetLongDescription, record.longDescription)) {
        return false;
    }
    marker->m_colored = record.colored;
    *marker->GetColor() = record.color;
    marker->m_monopolistic = record.monopolistic;
    marker->m_selected = record.selected;
    marker->GetPosition()->Set(record.position[0], record.position[1], record.position[2]);
    marker->m_startPosition = record.startPosition;
    marker->m_checkPoint = record.checkPoint;
    marker->m_raceNumber = record.raceNumber;
    marker->m_pathFlags = record.pathFlags;
    return true;
}
