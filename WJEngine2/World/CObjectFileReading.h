// An object file read on a worker thread while its caller goes on with other
// work (the editor makes and shows its main window meanwhile), for a later
// OpenFromReadAhead; a container is unpacked there too, once it is read.
// The blocks the file is read and unpacked into are allocated by the
// caller's thread, since the engine heap belongs to that thread alone: the
// worker only fills them and counts the bytes it made. Take() waits for the
// end of the work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SObjectFileReadAhead;

class CObjectFileReading {
public:
    // Starts reading the file at `source` (a path as the world resolves
    // it); null when it cannot be opened, its size is unknown or there is no
    // memory for it.
    static std::unique_ptr<CObjectFileReading> Start(const std::string& source);
    // Stops the worker at its next piece and waits for it.
    ~CObjectFileReading();
    CObjectFileReading(const CObjectFileReading&) = delete;
    CObjectFileReading& operator=(const CObjectFileReading&) = delete;

    // The share of the work done so far (bytes read and unpacked), 0 to 1.
    float Fraction() const;
    // Waits at most `milliseconds` for the end of the work; true once it
    // has ended (done or failed).
    bool WaitFor(int milliseconds);
    // Waits for the end of the work: the file, unpacked (or its unpacking
    // started when it could not be unpacked ahead), or null when it could
    // not be read whole (then again null).
    std::unique_ptr<SObjectFileReadAhead> Take();

private:
    CObjectFileReading() = default;
    void Run();

    std::unique_ptr<SObjectFileReadAhead> m_ahead;
    std::FILE* m_file = nullptr;
    unsigned char* m_data = nullptr;
    std::uint64_t m_size = 0;
    // The container's unpacked size and block; 0 and null for a plain file.
    std::uint64_t m_rawSize = 0;
    unsigned char* m_out = nullptr;
    std::atomic<std::uint64_t> m_read{0};
    std::atomic<std::uint64_t> m_unpacked{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_finished = false;
    bool m_ok = false;
    bool m_unpackedOk = false;
    std::thread m_worker;
};
