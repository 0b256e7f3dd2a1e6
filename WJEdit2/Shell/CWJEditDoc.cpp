#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEdit2/Shell/NewWorldCameras.h"
#include "WJEdit2/Shell/WorldNumbers.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/PaintNow.h"
#include "platform/ui/QuadSplitter.h"
#include "platform/ui/RenderCanvas.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/GameRecords.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/World/CObjectFileReading.h"
#include "WJEngine2/World/ObjectFileReadAhead.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Rand.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <string>

wxIMPLEMENT_DYNAMIC_CLASS(CWJEditDoc, wxDocument);

namespace {

CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

int g_nNewDocuments = 0;
// Half the side of the ground a new empty world's perspective views show.
constexpr float kNewWorldHalfSpan = 10.0f;

}  // namespace

CWJEditDoc::CWJEditDoc() {
    NumberNewWorld(this);
    const int types[6] = {4, 2, 3, 1, 1, 2};
    for (int i = 0; i < 6; ++i) m_cameras[i].SetViewType(types[i]);
    for (const NumericOption& option : kNumericOptions) {
        if (option.byteField != nullptr) this->*option.byteField = static_cast<std::uint8_t>(option.defaultValue);
        else this->*option.intField = option.defaultValue;
    }
    // The engine's random shapes differ from one document to the next.
    win32::srand(static_cast<unsigned>(std::time(nullptr)));
    if (CMainFrame* main = MainFrame(); main != nullptr && main->m_pDriverTable != nullptr)
        m_pDriverTable = main->m_pDriverTable;
    CreateEngines();
    BindViewCommands();
    BindCameraCommands();
    BindEditCommands();
    BindFileCommands();
    BindWorldCommands();
    BindOperationsCommands();
    BindToolsCommands();
    BindContextCommands();
    BuildContextMenus();
}

CWJEditDoc::~CWJEditDoc() {
    ForgetWorldNumber(this);
    delete m_pContextMenu3D;
    delete m_pContextMenu2D;
    ReleaseMouse();
    SaveSettings();
    DeleteEngines();
    // Only the document handed out is handed back: a document that never was
    // (one whose open failed, one in a tab behind) leaves the active one
    // working, and whatever still holds it lets it go. A document that closed
    // its window was taken back then, while its views and world still were.
    if (CMainFrame* main = MainFrame()) main->LetDocumentGo(this);
    if (auto* app = dynamic_cast<CWJEditApp*>(wxTheApp)) {
        if (app->m_pActiveDoc == this) app->m_pActiveDoc = nullptr;
    }
}

namespace {

CChildFrame* WindowOf(CWJEditDoc* doc) {
    for (wxView* view : doc->GetViewsVector())
        if (auto* frame = dynamic_cast<CChildFrame*>(view->GetFrame())) return frame;
    return nullptr;
}

// The camera takes the view of a camera shown at another size, drawn now at
// width x height pixels: the same centre and, in an orthographic view, the
// extent the other framed, whole, filling the new size along its tighter
// side (its scale and screen offset are pixels, so a plain copy would show
// the other's picture at the same size from the new view's corner). A
// perspective view's lens keeps its extent by itself.
void TakeViewKeepingFraming(const CCamera& shown, CCamera& camera, int width, int height) {
    shown.CopyTo(&camera);
    const int shownWidth = shown.GetViewportWidth();
    const int shownHeight = shown.GetViewportHeight();
    if (shown.GetViewType() == CCamera::kPerspective || shownWidth <= 0 || shownHeight <= 0 || width <= 0 ||
        height <= 0)
        return;
    // The picture as it was drawn: a view that centres its origin has it in
    // its middle.
    CCamera drawn = shown;
    drawn.snapToGrid = 0;
    if (drawn.centreOrigin != 0) drawn.SetScreenOffset(shownWidth * 0.5f, shownHeight * 0.5f);
    else drawn.SetScreenOffset(drawn.screenOffsetX, drawn.screenOffsetY);
    CSpaceVertex centre;
    drawn.ScreenToWorld(static_cast<float>(shownWidth / 2), static_cast<float>(shownHeight / 2), &centre);
    const float factor = std::min(static_cast<float>(width) / static_cast<float>(shownWidth),
                                  static_cast<float>(height) / static_cast<float>(shownHeight));
    camera.centreOrigin = 0;
    camera.SetViewportWidth(width);
    camera.SetViewportHeight(height);
    camera.SetScaleAtCentre(drawn.GetScaleX() * factor, drawn.GetScaleY() * factor);
    camera.CentreOn(&centre);
}

// The view a layout switch hides takes the keyboard focus with it, and the
// frame hands the keys to the views only while a window holds it: the view
// the tools now work on takes it over, so the keys go on moving cameras and
// cursors without a click first. A focus shown elsewhere stays.
void KeepKeysInViews(CWJEditSingleView* view) {
    const wxWindow* focus = wxWindow::FindFocus();
    if (view == nullptr || view->GetCanvas() == nullptr || (focus != nullptr && focus->IsShownOnScreen())) return;
    view->GetCanvas()->SetFocus();
}

}  // namespace

void CWJEditDoc::MakeSplitViews(CChildFrame* window) {
    if (m_pSingleView == nullptr) m_pSingleView = dynamic_cast<CWJEditSingleView*>(GetFirstView());
    ui::QuadSplitter* splitter = window->GetSplitter(true);
    for (int n = 1; n <= 4; ++n) {
        if (m_pSplitViews[n - 1] != nullptr) continue;
        auto* view = new CWJEditView();
        view->SetFrame(window);
        view->SetViewNumber(n);
        view->SetDocument(this);
        view->OnCreate(this, 0);
        view->CreateCanvas(splitter);
        splitter->SetPane((n - 1) / 2, (n - 1) % 2, view->GetCanvas());
        m_pSplitViews[n - 1] = view;
    }
}

void CWJEditDoc::DrawLayoutAhead(bool split) {
    m_drawnAhead.clear();
    CChildFrame* window = WindowOf(this);
    if (window == nullptr || window->IsSplitShown() == split) return;
    if (split) MakeSplitViews(window);
    if (m_pSingleView == nullptr) m_pSingleView = dynamic_cast<CWJEditSingleView*>(GetFirstView());
    window->LayOutHidden(split);
    // The cameras the layout will show with, taken before its frames: the
    // frames drawn now are the ones shown, never drawn again.
    if (split) HandViewToSplitPane();
    else HandViewToSingleView();
    for (CCamera& camera : m_cameras) camera.lastFrameTime = 0;
    CEngine::RefreshSceneAtNextFrame();
    if (split) {
        for (CWJEditView* view : m_pSplitViews)
            if (view != nullptr && view->DrawAhead()) m_drawnAhead.push_back(view);
    } else if (m_pSingleView != nullptr && m_pSingleView->DrawAhead()) {
        m_drawnAhead.push_back(m_pSingleView);
    }
}

void CWJEditDoc::RedrawViewsNotDrawnAhead() {
    std::vector<CWJEditSingleView*> drawn;
    drawn.swap(m_drawnAhead);
    bool redraw = false;
    for (wxView* view : GetViewsVector()) {
        auto* shown = dynamic_cast<CWJEditSingleView*>(view);
        ui::RenderCanvas* canvas = shown != nullptr ? shown->GetCanvas() : nullptr;
        if (canvas == nullptr || !canvas->IsShownOnScreen()) continue;
        // Laid out as shown: a window the switch gave another size than the
        // one it was drawn at is drawn again.
        ui::LayOutNow(*canvas);
        if (std::find(drawn.begin(), drawn.end(), shown) != drawn.end() && shown->HasFrameAtSize()) {
            // Shown again, the window asked for a frame: the one it has is it.
            canvas->DropDueFrame();
            continue;
        }
        if (CCamera* camera = GetCamera(shown->m_nViewNumber)) camera->lastFrameTime = 0;
        canvas->Refresh(false);
        redraw = true;
    }
    if (redraw) CEngine::RefreshSceneAtNextFrame();
}

void CWJEditDoc::HandViewToSplitPane() {
    // The pane that shows the single view's kind of view goes on from what
    // the single view showed, at the pane's size; the other panes keep theirs.
    if (m_nLayout != 2 && m_nActiveViewport != 5) return;
    int pane = 0;
    for (int n = 1; n <= 4; ++n)
        if (GetCamera(n)->GetViewType() == GetCamera(5)->GetViewType()) pane = n;
    ui::RenderCanvas* canvas =
        pane != 0 && m_pSplitViews[pane - 1] != nullptr ? m_pSplitViews[pane - 1]->GetCanvas() : nullptr;
    if (canvas != nullptr && canvas->GetClientSize().x > 0 && canvas->GetClientSize().y > 0)
        TakeViewKeepingFraming(*GetCamera(5), *GetCamera(pane), canvas->GetClientSize().x, canvas->GetClientSize().y);
}

void CWJEditDoc::HandViewToSingleView() {
    // The single view goes on from the split pane clicked last, showing what
    // the pane showed at the single view's size.
    if (m_nActiveViewport < 1 || m_nActiveViewport > 4) return;
    CCamera* single = GetCamera(5);
    wxSize size(single->GetViewportWidth(), single->GetViewportHeight());
    if (m_pSingleView != nullptr && m_pSingleView->GetCanvas() != nullptr &&
        m_pSingleView->GetCanvas()->GetClientSize().x > 0 && m_pSingleView->GetCanvas()->GetClientSize().y > 0)
        size = m_pSingleView->GetCanvas()->GetClientSize();
    TakeViewKeepingFraming(*GetCamera(m_nActiveViewport), *single, size.x, size.y);
}

bool CWJEditDoc::ShowSplitViews() {
    CChildFrame* window = WindowOf(this);
    if (window == nullptr) return false;
    MakeSplitViews(window);
    // The hidden view gives up its device.
    if (m_pSingleView != nullptr) m_pSingleView->ReleaseDriverView();
    window->ShowSplit(true);
    // Taken again at the size shown (the same as drawn ahead, which makes
    // the same camera).
    HandViewToSplitPane();
    m_nLayout = 1;
    // The tools work on a view the user sees: after the single view, the
    // pane that shows its kind of view.
    if (m_nActiveViewport < 1 || m_nActiveViewport > 4) {
        m_nActiveViewport = 4;
        for (int n = 1; n <= 4; ++n)
            if (GetCamera(n)->GetViewType() == GetCamera(5)->GetViewType()) m_nActiveViewport = n;
    }
    KeepKeysInViews(m_pSplitViews[m_nActiveViewport - 1]);
    return true;
}

bool CWJEditDoc::ShowSingleView() {
    CChildFrame* window = WindowOf(this);
    if (window == nullptr) return false;
    for (CWJEditView* view : m_pSplitViews)
        if (view != nullptr) view->ReleaseDriverView();
    window->ShowSplit(false);
    m_nLayout = 2;
    HandViewToSingleView();
    // ...and is the view the tools work on.
    m_nActiveViewport = 5;
    KeepKeysInViews(m_pSingleView);
    return true;
}

void CWJEditDoc::InvalidateAllViews() {
    // The engine skips the frame of a view not redrawn continuously when it
    // drew one lately, and picks the objects to draw anew only every few
    // frames: both would keep the picture of the world before the change.
    for (CCamera& camera : m_cameras) camera.lastFrameTime = 0;
    CEngine::RefreshSceneAtNextFrame();
    for (wxView* view : GetViewsVector()) {
        auto* shown = dynamic_cast<CWJEditSingleView*>(view);
        if (shown != nullptr && shown->GetCanvas() != nullptr && shown->GetCanvas()->IsShownOnScreen())
            shown->GetCanvas()->Refresh(false);
    }
}

void CWJEditDoc::RedrawAllViewsNow() { InvalidateAllViews(); }

void CWJEditDoc::InvalidateActiveCameraViews() {
    for (wxView* view : GetViewsVector()) {
        auto* single = dynamic_cast<CWJEditSingleView*>(view);
        if (single != nullptr && single->m_nViewNumber == m_nActiveViewport && single->GetCanvas() != nullptr &&
            single->GetCanvas()->IsShownOnScreen())
            single->GetCanvas()->Refresh(false);
    }
}

void CWJEditDoc::InvalidateInactiveViews() {
    for (wxView* view : GetViewsVector()) {
        auto* single = dynamic_cast<CWJEditSingleView*>(view);
        if (single != nullptr && single->m_nViewNumber != m_nActiveViewport && single->GetCanvas() != nullptr &&
            single->GetCanvas()->IsShownOnScreen())
            single->GetCanvas()->Refresh(false);
    }
}

bool CWJEditDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument()) return false;
    if (CMainFrame* main = MainFrame()) {
        main->m_nLayout = 1;
        if (main->m_pDriverTable != nullptr) SetDriverTable(main->m_pDriverTable);
    }
    LoadSettings();
    // The new world's perspective views look down on its middle from a few
    // metres off, as on any new world's ground: a tool's first object (the
    // generators make theirs about the origin) is in view, not around the eye.
    FrameCamerasOn(*this, GroundExtent{-kNewWorldHalfSpan, kNewWorldHalfSpan, -kNewWorldHalfSpan, kNewWorldHalfSpan},
                   4, 5);
    // The document's window was made before this, under the toolkit's
    // placeholder name: the tab takes the title too.
    ShowTitle(wxString::Format("WJEdit 2%d", ++g_nNewDocuments).utf8_string());
    return true;
}

void CWJEditDoc::DeleteEngines() {
    // The 2D engines go first: nothing of theirs outlives the scene engine.
    // The document's drawing goes with it.
    delete m_p2DMEngine;
    m_p2DMEngine = nullptr;
    delete m_pSecond2DMEngine;
    m_pSecond2DMEngine = nullptr;
    delete m_pEngine;
    m_pEngine = nullptr;
}

void CWJEditDoc::ReplaceWorldUnderThePanels(const std::function<void()>& replace) {
    CMainFrame* main = MainFrame();
    const bool handed = main != nullptr && main->GetHandedDocument() == this;
    if (handed) main->HandDocument(nullptr);
    // A number of its own while the world is being replaced, and one for the
    // new world: input made on the old world's picture meanwhile is its own.
    NumberNewWorld(this);
    replace();
    NumberNewWorld(this);
    if (handed) main->HandDocument(this);
}

void CWJEditDoc::CreateEngines() {
    DeleteEngines();
    m_pEngine = new CEngine();
    // The new world gets the table inside Init.
    m_pEngine->driverTable = m_pDriverTable;
    m_pEngine->Init();
    // Each 2D engine sends its drawing to this document's world (until an
    // import binds it to the world it came from).
    m_p2DMEngine = new C2DMEngine();
    m_pSecond2DMEngine = new C2DMEngine();
    for (C2DMEngine* engine : {m_p2DMEngine, m_pSecond2DMEngine}) {
        if (engine == nullptr) continue;
        engine->Init();
        engine->SetEngine(m_pEngine);
    }
}

void CWJEditDoc::SetDriverTable(DriverTable* table) {
    m_pDriverTable = table;
    if (m_pEngine != nullptr) m_pEngine->driverTable = table;
}

void CWJEditDoc::LoadCamerasFromWorld() {
    if (m_pEngine == nullptr || m_pEngine->world == nullptr) return;
    for (int n = 0; n < 6; ++n) m_pEngine->world->GetCamera(n, &m_cameras[n]);
}

int CWJEditDoc::FileKindOf(const std::string& path) {
    if (path.size() < 3) return 1;
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "wjo" ? 2 : 1;
}

namespace {

std::unique_ptr<CObjectFileReading>& FileReadAhead() {
    static std::unique_ptr<CObjectFileReading> reading;
    return reading;
}

// The file read ahead, once its read has ended: while it goes on, the
// progress window (shown by the caller) tells how far it is and the windows
// keep painting. Null when nothing was read ahead or the read failed.
std::unique_ptr<SObjectFileReadAhead> TakeFileReadAhead() {
    const std::unique_ptr<CObjectFileReading> reading = std::move(FileReadAhead());
    if (reading == nullptr) return nullptr;
    while (!reading->WaitFor(0)) {
        SetProgressPos(reading->Fraction());
        // Nothing waiting: the read is given a moment before the next look.
        if (PumpWaitingMessage() == 0) reading->WaitFor(10);
    }
    SetProgressPos(1.0f);
    return reading->Take();
}

}  // namespace

void CWJEditDoc::ReadFileAhead(const std::string& path) {
    FileReadAhead().reset();
    if (path.empty() || FileKindOf(path) == 1) return;
    // While another program saves beside the file nothing is read ahead:
    // the open waits for that save in the progress window, which is not up
    // yet.
    const std::string::size_type slash = path.find_last_of('/');
    if (CReplacingFileSet::OtherProcessSaves(slash == std::string::npos ? std::string(".") : path.substr(0, slash))) {
        return;
    }
    FileReadAhead() = CWorld::StartObjectFileReading(path.c_str());
}

bool CWJEditDoc::OnOpenDocument(const wxString& filename) {
    CMainFrame* main = MainFrame();
    if (main == nullptr) return false;
    // The path keeps its letter case (the file system tells names apart by
    // it); the folder goes to the world explicitly, the working directory
    // never changes.
    const std::string path = filename.utf8_string();
    const std::string::size_type slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The next Open dialog starts with this file's type.
    s_nOpenFileType = FileKindOf(path);
    // The options before the load: the world looks for missing textures in
    // the Texture Path folders while it opens.
    LoadSettings();
    bool opened = false;
    if (m_pEngine != nullptr && m_pEngine->world != nullptr) {
        if (FileKindOf(path) == 1) {
            opened = m_pEngine->world->OpenProject(path.c_str(), folder.c_str()) != 0;
            if (opened) {
                // As File > Open in a window, the opened world's sea, when
                // on, is built; its cube map is made on the view's device
                // when the view first paints (this document has none yet).
                if (m_pEngine->world->seaEnabled != 0) m_pEngine->world->CreateSeaWater();
                m_pEngine->LoadAllTools(folder.c_str());
                LoadCamerasFromWorld();
            }
        } else if (CWorldProject* project = m_pEngine->world->CreateNewWorldProject()) {
            // A single object file: a new project of it, state 3.
            project->SetSingleFilePath(path.c_str());
            project->m_state = CWorldProject::kStateSingleFile;
            // A file read ahead (the command line's) shows its progress
            // until its objects are in.
            const bool readAhead = FileReadAhead() != nullptr;
            if (readAhead) {
                ShowProgress(1);
                SetProgressPos(0.0f);
                SetProgressText("Progress, please wait...OnOpenDocument");
            }
            const std::unique_ptr<SObjectFileReadAhead> ahead = TakeFileReadAhead();
            opened = m_pEngine->world->OpenWJOFileWithCount(path.c_str(), -1, ahead.get()) != 0;
            if (readAhead) ShowProgress(0);
            if (opened) LoadCamerasFromWorld();
        }
    }
    if (!opened) {
        // A failed open shows no window: an empty world in its place could
        // later be saved over the user's file.
        const std::string line = "Error: CWJEditDoc :: OnOpenDocument() cannot open " + path;
        WJ_LOG_FAILURE(line.c_str());
        const CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
        // Opened again once the user set a stopped save's record aside.
        if (ReportCannotOpen(path, world != nullptr ? world->unreadProjectFile : std::string(),
                             world != nullptr ? world->unreadProjectReason : std::string())) {
            return OnOpenDocument(filename);
        }
        return false;
    }
    SetFilename(filename, true);
    SetTitle(wxString::FromUTF8(name));
    Modify(false);
    // Opened files head the File menu's recent-file list, as given (letter case kept).
    main->AddRecentFile(path);
    main->m_nLayout = 1;
    if (main->m_pDriverTable != nullptr) SetDriverTable(main->m_pDriverTable);
    LoadSettings();
    // The file's folder is the one opened last, wherever the file came from
    // (the command line, the recent-file list).
    std::snprintf(m_szLastFile, sizeof m_szLastFile, "%s", folder.c_str());
    UpdateAllViews();
    RedrawAllViewsNow();
    if (CDlgTextureManager* textures = main->m_pTextureManager.IfMade()) textures->RefreshPackList();
    ReportTakenBackSaves();
    ReportMissingEnvironment(*m_pEngine->world);
    ReportUnopenedTexturePacks(*m_pEngine->world);
    ReportUnreadBlocks(*m_pEngine->world);
    return true;
}

bool CWJEditDoc::CommitTypedValue() {
    const unsigned before = ui::DataExchange::MessageCount();
    ui::CommitFocusedField();
    return ui::DataExchange::MessageCount() == before;
}

bool CWJEditDoc::OnSaveModified() {
    if (!CommitTypedValue()) return false;
    if (!IsModified()) return true;
    switch (AskSaveChanges()) {
        case win32::IDYES:
            return OnFileSave();
        case win32::IDNO:
            Modify(false);
            return true;
        default:
            return false;
    }
}

void CWJEditDoc::Modify(bool mod) {
    ++m_nModifyCount;
    wxDocument::Modify(mod);
}

namespace {

// The world's eight ID counters, in the order the environment file keeps them.
std::array<std::uint64_t*, 8> IdCounters(CWorld& world) {
    return {&world.lastPolygonID, &world.lastPolygonsGridID, &world.lastPatchID, &world.lastWJObjectID,
            &world.lastLineID,    &world.lastLightID,        &world.lastMarkerID, &world.lastSceneCameraID};
}

// What the files keep of the selection, folded into one number: each
// object's own selected byte and the selected bytes of its patches, spline
// surfaces (whole and per control point), grids (whole and per vertex) and
// polygons; each line as it is stored (a line a tool holds is stored
// unselected) with its points; each light, marker and scene camera. The
// counts go in too, so that a selection moved from one element to the next
// folds to another number.
class SelectionFold {
public:
    void Add(std::uint64_t value) { m_value = (m_value ^ value) * 1099511628211ull; }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

void FoldGrid(SelectionFold& fold, const CPolygonsGrid* grid) {
    if (grid == nullptr) {
        fold.Add(0xff);
        return;
    }
    fold.Add(grid->IsSelected());
    fold.Add(static_cast<std::uint64_t>(grid->GetVertexNum()));
    for (int i = 0; i < grid->GetVertexNum(); ++i) fold.Add(grid->IsVertexSelected(i));
    fold.Add(static_cast<std::uint64_t>(grid->GetPolygonNum()));
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        fold.Add(polygon != nullptr ? polygon->IsSelected() : 0xff);
    }
}

std::uint64_t StoredSelection(const CWorld& world) {
    SelectionFold fold;
    fold.Add(static_cast<std::uint64_t>(world.GetWJObjectNum()));
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        const CWJObject* object = world.GetWJObject(o);
        if (object == nullptr) break;
        fold.Add(object->m_selectedOwn);
        fold.Add(static_cast<std::uint64_t>(object->GetPatchNum()));
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) break;
            fold.Add(patch->IsSelected());
            if (const CSplineSurface* surface = patch->GetSplineSurface()) {
                fold.Add(static_cast<std::uint64_t>(surface->wholeSelected));
                const int points = static_cast<int>(surface->nu) * surface->nv;
                for (int i = 0; i < points; ++i) fold.Add(surface->IsPointSelected(i));
            }
            FoldGrid(fold, patch->GetPolygonsGrid());
            for (int level = 0; level < 3; ++level) FoldGrid(fold, patch->GetLODPolygonsGrid(level));
        }
    }
    for (CLine* line = world.GetLineList() != nullptr ? world.GetLineList()->GetFirst() : nullptr; line != nullptr;
         line = line->GetNext()) {
        fold.Add(static_cast<std::uint32_t>(StoredLineSelection(*line)));
        for (int i = 0; i < line->GetPointNum(); ++i) fold.Add(line->IsPointSelected(i));
    }
    for (CLight* light = world.GetLightList() != nullptr ? world.GetLightList()->GetFirst() : nullptr;
         light != nullptr; light = light->GetNextNode())
        fold.Add(light->m_selected);
    for (CMarker* marker = world.GetMarkerList() != nullptr ? world.GetMarkerList()->GetFirst() : nullptr;
         marker != nullptr; marker = marker->GetNextNode())
        fold.Add(marker->m_selected);
    for (CSceneCamera* camera = world.GetSceneCameraList() != nullptr ? world.GetSceneCameraList()->GetFirst() : nullptr;
         camera != nullptr; camera = camera->GetNextNode())
        fold.Add(camera->m_selected);
    return fold.Value();
}

}  // namespace

CWJEditDoc::RunNote CWJEditDoc::NoteRunStart() const {
    RunNote note{IsModified(), m_nModifyCount, 0};
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    if (world != nullptr) {
        note.world = world;
        const auto counters = IdCounters(*world);
        for (std::size_t i = 0; i < counters.size(); ++i) note.counters[i] = *counters[i];
        note.selection = StoredSelection(*world);
    }
    return note;
}

void CWJEditDoc::MarkRunChange(RunNote& note) {
    ++note.own;
    Modify(true);
}

void CWJEditDoc::GiveBackRun(const RunNote& note) {
    CWorld* world = m_pEngine != nullptr ? m_pEngine->world : nullptr;
    const bool sameWorld = world != nullptr && world == note.world;
    // A Cancel may leave the selection other than it found it (one that
    // unselects everything, or lets go of a held line): the files a save
    // writes then differ from those at the start, and the change is marked.
    const bool sameSelection = !sameWorld || StoredSelection(*world) == note.selection;
    if (m_nModifyCount - note.changes == note.own) {
        if (sameWorld) {
            const auto counters = IdCounters(*world);
            for (std::size_t i = 0; i < counters.size(); ++i) *counters[i] = note.counters[i];
            world->RaiseIDCountersToIDsInUse();
        }
        if (!sameSelection) Modify(true);
        else if (!note.modified) wxDocument::Modify(false);
    } else if ((note.own != 0 || !sameSelection) && !IsModified()) {
        wxDocument::Modify(true);
    }
}

CCamera* CWJEditDoc::GetCamera(int number) {
    if (number < 1 || number > 6) return nullptr;
    return &m_cameras[number - 1];
}

int CWJEditDoc::GetSelectionModeFromFlags(bool shift, bool ctrl) {
    if (ctrl && !shift) return 2;
    if (shift && !ctrl) return 3;
    return 1;
}

void CWJEditDoc::StoreToolsPanelStates() {
    CMainFrame* main = MainFrame();
    CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
    if (tabs == nullptr) return;
    for (int i = 0; i < CToolsPanelTabCtrl::kPages; ++i)
        if (CToolsPanelPage* page = tabs->GetPage(i)) page->StoreStates(this);
}

void CWJEditDoc::CaptureMouse() {
    if (m_pCaptureWindow.get() == nullptr) return;
    if (!m_pCaptureWindow->HasCapture()) m_pCaptureWindow->CaptureMouse();
    m_nMouseCaptured = 1;
}

void CWJEditDoc::ReleaseMouse() {
    // A capture window that went away holds no capture any more.
    if (m_pCaptureWindow.get() != nullptr && m_pCaptureWindow->HasCapture()) m_pCaptureWindow->ReleaseMouse();
    m_nMouseCaptured = 0;
}
