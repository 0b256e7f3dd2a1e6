// The common material names: one name per material index, 0 to 160.
#include "WJEdit2/Dialogs/CommonMaterialNames.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

TEST(CommonMaterialNames, OneDistinctNamePerIndexInTheirOrder) {
    EXPECT_EQ(std::size(kCommonMaterialNames), 161u);
    EXPECT_EQ(kCommonMaterialNum, 161);
    const struct {
        int index;
        const char* name;
    } rows[] = {{0, "Default"}, {1, "Road"}, {5, "Advertisment"}, {51, "Darkmetal"}, {57, "HDRLightSrc0"},
                {150, "SkyBox"}, {151, "Imposter0"}, {160, "Imposter9"}};
    for (const auto& row : rows) EXPECT_STREQ(kCommonMaterialNames[row.index], row.name) << row.index;
    // No name twice: an index found by its name is the only one.
    std::set<std::string> names;
    for (const char* name : kCommonMaterialNames) {
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}
