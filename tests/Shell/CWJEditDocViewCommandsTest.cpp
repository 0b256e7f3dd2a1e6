// The View menu's switches through the real main frame: ticks before and
// after each command, the engine's field and the stored option; the HDR
// modes; the choice groups; the levels without an engine; two documents;
// the fill colour with its dialog (fake driver and the built driver); the
// perspective views' reset mark; the fill colour on the built driver.
#include "WJEdit2/Dialogs/CDlgFillColor.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/MenuCommandsFixture.h"

#include <wx/textctrl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace {

class ViewCommandsTest : public MenuCommandsTest {};

// Describes a switch whose value is kept in a byte or in a 32-bit integer. In each row one
// document pointer and one engine pointer is set and the other of the pair is null.
struct SwitchCase {
    int id;
    const char* option;
    std::uint8_t CWJEditDoc::*docByte;
    std::int32_t CWJEditDoc::*docInt;
    std::uint8_t CEngine::*engineByte;
    std::int32_t CEngine::*engineInt;
};

// Reads the field through whichever pointer is set, widened to 32 bits so that both kinds compare
// alike. If both were null, the second would be applied regardless, so a row must always fill one.
std::int32_t DocValue(CWJEditDoc& doc, const SwitchCase& c) {
    return c.docByte != nullptr ? doc.*c.docByte : doc.*c.docInt;
}
// The engine's half of the same choice. It is separate because the document's field and the
// engine's need not be of the same width.
std::int32_t EngineValue(CEngine& engine, const SwitchCase& c) {
    return c.engineByte != nullptr ? engine.*c.engineByte : engine.*c.engineInt;
}

}  // namespace

TEST_F(ViewCommandsTest, EachSwitchInvertsDocumentAndEngineAndIsSavedAndTicked) {
    using D = CWJEditDoc;
    using E = CEngine;
    // The first eleven rows use the byte pointers, the three HDR effects the integer ones. A new
    // row has to put its null in the matching place of both pairs.
    const SwitchCase cases[] = {
        {ID_VIEW_DRAW_LANDSCAPE, "DrawLandscape", &D::m_nDrawLandscape, nullptr, &E::drawLandscape, nullptr},
        {ID_VIEW_DRAW_ROAD, "DrawRoad", &D::m_nDrawRoad, nullptr, &E::drawRoad, nullptr},
        {ID_VIEW_DRAW_INSERTED, "DrawInserted", &D::m_nDrawInserted, nullptr, &E::drawInserted, nullptr},
        {ID_VIEW_DRAW_LINE_STRINGS, "DrawLineString", &D::m_nDrawLineString, nullptr, &E::drawLineStrings, nullptr},
        {ID_VIEW_DRAW_BLOCK_STRINGS, "DrawBlockString", &D::m_nDrawBlockString, nullptr, &E::drawBlockStrings,
         nullptr},
        {ID_VIEW_DRAW_MARKER_STRINGS, "DrawMarkerString", &D::m_nDrawMarkerString, nullptr, &E::drawMarkerStrings,
         nullptr},
        {ID_VIEW_DRAW_UNLOADED_BLOCKS, "DrawUnloadedBlocks", &D::m_nDrawUnloadedBlocks, nullptr,
         &E::drawUnloadedBlocks, nullptr},
        {ID_VIEW_DRAW_OBJECT_WHERE_IS_CAMERA, "DrawObjectWhereIsCamera", &D::m_nDrawObjectWhereIsCamera, nullptr,
         &E::drawObjectWhereCameraIs, nullptr},
        {ID_VIEW_DRAW_SCENE_CAMERAS, "DrawSceneCamera", &D::m_nDrawSceneCamera, nullptr, &E::drawSceneCameras,
         nullptr},
        {ID_VIEW_CAR_MODE, "CarRendering", &D::m_nCarRendering, nullptr, &E::carMode, nullptr},
        {ID_VIEW_COCKPIT_MODE, "CockpitRendering", &D::m_nCockpitRendering, nullptr, &E::cockpitMode, nullptr},
        {ID_VIEW_HDR_BLOOM, "HDRBloomEffect", nullptr, &D::m_nHDRBloomEffect, nullptr, &E::bloom},
        {ID_VIEW_HDR_GLARE, "HDRGlareEffect", nullptr, &D::m_nHDRGlareEffect, nullptr, &E::glare},
        {ID_VIEW_HDR_BLUE_SHIFT, "HDRBlueShiftEffect", nullptr, &D::m_nHDRBlueShiftEffect, nullptr, &E::blueShift},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.option);
        const std::int32_t before = DocValue(*m_doc, c);
        EXPECT_TRUE(Enabled(c.id));
        EXPECT_EQ(Checked(c.id), before != 0);
        // Two commands per switch, there and back: a start of 0 expects 1 and then 0, a start of 1
        // expects 0 and then 1. Each switch thus ends as it began and does not disturb the later
        // rows.
        for (std::int32_t expected : {before == 0 ? 1 : 0, before == 0 ? 0 : 1}) {
            Command(c.id);
            EXPECT_EQ(DocValue(*m_doc, c), expected);
            EXPECT_EQ(EngineValue(*m_doc->m_pEngine, c), expected);
            // Here the option is stored by the command itself, without a separate save.
            EXPECT_EQ(Stored(c.option), std::to_string(expected));
            EXPECT_EQ(Checked(c.id), expected != 0);
        }
    }
    // A stored value no item names: the next command makes it 0.
    m_doc->m_nDrawRoad = 7;
    // Any value other than 0 ticks the item, so 7 counts as on, and inverting it gives 0.
    EXPECT_TRUE(Checked(ID_VIEW_DRAW_ROAD));
    Command(ID_VIEW_DRAW_ROAD);
    EXPECT_EQ(m_doc->m_nDrawRoad, 0);
    EXPECT_EQ(m_doc->m_pEngine->drawRoad, 0);
}

TEST_F(ViewCommandsTest, MenusComeInTheirOrderAndEverySubmenuStaysOpenable) {
    wxMenuBar* bar = m_frame->GetMenuBar129();
    ASSERT_EQ(m_frame->GetMenuBar(), bar);
    std::vector<std::string> titles;
    // The label text comes without the mnemonic marks, so the titles compare as plain words.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) titles.push_back(bar->GetMenuLabelText(i).utf8_string());
    // File, Edit, View, Camera first and Help last; other menus go between.
    ASSERT_GE(titles.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 4),
              (std::vector<std::string>{"File", "Edit", "View", "Camera"}));
    EXPECT_EQ(titles.back(), "Help");
    // The new View items follow Split View after a separator.
    wxMenu* view = bar->GetMenu(2);
    // Filled by FindChildItem with the item's position in the menu; the two checks after it count
    // on from there.
    size_t split = 0;
    ASSERT_NE(view->FindChildItem(ID_SPLIT_VIEW, &split), nullptr);
    EXPECT_TRUE(view->FindItemByPosition(split + 1)->IsSeparator());
    EXPECT_EQ(view->FindItemByPosition(split + 2)->GetItemLabelText(), "Draw");

    // The items' states are refreshed first, because the enabled state looked at below is the one
    // this pass leaves behind.
    UpdateMenus();
    int submenus = 0;
    // A std::function, since the lambda has to call itself for submenus inside submenus.
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (!item->IsSubMenu()) continue;
            ++submenus;
            EXPECT_TRUE(item->IsEnabled()) << item->GetItemLabelText();
            walk(item->GetSubMenu());
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(bar->GetMenu(i));
    // A lower bound, so more submenus may be added. It also makes sure that the walk found
    // something and did not pass on an empty menu bar.
    EXPECT_GE(submenus, 15);
}

TEST_F(ViewCommandsTest, SunAndFullSceneHDRSwitchTheModeAndRedrawEveryView) {
    struct Case {
        int start;
        int id;
        int result;
    };
    // Each command turns its own mode off when that mode is on, and otherwise switches to it from
    // either of the others. "Sun" leads 0 to 1, 1 to 0 and 2 to 1; "Full scene" leads 0 to 2, 1 to
    // 2 and 2 to 0.
    const Case cases[] = {
        {0, ID_VIEW_HDR_SUN, 1}, {1, ID_VIEW_HDR_SUN, 0}, {2, ID_VIEW_HDR_SUN, 1},
        {0, ID_VIEW_HDR_FULL_SCENE, 2}, {1, ID_VIEW_HDR_FULL_SCENE, 2}, {2, ID_VIEW_HDR_FULL_SCENE, 0},
    };
    // The HDR passes of the views' frames.
    m_fake.Expect(&DriverTable::PushRenderTarget).Expect(&DriverTable::PopRenderTarget);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.id);
        // Written directly, without a command, so the ticks checked next must come from the
        // document's own value.
        m_doc->m_nHDRLighting = c.start;
        EXPECT_EQ(Checked(ID_VIEW_HDR_SUN), c.start == 1);
        EXPECT_EQ(Checked(ID_VIEW_HDR_FULL_SCENE), c.start == 2);
        // Counted before the command, because painting happens later in the event loop. The wait
        // at the end of the case asks for more presented frames than this.
        const std::size_t frames = m_fake.CallsOf(&DriverTable::Present).size();
        Command(c.id);
        EXPECT_EQ(m_doc->m_nHDRLighting, c.result);
        EXPECT_EQ(m_doc->m_pEngine->hdrMode, c.result);
        EXPECT_EQ(Stored("HDRLighting"), std::to_string(c.result));
        EXPECT_EQ(Checked(ID_VIEW_HDR_SUN), c.result == 1);
        EXPECT_EQ(Checked(ID_VIEW_HDR_FULL_SCENE), c.result == 2);
        EXPECT_TRUE(PumpUntil([&] { return m_fake.CallsOf(&DriverTable::Present).size() > frames; }));
    }
    EXPECT_TRUE(Enabled(ID_VIEW_HDR_RESET_SURFACES));
    Command(ID_VIEW_HDR_RESET_SURFACES);  // no HDR object on the fake: nothing
}

TEST_F(ViewCommandsTest, EachChoiceTicksOnlyItsItemAndSetsItsValue) {
    // A set of items of which one is ticked at a time, with the value each stands for and the
    // places where that value is kept. A null option or reader leaves out the matching check.
    struct Group {
        const char* option;  // null: not saved
        std::vector<std::pair<int, int>> items;
        std::function<int()> document;  // null: the engine's only
        std::function<int()> engine;    // null: the document's only
    };
    CWJEditDoc* doc = m_doc;
    auto race = std::vector<std::pair<int, int>>{};
    // Relies on the eight race ids following one another without a gap.
    for (int i = 0; i < 8; ++i) race.emplace_back(ID_VIEW_CURRENT_RACE_0 + i, i);
    // Builds the eight items of a level filter: "All" is -2, "None" is -1, and the levels 0 to 5
    // carry their own number, again with consecutive ids.
    auto levels = [](int all, int none, int level0) {
        std::vector<std::pair<int, int>> items{{all, -2}, {none, -1}};
        for (int i = 0; i <= 5; ++i) items.emplace_back(level0 + i, i);
        return items;
    };
    const Group groups[] = {
        {nullptr, race, [doc] { return doc->m_nCurrentRace; }, nullptr},
        {nullptr, levels(ID_VIEW_AI_PATHS_ALL, ID_VIEW_AI_PATHS_NONE, ID_VIEW_AI_PATHS_LEVEL_0), nullptr,
         [doc] { return doc->m_pEngine->aiPathLevelFilter; }},
        {nullptr, levels(ID_VIEW_START_POSITIONS_ALL, ID_VIEW_START_POSITIONS_NONE, ID_VIEW_START_POSITIONS_LEVEL_0),
         nullptr, [doc] { return doc->m_pEngine->startPositionLevelFilter; }},
        {nullptr,
         {{ID_VIEW_DETAIL_LOW, 1}, {ID_VIEW_DETAIL_MEDIUM, 2}, {ID_VIEW_DETAIL_HIGH, 3}, {ID_VIEW_DETAIL_ALL_OBJECTS, 4}},
         [doc] { return doc->m_nRenderingSceneDetail; }, [doc] { return doc->m_pEngine->sceneDetail; }},
        {"PixelShaderForced",
         {{ID_VIEW_SHADERS_PS0_0, 1}, {ID_VIEW_SHADERS_PS1_1, 2}, {ID_VIEW_SHADERS_PS2_0, 3},
          {ID_VIEW_SHADERS_NO_FORCED, 0}},
         [doc] { return doc->m_nPixelShaderForced; }, [doc] { return doc->m_pEngine->shaderForcing; }},
        {"WaterQuality", {{ID_VIEW_WATER_LOW, 0}, {ID_VIEW_WATER_HIGH, 1}}, [doc] { return doc->m_nWaterQuality; },
         [doc] { return doc->m_pEngine->waterQuality; }},
        {"ManageDynamicVIB", {{ID_VIEW_VIB_ON_REQUEST, 1}, {ID_VIEW_VIB_ACCUMULATING, 2}},
         [doc] { return doc->m_nManageDynamicVIB; }, [doc] { return doc->m_pEngine->manageDynamicVIB; }},
    };
    // The starting ticks: race 0, the engine's levels "All", detail 4.
    EXPECT_TRUE(Checked(ID_VIEW_CURRENT_RACE_0));
    EXPECT_TRUE(Checked(ID_VIEW_AI_PATHS_ALL));
    EXPECT_TRUE(Checked(ID_VIEW_START_POSITIONS_ALL));
    EXPECT_TRUE(Checked(ID_VIEW_DETAIL_ALL_OBJECTS));
    // Kept from before the choices; the groups without an option must leave this stored text as it
    // is.
    const std::string storedDetail = Stored("RenderingSceneDetail");
    for (const Group& group : groups) {
        // Backwards, so that each choice changes the value.
        for (auto chosen = group.items.rbegin(); chosen != group.items.rend(); ++chosen) {
            // Names the item's id in a failure message, as the groups share the checks below.
            SCOPED_TRACE(chosen->first);
            Command(chosen->first);
            if (group.document) {
                EXPECT_EQ(group.document(), chosen->second);
            }
            if (group.engine) {
                EXPECT_EQ(group.engine(), chosen->second);
            }
            if (group.option != nullptr) {
                EXPECT_EQ(Stored(group.option), std::to_string(chosen->second));
            } else {
                // Object detail too waits for the next command that saves.
                EXPECT_EQ(Stored("RenderingSceneDetail"), storedDetail);
            }
            // Goes through the whole group after each choice, so a tick left on the previous item
            // is caught as well as a missing one.
            for (const auto& item : group.items) EXPECT_EQ(Checked(item.first), item.first == chosen->first) << item.first;
        }
    }
    // A value no item names ticks none; the next choice stores a valid one.
    m_doc->m_nRenderingSceneDetail = 9;
    // 9 matches none of the four detail values, and the menu must then show no tick at all, not
    // the nearest one.
    for (int id : {ID_VIEW_DETAIL_LOW, ID_VIEW_DETAIL_MEDIUM, ID_VIEW_DETAIL_HIGH, ID_VIEW_DETAIL_ALL_OBJECTS})
        EXPECT_FALSE(Checked(id)) << id;
    Command(ID_VIEW_DETAIL_HIGH);
    EXPECT_EQ(m_doc->m_nRenderingSceneDetail, 3);
}

TEST_F(ViewCommandsTest, AIPathsAndStartPositionsWithoutAnEngineChangeNothing) {
    // Set while the engine is still there: level 2 for the AI paths and -1 for the start
    // positions. These are the values that must survive the commands below.
    Command(ID_VIEW_AI_PATHS_LEVEL_0 + 2);
    Command(ID_VIEW_START_POSITIONS_NONE);
    EXPECT_TRUE(Checked(ID_VIEW_AI_PATHS_LEVEL_0 + 2));
    CEngine* engine = m_doc->m_pEngine;
    // The engine is only set aside. The local pointer keeps it until it is put back, and the
    // filters are read from it at the end.
    m_doc->m_pEngine = nullptr;
    for (int id : {ID_VIEW_AI_PATHS_ALL, ID_VIEW_AI_PATHS_LEVEL_5, ID_VIEW_START_POSITIONS_ALL,
                   ID_VIEW_START_POSITIONS_LEVEL_0}) {
        // None of these items names the value already set, so a command that still reached the
        // engine would change one of the two filters.
        Command(id);
        EXPECT_TRUE(Enabled(id));
    }
    // The ticks stay as the last pass with the engine left them.
    EXPECT_TRUE(Checked(ID_VIEW_AI_PATHS_LEVEL_0 + 2));
    EXPECT_TRUE(Checked(ID_VIEW_START_POSITIONS_NONE));
    EXPECT_FALSE(Checked(ID_VIEW_AI_PATHS_ALL));
    // Put back before the last checks, so that the document is complete again for the teardown.
    m_doc->m_pEngine = engine;
    EXPECT_EQ(engine->aiPathLevelFilter, 2);
    EXPECT_EQ(engine->startPositionLevelFilter, -1);
}

TEST_F(ViewCommandsTest, TwoDocumentsOnlyTheSelectedOneChangesAlsoAfterSwitchingTabs) {
    CWJEditDoc* first = m_doc;
    // A newly created document becomes the active one, so the commands that follow must reach the
    // second document and not the first.
    auto* second = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(m_frame->GetActiveDocument(), second);
    // Both documents get the same active viewport. A step set in the wrong document would
    // therefore show up in the very camera that is compared.
    second->m_nActiveViewport = 5;
    first->m_nActiveViewport = 5;

    Command(ID_VIEW_CURRENT_RACE_0 + 3);
    Command(ID_VIEW_DRAW_LANDSCAPE);
    Command(ID_CAMERA_MOVE_32);
    EXPECT_EQ(second->m_nCurrentRace, 3);
    EXPECT_EQ(second->m_nDrawLandscape, 0);
    EXPECT_EQ(second->GetCamera(5)->moveStep, 32.f);
    EXPECT_EQ(first->m_nCurrentRace, 0);
    EXPECT_EQ(first->m_nDrawLandscape, 1);
    // Only "not 32" is asked for, as the camera's starting step is not the subject here.
    EXPECT_NE(first->GetCamera(5)->moveStep, 32.f);
    EXPECT_TRUE(Checked(ID_VIEW_CURRENT_RACE_0 + 3));
    EXPECT_FALSE(Checked(ID_VIEW_DRAW_LANDSCAPE));
    EXPECT_TRUE(Checked(ID_CAMERA_MOVE_32));

    // Choosing the other tab must bring the ticks into line with that document, without any
    // command being sent.
    Select(first);
    EXPECT_TRUE(Checked(ID_VIEW_CURRENT_RACE_0));
    EXPECT_FALSE(Checked(ID_VIEW_CURRENT_RACE_0 + 3));
    EXPECT_TRUE(Checked(ID_VIEW_DRAW_LANDSCAPE));
    EXPECT_FALSE(Checked(ID_CAMERA_MOVE_32));
    // Now the first document changes, and the second must keep the race 3 and the step 32 it was
    // given before.
    Command(ID_VIEW_CURRENT_RACE_7);
    Command(ID_CAMERA_MOVE_16);
    EXPECT_EQ(first->m_nCurrentRace, 7);
    EXPECT_EQ(first->GetCamera(5)->moveStep, 16.f);
    EXPECT_EQ(second->m_nCurrentRace, 3);
    EXPECT_EQ(second->GetCamera(5)->moveStep, 32.f);

    Select(second);
    EXPECT_TRUE(Checked(ID_VIEW_CURRENT_RACE_0 + 3));
    EXPECT_TRUE(Checked(ID_CAMERA_MOVE_32));
}

TEST_F(ViewCommandsTest, FillCarTextureAsksForTheColourAndRecoloursTheAlphaBand) {
    // The driver call that does the recolouring is announced to the fake with 1 as its result; the
    // calls it collects are compared at the end.
    m_fake.Expect(&DriverTable::RecolourByAlphaKey, 1);
    CDlgTextureManager* manager = m_frame->m_pTextureManager;
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Enabled(ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR));

    // No current texture: the message, no dialog.
    {
        // Lives in a block of its own, so the scripted answer is gone before the dialog cases
        // start.
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Command(ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "There are no current texture. Please select any texture in Texture manager");
        EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");
    }

    // The texture manager chooses among the world's textures.
    CTexturePack* pack = m_doc->m_pEngine->world->CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    pack->SetTexturePackName("car.trc");
    pack->SetTexturePackPath("car.trc");
    CTexture& texture = *pack->AddNewTexture();
    texture.SetName("paint.tga");
    // The manager is given the document and reads its packs before the selection, so that the new
    // texture is among those it knows.
    manager->SetDocument(m_doc);
    manager->RefreshPackList();
    manager->SelectTexture(&texture);
    ASSERT_EQ(manager->GetSelTexxture(), &texture);
    struct Case {
        const char* red;
        const char* green;
        const char* blue;
        bool ok;
    };
    // Two accepted entries with a cancelled one between them. The 300 lies outside a byte on
    // purpose: 300 & 0xFF is 44, so the last call must carry 44, 0, 255.
    const Case cases[] = {{"228", "128", "10", true}, {"1", "2", "3", false}, {"300", "0", "255", true}};
    std::vector<std::vector<std::int64_t>> want;
    for (const Case& c : cases) {
        // A fresh driver for each case, so that the pending count after the command speaks of this
        // case alone.
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Fill Color");
            EXPECT_EQ(shown.GetId(), CDlgFillColor::IDD);
            const std::pair<int, const char*> fields[] = {{CDlgFillColor::IDC_RED, c.red},
                                                          {CDlgFillColor::IDC_GREEN, c.green},
                                                          {CDlgFillColor::IDC_BLUE, c.blue}};
            // The same colour is offered each time. In the third case this also shows that the 1,
            // 2, 3 entered before the cancel were not kept.
            const char* offered[] = {"228", "128", "10"};
            for (int i = 0; i < 3; ++i) {
                auto* field = dynamic_cast<wxTextCtrl*>(shown.FindWindow(fields[i].first));
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->GetValue(), offered[i]);
                field->SetValue(fields[i].second);
            }
            // The event goes to the dialog with the button's id, which is enough to run its
            // handler without a click on the button.
            wxCommandEvent press(wxEVT_BUTTON, c.ok ? wxID_OK : wxID_CANCEL);
            shown.ProcessWindowEvent(press);
        });
        Command(ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR);
        EXPECT_EQ(driver.Pending(), 0u);
        // A cancelled dialog adds no expected call. The 0 and 40 after the colour are the limits
        // of the alpha band.
        if (c.ok)
            want.push_back({std::stoi(c.red) & 0xFF, std::stoi(c.green) & 0xFF, std::stoi(c.blue) & 0xFF, 0, 40});
    }
    std::vector<std::vector<std::int64_t>> got;
    for (const FakeDriverCall& call : m_fake.CallsOf(&DriverTable::RecolourByAlphaKey)) {
        // Each call must name the texture chosen in the manager; the numbers are gathered
        // separately and compared as a list, which checks their count and order too.
        EXPECT_EQ(call.args[0].pointer, &texture);
        got.push_back({call.args[1].integer, call.args[2].integer, call.args[3].integer, call.args[4].integer,
                       call.args[5].integer});
    }
    EXPECT_EQ(got, want);
    // The texture and the document are unchanged.
    EXPECT_FALSE(m_doc->IsModified());
    // The selection is dropped so that the manager does not hold on to the texture beyond this
    // test.
    manager->SelectTexture(nullptr);

    // Without a world: nothing, not even the message.
    CWorld* world = m_doc->m_pEngine->world;
    // The world is set aside for one command and put back straight after it, since the teardown
    // still needs it.
    m_doc->m_pEngine->world = nullptr;
    Command(ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR);
    m_doc->m_pEngine->world = world;
}

TEST_F(ViewCommandsTest, PerspectiveViewsAreMarkedForResetAndResetAtTheirNextPaint) {
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    ASSERT_EQ(m_doc->m_nLayout, 1);
    for (CWJEditView* view : m_doc->m_pSplitViews) {
        ASSERT_NE(view, nullptr);
        // Waits until the view's first reset is done. Without this, a mark found later could be
        // left over from opening the view.
        ASSERT_TRUE(PumpUntil([&] { return !view->IsResetPending(); }));
    }
    m_doc->MarkPerspectiveViewsForReset();
    // Cameras 1 to 3 are top, front and left; 4 and the single view's 5 are
    // perspective.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(m_doc->m_pSplitViews[n - 1]->IsResetPending(), n == 4) << n;
    // The single view still carries its mark although the split layout is the one chosen.
    EXPECT_TRUE(m_view->IsResetPending());
    // Marking alone does not reset anything, so the count is taken here and must have grown once a
    // paint has dealt with the mark.
    const std::size_t resets = m_fake.CallsOf(&DriverTable::ResetView).size();
    m_doc->InvalidateAllViews();
    // Index 3 is camera 4, the perspective view of the split layout.
    EXPECT_TRUE(PumpUntil([&] { return !m_doc->m_pSplitViews[3]->IsResetPending(); }));
    EXPECT_GT(m_fake.CallsOf(&DriverTable::ResetView).size(), resets);
}

namespace {

// The editor's frame on the built driver, started from a folder that holds
// only the driver.
class FillColourOnTheDriverTest : public GuiTest {};

}  // namespace

TEST_F(FillColourOnTheDriverTest, RecoloursTheAlphaBandOfTheDriversCopyOfTheTexture) {
    TempDir start;
    // The start directory is set up before the frame is created, so that the driver is looked for
    // in this folder and nothing else is found there.
    ASSERT_TRUE(CMainFrame::CreateDirectoryPath(start.Path() + "/Drivers"));
    ASSERT_EQ(symlink(WJ_KESTREL_LIBRARY, (start.Path() + "/Drivers/Kestrel.so").c_str()), 0);
    ASSERT_TRUE(SetStartDirectory(start.Path().c_str()));
    // The environment belongs to the whole test process, so the old value is kept and written back
    // at the end.
    const std::string savedConfig = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
    TempDir config;
    // Must come before the options are opened, so that the test works with an empty configuration
    // and not with the user's own.
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ui::OptionsStore::Open();

    auto* manager = new wxDocManager();
    new wxDocTemplate(manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    // The recolouring works on uncompressed texels: the device offers no
    // block compression.
    setenv("WJ_D3D9_CAPS", "no-dxt", 1);
    auto* frame = new CMainFrame(manager);
    ASSERT_EQ(frame->OnCreate(), 0);
    ASSERT_NE(frame->m_pDriverTable, nullptr) << "the built driver did not bind";
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(0, 0, 900, 700);
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    auto* doc = static_cast<CWJEditDoc*>(manager->CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
    // Waits for a finished frame. Only then is the device known to be working, and the texture
    // calls below depend on it.
    ASSERT_TRUE(PumpUntil([&] { return view->GetCanvas() != nullptr && view->GetCanvas()->HasFrame(); }));
    unsetenv("WJ_D3D9_CAPS");
    DriverTable* table = doc->m_pEngine->driverTable;
    ASSERT_NE(table, nullptr);

    // 32 x 8 texels: alpha 0, 5, 10, ... 155 along x; blue, green and red
    // from x and y.
    constexpr int kW = 32;
    constexpr int kH = 8;
    CTexturePack* pack = doc->m_pEngine->world->CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    pack->SetTexturePackName("car.trc");
    pack->SetTexturePackPath("car.trc");
    CTexture& texture = *pack->AddNewTexture();
    texture.SetName("paint.tga");
    texture.m_width = kW;
    texture.m_height = kH;
    texture.m_bitsPerPixel = 32;
    // 32 x 8 texels of 4 bytes make 1024 bytes, stored row by row from y = 0.
    std::uint8_t* pixels = texture.AllocatePixels(kW * kH * 4);
    ASSERT_NE(pixels, nullptr);
    // Every value fits in a byte: at the far corner, x = 31 and y = 7, it gives blue 217, green
    // 210, red 169 and alpha 155. The comparison after the read-back uses the same function.
    auto original = [](int x, int y) {
        return std::array<int, 4>{x * 7 % 256, y * 30, 200 - x, x * 5};  // blue, green, red, alpha
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int k = 0; k < 4; ++k) pixels[(y * kW + x) * 4 + k] = static_cast<std::uint8_t>(original(x, y)[k]);
    // The driver takes its copy here, so the pixels have to be complete before this call.
    ASSERT_EQ(table->CreateTexture(&texture, 1), 1);
    frame->m_pTextureManager->SetDocument(doc);
    frame->m_pTextureManager->RefreshPackList();
    frame->m_pTextureManager->SelectTexture(&texture);
    ASSERT_EQ(frame->m_pTextureManager->GetSelTexxture(), &texture);

    {
        ModalDriver driver;
        // Presses OK without touching the fields, so the offered colour 228, 128, 10 is the one
        // used.
        driver.RunInNextModal([](wxDialog& shown) {
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            shown.ProcessWindowEvent(press);
        });
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR));
        // The dialog opens and closes inside this call, which is why the script has to be
        // registered first.
        PumpPending();
        EXPECT_EQ(driver.Pending(), 0u);
    }
    // The texture's own pixels are untouched; the driver's copy read back.
    EXPECT_EQ(pixels[0], 0);
    // Overwrites the texture's own pixels, so that a read-back that delivers nothing cannot pass
    // on data that was there before.
    std::memset(texture.m_pixels, 0xEE, kW * kH * 4);
    ASSERT_EQ(table->ReadBackTexture(&texture), 1);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::array<int, 4> want = original(x, y);
            // The band includes its upper limit. Alpha is x * 5, so the columns 0 to 8 are
            // recoloured, with 8 at exactly 40, and column 9 with 45 stays as it was. The colour
            // stands in the order blue, green, red, and alpha itself is kept.
            if (want[3] <= 40) want = {10, 128, 228, want[3]};
            const std::uint8_t* got = texture.m_pixels + (y * kW + x) * 4;
            // Stops at the first wrong texel and names its place, instead of reporting up to 256
            // of them.
            ASSERT_EQ((std::array<int, 4>{got[0], got[1], got[2], got[3]}), want) << x << ", " << y;
        }
    }

    // The teardown runs from the inside out: first the selection, then the driver's copy, then the
    // documents, all while the frame that holds the driver still exists.
    frame->m_pTextureManager->SelectTexture(nullptr);
    table->ReleaseTexture(&texture);
    manager->CloseDocuments(true);
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    // Destroying a top-level window is put off to the event loop, so the events are pumped before
    // the document manager the frame was built with is deleted.
    PumpPending();
    delete manager;
    // Closed while the configuration path still points into the temporary folder; the old path
    // comes back after that.
    ui::OptionsStore::Close();
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    SetStartDirectory("");
}
