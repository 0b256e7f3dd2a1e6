// The File menu of a document: open (into this or a new window), save, save
// as one object file, import an environment, export a track or a car.
//
// Paths are full paths from the file dialogs; the working folder never
// changes. Each failure the user caused is told once: a file that does not
// load gets the "Cannot open" message and changes nothing; a save the world
// refused without a message of its own gets the world's text; an export that
// fails names the file it could not write and why.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CXFileDialog.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/SaveFailure.h"
#include "WJEngine2/World/TrackExportFiles.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

int CWJEditDoc::s_nOpenFileType = 1;

namespace {

constexpr unsigned kDialogFlags = win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT;
constexpr const char* kOpenFilter = "World Projects (*.wld)|*.wld| WJ Objects(*.wjo)|*.wjo| All Files (*.*)|*.*||";
constexpr const char* kSaveFilter = "WJObjects (*.wjo)|*.wjo| All Files (*.*)|*.*||";
constexpr const char* kImportFilter = "WorldEnv (*.we)|*.we||";
constexpr const char* kExportFilter = "WJ2 (*.trk)|*.trk| VIRor2 (*.car)|*.car||";
constexpr const char* kSaveError = "There was an error, on saving file";
constexpr const char* kExportError = "There was an error, on exporting file";

CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

const CWJEditDoc::WorldCalls kRealCalls = {
    [](CWorld& world, std::uint8_t filter) { world.UpdateNormals(filter); },
    [](CEngine& engine) { engine.GenerateAllCubMapEnv(); },
    [](CEngine& engine) { engine.GenerateAllImposters(); },
    [](CWorld& world, const char* path) { return world.ExportSceneToWJ2World(path); },
    [](CWorld& world, const char* path) { return world.ExportCarToWJ2(path); },
    [](CLightCompiler& compiler) { compiler.CompileShadowMaps(); },
};
CWJEditDoc::WorldCalls g_calls = kRealCalls;

void SetFolder(char (&field)[260], const std::string& folder) { std::snprintf(field, sizeof field, "%s", folder.c_str()); }

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

CWorld* WorldOf(const CWJEditDoc& doc) { return doc.m_pEngine != nullptr ? doc.m_pEngine->world : nullptr; }

// Cameras 1 to 6 into the world's slots 0 to 5.
void StoreCamerasInWorld(CWJEditDoc& doc) {
    CWorld* world = WorldOf(doc);
    if (world == nullptr) return;
    for (int n = 0; n < 6; ++n) world->SetCamera(n, doc.GetCamera(n + 1));
}

// The document's title, also on its tab and, for the active document, in
// the main window's caption.
void ShowTitle(CWJEditDoc& doc, const std::string& name) {
    const wxString title = wxString::FromUTF8(name);
    doc.SetTitle(title);
    CMainFrame* main = MainFrame();
    if (main == nullptr || main->GetDocumentNotebook() == nullptr) return;
    wxAuiNotebook* book = main->GetDocumentNotebook();
    for (wxView* view : doc.GetViewsVector()) {
        const int page = view->GetFrame() != nullptr ? book->GetPageIndex(view->GetFrame()) : wxNOT_FOUND;
        if (page != wxNOT_FOUND) book->SetPageText(static_cast<std::size_t>(page), title);
    }
    if (main->GetActiveDocument() == &doc) main->SetTitle("WJEdit 2 - " + title);
}

// 1 track, 2 car: a typed ".trk" or ".car" (any case) decides, else the filter.
int ExportKindOf(const std::string& path, int filterIndex) {
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        std::string extension = name.substr(dot + 1);
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == "trk") return 1;
        if (extension == "car") return 2;
    }
    return filterIndex == 2 ? 2 : 1;
}

// The world refused and showed nothing: the text, once.
void ReportUnlessShown(int result, int boxesBefore, const char* text) {
    if (result == 0 && EngineBoxesShown() == boxesBefore) ui::MessageBox(text, "Error", win32::MB_OK);
}

void TellExportFailure(const std::string& file, const std::string& reason) {
    ui::MessageBox(std::string(kExportError) + " \"" + file + "\":\n" + reason +
                       "\nThe files on disk are as they were before this export.",
                   "Error", win32::MB_OK);
}

// Runs an export with its files in one set, so that they replace the files
// before them together, or none does; an export that fails is told with the
// file that failed and why (the world tells nothing while the set is
// open).
void ExportAndTell(CWorld& world, const std::string& path, int (*exporter)(CWorld&, const char*)) {
    const int boxes = EngineBoxesShown();
    int result = 0;
    std::string file = path;
    std::string reason;
    {
        CReplacingFileSet set;
        result = exporter(world, path.c_str());
        if (result != 0 && !set.Commit()) result = 0;
        if (result == 0) {
            set.Abandon();
            if (set.Failed() && !set.FailedPath().empty()) {
                file = set.FailedPath();
                reason = !set.FailedReason().empty() ? set.FailedReason() : SaveFailureReason(set.FailedError());
            } else if (world.GetWJObjectList() == nullptr) {
                reason = "The world has no objects to export.";
            } else {
                reason = SaveFailureReason(0);
            }
        }
    }
    if (result != 0 || EngineBoxesShown() != boxes) return;
    TellExportFailure(file, reason);
}

// Why nothing can be written where a track export was told to write `path`
// (its folder missing, no folder, or not taking new files), or why its
// commit would refuse its files (a stopped save's record names one), in
// words for the user, with the file they are about in `file`; empty when
// the export may go on. Asked before any work: an export's computations may
// run for minutes, and their world is changed for nothing when the files
// cannot be written after them.
std::string WhyExportCannotWrite(const std::string& path, std::string* file) {
    *file = path;
    // The export's files are made beside their targets under temporary
    // names: one such file is made, and removed at once.
    std::string probe = replacing::TemporaryPattern(path);
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0) return SaveFailureReason(errno);
    ::close(descriptor);
    ::unlink(probe.c_str());
    // What the commit of the export's set refuses, asked the same way.
    std::string why;
    if (CReplacingFileSet::RefusedByWaitingSave(TrackExportFiles(path.c_str()), file, &why)) return why;
    *file = path;
    return std::string();
}

// The document's options on a world before it opens: the world looks for
// missing textures in the Texture Path folders, and takes the keep-objects
// options over, while it opens.
void GiveOptions(const CWJEditDoc& doc, CWorld& world) {
    const CWorld* from = WorldOf(doc);
    if (from == nullptr) return;
    for (int i = 0; i < CEnvironmentTexturePathList::kSlots; ++i)
        if (const char* folder = from->environmentTexturePaths.GetPath(i)) world.environmentTexturePaths.AddPath(folder);
    world.optionDontDeleteLandscapeObjects = from->optionDontDeleteLandscapeObjects;
    world.optionDontDeleteRoadObjects = from->optionDontDeleteRoadObjects;
}

// The file into a new engine of the document's driver table, with the
// document's options; null (the engine deleted, the message shown) when it
// did not load.
CEngine* LoadAside(const CWJEditDoc& doc, const std::string& path, const char* operation) {
    for (;;) {
        auto* engine = new CEngine();
        engine->driverTable = doc.m_pDriverTable;
        engine->Init();
        CWorld* world = engine->world;
        if (world != nullptr) GiveOptions(doc, *world);
        const std::string folder = FolderOf(path);
        bool opened = false;
        if (world != nullptr) {
            if (CWJEditDoc::FileKindOf(path) == 1) {
                opened = world->OpenProject(path.c_str(), folder.c_str()) != 0;
                if (opened) {
                    engine->UpdateSeaWater();
                    engine->LoadAllTools(folder.c_str());
                }
            } else if (CWorldProject* project = world->CreateNewWorldProject()) {
                project->SetSingleFilePath(path.c_str());
                project->m_state = CWorldProject::kStateSingleFile;
                opened = world->OpenWJOFileWithCount(path.c_str(), -1) != 0;
            }
        }
        if (opened) return engine;
        const std::string unread = world != nullptr ? world->unreadProjectFile : std::string();
        const std::string reason = world != nullptr ? world->unreadProjectReason : std::string();
        delete engine;
        const std::string line = std::string("Error: CWJEditDoc :: ") + operation + "() cannot open " + path;
        WJ_LOG_FAILURE(line.c_str());
        // Opened again once the user set a stopped save's record aside.
        if (!CWJEditDoc::ReportCannotOpen(path, unread, reason)) return nullptr;
    }
}

}  // namespace

void CWJEditDoc::SetWorldCalls(const WorldCalls* calls) { g_calls = calls != nullptr ? *calls : kRealCalls; }

const CWJEditDoc::WorldCalls& CWJEditDoc::GetWorldCalls() { return g_calls; }

namespace {

void TellTakenBack(const std::vector<CReplacingFileSet::SStoppedSave>& stopped) {
    for (const CReplacingFileSet::SStoppedSave& save : stopped) {
        if (save.takenBack || save.setAside) {
            ui::MessageBox(save.text, "Warning", win32::MB_OK | win32::MB_ICONWARNING);
        }
    }
}

}  // namespace

void CWJEditDoc::ReportTakenBackSaves() { TellTakenBack(CReplacingFileSet::TakeStoppedSaves()); }

bool CWJEditDoc::ReportCannotOpen(const std::string& path, const std::string& unreadFile, const std::string& reason) {
    const std::vector<CReplacingFileSet::SStoppedSave> stopped = CReplacingFileSet::TakeStoppedSaves();
    TellTakenBack(stopped);
    const bool itself = unreadFile.empty() || unreadFile == path;
    if (itself && !reason.empty()) {
        const std::string text = "Cannot open \"" + path + "\": " + reason + ".";
        // A stopped save's record this open refused for what it says or
        // what is on disk: the way out is to go on with the files as they
        // are, the record kept under a name no open takes.
        const auto refused = std::find_if(stopped.rbegin(), stopped.rend(), [&](const auto& save) {
            return !save.takenBack && !save.text.empty() && reason.find(save.text) != std::string::npos;
        });
        const std::string aside = refused != stopped.rend() ? CReplacingFileSet::AsideName(refused->record) : "";
        if (aside.empty()) {
            ui::MessageBox(text, "Error", win32::MB_OK | win32::MB_ICONERROR);
            return false;
        }
        const int answer = ui::MessageBox(
            text + "\n\nGo on with the files of \"" + refused->world + "\" as they are now (files from before that "
                "save may be mixed with files it wrote)? Yes keeps the record as \"" + aside + "\", which no open "
                "takes, and opens \"" + path + "\"; what the save left beside the files is kept beside that "
                "record. No leaves everything as it is.",
            "Error", win32::MB_YESNO | win32::MB_ICONERROR);
        if (answer != win32::IDYES) return false;
        std::string setAside;
        std::string why;
        if (CReplacingFileSet::SetRecordAside(refused->record, &setAside, &why)) return true;
        ui::MessageBox("Cannot open \"" + path + "\": " + why + ".", "Error", win32::MB_OK | win32::MB_ICONERROR);
        return false;
    }
    const std::string which = itself ? "Cannot open \"" + path + "\"."
                                     : "Cannot open \"" + path + "\": its file \"" + unreadFile + "\" could not be read.";
    ui::MessageBox(which + "\nThe reason is in wjedit2.log.", "Error", win32::MB_OK | win32::MB_ICONERROR);
    return false;
}

void CWJEditDoc::ReportMissingEnvironment(const CWorld& world) {
    if (world.project == nullptr || world.project->m_missingEnvironment.empty()) return;
    const std::string& environment = world.project->m_missingEnvironment;
    const char* project = world.project->GetSingleFilePath();
    ui::MessageBox("The environment file \"" + environment + "\" of \"" + (project != nullptr ? project : "") +
                       "\" is missing.\nThe world is open with the default environment: the default sky, sun, "
                       "water and lighting, and no lines, roads, lights or markers.\nA save writes this "
                       "environment to \"" + environment + "\".",
                   "Warning", win32::MB_OK | win32::MB_ICONWARNING);
}

void CWJEditDoc::ReportUnopenedTexturePacks(CWorld& world) {
    if (world.unopenedTexturePacks.empty()) return;
    const std::vector<CWorld::SUnopenedTexturePack> packs = std::move(world.unopenedTexturePacks);
    world.unopenedTexturePacks.clear();
    constexpr std::size_t kNamed = 8;
    const char* file = world.project != nullptr ? world.project->GetSingleFilePath() : nullptr;
    const std::string of = file != nullptr && file[0] != '\0' ? std::string(" named by \"") + file + "\"" : "";
    const bool one = packs.size() == 1;
    std::string text = (one ? "A texture pack" : std::to_string(packs.size()) + " texture packs") + of +
                       " could not be opened; the world is open without " + (one ? "its" : "their") + " textures:";
    bool unreadable = false;
    for (std::size_t i = 0; i < packs.size() && i < kNamed; ++i) {
        const CWorld::SUnopenedTexturePack& pack = packs[i];
        text += "\n\"" + pack.name + "\": ";
        if (!pack.file.empty()) {
            text += "\"" + pack.file + "\" could not be read";
            unreadable = true;
        } else if (pack.folders[1].empty()) {
            text += "not in \"" + pack.folders[0] + "\"";
        } else {
            text += "in neither \"" + pack.folders[0] + "\" nor \"" + pack.folders[1] + "\"";
        }
    }
    if (packs.size() > kNamed) text += "\nand " + std::to_string(packs.size() - kNamed) + " more";
    if (unreadable) text += "\nThe reason is in wjedit2.log.";
    ui::MessageBox(text, "Warning", win32::MB_OK | win32::MB_ICONWARNING);
}

namespace {

// The unread blocks of the world's project, less those told before.
std::vector<std::string> UnreadBlocks(const CWorld& world, const std::vector<std::string>& told = {}) {
    std::vector<std::string> paths = world.project != nullptr ? world.project->GetUnreadBlockPaths()
                                                              : std::vector<std::string>{};
    std::erase_if(paths,
                  [&](const std::string& path) { return std::find(told.begin(), told.end(), path) != told.end(); });
    return paths;
}

// 'The block "a" of "<project>"' or 'The blocks "a", "b" of "<project>"';
// a long list names its first blocks and counts the others, so that the
// message fits the screen.
std::string UnreadBlocksOf(const CWorld& world, const std::vector<std::string>& paths) {
    constexpr std::size_t kNamed = 8;
    std::string text = paths.size() == 1 ? "The block " : "The blocks ";
    for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i) text += (i > 0 ? ", \"" : "\"") + paths[i] + "\"";
    if (paths.size() > kNamed) text += " and " + std::to_string(paths.size() - kNamed) + " more";
    const char* project = world.project != nullptr ? world.project->GetSingleFilePath() : nullptr;
    if (project != nullptr && project[0] != '\0') text += std::string(" of \"") + project + "\"";
    return text;
}

}  // namespace

bool CWJEditDoc::ReportUnreadBlocks(const CWorld& world, const std::vector<std::string>& told) {
    const std::vector<std::string> paths = UnreadBlocks(world, told);
    if (paths.empty()) return false;
    const bool one = paths.size() == 1;
    ui::MessageBox(UnreadBlocksOf(world, paths) + " could not be read.\nThe world is open without " +
                       (one ? "it; a save keeps its file as it is." : "them; a save keeps their files as they are.") +
                       "\nThe reason is in wjedit2.log.",
                   "Error", win32::MB_OK | win32::MB_ICONERROR);
    return true;
}

void CWJEditDoc::ReportUnreadBlocksKept(const CWorld& world, const std::string& savedTo) {
    const std::vector<std::string> paths = UnreadBlocks(world);
    if (paths.empty()) return;
    const bool one = paths.size() == 1;
    const std::string where = savedTo.empty() ? (one ? "it was not saved" : "they were not saved")
                                              : (one ? "it is not in \"" : "they are not in \"") + savedTo + "\"";
    ui::MessageBox(UnreadBlocksOf(world, paths) + " could not be read: " + where +
                       (one ? ", and its file is kept as it is." : ", and their files are kept as they are."),
                   "Warning", win32::MB_OK | win32::MB_ICONWARNING);
}

void CWJEditDoc::ShowTitle(const std::string& name) { ::ShowTitle(*this, name); }

int CWJEditDoc::AskSaveChanges() {
    const std::string title = GetUserReadableName().utf8_string();
    return ui::MessageBox("Save changes to \"" + title + "\"?", "Question",
                          win32::MB_YESNOCANCEL | win32::MB_ICONQUESTION);
}

void CWJEditDoc::BindFileCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpenInCurrent(); }, ID_FILE_OPEN_IN_CURRENT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, ID_FILE_OPEN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileClose(); }, ID_FILE_CLOSE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileSave(); }, ID_FILE_SAVE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileSaveAs(); }, ID_FILE_SAVE_AS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileImport(); }, ID_FILE_IMPORT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileExport(); }, ID_FILE_EXPORT);
}

void CWJEditDoc::OnFileOpenInCurrent() {
    // The world is replaced: a modified one is asked about first.
    if (!CommitTypedValue()) return;
    if (IsModified()) {
        const int answer = AskSaveChanges();
        if (answer == win32::IDCANCEL) return;
        if (answer == win32::IDYES && !OnFileSave()) return;
    }
    m_nOpenInCurrent = 1;
    OnFileOpen();
    m_nOpenInCurrent = 0;
}

void CWJEditDoc::OnFileOpen() {
    CMainFrame* main = MainFrame();
    if (main == nullptr) return;
    // The dialog starts in the folder of this document's own file, else in
    // the folder of the file opened last.
    const std::string own = GetFilename().utf8_string();
    const std::string::size_type slash = own.find_last_of('/');
    const std::string start = slash != std::string::npos ? own.substr(0, std::max<std::size_t>(slash, 1)) : m_szLastFile;
    CXFileDialog dialog(true, "wld", "", kDialogFlags, kOpenFilter, main, start);
    dialog.SetFilterIndex(s_nOpenFileType);
    if (dialog.DoModal() != win32::IDOK || m_pEngine == nullptr) {
        SaveSettings();
        return;
    }
    s_nOpenFileType = dialog.GetFilterIndex();
    const std::string path = dialog.GetPathName();
    // Until the views are told to draw the world opened, they show the old
    // one: whatever the user does on it meanwhile reaches nothing.
    std::optional<WorldWork> work(std::in_place, *this);
    // The options as stored come before the load, as for a new document.
    LoadSettings();
    SetFolder(m_szLastFile, dialog.GetFolderPath());
    CWorld* world = WorldOf(*this);
    if (m_nOpenInCurrent == 0 && world != nullptr && (!world->IsEmpty() || IsModified())) {
        // A world in work stays: the file opens in a window of its own. A
        // world without objects or lines is in work too once it is marked:
        // its lights, markers, scene cameras and settings would otherwise
        // go without a question.
        if (wxDocManager* manager = GetDocumentManager()) manager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
        SaveSettings();
        return;
    }
    CEngine* engine = LoadAside(*this, path, m_nOpenInCurrent != 0 ? "OnFileOpenInCurrent" : "OnFileOpen");
    if (engine == nullptr) {
        SaveSettings();
        return;
    }
    // The loaded engine takes the place of the old engines, with new 2D
    // engines; the panels work on the new engine from then on.
    ReplaceWorldUnderThePanels([&] {
        DeleteEngines();
        m_pEngine = engine;
        m_p2DMEngine = new C2DMEngine();
        m_p2DMEngine->Init();
        m_p2DMEngine->SetEngine(m_pEngine);
        m_pSecond2DMEngine = new C2DMEngine();
        m_pSecond2DMEngine->Init();
        m_pSecond2DMEngine->SetEngine(m_pEngine);
    });
    // The options as stored, the folder just chosen kept.
    LoadSettings();
    SetFolder(m_szLastFile, dialog.GetFolderPath());
    if (FileKindOf(path) == 1) {
        m_nCarRendering = m_nCockpitRendering = 0;
        m_pEngine->carMode = m_pEngine->cockpitMode = 0;
    }
    LoadCamerasFromWorld();
    if (CDlgTextureManager* textures = main->m_pTextureManager.IfMade()) textures->RefreshPackList();
    SetFilename(wxString::FromUTF8(path), false);
    ShowTitle(FileNameOf(path));
    Modify(false);
    // The new world's textures and buffers are made on the views' devices.
    MarkPerspectiveViewsForReset();
    RedrawAllViewsNow();
    work.reset();
    ReportTakenBackSaves();
    ReportMissingEnvironment(*m_pEngine->world);
    ReportUnopenedTexturePacks(*m_pEngine->world);
    ReportUnreadBlocks(*m_pEngine->world);
    SaveSettings();
}

bool CWJEditDoc::OnFileSave() {
    CWorld* world = WorldOf(*this);
    bool attempted = false;
    int saved = 0;
    const int boxes = EngineBoxesShown();
    if (world != nullptr) {
        StoreCamerasInWorld(*this);
        CWorldProject* project = world->project;
        if (project != nullptr && project->m_state == CWorldProject::kStateProject) {
            attempted = true;
            saved = world->SaveProject();
            ReportUnreadBlocksKept(*world);
        } else if (project != nullptr && project->m_state == CWorldProject::kStateSingleFile) {
            attempted = true;
            saved = world->SaveWJOFile(project->GetSingleFilePath());
        }
        // A saved world heads the recent-file list under the file that opens
        // it (a project made by New Big World has not been opened yet).
        if (attempted && saved != 0) {
            if (CMainFrame* main = MainFrame()) main->AddRecentFile(project->GetSingleFilePath());
        } else if (project == nullptr) {
            // No project is made: the next Save asks again.
            ui::FileDialog dialog(false, "WJ Objects", "", kDialogFlags, kSaveFilter, MainFrame(), m_szLastFile);
            if (dialog.DoModal() == win32::IDOK) {
                attempted = true;
                const std::string path = dialog.GetPathName();
                SetFolder(m_szLastFile, dialog.GetFolderPath());
                saved = world->SaveWJOFile(path.c_str());
                if (saved != 0) {
                    if (CMainFrame* main = MainFrame()) main->AddRecentFile(path);
                }
            }
        }
    }
    if (attempted) ReportUnlessShown(saved, boxes, kSaveError);
    if (saved != 0) Modify(false);
    SaveSettings();
    return saved != 0;
}

bool CWJEditDoc::OnFileSaveAs() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) {
        SaveSettings();
        return false;
    }
    ui::FileDialog dialog(false, "WJ Objects", "", kDialogFlags, kSaveFilter, MainFrame(), m_szLastFile);
    if (dialog.DoModal() != win32::IDOK) {
        SaveSettings();
        return false;
    }
    StoreCamerasInWorld(*this);
    const std::string path = dialog.GetPathName();
    const int boxes = EngineBoxesShown();
    const int saved = world->SaveWJOFile(path.c_str());
    ReportUnlessShown(saved, boxes, kSaveError);
    if (saved != 0) ReportUnreadBlocksKept(*world, path);
    SetFolder(m_szLastFile, dialog.GetFolderPath());
    // A failed write leaves the document on its file: path, kind, title and
    // flag as they were, so the next Save writes what it wrote before.
    if (saved == 0) {
        SaveSettings();
        return false;
    }
    CWorldProject* project = world->project != nullptr ? world->project : world->CreateNewWorldProject();
    if (project == nullptr) {
        WJ_LOG_FAILURE("Error: CWJEditDoc::OnFileSaveAs()");
        return false;
    }
    // From now on the world is the one object file (a project becomes one).
    project->SetSingleFilePath(path.c_str());
    project->m_state = CWorldProject::kStateSingleFile;
    SetFilename(wxString::FromUTF8(path), false);
    ShowTitle(FileNameOf(path));
    Modify(false);
    if (CMainFrame* main = MainFrame()) main->AddRecentFile(path);
    SaveSettings();
    return true;
}

void CWJEditDoc::OnFileImport() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    ui::FileDialog dialog(true, "Import", "", kDialogFlags, kImportFilter, MainFrame(), m_szLastExportPath);
    if (dialog.DoModal() != win32::IDOK) return;
    const std::string path = dialog.GetPathName();
    SetFolder(m_szLastExportPath, dialog.GetFolderPath());
    // A project's environment file its stopped save names is read only
    // once that save is completed, as the project's open completes it.
    std::string why;
    while (!CReplacingFileSet::CompleteSavesNaming(path, &why)) {
        const std::string line = "Error: CWJEditDoc :: OnFileImport() cannot open " + path + ": " + why;
        WJ_LOG_FAILURE(line.c_str());
        if (!ReportCannotOpen(path, "", why)) return;
    }
    ReportTakenBackSaves();
    // A file that does not read whole leaves the world as it was.
    if (world->OpenWorldEnvironment(path.c_str()) == 0) {
        const std::string line = "Error: CWJEditDoc :: OnFileImport() cannot open " + path;
        WJ_LOG_FAILURE(line.c_str());
        ReportCannotOpen(path);
        return;
    }
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnFileExport() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) {
        SaveSettings();
        return;
    }
    CDlgExportSceneOptions options(MainFrame());
    options.m_nCalcNormals = m_nExportWJ2CalcNormals;
    options.m_nCalcShadowMaps = m_nExportWJ2CalcShadowMap;
    options.m_nCalcEnvCubeMaps = m_nExportWJ2CalcEnvCubeMap;
    options.m_nCalcImposters = m_nExportWJ2CalcImposters;
    ui::FileDialog dialog(false, "WJ Objects", "", kDialogFlags, kExportFilter, MainFrame(), m_szLastExportPath);
    if (dialog.DoModal() == win32::IDOK) {
        const std::string path = dialog.GetPathName();
        SetFolder(m_szLastExportPath, dialog.GetFolderPath());
        if (ExportKindOf(path, dialog.GetFilterIndex()) == 2) {
            ExportAndTell(*world, path, g_calls.exportCar);
        } else if (options.DoModal() == win32::IDOK) {
            // The switches are kept before anything runs, also when the export fails.
            m_nExportWJ2CalcNormals = static_cast<std::uint8_t>(options.m_nCalcNormals);
            m_nExportWJ2CalcShadowMap = static_cast<std::uint8_t>(options.m_nCalcShadowMaps);
            m_nExportWJ2CalcEnvCubeMap = static_cast<std::uint8_t>(options.m_nCalcEnvCubeMaps);
            m_nExportWJ2CalcImposters = static_cast<std::uint8_t>(options.m_nCalcImposters);
            SaveSettings();
            std::string refused;
            if (const std::string why = WhyExportCannotWrite(path, &refused); !why.empty()) {
                TellExportFailure(refused, why);
                return;
            }
            bool computed = false;
            if (options.m_nCalcNormals != 0) {
                g_calls.updateNormals(*world, 1);
                computed = true;
            }
            if (options.m_nCalcShadowMaps != 0) OnLightsCompileShadowMaps();
            if (options.m_nCalcEnvCubeMaps != 0 && m_pEngine != nullptr) {
                NameSceneViewForGenerators();
                g_calls.generateCubeMaps(*m_pEngine);
                computed = true;
            }
            if (options.m_nCalcImposters != 0 && m_pEngine != nullptr) {
                g_calls.generateImposters(*m_pEngine);
                computed = true;
            }
            if (computed) {
                Modify(true);
                InvalidateAllViews();
            }
            // Whichever boxes are ticked, the world is written as it is, not
            // as the views happen to have made or placed it: its sea's map,
            // and its own objects as the 3D view's camera places them.
            if (m_pEngine == nullptr) {
                ExportAndTell(*world, path, g_calls.exportTrack);
            } else {
                NameSceneViewForGenerators();
                m_pEngine->WriteAsTheWorldIs([&] { ExportAndTell(*world, path, g_calls.exportTrack); });
            }
        }
    }
    SaveSettings();
}

void CWJEditDoc::OnFileClose() {
    // As the tab's close button: the manager closes the document (asking
    // about changes) once this command has returned, so that nothing of the
    // document is touched after it is gone.
    wxDocManager* manager = GetDocumentManager();
    if (manager == nullptr || wxTheApp == nullptr) return;
    wxTheApp->CallAfter([manager, doc = this] {
        const wxList& docs = manager->GetDocuments();
        if (docs.Find(doc) != nullptr) manager->CloseDocument(doc);
    });
}
