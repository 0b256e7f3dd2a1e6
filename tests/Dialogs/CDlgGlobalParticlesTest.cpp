// The global particle textures dialog run modally on the main frame.
#include "WJEdit2/Dialogs/CDlgGlobalParticles.h"

#include "tests/Dialogs/EnvironmentFixture.h"

#include <cstring>
#include <functional>

namespace {

using D = CDlgGlobalParticles;

// Checks how the dialog's four texture names travel between the world and the edit fields. SetUp
// gives the world four known names, Run opens the dialog, plays a script in it and ends with OK,
// and WorldNames reads the result back in a fixed order. The current texture has to be set before
// Run, because the buttons take their name from it.
class GlobalParticlesTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this stops here
        // before m_world is used.
        ASSERT_FALSE(HasFatalFailure());
        std::strcpy(m_world->waterSprayTextures[0], "spray.tga");
        std::strcpy(m_world->waterSolidSprayTexture, "solid.tga");
        std::strcpy(m_world->carBodySparkleTexture, "sparkle.tga");
        std::strcpy(m_world->carBodyBigSparkleTexture, "big.tga");
    }
    void Run(const std::function<void(wxDialog&)>& script) {
        CDlgGlobalParticles dialog(m_frame);
        dialog.SetDocument(m_doc);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Global Particles");
            script(shown);
            Press(shown, wxID_OK);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    }
    std::vector<std::string> WorldNames() const {
        return {m_world->waterSprayTextures[0], m_world->waterSolidSprayTexture, m_world->carBodySparkleTexture,
                m_world->carBodyBigSparkleTexture};
    }
};

TEST_F(GlobalParticlesTest, EachButtonNamesItsTextureAndWritesAllFour) {
    // One button, the field it fills, and the world's names expected after OK, in the order of
    // WorldNames.
    struct Row {
        int button;
        int field;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {D::IDC_WATER_SPRAY_GET, D::IDC_WATER_SPRAY, {"rock.tga", "solid.tga", "sparkle.tga", "big.tga"}},
        {D::IDC_WATER_SOLID_SPRAY_GET, D::IDC_WATER_SOLID_SPRAY, {"spray.tga", "rock.tga", "sparkle.tga", "big.tga"}},
        {D::IDC_CAR_BODY_SPARKLE_GET, D::IDC_CAR_BODY_SPARKLE, {"spray.tga", "solid.tga", "rock.tga", "big.tga"}},
        {D::IDC_CAR_BODY_BIG_SPARKLE_GET, D::IDC_CAR_BODY_BIG_SPARKLE, {"spray.tga", "solid.tga", "sparkle.tga", "rock.tga"}},
    };
    SetCurrentTexture(m_texture);
    for (const Row& row : rows) {
        // OK in the previous row left "rock.tga" in one of the names, so the starting names are
        // put back before the dialog reads them.
        std::strcpy(m_world->waterSprayTextures[0], "spray.tga");
        std::strcpy(m_world->waterSolidSprayTexture, "solid.tga");
        std::strcpy(m_world->carBodySparkleTexture, "sparkle.tga");
        std::strcpy(m_world->carBodyBigSparkleTexture, "big.tga");
        Run([&](wxDialog& d) {
            EXPECT_EQ(Text(d, D::IDC_WATER_SPRAY), "spray.tga");
            EXPECT_EQ(Text(d, D::IDC_CAR_BODY_BIG_SPARKLE), "big.tga");
            // Written behind the dialog's back: the dialog writes its own four.
            std::strcpy(m_world->carBodySparkleTexture, "elsewhere.tga");
            std::strcpy(m_world->waterSprayTextures[0], "elsewhere.tga");
            Press(d, row.button);
            EXPECT_EQ(Text(d, row.field), "rock.tga");
        });
        // In the first row both "elsewhere.tga" names are gone: the spray became "rock.tga" by the
        // button, and the sparkle went back to the "sparkle.tga" the dialog had read on opening.
        EXPECT_EQ(WorldNames(), row.names) << row.button;
    }
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(GlobalParticlesTest, WithoutACurrentTextureTheMessageAndNothingChanges) {
    SetCurrentTexture(nullptr);
    MessageBoxScript boxes;
    // One answer for each of the four presses below.
    for (int i = 0; i < 4; ++i) boxes.Answer(win32::IDOK);
    Run([&](wxDialog& d) {
        for (int id : {D::IDC_WATER_SPRAY_GET, D::IDC_WATER_SOLID_SPRAY_GET, D::IDC_CAR_BODY_SPARKLE_GET,
                       D::IDC_CAR_BODY_BIG_SPARKLE_GET})
            Press(d, id);
    });
    ASSERT_EQ(boxes.Boxes().size(), 4u);
    EXPECT_EQ(boxes.Boxes()[3].text, "There are no current texture. Please select any texture in Texture manager");
    EXPECT_EQ(WorldNames(), (std::vector<std::string>{"spray.tga", "solid.tga", "sparkle.tga", "big.tga"}));
    // Run still presses OK at its end, so accepting unchanged names must not mark the document
    // modified.
    EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
