#include <gtest/gtest.h>

#include <string>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/GameRecords.h"
#include "tests/support/BinaryFixtures.h"

namespace {

// The line record of three points: 53 bytes of fields, 13 a point, then 44
// a point for its AI record (flags, velocity, 36 zero bytes).
constexpr std::size_t kAIRecordsAt = 53 + 3 * 13;
constexpr std::size_t kAIRecordBytes = 44;

std::string AIRecord(std::uint32_t flags, float velocity) {
    std::string bytes;
    PutU32(bytes, flags);
    PutFloat(bytes, velocity);
    return bytes + std::string(36, '\0');
}

// An AI-path line whose points lack their records is written whole, the
// missing records as defaults, and keeps its records as they were; points
// added after the records were made get default records.
TEST(GameRecordsTest, AIPathPointsWithoutRecordsAreWrittenAsDefaults) {
    struct Case {
        const char* name;
        int pointsBeforeRecords;  // -1: no records at all
    };
    const Case cases[] = {{"no records", -1}, {"a point added after the records", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorld world;
        CLine* line = world.CreateNewLine();
        ASSERT_NE(line, nullptr);
        line->aiPath = 1;
        for (int i = 0; i < 3; ++i) {
            if (i == c.pointsBeforeRecords) {
                line->AllocateMemForAIPath();
                line->GetAIPathPoint(0)->flags = CAIPathPoint::kRoadFork;
                line->GetAIPathPoint(0)->recommendedVelocity = 40.0f;
            }
            line->AddNewPoint(static_cast<float>(i), 0.0f, 1.0f);
        }
        const CAIPathPoint* lastBefore = line->GetAIPathPoint(2);

        bool ok = false;
        const std::string record =
            WrittenBytes([&](CBinaryWriter& out) { return WriteGameLineRecord(out, *line); }, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(record.size(), kAIRecordsAt + 3 * kAIRecordBytes);
        const std::string first =
            c.pointsBeforeRecords < 0 ? AIRecord(0, 80.0f) : AIRecord(CAIPathPoint::kRoadFork, 40.0f);
        EXPECT_EQ(record.substr(kAIRecordsAt, kAIRecordBytes), first);
        EXPECT_EQ(record.substr(kAIRecordsAt + 2 * kAIRecordBytes), AIRecord(0, 80.0f));
        EXPECT_EQ(line->GetPointNum(), 3);
        EXPECT_EQ(line->GetAIPathPoint(2), lastBefore);
        if (c.pointsBeforeRecords < 0) {
            EXPECT_EQ(line->GetAIPathPoint(0), nullptr);
        }
    }
}

}  // namespace
