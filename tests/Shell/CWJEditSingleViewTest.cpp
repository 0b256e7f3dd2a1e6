// A new document in its single view, with the fake driver: the driver calls
// of its paints, a click making it the active view, and its close.
#include "WJEdit2/Shell/CWJEditSingleView.h"

#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "tests/support/ui/WheelInput.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/regex.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class SingleViewTest : public FakeDriverFrameTest {
protected:
    // The view slots called by one repaint of the view.
    Names Repaint() {
        m_fake.ClearCalls();
        m_view->GetCanvas()->Refresh();
        PumpUntil([&] { return !m_fake.CallsOf(&DriverTable::Present).empty(); });
        return ViewCalls();
    }
    // The calls of the view slots among all recorded ones.
    Names ViewCalls() const {
        static const std::set<std::string> view = {"CreateView", "DestroyView", "ResetView",
                                                   "BeginScene", "EndScene",    "Present"};
        Names names;
        for (const std::string& name : m_fake.CallNames())
            if (view.count(name) != 0) names.push_back(name);
        return names;
    }
    // The editor's application object, whose key filter routes the camera
    // keys, on this frame and document while the returned guard lives.
    struct EditorApp {
        CWJEditApp* app;
        ~EditorApp() {
            app->m_pMainFrame = nullptr;
            app->m_pActiveDoc = nullptr;
        }
    };
    EditorApp UseEditorApp() {
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();  // kept: it takes toolkit state with it
        app->m_pMainFrame = m_frame;
        app->m_pActiveDoc = m_doc;
        return EditorApp{app};
    }
};


// The pixel of the orthographic view where the world point shows, rounded.
wxPoint OrthoPixel(const CCamera& camera, const CSpaceVertex& point) {
    float x = 0;
    float y = 0;
    camera.ProjectOrtho(point, &x, &y);
    return wxPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}
}  // namespace

TEST_F(SingleViewTest, NewDocumentOpensInItsPageWithMenu129) {
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 1u);
    EXPECT_TRUE(m_doc->GetUserReadableName().StartsWith("WJEdit 2"));
    EXPECT_EQ(m_frame->GetMenuBar(), m_frame->GetMenuBar129());
    EXPECT_EQ(m_doc->m_pDriverTable, m_fake.Table());
    EXPECT_EQ(m_frame->GetActiveDocument(), m_doc);
}

TEST_F(SingleViewTest, PaintsDrawThroughTheDriver) {
    // The first paint made the device; each later paint draws one frame.
    ASSERT_EQ(m_fake.CallsOf(&DriverTable::CreateView).size(), 1u);
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::CreateView)[0].Int(1), m_view->Key());
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::CreateView)[0].Int(3), 1);  // camera 5 is a perspective camera
    EXPECT_EQ(Repaint(), (Names{"BeginScene", "EndScene", "Present"}));

    // Resizes reset the device once, at the next paint.
    m_view->GetCanvas()->GetParent()->SetSize(400, 300);
    m_view->GetCanvas()->GetParent()->Layout();
    m_view->GetCanvas()->GetParent()->SetSize(420, 310);
    m_view->GetCanvas()->GetParent()->Layout();
    // The perspective view's reset: the world's device resources go before
    // it and come back inside a scene after it, then the frame.
    auto resize = [&](int width, int height) {
        m_view->GetCanvas()->GetParent()->SetSize(width, height);
        m_view->GetCanvas()->GetParent()->Layout();
        return Repaint();
    };
    const Names reset{"ResetView", "BeginScene", "EndScene", "BeginScene", "EndScene", "Present"};
    Names calls = Repaint();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ResetView"), 1);
    ASSERT_GE(calls.size(), reset.size());
    EXPECT_EQ(Names(calls.begin(), calls.begin() + 6), reset);
    const int meshes = m_fake.LiveMeshes();
    EXPECT_GT(meshes, 0);  // the world's buffers were made again
    calls = resize(400, 300);
    ASSERT_GE(calls.size(), reset.size());
    EXPECT_EQ(Names(calls.begin(), calls.begin() + 6), reset);
    EXPECT_EQ(m_fake.LiveMeshes(), meshes) << "released before the reset, made once after it";
    const Names all = m_fake.CallNames();
    auto first = [&](const char* name) { return std::find(all.begin(), all.end(), name) - all.begin(); };
    auto last = [&](const char* name, std::ptrdiff_t before) {
        return std::find(std::make_reverse_iterator(all.begin() + before), all.rend(), name).base() - all.begin() - 1;
    };
    const std::ptrdiff_t resetAt = first("ResetView");
    const std::ptrdiff_t sceneEnd = first("EndScene");
    EXPECT_LT(first("ReleaseMeshVIB"), resetAt);
    EXPECT_GT(last("CreateMeshVIB", sceneEnd), resetAt);
    // The system textures and the HDR targets are put off again at each new
    // device, to their first use: a world without objects draws with none.
    EXPECT_EQ(std::count(all.begin(), all.end(), "CreateRenderTargetTexture"), 0);
    EXPECT_EQ(m_doc->m_pEngine->world->GetWJObjectNum(), 0);
    EXPECT_EQ(m_doc->m_pEngine->world->systemTexturesDue, 1);
    ASSERT_NE(m_doc->m_pEngine->hdrLighting, nullptr);
    EXPECT_EQ(m_doc->m_pEngine->hdrLighting->targetsDue, 1);

    // While the layout switches or a long operation pumps: no driver call.
    m_frame->m_bSwitchingLayout = true;
    m_fake.ClearCalls();
    m_view->GetCanvas()->Refresh();
    for (int i = 0; i < 10; ++i) PumpPending();
    EXPECT_TRUE(m_fake.CallNames().empty());
    m_frame->m_bSwitchingLayout = false;
}

TEST_F(SingleViewTest, TheFirstFrameDrawsOnTheDeviceItsPaintMadeWithoutAReset) {
    // The calls up to the first frame: one device, made at the window's
    // size, and the world's device resources made on it.
    const Names all = m_fake.CallNames();
    const auto present = std::find(all.begin(), all.end(), "Present");
    ASSERT_NE(present, all.end());
    const auto created = std::find(all.begin(), present, "CreateView");
    ASSERT_NE(created, present);
    EXPECT_EQ(std::count(all.begin(), present, "CreateView"), 1);
    EXPECT_EQ(std::count(all.begin(), present, "ResetView"), 0);
    EXPECT_NE(std::find(created, present, "CreateMeshVIB"), present);
    // The system textures and the HDR targets wait for their first use (the
    // world has no objects to draw with them): put off for this device.
    EXPECT_EQ(std::find(created, present, "CreateRenderTargetTexture"), present);
    EXPECT_EQ(m_doc->m_pEngine->world->systemTexturesDue, 1);
    ASSERT_NE(m_doc->m_pEngine->hdrLighting, nullptr);
    EXPECT_EQ(m_doc->m_pEngine->hdrLighting->targetsDue, 1);
}

TEST_F(SingleViewTest, ThePanelsWaitForTheirFirstUseAndTheAreaFitsThemFromTheStart) {
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    wxWindow* area = container->GetPlaceholder();
    const int before = area->GetMinSize().x;
    // The view has drawn and the idle passes have run: no docked panel and no
    // floating window is made before something reaches it.
    PumpQuiet();
    EXPECT_TRUE(area->GetChildren().empty());
    for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools)
        EXPECT_FALSE(container->IsPanelMade(entry.tool)) << entry.tool;
    EXPECT_EQ(m_frame->m_pTextureManager.IfMade(), nullptr);
    EXPECT_EQ(m_frame->m_p2DModeller.IfMade(), nullptr);
    EXPECT_EQ(m_frame->m_pInsertionManager.IfMade(), nullptr);
    // The area had the widest panel's width before the panels came.
    int widest = 0;
    for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools)
        widest = std::max(widest, container->GetPanelWindow(entry.tool)->GetSize().x);
    EXPECT_EQ(widest, area->ConvertDialogToPixels(wxSize(CToolPanelContainer::kWidestPanelUnits, 0)).x);
    EXPECT_EQ(area->GetMinSize().x, widest + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, area));
    EXPECT_EQ(area->GetMinSize().x, before);
    wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane("Dialogs Panel");
    EXPECT_EQ(pane.min_size.x, pane.window->GetMinSize().x);
    EXPECT_GE(pane.window->GetSize().x, pane.window->GetMinSize().x);
}

TEST_F(SingleViewTest, LeftPressMakesTheViewActive) {
    for (int n = 1; n <= 6; ++n) m_doc->GetCamera(n)->redrawAlways = 1;
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.m_x = 10;
    press.m_y = 10;
    press.m_leftDown = true;
    press.SetEventObject(m_view->GetCanvas());
    m_view->GetCanvas()->ProcessWindowEvent(press);
    EXPECT_EQ(m_doc->m_nActiveViewport, 5);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(m_doc->GetCamera(n)->redrawAlways, n == 5 ? 1 : 0) << n;
}

TEST_F(SingleViewTest, ClosingReleasesTheDevice) {
    m_fake.ClearCalls();
    ASSERT_TRUE(m_manager->CloseDocument(m_doc));
    m_doc = nullptr;
    EXPECT_EQ(ViewCalls(), (Names{"DestroyView"}));
    // The engine went with the document, and every device resource of its world.
    EXPECT_EQ(m_fake.LiveResources(), 0);
    EXPECT_EQ(m_fake.LiveMeshes(), 0);
    EXPECT_EQ(m_fake.LiveShaders(), 0);
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 0u);
    EXPECT_EQ(m_frame->GetMenuBar(), m_frame->GetMenuBar128());
}

TEST_F(SingleViewTest, ModifiedDocumentAsksBeforeClosing) {
    m_doc->Modify(true);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDCANCEL);
    boxes.Answer(win32::IDNO);
    EXPECT_FALSE(m_manager->CloseDocument(m_doc));  // Cancel keeps it
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Save changes to \"" + m_doc->GetUserReadableName().utf8_string() + "\"?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Question");
    EXPECT_EQ(boxes.Boxes()[0].type & 0x0Fu, win32::MB_YESNOCANCEL);
    EXPECT_TRUE(m_manager->CloseDocument(m_doc));  // No closes it
    m_doc = nullptr;
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 0u);
}

TEST_F(SingleViewTest, KeysRouteOnlyWithTheFocusInTheMainWindow) {
    wxUIActionSimulator sim;
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    sim.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(20, 20));
    PumpPending();
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == canvas; }));
    EXPECT_TRUE(m_frame->FocusAllowsKeyRouting());

    // A text field of a modeless dialog above the main window: its keys stay
    // there and still edit the field.
    ui::Dialog dialog(999, m_frame, "modeless");
    ASSERT_TRUE(dialog.Create());
    auto* field = new wxTextCtrl(&dialog, 1001, "", wxPoint(5, 5), wxSize(150, -1));
    dialog.Show();
    dialog.SetSize(m_frame->GetScreenRect().GetRight() + 20, 100, 220, 80);
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
    sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(10, 5));
    dialog.Raise();  // without a window manager the toolkit hands it the focus itself
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsActive(); }));
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    EXPECT_FALSE(m_frame->FocusAllowsKeyRouting());
    sim.Text("ab");
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "ab"; }));

    // The docked Dialogs Panel keeps its keys too.
    wxWindow* area = m_frame->FindWindow(IDC_PANEL_AREA);
    ASSERT_NE(area, nullptr);
    auto* panelField = new wxTextCtrl(area, 1002, "");
    dialog.Hide();
    m_frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
    panelField->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == panelField; }));
    EXPECT_FALSE(m_frame->FocusAllowsKeyRouting());
}

TEST_F(SingleViewTest, CameraKeysGoOnAfterButtonsAndStopOnlyInTextFields) {
    // The editor's key filter (an application object filters every event
    // from its construction).
    const EditorApp keys = UseEditorApp();
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
    ASSERT_NE(common, nullptr);
    m_frame->GetAuiManager().Update();
    PumpPending();

    wxUIActionSimulator sim;
    auto click = [&](wxWindow* window) {
        sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(8, 8));
        PumpPending();
        sim.MouseClick();
    };
    CCamera* camera = m_doc->GetCamera(5);
    auto heading = [&] { return camera->orientation.m[0]; };
    // Right turns the camera of the view clicked last.
    auto turnsOnRight = [&](int modifiers) {
        const double before = heading();
        if (modifiers != wxMOD_NONE) sim.Char(WXK_RIGHT, modifiers);
        sim.Char(WXK_RIGHT);
        return PumpUntil([&] { return heading() != before; });
    };

    click(m_view->GetCanvas());
    ASSERT_TRUE(PumpUntil([&] { return m_doc->m_nActiveViewport == 5; }));
    EXPECT_TRUE(turnsOnRight(wxMOD_NONE)) << "the view has the focus";

    ui::BitmapButton* preWorld = common->GetButton(CDlgCommonToolBar::kCreatePreWorld);
    ASSERT_TRUE(preWorld->IsShownOnScreen());
    click(preWorld);
    ASSERT_TRUE(PumpUntil([&] { return common->IsButtonPressed(CDlgCommonToolBar::kCreatePreWorld); }));
    EXPECT_TRUE(turnsOnRight(wxMOD_NONE)) << "after a click on a page's button";

    // A click on the "Patch" tab switches the page (and may take the focus).
    CToolsPanelTabCtrl* tabs = m_frame->GetToolsPanelTab();
    wxPoint tab(-1, -1);
    for (int y = 2; y < 60 && tab.x < 0; y += 4)
        for (int x = 2; x < tabs->GetSize().x && tab.x < 0; x += 4)
            if (tabs->HitTest(wxPoint(x, y)) == 1) tab = wxPoint(x + 4, y + 2);
    ASSERT_GE(tab.x, 0);
    sim.MouseMove(tabs->ClientToScreen(tab));
    PumpPending();
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return tabs->GetCurrentTab() == 1; }));
    EXPECT_TRUE(turnsOnRight(wxMOD_NONE)) << "after a page switch";
    EXPECT_TRUE(turnsOnRight(wxMOD_CONTROL)) << "after Ctrl+Right";

    // A number field of the Dialogs Panel keeps the arrows for its caret.
    wxWindow* area = m_frame->FindWindow(IDC_PANEL_AREA);
    ASSERT_NE(area, nullptr);
    auto* field = new ui::NumberField(area, 1003, ui::NumberField::Kind::Float, nullptr, 0.f, 100.f);
    field->SetValue("12.5");
    field->Show();
    field->Raise();
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
    field->SetInsertionPoint(0);
    const double before = heading();
    sim.Char(WXK_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return field->GetInsertionPoint() == 1; }));
    EXPECT_EQ(heading(), before) << "typing in a field moves no camera";
    field->Destroy();
}

// Shift with W, S, A, D, Q or E moves the main cursor one step: the status
// bar's cursor line gives where it went at once, the pointer still.
TEST_F(SingleViewTest, TheCursorLineFollowsTheCursorKeysWithoutAPointerMove) {
    const EditorApp keys = UseEditorApp();
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    m_frame->GetAuiManager().Update();
    PumpPending();
    CEngine& engine = *m_doc->m_pEngine;
    auto cursorLine = [&] {
        char text[160];
        std::snprintf(text, sizeof text, "Cursor: x=%4.3f  y=%4.3f  z=%4.3f", static_cast<double>(engine.mainCursor.x),
                      static_cast<double>(engine.mainCursor.y), static_cast<double>(engine.mainCursor.z));
        return wxString(text);
    };
    wxStatusBar* bar = m_frame->GetStatusBar();
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    wxUIActionSimulator sim;
    sim.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(20, 20));
    PumpPending();
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == canvas; }));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetStatusText(2) == cursorLine(); })) << bar->GetStatusText(2);
    for (const int key : {'D', 'W', 'E', 'A', 'S', 'Q', 'D'}) {
        SCOPED_TRACE(static_cast<char>(key));
        const CSpaceVertex before = engine.mainCursor;
        sim.Char(key, wxMOD_SHIFT);
        ASSERT_TRUE(PumpUntil([&] {
            return engine.mainCursor.x != before.x || engine.mainCursor.y != before.y ||
                   engine.mainCursor.z != before.z;
        }));
        EXPECT_TRUE(PumpUntil([&] { return bar->GetStatusText(2) == cursorLine(); }))
            << bar->GetStatusText(2) << " while the cursor is at " << cursorLine();
    }
}

TEST_F(SingleViewTest, KeysTypedOnAGreyedFieldMoveNoCamera) {
    const EditorApp keys = UseEditorApp();
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    m_frame->GetAuiManager().Update();
    PumpPending();
    wxUIActionSimulator sim;
    CCamera* camera = m_doc->GetCamera(5);
    auto heading = [&] { return camera->orientation.m[0]; };

    // A greyed number field of the Dialogs Panel, as a panel shows it while
    // its tool does not run.
    wxWindow* area = m_frame->FindWindow(IDC_PANEL_AREA);
    ASSERT_NE(area, nullptr);
    auto* field = new ui::NumberField(area, 1003, ui::NumberField::Kind::Float, nullptr, -100.f, 100.f);
    field->SetNumber(-3.f);
    field->Show();
    field->Raise();
    field->Disable();
    PumpPending();
    ASSERT_TRUE(field->IsShownOnScreen());

    // The view has the focus; then a click on the greyed field, which does
    // not take the focus, and keys typed there.
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    sim.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(20, 20));
    PumpPending();
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == canvas; }));
    sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(8, field->GetSize().y / 2));
    PumpPending();
    sim.MouseClick();
    PumpPending();
    const double before = heading();
    const CSpaceVertex place = camera->position;
    sim.Char('D');
    sim.Char(WXK_RIGHT);
    EXPECT_EQ(field->GetValue(), "-3.0000");

    // A click back into the view, then a step key moves its camera; the keys
    // before it were handled first and turned nothing.
    sim.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(20, 20));
    PumpPending();
    sim.MouseClick();
    sim.Char('W');
    ASSERT_TRUE(PumpUntil([&] {
        return camera->position.x != place.x || camera->position.y != place.y || camera->position.z != place.z;
    }));
    EXPECT_EQ(heading(), before) << "a key typed on the greyed field turned the camera";
    field->Destroy();
}

TEST_F(SingleViewTest, WheelZoomsAnOrthographicViewAboutThePointer) {
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
    ASSERT_NE(common, nullptr);
    CCamera* camera = m_doc->GetCamera(5);
    camera->SetViewType(CCamera::kFront);
    camera->SetScreenOffset(100.0f, 80.0f);

    wxUIActionSimulator sim;
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    const wxPoint pointer(60, 50);
    sim.MouseMove(canvas->ClientToScreen(pointer));
    PumpPending();
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return m_doc->m_nActiveViewport == 5; }));
    CSpaceVertex under;
    camera->ScreenToWorld(60.0f, 50.0f, &under);

    // With "move eye" released and pressed alike: one notch in, one out.
    for (bool moveEye : {false, true}) {
        common->SetState(CDlgCommonToolBar::kMoveEye, moveEye ? 1 : 0);
        ASSERT_TRUE(WheelNotch(true));
        ASSERT_TRUE(PumpUntil([&] { return camera->GetScaleX() != 10.0f; })) << moveEye;
        EXPECT_NEAR(camera->GetScaleX(), 11.0f, 1e-3f) << moveEye;
        float x = 0;
        float y = 0;
        camera->ProjectOrtho(under, &x, &y);
        EXPECT_NEAR(x, 60.0f, 0.5f) << moveEye;
        EXPECT_NEAR(y, 50.0f, 0.5f) << moveEye;
        ASSERT_TRUE(WheelNotch(false));
        ASSERT_TRUE(PumpUntil([&] { return camera->GetScaleX() < 10.5f; })) << moveEye;
        EXPECT_NEAR(camera->GetScaleX(), 10.0f, 1e-3f) << moveEye;
    }
}

// The single view over a world of objects, seen from the top at 20 pixels
// a unit with the world's origin in the view's centre.
class SingleViewWorldTest : public SingleViewTest {
protected:
    SingleViewWorldTest() { ExpectWorldOfObjectsViews(m_fake); }
    void SetUp() override {
        SingleViewTest::SetUp();
        if (HasFatalFailure()) return;
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_container = m_frame->GetToolPanelContainer();
        m_common = m_frame->GetToolsPanelTab()->GetCommonPage();
        ASSERT_NE(m_common, nullptr);
        m_canvas = m_view->GetCanvas();
        m_camera = m_doc->GetCamera(5);
        *m_camera = ScaledTopCamera(20.0f);
        Frame();
    }
    // The view settled (a panel shown may have moved it), the camera's
    // origin in its centre.
    void Frame() {
        PumpQuiet();
        FitCameraToView(m_camera, &m_centre);
    }
    // A real click in the view; true once the view has handed the press on.
    bool ClickView(wxPoint client) { return ClickInView(m_sim, m_camera, client); }
    // One notch forward at the pointer; true once the view has had it.
    bool Wheel() {
        const int before = m_notches;
        return WheelNotch(true) && PumpUntil([&] { return m_notches > before; });
    }
    void CountNotches() {
        m_canvas->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            ++m_notches;
            event.Skip();
        });
    }

    wxUIActionSimulator m_sim;
    CToolPanelContainer* m_container = nullptr;
    CDlgCommonToolBar* m_common = nullptr;
    ui::RenderCanvas* m_canvas = nullptr;
    CCamera* m_camera = nullptr;
    wxPoint m_centre;
    int m_notches = 0;
};

TEST_F(SingleViewWorldTest, AfterAClickSelectedAnObjectTheWheelZoomsTheTopViewUnlessARunningBrushTurnsWithIt) {
    CWorld& world = *m_doc->m_pEngine->world;
    CWJObject* ground = AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(ground, nullptr);
    Repaint();
    CountNotches();

    // "select object": the Selection panel runs (it holds the tool mode) and
    // a click in a cell of the ground selects it.
    m_common->PressButton(CDlgCommonToolBar::kSelectObject);
    ASSERT_TRUE(m_container->GetPanelWindow(51)->IsShown());
    ASSERT_EQ(m_container->GetToolMode(), 2);
    Frame();
    // Drawn and pickable, as the views leave an object they show.
    ground->m_frameVisible = ground->m_picked = ground->m_secondView = 1;
    MainGrid(ground)->CalcAverageNormal();
    const wxPoint cell = m_centre + wxPoint(10, -10);
    ASSERT_TRUE(ClickView(cell));
    ASSERT_TRUE(PumpUntil([&] {
        world.UpdateSelectionFlags();
        return ground->IsSelected() != 0;
    })) << "the click selected the ground";
    ASSERT_EQ(m_container->GetToolMode(), 2);
    // The wheel zooms the top view about the pointer.
    m_sim.MouseMove(m_canvas->ClientToScreen(cell));
    PumpPending();
    ASSERT_TRUE(Wheel());
    ASSERT_TRUE(PumpUntil([&] { return m_camera->GetScaleX() != 20.0f; })) << "the wheel zoomed nothing";
    EXPECT_NEAR(m_camera->GetScaleX(), 22.0f, 1e-3f);

    // A running Hills brush turns with the wheel: the view keeps its scale.
    m_container->ShowPanel(8, 1);
    auto* hills = dynamic_cast<CDlgHills*>(m_container->GetPanel(8));
    ASSERT_NE(hills, nullptr);
    wxCommandEvent start(wxEVT_BUTTON, CDlgHills::kStart);
    start.SetEventObject(hills->GetButton(CDlgHills::kStart));
    hills->GetButton(CDlgHills::kStart)->ProcessWindowEvent(start);
    ASSERT_EQ(hills->GetRunState(), 2);
    const float scale = m_camera->GetScaleX();
    const float angle = m_doc->m_pEngine->brushAngle;
    ASSERT_TRUE(Wheel());
    EXPECT_EQ(m_doc->m_pEngine->brushAngle, angle + 15.0f) << "the wheel reached the brush";
    EXPECT_EQ(m_camera->GetScaleX(), scale) << "the view kept its scale";
}

TEST_F(SingleViewTest, RightDragPansAnOrthographicViewAndARightClickOpensTheMenu) {
    std::vector<wxPoint> menus;
    CWJEditDoc::SetContextMenuHook([&](wxMenu&, wxWindow*, const wxPoint& point) { menus.push_back(point); });
    struct Unhook {
        ~Unhook() { CWJEditDoc::SetContextMenuHook(nullptr); }
    } unhook;
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    CCamera* camera = m_doc->GetCamera(5);
    camera->SetViewType(CCamera::kTop);
    camera->SetScreenOffset(100.0f, 80.0f);
    m_doc->m_nActiveViewport = 5;

    wxUIActionSimulator sim;
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    const wxPoint from(60, 50);
    const wxPoint to(100, 75);
    CSpaceVertex grabbed;
    camera->ScreenToWorld(static_cast<float>(from.x), static_cast<float>(from.y), &grabbed);
    // The point grabbed follows the pointer.
    auto grabbedAt = [&] { return OrthoPixel(*camera, grabbed); };
    sim.MouseMove(canvas->ClientToScreen(from));
    PumpUntil([&] { return wxGetMousePosition() == canvas->ClientToScreen(from); });
    PumpPending();
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    // Each move is seen before the next input, as a hand's are: a move the
    // window system has not passed on yet when the release comes may be
    // lost (seen about one run in ten).
    for (int step = 1; step <= 4; ++step) {
        const wxPoint at = from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4);
        sim.MouseMove(canvas->ClientToScreen(at));
        EXPECT_TRUE(PumpUntil([&] { return grabbedAt() == at; }))
            << "step " << step << ": " << grabbedAt().x << "," << grabbedAt().y;
    }
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    PumpPending();
    EXPECT_EQ(grabbedAt(), to);

    // A click opens the menu, at the release; the drag opened none.
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return !menus.empty(); }));
    PumpPending();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], canvas->ClientToScreen(to));
    EXPECT_EQ(grabbedAt(), to) << "a click pans nothing";
}

// The paced drag above, by a quick hand: the moves come back to back, and
// the release follows at once or after the pointer rests. The view ends
// where the pointer is, either way.
TEST_F(SingleViewTest, AQuickRightDragPansTheViewToWhereThePointerRestsOrIsReleased) {
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    CCamera* camera = m_doc->GetCamera(5);
    camera->SetViewType(CCamera::kTop);
    m_doc->m_nActiveViewport = 5;

    wxUIActionSimulator sim;
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    struct Case {
        bool rests;
        wxPoint from;
        wxPoint to;
    };
    // The second press is far from the first: no double click.
    for (const auto& [rests, from, to] : {Case{false, {60, 50}, {100, 75}}, Case{true, {100, 75}, {140, 100}}}) {
        camera->SetScreenOffset(100.0f, 80.0f);
        CSpaceVertex grabbed;
        camera->ScreenToWorld(static_cast<float>(from.x), static_cast<float>(from.y), &grabbed);
        auto grabbedAt = [&] { return OrthoPixel(*camera, grabbed); };
        sim.MouseMove(canvas->ClientToScreen(from));
        PumpUntil([&] { return wxGetMousePosition() == canvas->ClientToScreen(from); });
        PumpPending();
        sim.MouseDown(wxMOUSE_BTN_RIGHT);
        for (int step = 1; step <= 4; ++step)
            sim.MouseMove(canvas->ClientToScreen(from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4)));
        if (rests) {
            EXPECT_TRUE(PumpUntil([&] { return grabbedAt() == to; }))
                << "resting: " << grabbedAt().x << "," << grabbedAt().y;
        }
        sim.MouseUp(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(PumpUntil([&] { return grabbedAt() == to; }))
            << (rests ? "rested" : "released at once") << ": " << grabbedAt().x << "," << grabbedAt().y;
    }
}

TEST_F(SingleViewTest, ARightDragPansThePaneItHappensInOnly) {
    std::vector<int> menus;
    CWJEditDoc::SetContextMenuHook([&](wxMenu&, wxWindow*, const wxPoint&) { menus.push_back(m_doc->m_nActiveViewport); });
    struct Unhook {
        ~Unhook() { CWJEditDoc::SetContextMenuHook(nullptr); }
    } unhook;
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    ASSERT_TRUE(PumpUntil([&] { return m_fake.CallsOf(&DriverTable::CreateView).size() >= 4; }));
    auto place = [&](int n) {
        const CCamera* c = m_doc->GetCamera(n);
        return std::vector<float>{c->screenOffsetX, c->screenOffsetY, c->position.x, c->position.y, c->position.z};
    };
    auto mouse = [](wxWindow* canvas, wxEventType type, int x, int y, bool right) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_rightDown = right;
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
    };
    // Pane 1 is the active view throughout; panes 1 to 3 are orthographic,
    // pane 4 the perspective one.
    m_doc->m_nActiveViewport = 1;
    for (int pane = 1; pane <= 4; ++pane) {
        menus.clear();
        std::vector<std::vector<float>> before;
        for (int n = 1; n <= 4; ++n) before.push_back(place(n));
        wxWindow* canvas = m_doc->m_pSplitViews[pane - 1]->GetCanvas();
        mouse(canvas, wxEVT_MOTION, 40, 40, false);
        mouse(canvas, wxEVT_RIGHT_DOWN, 40, 40, true);
        mouse(canvas, wxEVT_MOTION, 55, 48, true);
        mouse(canvas, wxEVT_MOTION, 70, 60, true);
        mouse(canvas, wxEVT_RIGHT_UP, 70, 60, false);
        const bool orthographic = pane != 4;
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(place(n) != before[n - 1], orthographic && n == pane) << pane << ": " << n;
        // The perspective pane shows its menu at the press, as before.
        EXPECT_EQ(menus.size(), orthographic ? 0u : 1u) << pane;
    }
}

TEST_F(SingleViewTest, SplitAndSingleLayouts) {
    MessageBoxScript boxes;  // none expected
    m_fake.ClearCalls();
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    EXPECT_FALSE(m_frame->m_bSwitchingLayout);
    EXPECT_EQ(m_doc->m_nLayout, 1);
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::DestroyView).size(), 1u);  // the hidden single view
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::DestroyView)[0].Int(1), m_view->Key());

    // Four equal panes numbered 1 to 4 from the top-left, each with its camera.
    ASSERT_TRUE(PumpUntil([&] { return m_fake.CallsOf(&DriverTable::CreateView).size() >= 4; }));
    const int types[4] = {4, 2, 3, 1};
    wxSize first;
    for (int n = 1; n <= 4; ++n) {
        CWJEditView* view = m_doc->m_pSplitViews[n - 1];
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_nViewNumber, n);
        EXPECT_EQ(m_doc->GetCamera(n)->GetViewType(), types[n - 1]);
        const wxRect rect = view->GetCanvas()->GetRect();
        EXPECT_EQ(rect.x > 0, (n - 1) % 2 == 1) << n;
        EXPECT_EQ(rect.y > 0, (n - 1) / 2 == 1) << n;
        if (n == 1) first = rect.GetSize();
        EXPECT_LE(std::abs(rect.width - first.x), 1) << n;
        EXPECT_LE(std::abs(rect.height - first.y), 1) << n;
    }
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 1u);
    // Numbering a pane captions the document window "View1"; the tab keeps
    // the document's title.
    EXPECT_EQ(m_doc->m_pSplitViews[3]->GetFrame()->GetLabel(), "View1");
    EXPECT_NE(m_frame->GetDocumentNotebook()->GetPageText(0), "View1");

    // A press in pane 3, then Single View: camera 5 goes on from camera 3.
    m_doc->GetCamera(3)->position.x = 1.f;
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.m_leftDown = true;
    m_doc->m_pSplitViews[2]->GetCanvas()->ProcessWindowEvent(press);
    EXPECT_EQ(m_doc->m_nActiveViewport, 3);
    m_fake.ClearCalls();
    wxCommandEvent single(wxEVT_MENU, ID_SINGLE_VIEW);
    m_frame->ProcessWindowEvent(single);
    EXPECT_EQ(m_doc->m_nLayout, 2);
    EXPECT_EQ(m_doc->GetCamera(5)->GetViewType(), 3);
    EXPECT_EQ(m_doc->GetCamera(5)->position.x, 1.f);
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::DestroyView).size(), 4u);
    // The single view makes its device again at its next paint.
    EXPECT_TRUE(PumpUntil([&] {
        for (const FakeDriverCall& call : m_fake.CallsOf(&DriverTable::CreateView))
            if (call.Int(1) == m_view->Key()) return true;
        return false;
    }));
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 1u);

    // Split again: the same four views, no new ones.
    CWJEditView* kept = m_doc->m_pSplitViews[0];
    m_frame->ProcessWindowEvent(split);
    EXPECT_EQ(m_doc->m_pSplitViews[0], kept);
    EXPECT_EQ(m_doc->GetViewsVector().size(), 5u);
}

// Split View, a click in a pane, View > Single View, and Split View again,
// for each of the four panes: the single view shows the world area the pane
// showed, about the same centre and as large as the single view allows;
// back in the split layout the pane shows it as before. Zoomed or turned in
// the single view, the view goes back to the pane of its kind the same way.
TEST_F(SingleViewTest, SwitchingLayoutsKeepsWhatTheActiveViewShowed) {
    const EditorApp keys = UseEditorApp();  // its key filter turns the camera
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    wxUIActionSimulator sim;
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    wxCommandEvent single(wxEVT_MENU, ID_SINGLE_VIEW);
    // Where the world points seen at a pane's centre and corners lie on a
    // camera's screen.
    struct Seen {
        float x[5], y[5];
    };
    const auto seenBy = [](CCamera pane, const CCamera& camera) {
        pane.snapToGrid = 0;
        const float w = static_cast<float>(pane.GetViewportWidth());
        const float h = static_cast<float>(pane.GetViewportHeight());
        const float at[5][2] = {{w / 2, h / 2}, {0, 0}, {w, 0}, {0, h}, {w, h}};
        Seen seen{};
        for (int i = 0; i < 5; ++i) {
            CSpaceVertex point;
            pane.ScreenToWorld(at[i][0], at[i][1], &point);
            camera.ProjectOrtho(point, &seen.x[i], &seen.y[i]);
        }
        return seen;
    };
    // The camera drawn at size shows what the camera shown showed.
    const auto expectShows = [&](const CCamera& shown, const CCamera& now, const wxSize& size) {
        if (shown.GetViewType() == CCamera::kPerspective) {
            // The same eye and direction; the lens keeps the extent.
            EXPECT_FLOAT_EQ(now.position.x, shown.position.x);
            EXPECT_FLOAT_EQ(now.position.y, shown.position.y);
            EXPECT_FLOAT_EQ(now.position.z, shown.position.z);
            for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(now.orientation.m[i], shown.orientation.m[i]) << i;
            EXPECT_FLOAT_EQ(now.verticalLensAngle, shown.verticalLensAngle);
            return;
        }
        const Seen seen = seenBy(shown, now);
        // Within the rounding of both views' middle pixels.
        EXPECT_NEAR(seen.x[0], size.x / 2, 1.5f) << "the centre";
        EXPECT_NEAR(seen.y[0], size.y / 2, 1.5f) << "the centre";
        float across = 0.0f, down = 0.0f;
        for (int i = 1; i < 5; ++i) {
            EXPECT_GE(seen.x[i], -1.0f) << "corner " << i;
            EXPECT_LE(seen.x[i], size.x + 1.0f) << "corner " << i;
            EXPECT_GE(seen.y[i], -1.0f) << "corner " << i;
            EXPECT_LE(seen.y[i], size.y + 1.0f) << "corner " << i;
            across = std::max(across, std::abs(seen.x[i] - size.x / 2));
            down = std::max(down, std::abs(seen.y[i] - size.y / 2));
        }
        // Not smaller than it can be: the shown extent fills one side.
        EXPECT_TRUE(across >= size.x / 2 - 2.0f || down >= size.y / 2 - 2.0f) << across << " x " << down;
    };
    for (int pane = 1; pane <= 4; ++pane) {
        SCOPED_TRACE(testing::Message() << "pane " << pane);
        m_frame->ProcessWindowEvent(split);
        ASSERT_EQ(m_doc->m_nLayout, 1);
        ui::RenderCanvas* canvas = m_doc->m_pSplitViews[pane - 1]->GetCanvas();
        // Drawn: the pane has centred its origin.
        ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen() && m_doc->GetCamera(pane)->centreOrigin == 0; }));
        PumpPending();
        const wxSize paneSize = canvas->GetClientSize();
        sim.MouseMove(canvas->ClientToScreen(wxPoint(paneSize.x / 2, paneSize.y / 2)));
        PumpPending();
        sim.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return m_doc->m_nActiveViewport == pane; }));
        PumpPending();
        const CCamera shown = *m_doc->GetCamera(pane);
        ASSERT_EQ(shown.GetViewportWidth(), paneSize.x);
        ASSERT_EQ(shown.GetViewportHeight(), paneSize.y);

        m_frame->ProcessWindowEvent(single);
        ASSERT_EQ(m_doc->m_nLayout, 2);
        ASSERT_TRUE(PumpUntil([&] { return m_view->GetCanvas()->IsShownOnScreen(); }));
        PumpPending();
        const CCamera& now = *m_doc->GetCamera(5);
        ASSERT_EQ(now.GetViewType(), shown.GetViewType());
        const wxSize size = m_view->GetCanvas()->GetClientSize();
        EXPECT_EQ(now.GetViewportWidth(), size.x);
        EXPECT_EQ(now.GetViewportHeight(), size.y);
        expectShows(shown, now, size);

        // Back to four panes: the pane shows what it showed.
        m_frame->ProcessWindowEvent(split);
        ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen(); }));
        PumpPending();
        const CCamera& again = *m_doc->GetCamera(pane);
        if (shown.GetViewType() != CCamera::kPerspective) {
            const Seen seen = seenBy(shown, again);
            const float w = static_cast<float>(paneSize.x), h = static_cast<float>(paneSize.y);
            const float expected[5][2] = {{w / 2, h / 2}, {0, 0}, {w, 0}, {0, h}, {w, h}};
            for (int i = 0; i < 5; ++i) {
                EXPECT_NEAR(seen.x[i], expected[i][0], 1.0f) << i;
                EXPECT_NEAR(seen.y[i], expected[i][1], 1.0f) << i;
            }
        }

        // In the single view the user zooms about a point off its centre
        // (a wheel notch) or turns (the Right key); then Split View: the
        // pane of that kind shows what the single view showed.
        m_frame->ProcessWindowEvent(single);
        ui::RenderCanvas* whole = m_view->GetCanvas();
        ASSERT_TRUE(PumpUntil([&] { return whole->IsShownOnScreen(); }));
        PumpPending();
        sim.MouseMove(whole->ClientToScreen(wxPoint(size.x / 3, size.y / 4)));
        PumpPending();
        sim.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return m_doc->m_nActiveViewport == 5; }));
        PumpPending();
        const CCamera before = *m_doc->GetCamera(5);
        if (shown.GetViewType() == CCamera::kPerspective) {
            sim.Char(WXK_RIGHT);
            ASSERT_TRUE(PumpUntil([&] { return m_doc->GetCamera(5)->orientation.m[0] != before.orientation.m[0]; }));
        } else {
            ASSERT_TRUE(WheelNotch(true));
            ASSERT_TRUE(PumpUntil([&] { return m_doc->GetCamera(5)->GetScaleX() != before.GetScaleX(); }));
        }
        PumpPending();
        const CCamera viewed = *m_doc->GetCamera(5);
        std::vector<CCamera> kept;
        for (int n = 1; n <= 4; ++n) kept.push_back(*m_doc->GetCamera(n));
        m_frame->ProcessWindowEvent(split);
        ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen(); }));
        PumpPending();
        EXPECT_EQ(m_doc->GetCamera(pane)->GetViewportWidth(), paneSize.x);
        EXPECT_EQ(m_doc->GetCamera(pane)->GetViewportHeight(), paneSize.y);
        expectShows(viewed, *m_doc->GetCamera(pane), paneSize);
        // The other panes keep their views.
        for (int other = 1; other <= 4; ++other) {
            if (other == pane) continue;
            const CCamera& camera = *m_doc->GetCamera(other);
            EXPECT_EQ(camera.GetScaleX(), kept[other - 1].GetScaleX()) << other;
            EXPECT_EQ(camera.screenOffsetX, kept[other - 1].screenOffsetX) << other;
            EXPECT_EQ(camera.screenOffsetY, kept[other - 1].screenOffsetY) << other;
            EXPECT_EQ(camera.position.x, kept[other - 1].position.x) << other;
            EXPECT_EQ(camera.orientation.m[0], kept[other - 1].orientation.m[0]) << other;
        }
        m_frame->ProcessWindowEvent(single);
    }
}

TEST_F(SingleViewTest, StatusPaneShowsThePointUnderTheMouse) {
    auto move = [](CWJEditSingleView* view, int x, int y) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION}) {
            wxMouseEvent event(type);
            event.m_x = x;
            event.m_y = y;
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            view->GetCanvas()->ProcessWindowEvent(event);
        }
    };
    const wxString number3 = "-?[0-9]+\\.[0-9]{3}";
    const wxString number2 = "-?[0-9]+\\.[0-9]{2}";
    struct Case {
        const char* name;
        int viewType;
        const char* prefix;
    };
    for (const Case& c : {Case{"front", 2, "Front"}, Case{"top", 4, "Top"}, Case{"left", 3, "Left"}}) {
        m_doc->GetCamera(5)->SetViewType(c.viewType);
        move(m_view, 30, 40);
        const wxString text = m_frame->GetStatusBar()->GetStatusText(3);
        EXPECT_TRUE(wxRegEx(wxString("^") + c.prefix + ": x=" + number3 + "  y=" + number3 + "  z=" + number3 + "$")
                        .Matches(text))
            << c.name << ": " << text;
    }
    // A front view in a split pane: two decimals.
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    move(m_doc->m_pSplitViews[1], 30, 40);
    const wxString text = m_frame->GetStatusBar()->GetStatusText(3);
    EXPECT_TRUE(wxRegEx("^Front: x=" + number2 + "  y=" + number2 + "  z=" + number2 + "$").Matches(text)) << text;
}

TEST_F(SingleViewTest, ShiftAndCtrlFollowTheMouseEvents) {
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.m_leftDown = true;
    press.m_controlDown = true;
    m_view->GetCanvas()->ProcessWindowEvent(press);
    EXPECT_EQ(m_doc->GetSelectionMode(), 2);
    wxMouseEvent release(wxEVT_LEFT_UP);
    m_view->GetCanvas()->ProcessWindowEvent(release);
    EXPECT_EQ(m_doc->GetSelectionMode(), 1);  // Ctrl let go: no stuck flag
}

namespace {

std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

}  // namespace

// A frame asked for while a long operation pumps is not drawn then (the
// world may be half-way through a change: the paint shows the last frame),
// but once the operation is over, without input: the view never stays
// behind its world.
TEST_F(SingleViewTest, AFrameAskedForInsideALongOperationIsDrawnAfterIt) {
    auto paints = std::make_shared<int>(0);
    m_view->GetCanvas()->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
        ++*paints;
        event.Skip();
    });
    PumpQuiet();
    m_fake.ClearCalls();
    m_doc->RedrawAllViewsNow();
    ASSERT_TRUE(PumpUntil([&] { return *paints > 0; }, PumpWaitingMessage));
    EXPECT_TRUE(m_fake.CallsOf(&DriverTable::BeginScene).empty());
    EXPECT_TRUE(PumpUntil([&] { return !m_fake.CallsOf(&DriverTable::Present).empty(); }));
}

TEST_F(SingleViewTest, IdlePassHandsTheDocumentOverAndRefreshesOtherViews8000msApart) {
    static CWJEditApp* app = MakeAppAside<CWJEditApp>();  // kept: an application object takes toolkit state with it
    app->m_pMainFrame = m_frame;
    app->m_pActiveDoc = nullptr;
    app->m_dwLastInactiveRefresh = 0;
    win32::SetClockForTests(TestClock);
    m_frame->SetActiveDocument(nullptr);
    // A split pane was clicked last.
    m_doc->m_nActiveViewport = 1;

    // The single view is not the active one: it is refreshed on the first
    // pass, then 8000 ms apart.
    // Paints a pass causes: a pass only marks views for painting, and a
    // view's Update paints it at once when it is marked, so nothing is waited
    // for (a paint marked before the pass is made first, out of the count).
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    auto paintsAfterPassAt = [&](std::uint32_t now) {
        g_now = now;
        canvas->Update();
        PumpPending();
        m_fake.ClearCalls();
        app->OnIdlePass();
        canvas->Update();
        return m_fake.CallsOf(&DriverTable::BeginScene).size();
    };
    EXPECT_EQ(paintsAfterPassAt(10000), 1u);
    EXPECT_EQ(m_frame->m_pToolsPanelTab->GetDocument(), m_doc);  // handed over at this pass
    EXPECT_EQ(m_frame->GetTitle(), "WJEdit 2 - " + m_doc->GetUserReadableName());
    EXPECT_EQ(paintsAfterPassAt(17999), 0u);
    EXPECT_EQ(paintsAfterPassAt(18000), 1u);

    // The active view is refreshed on every pass.
    m_doc->m_nActiveViewport = 5;
    EXPECT_EQ(paintsAfterPassAt(18001), 1u);
    EXPECT_EQ(paintsAfterPassAt(18002), 1u);

    win32::SetClockForTests(SteppingClock);
    app->m_pMainFrame = nullptr;
    app->m_pActiveDoc = nullptr;
}

TEST_F(SingleViewTest, DocumentOwnsItsEngineAndFramesRenderThroughIt) {
    ASSERT_NE(m_doc->m_pEngine, nullptr);
    EXPECT_EQ(m_doc->m_pEngine->driverTable, m_fake.Table());
    ASSERT_NE(m_doc->m_pEngine->world, nullptr);
    EXPECT_EQ(m_doc->m_pEngine->world->driver, m_fake.Table());

    // A camera redrawn continuously is drawn by the engine inside the scene;
    // an engine that lost its table gets the document's back.
    m_doc->GetCamera(5)->redrawAlways = 1;
    m_doc->m_pEngine->driverTable = nullptr;
    Repaint();
    EXPECT_EQ(m_doc->m_pEngine->driverTable, m_fake.Table());
    const Names all = m_fake.CallNames();
    const auto begin = std::find(all.begin(), all.end(), "BeginScene");
    const auto end = std::find(begin, all.end(), "EndScene");
    ASSERT_NE(end, all.end());
    EXPECT_NE(std::find(begin, end, "ClearDefault"), end) << "the engine drew between BeginScene and EndScene";
}

TEST_F(SingleViewTest, OpeningAWorldProject) {
    TempDir dir;
    CWorldProject project;
    ASSERT_TRUE(project.SetProjectName("Track"));
    const std::string path = dir.Path() + "/Track.WLD";
    ASSERT_TRUE(project.SaveTo(path.c_str()));
    // With its environment file: a project opens without a word.
    ASSERT_EQ(CWorld().SaveWorldEnvironment((dir.Path() + "/Track.we").c_str()), 1);

    auto* opened = static_cast<CWJEditDoc*>(m_manager->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->m_pEngine->world, nullptr);
    EXPECT_EQ(opened->m_pEngine->world->worldState, 2);
    EXPECT_EQ(opened->GetTitle(), "Track.WLD");  // the path keeps its letter case
    EXPECT_EQ(opened->GetFilename(), path);
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 2u);
    EXPECT_EQ(m_frame->m_nLayout, 1);

    // An object file (letter case of its extension ignored) opens into a
    // new project of state 3.
    CWorld source;
    const std::string objects = dir.Path() + "/Block.WJO";
    ASSERT_NE(AddFlatGridObject(source, 2, 0.0f, 0.0f, 0.0f), nullptr);
    ASSERT_EQ(source.SaveTo(objects.c_str(), -2), 1);
    auto* single = static_cast<CWJEditDoc*>(m_manager->CreateDocument(objects, wxDOC_SILENT));
    ASSERT_NE(single, nullptr);
    ASSERT_NE(single->m_pEngine->world->project, nullptr);
    EXPECT_EQ(single->m_pEngine->world->project->m_state, CWorldProject::kStateSingleFile);
    EXPECT_EQ(single->m_pEngine->world->GetWJObjectNum(), 1);
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 3u);

    // Failures: a missing project, a bad object file.
    struct Case {
        const char* name;
        std::string path;
    };
    TempDir other;
    ASSERT_TRUE(other.Write("block.WJO", "WJ"));
    for (const Case& c : {Case{"missing", dir.Path() + "/none.wld"}, Case{"bad object file", other.File("block.WJO")}}) {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        EXPECT_EQ(m_manager->CreateDocument(c.path, wxDOC_SILENT), nullptr) << c.name;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Boxes()[0].text, "Cannot open \"" + c.path + "\".\nThe reason is in wjedit2.log.") << c.name;
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error") << c.name;
        EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageCount(), 3u) << c.name << ": no window opens";
    }
    EXPECT_EQ(CWJEditDoc::FileKindOf("/a/b.Wjo"), 2);
    EXPECT_EQ(CWJEditDoc::FileKindOf("/a/wjo.wld"), 1);
    EXPECT_EQ(CWJEditDoc::FileKindOf("wj"), 1);
}

TEST_F(SingleViewTest, DoubleClickPlacesTheSmallCursorAndPanesShowBothCursors) {
    auto click = [&](int x, int y, bool twice) {
        std::vector<wxEventType> types{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP};
        if (twice) types.insert(types.end(), {wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP});
        for (wxEventType type : types) {
            wxMouseEvent event(type);
            event.m_x = x;
            event.m_y = y;
            event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
            event.SetEventObject(m_view->GetCanvas());
            m_view->GetCanvas()->ProcessWindowEvent(event);
        }
    };
    CEngine& engine = *m_doc->m_pEngine;
    CCamera* camera = m_doc->GetCamera(5);
    struct Case {
        const char* name;
        int viewType;
        bool moves[3];
    };
    const Case cases[] = {
        {"front", 2, {true, true, false}},
        {"left", 3, {false, true, true}},
        {"top", 4, {true, false, true}},
        {"perspective", 1, {false, false, false}},
    };
    for (const Case& c : cases) {
        camera->SetViewType(c.viewType);
        engine.pickedWorldPoint.x = engine.pickedWorldPoint.y = engine.pickedWorldPoint.z = 777.0f;
        click(30, 40, true);
        CSpaceVertex expected;
        expected.x = expected.y = expected.z = 0.0f;
        camera->ScreenToWorld(30.0f, 40.0f, &expected);
        const float got[3] = {engine.pickedWorldPoint.x, engine.pickedWorldPoint.y, engine.pickedWorldPoint.z};
        const float want[3] = {expected.x, expected.y, expected.z};
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(got[axis], c.moves[axis] ? want[axis] : 777.0f) << c.name << " axis " << axis;
    }

    engine.mainCursor.x = 1.5f;
    engine.mainCursor.y = -2.0f;
    engine.mainCursor.z = 3.25f;
    engine.pickedWorldPoint.x = engine.pickedWorldPoint.y = engine.pickedWorldPoint.z = 0.5f;
    click(10, 10, false);
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(2), "Cursor: x=1.500  y=-2.000  z=3.250");
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(1), "Small Cursor: x=0.500  y=0.500  z=0.500");
}
