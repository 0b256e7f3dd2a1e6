// The texture manager's current texture, as the other windows ask for it.
#include "WJEdit2/Dialogs/CDlgTextureManager.h"

#include "tests/support/ui/GuiTest.h"

namespace {

class TextureManagerTest : public GuiTest {};

TEST_F(TextureManagerTest, TheSelectedTextureLastsUntilAnotherDocument) {
    CDlgTextureManager manager(nullptr);
    ASSERT_TRUE(manager.CreateFloating());
    // Addresses only: the window never reads them.
    int storage[4] = {};
    auto* first = reinterpret_cast<CWJEditDoc*>(&storage[0]);
    auto* second = reinterpret_cast<CWJEditDoc*>(&storage[1]);
    auto* texture = reinterpret_cast<CTexture*>(&storage[2]);
    auto* other = reinterpret_cast<CTexture*>(&storage[3]);

    EXPECT_EQ(manager.GetSelTexxture(), nullptr);
    manager.SetDocument(first);
    manager.SelectTexture(texture);
    EXPECT_EQ(manager.GetSelTexxture(), texture);
    manager.SelectTexture(other);
    EXPECT_EQ(manager.GetSelTexxture(), other);
    // The same document again keeps it; another one, or none, drops it.
    manager.SetDocument(first);
    EXPECT_EQ(manager.GetSelTexxture(), other);
    manager.SetDocument(second);
    EXPECT_EQ(manager.GetSelTexxture(), nullptr);
    EXPECT_EQ(manager.GetDocument(), second);
    manager.SelectTexture(texture);
    manager.SetDocument(nullptr);
    EXPECT_EQ(manager.GetSelTexxture(), nullptr);
    manager.SelectTexture(texture);
    manager.SelectTexture(nullptr);
    EXPECT_EQ(manager.GetSelTexxture(), nullptr);
}

}  // namespace
