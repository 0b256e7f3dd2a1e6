// CPatch: its part of the object record, and its blocks in the track and car
// exports.
//
// Patch record (little-endian; str16 = uint16 length and the characters):
//   name (str16); patch ID and the four neighbour patch IDs (uint64 each);
//   landscape, transformed landscape, form, monopolistic, origin kind,
//   selected, masked (bytes); reserved 2 x int32, 2 x uint16, 2 bytes; spline
//   surface present (byte) and the surface; grid slot count (byte, written
//   4); the slots: the main grid, then LOD grids 0, 1 and 2, each a present
//   byte and, when it is 1, the grid (CPolygonsGridRecord.cpp).
#include <cstring>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

namespace {

constexpr int kSlots = 1 + CPatch::kLODLevels;
// Reserved bytes after the masked byte.
constexpr int kReservedBytes = 14;

// The grid of slot n (0 the main grid).
CPolygonsGrid* SlotGrid(const CPatch& patch, int slot) {
    return slot == 0 ? patch.GetPolygonsGrid() : patch.GetLODPolygonsGrid(slot - 1);
}

bool WriteSlot(CBinaryWriter& out, CPolygonsGrid* grid, std::uint8_t kind) {
    if (grid == nullptr) return out.WriteU8(0);
    return grid->WriteRecord(out, kind);
}

}  // namespace

// ---------------------------------------------------------------- writing

std::uint8_t CPatch::GetRecordMainGridKind() const {
    const CPolygonsGrid* grid = m_mainGrid;
    if (grid == nullptr || grid->m_kind != CPolygonsGrid::kOrdered) return CPolygonsGrid::kUnordered;
    // The reader lays an ordered main grid out again from the surface,
    // (columns - 1) x (rows - 1) quads with LOD grids of halved sizes, and
    // then reads the stored arrays into it with its own counts.
    if (m_splineSurface == nullptr || !grid->HasOrderedRecordLayout()) return CPolygonsGrid::kUnordered;
    int a = grid->m_columns - 1;
    int b = grid->m_rows - 1;
    for (int level = 0; level < kLODLevels; ++level) {
        a /= 2;
        b /= 2;
        const CPolygonsGrid* lod = m_lodGrids[level];
        if (a < 1 || b < 1 || lod == nullptr) continue;
        if (!lod->HasOrderedRecordLayout() || lod->m_columns != a + 1 || lod->m_rows != b + 1) {
            return CPolygonsGrid::kUnordered;
        }
    }
    return CPolygonsGrid::kOrdered;
}

bool CPatch::IsRecordWritable() const {
    bool writable = m_name == nullptr || std::strlen(m_name) < static_cast<std::size_t>(CPolygon::kRecordNameBuffer);
    for (int slot = 0; slot < kSlots && writable; ++slot) {
        const CPolygonsGrid* grid = SlotGrid(*this, slot);
        writable = grid == nullptr || grid->IsRecordWritable();
    }
    if (writable && m_splineSurface != nullptr) {
        writable = m_splineSurface->GetPointNum() >= static_cast<int>(m_splineSurface->nu) * m_splineSurface->nv;
    }
    return writable;
}

bool CPatch::WriteRecord(CBinaryWriter& out) {
    // Everything is checked before the first byte.
    if (!IsRecordWritable()) {
        out.SetFailed();
        return false;
    }

    out.WriteString16(m_name);
    out.WriteU64(m_patchID);
    for (std::uint64_t id : m_neighbourPatchIDs) out.WriteU64(id);
    out.WriteU8(m_landscape);
    out.WriteU8(m_transformedLandscape);
    out.WriteU8(m_form);
    out.WriteU8(m_monopolistic);
    out.WriteU8(static_cast<std::uint8_t>(m_originKind));
    out.WriteU8(IsSelected());
    out.WriteU8(m_masked);
    out.WriteZeros(kReservedBytes);
    out.WriteU8(m_splineSurface != nullptr ? 1 : 0);
    if (m_splineSurface != nullptr) m_splineSurface->WriteRecord(out);
    out.WriteU8(kSlots);
    WriteSlot(out, m_mainGrid, GetRecordMainGridKind());
    for (int level = 0; level < kLODLevels; ++level) {
        WriteSlot(out, m_lodGrids[level], m_lodGrids[level] != nullptr ? m_lodGrids[level]->m_kind : 0);
    }
    return !out.Failed();
}

// ---------------------------------------------------------------- reading

bool CPatch::ReadRecord(CBinaryReader& in) {
    char name[CPolygon::kRecordNameBuffer];
    in.ReadString16(name, sizeof name);
    const std::uint64_t patchID = in.ReadU64();
    std::uint64_t neighbours[kSides];
    for (std::uint64_t& id : neighbours) id = in.ReadU64();
    const std::uint8_t landscape = in.ReadU8();
    const std::uint8_t transformedLandscape = in.ReadU8();
    const std::uint8_t form = in.ReadU8();
    const std::uint8_t monopolistic = in.ReadU8();
    const std::uint8_t originKind = in.ReadU8();
    const std::uint8_t selected = in.ReadU8();
    const std::uint8_t masked = in.ReadU8();
    in.Skip(kReservedBytes);
    const std::uint8_t hasSurface = in.ReadU8();
    if (in.Failed()) return false;

    SetName(name);
    if (m_name == nullptr || std::strcmp(m_name, name) != 0) {
        in.SetFailed();
        return false;
    }
    m_patchID = patchID;
    for (int side = 0; side < kSides; ++side) m_neighbourPatchIDs[side] = neighbours[side];
    m_landscape = landscape;
    m_transformedLandscape = transformedLandscape;
    m_form = form;
    m_monopolistic = monopolistic;
    m_originKind = originKind;
    SetSelected(selected);
    m_masked = masked;

    if (hasSurface != 0) {
        CSplineSurface* surface = CreateNewSplineSurface();
        if (surface == nullptr) {
            in.SetFailed();
            return false;
        }
        if (!surface->ReadRecord(in)) return false;
    }

    const std::uint8_t slots = in.ReadU8();
    if (in.Failed() || slots > kSlots) {
        in.SetFailed();
        return false;
    }
    bool provided[kLODLevels] = {};
    for (int slot = 0; slot < slots; ++slot) {
        if (in.ReadU8() == 0) {
            if (in.Failed()) return false;
            continue;
        }
        CPolygonsGrid::SRecordHeader header;
        if (!CPolygonsGrid::ReadRecordHeader(in, &header)) return false;

        CPolygonsGrid* grid = nullptr;
        if (slot == 0) {
            if (header.kind == CPolygonsGrid::kUnordered) {
                if (CreateNewPolygonsGrid(header.vertexCount, header.triangleCount, header.quadCount, 0, 0, 0, 0)) {
                    grid = m_mainGrid;
                }
            } else if (header.kind == CPolygonsGrid::kOrdered && m_splineSurface != nullptr &&
                       header.IsOrderedLayout()) {
                CPolygonsGrid* before = m_mainGrid;
                // Only the arrays and polygons: the slots' bodies set every
                // index and every polygon's corners and coordinates, and a
                // laid-out grid no slot holds is deleted below.
                CreateGridsForSurface(header.columns - 1, header.rows - 1, 0, 0, false, false);
                if (m_mainGrid != before) grid = m_mainGrid;
            }
            // The builders set the form of their own kind of patch; the
            // record's form holds.
            m_form = form;
        } else {
            const int level = slot - 1;
            grid = m_lodGrids[level];
            if (grid == nullptr && slot == 1 && m_landscape != 0) {
                CreateLODPolygonsGrid();
                grid = m_lodGrids[level];
            }
            // A grid the ordered rebuild laid out keeps its counts (the body
            // checks them); any other is built for the slot's counts.
            if (grid == nullptr || grid->m_vertices == nullptr) {
                if (grid == nullptr) grid = AllocatePolygonsGridLOD(level);
                int built = 1;
                if (grid == nullptr || header.IsEmpty()) {
                    // An empty slot stays an empty grid.
                } else if ((m_landscape != 0 || header.kind == CPolygonsGrid::kOrdered) && header.IsOrderedLayout()) {
                    // A landscape patch's LOD grids are ordered whatever
                    // their kind byte says; another patch's keep their kind.
                    built = grid->CreateIndexedGrig(header.columns - 1, header.rows - 1, 0, 0);
                } else {
                    built = grid->CreateUnOrderedIndexedGrid(header.vertexCount, header.triangleCount,
                                                             header.quadCount, 0, 0);
                }
                if (built == 0) grid = nullptr;
            }
            provided[level] = grid != nullptr;
        }
        if (grid == nullptr) {
            in.SetFailed();
            return false;
        }
        // A landscape patch's LOD positions are derived from the main grid
        // before their geometry is taken (UpdateLODPolygonsGrids).
        const bool derived = slot > 0 && (m_landscape != 0 || m_transformedLandscape != 0);
        if (!grid->ReadRecordBody(in, header, !derived)) return false;
    }
    // A LOD grid the record does not hold (laid out by the rebuild, or made
    // for a landscape patch's first slot) does not stay behind.
    for (int level = 0; level < kLODLevels; ++level) {
        if (!provided[level]) DeleteLODPolygonsGrid(level);
    }
    return true;
}

// ---------------------------------------------------------------- exports

bool CPatch::WriteTrackRecord(CBinaryWriter& out) {
    out.WriteString16(m_name);
    out.WriteU64(m_patchID);
    for (std::uint64_t id : m_neighbourPatchIDs) out.WriteU64(id);
    out.WriteU8(m_landscape);
    out.WriteU8(m_transformedLandscape);
    out.WriteU8(m_form);
    out.WriteU8(static_cast<std::uint8_t>(m_originKind));
    out.WriteU8(kSlots);
    for (int slot = 0; slot < kSlots && !out.Failed(); ++slot) {
        CPolygonsGrid* grid = SlotGrid(*this, slot);
        out.WriteU8(grid != nullptr ? 1 : 0);
        if (grid != nullptr && !grid->WriteTrackRecord(out)) return false;
    }
    return !out.Failed();
}

bool CPatch::WriteCarRecord(CBinaryWriter& out) {
    out.WriteString16(m_name);
    out.WriteU64(m_patchID);
    out.WriteU8(m_mainGrid != nullptr ? 1 : 0);
    if (m_mainGrid != nullptr && !m_mainGrid->WriteCarRecord(out)) return false;
    return !out.Failed();
}
