// The scene camera window in its least form: the camera it is handed.
#include "WJEdit2/Panels/CDlgSceneCamera.h"

#include "WJEngine2/Curves/CSceneCamera.h"
#include "tests/support/ui/GuiTest.h"

#include <memory>

namespace {

class SceneCameraWindowTest : public GuiTest {};

TEST_F(SceneCameraWindowTest, TheCameraHandedIsTheCameraKept) {
    CDlgSceneCamera window(nullptr);
    ASSERT_TRUE(window.CreateFloating());
    EXPECT_EQ(window.GetSceneCamera(), nullptr);
    auto first = std::make_unique<CSceneCamera>();
    auto second = std::make_unique<CSceneCamera>();
    window.SetSceneCamera(first.get());
    EXPECT_EQ(window.GetSceneCamera(), first.get());
    // The document does not touch it; another camera or null replaces it.
    window.SetDocument(nullptr);
    EXPECT_EQ(window.GetSceneCamera(), first.get());
    window.SetSceneCamera(second.get());
    EXPECT_EQ(window.GetSceneCamera(), second.get());
    window.SetSceneCamera(nullptr);
    EXPECT_EQ(window.GetSceneCamera(), nullptr);
}

}  // namespace
