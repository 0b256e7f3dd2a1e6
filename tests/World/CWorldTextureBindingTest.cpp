#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CRoadTexturePart.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Files.h"

namespace {

std::set<std::string> PackNames(const CTexturePack& pack) {
    std::set<std::string> names;
    for (int i = 0; i < pack.GetTextureNum(); ++i) names.insert(pack.GetTexture(i)->GetName());
    return names;
}

std::vector<std::string> ItemNames(CTextureNameItem* items) {
    std::vector<std::string> names;
    for (int i = 0; items != nullptr && i < items->CalcItemNum(); ++i) names.emplace_back(items->GetItem(i)->GetName());
    return names;
}

std::vector<std::string> DataFiles(const char* folder, const char* pattern) {
    std::vector<std::string> paths;
    const std::string base = std::string(WJ_DATA_DIR) + "/" + folder;
    for (const win32::FindData& entry : win32::FindFiles((base + "/" + pattern).c_str())) {
        if (!entry.isFolder) paths.push_back(base + "/" + entry.name);
    }
    return paths;
}

}  // namespace

TEST(CWorldTextureBinding, DefaultPackHoldsEveryDefaultName) {
    CTexturePack pack;
    ASSERT_TRUE(pack.LoadTexturePack(WJ_DEFPACK_PATH));
    const std::set<std::string> names = PackNames(pack);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(pack.GetTextureNum())) << "a name is packed twice";

    CWorld world;
    std::vector<std::string> wanted = {"grass.tga", "waterwave.tga", world.waterTextureName,
                                       world.waterNormalMapTech1Name, world.waterNormalMapTech2Name,
                                       world.underWaterTextureName, world.waterSolidSprayTexture,
                                       world.carBodySparkleTexture, world.carBodyBigSparkleTexture};
    for (const auto& slot : world.skyBoxSlots) wanted.emplace_back(slot.name);
    for (const char* name : world.waterSprayTextures) wanted.emplace_back(name);
    for (const STireTraceWheelSpray& record : world.tireTraceWheelSprays) {
        wanted.emplace_back(record.tireTraceTexture);
        for (const char* name : record.wheelSprayTextures) wanted.emplace_back(name);
        wanted.emplace_back(record.wheelSolidParticleTexture);
    }
    EXPECT_EQ(wanted.size(), 6u + 4u + 2u + 8u + 63u);
    for (const std::string& name : wanted) EXPECT_EQ(names.count(name), 1u) << name;
    for (int i = 0; i < pack.GetTextureNum(); ++i) {
        const CTexture* texture = pack.GetTexture(i);
        EXPECT_GT(texture->m_width, 0u) << texture->GetName();
        EXPECT_NE(texture->m_pixels, nullptr) << texture->GetName();
    }
}

TEST(CWorldTextureBinding, ToolSetsNameOnlyTexturesOfTheDefaultPack) {
    CTexturePack pack;
    ASSERT_TRUE(pack.LoadTexturePack(WJ_DEFPACK_PATH));
    const std::set<std::string> names = PackNames(pack);
    std::vector<std::string> used;

    const std::vector<std::string> quick = DataFiles("QuickTools", "*.mtr");
    ASSERT_FALSE(quick.empty());
    for (const std::string& path : quick) {
        CQuickToolTextureSet set;
        ASSERT_TRUE(set.Open(path.c_str())) << path;
        ASSERT_NE(set.m_parts, nullptr) << path;
        for (int i = 0; i < set.m_parts->CalcPartNum(); ++i) {
            for (const std::string& name : ItemNames(set.m_parts->GetPart(i)->m_items)) used.push_back(name);
        }
    }
    const std::vector<std::string> roads = DataFiles("RoadTools", "*.rd");
    ASSERT_FALSE(roads.empty());
    for (const std::string& path : roads) {
        CRoadTextureSet* set = new CRoadTextureSet;
        ASSERT_TRUE(set->Open(path.c_str())) << path;
        ASSERT_NE(set->m_parts, nullptr) << path;
        for (int i = 0; i < set->m_parts->CalcPartNum(); ++i) {
            for (const std::string& name : ItemNames(set->m_parts->GetPart(i)->m_items)) used.push_back(name);
        }
        set->DeleteRoadTextureSet(set);
    }
    const std::vector<std::string> materials = DataFiles("Materials", "*.mat");
    ASSERT_FALSE(materials.empty());
    for (const std::string& path : materials) {
        CTextureMaterial material;
        ASSERT_TRUE(material.Open(path.c_str())) << path;
        ASSERT_GT(material.m_textureEntryCount, 0) << path;
        for (int i = 0; i < material.m_textureEntryCount; ++i) used.emplace_back(material.m_textureEntries[i].textureName);
    }
    for (const std::string& name : used) EXPECT_EQ(names.count(name), 1u) << name;
}
