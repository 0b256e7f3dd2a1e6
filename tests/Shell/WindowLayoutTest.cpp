// Every window of the editor read as a user sees it on a 1280 x 800 screen:
// the docked panels (through the container, in the Dialogs Panel of a main
// frame of that size), the floating windows the main frame holds, and the
// modal dialogs with each of their tab pages. Per window: no two visible
// controls overlap (a group box may surround others), every control lies
// inside the window, every text fits its control, and the window fits the
// screen's work area. The status bar shows what the tools say whole, and on a
// maximised frame every window the editor opens by itself lies in the work
// area. The toolkit reports no critical message and no warning meanwhile (a
// control given a size it cannot be drawn in).
#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/2DModeller/CDlg2DPolygonEditorTools.h"
#include "WJEdit2/2DModeller/CDlgConvert2DTo3D.h"
#include "WJEdit2/2DModeller/CDlgGridOptions.h"
#include "WJEdit2/2DModeller/CDlgPolygonDivider.h"
#include "WJEdit2/2DModeller/CDlgPolygonExtrude.h"
#include "WJEdit2/2DModeller/CDlgSpriteGenerator.h"
#include "WJEdit2/2DModeller/CDlgTexturer.h"
#include "WJEdit2/Dialogs/CDlgAbout.h"
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Dialogs/CDlgCameraOptions.h"
#include "WJEdit2/Dialogs/CDlgChangingLighting.h"
#include "WJEdit2/Dialogs/CDlgEditOptions.h"
#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "WJEdit2/Dialogs/CDlgFastObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgFastSetOptions.h"
#include "WJEdit2/Dialogs/CDlgFillColor.h"
#include "WJEdit2/Dialogs/CDlgGlobalParticles.h"
#include "WJEdit2/Dialogs/CDlgGlobalScale.h"
#include "WJEdit2/Dialogs/CDlgLightProperties.h"
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"
#include "WJEdit2/Dialogs/CDlgMarkerProperties.h"
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgObjectManager.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgReDefineObjectsBlock.h"
#include "WJEdit2/Dialogs/CDlgReScalePaintTextures.h"
#include "WJEdit2/Dialogs/CDlgReSetPaintShadowMapTextureNames.h"
#include "WJEdit2/Dialogs/CDlgScaleUV.h"
#include "WJEdit2/Dialogs/CDlgSceneStatistics.h"
#include "WJEdit2/Dialogs/CDlgSelectObjectByName.h"
#include "WJEdit2/Dialogs/CDlgSetSelectedVertices.h"
#include "WJEdit2/Dialogs/CDlgShadowOptions.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturePathManager.h"
#include "WJEdit2/Dialogs/CDlgTexturePreview.h"
#include "WJEdit2/Dialogs/CDlgTexturing.h"
#include "WJEdit2/Dialogs/CDlgTireTraceWheelSpray.h"
#include "WJEdit2/Dialogs/CDlgToolConfigurationSet.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"
#include "WJEdit2/Shell/CDlgString.h"
#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "platform/ui/BitmapButton.h"
#include "platform/win32/InputCodes.h"
#include "platform/ui/FirstShowSize.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/ui/ToolkitDiagnostics.h"
#include "platform/ui/WorkArea.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// The screen the windows must fit: 1280 x 800, less what a window manager
// takes (the title bar of a window, a panel of the desktop).
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kTitleBar = 32;
// The width a title bar takes besides the title: its icon and its buttons.
constexpr int kTitleButtons = 100;
const wxRect kWorkArea(0, 0, kScreenWidth, kScreenHeight);

// The class of the window as the code names it.
std::string ClassOf(wxWindow* w) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : typeid(*w).name();
    std::free(name);
    return text;
}

std::string Describe(wxWindow* w) {
    std::ostringstream text;
    text << ClassOf(w) << " " << w->GetId();
    wxString label = w->GetLabel();
    if (!label.empty()) text << " \"" << label.utf8_string() << "\"";
    return text.str();
}

std::string Where(const wxRect& r, const wxRect& area) {
    std::ostringstream text;
    text << " (" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << " in " << area.x << ", " << area.y
         << ", " << area.width << " x " << area.height << ")";
    return text.str();
}

bool IsTopLevel(wxWindow* w) { return w->IsTopLevel(); }

// The controls a user sees in the window; a group box or a tab control may
// surround others and is no control of its own here.
void Collect(wxWindow* parent, std::vector<wxWindow*>& controls) {
    for (wxWindow* child : parent->GetChildren()) {
        if (IsTopLevel(child) || !child->IsShown()) continue;
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
            // Only the selected page is seen.
            if (wxWindow* page = book->GetCurrentPage()) Collect(page, controls);
            continue;
        }
        if (dynamic_cast<wxStaticBox*>(child) != nullptr) {
            Collect(child, controls);
            continue;
        }
        if (dynamic_cast<wxControl*>(child) != nullptr || child->GetChildren().empty()) {
            controls.push_back(child);
            continue;
        }
        Collect(child, controls);
    }
}

// Whether the control shows a text that must fit it.
bool ShowsText(wxWindow* w) {
    if (w->GetLabel().empty()) return false;
    return dynamic_cast<wxStaticText*>(w) != nullptr || dynamic_cast<wxButton*>(w) != nullptr ||
           dynamic_cast<wxCheckBox*>(w) != nullptr || dynamic_cast<wxRadioButton*>(w) != nullptr ||
           dynamic_cast<wxToggleButton*>(w) != nullptr;
}

// The size the control needs to show its text whole: its natural width (a
// push button's without the toolkit's default button width, which is no
// need of the text) and the height of the text.
wxSize TextNeeds(wxWindow* w) {
    wxSize width;
    if (auto* button = dynamic_cast<wxButton*>(w)) {
        auto* exact = new wxButton(button->GetParent(), wxID_ANY, button->GetLabel(), wxDefaultPosition,
                                   wxDefaultSize, wxBU_EXACTFIT);
        exact->SetFont(button->GetFont());
        width = exact->GetBestSize();
        exact->Destroy();
    } else {
        w->InvalidateBestSize();
        width = w->GetBestSize();
    }
    return wxSize(width.x, w->GetTextExtent(w->GetLabel()).y);
}

// The faults of the window's layout, one line each. area: the screen
// rectangle every control must lie in (the window's client area).
std::vector<std::string> LayoutFaults(wxWindow* window, const wxRect& area) {
    std::vector<std::string> faults;
    std::vector<wxWindow*> controls;
    Collect(window, controls);
    auto rectOf = [](wxWindow* w) { return w->GetScreenRect(); };
    for (wxWindow* w : controls) {
        const wxRect r = rectOf(w);
        if (!area.Contains(r))
            faults.push_back(Describe(w) + " lies outside the window" + Where(r, area));
        if (r.width <= 0 || r.height <= 0) faults.push_back(Describe(w) + " has no size");
        if (ShowsText(w)) {
            const wxSize best = TextNeeds(w);
            if (best.x > r.width || best.y > r.height) {
                std::ostringstream text;
                text << Describe(w) << " is " << r.width << " x " << r.height << ", its text needs " << best.x
                     << " x " << best.y;
                faults.push_back(text.str());
            }
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (rectOf(controls[i]).Intersects(rectOf(controls[j])))
                faults.push_back(Describe(controls[i]) + " overlaps " + Describe(controls[j]) +
                                 Where(rectOf(controls[i]), rectOf(controls[j])));
    return faults;
}

// The faults of a top-level window: its layout and its size on the screen.
std::vector<std::string> WindowFaults(wxTopLevelWindow* window) {
    const wxRect client(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    std::vector<std::string> faults = LayoutFaults(window, client);
    const wxSize size = window->GetSize();
    // The title bar shows the title whole beside its buttons.
    const int title = window->GetTextExtent(window->GetTitle()).x + kTitleButtons;
    if (!window->GetTitle().empty() && size.x < title) {
        std::ostringstream text;
        text << "the window is " << size.x << " wide, its title bar needs " << title;
        faults.push_back(text.str());
    }
    if (size.x > kWorkArea.width || size.y + kTitleBar > kWorkArea.height) {
        std::ostringstream text;
        text << "the window is " << size.x << " x " << size.y << " with its title bar " << kTitleBar
             << " high: larger than the work area";
        faults.push_back(text.str());
    }
    return faults;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

class WindowLayoutTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        m_diagnostics = std::make_unique<ui::ToolkitDiagnostics>(
            [this](const std::string& line) { m_messages.push_back(m_current + ": " + line); });
        ASSERT_TRUE(m_diagnostics->IsActive());
        ToolsPagesTest::SetUp();
        if (HasFatalFailure()) return;
        // The main frame as a window manager gives it on a 1280 x 800 screen.
        m_main->SetSize(0, 0, kScreenWidth, kScreenHeight - kTitleBar);
        ui::SizeBeforeFirstShow(*m_main);
        m_main->Show();
        PumpUntil([this] { return m_main->IsShownOnScreen(); });
        Settle();
    }
    void TearDown() override {
        ToolsPagesTest::TearDown();
        m_diagnostics.reset();
        EXPECT_TRUE(m_messages.empty()) << "the toolkit reported:" << Join(m_messages);
    }
    // The real panels of the editor.
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override { return RealPanel(parent, tool); }
    // The toolkit has placed and sized what was shown.
    static void Settle() {
        for (int i = 0; i < 5; ++i) PumpPending();
    }
    void Expect(const std::string& name, const std::vector<std::string>& faults) {
        EXPECT_TRUE(faults.empty()) << name << ":" << Join(faults);
    }
    // Each tab page of every notebook of the window in turn, then the first again.
    void ExpectEveryPage(const std::string& name, wxTopLevelWindow* window) {
        std::vector<wxBookCtrlBase*> books;
        std::function<void(wxWindow*)> find = [&](wxWindow* w) {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) books.push_back(book);
                if (!IsTopLevel(child)) find(child);
            }
        };
        find(window);
        Settle();
        Expect(name, WindowFaults(window));
        for (wxBookCtrlBase* book : books) {
            const int first = book->GetSelection();
            for (std::size_t page = 0; page < book->GetPageCount(); ++page) {
                if (static_cast<int>(page) == first) continue;
                book->SetSelection(page);
                Settle();
                Expect(name + " page \"" + book->GetPageText(page).utf8_string() + "\"", WindowFaults(window));
            }
            if (first >= 0) book->SetSelection(static_cast<std::size_t>(first));
        }
    }

    // Every floating window of the main frame, reached as the code reaches
    // each (each is made at its first use).
    void ReachFloatingWindows() const {
        const wxWindow* windows[] = {m_main->m_pInsertionManager, m_main->m_pTextureManager,
                                     m_main->m_pSceneCameraWnd,   m_main->m_pWaterManager,
                                     m_main->m_pSkyBoxSunManager, m_main->m_pMaterialManager,
                                     m_main->m_pTexCoordGenerator, m_main->m_p2DModeller,
                                     m_main->m_pWorldBlockManager, m_main->m_pObjectManager};
        for (const wxWindow* window : windows) EXPECT_NE(window, nullptr);
    }

    // A menu command of the fixture's document.
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        m_doc->ProcessEvent(command);
    }
    // The shown top-level windows of the frame and theirs.
    std::vector<wxTopLevelWindow*> ShownWindows() const {
        std::vector<wxTopLevelWindow*> shown;
        std::function<void(wxWindow*)> find = [&](wxWindow* owner) {
            for (wxWindow* child : owner->GetChildren())
                if (auto* top = dynamic_cast<wxTopLevelWindow*>(child)) {
                    if (top->IsShown()) shown.push_back(top);
                    find(top);
                }
        };
        find(m_main);
        return shown;
    }

    std::unique_ptr<ui::ToolkitDiagnostics> m_diagnostics;
    std::vector<std::string> m_messages;
    std::string m_current = "the main frame";
};

TEST_F(WindowLayoutTest, EveryDockedPanelFitsAndScrollsInThePanelArea) {
    wxWindow* area = m_container->GetPlaceholder();
    auto* scrolled = dynamic_cast<wxScrolled<wxPanel>*>(area);
    for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools) {
        m_current = entry.className;
        wxWindow* panel = m_container->GetPanelWindow(entry.tool);
        ASSERT_NE(panel, nullptr) << entry.className;
        m_container->ShowPanel(entry.tool, 1);
        Settle();
        const wxRect whole = panel->GetScreenRect();
        std::vector<std::string> faults = LayoutFaults(panel, whole);
        const wxRect shown(area->GetScreenPosition(), area->GetClientSize());
        if (whole.width > shown.width) faults.push_back("the panel is wider than the panel area" + Where(whole, shown));
        // A panel taller than its area can be scrolled whole into view, a
        // line of controls per wheel notch, and shows a scroll bar.
        if (whole.height > shown.height) {
            int unitX = 0;
            int unitY = 0;
            if (scrolled != nullptr) scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            if (scrolled == nullptr || !scrolled->IsScrollbarShown(wxVERTICAL))
                faults.push_back("taller than the panel area without a scroll bar");
            if (scrolled != nullptr && scrolled->GetVirtualSize().y < whole.height)
                faults.push_back("taller than what the panel area scrolls over");
            if (unitY < area->ConvertDialogToPixels(wxSize(0, 10)).y)
                faults.push_back("a wheel notch scrolls less than a line of controls");
            if (scrolled != nullptr) {
                scrolled->Scroll(0, 0);
                const int before = panel->GetScreenPosition().y;
                wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
                wheel.m_wheelRotation = -120;
                wheel.m_wheelDelta = 120;
                wheel.m_linesPerAction = 3;
                wheel.SetEventObject(area);
                area->ProcessWindowEvent(wheel);
                Settle();
                const int moved = before - panel->GetScreenPosition().y;
                if (moved != unitY) {
                    std::ostringstream text;
                    text << "a wheel notch scrolls " << moved << " pixels, not a line of " << unitY;
                    faults.push_back(text.str());
                }
                scrolled->Scroll(0, 0);
            }
        }
        Expect(entry.className, faults);
        m_container->HideAllPanelsExcept(0);
    }
}

TEST_F(WindowLayoutTest, EveryFloatingWindowFitsTheScreen) {
    // The frame's windows and theirs (the 2D modeller's tool windows).
    ReachFloatingWindows();
    std::vector<wxTopLevelWindow*> windows;
    std::function<void(wxWindow*)> find = [&](wxWindow* owner) {
        for (wxWindow* child : owner->GetChildren())
            if (auto* top = dynamic_cast<wxTopLevelWindow*>(child)) {
                windows.push_back(top);
                find(top);
            }
    };
    find(m_main);
    ASSERT_GE(windows.size(), 11u);
    for (wxTopLevelWindow* window : windows) {
        const std::string name = ClassOf(window) + " \"" +
                                 window->GetTitle().utf8_string() + "\"";
        m_current = name;
        if (auto* tool = dynamic_cast<CToolPanelProtocol*>(window)) tool->ShowFloating(true);
        else window->Show();
        PumpUntil([window] { return window->IsShownOnScreen(); });
        ExpectEveryPage(name, window);
        if (auto* tool = dynamic_cast<CToolPanelProtocol*>(window)) tool->ShowFloating(false);
        else window->Hide();
        Settle();
    }
}

// The 2D modeller's palettes open over the top right corner of its drawing
// area, one below the other: never over the modeller's menu, tool bar or
// tools panel, nor over each other; one the user moved opens again where he
// left it.
TEST_F(WindowLayoutTest, TheModellersPalettesOpenOverItsDrawingAreaApart) {
    CDlg2DModeller* modeller = m_main->m_p2DModeller;
    ASSERT_NE(modeller, nullptr);
    m_current = "the 2D modeller";
    modeller->Show();
    ASSERT_TRUE(PumpUntil([modeller] { return modeller->IsShownOnScreen(); }));
    Settle();
    CDlg2DPolygonEditorTools* tools = modeller->GetPolygonEditorTools();
    ASSERT_NE(tools, nullptr);
    modeller->OnToolsPolygonedittools();
    tools->OnButton(CDlg2DPolygonEditorTools::IDC_DIVIDE);
    modeller->OnToolsTexturing();
    const std::pair<const char*, wxTopLevelWindow*> palettes[] = {
        {"the polygon editor tools", tools}, {"the divider", tools->GetDivider()}, {"the texturer", modeller->GetTexturer()}};
    for (const auto& [name, palette] : palettes)
        EXPECT_TRUE(PumpUntil([palette] { return palette->IsShownOnScreen(); })) << name;
    Settle();
    const wxRect area = modeller->GetDrawingArea()->GetScreenRect();
    for (std::size_t i = 0; i < std::size(palettes); ++i) {
        const auto& [name, palette] = palettes[i];
        const wxRect r = palette->GetScreenRect();
        EXPECT_TRUE(r.y >= area.y && r.x >= area.x && r.GetRight() <= area.GetRight())
            << name << " lies outside the drawing area's columns or above it" << Where(r, area);
        EXPECT_TRUE(kWorkArea.Contains(r)) << name << Where(r, kWorkArea);
        for (std::size_t j = i + 1; j < std::size(palettes); ++j)
            EXPECT_FALSE(r.Intersects(palettes[j].second->GetScreenRect())) << name << " covers " << palettes[j].first << Where(r, palettes[j].second->GetScreenRect());
    }
    wxTopLevelWindow* divider = tools->GetDivider();
    const wxPoint left(area.x + 10, area.y + 10);
    divider->Move(left);
    ASSERT_TRUE(PumpUntil([divider, left] { return divider->GetPosition() == left; }));
    tools->OnButton(CDlg2DPolygonEditorTools::IDC_DIVIDE);
    tools->OnButton(CDlg2DPolygonEditorTools::IDC_DIVIDE);
    ASSERT_TRUE(PumpUntil([divider] { return divider->IsShownOnScreen(); }));
    Settle();
    EXPECT_EQ(divider->GetPosition(), left);
    for (const auto& [name, palette] : palettes) palette->Hide();
    modeller->Hide();
    Settle();
}

// The texture coordinate generator opens over the views' top right corner,
// not where the window manager puts it (over the frame's menu and panels).
TEST_F(WindowLayoutTest, TheTextureCoordinateGeneratorOpensOverTheViews) {
    CDlgGenerateTextureCoordinate* generator = m_main->m_pTexCoordGenerator;
    ASSERT_NE(generator, nullptr);
    m_current = "the texture coordinate generator";
    generator->ShowFloating(true);
    ASSERT_TRUE(PumpUntil([generator] { return generator->IsShownOnScreen(); }));
    Settle();
    const wxRect views = m_main->GetDocumentNotebook()->GetScreenRect();
    const wxRect r = generator->GetScreenRect();
    EXPECT_TRUE(r.y >= views.y && r.x >= views.x && r.GetRight() <= views.GetRight()) << Where(r, views);
    generator->ShowFloating(false);
    Settle();
}

// A modal dialog of the editor: its name and how to make it (over the
// document of the fixture where it needs one).
struct ModalWindow {
    const char* name;
    std::function<std::unique_ptr<ui::Dialog>(wxWindow* parent, CWJEditDoc* doc)> make;
};

template <class T>
std::function<std::unique_ptr<ui::Dialog>(wxWindow*, CWJEditDoc*)> Plain() {
    return [](wxWindow* parent, CWJEditDoc*) { return std::unique_ptr<ui::Dialog>(new T(parent)); };
}

TEST_F(WindowLayoutTest, EveryModalDialogAndItsPagesFitTheScreen) {
    const ModalWindow dialogs[] = {
        {"CDlgAbout", Plain<CDlgAbout>()},
        {"CDlgCameraOptions", Plain<CDlgCameraOptions>()},
        {"CDlgChangingLighting", Plain<CDlgChangingLighting>()},
        {"CDlgEditOptions",
         [](wxWindow*, CWJEditDoc* doc) {
             return std::unique_ptr<ui::Dialog>(new CDlgEditOptions(wxPoint(100, 100), doc));
         }},
        {"CDlgExportSceneOptions", Plain<CDlgExportSceneOptions>()},
        {"CDlgFastObjectProperties", Plain<CDlgFastObjectProperties>()},
        {"CDlgFastSetOptions", Plain<CDlgFastSetOptions>()},
        {"CDlgFillColor", Plain<CDlgFillColor>()},
        {"CDlgGlobalParticles", Plain<CDlgGlobalParticles>()},
        {"CDlgGlobalScale", Plain<CDlgGlobalScale>()},
        {"CDlgLightProperties",
         [](wxWindow* parent, CWJEditDoc* doc) {
             auto dialog = std::make_unique<CDlgLightProperties>(parent);
             dialog->SetDocument(doc);
             dialog->SetLight(doc->m_pEngine->world->CreateNewLight());
             return std::unique_ptr<ui::Dialog>(std::move(dialog));
         }},
        {"CDlgMarkerProperties", Plain<CDlgMarkerProperties>()},
        {"CDlgNewBaseWorld", Plain<CDlgNewBaseWorld>()},
        {"CDlgObjectProperties",
         [](wxWindow* parent, CWJEditDoc* doc) {
             auto dialog = std::make_unique<CDlgObjectProperties>(parent);
             dialog->m_pDoc = doc;
             dialog->m_pObject = AddThreePatchObject(*doc->m_pEngine->world);
             return std::unique_ptr<ui::Dialog>(std::move(dialog));
         }},
        {"CDlgReDefineObjectsBlock", Plain<CDlgReDefineObjectsBlock>()},
        {"CDlgReScalePaintTextures", Plain<CDlgReScalePaintTextures>()},
        {"CDlgReSetPaintShadowMapTextureNames", Plain<CDlgReSetPaintShadowMapTextureNames>()},
        {"CDlgScaleUV", Plain<CDlgScaleUV>()},
        {"CDlgSceneStatistics", Plain<CDlgSceneStatistics>()},
        {"CDlgSelectObjectByName", Plain<CDlgSelectObjectByName>()},
        {"CDlgSetSelectedVertices", Plain<CDlgSetSelectedVertices>()},
        {"CDlgShadowOptions", Plain<CDlgShadowOptions>()},
        {"CDlgString", Plain<CDlgString>()},
        {"CDlgTexturePathManager", Plain<CDlgTexturePathManager>()},
        {"CDlgTexturePreview", Plain<CDlgTexturePreview>()},
        {"CDlgTexturing", Plain<CDlgTexturing>()},
        {"CDlgTireTraceWheelSpray", Plain<CDlgTireTraceWheelSpray>()},
        {"CDlgToolConfigurationSet", Plain<CDlgToolConfigurationSet>()},
        {"CDlgWorldLightEnvironment", Plain<CDlgWorldLightEnvironment>()},
        {"CDlgConvert2DTo3D", Plain<CDlgConvert2DTo3D>()},
        {"CDlgGridOptions", Plain<CDlgGridOptions>()},
        {"CDlgPolygonDivider", Plain<CDlgPolygonDivider>()},
        {"CDlgPolygonExtrude", Plain<CDlgPolygonExtrude>()},
        {"CDlgSpriteGenerator", Plain<CDlgSpriteGenerator>()},
        {"CDlgTexturer", Plain<CDlgTexturer>()},
    };
    for (const ModalWindow& row : dialogs) {
        m_current = row.name;
        std::unique_ptr<ui::Dialog> dialog = row.make(m_main, m_doc.get());
        ModalDriver modal;
        bool ran = false;
        modal.RunInNextModal([&](wxDialog& shown) {
            ran = true;
            PumpUntil([&shown] { return shown.IsShownOnScreen(); });
            ExpectEveryPage(row.name, &shown);
            shown.EndModal(wxID_CANCEL);
        });
        dialog->DoModal();
        EXPECT_TRUE(ran) << row.name << " did not open";
        dialog.reset();
        Settle();
    }
}

}  // namespace

namespace {

// The status bar of the frame at the screen's width: "Ready" and the
// coordinate panes' texts for points up to 9,999.999 either side of 0 are
// shown whole.
TEST_F(WindowLayoutTest, StatusPanesShowTheirTextsWhole) {
    wxStatusBar* bar = m_main->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const char* const texts[] = {"Ready", "Small Cursor: x=-9999.999  y=-9999.999  z=-9999.999",
                                 "Cursor: x=-9999.999  y=-9999.999  z=-9999.999",
                                 "Front: x=-9999.999  y=-9999.999  z=-9999.999", "CAP", "NUM", "SCRL"};
    ASSERT_EQ(bar->GetFieldsCount(), 7);
    for (int pane = 0; pane < 7; ++pane) {
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(pane, field));
        EXPECT_GE(field.width, bar->GetTextExtent(texts[pane]).x + 4) << "pane " << pane << " \"" << texts[pane] << "\"";
    }
}

// What the tools write on the status bar's message pane (pane 0) about a
// press is read whole on a frame filling a 1280 x 800 screen, while the
// cursors' panes show their widest texts whole beside it: the Texture
// Brush's and the Line panel's messages, made by presses in the views.
TEST_F(WindowLayoutTest, TheMessagePaneShowsWhatTheToolsSayWhole) {
    wxStatusBar* bar = m_main->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const char* const widest[] = {"Small Cursor: x=-99999.999  y=-99999.999  z=-99999.999",
                                  "Cursor: x=-99999.999  y=-99999.999  z=-99999.999",
                                  "Front: x=-99999.999  y=-99999.999  z=-99999.999", "CAP", "NUM", "SCRL"};
    const wxRect inside(wxPoint(0, 0), bar->GetClientSize());
    auto expectWhole = [&](const std::string& what) {
        const wxString said = bar->GetStatusText(0);
        EXPECT_NE(said, "Ready") << what << " said nothing";
        // The mouse moves on: the views write the cursors.
        for (int pane = 1; pane < 7; ++pane) m_main->SetStatusText(pane, widest[pane - 1]);
        bar->Refresh();
        bar->Update();
        PumpPending();
        for (int pane = 0; pane < 7; ++pane) {
            wxRect field;
            ASSERT_TRUE(bar->GetFieldRect(pane, field));
            const wxString text = bar->GetStatusText(pane);
            EXPECT_GE(field.width, bar->GetTextExtent(text).x + 4)
                << what << ", pane " << pane << ": \"" << text.utf8_string() << "\"";
            EXPECT_GE(field.height, bar->GetTextExtent(text).y) << what << ", pane " << pane;
            EXPECT_FALSE(bar->GetField(pane).IsEllipsized()) << what << ", pane " << pane;
            EXPECT_TRUE(inside.Contains(field)) << what << ", pane " << pane << Where(field, inside);
            for (int other = 0; other < pane; ++other) {
                wxRect before;
                bar->GetFieldRect(other, before);
                EXPECT_FALSE(field.Intersects(before)) << "pane " << pane << " overlaps pane " << other;
            }
        }
    };
    auto press = [](wxWindow* panel, int control) {
        auto* button = dynamic_cast<ui::BitmapButton*>(panel->FindWindow(control));
        ASSERT_NE(button, nullptr) << control;
        wxCommandEvent click(wxEVT_BUTTON, control);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    };

    // The Texture Brush started without a material, then with the shipped
    // "Meadow", of type normal: a press in the Top view paints nothing.
    CTextureMaterial* meadow = m_engine->world->CreateNewTextureMaterial();
    ASSERT_NE(meadow, nullptr);
    meadow->SetName("Meadow");
    meadow->m_type = CTextureMaterial::kNormal;
    m_container->ShowPanel(40, 1);
    wxWindow* brush = m_container->GetPanelWindow(40);
    ASSERT_NE(brush, nullptr);
    press(brush, CDlgAdditionalEditTextureBrush::kStart);
    ViewPress(win32::MK_LBUTTON, 400, 300);
    ViewRelease(0, 400, 300);
    expectWhole("the Texture Brush without a material");
    auto* list = dynamic_cast<wxListBox*>(brush->FindWindow(1234));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1u);
    SelectRows(list, {0});
    ViewPress(win32::MK_LBUTTON, 400, 300);
    ViewRelease(0, 400, 300);
    EXPECT_NE(bar->GetStatusText(0).Find("Meadow"), wxNOT_FOUND);
    expectWhole("the Texture Brush with \"Meadow\"");
    m_container->HideAllPanelsExcept(0);

    // The Line panel creating "On Space": a press in the perspective view.
    m_container->ShowPanel(1, 1);
    wxWindow* line = m_container->GetPanelWindow(1);
    ASSERT_NE(line, nullptr);
    press(line, CDlgLine::kCreate);
    ASSERT_EQ(m_doc->GetCamera(4)->GetViewType(), CCamera::kPerspective);
    m_doc->m_nActiveViewport = 4;
    ViewPress(win32::MK_LBUTTON, 100, 100);
    ViewRelease(0, 100, 100);
    expectWhole("the Line panel");
    m_container->HideAllPanelsExcept(0);
}

// The frame maximised on a 1280 x 800 screen: every window the editor opens
// by itself, through the commands that open them, lies in the screen's work
// area with the title bar a window manager gives it.
TEST_F(WindowLayoutTest, EveryWindowTheEditorOpensLiesInTheWorkAreaOfAMaximisedFrame) {
    struct Pin {
        Pin() { ui::PinWorkArea(kWorkArea); }
        ~Pin() { ui::PinWorkArea(wxRect()); }
    } pin;
    // Maximised: the frame and its title bar over the whole work area.
    m_main->SetSize(kWorkArea.x, kWorkArea.y + kTitleBar, kWorkArea.width, kWorkArea.height - kTitleBar);
    Settle();
    m_current = "the windows the editor opens";
    const struct {
        const char* what;
        std::function<void()> open;
    } commands[] = {
        {"Tools > Texture Manager", [&] { Command(ID_TOOLS_TEXTURE_MANAGER); }},
        {"Tools > Object Insertion", [&] { Command(ID_TOOLS_OBJECT_INSERTION); }},
        {"Tools > Generate Texture Coordinates", [&] { Command(ID_TOOLS_GENERATE_TEX_COORDS); }},
        {"Tools > 2D Modeller", [&] { Command(ID_TOOLS_2D_MODELLER); }},
        {"World > Block Manager", [&] { Command(ID_WORLD_BLOCK_MANAGER); }},
        {"World > SkyBox/Sun", [&] { Command(ID_WORLD_SKYBOX_SUN); }},
        {"World > Object Manager", [&] { Command(ID_WORLD_OBJECT_MANAGER); }},
        {"Materials > Manager", [&] { Command(ID_MATERIALS_MANAGER); }},
        {"Materials > Water", [&] { Command(ID_MATERIALS_WATER); }},
        {"the scene camera window", [&] { m_container->ShowPanel(66, 1); }},
        {"the progress window", [] { ShowProgress(1); }},
    };
    for (const auto& command : commands) {
        std::vector<wxTopLevelWindow*> before = ShownWindows();
        command.open();
        Settle();
        std::vector<wxTopLevelWindow*> opened;
        for (wxTopLevelWindow* window : ShownWindows())
            if (std::find(before.begin(), before.end(), window) == before.end()) opened.push_back(window);
        EXPECT_FALSE(opened.empty()) << command.what << " opened no window";
        for (wxTopLevelWindow* window : opened) {
            // Placed by its outer top left corner; without a window manager
            // the title bar is not drawn but is counted.
            wxSize outer = window->GetSize();
            if (outer == window->GetClientSize()) outer.y += kTitleBar;
            const wxRect r(window->GetPosition(), outer);
            EXPECT_TRUE(kWorkArea.Contains(r)) << command.what << ": " << ClassOf(window) << " \""
                                               << window->GetTitle().utf8_string() << "\"" << Where(r, kWorkArea);
        }
    }
    ShowProgress(0);
    m_container->HideAllPanelsExcept(0);
    for (wxTopLevelWindow* window : ShownWindows()) window->Hide();
    Settle();
}

}  // namespace
