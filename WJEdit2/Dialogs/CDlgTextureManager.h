// The texture manager: the floating window in which the user opens, creates
// and closes the world's main texture packs, looks through their textures as
// names or thumbnails, inserts TGA images, animated textures and folders,
// exports and deletes textures and sets a texture's normal-map amplitude.
//
// Its selection is the system's current texture (GetSelTexxture): every
// window and command that puts, shows or assigns "the texture" asks it here.
// It keeps no pointer into the world between events: the lists hold names,
// and every look-up starts again from the active document's world, so a pack
// or texture deleted elsewhere is never read. The preview is its own copy.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CDibImage;
class CTexture;
class CTexturePack;
class CWJEditDoc;
class CWorld;
class wxChoice;
class wxDC;
class wxImageList;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxRect;
class wxWindow;

namespace ui {
class BitmapButton;
}

class CDlgTextureManager : public ui::Dialog {
public:
    enum {
        IDD = 131,
        IDC_BUTTON_NEW = 1001,
        IDC_BUTTON_OPEN = 1002,
        IDC_BUTTON_CLOSE = 1107,
        IDC_BUTTON_INSERT = 1006,
        IDC_BUTTON_INSERT_WHOLE_DIR = 1010,
        IDC_BUTTON_EXPORT = 1011,
        IDC_BUTTON_DELETE = 1008,
        IDC_PACK = 1050,
        IDC_PATH = 1007,
        IDC_TEXTURE_NUM = 1039,
        IDC_TEXTURE = 1108,
        IDC_TEXTURE_LIST = 1111,
        IDC_PREVIEW = 1110,
        IDC_SIZE = 1009,
        IDC_FRAMES = 1109,
        IDC_DONT_FIT = 1059,
        IDC_IMAGE_LIST = 1060,
        IDC_SMALL = 1053,
        IDC_MEDIUM = 1054,
        IDC_LARGE = 1055,
        IDC_NORMAL_MAP = 1040,
    };
    // Order of the button states: New, Open, Close, Insert, Insert folder,
    // Export, Delete.
    enum { kButtons = 7 };

    // pParent: the main frame; the window stays above it.
    explicit CDlgTextureManager(wxWindow* pParent);
    ~CDlgTextureManager() override;

    // Makes the window, hidden; false on failure.
    bool CreateFloating();
    // The active document (null: none). The lists and the preview are made
    // again from its world; the same document again keeps the selected pack
    // and texture, another one starts from its first pack.
    void SetDocument(CWJEditDoc* pDoc);
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // Shows the window and redraws the preview, or hides it. The first show
    // places it beside the main frame's document views where the screen has
    // room, else at the screen's right edge, level with the views' top, so
    // that the middle of the views stays in sight; later shows keep the place
    // the user gave it.
    void ShowFloating(bool bShow);
    // Refills the pack list from the world (the selection kept when still
    // valid, else the first pack) and the texture list.
    void RefreshPackList();
    // The pack selected in the pack list; null without document, engine,
    // world, packs or selection.
    CTexturePack* GetSelTexturePack();
    // The system's current texture: the selected texture of the selected
    // pack (the head of an animated texture, never a frame), or null.
    CTexture* GetSelTexxture();
    // Makes the texture the current one: selects its pack and its line in
    // the texture list of either mode. Null, or a texture of no main pack of
    // the world, leaves no texture selected.
    void SelectTexture(CTexture* pTexture);

    // The texture's current frame as a 32-bit image of its size (row y of the
    // image is row y of the texture, bottom first); the caller owns it. An
    // animated texture moves on to its next frame. Null for null, a group
    // head without frames, or an image that cannot be made (logged).
    static CDibImage* CreateDibByTexture(CTexture* pTexture);

    // The preview's paint routine into any device context: the rectangle
    // filled grey; white diagonals without an image; the image at real size
    // from the corner, clipped, with "Don't fit"; else stretched over it.
    void PaintPreview(wxDC& dc, const wxRect& rect) const;
    const CDibImage* GetPreviewImage() const { return m_pPreviewImage.get(); }
    std::uint32_t GetButtonState(int index) const { return m_nButtonState[index]; }

protected:
    void BuildLayout() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;

private:
    CWorld* World() const;
    void PlaceBesideViews();
    void UpdateButtons();
    // The texture list of the current mode filled again.
    void FillCurrentList();
    void FillTextureList();
    void InitTextureCtrlList();
    // The preview area repainted.
    void DrawPreview();
    void DeletePreview();
    // Selects the line of that name in the list of the current mode.
    void SelectTextureLine(const std::string& name);
    std::string SelectedTextureName() const;
    // Adds a pack name; keeps a valid selection, else selects the first.
    void AddPackName(const char* name);
    void KeepPackSelection();
    void SetModified();
    // Deletes a texture of a world pack after clearing the world's pointers
    // to it and its frames.
    void DeleteWorldTexture(CWorld* world, CTexturePack* pack, CTexture* texture);

    void OnButtonNew();
    void OnButtonOpen();
    void OnButtonClose();
    void OnButtonInsert();
    void OnButtonInsertwholedir();
    void OnButtonExporttextureTofile();
    void OnButtonDelete();
    void OnImageList();
    void OnDontFit();
    void OnThumbnailSize();
    void OnSelchangePack();
    void OnSelchangeTexture();
    void OnDblclkTexture();
    void OnClickTextureList();
    void OnDblclkTextureList();
    void OnKillfocusNormalMap();
    void OpenRealSizePreview();
    void OnButton(int id);

    CWJEditDoc* m_pDocument = nullptr;
    ui::BitmapButton* m_pButtons[kButtons] = {};
    std::uint32_t m_nButtonState[kButtons] = {0, 0, 2, 2, 2, 2, 2};
    std::unique_ptr<CDibImage> m_pPreviewImage;
    int m_nImageListMode = 0;
    int m_nDontFit = 0;
    std::unique_ptr<wxImageList> m_pThumbnails;
    int m_nThumbnailSize = 1;
    int m_nNormalMapAmplitude = 0;
    // Set while the lists are filled or selected by code: their events are
    // no user's choice.
    bool m_bFilling = false;
    bool m_bPlaced = false;

    wxChoice* m_pPackList = nullptr;
    wxListBox* m_pTextureList = nullptr;
    wxListCtrl* m_pTextureCtrlList = nullptr;
    wxWindow* m_pPreview = nullptr;
};
