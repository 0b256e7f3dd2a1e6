/*
 * Draws polygons through a camera into a driver view and fills named textures of the object's
 * pack, either for one chosen view or for six in a row. Choosing a view or generating goes through
 * PrepareView, which imports the polygons, zeroes the frame counter and raises the fit flag; the
 * next Paint consumes that flag, calling Fit before it draws. Paint is shared by paint events, the
 * timer and the generation loop, which counts frames through m_nFrames. The driver view is created
 * by the first Paint that finds it missing and destroyed by ReleaseDriverView. The document and
 * the object must be set first, or the handlers return without doing anything.
 */
#include "WJEdit2/2DModeller/CDlgSpriteGenerator.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/MessageBox.h"
#include "render-driver/DriverTable.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstring>

namespace {

// Passed with Key() to the driver's view calls; creating, resetting, drawing and destroying must
// use the same pair to reach the same view.
constexpr int kDrawDC = 1;
constexpr int kTimerId = 1;

// A new or found texture of the pack with that name, 128 x 128, 32 bits
// per pixel, raw, with zeroed pixels; null (nothing half made) when it
// cannot be had.
CTexture* SpriteTexture(CTexturePack* pack, const char* name, bool* appendFailed) {
    CTexture* texture = pack->FindTextureByName(name);
    if (texture == nullptr) {
        // The flag is raised only when the pack cannot add a texture, and is otherwise left as it
        // was. Callers therefore set it to false first and use it to choose their log text.
        texture = pack->AddNewTexture();
        if (texture == nullptr) {
            *appendFailed = true;
            return nullptr;
        }
    }
    // 128 * 128 * 4 = 65536 bytes. The size, name and format are set only after this succeeds, so
    // a found texture keeps its old ones when the allocation fails.
    std::uint8_t* pixels = texture->AllocatePixels(CDlgSpriteGenerator::kSpriteBytes);
    if (pixels == nullptr) return nullptr;
    std::memset(pixels, 0, CDlgSpriteGenerator::kSpriteBytes);
    texture->m_width = CDlgSpriteGenerator::kSpriteSize;
    texture->m_height = CDlgSpriteGenerator::kSpriteSize;
    texture->SetName(name);
    texture->m_bitsPerPixel = 32;
    texture->m_format = CTexture::kRaw;
    return texture;
}

}  // namespace

// View v uses entry v - 1. The order must match the entries of the view list in BuildLayout,
// because the list index is used here directly.
const char* const CDlgSpriteGenerator::kViewNames[6] = {"front", "right", "back", "left", "top", "bot"};

CDlgSpriteGenerator::CDlgSpriteGenerator(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Sprite Generator"), m_timer(this, kTimerId) {
    m_camera.SetViewType(CCamera::kFront);
    m_camera.ZoomIn();
    m_camera.ZoomOut();
}

// The view is released here as well as on close, because "OK" ends the dialog without releasing it
// and a Paint after the close event would create it again.
CDlgSpriteGenerator::~CDlgSpriteGenerator() {
    m_timer.Stop();
    ReleaseDriverView();
}

void CDlgSpriteGenerator::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_pDrawingArea = new ui::RenderCanvas(this, IDC_DRAWING_AREA);
    m_pDrawingArea->SetMinSize(wxSize(kSpriteSize, kSpriteSize));
    m_pDrawingArea->SetSize(wxSize(kSpriteSize, kSpriteSize));
    column->Add(m_pDrawingArea, 0, wxALL, 7);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "View:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    wxArrayString views;
    for (const char* name : {"FRONT", "RIGHT", "BACK", "LEFT", "TOP", "BOT"}) views.Add(name);
    row->Add(new wxChoice(this, IDC_VIEW, wxDefaultPosition, wxDefaultSize, views));
    row->Add(new wxTextCtrl(this, IDC_FRAMES, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(30, 12)),
                            wxTE_READONLY),
             0, wxLEFT, 6);
    column->Add(row, 0, wxLEFT | wxRIGHT, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_AUTOGENERATE, "Auto Generate"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_OK, "OK"));
    column->Add(buttons, 0, wxALL, 7);
    SetSizer(column);

    // The device context is ignored, since the driver draws the area itself.
    m_pDrawingArea->SetPaintHandler([this](wxDC&) { Paint(); });
    // Only notes the new size. The next Paint resets the driver view before it opens a scene, so
    // several size events between two paints cost one reset.
    m_pDrawingArea->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_nResizePending = 1;
        event.Skip();
    });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelchangeComboCamera(); }, IDC_VIEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonAutogenerate(); }, IDC_AUTOGENERATE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButtonOk(); }, IDC_OK);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Paint(); }, kTimerId);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        ReleaseDriverView();
        event.Skip();
    });
}

bool CDlgSpriteGenerator::OnInitDialog() {
    m_timer.Start(100);
    m_nView = 0;
    ui::Dialog::OnInitDialog();
    return true;
}

void CDlgSpriteGenerator::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Selection(IDC_VIEW, m_nView);
    exchange.Text(IDC_FRAMES, m_nFrames);
}

CTexturePack* CDlgSpriteGenerator::Pack() {
    if (m_pObject == nullptr) return nullptr;
    CTexturePack* pack = m_pObject->GetTexturePack();
    return pack != nullptr ? pack : m_pObject->CreateTexturePack();
}

// Takes views 1 to 6, not list indexes, and relies on its callers having checked m_pDocument. Fit
// multiplies the scale it finds, so the camera goes back to a scale of 10 and no offset, and the
// previous view's fit does not carry over.
void CDlgSpriteGenerator::PrepareView(int view) {
    if (m_pDocument->m_pSecond2DMEngine != nullptr)
        m_pDocument->m_pSecond2DMEngine->ImportSelectedPolygonsFrom3DByView(m_pDocument->m_pEngine, view);
    m_nFrames = 0;
    m_nFit = 1;
    m_camera.SetScaleAtCentre(10.0f, 10.0f);
    m_camera.SetScreenOffset(0.0f, 0.0f);
    m_camera.ZoomIn();
    m_camera.ZoomOut();
}

void CDlgSpriteGenerator::OnSelchangeComboCamera() {
    if (m_pDocument == nullptr || m_pObject == nullptr) return;
    auto* list = dynamic_cast<wxChoice*>(GetDlgItem(IDC_VIEW));
    const int index = list != nullptr ? list->GetSelection() : -1;
    if (index < 0 || index > 5) return;
    // Paint writes m_nView back to the list with every frame it counts, so the choice has to be
    // stored here or the next frame would select the old entry again.
    m_nView = index;
    CTexturePack* pack = Pack();
    if (pack == nullptr) return;
    // SpriteTexture zeroes the pixels of a texture it finds, so it is called only for a missing
    // one; choosing a view keeps a picture that is already there.
    if (pack->FindTextureByName(kViewNames[index]) == nullptr) {
        bool appendFailed = false;
        if (SpriteTexture(pack, kViewNames[index], &appendFailed) == nullptr) {
            LogLine(appendFailed ? "Error: CDlgSpriteGenerator::OnSelchangeComboCamera() = NULL "
                                 : "Error: CDlgSpriteGenerator::OnSelchangeComboCamera");
            LogPlace(__FILE__, __LINE__);
            return;
        }
    }
    PrepareView(index + 1);
}

// Scales and moves the camera so that the world's bounding rectangle fills 121.6 of the 128 pixels
// in both directions, which leaves 3.2 pixels on each side. The axes are scaled separately, so
// proportions are not kept. At scale 10, a rectangle projected 60.8 wide and 30.4 high gets the
// scales 20 and 40.
void CDlgSpriteGenerator::Fit() {
    C2DMEngine* engine = m_pDocument->m_pSecond2DMEngine;
    if (engine == nullptr || engine->m_2DWorld == nullptr) return;
    C2DWorld* world = engine->m_2DWorld;
    m_camera.SetViewportWidth(kSpriteSize);
    m_camera.SetViewportHeight(kSpriteSize);
    world->CalcBoundingRect();
    CSpaceVertex low;
    low.Set(world->m_boundingMin.x, world->m_boundingMin.y, 0.0f);
    CSpaceVertex high;
    high.Set(world->m_boundingMax.x, world->m_boundingMax.y, 0.0f);
    float a[2];
    float b[2];
    m_camera.ProjectOrthoToPair(&low, a);
    m_camera.ProjectOrthoToPair(&high, b);
    const float w = std::fabs(b[0] - a[0]);
    const float h = std::fabs(b[1] - a[1]);
    // A rectangle without width or height keeps that scale.
    const float sx = w > 0.0f ? m_camera.GetScaleX() * 121.6f / w : m_camera.GetScaleX();
    const float sy = h > 0.0f ? m_camera.GetScaleY() * 121.6f / h : m_camera.GetScaleY();
    m_camera.SetScaleAtCentre(sx, sy);
    // The new scale moved the projected corners, so they are projected again before the midpoint
    // is taken. With offset 0 and a midpoint at x = 80, the new offset is 64 - 80 = -16.
    m_camera.ProjectOrthoToPair(&low, a);
    m_camera.ProjectOrthoToPair(&high, b);
    const float cx = (a[0] + b[0]) * 0.5f;
    const float cy = (a[1] + b[1]) * 0.5f;
    // The midpoint moves to the middle whatever the offset was.
    m_camera.SetScreenOffset(m_camera.screenOffsetX + m_camera.GetViewportWidth() * 0.5f - cx,
                             m_camera.screenOffsetY + m_camera.GetViewportHeight() * 0.5f - cy);
}

// The order matters: the view must exist before it is reset or drawn to, and reset and fit come
// before BeginScene so that the frame uses the new size and camera. During a long operation
// nothing is drawn and the pending flags stay set for a later call.
void CDlgSpriteGenerator::Paint() {
    if (m_pDocument == nullptr || m_pDrawingArea == nullptr || IsInsideLongOperation()) return;
    DriverTable* table = m_pDocument->m_pDriverTable;
    if (table == nullptr) return;
    if (m_nViewMissing != 0) {
        table->CreateView(kDrawDC, Key(), m_pDrawingArea, 0);
        m_nViewMissing = 0;
    }
    if (m_nResizePending != 0) {
        const wxSize size = m_pDrawingArea->GetSize();
        table->ResetView(kDrawDC, Key(), m_pDrawingArea, size.x, size.y);
        m_nResizePending = 0;
    }
    // Without a second engine the flag stays raised, so the fit happens once there is one.
    if (m_nFit != 0 && m_pDocument->m_pSecond2DMEngine != nullptr) {
        Fit();
        m_nFit = 0;
    }
    table->BeginScene(kDrawDC, Key(), 0);
    if (C2DMEngine* engine = m_pDocument->m_pSecond2DMEngine) {
        engine->m_driverTable = table;
        engine->RenderPolygonsOnly(&m_camera);
        ++m_nFrames;
        UpdateData(false);
        // The test for equality makes this happen once per prepared view, as PrepareView restarts
        // the count. In a generation of five frames, three more are drawn after the textures are
        // made again.
        if (m_nFrames == 2 && m_pDocument->m_pEngine != nullptr && m_pDocument->m_pEngine->world != nullptr)
            m_pDocument->m_pEngine->world->ReCreateAllDriverTextures();
    }
    table->EndScene();
    table->Present();
}

void CDlgSpriteGenerator::OnButtonAutogenerate() {
    if (m_pDocument == nullptr || m_pObject == nullptr) return;
    CTexturePack* pack = Pack();
    DriverTable* table = m_pDocument->m_pDriverTable;
    if (pack == nullptr || table == nullptr || m_pDocument->m_pSecond2DMEngine == nullptr) return;
    UpdateData(true);
    // Cleared at the start, so an early return leaves just the bits of the views finished in this
    // run.
    m_nReadBack = 0;
    for (int view = 1; view <= 6; ++view) {
        PrepareView(view);
        // The frames are drawn here, one waiting message pumped between
        // them: the toolkit may never send paints while this runs.
        for (int guard = 0; m_nFrames < 5 && guard < 5; ++guard) {
            // Paint can return without counting a frame, so the loop also ends after five tries
            // and cannot hang on m_nFrames.
            Paint();
            PumpWaitingMessage();
        }
        // The buffer belongs to this pass of the loop; both error returns and the normal end free
        // it. When it cannot be allocated the view is skipped and its bit stays clear.
        auto* buffer = static_cast<std::uint8_t*>(EngineAlloc(kSpriteBytes));
        if (buffer == nullptr) continue;
        std::memset(buffer, 0, kSpriteBytes);
        // The driver's read-back takes no buffer; the pixels stay zero.
        if (table->Reserved20(0, 0, kSpriteSize) == 0) {
            EngineFree(buffer);
            LogLine("Error: CDlgSpriteGenerator::OnButtonAutogenerate()");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        bool appendFailed = false;
        CTexture* texture = SpriteTexture(pack, kViewNames[view - 1], &appendFailed);
        if (texture == nullptr) {
            EngineFree(buffer);
            LogLine("Error: CDlgSpriteGenerator::OnButtonAutogenerate()");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        std::uint8_t* pixels = texture->m_pixels;
        for (int i = 0; i < kSpriteSize * kSpriteSize; ++i) {
            pixels[4 * i] = buffer[4 * i + 2];
            pixels[4 * i + 1] = buffer[4 * i + 1];
            pixels[4 * i + 2] = buffer[4 * i];
            pixels[4 * i + 3] = buffer[4 * i + 3];
        }
        EngineFree(buffer);
        // View 3, for example, sets bit 2, the value 4; all six views together give 0x3f, which
        // OnButtonOk compares with.
        m_nReadBack |= 1u << (view - 1);
    }
}

void CDlgSpriteGenerator::OnButtonOk() {
    // The message only informs, the dialog closes either way. It also appears when nothing was
    // generated, as the mask starts at 0.
    if (m_nReadBack != 0x3fu) ui::MessageBox("Not all sprites generated", "", win32::MB_OK);
    EndDialog(win32::IDOK);
}

// May be called repeatedly: m_nViewMissing guards DestroyView, so a second call destroys nothing.
// Setting it to 1 makes a later Paint create the view anew.
void CDlgSpriteGenerator::ReleaseDriverView() {
    if (m_pDocument != nullptr && m_pDocument->m_pDriverTable != nullptr && m_nViewMissing == 0)
        m_pDocument->m_pDriverTable->DestroyView(kDrawDC, Key());
    m_nViewMissing = 1;
    m_nResizePending = 0;
}
