// The texture manager on the real main frame with the fake driver: the
// current texture, the conversion and preview, and every command driven by
// real events with its dialogs, pickers and boxes scripted.
#include "WJEdit2/Dialogs/CDlgTextureManager.h"

#include "WJEdit2/Dialogs/CDlgTexturePreview.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CDibImage.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/ui/WorkArea.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/PickerScripts.h"

#include <filesystem>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <unistd.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Mgr = CDlgTextureManager;

// A w x h 24-bit TGA of PatternPixels(seed); top origin when asked.
std::string Tga24(int width, int height, int seed, bool topOrigin = false) {
    // The descriptor bit 0x20 tells a TGA reader that the first row is the top one. The pixel
    // bytes are the same with or without it, so a test can compare what the reader makes of the
    // row order.
    STgaFixture tga;
    tga.width = static_cast<std::uint16_t>(width);
    tga.height = static_cast<std::uint16_t>(height);
    tga.bitsPerPixel = 24;
    tga.descriptor = topOrigin ? 0x20 : 0;
    tga.pixels = PatternPixels(width, height, 3, seed);
    return tga.Bytes();
}

// A 3 x 2 image at the depth asked for. Eight bits need a colour map beside the indices and so
// take a fixture of their own; the others hold bits / 8 bytes a pixel. At 24 bits a row is 9
// bytes, not a multiple of four, so padding added to the rows on the way would show in a
// comparison.
std::string TgaOfDepth(int bits, int seed) {
    if (bits == 8) return ColourMappedTga(3, 2, PatternPixels(3, 2, 1, seed)).Bytes();
    STgaFixture tga;
    tga.width = 3;
    tga.height = 2;
    tga.bitsPerPixel = static_cast<std::uint8_t>(bits);
    tga.pixels = PatternPixels(3, 2, bits / 8, seed);
    return tga.Bytes();
}

// The pixels in the order they are stored, without padding: a 2 x 2 texture of 24 bits gives 2 * 2
// * 3 = 12 bytes.
std::string Bytes(const CTexture* texture) {
    return std::string(reinterpret_cast<const char*>(texture->m_pixels),
                       texture->m_width * texture->m_height * (texture->m_bitsPerPixel / 8u));
}

// The file dialog's script: the folder, the typed names, OK.
std::function<void(wxDialog&)> ChooseFiles(const std::string& folder, const std::string& names) {
    // Folder and names are captured by value, since the script runs later, when the dialog opens.
    // The typed text takes the place of a choice in the list, so several files are given as quoted
    // names with spaces between. The last pump holds the script until OK has ended the modal loop.
    return [folder, names](wxDialog& shown) {
        auto& dialog = dynamic_cast<ui::FileDialog&>(shown);
        dialog.SetFolder(folder);
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(names);
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(shown.FindWindow(wxID_OK));
        shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
        PumpUntil([&] { return !shown.IsModal(); });
    };
}

// The manager shown floating over a real frame and document. The helpers put a control into the
// state a user would give it and then send the event by hand, because in wxWidgets setting a
// selection or a tick from code sends none. Packs and textures are mostly put straight into the
// world, which the manager does not notice until its list is refreshed.
class TextureManagerTest : public FakeDriverFrameTest {
protected:
    TextureManagerTest() {
        // Its world is drawn at any paint.
        ExpectWorldOfObjectsViews(m_fake);
        // Besides the calls the views need, these two are expected for the amplitude test, which
        // gives its pack this driver's table.
        m_fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::MakeNormalMap);
    }
    void SetUp() override {
        // The buttons' pictures come from the built data.
        m_savedStart = StartDirectory;
        // The link and the start directory have to be there before the base SetUp, since the frame
        // and its manager exist once that returns.
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        FakeDriverFrameTest::SetUp();
        m_mgr = m_frame->m_pTextureManager;
        ASSERT_NE(m_mgr, nullptr);
        m_world = m_doc->m_pEngine->world;
        ASSERT_NE(m_world, nullptr);
        m_mgr->SetDocument(m_doc);
        m_mgr->ShowFloating(true);
        // Pointer clicks and focus need a window that is really on the screen, so no test starts
        // before it is.
        ASSERT_TRUE(PumpUntil([&] { return m_mgr->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // The manager lets go of the document while the document still exists. The start directory
        // is put back last, from the copy SetUp took before changing it.
        m_mgr->SetDocument(nullptr);
        m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }

    // A main pack of the world with its file in the test folder.
    CTexturePack* AddPack(const std::string& name) {
        // The path only says where the pack would be saved; no file is written here. The manager's
        // list is not told either, so a test calls RefreshPackList or uses a command that
        // refreshes it.
        CTexturePack* pack = m_world->CreateNewTexturePack();
        EXPECT_NE(pack, nullptr);
        pack->SetTexturePackName(name.c_str());
        pack->SetTexturePackPath(m_dir.File(name).c_str());
        return pack;
    }
    // head -> frames -> head, each frame a 2 x 1 texture of its own seed.
    CTexture* AddAnimated(CTexturePack& pack, const char* name, int frames) {
        // The head gets a name, a group number and a frame count but no size or pixels, so what
        // the manager shows of those has to come from a frame. The frames take seeds 10, 20 and so
        // on.
        CTexture* head = pack.AddNewTexture();
        head->SetName(name);
        head->m_kind = CTexture::kGroupHead;
        head->m_groupNumber = 2;
        head->m_frameCount = static_cast<std::uint16_t>(frames);
        CTexture* last = head;
        for (int i = 0; i < frames; ++i) {
            CTexture* frame = AddRaw(pack, ("frame" + std::to_string(i)).c_str(), 2, 1, 24, 10 * (i + 1));
            frame->m_kind = CTexture::kGroupMember;
            frame->m_groupNumber = 2;
            last->SetNextInGroup(frame);
            frame->SetPrevInGroup(last);
            last = frame;
        }
        // Closes the ring in both directions. With two frames the head's next is frame0 and its
        // previous is frame1; with none the head would point to itself.
        last->SetNextInGroup(head);
        head->SetPrevInGroup(last);
        return head;
    }
    // An id that is missing or belongs to another class is recorded as a failure that names it,
    // and null is returned. The fatal ASSERT macros return without a value and so cannot be used
    // in a function that gives one back.
    template <class T>
    T* Control(int id) {
        auto* control = dynamic_cast<T*>(m_mgr->FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    std::string Text(int id) { return Control<wxTextCtrl>(id)->GetValue().utf8_string(); }
    // The event goes to the control itself and travels up to the manager from there, so neither
    // pointer nor focus is needed. A check box's event carries its state as 1 or 0, read here, so
    // the box must be changed first. For a list or a choice no line is put into the event, so the
    // selection has to be on the control beforehand.
    void Command(int id, wxEventType type) {
        wxWindow* control = m_mgr->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        wxCommandEvent event(type, id);
        event.SetEventObject(control);
        if (auto* check = dynamic_cast<wxCheckBox*>(control)) event.SetInt(check->GetValue() ? 1 : 0);
        control->ProcessWindowEvent(event);
    }
    void Click(int id) { Command(id, wxEVT_BUTTON); }
    // A click of the pointer in the middle of the button.
    void ClickWithPointer(int id) {
        wxWindow* button = m_mgr->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxUIActionSimulator mouse;
        const wxPoint middle = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        mouse.MouseMove(middle);
        // The pointer's move takes effect with a delay; a click sent before it has arrived would
        // land somewhere else.
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == middle; }));
        mouse.MouseClick();
        PumpPending();
    }
    void ToggleCheck(int id) {
        auto* check = Control<wxCheckBox>(id);
        check->SetValue(!check->GetValue());
        Command(id, wxEVT_CHECKBOX);
    }
    void ChoosePack(int index) {
        Control<wxChoice>(Mgr::IDC_PACK)->SetSelection(index);
        Command(Mgr::IDC_PACK, wxEVT_CHOICE);
    }
    // A line of the list box chosen as the user does.
    void ChooseLine(const std::string& name) {
        auto* list = Control<wxListBox>(Mgr::IDC_TEXTURE);
        // The search heeds letter case. Names appear in the list in lower case, so a file inserted
        // as A.TGA is looked for as a.tga.
        const int line = list->FindString(name, true);
        ASSERT_NE(line, wxNOT_FOUND) << name;
        list->SetSelection(line);
        Command(Mgr::IDC_TEXTURE, wxEVT_LISTBOX);
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        auto* list = Control<wxListBox>(Mgr::IDC_TEXTURE);
        for (unsigned i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i).utf8_string());
        return lines;
    }
    std::vector<std::string> PackNames() {
        std::vector<std::string> names;
        auto* list = Control<wxChoice>(Mgr::IDC_PACK);
        for (unsigned i = 0; i < list->GetCount(); ++i) names.push_back(list->GetString(i).utf8_string());
        return names;
    }
    // A one-quad object whose polygon names the texture on layer 0.
    CPolygon* AddNamedPolygon(const char* name) {
        // The polygon gets the name alone and no texture pointer. It stays unbound until a test
        // sets the texture or the opening of a pack finds one of that name.
        CWJObject* object = AddGridObject(*m_world, {GroundQuad(0, 0)});
        CPolygon* polygon = MainGrid(object)->GetPolygon(0);
        std::string copy = name;
        polygon->SetTextureName(0, copy.data());
        polygon->m_impositionModes[0] = 1;  // a plain layer
        return polygon;
    }
    // A light is another kind of user of a texture, beside polygons and the sky box: its
    // m_coronaTexture has to follow when the texture is replaced or deleted.
    CLight* AddCorona(CTexture* texture) {
        CLight* light = m_world->CreateNewLight();
        light->m_corona = 1;
        light->SetTexture(texture);
        return light;
    }

    // The start directory while a test runs, holding the link to the pictures. The packs and
    // images of the tests go into m_dir instead.
    TempDir m_start;
    std::string m_savedStart;
    TempDir m_dir;
    // This and m_world are borrowed from the frame and the document's engine. They are read in
    // SetUp once the frame exists, and nothing here frees them.
    Mgr* m_mgr = nullptr;
    CWorld* m_world = nullptr;
};

// The main frame over the whole work area: no room beside the views.
class TextureManagerOnAFullScreenFrameTest : public TextureManagerTest {
protected:
    // The size has to be set before SetUp, which builds the frame and shows the manager: where the
    // window opens depends on the room the frame leaves.
    TextureManagerOnAFullScreenFrameTest() { m_frameSize = wxDisplay(0u).GetClientArea().GetSize(); }
};

// ---- Conversion ----

class TextureConversionTest : public GuiTest {};

// The last 16-bit pixel shows the unpacking. The bytes 0x41 and 0x8C make 0x8C41, whose five-bit
// fields are blue 1, green 2 and red 3; each moved up by three bits gives 8, 16 and 24. A full
// field of 31 therefore becomes 0xF8 and not 255.
TEST_F(TextureConversionTest, EachDepthGivesBlueGreenRedInPlaceRowsInOrder) {
    CTexturePack pack;
    struct Case {
        int bits;
        std::vector<std::uint8_t> pixels;
        std::uint8_t expected[4][3];  // blue, green, red of pixels 0..3
    };
    // 8 bits: palette entries are blue, green, red, 0.
    // 16 bits: A1R5G5B5, blue in the low bits.
    const Case cases[] = {
        {8, {0, 1, 2, 3}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}}},
        {16,
         {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0x41, 0x8C},
         {{0xF8, 0, 0}, {0, 0xF8, 0}, {0, 0, 0xF8}, {8, 16, 24}}},
        {24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
        {32,
         {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99},
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        CTexture* texture = pack.AddNewTexture();
        texture->m_width = 2;
        texture->m_height = 2;
        texture->m_bitsPerPixel = static_cast<std::uint8_t>(c.bits);
        texture->m_format = c.bits == 8 ? CTexture::kPaletted : CTexture::kRaw;
        std::memcpy(texture->AllocatePixels(c.pixels.size()), c.pixels.data(), c.pixels.size());
        if (c.bits == 8) {
            std::uint8_t* palette = texture->AllocatePalette(CTexture::kPaletteBytes);
            std::memset(palette, 0, CTexture::kPaletteBytes);
            // Byte k of entry i is 10 + 30 * i + 10 * k, so entry 2 holds 70, 80, 90, as pixel 2
            // expects. The fourth byte and the entries past these four stay zero.
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 3; ++k) palette[i * 4 + k] = static_cast<std::uint8_t>(10 + 30 * i + 10 * k);
        }
        // The caller owns the image that comes back, hence the unique_ptr. Whatever the depth of
        // the texture, the image has 4 bytes a pixel, so pixel p starts at byte p * 4; the fourth
        // byte is not checked.
        std::unique_ptr<CDibImage> image(Mgr::CreateDibByTexture(texture));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), 2);
        ASSERT_EQ(image->GetHeight(), 2);
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(image->GetBits()[p * 4 + k], c.expected[p][k]) << p << " " << k;
    }
}

// The place in the ring is remembered from one call to the next: the first call gives frame 0, the
// second frame 1, and the third passes over the head back to frame 0. No texture at all, or a head
// that links only to itself, gives null.
TEST_F(TextureConversionTest, AnAnimatedTextureShowsItsNextFrameEachTime) {
    CTexturePack pack;
    EXPECT_EQ(Mgr::CreateDibByTexture(nullptr), nullptr);
    CTexture* head = pack.AddNewTexture();
    head->m_kind = CTexture::kGroupHead;
    head->SetNextInGroup(head);
    head->SetPrevInGroup(head);
    EXPECT_EQ(Mgr::CreateDibByTexture(head), nullptr);  // a ring without frames
    CTexture* frames[2];
    for (int i = 0; i < 2; ++i) {
        // The seeds 50 and 100 are there to tell the frames apart by their first byte, the only
        // one compared below.
        frames[i] = AddRaw(pack, "f", 1, 1, 24, 50 * (i + 1));
        frames[i]->m_kind = CTexture::kGroupMember;
    }
    head->SetNextInGroup(frames[0]);
    frames[0]->SetNextInGroup(frames[1]);
    frames[1]->SetNextInGroup(head);
    for (int step : {0, 1, 0}) {
        std::unique_ptr<CDibImage> image(Mgr::CreateDibByTexture(head));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetBits()[0], frames[step]->m_pixels[0]) << step;
    }
}

// ---- The current texture and the window's state ----

TEST_F(TextureManagerTest, CurrentTextureButtonsAndTextsFollowTheSelection) {

    // One state of the window, read by check below. The rows go from no document to an animated
    // texture, so a failure points to the step that brought it. In the states, 0 and 2 follow what
    // can be done: without a pack only the first two are 0, and with a pack but no texture only
    // the last is 2. A text with nothing to say is a single space, not an empty string.
    struct Expect {
        const char* what;
        CTexture* current;
        std::uint32_t states[Mgr::kButtons];
        bool packControls;
        const char* path;
        const char* count;
        const char* size;
        const char* frames;
    };
    auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(m_mgr->GetSelTexxture(), e.current);
        for (int i = 0; i < Mgr::kButtons; ++i) EXPECT_EQ(m_mgr->GetButtonState(i), e.states[i]) << i;
        for (int id : {Mgr::IDC_DONT_FIT, Mgr::IDC_IMAGE_LIST, Mgr::IDC_NORMAL_MAP})
            EXPECT_EQ(Control<wxWindow>(id)->IsEnabled(), e.packControls) << id;
        EXPECT_EQ(Text(Mgr::IDC_PATH), e.path);
        EXPECT_EQ(Text(Mgr::IDC_TEXTURE_NUM), e.count);
        EXPECT_EQ(Text(Mgr::IDC_SIZE), e.size);
        EXPECT_EQ(Text(Mgr::IDC_FRAMES), e.frames);
    };
    const std::string path = m_dir.File("one.trc");
    m_mgr->SetDocument(nullptr);
    check({"no document", nullptr, {2, 2, 2, 2, 2, 2, 2}, false, " ", " ", " ", " "});
    EXPECT_EQ(m_mgr->GetSelTexturePack(), nullptr);
    EXPECT_TRUE(PackNames().empty());

    m_mgr->SetDocument(m_doc);
    check({"no pack", nullptr, {0, 0, 2, 2, 2, 2, 2}, false, " ", " ", " ", " "});

    // Five textures go in: b.tga, the head, its two frames and a.tga. The count text says 5 for
    // that reason, though the list shows three lines.
    CTexturePack* pack = AddPack("one.trc");
    AddRaw(*pack, "b.tga", 4, 2, 24);
    CTexture* head = AddAnimated(*pack, "fire.tga", 2);
    CTexture* plain = AddRaw(*pack, "a.tga", 8, 4, 32);
    m_mgr->RefreshPackList();
    EXPECT_EQ(m_mgr->GetSelTexturePack(), pack);
    // Frames stay out of the list, which is sorted.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.tga", "b.tga", "fire.tga"}));
    check({"a pack, no texture", nullptr, {0, 0, 0, 0, 0, 0, 2}, true, path.c_str(), "5", " ", " "});

    ChooseLine("a.tga");
    check({"a plain texture", plain, {0, 0, 0, 0, 0, 0, 0}, true, path.c_str(), "5", "8x4x32", "1"});
    // The head was given no size, so 2x1x24 is that of its frames.
    ChooseLine("fire.tga");
    check({"an animated texture", head, {0, 0, 0, 0, 0, 0, 0}, true, path.c_str(), "5", "2x1x24", "2"});

    // Image-list mode: the radios come on, the thumbnails' selection counts.
    ToggleCheck(Mgr::IDC_IMAGE_LIST);
    for (int id : {Mgr::IDC_SMALL, Mgr::IDC_MEDIUM, Mgr::IDC_LARGE})
        EXPECT_TRUE(Control<wxRadioButton>(id)->IsEnabled());
    auto* thumbnails = Control<wxListCtrl>(Mgr::IDC_TEXTURE_LIST);
    EXPECT_TRUE(thumbnails->IsShown());
    EXPECT_FALSE(Control<wxListBox>(Mgr::IDC_TEXTURE)->IsShown());
    ASSERT_EQ(thumbnails->GetItemCount(), 3);
    EXPECT_EQ(thumbnails->GetItemText(0), "a.tga");
    EXPECT_EQ(thumbnails->GetItemText(2), "fire.tga");
    // The list box's choice is not carried over to the thumbnails: fire.tga was current a moment
    // ago, and now there is no current texture until a thumbnail is selected.
    EXPECT_EQ(m_mgr->GetSelTexxture(), nullptr);
    thumbnails->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(m_mgr->GetSelTexxture(), plain);
    ToggleCheck(Mgr::IDC_IMAGE_LIST);
    for (int id : {Mgr::IDC_SMALL, Mgr::IDC_MEDIUM, Mgr::IDC_LARGE})
        EXPECT_FALSE(Control<wxRadioButton>(id)->IsEnabled());
}

TEST_F(TextureManagerTest, SelectTextureChoosesThePackAndTheLineInBothModes) {
    CTexturePack* first = AddPack("one.trc");
    AddRaw(*first, "a.tga", 2, 2, 24);
    CTexturePack* second = AddPack("two.trc");
    AddRaw(*second, "c.tga", 2, 2, 24);
    CTexture* wanted = AddRaw(*second, "d.tga", 2, 2, 24);
    CTexture* head = AddAnimated(*second, "fire.tga", 2);
    m_mgr->RefreshPackList();
    for (bool imageList : {false, true}) {
        SCOPED_TRACE(imageList);
        if (imageList) ToggleCheck(Mgr::IDC_IMAGE_LIST);
        // Each round starts from the first pack, so SelectTexture has to change the pack as well
        // as the line. Without this the second round would begin with the right pack already
        // chosen.
        ChoosePack(0);
        m_mgr->SelectTexture(wanted);
        EXPECT_EQ(Control<wxChoice>(Mgr::IDC_PACK)->GetSelection(), 1);
        EXPECT_EQ(m_mgr->GetSelTexturePack(), second);
        EXPECT_EQ(m_mgr->GetSelTexxture(), wanted);
        // A frame stands for its head.
        m_mgr->SelectTexture(head->GetNextInGroup());
        EXPECT_EQ(m_mgr->GetSelTexxture(), head);
        // Null clears the texture only; the pack stays chosen.
        m_mgr->SelectTexture(nullptr);
        EXPECT_EQ(m_mgr->GetSelTexxture(), nullptr);
        EXPECT_EQ(m_mgr->GetSelTexturePack(), second);
    }
    // A pack the list has not heard of yet is listed and chosen.
    CTexturePack* third = AddPack("three.trc");
    CTexture* late = AddRaw(*third, "e.tga", 2, 2, 24);
    m_mgr->SelectTexture(late);
    EXPECT_EQ(PackNames().size(), 3u);
    EXPECT_EQ(m_mgr->GetSelTexxture(), late);
    // The same document again keeps the selection; another one drops it.
    m_mgr->SelectTexture(wanted);
    m_mgr->SetDocument(m_doc);
    EXPECT_EQ(m_mgr->GetSelTexxture(), wanted);
    m_mgr->SetDocument(nullptr);
    EXPECT_EQ(m_mgr->GetSelTexxture(), nullptr);
    m_mgr->SetDocument(m_doc);
    EXPECT_EQ(m_mgr->GetSelTexxture(), nullptr);
}

// Home and End typed with the manager's texture list holding the focus (the
// editor's key handling in place): they move the list's choice and no
// camera. Typed with the focus in the view, Home lifts its camera.
TEST_F(TextureManagerTest, HomeAndEndInTheTextureListMoveTheListNotTheCamera) {
    static CWJEditApp* app = MakeAppAside<CWJEditApp>();  // kept: it takes toolkit state with it
    app->m_pMainFrame = m_frame;
    app->m_pActiveDoc = m_doc;
    // The application object is static and outlives the frame and the document. Its pointers to
    // them are cleared by a destructor, so this happens even when an ASSERT leaves the test early.
    // A local class may name app only because app is static.
    struct Detach {
        ~Detach() {
            app->m_pMainFrame = nullptr;
            app->m_pActiveDoc = nullptr;
        }
    } detach;
    CTexturePack* pack = AddPack("keys.trc");
    for (const char* name : {"a.tga", "b.tga", "c.tga"}) AddRaw(*pack, name, 2, 2, 24);
    m_mgr->RefreshPackList();
    ChoosePack(0);
    ChooseLine("b.tga");
    auto* list = Control<wxListBox>(Mgr::IDC_TEXTURE);
    ASSERT_TRUE(list->IsShownOnScreen());
    // Viewport 5 is made the active one because its camera is the one whose position is compared.
    m_doc->m_nActiveViewport = 5;
    const CCamera& camera = *m_doc->GetCamera(5);
    const auto place = [&] { return std::vector<float>{camera.position.x, camera.position.y, camera.position.z}; };
    const std::vector<float> start = place();
    wxUIActionSimulator keys;
    // The list gets the focus, as a click on it gives it.
    m_mgr->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_mgr->IsActive(); }));
    list->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == list; }));
    const struct {
        int key;
        int line;
    } cases[] = {{WXK_HOME, 0}, {WXK_END, 2}, {WXK_HOME, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key == WXK_HOME ? "Home" : "End");
        keys.Char(c.key);
        EXPECT_TRUE(PumpUntil([&] { return list->GetSelection() == c.line; })) << "the list's choice stays";
        (void)wxGetMouseState();
        // The list may react before other handlers have run. Emptying the queue gives a key that
        // also goes to the view time to move the camera before the positions are compared.
        PumpPending();
        EXPECT_EQ(place(), start) << "the camera moved";
    }
    // The view with the focus takes the key.
    ui::RenderCanvas* canvas = m_view->GetCanvas();
    // The counterpart of the loop above: the same key must move the camera when the canvas has the
    // focus. Without it, the unmoved camera would prove nothing if Home did nothing anywhere.
    m_frame->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
    canvas->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == canvas; }));
    keys.Char(WXK_HOME);
    EXPECT_TRUE(PumpUntil([&] { return place() != start; })) << "Home in the view moves no camera";
    EXPECT_EQ(list->GetSelection(), 0);
}

TEST_F(TextureManagerTest, PreviewShowsDiagonalsStretchedImageOrRealSizeCorner) {
    CTexturePack* pack = AddPack("one.trc");
    CTexture* texture = pack->AddNewTexture();
    texture->SetName("q.tga");
    texture->m_width = 2;
    texture->m_height = 2;
    texture->m_bitsPerPixel = 24;
    texture->m_format = CTexture::kRaw;
    // Bottom row first: bottom-left red, bottom-right green, top-left blue, top-right white.
    const std::uint8_t pixels[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
    std::memcpy(texture->AllocatePixels(sizeof pixels), pixels, sizeof pixels);
    m_mgr->RefreshPackList();

    // PaintPreview draws to whatever device context it is given, so a bitmap in memory lets the
    // test read single pixels without relying on the screen.
    auto paint = [&] {
        wxBitmap bitmap(40, 40, 24);
        {
            // The context lives in a block of its own because the bitmap has to be released from
            // it before its contents are converted.
            wxMemoryDC dc(bitmap);
            m_mgr->PaintPreview(dc, wxRect(0, 0, 40, 40));
        }
        return bitmap.ConvertToImage();
    };
    auto rgb = [](const wxImage& image, int x, int y) {
        return std::vector<int>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    };
    const std::vector<int> grey{198, 195, 198}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0},
        blue{0, 0, 255};
    // The diagonals: white, give or take the toolkit's smoothing.
    auto light = [](const std::vector<int>& c) { return c[0] >= 240 && c[1] >= 240 && c[2] >= 240; };
    // In a square of 40 the points (10, 10) and (10, 29) lie on the two diagonals, as 39 - 10 =
    // 29, while (20, 5) lies on neither and shows the background.
    wxImage none = paint();
    EXPECT_TRUE(light(rgb(none, 10, 10)));
    EXPECT_TRUE(light(rgb(none, 10, 29)));
    EXPECT_EQ(rgb(none, 20, 5), grey);

    ChooseLine("q.tga");
    ASSERT_NE(m_mgr->GetPreviewImage(), nullptr);
    // The stored rows start at the bottom, so blue, the third pixel in memory, has to appear at
    // the top left. Each pixel is stretched over a quarter of 20 x 20, and the points 5 and 35
    // keep away from the seam at 20, where scaling could mix colours.
    wxImage stretched = paint();
    EXPECT_EQ(rgb(stretched, 5, 5), blue);
    EXPECT_EQ(rgb(stretched, 35, 5), white);
    EXPECT_EQ(rgb(stretched, 5, 35), red);
    EXPECT_EQ(rgb(stretched, 35, 35), green);

    ToggleCheck(Mgr::IDC_DONT_FIT);
    // At real size the image covers only pixels 0 and 1 each way, so (10, 10) shows the background
    // again. The rows are turned here as well: blue is still at the top.
    wxImage real = paint();
    EXPECT_EQ(rgb(real, 0, 0), blue);
    EXPECT_EQ(rgb(real, 1, 1), green);
    EXPECT_EQ(rgb(real, 0, 1), red);
    EXPECT_EQ(rgb(real, 10, 10), grey);
}

TEST_F(TextureManagerTest, TheSevenButtonsShowTheirPicturesAndTooltips) {
    const struct {
        int id;
        const char* tooltip;
    } buttons[] = {
        {Mgr::IDC_BUTTON_NEW, "Create new texture pack"},
        {Mgr::IDC_BUTTON_OPEN, "Open texture pack"},
        {Mgr::IDC_BUTTON_CLOSE, "Close texture pack"},
        {Mgr::IDC_BUTTON_INSERT, "Insert texture into texture pack"},
        {Mgr::IDC_BUTTON_INSERT_WHOLE_DIR, "Insert animate texture or whole texture dir into texture pack"},
        {Mgr::IDC_BUTTON_EXPORT, "Export texture to graphic file"},
        {Mgr::IDC_BUTTON_DELETE, "Delete texture from texture pack"},
    };
    for (const auto& b : buttons) {
        auto* button = Control<ui::BitmapButton>(b.id);
        ASSERT_NE(button, nullptr);
        // This depends on the res link that SetUp made in the start directory.
        EXPECT_TRUE(button->HasPicture()) << b.id;
        ASSERT_NE(button->GetToolTip(), nullptr);
        EXPECT_EQ(button->GetToolTip()->GetTip(), b.tooltip);
    }
    EXPECT_EQ(m_mgr->GetTitle(), "Texture Manager");
    EXPECT_FALSE(Control<wxListCtrl>(Mgr::IDC_TEXTURE_LIST)->IsShown());
}

// ---- New and Open ----

TEST_F(TextureManagerTest, NewWritesAnEmptyPackOrSaysTheFileCouldNotBeWritten) {
    ModalDriver driver;
    // The script is queued before the click, because Click returns only after the modal dialog has
    // ended. The name is typed without an extension, and the pack is listed and saved as
    // fresh.trc.
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "fresh"));
    Click(Mgr::IDC_BUTTON_NEW);
    EXPECT_EQ(PackNames(), (std::vector<std::string>{"fresh.trc"}));
    // A separate pack reads the file, so the check rests on what is on the disk and not on the
    // pack in memory.
    CTexturePack readBack;
    ASSERT_TRUE(readBack.LoadTexturePack(m_dir.File("fresh.trc").c_str()));
    EXPECT_EQ(readBack.GetTextureNum(), 0);
    EXPECT_TRUE(m_doc->IsModified());

    // A place no file can go (below a file): the pack is listed, the user told.
    ASSERT_TRUE(m_dir.Write("blocker", "a file"));
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    // The path leads through blocker, which exists but is a file, so the reason is ENOTDIR and not
    // a missing folder. The message gives the full name with the extension added.
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "blocker/nope"));
    Click(Mgr::IDC_BUTTON_NEW);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "There was an error, on saving file \"" + m_dir.File("blocker/nope.trc") +
                                         "\":\n" + std::strerror(ENOTDIR) +
                                         ".\nThe files on disk are as they were before this save.");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(PackNames().size(), 2u);
}

// A new pack of a name the world has already (chosen in another folder, in
// another letter case) is refused when it is made, with the reason: the
// save would keep only one of the two. Nothing is written or listed.
TEST_F(TextureManagerTest, NewRefusesANameTheWorldHasAlready) {
    AddPack("own.trc");
    m_mgr->RefreshPackList();
    // The document's mark is compared with its state before the click, as only a change made by
    // the refused command would matter.
    const bool modified = m_doc->IsModified();
    // Written so that the folder exists for the dialog to go to; the file itself plays no part.
    ASSERT_TRUE(m_dir.Write("elsewhere/keep", "a file"));
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    ModalDriver driver;
    driver.RunInNextModal(ChooseFiles(m_dir.File("elsewhere"), "OWN"));
    ClickWithPointer(Mgr::IDC_BUTTON_NEW);
    // A script that is no longer pending proves that the click reached the button and opened the
    // file dialog. One left over would run in some later dialog.
    ASSERT_EQ(driver.Pending(), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "A texture pack named \"own.trc\" is open already. The world keeps its packs by their names, so a "
              "second one of that name would be lost on saving. Please choose another name.");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(PackNames(), (std::vector<std::string>{"own.trc"}));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("elsewhere/OWN.trc")));
    EXPECT_EQ(m_doc->IsModified(), modified);
}

// The new pack is the current one: the next "Insert texture" goes into it
// without another choice, whichever pack was chosen before.
TEST_F(TextureManagerTest, ANewPackIsTheCurrentOneAndTakesTheNextInsert) {
    CTexturePack* first = AddPack("first.trc");
    AddRaw(*first, "old.tga", 1, 1, 24);
    m_mgr->RefreshPackList();
    // A texture is chosen first so that there is a preview, which the new pack must then clear.
    ChooseLine("old.tga");
    ASSERT_NE(m_mgr->GetPreviewImage(), nullptr);
    ASSERT_TRUE(m_dir.Write("in/new.tga", Tga24(2, 2, 3)));
    ModalDriver driver;
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "fresh"));
    ClickWithPointer(Mgr::IDC_BUTTON_NEW);
    ASSERT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(PackNames(), (std::vector<std::string>{"first.trc", "fresh.trc"}));
    EXPECT_EQ(Control<wxChoice>(Mgr::IDC_PACK)->GetStringSelection(), "fresh.trc");
    EXPECT_EQ(Text(Mgr::IDC_PATH), m_dir.File("fresh.trc"));
    EXPECT_EQ(Text(Mgr::IDC_TEXTURE_NUM), "0");
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(m_mgr->GetPreviewImage(), nullptr) << "the old pack's texture is no longer shown";

    // No pack is chosen between New and this insert, so the texture can land in fresh.trc only if
    // New left that pack current.
    driver.RunInNextModal(ChooseFiles(m_dir.File("in"), "new.tga"));
    ClickWithPointer(Mgr::IDC_BUTTON_INSERT);
    ASSERT_EQ(driver.Pending(), 0u);
    CTexturePack* fresh = m_world->FindTexturePack("fresh.trc");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->FindTextureByName("new.tga"), nullptr);
    EXPECT_EQ(first->FindTextureByName("new.tga"), nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"new.tga"}));
}

// Whatever the manager changes in a pack marks it for the world's save,
// which writes it where the opening looks; opening a pack changes nothing.
TEST_F(TextureManagerTest, EveryChangeMarksThePackForTheSave) {
    ASSERT_TRUE(m_dir.Write("in/a.tga", Tga24(1, 1, 1)));
    ASSERT_TRUE(m_dir.Write("in/b.tga", Tga24(1, 1, 2)));
    ASSERT_TRUE(m_dir.Write("anim.fire.tga/f.tga", Tga24(1, 1, 3)));
    {
        CTexturePack pack;
        AddRaw(pack, "kept.tga", 1, 1, 24);
        AddRaw(pack, "doomed.tga", 1, 1, 24);
        // The pack is written by a local object and then opened through the manager, so it arrives
        // by the route a user takes, and its mark can be checked straight after the opening.
        ASSERT_TRUE(pack.SaveTexturePackToFile(m_dir.File("one.trc").c_str()));
    }
    ModalDriver driver;
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "one.trc"));
    Click(Mgr::IDC_BUTTON_OPEN);
    CTexturePack* pack = m_world->FindTexturePack("one.trc");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->m_modified, 0) << "opened";
    BrowseForFolderScript folders;
    // The folder's a.tga is in the pack by then: its replacing is asked.
    const struct {
        // The steps run in this order and lean on one another: the first puts a.tga into the pack,
        // which is why the folder step has a clash to ask about, and doomed.tga and kept.tga come
        // from the file opened above.
        const char* change;
        bool asks;
        std::function<void()> make;
    } changes[] = {
        {"Insert texture", false,
         [&] {
             driver.RunInNextModal(ChooseFiles(m_dir.File("in"), "a.tga"));
             Click(Mgr::IDC_BUTTON_INSERT);
         }},
        {"Insert folder", true,
         [&] {
             folders.Answer(m_dir.File("in"));
             Click(Mgr::IDC_BUTTON_INSERT_WHOLE_DIR);
         }},
        {"Insert animated folder", false,
         [&] {
             folders.Answer(m_dir.File("anim.fire.tga"));
             Click(Mgr::IDC_BUTTON_INSERT_WHOLE_DIR);
         }},
        {"Delete texture", false,
         [&] {
             ChooseLine("doomed.tga");
             Click(Mgr::IDC_BUTTON_DELETE);
         }},
        {"NormalMap", false,
         [&] {
             ChooseLine("kept.tga");
             auto* field = Control<wxTextCtrl>(Mgr::IDC_NORMAL_MAP);
             field->ChangeValue("7");
             ASSERT_TRUE(ui::CommitField(*field));
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        // Cleared before every step, so the mark found afterwards comes from this change and not
        // from an earlier one.
        pack->m_modified = 0;
        MessageBoxScript boxes;
        // An answer is prepared only for the step that asks; the others are expected to show no
        // box.
        if (change.asks) boxes.Answer(win32::IDOK);
        change.make();
        EXPECT_EQ(pack->m_modified, 1);
    }
}

TEST_F(TextureManagerTest, OpenBindsPolygonsRemembersTheFolderAndRefusesWhatItCannotRead) {
    {
        CTexturePack pack;
        pack.SetTexturePackPath(m_dir.File("good.trc").c_str());
        AddRaw(pack, "wall.tga", 2, 2, 24);
        ASSERT_TRUE(pack.SaveTexturePack());
    }
    ASSERT_TRUE(m_dir.Write("bad.trc", "TexturePack4 but nothing more"));
    // The polygon knows the texture only by its name here. Opening the pack has to find wall.tga
    // and set the pointer, which is checked below.
    CPolygon* polygon = AddNamedPolygon("wall.tga");
    ModalDriver driver;
    // The unreadable file is chosen together with a good one, to show that its failure does not
    // keep the other from opening.
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "\"good.trc\" \"bad.trc\""));
    Click(Mgr::IDC_BUTTON_OPEN);
    EXPECT_EQ(PackNames(), (std::vector<std::string>{"good.trc"}));
    ASSERT_EQ(m_world->GetTexturePackList()->GetTexturePackNum(), 1);
    CTexture* wall = m_world->GetTexturePackList()->FindTextureByName("wall.tga");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(polygon->GetTexture(0), wall);
    // Despite its name the member holds the folder the file was chosen from, without the file's
    // name.
    EXPECT_EQ(std::string(m_doc->m_szLastTexturePackFile), m_dir.Path());

    // The same file again is a second pack of its name: refused with the
    // reason, the packs as they were.
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "good.trc"));
    Click(Mgr::IDC_BUTTON_OPEN);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_world->GetTexturePackList()->GetTexturePackNum(), 1);
    EXPECT_EQ(PackNames().size(), 1u);
}

// A pack of a name the world has (here from another world's Textures, in
// another letter case) is not opened: the world's file names its packs by
// name, so a save would lose one of the two. A Warning says which file and
// why; the other files chosen with it open.
TEST_F(TextureManagerTest, OpenRefusesANameTheWorldHasAlready) {
    CTexturePack* own = AddPack("own.trc");
    AddRaw(*own, "mine.tga", 1, 1, 24);
    m_mgr->RefreshPackList();
    // Both packs get a texture called theirs.tga, while the open one holds mine.tga alone. If the
    // refused pack were merged into the open one, the count of 1 at the end would be wrong.
    std::filesystem::create_directories(m_dir.File("world2/Textures"));
    for (const char* name : {"OWN.trc", "more.trc"}) {
        CTexturePack pack;
        AddRaw(pack, "theirs.tga", 1, 1, 24);
        ASSERT_TRUE(pack.SaveTexturePackToFile(m_dir.File(std::string("world2/Textures/") + name).c_str()));
    }
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    ModalDriver driver;
    // The refused file comes first, so more.trc in the list shows that the command goes on after a
    // refusal.
    driver.RunInNextModal(ChooseFiles(m_dir.File("world2/Textures"), "\"OWN.trc\" \"more.trc\""));
    ClickWithPointer(Mgr::IDC_BUTTON_OPEN);
    ASSERT_EQ(driver.Pending(), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The message gives the refused file in its own spelling, OWN.trc, and the open pack in the
    // spelling the world has, own.trc, so the user can tell the two apart.
    EXPECT_EQ(boxes.Boxes()[0].text,
              "\"" + m_dir.File("world2/Textures/OWN.trc") +
                  "\" was not opened: a texture pack named \"own.trc\" is open already.\nThe world keeps its texture "
                  "packs by their names, so a second pack of a name would be lost on saving. Close the open one "
                  "first, or give the file another name.");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(PackNames(), (std::vector<std::string>{"own.trc", "more.trc"}));
    ASSERT_EQ(m_world->GetTexturePackList()->GetTexturePackNum(), 2);
    EXPECT_EQ(m_world->FindTexturePack("own.trc"), own);
    EXPECT_EQ(own->GetTextureNum(), 1);
}

TEST_F(TextureManagerTest, ThePackListFollowsADocumentThatOpensAFile) {
    AddGridObject(*m_world, {GroundQuad(0, 0)});
    const std::string path = m_dir.File("one.wjo");
    m_world->SaveWJOFile(path.c_str());
    // Adding the pack directly does not reach the manager's list, which is still empty on the next
    // line. Only OnOpenDocument brings the list up to date, and the pack, still in the world
    // afterwards, then appears.
    AddPack("late.trc");
    EXPECT_TRUE(PackNames().empty());
    ASSERT_TRUE(m_doc->OnOpenDocument(path));
    EXPECT_EQ(PackNames(), (std::vector<std::string>{"late.trc"}));
}

// ---- Insert ----

TEST_F(TextureManagerTest, InsertAsksOnceReplacesEveryClashAndRebindsWhatUsedTheOldTextures) {
    CTexturePack* pack = AddPack("one.trc");
    CTexture* oldA = AddRaw(*pack, "a.tga", 1, 1, 24, 1);
    CTexture* oldB = AddRaw(*pack, "b.tga", 1, 1, 24, 2);
    m_mgr->RefreshPackList();
    // The old textures get every kind of user the test knows: the polygon and the sky box hold
    // a.tga, the light holds b.tga. Replacing frees the old ones, so none of these pointers may
    // stay as it is.
    CPolygon* polygon = AddNamedPolygon("a.tga");
    polygon->SetTexture(0, oldA);
    CLight* light = AddCorona(oldB);
    m_world->SetSkyBoxTopTexture(oldA);
    // The file is A.TGA and the texture a.tga: a clash is found whatever the letter case, and the
    // new texture is listed in lower case.
    ASSERT_TRUE(m_dir.Write("in/A.TGA", Tga24(2, 2, 5, true)));
    ASSERT_TRUE(m_dir.Write("in/b.tga", Tga24(3, 1, 6)));
    ASSERT_TRUE(m_dir.Write("in/c.tga", Tga24(1, 1, 7)));
    ASSERT_TRUE(m_dir.Write("in/broken.tga", "not an image"));
    STgaFixture compressed;
    // Type 10 is the run-length compressed true-colour image of the TGA format.
    compressed.imageType = 10;
    compressed.width = 1;
    compressed.height = 1;
    compressed.pixels = std::string("\x80\x01\x02\x03", 4);
    ASSERT_TRUE(m_dir.Write("in/rle.tga", compressed.Bytes()));

    // Cancel at the first clash: nothing of this command inserted.
    ModalDriver driver;
    MessageBoxScript boxes;
    boxes.Answer(win32::IDCANCEL);
    driver.RunInNextModal(ChooseFiles(m_dir.File("in"), "\"A.TGA\" \"b.tga\" \"c.tga\""));
    Click(Mgr::IDC_BUTTON_INSERT);
    // There is a single question, though b.tga clashes as well, and c.tga stays out although it
    // clashes with nothing: Cancel ends the whole command, not just the file in question.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(pack->GetTextureNum(), 2);
    EXPECT_EQ(pack->FindTextureByName("a.tga"), oldA);

    boxes.Clear();
    // Two answers for five files: one for the question, which covers both a.tga and b.tga, and one
    // for the report that names the two refused files together.
    boxes.Answer(win32::IDOK);
    boxes.Answer(win32::IDOK);
    driver.RunInNextModal(ChooseFiles(m_dir.File("in"), "\"A.TGA\" \"broken.tga\" \"b.tga\" \"rle.tga\" \"c.tga\""));
    Click(Mgr::IDC_BUTTON_INSERT);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Texture with such name is already present in the texture pack. Do it replace?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    // The files refused, told once the others are in.
    EXPECT_EQ(boxes.Boxes()[1].text, "Cannot insert \"" + m_dir.File("in/broken.tga") +
                                         "\": not a TGA image: the file is shorter than a TGA header.\nCannot insert \"" +
                                         m_dir.File("in/rle.tga") +
                                         "\": a run-length compressed image: save it uncompressed, as 24- or 32-bit.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.tga", "b.tga", "c.tga"}));
    CTexture* newA = pack->FindTextureByName("a.tga");
    CTexture* newB = pack->FindTextureByName("b.tga");
    ASSERT_NE(newA, nullptr);
    ASSERT_NE(newB, nullptr);
    // The pack held two textures. Both are replaced and only c.tga is new, so the count is 3 and
    // not 5.
    EXPECT_EQ(pack->GetTextureNum(), 3);
    EXPECT_EQ(newB->m_width, 3u);
    // The top-origin file is stored bottom row first.
    const std::string top = PatternPixels(2, 2, 3, 5);
    // A row of 2 pixels at 24 bits takes 6 bytes. The file has its top row first, so storage must
    // begin with bytes 6 to 11, the lower row, followed by bytes 0 to 5.
    EXPECT_EQ(Bytes(newA), top.substr(6, 6) + top.substr(0, 6));
    EXPECT_EQ(polygon->GetTexture(0), newA);
    EXPECT_EQ(light->m_coronaTexture, newB);
    // The check asks only that the sky box no longer points to the freed texture.
    EXPECT_NE(m_world->GetSkyBoxTopTexture(), oldA);
}

// A file Insert cannot take says which file and why, and leaves the pack,
// its list and the document as they were.
TEST_F(TextureManagerTest, InsertSaysWhichFileItRefusedAndWhy) {
    CTexturePack* pack = AddPack("one.trc");
    CTexture* kept = AddRaw(*pack, "grey.tga", 1, 1, 24, 1);
    m_mgr->RefreshPackList();
    const std::vector<std::string> lines = Lines();
    // Each image is inserted by a command of its own, so every box has to name just that file.
    // Pack, list and document are compared after each one, which shows at once which image left a
    // trace.
    for (const SRefusedImage& bad : RefusedImages()) {
        SCOPED_TRACE(bad.name);
        ASSERT_TRUE(m_dir.Write(std::string("in/") + bad.name, bad.bytes));
        ModalDriver driver;
        MessageBoxScript boxes;
        // grey.tga clashes with the texture of that name: the replacing is
        // asked first, and the texture stays when the file is refused.
        const bool clash = std::string(bad.name) == "grey.tga";
        if (clash) boxes.Answer(win32::IDOK);
        boxes.Answer(win32::IDOK);
        driver.RunInNextModal(ChooseFiles(m_dir.File("in"), bad.name));
        Click(Mgr::IDC_BUTTON_INSERT);
        // For grey.tga the question comes before the refusal, which makes two boxes; for the
        // others the refusal is the only one. In both cases it is the last, hence back().
        ASSERT_EQ(boxes.Boxes().size(), clash ? 2u : 1u);
        EXPECT_EQ(boxes.Boxes().back().text,
                  "Cannot insert \"" + m_dir.File(std::string("in/") + bad.name) + "\": " + bad.reason + ".");
        EXPECT_EQ(boxes.Boxes().back().caption, "Error");
        EXPECT_EQ(pack->GetTextureNum(), 1);
        EXPECT_EQ(pack->FindTextureByName("grey.tga"), kept);
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(pack->m_modified, 0);
        EXPECT_FALSE(m_doc->IsModified());
    }
}

// Insert folder takes every image it can and then names each file it
// could not take and why, in one box, for a folder of images and for an
// animated one (whose frames are the images taken).
TEST_F(TextureManagerTest, InsertFolderSaysWhichFilesItRefusedAndWhy) {
    CTexturePack* pack = AddPack("one.trc");
    m_mgr->RefreshPackList();
    std::vector<SRefusedImage> refused = RefusedImages();
    // The report lists the files in the order of their names, so the expected text is built from a
    // sorted copy.
    std::sort(refused.begin(), refused.end(),
              [](const SRefusedImage& a, const SRefusedImage& b) { return std::string(a.name) < b.name; });
    // The second folder starts with "anim." and ends in ".tga", so its images become the frames of
    // one texture, fire.tga. The first is a plain folder whose images are inserted one by one.
    for (const char* folder : {"plain", "anim.fire.tga"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(m_dir.Write(std::string(folder) + "/good.tga", Tga24(2, 2, 1)));
        std::string told;
        for (const SRefusedImage& bad : refused) {
            ASSERT_TRUE(m_dir.Write(std::string(folder) + "/" + bad.name, bad.bytes));
            // One line a file, joined by a line break with none after the last, as the box shows
            // them.
            told += std::string(told.empty() ? "" : "\n") + "Cannot insert \"" + m_dir.File(folder) + "/" + bad.name +
                    "\": " + bad.reason + ".";
        }
        BrowseForFolderScript folders;
        folders.Answer(m_dir.File(folder));
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Click(Mgr::IDC_BUTTON_INSERT_WHOLE_DIR);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, told);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"fire.tga", "good.tga"}));
    // Only good.tga could be taken from the folder, so the animation has a single frame; the
    // refused files are not counted.
    EXPECT_EQ(pack->FindTextureByName("fire.tga")->m_frameCount, 1);
    EXPECT_EQ(pack->m_modified, 1);
}

TEST_F(TextureManagerTest, InsertFolderMakesAnAnimatedRingOrInsertsEachImage) {
    CTexturePack* pack = AddPack("one.trc");
    m_mgr->RefreshPackList();
    // The texture's name comes from the folder: without "anim." and in lower case, anim.FIRE.tga
    // gives fire.tga. B.TGA is taken in spite of its capital letters and c.txt is passed over,
    // which leaves two frames.
    ASSERT_TRUE(m_dir.Write("Fx/anim.FIRE.tga/a.tga", Tga24(2, 2, 1)));
    ASSERT_TRUE(m_dir.Write("Fx/anim.FIRE.tga/B.TGA", Tga24(2, 2, 2)));
    ASSERT_TRUE(m_dir.Write("Fx/anim.FIRE.tga/c.txt", "text"));
    BrowseForFolderScript folders;
    folders.Answer(m_dir.File("Fx/anim.FIRE.tga"));
    Click(Mgr::IDC_BUTTON_INSERT_WHOLE_DIR);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"fire.tga"}));
    CTexture* head = pack->FindTextureByName("fire.tga");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_kind, CTexture::kGroupHead);
    EXPECT_EQ(head->m_groupNumber, 2);
    EXPECT_EQ(head->m_frameCount, 2);
    // The ring is walked forwards from the head and then checked backwards, as the links of both
    // directions are stored separately. The frames are named by their place, so the names of the
    // files are not kept.
    CTexture* frame0 = head->GetNextInGroup();
    ASSERT_NE(frame0, nullptr);
    CTexture* frame1 = frame0->GetNextInGroup();
    ASSERT_NE(frame1, nullptr);
    EXPECT_STREQ(frame0->GetName(), "frame0");
    EXPECT_STREQ(frame1->GetName(), "frame1");
    EXPECT_EQ(frame1->GetNextInGroup(), head);
    EXPECT_EQ(head->GetPrevInGroup(), frame1);
    EXPECT_EQ(frame1->GetPrevInGroup(), frame0);
    for (CTexture* frame : {frame0, frame1}) {
        EXPECT_EQ(frame->m_kind, CTexture::kGroupMember);
        EXPECT_EQ(frame->m_groupNumber, 2);
    }
    // Seed 2 belongs to B.TGA, so that file is the second frame. In plain byte order its capital
    // letter would have put it before a.tga.
    EXPECT_EQ(Bytes(frame1), PatternPixels(2, 2, 3, 2));
    ChooseLine("fire.tga");
    EXPECT_EQ(Text(Mgr::IDC_FRAMES), "2");

    // The first ".tga" not at the end: a plain folder.
    ASSERT_TRUE(m_dir.Write("anim.fire.tga.old/x.tga", Tga24(1, 1, 3)));
    // The ending has to be the last part of a file's name as well: y.tga.bak is left out, and only
    // x.tga joins the list.
    ASSERT_TRUE(m_dir.Write("anim.fire.tga.old/y.tga.bak", Tga24(1, 1, 4)));
    folders.Answer(m_dir.File("anim.fire.tga.old"));
    Click(Mgr::IDC_BUTTON_INSERT_WHOLE_DIR);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"fire.tga", "x.tga"}));
    EXPECT_EQ(pack->FindTextureByName("x.tga")->m_kind, CTexture::kPlain);
    // Each of the two clicks asked for a folder exactly once.
    EXPECT_EQ(folders.Calls(), 2);
}

// ---- Export ----

TEST_F(TextureManagerTest, ExportedFilesReadBackAsTheyWereAtEveryDepth) {
    CTexturePack* pack = AddPack("one.trc");
    m_mgr->RefreshPackList();
    ModalDriver driver;
    // A round trip at each depth: a file is read into the pack, exported through the manager, read
    // again under another name and compared with the first texture. The second name differs so
    // that both can stay in the pack.
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::string name = "d" + std::to_string(bits) + ".tga";
        ASSERT_TRUE(m_dir.Write(name, TgaOfDepth(bits, bits)));
        ASSERT_NE(pack->InsertTGATextureInto(m_dir.File(name).c_str(), name.c_str()), nullptr);
        // The texture went into the pack without the manager, so the list has to be refreshed
        // before its line can be chosen.
        m_mgr->RefreshPackList();
        ChooseLine(name);
        driver.RunInNextModal(ChooseFiles(m_dir.File(""), "out" + std::to_string(bits) + ".tga"));
        Click(Mgr::IDC_BUTTON_EXPORT);
        const std::string copy = "copy" + std::to_string(bits) + ".tga";
        CTexture* back = pack->InsertTGATextureInto(m_dir.File("out" + std::to_string(bits) + ".tga").c_str(),
                                                   copy.c_str());
        ASSERT_NE(back, nullptr);
        CTexture* original = pack->FindTextureByName(name.c_str());
        EXPECT_EQ(back->m_bitsPerPixel, bits);
        EXPECT_EQ(Bytes(back), Bytes(original));
        // At 8 bits the pixels are only indices, so equal pixels with another palette would still
        // be another picture.
        if (bits == 8) { EXPECT_EQ(std::memcmp(back->m_palette, original->m_palette, CTexture::kPaletteBytes), 0); }
    }
}

TEST_F(TextureManagerTest, AnAnimatedExportWritesItsFramesBesideTheFileAndFailuresAreShown) {
    CTexturePack* pack = AddPack("one.trc");
    CTexture* head = AddAnimated(*pack, "fire.tga", 2);
    m_mgr->RefreshPackList();
    ChooseLine("fire.tga");
    ModalDriver driver;
    // For an animated texture the typed name gives a folder: fire.tga becomes anim.fire.tga,
    // holding one TGA for each frame, named after the frame and without an extension.
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "fire.tga"));
    Click(Mgr::IDC_BUTTON_EXPORT);
    for (int i = 0; i < 2; ++i) {
        CTexturePack check;
        CTexture* frame =
            check.InsertTGATextureInto(m_dir.File("anim.fire.tga/frame" + std::to_string(i)).c_str(), "f");
        ASSERT_NE(frame, nullptr) << i;
        // In a ring of two frames the head's next is frame0 and its previous is frame1, so both
        // can be reached from the head directly.
        EXPECT_EQ(Bytes(frame), Bytes(i == 0 ? head->GetNextInGroup() : head->GetPrevInGroup()));
    }
    // A file where the folder should be; a target that cannot be written.
    ASSERT_TRUE(m_dir.Write("anim.smoke.tga", "a file"));
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    // fire.tga is still the current texture. Typing smoke.tga asks for a folder anim.smoke.tga,
    // whose name the file written above already takes.
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "smoke.tga"));
    Click(Mgr::IDC_BUTTON_EXPORT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Error on creating set directory for anim texture");
    EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");

    AddRaw(*pack, "plain.tga", 1, 1, 24);
    m_mgr->RefreshPackList();
    ChooseLine("plain.tga");
    boxes.Clear();
    boxes.Answer(win32::IDOK);
    // The folders of this path do not exist and a plain export does not make them, so the reason
    // in the message is ENOENT.
    driver.RunInNextModal(ChooseFiles(m_dir.Path(), "no/such/folder.tga"));
    Click(Mgr::IDC_BUTTON_EXPORT);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // Which file and why.
    EXPECT_EQ(boxes.Boxes()[0].text, "There was an error, on saving file \"" + m_dir.File("no/such/folder.tga") +
                                         "\":\n" + std::strerror(ENOENT) +
                                         ".\nThe files on disk are as they were before this save.");
}

// ---- Delete, Close, amplitude ----

TEST_F(TextureManagerTest, DeleteAndCloseLeaveNoPointerToAFreedTexture) {
    CTexturePack* pack = AddPack("one.trc");
    CTexture* doomed = AddRaw(*pack, "a.tga", 1, 1, 24);
    AddRaw(*pack, "b.tga", 1, 1, 24);
    m_mgr->RefreshPackList();
    // Polygon, light and sky box all point to the texture that is about to be deleted, and so does
    // the preview once its line is chosen.
    CPolygon* polygon = AddNamedPolygon("a.tga");
    polygon->SetTexture(0, doomed);
    CLight* light = AddCorona(doomed);
    m_world->SetSkyBoxTopTexture(doomed);

    ChooseLine("a.tga");
    ASSERT_NE(m_mgr->GetPreviewImage(), nullptr);
    Click(Mgr::IDC_BUTTON_DELETE);
    EXPECT_EQ(pack->FindTextureByName("a.tga"), nullptr);
    // The pointer goes but the name stays, so a pack opened later that has a texture of this name
    // can bind the polygon again.
    EXPECT_EQ(polygon->GetTexture(0), nullptr);
    EXPECT_STREQ(polygon->GetTextureName(0), "a.tga");
    EXPECT_EQ(light->m_coronaTexture, nullptr);
    EXPECT_EQ(m_world->GetSkyBoxTopTexture(), nullptr);
    EXPECT_EQ(m_mgr->GetPreviewImage(), nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"b.tga"}));
    // AddPack wrote no file, so the one read here comes from the delete command, which saves the
    // pack at once.
    CTexturePack written;
    ASSERT_TRUE(written.LoadTexturePack(m_dir.File("one.trc").c_str()));
    EXPECT_EQ(written.GetTextureNum(), 1);
    EXPECT_NE(written.FindTextureByName("b.tga"), nullptr);

    CTexture* kept = pack->FindTextureByName("b.tga");
    // The users are bound to the remaining texture, so that closing the pack has pointers to clear
    // as well.
    polygon->SetTexture(0, kept);
    light->SetTexture(kept);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDCANCEL);
    Click(Mgr::IDC_BUTTON_CLOSE);
    EXPECT_EQ(boxes.Boxes()[0].text, "Do you really want to unload this texture pack?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Question");
    // After Cancel the pack is still the first in the world's list; once OK unloads it, the list
    // is null.
    EXPECT_EQ(m_world->GetTexturePackList(), pack);
    boxes.Answer(win32::IDOK);
    Click(Mgr::IDC_BUTTON_CLOSE);
    EXPECT_EQ(m_world->GetTexturePackList(), nullptr);
    EXPECT_TRUE(PackNames().empty());
    EXPECT_EQ(polygon->GetTexture(0), nullptr);
    EXPECT_STREQ(polygon->GetTextureName(0), "b.tga");
    EXPECT_EQ(light->m_coronaTexture, nullptr);
    // With no pack left, the third button is back at the state it has in a document without packs.
    EXPECT_EQ(m_mgr->GetButtonState(2), 2u);
}

TEST_F(TextureManagerTest, NormalMapAmplitudeKeepsItsLowByteAndRemakesTheDriverTexture) {
    CTexturePack* pack = AddPack("one.trc");
    CTexture* texture = AddRaw(*pack, "a.tga", 1, 1, 24);
    // The pack gets the fake driver's table, so the remaking of its texture leaves calls that can
    // be counted at the end.
    pack->SetDriverTable(m_fake.Table());
    m_mgr->RefreshPackList();
    ChooseLine("a.tga");
    auto* field = Control<wxTextCtrl>(Mgr::IDC_NORMAL_MAP);
    // Only the low byte is kept: 300 is 256 + 44, so 44 is stored. The 0 after it shows that the
    // amplitude can be taken away again.
    const struct {
        const char* typed;
        std::uint8_t stored;
    } cases[] = {{"300", 44}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        field->ChangeValue(c.typed);
        // ChangeValue sends no event, so the typed text counts only once the field is committed.
        // Each commit also writes the pack's file, which is read back below.
        ASSERT_TRUE(ui::CommitField(*field));
        EXPECT_EQ(texture->m_normalMapAmplitude, c.stored);
        CTexturePack written;
        ASSERT_TRUE(written.LoadTexturePack(m_dir.File("one.trc").c_str()));
        EXPECT_EQ(written.FindTextureByName("a.tga")->m_normalMapAmplitude, c.stored);
    }
    const auto normalMaps = m_fake.CallsOf(&DriverTable::MakeNormalMap);
    // Two commits give one normal map, so the amplitude of 0 makes none.
    ASSERT_EQ(normalMaps.size(), 1u);
    bool found44 = false;
    // The amplitude is looked for by value among all arguments, whether passed as a real or as an
    // integer, so its place in the call does not matter.
    for (const FakeDriverArg& arg : normalMaps[0].args)
        if (arg.kind == FakeDriverArg::Kind::Real ? arg.real == 44.0 : arg.integer == 44) found44 = true;
    EXPECT_TRUE(found44);
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::CreateTexture).size(), 1u);
}

// ---- Real-size preview ----

TEST_F(TextureManagerTest, DoubleClickOpensTheRealSizePreviewOfTheCurrentFrame) {
    CTexturePack* pack = AddPack("one.trc");
    AddRaw(*pack, "big.tga", 512, 512, 24);
    m_mgr->RefreshPackList();
    ChooseLine("big.tga");
    ModalDriver driver;
    // The checks run while the dialog is open, inside its modal loop. EndDialog comes last, as the
    // command below returns only when the dialog is closed.
    driver.RunInNextModal([](wxDialog& shown) {
        auto& preview = dynamic_cast<CDlgTexturePreview&>(shown);
        EXPECT_EQ(shown.GetId(), CDlgTexturePreview::IDD);
        EXPECT_EQ(shown.GetTitle(), "Texture Preview (Real size)");
        EXPECT_EQ(preview.m_nWidth, 512);
        EXPECT_EQ(preview.m_nHeight, 512);
        ASSERT_NE(preview.m_pImage, nullptr);
        EXPECT_EQ(preview.m_pImage->GetWidth(), 512);
        EXPECT_EQ(shown.FindWindow(CDlgTexturePreview::IDC_PICTURE)->GetSize(), wxSize(512, 512));
        // The button's left edge is at half the picture's width, 512 / 2 = 256, and its top is 30
        // more than the picture's height, 512 + 30 = 542.
        EXPECT_EQ(shown.FindWindow(wxID_OK)->GetRect(), wxRect(256, 542, 40, 20));
        preview.EndDialog(win32::IDOK);
    });
    Command(Mgr::IDC_TEXTURE, wxEVT_LISTBOX_DCLICK);
    // Nothing pending means that the double click did open a dialog. Without this the test would
    // pass even if none of the checks in the script had run.
    EXPECT_EQ(driver.Pending(), 0u);
}

}  // namespace

// ---- Placement ----

namespace {

// The window's top beside the views: level with theirs, or as much higher as
// the work area's bottom needs to hold the whole window with its title bar
// (a screen of 1280 x 800 lifts it).
int TopBesideTheViews(const wxTopLevelWindow& window, const wxRect& views, const wxRect& work) {
    // GetBottom gives the last row inside the area, so one more is the first row below it. In a
    // work area of rows 0 to 799, a window 780 high can start at 20 at the lowest: views at 60
    // lift it to 20. One 600 high could start at 200 and so stays level at 60.
    return std::min(views.y, work.GetBottom() + 1 - ui::OuterSizeOf(window).y);
}

}  // namespace

TEST_F(TextureManagerTest, OpensBesideTheViewsWhereTheScreenHasRoom) {
    // The frame leaves room on its right: the window lies there, off the views.
    const wxRect work = wxDisplay(0u).GetClientArea();
    const wxRect views = m_frame->GetDocumentNotebook()->GetScreenRect();
    const wxRect placed = m_mgr->GetScreenRect();
    EXPECT_FALSE(placed.Intersects(views)) << placed.x << "," << placed.y << " over " << views.GetRight();
    EXPECT_EQ(placed.y, TopBesideTheViews(*m_mgr, views, work));
    EXPECT_LE(placed.y + ui::OuterSizeOf(*m_mgr).y, work.GetBottom() + 1);
    // Moved by the user, hidden and shown again: it stays where the user put it.
    m_mgr->Move(placed.GetPosition() + wxPoint(-30, 20));
    // SetUp has shown the window once, which placed it. The move by (-30, 20) takes it off that
    // place, so a second placing on the next show could not go unnoticed.
    m_mgr->ShowFloating(false);
    m_mgr->ShowFloating(true);
    ASSERT_TRUE(PumpUntil([&] { return m_mgr->IsShownOnScreen(); }));
    EXPECT_EQ(m_mgr->GetPosition(), placed.GetPosition() + wxPoint(-30, 20));
}

TEST_F(TextureManagerOnAFullScreenFrameTest, OpensBesideTheViewsOnTheLeftElseAtTheScreensRightEdge) {
    const wxRect work = wxDisplay(0u).GetClientArea();
    const wxRect views = m_frame->GetDocumentNotebook()->GetScreenRect();
    const wxRect placed = m_mgr->GetScreenRect();
    // No room on the right of a frame that fills the screen: the panes on the
    // left of the views leave room there, or the screen's right edge takes it.
    if (views.x - work.x >= placed.width) {
        // GetRight is the last column inside a rectangle, so the window ends directly before the
        // first column of the views, with neither gap nor overlap.
        EXPECT_EQ(placed.GetRight(), views.x - 1);
    } else {
        // With too little room on the left the window may lie over a part of the views. The last
        // check of the test then still asks that their middle stays uncovered.
        EXPECT_EQ(placed.GetRight(), work.GetRight());
    }
    EXPECT_EQ(placed.y, TopBesideTheViews(*m_mgr, views, work));
    EXPECT_TRUE(work.Contains(placed));
    EXPECT_FALSE(placed.Contains(wxPoint(views.x + views.width / 2, views.y + views.height / 2)));
}
