// The plug-in library's face towards the host, through the built library and
// the platform loader: the exported functions, the class descriptor and the
// entry point.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/maxsdk/HostServices.h"
#include "tests/WJ2Exporter/SkiffFixtures.h"

namespace {

TEST(SkiffTest, ExportedFunctions) {
    const SkiffPlugin& plugin = SkiffPlugin::Get();
    ASSERT_TRUE(plugin.Complete());
    EXPECT_STREQ(plugin.libDescription(), "WJ2 export plugin");
    EXPECT_EQ(plugin.libNumberClasses(), 1);
    EXPECT_EQ(plugin.libVersion(), 0x17700D00u);
    ClassDesc* first = plugin.libClassDesc(0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(plugin.libClassDesc(0), first);
    EXPECT_EQ(plugin.libClassDesc(1), nullptr);
    EXPECT_EQ(plugin.libClassDesc(-1), nullptr);
}

TEST(SkiffTest, LibraryStateIsNotExported) {
    const SkiffPlugin& plugin = SkiffPlugin::Get();
    ASSERT_NE(plugin.module, nullptr);
    // The static objects, and a function under its C++ linkage name
    // (GetTriObjectFromNode(INode*, int&)).
    for (const char* hidden : {"theClassDesc", "theNodeEnumProc", "theOutputFile", "theInterface", "theObjectCount",
                               "_Z20GetTriObjectFromNodeP5INodeRi"})
        EXPECT_EQ(win32::GetProcAddress(plugin.module, hidden), nullptr) << hidden;
}

TEST(SkiffTest, ClassDescriptor) {
    const SkiffPlugin& plugin = SkiffPlugin::Get();
    ASSERT_TRUE(plugin.Complete());
    ClassDesc* desc = plugin.libClassDesc(0);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->IsPublic(), 1);
    EXPECT_STREQ(desc->ClassName(), "WJ2Exporter");
    EXPECT_EQ(desc->SuperClassID(), kSceneExportSuperClassId);
    EXPECT_EQ(desc->SuperClassID(), 0xA20u);
    EXPECT_EQ(desc->ClassID(), Class_ID(0x459c4b98, 0x5d0f1055));
    ASSERT_NE(desc->Category(), nullptr);
    EXPECT_STREQ(desc->Category(), "");
    EXPECT_EQ(desc->BeginCreate(nullptr), 0);
    EXPECT_EQ(desc->EndCreate(nullptr), 0);
    for (BOOL loading : {FALSE, TRUE}) {
        std::unique_ptr<SceneExport> exporter(static_cast<SceneExport*>(desc->Create(loading)));
        ASSERT_NE(exporter, nullptr);
        EXPECT_STREQ(exporter->ShortDesc(), "WJ2Exporter");
    }
}

// The only test that calls the entry point, so that the library's first
// call is this test's.
TEST(SkiffTest, EntryPointInitialisesTheControlsOnce) {
    const SkiffPlugin& plugin = SkiffPlugin::Get();
    ASSERT_TRUE(plugin.Complete());
    ResetControlsInitCounts();
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(plugin.module);
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_PROCESS_DETACH})
        EXPECT_EQ(plugin.dllMain(instance, reason, nullptr), TRUE) << reason;
    EXPECT_EQ(CustomControlsInitCount(), 1);
    EXPECT_EQ(CommonControlsInitCount(), 1);
    EXPECT_EQ(LastCustomControlsInstance(), instance);
}

}  // namespace
