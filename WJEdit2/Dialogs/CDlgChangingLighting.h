// The world's lighting offsets, one RGBA offset per lighting channel, edited
// in place: every change goes into the world at once; "Ok" and "Cancel" only
// close. Modal; the opener sets the document before running it.
#pragma once

#include "platform/ui/Dialog.h"

class CWJEditDoc;

class CDlgChangingLighting : public ui::Dialog {
public:
    enum : int {
        IDD = 214,
        IDC_CHANNEL_LIST = 1562,
        IDC_RED = 1435,
        IDC_GREEN = 1436,
        IDC_BLUE = 1437,
        IDC_ALPHA = 1438,
        IDC_RED_BAR = 1563,
        IDC_GREEN_BAR = 1564,
        IDC_BLUE_BAR = 1565,
        IDC_ALPHA_BAR = 1566,
        IDC_UPDATE_LIGHTING = 1567,
    };

    explicit CDlgChangingLighting(wxWindow* pParent = nullptr);

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }

    bool OnInitDialog() override;

    // The selected channel's offset into the members and the fields.
    void Load();
    // The members into the world's offset of the selected channel; the
    // views redraw.
    void Apply();

    CWJEditDoc* m_pDocument = nullptr;
    int m_nChannel = 0;
    // Red, green, blue, alpha.
    float m_fOffset[4] = {};

protected:
    void BuildLayout() override;
    void OnOK() override;

private:
    void PutMembers();
    void SetTrackbars();
    void OnCommitted(int component, float value);
    void OnTrackbar(int component, int position);
    void OnChannel();
};
