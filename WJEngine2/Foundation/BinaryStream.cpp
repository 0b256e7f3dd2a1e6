/*
 * Reads binary fields from a FILE or a memory block, writes them to a FILE or a sink callback, and
 * holds growing output in a buffer on the engine heap. Reader and writer each keep a failed flag
 * that stays set after the first error, so a caller can process a whole record and check once.
 * Reads are checked against m_size before m_position moves; typed writes are encoded and meet in
 * WriteRaw, which gathers short pieces for a sink. A sink writer needs Flush at the end, because
 * its destructor does not hand over what is still buffered.
 */
#include "WJEngine2/Foundation/BinaryStream.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/LargePages.h"

#include <sys/types.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Puts the low byte first whatever the machine's own order: 0x1234 with count 2 becomes 0x34,
// 0x12.
void Encode(std::uint64_t value, unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
}

}  // namespace

// ---------------------------------------------------------------- reader

CBinaryReader::CBinaryReader(std::FILE* file)
    : m_file(file), m_data(nullptr), m_position(0), m_size(0), m_failed(true), m_failure(kBeforeStart) {
    // The reader starts out failed, so each early return here leaves it failed with kBeforeStart.
    if (file == nullptr) return;
    // Reading goes on from where the file stands, not from its start, and offsets stay counted
    // from the start of the file. The size is found by seeking to the end and back, so a stream
    // that cannot seek fails.
    const off_t position = ::ftello(file);
    if (position < 0 || ::fseeko(file, 0, SEEK_END) != 0) return;
    const off_t size = ::ftello(file);
    if (::fseeko(file, position, SEEK_SET) != 0 || size < position) return;
    m_position = static_cast<std::uint64_t>(position);
    m_size = static_cast<std::uint64_t>(size);
    m_failed = false;
    m_failure = kNoFailure;
}

CBinaryReader::CBinaryReader(const void* data, std::size_t size)
    : m_file(nullptr),
      m_data(static_cast<const unsigned char*>(data)),
      m_position(0),
      m_size(size),
      m_available(size),
      m_failed(data == nullptr && size > 0),
      m_failure(m_failed ? kBeforeStart : kNoFailure) {}

CBinaryReader::CBinaryReader(const void* data, std::size_t size, Supply supply, void* context)
    : CBinaryReader(data, size) {
    // The constructor called first counts the whole block as present; 0 makes the first read ask
    // the supply for its bytes.
    m_available = 0;
    m_supply = supply;
    m_supplyContext = context;
}

bool CBinaryReader::Available(std::uint64_t bytes) {
    // m_position never passes m_size, so this subtraction cannot wrap, while adding a huge byte
    // count to the position could.
    if (bytes > m_size - m_position) return false;
    if (m_position + bytes <= m_available) return true;
    if (m_supply == nullptr) return false;
    // The supply is told how many bytes must be present from the start of the block, not how many
    // more: 8 bytes at position 100 ask for 108. It may report more than that, and a smaller
    // answer makes the read fail.
    const std::uint64_t got = m_supply(m_supplyContext, m_position + bytes);
    m_available = got < m_size ? got : m_size;
    return m_position + bytes <= m_available;
}

void CBinaryReader::Fail(std::uint8_t kind, std::uint64_t needed) {
    // Only the first failure is recorded, since later ones usually follow from it; FailureText
    // then names the place where things first went wrong.
    if (!m_failed) {
        m_failure = kind;
        m_failedAt = m_position;
        m_needed = needed;
    }
    m_failed = true;
}

std::string CBinaryReader::FailureText() const {
    const std::string at = std::to_string(m_failedAt);
    switch (m_failure) {
        case kEndsEarly:
            return "the file ends early: it has " + std::to_string(m_size) + " bytes, and the field at byte " + at +
                   " needs " + std::to_string(m_needed) + (m_needed == 1 ? " byte" : " bytes");
        case kCountTooLarge:
            return "the file ends early or holds a wrong count: the count read before byte " + at +
                   " asks for more than the " + std::to_string(m_size - m_failedAt) + " bytes left";
        case kRefused:
            return "the value read before byte " + at + " is not one the format allows";
        case kBeforeStart:
            return "the file cannot be read";
        default:
            return m_failed ? "the file cannot be read" : std::string();
    }
}

std::uint64_t CBinaryReader::Tell() const { return m_failed ? 0 : m_position; }

// A failed reader has nothing left, so a loop that runs while bytes remain comes to an end.
std::uint64_t CBinaryReader::Remaining() const { return m_failed ? 0 : m_size - m_position; }

bool CBinaryReader::Skip(std::uint64_t bytes) {
    if (m_failed) return false;
    if (bytes > m_size - m_position) {
        Fail(kEndsEarly, bytes);
        return false;
    }
    return Seek(m_position + bytes);
}

bool CBinaryReader::Seek(std::uint64_t offset) {
    if (m_failed) return false;
    // An offset equal to m_size is allowed and leaves nothing to read. In a supplied block the
    // seek itself asks for no bytes; the next read does.
    if (offset > m_size || (m_file != nullptr && ::fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)) {
        Fail(kEndsEarly, offset > m_position ? offset - m_position : 0);
        return false;
    }
    m_position = offset;
    return true;
}

// Meant to be called before room is made for count items: with 10 bytes left and 4 per item, 2
// pass and 3 fail.
bool CBinaryReader::CheckCount(std::uint64_t count, std::uint64_t bytesPerItem) {
    if (m_failed) return false;
    // Items of no stated size count as one byte each, which avoids a division by zero and still
    // bounds the count.
    if (bytesPerItem == 0) bytesPerItem = 1;
    // count * bytesPerItem <= remaining, written so that it cannot overflow.
    if (count > (m_size - m_position) / bytesPerItem) Fail(kCountTooLarge, 0);
    return !m_failed;
}

bool CBinaryReader::ReadRaw(void* out, std::size_t bytes) {
    if (!m_failed && bytes <= m_size - m_position) {
        if (m_file == nullptr && Available(bytes)) {
            std::memcpy(out, m_data + m_position, bytes);
            m_position += bytes;
            return true;
        }
        if (m_file != nullptr && std::fread(out, 1, bytes, m_file) == bytes) {
            m_position += bytes;
            return true;
        }
    }
    // Reached when the reader had already failed, when too few bytes are left, or when the source
    // gave fewer than asked. The output is zeroed in full, so the caller sees neither old contents
    // nor a half-read field.
    Fail(kEndsEarly, bytes);
    std::memset(out, 0, bytes);
    return false;
}

bool CBinaryReader::ReadBytes(void* out, std::size_t bytes) {
    // A read of nothing leaves out untouched, so it may be null here.
    if (bytes == 0) return !m_failed;
    return ReadRaw(out, bytes);
}

bool CBinaryReader::ReadString16(char* buffer, std::size_t bufferSize) {
    if (bufferSize > 0) buffer[0] = '\0';
    // A failed length read needs no test of its own, because ReadCharacters looks at m_failed
    // before it copies.
    return ReadCharacters(buffer, bufferSize, ReadU16());
}

bool CBinaryReader::ReadString8(char* buffer, std::size_t bufferSize) {
    if (bufferSize > 0) buffer[0] = '\0';
    return ReadCharacters(buffer, bufferSize, ReadU8());
}

bool CBinaryReader::ReadCharacters(char* buffer, std::size_t bufferSize, std::size_t length) {
    // The closing zero needs a place too, so an 8-byte buffer takes at most 7 characters. A longer
    // text is refused, not cut short.
    if (length >= bufferSize) Fail(kRefused, 0);
    if (m_failed || !ReadBytes(buffer, length)) {
        if (bufferSize > 0) buffer[0] = '\0';
        return false;
    }
    buffer[length] = '\0';
    return true;
}

bool CBinaryReader::ReadZString(char* buffer, std::size_t bufferSize) {
    if (bufferSize > 0) buffer[0] = '\0';
    if (m_failed) return false;
    // Stops at the zero, at the end of the data or when the buffer is full; only the zero counts
    // as success.
    for (std::size_t i = 0; i < bufferSize && m_position < m_size; ++i) {
        int c;
        if (m_file == nullptr) {
            if (!Available(1)) break;
            c = m_data[m_position];
        } else if ((c = std::fgetc(m_file)) == EOF) {
            break;
        }
        ++m_position;
        buffer[i] = static_cast<char>(c);
        if (c == 0) return true;
    }
    // A text still open at the end of the data ends early, while one that fills the buffer with
    // data left over is refused.
    Fail(m_position >= m_size ? kEndsEarly : kRefused, 1);
    if (bufferSize > 0) buffer[0] = '\0';
    return false;
}

bool CBinaryReader::ReadFixedString(char* buffer, std::size_t fieldSize) {
    if (!ReadBytes(buffer, fieldSize)) return false;
    // A field filled to its last byte has no terminator and is refused, as the caller could not
    // use it as a C string. Bytes after the first zero are kept as read.
    if (std::memchr(buffer, 0, fieldSize) != nullptr) return true;
    Fail(kRefused, 0);
    std::memset(buffer, 0, fieldSize);
    return false;
}

// The caller owns the text and releases it with EngineFree. Null means failure; an empty text
// still comes back as a block of one byte.
char* CBinaryReader::ReadString16Alloc() {
    const std::size_t length = ReadU16();
    // Comes before the allocation, so a length larger than the rest of the data allocates nothing.
    if (!CheckCount(length, 1)) return nullptr;
    char* text = static_cast<char*>(EngineAlloc(length + 1));
    if (text == nullptr) {
        Fail(kRefused, 0);
        return nullptr;
    }
    if (!ReadBytes(text, length)) {
        EngineFree(text);
        return nullptr;
    }
    text[length] = '\0';
    return text;
}

// ---------------------------------------------------------------- writer

CBinaryWriter::CBinaryWriter(std::FILE* file) : m_file(file), m_failed(file == nullptr) {}

CBinaryWriter::CBinaryWriter(Sink sink, void* context)
    : m_file(nullptr), m_sink(sink), m_context(context), m_failed(sink == nullptr) {}

CBinaryWriter::~CBinaryWriter() = default;

std::uint64_t CBinaryWriter::Tell() const {
    if (m_failed) return 0;
    // Counts bytes that still wait in m_run, so the position is right between drains.
    if (m_file == nullptr) return m_handed + m_fill;
    const off_t position = ::ftello(m_file);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool CBinaryWriter::Drain() {
    if (m_fill > 0 && !m_sink(m_context, m_run, m_fill)) m_failed = true;
    // Counted even if the sink refused the bytes, which does not show, because Tell gives 0 once
    // the writer has failed.
    m_handed += m_fill;
    m_fill = 0;
    return !m_failed;
}

bool CBinaryWriter::Flush() {
    if (m_failed) return false;
    if (m_file == nullptr) return Drain();
    if (std::fflush(m_file) != 0) {
        // Taken at once, before another library call can change errno.
        m_error = errno;
        m_failed = true;
    }
    return !m_failed;
}

bool CBinaryWriter::WriteRaw(const void* bytes, std::size_t count) {
    if (m_failed) return false;
    if (count == 0) return true;
    if (m_file != nullptr) {
        if (std::fwrite(bytes, 1, count, m_file) != count) {
            m_error = errno;
            m_failed = true;
        }
        return !m_failed;
    }
    // m_fill stays within kSinkRun, so the subtraction cannot wrap. A piece that fits is only
    // copied, and true then does not mean the sink has taken it; a refusal shows at a later drain.
    if (count <= kSinkRun - m_fill) {
        std::memcpy(m_run + m_fill, bytes, count);
        m_fill += count;
        return true;
    }
    // A long run goes to the sink as it is, after what is buffered.
    if (!Drain()) return false;
    // The run is empty after the drain, so a short piece starts a new one. A piece of kSinkRun
    // bytes or more skips the copy.
    if (count < kSinkRun) {
        std::memcpy(m_run, bytes, count);
        m_fill = count;
        return true;
    }
    if (!m_sink(m_context, bytes, count)) m_failed = true;
    m_handed += count;
    return !m_failed;
}

bool CBinaryWriter::WriteU8(std::uint8_t value) { return WriteRaw(&value, 1); }

bool CBinaryWriter::WriteI8(std::int8_t value) { return WriteU8(static_cast<std::uint8_t>(value)); }

bool CBinaryWriter::WriteU16(std::uint16_t value) {
    unsigned char bytes[2];
    Encode(value, bytes, 2);
    return WriteRaw(bytes, sizeof bytes);
}

bool CBinaryWriter::WriteI16(std::int16_t value) { return WriteU16(static_cast<std::uint16_t>(value)); }

bool CBinaryWriter::WriteU32(std::uint32_t value) {
    unsigned char bytes[4];
    Encode(value, bytes, 4);
    return WriteRaw(bytes, sizeof bytes);
}

bool CBinaryWriter::WriteI32(std::int32_t value) { return WriteU32(static_cast<std::uint32_t>(value)); }

bool CBinaryWriter::WriteU64(std::uint64_t value) {
    unsigned char bytes[8];
    Encode(value, bytes, 8);
    return WriteRaw(bytes, sizeof bytes);
}

bool CBinaryWriter::WriteI64(std::int64_t value) { return WriteU64(static_cast<std::uint64_t>(value)); }

// The bits go out unchanged as an integer: 1.0f becomes the bytes 00 00 80 3F.
bool CBinaryWriter::WriteFloat(float value) { return WriteU32(std::bit_cast<std::uint32_t>(value)); }

bool CBinaryWriter::WriteDouble(double value) { return WriteU64(std::bit_cast<std::uint64_t>(value)); }

bool CBinaryWriter::WriteBytes(const void* bytes, std::size_t count) { return WriteRaw(bytes, count); }

bool CBinaryWriter::WriteZeros(std::size_t count) {
    static const unsigned char zeros[256] = {};
    while (count > 0 && !m_failed) {
        // Works in pieces of at most 256 bytes: 600 zeros go out as 256, 256 and 88.
        const std::size_t chunk = count < sizeof zeros ? count : sizeof zeros;
        WriteRaw(zeros, chunk);
        count -= chunk;
    }
    return !m_failed;
}

bool CBinaryWriter::WriteString16(const char* text) {
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    // Failing before the length is written makes WriteU16 return false, so neither a cut-off
    // length nor any text goes out. A null text has length 0, and WriteRaw then returns without
    // touching the pointer.
    if (length > 0xFFFF) m_failed = true;
    return WriteU16(static_cast<std::uint16_t>(length)) && WriteRaw(text, length);
}

bool CBinaryWriter::WriteString8(const char* text) {
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    // The one-byte length allows at most 255 characters.
    if (length > 0xFF) m_failed = true;
    return WriteU8(static_cast<std::uint8_t>(length)) && WriteRaw(text, length);
}

bool CBinaryWriter::WriteZString(const char* text) {
    if (text == nullptr) text = "";
    return WriteRaw(text, std::strlen(text) + 1);
}

bool CBinaryWriter::WriteFixedString(const char* text, std::size_t fieldSize) {
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    // At least one zero must follow the text, as ReadFixedString demands: 5 characters in a field
    // of 16 are followed by 11 zeros. Failing here also stops the line below before fieldSize -
    // length could wrap.
    if (length >= fieldSize) m_failed = true;
    return WriteRaw(text, length) && WriteZeros(fieldSize - length);
}

// ---------------------------------------------------------------- buffer

CByteBuffer::~CByteBuffer() { EngineFree(m_data); }

// On failure the old block and its contents stay as they were. On growth the old block is freed,
// so pointers into it no longer hold.
bool CByteBuffer::Reserve(std::size_t capacity) {
    if (capacity <= m_capacity) return true;
    auto* data = static_cast<unsigned char*>(EngineAlloc(capacity));
    if (data == nullptr) return false;
    // Callers fill Data() directly before they set the size (an inflater
    // growing its output does), so the whole old block moves, not m_size.
    if (m_capacity > 0) std::memcpy(data, m_data, m_capacity);
    EngineFree(m_data);
    m_data = data;
    m_capacity = capacity;
    return true;
}

bool CByteBuffer::Append(const void* bytes, std::size_t count) {
    if (count == 0) return true;
    if (count > SIZE_MAX - m_size) return false;
    if (m_size + count > m_capacity) {
        // Capacity doubles from 4096, so many small appends cause few copies: a first append of
        // 5000 bytes reserves 8192. The bytes must not lie in this buffer, because Reserve frees
        // the old block before they are copied.
        std::size_t capacity = m_capacity < 4096 ? 4096 : m_capacity;
        while (capacity < m_size + count) capacity = capacity > SIZE_MAX / 2 ? m_size + count : capacity * 2;
        if (!Reserve(capacity)) return false;
    }
    std::memcpy(m_data + m_size, bytes, count);
    m_size += count;
    return true;
}

// Sets the size only and does not allocate, so Reserve has to come first; bytes gained by growing
// hold whatever the block had there.
bool CByteBuffer::Resize(std::size_t size) {
    if (size > m_capacity) return false;
    m_size = size;
    return true;
}

void CByteBuffer::Clear() {
    EngineFree(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

// Has the form of a writer's sink, with the buffer as context. False, when memory runs out, puts
// the writer into its failed state.
bool CByteBuffer::Sink(void* context, const void* bytes, std::size_t count) {
    return static_cast<CByteBuffer*>(context)->Append(bytes, count);
}

bool ReadFileBytes(const char* path, CByteBuffer* bytes, bool* noMemory) {
    bytes->Clear();
    if (noMemory != nullptr) *noMemory = false;
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) return false;
    // Used only to measure the file; the bytes are read straight into the buffer below.
    CBinaryReader in(file);
    const std::uint64_t size = in.Remaining();
    bool read = !in.Failed() && size <= SIZE_MAX;
    // An empty file still reserves one byte, so it succeeds with a block and size 0. The flag
    // tells the caller a failed allocation from a file that could not be read.
    if (read && !bytes->Reserve(static_cast<std::size_t>(size == 0 ? 1 : size))) {
        if (noMemory != nullptr) *noMemory = true;
        read = false;
    }
    if (read && size > 0) {
        // A large file fills its block at once.
        PreferLargePages(bytes->Data(), static_cast<std::size_t>(size));
        read = std::fread(bytes->Data(), 1, static_cast<std::size_t>(size), file) == size;
    }
    std::fclose(file);
    if (!read) {
        // Leaves no partly filled block behind after a short read.
        bytes->Clear();
        return false;
    }
    // The size is set last, since fread filled the block directly and the buffer still counts 0
    // bytes.
    return bytes->Resize(static_cast<std::size_t>(size));
}
