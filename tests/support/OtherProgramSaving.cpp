/*
 * Forks a child that takes an exclusive flock on a folder and keeps it until the parent lets go.
 * Two pipes join them: over one the child reports a single byte, 1 for held and 0 for not, and the
 * other carries no data, its closing being the signal to end. Start first ends an earlier child,
 * and End closes the pipe and then reaps the child.
 */
#include "tests/support/OtherProgramSaving.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

bool COtherProgramSaving::Start(const std::string& folder) {
    End();
    int ready[2];
    int go[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return false;
    if (::pipe2(go, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Only the two ends it uses stay open, so that no folder lock this
        // process holds lives on in the child.
        const int low = std::min(ready[1], go[0]);
        // With the two ends at 5 and 8, the calls below close 3 to 4, 6 to 7, and 9 upwards. An
        // empty range, such as 3 to 2, is refused by the system and closes nothing.
        const int high = std::max(ready[1], go[0]);
        ::close_range(3, static_cast<unsigned>(low - 1), 0);
        ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
        ::close_range(static_cast<unsigned>(high + 1), UINT_MAX, 0);
        // The folder is opened afresh because a flock belongs to the open file description; a
        // descriptor inherited from the parent would share the parent's lock instead of competing
        // with it.
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const char held = descriptor >= 0 && ::flock(descriptor, LOCK_EX) == 0 ? 1 : 0;
        if (::write(ready[1], &held, 1) != 1 || held == 0) ::_exit(1);
        char ignored;
        // Blocks until the last write end of the pipe is closed, which also happens when the
        // parent dies, so the child is not left behind.
        while (::read(go[0], &ignored, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char held = 0;
    // The parent has closed its own copy of the write end, so a child that dies without a word
    // gives end of file here, not an endless wait.
    const bool told = child > 0 && ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    m_child = child;
    m_go = go[1];
    // A failed fork also ends up here: m_child is then -1, and End only has the pipe to close.
    if (!told || held == 0) {
        End();
        return false;
    }
    return true;
}

void COtherProgramSaving::End() {
    // Must come before the wait: the child leaves its read loop only when this end closes.
    if (m_go >= 0) ::close(m_go);
    m_go = -1;
    if (m_child > 0) {
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_child = -1;
}
