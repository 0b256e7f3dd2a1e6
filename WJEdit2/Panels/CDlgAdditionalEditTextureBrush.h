// The Texture Brush tool panel (tool 40): lists the world's texture
// materials with a preview of the chosen one and paints brush materials
// (type 4) into the paint textures of the polygons under the brush. A run
// starts with start; a left press and every move with the left button held
// paint a step, the release uploads the painted textures; apply keeps the
// painting, cancel restores every byte.
#pragma once

#include "WJEdit2/Panels/CToolPanel.h"

#include <memory>

class CDibImage;
class CTexture;
class CTextureMaterial;
class wxListBox;

class CDlgAdditionalEditTextureBrush : public CToolPanel {
public:
    static constexpr int kStart = 1229;
    static constexpr int kMaterialList = 1234;
    static constexpr int kPreview = 1110;

    // Made hidden inside the container's panel area.
    explicit CDlgAdditionalEditTextureBrush(wxWindow* pParent);
    ~CDlgAdditionalEditTextureBrush() override;

    void SetToolState(int state) override;
    // Also drops the preview and the current material: they belong to the
    // world they came from.
    void SetDocument(CWJEditDoc* pDoc) override;
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) override;
    void OnViewLButtonDown(unsigned flags, int x, int y) override;
    void OnViewLButtonUp(unsigned flags, int x, int y) override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void RefreshSliders() override;

    void OnStart();
    void OnApply();
    void OnCancel();
    // The list's selection becomes the current material and its preview.
    void OnMaterialSelected();
    // The real-size preview of the current material's texture (modal).
    void OnMaterialDoubleClicked();

    // The preview image (null: the cross) and texture.
    const CDibImage* GetPreviewImage() const { return m_pPreviewImage.get(); }
    CTexture* GetPreviewTexture() const { return m_pPreviewTexture; }
    CTextureMaterial* GetCurrentMaterial() const { return m_pCurrentMaterial; }

    float m_fRadius = 50.0f;
    int m_nRadiusMode = 0;
    int m_nUVLimitedByOne = 0;
    float m_fHardness = 1.0f;
    int m_nFalloff = 1;
    int m_nMasking = 0;
    int m_nLandscape = 1;
    int m_nRoad = 0;
    int m_nRescale = 1;
    int m_nPaintSize = 3;
    int m_nInserted = 0;
    int m_nAtlasInserted = 1;
    int m_nAtlasLandscape = 0;
    int m_nAtlasRoad = 0;
    int m_nDontBlend = 1;

    static DragOffset s_dragOffset;

protected:
    void OnButton(int control) override;
    // Leaving a document keeps what was painted in it.
    void OnDocumentLeaving() override { OnApply(); }
    void OnHeldItemsGone() override;

private:
    // One paint step at the cursor.
    void PaintAtCursor(unsigned flags, int x, int y);
    // The material of the list's selection in the world's list, or null.
    CTextureMaterial* SelectedMaterial() const;
    bool BrushMaterialChosen() const;
    void RefillMaterialList();
    void ForgetPreview();
    void CopyFiltersToTool();
    void PaintPreview(wxWindow& picture);

    wxListBox* m_pList = nullptr;
    wxWindow* m_pPicture = nullptr;
    CTextureMaterial* m_pCurrentMaterial = nullptr;
    CTexture* m_pPreviewTexture = nullptr;
    std::unique_ptr<CDibImage> m_pPreviewImage;
};
