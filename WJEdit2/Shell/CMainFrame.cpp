#include "WJEdit2/Shell/CMainFrame.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"
#include "WJEdit2/Dialogs/CDlgObjectManager.h"
#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEdit2/Shell/ResourcePictures.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FirstShowSize.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageStatusBar.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/PaintNow.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/ui/KeyTarget.h"
#include "platform/ui/ScrolledArea.h"
#include "platform/ui/WorkArea.h"
#include "platform/win32/MessageBox.h"

#include <string>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/settings.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::function<CToolPanelContainer::Panel(wxWindow*, int)>& PanelFactory() {
    static std::function<CToolPanelContainer::Panel(wxWindow*, int)> factory;
    return factory;
}

constexpr const char* kSettingsGroup = "Settings";
constexpr int kStatusPanes = 7;
// Room around a pane's text: the pane's border and the toolkit's padding.
constexpr int kStatusPaneMargin = 8;
// The height of a line of controls in a docked panel, in dialog units.
constexpr int kPanelLineUnits = 12;
constexpr int kRecentFiles = 4;
// The Selection panel's tool number (the Common page's "select object").
constexpr int kSelectionTool = 51;
constexpr const char* kRecentGroup = "Recent File List";
constexpr const char* kPlacementGroup = "Main Window";

// The frame's placement values in the options store; false when one is
// missing or is no number.
bool ReadPlacement(const char* name, int& value) {
    std::string text;
    if (!ui::OptionsStore::Read(kPlacementGroup, name, text)) return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

void WritePlacement(const char* name, int value) {
    ui::OptionsStore::Write(kPlacementGroup, name, std::to_string(value));
}

// A step of making the frame's parts that failed, in the function making
// them: the log line, the place, and stderr.
void ReportCreateFailure(const char* step, const char* file, int line, const char* caller = "OnCreate()") {
    char text[256];
    std::snprintf(text, sizeof text, "Error: CMainFrame :: %s %s", caller, step);
    LogLine(text);
    LogPlace(file, line);
    std::fprintf(stderr, "%s (%s Line: %d)\n", text, file, line);
}

#define WJ_CREATE_STEP(ok, step)                             \
    do {                                                     \
        if (!(ok)) {                                         \
            ReportCreateFailure(step, __FILE__, __LINE__);   \
            return -1;                                       \
        }                                                    \
    } while (false)

bool IsEnterableFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Every floating window's pointer emptied (kFloatingWindows below).
void ForgetFloatingWindows(CMainFrame& frame);

}  // namespace

CMainFrame::CMainFrame(wxDocManager* pManager)
    : wxDocParentFrame(pManager, nullptr, wxID_ANY, "WJEdit 2", wxDefaultPosition, wxSize(1024, 768),
                       wxDEFAULT_FRAME_STYLE | wxMAXIMIZE) {}

CMainFrame::~CMainFrame() {
    // No floating window is made for a frame that is going.
    m_bGoing = true;
    // The application's idle pass and key filter stop reaching this window.
    if (auto* app = dynamic_cast<CWJEditApp*>(wxTheApp); app != nullptr && app->m_pMainFrame == this)
        app->m_pMainFrame = nullptr;
    UnloadRenderDriver();
    // The engine's services must not reach a window that is going.
    InstallShellServices(nullptr);
    g_pProgressWnd = nullptr;
    delete m_pViewInputRouter;
    m_pViewInputRouter = nullptr;
    delete m_pToolPanelContainer;
    m_pToolPanelContainer = nullptr;
    // The floating windows are children of the frame: destroyed with it; the
    // pointers go now so that nobody reaches them meanwhile.
    ForgetFloatingWindows(*this);
    m_pProgressWnd = nullptr;
    m_pToolsPanelTab = nullptr;
    m_auiManager.UnInit();
    // The menu bar that is not attached is ours to delete.
    if (GetMenuBar() != m_pMenu128) delete m_pMenu128;
    if (GetMenuBar() != m_pMenu129) delete m_pMenu129;
}

int CMainFrame::OnCreate() {
    m_auiManager.SetManagedWindow(this);
    BuildMenus();
    // Keys let go while another window had the focus must not stay down.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (!event.GetActive()) {
            if (CWJEditDoc* doc = GetActiveDocument()) doc->m_bShiftDown = doc->m_bCtrlDown = false;
        }
        event.Skip();
    });
    // The normal place follows the user's moves and resizes; the placement
    // is stored when the frame closes, whether or not the close goes on.
    m_normalRect = GetRect();
    auto keepNormalRect = [this](wxEvent& event) {
        if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen()) m_normalRect = GetRect();
        event.Skip();
    };
    Bind(wxEVT_SIZE, keepNormalRect);
    Bind(wxEVT_MOVE, keepNormalRect);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        SavePlacement();
        event.Skip();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || m_placeOnShow.IsEmpty()) return;
        const wxRect place = m_placeOnShow;
        m_placeOnShow = wxRect();
        CallAfter([this, place] {
            // The toolkit skips a move or a size it believes the frame has,
            // which the window manager may have changed: off and back.
            SetSize(place.x + 1, place.y, place.width - 1, place.height);
            SetSize(place);
            if (m_bMaximiseOnShow) Maximize(true);
        });
    });
    WJ_CREATE_STEP(CreateStatusBarPanes(), "status bar");
    WJ_CREATE_STEP(CreateToolsPanel(), "Tools Panel");
    WJ_CREATE_STEP(CreateDialogsPanel(), "Dialogs Panel");
    WJ_CREATE_STEP(CreateViewInputRouter(), "view input router");
    WJ_CREATE_STEP(CreateProgressWindow(), "floating windows");

    m_pNotebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                        wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
    m_auiManager.AddPane(m_pToolsPanelBar, wxAuiPaneInfo()
                                               .Name("Tools Panel")
                                               .Caption("Tools Panel")
                                               .Top()
                                               .MinSize(m_pToolsPanelBar->GetMinSize())
                                               .BestSize(m_pToolsPanelBar->GetMinSize())
                                               .TopDockable(true)
                                               .BottomDockable(false)
                                               .LeftDockable(false)
                                               .RightDockable(false)
                                               .Floatable(true)
                                               .CloseButton(false));
    m_auiManager.AddPane(m_pDialogsPanelBar, wxAuiPaneInfo()
                                                 .Name("Dialogs Panel")
                                                 .Caption("Dialogs Panel")
                                                 .Left()
                                                 .MinSize(wxSize(m_pDialogsPanelBar->GetMinSize().x, -1))
                                                 .BestSize(m_pDialogsPanelBar->GetMinSize())
                                                 .LeftDockable(true)
                                                 .RightDockable(true)
                                                 .TopDockable(false)
                                                 .BottomDockable(false)
                                                 .Floatable(true)
                                                 .CloseButton(false));
    m_auiManager.AddPane(m_pNotebook, wxAuiPaneInfo().Name("Documents").CenterPane().PaneBorder(false));
    // A tab's close button is File > Close of its document.
    m_pNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this](wxAuiNotebookEvent& event) {
        event.Veto();
        auto* page = dynamic_cast<CChildFrame*>(m_pNotebook->GetPage(event.GetSelection()));
        if (page != nullptr && page->GetDocument() != nullptr && page->GetDocument()->GetDocumentManager() != nullptr)
            page->GetDocument()->GetDocumentManager()->CloseDocument(page->GetDocument());
    });
    m_auiManager.Update();

    std::snprintf(m_szStartFolder, sizeof m_szStartFolder, "%s", StartDirectory);
    LoadRenderDriver();
    return 0;
}

void CMainFrame::RestorePlacement() {
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect work = wxDisplay(display != wxNOT_FOUND ? display : 0).GetClientArea();
    int x = 0, y = 0, width = 0, height = 0, maximised = 1;
    const bool stored = ReadPlacement("x", x) && ReadPlacement("y", y) && ReadPlacement("w", width) &&
                        ReadPlacement("h", height) && width > 0 && height > 0;
    const wxRect rect(x, y, width, height);
    const int on = stored ? wxDisplay::GetFromPoint(rect.GetTopLeft() + wxPoint(std::min(width, 40) / 2, 8))
                          : wxNOT_FOUND;
    if (on != wxNOT_FOUND) {
        // Within the work area of the screen it lies on.
        const wxRect area = wxDisplay(on).GetClientArea();
        wxRect placed = rect;
        placed.SetSize(wxSize(std::min(width, area.width), std::min(height, area.height)));
        placed.SetPosition(wxPoint(std::clamp(rect.x, area.x, area.GetRight() - placed.width + 1),
                                   std::clamp(rect.y, area.y, area.GetBottom() - placed.height + 1)));
        SetSize(placed);
        m_normalRect = placed;
        ReadPlacement("maximized", maximised);
    } else {
        // A window manager that does not maximise still leaves the frame
        // over the whole work area.
        SetSize(work);
        m_normalRect = work;
    }
    // Shown at its normal place and size first, then maximised: a window
    // manager that puts a new window where its own rule says gets the place
    // again once the frame is shown.
    Maximize(false);
    m_bMaximiseOnShow = maximised != 0;
    m_placeOnShow = m_normalRect;
    // Drawn at that size from the start, whatever menu bar it has by then.
    ui::SizeBeforeFirstShow(*this);
}

void CMainFrame::SavePlacement() {
    if (!ui::OptionsStore::GroupExists(kPlacementGroup)) ui::OptionsStore::CreateGroup(kPlacementGroup);
    if (!IsMaximized() && !IsIconized() && !IsFullScreen()) m_normalRect = GetRect();
    WritePlacement("x", m_normalRect.x);
    WritePlacement("y", m_normalRect.y);
    WritePlacement("w", m_normalRect.width);
    WritePlacement("h", m_normalRect.height);
    WritePlacement("maximized", IsMaximized() ? 1 : 0);
    ui::OptionsStore::Save();
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) {
    auto* bar = new ui::MessageStatusBar(this, id, style);
    bar->SetName(name);
    bar->SetFieldsCount(number);
    return bar;
}

bool CMainFrame::CreateStatusBarPanes() {
    wxStatusBar* bar = CreateStatusBar(kStatusPanes, wxSTB_DEFAULT_STYLE, wxID_ANY);
    if (bar == nullptr) return false;
    // Each pane as wide as its longest text: the cursors and the point under
    // the mouse at three decimals for coordinates up to 99,999.999 either
    // side of 0, and the lock indicators. Together they leave a bar of one
    // row too little room for what the tools write on the message pane, so
    // that pane has a row of its own.
    const char* const longest[kStatusPanes] = {
        nullptr,
        "Small Cursor: x=-99999.999  y=-99999.999  z=-99999.999",
        "Cursor: x=-99999.999  y=-99999.999  z=-99999.999",
        "Front: x=-99999.999  y=-99999.999  z=-99999.999",
        "CAP",
        "NUM",
        "SCRL"};
    int widths[kStatusPanes] = {-1};
    for (int pane = 1; pane < kStatusPanes; ++pane)
        widths[pane] = bar->GetTextExtent(longest[pane]).x + kStatusPaneMargin;
    bar->SetStatusWidths(kStatusPanes, widths);
    bar->SetStatusText("Ready", 0);
    return true;
}

bool CMainFrame::CreateToolsPanel() {
    auto* bar = new wxPanel(this, IDD_TOOLS_PANEL);
    bar->SetName("Tools Panel");
    m_pToolsPanelTab = new CToolsPanelTabCtrl(bar);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pToolsPanelTab, 1, wxEXPAND);
    bar->SetSizer(sizer);
    bar->SetMinSize(bar->ConvertDialogToPixels(wxSize(373, 75)));
    m_pToolsPanelBar = bar;
    m_pToolsPanelTab->InsertTabs();
    return true;
}

bool CMainFrame::CreateDialogsPanel() {
    auto* bar = new wxPanel(this, IDD_DIALOGS_PANEL);
    bar->SetName("Dialogs Panel");
    // The tool panels' area scrolls where the bar is shorter than it; the
    // editing-options strip keeps its place below it, always in view.
    const wxSize full = bar->ConvertDialogToPixels(wxSize(155, 327));
    auto* area = new ui::ScrolledArea(bar, IDC_PANEL_AREA);
    area->SetVirtualSize(full);
    // A wheel notch scrolls by one line of controls: a field and the gap
    // below it.
    const int line = bar->ConvertDialogToPixels(wxSize(0, kPanelLineUnits)).y;
    area->SetScrollRate(line, line);
    area->SetMinSize(wxSize(full.x, bar->ConvertDialogToPixels(wxSize(0, 40)).y));
    auto* strip = new wxPanel(bar, IDC_STRIP_AREA, wxDefaultPosition, bar->ConvertDialogToPixels(wxSize(155, 40)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxSize margin = bar->ConvertDialogToPixels(wxSize(7, 2));
    sizer->Add(area, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin.x);
    sizer->Add(strip, 0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, margin.x);
    bar->SetSizerAndFit(sizer);
    m_pDialogsPanelBar = bar;
    m_pToolPanelContainer = new CToolPanelContainer(area, strip);
    // The table's panels are made when first reached; panels of a given
    // factory, whose maker follows them from their start, are made at once.
    if (PanelFactory()) m_pToolPanelContainer->SetPanelFactory(PanelFactory());
    else m_pToolPanelContainer->MakePanelsWhenReached([this](wxWindow&) { FitPanelArea(); });
    // The floating tool windows, too, when the container first reaches one.
    m_pToolPanelContainer->SetFloatingWindowMaker(
        [this](int tool) {
            switch (tool) {
                case 64: m_pInsertionManager.Get(); break;
                case 65: m_pTexCoordGenerator.Get(); break;
                case 66: m_pSceneCameraWnd.Get(); break;
                default: break;
            }
        },
        [this](int tool) {
            switch (tool) {
                case 64: return m_pInsertionManager.Pending();
                case 65: return m_pTexCoordGenerator.Pending();
                case 66: return m_pSceneCameraWnd.Pending();
                default: return false;
            }
        });
    m_pToolPanelContainer->CreatePanels();
    FitPanelArea();
    return true;
}

void CMainFrame::FitPanelArea() {
    wxWindow* bar = m_pDialogsPanelBar;
    wxWindow* area = m_pToolPanelContainer != nullptr ? m_pToolPanelContainer->GetPlaceholder() : nullptr;
    if (bar == nullptr || area == nullptr) return;
    // Every panel can be scrolled into view whole. The widest is known before
    // the panels are made, so their coming moves nothing on the screen.
    wxSize content = bar->ConvertDialogToPixels(wxSize(std::max(155, CToolPanelContainer::kWidestPanelUnits), 327));
    for (wxWindow* panel : area->GetChildren()) content.IncTo(panel->GetSize());
    area->SetVirtualSize(content);
    // As wide as the widest panel beside the scroll bar.
    const int width = content.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, area);
    if (width == area->GetMinSize().x) return;
    area->SetMinSize(wxSize(width, area->GetMinSize().y));
    bar->GetSizer()->SetSizeHints(bar);
    wxAuiPaneInfo& pane = m_auiManager.GetPane(bar);
    if (!pane.IsOk()) return;
    pane.MinSize(wxSize(bar->GetMinSize().x, -1)).BestSize(bar->GetMinSize());
    m_auiManager.Update();
}

bool CMainFrame::CreateViewInputRouter() {
    m_pViewInputRouter = new CViewInputRouter(m_pToolsPanelTab, m_pToolPanelContainer);
    // The keys typed on a greyed field stay out of the views.
    ui::WatchPressesOnGreyedFields();
    return true;
}

bool CMainFrame::CreateProgressWindow() {
    m_pProgressWnd = new CDlgProgress(this);
    if (!m_pProgressWnd->Create()) return false;
    g_pProgressWnd = m_pProgressWnd;
    InstallShellServices(&EditorShellServices());
    return true;
}

void MakeFloatingWindowOf(CMainFrame* pFrame, const void* pField) {
    if (pFrame != nullptr) pFrame->MakeFloatingWindow(pField);
}

namespace {

std::function<bool(const wxWindow&)>& FloatingWindowCheck() {
    static std::function<bool(const wxWindow&)> check;
    return check;
}

// One floating window made and created; null when its creation fails, and
// then nothing of it is kept (a window made only in part goes with it).
template <class T>
T* MakeWindow(CMainFrame* pFrame, bool (T::*create)(), const char* name) {
    auto* window = new T(pFrame);
    const bool allowed = !FloatingWindowCheck() || FloatingWindowCheck()(*window);
    if (allowed && (window->*create)()) return window;
    if (window->GetHandle() != nullptr) {
        window->Hide();
        window->Destroy();
    } else {
        delete window;
    }
    ReportCreateFailure(name, __FILE__, __LINE__, "MakeFloatingWindow()");
    return nullptr;
}

// How a floating window holds its document: SetDocument and GetDocument,
// but the texture-coordinate generator's field is set directly.
template <class T>
void GiveDocument(T& window, CWJEditDoc* pDoc) {
    window.SetDocument(pDoc);
}
template <>
void GiveDocument(CDlgGenerateTextureCoordinate& window, CWJEditDoc* pDoc) {
    window.m_pDocument = pDoc;
}
template <class T>
CWJEditDoc* HeldDocument(const T& window) {
    return window.GetDocument();
}
template <>
CWJEditDoc* HeldDocument(const CDlgGenerateTextureCoordinate& window) {
    return window.m_pDocument;
}

// One floating window of the frame: its pointer, how it is made, how it
// takes a document and the container's link of a floating tool window.
struct FloatingWindowRow {
    // The window's name in the report of a failed creation.
    const char* name;
    // Whether the window's pointer is the frame's field at pField.
    bool (*is)(const CMainFrame& frame, const void* pField);
    // Makes the window into its pointer (null when it cannot be made); false
    // when it was not made.
    bool (*make)(CMainFrame& frame, const char* name);
    // A floating tool window made is linked to the container.
    void (*link)(CMainFrame& frame);
    // The pointer emptied: the window itself is destroyed with the frame.
    void (*forget)(CMainFrame& frame);
    // The window, when made, is handed the document (null included).
    void (*give)(CMainFrame& frame, CWJEditDoc* pDoc);
    // The document the window holds; null when it is not made.
    CWJEditDoc* (*held)(const CMainFrame& frame);
    // Its place among the windows handed a document (1 first).
    int handStep;
};

template <class T, FloatingWindowPtr<T> CMainFrame::*kWindow, bool (T::*kCreate)(),
          void (CToolPanelContainer::*kLink)(T*) = nullptr>
constexpr FloatingWindowRow Row(const char* name, int handStep) {
    return FloatingWindowRow{
        name,
        [](const CMainFrame& frame, const void* pField) {
            return static_cast<const void*>(&(frame.*kWindow)) == pField;
        },
        [](CMainFrame& frame, const char* windowName) {
            frame.*kWindow = MakeWindow(&frame, kCreate, windowName);
            return (frame.*kWindow).IfMade() != nullptr;
        },
        [](CMainFrame& frame) {
            if (kLink != nullptr) {
                T* window = (frame.*kWindow).IfMade();
                if (window != nullptr && frame.GetToolPanelContainer() != nullptr)
                    (frame.GetToolPanelContainer()->*kLink)(window);
            }
        },
        [](CMainFrame& frame) { frame.*kWindow = nullptr; },
        [](CMainFrame& frame, CWJEditDoc* pDoc) {
            if (T* window = (frame.*kWindow).IfMade()) GiveDocument(*window, pDoc);
        },
        [](const CMainFrame& frame) -> CWJEditDoc* {
            T* window = (frame.*kWindow).IfMade();
            return window != nullptr ? HeldDocument(*window) : nullptr;
        },
        handStep};
}

// The frame's floating windows (the progress window, made at once, is not
// one of them: a long operation may come before the first frame). A new
// floating window is one row here.
constexpr FloatingWindowRow kFloatingWindows[] = {
    Row<CDlgWJObjectInsertionManager, &CMainFrame::m_pInsertionManager,
        &CDlgWJObjectInsertionManager::CreateFloating, &CToolPanelContainer::LinkInsertionManager>(
        "floating window Object Insertion Manager", 6),
    Row<CDlgTextureManager, &CMainFrame::m_pTextureManager, &CDlgTextureManager::CreateFloating>(
        "floating window Texture Manager", 2),
    Row<CDlgSceneCamera, &CMainFrame::m_pSceneCameraWnd, &CDlgSceneCamera::CreateFloating,
        &CToolPanelContainer::LinkSceneCameraWindow>("floating window Scene Camera", 3),
    Row<CDlgWaterManager, &CMainFrame::m_pWaterManager, &CDlgWaterManager::CreateFloating>(
        "floating window Water Manager", 5),
    Row<CDlgSkyBoxSunManager, &CMainFrame::m_pSkyBoxSunManager, &CDlgSkyBoxSunManager::CreateFloating>(
        "floating window Skybox&Sun Manager", 10),
    Row<CDlgMaterialManager, &CMainFrame::m_pMaterialManager, &CDlgMaterialManager::CreateFloating>(
        "floating window Material Manager", 4),
    Row<CDlgGenerateTextureCoordinate, &CMainFrame::m_pTexCoordGenerator,
        &CDlgGenerateTextureCoordinate::CreateFloating, &CToolPanelContainer::LinkTextureCoordinateGenerator>(
        "floating window Generate Texture Coordinate", 7),
    Row<CDlg2DModeller, &CMainFrame::m_p2DModeller, &CDlg2DModeller::CreateModeless>(
        "floating window 2D Modeller", 1),
    Row<CDlgWorldBlockManager, &CMainFrame::m_pWorldBlockManager, &CDlgWorldBlockManager::CreateFloating>(
        "floating window World Block Manager", 8),
    Row<CDlgObjectManager, &CMainFrame::m_pObjectManager, &CDlgObjectManager::CreateFloating>(
        "floating window Object Manager", 9),
};

constexpr int kFloatingWindowCount = static_cast<int>(std::size(kFloatingWindows));

constexpr bool HandStepsAreAnOrder() {
    for (int step = 1; step <= kFloatingWindowCount; ++step) {
        int rows = 0;
        for (const FloatingWindowRow& row : kFloatingWindows) rows += row.handStep == step ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(HandStepsAreAnOrder(), "each floating window has its own place in the hand order");

// Each floating window in the order the windows are handed a document.
template <class F>
void ForEachInHandOrder(F&& f) {
    for (int step = 1; step <= kFloatingWindowCount; ++step)
        for (const FloatingWindowRow& row : kFloatingWindows)
            if (row.handStep == step) f(row);
}

void ForgetFloatingWindows(CMainFrame& frame) {
    for (const FloatingWindowRow& row : kFloatingWindows) row.forget(frame);
}

}  // namespace

void CMainFrame::SetFloatingWindowCheck(std::function<bool(const wxWindow& window)> check) {
    FloatingWindowCheck() = std::move(check);
}

void CMainFrame::MakeFloatingWindow(const void* pField) {
    if (m_bGoing) return;
    for (const FloatingWindowRow& row : kFloatingWindows) {
        if (!row.is(*this, pField)) continue;
        if (!row.make(*this, row.name)) return;
        if (m_bNullDocumentGiven) row.give(*this, nullptr);
        row.link(*this);
        if (m_pFloatingDocument != nullptr) row.give(*this, m_pFloatingDocument);
        return;
    }
}

namespace {

CMainFrame::DriverBinder g_bind = nullptr;
CMainFrame::DriverUnbinder g_unbind = nullptr;

// The driver's library loaded ahead on a worker (PreloadRenderDriver).
struct SDriverPreload {
    std::thread worker;
    std::string path;
    win32::HMODULE library = nullptr;
    // The load is waited for, never left running, also at an early exit.
    ~SDriverPreload() { Wait(); }
    void Wait() {
        if (worker.joinable()) worker.join();
    }
};

SDriverPreload& DriverPreload() {
    static SDriverPreload preload;
    return preload;
}

}  // namespace

void CMainFrame::PreloadRenderDriver(const char* startFolder) {
    SDriverPreload& preload = DriverPreload();
    if (startFolder == nullptr || g_bind != nullptr || preload.worker.joinable() || preload.library != nullptr) return;
    preload.path = std::string(startFolder) + "/Drivers/Kestrel.so";
    preload.worker = std::thread([&preload] { preload.library = win32::LoadLibraryA(preload.path.c_str()); });
}

void CMainFrame::SetPanelFactory(std::function<CToolPanelContainer::Panel(wxWindow* pParent, int tool)> factory) {
    PanelFactory() = std::move(factory);
}

void CMainFrame::SetDriverBinding(DriverBinder bind, DriverUnbinder unbind) {
    g_bind = bind;
    g_unbind = unbind;
}

void CMainFrame::LoadRenderDriver() {
    const std::string path = std::string(m_szStartFolder) + "/Drivers/Kestrel.so";
    SDriverPreload& preload = DriverPreload();
    preload.Wait();
    (g_bind != nullptr ? g_bind : BindRenderDriver)(path.c_str(), &m_binding);
    // The binding holds its own load of the library now.
    if (preload.library != nullptr) {
        win32::FreeLibrary(preload.library);
        preload.library = nullptr;
    }
    m_hDriverLibrary = m_binding.library;
    m_pfnDriverHook = m_binding.hook;
    m_pDriverTable = m_binding.table;
    if (m_pDriverTable != nullptr) return;
    // No driver is no failure of the start: the views then draw only their
    // frame. The log says why.
    const char* reason = m_binding.library == nullptr ? "cannot load"
                         : m_binding.hook == nullptr  ? "has no DriverHook in"
                                                      : "has no complete table in";
    char text[400];
    std::snprintf(text, sizeof text, "Error: CMainFrame :: LoadRenderDriver() %s %s", reason, path.c_str());
    WJ_LOG_FAILURE(text);
}

void CMainFrame::UnloadRenderDriver() {
    (g_unbind != nullptr ? g_unbind : UnbindRenderDriver)(&m_binding);
    m_pDriverTable = m_binding.table;
    m_pfnDriverHook = m_binding.hook;
    m_hDriverLibrary = m_binding.library;
}

void CMainFrame::BuildMenus() {
    // The command ids (57600 and up) lie above the range the toolkit's debug
    // check expects of menu items; the toolkit itself takes any int. The check
    // is off while the menus are built.
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    auto fileMenu = [](bool document) {
        auto* menu = new wxMenu();
        menu->Append(ID_FILE_NEW, "&New\tCtrl+N");
        if (document) menu->Append(ID_FILE_OPEN_IN_CURRENT, "Open in current...");
        menu->Append(ID_FILE_OPEN, "&Open...\tCtrl+O");
        if (document) {
            menu->Append(ID_FILE_CLOSE, "&Close");
            menu->AppendSeparator();
            menu->Append(ID_FILE_SAVE, "&Save\tCtrl+S");
            menu->Append(ID_FILE_SAVE_AS, "Save &As...");
            menu->AppendSeparator();
            menu->Append(ID_FILE_IMPORT, "Import");
            menu->Append(ID_FILE_EXPORT, "Export");
        }
        menu->AppendSeparator();
        menu->Append(ID_APP_EXIT, "E&xit");
        return menu;
    };
    auto viewMenu = [](bool document) {
        auto* menu = new wxMenu();
        menu->AppendCheckItem(ID_VIEW_TOOLBAR, "&Toolbar");
        menu->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar");
        menu->Enable(ID_VIEW_TOOLBAR, false);  // the editor has no tool bar
        menu->Check(ID_VIEW_STATUS_BAR, true);
        if (document) {
            menu->AppendCheckItem(ID_SINGLE_VIEW, "Single View");
            menu->AppendCheckItem(ID_SPLIT_VIEW, "Split View");
            AppendDocumentViewItems(menu);
        }
        return menu;
    };
    auto helpMenu = [] {
        auto* menu = new wxMenu();
        menu->Append(ID_APP_ABOUT, "&About WJEdit...");
        return menu;
    };
    m_pMenu128 = new wxMenuBar();
    m_pMenu128->Append(fileMenu(false), "&File");
    m_pMenu128->Append(viewMenu(false), "&View");
    m_pMenu128->Append(helpMenu(), "&Help");
    // The other top-level menus of 129 appear with their first items.
    m_pMenu129 = new wxMenuBar();
    m_pMenu129->Append(fileMenu(true), "&File");
    m_pMenu129->Append(EditMenu(), "&Edit");
    m_pMenu129->Append(viewMenu(true), "&View");
    m_pMenu129->Append(CameraMenu(), "&Camera");
    m_pMenu129->Append(WorldMenu(), "&World");
    m_pMenu129->Append(MaterialsMenu(), "&Materials");
    m_pMenu129->Append(LightsMenu(), "&Lights");
    m_pMenu129->Append(OperationsMenu(), "&Operations");
    m_pMenu129->Append(ToolsMenu(), "&Tools");
    m_pMenu129->Append(helpMenu(), "&Help");
    m_pMenu129->GetMenu(m_pMenu129->GetMenuCount() - 1)->Append(ID_HELP_TEST_FUNCTION, "Test Function");
    SetMenuBar(m_pMenu128);
    wxSetAssertHandler(previous);
    LoadRecentFiles();
    RefreshRecentFileMenus();
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnRecentFile(event.GetId() - ID_FILE_MRU_FILE1); },
         ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + kRecentFiles - 1);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ID_APP_EXIT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSingleView(); }, ID_SINGLE_VIEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSplitView(); }, ID_SPLIT_VIEW);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        CWJEditDoc* doc = GetActiveDocument();
        event.Check(doc != nullptr && doc->m_nLayout != 1);
    }, ID_SINGLE_VIEW);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        CWJEditDoc* doc = GetActiveDocument();
        event.Check(doc != nullptr && doc->m_nLayout != 2);
    }, ID_SPLIT_VIEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        wxStatusBar* bar = GetStatusBar();
        if (bar != nullptr) {
            bar->Show(event.IsChecked());
            SendSizeEvent();
        }
    }, ID_VIEW_STATUS_BAR);
}

void CMainFrame::LoadRecentFiles() {
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFiles; ++i) {
        std::string path;
        if (ui::OptionsStore::Read(kRecentGroup, "File" + std::to_string(i), path) && !path.empty())
            m_recentFiles.push_back(path);
    }
}

void CMainFrame::SaveRecentFiles() {
    if (!ui::OptionsStore::GroupExists(kRecentGroup)) ui::OptionsStore::CreateGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::size_t index = static_cast<std::size_t>(i - 1);
        ui::OptionsStore::Write(kRecentGroup, "File" + std::to_string(i),
                                index < m_recentFiles.size() ? m_recentFiles[index] : std::string());
    }
    ui::OptionsStore::Save();
}

void CMainFrame::AddRecentFile(const std::string& path) {
    if (path.empty()) return;
    RemoveRecentFile(path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > static_cast<std::size_t>(kRecentFiles)) m_recentFiles.resize(kRecentFiles);
    SaveRecentFiles();
    RefreshRecentFileMenus();
}

void CMainFrame::RemoveRecentFile(const std::string& path) {
    const auto before = m_recentFiles.size();
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
    if (m_recentFiles.size() == before) return;
    SaveRecentFiles();
    RefreshRecentFileMenus();
}

void CMainFrame::RefreshRecentFileMenus() {
    // The ids lie above the toolkit's debug check for menu items (see BuildMenus).
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    for (wxMenuBar* bar : {m_pMenu128, m_pMenu129}) {
        if (bar == nullptr) continue;
        wxMenu* file = bar->GetMenu(0);
        for (int i = 0; i < kRecentFiles; ++i)
            if (file->FindItem(ID_FILE_MRU_FILE1 + i) != nullptr) file->Destroy(ID_FILE_MRU_FILE1 + i);
        // The list goes between the separator and Exit.
        std::size_t position = 0;
        file->FindChildItem(ID_APP_EXIT, &position);
        for (std::size_t i = 0; i < m_recentFiles.size(); ++i)
            file->Insert(position + i, ID_FILE_MRU_FILE1 + static_cast<int>(i),
                         wxString::Format("&%zu %s", i + 1, wxString::FromUTF8(m_recentFiles[i])));
    }
    wxSetAssertHandler(previous);
}

void CMainFrame::OnRecentFile(int index) {
    if (index < 0 || index >= static_cast<int>(m_recentFiles.size())) return;
    const std::string path = m_recentFiles[static_cast<std::size_t>(index)];
    wxDocument* doc = m_docManager != nullptr
                          ? m_docManager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT)
                          : nullptr;
    // A recent file that does not open any more leaves the list.
    if (doc == nullptr) RemoveRecentFile(path);
}

void CMainFrame::UseDocumentMenu(bool bDocument) {
    wxMenuBar* wanted = bDocument ? m_pMenu129 : m_pMenu128;
    if (GetMenuBar() == wanted) return;
    // SetMenuBar detaches the old bar without deleting it: the frame keeps both.
    SetMenuBar(wanted);
}

void CMainFrame::AddDocumentWindow(wxWindow* pPage, const wxString& title) {
    if (m_pNotebook == nullptr) return;
    m_pNotebook->AddPage(pPage, title, true, LoadResourcePicture("icon", 129));
    UseDocumentMenu(true);
}

void CMainFrame::RemoveDocumentWindow(wxWindow* pPage) {
    if (m_pNotebook == nullptr) return;
    const int index = m_pNotebook->GetPageIndex(pPage);
    if (index != wxNOT_FOUND) m_pNotebook->DeletePage(index);
    else pPage->Destroy();
    if (m_pNotebook->GetPageCount() == 0) UseDocumentMenu(false);
}

CWJEditDoc* CMainFrame::GetActiveDocument() const {
    if (m_pNotebook == nullptr || m_pNotebook->GetSelection() == wxNOT_FOUND) return nullptr;
    auto* page = dynamic_cast<CChildFrame*>(m_pNotebook->GetPage(m_pNotebook->GetSelection()));
    return page != nullptr ? page->GetDocument() : nullptr;
}

bool CMainFrame::FocusAllowsKeyRouting(unsigned nChar) const {
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr) return false;
    // The 2D modeller hands its drawing area's keys to its document itself.
    if (m_p2DModeller.IfMade() != nullptr && wxGetTopLevelParent(focus) == m_p2DModeller.IfMade()) return false;
    // A dialog, modal or not, has its keys to itself: Home and End in a
    // manager's list move the list's choice, not a camera.
    if (dynamic_cast<const wxDialog*>(wxGetTopLevelParent(focus)) != nullptr) return false;
    // A key typed on a greyed field was meant for it, though the focus
    // stayed in a view.
    if (ui::KeysMeantForGreyedField()) return false;
    // A field takes every key typed into it but the modifiers, in a docked
    // panel as in a dialog. Which of the other keys a control acts on is
    // found as the key is typed (ui::WhenNoControlActs).
    return ui::IsModifierKey(nChar) || !ui::TakesTyping(*focus);
}

void CMainFrame::SetStatusText(int nPane, const char* text) {
    if (text == nullptr) return;
    wxStatusBar* bar = GetStatusBar();
    if (bar == nullptr || nPane < 0 || nPane >= bar->GetFieldsCount()) return;
    bar->SetStatusText(wxString::FromUTF8(text), nPane);
    ui::PaintNow(*bar);
}

void CMainFrame::UpdateLockIndicators() {
    wxStatusBar* bar = GetStatusBar();
    if (bar == nullptr) return;
    struct Lock {
        int pane;
        wxKeyCode key;
        const char* text;
    };
    for (const Lock& lock : {Lock{4, WXK_CAPITAL, "CAP"}, Lock{5, WXK_NUMLOCK, "NUM"}, Lock{6, WXK_SCROLL, "SCRL"}}) {
        bool on = false;
        // The toolkit cannot tell every lock on every display.
        wxLogNull quiet;
        on = wxGetKeyState(lock.key);
        const wxString text = on ? lock.text : "";
        if (bar->GetStatusText(lock.pane) != text) bar->SetStatusText(text, lock.pane);
    }
}

int CMainFrame::CopyStartFolder(char* buffer, std::size_t size) const {
    const std::size_t length = std::strlen(m_szStartFolder);
    if (buffer == nullptr || length + 1 > size) return 0;
    std::memcpy(buffer, m_szStartFolder, length + 1);
    return static_cast<int>(length + 1);
}

bool CMainFrame::CreateDirectoryPath(const std::string& path) {
    if (path.empty() || path == "/") return false;
    if (IsEnterableFolder(path)) return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    if (::mkdir(path.c_str(), 0777) != 0) return false;
    return IsEnterableFolder(path);
}

int CMainFrame::CreateSettingsKey() { return ui::OptionsStore::CreateGroup(kSettingsGroup) ? 1 : 0; }

int CMainFrame::SettingsKeyExists() { return ui::OptionsStore::GroupExists(kSettingsGroup) ? 1 : 0; }

int CMainFrame::ReadSettingString(const char* name, char* buffer) {
    if (name == nullptr || buffer == nullptr) return 0;
    std::string value;
    if (!ui::OptionsStore::Read(kSettingsGroup, name, value)) return 0;
    if (value.size() > 259) return 0;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return 1;
}

int CMainFrame::WriteSettingString(const char* name, const char* text) {
    if (name == nullptr || text == nullptr) return 0;
    return ui::OptionsStore::Write(kSettingsGroup, name, text) ? 1 : 0;
}

void CMainFrame::DockControlBarLeftOf(wxWindow* pBar, wxWindow* pLeftOf) {
    wxAuiPaneInfo& bar = m_auiManager.GetPane(pBar);
    const wxAuiPaneInfo& other = m_auiManager.GetPane(pLeftOf);
    if (!bar.IsOk() || !other.IsOk()) return;
    bar.Direction(other.dock_direction).Layer(other.dock_layer).Row(other.dock_row).Position(other.dock_pos + 1);
    bar.Dock();
    m_auiManager.Update();
}

void CMainFrame::LayoutCommandFailed() {
    ui::MessageBox("Command failed.", "WJEdit 2", win32::MB_OK);
    m_bSwitchingLayout = false;
}

namespace {

// After a layout switch each view shown has its frame now, laid out at its
// size first: waiting for its turn at the event loop's idle, a view shown
// again would show its last picture (another world's, an old one) meanwhile.
// The views drawn ahead at the size they are shown at keep that frame (a
// frame drawn twice is a switch twice as slow); the others draw theirs now.
// A view whose device is new makes the buffers of objects it met without
// them at the end of its first frame: its second frame is drawn now too.
void DrawShownViewsNow(CWJEditDoc& doc) {
    doc.RedrawViewsNotDrawnAhead();
    for (int frame = 0; frame < 2; ++frame) {
        for (wxView* view : doc.GetViewsVector()) {
            auto* shown = dynamic_cast<CWJEditSingleView*>(view);
            ui::RenderCanvas* canvas = shown != nullptr ? shown->GetCanvas() : nullptr;
            if (canvas == nullptr || !canvas->IsShownOnScreen()) continue;
            ui::LayOutNow(*canvas);
            if (canvas->IsFrameDue()) canvas->Update();
        }
    }
}

}  // namespace

void CMainFrame::OnSingleView() {
    CWJEditDoc* doc = GetActiveDocument();
    // The slow first frame of a view's new device (the world's textures
    // under the progress window) is made while the layout shown stays: the
    // progress window's pumps paint the views shown, with the world in
    // front, never the new layout's views with their last pictures (the
    // world before a New Big World, an old one) or blank.
    if (doc != nullptr) doc->DrawLayoutAhead(false);
    m_bSwitchingLayout = true;
    if (doc == nullptr || !doc->ShowSingleView()) {
        LayoutCommandFailed();
        return;
    }
    m_nLayout = 2;
    m_bSwitchingLayout = false;
    DrawShownViewsNow(*doc);
}

void CMainFrame::OnSplitView() {
    CWJEditDoc* doc = GetActiveDocument();
    // As for the single view.
    if (doc != nullptr) doc->DrawLayoutAhead(true);
    m_bSwitchingLayout = true;
    if (doc == nullptr || !doc->ShowSplitViews()) {
        LayoutCommandFailed();
        return;
    }
    m_nLayout = 1;
    m_bSwitchingLayout = false;
    DrawShownViewsNow(*doc);
}

void CMainFrame::SetActiveDocument(CWJEditDoc* pDoc) {
    m_pHandedDocument = pDoc;
    if (pDoc != nullptr) {
        pDoc->SetDriverTable(m_pDriverTable);
        pDoc->LoadSettings();
    }
    HandDocument(pDoc);
}

void CMainFrame::HandDocument(CWJEditDoc* pDoc) {
    // The cursors and the point under the mouse were those of the document
    // (or world) handed before: the views write the new one's at the next
    // mouse move.
    for (int pane = 1; pane <= 3; ++pane) SetStatusText(pane, "");
    if (m_pToolsPanelTab != nullptr) m_pToolsPanelTab->SetDocument(pDoc);
    // The panels are shared by the documents, the buttons' words are each
    // document's: with a panel shown as its tool was chosen, that tool's
    // button is pressed in the document handed too (and the other tool
    // buttons released), so that the strip and the panel agree and the
    // panel's clicks act: always for Select, whose panel's clicks select;
    // for every other tool when the panels had no document before this one
    // (a Close, then the document left or opened) or the document is handed
    // for the first time (opened or made while another stays open). Between
    // two open documents each keeps its own buttons.
    const int chosen = m_pToolPanelContainer != nullptr ? m_pToolPanelContainer->GetChosenPanelTool() : 0;
    if (pDoc != nullptr && m_pToolsPanelTab != nullptr && chosen > 0 &&
        (chosen == kSelectionTool || m_pToolPanelContainer->GetDocument() == nullptr || !pDoc->m_bHandedToPanels))
        m_pToolsPanelTab->ShowChosenTool(chosen);
    if (pDoc != nullptr) pDoc->m_bHandedToPanels = true;
    if (m_pToolPanelContainer != nullptr) m_pToolPanelContainer->SetDocument(pDoc);
    if (m_pViewInputRouter != nullptr) m_pViewInputRouter->SetDocument(pDoc);
    // Floating windows not made yet get it when they are made.
    if (pDoc == nullptr) m_bNullDocumentGiven = true;
    m_pFloatingDocument = pDoc;
    HandFloatingWindowsDocument(pDoc);
}

void CMainFrame::LetDocumentGo(CWJEditDoc* pDoc) {
    if (pDoc == nullptr) return;
    if (m_pHandedDocument == pDoc) {
        SetActiveDocument(nullptr);
        return;
    }
    if (m_pFloatingDocument == pDoc) m_pFloatingDocument = nullptr;
    ForEachInHandOrder([this, pDoc](const FloatingWindowRow& row) {
        if (row.held(*this) == pDoc) row.give(*this, nullptr);
    });
}

void CMainFrame::HandFloatingWindowsDocument(CWJEditDoc* pDoc) {
    ForEachInHandOrder([this, pDoc](const FloatingWindowRow& row) { row.give(*this, pDoc); });
}

void CMainFrame::RouteKeyMessage(bool keyDown, unsigned nChar, CWJEditDoc* pActiveDoc) {
    if (pActiveDoc == nullptr || m_pToolsPanelTab == nullptr) return;
    if (keyDown) {
        m_pToolsPanelTab->OnFrameKeyDown(nChar);
        if (m_pToolPanelContainer != nullptr) m_pToolPanelContainer->OnFrameKeyDown(nChar);
        if (m_pViewInputRouter != nullptr) m_pViewInputRouter->OnFrameKeyDown(nChar);
        pActiveDoc->OnFrameKeyDown(nChar);
    } else {
        m_pToolsPanelTab->OnFrameKeyUp(nChar);
        if (m_pToolPanelContainer != nullptr) m_pToolPanelContainer->OnFrameKeyUp(nChar);
        if (m_pViewInputRouter != nullptr) m_pViewInputRouter->OnFrameKeyUp(nChar);
        pActiveDoc->OnFrameKeyUp(nChar);
    }
}

// ---- Command routing ----

namespace {

// The view a command goes through: the view of the active viewport, else the
// single view.
CWJEditSingleView* ActiveViewOf(CWJEditDoc* doc) {
    CWJEditSingleView* single = nullptr;
    for (wxView* view : doc->GetViewsVector()) {
        auto* shown = dynamic_cast<CWJEditSingleView*>(view);
        if (shown == nullptr) continue;
        if (shown->m_nViewNumber == doc->m_nActiveViewport) return shown;
        if (single == nullptr && shown->m_nViewNumber == 5) single = shown;
    }
    return single;
}

}  // namespace

CChildFrame* CMainFrame::GetActiveDocumentWindow() const {
    if (m_pNotebook == nullptr || m_pNotebook->GetSelection() == wxNOT_FOUND) return nullptr;
    return dynamic_cast<CChildFrame*>(m_pNotebook->GetPage(m_pNotebook->GetSelection()));
}

bool CMainFrame::RouteCommand(wxEvent& event) {
    const bool update = event.GetEventType() == wxEVT_UPDATE_UI;
    CChildFrame* window = GetActiveDocumentWindow();
    CWJEditDoc* doc = window != nullptr ? window->GetDocument() : nullptr;
    CWJEditSingleView* view = doc != nullptr ? ActiveViewOf(doc) : nullptr;
    if (doc == nullptr) window = nullptr;
    wxEvtHandler* app = m_pAppCommands != nullptr ? m_pAppCommands : wxTheApp;
    // A command handler may close the document: nothing of it is touched
    // once a handler took the command.
    const bool taken = (view != nullptr && view->OnCmdMsg(update ? -1 : 0, event)) ||
                       ui::CmdUI::Route(event, {doc, window, this, app});
    if (update) ui::CmdUI::ApplyAutoEnable(static_cast<wxUpdateUIEvent&>(event), {view, doc, window, this, app});
    return taken;
}

bool CMainFrame::TryBefore(wxEvent& event) {
    // Updates of menu items only: the toolkit also sends every control an
    // update of its own id, which passes through here to the frame.
    const wxEventType type = event.GetEventType();
    // A submenu's own item has no command: it stays enabled, as its items
    // decide for themselves.
    if (type == wxEVT_UPDATE_UI) {
        if (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject())) {
            wxMenuItem* item = menu->FindItem(event.GetId());
            if (item != nullptr && item->IsSubMenu()) {
                static_cast<wxUpdateUIEvent&>(event).Enable(true);
                return true;
            }
        }
    }
    if (type == wxEVT_MENU ||
        (type == wxEVT_UPDATE_UI && dynamic_cast<wxMenu*>(event.GetEventObject()) != nullptr)) {
        RouteCommand(event);
        // Settled here, also when nobody took it: the walk reached the
        // frame's and the application's handlers already.
        return true;
    }
    return wxDocParentFrame::TryBefore(event);
}

CMainFrame::Placing CMainFrame::PlacingOf(const wxTopLevelWindow& floating) const {
    Placing placing;
    placing.views = m_pNotebook != nullptr && m_pNotebook->IsShown() ? m_pNotebook->GetScreenRect() : GetScreenRect();
    placing.work = ui::WorkAreaOf(*this);
    // With its title bar, which the window manager adds when it shows the
    // window and may not have told yet.
    placing.size = ui::OuterSizeOf(floating);
    return placing;
}
