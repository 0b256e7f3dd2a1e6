#include "WJEngine2/Engine/CEngine.h"

#include <string>
#include <type_traits>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Modelling/CConeTool.h"
#include "WJEngine2/Modelling/CCylinderTool.h"
#include "WJEngine2/Modelling/CDamRoadTool.h"
#include "WJEngine2/Modelling/CHeightMapTool.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CLatheTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CPanelTool.h"
#include "WJEngine2/Modelling/CPlaneTool.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Modelling/CShiftBodyTool.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Modelling/CTunnelTool.h"
#include "WJEngine2/Modelling/CVertexAttractTool.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"

namespace {

template <class T>
void DeleteOwned(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

// The engine hears of no deletion while the world goes as a whole.
void DeleteWorld(CWorld*& world) {
    if (world != nullptr) world->SetElementDeletedHook(nullptr, nullptr);
    DeleteOwned(world);
}

}  // namespace

CEngine::CEngine() = default;

CEngine::~CEngine() {
    // An engine made later at the same place is another scene.
    if (lastFramedEngine == this) lastFramedEngine = nullptr;
    NotifyWorldDeleted();
    FreeElementDeletedListeners();
    DeleteOwned(lightCompiler);
    DeleteOwned(objectInsertionTool);
    DeleteOwned(panelTool);
    DeleteOwned(waterTool);
    DeleteOwned(heightMapTool);
    DeleteOwned(selectionBrushTool);
    DeleteOwned(shadowingBrushTool);
    DeleteOwned(roadTool);
    DeleteOwned(textureMaterialTool);
    DeleteOwned(tunnelTool);
    DeleteOwned(vertexAttractTool);
    DeleteOwned(damRoadTool);
    DeleteOwned(boxTool);
    DeleteOwned(sphereTool);
    DeleteOwned(cylinderTool);
    DeleteOwned(coneTool);
    DeleteOwned(planeTool);
    DeleteOwned(latheTool);
    DeleteOwned(shiftBodyTool);
    DeleteOwned(splineHeightTool);
    DeleteOwned(hillsTool);
    DeleteOwned(noiseTool);
    DeleteOwned(texCoordGeneratorTool);
    DeleteOwned(mountainMeshBuilder);
    DeleteWorld(world);
    if (preWorld != nullptr) preWorld->SetElementDeletedHook(nullptr, nullptr);
    DeleteOwned(preWorld);
    for (CLine*& edge : squareSelectionEdges) DeleteOwned(edge);
    DeleteOwned(hdrLighting);
}

void CEngine::Init() {
    if (world != nullptr) NotifyWorldDeleted();
    DeleteWorld(world);
    // Pointers into the old world are gone with it.
    cameraObject = excludedObject = imposterSourceObject = nullptr;
    currentPolygon = panelPolygon = nullptr;
    pickedItem = nullptr;
    pickCount = 0;
    // Square-selection corners name patches of the old world by ID.
    for (SSquareCorner& corner : squareSelectionCorners) corner = {0, 0, 0, 0};

    world = new CWorld;
    if (world == nullptr) {
        LogLine("Error: CEngine :: Init()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    world->driver = driverTable;
    world->SetElementDeletedHook(&CEngine::OnElementDeleted, this);
    const std::string start = StartDirectory;
    // The default pack's textures (the ground's grass, the sky, the water,
    // the missing-texture placeholder) are made on the driver at once when it
    // has a view; without one the first device reset makes them.
    if (CTexturePack* pack = world->OpenTexturePack((start + "/Textures/DefPack.trc").c_str()))
        pack->CreateDriverTextures(driverTable);
    ReloadToolSets();
    LoadShaders((start + "/Shaders").c_str());

    // Each tool in its turn; one that cannot be made stays null. Tools of
    // an earlier Init are kept and get the new world.
    auto make = [](auto*& tool) {
        if (tool != nullptr) return;
        using Tool = std::remove_reference_t<decltype(*tool)>;
        tool = new Tool;
        if (tool == nullptr) {
            LogLine("Error: CEngine :: Init()");
            LogPlace(__FILE__, __LINE__);
        }
    };
    make(tunnelTool);
    make(vertexAttractTool);
    make(damRoadTool);
    make(heightMapTool);
    make(boxTool);
    make(sphereTool);
    make(cylinderTool);
    make(coneTool);
    make(planeTool);
    make(latheTool);
    make(shiftBodyTool);
    make(textureMaterialTool);
    make(selectionBrushTool);
    make(shadowingBrushTool);
    make(splineHeightTool);
    make(noiseTool);
    make(roadTool);
    make(waterTool);
    make(panelTool);
    make(lightCompiler);
    make(hillsTool);
    make(objectInsertionTool);
    make(texCoordGeneratorTool);

    auto connect = [this](auto* tool) {
        if (tool != nullptr) tool->m_world = world;
    };
    connect(tunnelTool);
    connect(vertexAttractTool);
    connect(damRoadTool);
    connect(heightMapTool);
    connect(boxTool);
    connect(sphereTool);
    connect(cylinderTool);
    connect(coneTool);
    connect(planeTool);
    connect(latheTool);
    connect(shiftBodyTool);
    connect(textureMaterialTool);
    connect(selectionBrushTool);
    connect(shadowingBrushTool);
    connect(splineHeightTool);
    connect(noiseTool);
    connect(roadTool);
    connect(waterTool);
    connect(panelTool);
    connect(lightCompiler);
    connect(hillsTool);
    connect(objectInsertionTool);
    connect(texCoordGeneratorTool);
    if (lightCompiler != nullptr) lightCompiler->m_driverTable = driverTable;
}

namespace {

// A new HDR record on the driver table in place of the old one; null (logged)
// when it cannot be had.
CHDRLighting* RenewHDRLighting(CHDRLighting*& field, DriverTable* driverTable) {
    DeleteOwned(field);
    field = new CHDRLighting;
    if (field == nullptr) {
        LogLine("Error: CEngine :: InitHDRLighting( )");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    field->driver = driverTable;
    return field;
}

}  // namespace

void CEngine::InitHDRLighting() {
    if (CHDRLighting* hdr = RenewHDRLighting(hdrLighting, driverTable)) hdr->Init();
}

void CEngine::InitHDRLightingOnFirstUse() {
    if (CHDRLighting* hdr = RenewHDRLighting(hdrLighting, driverTable)) hdr->InitOnFirstUse();
}
