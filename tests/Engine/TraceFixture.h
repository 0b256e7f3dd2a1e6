// Expected driver traces kept as text files under tests/Engine/fixtures: one
// call a line as FakeDriverCall::Dump writes it; lines starting with "#"
// (the comments naming each pass) and empty lines are skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/FakeDriver.h"

struct TraceLine {
    int lineNumber;  // in the file, from 1
    std::string call;
};

// The calls of the fixture file; a missing file fails the test.
inline std::vector<TraceLine> ReadTraceFixture(const std::string& name) {
    const std::string path = std::string(WJ_ENGINE_FIXTURE_FOLDER) + "/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<TraceLine> lines;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        lines.push_back({number, line});
    }
    return lines;
}

// The fake's calls equal the fixture's, line by line; the first difference
// is reported with its place in the file.
inline void ExpectTraceMatchesFixture(const FakeDriver& fake, const std::string& name) {
    const std::vector<TraceLine> expected = ReadTraceFixture(name);
    const std::vector<FakeDriverCall>& calls = fake.Calls();
    const std::size_t common = expected.size() < calls.size() ? expected.size() : calls.size();
    for (std::size_t i = 0; i < common; ++i) {
        const std::string actual = calls[i].Dump();
        if (actual != expected[i].call) {
            ADD_FAILURE() << name << ":" << expected[i].lineNumber << ": call " << i << " differs\n  expected: "
                          << expected[i].call << "\n  actual:   " << actual;
            return;
        }
    }
    if (calls.size() > common) {
        ADD_FAILURE() << name << ": " << calls.size() - common << " more call(s) than expected, first: "
                      << calls[common].Dump();
    } else if (expected.size() > common) {
        ADD_FAILURE() << name << ":" << expected[common].lineNumber << ": " << expected.size() - common
                      << " expected call(s) missing, first: " << expected[common].call;
    }
}
