/*
 * Tests the log file in the start directory: LogStart empties it and writes a date head of 26
 * bytes, then each message or source place is added as a line ending in CR LF. The directory is
 * global state, so the tests that log set it first and reset it afterwards.
 */
#include "WJEngine2/Foundation/ErrorLog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    // Runs before m_dir is destroyed, so the global path does not outlive the folder it names.
    void TearDown() override { SetStartDirectory(""); }
    std::string Log() const { return TempDir::Read(m_dir.File("wjedit2.log")); }
    TempDir m_dir;
};

}  // namespace

TEST_F(ErrorLogTest, HeadThenMessageAndPlaceLinesWithTheirLineEnds) {
    EXPECT_EQ(std::string(LogFilePath), m_dir.Path() + "/wjedit2.log");
    LogStart();
    LogLine("Error: CTexturePack :: CreateNewTextures() ");
    LogPlace("WJEngine2/Textures/CTexturePack.cpp", 412);
    const std::string log = Log();
    // "Sat Dec 12 13:32:41 2026\n\n": asctime's form, day of the month blank-padded.
    ASSERT_GE(log.size(), 26u);
    const std::string shape = "Aaa Aaa _9 99:99:99 9999\n\n";
    // Compares by character class because the date changes from run to run: A is a capital, a is a
    // small letter, 9 is a digit and _ is a blank or 1 to 3; other characters must match exactly.
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = log[i];
        const bool fits = shape[i] == 'A' ? (c >= 'A' && c <= 'Z')
                          : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                          : shape[i] == '9' ? (c >= '0' && c <= '9')
                          : shape[i] == '_' ? (c == ' ' || (c >= '1' && c <= '3'))
                                            : c == shape[i];
        EXPECT_TRUE(fits) << "head byte " << i << " in " << log.substr(0, 26);
    }
    EXPECT_EQ(log.substr(26),
              "Error: CTexturePack :: CreateNewTextures() \r\n"
              "WJEngine2/Textures/CTexturePack.cpp Line: 412\r\n");
}

TEST_F(ErrorLogTest, RestartEmptiesNullsWriteNothingPercentIsKept) {
    LogStart();
    LogLine("first run");
    LogStart();
    LogLine(nullptr);
    LogPlace(nullptr, 3);
    LogLine("100% %s %d");
    const std::string log = Log();
    EXPECT_EQ(log.find("first run"), std::string::npos);
    EXPECT_EQ(log.substr(26), "100% %s %d\r\n");
}

TEST_F(ErrorLogTest, FailureReportIsTheTextThenItsPlace) {
    LogStart();
    if (true) WJ_LOG_FAILURE("Error: CThing :: Do() ");  // one statement, even unbraced
    // Must stay directly below the report, as it derives the report's line number from its own.
    const int line = __LINE__ - 1;
    EXPECT_EQ(Log().substr(26),
              "Error: CThing :: Do() \r\ntests/Foundation/ErrorLogTest.cpp Line: " + std::to_string(line) + "\r\n");
}

TEST(ErrorLog, UnopenableOrTooLongFolderWritesNothing) {
    // 250 characters plus the 12 of /wjedit2.log would make 262; the call refuses and leaves no
    // path.
    EXPECT_FALSE(SetStartDirectory(std::string(250, 'a').c_str()));
    EXPECT_STREQ(LogFilePath, "");
    LogStart();
    LogLine("nowhere");
    ASSERT_TRUE(SetStartDirectory("/nonexistent-folder-of-the-log"));
    LogStart();
    LogLine("nowhere");  // cannot be opened: silently skipped
    SetStartDirectory("");
}

TEST(ErrorLog, SourcePlacesAreRelativeToTheRepository) {
    EXPECT_STREQ(__FILE__, "tests/Foundation/ErrorLogTest.cpp");
}
