// The pictures that buttons of several windows share and the panels' pick
// cursor, read from the built data as the editor reads them.
#include "WJEdit2/Shell/ResourcePictures.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"

#include <wx/image.h>

#include <unistd.h>

#include <string>

namespace {

class ResourcePicturesTest : public GuiTest {
protected:
    // A start folder of its own whose res is the built one, so that a
    // failure's log line stays out of the build.
    void SetUp() override {
        m_savedStart = StartDirectory;
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
    }
    void TearDown() override { SetStartDirectory(m_savedStart.c_str()); }

    TempDir m_start;
    std::string m_savedStart;
};

TEST_F(ResourcePicturesTest, SharedPicturesLoadWithTheirTransparentColour) {
    const struct {
        const char* kind;
        int number;
    } rows[] = {{"bitmap", 201}, {"bitmap", 202}, {"bitmap", 203}, {"bitmap", 204}, {"bitmap", 206},
                {"bitmap", 231}, {"bitmap", 233}, {"bitmap", 234}, {"bitmap", 258}, {"bitmap", 283},
                {"bitmap", 286}, {"cursor", 105}};
    for (const auto& row : rows) {
        const std::string name = std::string(row.kind) + std::to_string(row.number);
        const wxBitmap picture = LoadResourcePicture(row.kind, row.number);
        ASSERT_TRUE(picture.IsOk()) << name;
        EXPECT_GE(picture.GetWidth(), 16) << name;
        EXPECT_GE(picture.GetHeight(), 16) << name;
        // The face colour of the corner is see-through; something is drawn.
        const wxImage image = picture.ConvertToImage();
        ASSERT_TRUE(image.HasMask() || image.HasAlpha()) << name;
        EXPECT_TRUE(image.IsTransparent(image.GetWidth() - 1, image.GetHeight() - 1)) << name;
        int drawn = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) drawn += image.IsTransparent(x, y) ? 0 : 1;
        EXPECT_GT(drawn, 10) << name;
    }
}

}  // namespace
