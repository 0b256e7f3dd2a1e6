// The views' right-click menus and their commands: "Context Menu 3D" over a
// perspective camera, "Context Menu 2D" over the others; the pane under the
// click decides, whichever pane is the active one. The items are enabled
// from the selection counts just before the popup shows; no update pass
// touches them. Every kind of item a click selects in a view (line, object,
// light, marker, scene camera) can be deleted and opened from either menu. A
// chosen item goes through the main frame's routing once the popup has
// closed.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgLightProperties.h"
#include "WJEdit2/Dialogs/CDlgMarkerProperties.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/CWJObjectPreviewFileDialog.h"
#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace {

constexpr const char* kTitle = "WJEdit 2";
constexpr unsigned kDialogFlags = win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT;

CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

CWorld* WorldOf(const CWJEditDoc& doc) { return doc.m_pEngine != nullptr ? doc.m_pEngine->world : nullptr; }

CWJEditDoc::ContextMenuHook g_hook;

// The pane the last popup was opened over (its document and view number),
// and the one of the popup whose chosen item is being routed:
// "Normalize at Main Cursor" works on the pane the user clicked.
struct PopupPane {
    const CWJEditDoc* document = nullptr;
    int view = -1;
};
PopupPane g_popupPane;
PopupPane g_commandPane;

struct Item {
    int id;
    const char* text;  // null: a separator
};

wxMenu* MenuOf(std::initializer_list<Item> items) {
    auto* menu = new wxMenu();
    for (const Item& item : items) {
        if (item.text == nullptr) menu->AppendSeparator();
        else menu->Append(item.id, item.text);
    }
    return menu;
}

constexpr Item kSeparator{0, nullptr};

// A chosen item reaches the active document's handlers once the popup has
// gone, as the main menu's do.
void RouteAfterPopup(wxCommandEvent& event) {
    const int id = event.GetId();
    if (wxTheApp == nullptr) return;
    wxTheApp->CallAfter([id, pane = g_popupPane] {
        if (CMainFrame* main = MainFrame()) {
            wxCommandEvent command(wxEVT_MENU, id);
            g_commandPane = pane;
            main->RouteCommand(command);
            g_commandPane = PopupPane{};
        }
    });
}

// Eats the update pass the toolkit runs over a popup through its window:
// the states set from the selection stay as they are.
class PopupStateKeeper : public wxEvtHandler {
public:
    PopupStateKeeper() {
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});
    }
};

// File exchange of the 3D popup's Imp/Exp items.
enum class Exchange { Flags, Markers, CarObjects, Materials };

struct FileCommand {
    int id;
    bool exporting;
    Exchange what;
    const char* extension;
    const char* filter;
    char (CWJEditDoc::*folder)[260];
};

const FileCommand kFileCommands[] = {
    {ID_CONTEXT_EXPORT_FLAGS_JVS, true, Exchange::Flags, "fgs", "Flags And Joint Vertex Set (*.fgs)|*.fgs|||",
     &CWJEditDoc::m_szLastJointVertexSetFile},
    {ID_CONTEXT_IMPORT_FLAGS_JVS, false, Exchange::Flags, "fgs", "Flags And Joint Vertex Set (*.fgs)|*.fgs|||",
     &CWJEditDoc::m_szLastJointVertexSetFile},
    {ID_CONTEXT_EXPORT_MARKERS, true, Exchange::Markers, "mss", "Markers (*.mss)|*.mss|||",
     &CWJEditDoc::m_szLastMarkerSetFile},
    {ID_CONTEXT_IMPORT_MARKERS, false, Exchange::Markers, "mss", "Markers (*.mss)|*.mss|||",
     &CWJEditDoc::m_szLastMarkerSetFile},
    {ID_CONTEXT_EXPORT_CAR_OBJECT_FLAGS, true, Exchange::CarObjects, "oms", "CarObjectMarkers (*.oms)|*.oms|||",
     &CWJEditDoc::m_szLastMarkerSetFile},
    {ID_CONTEXT_IMPORT_CAR_OBJECT_FLAGS, false, Exchange::CarObjects, "oms", "CarObjectMarkers (*.oms)|*.oms|||",
     &CWJEditDoc::m_szLastMarkerSetFile},
    {ID_CONTEXT_EXPORT_MATERIALS, true, Exchange::Materials, "mtl", "Materials (*.mtl)|*.mtl|||",
     &CWJEditDoc::m_szLastMarkerSetFile},
    {ID_CONTEXT_IMPORT_MATERIALS, false, Exchange::Materials, "mtl", "Materials (*.mtl)|*.mtl|||",
     &CWJEditDoc::m_szLastMarkerSetFile},
};

}  // namespace

void CWJEditDoc::SetContextMenuHook(ContextMenuHook hook) { g_hook = std::move(hook); }

void CWJEditDoc::BuildContextMenus() {
    // Menu code runs with the toolkit's id check off (ids above its range).
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    delete m_pContextMenu3D;
    delete m_pContextMenu2D;
    m_pContextMenu3D = MenuOf({
        {ID_CONTEXT_AUTO_DIALOG, "Auto Dialog"},
        kSeparator,
        {ID_CONTEXT_TEXTURING, "Texturing"},
        {ID_CONTEXT_INSERT_FROM_FILE, "Insert From File"},
    });
    m_pContextMenu3D->AppendSubMenu(MenuOf({
                                        {ID_CONTEXT_EXPORT_FLAGS_JVS, "Export Flags&&Joint Vertices Set"},
                                        {ID_CONTEXT_IMPORT_FLAGS_JVS, "Import Flags&&Joint Vertices Set"},
                                        kSeparator,
                                        {ID_CONTEXT_EXPORT_MARKERS, "Export Markers"},
                                        {ID_CONTEXT_IMPORT_MARKERS, "Import Markers"},
                                        kSeparator,
                                        {ID_CONTEXT_EXPORT_CAR_OBJECT_FLAGS, "Export CarObjectFlags"},
                                        {ID_CONTEXT_IMPORT_CAR_OBJECT_FLAGS, "Import CarObjectFlags"},
                                        kSeparator,
                                        {ID_CONTEXT_EXPORT_MATERIALS, "Export Materials"},
                                        {ID_CONTEXT_IMPORT_MATERIALS, "Import Materials"},
                                    }),
                                    "Imp/Exp");
    m_pContextMenu3D->AppendSubMenu(
        MenuOf({
            {ID_CONTEXT_SELECT_EQUAL_NAME, "Select all equl object name"},
            {ID_CONTEXT_SELECT_EQUAL_CLASS, "Select all equl object class"},
            {ID_CONTEXT_SELECT_EQUAL_BLOCK, "Select all equal block objects"},
            kSeparator,
            {ID_CONTEXT_SELECT_POLYGONS_WITH_TEXTURE, "Select all Polygons with Current Selected Texture"},
            {ID_CONTEXT_SELECT_OBJECTS_WITH_TEXTURE, "Select all Objects with Current Selected Texture"},
        }),
        "The Others Selection");
    m_pContextMenu3D->Append(ID_CONTEXT_ADD_CHECK_POINTS, "Add Check Points");
    m_pContextMenu3D->AppendSeparator();
    m_pContextMenu3D->Append(ID_CONTEXT_DELETE, "Delete");
    m_pContextMenu3D->Append(ID_CONTEXT_PROPERTIES, "Properties");
    m_pContextMenu2D = MenuOf({
        {ID_CONTEXT_NORMALIZE_AT_MAIN_CURSOR, "Normalize at Main Cursor"},
        kSeparator,
        {ID_CONTEXT_2D_DELETE, "Delete"},
        {ID_CONTEXT_2D_PROPERTIES, "Properties"},
    });
    // A submenu's items reach their top menu's handler.
    for (wxMenu* popup : {m_pContextMenu3D, m_pContextMenu2D}) {
        popup->Bind(wxEVT_MENU, RouteAfterPopup);
        popup->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});
    }
    wxSetAssertHandler(previous);
}

void CWJEditDoc::BindContextCommands() {
    // "Auto Dialog" has no dialog to choose: it does nothing.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, ID_CONTEXT_AUTO_DIALOG);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnTexturing(1); }, ID_CONTEXT_TEXTURING);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnInsertFromFile(); }, ID_CONTEXT_INSERT_FROM_FILE);
    for (const FileCommand& command : kFileCommands)
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnContextFileExchange(event.GetId()); }, command.id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextSelectEqual(1); }, ID_CONTEXT_SELECT_EQUAL_NAME);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextSelectEqual(2); }, ID_CONTEXT_SELECT_EQUAL_CLASS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextSelectEqual(3); }, ID_CONTEXT_SELECT_EQUAL_BLOCK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextSelectWithCurrentTexture(true); },
         ID_CONTEXT_SELECT_POLYGONS_WITH_TEXTURE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextSelectWithCurrentTexture(false); },
         ID_CONTEXT_SELECT_OBJECTS_WITH_TEXTURE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextAddCheckPoints(); }, ID_CONTEXT_ADD_CHECK_POINTS);
    for (int id : {ID_CONTEXT_DELETE, ID_CONTEXT_2D_DELETE})
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditDelete(); }, id);
    for (int id : {ID_CONTEXT_PROPERTIES, ID_CONTEXT_2D_PROPERTIES})
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditProperties(); }, id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnContextNormalizeAtMainCursor(); },
         ID_CONTEXT_NORMALIZE_AT_MAIN_CURSOR);
}

void CWJEditDoc::EnableContextItems() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr || m_pContextMenu3D == nullptr || m_pContextMenu2D == nullptr) return;
    const int lines = world->GetSelectedLineNum();
    const int objects = world->GetSelectedWJObjectNum();
    const int lights = world->GetSelectedLightNum();
    const int markers = world->GetSelectedMarkerNum();
    const int cameras = world->GetSelectedSceneCameraNum();
    m_pContextMenu3D->Enable(ID_CONTEXT_AUTO_DIALOG, (lines == 1 && objects == 0) || (lines == 0 && objects == 1));
    m_pContextMenu3D->Enable(ID_CONTEXT_PROPERTIES, markers + lights + objects + cameras == 1);
    m_pContextMenu3D->Enable(ID_CONTEXT_TEXTURING, objects >= 1);
    m_pContextMenu3D->Enable(ID_CONTEXT_DELETE, lines + objects + lights + markers + cameras >= 1);
    m_pContextMenu3D->Enable(ID_CONTEXT_EXPORT_FLAGS_JVS, objects == 1);
    m_pContextMenu3D->Enable(ID_CONTEXT_IMPORT_FLAGS_JVS, objects == 1);
    m_pContextMenu2D->Enable(ID_CONTEXT_2D_PROPERTIES, markers + lights + objects + cameras == 1);
    m_pContextMenu2D->Enable(ID_CONTEXT_2D_DELETE, lines + objects + lights + markers + cameras >= 1);
}

void CWJEditDoc::ShowContextMenu(const wxPoint& screenPoint, wxWindow* pWindow) {
    // The pane the click fell in; a window that is no pane of this document
    // goes by the active one.
    int view = m_nActiveViewport;
    for (wxView* shown : GetViewsVector()) {
        const auto* pane = dynamic_cast<const CWJEditSingleView*>(shown);
        if (pWindow != nullptr && pane != nullptr && pane->GetCanvas() == pWindow) view = pane->m_nViewNumber;
    }
    CCamera* camera = GetCamera(view);
    if (camera == nullptr) return;
    g_popupPane = PopupPane{this, view};
    wxMenu* popup = camera->GetViewType() == 1 ? m_pContextMenu3D : m_pContextMenu2D;
    if (popup == nullptr || pWindow == nullptr || WorldOf(*this) == nullptr) return;
    EnableContextItems();
    PopupStateKeeper keeper;
    pWindow->PushEventHandler(&keeper);
    if (g_hook) g_hook(*popup, pWindow, screenPoint);
    else pWindow->PopupMenu(popup, pWindow->ScreenToClient(screenPoint));
    pWindow->RemoveEventHandler(&keeper);
}

void CWJEditDoc::OnEditDelete() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    if (ui::MessageBox("Would you like to delete selected elements", kTitle, win32::MB_YESNO) != win32::IDYES) return;
    DeleteSelection();
}

void CWJEditDoc::DeleteSelection() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    // What a builder made before the world was last opened left no record
    // of the ground it hid; the hidden ground under it is shown again only
    // when the user says so, as some of it may have been hidden by hand.
    std::int32_t keptHidden = 0;
    const std::unique_ptr<CPaintTool> unrecorded = world->FindGroundTheDeleteShows(&keptHidden);
    bool showUnrecorded = false;
    if (unrecorded != nullptr) {
        char staying[256] = "";
        if (keptHidden > 0)
            std::snprintf(staying, sizeof staying,
                          "%d more hidden polygons under it stay hidden either way: shown ground lies over them.\n"
                          "The shown ground around it keeps its pieces and heights.\n",
                          keptHidden);
        char text[768];
        std::snprintf(text, sizeof text,
                      "%d hidden polygons lie under what is deleted and under nothing else.\n"
                      "What is deleted may have hidden them when it was made; the world's files do not say.\n"
                      "%sShow them again? (No leaves them hidden.)",
                      unrecorded->m_polygonFill, staying);
        showUnrecorded = ui::MessageBox(text, kTitle, win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES;
        world = WorldOf(*this);
        if (world == nullptr) return;
    }
    std::int32_t shown = 0;
    if (showUnrecorded) {
        shown = world->DeleteSelectedShowingUnrecordedGround();
    } else {
        world->DeleteSelected();
    }
    Modify(true);
    // Every view shows the world without what went, at once: a view not
    // drawn continuously (the 3D pane beside the pane pressed in) would
    // otherwise keep its last frame until its next redraw beat.
    RedrawAllViewsNow();
    if (showUnrecorded) {
        char text[128];
        std::snprintf(text, sizeof text, "%d hidden polygons were shown again.", shown);
        ui::MessageBox(text, kTitle, win32::MB_OK | win32::MB_ICONINFORMATION);
    }
}

void CWJEditDoc::OnEditProperties() {
    CWorld* world = WorldOf(*this);
    CMainFrame* main = MainFrame();
    if (world == nullptr) return;
    int result = win32::IDCANCEL;
    if (world->GetSelectedWJObjectNum() == 1) {
        CWJObject* object = world->GetSelectedWJObject(0);
        if (object == nullptr) return;
        CDlgObjectProperties dialog(main);
        dialog.m_pDoc = this;
        dialog.m_pObject = object;
        CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
        CDlgCommonToolBar* common = tabs != nullptr ? tabs->GetCommonPage() : nullptr;
        if (common != nullptr && common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode)) {
            CPolygonsGrid* grid = nullptr;
            CPolygon* polygon = nullptr;
            if (CDlgObjectProperties::FindPresetPolygon(object, &grid, &polygon)) {
                dialog.SetPolygonsGrid(grid);
                dialog.SetPolygon(polygon);
            }
        }
        // The dialog keeps the object's selection as it was, also after a
        // Cancel: it stays shown selected as it is.
        result = dialog.DoModal();
    } else if (world->GetSelectedLightNum() == 1) {
        CDlgLightProperties dialog(main);
        dialog.SetDocument(this);
        dialog.SetLight(world->GetSelectedLight(0));
        result = dialog.DoModal();
    } else if (world->GetSelectedMarkerNum() == 1) {
        CDlgMarkerProperties dialog(main);
        dialog.SetDocument(this);
        dialog.SetMarker(world->GetSelectedMarker(0));
        result = dialog.DoModal();
    } else if (world->GetSelectedSceneCameraNum() == 1) {
        if (main == nullptr || main->m_pSceneCameraWnd == nullptr || main->GetToolPanelContainer() == nullptr) return;
        if (main->m_pInsertionManager != nullptr && main->m_pInsertionManager->IsShown()) return;
        main->m_pSceneCameraWnd->SetDocument(this);
        main->m_pSceneCameraWnd->SetSceneCamera(world->GetSelectedSceneCamera(0));
        main->GetToolPanelContainer()->ShowPanel(66, 1);
        return;
    } else {
        return;
    }
    // The dialogs write into the world as they go.
    if (result != win32::IDOK) return;
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnInsertFromFile() {
    CWJObjectPreviewFileDialog dialog(true, "wjo", "", win32::OFN_HIDEREADONLY, "WJ Objects(*.wjo)|*.wjo||",
                                      MainFrame(), m_szLastInsertedFile);
    if (dialog.DoModal() == win32::IDOK) {
        if (CWorld* world = WorldOf(*this)) {
            const std::string path = dialog.GetPathName();
            const int inserted = world->InsertFromFile(path.c_str(), &m_pEngine->pickedWorldPoint);
            std::snprintf(m_szLastInsertedFile, sizeof m_szLastInsertedFile, "%s", dialog.GetFolderPath().c_str());
            // The world tells nothing of a file it could not read, and
            // says why it did not read one whose stopped save waits.
            if (inserted != 0) {
                Modify(true);
                InvalidateAllViews();
            }
        }
    }
    SaveSettings();
}

void CWJEditDoc::OnContextFileExchange(int nID) {
    const FileCommand* command = nullptr;
    for (const FileCommand& c : kFileCommands)
        if (c.id == nID) command = &c;
    CWorld* world = WorldOf(*this);
    if (command == nullptr || world == nullptr) return;
    if (command->what == Exchange::Flags && world->GetSelectedWJObjectNum() != 1) return;
    char(&folder)[260] = this->*command->folder;
    ui::FileDialog dialog(!command->exporting, command->extension, "", kDialogFlags, command->filter, MainFrame(),
                          folder);
    if (dialog.DoModal() != win32::IDOK) return;
    // The dialog's modal loop may have seen the world replaced.
    world = WorldOf(*this);
    if (world == nullptr) return;
    const std::string path = dialog.GetPathName();
    std::snprintf(folder, sizeof folder, "%s", dialog.GetFolderPath().c_str());
    // The imports check a file whole before they change anything.
    const auto import = [&path](auto&& take) {
        CByteBuffer bytes;
        return ReadFileBytes(path.c_str(), &bytes) && take(bytes.Data(), bytes.Size());
    };
    bool imported = false;
    switch (command->what) {
        case Exchange::Flags: {
            CWJObject* object = world->GetSelectedWJObjectNum() == 1 ? world->GetSelectedWJObject(0) : nullptr;
            if (object == nullptr) {
                SaveSettings();
                return;
            }
            if (command->exporting) object->SaveFlagsJVS(path.c_str());
            else imported = object->OpenFlagsJVS(path.c_str());
            break;
        }
        case Exchange::Markers:
            if (command->exporting) world->ExportMarkers(path.c_str());
            else imported = import([world](const void* d, std::size_t n) { return world->ImportMarkersFromBytes(d, n); });
            break;
        case Exchange::CarObjects:
            if (command->exporting) world->ExportCarObjectsMarkers(path.c_str());
            else
                imported =
                    import([world](const void* d, std::size_t n) { return world->ImportCarObjectsMarkersFromBytes(d, n); });
            break;
        case Exchange::Materials:
            if (command->exporting) world->ExportMaterials(path.c_str());
            else
                imported = import([world](const void* d, std::size_t n) { return world->ImportMaterialsFromBytes(d, n); });
            break;
    }
    if (imported) {
        Modify(true);
        InvalidateAllViews();
    } else if (!command->exporting) {
        // A refused file left the world as it was: told as File > Import tells.
        const std::string line = "Error: CWJEditDoc :: OnContextFileExchange() cannot open " + path;
        WJ_LOG_FAILURE(line.c_str());
        ReportCannotOpen(path);
    }
    SaveSettings();
}

void CWJEditDoc::OnContextSelectEqual(int what) {
    CWorld* world = WorldOf(*this);
    if (world == nullptr || world->GetSelectedWJObjectNum() != 1) return;
    const CWJObject* object = world->GetSelectedWJObject(0);
    if (object == nullptr) return;
    // Copies: the walk changes the selection the texts came from.
    const std::string name = object->m_name != nullptr ? object->m_name : "";
    const std::string className = object->m_className != nullptr ? object->m_className : "";
    world->SelectWJObjectsByName(0, what == 1 ? 1 : 0, what == 2 ? 1 : 0, what == 3 ? 1 : 0, name.c_str(),
                                 className.c_str(), object->m_blockNumber);
    InvalidateAllViews();
}

void CWJEditDoc::OnContextSelectWithCurrentTexture(bool polygons) {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    if (world->GetSelectedWJObjectNum() != 1) {
        ui::MessageBox("One object must be selected only", kTitle, win32::MB_OK);
        return;
    }
    if (polygons) world->SelectPolygonsWithCurrentTexture();
    else world->SelectWJObjectsWithCurrentTexture();
    InvalidateAllViews();
}

void CWJEditDoc::OnContextAddCheckPoints() {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    world->AddCheckPoint(&m_pEngine->pickedWorldPoint, m_nCurrentRace);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnContextNormalizeAtMainCursor() {
    const bool fromPopup = g_commandPane.document == this && GetCamera(g_commandPane.view) != nullptr;
    CCamera* camera = GetCamera(fromPopup ? g_commandPane.view : m_nActiveViewport);
    if (m_pEngine == nullptr || camera == nullptr) return;
    camera->CentreOn(&m_pEngine->mainCursor);
    InvalidateAllViews();
}
