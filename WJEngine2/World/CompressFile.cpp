#include "WJEngine2/World/CompressFile.h"

#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/LargePages.h"

namespace {

const unsigned char kTag[4] = {'w', 'j', 'z', '\0'};
constexpr std::uint64_t kHeadBytes = 12;

// A stdio file closed when it goes out of scope.
class CInputFile {
public:
    explicit CInputFile(const char* path) : m_file(path == nullptr ? nullptr : std::fopen(path, "rb")) {}
    ~CInputFile() { Close(); }
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    std::FILE* Get() const { return m_file; }
    void Close() {
        if (m_file != nullptr) std::fclose(m_file);
        m_file = nullptr;
    }

private:
    std::FILE* m_file;
};

// The integer part of size x factor, the factor taken as a 32-bit float and
// the product in extended precision.
std::uint64_t Scaled(std::uint64_t size, float factor) {
    return static_cast<std::uint64_t>(std::floor(static_cast<long double>(size) * static_cast<long double>(factor)));
}

// Writes the bytes to the path through a temporary file; false on failure.
bool WriteWhole(const char* path, const void* body, std::size_t bodyBytes) {
    CReplacingFile file(path);
    if (file.File() == nullptr) return false;
    CBinaryWriter out(file.File());
    out.WriteBytes(body, bodyBytes);
    if (out.Flush() && file.Commit()) return true;
    file.SetError(out.Error());
    return false;
}

// zlib's memory comes from the engine heap, like every other block of a
// file being read or written.
voidpf ZAlloc(voidpf, uInt items, uInt size) {
    return EngineAlloc(static_cast<std::size_t>(items) * static_cast<std::size_t>(size));
}
void ZFree(voidpf, voidpf block) { EngineFree(block); }

std::uint32_t U32At(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Inflates the whole stream into `raw`: first a block of `initial` bytes,
// grown by doubling up to `capacity` while the stream delivers more. True
// when the stream ended within the capacity; raw then holds what it gave.
bool Inflate(const unsigned char* packed, std::uint32_t packedSize, std::uint64_t initial, std::uint64_t capacity,
             CByteBuffer* raw) {
    if (initial > capacity) initial = capacity;
    if (initial > SIZE_MAX || !raw->Reserve(static_cast<std::size_t>(initial == 0 ? 1 : initial))) return false;
    std::uint64_t have = initial;
    z_stream stream{};
    stream.zalloc = ZAlloc;
    stream.zfree = ZFree;
    stream.next_in = const_cast<unsigned char*>(packed);
    stream.avail_in = packedSize;
    if (inflateInit(&stream) != Z_OK) return false;
    int result = Z_OK;
    for (;;) {
        if (stream.total_out == have && have < capacity) {
            const std::uint64_t grown = have * 2 < capacity ? have * 2 : capacity;
            if (grown > SIZE_MAX || !raw->Reserve(static_cast<std::size_t>(grown))) {
                result = Z_MEM_ERROR;
                break;
            }
            have = grown;
        }
        const std::uint64_t room = have - stream.total_out;
        stream.next_out = raw->Data() + stream.total_out;
        stream.avail_out = room > UINT_MAX ? UINT_MAX : static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR: no progress was possible, the stream is cut short or
        // does not fit the capacity.
        if (result != Z_OK) break;
    }
    const std::uint64_t length = stream.total_out;
    inflateEnd(&stream);
    return result == Z_STREAM_END && raw->Resize(static_cast<std::size_t>(length));
}

// The largest file the container holds (files of 2 GiB or more are outside
// the format) and the most a deflate stream unpacks to per packed byte.
constexpr std::uint64_t kMaxRawSize = 0x7FFFFFFF;
constexpr std::uint64_t kMaxInflateRatio = 1032;

}  // namespace


bool IsPackedFile(const void* data, std::size_t size) {
    return size >= sizeof kTag && std::memcmp(data, kTag, sizeof kTag) == 0;
}

// The worker that inflates a large container while it is read: the packed
// bytes in, the raw buffer out, the bytes made so far published under the
// lock. zlib's own allocator (not the engine heap, which belongs to the
// reading thread).
struct CUnpackedBytes::SJob {
    const unsigned char* packed = nullptr;
    std::uint32_t packedSize = 0;
    unsigned char* out = nullptr;
    std::uint64_t rawSize = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t produced = 0;
    // 0 while running, 1 when the stream ended at the raw size, 2 on failure.
    int state = 0;
    std::atomic<bool> cancel{false};
    std::thread worker;

    void Run() {
        z_stream stream{};
        stream.next_in = const_cast<unsigned char*>(packed);
        stream.avail_in = packedSize;
        int result = inflateInit(&stream) == Z_OK ? Z_OK : Z_MEM_ERROR;
        const bool initialised = result == Z_OK;
        // A small first run: the reader starts on a file's first bytes at
        // once instead of waiting for a large one; then runs of a size that
        // keeps the hand-overs few.
        constexpr std::uint64_t kFirstRun = 64u << 10;
        constexpr std::uint64_t kRun = 256u << 10;
        while (result == Z_OK && !cancel.load(std::memory_order_relaxed)) {
            const std::uint64_t room = rawSize - stream.total_out;
            stream.next_out = out + stream.total_out;
            const std::uint64_t run = stream.total_out == 0 ? kFirstRun : kRun;
            stream.avail_out = static_cast<uInt>(room < run ? room : run);
            result = inflate(&stream, Z_NO_FLUSH);
            {
                std::lock_guard<std::mutex> guard(lock);
                produced = stream.total_out;
            }
            changed.notify_all();
        }
        const bool ok = result == Z_STREAM_END && stream.total_out == rawSize;
        if (initialised) inflateEnd(&stream);
        {
            std::lock_guard<std::mutex> guard(lock);
            state = ok ? 1 : 2;
        }
        changed.notify_all();
    }
};

CUnpackedBytes::CUnpackedBytes(const void* data, std::size_t size, bool overlap) {
    if (!IsPackedFile(data, size)) {
        m_data = static_cast<const unsigned char*>(data);
        m_size = size;
        return;
    }
    m_packed = true;
    m_failed = true;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size < kHeadBytes) return;
    const std::uint32_t rawSize = U32At(bytes + 4);
    const std::uint32_t packedSize = U32At(bytes + 8);
    if (packedSize != size - kHeadBytes || rawSize == 0 || rawSize > kMaxRawSize ||
        rawSize > static_cast<std::uint64_t>(packedSize) * kMaxInflateRatio) {
        return;
    }
    // Worth a thread only where inflating takes long.
    constexpr std::uint32_t kOverlapFrom = 4u << 20;
    if (overlap && rawSize >= kOverlapFrom) {
        SJob* job = new (std::nothrow) SJob;
        if (job != nullptr && m_raw.Reserve(rawSize)) {
            // Written whole, page after page, by the worker.
            PreferLargePages(m_raw.Data(), rawSize);
            job->packed = bytes + kHeadBytes;
            job->packedSize = packedSize;
            job->out = m_raw.Data();
            job->rawSize = rawSize;
            job->worker = std::thread([job] { job->Run(); });
            m_job = job;
            m_failed = false;
            return;
        }
        delete job;
        m_raw.Clear();
    }
    if (!Inflate(bytes + kHeadBytes, packedSize, rawSize, rawSize, &m_raw) || m_raw.Size() != rawSize) {
        m_raw.Clear();
        return;
    }
    m_failed = false;
    m_data = m_raw.Data();
    m_size = m_raw.Size();
}

CUnpackedBytes::~CUnpackedBytes() {
    if (m_job == nullptr) return;
    m_job->cancel.store(true, std::memory_order_relaxed);
    m_job->worker.join();
    delete m_job;
}

std::uint64_t CUnpackedBytes::Supply(void* context, std::uint64_t needed) {
    SJob* job = static_cast<SJob*>(context);
    std::unique_lock<std::mutex> guard(job->lock);
    job->changed.wait(guard, [job, needed] { return job->produced >= needed || job->state != 0; });
    return job->produced;
}

CBinaryReader CUnpackedBytes::Reader() {
    if (m_job != nullptr) return CBinaryReader(m_raw.Data(), static_cast<std::size_t>(m_job->rawSize), Supply, m_job);
    if (m_failed) return CBinaryReader(nullptr, 0);
    return CBinaryReader(m_data, m_size);
}

bool CUnpackedBytes::Finish() {
    if (m_job == nullptr) return !m_failed;
    m_job->worker.join();
    const bool ok = m_job->state == 1;
    const std::uint64_t rawSize = m_job->rawSize;
    delete m_job;
    m_job = nullptr;
    if (!ok || !m_raw.Resize(static_cast<std::size_t>(rawSize))) {
        m_raw.Clear();
        m_failed = true;
        return false;
    }
    m_data = m_raw.Data();
    m_size = m_raw.Size();
    return true;
}

// ---------------------------------------------------------------- packing

CPackedFileWriter::CPackedFileWriter(const char* path) : m_file(path), m_out(Deflate, this) {
    auto* stream = static_cast<z_stream*>(EngineAlloc(sizeof(z_stream)));
    if (stream != nullptr) {
        *stream = z_stream{};
        stream->zalloc = ZAlloc;
        stream->zfree = ZFree;
        if (deflateInit(stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
            EngineFree(stream);
            stream = nullptr;
        }
    }
    m_stream = stream;
    // The head's sizes are written when the stream is complete.
    const unsigned char head[kHeadBytes] = {};
    m_failed = m_file.File() == nullptr || m_stream == nullptr;
    if (!m_failed && std::fwrite(head, 1, sizeof head, m_file.File()) != sizeof head) {
        m_file.SetError(errno);
        m_failed = true;
    }
    if (m_failed) m_out.SetFailed();
}

CPackedFileWriter::~CPackedFileWriter() {
    if (m_stream != nullptr) {
        deflateEnd(static_cast<z_stream*>(m_stream));
        EngineFree(m_stream);
    }
}

bool CPackedFileWriter::Pump(int flush) {
    auto* stream = static_cast<z_stream*>(m_stream);
    for (;;) {
        stream->next_out = m_packed;
        stream->avail_out = sizeof m_packed;
        const int result = deflate(stream, flush);
        const std::size_t made = sizeof m_packed - stream->avail_out;
        if (made > 0 && std::fwrite(m_packed, 1, made, m_file.File()) != made) {
            m_file.SetError(errno);
            return false;
        }
        m_packedSize += made;
        if (flush == Z_FINISH) {
            if (result == Z_STREAM_END) return true;
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
        } else {
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
            if (stream->avail_in == 0 && stream->avail_out != 0) return true;
        }
    }
}

bool CPackedFileWriter::Deflate(void* context, const void* bytes, std::size_t count) {
    auto* self = static_cast<CPackedFileWriter*>(context);
    if (self->m_failed) return false;
    auto* stream = static_cast<z_stream*>(self->m_stream);
    stream->next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    while (count > 0) {
        const uInt part = count > UINT_MAX ? UINT_MAX : static_cast<uInt>(count);
        stream->avail_in = part;
        if (!self->Pump(Z_NO_FLUSH)) {
            self->m_failed = true;
            return false;
        }
        count -= part;
        self->m_rawSize += part;
    }
    return true;
}

bool CPackedFileWriter::Commit() {
    if (m_failed || !m_out.Flush()) return false;
    if (m_rawSize == 0 || m_rawSize > UINT32_MAX) return false;
    auto* stream = static_cast<z_stream*>(m_stream);
    stream->next_in = nullptr;
    stream->avail_in = 0;
    if (!Pump(Z_FINISH) || m_packedSize > UINT32_MAX) return false;
    unsigned char head[kHeadBytes];
    std::memcpy(head, kTag, sizeof kTag);
    const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(m_rawSize), static_cast<std::uint32_t>(m_packedSize)};
    for (int i = 0; i < 2; ++i) {
        for (int b = 0; b < 4; ++b) head[4 + 4 * i + b] = static_cast<unsigned char>(sizes[i] >> (8 * b));
    }
    std::FILE* file = m_file.File();
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(head, 1, sizeof head, file) != sizeof head) {
        m_file.SetError(errno);
        return false;
    }
    return m_file.Commit();
}

// ---------------------------------------------------------------- whole files

int CompressFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return 0;
    CByteBuffer raw;
    if (!ReadFileBytes(source, &raw) || raw.Size() == 0 || raw.Size() > UINT32_MAX) return 0;
    // The source is closed, so the target may be the same path.
    CPackedFileWriter out(target);
    out.Out().WriteBytes(raw.Data(), raw.Size());
    return out.Commit() ? 1 : 0;
}

int UncompressFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return 0;
    CByteBuffer packed;
    if (!ReadFileBytes(source, &packed) || !IsPackedFile(packed.Data(), packed.Size())) return 0;
    if (packed.Size() < kHeadBytes) return 0;
    const std::uint32_t rawSize = U32At(packed.Data() + 4);
    const std::uint32_t packedSize = U32At(packed.Data() + 8);
    if (packedSize > packed.Size() - kHeadBytes) return 0;

    // The stream may unpack to at most 1.1 times the stored raw size. The
    // output grows as the stream actually unpacks, so a head that claims a
    // huge size costs no memory until the stream delivers the bytes.
    CByteBuffer raw;
    const std::uint64_t initial = static_cast<std::uint64_t>(packedSize) * 4 + 65536;
    if (!Inflate(packed.Data() + kHeadBytes, packedSize, initial, Scaled(rawSize, 1.1f), &raw)) return 0;
    return WriteWhole(target, raw.Data(), raw.Size()) ? 1 : 0;
}
