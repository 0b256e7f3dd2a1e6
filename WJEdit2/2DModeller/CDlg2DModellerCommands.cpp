// The 2D modeller window's menus and their commands: leaving with the
// export into the 3D world, the grid options, the background image, the
// height-map expression, the palettes, the re-import from the 3D world, the
// mode switch and the two context commands on the selected polygons.
#include "WJEdit2/2DModeller/CDlg2DModeller.h"

#include "WJEdit2/2DModeller/CDlg2DPolygonEditorTools.h"
#include "WJEdit2/2DModeller/CDlg2DToolBar.h"
#include "WJEdit2/2DModeller/CDlg2DToolsPanel.h"
#include "WJEdit2/2DModeller/CDlgConvert2DTo3D.h"
#include "WJEdit2/2DModeller/CDlgGridOptions.h"
#include "WJEdit2/2DModeller/CDlgPolygonDivider.h"
#include "WJEdit2/2DModeller/CDlgTexturer.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CDlgString.h"
#include "WJEdit2/Shell/CImagePreviewFileDialog.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <cstdio>
#include <string>

namespace {

// Looks the main frame up afresh at each call. The cast gives null when there is no application
// object or the top window is of another type, so callers must test the result.
CMainFrame* MainFrame() {
    return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

// Null when the main frame is not found, and whatever the frame's holder returns otherwise. The
// two commands that use the current texture test this before they read the selection.
CDlgTextureManager* TextureManager() {
    CMainFrame* main = MainFrame();
    return main != nullptr ? main->m_pTextureManager.Get() : nullptr;
}

}  // namespace

// Builds the menu tree from the leaves up and hands it to the frame, which then owns the bar and,
// through it, the menus. The handlers are tied to the ids separately in BindCommands, so a new
// item needs an entry in both places.
void CDlg2DModeller::BuildMenuBar() {
    // The ids lie above the toolkit's debug check for menu items.
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    auto* bar = new wxMenuBar();
    auto* file = new wxMenu();
    file->Append(ID_FILE_EXIT, "Exit");
    bar->Append(file, "File");
    auto* uv = new wxMenu();
    auto* mountain = new wxMenu();
    mountain->Append(ID_UV_MOUNTAIN_EXPRESSION, "Expression");
    uv->AppendSubMenu(mountain, "Mountain");
    auto* background = new wxMenu();
    background->Append(ID_UV_BACKGROUND_INSERTFROMFILE, "Insert from file");
    background->Append(ID_UV_BACKGROUND_GETCURRENT, "Get current from Texture Manager");
    uv->AppendSubMenu(background, "Background");
    bar->Append(uv, "UV");
    auto* tools = new wxMenu();
    tools->Append(ID_TOOLS_POLYGONDIVIDER, "Polygon Divider");
    tools->Append(ID_TOOLS_TEXTURING, "Texturing");
    // This must be a checkable item, because the update handler in BindCommands calls Check on it.
    // The same holds for the three mode items below.
    tools->AppendCheckItem(ID_TOOLS_POLYGONEDITTOOLS, "Polygon Edit Tools");
    tools->Append(ID_TOOLS_UPDATEALLSELECTEDFROM3D, "Update All Selected From 3D");
    bar->Append(tools, "Tools");
    auto* options = new wxMenu();
    options->Append(ID_OPTIONS_GRID, "Grid");
    auto* mode = new wxMenu();
    mode->AppendCheckItem(ID_OPTIONS_MODE_DEFAULT, "Default");
    mode->AppendCheckItem(ID_OPTIONS_MODE_HEIGHTMAP, "HeightMap");
    mode->AppendCheckItem(ID_OPTIONS_MODE_POLYGONS3D, "Polygons3D");
    mode->Append(ID_OPTIONS_MODE_SWITCHTODEFAULT, "Switch To Default");
    options->AppendSubMenu(mode, "Mode");
    bar->Append(options, "Options");
    SetMenuBar(bar);
    // The assert handler is global to the process, so the saved one has to come back on leaving.
    // An early return added above this line would leave asserts switched off for the whole
    // program.
    wxSetAssertHandler(previous);
}

// Returns the popup as a raw pointer with no owner set here, so the caller has to take charge of
// it. The second menu belongs to m_subMenu2 and goes with the window.
wxMenu* CDlg2DModeller::BuildContextMenu() {
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    // "Sub Menu 1" is the popup shown; "SubMenu2" is built and never shown.
    auto* popup = new wxMenu();
    popup->Append(ID_SUBMENU1_APPLYCURTEXTURE, "Apply Cur Texture");
    popup->Append(ID_SUBMENU1_DELETESELPOLYGONS, "Delete Sel Polygons");
    auto* second = new wxMenu();
    second->Append(ID_SUBMENU2_LEVEL1, "Level 1");
    m_subMenu2.reset(second);
    wxSetAssertHandler(previous);
    return popup;
}

// Ties each menu id to its method and keeps the items' ticks and enabled states in step with
// m_nMode. The state is computed when the toolkit asks for it, so code that changes m_nMode need
// not touch the menus.
void CDlg2DModeller::BindCommands() {
    // The inner lambda copies the method pointer and the window's address, so the bindings stay
    // good after this local helper is gone.
    const auto on = [this](int id, void (CDlg2DModeller::*handler)()) {
        Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    };
    on(ID_FILE_EXIT, &CDlg2DModeller::OnFileExit);
    on(ID_UV_MOUNTAIN_EXPRESSION, &CDlg2DModeller::OnUvMountainExpression);
    on(ID_UV_BACKGROUND_INSERTFROMFILE, &CDlg2DModeller::OnUvBackgroundInsertfromfile);
    on(ID_UV_BACKGROUND_GETCURRENT, &CDlg2DModeller::OnUvBackgroundGetcurrentfromtexturemanager);
    on(ID_TOOLS_POLYGONDIVIDER, &CDlg2DModeller::OnToolsPolygondivider);
    on(ID_TOOLS_TEXTURING, &CDlg2DModeller::OnToolsTexturing);
    on(ID_TOOLS_POLYGONEDITTOOLS, &CDlg2DModeller::OnToolsPolygonedittools);
    on(ID_TOOLS_UPDATEALLSELECTEDFROM3D, &CDlg2DModeller::OnToolsUpdateallselectedfrom3d);
    on(ID_OPTIONS_GRID, &CDlg2DModeller::OnOptionsGrid);
    // This id, 32861, lies one past the range 32858 to 32860 that gets the empty handler below, so
    // the command keeps its own handler. Renumbering the mode ids must keep those three together
    // and this one outside.
    on(ID_OPTIONS_MODE_SWITCHTODEFAULT, &CDlg2DModeller::OnOptionsModeSwitchtodefault);
    on(ID_SUBMENU1_APPLYCURTEXTURE, &CDlg2DModeller::OnSubmenu1Applycurtexture);
    on(ID_SUBMENU1_DELETESELPOLYGONS, &CDlg2DModeller::OnSubmenu1Deleteselpolygons);
    // The mode items only show the mode.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, ID_OPTIONS_MODE_DEFAULT, ID_OPTIONS_MODE_POLYGONS3D);

    // The menu state, by mode, whenever a menu opens.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_nMode == 1); }, ID_OPTIONS_MODE_DEFAULT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_nMode == 2); },
         ID_OPTIONS_MODE_HEIGHTMAP);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_nMode == 3); },
         ID_OPTIONS_MODE_POLYGONS3D);
    // Mode 2 has no way back through this item: it is enabled in mode 3 alone.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_nMode == 3); },
         ID_OPTIONS_MODE_SWITCHTODEFAULT);
    // This is the one mode test for the expression command; OnUvMountainExpression itself does not
    // look at the mode.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_nMode == 2); },
         ID_UV_MOUNTAIN_EXPRESSION);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_nMode == 3); },
         ID_TOOLS_UPDATEALLSELECTEDFROM3D);
    // The tick follows the palette's real visibility, not the last click, so it stays right when
    // the palette is hidden by other means. The null test covers a window whose palette has not
    // been made.
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event) {
             event.Check(m_pPolygonEditorTools != nullptr && m_pPolygonEditorTools->IsShown());
         },
         ID_TOOLS_POLYGONEDITTOOLS);
}

// Leaves the window, in mode 1 offering first to send the unsent shapes to the 3D world. Modes 2
// and 3 leave without asking. Cancelling the projection dialog skips the export but does not keep
// the window open: the driver view is released and the window hidden on every path.
void CDlg2DModeller::OnFileExit() {
    C2DMEngine* engine = Engine();
    // Shapes already in the 3D world are never sent again: with none left
    // to send there is no projection to ask for.
    if (m_nMode == 1 && engine != nullptr && World() != nullptr && engine->HasShapesToSend()) {
        CDlgConvert2DTo3D dialog(this);
        if (dialog.DoModal() == win32::IDOK) {
            // The dialog counts projections from 0 and the engine from 1, so choice 0 is passed as
            // 1. The result is the number of shapes that stayed behind, and the 3D views are
            // refreshed whatever that number is.
            const int unsent = engine->Export2DDataTo3DEngine(dialog.m_nProjection + 1, dialog.m_nOnlySelected != 0);
            WorldChanged();
            // One message for all of them: the 3D world shows only part of
            // the drawing, and the rest waits here.
            if (unsent > 0) {
                // The longest text, with a ten-digit count, stays well under 200 characters. A
                // longer wording would be cut by snprintf rather than overrun the array.
                char text[200];
                std::snprintf(text, sizeof text,
                              "%d %s could not be sent to the 3D world (only closed triangles and quads can be "
                              "sent). %s in the 2D Modeller.",
                              unsent, unsent == 1 ? "shape" : "shapes", unsent == 1 ? "It stays" : "They stay");
                ui::MessageBox(this, text, "2D Modeller", win32::MB_OK | win32::MB_ICONWARNING);
            }
        }
    }
    ReleaseDriverView();
    ShowModeller(false);
}

// Offers the stored text for editing and keeps the new one on OK alone. The text is not parsed
// here, so an expression with mistakes is stored as typed.
void CDlg2DModeller::OnUvMountainExpression() {
    CDlgString prompt(this);
    prompt.SetPrompt("(r-Red, g-Green and b-Blue)");
    prompt.SetString(m_strMountainExpression);
    if (prompt.DoModal() == win32::IDOK) m_strMountainExpression = prompt.m_strText;
}

// Replaces the background image with a TGA file and records its size in the engine, offering to
// rescale the drawing to match. Cancelling the file dialog or failing to load leaves the drawing
// and the recorded size untouched.
void CDlg2DModeller::OnUvBackgroundInsertfromfile() {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    if (engine == nullptr || world == nullptr || world->m_backgroundTexturePack == nullptr) return;
    CImagePreviewFileDialog dialog(true, "tga", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT,
                                   "TGA Grpahic file (*.tga)|*.tga||", this);
    if (dialog.DoModal() != win32::IDOK) return;
    const std::string path = dialog.GetPathName();
    // Both separators are accepted, so "maps\hill.tga" and "maps/hill.tga" both give "hill.tga". A
    // path without a separator is used whole as the name.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The file is appended first and the old background goes only when it
    // loaded: a missing, foreign or cut file keeps the background and size,
    // and the user is told which file and why, as the Texture Manager's
    // Insert tells it.
    CTexturePack* pack = world->m_backgroundTexturePack;
    // Filled by the loader when it fails; an empty reason falls back to a general wording in the
    // message.
    std::string reason;
    CTexture* loaded = pack->InsertTGATextureInto(path.c_str(), name.c_str(), &reason);
    if (loaded == nullptr) {
        const std::string text =
            "Cannot insert \"" + path + "\": " + (reason.empty() ? "it cannot be read" : reason) + ".";
        ui::MessageBox(this, text, "Error", win32::MB_OK | win32::MB_ICONERROR);
        return;
    }
    while (pack->GetTexture(0) != nullptr && pack->GetTexture(0) != loaded) pack->DeleteTexture(pack->GetTexture(0));
    // The loop above removed entries from the front until the loaded texture became entry 0, which
    // is the entry read below for the size. Driver textures are made after that, so none is made
    // for an image about to go.
    pack->CreateDriverTextures(engine->m_driverTable);
    CTexture* texture = pack->GetTexture(0);
    if (texture == nullptr) return;
    const int width = static_cast<int>(texture->m_width);
    const int height = static_cast<int>(texture->m_height);
    // The old sizes are divisors below, so both must be above 0; with no earlier background there
    // is nothing to scale from. Going from 256 x 256 to 512 x 128 gives the factors 2 and 0.5.
    if (engine->m_backgroundWidth > 0 && engine->m_backgroundHeight > 0 && width != engine->m_backgroundWidth &&
        height != engine->m_backgroundHeight) {
        if (ui::MessageBox(this, "Would you like to auto scale all vertexes, according to new size of texture",
                           "Question", win32::MB_OKCANCEL) == win32::IDOK)
            engine->ScaleAll(static_cast<float>(width) / static_cast<float>(engine->m_backgroundWidth),
                             static_cast<float>(height) / static_cast<float>(engine->m_backgroundHeight));
    }
    // Stored after the question, since the scale factors need the old size. They are stored even
    // when scaling was declined, so the next image is measured against this one.
    engine->m_backgroundWidth = width;
    engine->m_backgroundHeight = height;
    InvalidateIfVisible();
}

// Puts a copy of the Texture Manager's selected image in place of the background. Unlike the
// insertion from a file, it never offers to scale the vertices: the recorded size changes and the
// drawing keeps its coordinates.
void CDlg2DModeller::OnUvBackgroundGetcurrentfromtexturemanager() {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    CDlgTextureManager* manager = TextureManager();
    if (engine == nullptr || world == nullptr || world->m_backgroundTexturePack == nullptr || manager == nullptr)
        return;
    CTexture* selected = manager->GetSelTexxture();
    // Without a current texture the background stays as it is.
    if (selected == nullptr) return;
    CTexturePack* pack = world->m_backgroundTexturePack;
    pack->DeleteAllTextures();
    CTexture* texture = pack->AddNewTexture();
    if (texture == nullptr) {
        LogLine("Error: CDlg2DModeller::OnUvBackgroundGetcurrentfromtexturemanager() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    // The image goes into a texture of the background's own pack, so the manager's texture is not
    // shared with it. The driver textures must follow the copy, as they are made from the pack's
    // contents.
    selected->CloneImageTo(texture);
    pack->CreateDriverTextures(engine->m_driverTable);
    if (CTexture* first = pack->GetTexture(0)) {
        engine->m_backgroundWidth = static_cast<int>(first->m_width);
        engine->m_backgroundHeight = static_cast<int>(first->m_height);
    }
    InvalidateIfVisible();
}

// Opens the divider palette with its buttons reset, even when it is already on screen, and then
// releases the tools panel's drawing tools, so that the two do not both claim the mouse clicks.
void CDlg2DModeller::OnToolsPolygondivider() {
    if (m_pPolygonDivider == nullptr) return;
    m_pPolygonDivider->ResetButtons();
    PlacePalette(*m_pPolygonDivider);
    if (!m_pPolygonDivider->IsShown()) m_pPolygonDivider->Show(true);
    if (m_pToolsPanel != nullptr) m_pToolsPanel->ReleaseDrawingTools();
}

// Follows the same steps as the polygon divider: reset, place, show, then release the drawing
// tools.
void CDlg2DModeller::OnToolsTexturing() {
    if (m_pTexturer == nullptr) return;
    m_pTexturer->ResetButtons();
    PlacePalette(*m_pTexturer);
    if (!m_pTexturer->IsShown()) m_pTexturer->Show(true);
    if (m_pToolsPanel != nullptr) m_pToolsPanel->ReleaseDrawingTools();
}

// Toggles the palette, unlike the two commands above, which only open theirs. It is placed only on
// the way to being shown, and the drawing tools are left as they are.
void CDlg2DModeller::OnToolsPolygonedittools() {
    if (m_pPolygonEditorTools == nullptr) return;
    if (!m_pPolygonEditorTools->IsShown()) PlacePalette(*m_pPolygonEditorTools);
    m_pPolygonEditorTools->ShowPalette(!m_pPolygonEditorTools->IsShown());
}

// Asks at most one question, for the first kind of loss found, in the order unsent, changed since
// sent, changed since imported, deleted. A model with both unsent and deleted shapes therefore
// mentions only the unsent ones. Without an engine nothing can be lost and the answer is true.
bool CDlg2DModeller::MayImportOver(const C2DMEngine* engine, wxWindow* parent, const char* replacement) {
    if (engine == nullptr) return true;
    // The default is chosen here because a std::string must not be built from a null pointer. With
    // it the question ends in "Replace them with the polygons selected in 3D?".
    const std::string with = replacement != nullptr ? replacement : "the polygons selected in 3D";
    std::string question;
    if (engine->HasUnsentShapes()) {
        question = "The 2D Modeller holds shapes not yet sent to the 3D world (its File > Exit sends them). "
                   "Replace them with " + with + "?";
    } else if (engine->HasShapesChangedSinceSent()) {
        question = "The 2D Modeller holds shapes changed after they were sent to the 3D world; the 3D world has "
                   "them as they were sent. Replace them with " + with + "?";
    } else if (engine->HasShapesChangedSinceImported()) {
        question = "The 2D Modeller holds shapes changed after they were brought from the 3D world; the 3D world "
                   "has them as they were. Replace them with " + with + "?";
    } else if (engine->HasDeletedShapesOf3D()) {
        question = "Shapes the 3D world has were deleted in the 2D Modeller; the 3D world keeps them. Replace the "
                   "2D Modeller's shapes with " + with + "?";
    }
    if (question.empty()) return true;
    const unsigned type = win32::MB_YESNO | win32::MB_ICONQUESTION;
    const int answer = parent != nullptr ? ui::MessageBox(parent, question, "2D Modeller", type)
                                         : ui::MessageBox(question, "2D Modeller", type);
    // Any answer but Yes counts as a refusal, so the caller must leave the model alone.
    return answer == win32::IDYES;
}

// Replaces the 2D model with the polygons selected in the 3D world, after MayImportOver has
// agreed. The mode is tested here too, because the method is public and can be called without the
// menu that disables the item.
void CDlg2DModeller::OnToolsUpdateallselectedfrom3d() {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr || m_nMode != 3) return;
    if (!MayImportOver(engine, this)) return;
    // Found again: nothing held across the question.
    engine = Engine();
    // The message box runs its own event loop, so the document or its engine may have changed
    // before the answer came. The chain is tested again for that reason.
    if (engine == nullptr || World() == nullptr || m_pDocument == nullptr) return;
    engine->ImportSelectedPolygonsFrom3D(m_pDocument->m_pEngine);
    // The import replaces the 2D model, so a triangle or quad under construction is given up here,
    // before anything can draw or extend it. The tool bar's list is refilled afterwards because it
    // still names the old shapes.
    m_pConstructionPolygon = nullptr;
    InvalidateIfVisible();
    if (m_pToolBar != nullptr) m_pToolBar->RefillShapeObjectList();
}

// Edits the grid steps and the rotation of the document's camera. The dialog works on copies, so
// Cancel changes nothing.
void CDlg2DModeller::OnOptionsGrid() {
    CCamera* camera = Camera();
    if (camera == nullptr) return;
    CDlgGridOptions dialog(this);
    dialog.m_fGridStep = camera->gridStep;
    dialog.m_fSubgridStep = camera->subgridStep;
    // The angle is offered in whole units, cut toward zero: 44.9 is shown as 44 and -10.5 as -10.
    dialog.m_fAngle = static_cast<float>(static_cast<int>(camera->GetRotationAngle()));
    if (dialog.DoModal() != win32::IDOK) return;
    camera->gridStep = dialog.m_fGridStep;
    camera->subgridStep = dialog.m_fSubgridStep;
    // Through the setter, so the cached cosine and sine follow the angle.
    camera->SetRotationAngle(dialog.m_fAngle);
    InvalidateIfVisible();
}

// Changes the number alone; the menu states follow at their next update. From then on File > Exit
// offers the export, and the commands reserved for mode 3 are disabled.
void CDlg2DModeller::OnOptionsModeSwitchtodefault() { m_nMode = 1; }

// Gives the Texture Manager's current texture to the selected polygons through the engine's editor
// tool. With no current texture the user is told so and nothing changes.
void CDlg2DModeller::OnSubmenu1Applycurtexture() {
    C2DMEngine* engine = Engine();
    C2DWorld* world = World();
    CDlgTextureManager* manager = TextureManager();
    if (engine == nullptr || world == nullptr || world->Get2DShapeObjectList() == nullptr || manager == nullptr)
        return;
    CTexture* texture = manager->GetSelTexxture();
    if (texture == nullptr) {
        ui::MessageBox(this, "There are no current texture. Please select any texture in Texture manager", "Error",
                       win32::MB_OK);
        return;
    }
    if (engine->GetEditorTool() != nullptr) engine->GetEditorTool()->ApplyTextureToSelected(texture);
    InvalidateIfVisible();
}

// Deletes the selected polygons after a confirmation. Like other edits of the 2D model alone, it
// leaves the document's modified flag as it was.
void CDlg2DModeller::OnSubmenu1Deleteselpolygons() {
    C2DMEngine* engine = Engine();
    if (engine == nullptr || World() == nullptr) return;
    if (ui::MessageBox(this, "Do you really want to delete selected polygons", "Message", win32::MB_OKCANCEL) !=
        win32::IDOK)
        return;
    // This may delete the polygon m_pConstructionPolygon points to. The pointer is not cleared
    // here, so other code must get it through ConstructionPolygon(), which looks the address up in
    // the world's grids before using it.
    engine->DeleteSelectedPolygons();
    InvalidateIfVisible();
}
