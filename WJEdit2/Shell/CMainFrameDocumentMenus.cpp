// The menus of menu bar 129 that act on the active document's view switches,
// its active camera and its world's selection: Edit, the document's View
// items and Camera. Items follow the order of their groups, separators
// between groups; the handlers and ticks are the document's.
#include "WJEdit2/Shell/CMainFrame.h"

#include <wx/menu.h>

#include <initializer_list>
#include <tuple>

namespace {

// One row of a menu table. It is a plain aggregate so that the menus below can be written as brace
// lists. When text is null, id and check are not read. The text pointers here are string literals,
// and the toolkit takes its own copy of a label when the item is appended.
struct Item {
    int id;
    const char* text;  // null: a separator
    bool check;
};

// Turns a table into a new menu, appending the rows in the order given. A row has no place for a
// submenu, so a menu that needs one takes its leading rows from here and gets the rest through
// Append and AppendSubMenu on the result. The list's storage lasts no longer than the calling
// expression, which is enough because the rows are read before the return and no reference to them
// is kept.
wxMenu* MenuOf(std::initializer_list<Item> items) {
    auto* menu = new wxMenu();
    for (const Item& item : items) {
        // The null text is tested first, so a separator row's id 0 and its check flag never reach
        // an Append call. The kind of the other items is fixed here: a tick can be set later on an
        // item made by AppendCheckItem, not on one made by Append. A command that is to show a
        // state therefore needs true in its row.
        if (item.text == nullptr) menu->AppendSeparator();
        else if (item.check) menu->AppendCheckItem(item.id, item.text);
        else menu->Append(item.id, item.text);
    }
    // The menu comes back unattached and belongs to the caller until it is handed to AppendSubMenu
    // or a menu bar, which then deletes it with the parent. Hand each result over exactly once.
    return menu;
}

// The null text alone makes this row a separator; the 0 and false just fill the other two fields.
constexpr Item kSeparator{0, nullptr, false};

// A choice group: consecutive ids, each item ticked while its value is current.
wxMenu* NumberedMenu(int firstId, int count, const char* format) {
    // Item i gets the id firstId + i and the label made from i, so the labels count from 0 and
    // format must take exactly one int. The items are check items, not radio items: the toolkit
    // does not clear the other ticks when one is chosen, so the update handlers must set the tick
    // of each item in the group.
    auto* menu = new wxMenu();
    // With firstId 32941, count 8 and "%d" this makes the ids 32941 to 32948, labelled 0 to 7. The
    // id range must be free of other commands for the whole count.
    for (int i = 0; i < count; ++i) menu->AppendCheckItem(firstId + i, wxString::Format(format, i));
    return menu;
}

}  // namespace

// Menu code runs inside BuildMenus, with the toolkit's id check off.
wxMenu* CMainFrame::EditMenu() {
    // The text after the tab in a label is its accelerator, and the ampersand marks the mnemonic
    // letter. Hide By Hit is the one check item of this menu, a mode that stays on or off, while
    // its neighbours are single actions. The table ends in a separator because the Frozen submenu
    // is appended after it as a group of its own.
    wxMenu* menu = MenuOf({
        {ID_EDIT_UNDO, "&Undo\tCtrl+Z", false},
        kSeparator,
        {ID_EDIT_CUT, "Cu&t\tCtrl+X", false},
        {ID_EDIT_COPY, "&Copy\tCtrl+C", false},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V", false},
        kSeparator,
        {ID_EDIT_SELECT_ALL_WJOBJECTS, "Select All WJObject", false},
        {ID_EDIT_SELECT_ALL_PATCHES, "Select All Patch", false},
        {ID_EDIT_SELECT_ALL_SPLINE_SURFACES, "Select All Spline Surface", false},
        {ID_EDIT_SELECT_ALL_POLYGONS_GRIDS, "Select All Polygons Grid", false},
        {ID_EDIT_SELECT_ALL_POLYGONS, "Select All Polygon", false},
        {ID_EDIT_SELECT_ALL_MARKERS, "Select All Markers", false},
        kSeparator,
        {ID_EDIT_SELECT_OBJECT_BY_NAME, "Select Object By Name or Block Num", false},
        kSeparator,
        {ID_EDIT_HIDE_SELECTED, "Hide Selected", false},
        {ID_EDIT_HIDE_UNSELECTED, "Hide Unselected", false},
        {ID_EDIT_UNHIDE_ALL, "Unhide All", false},
        {ID_EDIT_HIDE_BY_HIT, "Hide By Hit", true},
        kSeparator,
    });
    menu->AppendSubMenu(MenuOf({
                            {ID_EDIT_FREEZE_SELECTED, "Frozen Selected", false},
                            {ID_EDIT_FREEZE_UNSELECTED, "Frozen Unselected", false},
                            {ID_EDIT_UNFREEZE_ALL, "UnFrozen All", false},
                        }),
                        "Frozen");
    // No handler anywhere: greyed from the start, so that their keys go on to
    // the text field that has the focus (a greyed item's accelerator never
    // fires), also before the first update pass.
    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) menu->Enable(id, false);
    // The four disabled items were looked up by id, so that step has to stay after the table that
    // creates them.
    return menu;
}

// Adds to a menu the caller made and still owns, in place of returning a new one. It opens with a
// separator, so it expects the menu to hold the general View items already; on an empty menu the
// separator would come first.
void CMainFrame::AppendDocumentViewItems(wxMenu* view) {
    view->AppendSeparator();
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_DRAW_LANDSCAPE, "Landscape", true},
                            {ID_VIEW_DRAW_ROAD, "Road", true},
                            {ID_VIEW_DRAW_INSERTED, "Inserted", true},
                            kSeparator,
                            {ID_VIEW_DRAW_LINE_STRINGS, "Line Strings", true},
                            {ID_VIEW_DRAW_BLOCK_STRINGS, "Block Strings", true},
                            {ID_VIEW_DRAW_MARKER_STRINGS, "Marker Strings", true},
                            kSeparator,
                            {ID_VIEW_DRAW_UNLOADED_BLOCKS, "Unloaded Blocks", true},
                            {ID_VIEW_DRAW_OBJECT_WHERE_IS_CAMERA, "Object Where Is Camera", true},
                            {ID_VIEW_DRAW_SCENE_CAMERAS, "Scene Cameras", true},
                        }),
                        "Draw");
    // The two modes are check items, while FillCarTextureByColor is a plain command and cannot
    // carry a tick.
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_CAR_MODE, "CarMode", true},
                            {ID_VIEW_COCKPIT_MODE, "CockpitMode", true},
                            kSeparator,
                            {ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR, "FillCarTextureByColor", false},
                        }),
                        "CarRendering");
    // Reset HDR Surfaces is likewise a plain command, set apart from the five switches by a
    // separator.
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_HDR_SUN, "Sun HDR", true},
                            {ID_VIEW_HDR_FULL_SCENE, "Full Scene HDR", true},
                            kSeparator,
                            {ID_VIEW_HDR_BLOOM, "Bloom Effect", true},
                            {ID_VIEW_HDR_GLARE, "Glare Effect", true},
                            {ID_VIEW_HDR_BLUE_SHIFT, "BlueShift", true},
                            kSeparator,
                            {ID_VIEW_HDR_RESET_SURFACES, "Reset HDR Surfaces", false},
                        }),
                        "HDR");
    view->AppendSeparator();
    // The count must match the id range: 32941 + 7 is 32948, which is ID_VIEW_CURRENT_RACE_7.
    view->AppendSubMenu(NumberedMenu(ID_VIEW_CURRENT_RACE_0, 8, "%d"), "Current Race");
    // Both submenus have the same shape, so one body builds them from two tuples. The None id is
    // passed separately because its place differs: it follows the levels for AI Paths (32931 after
    // 32925 to 32930) but precedes them for Start Positions (32933 before 32934 to 32939). Both
    // tuples must have the same element types, or the list being looped over does not compile.
    for (auto [all, none, level0, title] : {std::tuple{ID_VIEW_AI_PATHS_ALL, ID_VIEW_AI_PATHS_NONE,
                                                       ID_VIEW_AI_PATHS_LEVEL_0, "AI Paths"},
                                            std::tuple{ID_VIEW_START_POSITIONS_ALL, ID_VIEW_START_POSITIONS_NONE,
                                                       ID_VIEW_START_POSITIONS_LEVEL_0, "Start Positions"}}) {
        wxMenu* levels = MenuOf({{all, "All", true}, {none, "None", true}, kSeparator});
        // The bound is inclusive, giving six items, 0 Level to 5 Level. There is no room for a
        // seventh: level0 + 6 would be 32931 for AI Paths, its own None item, and 32940 for Start
        // Positions, which is ID_CONTEXT_ADD_CHECK_POINTS.
        for (int i = 0; i <= 5; ++i) levels->AppendCheckItem(level0 + i, wxString::Format("%d Level", i));
        // The view menu takes over levels here, so the next pass starts with a fresh menu.
        view->AppendSubMenu(levels, title);
    }
    view->AppendSeparator();
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_DETAIL_LOW, "Low", true},
                            {ID_VIEW_DETAIL_MEDIUM, "Medium", true},
                            {ID_VIEW_DETAIL_HIGH, "High", true},
                            {ID_VIEW_DETAIL_ALL_OBJECTS, "All Objects", true},
                        }),
                        "Object Detail");
    // Written out as a table because the ids have a gap: the three shader versions are 32964 to
    // 32966 and No Forced is 32971, with the two Water ids lying between them.
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_SHADERS_PS0_0, "PS0_0", true},
                            {ID_VIEW_SHADERS_PS1_1, "PS1_1", true},
                            {ID_VIEW_SHADERS_PS2_0, "PS2_0", true},
                            kSeparator,
                            {ID_VIEW_SHADERS_NO_FORCED, "No Forced", true},
                        }),
                        "Shaders");
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_WATER_LOW, "Low Quality (PS2_0)", true},
                            {ID_VIEW_WATER_HIGH, "High Quality (PS2_0)", true},
                        }),
                        "Water");
    view->AppendSubMenu(MenuOf({
                            {ID_VIEW_VIB_ON_REQUEST, "OnRequest", true},
                            {ID_VIEW_VIB_ACCUMULATING, "Accumulating", true},
                        }),
                        "ManageVIB");
}

// Three submenus of settings shown as check items come first, then the plain Camera command, then
// a submenu of plain replay commands. Nothing here sets an initial tick; a new check item starts
// unticked until an update handler says otherwise.
wxMenu* CMainFrame::CameraMenu() {
    auto* menu = new wxMenu();
    // Two independent choices share this submenu, the move steps and the angle steps, each with
    // its own current value. The move ids are not consecutive (32827 to 32833, then 32905 and
    // 33024), so a handler cannot derive the step from the distance to the first id.
    menu->AppendSubMenu(MenuOf({
                            {ID_CAMERA_MOVE_0_1, "0.1", true},
                            {ID_CAMERA_MOVE_0_25, "0.25", true},
                            {ID_CAMERA_MOVE_0_5, "0.5", true},
                            {ID_CAMERA_MOVE_1, "1", true},
                            {ID_CAMERA_MOVE_2, "2", true},
                            {ID_CAMERA_MOVE_4, "4", true},
                            {ID_CAMERA_MOVE_8, "8", true},
                            {ID_CAMERA_MOVE_16, "16", true},
                            {ID_CAMERA_MOVE_32, "32", true},
                            kSeparator,
                            {ID_CAMERA_ANGLE_0_25, "Angle 0.25", true},
                            {ID_CAMERA_ANGLE_0_5, "Angle 0.5", true},
                            {ID_CAMERA_ANGLE_1, "Angle 1", true},
                            {ID_CAMERA_ANGLE_2, "Angle 2", true},
                            {ID_CAMERA_ANGLE_4, "Angle 4", true},
                        }),
                        "Accelerator");
    // Two choices again, range and lens. Both have an item labelled Normal, told apart by id alone
    // (32835 and 32852), so looking an item up by its label would not be reliable here.
    menu->AppendSubMenu(MenuOf({
                            {ID_CAMERA_RANGE_MICRO, "Micro", true},
                            {ID_CAMERA_RANGE_NORMAL, "Normal", true},
                            {ID_CAMERA_RANGE_FAR, "Far", true},
                            kSeparator,
                            {ID_CAMERA_LENS_NARROW, "Norrow", true},
                            {ID_CAMERA_LENS_NORMAL, "Normal", true},
                            {ID_CAMERA_LENS_WIDE, "Wide", true},
                        }),
                        "Lens Mode");
    // On is a switch by itself, and the heights below it are a separate choice. Their ids skip
    // 32841 and 32843, so they cannot be treated as one unbroken range.
    menu->AppendSubMenu(MenuOf({
                            {ID_CAMERA_GAME_MODE_ON, "On", true},
                            kSeparator,
                            {ID_CAMERA_HEIGHT_0_25, "Height 0.25m", true},
                            {ID_CAMERA_HEIGHT_0_5, "Height 0.5m", true},
                            {ID_CAMERA_HEIGHT_1, "Height 1m", true},
                            {ID_CAMERA_HEIGHT_2, "Height 2.0m", true},
                            {ID_CAMERA_HEIGHT_4, "Height 4.0m", true},
                        }),
                        "Game mode");
    menu->AppendSeparator();
    menu->Append(ID_CAMERA_CAMERA, "Camera");
    menu->AppendSeparator();
    menu->AppendSubMenu(MenuOf({
                            {ID_CAMERA_ADD_SCENE_CAMERA, "Add Scene Camera (Replay)", false},
                            kSeparator,
                            {ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT, "Update Replay Camera By Viewport", false},
                            {ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY, "Update Viewport Camera By Replay", false},
                        }),
                        "Replay Camera");
    return menu;
}

wxMenu* CMainFrame::WorldMenu() {
    // The closing separator sets off the submenu that follows, which a table row could not
    // express.
    wxMenu* menu = MenuOf({
        {ID_WORLD_NEW_BIG_WORLD, "New Big World", false},
        kSeparator,
        {ID_WORLD_BLOCK_MANAGER, "Block Manager", false},
        {ID_WORLD_SKYBOX_SUN, "SkyBox/Sun", false},
        {ID_WORLD_OBJECT_MANAGER, "Object Manager", false},
        kSeparator,
        {ID_WORLD_DELETE_ALL_SPLINE_SURFACES, "Delete All Spline Surface", false},
        {ID_WORLD_DELETE_ALL_ROADS, "Delete All Road Set", false},
        kSeparator,
        {ID_WORLD_LANDSCAPE_TEXTURING, "Landscape Texturing", false},
        {ID_WORLD_CLEAR_PAINT_TEXTURES, "Clear Paint Textures On Selected", false},
        {ID_WORLD_UPDATE_TEXTURE_POINTERS, "Update All Textures Pointers", false},
        {ID_WORLD_RESET_PAINT_SHADOWMAP_NAMES, "ReSet PaintShadowMap Texture Names", false},
        kSeparator,
    });
    // The doubled ampersand in a label shows as one; a single one would be taken as the mnemonic
    // mark.
    menu->AppendSubMenu(MenuOf({
                            {ID_WORLD_TIRE_TRACE_WHEEL_SPRAY, "TireTrace&&WheelSpray", false},
                            {ID_WORLD_GLOBAL_PARTICLES, "Global", false},
                        }),
                        "Particlies");
    menu->AppendSeparator();
    menu->Append(ID_WORLD_ADD_MARKER, "Add Marker");
    return menu;
}

wxMenu* CMainFrame::MaterialsMenu() {
    // With no submenu to add, the table is the whole menu and is returned as it comes.
    return MenuOf({
        {ID_MATERIALS_MANAGER, "Add/Del  Manager", false},
        kSeparator,
        {ID_MATERIALS_GLOBAL_LIGHTING, "Materials && Global Lighting", false},
        {ID_MATERIALS_OFFSET_LIGHTING, "GlbOffsetLighting", false},
        kSeparator,
        {ID_MATERIALS_WATER, "Water", false},
    });
}

wxMenu* CMainFrame::LightsMenu() {
    // Global Light is created like any other item and disabled by id at the end, so its row must
    // stay in this table for that call to find it.
    wxMenu* menu = MenuOf({
        {ID_LIGHTS_ADD_LIGHT, "Add Light", false},
        {ID_LIGHTS_GLOBAL_LIGHT, "Global Light", false},
        kSeparator,
    });
    menu->AppendSubMenu(MenuOf({
                            {ID_LIGHTS_UPDATE_NORMALS_ALL, "All", false},
                            {ID_LIGHTS_UPDATE_NORMALS_LANDSCAPE, "Landscape", false},
                            {ID_LIGHTS_UPDATE_NORMALS_INSERTED, "Inserted", false},
                            {ID_LIGHTS_UPDATE_NORMALS_SELECTED, "Selected", false},
                        }),
                        "UpdateNormals");
    menu->AppendSeparator();
    menu->Append(ID_LIGHTS_DELETE_SHADOWS, "Delete Shadows");
    menu->Append(ID_LIGHTS_COMPILE_SHADOW_MAPS, "Compile ShadowMaps");
    // No handler anywhere: greyed from the start.
    menu->Enable(ID_LIGHTS_GLOBAL_LIGHT, false);
    return menu;
}

wxMenu* CMainFrame::OperationsMenu() {
    // Unlike the other tables that a submenu follows, this one does not end in a separator, so
    // Combine Objects and the Combine submenu stand in the same group.
    wxMenu* menu = MenuOf({
        {ID_OPERATIONS_RECREATE_DRIVER_TEXTURES, "ReCreateAllDriverTextures", false},
        {ID_OPERATIONS_RELOAD_ALL_TOOLS, "Reload All Tools", false},
        kSeparator,
        {ID_OPERATIONS_COMBINE_OBJECTS, "Combine Objects", false},
    });
    menu->AppendSubMenu(MenuOf({
                            {ID_OPERATIONS_COMBINE_ALL_ONE_PATCH, "All Make One Object&ONE Patch", false},
                            {ID_OPERATIONS_COMBINE_ALL_MANY_PATCHES, "All MakeOneObjectMANY Patches", false},
                            kSeparator,
                            {ID_OPERATIONS_COMBINE_SELECTED_ONE_PATCH, "Selected Make One Object&ONE Patch", false},
                            {ID_OPERATIONS_COMBINE_SELECTED_MANY_PATCHES, "Selected MakeOneObjectMANY Patches", false},
                        }),
                        "Combine");
    menu->AppendSeparator();
    menu->Append(ID_OPERATIONS_SET_POLYGONS_OPTIONS, "Set Polygons Options");
    menu->Append(ID_OPERATIONS_SET_OBJECT_OPTIONS, "Set Object Options");
    menu->AppendSeparator();
    menu->Append(ID_OPERATIONS_GLOBAL_SCALE, "Global Scale");
    menu->Append(ID_OPERATIONS_RESCALE_PAINT_TEXTURES, "ReScale PaintTextures");
    menu->Append(ID_OPERATIONS_SET_XYZ_ON_SELECTED_VERTICES, "Set XYZ On Selected Vertices");
    menu->AppendSeparator();
    menu->AppendSubMenu(MenuOf({
                            {ID_OPERATIONS_SELECTED_INVERT, "Invert", false},
                            kSeparator,
                            {ID_OPERATIONS_WELD_SELECTED_LINE_VERTICES, "Weld Selected Line Vertices", false},
                            {ID_OPERATIONS_WELD_SELECTED_VERTICES, "Weld Selected Vertices", false},
                            kSeparator,
                            {ID_OPERATIONS_CLOSE_SEL_POLYGONS, "Close Sel Polygons", false},
                            {ID_OPERATIONS_MASK_SELECTED, "Mask Selected", false},
                        }),
                        "Selected");
    menu->AppendSubMenu(MenuOf({
                            {ID_OPERATIONS_DEFAULT_MAIN_TEX_COORDS, "Set Default Main Texture Coordinates", false},
                            {ID_OPERATIONS_DEFAULT_BUMPMAP_TEX_COORDS, "Set Default BumpMap Texture Coordinates",
                             false},
                            {ID_OPERATIONS_DEFAULT_PAINTMAP_TEX_COORDS, "Set Default PaintMap Texture Coordinates",
                             false},
                            {ID_OPERATIONS_DEFAULT_SHADOWMAP_TEX_COORDS, "Set Default ShadowMap Texture Coordinates",
                             false},
                        }),
                        "Default Tex Coordinates");
    menu->AppendSeparator();
    menu->Append(ID_OPERATIONS_SELECT_OBJECT_WHERE_IS_CAMERA, "Select Object Where is Camera");
    return menu;
}

// The first entry is a submenu, so the menu starts empty and is filled call by call rather than
// from a table.
wxMenu* CMainFrame::ToolsMenu() {
    auto* menu = new wxMenu();
    // The two groups list the same three tools in the same order, first the visibility items and
    // then the operation items. Each operation id is its visibility id plus 3: Spline Surface has
    // 32803 and 32806. Keep the pairing when a tool is added, since the labels differ only in
    // their endings and slightly in spelling.
    menu->AppendSubMenu(MenuOf({
                            {ID_TOOLS_VISIBLE_SPLINE_SURFACE, "Spline Surface (Visible)", true},
                            {ID_TOOLS_VISIBLE_POLYGONS_GRID, "Polygons Grid (Visible)", true},
                            {ID_TOOLS_VISIBLE_PRE_WORLD, "Pre World Objects (Visible)", true},
                            kSeparator,
                            {ID_TOOLS_OPERATION_SPLINE_SURFACE, "Spline Surface (Op)", true},
                            {ID_TOOLS_OPERATION_POLYGONS_GRID, "PolygonsGrid (Op)", true},
                            {ID_TOOLS_OPERATION_PRE_WORLD, "Pre World Objects (Op)", true},
                        }),
                        "Visible&&Operation");
    menu->AppendSeparator();
    menu->Append(ID_TOOLS_TEXTURE_MANAGER, "Texture Manager");
    menu->Append(ID_TOOLS_TEXTURE_PATH, "Texture Path");
    menu->AppendSeparator();
    menu->Append(ID_TOOLS_2D_MODELLER, "2D Modeller");
    menu->Append(ID_TOOLS_OBJECT_INSERTION, "Object Insertion");
    menu->AppendSeparator();
    menu->Append(ID_TOOLS_IMPOSTER_GENERATOR, "Imposter Generator");
    menu->Append(ID_TOOLS_CUBEMAP_GENERATOR, "CubMapEnv Generator");
    menu->Append(ID_TOOLS_GENERATE_TEX_COORDS, "Generate Texture Coordianates");
    menu->Append(ID_TOOLS_REDEFINE_OBJECTS_BLOCK, "ReDefine Objects Block");
    menu->AppendSeparator();
    menu->Append(ID_TOOLS_SCENE_STATISTICS, "Scene Statictics");
    return menu;
}
