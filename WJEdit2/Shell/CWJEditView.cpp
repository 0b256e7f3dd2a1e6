/*
 * Supplies what a pane of the split adds to the single view: the camera number it draws with and a
 * one-time centring before a frame is rendered.
 */
#include "WJEdit2/Shell/CWJEditView.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "platform/ui/RenderCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CWJEditView, CWJEditSingleView);

bool CWJEditView::OnCreate(wxDocument* doc, long flags) {
    // No window of its own here: the layout command places its canvas.
    return wxView::OnCreate(doc, flags);
}

void CWJEditView::SetViewNumber(int number) {
    m_nViewNumber = number;
    if (wxWindow* frame = GetFrame()) frame->SetLabel("View1");
}

void CWJEditView::BeforeRender() {
    CCamera* camera = GetDocument() != nullptr ? GetDocument()->GetCamera(m_nViewNumber) : nullptr;
    // Clearing the flag below makes this check end later calls, so an offset set afterwards is
    // kept.
    if (camera == nullptr || camera->centreOrigin == 0 || GetCanvas() == nullptr) return;
    camera->SetScreenOffset(camera->GetViewportWidth() * 0.5f, camera->GetViewportHeight() * 0.5f);
    camera->centreOrigin = 0;
}
