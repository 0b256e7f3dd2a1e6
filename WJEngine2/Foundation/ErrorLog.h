// The error log "wjedit2.log" in the start-up folder, and the start-up folder
// itself, which the engine reads to find its data folders and "Temp".
//
// File layout: a head written at start-up with bare line feeds (the UTC time in
// asctime's 24-character form plus its line feed, then an empty line; "NULL
// Time" and a line feed when the time cannot be had), then lines that each end
// in carriage return and line feed. Every call opens, writes and closes the
// file, so every line is on disk when the call returns. A log that cannot be
// opened is silently skipped: logging never fails the operation that logs.
#pragma once

constexpr int kMaxPath = 260;

// The process's working folder at start-up, without a trailing "/".
extern char StartDirectory[kMaxPath];
// StartDirectory + "/wjedit2.log"; empty when that does not fit.
extern char LogFilePath[kMaxPath];

// Sets StartDirectory and LogFilePath; false (and both left empty) when the
// folder is null or the log path would not fit the buffers.
bool SetStartDirectory(const char* directory);

// Empties the log (creating it when missing) and writes the head.
void LogStart();
// Appends the text and a line end; a null text writes nothing. The text is
// written as it is ("%" included).
void LogLine(const char* text);
// Appends "<file> Line: <line>" and a line end; a null file writes nothing.
void LogPlace(const char* file, int line);

// The usual failure report of an operation: the text, then the place in the
// source that writes it.
#define WJ_LOG_FAILURE(text)          \
    do {                              \
        LogLine(text);                \
        LogPlace(__FILE__, __LINE__); \
    } while (false)
