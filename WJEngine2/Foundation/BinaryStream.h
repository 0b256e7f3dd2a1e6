// The one reader and writer of the system's binary files: little-endian,
// field by field, with fixed-width types. A reader reads a byte buffer in
// memory (what every file reader parses: the path entries read the whole file
// first) or a stdio FILE the caller opens and closes; a writer writes to a
// FILE or hands its bytes in runs to a sink (a growing buffer in memory, a
// deflate stream).
//
// Contract, for every file format built on them:
// - A stream has a sticky failure flag. The first read or write that cannot
//   be done sets it; from then on every operation does nothing: reads give 0,
//   0.0 or an empty text (buffers are filled with zeros), writes write
//   nothing. A loader reads its fields one after the other and tests Failed()
//   where it must decide, then logs its own message and returns its failure
//   result. A loader that finds a value it cannot accept calls SetFailed().
// - A reader never reads past the end of the file. Before anything is
//   allocated or indexed from a count or a length read from the file, the
//   count is checked against what remains (CheckCount, and the string reads
//   do it themselves), so a bad length never becomes a huge allocation.
// - Texts are read into fixed buffers with room for a terminating zero; a
//   stored text that does not fit fails the read (never cut silently).
// - Strings: "str16" is a 16-bit length followed by that many characters
//   without terminator (the system's usual form), "str8" the same with an
//   8-bit length, a "zero-terminated" text is its characters and a zero, and
//   a "fixed" text is a field of a fixed number of bytes holding the text,
//   a zero and zero padding (name[260] fields).
// - A reader keeps its own position and the size of what it reads, so no
//   field costs a system call. A file's size is taken once, when the reader
//   is made; the file must not grow or shrink while it is read, and nothing
//   else may move its position. A reader on a file whose size cannot be had
//   (a pipe) or on a null file is failed from the start. A reader on memory
//   reads the caller's bytes in place; they must outlive it.
// - A writer's buffer (stdio's, or its own in front of a sink) may hold the
//   last bytes: Flush() before closing, and test fclose's result too, before
//   a written file replaces another.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

class CBinaryReader {
public:
    explicit CBinaryReader(std::FILE* file);
    // Reads `size` bytes at `data` (null only with a size of 0).
    CBinaryReader(const void* data, std::size_t size);
    // Bytes that arrive while they are read (a stream being unpacked): of
    // the `size` bytes at `data`, `supply` makes at least the first `needed`
    // readable and answers how many are (fewer only when no more will come).
    using Supply = std::uint64_t (*)(void* context, std::uint64_t needed);
    CBinaryReader(const void* data, std::size_t size, Supply supply, void* context);

    bool Failed() const { return m_failed; }
    void SetFailed() { Fail(kRefused, 0); }
    // Why the reader failed, for the log: where the file ends early, a count
    // larger than the rest of the file, or a value the loader refused, with
    // the byte it happened at. Empty while the reader has not failed.
    std::string FailureText() const;

    // Bytes from the current position to the end of the file; 0 once failed.
    std::uint64_t Remaining() const;
    // The current position from the start of the file; 0 once failed.
    std::uint64_t Tell() const;
    // Moves forward by `bytes`; fails (and stays) when fewer remain.
    bool Skip(std::uint64_t bytes);
    // Moves to `offset` from the start of the file; fails (and stays) beyond
    // the end. Seeking exactly to the end is allowed.
    bool Seek(std::uint64_t offset);
    // True when `count` items of at least `bytesPerItem` bytes each can still
    // be in the file (count x bytesPerItem <= Remaining(), without overflow);
    // otherwise fails. A bytesPerItem of 0 counts as 1, so a count never
    // passes unchecked. A negative count converted to the unsigned type is
    // refused as the huge number it becomes.
    bool CheckCount(std::uint64_t count, std::uint64_t bytesPerItem);

    // Fixed-width fields; a reader of memory takes them in place.
    std::uint8_t ReadU8() { return ReadField<std::uint8_t>(); }
    std::int8_t ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
    std::uint16_t ReadU16() { return ReadField<std::uint16_t>(); }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::uint32_t ReadU32() { return ReadField<std::uint32_t>(); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    // Stored low 32 bits first.
    std::uint64_t ReadU64() { return ReadField<std::uint64_t>(); }
    std::int64_t ReadI64() { return static_cast<std::int64_t>(ReadU64()); }
    float ReadFloat() { return std::bit_cast<float>(ReadU32()); }
    double ReadDouble() { return std::bit_cast<double>(ReadU64()); }

    // Reads `bytes` bytes; on failure `out` is filled with zeros.
    bool ReadBytes(void* out, std::size_t bytes);
    // Runs of `count` fields (positions, coordinates, indices) straight into
    // memory: one read on a little-endian machine, field by field elsewhere.
    // False (the reader failed) when they are not all there.
    bool ReadFloats(float* out, std::size_t count) { return ReadRun(out, count); }
    bool ReadU16s(std::uint16_t* out, std::size_t count) { return ReadRun(out, count); }

    // Texts into `buffer` of `bufferSize` bytes, always zero-terminated when
    // bufferSize > 0 (empty on failure). A text of bufferSize characters or
    // more fails, since its zero would not fit.
    bool ReadString16(char* buffer, std::size_t bufferSize);
    bool ReadString8(char* buffer, std::size_t bufferSize);
    // Reads characters up to and including a zero; fails when no zero comes
    // within bufferSize bytes or before the end of the file.
    bool ReadZString(char* buffer, std::size_t bufferSize);
    // Reads a field of exactly `fieldSize` bytes into `buffer` (which holds
    // at least fieldSize bytes); fails when the field holds no zero. The
    // bytes after the first zero are kept as the file holds them.
    bool ReadFixedString(char* buffer, std::size_t fieldSize);
    // A str16 into a new block on the engine heap (EngineAlloc), zero-
    // terminated; a length of 0 gives an empty text. Null when the read
    // fails or the block cannot be had (both set the failure flag). The
    // caller frees the block with EngineFree.
    char* ReadString16Alloc();

private:
    // A little-endian unsigned field of sizeof(T) bytes.
    template <class T>
    T ReadField() {
        unsigned char bytes[sizeof(T)];
        if (m_file == nullptr && !m_failed && m_position + sizeof(T) <= m_available) {
            std::memcpy(bytes, m_data + m_position, sizeof(T));
            m_position += sizeof(T);
        } else {
            ReadRaw(bytes, sizeof(T));
        }
        if constexpr (std::endian::native == std::endian::little) {
            T value;
            std::memcpy(&value, bytes, sizeof(T));
            return value;
        } else {
            T value = 0;
            for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
            return value;
        }
    }
    // `count` little-endian fields of type T (float or unsigned).
    template <class T>
    bool ReadRun(T* out, std::size_t count) {
        if constexpr (std::endian::native == std::endian::little) {
            return ReadBytes(out, count * sizeof(T));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                if constexpr (std::is_same_v<T, float>) {
                    out[i] = ReadFloat();
                } else {
                    out[i] = ReadField<T>();
                }
            }
            return !m_failed;
        }
    }
    bool ReadRaw(void* out, std::size_t bytes);
    enum : std::uint8_t { kNoFailure, kEndsEarly, kCountTooLarge, kRefused, kBeforeStart };
    // Sets the failure flag; the first failure's kind and place are kept.
    void Fail(std::uint8_t kind, std::uint64_t needed);
    // True when the next `bytes` bytes of memory are there to read.
    bool Available(std::uint64_t bytes);
    // The characters of a str16 or str8 whose length was just read.
    bool ReadCharacters(char* buffer, std::size_t bufferSize, std::size_t length);

    // Null when reading memory.
    std::FILE* m_file;
    const unsigned char* m_data;
    std::uint64_t m_position;
    std::uint64_t m_size;
    // Of memory: the bytes readable now (m_size unless they are supplied).
    std::uint64_t m_available = 0;
    Supply m_supply = nullptr;
    void* m_supplyContext = nullptr;
    bool m_failed;
    std::uint8_t m_failure = kNoFailure;
    std::uint64_t m_failedAt = 0;
    std::uint64_t m_needed = 0;
};

class CBinaryWriter {
public:
    // Takes `count` bytes; false when they cannot be kept (the writer then
    // fails).
    using Sink = bool (*)(void* context, const void* bytes, std::size_t count);

    explicit CBinaryWriter(std::FILE* file);
    // Hands the bytes to `sink` in runs, at the latest on Flush(). Bytes not
    // flushed when the writer goes are lost: Flush() ends every write.
    CBinaryWriter(Sink sink, void* context);
    ~CBinaryWriter();
    CBinaryWriter(const CBinaryWriter&) = delete;
    CBinaryWriter& operator=(const CBinaryWriter&) = delete;

    bool Failed() const { return m_failed; }
    void SetFailed() { m_failed = true; }
    // The system's error number (errno) of the first write or flush to the
    // file that failed; 0 when none did (also for a sink: its owner knows).
    int Error() const { return m_error; }

    // The current position from the start of the file (for a sink: the
    // bytes written so far); 0 once failed.
    std::uint64_t Tell() const;
    // Hands the buffered bytes to the system or the sink; fails when that
    // fails (a full disk shows here at the latest).
    bool Flush();

    // Each write returns !Failed() after it.
    bool WriteU8(std::uint8_t value);
    bool WriteI8(std::int8_t value);
    bool WriteU16(std::uint16_t value);
    bool WriteI16(std::int16_t value);
    bool WriteU32(std::uint32_t value);
    bool WriteI32(std::int32_t value);
    // Low 32 bits first.
    bool WriteU64(std::uint64_t value);
    bool WriteI64(std::int64_t value);
    bool WriteFloat(float value);
    bool WriteDouble(double value);
    bool WriteBytes(const void* bytes, std::size_t count);
    // `count` zero bytes (reserved fields, padding).
    bool WriteZeros(std::size_t count);

    // A null text is written as an empty one. A text longer than the length
    // field can hold (65535 for str16, 255 for str8) fails and writes nothing.
    bool WriteString16(const char* text);
    bool WriteString8(const char* text);
    // The characters and a zero.
    bool WriteZString(const char* text);
    // The text, a zero and zeros up to `fieldSize` bytes; fails and writes
    // nothing when the text and its zero do not fit.
    bool WriteFixedString(const char* text, std::size_t fieldSize);

private:
    bool WriteRaw(const void* bytes, std::size_t count);
    bool Drain();

    static constexpr std::size_t kSinkRun = 16384;
    std::FILE* m_file;
    Sink m_sink = nullptr;
    void* m_context = nullptr;
    // The run not yet handed to the sink, its fill and the bytes handed over
    // before it.
    std::size_t m_fill = 0;
    std::uint64_t m_handed = 0;
    bool m_failed;
    int m_error = 0;
    unsigned char m_run[kSinkRun];
};

// Bytes in one growing block of the engine heap: what a writer composes in
// memory (CBinaryWriter(CByteBuffer::Sink, &buffer)) and what a file is read
// into.
class CByteBuffer {
public:
    CByteBuffer() = default;
    ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    const unsigned char* Data() const { return m_data; }
    unsigned char* Data() { return m_data; }
    std::size_t Size() const { return m_size; }

    // Room for `capacity` bytes in all; false without memory (the bytes stay).
    // Every byte of the old room moves into the new block, written through
    // Data() or not, whatever Size() says.
    bool Reserve(std::size_t capacity);
    // Appends; false without memory (the bytes stay as they were).
    bool Append(const void* bytes, std::size_t count);
    // Sets the size to `size` bytes of room already reserved (after filling
    // Data() directly); false beyond the capacity.
    bool Resize(std::size_t size);
    // Empty, the block freed.
    void Clear();

    // The sink of a writer composing into the buffer at `context`.
    static bool Sink(void* context, const void* bytes, std::size_t count);

private:
    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The whole file at `path` as it lies on disk, into `bytes` (emptied first):
// what the path entries of the file readers parse. False when it cannot be
// opened or read, or there is no memory (then *noMemory is set, when given).
bool ReadFileBytes(const char* path, CByteBuffer* bytes, bool* noMemory = nullptr);
