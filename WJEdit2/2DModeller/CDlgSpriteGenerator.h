// "Sprite Generator" (dialog 184): renders the selected polygons of the 3D
// world, seen from six directions, into six 128 x 128 textures of one
// object's texture pack, named "front", "right", "back", "left", "top" and
// "bot". Modal; works on the document's second 2D engine with a camera of
// its own and redraws its drawing area on a 100 ms timer. Its opener gives
// it the document and the object.
//
// The pixels come back through the driver's slot 20, which takes no buffer:
// a view whose read-back answers 0 writes no texture and ends the
// generation; a nonzero answer writes the view's texture from the zeroed
// buffer.
#pragma once

#include "WJEngine2/Foundation/CCamera.h"
#include "platform/ui/Dialog.h"

#include <wx/timer.h>

#include <cstdint>

class CTexturePack;
class CWJEditDoc;
class CWJObject;
class wxDC;

namespace ui {
class RenderCanvas;
}

class CDlgSpriteGenerator : public ui::Dialog {
public:
    enum { IDD = 184, IDC_DRAWING_AREA = 1162, IDC_VIEW = 1050, IDC_OK = 1001, IDC_AUTOGENERATE = 1302,
           IDC_FRAMES = 1301 };
    static constexpr int kSpriteSize = 128;
    static constexpr int kSpriteBytes = kSpriteSize * kSpriteSize * 4;
    // The names of views 1 to 6.
    static const char* const kViewNames[6];

    explicit CDlgSpriteGenerator(wxWindow* pParent);
    ~CDlgSpriteGenerator() override;

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    void SetObject(CWJObject* pObject) { m_pObject = pObject; }

    // The view chosen in the list: its texture exists, it is imported and
    // the camera is made ready to fit it.
    void OnSelchangeComboCamera();
    // Generates all six textures.
    void OnButtonAutogenerate();
    // The paint routine (the paint, every timer tick, the generation).
    void Paint();
    // The "OK" button: the check, then the end with IDOK.
    void OnButtonOk();

    CCamera& Camera() { return m_camera; }
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(this); }

    int m_nFrames = 0;
    int m_nViewMissing = 1;
    int m_nResizePending = 0;
    int m_nViewportWidth = 0;
    int m_nViewportHeight = 0;
    int m_nFit = 0;
    int m_nView = 0;
    // Views read back by the last generation, bit v - 1 for view v.
    unsigned m_nReadBack = 0;

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    // The object's pack, made when it has none; null when neither works.
    CTexturePack* Pack();
    // Import, frame counter 0, fit flag, camera reset.
    void PrepareView(int view);
    void Fit();
    void ReleaseDriverView();

    CCamera m_camera;
    wxTimer m_timer;
    CWJEditDoc* m_pDocument = nullptr;
    CWJObject* m_pObject = nullptr;
    ui::RenderCanvas* m_pDrawingArea = nullptr;
};
