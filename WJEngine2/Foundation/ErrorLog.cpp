/*
 * Builds the log path once from the start-up folder, then opens, writes and closes the file for
 * each entry. SetStartDirectory has to come first, since an empty path makes every write a silent
 * no-op; LogStart follows, because it empties the file.
 */
#include "WJEngine2/Foundation/ErrorLog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

char StartDirectory[kMaxPath] = "";
char LogFilePath[kMaxPath] = "";

namespace {

const char kLogName[] = "/wjedit2.log";

std::FILE* OpenLog(const char* mode) {
    if (LogFilePath[0] == '\0') return nullptr;
    return std::fopen(LogFilePath, mode);
}

}  // namespace

bool SetStartDirectory(const char* directory) {
    StartDirectory[0] = '\0';
    LogFilePath[0] = '\0';
    if (directory == nullptr) return false;
    const std::size_t length = std::strlen(directory);
    // The size of kLogName includes its terminating zero, 13 in all, so the longest folder that
    // fits has 247 characters.
    if (length + sizeof kLogName > sizeof LogFilePath) return false;
    std::memcpy(StartDirectory, directory, length + 1);
    std::memcpy(LogFilePath, directory, length);
    std::memcpy(LogFilePath + length, kLogName, sizeof kLogName);
    return true;
}

void LogStart() {
    std::FILE* file = OpenLog("wb");
    if (file == nullptr) return;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char head[64];
    // Only a text of exactly 25 characters, line feed included, is accepted; a five-digit year,
    // for example, gives 26 and falls back to the other head.
    if (now != static_cast<std::time_t>(-1) && gmtime_r(&now, &parts) != nullptr &&
        std::strftime(head, sizeof head, "%a %b %e %H:%M:%S %Y\n", &parts) == 25) {
        // asctime's form: the day of the month in two places, blank-padded.
        std::fputs(head, file);
        std::fputs("\n", file);
    } else {
        std::fputs("NULL Time\n", file);
    }
    std::fclose(file);
}

void LogLine(const char* text) {
    if (text == nullptr) return;
    std::FILE* file = OpenLog("ab");
    if (file == nullptr) return;
    std::fprintf(file, "%s\r\n", text);
    std::fclose(file);
}

void LogPlace(const char* file, int line) {
    if (file == nullptr) return;
    std::FILE* log = OpenLog("ab");
    if (log == nullptr) return;
    std::fprintf(log, "%s Line: %d\r\n", file, line);
    std::fclose(log);
}
