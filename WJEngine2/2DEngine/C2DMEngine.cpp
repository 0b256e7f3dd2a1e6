/*
 * Builds and tears down the world and editor tool, and keeps the picked pointers from outliving
 * their elements. Init registers a callback with the world; each deletion notice then passes
 * through the static OnWorldDeletion to ForgetElement, which clears matching picks and tells the
 * tool.
 */
#include "WJEngine2/2DEngine/C2DMEngine.h"

#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/ErrorLog.h"

C2DMEngine::C2DMEngine() = default;

C2DMEngine::~C2DMEngine() {
    delete m_pEditorTool;
    m_pEditorTool = nullptr;
    // The listener goes before the world does, so deleting the world sends no notices into an
    // engine being destroyed.
    if (m_2DWorld != nullptr) m_2DWorld->RemoveDeletionListener(&C2DMEngine::OnWorldDeletion, this);
    delete m_2DWorld;
    m_2DWorld = nullptr;
    m_pPickedShapeObject = nullptr;
    m_pPickedPolygonsGrid = nullptr;
    m_pPickedPolygon = nullptr;
}

bool C2DMEngine::Init() {
    // Each part is made only if absent, so a repeated call keeps the existing world and registers
    // the listener once.
    if (m_2DWorld == nullptr) {
        m_2DWorld = new C2DWorld();
        if (m_2DWorld == nullptr) {
            LogLine("Error: C2DMEngine :: Init()");
            LogPlace(__FILE__, __LINE__);
            return false;
        }
        m_2DWorld->Refresh();
        m_2DWorld->AddDeletionListener(&C2DMEngine::OnWorldDeletion, this);
    }
    if (m_pEditorTool == nullptr) {
        m_pEditorTool = new C2DPolygonEditorTool();
        if (m_pEditorTool == nullptr) {
            LogLine("Error: C2DMEngine :: Init()");
            LogPlace(__FILE__, __LINE__);
            return false;
        }
        m_pEditorTool->SetEngine(this);
    }
    return true;
}

// The context is the engine pointer given at registration.
void C2DMEngine::OnWorldDeletion(void* context, int kind, const void* element) {
    static_cast<C2DMEngine*>(context)->ForgetElement(kind, element);
}

void C2DMEngine::ForgetElement(int kind, const void* element) {
    switch (kind) {
    case 1:
        if (m_pPickedShapeObject == element) m_pPickedShapeObject = nullptr;
        break;
    case 2:
        if (m_pPickedPolygonsGrid == element) m_pPickedPolygonsGrid = nullptr;
        break;
    case 3:
        if (m_pPickedPolygon == element) m_pPickedPolygon = nullptr;
        // The world is listened to before the tool exists, hence the null test.
        if (m_pEditorTool != nullptr) m_pEditorTool->ForgetPolygon(static_cast<const C2DPolygon*>(element));
        break;
    default:
        break;
    }
}
