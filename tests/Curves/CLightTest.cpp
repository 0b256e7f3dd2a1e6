/*
 * The tests pin down a light's starting values, its ownership of two strings, its corona texture
 * link and its two-mode editing cycle. Names are copied into engine heap blocks, and SetTexture
 * also copies the texture's name, so the strings outlive their sources. SwitchToMode(2, ...) backs
 * up position and direction, edits then change the live values, and SwitchToMode(1, keep) either
 * accepts them or puts the backup back. The backup is taken on entering mode 2 and restored on
 * leaving it, so the order of calls decides the result.
 */
#include "WJEngine2/Curves/CLight.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/Curves/CurvesTestSupport.h"

#include "WJEngine2/Textures/CTexture.h"

namespace {

// A mismatch is reported at the line in this helper, which shows the channel but not the calling
// test line.
void ExpectColor(const CColorRGBA& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

CVector3 Dir(float x, float y, float z) { return CVector3(x, y, z); }

}  // namespace

TEST(CLight, NewLightDefaults) {
    // The class heap count is checked as an absolute 1, so a CLight still alive there from an
    // earlier test in the same process would make this fail.
    CLight* light = new CLight;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(CClassHeap<CLight>::LiveBlocks(), 1);
    EXPECT_EQ(light->GetLightNum(), 0);
    EXPECT_EQ(light->GetCachedFirst(), nullptr);
    EXPECT_EQ(light->m_mode, 1);
    EXPECT_EQ(light->m_realTimeLighting, 0);
    ExpectColor(light->m_ambient, 0, 0, 0, 1);
    ExpectColor(light->m_diffuse, 190, 190, 190, 1);
    ExpectColor(light->m_specular, 0, 0, 0, 1);
    // One sum stands for four flags; it proves them all 0 as long as none can be negative.
    EXPECT_EQ(light->m_disabled + light->m_globalLight + light->m_rayTrace + light->m_spotLight, 0);
    EXPECT_EQ(light->m_radius, 5.0f);
    EXPECT_EQ(light->m_spotAngle, 45.0f);
    EXPECT_EQ(light->m_corona, 0);
    EXPECT_EQ(light->m_coronaTexture, nullptr);
    EXPECT_EQ(light->GetTextureName(), nullptr);
    EXPECT_EQ(light->m_coronaMinRadius, 10.0f);
    EXPECT_EQ(light->m_coronaMaxRadius, 20.0f);
    EXPECT_EQ(light->GetName(), nullptr);
    EXPECT_TRUE(Same(*light->GetPosition(), V(0, 0, 0)));
    EXPECT_TRUE(Same(light->m_savedPosition, V(0, 0, 0)));
    EXPECT_TRUE(Near(light->m_direction, Dir(0, -1, 0), 0.0f));
    // The saved direction starts as the zero vector, not as a copy of the live (0, -1, 0); it gets
    // a meaningful value on entering mode 2.
    EXPECT_TRUE(Near(light->m_savedDirection, Dir(0, 0, 0), 0.0f));
    EXPECT_EQ(light->GetPrevNode(), nullptr);
    EXPECT_EQ(light->GetNextNode(), nullptr);
    EXPECT_EQ(light->m_lightID, 0u);
    EXPECT_EQ(light->m_monopolistic, 0);
    EXPECT_EQ(light->m_selected, 0);
    delete light;
    EXPECT_EQ(CClassHeap<CLight>::LiveBlocks(), 0);
}

// TEST_F needs a fixture class named like the suite; this one adds nothing to LoggedTest.
class CLightNames : public LoggedTest {};

TEST_F(CLightNames, NameAndTextureNameAreOwnedCopies) {
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        CLight light;
        std::string text = "light1";
        light.SetName(text.c_str());
        text[0] = 'X';  // the light keeps its own copy
        EXPECT_STREQ(light.GetName(), "light1");
        light.SetName(nullptr);  // nothing
        EXPECT_STREQ(light.GetName(), "light1");
        // The argument is the light's own block, so the copy must be made before the old text is
        // freed.
        light.SetName(light.GetName());  // its own text back
        EXPECT_STREQ(light.GetName(), "light1");
        light.SetName("");
        EXPECT_STREQ(light.GetName(), "");

        light.SetTextureName("corona");
        light.SetTextureName(nullptr);
        EXPECT_STREQ(light.GetTextureName(), "corona");
        light.SetTextureName(light.GetTextureName());
        EXPECT_STREQ(light.GetTextureName(), "corona");
        // Two blocks remain, one for the name and one for the texture name. The name is "" here,
        // so an empty string still takes a block, and replaced texts have been released.
        EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks + 2);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
}

TEST_F(CLightNames, NameThatCannotBeCopiedIsLeftNullSilently) {
    CLight light;
    light.SetName("old");
    InjectAllocationFailure(0);
    light.SetName("new");
    // The old name is not kept when the copy fails: "old" is gone and the light has no name.
    EXPECT_EQ(light.GetName(), nullptr);
    EXPECT_EQ(Log().find("CLight"), std::string::npos);
    // This succeeds without switching the injection off, since the failure was used up by the one
    // allocation above.
    light.SetName("again");
    EXPECT_STREQ(light.GetName(), "again");
}

TEST(CLight, NullTextureClearsTheTextureAndKeepsItsName) {
    CLight light;
    light.SetTextureName("flare");
    // The pointer does not refer to a real CTexture, so this works only while SetTexture(nullptr)
    // overwrites the field without following it.
    light.m_coronaTexture = reinterpret_cast<CTexture*>(&light);  // any non-null marker
    light.SetTexture(nullptr);
    EXPECT_EQ(light.m_coronaTexture, nullptr);
    EXPECT_STREQ(light.GetTextureName(), "flare");
}

TEST(CLight, TextureGivesItsNameToTheCorona) {
    CTexture* texture = new CTexture;
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->SetName("Flare01"));
    CLight light;
    light.SetTextureName("old");
    light.SetTexture(texture);
    EXPECT_EQ(light.m_coronaTexture, texture);
    ASSERT_NE(light.GetTextureName(), nullptr);
    // The text equals the texture's own name, so the change from "Flare01" to "flare01" is made by
    // the texture, not by the light.
    EXPECT_STREQ(light.GetTextureName(), texture->GetName());
    EXPECT_NE(light.GetTextureName(), texture->GetName());  // a copy
    // Deleting the texture before reading the name again shows that the light's copy does not
    // depend on it.
    delete texture;
    EXPECT_STREQ(light.GetTextureName(), "flare01");
    // A null texture pointer clears the texture and keeps the name.
    CTexture* none = nullptr;
    light.SetTexture(none);
    EXPECT_EQ(light.m_coronaTexture, nullptr);
    EXPECT_STREQ(light.GetTextureName(), "flare01");
}

TEST(CLight, SwitchToModeKeepsOrRestoresPositionAndDirection) {
    // Both ways of leaving mode 2 run through the same edits: 1 keeps them, 0 cancels them.
    for (const std::uint8_t keep : {std::uint8_t{0}, std::uint8_t{1}}) {
        CLight light;
        light.SetPosition(V(1, 2, 3));
        light.m_direction = Dir(0, 0, 1);
        light.SwitchToMode(2, 0);
        EXPECT_EQ(light.m_mode, 2);
        // GetPosition gives access to the live position, so writing through it moves the light
        // itself and not the backup.
        light.GetPosition()->x = 10;  // moved in the view
        light.m_direction = Dir(1, 0, 0);
        light.SwitchToMode(2, 0);  // already editing: the backup stays the first one
        light.GetPosition()->y = 20;
        // With keep set, the position stays at (10, 20, 3); without it, (1, 2, 3) returns. Had the
        // repeated switch to mode 2 saved again, cancelling would give (10, 2, 3).
        light.SwitchToMode(1, keep);
        EXPECT_EQ(light.m_mode, 1);
        if (keep != 0) {
            EXPECT_TRUE(Same(*light.GetPosition(), V(10, 20, 3)));
            EXPECT_TRUE(Near(light.m_direction, Dir(1, 0, 0), 0.0f));
        } else {
            EXPECT_TRUE(Same(*light.GetPosition(), V(1, 2, 3)));
            EXPECT_TRUE(Near(light.m_direction, Dir(0, 0, 1), 0.0f));
        }
        // Back in mode 1: a second cancel has nothing to restore.
        light.SetPosition(V(7, 7, 7));
        // The restore must depend on the current mode being 2, or the old backup would overwrite
        // (7, 7, 7).
        light.SwitchToMode(1, 0);
        EXPECT_TRUE(Same(*light.GetPosition(), V(7, 7, 7)));
    }
}

TEST(CLight, SwitchToModeIgnoresOtherModes) {
    CLight light;
    light.SetPosition(V(1, 1, 1));
    for (const int mode : {0, 3, -1}) {
        light.SwitchToMode(mode, 0);
        EXPECT_EQ(light.m_mode, 1) << mode;
        // The saved position still being zero shows that no backup of (1, 1, 1) was taken.
        EXPECT_TRUE(Same(light.m_savedPosition, V(0, 0, 0))) << mode;
    }
    light.SwitchToMode(2, 0);
    light.SetPosition(V(5, 5, 5));
    // An unknown mode during editing neither ends it nor cancels it: although keep is 0, (5, 5, 5)
    // stays and (1, 1, 1) is not restored.
    light.SwitchToMode(0, 0);
    EXPECT_EQ(light.m_mode, 2);
    EXPECT_TRUE(Same(*light.GetPosition(), V(5, 5, 5)));
}
