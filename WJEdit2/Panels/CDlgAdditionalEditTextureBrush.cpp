/*
 * Paints texture materials onto polygons with a brush moved over a view. The controls fill the
 * panel's members through DoDataExchange, and PaintAtCursor copies these into the engine's shared
 * CTextureMaterialTool before each dab. OnStart sets run state 2, in which the mouse handlers
 * work: button down and drags paint, button up updates the paint textures. OnApply and OnCancel
 * end the run by telling the tool to keep or drop the paint. Choosing a list row also finds the
 * material's first texture and builds the preview image, which is forgotten when the document
 * changes.
 */
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Panels/PressFeedback.h"

#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturePreview.h"
#include "WJEdit2/Shell/CDibImage.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/InputCodes.h"

#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>
#include <limits>
#include <utility>

namespace {

// The paint texture sizes of the size radios, in their order.
constexpr int kPaintSizes[] = {16, 32, 64, 128, 256, 512, 1024};
// The largest finite float, given as the upper bound of a number field so that in practice only
// the lower bound limits it.
constexpr float kNoMaximum = std::numeric_limits<float>::max();

}  // namespace

CToolPanel::DragOffset CDlgAdditionalEditTextureBrush::s_dragOffset;

CDlgAdditionalEditTextureBrush::CDlgAdditionalEditTextureBrush(wxWindow* pParent)
    : CToolPanel(pParent, 155, "Texture Brush", wxSize(151, 470), &s_dragOffset) {
    m_nRunState = 1;
    CreateStandardButtons(kStart, "applying texture material", 2);
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    const auto read = [this] { UpdateData(true); };
    // Used as the enabling rule of the hardness and falloff controls, so they depend on the type
    // of the material selected in the list.
    const auto brushMaterial = [this] { return BrushMaterialChosen(); };

    AddRadioGroup(nullptr, {{1053, "Radius (m)"}}, [this] {
        UpdateData(true);
        RefreshButtons();
        RefreshSliders();
    });
    AddNumber(1231, nullptr, &m_fRadius, 1.0f, kNoMaximum, [this] { RefreshSliders(); });
    AddTrackbar(1230, trackbar::kTextureBrushRadius, &m_fRadius, [this] { RefreshSliders(); });
    AddCheck(1271, "UV Limited By One", read);
    AddCheck(1105, "Masking", read);
    AddCheck(1059, "Landscape", [this] { CopyFiltersToTool(); });
    AddCheck(1060, "Road", [this] { CopyFiltersToTool(); });
    AddCheck(1068, "Inserted", [this] { CopyFiltersToTool(); });
    AddNumber(1275, "Hardness:", &m_fHardness, 0.0f, kNoMaximum, [this] { RefreshSliders(); });
    AddTrackbar(1232, trackbar::kTextureBrushHardness, &m_fHardness, [this] { RefreshSliders(); });
    // The falloff choice is read by the next exchange.
    AddRadioGroup("Function:",
                  {{1054, "Boolean"}, {1067, "Normal"}, {1062, "Linear"}, {1064, "Quadratic"}, {1065, "Cubic"}});
    for (int id : {1275, 1232, 1054, 1067, 1062, 1064, 1065}) SetEnablingRule(id, brushMaterial);
    const std::pair<int, const char*> materialFields[] = {{1039, "Material quantity:"}, {1040, "Material type:"}};
    for (const auto& [id, text] : materialFields) {
        Label(text);
        auto* field = new wxTextCtrl(box, id, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        Body()->Add(field, 0, wxEXPAND);
        AddParameter(field);
    }
    AddCheck(1395, "ReScale Paint Texture", read);
    // "256x256" reads nothing at its click: the next exchange does.
    AddRadioGroup(nullptr,
                  {{1055, "16x16"},
                   {1056, "32x32"},
                   {1057, "64x64"},
                   {1058, "128x128"},
                   {1061, "256x256"},
                   {1063, "512x512"},
                   {1066, "1024x1024"}});
    // FindWindow needs the radios to exist already, so this loop has to stay after the
    // AddRadioGroup call that makes them.
    for (int id : {1055, 1056, 1057, 1058, 1063, 1066})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateData(true); });

    m_pList = new wxListBox(box, kMaterialList, wxDefaultPosition, ConvertDialogToPixels(wxSize(-1, 60)));
    m_pList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnMaterialSelected(); });
    m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnMaterialDoubleClicked(); });
    Body()->Add(m_pList, 0, wxEXPAND | wxTOP, 3);
    m_pPicture = new wxWindow(box, kPreview, wxDefaultPosition, ConvertDialogToPixels(wxSize(64, 64)));
    m_pPicture->SetMinSize(ConvertDialogToPixels(wxSize(64, 64)));
    m_pPicture->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(*m_pPicture); });
    Body()->Add(m_pPicture, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 3);

    Label("Generate Texture Coord:");
    AddCheck(1481, "Landscape", read);
    AddCheck(1482, "Road", read);
    AddCheck(1483, "Inserted", read);
    // Besides being read, this choice goes to the tool at once; PaintAtCursor copies it again with
    // the other settings.
    AddCheck(1561, "Dont PrevBlend", [this] {
        UpdateData(true);
        if (CEngine* engine = Engine(); engine != nullptr && engine->textureMaterialTool != nullptr)
            engine->textureMaterialTool->replaceColor = m_nDontBlend != 0 ? 1 : 0;
    });
    // The exchange writes into controls by their ids, so it comes after all of them have been
    // made.
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

CDlgAdditionalEditTextureBrush::~CDlgAdditionalEditTextureBrush() = default;

void CDlgAdditionalEditTextureBrush::DoDataExchange(ui::DataExchange& dx) {
    // A radio group is exchanged by the id of its first button, and the member holds the position
    // in the group: "256x256" is the fifth paint size, so m_nPaintSize becomes 4. Reordering the
    // buttons changes what the stored numbers mean.
    dx.Radio(1053, m_nRadiusMode);
    ExchangeNumber(dx, 1231, m_fRadius);
    dx.Check(1271, m_nUVLimitedByOne);
    ExchangeNumber(dx, 1275, m_fHardness);
    dx.Radio(1054, m_nFalloff);
    dx.Check(1105, m_nMasking);
    dx.Check(1059, m_nLandscape);
    dx.Check(1060, m_nRoad);
    dx.Check(1395, m_nRescale);
    dx.Radio(1055, m_nPaintSize);
    dx.Check(1068, m_nInserted);
    dx.Check(1483, m_nAtlasInserted);
    dx.Check(1481, m_nAtlasLandscape);
    dx.Check(1482, m_nAtlasRoad);
    dx.Check(1561, m_nDontBlend);
}

// Writes every member back into the controls after the base has refreshed the sliders, so that a
// number field and its trackbar show the same value whichever of them was moved. An edit not yet
// read into its member is overwritten here.
void CDlgAdditionalEditTextureBrush::RefreshSliders() {
    CToolPanel::RefreshSliders();
    UpdateData(false);
}

// ---- Protocol ----

void CDlgAdditionalEditTextureBrush::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0});
        m_pCurrentMaterial = nullptr;
        SetToolMode(2);
        // Refilling clears the list's selection, so no material is chosen until the user picks a
        // row again.
        RefillMaterialList();
    } else if (state == 2 || state == 3) {
        // Moving to state 2 or 3 keeps the paint of a run still going. OnApply returns early
        // without a world, which is why the button words and the material are set again below.
        OnApply();
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
        m_pCurrentMaterial = nullptr;
    } else if (state == 4) {
        // Without a document the run ends untouched: nothing is left to apply.
        SetButtonStates({2, 2, 2, 2, 2});
        m_nRunState = 1;
        m_pCurrentMaterial = nullptr;
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshButtons();
    RefreshSliders();
}

// Drops the material and texture pointers, which may refer to items that no longer exist. The run
// state stays as it is, so a started run goes on.
void CDlgAdditionalEditTextureBrush::OnHeldItemsGone() {
    m_pCurrentMaterial = nullptr;
    ForgetPreview();
    RefreshButtons();
}

void CDlgAdditionalEditTextureBrush::OnViewMouseMove(unsigned flags, int x, int y, int, int) {
    UpdateData(true, true);
    // Moving without the left button reads the fields but paints nothing; a drag paints one dab
    // for each move received.
    if (m_nRunState != 2 || (flags & win32::MK_LBUTTON) == 0) return;
    PaintAtCursor(flags, x, y);
}

void CDlgAdditionalEditTextureBrush::OnViewLButtonDown(unsigned flags, int x, int y) {
    if (m_nRunState != 2) return;
    // Only a material of type "brush" paints; a stroke with another one
    // collects polygons and paints nothing.
    const char kWhy[] = "Texture Brush: ";
    const CTextureMaterial* material = World() != nullptr ? SelectedMaterial() : nullptr;
    // These branches only set or clear the explanation. The stroke goes on to PaintAtCursor in all
    // three cases.
    if (material == nullptr) {
        ShowWhyPressDidNothing(std::string(kWhy) + "choose a texture material of type brush in the list to paint");
    } else if (material->m_type != CTextureMaterial::kBrush) {
        ShowWhyPressDidNothing(std::string(kWhy) + "\"" + (material->GetName() != nullptr ? material->GetName() : "") +
                               "\" is no material of type brush and paints nothing; choose one of type brush");
    } else {
        ClearWhyPressDidNothing(kWhy);
    }
    PaintAtCursor(flags, x, y);
}

void CDlgAdditionalEditTextureBrush::OnViewLButtonUp(unsigned, int, int) {
    CEngine* engine = Engine();
    if (m_nRunState != 2 || World() == nullptr || engine->textureMaterialTool == nullptr) return;
    const CTextureMaterial* material = SelectedMaterial();
    if (material == nullptr || material->m_type != CTextureMaterial::kBrush) return;
    // Runs once at the end of a stroke rather than at each dab, and only for a material of type
    // brush, the same condition that the button-down message explains.
    engine->textureMaterialTool->UpdatePaintTextures();
    WorldChanged();
}

void CDlgAdditionalEditTextureBrush::PaintAtCursor(unsigned, int x, int y) {
    CEngine* engine = Engine();
    if (World() == nullptr) return;
    UpdateData(true, true);
    CCamera* camera = ActiveCamera();
    CTextureMaterialTool* tool = engine->textureMaterialTool;
    if (camera == nullptr || tool == nullptr) return;
    tool->radius = m_fRadius;
    tool->hardness = m_fHardness;
    // The tool counts falloffs from 1 and the radio group from 0: "Boolean" is 0 and becomes 1,
    // "Cubic" is 4 and becomes 5.
    tool->falloff = m_nFalloff + 1;
    tool->maskedOnly = m_nMasking != 0 ? 1 : 0;
    tool->landscapeFilter = m_nLandscape != 0 ? 1 : 0;
    tool->roadFilter = m_nRoad != 0 ? 1 : 0;
    tool->insertedFilter = m_nInserted != 0 ? 1 : 0;
    tool->resizeTexture = m_nRescale != 0 ? 1 : 0;
    // The radio position indexes kPaintSizes, so 4 gives a 256 by 256 paint texture. With a
    // position outside the table, such as -1 for no choice, the tool keeps its former size.
    if (m_nPaintSize >= 0 && m_nPaintSize < static_cast<int>(std::size(kPaintSizes)))
        tool->paintTextureWidth = tool->paintTextureHeight = kPaintSizes[m_nPaintSize];
    tool->replaceColor = m_nDontBlend != 0 ? 1 : 0;
    tool->landscapeAtlas = m_nAtlasLandscape != 0 ? 1 : 0;
    tool->roadAtlas = m_nAtlasRoad != 0 ? 1 : 0;
    tool->insertedAtlas = m_nAtlasInserted != 0 ? 1 : 0;
    // Taken from the list at every dab, so a row chosen during a run counts from the next dab on;
    // it is null when no row is selected.
    tool->textureMaterial = SelectedMaterial();

    // The pick sees the object types the panel paints.
    std::uint8_t saved[3];
    // The three entries belong to the engine and not to this panel, so they are saved here and put
    // back right after the pick; the panel's filters then hold for that one call only.
    for (int i = 0; i < 3; ++i) saved[i] = engine->objectTypeOperation[i];
    engine->objectTypeOperation[0] = tool->landscapeFilter;
    engine->objectTypeOperation[1] = tool->roadFilter;
    engine->objectTypeOperation[2] = tool->insertedFilter;
    const SPolygonAtCursor hit = engine->GetPolygonAtCursor(camera, x, y);
    for (int i = 0; i < 3; ++i) engine->objectTypeOperation[i] = saved[i];

    // Cleared before the test, so that a pick without a polygon leaves both at 0 instead of
    // keeping the last hit's values.
    engine->cursorPlaced = 0;
    engine->textureBrushCursor = 0;
    if (hit.polygon != nullptr) {
        hit.polygon->SetSelected(0);
        engine->cursorPlaced = 1;
        engine->textureBrushCursor = 1;
        // Set only on a hit; after a miss the tool still holds the normal of the last polygon hit.
        hit.polygon->GetNormal(&tool->brushNormal);
    }
    const STextureBrushPick pick{hit.object, hit.patch, hit.grid, hit.polygon};
    const CSpaceVertex at = engine->pickedWorldPoint;
    // Both tool calls also run on a miss, with a null polygon in the pick; only a hit marks the
    // world as changed.
    tool->SetCursorPosition(pick, at);
    tool->PaintAt(pick, at);
    if (hit.polygon != nullptr) MarkChanged();
}

// ---- Buttons ----

void CDlgAdditionalEditTextureBrush::OnButton(int control) {
    switch (control) {
        case kStart: OnStart(); break;
        case kApply: OnApply(); break;
        case kCancel: OnCancel(); break;
        default: break;
    }
}

void CDlgAdditionalEditTextureBrush::OnStart() {
    // Without a world the run state stays 1, so the mouse handlers keep ignoring the views.
    if (World() == nullptr) return;
    SetButtonStates({1, 0, 0});
    m_nRunState = 2;
    UpdateData(false);
    RefreshButtons();
}

// Also called by SetToolState for states 2 and 3, so it can run with no stroke begun. The tool is
// told to apply in either case, but flags, selection and brush cursor are cleared only if a run
// was going.
void CDlgAdditionalEditTextureBrush::OnApply() {
    CEngine* engine = Engine();
    CWorld* world = World();
    if (world == nullptr) return;
    if (engine->textureMaterialTool != nullptr) engine->textureMaterialTool->OnApplyPaint();
    if (m_nRunState == 2) {
        world->ClearSourceFlags();
        world->UnselectAll();
        engine->cursorPlaced = 0;
        engine->textureBrushCursor = 0;
        WorldChanged();
    }
    // Set after the test above, which needs the old value to know whether a run was going.
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
    m_pCurrentMaterial = nullptr;
}

void CDlgAdditionalEditTextureBrush::OnCancel() {
    CEngine* engine = Engine();
    CWorld* world = World();
    // Stricter than OnApply: without the tool nothing happens at all, and a run in progress keeps
    // its state.
    if (world == nullptr || engine->textureMaterialTool == nullptr) return;
    // Remembered because m_nRunState is reset to 1 before the last line asks whether a run was
    // cancelled.
    const bool running = m_nRunState == 2;
    if (running) {
        world->ClearSourceFlags();
        world->UnselectAll();
        engine->cursorPlaced = 0;
        engine->textureBrushCursor = 0;
    }
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
    engine->textureMaterialTool->OnCancelPaint();
    m_pCurrentMaterial = nullptr;
    // Comes after OnCancelPaint, so whatever follows from it meets the world with the paint
    // already dropped.
    if (running) WorldGivenBack();
}

// Sends the three object type filters to the tool as soon as a box is clicked, without waiting for
// the next dab.
void CDlgAdditionalEditTextureBrush::CopyFiltersToTool() {
    UpdateData(true);
    CEngine* engine = Engine();
    if (engine == nullptr || engine->textureMaterialTool == nullptr) return;
    engine->textureMaterialTool->landscapeFilter = m_nLandscape != 0 ? 1 : 0;
    engine->textureMaterialTool->roadFilter = m_nRoad != 0 ? 1 : 0;
    engine->textureMaterialTool->insertedFilter = m_nInserted != 0 ? 1 : 0;
}

// ---- Materials and the preview ----

CTextureMaterial* CDlgAdditionalEditTextureBrush::SelectedMaterial() const {
    CWorld* world = World();
    const int index = m_pList != nullptr ? m_pList->GetSelection() : wxNOT_FOUND;
    if (world == nullptr || index < 0 || world->GetTextureMaterialList() == nullptr) return nullptr;
    return world->GetTextureMaterialList()->GetTextureMaterial(index);
}

bool CDlgAdditionalEditTextureBrush::BrushMaterialChosen() const {
    const CTextureMaterial* material = SelectedMaterial();
    return material != nullptr && material->m_type == CTextureMaterial::kBrush;
}

void CDlgAdditionalEditTextureBrush::RefillMaterialList() {
    m_pList->Clear();
    CWorld* world = World();
    if (world == nullptr || world->GetTextureMaterialList() == nullptr) return;
    CTextureMaterial* list = world->GetTextureMaterialList();
    const int count = list->GetTextureMaterialNum();
    for (int i = 0; i < count; ++i) {
        const CTextureMaterial* material = list->GetTextureMaterial(i);
        // A missing material or name still gets an empty row. Skipping it would move later rows up
        // by one, and SelectedMaterial would return the wrong material for them.
        m_pList->Append(wxString::FromUTF8(material != nullptr && material->GetName() != nullptr ? material->GetName() : ""));
    }
}

void CDlgAdditionalEditTextureBrush::ForgetPreview() {
    m_pPreviewImage.reset();
    m_pPreviewTexture = nullptr;
    // The repaint finds no image and draws the crossed lines.
    if (m_pPicture != nullptr) m_pPicture->Refresh();
}

void CDlgAdditionalEditTextureBrush::SetDocument(CWJEditDoc* pDoc) {
    CToolPanel::SetDocument(pDoc);
    // The preview and the material belong to the world they came from.
    ForgetPreview();
    m_pCurrentMaterial = nullptr;
}

void CDlgAdditionalEditTextureBrush::OnMaterialSelected() {
    // Forgotten first, so a material without texture entries, or one whose texture is in no pack,
    // shows no picture left from the previous row.
    ForgetPreview();
    m_pCurrentMaterial = SelectedMaterial();
    CWorld* world = World();
    if (m_pCurrentMaterial != nullptr && m_pCurrentMaterial->m_textureEntryCount > 0 &&
        m_pCurrentMaterial->m_textureEntries != nullptr && world != nullptr && world->GetTexturePackList() != nullptr) {
        // Only the first texture entry is previewed, even if the material has several.
        m_pPreviewTexture =
            world->GetTexturePackList()->FindTextureInAllPacks(m_pCurrentMaterial->m_textureEntries[0].textureName);
        if (m_pPreviewTexture != nullptr)
            m_pPreviewImage.reset(CDlgTextureManager::CreateDibByTexture(m_pPreviewTexture));
    }
    m_pPicture->Refresh();
    // The selection decides whether the hardness and falloff controls are enabled, so they are
    // refreshed after the material has changed.
    RefreshButtons();
    RefreshSliders();
    UpdateData(false);
}

void CDlgAdditionalEditTextureBrush::OnMaterialDoubleClicked() {
    if (m_pPreviewTexture == nullptr || m_pPreviewImage == nullptr) return;
    // The texture is looked up again: the texture manager may have deleted
    // the one the image was made from.
    const CTextureMaterial* material = SelectedMaterial();
    CWorld* world = World();
    if (material == nullptr || material->m_textureEntryCount <= 0 || material->m_textureEntries == nullptr ||
        world == nullptr || world->GetTexturePackList() == nullptr)
        return;
    CTexture* texture = world->GetTexturePackList()->FindTextureInAllPacks(material->m_textureEntries[0].textureName);
    // The remembered pointer is only compared, never followed, since its texture may be gone. If
    // the lookup gives null or another texture, the double click does nothing.
    if (texture != m_pPreviewTexture) return;
    CTexture* frame = texture->GetCurrentFrame();
    if (frame == nullptr) return;
    CDlgTexturePreview preview(nullptr);
    // The panel keeps ownership of the image and lends it to the dialog, so it must live until
    // DoModal returns.
    preview.m_pImage = m_pPreviewImage.get();
    preview.m_nWidth = static_cast<int>(frame->m_width);
    preview.m_nHeight = static_cast<int>(frame->m_height);
    preview.DoModal();
}

void CDlgAdditionalEditTextureBrush::PaintPreview(wxWindow& picture) {
    // A wxEVT_PAINT handler has to create a wxPaintDC even if it draws little, or the window may
    // keep asking to be painted.
    wxPaintDC dc(&picture);
    const wxRect rect(picture.GetClientSize());
    dc.SetBrush(wxBrush(wxColour(198, 195, 198)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    if (m_pPreviewImage != nullptr) {
        m_pPreviewImage->Draw(dc, rect);
        return;
    }
    dc.SetPen(*wxWHITE_PEN);
    // A wxRect's right and bottom are its last pixels, and DrawLine leaves out its end point. In a
    // 64 by 64 picture the bottom right is (63, 63), so adding 1 ends the line at (64, 64) and the
    // corner pixel is still drawn.
    dc.DrawLine(rect.GetLeftTop(), rect.GetBottomRight() + wxPoint(1, 1));
    dc.DrawLine(rect.GetRightTop() + wxPoint(1, 0), rect.GetBottomLeft() + wxPoint(0, 1));
}
