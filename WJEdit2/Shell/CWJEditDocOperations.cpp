// The Operations menu: driver textures and tool sets again, merging
// objects, options on many polygons or objects at once, scaling, welding,
// masking and default texture coordinates. Without an engine or a world a
// command does nothing and shows nothing.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgFastObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgFastSetOptions.h"
#include "WJEdit2/Dialogs/CDlgGlobalScale.h"
#include "WJEdit2/Dialogs/CDlgReScalePaintTextures.h"
#include "WJEdit2/Dialogs/CDlgScaleUV.h"
#include "WJEdit2/Dialogs/CDlgSetSelectedVertices.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>

#include <functional>
#include <vector>

namespace {

// Binds the Operations menu entries to their handlers and carries those commands out on the
// engine's world. BindOperationsCommands routes a menu event either straight to a world call
// through a small table or to an OnOperations method. Methods with a dialog fetch the world before
// showing it and again after OK, because a modal window keeps handling events while it is open.
// Dialog fields are then packed into an options structure or plain arguments and handed to the
// world or to the selected objects. Commands that alter saved data end with Modify(true) and then
// InvalidateAllViews(), while changes to the selection alone just redraw.
constexpr const char* kTitle = "WJEdit 2";

// Null when the top window is missing or is of another class, so the dialogs below can be given a
// null parent.
CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// Null covers both a missing engine and a missing world, so one test guards both. A non-null
// result also proves that m_pEngine may be dereferenced.
CWorld* WorldOf(const CWJEditDoc& doc) { return doc.m_pEngine != nullptr ? doc.m_pEngine->world : nullptr; }

// Keeps the low 8 bits: a tick of 1 stays 1, but 256 would become 0. Values that can exceed 255
// must not pass through here.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// The OR of the bits whose box is ticked.
template <std::size_t N>
std::uint32_t TickedBits(const int (&ticked)[N], const std::uint32_t (&bits)[N]) {
    // Both arrays have the same length N, enforced by the template, so a box cannot lack its bit.
    // Ticks {1, 0, 1} with bits {0x1, 0x2, 0x4} give 0x1 | 0x4 = 0x5.
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (ticked[i] != 0) word |= bits[i];
    return word;
}

// Selected objects in order (the walk stops at a null one).
std::vector<CWJObject*> SelectedObjects(const CWorld& world) {
    // The result is a snapshot of pointers, not of objects. Callers can change the selection or
    // delete objects while walking it, which would shift the indices of a walk over the world's
    // own list; the pointers do not own what they point at.
    std::vector<CWJObject*> objects;
    const int count = world.GetSelectedWJObjectNum();
    for (int i = 0; i < count; ++i) {
        CWJObject* object = world.GetSelectedWJObject(i);
        if (object == nullptr) break;
        objects.push_back(object);
    }
    return objects;
}

// A world command that changes the saved world.
struct WorldCommand {
    int id;
    void (*run)(CWorld& world);
};

// A command that takes no input and only calls the world needs just a row here. The binding loop
// supplies the world check, the modified mark and the redraw.
const WorldCommand kWorldCommands[] = {
    {ID_OPERATIONS_WELD_SELECTED_LINE_VERTICES, [](CWorld& w) { w.WeldSelectedLineVertices(); }},
    {ID_OPERATIONS_WELD_SELECTED_VERTICES, [](CWorld& w) { w.WeldSelectedVertices(); }},
    {ID_OPERATIONS_CLOSE_SEL_POLYGONS, [](CWorld& w) { w.CloseSelPolygons(); }},
    {ID_OPERATIONS_MASK_SELECTED, [](CWorld& w) { w.MaskSelected(); }},
};

}  // namespace

// Nine flags take bits 0 to 8 and the three reduction distances follow in bits 9 to 11, so the two
// groups cannot overlap. With gameFlags[0], gameFlags[8] and reductionDistance[1] set, the word is
// 0x001 | 0x100 | 0x400 = 0x501.
std::uint32_t CWJEditDoc::PackObjectFlags(const int (&gameFlags)[9], const int (&reductionDistance)[3]) {
    std::uint32_t word = 0;
    for (int i = 0; i < 9; ++i)
        if (gameFlags[i] != 0) word |= 1u << i;
    for (int i = 0; i < 3; ++i)
        if (reductionDistance[i] != 0) word |= 0x200u << i;
    return word;
}

void CWJEditDoc::BindOperationsCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        // The driver's copies only: nothing of the saved world changes.
        if (CWorld* world = WorldOf(*this)) {
            world->ReCreateAllDriverTextures();
            InvalidateAllViews();
        }
    }, ID_OPERATIONS_RECREATE_DRIVER_TEXTURES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        CWorld* world = WorldOf(*this);
        if (world == nullptr) return;
        // The tool sets are reloaded even when the world has no project. The second step needs the
        // project's directory and is skipped without one. The saved world is not marked as
        // modified.
        m_pEngine->ReloadToolSets();
        if (world->project != nullptr) m_pEngine->LoadAllTools(world->project->GetProjectDirPath());
    }, ID_OPERATIONS_RELOAD_ALL_TOOLS);
    // The five merge commands differ only in these three switches: full copies more settings from
    // the first object, selectAll selects everything beforehand, and onePatch joins the result
    // into one patch.
    const struct {
        int id;
        bool full, selectAll, onePatch;
    } combines[] = {
        {ID_OPERATIONS_COMBINE_OBJECTS, false, false, false},
        {ID_OPERATIONS_COMBINE_ALL_ONE_PATCH, true, true, true},
        {ID_OPERATIONS_COMBINE_ALL_MANY_PATCHES, true, true, false},
        {ID_OPERATIONS_COMBINE_SELECTED_ONE_PATCH, true, false, true},
        {ID_OPERATIONS_COMBINE_SELECTED_MANY_PATCHES, true, false, false},
    };
    // The row is captured by value because the table is a local that is gone once this method
    // returns, long before a menu event arrives.
    for (const auto& c : combines)
        Bind(wxEVT_MENU, [this, c](wxCommandEvent&) { OnOperationsCombineobjects(c.full, c.selectAll, c.onePatch); },
             c.id);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsSetPolygonsOptions(); }, ID_OPERATIONS_SET_POLYGONS_OPTIONS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsSetObjectOptions(); }, ID_OPERATIONS_SET_OBJECT_OPTIONS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsGlobalScale(); }, ID_OPERATIONS_GLOBAL_SCALE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsReScalePaintTextures(); },
         ID_OPERATIONS_RESCALE_PAINT_TEXTURES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsSetXYZOnSelectedVertices(); },
         ID_OPERATIONS_SET_XYZ_ON_SELECTED_VERTICES);
    // What "Invert" should invert is not settled: it does nothing.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, ID_OPERATIONS_SELECTED_INVERT);
    ui::CmdUI::Bind(*this, ID_OPERATIONS_SELECTED_INVERT, [this](ui::CmdUI* pCmdUI) {
        CWorld* world = WorldOf(*this);
        pCmdUI->Enable(world == nullptr || world->GetSelectedWJObjectNum() == 0);
    });
    for (const WorldCommand& command : kWorldCommands) {
        // Only the function pointer is copied into the handler. The world is looked up when the
        // command runs, so a world opened after binding is the one used.
        Bind(wxEVT_MENU, [this, run = command.run](wxCommandEvent&) {
            CWorld* world = WorldOf(*this);
            if (world == nullptr) return;
            run(*world);
            Modify(true);
            InvalidateAllViews();
        }, command.id);
    }
    // The entry is grey until at least one object is selected. The handler in the loop above tests
    // only for a world, so the selection rule lives here.
    ui::CmdUI::Bind(*this, ID_OPERATIONS_CLOSE_SEL_POLYGONS, [this](ui::CmdUI* pCmdUI) {
        CWorld* world = WorldOf(*this);
        pCmdUI->Enable(world != nullptr && world->GetSelectedWJObjectNum() >= 1);
    });
    // The main and bump map entries share one method, told apart by the flag. The paint map and
    // shadow map entries share another and pass layer 1 or 2.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsDefaultTexCoords(true); },
         ID_OPERATIONS_DEFAULT_MAIN_TEX_COORDS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsDefaultTexCoords(false); },
         ID_OPERATIONS_DEFAULT_BUMPMAP_TEX_COORDS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsCopyLayer0TexCoords(1); },
         ID_OPERATIONS_DEFAULT_PAINTMAP_TEX_COORDS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsCopyLayer0TexCoords(2); },
         ID_OPERATIONS_DEFAULT_SHADOWMAP_TEX_COORDS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnOperationsSelectObjectWhereIsCamera(); },
         ID_OPERATIONS_SELECT_OBJECT_WHERE_IS_CAMERA);
    ui::CmdUI::Bind(*this, ID_OPERATIONS_SELECT_OBJECT_WHERE_IS_CAMERA, [this](ui::CmdUI* pCmdUI) {
        pCmdUI->Enable(m_pEngine != nullptr && m_pEngine->cameraObject != nullptr);
    });
}

// Builds a new object from the selected ones and then deletes them. Name, class and settings come
// from the first selected object, so the selection order decides the result. The work runs in the
// order snapshot, create, attach all, delete originals, so that a failure can still be undone.
void CWJEditDoc::OnOperationsCombineobjects(bool full, bool selectAll, bool onePatch) {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    if (selectAll) {
        // The selection must be widened before the snapshot below is taken. It stays widened if
        // the merge then stops early, hence the redraw here.
        world->SelectAllWJObjects(1);
        InvalidateAllViews();
    }
    // The originals as they stand before the merge; each is deleted once.
    const std::vector<CWJObject*> originals = SelectedObjects(*world);
    // This also catches "combine all" in a world with fewer than two objects. Past this point
    // front() is valid.
    if (originals.size() <= 1) {
        ui::MessageBox("Two objects must be selected at least", kTitle, win32::MB_OK);
        return;
    }
    // Created after the snapshot, so the new object cannot be among the originals that are
    // attached and deleted.
    CWJObject* merged = world->CreateNewWJObject();
    if (merged == nullptr) {
        WJ_LOG_FAILURE("Error: CWJEditDoc::OnOperationsCombineobjects()");
        return;
    }
    // Points at one of the originals, so everything taken from it has to be read before the
    // deletion loop.
    const CWJObject* first = originals.front();
    merged->SetName(first->m_name);
    merged->SetClassName(first->m_className);
    merged->m_lodBits = first->m_lodBits;
    merged->m_renderingRadius = first->m_renderingRadius;
    merged->m_objectType = first->m_objectType;
    // The plain combine command leaves these settings as CreateNewWJObject made them. The four
    // full variants take them over too.
    if (full) {
        merged->m_graphicFlags = first->m_graphicFlags;
        merged->m_commonMaterialIndex = first->m_commonMaterialIndex;
        merged->m_landRadiusCoeff = first->m_landRadiusCoeff;
        merged->m_roadRadiusCoeff = first->m_roadRadiusCoeff;
        merged->m_insertedRadiusCoeff = first->m_insertedRadiusCoeff;
        merged->m_visibleRadiusScale = first->m_visibleRadiusScale;
    }
    // Every copy is made before any original goes: a copy that failed
    // leaves the world as it was.
    for (const CWJObject* original : originals) {
        // Undoing a failed attach means deleting only the merged object, as the originals still
        // exist. Modify is not called on this path.
        if (!merged->Attach(original)) {
            world->DeleteWJObject(merged);
            WJ_LOG_FAILURE("Error: CWJEditDoc::OnOperationsCombineobjects()");
            InvalidateAllViews();
            return;
        }
    }
    // The loop walks the snapshot, so removing objects from the world does not disturb it.
    for (CWJObject* original : originals) world->DeleteWJObject(original);
    // The object's own mark is cleared first and the derived flag is refreshed from it afterwards,
    // leaving the result unselected.
    merged->m_selectedOwn = 0;
    merged->UpdateSelectionFlag();
    // Runs once, after every part is attached, so the geometry covers the whole merged object.
    merged->CalcGeometry();
    if (onePatch) merged->MakeOnePatch();
    Modify(true);
    InvalidateAllViews();
}

// Sends one set of polygon options to the world. Each group travels as a change byte beside its
// values, and the values are filled in whether or not that change box is ticked.
void CWJEditDoc::OnOperationsSetPolygonsOptions() {
    if (WorldOf(*this) == nullptr) return;
    CDlgFastSetOptions dialog(MainFrame());
    dialog.m_pDoc = this;
    if (dialog.DoModal() != win32::IDOK) return;
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    // Bit 0x02 has no box here, so position and bit number part ways after the first entry:
    // ticking the first two boxes gives 0x01 | 0x04 = 0x05, and all seven give 0xFD. The order
    // must follow the dialog's m_nGraphic array.
    static constexpr std::uint32_t kGraphicBits[7] = {0x01, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    static constexpr std::uint32_t kLightingBits[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    static constexpr std::uint32_t kPhysicBits[3] = {0x1, 0x2, 0x4};
    // "Lambert", "Gouraud", "Phong" OR-ed together.
    static constexpr std::uint32_t kShadingBits[3] = {1, 2, 3};
    CWorld::SPolygonsOptions options;
    options.changeGraphic = Byte(dialog.m_nChangeGraphic);
    options.graphicFlags = Byte(TickedBits(dialog.m_nGraphic, kGraphicBits));
    options.changeLighting = Byte(dialog.m_nChangeLighting);
    options.lightingFlags = Byte(TickedBits(dialog.m_nLighting, kLightingBits));
    options.changeShading = Byte(dialog.m_nChangeShading);
    options.shading = Byte(TickedBits(dialog.m_nShading, kShadingBits));
    options.changePhysics = Byte(dialog.m_nChangePhysic);
    options.physicFlags = Byte(TickedBits(dialog.m_nPhysic, kPhysicBits));
    options.changeShaderCode = Byte(dialog.m_nChangeGraphicMaterial);
    // The whole code: a byte would cut every material kind above 255.
    options.shaderCode = static_cast<std::uint32_t>(GetShaderCode(dialog.m_nGraphicMaterial));
    options.changeLayerFunctions = Byte(dialog.m_nChangeImposition);
    for (int i = 0; i < 4; ++i) options.layerFunctions[i] = Byte(dialog.m_nLayerFunctions[i]);
    options.changePhysicSurface = Byte(dialog.m_nChangePhysicSurface);
    options.physicSurface = Byte(dialog.m_nPhysicSurface);
    world->SetPolygonsOptions(options);
    Modify(true);
    InvalidateAllViews();
}

// Works like the polygon options: the dialog's fields are copied into one structure, change bytes
// included, and the world applies it in a single call.
void CWJEditDoc::OnOperationsSetObjectOptions() {
    if (WorldOf(*this) == nullptr) return;
    CDlgFastObjectProperties dialog(MainFrame(), this);
    if (dialog.DoModal() != win32::IDOK) return;
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    // "RealTime WaterReflection" to "Dont Shadow Itself".
    static constexpr std::uint32_t kGraphicBits[9] = {
        CWJObject::kGraphicWaterReflection,   CWJObject::kGraphicWaterRefraction, CWJObject::kGraphicFarShaderVisible,
        CWJObject::kGraphicNoMipMaps,         CWJObject::kGraphicNoCompression,   CWJObject::kGraphicOneBitAlpha,
        CWJObject::kGraphicNoShadowMapCoords, CWJObject::kGraphicNoShadowInverse, CWJObject::kGraphicNoShadowItself};
    // The boxes the dialog keeps apart from those nine, each with its bit.
    const struct {
        int ticked;
        std::uint32_t bit;
    } others[] = {
        {dialog.m_nImposters, CWJObject::kGraphicImposters},
        {dialog.m_nCubeMapEnv, CWJObject::kGraphicCubeMapEnv},
        {dialog.m_nDynShadowReceiver, CWJObject::kGraphicDynShadowReceiver},
        {dialog.m_nNoVisibleWater, CWJObject::kGraphicNoVisibleWater},
        {dialog.m_nZSort, CWJObject::kGraphicZSort},
        {dialog.m_nOptimizationCPU, CWJObject::kGraphicOptimizationCPU},
        {dialog.m_nNearViewOptimization, CWJObject::kGraphicNearViewOptimization},
    };
    CWorld::SObjectOptions options;
    options.changeBlock = Byte(dialog.m_nChangeBlock);
    // Block number, radius index and type index are passed at full width, unlike the ticks around
    // them, which are cut to a byte.
    options.blockNumber = dialog.m_nBlockNumber;
    options.changeRenderingRadius = Byte(dialog.m_nChangeRenderingRadius);
    options.renderingRadiusIndex = dialog.m_nRenderingRadius;
    options.changeLOD = Byte(dialog.m_nChangeLOD);
    options.lodLow = Byte(dialog.m_nLow);
    options.lodMiddle = Byte(dialog.m_nMiddle);
    options.lodHigh = Byte(dialog.m_nHigh);
    options.changeType = Byte(dialog.m_nChangeType);
    options.typeIndex = dialog.m_nType;
    options.changeFlags = Byte(dialog.m_nChangeFlags);
    // Game flags and reduction distances share one word, so they are governed by the single
    // changeFlags byte and are replaced together.
    options.objectFlags = PackObjectFlags(dialog.m_nGameFlags, dialog.m_nReductionDistance);
    options.changeMaterial = Byte(dialog.m_nChangeMaterial);
    // Keeps the low 16 bits, so an index of 65536 would arrive as 0.
    options.commonMaterialIndex = static_cast<std::uint16_t>(dialog.m_nCommonMaterialIndex);
    options.changeGraphicFlags = Byte(dialog.m_nChangeGraphicFlags);
    // The assignment has to come before the loop below, which only adds bits to the word. Swapped,
    // it would wipe the bits of the separately kept boxes.
    options.graphicFlags = TickedBits(dialog.m_nGraphicFlags, kGraphicBits);
    for (const auto& other : others)
        if (other.ticked != 0) options.graphicFlags |= other.bit;
    options.changePhysics = Byte(dialog.m_nChangePhysics);
    options.physicsActive = Byte(dialog.m_nPhysicsActive);
    options.mass = dialog.m_fMass;
    options.changeRadiusVector = Byte(dialog.m_nChangeRadiusVector);
    // The position carries the meaning: landscape, road, inserted, then the object's own
    // coefficient.
    options.radiusVector[0] = dialog.m_fLandscapeCoeff;
    options.radiusVector[1] = dialog.m_fRoadCoeff;
    options.radiusVector[2] = dialog.m_fInsertedCoeff;
    options.radiusVector[3] = dialog.m_fOwnRadiusCoeff;
    world->SetObjectOptions(options);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnOperationsGlobalScale() {
    if (WorldOf(*this) == nullptr) return;
    CDlgGlobalScale dialog(MainFrame());
    if (dialog.DoModal() == win32::IDOK) {
        if (CWorld* world = WorldOf(*this)) {
            // Each axis has a tick and a factor, and both are passed on, so a factor reaches the
            // world even when its axis is not ticked.
            world->GlobalScale(Byte(dialog.m_nScaleX), Byte(dialog.m_nScaleY), Byte(dialog.m_nScaleZ),
                               dialog.m_fFactorX, dialog.m_fFactorY, dialog.m_fFactorZ);
            Modify(true);
        }
    }
    // Also after Cancel.
    InvalidateAllViews();
}

void CWJEditDoc::OnOperationsReScalePaintTextures() {
    if (WorldOf(*this) == nullptr) return;
    CDlgReScalePaintTextures dialog(MainFrame());
    if (dialog.DoModal() != win32::IDOK) return;
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    world->ReScalePaintTextures(dialog.m_nScale);
    Modify(true);
    InvalidateAllViews();
}

// Each coordinate is passed with its own tick, following the same pattern as the global scale.
void CWJEditDoc::OnOperationsSetXYZOnSelectedVertices() {
    if (WorldOf(*this) == nullptr) return;
    CDlgSetSelectedVertices dialog(MainFrame());
    if (dialog.DoModal() != win32::IDOK) return;
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    world->SetXYZOnSelectedVertices(Byte(dialog.m_nSetX), Byte(dialog.m_nSetY), Byte(dialog.m_nSetZ), dialog.m_fX,
                                    dialog.m_fY, dialog.m_fZ);
    Modify(true);
    InvalidateAllViews();
}

// Recomputes the main or the bump map coordinates of the selected objects with the scales from the
// dialog. The objects do the work; this method only asks for the input and walks the selection.
void CWJEditDoc::OnOperationsDefaultTexCoords(bool main) {
    if (WorldOf(*this) == nullptr) return;
    CDlgScaleUV dialog(MainFrame());
    // Set before DoModal so that the window opens with a neutral scale of 1 in both directions.
    dialog.m_fScaleU = 1.0f;
    dialog.m_fScaleV = 1.0f;
    if (dialog.DoModal() != win32::IDOK) return;
    // The question is put only for the main coordinates, since && skips the message box when main
    // is false. Answering anything but yes leaves the objects untouched.
    if (main && ui::MessageBox("Make sure that you updates shadowmap coordinates. Continue?", kTitle,
                               win32::MB_YESNO) != win32::IDYES)
        return;
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    for (CWJObject* object : SelectedObjects(*world)) {
        if (main) object->SetDefaultMainTextureVertices(dialog.m_fScaleU, dialog.m_fScaleV);
        else object->SetDefaultBumpMapTextureVertices(dialog.m_fScaleU, dialog.m_fScaleV);
    }
    // Reached with an empty selection as well, so the document is then marked as modified although
    // no object was changed.
    Modify(true);
    InvalidateAllViews();
}

// Needs no dialog, as the coordinates come from layer 0 of the same object. The layer argument is
// the target: 1 for the paint map entry, 2 for the shadow map entry.
void CWJEditDoc::OnOperationsCopyLayer0TexCoords(int layer) {
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    for (CWJObject* object : SelectedObjects(*world)) object->CopyLayer0TextureVerticesAndPrepare(layer);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnOperationsSelectObjectWhereIsCamera() {
    // WorldOf is tested first, which guarantees a non-null engine for the second test.
    if (WorldOf(*this) == nullptr || m_pEngine->cameraObject == nullptr) return;
    // Adds the camera's object to the selection without clearing the others. The own mark must be
    // set before UpdateSelectionFlag derives the flag from it.
    m_pEngine->cameraObject->m_selectedOwn = 1;
    m_pEngine->cameraObject->UpdateSelectionFlag();
    InvalidateAllViews();
}
