// A light added where the ground and a marker lie, seen in the split views
// of the main frame on the built driver: its marker drawn in the lights'
// colour beyond the small cursor's glyph at the light's place, and a real
// click on the marker (not on its centre) in the top view and in the
// perspective view selecting the light ahead of the ground and the marker
// under it, so that the context menu's Properties opens Light Properties on
// that light. In the same views, every panel waiting for a line takes the
// line a road lies on; a scene camera added through the Camera menu is seen,
// picked and opened as a light is; a rotation drag turns the selection in
// the front view and says what it needs in the perspective view.
#include "WJEdit2/Dialogs/CDlgLightCommonPage.h"
#include "WJEdit2/Dialogs/CDlgLightProperties.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Panels/CDlgClosedSplineSurface.h"
#include "WJEdit2/Panels/CDlgFlatness.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgLathe.h"
#include "WJEdit2/Panels/CDlgManualAlignment.h"
#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"
#include "WJEdit2/Panels/CDlgPanelTool.h"
#include "WJEdit2/Panels/CDlgPolygon.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Panels/CDlgShadowingBrush.h"
#include "WJEdit2/Panels/CDlgShiftBody.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Panels/CTransformPanel.h"
#include "WJEdit2/Shell/ButtonState.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/MessageBox.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Shell/KestrelFrameFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

// Where the light stands: on the ground, with a marker of the world at the
// same place (both added at the small cursor).
constexpr float kLightX = 2.0f, kLightZ = 3.0f;
// The top view's pixels per unit: the one-unit marker would stay within the
// small cursor's glyph (6 pixels each side).
constexpr float kTopScale = 8.0f;
// The glyph's reach from its centre, in pixels.
constexpr int kGlyphReach = 6;

class LightPickTest : public KestrelFrameTest {
protected:
    // The small cursor placed by a real double click at a ground spot of
    // the top view.
    void PlaceSmallCursorAt(float x, float z) {
        m_sim.MouseMove(Canvas(1)->ClientToScreen(Pixel(1, P(x, 0.0f, z))));
        PumpPending();
        m_sim.MouseDblClick();
        ASSERT_TRUE(PumpUntil([&] {
            return std::fabs(m_engine->pickedWorldPoint.x - x) < 0.25f &&
                   std::fabs(m_engine->pickedWorldPoint.z - z) < 0.25f;
        })) << "the small cursor was not placed";
    }
    void SetUp() override {
        m_frameSize = wxSize(1280, 800);
        KestrelFrameTest::SetUp();
        if (HasFatalFailure()) return;
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateDocument(wxEmptyString, wxDOC_NEW));
        ASSERT_NE(m_doc, nullptr);
        // The document made active, as the application's idle pass does.
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_engine = m_doc->m_pEngine;
        CWorld& world = *m_engine->world;
        // The ground: 20 x 20 unit quads about the origin.
        m_ground = WithGeometry(world, AddGridObject(world, FlatQuads(20, 20, -10.0f, -10.0f)));
        ASSERT_NE(m_ground, nullptr);
        m_ground->m_secondView = 1;

        // The four views, as View > Split View shows them.
        ASSERT_TRUE(m_doc->ShowSplitViews());
        m_doc->UpdateAllViews();
        ASSERT_TRUE(PumpUntil([&] { return Canvas(1) != nullptr && Canvas(4) != nullptr; })) << "no split views";
        ASSERT_TRUE(PumpUntil([&] {
            return m_doc->GetCamera(1)->GetViewportWidth() > 100 && m_doc->GetCamera(4)->GetViewportWidth() > 100;
        }));
        // The top view centred on the light's place.
        CCamera* top = m_doc->GetCamera(1);
        ASSERT_EQ(top->GetViewType(), CCamera::kTop);
        top->SetScaleX(kTopScale);
        top->SetScaleY(kTopScale);
        top->centreOrigin = 0;
        top->SetScreenOffset(0.0f, 0.0f);
        const wxPoint shift = wxPoint(top->GetViewportWidth() / 2, top->GetViewportHeight() / 2) -
                              Pixel(1, P(kLightX, 0.0f, kLightZ));
        top->SetScreenOffset(static_cast<float>(shift.x), static_cast<float>(shift.y));
        // The perspective view from above and behind, some 50 units away.
        CCamera* eye = m_doc->GetCamera(4);
        ASSERT_EQ(eye->GetViewType(), CCamera::kPerspective);
        eye->position.Set(kLightX, 40.0f, kLightZ - 28.0f);
        CVector3 direction(0.0f, -40.0f, 28.0f);
        CVector3 side(1.0f, 0.0f, 0.0f);
        eye->SetOrientation(&direction, &side);
        eye->UpdateViewMatrix();

        // A marker of the world where the light goes; the small cursor
        // there, and Lights > Add Light.
        CMarker* marker = world.CreateNewMarker();
        ASSERT_NE(marker, nullptr);
        marker->SetPosition(P(kLightX, 0.0f, kLightZ));
        m_engine->pickedWorldPoint = P(kLightX, 0.0f, kLightZ);
        m_doc->OnLightsAddlight();
        ASSERT_EQ(world.GetLightNum(), 1);
        m_light = world.GetLight(0);

        CWJEditDoc::SetContextMenuHook([this](wxMenu& popup, wxWindow*, const wxPoint&) { m_popup = &popup; });
    }
    void TearDown() override {
        CWJEditDoc::SetContextMenuHook(nullptr);
        if (m_doc != nullptr) m_doc->Modify(false);
        KestrelFrameTest::TearDown();
    }

    void OnPresent(DriverWindowKey key) override { m_presented.insert(key); }

    void Command(int id) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    CWJEditView* View(int n) const { return m_doc->m_pSplitViews[n - 1]; }
    ui::RenderCanvas* Canvas(int n) const { return View(n) != nullptr ? View(n)->GetCanvas() : nullptr; }
    // The view's pixel of a world point.
    wxPoint Pixel(int n, const CSpaceVertex& p) const {
        float sx = 0.0f, sy = 0.0f;
        m_doc->GetCamera(n)->WorldToScreen(&p, &sx, &sy);
        return wxPoint(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
    }
    // A new frame of the view, drawn now (a view that was drawn lately
    // waits its interval otherwise).
    wxImage Frame(int n) {
        m_doc->GetCamera(n)->lastFrameTime = 0;
        CEngine::dispatchCounter = 0;
        m_presented.clear();
        Canvas(n)->Refresh();
        EXPECT_TRUE(PumpUntil([&] { return m_presented.count(View(n)->Key()) != 0; })) << "view " << n;
        PumpPending();
        return Canvas(n)->LastFrame().ConvertToImage();
    }
    // Whether the image's pixel (x, y) is within 8 of the colour on every
    // channel; false off the image.
    static bool HasColour(const wxImage& image, int x, int y, int r, int g, int b) {
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
        return std::abs(image.GetRed(x, y) - r) <= 8 && std::abs(image.GetGreen(x, y) - g) <= 8 &&
               std::abs(image.GetBlue(x, y) - b) <= 8;
    }
    // Pixels of the colour within `reach` of the point but beyond the small
    // cursor's glyph (more than kGlyphReach + 1 away on either axis).
    static int ColourBeyondGlyph(const wxImage& image, wxPoint at, int reach, int r, int g, int b) {
        int found = 0;
        for (int y = at.y - reach; y <= at.y + reach; ++y) {
            for (int x = at.x - reach; x <= at.x + reach; ++x) {
                if (std::max(std::abs(x - at.x), std::abs(y - at.y)) <= kGlyphReach + 1) continue;
                if (HasColour(image, x, y, r, g, b)) ++found;
            }
        }
        return found;
    }
    // The first pixel in the colour (the lights' unless given) beyond the
    // glyph, nearest ring first: a point on the marker away from its centre.
    static bool FindOnMarker(const wxImage& image, wxPoint at, int reach, wxPoint* out, int r = 234, int g = 252,
                             int b = 107) {
        for (int d = kGlyphReach + 2; d <= reach; ++d) {
            for (int y = at.y - d; y <= at.y + d; ++y) {
                for (int x = at.x - d; x <= at.x + d; ++x) {
                    if (std::max(std::abs(x - at.x), std::abs(y - at.y)) != d) continue;
                    if (HasColour(image, x, y, r, g, b)) {
                        *out = wxPoint(x, y);
                        return true;
                    }
                }
            }
        }
        return false;
    }
    // A real click of the button in the window at its client point.
    void ClickAt(wxWindow* window, wxPoint client, int button = wxMOUSE_BTN_LEFT) {
        m_sim.MouseMove(window->ClientToScreen(client));
        PumpPending();
        m_sim.MouseClick(button);
    }
    // A real left click in view n; true once the view has handed the press on.
    bool ClickView(int n, wxPoint client) {
        CCamera* camera = m_doc->GetCamera(n);
        camera->redrawAlways = 0;
        ClickAt(Canvas(n), client);
        return PumpUntil([&] { return camera->redrawAlways == 1; });
    }
    // Whether the menu item is enabled, as the update pass of every menu of
    // bar 129 leaves it when the menus open.
    bool MenuEnabled(int id) {
        wxMenuBar* bar = m_frame->GetMenuBar129();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            wxMenuEvent open(wxEVT_MENU_OPEN, 0, bar->GetMenu(i));
            m_frame->ProcessWindowEvent(open);
        }
        wxMenuItem* item = bar->FindItem(id);
        return item != nullptr && item->IsEnabled();
    }
    // The Common page's button pressed by a real click; false when it did
    // not come up pressed.
    bool PressCommon(int button) {
        CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
        wxWindow* window = common != nullptr ? common->GetButton(button) : nullptr;
        if (window == nullptr || !PumpUntil([&] { return window->IsShownOnScreen(); })) return false;
        ClickAt(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
        return PumpUntil([&] { return common->IsButtonPressed(button); });
    }
    // A real right click in view n, then the popup's "Properties" chosen;
    // the name the Light Properties dialog shows, "" when none showed.
    std::string PropertiesFromTheContextMenu(int n, wxPoint client, int propertiesId) {
        m_popup = nullptr;
        ClickAt(Canvas(n), client, wxMOUSE_BTN_RIGHT);
        if (!PumpUntil([&] { return m_popup != nullptr; })) return "";
        wxMenuItem* item = m_popup->FindItem(propertiesId);
        if (item == nullptr) return "";
        m_popup->UpdateUI(Canvas(n)->GetEventHandler());
        if (!item->IsEnabled()) return "";
        std::string shown;
        m_modal.RunInNextModal([&shown](wxDialog& dialog) {
            auto* light = dynamic_cast<CDlgLightProperties*>(&dialog);
            if (light != nullptr && light->GetCommonPage() != nullptr) {
                auto* name = dynamic_cast<wxTextCtrl*>(
                    ui::DataExchange::FindControl(*light->GetCommonPage(), CDlgLightCommonPage::IDC_NAME));
                shown = name != nullptr ? name->GetValue().utf8_string() : "?";
            }
            dialog.EndModal(wxID_OK);
        });
        wxCommandEvent chosen(wxEVT_MENU, propertiesId);
        chosen.SetEventObject(m_popup);
        m_popup->ProcessEvent(chosen);
        PumpPending();
        EXPECT_EQ(m_modal.Pending(), 0u) << "no dialog";
        return shown;
    }

    CWJEditDoc* m_doc = nullptr;
    CEngine* m_engine = nullptr;
    CWJObject* m_ground = nullptr;
    CLight* m_light = nullptr;
    wxMenu* m_popup = nullptr;
    std::set<DriverWindowKey> m_presented;
    wxUIActionSimulator m_sim;
    ModalDriver m_modal;
};

TEST_F(LightPickTest, TheMarkerIsSeenAndAClickOnItOpensTheLightsProperties) {
    // The "select object" button of the Common page pressed by a click.
    CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
    ASSERT_NE(common, nullptr);
    wxWindow* select = common->GetButton(CDlgCommonToolBar::kSelectObject);
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return select->IsShownOnScreen(); }));
    ClickAt(select, wxPoint(select->GetClientSize().x / 2, select->GetClientSize().y / 2));
    ASSERT_TRUE(PumpUntil([&] { return common->IsButtonPressed(CDlgCommonToolBar::kSelectObject); }));

    const struct {
        const char* name;
        int view;
        int properties;
    } views[] = {{"top", 1, ID_CONTEXT_2D_PROPERTIES}, {"perspective", 4, ID_CONTEXT_PROPERTIES}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        m_engine->world->UnselectAll();
        // The marker in the lights' colour, beyond the small cursor's glyph
        // drawn at the same place.
        const wxPoint at = Pixel(v.view, P(kLightX, 0.0f, kLightZ));
        const wxImage before = Frame(v.view);
        ASSERT_TRUE(before.IsOk());
        EXPECT_GT(ColourBeyondGlyph(before, at, 16, 234, 252, 107), 0) << "no marker to be told apart";
        wxPoint onMarker;
        ASSERT_TRUE(FindOnMarker(before, at, 16, &onMarker));

        // A click on the marker, away from its centre, selects the light
        // alone: neither the ground nor the marker of the world under it.
        ASSERT_TRUE(ClickView(v.view, onMarker));
        EXPECT_EQ(m_engine->world->GetSelectedLightNum(), 1);
        EXPECT_EQ(m_engine->world->GetSelectedWJObjectNum(), 0);
        EXPECT_EQ(m_engine->world->GetSelectedMarkerNum(), 0);
        EXPECT_EQ(m_light->m_selected, 1);
        // Drawn selected.
        EXPECT_GT(ColourBeyondGlyph(Frame(v.view), at, 16, 255, 10, 10), 0) << "the selected marker";

        EXPECT_EQ(PropertiesFromTheContextMenu(v.view, onMarker, v.properties), m_light->GetName());
    }
}

// Camera > Replay Camera > Add Scene Camera with the small cursor placed by
// a double click in the top view: the scene camera stands there, its symbol
// drawn in the scene cameras' colour beyond the small cursor's glyph in the
// top and the perspective view, the Replay Camera updates enabled for it; a
// real click on its symbol (not on its centre) selects it alone, ahead of
// the ground under it, and the context menu's Properties shows its window
// on it.
TEST_F(LightPickTest, ASceneCameraAddedThroughTheMenuIsSeenPickedAndOpened) {
    constexpr float kCameraX = -5.0f, kCameraZ = 5.0f;
    CWorld& world = *m_engine->world;
    ASSERT_NO_FATAL_FAILURE(PlaceSmallCursorAt(kCameraX, kCameraZ));
    for (int id : {ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT, ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY})
        EXPECT_FALSE(MenuEnabled(id)) << id << " without a scene camera";

    Command(ID_CAMERA_ADD_SCENE_CAMERA);
    ASSERT_EQ(world.GetSceneCameraNum(), 1);
    CSceneCamera* scene = world.GetSceneCamera(0);
    const CSpaceVertex at = *scene->GetPosition();
    EXPECT_NEAR(at.x, kCameraX, 0.25f);
    EXPECT_NEAR(at.z, kCameraZ, 0.25f);
    for (int id : {ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT, ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY})
        EXPECT_TRUE(MenuEnabled(id)) << id << " with the world's only scene camera";

    ASSERT_TRUE(PressCommon(CDlgCommonToolBar::kSelectObject));
    const struct {
        const char* name;
        int view;
    } views[] = {{"top", 1}, {"perspective", 4}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        // A click away from it lets go of what the last view selected.
        ASSERT_TRUE(ClickView(v.view, wxPoint(8, Canvas(v.view)->GetClientSize().y - 8)));
        ASSERT_EQ(scene->m_selected, 0);
        const wxPoint centre = Pixel(v.view, at);
        const wxImage before = Frame(v.view);
        ASSERT_TRUE(before.IsOk());
        wxPoint onSymbol;
        ASSERT_TRUE(FindOnMarker(before, centre, 48, &onSymbol, 240, 150, 10)) << "no symbol to be told apart";

        ASSERT_TRUE(ClickView(v.view, onSymbol));
        EXPECT_EQ(world.GetSelectedSceneCameraNum(), 1);
        EXPECT_EQ(scene->m_selected, 1);
        EXPECT_EQ(world.GetSelectedWJObjectNum(), 0) << "the ground under the symbol";
        EXPECT_EQ(world.GetSelectedLightNum(), 0);
        EXPECT_GT(ColourBeyondGlyph(Frame(v.view), centre, 48, 255, 10, 10), 0) << "drawn selected";
    }

    // Properties of the context menu in the perspective view.
    const wxPoint onSymbol = [&] {
        wxPoint p;
        EXPECT_TRUE(FindOnMarker(Frame(4), Pixel(4, at), 48, &p, 255, 10, 10));
        return p;
    }();
    m_popup = nullptr;
    ClickAt(Canvas(4), onSymbol, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return m_popup != nullptr; }));
    wxMenuItem* properties = m_popup->FindItem(ID_CONTEXT_PROPERTIES);
    ASSERT_NE(properties, nullptr);
    m_popup->UpdateUI(Canvas(4)->GetEventHandler());
    ASSERT_TRUE(properties->IsEnabled());
    wxCommandEvent chosen(wxEVT_MENU, ID_CONTEXT_PROPERTIES);
    chosen.SetEventObject(m_popup);
    m_popup->ProcessEvent(chosen);
    CDlgSceneCamera* window = m_frame->m_pSceneCameraWnd;
    ASSERT_TRUE(PumpUntil([&] { return window->IsShown(); }));
    EXPECT_EQ(window->GetSceneCamera(), scene);
    EXPECT_EQ(window->GetDocument(), m_doc);
    window->Hide();
}

// A floating window that takes the views' clicks, opened with Select
// pressed the way its user opens it, then closed one way: Select works again
// at once, in the perspective and the top view, and its panel is back in
// the Dialogs Panel.
struct WindowClose {
    const char* name;
    int tool;     // 66 scene camera, 64 object insertion, 65 texture coordinates
    int control;  // the button clicked; 0: the close box, -1: Escape
};
const WindowClose kWindowCloses[] = {
    {"scene camera, Ok", 66, wxID_OK},
    {"scene camera, close box", 66, 0},
    {"scene camera, Escape", 66, -1},
    {"object insertion, close box", 64, 0},
    {"texture coordinates, Close", 65, CDlgGenerateTextureCoordinate::IDC_CLOSE},
    {"texture coordinates, close box", 65, 0},
};

class WindowCloseTest : public LightPickTest, public ::testing::WithParamInterface<int> {
protected:
    // The scene camera added through the Camera menu at a spot of the top
    // view placed by a double click; picked by a click on its lines in the
    // top view and in the perspective view, then Properties of the
    // perspective view's right-click menu.
    void OpenSceneCameraWindow() {
        constexpr float kCameraX = -5.0f, kCameraZ = 5.0f;
        ASSERT_NO_FATAL_FAILURE(PlaceSmallCursorAt(kCameraX, kCameraZ));
        Command(ID_CAMERA_ADD_SCENE_CAMERA);
        ASSERT_EQ(m_engine->world->GetSceneCameraNum(), 1);
        m_scene = m_engine->world->GetSceneCamera(0);
        const CSpaceVertex at = *m_scene->GetPosition();
        for (int view : {1, 4}) {
            wxPoint onSymbol;
            ASSERT_TRUE(FindOnMarker(Frame(view), Pixel(view, at), 48, &onSymbol, 240, 150, 10) ||
                        FindOnMarker(Frame(view), Pixel(view, at), 48, &onSymbol, 255, 10, 10))
                << "view " << view;
            ASSERT_TRUE(ClickView(view, onSymbol));
            ASSERT_EQ(m_scene->m_selected, 1) << "view " << view;
        }
        wxPoint onSymbol;
        ASSERT_TRUE(FindOnMarker(Frame(4), Pixel(4, at), 48, &onSymbol, 255, 10, 10));
        m_popup = nullptr;
        ClickAt(Canvas(4), onSymbol, wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(PumpUntil([&] { return m_popup != nullptr; }));
        wxMenuItem* properties = m_popup->FindItem(ID_CONTEXT_PROPERTIES);
        ASSERT_TRUE(properties != nullptr && properties->IsEnabled());
        wxCommandEvent chosen(wxEVT_MENU, ID_CONTEXT_PROPERTIES);
        chosen.SetEventObject(m_popup);
        m_popup->ProcessEvent(chosen);
    }
    wxDialog* Window(int tool) const {
        return dynamic_cast<wxDialog*>(m_frame->GetToolPanelContainer()->GetPanelWindow(tool));
    }
    CSceneCamera* m_scene = nullptr;
};

TEST_P(WindowCloseTest, SelectWorksAgainOnceTheWindowIsClosed) {
    const WindowClose& c = kWindowCloses[GetParam()];
    SCOPED_TRACE(c.name);
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    ASSERT_TRUE(PressCommon(CDlgCommonToolBar::kSelectObject));
    wxWindow* selection = container->GetPanelWindow(51);
    ASSERT_TRUE(PumpUntil([&] { return selection->IsShownOnScreen(); }));

    if (c.tool == 66) {
        ASSERT_NO_FATAL_FAILURE(OpenSceneCameraWindow());
    } else {
        Command(c.tool == 64 ? ID_TOOLS_OBJECT_INSERTION : ID_TOOLS_GENERATE_TEX_COORDS);
    }
    wxDialog* window = Window(c.tool);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
    ASSERT_FALSE(selection->IsShown()) << "the window takes the views' clicks in the panel's place";

    if (c.control > 0) {
        wxWindow* button = window->FindWindow(c.control);
        ASSERT_NE(button, nullptr);
        ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    } else if (c.control == 0) {
        // What the window manager's close box sends.
        window->Close();
    } else {
        window->Raise();
        window->SetFocus();
        ASSERT_TRUE(PumpUntil([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus != nullptr && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == window;
        }));
        m_sim.Char(WXK_ESCAPE);
    }
    ASSERT_TRUE(PumpUntil([&] { return !window->IsShown(); })) << "the window did not close";
    EXPECT_TRUE(PumpUntil([&] { return selection->IsShownOnScreen(); })) << "the Selection panel is back";
    EXPECT_EQ(container->GetToolMode(), 2);

    // Select clicks: the ground in the perspective view, the light's marker
    // in the top view.
    m_engine->pickedWorldPoint = P(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(ClickView(4, Pixel(4, P(6.0f, 0.0f, 9.0f))));
    EXPECT_EQ(m_ground->m_selectionFlag, 1) << "the ground is selected";
    EXPECT_EQ(m_engine->world->GetSelectedSceneCameraNum(), 0);
    EXPECT_NEAR(m_engine->pickedWorldPoint.x, 6.0f, 0.5f) << "the small cursor follows the click";
    EXPECT_NEAR(m_engine->pickedWorldPoint.z, 9.0f, 0.5f) << "the small cursor follows the click";
    wxPoint onMarker;
    const wxPoint light = Pixel(1, P(kLightX, 0.0f, kLightZ));
    ASSERT_TRUE(FindOnMarker(Frame(1), light, 16, &onMarker));
    ASSERT_TRUE(ClickView(1, onMarker));
    EXPECT_EQ(m_light->m_selected, 1) << "the light is selected";
    EXPECT_EQ(m_engine->world->GetSelectedWJObjectNum(), 0);
    EXPECT_TRUE(selection->IsShownOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Closes, WindowCloseTest, ::testing::Range(0, static_cast<int>(std::size(kWindowCloses))));

// Every kind of item a click selects, selected by a Select click in one view
// and right-clicked in another, whichever pane is the active one: the menu
// of the pane under the click (3D over the perspective view, 2D over the
// others) has Properties and Delete enabled, Properties opens the item's
// window and Delete deletes it.
TEST_F(LightPickTest, EveryViewsMenuOpensAndDeletesEverySelectableKind) {
    CWorld& world = *m_engine->world;
    // The views framed about the origin, eight pixels to the unit.
    for (int view : {1, 2, 3}) {
        CCamera* camera = m_doc->GetCamera(view);
        camera->SetScaleX(kTopScale);
        camera->SetScaleY(kTopScale);
        camera->centreOrigin = 0;
        camera->SetScreenOffset(0.0f, 0.0f);
        const wxPoint shift =
            wxPoint(camera->GetViewportWidth() / 2, camera->GetViewportHeight() / 2) - Pixel(view, P(0.0f, 0.0f, 0.0f));
        camera->SetScreenOffset(static_cast<float>(shift.x), static_cast<float>(shift.y));
    }
    // Apart from each other in every view, above the ground.
    const CSpaceVertex lightAt = P(4.0f, 8.0f, -4.0f), markerAt = P(-4.0f, 6.0f, 0.0f), cameraAt = P(-6.0f, 3.0f, -8.0f),
                       objectAt = P(4.0f, 2.0f, 4.0f);
    const auto markers = [&world] { return world.GetMarkerList() != nullptr ? world.GetMarkerList()->CalcMarkerNum() : 0; };
    ASSERT_TRUE(world.DeleteMarker(world.GetMarkerList()));
    ASSERT_EQ(markers(), 0);

    enum Kind { kSceneCamera, kLight, kMarker, kObject };
    const char* kKindNames[] = {"scene camera", "light", "marker", "object"};
    const struct {
        const char* name;
        int view, selectIn;
    } views[] = {{"top", 1, 4}, {"front", 2, 3}, {"left", 3, 2}, {"perspective", 4, 1}};
    ASSERT_TRUE(PressCommon(CDlgCommonToolBar::kSelectObject));
    for (const auto& v : views) {
        for (int kind : {kSceneCamera, kLight, kMarker, kObject}) {
            SCOPED_TRACE(testing::Message() << v.name << ", " << kKindNames[kind]);
            // The one item of the kind, made anew.
            int before = 0;
            CSpaceVertex at;
            switch (kind) {
                case kSceneCamera: {
                    CSceneCamera* made = world.CreateNewSceneCamera();
                    ASSERT_NE(made, nullptr);
                    made->SetPosition(cameraAt);
                    at = cameraAt;
                    before = world.GetSceneCameraNum();
                    break;
                }
                case kLight:
                    m_light->SetPosition(lightAt);
                    at = lightAt;
                    before = world.GetLightList()->CalcLightNum();
                    break;
                case kMarker: {
                    CMarker* made = world.CreateNewMarker();
                    ASSERT_NE(made, nullptr);
                    made->SetPosition(markerAt);
                    at = markerAt;
                    before = markers();
                    break;
                }
                case kObject: {
                    // A quad tilted towards every view, centred at objectAt.
                    const PolygonCorners tilted = {P(3.0f, 0.0f, 3.0f), P(5.0f, 2.0f, 3.0f), P(5.0f, 4.0f, 5.0f),
                                                   P(3.0f, 2.0f, 5.0f)};
                    ASSERT_NE(WithGeometry(world, AddGridObject(world, {tilted})), nullptr);
                    at = objectAt;
                    before = world.GetWJObjectNum();
                    break;
                }
            }
            auto count = [&] {
                switch (kind) {
                    case kSceneCamera: return world.GetSceneCameraNum();
                    case kLight: return world.GetLightList() != nullptr ? world.GetLightList()->CalcLightNum() : 0;
                    case kMarker: return markers();
                    default: return world.GetWJObjectNum();
                }
            };
            world.UnselectAll();
            Frame(v.selectIn);
            ASSERT_TRUE(ClickView(v.selectIn, Pixel(v.selectIn, at)));
            const int selected[] = {world.GetSelectedSceneCameraNum(), world.GetSelectedLightNum(),
                                    world.GetSelectedMarkerNum(), world.GetSelectedWJObjectNum()};
            for (int k = 0; k < 4; ++k) ASSERT_EQ(selected[k], k == kind ? 1 : 0) << kKindNames[k] << " selected";
            ASSERT_EQ(m_doc->m_nActiveViewport, v.selectIn);

            // The right click in the other pane.
            const bool perspective = v.view == 4;
            const int propertiesId = perspective ? ID_CONTEXT_PROPERTIES : ID_CONTEXT_2D_PROPERTIES;
            const int deleteId = perspective ? ID_CONTEXT_DELETE : ID_CONTEXT_2D_DELETE;
            // Where the menu is asked for does not matter, only the pane: a
            // second click apart from the first, which would make a double
            // click.
            const auto rightClick = [&](wxPoint offset) {
                m_popup = nullptr;
                Frame(v.view);
                ClickAt(Canvas(v.view), Pixel(v.view, at) + offset, wxMOUSE_BTN_RIGHT);
                return PumpUntil([&] { return m_popup != nullptr; });
            };
            ASSERT_TRUE(rightClick(wxPoint(0, 0)));
            ASSERT_EQ(m_popup, perspective ? m_doc->m_pContextMenu3D : m_doc->m_pContextMenu2D);
            m_popup->UpdateUI(Canvas(v.view)->GetEventHandler());
            wxMenuItem* properties = m_popup->FindItem(propertiesId);
            wxMenuItem* del = m_popup->FindItem(deleteId);
            ASSERT_TRUE(properties != nullptr && del != nullptr);
            EXPECT_TRUE(properties->IsEnabled());
            EXPECT_TRUE(del->IsEnabled());

            // Properties: the item's own window.
            std::string title;
            if (kind != kSceneCamera) {
                m_modal.RunInNextModal([&title](wxDialog& dialog) {
                    title = dialog.GetTitle().utf8_string();
                    dialog.EndModal(wxID_CANCEL);
                });
            }
            wxCommandEvent chosen(wxEVT_MENU, propertiesId);
            chosen.SetEventObject(m_popup);
            m_popup->ProcessEvent(chosen);
            if (kind == kSceneCamera) {
                CDlgSceneCamera* window = m_frame->m_pSceneCameraWnd;
                ASSERT_TRUE(PumpUntil([&] { return window->IsShown(); }));
                PumpPending();
                EXPECT_EQ(window->GetSceneCamera(), world.GetSelectedSceneCamera(0));
                // Out of the views' way, where the user would put it.
                window->Move(10, 10);
                window->Close();
                ASSERT_TRUE(PumpUntil([&] { return !window->IsShown(); }));
            } else {
                PumpPending();
                ASSERT_EQ(m_modal.Pending(), 0u) << "no dialog";
                const char* titles[] = {"", "Light Properties", "Marker Properties", "Object Properties"};
                EXPECT_EQ(title, titles[kind]);
            }
            // Selected again for the delete (the object's dialog takes its
            // own flag), this time in the pane of the menu.
            world.UnselectAll();
            ASSERT_TRUE(ClickView(v.view, Pixel(v.view, at)));
            ASSERT_EQ(world.GetSelectedSceneCameraNum() + world.GetSelectedLightNum() + world.GetSelectedMarkerNum() +
                          world.GetSelectedWJObjectNum(),
                      1);

            // Delete, answered Yes.
            ASSERT_TRUE(rightClick(wxPoint(12, 12)));
            m_popup->UpdateUI(Canvas(v.view)->GetEventHandler());
            MessageBoxScript boxes;
            boxes.Answer(win32::IDYES);
            wxCommandEvent erase(wxEVT_MENU, deleteId);
            erase.SetEventObject(m_popup);
            m_popup->ProcessEvent(erase);
            EXPECT_TRUE(PumpUntil([&] { return count() == before - 1; })) << "not deleted";
            if (kind == kLight) {
                // The fixture's light, made anew for the next view.
                m_engine->pickedWorldPoint = lightAt;
                m_doc->OnLightsAddlight();
                ASSERT_EQ(world.GetLightNum(), 1);
                m_light = world.GetLight(0);
            }
        }
    }
}

// The Rotation panel chosen by the Common page's button with the ground
// selected by a click; a real drag in a view, then Apply: in the perspective
// view, with no ring of the gizmo under the pointer, the drag turns nothing,
// leaves Apply greyed and the status line says what it needs; in the front
// view (no gizmo drawn there) the drag turns the ground about the view's
// normal.
struct RotationDrag {
    const char* name;
    int view;
    bool turns;
};
const RotationDrag kRotationDrags[] = {{"perspective", 4, false}, {"front", 2, true}};

class RotationDragTest : public LightPickTest, public ::testing::WithParamInterface<int> {};

TEST_P(RotationDragTest, TurnsTheSelectionOrSaysWhatItNeeds) {
    {
        const RotationDrag& c = kRotationDrags[GetParam()];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PressCommon(CDlgCommonToolBar::kSelectObject));
        ASSERT_TRUE(ClickView(4, Pixel(4, P(-4.0f, 0.0f, 8.0f))));
        ASSERT_EQ(m_engine->world->GetSelectedWJObjectNum(), 1);
        ASSERT_EQ(m_ground->m_selectionFlag, 1);
        ASSERT_TRUE(PressCommon(CDlgCommonToolBar::kRotateObject));
        auto* panel = dynamic_cast<CTransformPanel*>(m_frame->GetToolPanelContainer()->GetPanel(49));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
        ui::BitmapButton* apply = panel->GetButton(CToolPanel::kApply);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->IsEnabled());
        m_doc->Modify(false);
        auto heights = [&] {
            float most = 0.0f;
            CPolygonsGrid* grid = m_ground->GetPatch(0)->GetPolygonsGrid();
            for (int i = 0; i < grid->GetPolygonNum(); ++i)
                for (int k = 0; k < grid->GetPolygon(i)->GetVertexNum(); ++k)
                    most = std::max(most, std::fabs(grid->GetPolygon(i)->GetSpaceVertex(k)->y));
            return most;
        };
        ASSERT_EQ(heights(), 0.0f);

        // Pressed a quarter of the view away from its middle, moved 80
        // pixels to the right in steps, let go.
        wxWindow* canvas = Canvas(c.view);
        const wxSize size = canvas->GetClientSize();
        const wxPoint start(size.x / 4, size.y / 4);
        m_sim.MouseMove(canvas->ClientToScreen(start));
        PumpPending();
        m_sim.MouseDown();
        PumpPending();
        for (int step = 1; step <= 4; ++step) {
            m_sim.MouseMove(canvas->ClientToScreen(start + wxPoint(20 * step, 0)));
            PumpPending();
        }
        m_sim.MouseUp();
        PumpPending();
        if (!c.turns) {
            EXPECT_EQ(heights(), 0.0f);
            EXPECT_FALSE(apply->IsEnabled());
            EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(1), "Point at a ring of the gizmo, then drag");
            EXPECT_FALSE(m_doc->IsModified());
            return;
        }
        ASSERT_TRUE(PumpUntil([&] { return apply->IsEnabled(); }));
        ClickAt(apply, wxPoint(apply->GetClientSize().x / 2, apply->GetClientSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return !apply->IsEnabled(); }));
        // Turned about the view's normal (z): the ground, 20 units across,
        // now rises at one end.
        EXPECT_GT(heights(), 1.0f);
        EXPECT_TRUE(m_doc->IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Views, RotationDragTest, ::testing::Range(0, static_cast<int>(std::size(kRotationDrags))));

// A panel waiting for a line, its line pick pressed by a real click: the
// panel's tool, how the pick is pressed, and the line the panel took.
struct LineWaiter {
    const char* name;
    int tool;
    std::function<wxWindow*(CToolPanelContainer*)> pickButton;
    std::function<bool(CToolPanelContainer*)> waits;
    std::function<CLine*(CToolPanelContainer*)> picked;
};

template <class Panel>
Panel* PanelOf(CToolPanelContainer* container, int tool) {
    return dynamic_cast<Panel*>(container->GetPanel(tool));
}

// A tool panel's button, and whether it is shown pressed.
template <class Panel>
std::function<wxWindow*(CToolPanelContainer*)> ButtonOf(int tool, int control) {
    return [tool, control](CToolPanelContainer* c) -> wxWindow* { return PanelOf<Panel>(c, tool)->GetButton(control); };
}
template <class Panel>
std::function<bool(CToolPanelContainer*)> Pressed(int tool, int control) {
    return [tool, control](CToolPanelContainer* c) {
        return button_state::IsPressed(PanelOf<Panel>(c, tool)->GetButtonState(control)) != 0;
    };
}

// Every panel that waits for a line picks it in the perspective view on a
// line that a road lies on: the road's deck, a little above the line, is the
// nearest item under the cursor, yet the panel gets the line, and the pick
// filters are as they were.
TEST_F(LightPickTest, APanelWaitingForALinePicksItUnderARoad) {
    CWorld& world = *m_engine->world;
    CLine* centre = world.CreateNewLine();
    FillLine(centre, {P(-4.0f, 0.0f, 8.0f), P(8.0f, 0.0f, 8.0f)});
    // The deck lies a quarter unit above the line: well nearer than the line
    // under a pixel, whatever the pixel's rounding.
    std::vector<PolygonCorners> deck;
    for (int x = -4; x < 8; ++x) deck.push_back(GroundQuad(static_cast<float>(x), 7.0f, 1.0f, 0.25f));
    CWJObject* road = WithGeometry(world, AddGridObject(world, deck, CWJObject::kRoad));
    ASSERT_NE(road, nullptr);
    road->m_secondView = 1;  // drawn once: it takes part in picks
    Frame(4);
    const wxPoint onTheLine = Pixel(4, P(2.0f, 0.0f, 8.0f));
    ASSERT_EQ(m_engine->PickAtCursor(m_doc->GetCamera(4), onTheLine.x, onTheLine.y, 1), 6)
        << "the road's deck is the nearest item under the cursor";

    // The Scene camera window's line, for a camera moving by a line.
    CSceneCamera* sceneCamera = world.CreateNewSceneCamera();
    ASSERT_NE(sceneCamera, nullptr);
    sceneCamera->SetPosition(P(-30.0f, 0.0f, -30.0f));
    auto sceneWindow = [](CToolPanelContainer* c) { return dynamic_cast<CDlgSceneCamera*>(c->GetPanelWindow(66)); };

    const LineWaiter waiters[] = {
        {"tunnel path", 14, ButtonOf<CDlgTunnel>(14, CDlgTunnel::kPath),
         [](CToolPanelContainer* c) { return PanelOf<CDlgTunnel>(c, 14)->WaitsForViewPick(); },
         [](CToolPanelContainer* c) { return PanelOf<CDlgTunnel>(c, 14)->GetLine(1); }},
        {"road", 17, ButtonOf<CDlgRoad>(17, CDlgRoad::kSelectLine), Pressed<CDlgRoad>(17, CDlgRoad::kSelectLine),
         [](CToolPanelContainer* c) { return PanelOf<CDlgRoad>(c, 17)->GetLine(); }},
        {"lathe contour", 37, ButtonOf<CDlgLathe>(37, CDlgLathe::kGetContour),
         Pressed<CDlgLathe>(37, CDlgLathe::kGetContour),
         [](CToolPanelContainer* c) { return PanelOf<CDlgLathe>(c, 37)->GetContour(); }},
        {"shift body contour", 38, ButtonOf<CDlgShiftBody>(38, CDlgShiftBody::kGetFirstContour),
         [](CToolPanelContainer* c) { return PanelOf<CDlgShiftBody>(c, 38)->WaitsForViewPick(); },
         [](CToolPanelContainer* c) { return PanelOf<CDlgShiftBody>(c, 38)->GetContour(); }},
        {"panel tool line", 19, ButtonOf<CDlgPanelTool>(19, CDlgPanelTool::kSelectLine),
         Pressed<CDlgPanelTool>(19, CDlgPanelTool::kSelectLine),
         [](CToolPanelContainer* c) { return PanelOf<CDlgPanelTool>(c, 19)->GetLine(); }},
        {"closed spline surface base line", 5,
         ButtonOf<CDlgClosedSplineSurface>(5, CDlgClosedSplineSurface::kStart),
         Pressed<CDlgClosedSplineSurface>(5, CDlgClosedSplineSurface::kStart),
         [](CToolPanelContainer* c) { return PanelOf<CDlgClosedSplineSurface>(c, 5)->GetBaseLine(0); }},
        {"scene camera moving line", 66,
         [&](CToolPanelContainer* c) { return sceneWindow(c)->FindWindow(CDlgSceneCamera::IDC_SELECT_LINE); },
         [&](CToolPanelContainer* c) { return sceneWindow(c)->IsPickingLine(); },
         [sceneCamera](CToolPanelContainer*) { return sceneCamera->GetMovingLine(); }},
    };
    // Every class's pick filter, then the three object kinds'.
    auto pickFilters = [&] {
        std::vector<int> filters;
        for (const CEngine::SDisplayClass& d : m_engine->displayClasses) filters.push_back(d.operation);
        filters.insert(filters.end(), m_engine->objectTypeOperation, m_engine->objectTypeOperation + 3);
        return filters;
    };
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    for (const LineWaiter& waiter : waiters) {
        SCOPED_TRACE(waiter.name);
        container->ShowPanel(-1, -1);
        if (waiter.tool == 66) {
            // As Properties on the scene camera shows its window, out of the
            // perspective view's way, the camera moving by a line.
            CDlgSceneCamera* window = sceneWindow(container);
            ASSERT_NE(window, nullptr);
            window->SetDocument(m_doc);
            window->SetSceneCamera(sceneCamera);
            container->ShowPanel(66, 1);
            ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
            window->Move(10, 10);
            auto* byLine = dynamic_cast<wxCheckBox*>(window->FindWindow(CDlgSceneCamera::IDC_BY_LINE));
            ASSERT_NE(byLine, nullptr);
            ClickAt(byLine, wxPoint(byLine->GetClientSize().y / 2, byLine->GetClientSize().y / 2));
            ASSERT_TRUE(PumpUntil([&] { return byLine->GetValue(); }));
        } else {
            container->ShowPanel(waiter.tool, 1);  // as its page's button shows it
        }
        wxWindow* button = waiter.pickButton(container);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }));
        ASSERT_EQ(waiter.picked(container), nullptr);
        ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return waiter.waits(container); }));
        const std::vector<int> filters = pickFilters();

        ASSERT_TRUE(ClickView(4, onTheLine));
        EXPECT_EQ(waiter.picked(container), centre);
        EXPECT_EQ(pickFilters(), filters) << "the pick filters as they were";
        centre->toolMark = 0;
    }
    container->ShowPanel(-1, -1);
}

// A tool that picks the ground, started as its user starts it, and a real
// click in the top view on the marker of a light hanging over the ground,
// beside its centre: the tool gets the ground under the marker.
struct GroundTool {
    const char* name;
    std::function<void()> start;  // with the world as the fixture leaves it
    std::function<bool()> tookTheGround;
};

class GroundPickNearALightTest : public LightPickTest, public ::testing::WithParamInterface<int> {
protected:
    // A button of a panel pressed, as its click sends it.
    void Press(wxWindow* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }));
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        PumpPending();
    }
    template <class Panel>
    Panel* Shown(int tool) {
        // As its page's button shows it.
        m_frame->GetToolPanelContainer()->ShowPanel(tool, 1);
        auto* panel = dynamic_cast<Panel*>(m_frame->GetToolPanelContainer()->GetPanel(tool));
        EXPECT_NE(panel, nullptr) << tool;
        return panel;
    }
    template <class Panel>
    Panel* Made(int tool) const {
        return dynamic_cast<Panel*>(m_frame->GetToolPanelContainer()->GetPanel(tool));
    }
    CPolygon* GroundPolygonAt(float x, float z) const {
        CPolygonsGrid* grid = m_ground->GetPatch(0)->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
            for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                const CSpaceVertex& v = *polygon->GetSpaceVertex(k);
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
            }
            if (x > minX && x < maxX && z > minZ && z < maxZ) return polygon;
        }
        return nullptr;
    }
    void TurnOn(int option) {
        CDlgEditingOptionsBar* strip = m_frame->GetToolPanelContainer()->GetOptionsStrip();
        ASSERT_NE(strip, nullptr);
        if ((strip->GetState(option) & 1) == 0) strip->PressButton(option);
        ASSERT_EQ(strip->GetState(option) & 1, 1);
    }
    std::vector<GroundTool> Tools() {
        return {
            {"manual alignment, polygon",
             [&] { Press(Shown<CDlgManualAlignment>(7)->GetButton(CDlgManualAlignment::kPolygon)); },
             [&] { return Made<CDlgManualAlignment>(7)->GetPolygon() == GroundPolygonAt(kNearX, kNearZ); }},
            {"the auto toggle on a line",
             [&] {
                 // A line lying a little above the ground, through the
                 // clicked point.
                 CLine* line = m_engine->world->CreateNewLine();
                 FillLine(line, {P(kNearX, 0.1f, kLightZ - 4.0f), P(kNearX, 0.1f, kLightZ + 4.0f)});
                 TurnOn(CDlgEditingOptionsBar::kAutoToggle);
                 // In polygon mode, where the pick sees the light's marker.
                 CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
                 ASSERT_NE(common, nullptr);
                 if (!common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode))
                     common->PressButton(CDlgCommonToolBar::kPolygonMode);
                 ASSERT_TRUE(common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode));
                 m_frame->GetToolPanelContainer()->ShowPanel(-1, -1);
                 ASSERT_FALSE(m_frame->GetToolPanelContainer()->GetPanelWindow(1)->IsShown());
             },
             [&] {
                 // The line's panel came up for the click.
                 return m_frame->GetToolPanelContainer()->GetPanelWindow(1)->IsShown();
             }},
            {"flatness, height pick",
             [&] {
                 TurnOn(CDlgEditingOptionsBar::kFixedDialog);
                 // The ground a little raised, so that its height is not the
                 // panel's first one.
                 Raise(0.5f);
                 Press(Shown<CDlgFlatness>(15)->FindWindow(CDlgFlatness::kPick));
             },
             [&] { return std::fabs(Made<CDlgFlatness>(15)->m_fHeight - 0.5f) < 1e-3f; }},
            {"shadowing brush, normal pick",
             [&] {
                 // The ground's normals lean towards +x.
                 CPolygonsGrid* grid = m_ground->GetPatch(0)->GetPolygonsGrid();
                 ASSERT_NE(grid->m_normals, nullptr);
                 for (int i = 0; i < grid->GetVertexNum(); ++i) grid->m_normals[i] = CVector3(0.6f, 0.8f, 0.0f);
                 Press(Shown<CDlgShadowingBrush>(42)->FindWindow(CDlgShadowingBrush::kPick));
             },
             [&] { return Made<CDlgShadowingBrush>(42)->m_fixedNormal.x > 0.1f; }},
            {"polygon panel",
             [&] {
                 TurnOn(CDlgEditingOptionsBar::kAutoToggle);
                 CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
                 ASSERT_NE(common, nullptr);
                 for (int button : {CDlgCommonToolBar::kSelectObject, CDlgCommonToolBar::kPolygonMode})
                     if (!common->IsButtonPressed(button)) common->PressButton(button);
                 ASSERT_TRUE(common->IsButtonPressed(CDlgCommonToolBar::kSelectObject));
                 ASSERT_TRUE(common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode));
                 Shown<CDlgPolygon>(3);
             },
             [&] { return Made<CDlgPolygon>(3)->GetPolygon() == GroundPolygonAt(kNearX, kNearZ); }},
            {"insertion manager, last object pick",
             [&] {
                 TurnOn(CDlgEditingOptionsBar::kFixedDialog);
                 auto* manager = Shown<CDlgWJObjectInsertionManager>(64);
                 ASSERT_NE(manager, nullptr);
                 // Moved aside, right of the top view.
                 const wxPoint place(Canvas(1)->GetScreenRect().GetRight() + 1, 0);
                 manager->Move(place);
                 ASSERT_TRUE(PumpUntil([&] { return manager->GetScreenPosition() == place; }));
                 Press(manager->FindWindow(
                     CDlgWJObjectInsertionManager::kButtonIds[CDlgWJObjectInsertionManager::kDefineLastObject]));
                 ASSERT_EQ(manager->GetMode(), 3);
             },
             [&] { return Made<CDlgWJObjectInsertionManager>(64)->GetTool()->GetLastInserted() == m_ground; }},
            {"join vertex set, object pick",
             [&] { Press(Shown<CDlgObjectJoinVertexSet>(39)->GetButton(CDlgObjectJoinVertexSet::kSelectObject)); },
             [&] {
                 const auto* panel = Made<CDlgObjectJoinVertexSet>(39);
                 return panel->GetMode() == 2 && panel->GetObject() == m_ground;
             }},
            {"join vertex set, vertex pick",
             [&] {
                 // The ground picked by a click away from the light, a set
                 // made for it, then its vertex pick pressed.
                 auto* panel = Shown<CDlgObjectJoinVertexSet>(39);
                 ASSERT_NE(panel, nullptr);
                 Press(panel->GetButton(CDlgObjectJoinVertexSet::kSelectObject));
                 ASSERT_TRUE(ClickView(1, Pixel(1, P(kLightX - 6.5f, 0.0f, kLightZ - 6.5f))));
                 ASSERT_EQ(panel->GetObject(), m_ground);
                 Press(panel->GetButton(CDlgObjectJoinVertexSet::kCreateSet));
                 ASSERT_NE(panel->GetCurrentSet(), nullptr);
                 Press(panel->GetButton(CDlgObjectJoinVertexSet::kAddVertices));
                 ASSERT_EQ(panel->GetMode(), 4);
             },
             [&] {
                 // The ground's vertex nearest the click joined the set.
                 const CWJObjectJoinVertexSet* set = Made<CDlgObjectJoinVertexSet>(39)->GetCurrentSet();
                 const int vertex = GroundVertexAt(std::round(kNearX), std::round(kNearZ));
                 return set != nullptr && vertex >= 0 && set->GetEntryNum() > 0 &&
                        set->GetEntry(0)->GetVertexIndex(vertex) != -1;
             }},
        };
    }
    // The index of the ground's grid vertex at (x, z), -1 when none.
    int GroundVertexAt(float x, float z) const {
        const CPolygonsGrid* grid = m_ground->GetPatch(0)->GetPolygonsGrid();
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            const CSpaceVertex* v = grid->GetVertex(i);
            if (v != nullptr && std::fabs(v->x - x) < 1e-3f && std::fabs(v->z - z) < 1e-3f) return i;
        }
        return -1;
    }
    // Every vertex of the ground lifted by dy.
    void Raise(float dy) {
        CPolygonsGrid* grid = m_ground->GetPatch(0)->GetPolygonsGrid();
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->GetVertex(i)->y += dy;
        WithGeometry(*m_engine->world, m_ground);
    }

    // The light hangs 2 units over the ground at its place; the click falls
    // on its marker, beside its centre.
    static constexpr float kNearX = kLightX + 0.9f, kNearZ = kLightZ + 0.1f;
};
constexpr int kGroundTools = 8;

TEST_P(GroundPickNearALightTest, TheToolGetsTheGroundUnderTheLightsMarker) {
    const std::vector<GroundTool> tools = Tools();
    ASSERT_EQ(static_cast<int>(tools.size()), kGroundTools);
    const GroundTool& tool = tools[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(tool.name);
    m_light->SetPosition(P(kLightX, 2.0f, kLightZ));
    Frame(1);
    const wxPoint near = Pixel(1, P(kNearX, 0.0f, kNearZ));
    // There, a selection takes the light.
    ASSERT_EQ(m_engine->PickAtCursor(m_doc->GetCamera(1), near.x, near.y, 2), 7);
    ASSERT_EQ(m_engine->pickedItem, m_light);

    // The top view made the active one by a click off the ground.
    ASSERT_TRUE(ClickView(1, wxPoint(4, 4)));
    ASSERT_EQ(m_doc->GetCamera(m_doc->m_nActiveViewport), m_doc->GetCamera(1));
    tool.start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickView(1, near));
    EXPECT_TRUE(tool.tookTheGround()) << "kind " << m_engine->lastPickKind << ", tool mode "
                                      << m_frame->GetToolPanelContainer()->GetToolMode();
    EXPECT_EQ(m_engine->displayClasses[CEngine::kAdditionObjects].operation, 1) << "the lights' filter as it was";
}

INSTANTIATE_TEST_SUITE_P(Tools, GroundPickNearALightTest, ::testing::Range(0, kGroundTools));

}  // namespace
