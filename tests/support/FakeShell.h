// A recording stand-in for the shell services (progress window, message
// pump, message box, redraw) for engine tests.
//
// Construct one per test; it installs itself and removes itself when it goes.
// Every call is appended to Log() as one entry: "show1", "show0",
// "text:<text>", "pos:<fraction with 3 decimals>", "pump", "box:<text>",
// "redraw". A pump runs the test's pump hook, if set (to act while a long
// operation waits), and answers 0. A message box runs the box hook, if set
// (to look at the world or the disk while the box is up), and answers
// boxAnswer. With OfferWaitWindow the shell has a wait window too: it is
// recorded as "wait:<text>" and "wait0", each turn of it as "waitpump",
// which runs onWaitPump, if set, and answers what it gives (-1: the user
// gave the wait up), else 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

class FakeShell {
public:
    FakeShell();
    ~FakeShell();
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    const std::vector<std::string>& Log() const { return m_log; }
    void Clear() { m_log.clear(); }
    // The entries that start with the prefix ("text:", "show"), in order.
    std::vector<std::string> Entries(const std::string& prefix) const;

    // Installs the wait window's services as well.
    void OfferWaitWindow();

    std::function<void()> onPump;
    std::function<int()> onWaitPump;
    std::function<void()> onBox;
    // Runs after each entry is recorded, with the entry (to act at a
    // moment of a long operation: a step's progress).
    std::function<void(const std::string&)> onEntry;
    int boxAnswer = 1;  // IDOK

    static FakeShell* Current();
    void Record(std::string entry) {
        m_log.push_back(entry);
        if (onEntry) onEntry(entry);
    }

private:
    static struct ShellServices Services();
    std::vector<std::string> m_log;
};
