/*
 * Checks the text helpers through small tables and single calls, mostly by return value and by
 * what is left in the caller's buffer. The helpers split by how they treat memory: some only read,
 * some shorten a text in place, some write into a buffer of a given size, and some hand out blocks
 * of the engine heap. Several tests end by expecting no live heap block, so what a test takes
 * there must be given back before its end. Failed allocations are forced by injection just before
 * the call concerned.
 */
#include "WJEngine2/Foundation/strutil.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(strutil, CaseAndComparison) {
    // The byte 0xC4 is a letter in some code pages and must come through unchanged, so lowering
    // goes by byte range and not by locale.
    char text[] = "Ab-Z\xC4z09";
    ConvertToLower(text);
    EXPECT_STREQ(text, "ab-z\xC4z09");  // only A to Z change
    ConvertToLower(nullptr);

    EXPECT_TRUE(IsEqualString("abc", "abc"));
    EXPECT_FALSE(IsEqualString("abc", "abC"));
    EXPECT_FALSE(IsEqualString("abc", "abcd"));
    EXPECT_TRUE(IsEqualString("", ""));
    // Null equals nothing, not even another null, so a true result also tells the caller that both
    // texts exist.
    EXPECT_FALSE(IsEqualString(nullptr, nullptr));
    EXPECT_FALSE(IsEqualString("a", nullptr));

    // Only the counted bytes take part: X and Y lie at index 3, just behind the three compared.
    EXPECT_TRUE(IsEqualByteString("abcX", 3, "abcY", 3));
    EXPECT_FALSE(IsEqualByteString("abc", 3, "abd", 3));
    EXPECT_FALSE(IsEqualByteString("abc", 3, "abc", 2));
    // 258 mod 256 is 2, so both sides count as length 2 and only "ab" is compared; the differing
    // third byte is not reached.
    EXPECT_TRUE(IsEqualByteString("abc", 256 + 2, "abX", 2));  // lengths count mod 256
    EXPECT_FALSE(IsEqualByteString(nullptr, 0, "", 0));
}

TEST(strutil, SearchingAndCounting) {
    // The start applies to the forward search and to the count. FindLast takes none, which is why
    // a row may have no first match and still a last one.
    struct Case {
        const char* text;
        const char* pattern;
        int start;
        int first;  // FindFirstFrom (text, pattern, start)
        int last;   // FindLast (text, pattern)
        int count;  // CountOccurrencesFrom (text, pattern, start)
    };
    // Counting resumes one byte behind the end of a match. In "aaaa" the hits are 0 and 2, with 1
    // and 3 skipped, giving 2. In "abab" the match at 0 ends before index 2, that byte is skipped,
    // and the search goes on at 3, where "ab" no longer fits, giving 1.
    const Case cases[] = {
        {"abcabc", "ca", 0, 2, 2, 1},
        {"abcabc", "abc", 1, 3, 3, 1},
        {"ab", "abc", 0, -1, -1, 0},  // a pattern running past the end never matches
        {"abc", "", 0, -1, -1, 0},    // an empty pattern is never found
        {"a/b/c.txt", "/", 0, 1, 3, 2},
        {"a,b,c", ",", 0, 1, 3, 2},
        {"aaaa", "a", 0, 0, 3, 2},  // the byte after an occurrence is skipped
        {"abab", "ab", 0, 0, 2, 1},
        {"abcabc", "abc", 6, -1, 3, 0},  // start at the length
        {"abcabc", "abc", -1, -1, 3, 0},  // a negative start is outside the text
        {"", "a", 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.pattern + " | " + std::to_string(c.start));
        EXPECT_EQ(FindFirstFrom(c.text, c.pattern, c.start), c.first);
        EXPECT_EQ(FindLast(c.text, c.pattern), c.last);
        EXPECT_EQ(CountOccurrencesFrom(c.text, c.pattern, c.start), c.count);
        // The forms without a start must agree with a start of 0, so only those rows can be used
        // for them.
        if (c.start == 0) {
            EXPECT_EQ(FindFirst(c.text, c.pattern), c.first);
            EXPECT_EQ(CountOccurrences(c.text, c.pattern), c.count);
        }
    }
    EXPECT_EQ(FindFirst(nullptr, "a"), -1);
    EXPECT_EQ(FindFirst("a", nullptr), -1);
    EXPECT_EQ(FindLast(nullptr, "a"), -1);
    // Null gives -1 here while a missing pattern gives 0, so a caller that adds up counts has to
    // test for the negative value. CountChar below gives 0 for null instead.
    EXPECT_EQ(CountOccurrences(nullptr, "a"), -1);
    EXPECT_EQ(CountOccurrences("a", nullptr), -1);

    EXPECT_EQ(FindChar("abcb", 'b'), 1);
    EXPECT_EQ(FindChar("abc", 'x'), -1);
    EXPECT_EQ(FindChar(nullptr, 'x'), -1);
    EXPECT_EQ(FindCharAlt("abcb", 'c'), 2);
    EXPECT_EQ(FindCharAlt("abc", 'x'), -1);
    // Null gives 0 here and not the -1 of FindChar, so the two can't be swapped where the text may
    // be null.
    EXPECT_EQ(FindCharAlt(nullptr, 'x'), 0);
    // The earliest position in the text wins, not the order of the set: '=' at 4 comes before ','
    // at 6, though ',' is listed first.
    EXPECT_EQ(FindFirstOf("name=1,2", ",="), 4);
    EXPECT_EQ(FindFirstOf("abc", "xyz"), -1);
    EXPECT_EQ(FindFirstOf(nullptr, "a"), -1);
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);
    EXPECT_EQ(CountChar(nullptr, ','), 0);
}

TEST(strutil, CuttingInPlace) {
    // The lambdas in the table capture nothing, so they convert to this plain function pointer;
    // that lets helpers with a count argument share a table with those that take the text alone.
    struct Case {
        const char* before;
        int (*cut)(char*);
        const char* after;
    };
    // A count beyond the length empties the text, and zero or a negative count leaves it alone.
    // The literal with 0xFF and 0x80 is split in pieces because a following a or b would be read
    // as another hex digit of the escape.
    const Case cases[] = {
        {"abc", [](char* t) { return DeleteFromStart(t, 5); }, ""},
        {"abc", [](char* t) { return DeleteFromStart(t, 1); }, "bc"},
        {"abc", [](char* t) { return DeleteFromStart(t, 0); }, "abc"},
        {"abc", [](char* t) { return DeleteFromStart(t, -2); }, "abc"},
        {"abc", [](char* t) { return DeleteFromEnd(t, 1); }, "ab"},
        {"abc", [](char* t) { return DeleteFromEnd(t, 3); }, ""},
        {"abc", [](char* t) { return DeleteFromEnd(t, 9); }, ""},
        {"  x y", TrimLeft, "x y"},
        {"\t\r\n\x01x", TrimLeft, "x"},
        {"\xE9x", TrimLeft, "x"},  // bytes from 0x80 up are blanks
        {"   ", TrimLeft, ""},
        {"x  ", TrimLeft, "x  "},
        {" a b\t", RemoveSpaces, "ab"},
        {"\xFF" "a\x80" "b", RemoveSpaces, "ab"},
        {"", RemoveSpaces, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The helpers write into their argument, and a literal must not be written to, so each row
        // works on a copy.
        char text[16];
        std::strcpy(text, c.before);
        // The result is the length left after the cut, not the number of bytes removed.
        EXPECT_EQ(c.cut(text), static_cast<int>(std::strlen(c.after)));
        EXPECT_STREQ(text, c.after);
    }
    // Null gives -1, which keeps it apart from 0, the result for a text that ends up empty.
    EXPECT_EQ(DeleteFromStart(nullptr, 1), -1);
    EXPECT_EQ(DeleteFromEnd(nullptr, 1), -1);
    EXPECT_EQ(TrimLeft(nullptr), -1);
    EXPECT_EQ(RemoveSpaces(nullptr), -1);
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}

TEST(strutil, CopyingParts) {
    char out[16] = "untouched";
    // The end index is exclusive: 2 to 4 copies the bytes at 2 and 3. An end behind the text is
    // pulled back to its length, so 4 to 99 yields the two bytes "ef".
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, 2, 4), 2);
    EXPECT_STREQ(out, "cd");
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, 4, 99), 2);
    EXPECT_STREQ(out, "ef");
    // Refilled because the calls above wrote to it. The four rejected calls that follow must not
    // write even a terminator, so one check after them covers them all.
    std::strcpy(out, "untouched");
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, 6, 9), 0);   // index at the length
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, 3, 3), 0);   // index not below end
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, -1, 3), 0);  // index before the text
    EXPECT_EQ(GetSubString(nullptr, out, sizeof out, 0, 3), 0);
    EXPECT_STREQ(out, "untouched");

    struct NumberCase {
        const char* text;
        int start;
        const char* number;
        int end;
    };
    // The scan takes digits and any number of dots, so "-12.5.3" counts as one number. The end is
    // an index into the whole text: in "x=-0.25;" five bytes are taken from 2, which gives 7.
    const NumberCase numbers[] = {
        {"-12.5.3abc", 0, "-12.5.3", 7},
        {"1-2", 0, "1", 1},
        {"x=-0.25;", 2, "-0.25", 7},
        {"a--1", 1, "-", 2},  // a '-' only as the first byte
        {"abc", 1, "", 1},    // no number: the position does not move
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetNumberTextFrom(c.text, out, sizeof out, c.start), c.end);
        EXPECT_STREQ(out, c.number);
    }
    EXPECT_EQ(GetNumberText("7.5", out, sizeof out), 3);
    EXPECT_STREQ(out, "7.5");
    // A start at the length gives 0, unlike a start inside the text where no number is found,
    // which gives the start itself.
    EXPECT_EQ(GetNumberTextFrom("12", out, sizeof out, 2), 0);
    EXPECT_EQ(GetNumberTextFrom(nullptr, out, sizeof out, 0), 0);

    EXPECT_EQ(CopyWhileAnyOf("  \tname", out, sizeof out, " \t"), 3);
    EXPECT_STREQ(out, "  \t");
    // An empty run still writes the terminator, so the blanks of the call before are gone.
    EXPECT_EQ(CopyWhileAnyOf("name", out, sizeof out, " "), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(CopyWithoutChars("a, b ,c", out, sizeof out, " ,"), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(CopyWithoutChars("abc", out, sizeof out, nullptr), 0);
    EXPECT_EQ(CopyWhileAnyOf(nullptr, out, sizeof out, " "), 0);
}

TEST(strutil, OutputThatDoesNotFitIsNotWrittenInPart) {
    char out[4];
    // Filled without a terminator, so the empty string expected below can only come from the call
    // having written one.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, 0, 4), 0);  // 4 bytes + terminator
    EXPECT_STREQ(out, "");
    // Three bytes and the terminator fill the buffer exactly. This also leaves "abc" behind, which
    // the failing number call must then clear.
    EXPECT_EQ(GetSubString("abcdef", out, sizeof out, 0, 3), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(GetNumberText("12345", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(CopyWhileAnyOf("aaaa", out, sizeof out, "a"), 0);
    EXPECT_EQ(CopyWithoutChars("abcd", out, sizeof out, "x"), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(GetPathFrom("/long/b", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(GetFileName("/a/bcde", out, sizeof out), 0);
    EXPECT_EQ(RemoveFileExtension("abcd.txt", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(GetFileName("/a/b", out, 0), 0);  // no room even for the terminator
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}

TEST(strutil, NumericTextChecks) {
    struct Case {
        const char* text;
        bool isInteger;
        bool isFloat;
    };
    // No digit is required: "-", "." and "-." pass, so true does not mean that the text holds a
    // value. The float check allows one dot in addition to what the integer check allows.
    const Case cases[] = {
        {"12", true, true},     {"-12", true, true},    {"0", true, true},
        {"-", true, true},      {".", false, true},     {"-.", false, true},
        {"-1.5", false, true},  {"1.", false, true},    {".5", false, true},
        {"1-2", false, false},  {"--1", false, false},  {"1.0", false, true},
        {"", false, false},     {" 1", false, false},   {"1 ", false, false},
        {"1.5.2", false, false}, {"1e5", false, false}, {"+1", false, false},
        {"1,000", false, false}, {"-1-", false, false}, {"..", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(IsIntegerString(c.text), c.isInteger);
        EXPECT_EQ(IsFloatString(c.text), c.isFloat);
    }
    EXPECT_FALSE(IsIntegerString(nullptr));
    EXPECT_FALSE(IsFloatString(nullptr));
}

TEST(strutil, FilePaths) {
    struct Case {
        const char* path;
        int pathResult;
        const char* folder;  // out of GetPathFrom, "?" when untouched
        const char* name;
        int extResult;
        const char* withoutExtension;
    };
    // The folder ends before the last slash, except that a path ending in a slash is kept whole.
    // "/b.txt" therefore succeeds with an empty folder, while "b.txt" has no slash, gives 0 and
    // leaves the buffer alone.
    const Case cases[] = {
        {"C:/a/b.txt", 1, "C:/a", "b.txt", 1, "C:/a/b"},
        {"C:/a/", 1, "C:/a/", "", 0, "C:/a/"},
        {"b.txt", 0, "?", "b.txt", 1, "b"},
        {"C:/a/b.c.txt", 1, "C:/a", "b.c.txt", 1, "C:/a/b.c"},
        {"/a.d/readme", 1, "/a.d", "readme", 0, "/a.d/readme"},  // a dot of a folder is no extension
        {"/b.txt", 1, "", "b.txt", 1, "/b"},
        {"", 0, "?", "", 0, ""},
        {"x:/dir//file.tar.gz", 1, "x:/dir/", "file.tar.gz", 1, "file.tar"},  // "//": the name only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char out[32] = "?";
        EXPECT_EQ(GetPathFrom(c.path, out, sizeof out), c.pathResult);
        EXPECT_STREQ(out, c.folder);
        EXPECT_EQ(GetFileName(c.path, out, sizeof out), 1);
        EXPECT_STREQ(out, c.name);
        // A result of 0 here means no extension was found; the text is still copied whole.
        EXPECT_EQ(RemoveFileExtension(c.path, out, sizeof out), c.extResult);
        EXPECT_STREQ(out, c.withoutExtension);
    }
    char path[] = "C:/a//b.txt";
    char out[32];
    EXPECT_EQ(RemoveFileExtension(path, out, sizeof out), 1);
    EXPECT_STREQ(path, "C:/a//b.txt");  // the caller's path is left as it was
    EXPECT_EQ(GetFileName(path, path, sizeof path), 1);  // out may be the path itself
    EXPECT_STREQ(path, "b.txt");
    EXPECT_EQ(GetPathFrom(nullptr, out, sizeof out), 0);
    EXPECT_EQ(GetFileName(nullptr, out, sizeof out), 0);
    EXPECT_EQ(RemoveFileExtension(nullptr, out, sizeof out), 0);
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}

TEST(strutil, PathCopyThatCannotBeAllocatedIsLogged) {
    LogCapture capture;
    char out[32] = "untouched";
    // The injection makes the next allocation fail and is then used up, so it is set again before
    // the second call.
    InjectAllocationFailure(0);
    EXPECT_EQ(GetPathFrom("/a/b", out, sizeof out), 0);
    InjectAllocationFailure(0);
    EXPECT_EQ(GetFileName("/a/b", out, sizeof out), 0);
    EXPECT_STREQ(out, "untouched");
    // After the cut the first message has to begin at index 0, which rfind with position 0 tests.
    // The source line number is left out of the expected text, so edits to the helper don't break
    // it.
    const std::string log = capture.Text().substr(26);
    const std::size_t second = log.find("Error: GetFileName() \r\n");
    EXPECT_EQ(log.rfind("Error: GetPathFrom() \r\nWJEngine2/Foundation/strutil.cpp Line: ", 0), 0u) << log;
    EXPECT_NE(second, std::string::npos) << log;
}

TEST(strutil, TextsOnTheEngineHeap) {
    char* copy = CopyTextToEngineHeap("name");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "name");
    EXPECT_EQ(CopyTextToEngineHeap(nullptr), nullptr);

    // A text given itself back survives: the copy is made before the free.
    EXPECT_TRUE(ReplaceEngineText(&copy, copy));
    EXPECT_STREQ(copy, "name");
    EXPECT_TRUE(ReplaceEngineText(&copy, "other"));
    EXPECT_STREQ(copy, "other");
    // When the copy fails the old text is still released and the pointer becomes null, so the
    // caller can't go on with "other".
    InjectAllocationFailure(0);
    EXPECT_FALSE(ReplaceEngineText(&copy, "lost"));
    EXPECT_EQ(copy, nullptr);
    EXPECT_TRUE(ReplaceEngineText(&copy, "again"));
    // Replacing by null is the way to free a text: it reports success and leaves a null pointer.
    EXPECT_TRUE(ReplaceEngineText(&copy, nullptr));
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}

// Unlike the buffer helpers above, this copy shortens a text that is too long: four bytes hold
// "abc" and the terminator. A size of 0 writes nothing at all.
TEST(strutil, BoundedCopiesCutLongTexts) {
    char out[4];
    CopyTextBounded(out, sizeof out, "abcdef");
    EXPECT_STREQ(out, "abc");
    CopyTextBounded(out, sizeof out, "ab");
    EXPECT_STREQ(out, "ab");
    CopyTextBounded(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
    out[0] = 'x';
    CopyTextBounded(out, 0, "abc");
    EXPECT_EQ(out[0], 'x');
    CopyTextBounded(nullptr, sizeof out, "abc");
}
