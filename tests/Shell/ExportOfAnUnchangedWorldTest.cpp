// File > Export of a world nobody changes, on the built driver, with the
// options dialog's defaults (the cube maps taken anew): the files are the
// same, byte for byte, as the first export's at every moment the user may
// export from. The world cube map is taken where the user stands in the 3D
// view, whichever pane drew last; every object is in the pictures, whatever
// the views drew, hid or let go while the clock ran; and a save, close and
// reopen changes nothing of it.
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/InputCodes.h"
#include "tests/Shell/ExportingWorldFixture.h"
#include "tests/support/TempDir.h"

#include <wx/uiaction.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class ExportOfAnUnchangedWorldTest : public ExportingWorldTest {
protected:
    // A new world in the split view exported with the boxes given, then
    // exported again after each later moment: the sea's sky map the same.
    void SeaSkyMapAfterAReopenIntoTheTopView(const std::vector<int>& imposters, const char* world);
    // A key pressed and let go, n times, as the frame hands keys to the views.
    void Key(unsigned vk, int n) {
        for (int i = 0; i < n; ++i) {
            m_frame->RouteKeyMessage(true, vk, m_doc);
            m_frame->RouteKeyMessage(false, vk, m_doc);
        }
        PumpPending();
    }
    // The clock runs on by the seconds, the views drawing a frame each second.
    void RunClock(int seconds) {
        for (int s = 0; s < seconds; ++s) {
            m_now += 1000;
            ASSERT_TRUE(NextFrame());
        }
    }
    // File > Export into a new folder, the options dialog's defaults taken;
    // the folder.
    std::string Export() { return ExportToNewFolder(nullptr, false); }
    // The same with the options dialog's calculations given ticked and the
    // others off.
    std::string Export(const std::vector<int>& ticked) { return ExportToNewFolder(&ticked, false); }
    // How many objects of the world have no mesh buffers.
    int WithoutBuffers() const {
        const CWorld* world = m_doc->m_pEngine->world;
        int count = 0;
        for (int i = 0; i < world->GetWJObjectNum(); ++i)
            if (world->GetWJObject(i)->m_renderSetPrepared == 0) ++count;
        return count;
    }
};

// Every texture the export writes is written as what it is whether or not a
// view has put it on the device, with every set of the export's options: a
// world that holds what each option makes (the world's cube map and the
// sea's sky map, which are cube maps, shadow maps and the main textures),
// exported after a frame of the 3D pane, is the same files after it was
// saved, closed and opened again into the single view showing Top, where no
// view puts textures on the device, for each set anew.
TEST_F(ExportOfAnUnchangedWorldTest, EveryOptionWritesTheSameFilesAfterAReopenIntoTheTopView) {
    const int kNormals = CDlgExportSceneOptions::IDC_CALC_NORMALS;
    const int kShadowMaps = CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS;
    const int kCubeMaps = CDlgExportSceneOptions::IDC_CALC_ENV_CUBE_MAPS;
    const int kImposters = CDlgExportSceneOptions::IDC_CALC_IMPOSTERS;
    NewBigWorld("First", 3, 1);
    ASSERT_TRUE(NextFrame());
    const std::vector<int> every = {kNormals, kShadowMaps, kCubeMaps, kImposters};
    Export(every);
    ASSERT_EQ(NewErrors(), "") << "File > Export";
    ASSERT_NE(m_doc->m_pEngine->world->GetCubMapEnvTexturePack(), nullptr) << "the world has no cube map";

    const struct Options {
        const char* what;
        std::vector<int> ticked;
    } sets[] = {{"no box", {}},
                {"\"Calculate Imposters\" alone", {kImposters}},
                {"\"Calculate EnvCubeMaps\" alone", {kCubeMaps}},
                {"\"Calculate Shadow Maps\" alone", {kShadowMaps}},
                {"\"Calculate Normals\" alone", {kNormals}},
                {"every box", every}};
    Command(ID_SPLIT_VIEW);
    ASSERT_TRUE(ClickPane(4));
    ASSERT_TRUE(NextFrame());
    std::vector<std::string> afterA3DFrame;
    for (const Options& options : sets) afterA3DFrame.push_back(Export(options.ticked));
    ASSERT_EQ(NewErrors(), "") << "File > Export";

    ASSERT_TRUE(ClickPane(1));
    Command(ID_SINGLE_VIEW);
    ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop);
    for (std::size_t n = 0; n < std::size(sets); ++n) {
        SCOPED_TRACE(sets[n].what);
        Reopen("First");
        if (HasFatalFailure()) return;
        ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop) << "the world did not open into Top";
        ASSERT_TRUE(NextFrame());
        const std::string again = Export(sets[n].ticked);
        EXPECT_EQ(NewErrors(), "") << "File > Export";
        ExpectSameFiles(afterA3DFrame[n], again);
    }
}

TEST_F(ExportOfAnUnchangedWorldTest, EveryExportIsTheFirstOnesBytes) {
    NewBigWorld("First", 3, 1);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");
    const std::string first = Export();
    ASSERT_EQ(NewErrors(), "") << "File > Export";

    const struct Moment {
        const char* what;
        std::function<void()> steps;
        bool letGo;  // the views let buffers go before the export
    } moments[] = {
        {"File > Export again", [] {}, false},
        {"View > Split View, a click on an empty spot of the Top pane",
         [&] {
             Command(ID_SPLIT_VIEW);
             ASSERT_TRUE(ClickPane(1));
             ASSERT_TRUE(NextFrame());
             // The Top pane repainted (as when the window system uncovers
             // it): the last frame drawn is its own.
             m_doc->m_pSplitViews[0]->GetCanvas()->Refresh();
             ASSERT_TRUE(PumpUntil([&] { return m_doc->m_pEngine->currentCamera == m_doc->GetCamera(1); }))
                 << "the Top pane did not draw last";
         },
         false},
        {"a click in the 3D pane, which turns away while the clock runs 30 s",
         [&] {
             ASSERT_TRUE(ClickPane(4));
             Key(win32::VK_PRIOR, 9);
             RunClock(30);
         },
         true},
        {"every tile hidden while the clock runs 30 s",
         [&] {
             Command(ID_EDIT_SELECT_ALL_WJOBJECTS);
             Command(ID_EDIT_HIDE_SELECTED);
             RunClock(30);
         },
         true},
        {"Edit > Unhide All, the 3D pane turned back, the world saved, closed and opened again",
         [&] {
             Command(ID_EDIT_UNHIDE_ALL);
             ASSERT_TRUE(ClickPane(4));
             Key(win32::VK_NEXT, 9);
             RunClock(5);
             Reopen("First");
             ASSERT_TRUE(NextFrame());
         },
         false},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        moment.steps();
        if (HasFatalFailure()) return;
        const int without = WithoutBuffers();
        if (moment.letGo) EXPECT_GT(without, 0) << "the views let no buffers go";
        const std::string again = Export();
        EXPECT_EQ(NewErrors(), "") << "File > Export";
        ExpectSameFiles(first, again);
        EXPECT_EQ(WithoutBuffers(), without) << "the export made or let go the views' buffers";
    }
}

// The sea's sky cube map is not taken anew by an export without "EnvCubeMaps":
// the export writes the one made when the world came on screen, or the one a
// generator had to make (a world opened into an orthographic view has none).
// Made by the 3D pane's device in the split view, or after the saved world
// opened into the single view showing Top, it is written as the same bytes:
// the sea surface's cube-map pack, as the export writes it, after each export.
TEST_F(ExportOfAnUnchangedWorldTest, TheSeaSkyMapIsTheSameAfterAReopenIntoTheTopView) {
    SeaSkyMapAfterAReopenIntoTheTopView({CDlgExportSceneOptions::IDC_CALC_IMPOSTERS}, "First");
}

// The same with no box ticked: no generator runs, and the export itself
// takes the sea's map the opened world lacks.
TEST_F(ExportOfAnUnchangedWorldTest, TheSeaSkyMapIsTheSameAfterAReopenIntoTheTopViewWithNoBoxTicked) {
    SeaSkyMapAfterAReopenIntoTheTopView({}, "First");
}

void ExportOfAnUnchangedWorldTest::SeaSkyMapAfterAReopenIntoTheTopView(const std::vector<int>& imposters,
                                                                       const char* world) {
    NewBigWorld(world, 3, 1);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");
    // The sea surface's cube-map pack written as the export writes it.
    const auto seaSkyMap = [&](const std::string& folder) {
        const CWJObject* surface = m_doc->m_pEngine->world->seaWaterObjects[1];
        CTexturePack* pack = surface != nullptr ? surface->GetCubMapEnvTextures() : nullptr;
        const std::string path = folder + "/sea.pack";
        if (pack == nullptr || !pack->SaveDDSTexturePackToFile(path.c_str())) return std::string();
        return TempDir::Read(path);
    };
    Command(ID_SPLIT_VIEW);
    ASSERT_TRUE(ClickPane(1));
    ASSERT_TRUE(NextFrame());
    std::string folder = Export(imposters);
    ASSERT_EQ(NewErrors(), "") << "File > Export";
    const std::string first = seaSkyMap(folder);
    ASSERT_FALSE(first.empty()) << "the sea has no sky map";
    const struct Moment {
        const char* what;
        std::function<void()> steps;
    } moments[] = {
        {"a click in the 3D pane of the split view",
         [&] {
             ASSERT_TRUE(ClickPane(4));
             ASSERT_TRUE(NextFrame());
         }},
        {"View > Single View from the Top pane, the world saved, closed and opened again into it",
         [&] {
             ASSERT_TRUE(ClickPane(1));
             Command(ID_SINGLE_VIEW);
             ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop);
             Reopen(world);
             if (HasFatalFailure()) return;
             ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop) << "the world did not open into Top";
             ASSERT_TRUE(NextFrame());
         }},
        {"File > Export once more from the single view showing Top", [] {}},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        moment.steps();
        if (HasFatalFailure()) return;
        folder = Export(imposters);
        EXPECT_EQ(NewErrors(), "") << "File > Export";
        const std::string again = seaSkyMap(folder);
        ASSERT_EQ(again.size(), first.size());
        EXPECT_TRUE(again == first) << "the sea's sky map is written as other bytes";
    }
}


// The world's own objects that a frame places (the sea surfaces, the
// under-water surface, the sun sphere) are written where the 3D view's
// camera places them, whatever the views drew last: with no box ticked, the
// export after the 3D camera moved and a frame was drawn is the same files
// after View > Shaders PS0_0 or PS1_1 and back to No Forced (a frame each),
// and after the world was saved, closed and opened into the single view
// showing Top.
TEST_F(ExportOfAnUnchangedWorldTest, TheWorldsOwnObjectsAreWrittenWhereThe3DViewsCameraPlacesThem) {
    NewBigWorld("First", 3, 1);
    ASSERT_TRUE(NextFrame());
    Command(ID_SPLIT_VIEW);
    ASSERT_TRUE(ClickPane(4));
    Key(win32::VK_UP, 60);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");
    const std::string first = Export(std::vector<int>{});
    ASSERT_EQ(NewErrors(), "") << "File > Export";

    const auto shaders = [&](int forced) {
        Command(forced);
        ASSERT_TRUE(NextFrame());
        Command(ID_VIEW_SHADERS_NO_FORCED);
        ASSERT_TRUE(NextFrame());
    };
    const struct Moment {
        const char* what;
        std::function<void()> steps;
    } moments[] = {
        {"View > Shaders PS0_0 and back", [&] { shaders(ID_VIEW_SHADERS_PS0_0); }},
        {"View > Shaders PS1_1, a frame", [&] {
             Command(ID_VIEW_SHADERS_PS1_1);
             ASSERT_TRUE(NextFrame());
         }},
        {"back to No Forced, View > Single View from the Top pane, the world saved, closed and opened again",
         [&] {
             Command(ID_VIEW_SHADERS_NO_FORCED);
             ASSERT_TRUE(NextFrame());
             ASSERT_TRUE(ClickPane(1));
             Command(ID_SINGLE_VIEW);
             Reopen("First");
             if (HasFatalFailure()) return;
             ASSERT_EQ(m_doc->GetCamera(5)->GetViewType(), CCamera::kTop) << "the world did not open into Top";
             ASSERT_TRUE(NextFrame());
         }},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        moment.steps();
        if (HasFatalFailure()) return;
        const std::string again = Export(std::vector<int>{});
        EXPECT_EQ(NewErrors(), "") << "File > Export";
        ExpectSameFiles(first, again);
    }
}

}  // namespace
