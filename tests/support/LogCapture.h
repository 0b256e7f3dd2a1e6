// Points the error log at a fresh temporary folder for the life of the object
// and starts it there; the log goes back to no folder at the end, whatever
// the test did in between.
#pragma once

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/TempDir.h"

class LogCapture {
public:
    LogCapture() {
        EXPECT_TRUE(SetStartDirectory(m_dir.Path().c_str()));
        LogStart();
    }
    ~LogCapture() { SetStartDirectory(""); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The folder of the log, which is also StartDirectory.
    const TempDir& Dir() const { return m_dir; }
    // How often the log has this line.
    int Count(const std::string& line) const {
        const std::string text = Text();
        const std::string needle = line + "\r\n";
        int n = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    // The whole log, head included.
    std::string Text() const { return TempDir::Read(m_dir.File("wjedit2.log")); }
    // The lines written after the head (which ends in an empty line).
    std::string Lines() const {
        const std::string text = Text();
        const std::size_t head = text.find("\n\n");
        return head == std::string::npos ? text : text.substr(head + 2);
    }
    // The log has this line (its line end added).
    bool Has(const std::string& line) const { return Text().find(line + "\r\n") != std::string::npos; }

private:
    TempDir m_dir;
};
