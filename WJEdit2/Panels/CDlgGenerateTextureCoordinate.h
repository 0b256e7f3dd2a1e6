// The texture-coordinate generator: a floating window of the main frame and
// tool 65 of the tool-panel container. The user chooses a texture-coordinate
// layer and a mapping, places the projection by moving the mouse over the
// selected objects in a view, turns it with the wheel (a double click turns
// it back) and writes the selected polygons' coordinates with a click or
// Apply. Generated coordinates stay provisional: Cancel restores them from
// the items' backups, Close (or the close box) keeps them and hides the
// window. Its document field is public: the main frame and the container set
// it directly.
#pragma once

#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "platform/ui/Dialog.h"

class CWJEditDoc;
class CEngine;

class CDlgGenerateTextureCoordinate : public ui::Dialog, public CToolPanelProtocol {
public:
    enum {
        IDD = 211,
        IDC_CANCEL = 1006,
        IDC_CELLULAR = 1053,  // "Coordinate Type:" 1053 to 1056
        IDC_PLANAR_X = 1057,  // "Planar Alignment" 1057 to 1060
        IDC_APPLY = 1103,
        IDC_MASKING = 1105,
        IDC_LODS = 1106,
        IDC_CLOSE = 1107,
        IDC_LAYER = 1529,
        IDC_BOX_DEFAULT = 1530,  // "Box Alignment" 1530, 1531
        IDC_BOX_BY_NORMAL = 1531,
        IDC_OFFSET = 1532,
    };
    // The wheel turns the projection by delta x this (2.5 degrees a notch).
    static constexpr float kDegreesPerWheelUnit = 0.020833334f;

    // pParent: the main frame; the window stays above it.
    explicit CDlgGenerateTextureCoordinate(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // Shown: the engine shows the generator's cursor; hidden: it stops.
    void ShowFloating(bool bShow) override;
    void SetToolState(int state) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonDblClk(unsigned flags, int x, int y) override;
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y) override;
    // The wheel turns the projection.
    bool UsesViewWheel() const override { return true; }

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnApply(bool quiet = false);
    void OnCancelGenerating();
    // Keeps the generated coordinates and hides the window; the tool mode it
    // set goes back to idle.
    void OnClose();

    CWJEditDoc* m_pDocument = nullptr;
    // 1 hidden, 2 shown.
    int m_nWindowState = 1;
    int m_nType = 0;
    float m_fCellularOffset = 0.0f;
    int m_nPlanarAlignment = 3;
    int m_nBoxAlignment = 0;
    int m_nMasking = 0;
    int m_nLODs = 0;

protected:
    void BuildLayout() override;
    // The close box and Escape: as Close.
    void OnCancel() override { OnClose(); }

private:
    // Reads the fields, enables the alignment controls for the type and
    // copies the fields (not the layer) into the tool.
    void UpdateControls(bool quiet = false);
    CEngine* Engine() const;

    // The container's ticket for the tool mode SetToolState(1) set.
    unsigned m_nToolModeTicket = 0;
};
