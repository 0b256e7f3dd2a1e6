#include "WJEdit2/Shell/CWJEditSingleView.h"

#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CViewInputRouter.h"

#include <wx/aui/auibook.h>
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/NewWorldOnScreen.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/RenderCanvas.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "platform/win32/InputCodes.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dc.h>

wxIMPLEMENT_DYNAMIC_CLASS(CWJEditSingleView, wxView);

namespace {

// Pixels the pointer may move between a right press and its release that
// still make a click.
constexpr int kClickSlop = 3;

CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// The value the driver's device-context arguments get while the canvas exists
// (the driver refuses a 0).
constexpr int kDrawDC = 1;

// Passes of one frame at most: the first makes the buffers of the objects it
// met without them, the next draws them.
constexpr int kMostPasses = 2;

// Objects of the world whose buffers are made.
int PreparedRenderSets(CWorld* world) {
    int prepared = 0;
    const int objects = world != nullptr && world->GetWJObjectList() != nullptr ? world->GetWJObjectNum() : 0;
    for (int i = 0; i < objects; ++i)
        if (const CWJObject* object = world->GetWJObject(i); object != nullptr && object->m_renderSetPrepared != 0)
            ++prepared;
    return prepared;
}

}  // namespace

CWJEditSingleView::CWJEditSingleView() = default;

CWJEditSingleView::~CWJEditSingleView() = default;

CWJEditDoc* CWJEditSingleView::GetDocument() const { return static_cast<CWJEditDoc*>(wxView::GetDocument()); }

bool CWJEditSingleView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    CMainFrame* main = MainFrame();
    if (main == nullptr || main->GetDocumentNotebook() == nullptr) return false;
    m_pChildFrame = new CChildFrame(main->GetDocumentNotebook(), GetDocument());
    CreateCanvas(m_pChildFrame);
    m_pChildFrame->SetViewWindow(m_pCanvas);
    SetFrame(m_pChildFrame);
    main->AddDocumentWindow(m_pChildFrame, GetDocument()->GetUserReadableName());
    // The view the document opens in is the one its tools work on until the
    // user clicks into another: a Start needs no click first.
    if (GetDocument()->GetCamera(GetDocument()->m_nActiveViewport) == nullptr)
        GetDocument()->m_nActiveViewport = m_nViewNumber;
    Activate(true);
    return true;
}

void CWJEditSingleView::CreateCanvas(wxWindow* pParent) {
    m_pCanvas = new ui::RenderCanvas(pParent);
    // The frame is drawn when the event loop has nothing else to do (one
    // view at a time, the view the user works in first); the canvas's paint
    // shows it with the active view's red frame over it.
    m_pCanvas->SetFrameHandler([this] { DrawFrame(); });
    m_pCanvas->SetPaintHandler([this](wxDC& dc) { DrawActiveFrame(dc); });
    m_pCanvas->SetUrgency([this] {
        const CWJEditDoc* doc = GetDocument();
        return doc != nullptr && doc->m_nActiveViewport == m_nViewNumber;
    });
    m_pCanvas->SetMouseHandler([this](const ui::Win32Mouse& message) { OnViewMouse(message); });
    m_pCanvas->Bind(wxEVT_SIZE, &CWJEditSingleView::OnCanvasSize, this);
    m_pCanvas->Bind(wxEVT_IDLE, &CWJEditSingleView::OnCanvasIdle, this);
    m_pCanvas->SetCaptureLostHandler([this] {
        CWJEditDoc* doc = GetDocument();
        if (doc != nullptr && doc->m_pCaptureWindow.get() == m_pCanvas) doc->m_nMouseCaptured = 0;
    });
}

void CWJEditSingleView::OnCanvasSize(wxSizeEvent& event) {
    CWJEditDoc* doc = GetDocument();
    if (doc != nullptr && doc->m_pDriverTable != nullptr) {
        // The toolkit tells a size again when a window is shown at the size
        // it had: only a new size needs a new device (with the world's
        // textures made again on it, slow).
        if (event.GetSize() != m_deviceSize) m_bResized = true;
        if (CCamera* camera = doc->GetCamera(m_nViewNumber)) {
            camera->SetViewportWidth(event.GetSize().x);
            camera->SetViewportHeight(event.GetSize().y);
        }
    }
    event.Skip();
}

void CWJEditSingleView::OnCanvasIdle(wxIdleEvent& event) {
    event.Skip();
    CMainFrame* main = MainFrame();
    if (!m_bFrameDeferred || m_pCanvas == nullptr || (main != nullptr && main->m_bSwitchingLayout) ||
        IsInsideLongOperation())
        return;
    // The paint taken inside the operation was the view's last call for the
    // frame the world now needs.
    m_bFrameDeferred = false;
    m_pCanvas->Refresh(false);
}

void CWJEditSingleView::DetachCanvas() {
    if (m_pCanvas == nullptr) return;
    // The window may outlive the view for a moment: it calls back no more.
    m_pCanvas->SetFrameHandler({});
    m_pCanvas->SetPaintHandler({});
    m_pCanvas->SetUrgency({});
    m_pCanvas->SetMouseHandler({});
    m_pCanvas->SetCaptureLostHandler({});
    if (CWJEditDoc* doc = GetDocument(); doc != nullptr && doc->m_pCaptureWindow.get() == m_pCanvas) {
        doc->ReleaseMouse();
        doc->m_pCaptureWindow = nullptr;
    }
    m_pCanvas->Unbind(wxEVT_SIZE, &CWJEditSingleView::OnCanvasSize, this);
    m_pCanvas->Unbind(wxEVT_IDLE, &CWJEditSingleView::OnCanvasIdle, this);
    m_pCanvas = nullptr;
}

void CWJEditSingleView::OnUpdate(wxView*, wxObject*) {
    if (m_pCanvas != nullptr) m_pCanvas->Refresh(false);
}

void CWJEditSingleView::OnDraw(wxDC*) {}

void CWJEditSingleView::DrawFrame() {
    CWJEditDoc* doc = GetDocument();
    CMainFrame* main = MainFrame();
    if (doc == nullptr || m_bClosing) return;
    // Inside a layout switch, a long operation or an engine's message box the
    // world may be half-way through a change: the last frame stays.
    if ((main != nullptr && main->m_bSwitchingLayout) || IsInsideLongOperation()) {
        m_bFrameDeferred = true;
        return;
    }
    m_bDrawingFrame = true;
    DriverTable* table = doc->m_pDriverTable;
    CCamera* camera = doc->GetCamera(m_nViewNumber);
    // A window without area (a layout on its way, a window manager's
    // maximise passing through nothing) can hold no device: its first device
    // and its reset wait for a paint with area, so the world's shaders, HDR
    // record, textures and buffers are only ever made on a device.
    const wxSize size = m_pCanvas->GetSize();
    bool drawing = table != nullptr && camera != nullptr && size.x > 0 && size.y > 0;
    const int perspective = drawing && camera->GetViewType() == 1 ? 1 : 0;
    // A device that could not be made is tried again at the next paint.
    if (drawing && m_bFirstPaint && table->CreateView(kDrawDC, Key(), m_pCanvas, perspective) < 0) drawing = false;
    if (drawing) {
        bool madeNow = false;
        if (m_bFirstPaint) {
            madeNow = true;
            m_bFirstPaint = false;
            // A new device is one at its first size: it needs no reset, but
            // the world's textures (the default pack's among them), shaders
            // and buffers are made on it below, as after any resize. Without
            // them a world opened before the view's first paint draws nothing
            // until the window is resized.
            m_bResized = true;
        }
        if (m_bResized) {
            // Taken down before the work: the work below may pass events on
            // (a progress window), and a size event among them asks for a
            // reset of its own at the next frame.
            m_bResized = false;
            m_deviceSize = size;
            CEngine* engine = doc->m_pEngine;
            CWorld* world = engine != nullptr ? engine->world : nullptr;
            // A reset loses the device's resources: the perspective view lets
            // the world give them up before and makes them again after it.
            // What needs no device stays with the world: the objects' built
            // meshes are uploaded again, not built again.
            const bool resources = perspective != 0 && world != nullptr;
            // One progress window for the whole reset, not one per step.
            CProgressSpan progress;
            if (resources) {
                world->ReleaseAllDriverTextures();
                world->ReleaseAllWJObjectsDriverBuffers();
                world->DestroyVIB();
                world->ReleaseDriverVertexShaders();
                world->ReleaseDriverPixelShaders();
            }
            if (!madeNow) table->ResetView(kDrawDC, Key(), m_pCanvas, size.x, size.y);
            if (resources) {
                table->BeginScene(kDrawDC, Key(), 0);
                // The system textures' targets (water, environment cube)
                // wait for the first scene that draws the world's objects.
                world->ReCreateAllDriverTexturesForDriver(engine->driverTable, true);
                world->CreateDriverVertexShaders();
                world->CreateDriverPixelShaders();
                world->CreateVIB();
                world->UploadAllWJObjectsRenderSets();
                // The HDR chain's targets wait for its first draw on this
                // device (most views never draw through them).
                engine->InitHDRLightingOnFirstUse();
                engine->GenerateCubMapEnvForSeaWater();
                table->EndScene();
            }
            // The new back buffer holds nothing: this frame is drawn whatever
            // the redraw throttle of an inactive view says, and the objects'
            // buffers, given up with the device, are made at its end.
            camera->lastFrameTime = 0;
            if (resources) CEngine::RefreshSceneAtNextFrame();
        }
        // A frame whose end made the buffers of objects it met without them
        // (a world just opened, blocks just loaded, a device just made or
        // reset) showed part of the world: it is drawn again at once, and
        // only the frame with them is shown.
        for (int pass = 1;; ++pass) {
            table->BeginScene(kDrawDC, Key(), 0);
            BeforeRender();
            bool made = false;
            if (CEngine* engine = doc->m_pEngine) {
                if (engine->driverTable == nullptr) engine->driverTable = table;
                const int prepared = PreparedRenderSets(engine->world);
                engine->RenderFrame(camera);
                made = PreparedRenderSets(engine->world) > prepared;
            }
            table->EndScene();
            if (!made) break;
            camera->lastFrameTime = 0;
            if (pass == kMostPasses) {
                // Still more: the next frame, at once.
                m_pCanvas->Refresh(false);
                break;
            }
        }
        table->Present();
        m_presentedSize = size;
        ++m_nPresented;
    }
    // Drawn or not, this view's frame is over: a world just put in the
    // document's place waits for it before the user's input reaches the
    // document again.
    m_bDrawingFrame = false;
    NoteViewFrameEnded(*this);
}

void CWJEditSingleView::DrawActiveFrame(wxDC& dc) {
    CWJEditDoc* doc = GetDocument();
    if (doc == nullptr || m_bClosing || m_pCanvas == nullptr || doc->m_nActiveViewport != m_nViewNumber) return;
    const wxSize size = m_pCanvas->GetSize();
    dc.SetPen(wxPen(wxColour(223, 20, 20), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void CWJEditSingleView::UpdateStatusCoordinates(int x, int y) {
    CWJEditDoc* doc = GetDocument();
    CMainFrame* main = MainFrame();
    CCamera* camera = doc != nullptr ? doc->GetCamera(m_nViewNumber) : nullptr;
    if (camera == nullptr || main == nullptr) return;
    if (doc->m_nActiveViewport == m_nViewNumber) UpdateStatusPoint(camera, x, y);
    if (CEngine* engine = doc->m_pEngine) ShowCursorStatus(*engine);
}

void CWJEditSingleView::ShowCursorStatus(const CEngine& engine) {
    CMainFrame* main = MainFrame();
    if (main == nullptr) return;
    char text[160];
    const CSpaceVertex& cursor = engine.mainCursor;
    std::snprintf(text, sizeof text, "Cursor: x=%4.3f  y=%4.3f  z=%4.3f", static_cast<double>(cursor.x),
                  static_cast<double>(cursor.y), static_cast<double>(cursor.z));
    main->SetStatusText(2, text);
    const CSpaceVertex& small = engine.pickedWorldPoint;
    std::snprintf(text, sizeof text, "Small Cursor: x=%4.3f  y=%4.3f  z=%4.3f", static_cast<double>(small.x),
                  static_cast<double>(small.y), static_cast<double>(small.z));
    main->SetStatusText(1, text);
}


void CWJEditSingleView::UpdateStatusPoint(CCamera* camera, int x, int y) {
    CWJEditDoc* doc = GetDocument();
    CMainFrame* main = MainFrame();
    const int type = camera->GetViewType();
    const char* name = type == 2 ? "Front" : type == 4 ? "Top" : type == 3 ? "Left" : "3D";
    if (type != 1) {
        CSpaceVertex point;
        camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &point);
        doc->m_fCursorWorld[0] = point.x;
        doc->m_fCursorWorld[1] = point.y;
        doc->m_fCursorWorld[2] = point.z;
    }
    // Numbers in the "C" locale whatever the user's: the process keeps it.
    const int decimals = type == 2 ? FrontDecimals() : 3;
    char text[160];
    std::snprintf(text, sizeof text, "%s: x=%4.*f  y=%4.*f  z=%4.*f", name, decimals,
                  static_cast<double>(doc->m_fCursorWorld[0]), decimals, static_cast<double>(doc->m_fCursorWorld[1]),
                  decimals, static_cast<double>(doc->m_fCursorWorld[2]));
    main->SetStatusText(3, text);
}

void CWJEditSingleView::OnViewMouse(const ui::Win32Mouse& message) {
    CWJEditDoc* doc = GetDocument();
    if (doc == nullptr) return;
    if (message.message != ui::MouseMessage::MouseWheel) {
        // The key flags follow each event, so a key let go elsewhere never sticks.
        doc->m_bShiftDown = (message.flags & win32::MK_SHIFT) != 0;
        doc->m_bCtrlDown = (message.flags & win32::MK_CONTROL) != 0;
    }
    if (message.message == ui::MouseMessage::MouseMove) UpdateStatusCoordinates(message.x, message.y);
    if (message.message == ui::MouseMessage::LButtonDblClk) PlaceSmallCursor(message.x, message.y);
    if (message.message == ui::MouseMessage::LButtonDown) {
        const bool changed = doc->m_nActiveViewport != m_nViewNumber;
        doc->m_nActiveViewport = m_nViewNumber;
        // The pressed view is the window the document captures the mouse for.
        if (doc->m_pCaptureWindow.get() != m_pCanvas) {
            doc->ReleaseMouse();
            doc->m_pCaptureWindow = m_pCanvas;
        }
        for (int n = 1; n <= 6; ++n) doc->GetCamera(n)->redrawAlways = 0;
        if (CCamera* camera = doc->GetCamera(m_nViewNumber)) {
            camera->lastFrameTime = win32::timeGetTime();
            camera->redrawAlways = 1;
        }
        UpdateStatusCoordinates(message.x, message.y);
        if (changed) doc->UpdateAllViews();
    }
    NavigateOrthographic(message);
    RouteViewMouse(message);
}

void CWJEditSingleView::RedrawNavigated(CCamera& camera) {
    // Drawn now, not at the next beat of a view that is not redrawn
    // continuously: the picture follows the hand.
    camera.lastFrameTime = 0;
    m_pCanvas->Refresh(false);
}

void CWJEditSingleView::NavigateOrthographic(const ui::Win32Mouse& message) {
    CWJEditDoc* doc = GetDocument();
    CCamera* camera = doc->GetCamera(m_nViewNumber);
    if (camera == nullptr || m_pCanvas == nullptr) return;
    const bool orthographic = camera->GetViewType() != CCamera::kPerspective;
    switch (message.message) {
        case ui::MouseMessage::RButtonDown:
            m_bRightPress = orthographic;
            m_bRightDragged = false;
            m_ptRightPress = wxPoint(message.x, message.y);
            break;
        case ui::MouseMessage::MouseMove: {
            if (!m_bRightPress || (message.flags & win32::MK_RBUTTON) == 0 || !orthographic) break;
            const int dx = message.x - m_nLastMouseX, dy = message.y - m_nLastMouseY;
            if (dx == 0 && dy == 0) break;
            camera->Pan(static_cast<float>(dx), static_cast<float>(dy));
            const wxPoint moved = wxPoint(message.x, message.y) - m_ptRightPress;
            // A hand's tremor in a click is no drag.
            if (std::abs(moved.x) > kClickSlop || std::abs(moved.y) > kClickSlop) m_bRightDragged = true;
            RedrawNavigated(*camera);
            break;
        }
        case ui::MouseMessage::MouseWheel: {
            CMainFrame* main = MainFrame();
            CToolPanelContainer* container = main != nullptr ? main->GetToolPanelContainer() : nullptr;
            if (!orthographic || (container != nullptr && container->RunningToolUsesWheel())) break;
            // The wheel's point comes in screen coordinates; one notch
            // (delta 120) is a step of 15, a fifth of it with the left button down.
            float step = static_cast<float>(message.wheelDelta) * 0.125f;
            if ((message.flags & win32::MK_LBUTTON) != 0) step *= 0.2f;
            const wxPoint point = m_pCanvas->ScreenToClient(wxPoint(message.x, message.y));
            camera->OnWheel(step, static_cast<float>(point.x), static_cast<float>(point.y));
            RedrawNavigated(*camera);
            break;
        }
        default: break;
    }
}

void CWJEditSingleView::RouteViewMouse(const ui::Win32Mouse& message) {
    CMainFrame* main = MainFrame();
    CViewInputRouter* router = main != nullptr ? main->GetViewInputRouter() : nullptr;
    if (router == nullptr) return;
    switch (message.message) {
        case ui::MouseMessage::MouseMove:
            router->OnViewMouseMove(message.flags, message.x, message.y, message.x - m_nLastMouseX,
                                    message.y - m_nLastMouseY);
            break;
        case ui::MouseMessage::LButtonDown: router->OnViewLButtonDown(message.flags, message.x, message.y); break;
        case ui::MouseMessage::LButtonUp: router->OnViewLButtonUp(message.flags, message.x, message.y); break;
        case ui::MouseMessage::LButtonDblClk: router->OnViewLButtonDblClk(message.flags, message.x, message.y); break;
        case ui::MouseMessage::RButtonDown: router->OnViewRButtonDown(message.flags, message.x, message.y); break;
        case ui::MouseMessage::RButtonUp: router->OnViewRButtonUp(message.flags, message.x, message.y); break;
        case ui::MouseMessage::RButtonDblClk: router->OnViewRButtonDblClk(message.flags, message.x, message.y); break;
        case ui::MouseMessage::MouseWheel:
            router->OnViewMouseWheel(message.flags, message.wheelDelta, message.x, message.y);
            return;
        default: break;
    }
    m_nLastMouseX = message.x;
    m_nLastMouseY = message.y;
    // After the router: the document's right-click menu at the press, in an
    // orthographic view at the release of a click that was no drag.
    const bool menu = message.message == ui::MouseMessage::RButtonDown
                          ? !m_bRightPress
                          : message.message == ui::MouseMessage::RButtonUp && m_bRightPress && !m_bRightDragged;
    if (message.message == ui::MouseMessage::RButtonUp) m_bRightPress = false;
    if (menu && m_pCanvas != nullptr) {
        if (CWJEditDoc* doc = GetDocument())
            doc->ShowContextMenu(m_pCanvas->ClientToScreen(wxPoint(message.x, message.y)), m_pCanvas);
    }
}

bool CWJEditSingleView::OnCmdMsg(int nCode, wxEvent& event) {
    CMainFrame* main = MainFrame();
    if (CViewInputRouter* router = main != nullptr ? main->GetViewInputRouter() : nullptr)
        router->OnViewCmdMsg(static_cast<unsigned>(event.GetId()), nCode, &event, nullptr);
    return ui::CmdUI::Route(event, {this});
}

void CWJEditSingleView::PlaceSmallCursor(int x, int y) {
    CWJEditDoc* doc = GetDocument();
    CCamera* camera = doc->GetCamera(doc->m_nActiveViewport);
    CEngine* engine = doc->m_pEngine;
    if (camera == nullptr || engine == nullptr) return;
    CSpaceVertex point;
    point.x = point.y = point.z = 0.0f;
    camera->ScreenToWorld(static_cast<float>(x), static_cast<float>(y), &point);
    CSpaceVertex& small = engine->pickedWorldPoint;
    // Only the two axes the orthographic view shows move.
    switch (camera->GetViewType()) {
        case 2: small.x = point.x; small.y = point.y; break;
        case 3: small.y = point.y; small.z = point.z; break;
        case 4: small.x = point.x; small.z = point.z; break;
        default: break;
    }
}

bool CWJEditSingleView::DrawAhead() {
    if (m_pCanvas == nullptr || m_pCanvas->GetSize().x <= 0 || m_pCanvas->GetSize().y <= 0) return false;
    const unsigned presented = m_nPresented;
    m_pCanvas->Refresh(false);
    m_pCanvas->Update();
    return m_nPresented != presented && HasFrameAtSize();
}

bool CWJEditSingleView::IsFramePending() const {
    return m_bDrawingFrame || m_bFrameDeferred || (m_pCanvas != nullptr && m_pCanvas->IsFrameDue());
}

bool CWJEditSingleView::HasFrameAtSize() const {
    return m_pCanvas != nullptr && m_nPresented != 0 && m_presentedSize == m_pCanvas->GetSize();
}

void CWJEditSingleView::ReleaseDriverView() {
    CWJEditDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_pDriverTable == nullptr || m_bFirstPaint) return;
    doc->m_pDriverTable->DestroyView(kDrawDC, Key());
    m_bFirstPaint = true;
}

bool CWJEditSingleView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    m_bClosing = true;
    CWJEditDoc* doc = GetDocument();
    // The document closes with its single view. The frame takes it back
    // first, so that every panel and window lets go of what it holds of its
    // world while that world and these views still exist. The user was
    // asked about the changes before the close went this far: what a panel
    // applies as it lets go goes with the world and asks nothing more.
    if (deleteWindow && doc->GetFirstView() == this) {
        if (CMainFrame* main = MainFrame()) main->LetDocumentGo(doc);
        doc->Modify(false);
    }
    CWorld* world = doc->m_pEngine != nullptr ? doc->m_pEngine->world : nullptr;
    if (doc->m_pDriverTable != nullptr && world != nullptr) {
        // The world's device resources go before the device does.
        world->ReleaseAllDriverTextures();
        world->DestroyAllWJObjectsVIB();
        world->DestroyVIB();
        // The document closes with its single view: its world goes too.
        if (deleteWindow && doc->GetFirstView() == this) world->DeleteAll();
    }
    ReleaseDriverView();
    Activate(false);
    DetachCanvas();
    if (deleteWindow && m_pChildFrame != nullptr) {
        // The document window goes with the views inside it.
        for (wxView* view : GetDocument()->GetViewsVector())
            if (auto* other = dynamic_cast<CWJEditSingleView*>(view); other != nullptr && other != this)
                other->DetachCanvas();
        if (CMainFrame* main = MainFrame()) main->RemoveDocumentWindow(m_pChildFrame);
        else m_pChildFrame->Destroy();
        m_pChildFrame = nullptr;
        SetFrame(nullptr);
    }
    return true;
}
