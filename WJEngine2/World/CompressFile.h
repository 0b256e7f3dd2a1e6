// The compressed-file container of the files streamed by block (object and
// block files, paint and shadow-map packs): a whole file packed into one zlib
// stream behind a 12-byte head.
//
//   offset 0  4 bytes  tag "wjz" and a zero byte
//   offset 4  uint32   raw size: length of the unpacked file
//   offset 8  uint32   packed size: length of the stream that follows
//   offset 12          the stream: the whole file deflated as by zlib's
//                      compress() (default level, one stream, no flushes)
//
// Writers compose their records through CPackedFileWriter, which deflates
// them as they come into a temporary file renamed over the target. Readers
// read the whole file into memory and parse CUnpackedBytes of it: a
// container's stream inflated once into a buffer of its raw size, any other
// file (the plain form every reader accepts) as it is. No reader writes to
// the file it reads.
//
// CompressFile and UncompressFile convert whole files, file to file; the
// source and the target may be the same path. The target is written under a
// temporary name and renamed over the old file only when every byte was
// written, so a failure never damages the file in place.
//
// Nothing here logs or shows anything; callers decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"

// 1 when the target now holds the container of the source's bytes, 0
// otherwise (missing or empty source, a file of 4 GiB or more, no memory, a
// zlib or write failure); the target is then as it was.
int CompressFile(const char* source, const char* target);

// 1 when the target now holds the unpacked bytes, 0 otherwise: not a
// container, a damaged head, a cut or corrupt stream, a stream that unpacks
// to more than 1.1 times its stored raw size, no memory, or a write failure;
// the target is then as it was.
int UncompressFile(const char* source, const char* target);

// True when the bytes begin with the container's tag.
bool IsPackedFile(const void* data, std::size_t size);

// The bytes a reader parses from a file's bytes in memory.
class CUnpackedBytes {
public:
    // A container is inflated into a buffer of the raw size its head gives;
    // the head must be whole and tell the truth: a raw size of 0, one beyond
    // 2 GiB or beyond what the packed size can unpack to, a packed size
    // other than the stream's, or a stream that unpacks to another length
    // fails (UnpackFailed(), no bytes). Any other bytes are taken as they are
    // (not copied: they must outlive this object).
    //
    // With `overlap`, a large container is inflated on a worker thread while
    // Reader() reads it, each read waiting for its bytes; the head is checked
    // at once and the stream by Finish(). The worker touches nothing but the
    // two buffers and its own zlib state.
    CUnpackedBytes(const void* data, std::size_t size, bool overlap = false);
    ~CUnpackedBytes();
    CUnpackedBytes(const CUnpackedBytes&) = delete;
    CUnpackedBytes& operator=(const CUnpackedBytes&) = delete;

    bool WasPacked() const { return m_packed; }
    bool UnpackFailed() const { return m_failed; }
    // A reader of the bytes (unpacked as it reads them, with overlap).
    CBinaryReader Reader();
    // Waits for the worker: true when every byte is there and the stream
    // told the truth (after that, Data() and Size() hold them); false, with
    // no bytes, otherwise.
    bool Finish();
    // The bytes; with overlap only after Finish().
    const unsigned char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    struct SJob;
    static std::uint64_t Supply(void* context, std::uint64_t needed);

    CByteBuffer m_raw;
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_packed = false;
    bool m_failed = false;
    SJob* m_job = nullptr;
};

// Writes a file in the container: what goes through Out() is deflated as it
// comes into a temporary file beside the target, which Commit() completes
// and renames over the target. Without a successful Commit the target is
// left as it was. The bytes are those CompressFile makes of the same file.
class CPackedFileWriter {
public:
    explicit CPackedFileWriter(const char* path);
    ~CPackedFileWriter();
    CPackedFileWriter(const CPackedFileWriter&) = delete;
    CPackedFileWriter& operator=(const CPackedFileWriter&) = delete;

    // Failed from the start when the temporary file or the stream cannot be
    // had.
    CBinaryWriter& Out() { return m_out; }
    // Ends the stream, writes the head and renames the file over the target;
    // false when anything failed so far or fails now (also for an empty
    // file or one of 4 GiB or more).
    bool Commit();

private:
    static bool Deflate(void* context, const void* bytes, std::size_t count);
    bool Pump(int flush);

    CReplacingFile m_file;
    void* m_stream = nullptr;
    bool m_failed = false;
    std::uint64_t m_rawSize = 0;
    std::uint64_t m_packedSize = 0;
    unsigned char m_packed[65536];
    CBinaryWriter m_out;
};
