/*
 * Manages the texture packs of the active document's world: a pack choice, the pack's textures by
 * name or picture, and a preview. The packs belong to the world; the window remembers only a line
 * and a name and looks the pointers up again at each use. So the pack choice must keep the order
 * of the world's pack list, and commands that add or remove packs change both. When textures go,
 * the world forgets them first and its polygons and lights are then bound again by name. Commands
 * end by bringing buttons, lists and preview up to date.
 */
#include "WJEdit2/Dialogs/CDlgTextureManager.h"

#include "WJEdit2/Dialogs/CDlgTexturePreview.h"
#include "WJEdit2/Shell/CDibImage.h"
#include "WJEdit2/Shell/CImagePreviewFileDialog.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Textures/CWJImage.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/BrowseForFolder.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkArea.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Shared by both insert commands. One yes covers the remaining files of the command.
constexpr const char* kReplaceQuestion =
    "Texture with such name is already present in the texture pack. Do it replace?";
constexpr const char* kPackFilter = "Texture pack (*.trc)|*.trc|All Files (*.*)|*.*||";

// The row's index in kButtonLayout is also its index in m_pButtons and m_nButtonState.
// UpdateButtons addresses states by number, so a row moved here needs the numbers there changed as
// well.
struct SButtonLayout {
    int id;
    int picture;
    const char* tooltip;
};

// In the order of the state words.
constexpr SButtonLayout kButtonLayout[CDlgTextureManager::kButtons] = {
    {CDlgTextureManager::IDC_BUTTON_NEW, 231, "Create new texture pack"},
    {CDlgTextureManager::IDC_BUTTON_OPEN, 232, "Open texture pack"},
    {CDlgTextureManager::IDC_BUTTON_CLOSE, 233, "Close texture pack"},
    {CDlgTextureManager::IDC_BUTTON_INSERT, 234, "Insert texture into texture pack"},
    {CDlgTextureManager::IDC_BUTTON_INSERT_WHOLE_DIR, 239,
     "Insert animate texture or whole texture dir into texture pack"},
    {CDlgTextureManager::IDC_BUTTON_EXPORT, 240, "Export texture to graphic file"},
    {CDlgTextureManager::IDC_BUTTON_DELETE, 204, "Delete texture from texture pack"},
};

// Number 231, for example, gives "/res/bitmap231.xpm" below the start directory.
std::string BitmapPath(int number) {
    return std::string(StartDirectory) + "/res/bitmap" + std::to_string(number) + ".xpm";
}

// The cast to unsigned char is needed: char may be signed, and std::tolower is undefined for
// negative values other than EOF, which bytes of UTF-8 text outside ASCII would give.
std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A path without a slash is returned whole. One that ends in a slash gives an empty name, which is
// why OnButtonInsertwholedir strips trailing slashes first.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A listed name that is a TGA image: its first ".tga" (without regard to
// case) ends it.
bool IsTgaName(const std::string& name) {
    // "Rock.TGA" passes. "a.tga.tga" fails: the first match is at 1 and ends at 5, while the name
    // has 9 characters.
    const std::string lower = LowerCase(name);
    const std::size_t at = lower.find(".tga");
    return at != std::string::npos && at + 4 == lower.size();
}

// Binds the world's polygons and light coronas by name again after packs or
// textures came or went.
void RebindTextures(CWorld& world) {
    // Both searches go by name, so this must run once the packs hold their final set of textures.
    world.UpdatePolygonTexturePointers();
    world.UpdateLightTexturePointers();
}

// The name of the world's main pack named `name` (in any letter case);
// null when none is.
const char* OpenPackNamed(const CWorld& world, const std::string& name) {
    // Returns the open pack's own spelling, not the one asked for, so messages show the name as
    // the pack choice lists it. A world without a pack list counts as having no such pack.
    for (CTexturePack* open = world.texturePackList != nullptr ? world.texturePackList->FindFirstNode() : nullptr;
         open != nullptr; open = open->GetNextNode()) {
        const char* openName = open->GetTexturePackName();
        if (openName != nullptr && LowerCase(openName) == LowerCase(name)) return openName;
    }
    return nullptr;
}

// The files Insert could not take, one line each, told in one box.
void ShowRefusedImages(const std::string& lines) {
    // Every line starts with a line break, so the first character is dropped. The test for empty
    // text must come first, because substr(1) of an empty string throws.
    if (!lines.empty()) ui::MessageBox(lines.substr(1), "Error", win32::MB_OK | win32::MB_ICONERROR);
}

// The line of a file Insert could not take, with the reader's reason.
std::string RefusedImageLine(const std::string& path, const std::string& reason) {
    return "\nCannot insert \"" + path + "\": " + (reason.empty() ? "it cannot be read" : reason) + ".";
}

// Runs the writes of one command in a set of files, so that they replace
// the files before them together or not at all; a failure is told with
// the file that failed and why. False when it failed.
bool WriteOrTell(const std::string& path, const std::function<bool()>& write) {
    // The file and the reason are kept outside the block because the set is gone by the time the
    // message is shown. They start as the caller's path and the general reason, and give way to
    // the set's own when it knows which file failed.
    bool written = false;
    std::string file = path;
    std::string reason = SaveFailureReason(0);
    {
        CReplacingFileSet set;
        // Commit is reached only when the callback succeeded; when either fails, the set is
        // abandoned.
        written = write() && set.Commit();
        if (!written) {
            set.Abandon();
            if (set.Failed() && !set.FailedPath().empty()) {
                file = set.FailedPath();
                reason = !set.FailedReason().empty() ? set.FailedReason() : SaveFailureReason(set.FailedError());
            }
        }
    }
    if (!written) ui::MessageBox(SaveFailureText(file, reason), "Error", win32::MB_OK | win32::MB_ICONERROR);
    return written;
}

// The pack written to its own file, or the failure told.
bool SavePackOrTell(CTexturePack& pack) {
    // The message names the pack's path, or its name when it has no path.
    const char* path = pack.GetTexturePackPath();
    const char* name = pack.GetTexturePackName();
    return WriteOrTell(path != nullptr ? path : (name != nullptr ? name : ""),
                       [&pack, path] { return pack.SaveTexturePackToFile(path); });
}

// Writes the texture's image as stored (rows bottom first, colour bytes as
// the TGA file held them, the palette of an 8-bit texture), so that the file
// inserted again gives the same bytes. 1 written, 0 no image (logged), -1
// the file could not be written.
int ExportTexture(const CTexture& texture, const std::string& path) {
    // Whole bytes per pixel: 8, 16, 24 and 32 bits give 1, 2, 3 and 4.
    const std::size_t bytesPerPixel = texture.m_bitsPerPixel / 8u;
    CWJImage image;
    // CWJImage takes 16-bit sizes, so larger ones are refused here; the cast would turn a width of
    // 65537 into 1. Allocate stands last, so nothing is allocated when one of the other tests
    // fails.
    if (texture.m_pixels == nullptr || texture.m_width == 0 || texture.m_height == 0 || texture.m_width > 0xFFFF ||
        texture.m_height > 0xFFFF || (texture.m_bitsPerPixel == 8 && texture.m_palette == nullptr) ||
        !image.Allocate(static_cast<std::uint16_t>(texture.m_width), static_cast<std::uint16_t>(texture.m_height),
                        texture.m_bitsPerPixel)) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::OnButtonExporttextureTofile()");
        return 0;
    }
    // The cast comes first so that the product is worked out as std::size_t: 65535 by 65535 pixels
    // of 4 bytes do not fit into 32 bits.
    std::memcpy(image.m_pixels, texture.m_pixels, std::size_t(texture.m_width) * texture.m_height * bytesPerPixel);
    if (texture.m_bitsPerPixel == 8) std::memcpy(image.m_palette, texture.m_palette, CTexture::kPaletteBytes);
    const bool saved = image.SaveTGA(path.c_str());
    image.Free();
    return saved ? 1 : -1;
}

}  // namespace

CDlgTextureManager::CDlgTextureManager(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Texture Manager", wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {}

// SetImageList only lends the pictures to the control, and m_pThumbnails is destroyed before the
// base class destroys the child windows. Taking the list away first keeps the control from
// pointing to freed pictures.
CDlgTextureManager::~CDlgTextureManager() {
    if (m_pTextureCtrlList != nullptr) m_pTextureCtrlList->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

bool CDlgTextureManager::CreateFloating() { return Create(); }

// Makes the controls first and binds their events last. Both texture lists are made at once and
// stand in the same column; the one not in use is hidden, and the sizer gives a hidden window no
// room.
void CDlgTextureManager::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const wxSize buttonSize = ConvertDialogToPixels(wxSize(18, 18));
    for (int i = 0; i < kButtons; ++i) {
        m_pButtons[i] = new ui::BitmapButton(this, kButtonLayout[i].id, BitmapPath(kButtonLayout[i].picture),
                                             kButtonLayout[i].tooltip, buttonSize);
        buttons->Add(m_pButtons[i], 0, wxRIGHT, 2);
    }
    column->Add(buttons, 0, wxALL, 4);

    m_pPackList = new wxChoice(this, IDC_PACK, wxDefaultPosition, ConvertDialogToPixels(wxSize(160, 12)));
    column->Add(m_pPackList, 0, wxLEFT | wxRIGHT | wxEXPAND, 4);

    auto* info = new wxFlexGridSizer(2, 2, 2);
    info->AddGrowableCol(1);
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(60, 12));
    info->Add(new wxStaticText(this, wxID_ANY, "Path:"), 0, wxALIGN_CENTER_VERTICAL);
    info->Add(new wxTextCtrl(this, IDC_PATH, " ", wxDefaultPosition, fieldSize, wxTE_READONLY), 1, wxEXPAND);
    info->Add(new wxStaticText(this, wxID_ANY, "Textures:"), 0, wxALIGN_CENTER_VERTICAL);
    info->Add(new wxTextCtrl(this, IDC_TEXTURE_NUM, " ", wxDefaultPosition, fieldSize, wxTE_READONLY), 1, wxEXPAND);
    column->Add(info, 0, wxALL | wxEXPAND, 4);

    const wxSize listSize = ConvertDialogToPixels(wxSize(160, 120));
    // The control sorts its lines, so a line number is not the texture's number in the pack. That
    // is why textures are looked up by name.
    m_pTextureList = new wxListBox(this, IDC_TEXTURE, wxDefaultPosition, listSize, 0, nullptr, wxLB_SORT | wxLB_SINGLE);
    m_pTextureCtrlList =
        new wxListCtrl(this, IDC_TEXTURE_LIST, wxDefaultPosition, listSize, wxLC_ICON | wxLC_SINGLE_SEL);
    m_pTextureCtrlList->Hide();
    column->Add(m_pTextureList, 1, wxLEFT | wxRIGHT | wxEXPAND, 4);
    column->Add(m_pTextureCtrlList, 1, wxLEFT | wxRIGHT | wxEXPAND, 4);

    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    m_pPreview = new wxPanel(this, IDC_PREVIEW, wxDefaultPosition, ConvertDialogToPixels(wxSize(80, 80)),
                             wxBORDER_SUNKEN);
    // wxAutoBufferedPaintDC needs this style. It also stops the background from being erased
    // before each paint, which would flicker.
    m_pPreview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pPreview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_pPreview);
        PaintPreview(dc, wxRect(m_pPreview->GetClientSize()));
    });
    previewRow->Add(m_pPreview, 0, wxRIGHT, 6);
    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(new wxTextCtrl(this, IDC_SIZE, " ", wxDefaultPosition, fieldSize, wxTE_READONLY), 0, wxBOTTOM, 2);
    auto* frames = new wxBoxSizer(wxHORIZONTAL);
    frames->Add(new wxStaticText(this, wxID_ANY, "Frames:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    frames->Add(new wxTextCtrl(this, IDC_FRAMES, " ", wxDefaultPosition, ConvertDialogToPixels(wxSize(24, 12)),
                               wxTE_READONLY));
    options->Add(frames, 0, wxBOTTOM, 2);
    options->Add(new wxCheckBox(this, IDC_DONT_FIT, "Don't fit"), 0, wxBOTTOM, 2);
    options->Add(new wxCheckBox(this, IDC_IMAGE_LIST, "Image List"), 0, wxBOTTOM, 2);
    options->Add(new wxRadioButton(this, IDC_SMALL, "Small", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    options->Add(new wxRadioButton(this, IDC_MEDIUM, "Medium"));
    options->Add(new wxRadioButton(this, IDC_LARGE, "Large"), 0, wxBOTTOM, 2);
    auto* normalMap = new wxBoxSizer(wxHORIZONTAL);
    normalMap->Add(new wxStaticText(this, wxID_ANY, "NormalMap:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* amplitude =
        new wxTextCtrl(this, IDC_NORMAL_MAP, "0", wxDefaultPosition, ConvertDialogToPixels(wxSize(30, 12)));
    normalMap->Add(amplitude);
    options->Add(normalMap);
    previewRow->Add(options, 1);
    column->Add(previewRow, 0, wxALL, 4);
    SetSizer(column);

    for (const SButtonLayout& layout : kButtonLayout) {
        const int id = layout.id;
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); }, id);
    }
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnImageList(); }, IDC_IMAGE_LIST);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDontFit(); }, IDC_DONT_FIT);
    // Relies on the ids of Small, Medium and Large following one another, as do the other loops
    // over these three.
    for (int id = IDC_SMALL; id <= IDC_LARGE; ++id)
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnThumbnailSize(); }, id);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelchangePack(); }, IDC_PACK);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelchangeTexture(); }, IDC_TEXTURE);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnDblclkTexture(); }, IDC_TEXTURE);
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnClickTextureList(); }, IDC_TEXTURE_LIST);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnDblclkTextureList(); }, IDC_TEXTURE_LIST);
    ui::SetFieldCommit(*amplitude, [this] { OnKillfocusNormalMap(); });
}

// The size buttons start disabled because they concern only the picture list, which starts hidden;
// OnImageList enables them. "Don't fit" is set by hand, since it is not part of the exchange.
bool CDlgTextureManager::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    UpdateButtons();
    for (int id = IDC_SMALL; id <= IDC_LARGE; ++id)
        if (wxWindow* radio = GetDlgItem(id)) radio->Enable(false);
    if (auto* check = dynamic_cast<wxCheckBox*>(GetDlgItem(IDC_DONT_FIT))) check->SetValue(m_nDontFit != 0);
    DrawPreview();
    return true;
}

// Only the picture size and the amplitude are exchanged. The read-only fields are written by
// UpdateButtons, and the two check boxes flip their members in their own handlers.
void CDlgTextureManager::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Radio(IDC_SMALL, m_nThumbnailSize);
    exchange.Text(IDC_NORMAL_MAP, m_nNormalMapAmplitude);
}

void CDlgTextureManager::OnButton(int id) {
    switch (id) {
        case IDC_BUTTON_NEW: OnButtonNew(); break;
        case IDC_BUTTON_OPEN: OnButtonOpen(); break;
        case IDC_BUTTON_CLOSE: OnButtonClose(); break;
        case IDC_BUTTON_INSERT: OnButtonInsert(); break;
        case IDC_BUTTON_INSERT_WHOLE_DIR: OnButtonInsertwholedir(); break;
        case IDC_BUTTON_EXPORT: OnButtonExporttextureTofile(); break;
        case IDC_BUTTON_DELETE: OnButtonDelete(); break;
        default: break;
    }
}

// ---- The document and the lists ----

CWorld* CDlgTextureManager::World() const {
    // Each step of the way can be missing, and the engine's world may be null as well, so callers
    // test the result.
    if (m_pDocument == nullptr || m_pDocument->m_pEngine == nullptr) return nullptr;
    return m_pDocument->m_pEngine->world;
}

// Called again with the same document, this works as a refresh: the pack stays chosen by its
// position, and the texture is found again by the name read before the lists are rebuilt. For
// another document the pack choice is emptied first, so RefreshPackList has no old position to
// keep and takes the first pack.
void CDlgTextureManager::SetDocument(CWJEditDoc* pDoc) {
    const bool same = pDoc == m_pDocument;
    const std::string texture = same ? SelectedTextureName() : std::string();
    m_pDocument = pDoc;
    // New and Open need only a document. Their states are set here and left alone by
    // UpdateButtons, which works out the other five from the chosen pack and texture.
    const std::uint32_t docState = pDoc != nullptr ? 0u : 2u;
    m_nButtonState[0] = docState;
    m_nButtonState[1] = docState;
    for (int i = 2; i < kButtons; ++i) m_nButtonState[i] = 2;
    // A document may be set before the window has its controls; then only the pointer and the
    // states are kept.
    if (m_pPackList == nullptr) return;
    if (!same || pDoc == nullptr) m_pPackList->Clear();
    UpdateButtons();
    RefreshPackList();
    if (!texture.empty()) {
        SelectTextureLine(texture);
        UpdateButtons();
    }
    DeletePreview();
    DrawPreview();
}

// The window is placed by code until that has succeeded once; after that it comes back where it
// was left. Placing it before it is shown keeps it from being seen to jump.
void CDlgTextureManager::ShowFloating(bool bShow) {
    if (bShow && !m_bPlaced) PlaceBesideViews();
    Show(bShow);
    if (bShow) DrawPreview();
}

void CDlgTextureManager::PlaceBesideViews() {
    auto* main = dynamic_cast<CMainFrame*>(GetParent());
    if (main == nullptr || !main->IsShown()) return;
    // Set only once the main frame is visible, so an earlier call leaves the placing to a later
    // showing.
    m_bPlaced = true;
    const auto [views, work, size] = main->PlacingOf(*this);
    // GetRight is the last pixel inside, hence the + 1. Take a work area from 0 to 1919 and a
    // window 300 wide. Views ending at 1599 leave 320 free on the right, so x is 1600. Views from
    // 0 to 1799 leave 120 there and nothing on the left, so x stays 1620 and the window covers
    // part of them.
    int x = work.GetRight() + 1 - size.x;
    if (work.GetRight() - views.GetRight() >= size.x) x = views.GetRight() + 1;
    else if (views.x - work.x >= size.x) x = views.x - size.x;
    Move(ui::InsideArea(*this, wxPoint(x, views.y), work));
}

// Adds one line per pack in the world's order, nameless packs included, so that line i is
// GetTexturePack(i). Leaving one out would shift the lines after it, and commands would act on the
// wrong pack.
void CDlgTextureManager::RefreshPackList() {
    if (m_pPackList == nullptr) return;
    const int selection = m_pPackList->GetSelection();
    m_pPackList->Clear();
    if (CWorld* world = World()) {
        if (CTexturePack* packs = world->GetTexturePackList()) {
            for (int i = 0; i < packs->GetTexturePackNum(); ++i) {
                const char* name = packs->GetTexturePack(i)->GetTexturePackName();
                m_pPackList->Append(wxString::FromUTF8(name != nullptr ? name : ""));
            }
        }
    }
    if (selection >= 0 && selection < static_cast<int>(m_pPackList->GetCount())) m_pPackList->SetSelection(selection);
    else if (!m_pPackList->IsEmpty()) m_pPackList->SetSelection(0);
    FillCurrentList();
    UpdateButtons();
}

// The line goes to the end, so this fits only a pack that stands last in the world's list.
void CDlgTextureManager::AddPackName(const char* name) {
    m_pPackList->Append(wxString::FromUTF8(name != nullptr ? name : ""));
    KeepPackSelection();
}

// Makes the first pack current when the choice has lost its selection, for example after its line
// was deleted. An empty choice stays without one.
void CDlgTextureManager::KeepPackSelection() {
    const int selection = m_pPackList->GetSelection();
    if ((selection < 0 || selection >= static_cast<int>(m_pPackList->GetCount())) && !m_pPackList->IsEmpty())
        m_pPackList->SetSelection(0);
}

// The selected line number is used directly as the pack's index. Null stands for no window, no
// world or no selection, and callers then do nothing.
CTexturePack* CDlgTextureManager::GetSelTexturePack() {
    if (m_pPackList == nullptr) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::GetSelTexxture() = NULL ");
        return nullptr;
    }
    CWorld* world = World();
    CTexturePack* packs = world != nullptr ? world->GetTexturePackList() : nullptr;
    if (packs == nullptr) return nullptr;
    const int selection = m_pPackList->GetSelection();
    if (selection == wxNOT_FOUND) return nullptr;
    return packs->GetTexturePack(selection);
}

// The name is the link from a line to its texture in both lists. An empty result means that
// nothing is selected.
std::string CDlgTextureManager::SelectedTextureName() const {
    if (m_nImageListMode != 0) {
        if (m_pTextureCtrlList == nullptr) return std::string();
        const long item = m_pTextureCtrlList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (item < 0) return std::string();
        return m_pTextureCtrlList->GetItemText(item).utf8_string().substr(0, 259);
    }
    if (m_pTextureList == nullptr) return std::string();
    const int selection = m_pTextureList->GetSelection();
    if (selection == wxNOT_FOUND) return std::string();
    return m_pTextureList->GetString(selection).utf8_string();
}

// Searches the chosen pack by name at each call instead of keeping a pointer. A line left over
// from before a deletion therefore does not lead to a freed texture; at worst it finds nothing or
// another texture of that name.
CTexture* CDlgTextureManager::GetSelTexxture() {
    if (m_nImageListMode != 0 && m_pTextureCtrlList == nullptr) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::GetSelTexxture() = NULL ");
        return nullptr;
    }
    CTexturePack* pack = GetSelTexturePack();
    if (pack == nullptr) return nullptr;
    const std::string name = SelectedTextureName();
    if (name.empty()) return nullptr;
    CTexture* texture = pack->FindTextureByName(name.c_str());
    // The lists never show frames; a texture of that name that became one is
    // no current texture.
    return texture != nullptr && texture->m_kind != CTexture::kGroupMember ? texture : nullptr;
}

// Selects the line of that name in the list in use. An empty or unknown name clears the selection.
void CDlgTextureManager::SelectTextureLine(const std::string& name) {
    if (m_nImageListMode != 0) {
        if (m_pTextureCtrlList == nullptr) return;
        const long found = name.empty() ? -1 : m_pTextureCtrlList->FindItem(-1, wxString::FromUTF8(name));
        // Changing an item's state sends the same event as a click. The flag makes
        // OnClickTextureList ignore it, so the preview is not rebuilt while the code selects.
        m_bFilling = true;
        // The mask names both flags, so a state of 0 clears them on every item except the one
        // found.
        for (long item = 0; item < m_pTextureCtrlList->GetItemCount(); ++item)
            m_pTextureCtrlList->SetItemState(item, item == found ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (found >= 0) m_pTextureCtrlList->EnsureVisible(found);
        m_bFilling = false;
        return;
    }
    if (m_pTextureList == nullptr) return;
    // The search respects letter case. When nothing is found, SetSelection gets wxNOT_FOUND and
    // deselects every line.
    const int found = name.empty() ? wxNOT_FOUND : m_pTextureList->FindString(wxString::FromUTF8(name), true);
    m_pTextureList->SetSelection(found);
}

// Makes a given texture the current one: finds its pack, chooses the pack's line, then the
// texture's. A frame of an animation is replaced by its group head, because frames are not listed.
// A null texture clears the line but leaves the pack chosen.
void CDlgTextureManager::SelectTexture(CTexture* pTexture) {
    CWorld* world = World();
    CTexturePack* packs = world != nullptr ? world->GetTexturePackList() : nullptr;
    if (pTexture != nullptr && pTexture->m_kind == CTexture::kGroupMember) pTexture = pTexture->GetGroupHead();
    int packIndex = -1;
    if (pTexture != nullptr && packs != nullptr) {
        for (int i = 0; i < packs->GetTexturePackNum() && packIndex < 0; ++i)
            if (packs->GetTexturePack(i)->FindTexture(pTexture) != nullptr) packIndex = i;
    }
    if (m_pPackList == nullptr) return;
    // A pack made since the last refresh is listed first.
    if (packs != nullptr && static_cast<int>(m_pPackList->GetCount()) != packs->GetTexturePackNum())
        RefreshPackList();
    // A null texture also ends here, as packIndex is then still -1, so the code below can use
    // pTexture without a test.
    if (packIndex < 0 || packIndex >= static_cast<int>(m_pPackList->GetCount())) {
        SelectTextureLine(std::string());
        UpdateButtons();
        return;
    }
    // Filling the list drops its selection, so it is done only for a change of pack and before the
    // texture's line is selected.
    if (m_pPackList->GetSelection() != packIndex) {
        m_pPackList->SetSelection(packIndex);
        FillCurrentList();
    }
    SelectTextureLine(pTexture->GetName() != nullptr ? pTexture->GetName() : "");
    m_nNormalMapAmplitude = pTexture->m_normalMapAmplitude;
    // The preview is made here by hand: selecting a line from code sends no event in the name
    // list, and the picture list's events are ignored meanwhile.
    m_pPreviewImage.reset(CreateDibByTexture(pTexture));
    DrawPreview();
    UpdateButtons();
    UpdateData(false);
}

void CDlgTextureManager::FillCurrentList() {
    if (m_nImageListMode != 0) InitTextureCtrlList();
    else FillTextureList();
}

// The list is emptied before the pack is asked for, so without a pack no old names stay. The
// selection is lost each time; callers that need it select the name again.
void CDlgTextureManager::FillTextureList() {
    if (m_pTextureList == nullptr) return;
    m_pTextureList->Clear();
    CTexturePack* pack = GetSelTexturePack();
    if (pack == nullptr) return;
    for (int i = 0; i < pack->GetTextureNum(); ++i) {
        const CTexture* texture = pack->GetTexture(i);
        if (texture == nullptr || texture->m_kind == CTexture::kGroupMember) continue;
        m_pTextureList->Append(wxString::FromUTF8(texture->GetName() != nullptr ? texture->GetName() : ""));
    }
}

// Builds the picture list anew: one thumbnail per listed texture in the pack's order, then the
// image list for the control, then the items sorted by name.
void CDlgTextureManager::InitTextureCtrlList() {
    if (m_pTextureCtrlList == nullptr) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::InitTextureCtrlList() = NULL ");
        return;
    }
    static constexpr int kEdges[3] = {32, 64, 128};
    // Sizes 0, 1 and 2 give 32, 64 and 128 pixels; the clamp keeps any other value inside the
    // array.
    const int edge = kEdges[std::clamp(m_nThumbnailSize, 0, 2)];
    m_bFilling = true;
    m_pTextureCtrlList->DeleteAllItems();
    auto thumbnails = std::make_unique<wxImageList>(edge, edge, false, 1);
    // image is the thumbnail's number, fixed before the sorting. If the pack holds "b" and then
    // "a", the sorted items are "a" with image 1 and "b" with image 0. Without it the names would
    // be sorted and the pictures would not.
    struct SItem {
        std::string name;
        int image;
    };
    std::vector<SItem> items;
    if (CTexturePack* pack = GetSelTexturePack()) {
        for (int i = 0; i < pack->GetTextureNum(); ++i) {
            CTexture* texture = pack->GetTexture(i);
            if (texture == nullptr || texture->m_kind == CTexture::kGroupMember) continue;
            items.push_back({texture->GetName() != nullptr ? texture->GetName() : "", static_cast<int>(items.size())});
            // Every item gets its picture, so the running numbers stay the
            // image indexes; a texture that cannot be converted shows grey.
            wxBitmap picture(edge, edge, 24);
            {
                // The inner block ends the drawing context before the bitmap is added, since a
                // bitmap must not be in use by a context when it is used elsewhere.
                wxMemoryDC dc(picture);
                dc.SetBackground(wxBrush(wxColour(198, 195, 198)));
                dc.Clear();
                std::unique_ptr<CDibImage> image(CreateDibByTexture(texture));
                if (image != nullptr) image->Draw(dc, wxRect(0, 0, edge, edge));
                else WJ_LOG_FAILURE("Error: CDlgTextureManager::InitTextureCtrlList() = NULL ");
            }
            thumbnails->Add(picture);
        }
    }
    // The control gets the new list before m_pThumbnails takes it over, because that assignment
    // frees the old list, which the control would otherwise still point to.
    m_pTextureCtrlList->SetImageList(thumbnails.get(), wxIMAGE_LIST_NORMAL);
    m_pThumbnails = std::move(thumbnails);
    // The list keeps its items sorted by name.
    std::stable_sort(items.begin(), items.end(), [](const SItem& a, const SItem& b) { return a.name < b.name; });
    for (long i = 0; i < static_cast<long>(items.size()); ++i)
        m_pTextureCtrlList->InsertItem(i, wxString::FromUTF8(items[i].name), items[i].image);
    m_bFilling = false;
}

// Works out the button states and all read-only fields from the chosen pack and texture. Nothing
// calls it by itself, so it has to follow each change of the selection, the lists or the pack's
// contents.
void CDlgTextureManager::UpdateButtons() {
    CTexturePack* pack = GetSelTexturePack();
    CTexture* texture = GetSelTexxture();
    // Delete needs a texture. Indexes 2 to 5, Close, the two inserts and Export, need only a pack;
    // Export returns by itself when no texture is chosen.
    m_nButtonState[6] = texture != nullptr ? 0u : 2u;
    for (int i = 2; i <= 5; ++i) m_nButtonState[i] = pack != nullptr ? 0u : 2u;
    for (int i = 0; i < kButtons; ++i) {
        if (m_pButtons[i] == nullptr) continue;
        m_pButtons[i]->SetState(m_nButtonState[i]);
        m_pButtons[i]->Enable((m_nButtonState[i] & ui::BitmapButton::kDisabled) == 0);
    }
    auto setText = [this](int id, const std::string& text) {
        // ChangeValue sends no text event, as SetValue would.
        if (auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(id))) field->ChangeValue(wxString::FromUTF8(text));
    };
    const char* path = pack != nullptr ? pack->GetTexturePackPath() : nullptr;
    setText(IDC_PATH, pack != nullptr && path != nullptr ? path : " ");
    // This count includes the frames of animations, so it can be higher than the number of lines
    // in the list.
    setText(IDC_TEXTURE_NUM, pack != nullptr ? std::to_string(pack->GetTextureNum()) : " ");
    CTexture* frame = texture != nullptr ? texture->GetCurrentFrame() : nullptr;
    // A frame of 256 by 128 at 24 bits gives "256x128x24". Three ints of at most 11 characters
    // each and two separators fit well within 64.
    char size[64] = " ";
    if (frame != nullptr)
        std::snprintf(size, sizeof size, "%d%s%d%s%d", static_cast<int>(frame->m_width), "x",
                      static_cast<int>(frame->m_height), "x", static_cast<int>(frame->m_bitsPerPixel));
    setText(IDC_SIZE, size);
    std::string frames = " ";
    // A group head shows its number of frames, in which the head itself is not counted; any other
    // texture counts as one.
    if (texture != nullptr)
        frames = texture->m_kind == CTexture::kGroupHead ? std::to_string(texture->m_frameCount) : "1";
    setText(IDC_FRAMES, frames);
    for (int id : {IDC_DONT_FIT, IDC_IMAGE_LIST, IDC_NORMAL_MAP})
        if (wxWindow* control = GetDlgItem(id)) control->Enable(pack != nullptr);
}

// ---- Preview ----

CDibImage* CDlgTextureManager::CreateDibByTexture(CTexture* pTexture) {
    // Copies the current frame into a new picture that the caller owns. Null means that there is
    // nothing to show, and callers take it as such.
    if (pTexture == nullptr) return nullptr;
    CTexture* frame = pTexture->GetCurrentFrame();
    if (frame == nullptr) return nullptr;
    frame->NextFrame();
    const int width = static_cast<int>(frame->m_width);
    const int height = static_cast<int>(frame->m_height);
    const unsigned bytesPerPixel = frame->m_bitsPerPixel / 8u;
    const bool paletted = frame->m_bitsPerPixel == 8;
    // Fewer than 8 bits would give 0 bytes per pixel, and every pixel would be read from the same
    // place. A missing palette matters only to an 8-bit frame.
    if (frame->m_pixels == nullptr || (paletted && frame->m_palette == nullptr) || bytesPerPixel == 0 ||
        bytesPerPixel > 4) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::CreateDibByTexture() = NULL ");
        return nullptr;
    }
    auto image = std::make_unique<CDibImage>();
    if (image->Create(width, height) == nullptr) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::CreateDibByTexture() = NULL ");
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The rows follow one another without padding. In a frame 64 wide, x 3 and y 2 is
            // pixel 2 * 64 + 3 = 131, which starts at byte 393 with 3 bytes per pixel.
            const std::size_t p = std::size_t(x) + std::size_t(width) * y;
            const std::uint8_t* pixel = frame->m_pixels + p * bytesPerPixel;
            std::uint8_t blue, green, red;
            if (paletted) {
                // Palette entries are blue, green, red, 0.
                const std::uint8_t* entry = frame->m_palette + std::size_t(pixel[0]) * 4;
                blue = entry[0];
                green = entry[1];
                red = entry[2];
            } else if (bytesPerPixel == 2) {
                // A1R5G5B5: blue in the low bits.
                const unsigned w = pixel[0] | (unsigned(pixel[1]) << 8);
                // Each five-bit part is moved to the top of its byte, and the mask removes its
                // neighbours and the topmost bit of the word. 0x7C00 gives red 248 and no green or
                // blue; a full part gives 248, not 255, because the low three bits stay 0.
                blue = static_cast<std::uint8_t>((w << 3) & 0xF8);
                green = static_cast<std::uint8_t>((w >> 2) & 0xF8);
                red = static_cast<std::uint8_t>((w >> 7) & 0xF8);
            } else {
                // With four bytes per pixel the last one is left out of the picture.
                blue = pixel[0];
                green = pixel[1];
                red = pixel[2];
            }
            image->SetPixel(x, y, blue, green, red);
        }
    }
    return image.release();
}

// Fills the panel with grey first, since a picture at its own size may not cover it and the panel
// has no erased background. Without a picture two white diagonals are drawn.
void CDlgTextureManager::PaintPreview(wxDC& dc, const wxRect& rect) const {
    const wxColour grey(198, 195, 198);
    dc.SetBrush(wxBrush(grey));
    dc.SetPen(wxPen(grey));
    dc.DrawRectangle(rect);
    if (m_pPreviewImage == nullptr) {
        dc.SetPen(*wxWHITE_PEN);
        // DrawLine leaves out its end point, so the ends lie one pixel outside to bring the lines
        // into the corners.
        dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1);
        dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetTop() - 1);
        return;
    }
    // At its own size the picture starts at the top left, and the clipper cuts off what is larger
    // than the panel. Otherwise it is given the whole rectangle.
    if (m_nDontFit != 0) {
        wxDCClipper clip(dc, rect);
        m_pPreviewImage->Draw(dc, wxRect(rect.x, rect.y, m_pPreviewImage->GetWidth(), m_pPreviewImage->GetHeight()));
    } else {
        m_pPreviewImage->Draw(dc, rect);
    }
}

// Only asks for a repaint, and PaintPreview runs later from the paint event. The picture therefore
// has to be replaced or dropped by the handler itself, not here.
void CDlgTextureManager::DrawPreview() {
    if (m_pPreview != nullptr) m_pPreview->Refresh(false);
}

// The picture is a copy of the pixels, so it and its texture can be freed in either order. Call
// DrawPreview afterwards, or the panel keeps showing the old one.
void CDlgTextureManager::DeletePreview() { m_pPreviewImage.reset(); }

// Marks the document and redraws its views. A pack has its own m_modified, which the commands that
// change its contents set separately.
void CDlgTextureManager::SetModified() {
    if (m_pDocument == nullptr) return;
    m_pDocument->Modify(true);
    m_pDocument->InvalidateAllViews();
}

// The world must let go of the texture before the pack deletes it, or it would keep a pointer to
// freed memory. For an animation the frames are forgotten as well as the head. Callers run
// RebindTextures afterwards, so that a texture of the same name can take its place.
void CDlgTextureManager::DeleteWorldTexture(CWorld* world, CTexturePack* pack, CTexture* texture) {
    if (texture->m_kind == CTexture::kGroupHead) {
        // A group is a ring whose last frame leads back to the head, so the walk stops there; the
        // null test covers a chain that is not closed.
        for (CTexture* frame = texture->GetNextInGroup(); frame != nullptr && frame != texture;
             frame = frame->GetNextInGroup())
            world->ForgetTexture(frame);
    }
    world->ForgetTexture(texture);
    pack->DeleteTexture(texture);
}

// ---- Commands ----

void CDlgTextureManager::OnButtonNew() {
    CWorld* world = World();
    if (world == nullptr) return;
    ui::FileDialog dialog(false, "trc", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT, kPackFilter, this);
    if (dialog.DoModal() != win32::IDOK) {
        DrawPreview();
        return;
    }
    const std::string path = dialog.GetPathName();
    // The world's file names its packs by name, and the save writes each
    // into the world's Textures under that name: a second pack of a name
    // would be dropped there. One of a name is open, so none is made.
    const std::string name = FileNameOf(path);
    if (const char* openName = OpenPackNamed(*world, name)) {
        const std::string text = "A texture pack named \"" + std::string(openName) +
                                 "\" is open already. The world keeps its packs by their names, so a second "
                                 "one of that name would be lost on saving. Please choose another name.";
        ui::MessageBox(text.c_str(), "Warning", win32::MB_OK | win32::MB_ICONWARNING);
        DrawPreview();
        return;
    }
    CTexturePack* pack = world->CreateNewTexturePack();
    if (pack == nullptr) {
        WJ_LOG_FAILURE("Error: CDlgTextureManager::OnButtonNew() = NULL ");
        return;
    }
    // Path and name must be set before SavePackOrTell, which takes both from the pack.
    pack->SetTexturePackPath(path.c_str());
    pack->SetTexturePackName(name.c_str());
    // Made in the editor: the save writes it where the opening looks for it.
    pack->m_modified = 1;
    // The pack stays open when its file cannot be written; the project save
    // writes it later.
    SavePackOrTell(*pack);
    // The new pack is the current one: what is inserted next goes into it.
    AddPackName(pack->GetTexturePackName());
    // AddPackName has just put the new pack on the last line but keeps an earlier choice, so the
    // new line is chosen here.
    m_pPackList->SetSelection(static_cast<int>(m_pPackList->GetCount()) - 1);
    SetModified();
    UpdateButtons();
    FillCurrentList();
    DeletePreview();
    DrawPreview();
}

void CDlgTextureManager::OnButtonOpen() {
    CWorld* world = World();
    if (world == nullptr) return;
    ui::FileDialog dialog(true, "trc", "", win32::OFN_HIDEREADONLY | win32::OFN_ALLOWMULTISELECT, kPackFilter, this,
                          m_pDocument->m_szLastTexturePackFile);
    if (dialog.DoModal() != win32::IDOK) {
        UpdateButtons();
        DrawPreview();
        return;
    }
    const std::string folder = dialog.GetFolderPath();
    // The folder is kept in the document, and the next Open dialog receives it. snprintf cuts a
    // long path to the size of the array and still ends it with a null character.
    std::snprintf(m_pDocument->m_szLastTexturePackFile, sizeof m_pDocument->m_szLastTexturePackFile, "%s",
                  folder.c_str());
    bool opened = false;
    // One line per file refused, told once the others are open.
    std::string refused;
    for (const std::string& path : dialog.GetPathNames()) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string name = path.substr(slash + 1);
        // The world's file names its packs by name and its opening loads
        // one of a name: a second pack of a name (the same file again
        // included) would be lost on saving, so it is not opened.
        if (const char* taken = OpenPackNamed(*world, name)) {
            refused += "\n\"" + path + "\" was not opened: a texture pack named \"" + taken + "\" is open already.";
            continue;
        }
        CTexturePack* pack = world->CreateNewTexturePack();
        if (pack == nullptr) {
            WJ_LOG_FAILURE("Error: CDlgTextureManager::OnButtonOpen() = NULL ");
            break;
        }
        if (!pack->LoadTexturePack(path.c_str())) {
            WJ_LOG_FAILURE("Error: CDlgTextureManager::OnButtonOpen(), Error:LoadTexturePack ");
            // The pack was made in the world before its file was read. A failed one has to be
            // taken out again, or it would stand in the world without a line in the pack choice,
            // and the lines after it would mean the wrong packs.
            world->DeleteTexturePack(pack);
            break;
        }
        if (m_pDocument->m_pEngine != nullptr) pack->CreateDriverTextures(m_pDocument->m_pEngine->driverTable);
        AddPackName(pack->GetTexturePackName());
        opened = true;
    }
    // Packs opened before a failure stay open; their textures are bound.
    FillCurrentList();
    if (opened) {
        // Done once after the loop: polygons and lights may name textures that have only now
        // become available.
        RebindTextures(*world);
        SetModified();
    }
    UpdateButtons();
    DrawPreview();
    if (!refused.empty())
        ui::MessageBox(refused.substr(1) + "\nThe world keeps its texture packs by their names, so a second pack of a "
                                           "name would be lost on saving. Close the open one first, or give the "
                                           "file another name.",
                       "Warning", win32::MB_OK | win32::MB_ICONWARNING);
}

void CDlgTextureManager::OnButtonClose() {
    CWorld* world = World();
    CTexturePack* pack = world != nullptr ? GetSelTexturePack() : nullptr;
    if (pack == nullptr) return;
    if (ui::MessageBox("Do you really want to unload this texture pack?", "Question",
                       win32::MB_OKCANCEL | win32::MB_ICONQUESTION) != win32::IDOK)
        return;
    // The line is deleted while the choice still knows it, and the pack through the pointer
    // fetched above. Both have to go, or the lines and the world's packs no longer match.
    m_pPackList->Delete(static_cast<unsigned>(m_pPackList->GetSelection()));
    KeepPackSelection();
    // The pack goes before the textures are bound again; in the other order the search could find
    // the very textures about to be deleted.
    world->DeleteTexturePack(pack);
    // Polygons of the closed pack's textures find a same-named texture of
    // another pack, else stay named and unbound.
    RebindTextures(*world);
    SetModified();
    UpdateButtons();
    FillCurrentList();
    DeletePreview();
    DrawPreview();
}

void CDlgTextureManager::OnButtonInsert() {
    CWorld* world = World();
    CTexturePack* pack = world != nullptr ? GetSelTexturePack() : nullptr;
    if (pack == nullptr) return;
    CImagePreviewFileDialog dialog(true, "tga", "", win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT,
                                   "TGA Graphic file (*.tga)|*.tga||", this);
    dialog.AddFlags(win32::OFN_ALLOWMULTISELECT);
    if (dialog.DoModal() != win32::IDOK) return;
    // Set by the first yes, so the question comes once per command. A cancel ends the loop, and
    // the files inserted before it stay.
    bool replaceAll = false;
    bool inserted = false;
    bool replaced = false;
    // One line per file refused, told once the others are in.
    std::string refused;
    for (const std::string& path : dialog.GetPathNames()) {
        // Textures are stored under the lower-case file name without the folder, so "Rock.TGA" and
        // "rock.tga" from different folders are the same texture to the pack.
        const std::string name = LowerCase(FileNameOf(path));
        CTexture* clash = pack->FindTextureByName(name.c_str());
        if (clash != nullptr && !replaceAll) {
            if (ui::MessageBox(kReplaceQuestion, "Warning", win32::MB_OKCANCEL | win32::MB_ICONQUESTION) !=
                win32::IDOK)
                break;
            replaceAll = true;
        }
        // The new image is read before the old one goes, so a file that
        // cannot be read leaves the pack's texture in place.
        std::string reason;
        if (pack->InsertTGATextureInto(path.c_str(), name.c_str(), &reason) == nullptr) {
            refused += RefusedImageLine(path, reason);
            continue;
        }
        inserted = true;
        if (clash != nullptr) {
            // The pack holds two textures of this name for a moment. clash was found before the
            // insertion, so the pointer still means the old one, where a new search by name could
            // find either.
            DeleteWorldTexture(world, pack, clash);
            replaced = true;
        }
    }
    if (replaced) {
        // The polygons and lights that lost the old texture find the new one here, because it has
        // the same name.
        RebindTextures(*world);
        DeletePreview();
    }
    if (inserted) {
        // Testing inserted is enough, since a texture is replaced only after an insertion has
        // succeeded.
        pack->m_modified = 1;
        SetModified();
    }
    UpdateButtons();
    FillCurrentList();
    DrawPreview();
    ShowRefusedImages(refused);
}

void CDlgTextureManager::OnButtonInsertwholedir() {
    // Works in two ways, depending on the folder's name: an "anim." folder becomes one animated
    // texture with its images as frames, and any other folder gives one texture per image. When no
    // folder comes back, nothing is inserted and the window is only brought up to date.
    std::string folder = ui::BrowseForFolder(this);
    CWorld* world = World();
    CTexturePack* pack = world != nullptr ? GetSelTexturePack() : nullptr;
    if (pack == nullptr) return;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    bool inserted = false;
    bool replaced = false;
    // One line per image refused, told once the others are in.
    std::string refused;
    if (!folder.empty()) {
        const std::string folderName = LowerCase(FileNameOf(folder));
        const std::size_t tga = folderName.find(".tga");
        // "anim.water.tga" is an animation and gives the texture "water.tga", as the five
        // characters of "anim." are cut off below. "anim.water" lacks the ending and is read as a
        // plain folder.
        const bool animated = folderName.rfind("anim.", 0) == 0 && tga != std::string::npos &&
                              tga + 4 == folderName.size() && win32::FolderExists(folder.c_str());
        const std::vector<win32::FindData> entries = win32::FindFiles((folder + "/*.tga").c_str());
        if (animated) {
            const std::string name = folderName.substr(5);
            if (CTexture* clash = pack->FindTextureByName(name.c_str())) {
                if (ui::MessageBox(kReplaceQuestion, "Warning", win32::MB_OKCANCEL | win32::MB_ICONQUESTION) !=
                    win32::IDOK)
                    return;
                // Here the old texture goes before the new head is made, unlike with single
                // images. From this point on an early return must still bind the textures again
                // and mark the pack, as the branch for a missing head does.
                DeleteWorldTexture(world, pack, clash);
                replaced = true;
            }
            // The first group of a pack gets 2.
            unsigned largest = 1;
            // The new group takes the highest number in use plus one, which keeps it apart from
            // the pack's other groups: with heads numbered 2 and 5 it gets 6.
            for (int i = 0; i < pack->GetTextureNum(); ++i) {
                const CTexture* texture = pack->GetTexture(i);
                if (texture != nullptr && texture->m_kind == CTexture::kGroupHead)
                    largest = std::max<unsigned>(largest, texture->m_groupNumber);
            }
            CTexture* head = pack->AddNewTexture();
            if (head == nullptr) {
                WJ_LOG_FAILURE("Error: CDlgTextureManager::OnButtonInsertwholedir()");
                if (replaced) {
                    // The replaced texture is gone from the pack.
                    RebindTextures(*world);
                    pack->m_modified = 1;
                    SetModified();
                }
                return;
            }
            head->m_kind = CTexture::kGroupHead;
            head->m_groupNumber = static_cast<std::uint16_t>(largest + 1);
            head->SetName(name.c_str());
            // The end of the chain so far. Starting with the head links the first frame to it, and
            // without any frame the head ends up linked to itself.
            CTexture* last = head;
            std::uint16_t count = 0;
            for (const win32::FindData& entry : entries) {
                // The search pattern can also list folders, and names such as "a.tga.tga"; neither
                // becomes a frame.
                if (entry.isFolder || !IsTgaName(entry.name)) continue;
                // The number counts the frames already taken, not the files. If the second image
                // is refused, the third becomes "Frame1", so the names have no gap.
                const std::string frameName = "Frame" + std::to_string(count);
                const std::string file = folder + "/" + entry.name;
                std::string reason;
                CTexture* frame = pack->InsertTGATextureInto(file.c_str(), frameName.c_str(), &reason);
                if (frame == nullptr) {
                    refused += RefusedImageLine(file, reason);
                    continue;
                }
                frame->m_kind = CTexture::kGroupMember;
                frame->m_groupNumber = head->m_groupNumber;
                last->SetNextInGroup(frame);
                frame->SetPrevInGroup(last);
                last = frame;
                ++count;
            }
            // Closes the ring in both directions. The walks in DeleteWorldTexture and the export
            // rely on coming back to the head.
            last->SetNextInGroup(head);
            head->SetPrevInGroup(last);
            head->m_frameCount = count;
            inserted = true;
        } else {
            bool replaceAll = false;
            for (const win32::FindData& entry : entries) {
                if (entry.isFolder || !IsTgaName(entry.name)) continue;
                const std::string name = LowerCase(entry.name);
                // The same rules as in OnButtonInsert: one question for all, and the old texture
                // is deleted only after the new one has been read.
                CTexture* clash = pack->FindTextureByName(name.c_str());
                if (clash != nullptr && !replaceAll) {
                    if (ui::MessageBox(kReplaceQuestion, "Warning", win32::MB_OKCANCEL | win32::MB_ICONQUESTION) !=
                        win32::IDOK)
                        break;
                    replaceAll = true;
                }
                // The path keeps the spelling found in the folder, because file names may differ
                // by case; only the texture's name is in lower case.
                const std::string file = folder + "/" + entry.name;
                std::string reason;
                if (pack->InsertTGATextureInto(file.c_str(), name.c_str(), &reason) == nullptr) {
                    refused += RefusedImageLine(file, reason);
                    continue;
                }
                inserted = true;
                if (clash != nullptr) {
                    DeleteWorldTexture(world, pack, clash);
                    replaced = true;
                }
            }
        }
    }
    UpdateButtons();
    FillCurrentList();
    if (m_pDocument->m_pEngine != nullptr) pack->CreateDriverTextures(m_pDocument->m_pEngine->driverTable);
    if (replaced) {
        RebindTextures(*world);
        DeletePreview();
        DrawPreview();
    }
    if (inserted) {
        pack->m_modified = 1;
        SetModified();
    }
    ShowRefusedImages(refused);
}

void CDlgTextureManager::OnButtonExporttextureTofile() {
    CTexture* texture = GetSelTexxture();
    if (texture == nullptr) return;
    ui::FileDialog dialog(true, "tga", texture->GetName() != nullptr ? texture->GetName() : "",
                          win32::OFN_HIDEREADONLY | win32::OFN_OVERWRITEPROMPT, "Tga file (*.tga)|*.tga||", this);
    if (dialog.DoModal() != win32::IDOK) return;
    const std::string path = dialog.GetPathName();
    // Everything but a group head is one file. A head is written frame by frame into a folder.
    if (texture->m_kind != CTexture::kGroupHead) {
        // No image (logged) is no file to tell of.
        WriteOrTell(path, [&] { return ExportTexture(*texture, path) >= 0; });
        return;
    }
    // The frames go into "anim." + the file name, beside the chosen file.
    const std::size_t slash = path.rfind('/');
    // For "/maps/water.tga" this gives the folder "/maps/anim.water.tga".
    const std::string folder =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "anim." + FileNameOf(path);
    struct stat info {};
    // The folder is made only when nothing of that name exists, so one from an earlier export is
    // used again. stat also succeeds for a plain file, which the next test turns away.
    if (::stat(folder.c_str(), &info) != 0 && !win32::CreateDirectoryA(folder.c_str())) {
        ui::MessageBox("Error on creating directory for anim texture", "WJEdit 2", win32::MB_OK);
        return;
    }
    // Making files in a folder needs both write and search permission, hence the two flags.
    if (!win32::FolderExists(folder.c_str()) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        ui::MessageBox("Error on creating set directory for anim texture", "WJEdit 2", win32::MB_OK);
        return;
    }
    // All frames are written in one set. The loop goes on after a failed frame, but a single
    // failure makes the result false, and the set is then abandoned as a whole.
    WriteOrTell(folder, [&] {
        bool failed = false;
        for (CTexture* frame = texture->GetNextInGroup(); frame != nullptr && frame != texture;
             frame = frame->GetNextInGroup()) {
            if (frame->m_kind != CTexture::kGroupMember) continue;
            if (ExportTexture(*frame, folder + "/" + (frame->GetName() != nullptr ? frame->GetName() : "")) < 0)
                failed = true;
        }
        return !failed;
    });
}

void CDlgTextureManager::OnButtonDelete() {
    CWorld* world = World();
    CTexturePack* pack = world != nullptr ? GetSelTexturePack() : nullptr;
    CTexture* texture = pack != nullptr ? GetSelTexxture() : nullptr;
    if (texture == nullptr) return;
    // Deletes at once and without a question. The pack is saved further down, after the texture
    // has left it; the insert commands, in contrast, only mark the pack as modified.
    DeleteWorldTexture(world, pack, texture);
    RebindTextures(*world);
    pack->m_modified = 1;
    SetModified();
    UpdateButtons();
    FillCurrentList();
    SavePackOrTell(*pack);
    DeletePreview();
    DrawPreview();
    // Needed a second time: the first call still saw the old lines, and filling the list has
    // dropped the selection since, so Delete has to be disabled now.
    UpdateButtons();
}

// ---- Controls ----

void CDlgTextureManager::OnImageList() {
    // The picture size must be read into its member before InitTextureCtrlList draws with it.
    UpdateData(true);
    m_nImageListMode = m_nImageListMode != 0 ? 0 : 1;
    const bool on = m_nImageListMode != 0;
    m_pTextureList->Show(!on);
    m_pTextureCtrlList->Show(on);
    for (int id = IDC_SMALL; id <= IDC_LARGE; ++id)
        if (wxWindow* radio = GetDlgItem(id)) radio->Enable(on);
    if (on) InitTextureCtrlList();
    // One list was hidden and the other shown, so the sizer has to share out the space again.
    Layout();
    UpdateButtons();
}

// The picture stays the same; only the way PaintPreview draws it changes, so a repaint is enough.
void CDlgTextureManager::OnDontFit() {
    m_nDontFit = m_nDontFit != 0 ? 0 : 1;
    DrawPreview();
}

void CDlgTextureManager::OnThumbnailSize() {
    // The new size has to reach m_nThumbnailSize before the pictures are drawn again. That drops
    // the selection, which is why UpdateButtons follows.
    UpdateData(true);
    InitTextureCtrlList();
    UpdateButtons();
}

void CDlgTextureManager::OnSelchangePack() {
    UpdateButtons();
    FillCurrentList();
    // The first call ran while the list still held the previous pack's lines. This one sees the
    // new list without a selection and disables Delete.
    UpdateButtons();
    DrawPreview();
}

void CDlgTextureManager::OnSelchangeTexture() {
    CTexture* texture = GetSelTexxture();
    if (texture == nullptr) return;
    // The texture's amplitude goes into the member first, and UpdateData(false) then shows it in
    // the field. In the other order the field would keep the previous texture's value.
    m_nNormalMapAmplitude = texture->m_normalMapAmplitude;
    m_pPreviewImage.reset(CreateDibByTexture(texture));
    DrawPreview();
    UpdateButtons();
    UpdateData(false);
}

void CDlgTextureManager::OnClickTextureList() {
    // Events that come while code fills the list or selects in it are no clicks, and the items may
    // be only half built.
    if (m_bFilling) return;
    CTexture* texture = GetSelTexxture();
    if (texture == nullptr) return;
    m_pPreviewImage.reset(CreateDibByTexture(texture));
    DrawPreview();
    UpdateButtons();
}

void CDlgTextureManager::OnDblclkTexture() { OpenRealSizePreview(); }

void CDlgTextureManager::OnDblclkTextureList() {
    if (m_bFilling) return;
    OpenRealSizePreview();
}

void CDlgTextureManager::OpenRealSizePreview() {
    CTexture* texture = GetSelTexxture();
    CTexture* frame = texture != nullptr ? texture->GetCurrentFrame() : nullptr;
    if (frame == nullptr) return;
    CDlgTexturePreview preview(nullptr);
    // The picture is only lent: m_pPreviewImage stays its owner, and DoModal returns before this
    // function ends. The size comes from the current frame, not from the picture.
    preview.m_pImage = m_pPreviewImage.get();
    preview.m_nWidth = static_cast<int>(frame->m_width);
    preview.m_nHeight = static_cast<int>(frame->m_height);
    preview.DoModal();
}

void CDlgTextureManager::OnKillfocusNormalMap() {
    if (!UpdateData(true)) return;
    CTexturePack* pack = GetSelTexturePack();
    CTexture* texture = pack != nullptr ? GetSelTexxture() : nullptr;
    if (texture == nullptr) return;
    // The texture keeps one byte, so only the low eight bits count: 255 stays 255, 256 becomes 0
    // and -1 becomes 255.
    const auto amplitude = static_cast<std::uint8_t>(m_nNormalMapAmplitude & 0xFF);
    // Compared before the assignment, which overwrites the old value. The result decides only
    // about the modified marks and the redrawing of the views; the pack is written and the driver
    // texture made again in any case.
    const bool changed = texture->m_normalMapAmplitude != amplitude;
    texture->m_normalMapAmplitude = amplitude;
    SavePackOrTell(*pack);
    pack->CreateDriverTexture(texture);
    if (changed) {
        pack->m_modified = 1;
        SetModified();
    }
}
