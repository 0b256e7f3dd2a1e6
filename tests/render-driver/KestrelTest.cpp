// The driver's entry: the export, the table it hands out, the binding that
// loads it, and the slots that only return their constant.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverBinding.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DriverFixture.h"

namespace {

using wjtest::CaptureWindow;
using wjtest::DriverTest;

// Loads the render driver through BindRenderDriver and checks the three fields of the binding:
// library, hook and table. The table is reached only through the hook, so the later fields stay
// null when an earlier step yields nothing, and UnbindRenderDriver clears them again once a table
// was bound. The last test works on the fixture's table instead, calling the slots that return
// constants inside an open scene and comparing the presented picture before and after.
TEST(DriverBindingTest, BindsTheBuiltDriverAndUnloadsItAgain) {
    DriverBinding binding;
    ASSERT_TRUE(BindRenderDriver(DriverTest::kLibraryPath, &binding));
    ASSERT_NE(binding.library, nullptr);
    ASSERT_NE(binding.hook, nullptr);
    ASSERT_NE(binding.table, nullptr);

    // The hook hands out the same table on every call and says so.
    for (int call = 0; call < 3; ++call) {
        // Starts at null on each pass, so a match can only come from this call of the hook.
        DriverTable* again = nullptr;
        EXPECT_EQ(binding.hook(&again), 1);
        EXPECT_EQ(again, binding.table);
    }
    EXPECT_STREQ(binding.table->name, "DirectX9");
    ASSERT_NE(binding.table->reserved, nullptr);
    const unsigned char zeros[16] = {};
    EXPECT_EQ(std::memcmp(binding.table->reserved, zeros, sizeof zeros), 0);
    EXPECT_TRUE(DriverTableComplete(binding.table));

    // Initialize succeeds on the stand-in, again as well; Shutdown too.
    EXPECT_EQ(binding.table->Initialize(), 1);
    EXPECT_EQ(binding.table->Shutdown(), 1);

    UnbindRenderDriver(&binding);
    EXPECT_EQ(binding.library, nullptr);
    EXPECT_EQ(binding.hook, nullptr);
    EXPECT_EQ(binding.table, nullptr);
}

TEST(DriverBindingTest, AMissingLibraryLeavesAllThreeFieldsNull) {
    DriverBinding binding;
    std::string path = std::string(DriverTest::kLibraryPath) + ".missing";
    // The bind reports true even though nothing was loaded, so a caller has to look at the fields,
    // not at the result, to know whether it has a driver.
    EXPECT_TRUE(BindRenderDriver(path.c_str(), &binding));
    EXPECT_EQ(binding.library, nullptr);
    EXPECT_EQ(binding.hook, nullptr);
    EXPECT_EQ(binding.table, nullptr);
    UnbindRenderDriver(&binding);  // nothing to undo
}

TEST(DriverBindingTest, ALibraryWithoutTheHookStaysLoadedWithoutATable) {
    DriverBinding binding;
    EXPECT_TRUE(BindRenderDriver(WJ_TEST_MODULE, &binding));
    EXPECT_NE(binding.library, nullptr);
    EXPECT_EQ(binding.hook, nullptr);
    EXPECT_EQ(binding.table, nullptr);
    // Unbinding frees a library only together with a table.
    win32::HMODULE library = binding.library;
    // The handle was copied first because this call leaves the library loaded; the test must then
    // release it itself.
    UnbindRenderDriver(&binding);
    EXPECT_EQ(binding.library, library);
    EXPECT_TRUE(win32::FreeLibrary(library));
}

TEST(DriverBindingTest, ATableWithAMissingSlotIsNotComplete) {
    DriverTable* table = nullptr;
    DriverBinding binding;
    ASSERT_TRUE(BindRenderDriver(DriverTest::kLibraryPath, &binding));
    ASSERT_NE(binding.table, nullptr);
    // Slots are cleared in a copy because the hook hands out one shared table, and a null written
    // there would reach its other users.
    DriverTable copy = *binding.table;
    EXPECT_TRUE(DriverTableComplete(&copy));
    copy.GetShaderRecordSize = nullptr;  // the last slot but two
    EXPECT_FALSE(DriverTableComplete(&copy));
    // Restores the full table, so that CreateView is the only slot missing in the next check.
    copy = *binding.table;
    copy.CreateView = nullptr;
    EXPECT_FALSE(DriverTableComplete(&copy));
    // A null table pointer counts as incomplete too, rather than being dereferenced.
    EXPECT_FALSE(DriverTableComplete(table));
    UnbindRenderDriver(&binding);
}

class DriverStubSlotTest : public DriverTest {};

// The slots that do nothing return their constant for any arguments and leave
// the picture as it was.
TEST_F(DriverStubSlotTest, ReturnTheirConstantAndChangeNothing) {
    ASSERT_EQ(MakeView(&window), 0);
    ASSERT_EQ(Begin(&window), 1);
    table->Clear(200, 30, 40, 255, 1, 1, 0);
    EndAndPresent();
    // The channels 200, 30, 40 are C8, 1E, 28 in hex, under an opaque alpha of FF. This is the
    // baseline for the comparison after the stubs have run.
    ASSERT_EQ(window.Pixel(5, 5), 0xFFC81E28u);

    CTexture texture;
    CSpaceVertex points[4] = {};
    float values[16] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Stub {
        const char* name;
        std::function<int()> call;
        int expected;
    };
    // The lambdas capture by reference and run only in the loop below, so the table, points,
    // values and texture must outlive this array. The two record sizes are three pointers, 24
    // bytes where a pointer has 8.
    const Stub stubs[] = {
        {"Reserved20", [&] { return table->Reserved20(7, -1, 99); }, 0},
        {"EndDraw3D", [&] { return table->EndDraw3D(); }, 0},
        {"Reserved54", [&] { return table->Reserved54(); }, 0},
        {"Reserved69", [&] { return table->Reserved69(); }, 1},
        {"Reserved76", [&] { return table->Reserved76(); }, 0},
        {"DrawPolygon3D", [&] { return table->DrawPolygon3D(points, 4); }, 0},
        {"Reserved79", [&] { return table->Reserved79(); }, 1},
        {"DrawTexturedQuad2D", [&] { return table->DrawTexturedQuad2D(values, values, 4, &texture); }, 1},
        {"DrawPolygon2D", [&] { return table->DrawPolygon2D(values, values, 4, &texture); }, 0},
        {"Reserved82", [&] { return table->Reserved82(); }, 0},
        {"GetMeshVIBRecordSize", [&] { return table->GetMeshVIBRecordSize(); }, 3 * int(sizeof(void*))},
        {"GetShaderRecordSize", [&] { return table->GetShaderRecordSize(); }, 3 * int(sizeof(void*))},
    };
    // This frame is not cleared, so it presents the previous picture again and anything a stub
    // drew could show up in it.
    ASSERT_EQ(Begin(&window), 1);
    for (const Stub& stub : stubs) EXPECT_EQ(stub.call(), stub.expected) << stub.name;
    EndAndPresent();
    EXPECT_EQ(window.Pixel(5, 5), 0xFFC81E28u);
    EXPECT_EQ(window.Pixel(90, 60), 0xFFC81E28u);
    // The texture went through both 2D slots, and neither may have attached a driver resource to
    // it.
    EXPECT_EQ(texture.m_driverResource, nullptr);
}

}  // namespace
