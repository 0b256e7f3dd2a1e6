/*
 * Pins down the packed container: a 12-byte head (four tag bytes, raw size, packed size, low byte
 * first) and then one zlib stream. The helpers make repeatable payloads and build the expected
 * container directly with zlib, so the engine's output is compared with bytes it did not make.
 * Files go through CompressFile, UncompressFile and CPackedFileWriter, buffers in memory through
 * CUnpackedBytes. Failing cases also check what is left in the files or on the heap. The
 * allocation failure switch is shared state and has to be off again before results are read back.
 */
#include "WJEngine2/World/CompressFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "tests/support/TempDir.h"

namespace {

// The slow i / 13 term keeps the sequence from simply repeating every 251 bytes: byte 36 is (252 +
// 2) % 251 = 3. A given size gives the same bytes on every call.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 13) % 251);
    return bytes;
}

// Goes from the highest byte down, so E8 03 00 00 reads as 1000 on any host. Without the cast to
// unsigned char, a byte such as 0xE8 could be negative and set the upper bits.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Overwrites in place and never lengthens the string, so four bytes must already exist at offset.
void PutU32At(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

std::string Container(const std::string& raw) {
    // compressBound gives the worst-case buffer size. compress then lowers length to what it used,
    // and the resize drops the unused tail.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::string stream(length, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    stream.resize(length);
    // The explicit length keeps the tag's closing zero, which the literal alone would lose.
    std::string bytes("wjz\0", 4);
    bytes += std::string(8, '\0');
    PutU32At(bytes, 4, static_cast<std::uint32_t>(raw.size()));
    PutU32At(bytes, 8, static_cast<std::uint32_t>(length));
    return bytes + stream;
}

class CompressFileTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so an armed failure cannot reach the next
    // test.
    void TearDown() override { InjectAllocationFailure(-1); }
    std::string Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return m_dir.File(name);
    }
    TempDir m_dir;
};

TEST_F(CompressFileTest, PacksInPlaceAsOneZlibStreamBehindTheHeadAndUnpacksToTheSameBytes) {
    const std::string raw = Pattern(1000);
    const std::string path = Write("block.wjo", raw);
    ASSERT_EQ(CompressFile(path.c_str(), path.c_str()), 1);

    const std::string packed = TempDir::Read(path);
    ASSERT_GE(packed.size(), 12u);
    EXPECT_EQ(packed.substr(0, 4), std::string("wjz\0", 4));
    EXPECT_EQ(U32At(packed, 4), 1000u);
    EXPECT_EQ(U32At(packed, 8), packed.size() - 12);
    // Equality with compress() also fixes the compression level: another level could inflate to
    // the same data and still break this line.
    EXPECT_EQ(packed, Container(raw));

    ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 1);
    EXPECT_EQ(TempDir::Read(path), raw);
}

TEST_F(CompressFileTest, WorksBetweenTwoPathsAndLeavesTheSourceAlone) {
    const std::string raw = Pattern(300);
    const std::string plain = Write("a.wjo", raw);
    const std::string packed = m_dir.File("b.wjo");
    const std::string unpacked = m_dir.File("c.wjo");
    ASSERT_EQ(CompressFile(plain.c_str(), packed.c_str()), 1);
    EXPECT_EQ(TempDir::Read(plain), raw);
    ASSERT_EQ(UncompressFile(packed.c_str(), unpacked.c_str()), 1);
    EXPECT_EQ(TempDir::Read(unpacked), raw);
    EXPECT_EQ(TempDir::Read(packed), Container(raw));
}

TEST_F(CompressFileTest, PacksFilesOfEverySizeFromOneByte) {
    for (std::size_t size : {1u, 2u, 14u, 49u, 4096u, 70000u}) {
        const std::string raw = Pattern(size);
        const std::string path = Write("f.bin", raw);
        ASSERT_EQ(CompressFile(path.c_str(), path.c_str()), 1) << size;
        ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 1) << size;
        EXPECT_EQ(TempDir::Read(path), raw) << size;
    }
}

// The target already holds text, so a call that empties or replaces it before failing is caught
// when it is read back.
TEST_F(CompressFileTest, PackingFailsWithoutTouchingTheTarget) {
    const std::string target = Write("target.wjo", "keep me");
    const std::string empty = Write("empty.wjo", "");
    EXPECT_EQ(CompressFile(empty.c_str(), target.c_str()), 0);
    EXPECT_EQ(CompressFile(m_dir.File("missing.wjo").c_str(), target.c_str()), 0);
    EXPECT_EQ(CompressFile(nullptr, target.c_str()), 0);
    EXPECT_EQ(TempDir::Read(target), "keep me");

    const std::string source = Write("source.wjo", Pattern(500));
    InjectAllocationFailure(0);
    EXPECT_EQ(CompressFile(source.c_str(), target.c_str()), 0);
    InjectAllocationFailure(1);
    EXPECT_EQ(CompressFile(source.c_str(), target.c_str()), 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(TempDir::Read(target), "keep me");

    EXPECT_EQ(CompressFile(source.c_str(), m_dir.File("no/such/folder.wjo").c_str()), 0);
}

// Every kind of file that is not a whole container: UncompressFile answers 0
// and writes nothing, neither in place nor to another target.
TEST_F(CompressFileTest, UnpackingRefusesWhatIsNotAWholeContainerAndWritesNothing) {
    const std::string raw = Pattern(2000);
    const std::string good = Container(raw);
    std::string corrupt = good;
    // Offset 20 lies eight bytes into the stream, so the head still looks right and only inflating
    // can find the damage.
    corrupt[20] = static_cast<char>(corrupt[20] ^ 0x55);
    std::string rawTooSmall = good;
    PutU32At(rawTooSmall, 4, 1000);
    std::string packedTooLong = good;
    PutU32At(packedTooLong, 8, static_cast<std::uint32_t>(good.size()));
    std::string streamCut = good.substr(0, good.size() - 10);
    // With the packed size corrected, head and file length agree again, and only the missing end
    // of the zlib stream is left to refuse.
    PutU32At(streamCut, 8, static_cast<std::uint32_t>(streamCut.size() - 12));
    std::string tagWithoutZero = good;
    tagWithoutZero[3] = 'x';

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"plain object file", std::string("WJO!V0.01\0\0\0\0\0", 14)},
        {"empty", ""},
        {"shorter than the tag", "wj"},
        {"tag only", std::string("wjz\0", 4)},
        {"head cut", good.substr(0, 10)},
        {"tag without zero", tagWithoutZero},
        {"upper-case tag", std::string("WJZ\0", 4) + good.substr(4)},
        {"corrupt stream", corrupt},
        {"raw size too small", rawTooSmall},
        {"packed size beyond the file", packedTooLong},
        {"stream cut short", streamCut},
    };
    // The call with another target comes first, because the in-place call is the one that could
    // alter the input.
    for (const auto& c : cases) {
        const std::string path = Write("in.wjo", c.bytes);
        const std::string other = m_dir.File("out.wjo");
        EXPECT_EQ(UncompressFile(path.c_str(), other.c_str()), 0) << c.what;
        EXPECT_EQ(UncompressFile(path.c_str(), path.c_str()), 0) << c.what;
        EXPECT_EQ(TempDir::Read(path), c.bytes) << c.what;
        EXPECT_EQ(TempDir::Read(other), "") << c.what;
    }
    EXPECT_EQ(UncompressFile(m_dir.File("missing.wjo").c_str(), m_dir.File("out.wjo").c_str()), 0);
}

TEST_F(CompressFileTest, EveryCutOfAContainerFailsCleanly) {
    const std::string good = Container(Pattern(600));
    // Cuts 0 to 11 leave a partial head. From 12 on the head is whole, but its packed size is
    // larger than the bytes that follow.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const std::string bytes = good.substr(0, cut);
        const std::string path = Write("cut.wjo", bytes);
        ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 0) << cut;
        ASSERT_EQ(TempDir::Read(path), bytes) << cut;
    }
}

TEST_F(CompressFileTest, ARawSizeThatClaimsTooMuchCostsNoMoreThanTheStreamDelivers) {
    const std::string raw = Pattern(5000);
    std::string bytes = Container(raw);
    // For UncompressFile the raw size is an upper limit: 4294967295 is accepted and the file gets
    // the 5000 bytes the stream holds, while a size below the real one is refused. CUnpackedBytes
    // is stricter and wants an exact match.
    PutU32At(bytes, 4, 0xFFFFFFFFu);
    const std::string path = Write("big.wjo", bytes);
    ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 1);
    EXPECT_EQ(TempDir::Read(path), raw);
}

TEST_F(CompressFileTest, UnpackingWithoutMemoryLeavesTheContainer) {
    const std::string bytes = Container(Pattern(800));
    const std::string path = Write("m.wjo", bytes);
    for (int pass = 0; pass < 2; ++pass) {
        InjectAllocationFailure(pass);
        EXPECT_EQ(UncompressFile(path.c_str(), path.c_str()), 0) << pass;
        InjectAllocationFailure(-1);
        EXPECT_EQ(TempDir::Read(path), bytes) << pass;
    }
}

}  // namespace

namespace {

// A linear congruential generator with a fixed start, so each run sees the same bytes; the
// unsigned wrap-around is part of the method. The top byte is taken because the low bits of such a
// generator repeat quickly. Bytes 0 to 4095 are noise, 4096 to 8191 are runs of 64 equal bytes,
// the first run with value 64.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Half noise, half runs: both deflate paths are taken.
        bytes[i] = (i / 4096) % 2 == 0 ? static_cast<char>(state >> 24) : static_cast<char>(i / 64);
    }
    return bytes;
}

// Writes the bytes through a packed writer in chunks of `chunk` bytes.
bool WritePacked(const std::string& path, const std::string& raw, std::size_t chunk) {
    CPackedFileWriter file(path.c_str());
    // chunk must be above zero or the loop never advances. The last write takes what is left: 14
    // bytes in chunks of 3 go out as 3, 3, 3, 3 and 2.
    for (std::size_t at = 0; at < raw.size(); at += chunk) {
        file.Out().WriteBytes(raw.data() + at, std::min(chunk, raw.size() - at));
    }
    return file.Commit();
}

}  // namespace

namespace {

// `size` bytes of which about one in `spread` is noise and the rest runs of
// one byte: deflate packs them by roughly that ratio.
std::string PacksBy(std::size_t size, std::size_t spread) {
    // With spread 10, byte 0 is noise and bytes 1 to 9 are 0, byte 10 is noise and bytes 11 to 19
    // are 1. The run value returns to 0 after 6. spread must not be zero.
    std::string bytes(size, '\0');
    std::uint32_t state = 777;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = i % spread == 0 ? static_cast<char>(state >> 24) : static_cast<char>((i / spread) % 7);
    }
    return bytes;
}

}  // namespace

// Files that pack far better than the unpacker's first guess of the output
// grow its buffer several times while inflating: every byte survives each
// growth, and a stream that breaks after the growth still writes nothing.
TEST_F(CompressFileTest, LargeFilesThatPackWellRoundTripByteForByte) {
    const struct {
        std::size_t size;
        std::size_t spread;
        std::size_t leastRatio;
    } payloads[] = {{1232000, 10, 4}, {2u << 20, 25, 9}, {3u << 20, 1000, 100}};
    for (const auto& p : payloads) {
        const std::string raw = PacksBy(p.size, p.spread);
        const std::string path = Write("big.wjo", raw);
        ASSERT_EQ(CompressFile(path.c_str(), path.c_str()), 1) << p.size;
        const std::string packed = TempDir::Read(path);
        // Proves that the payload packs well enough for this test to mean something. The division
        // rounds down, so 4.9 counts as 4.
        ASSERT_GE(raw.size() / packed.size(), p.leastRatio) << p.size;
        ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 1) << p.size;
        const std::string back = TempDir::Read(path);
        ASSERT_EQ(back.size(), raw.size()) << p.size;
        // The sizes are asserted first because this form of mismatch reads as many bytes from raw
        // as back holds. A failure reports the first differing offset instead of printing
        // megabytes.
        const auto differ = std::mismatch(back.begin(), back.end(), raw.begin());
        EXPECT_EQ(differ.first - back.begin(), static_cast<std::ptrdiff_t>(raw.size())) << p.size;

        // Keeps the head and three quarters of the stream. The next line makes the packed size
        // match, so the break is met only while inflating, after much output already exists.
        std::string cut = packed.substr(0, 12 + (packed.size() - 12) * 3 / 4);
        PutU32At(cut, 8, static_cast<std::uint32_t>(cut.size() - 12));
        std::string corrupt = packed;
        corrupt[packed.size() - 100] = static_cast<char>(corrupt[packed.size() - 100] ^ 0x21);
        for (const std::string& bad : {cut, corrupt}) {
            const std::string in = Write("bad.wjo", bad);
            const std::string out = m_dir.File("never.wjo");
            EXPECT_EQ(UncompressFile(in.c_str(), out.c_str()), 0) << p.size;
            EXPECT_EQ(UncompressFile(in.c_str(), in.c_str()), 0) << p.size;
            EXPECT_EQ(TempDir::Read(in), bad) << p.size;
            EXPECT_EQ(TempDir::Read(out), "") << p.size;
        }
    }
}

// The writer deflates as the bytes come, in whatever chunks, and gives the
// container that compress() of the whole file gives.
TEST_F(CompressFileTest, APackedWriterGivesTheBytesOfOneCompressOfTheWholeFile) {
    for (std::size_t size : {1u, 14u, 4096u, 70000u, 600000u}) {
        const std::string raw = Noise(size);
        for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{65536}, size}) {
            // The largest size would need 600000 or 200000 writes with chunks of 1 or 3, so it
            // runs only with the two big chunks.
            if (size > 70000 && chunk < 4) continue;
            const std::string path = m_dir.File("w.wjo");
            ASSERT_TRUE(WritePacked(path, raw, chunk)) << size << " in " << chunk;
            EXPECT_EQ(TempDir::Read(path), Container(raw)) << size << " in " << chunk;
        }
    }
}

TEST_F(CompressFileTest, APackedWriterThatFailsLeavesTheTargetAsItWas) {
    const std::string target = Write("target.wjo", "keep me");
    {
        // Nothing written: an empty file is never packed.
        CPackedFileWriter file(target.c_str());
        EXPECT_FALSE(file.Commit());
    }
    {
        // Abandoned without Commit.
        CPackedFileWriter file(target.c_str());
        file.Out().WriteBytes("new", 3);
    }
    // No fixed number of allocations is assumed: a pass either commits the whole container or
    // leaves the old text, and nothing in between is accepted.
    for (int pass = 0; pass < 8; ++pass) {
        // Armed before the constructor, so that allocations made there are covered too.
        InjectAllocationFailure(pass);
        CPackedFileWriter file(target.c_str());
        file.Out().WriteBytes("new", 3);
        const bool committed = file.Commit();
        InjectAllocationFailure(-1);
        if (committed) {
            EXPECT_EQ(TempDir::Read(target), Container("new")) << pass;
            // Restores the old text, which a later failing pass expects to find.
            Write("target.wjo", "keep me");
        } else {
            EXPECT_EQ(TempDir::Read(target), "keep me") << pass;
        }
    }
    CPackedFileWriter nowhere(m_dir.File("no/such/folder.wjo").c_str());
    // The bad folder shows as soon as the writer is built, before any byte is written.
    EXPECT_TRUE(nowhere.Out().Failed());
    EXPECT_FALSE(nowhere.Commit());
}

// What a reader parses: a container inflated to exactly its raw size; plain
// bytes as they are; a container whose head lies, refused.
TEST_F(CompressFileTest, UnpackedBytesTakeOnlyAContainerWhoseHeadTellsTheTruth) {
    const std::string raw = Pattern(2000);
    const std::string good = Container(raw);
    {
        const CUnpackedBytes unpacked(good.data(), good.size());
        EXPECT_TRUE(unpacked.WasPacked());
        EXPECT_FALSE(unpacked.UnpackFailed());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpacked.Data()), unpacked.Size()), raw);
    }
    const std::string plain = "WJO!V0.01";
    {
        const CUnpackedBytes unpacked(plain.data(), plain.size());
        EXPECT_FALSE(unpacked.WasPacked());
        // Plain input is not copied: Data points into the caller's buffer, which must therefore
        // outlive the object.
        EXPECT_EQ(unpacked.Data(), reinterpret_cast<const unsigned char*>(plain.data()));
        EXPECT_EQ(unpacked.Size(), plain.size());
    }
    const auto withRaw = [&good](std::uint32_t rawSize) {
        std::string bytes = good;
        PutU32At(bytes, 4, rawSize);
        return bytes;
    };
    const auto withPacked = [&good](std::uint32_t packedSize) {
        std::string bytes = good;
        PutU32At(bytes, 8, packedSize);
        return bytes;
    };
    std::string corrupt = good;
    corrupt[20] = static_cast<char>(corrupt[20] ^ 0x55);
    // Several values sit right beside the truth: 1999 and 2001 miss the real 2000 by one, and
    // good.size() - 13 is one below the real packed size. deflate cannot expand beyond about 1032
    // to 1, so 1100 times the container size is impossible for any stream that fits in it.
    const struct {
        const char* what;
        std::string bytes;
    } lies[] = {
        {"raw size huge", withRaw(0xFFFFFFFFu)},
        {"raw size beyond 2 GiB", withRaw(0x80000000u)},
        {"raw size beyond what the stream can hold", withRaw(static_cast<std::uint32_t>(good.size() * 1100))},
        {"raw size zero", withRaw(0)},
        {"raw size smaller than the data", withRaw(1999)},
        {"raw size larger than the data", withRaw(2001)},
        {"packed size beyond the file", withPacked(static_cast<std::uint32_t>(good.size()))},
        {"packed size short of the file", withPacked(static_cast<std::uint32_t>(good.size() - 13))},
        {"head cut", good.substr(0, 10)},
        {"tag only", std::string("wjz\0", 4)},
        {"stream cut", good.substr(0, good.size() - 1)},
        {"corrupt stream", corrupt},
    };
    for (const auto& lie : lies) {
        // Counted outside the inner scope, so the destructor has run before the comparison and a
        // block kept after a refusal would show.
        const int heapBlocks = EngineHeapState().liveBlocks;
        {
            const CUnpackedBytes unpacked(lie.bytes.data(), lie.bytes.size());
            // The tag alone makes the input count as packed, so a reader can tell a broken
            // container from plain bytes.
            EXPECT_TRUE(unpacked.WasPacked()) << lie.what;
            EXPECT_TRUE(unpacked.UnpackFailed()) << lie.what;
            EXPECT_EQ(unpacked.Size(), 0u) << lie.what;
        }
        EXPECT_EQ(EngineHeapState().liveBlocks, heapBlocks) << lie.what;
    }
}

// A large container unpacks on a worker while it is read: the reader gets
// every byte, and a stream that turns out bad (even after the last byte
// read) fails Finish.
TEST_F(CompressFileTest, ALargeContainerReadWhileItUnpacksGivesItsBytesOrFailsAtTheEnd) {
    const std::string raw = Noise(5u << 20);
    const std::string good = Container(raw);
    {
        CUnpackedBytes unpacked(good.data(), good.size(), true);
        // At this point no failure means only that the head was accepted; Finish gives the verdict
        // on the stream.
        ASSERT_FALSE(unpacked.UnpackFailed());
        CBinaryReader in = unpacked.Reader();
        EXPECT_EQ(in.Remaining(), raw.size());
        std::string read(raw.size(), '\0');
        // The first 1000 bytes of read stay zero after the skip, so the comparison below starts
        // behind them. The one after Finish covers the skipped bytes too.
        ASSERT_TRUE(in.Skip(1000));
        ASSERT_TRUE(in.ReadBytes(read.data() + 1000, raw.size() - 1000));
        EXPECT_EQ(read.substr(1000), raw.substr(1000));
        ASSERT_TRUE(unpacked.Finish());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(unpacked.Data()), unpacked.Size()), raw);
    }
    std::string corruptEnd = good;
    // A zlib stream ends in a four-byte Adler-32 check sum, and this flips a bit inside it. The
    // data before it inflates correctly, so the damage can show only after the last byte.
    corruptEnd[corruptEnd.size() - 2] = static_cast<char>(corruptEnd[corruptEnd.size() - 2] ^ 0x40);
    std::string longer = good;
    PutU32At(longer, 4, static_cast<std::uint32_t>(raw.size() + 100));
    std::string shorter = good;
    PutU32At(shorter, 4, static_cast<std::uint32_t>(raw.size() - 100));
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {{"check sum broken", corruptEnd}, {"raw size larger", longer}, {"raw size smaller", shorter}};
    for (const auto& c : bad) {
        const int heapBlocks = EngineHeapState().liveBlocks;
        {
            CUnpackedBytes unpacked(c.bytes.data(), c.bytes.size(), true);
            ASSERT_FALSE(unpacked.UnpackFailed()) << c.what;  // the head looks right
            CBinaryReader in = unpacked.Reader();
            std::string read(4096, '\0');
            // The reads are not asserted, since a wrong raw size may make one fail. Either way the
            // loop ends and Finish has to answer false.
            while (in.Remaining() > 0 && in.ReadBytes(read.data(), std::min<std::uint64_t>(4096, in.Remaining()))) {
            }
            EXPECT_FALSE(unpacked.Finish()) << c.what;
            EXPECT_EQ(unpacked.Size(), 0u) << c.what;
        }
        {
            // Abandoned half-way: the worker stops.
            CUnpackedBytes unpacked(c.bytes.data(), c.bytes.size(), true);
            CBinaryReader in = unpacked.Reader();
            in.Skip(10);
            // Byte 10 comes from the intact start of the stream, so it is right even though the
            // container fails later.
            EXPECT_EQ(in.ReadU8(), static_cast<std::uint8_t>(raw[10])) << c.what;
        }
        EXPECT_EQ(EngineHeapState().liveBlocks, heapBlocks) << c.what;
    }
}
