#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverTable.h"

namespace {

// Views that are not redrawn continuously are drawn at most this often.
constexpr std::uint32_t kThrottleMs = 2000;
// The frame-rate window: shorter ones measure nothing, longer ones are a
// pause and give no rate.
constexpr std::uint32_t kShortestWindowMs = 550;
constexpr std::uint32_t kLongestWindowMs = 100050;

}  // namespace

void CEngine::RenderFrame(CCamera* camera) {
    if (drawingSuspended != 0 || camera == nullptr || driverTable == nullptr) return;
    currentCamera = camera;
    if (camera->redrawAlways == 0) {
        const std::uint32_t now = win32::timeGetTime();
        if (camera->lastFrameTime != 0 && now - camera->lastFrameTime < kThrottleMs) return;
        camera->lastFrameTime = now;
    }
    // The intervals of the visibility, the levels of detail and the buffer
    // pass count the frames of the whole program, and a refresh asked for
    // by a change is taken by whichever scene is drawn next. Another
    // document's world drawn meanwhile (the user turned to it, or it closed
    // and this one shows again) would leave this world to the phase those
    // frames left: the buffers its last change gave up (a brush run kept as
    // the user turned away) made only when a pass happened to follow a
    // renewal of what the view sees, or never. A frame of another scene than
    // the last one drawn takes it in anew, as after a change.
    if (lastFramedEngine != this) {
        lastFramedEngine = this;
        RefreshSceneAtNextFrame();
    }
    camera->UpdateFrustumCorners();
    if (camera->GetViewType() == CCamera::kPerspective) {
        driverTable->ClearDefault();
    } else {
        driverTable->Clear(0, 0, 0, 0, 1, 1, 0);
    }
    SetupScreenView();
    DrawOrthoGrid();
    SetupPerspectiveView();
    DrawPerspectiveScene();
    DrawPreWorld3D();
    DrawWorldLines3D();
    NotifyFrame();
    SetupScreenView();
    DrawOrthographicScene();
    DrawWorldLines2D();
    DrawPreWorld2D();
    DrawLightSprites();
    DrawSelectionRect();
    DrawLasso();
    DrawCursors();
    DrawStatusText();
    if (currentCamera->GetViewType() == CCamera::kPerspective && world != nullptr) {
        world->ManageDynamicVIB(manageDynamicVIB);
    }

    const std::uint32_t now = win32::timeGetTime();
    ++framesInWindow;
    const std::uint32_t window = now - windowStart;
    if (window <= kShortestWindowMs) return;
    if (window < kLongestWindowMs) {
        frameRate = static_cast<float>(framesInWindow * 1000.0 / window);
        AddFrameRateSample(frameRate);
        framesInWindow = 0;
    }
    windowStart = now;
}

const CEngine* CEngine::lastFramedEngine = nullptr;

void CEngine::RefreshSceneAtNextFrame() {
    dispatchCounter = 0;
    levelOfDetailCalls = 0;
    CWorld::manageVIBCallCount = 0;
}

void CEngine::SetupScreenView() {
    if (currentCamera == nullptr || driverTable == nullptr) return;
    const float w = static_cast<float>(currentCamera->GetViewportWidth());
    const float h = static_cast<float>(currentCamera->GetViewportHeight());
    CMatrix4 view;
    view.SetIdentity();
    view.m[12] = -0.5f * w;
    view.m[13] = -0.5f * h;
    CMatrix4 projection;
    projection.SetIdentity();
    projection.m[0] = 1.0f / (0.5f * w);
    projection.m[5] = -1.0f / (0.5f * h);
    driverTable->SetViewMatrix(&view);
    driverTable->SetProjectionMatrix(&projection);
}

void CEngine::SetupPerspectiveView() {
    if (currentCamera == nullptr || driverTable == nullptr ||
        currentCamera->GetViewType() != CCamera::kPerspective) {
        return;
    }
    int width = 0;
    int height = 0;
    driverTable->GetBackBufferSize(&width, &height);
    // The aspect is the drawn view's own: its camera's viewport, which the
    // view keeps at its size. The driver's back-buffer size is that of the
    // view it made last, which may be another window (the 2D modeller's).
    if (currentCamera->GetViewportWidth() > 0 && currentCamera->GetViewportHeight() > 0) {
        width = currentCamera->GetViewportWidth();
        height = currentCamera->GetViewportHeight();
    }
    currentCamera->SetAspect(width, height, 0);
    currentCamera->UpdateViewMatrix();
    currentCamera->UpdateProjectionMatrix();
    currentCamera->UpdateFrustumPlanes();
    CMatrix4 identity;
    identity.SetIdentity();
    driverTable->SetWorldMatrix(&identity);
    driverTable->SetViewMatrix(&currentCamera->view);
    driverTable->SetProjectionMatrix(&currentCamera->projection);
}

void CEngine::DrawOrthographicScene() {
    if (render2DScene == 0 || currentCamera == nullptr || currentCamera->GetViewType() == CCamera::kPerspective) {
        return;
    }
    DrawSplineSurfaces2D();
    DrawObjects2D();
    DrawBlockOutlines2D();
    DrawToolOverlays2D();
    DrawLights2D();
    DrawSceneCameras2D();
}

void CEngine::DrawPerspectiveScene() {
    if (currentCamera == nullptr || currentCamera->GetViewType() != CCamera::kPerspective) return;
    UpdateLevelsOfDetail();
    RenderPerspectiveScene();
    // Drawn in every HDR mode: with an HDR sun in "Sun HDR" the chain that
    // would show it does not run, and the sky would have no sun.
    RenderSun();
    DrawSplineSurfaces3D();
    DrawBlockOutlines3D();
    DrawVertexNormals();
    DrawPolygonNormals();
    DrawToolOverlays3D();
    DrawLights3D();
    DrawMoveGizmo();
    DrawRotationGizmo();
    DrawScalingGizmo();
    DrawSceneCameras();
}

void CEngine::AddFrameRateSample(float rate) {
    for (int i = kFrameRateHistory - 1; i > 0; --i) frameRateHistory[i] = frameRateHistory[i - 1];
    frameRateHistory[0] = rate;
    ++frameRateCount;
    if (frameRateCount > kFrameRateHistory - 1) frameRateCount = kFrameRateHistory - 1;
}

float CEngine::GetAverageFrameRate() const {
    const std::int32_t n = frameRateCount;
    if (n <= 0 || n > kFrameRateHistory) return 1.0f;
    float sum = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) sum += frameRateHistory[i];
    return sum / static_cast<float>(n);
}
