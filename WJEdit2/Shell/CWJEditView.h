// A view of the 2x2 split: camera 1 (top), 2 (front), 3 (left) or 4
// (perspective) by its pane, numbered 1 to 4 from the top-left. It draws as
// the single view does and in addition centres its camera's picture once
// when the camera asks for it. Its window lives in the document window's
// splitter, which the layout command makes.
#pragma once

#include "WJEdit2/Shell/CWJEditSingleView.h"

class CWJEditView : public CWJEditSingleView {
public:
    CWJEditView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    // Stores the view's number (its camera) and gives the document window
    // the caption "View1" (the notebook tab keeps the document's title).
    void SetViewNumber(int number);

protected:
    void BeforeRender() override;
    int FrontDecimals() const override { return 2; }

private:
    wxDECLARE_DYNAMIC_CLASS(CWJEditView);
};
