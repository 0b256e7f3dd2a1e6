// An object file read on a worker thread while its caller goes on with other
// work (the editor makes and shows its main window meanwhile), for a later
// OpenFromReadAhead. The block the file is read into is allocated by the
// caller's thread, since the engine heap belongs to that thread alone: the
// worker only fills it and counts the bytes it read. Take() waits for the end
// of the read and starts the unpacking (CUnpackedBytes with overlap).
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
    // A reading that reads nothing: its file must not be read (`why`, in
    // words for the user); Take gives the file without bytes, its refusal
    // noted.
    static std::unique_ptr<CObjectFileReading> Refused(const std::string& source, const std::string& why);
    // Stops the worker at its next piece and waits for it.
    ~CObjectFileReading();
    CObjectFileReading(const CObjectFileReading&) = delete;
    CObjectFileReading& operator=(const CObjectFileReading&) = delete;

    // The share of the file read so far, 0 to 1.
    float Fraction() const;
    // Waits at most `milliseconds` for the end of the read; true once it
    // has ended (read whole or failed).
    bool WaitFor(int milliseconds);
    // Waits for the end of the read: the file with its unpacking started,
    // or null when it could not be read whole (then again null); for a
    // refused reading, the refusal.
    std::unique_ptr<SObjectFileReadAhead> Take();

    // Tests: called on the worker after each piece it has read, with the
    // bytes read so far and the flag the reading's end raises to stop it
    // (a test holds the worker between pieces until then); null, the
    // default, calls nothing.
    using PieceHook = void (*)(std::uint64_t read, const std::atomic<bool>& stop);
    static void SetPieceHook(PieceHook hook);

private:
    CObjectFileReading() = default;
    void Run();

    std::unique_ptr<SObjectFileReadAhead> m_ahead;
    std::FILE* m_file = nullptr;
    unsigned char* m_data = nullptr;
    std::uint64_t m_size = 0;
    std::atomic<std::uint64_t> m_read{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_finished = false;
    bool m_ok = false;
    std::thread m_worker;
};
