// The driver's view table holds 1024 windows for the life of the library; a
// 1025th is refused. Runs in a process of its own (it fills the table).
#include <gtest/gtest.h>

#include "tests/support/DriverFixture.h"

namespace {

using wjtest::CaptureWindow;

class DriverViewTableTest : public wjtest::DriverTest {};

TEST_F(DriverViewTableTest, The1025thWindowIsRefusedAndTheCurrentViewStays) {
    CaptureWindow tiny(2, 2);
    // Records without a device still take their place in the table.
    CaptureWindow none(0, 0);
    const DriverWindowKey firstKey = 0x10000;
    for (DriverWindowKey key = firstKey; key < firstKey + 1023; ++key)
        ASSERT_EQ(table->CreateView(0, key, &none, 0), -1);
    ASSERT_EQ(MakeView(&tiny), 0);  // the 1024th
    ASSERT_EQ(table->HasDevice(), 1);
    CaptureWindow refused(8, 8);
    EXPECT_EQ(MakeView(&refused), -1);
    int width = 0, height = 0;
    table->GetBackBufferSize(&width, &height);
    EXPECT_EQ(width, 2);
    // The current view is still the 1024th, with its device.
    EXPECT_EQ(table->HasDevice(), 1);
    EXPECT_EQ(Begin(&tiny), 1);
    EXPECT_EQ(table->EndScene(), 1);
    // A known key is still re-created.
    EXPECT_EQ(MakeView(&tiny), 0);
    EXPECT_EQ(table->BeginScene(0, KeyOf(&refused), 0), 0);
}

}  // namespace
