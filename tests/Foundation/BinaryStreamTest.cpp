/*
 * Checks the binary reader and writer over stdio files, memory blocks and sinks, and the growing
 * byte buffer that can serve as a sink. The core is a sample record with one field of each kind:
 * WriteAll stores it and notes where each field ends, ReadAll reads it in the same order, and
 * ExpectedAt works out what must survive when the data stops early. Failure is sticky throughout:
 * after one refused operation a reader gives zeros and a writer writes nothing more. Tests that
 * inject an allocation failure switch it off again before they go on.
 */
#include "WJEngine2/Foundation/BinaryStream.h"

#include "WJEngine2/Foundation/EngineHeap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A read-only stream over exactly these bytes (no slack after them, so a read
// past the end would show under AddressSanitizer).
class MemoryFile {
public:
    // The block has at least one byte even for empty input, so there is an address to open the
    // stream on; the stream itself still gets the true size, 0.
    explicit MemoryFile(const Bytes& bytes)
        : m_bytes(new unsigned char[bytes.empty() ? 1 : bytes.size()]) {
        if (!bytes.empty()) std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
        m_file = ::fmemopen(m_bytes.get(), bytes.size(), "rb");
    }
    // The stream is closed in the destructor's body, before the members go, because it reads from
    // m_bytes until then.
    ~MemoryFile() {
        if (m_file != nullptr) std::fclose(m_file);
    }
    std::FILE* Get() const { return m_file; }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    std::FILE* m_file;
};

// Runs `write` on a writer over a temporary file and returns the bytes written.
template <class WriteFn>
Bytes WriteToBytes(WriteFn write) {
    // An empty result stands both for a temporary file that could not be made and for a writer
    // that wrote nothing.
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return {};
    {
        // The writer's scope ends before the file is read back, so it no longer uses the stream
        // when the rewind switches it from writing to reading.
        CBinaryWriter writer(file);
        write(writer);
    }
    Bytes bytes;
    std::rewind(file);
    // The character is kept in an int so that a stored 0xFF byte is not taken for EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    return bytes;
}

Bytes Make(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
}

// One field of each kind, in file order.
struct AllFields {
    // The defaults matter: they are what ReadAll yields for a field that could not be read, except
    // heapString, where a failed read gives "<null>".
    std::uint8_t u8 = 0;
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string raw;
    std::string str16;
    std::string str8;
    std::string zstring;
    std::string fixed;
    std::string heapString;  // "<null>" when ReadString16Alloc gave null

    // Compares floats by value, which would never match a NaN; the sample holds none, and special
    // values have their own bitwise test.
    bool operator==(const AllFields&) const = default;
};

// Values with the top bit set, negative numbers and the smallest int32 show a lost sign or a wrong
// width. No field equals its default, so a field that was not read cannot pass for one that was.
AllFields Sample() {
    AllFields s;
    s.u8 = 0xFE;
    s.i8 = -2;
    s.u16 = 0xBEEF;
    s.i16 = -12345;
    s.u32 = 0xDEADBEEFu;
    s.i32 = std::numeric_limits<std::int32_t>::min();
    s.u64 = 0x0123456789ABCDEFull;
    s.i64 = -1234567890123456789ll;
    s.f = -0.15625f;
    s.d = 1.0 / 3.0;
    s.raw = "RAW!";
    s.str16 = "Landscape Patch";
    s.str8 = "grass";
    s.zstring = "WJO!V0.01";
    s.fixed = "Lake";
    s.heapString = "ObjectClass";
    return s;
}

// Wider than "Lake" and its zero, so the field also carries padding: it takes 12 bytes in the file
// whatever the text's length.
constexpr std::size_t kFixedField = 12;

// Writes every field and records the file offset at which each one ends.
Bytes WriteAll(const AllFields& s, std::vector<std::uint64_t>* ends) {
    return WriteToBytes([&](CBinaryWriter& w) {
        // The comma after each write makes sure the write is finished before Tell is asked. For
        // the sample the ends run 1, 2, 4, 6, 10, 14, 22, 30, 34, 42, 46, 63, 69, 79, 91, 104; the
        // text of 15 characters, for instance, takes 2 + 15 bytes, from 46 to 63.
        auto mark = [&] { ends->push_back(w.Tell()); };
        w.WriteU8(s.u8), mark();
        w.WriteI8(s.i8), mark();
        w.WriteU16(s.u16), mark();
        w.WriteI16(s.i16), mark();
        w.WriteU32(s.u32), mark();
        w.WriteI32(s.i32), mark();
        w.WriteU64(s.u64), mark();
        w.WriteI64(s.i64), mark();
        w.WriteFloat(s.f), mark();
        w.WriteDouble(s.d), mark();
        w.WriteBytes(s.raw.data(), s.raw.size()), mark();
        w.WriteString16(s.str16.c_str()), mark();
        w.WriteString8(s.str8.c_str()), mark();
        w.WriteZString(s.zstring.c_str()), mark();
        w.WriteFixedString(s.fixed.c_str(), kFixedField), mark();
        w.WriteString16(s.heapString.c_str()), mark();
        EXPECT_FALSE(w.Failed());
    });
}

// Mirrors the order of WriteAll and does not stop at a failure: the reads after it must still be
// harmless and leave empty values, which is what the truncation tests compare.
AllFields ReadAll(CBinaryReader& r) {
    AllFields s;
    s.u8 = r.ReadU8();
    s.i8 = r.ReadI8();
    s.u16 = r.ReadU16();
    s.i16 = r.ReadI16();
    s.u32 = r.ReadU32();
    s.i32 = r.ReadI32();
    s.u64 = r.ReadU64();
    s.i64 = r.ReadI64();
    s.f = r.ReadFloat();
    s.d = r.ReadDouble();
    char raw[4];
    r.ReadBytes(raw, sizeof raw);
    s.raw.assign(raw, sizeof raw);
    // A failed ReadBytes leaves four zeros; they are turned into an empty string to match the
    // default of the field.
    if (s.raw == std::string(4, '\0')) s.raw.clear();
    char buffer[260];
    r.ReadString16(buffer, sizeof buffer);
    s.str16 = buffer;
    r.ReadString8(buffer, sizeof buffer);
    s.str8 = buffer;
    r.ReadZString(buffer, sizeof buffer);
    s.zstring = buffer;
    r.ReadFixedString(buffer, kFixedField);
    s.fixed = buffer;
    char* heap = r.ReadString16Alloc();
    // Null and an empty text are kept apart, because null means the read failed while an empty
    // text is a valid result.
    s.heapString = heap != nullptr ? heap : "<null>";
    // The caller owns the block from ReadString16Alloc and gives it back to the engine's heap; the
    // tests count live blocks to prove it.
    EngineFree(heap);
    return s;
}

// The fields a reader gets when the file ends at `cut`: those wholly before
// the cut as written, the others empty.
AllFields ExpectedAt(const AllFields& s, const std::vector<std::uint64_t>& ends, std::uint64_t cut) {
    AllFields e;
    int field = 0;
    // Each call moves on to the next field, so there must be exactly one call per field, in the
    // order written. With a cut at 5, the ends 1, 2 and 4 are kept and the int16 ending at 6 is
    // lost, as is everything after it.
    auto keep = [&] { return ends[field++] <= cut; };
    if (keep()) e.u8 = s.u8;
    if (keep()) e.i8 = s.i8;
    if (keep()) e.u16 = s.u16;
    if (keep()) e.i16 = s.i16;
    if (keep()) e.u32 = s.u32;
    if (keep()) e.i32 = s.i32;
    if (keep()) e.u64 = s.u64;
    if (keep()) e.i64 = s.i64;
    if (keep()) e.f = s.f;
    if (keep()) e.d = s.d;
    if (keep()) e.raw = s.raw;
    if (keep()) e.str16 = s.str16;
    if (keep()) e.str8 = s.str8;
    if (keep()) e.zstring = s.zstring;
    if (keep()) e.fixed = s.fixed;
    e.heapString = keep() ? s.heapString : "<null>";
    return e;
}

}  // namespace

TEST(BinaryStream, RoundTripsEveryType) {
    const AllFields sample = Sample();
    std::vector<std::uint64_t> ends;
    const Bytes bytes = WriteAll(sample, &ends);
    // One end per field; a field added to AllFields needs its write, its read, its line in
    // ExpectedAt and a new count here.
    ASSERT_EQ(ends.size(), 16u);
    EXPECT_EQ(ends.back(), bytes.size());

    MemoryFile file(bytes);
    CBinaryReader reader(file.Get());
    EXPECT_EQ(reader.Remaining(), bytes.size());
    EXPECT_EQ(ReadAll(reader), sample);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(reader.Tell(), bytes.size());
}

TEST(BinaryStream, WritesLittleEndianFieldByField) {
    const Bytes bytes = WriteToBytes([](CBinaryWriter& w) {
        w.WriteU16(0x1234);
        w.WriteI32(-2);
        w.WriteU64(0x1122334455667788ull);  // low 32 bits first
        w.WriteFloat(1.0f);
        w.WriteDouble(-2.0);
        w.WriteString16("ab");
        w.WriteString16(nullptr);  // a missing text: length 0
        w.WriteString8("c");
        w.WriteZString("d");
        w.WriteFixedString("e", 4);
        w.WriteZeros(2);
    });
    // Fixes the stored layout independently of the reader. The int -2 is 0xFFFFFFFE, 1.0f is
    // 0x3F800000 and -2.0 has only its top byte 0xC0 set, each stored from the lowest byte up. The
    // last row is the four-byte fixed field, 'e' and three zeros, followed by the two bytes of
    // WriteZeros.
    EXPECT_EQ(bytes, Make({0x34, 0x12,                                            //
                           0xFE, 0xFF, 0xFF, 0xFF,                                //
                           0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,        //
                           0x00, 0x00, 0x80, 0x3F,                                //
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,        //
                           0x02, 0x00, 'a', 'b', 0x00, 0x00, 0x01, 'c', 'd', 0x00,  //
                           'e', 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(BinaryStream, KeepsTheBitsOfSpecialFloats) {
    const float floats[] = {-0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::quiet_NaN()};
    const double doubles[] = {-0.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::quiet_NaN()};
    const Bytes bytes = WriteToBytes([&](CBinaryWriter& w) {
        for (float f : floats) w.WriteFloat(f);
        for (double d : doubles) w.WriteDouble(d);
    });
    MemoryFile file(bytes);
    CBinaryReader reader(file.Get());
    for (float f : floats) {
        const float back = reader.ReadFloat();
        // Compared bit by bit, since == calls -0.0 and 0.0 equal and a NaN unequal even to itself.
        EXPECT_EQ(std::memcmp(&back, &f, sizeof f), 0) << f;
    }
    for (double d : doubles) {
        const double back = reader.ReadDouble();
        EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
    EXPECT_FALSE(reader.Failed());
}

TEST(BinaryStream, EveryTruncationFailsCleanlyAtTheCutField) {
    const AllFields sample = Sample();
    std::vector<std::uint64_t> ends;
    const Bytes bytes = WriteAll(sample, &ends);
    const int heapBlocks = EngineHeapState().liveBlocks;

    // Tries every length short of the whole, from 0 to 103 bytes for this sample, so a cut falls
    // at each field's start and inside each longer field.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        MemoryFile file(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        ASSERT_NE(file.Get(), nullptr);
        CBinaryReader reader(file.Get());
        const AllFields got = ReadAll(reader);
        EXPECT_TRUE(reader.Failed()) << "cut at " << cut;
        EXPECT_EQ(got, ExpectedAt(sample, ends, cut)) << "cut at " << cut;
        // A failed reader reports nothing left even if bytes remain: a cut at 5 leaves one byte of
        // the int16, too few to read.
        EXPECT_EQ(reader.Remaining(), 0u);
        EXPECT_LE(static_cast<std::size_t>(std::ftell(file.Get())), cut);
    }
    // Also covers cuts inside the last text, where a block allocated before the failure would have
    // to be freed again.
    EXPECT_EQ(EngineHeapState().liveBlocks, heapBlocks);
}

TEST(BinaryStream, RefusesTextsLongerThanTheFileOrTheBuffer) {
    // A length of 1000 with 10 characters left: refused before any allocation.
    Bytes longer = Make({0xE8, 0x03});
    // Two bytes of length, 0x03E8 = 1000, and ten characters.
    longer.resize(12, 'x');
    {
        const int heapBlocks = EngineHeapState().liveBlocks;
        MemoryFile file(longer);
        CBinaryReader reader(file.Get());
        EXPECT_EQ(reader.ReadString16Alloc(), nullptr);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(EngineHeapState().liveBlocks, heapBlocks);
    }
    {
        MemoryFile file(longer);
        CBinaryReader reader(file.Get());
        char buffer[2000];
        // Filled with 'y' first, so the empty string found afterwards must have been put there by
        // the refused read. The buffer could hold 1000 characters; it is the file that is too
        // short.
        std::memset(buffer, 'y', sizeof buffer);
        EXPECT_FALSE(reader.ReadString16(buffer, sizeof buffer));
        EXPECT_STREQ(buffer, "");
    }

    // A text fits a buffer only together with its terminating zero.
    const std::string name259(259, 'n');
    // 259 characters and their zero fill the 260-byte buffer exactly; 260 characters would need
    // 261 bytes.
    const std::string name260(260, 'n');
    const Bytes names = WriteToBytes([&](CBinaryWriter& w) {
        w.WriteString16(name259.c_str());
        w.WriteString16(name260.c_str());
    });
    MemoryFile file(names);
    CBinaryReader reader(file.Get());
    char buffer[260];
    EXPECT_TRUE(reader.ReadString16(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), name259);
    EXPECT_FALSE(reader.ReadString16(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(reader.Failed());

    const Bytes str8 = Make({3, 'a', 'b', 'c'});
    MemoryFile file8(str8);
    CBinaryReader reader8(file8.Get());
    // Three characters need four bytes with their zero, so one byte is missing.
    char small[3];
    EXPECT_FALSE(reader8.ReadString8(small, sizeof small));
    EXPECT_STREQ(small, "");
}

TEST(BinaryStream, RefusesZeroTerminatedTextsWithoutTheirZero) {
    // No zero within the maximum length.
    MemoryFile magic(Make({'T', 'e', 'x', 't', 'u', 'r', 'e', 0}));
    CBinaryReader magicReader(magic.Get());
    // "Texture" and its zero take exactly these 8 bytes. With one more letter the zero is the
    // ninth byte, beyond the limit, and the read is refused.
    char buffer[8];
    EXPECT_TRUE(magicReader.ReadZString(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Texture");
    MemoryFile tooLong(Make({'T', 'e', 'x', 't', 'u', 'r', 'e', 'P', 0}));
    CBinaryReader tooLongReader(tooLong.Get());
    EXPECT_FALSE(tooLongReader.ReadZString(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");

    // A fixed field that holds no zero.
    MemoryFile fixed(Make({'a', 'b', 'c', 'd', 0, 'x'}));
    CBinaryReader fixedReader(fixed.Get());
    char field[4];
    EXPECT_FALSE(fixedReader.ReadFixedString(field, sizeof field));
    // All four bytes are checked, not just the first: a refused field leaves none of its
    // characters behind. The zero in the fifth byte of the file lies outside the field and does
    // not count.
    EXPECT_EQ(std::string(field, sizeof field), std::string(4, '\0'));
    EXPECT_TRUE(fixedReader.Failed());
}

TEST(BinaryStream, ChecksCountsWithoutOverflow) {
    // The counts are tested against 100 remaining bytes: 25 items of 4 just fit, 26 need 104. The
    // huge ones would pass if the product were formed in 64 bits and allowed to wrap.
    struct Case {
        std::uint64_t count;
        std::uint64_t bytesPerItem;
        bool accepted;
    } cases[] = {
        {0, 100, true},
        {25, 4, true},
        {26, 4, false},
        {100, 1, true},
        {101, 1, false},
        {100, 0, true},  // a size of 0 counts as 1
        {101, 0, false},
        {1ull << 61, 8, false},  // the product wraps to 0
        {std::numeric_limits<std::uint64_t>::max(), 2, false},
        {2, std::numeric_limits<std::uint64_t>::max(), false},
        {static_cast<std::uint64_t>(std::int64_t{-1}), 1, false},  // a negative int32 count
    };
    const Bytes bytes(100, 7);
    for (const Case& c : cases) {
        MemoryFile file(bytes);
        CBinaryReader reader(file.Get());
        EXPECT_EQ(reader.CheckCount(c.count, c.bytesPerItem), c.accepted) << c.count << " x " << c.bytesPerItem;
        EXPECT_EQ(reader.Failed(), !c.accepted);
        // The failure is sticky: the bytes that remain are not read any more.
        EXPECT_EQ(reader.ReadU8(), c.accepted ? 7 : 0);
    }
}

TEST(BinaryStream, SkipsAndSeeksOnlyWithinTheFile) {
    const Bytes bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryFile file(bytes);
    // A reader made in the middle of a file (a block inside a bigger file)
    // counts what remains from there; Seek is from the start of the file.
    ASSERT_EQ(std::fseek(file.Get(), 2, SEEK_SET), 0);
    // Starts at offset 2 of 10 bytes, so 8 remain; Skip(3) then leads to offset 5, whose byte has
    // the value 5.
    CBinaryReader reader(file.Get());
    EXPECT_EQ(reader.Tell(), 2u);
    EXPECT_EQ(reader.Remaining(), 8u);
    EXPECT_TRUE(reader.Skip(3));
    EXPECT_EQ(reader.ReadU8(), 5);
    EXPECT_TRUE(reader.Seek(1));
    EXPECT_EQ(reader.ReadU8(), 1);
    // The end itself is a valid place to seek to; only offsets beyond it are refused.
    EXPECT_TRUE(reader.Seek(10));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(reader.Seek(9));
    // From 9, two bytes further would be 11 of 10. The refused skip leaves the file position at 9
    // instead of moving to the end.
    EXPECT_FALSE(reader.Skip(2));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(std::ftell(file.Get()), 9);

    // Once failed, nothing moves and everything reads as zero.
    EXPECT_FALSE(reader.Seek(0));
    EXPECT_EQ(reader.ReadU8(), 0);
    EXPECT_EQ(std::ftell(file.Get()), 9);

    MemoryFile again(bytes);
    CBinaryReader beyond(again.Get());
    EXPECT_FALSE(beyond.Seek(11));
    EXPECT_EQ(std::ftell(again.Get()), 0);
}

TEST(BinaryStream, ReaderWithoutASizedFileIsFailed) {
    EXPECT_TRUE(CBinaryReader(nullptr).Failed());
    EXPECT_TRUE(CBinaryWriter(nullptr).Failed());
    EXPECT_FALSE(CBinaryWriter(nullptr).WriteU8(1));

    // A pipe cannot be sought, so its length cannot be found. The reader fails at once and reads 0
    // although four bytes are waiting.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "abcd", 4), 4);
    std::FILE* pipeEnd = ::fdopen(fds[0], "rb");
    ASSERT_NE(pipeEnd, nullptr);
    CBinaryReader reader(pipeEnd);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ReadU32(), 0u);
    // Closes the reading end too, as the stream took over fds[0]; only the writing end is left to
    // close by hand.
    std::fclose(pipeEnd);
    ::close(fds[1]);
}

TEST(BinaryStream, ReadString16AllocReportsAllocationFailure) {
    const Bytes bytes = WriteToBytes([](CBinaryWriter& w) {
        w.WriteString16("Block1");
        w.WriteString16("");
    });
    {
        MemoryFile file(bytes);
        CBinaryReader reader(file.Get());
        char* text = reader.ReadString16Alloc();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "Block1");
        EngineFree(text);
        // An empty text still gets a block of its own, so null is left to mean failure alone, and
        // this block must be freed as well.
        char* empty = reader.ReadString16Alloc();
        ASSERT_NE(empty, nullptr);
        EXPECT_STREQ(empty, "");
        EngineFree(empty);
    }
    MemoryFile file(bytes);
    CBinaryReader reader(file.Get());
    // The bytes are the same as those read successfully above, so the allocation is the only thing
    // that can fail here.
    InjectAllocationFailure(0);
    EXPECT_EQ(reader.ReadString16Alloc(), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_TRUE(reader.Failed());
}

// The limits come from the length fields: 65535 for 16 bits, 255 for 8 bits, and the width less
// one for a fixed field, which must keep room for its zero.
TEST(BinaryStream, WriterRefusesTextsItsFieldsCannotHold) {
    const std::string long16(65536, 'a');
    const std::string long8(256, 'b');
    const std::string max16(65535, 'c');
    struct Case {
        const char* name;
        bool (*write)(CBinaryWriter&, const std::string&);
        const std::string* text;
        bool accepted;
        std::uint64_t size;
    } cases[] = {
        {"str16 65536", [](CBinaryWriter& w, const std::string& t) { return w.WriteString16(t.c_str()); }, &long16, false, 0},
        {"str16 65535", [](CBinaryWriter& w, const std::string& t) { return w.WriteString16(t.c_str()); }, &max16, true, 65537},
        {"str8 256", [](CBinaryWriter& w, const std::string& t) { return w.WriteString8(t.c_str()); }, &long8, false, 0},
        {"fixed 256 in 256", [](CBinaryWriter& w, const std::string& t) { return w.WriteFixedString(t.c_str(), 256); }, &long8, false, 0},
        {"fixed 256 in 257", [](CBinaryWriter& w, const std::string& t) { return w.WriteFixedString(t.c_str(), 257); }, &long8, true, 257},
    };
    for (const Case& c : cases) {
        std::uint64_t size = 0;
        bool failed = false;
        const Bytes bytes = WriteToBytes([&](CBinaryWriter& w) {
            EXPECT_EQ(c.write(w, *c.text), c.accepted) << c.name;
            // Taken before the extra byte below. A refusal gives 0, so not even the length was
            // written; 65535 characters give 65537 with their two length bytes.
            size = w.Tell();
            failed = w.Failed();
            // Sticky: nothing more is written after a refusal.
            w.WriteU8(1);
        });
        EXPECT_EQ(failed, !c.accepted) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        // An accepted text is followed by the extra byte; after a refusal that byte is dropped too
        // and the file stays empty.
        EXPECT_EQ(bytes.size(), c.accepted ? c.size + 1 : 0u) << c.name;
    }
}

TEST(BinaryStream, WriterReportsAFullDisk) {
    // On Linux this device accepts being opened but reports a full disk for data written to it.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    CBinaryWriter writer(full);
    // The bytes wait in the stdio buffer; flushing them fails.
    EXPECT_TRUE(writer.WriteU32(1));
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.WriteU32(2));
    std::fclose(full);

    std::FILE* unbuffered = std::fopen("/dev/full", "wb");
    ASSERT_NE(unbuffered, nullptr);
    // Without a stdio buffer the error comes back from the write itself, not from a later flush.
    // The mode has to be set before anything else is done with the stream.
    std::setvbuf(unbuffered, nullptr, _IONBF, 0);
    CBinaryWriter direct(unbuffered);
    EXPECT_FALSE(direct.WriteDouble(1.5));
    EXPECT_TRUE(direct.Failed());
    std::fclose(unbuffered);
}

// ---------------------------------------------------------------- memory

namespace {

// A block of exactly these bytes on the heap, so that a read past its end
// shows under AddressSanitizer.
class ExactBytes {
public:
    // An empty input still gives a non-null pointer, with size 0, which the cut at 0 relies on.
    explicit ExactBytes(const Bytes& bytes) : m_size(bytes.size()), m_bytes(new unsigned char[bytes.size()]) {
        if (!bytes.empty()) std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
    }
    const unsigned char* Data() const { return m_bytes.get(); }
    std::size_t Size() const { return m_size; }

private:
    std::size_t m_size;
    std::unique_ptr<unsigned char[]> m_bytes;
};

// The bytes a sink writer hands over, and a sink that refuses from a point.
struct CountingSink {
    Bytes bytes;
    int calls = 0;
    // The largest size_t, which in practice means no limit.
    std::size_t refuseAfter = static_cast<std::size_t>(-1);
    // Static, with the object passed as the context, so that it can be handed to the writer as a
    // plain function. A run that would pass the limit is refused whole: with a limit of 10, a run
    // of 20 bytes stores none of them.
    static bool Take(void* context, const void* data, std::size_t count) {
        auto* self = static_cast<CountingSink*>(context);
        ++self->calls;
        if (self->bytes.size() + count > self->refuseAfter) return false;
        const auto* first = static_cast<const unsigned char*>(data);
        self->bytes.insert(self->bytes.end(), first, first + count);
        return true;
    }
};

}  // namespace

TEST(BinaryStream, AReaderOfMemoryReadsEveryFieldAndEveryCutFailsAtTheCutField) {
    const AllFields sample = Sample();
    std::vector<std::uint64_t> ends;
    const Bytes bytes = WriteAll(sample, &ends);
    {
        ExactBytes whole(bytes);
        CBinaryReader reader(whole.Data(), whole.Size());
        EXPECT_EQ(ReadAll(reader), sample);
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.Tell(), bytes.size());
    }
    const int heapBlocks = EngineHeapState().liveBlocks;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ExactBytes part(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        CBinaryReader reader(part.Data(), part.Size());
        EXPECT_EQ(ReadAll(reader), ExpectedAt(sample, ends, cut)) << "cut at " << cut;
        EXPECT_TRUE(reader.Failed()) << "cut at " << cut;
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, heapBlocks);
    // No bytes at all: the first read fails; a null buffer with a size is
    // failed from the start.
    CBinaryReader empty(nullptr, 0);
    // Zero bytes are a valid source even at a null address, and only reading from it fails.
    EXPECT_FALSE(empty.Failed());
    EXPECT_EQ(empty.ReadU8(), 0);
    EXPECT_TRUE(empty.Failed());
    EXPECT_TRUE(CBinaryReader(nullptr, 4).Failed());
}

TEST(BinaryStream, AReaderOfMemorySkipsSeeksAndCountsWithinItsBytes) {
    const ExactBytes bytes(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    CBinaryReader reader(bytes.Data(), bytes.Size());
    EXPECT_TRUE(reader.Skip(5));
    EXPECT_EQ(reader.ReadU8(), 5);
    EXPECT_EQ(reader.Tell(), 6u);
    EXPECT_EQ(reader.Remaining(), 4u);
    // Two items of two bytes use up exactly the 4 bytes that remain.
    EXPECT_TRUE(reader.CheckCount(2, 2));
    EXPECT_TRUE(reader.Seek(10));
    EXPECT_TRUE(reader.Seek(1));
    // The bytes 1 and 2, low byte first. The reader is then at 3 with 7 bytes left, so the count
    // of 8 below is refused.
    EXPECT_EQ(reader.ReadU16(), 0x0201);
    EXPECT_FALSE(reader.CheckCount(8, 1));
    EXPECT_TRUE(reader.Failed());
    // After a failure a reader of memory tells position 0, not the place where it failed.
    EXPECT_EQ(reader.Tell(), 0u);

    const struct {
        const char* what;
        std::uint64_t skip;
        std::uint64_t seek;
    } refused[] = {{"skip past the end", 11, 0}, {"seek past the end", 0, 11}, {"huge skip", ~0ull, 0}};
    // A new reader for each case, because the first refusal would make the following ones fail for
    // the wrong reason. A skip of 0 in the table selects the seek.
    for (const auto& c : refused) {
        CBinaryReader r(bytes.Data(), bytes.Size());
        EXPECT_FALSE(c.skip != 0 ? r.Skip(c.skip) : r.Seek(c.seek)) << c.what;
        EXPECT_TRUE(r.Failed()) << c.what;
        EXPECT_EQ(r.ReadU8(), 0) << c.what;
    }
}

TEST(BinaryStream, AWriterToASinkWritesTheBytesOfAFileWriterInRuns) {
    const AllFields sample = Sample();
    std::vector<std::uint64_t> fileEnds;
    const Bytes expected = WriteAll(sample, &fileEnds);
    // The same fields after a run long enough to pass the writer's buffer.
    const Bytes longRun(100000, 0x5A);
    Bytes fileBytes = WriteToBytes([&](CBinaryWriter& w) { w.WriteBytes(longRun.data(), longRun.size()); });
    fileBytes.insert(fileBytes.end(), expected.begin(), expected.end());

    CountingSink sink;
    {
        CBinaryWriter w(CountingSink::Take, &sink);
        w.WriteBytes(longRun.data(), longRun.size());
        // Tell counts what the writer has accepted, whether or not it has reached the sink yet.
        EXPECT_EQ(w.Tell(), longRun.size());
        w.WriteU8(sample.u8);
        EXPECT_EQ(w.Tell(), longRun.size() + 1);
        w.WriteI8(sample.i8);
        w.WriteU16(sample.u16);
        w.WriteI16(sample.i16);
        w.WriteU32(sample.u32);
        w.WriteI32(sample.i32);
        w.WriteU64(sample.u64);
        w.WriteI64(sample.i64);
        w.WriteFloat(sample.f);
        w.WriteDouble(sample.d);
        w.WriteBytes(sample.raw.data(), sample.raw.size());
        w.WriteString16(sample.str16.c_str());
        w.WriteString8(sample.str8.c_str());
        w.WriteZString(sample.zstring.c_str());
        w.WriteFixedString(sample.fixed.c_str(), kFixedField);
        w.WriteString16(sample.heapString.c_str());
        EXPECT_TRUE(w.Flush());
        EXPECT_EQ(w.Tell(), fileBytes.size());
    }
    EXPECT_EQ(sink.bytes, fileBytes);
    // The long run and the 16 fields are 17 writes, yet at most three calls are allowed: small
    // fields must be gathered rather than handed over one by one.
    EXPECT_LE(sink.calls, 3);

    // A sink that refuses fails the writer for good, at the latest on Flush.
    CountingSink refusing;
    refusing.refuseAfter = 10;
    CBinaryWriter w(CountingSink::Take, &refusing);
    // The result is not checked, since these 20 bytes may still wait in the writer's buffer; the
    // refusal need only show by the flush.
    w.WriteZeros(20);
    EXPECT_FALSE(w.Flush());
    EXPECT_TRUE(w.Failed());
    EXPECT_FALSE(w.WriteU8(1));
    EXPECT_EQ(w.Tell(), 0u);
}

TEST(BinaryStream, AByteBufferComposesAndKeepsItsBytesWithoutMemory) {
    CByteBuffer buffer;
    CBinaryWriter w(CByteBuffer::Sink, &buffer);
    w.WriteString16("Block1");
    w.WriteU32(7);
    // The buffer is looked at only after the flush, which hands it what the writer still holds.
    ASSERT_TRUE(w.Flush());
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()),
              Make({6, 0, 'B', 'l', 'o', 'c', 'k', '1', 7, 0, 0, 0}));

    // Growing past the first block needs a new one: without it the bytes stay.
    const Bytes more(8000, 1);
    InjectAllocationFailure(0);
    EXPECT_FALSE(buffer.Append(more.data(), more.size()));
    InjectAllocationFailure(-1);
    // The 12 bytes are the length, the six letters and the 32-bit 7. The failed append must change
    // neither them nor the size, so the same append can be repeated once memory is back, giving
    // 8012.
    EXPECT_EQ(buffer.Size(), 12u);
    EXPECT_EQ(buffer.Data()[2], 'B');
    EXPECT_TRUE(buffer.Append(more.data(), more.size()));
    EXPECT_EQ(buffer.Size(), 8012u);
    EXPECT_FALSE(buffer.Resize(1u << 30));
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    // Clear gives up the storage as well as the size, so pointers from Data() must not be used
    // after it.
    EXPECT_EQ(buffer.Data(), nullptr);
}

// A caller may fill the reserved room through Data() before it sets the
// size (an inflater grows its output that way): growing the room keeps
// those bytes too, both from an empty size and beyond the size.
TEST(BinaryStream, AByteBufferGrownKeepsEveryByteWrittenIntoItsRoom) {
    CByteBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(1000));
    // The size is still 0 here, so a Reserve that copied only Size() bytes to its new block would
    // lose all of these.
    for (int i = 0; i < 1000; ++i) buffer.Data()[i] = static_cast<unsigned char>(i * 7 + 1);
    ASSERT_TRUE(buffer.Reserve(5000));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(buffer.Data()[i], static_cast<unsigned char>(i * 7 + 1)) << i;

    // Sets the size far below the bytes already written. Those from 10 on must survive the next
    // growth, and the second pattern marks the room up to 5000 in the same way.
    ASSERT_TRUE(buffer.Resize(10));
    for (int i = 1000; i < 5000; ++i) buffer.Data()[i] = static_cast<unsigned char>(i % 251);
    ASSERT_TRUE(buffer.Reserve(20000));
    EXPECT_EQ(buffer.Size(), 10u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(buffer.Data()[i], static_cast<unsigned char>(i * 7 + 1)) << i;
    for (int i = 1000; i < 5000; ++i) ASSERT_EQ(buffer.Data()[i], static_cast<unsigned char>(i % 251)) << i;
}

TEST(BinaryStream, ReadFileBytesTakesTheWholeFileOrNothing) {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char folder[] = "/tmp/wj-binarystream-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/f.bin";
    const std::string empty = std::string(folder) + "/empty.bin";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite("abcdef", 1, 6, file);
    std::fclose(file);
    std::fclose(std::fopen(empty.c_str(), "wb"));

    CByteBuffer bytes;
    // Starts as true so that the false below proves the call sets it on success as well.
    bool noMemory = true;
    ASSERT_TRUE(ReadFileBytes(path.c_str(), &bytes, &noMemory));
    EXPECT_FALSE(noMemory);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), "abcdef");
    // An empty file is a success with no bytes, unlike a missing one.
    ASSERT_TRUE(ReadFileBytes(empty.c_str(), &bytes));
    EXPECT_EQ(bytes.Size(), 0u);
    EXPECT_FALSE(ReadFileBytes((std::string(folder) + "/missing").c_str(), &bytes, &noMemory));
    // Tells a file that cannot be opened from one that there was no memory for.
    EXPECT_FALSE(noMemory);
    EXPECT_FALSE(ReadFileBytes(nullptr, &bytes));
    InjectAllocationFailure(0);
    EXPECT_FALSE(ReadFileBytes(path.c_str(), &bytes, &noMemory));
    InjectAllocationFailure(-1);
    EXPECT_TRUE(noMemory);
    EXPECT_EQ(bytes.Size(), 0u);
    // The files go first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    std::remove(empty.c_str());
    ::rmdir(folder);
}
