// Reads the lines of the tools' text files (".mtr", ".rd", ".mat") from a
// file opened in byte mode. A line ends at "\n" or "\r\n" (or the end of the
// file); its end is not part of it. A line keeps at most kMaxLine characters:
// the rest of a longer line is dropped, so it is read as one line cut short.
#pragma once

#include <cstddef>
#include <cstdio>

class CTextLineReader {
public:
    static constexpr std::size_t kMaxLine = 1023;
    static constexpr std::size_t kBufferSize = kMaxLine + 1;

    explicit CTextLineReader(std::FILE* file) : m_file(file) {}

    // Copies the next line into `line` (kBufferSize bytes, zero-terminated);
    // false at the end of the file.
    bool NextLine(char* line);
    // The next line that is not a comment ("//" after the leading blanks),
    // its leading blanks removed and in lower case; false at the end of the
    // file.
    bool NextSettingLine(char* line);

private:
    std::FILE* m_file;
};
