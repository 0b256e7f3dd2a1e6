// The material manager: a floating window of the main frame that puts one of
// six texture layers on the world's selected polygons, or takes it away,
// with the texture manager's current texture. Made hidden when the main
// frame is built; holds the active document (null when none).
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

class CWJEditDoc;

class CDlgMaterialManager : public ui::Dialog {
public:
    enum : int {
        IDD = 202,
        IDC_LAYER_LIST = 1426,
        IDC_ADD = 1427,
        IDC_REMOVE = 1428,
        IDC_CLOSE = 1107,
        IDC_DEFAULT_COORD = 1059,
        IDC_TILING = 1050,
        IDC_CUR_TEXTURE = 1429,
    };
    // The layer kinds in list order; the line is the layer number.
    static constexpr int kLayerNum = 6;
    static const char* const kLayerNames[kLayerNum];

    // pParent: the main frame; the window stays above it.
    explicit CDlgMaterialManager(wxWindow* pParent);

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Shows or hides the window.
    void ShowFloating(bool bShow) { Show(bShow); }

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    // "Add": the selected layer onto the selected polygons (layers 0 to 3,
    // or none chosen, need a current texture). "Remove": the layer's bit off.
    void OnAdd();
    void OnRemove();

    std::string m_strCurTexture;
    int m_nDefaultCoord = 0;

protected:
    void BuildLayout() override;

private:
    // The chosen layer, 0 when none; the chosen tiling, 0 (x1) when none.
    int SelectedLayer() const;
    int SelectedTiling() const;
    // Shows the current texture's name ("null" without one) when it changed.
    void FollowCurrentTexture();

    CWJEditDoc* m_pDocument = nullptr;
};
