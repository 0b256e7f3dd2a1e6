// The texture packs embedded in an object record: one "TexturePack4" block
// each, written and read by the pack itself. Records follow one another
// without length prefixes, so the record takes an embedded block only when
// the pack reader will stop exactly at its end and read back what the pack
// writer makes: the block is checked first.
#pragma once

class CBinaryReader;
class CBinaryWriter;
class CTexturePack;

// Checks the "TexturePack4" block at the reader's position and reads it into
// the pack. The block must be laid out as the pack writer lays it out:
// known entry kinds, names of 0 to 259 characters with their zero, each image
// a paletted 8-bit or a raw 16-, 24- or 32-bit one (the format and the depth
// agreeing, since the writer sizes the data by the one and the reader by the
// other), each image's data at the offset the writer gives it and within the
// file. False, with the reader failed and the pack as it was, otherwise; the
// reader then stands anywhere. True with the reader at the end of the block.
bool ReadRecordTexturePack(CBinaryReader& in, CTexturePack& pack);

// True when the pack writer writes the pack whole: every texture indexed,
// named in at most 259 characters, at most 65535 texels wide and high, and
// (but for a group head) a paletted 8-bit image with its palette and pixels
// or a raw 16-, 24- or 32-bit image with its pixels.
bool IsRecordTexturePackWritable(const CTexturePack& pack);

// Writes the pack as a "TexturePack4" block; false (writer failed) when the
// pack cannot be written whole, so that a record never holds a pack bit
// without its block.
bool WriteRecordTexturePack(CBinaryWriter& out, CTexturePack& pack);
