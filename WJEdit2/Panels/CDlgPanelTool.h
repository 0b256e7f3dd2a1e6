// The Panel tool panel (tool 19): builds a flat panel object filling a
// picked world line. "select line" waits for a click on a line (mode 2);
// "create the panel" builds the object as a temporary preview (mode 3),
// pressed again it builds anew; apply keeps it, cancel deletes it.
//
// The picked line keeps the tool mark (CLine::toolMark 1) until another pick
// replaces it; apply and cancel keep it.
#pragma once

#include "WJEdit2/Panels/CStandardObjectPanel.h"

class CDlgPanelTool : public CStandardObjectPanel {
public:
    static constexpr int kSelectLine = 1284;
    static constexpr int kCreatePanel = 1262;
    // Shown when the picked line encloses no polygon.
    static constexpr const char* kNoBaseMessage = "Pick a line of three points or more around the panel.";

    // Made hidden inside the container's panel area.
    explicit CDlgPanelTool(wxWindow* pParent);
    ~CDlgPanelTool() override;

    void SetToolState(int state) override;
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;

    void OnSelectLine();
    void OnCreatePanel();
    void OnApply() override;
    void OnCancel() override;
    CLine* GetLine() const { return m_pLine; }

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    void BuildPreview() override;
    void OnHeldItemsGone() override;
    void OnElementDeleted(const void* element, CWorld::EElementKind kind) override;

private:
    void LetGoOfLine();

    CLine* m_pLine = nullptr;
};
