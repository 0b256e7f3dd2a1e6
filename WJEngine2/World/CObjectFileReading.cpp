/*
 * Reads a whole file into memory on a worker thread and hands the block over once the read has
 * ended. Start does all the allocating and sizing, then launches Run, which fills the block piece
 * by piece. Progress and cancelling go through atomics, and the end of the read is announced under
 * m_lock. Take joins the worker before it touches the result, so the bytes and m_ok need no lock
 * there.
 */
#include "WJEngine2/World/CObjectFileReading.h"

#include <chrono>
#include <cstdint>
#include <new>

#include "WJEngine2/Foundation/LargePages.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/ObjectFileReadAhead.h"

namespace {

// Atomic because the worker loads it after each full piece while another thread may set it.
std::atomic<CObjectFileReading::PieceHook> g_pieceHook{nullptr};

}  // namespace

void CObjectFileReading::SetPieceHook(PieceHook hook) { g_pieceHook.store(hook); }

std::unique_ptr<CObjectFileReading> CObjectFileReading::Start(const std::string& source) {
    std::unique_ptr<CObjectFileReading> reading(new (std::nothrow) CObjectFileReading);
    if (reading == nullptr) return nullptr;
    reading->m_ahead.reset(new (std::nothrow) SObjectFileReadAhead);
    if (reading->m_ahead == nullptr) return nullptr;
    reading->m_ahead->source = source;
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (file == nullptr) return nullptr;
    const bool sized = ::fseeko(file, 0, SEEK_END) == 0;
    const off_t size = sized ? ::ftello(file) : -1;
    // An empty file still reserves one byte, while m_size stays 0 and Run's loop ends at once.
    if (size < 0 || static_cast<std::uint64_t>(size) > SIZE_MAX || ::fseeko(file, 0, SEEK_SET) != 0 ||
        !reading->m_ahead->bytes.Reserve(static_cast<std::size_t>(size == 0 ? 1 : size))) {
        std::fclose(file);
        return nullptr;
    }
    reading->m_file = file;
    reading->m_size = static_cast<std::uint64_t>(size);
    reading->m_data = reading->m_ahead->bytes.Data();
    // Written whole by the worker.
    PreferLargePages(reading->m_data, static_cast<std::size_t>(reading->m_size));
    CObjectFileReading* running = reading.get();
    // Started last, since Run uses m_file, m_size and m_data without a lock. The raw pointer stays
    // valid because the destructor joins the worker before the members go.
    reading->m_worker = std::thread([running] { running->Run(); });
    return reading;
}

void CObjectFileReading::Run() {
    // Pieces small enough for the share read to move and a stop to be
    // heard soon.
    constexpr std::uint64_t kPiece = 1u << 20;
    std::uint64_t read = 0;
    while (read < m_size && !m_cancel.load(std::memory_order_relaxed)) {
        // A file of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB.
        const std::uint64_t want = m_size - read < kPiece ? m_size - read : kPiece;
        const std::size_t got = std::fread(m_data + read, 1, static_cast<std::size_t>(want), m_file);
        read += got;
        m_read.store(read, std::memory_order_relaxed);
        if (got != want) break;
        if (const PieceHook hook = g_pieceHook.load()) hook(read, m_cancel);
    }
    std::fclose(m_file);
    m_file = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_finished = true;
        // A cancelled or short read leaves read below m_size, so it counts as failed.
        m_ok = read == m_size;
    }
    m_ended.notify_all();
}

CObjectFileReading::~CObjectFileReading() {
    m_cancel.store(true, std::memory_order_relaxed);
    if (m_worker.joinable()) m_worker.join();
}

float CObjectFileReading::Fraction() const {
    if (m_size == 0) return 1.0f;
    return static_cast<float>(static_cast<double>(m_read.load(std::memory_order_relaxed)) /
                              static_cast<double>(m_size));
}

bool CObjectFileReading::WaitFor(int milliseconds) {
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate covers a read that ended before the wait began as well as spurious wake-ups.
    return m_ended.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_finished; });
}

std::unique_ptr<CObjectFileReading> CObjectFileReading::Refused(const std::string& source, const std::string& why) {
    std::unique_ptr<CObjectFileReading> reading(new (std::nothrow) CObjectFileReading);
    if (reading == nullptr) return nullptr;
    reading->m_ahead.reset(new (std::nothrow) SObjectFileReadAhead);
    if (reading->m_ahead == nullptr) return nullptr;
    reading->m_ahead->source = source;
    reading->m_ahead->refusal = why;
    // No worker will run, so WaitFor must find the end already reached; with m_size 0, Fraction
    // gives 1.
    reading->m_finished = true;
    return reading;
}

std::unique_ptr<SObjectFileReadAhead> CObjectFileReading::Take() {
    if (m_worker.joinable()) m_worker.join();
    if (m_ahead != nullptr && !m_ahead->refusal.empty()) return std::move(m_ahead);
    if (!m_ok || m_ahead == nullptr) {
        m_ahead.reset();
        return nullptr;
    }
    // Cleared so that a second call takes the failure path above and gives null.
    m_ok = false;
    std::unique_ptr<SObjectFileReadAhead> ahead = std::move(m_ahead);
    if (!ahead->bytes.Resize(static_cast<std::size_t>(m_size))) return nullptr;
    ahead->file.reset(new (std::nothrow) CUnpackedBytes(ahead->bytes.Data(), ahead->bytes.Size(), true));
    if (ahead->file == nullptr) return nullptr;
    return ahead;
}
