// The Texture Brush panel on the main frame: strokes paint the brush
// material into the paint textures, the release uploads them, apply keeps
// and cancel restores them; the material list, its preview and the fields.
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"

#include "WJEdit2/Dialogs/CDlgTexturePreview.h"
#include "WJEdit2/Shell/CDibImage.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/TextureFixtures.h"

#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>

#include <cstring>

namespace {

using Panel = CDlgAdditionalEditTextureBrush;

// Copies the pixels out, so that a snapshot taken before a stroke is not changed by later
// painting. The size comes from the texture's own fields: 4 by 4 at 32 bits gives 4 * 4 * 32 / 8 =
// 64 bytes. The cast comes first so that the whole product is computed as size_t.
std::vector<std::uint8_t> Bytes(const CTexture& texture) {
    const std::size_t n = static_cast<std::size_t>(texture.m_width) * texture.m_height * texture.m_bitsPerPixel / 8;
    return std::vector<std::uint8_t>(texture.m_pixels, texture.m_pixels + n);
}

// Puts a paintable object, its paint texture and the brush material into the world, then adds one
// material of each other type, so a test can switch between a material that paints and ones that
// do not.
class TextureBrushPanelTest : public ToolPanelTest<Panel, 40> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would use an engine that may not be there.
        if (HasFatalFailure()) return;
        m_scene = AddTextureBrushScene(*m_engine->world);
        ASSERT_NE(m_scene.object, nullptr);
        Shown(WithGeometry(*m_engine->world, m_scene.object));
        m_scene.material->SetName("brush material");
        // Materials of the other types, without texture entries.
        for (const std::int32_t type : {CTextureMaterial::kNormal, CTextureMaterial::kAlpha,
                                        CTextureMaterial::kBigTexture}) {
            CTextureMaterial* other = m_engine->world->CreateNewTextureMaterial();
            ASSERT_NE(other, nullptr);
            other->m_type = type;
            // The name ends in the type's number, as in "type 1", and the status line test expects
            // to find it quoted in the panel's message.
            other->SetName(("type " + std::to_string(type)).c_str());
        }
    }
    // The panel chosen, a material chosen by its line, and a run started.
    void Start(int line) {
        // The order matters: the material is chosen while the panel is idle, so the run begins
        // with it already current. A failed assertion here leaves only this helper, and the
        // calling test goes on.
        m_container->ShowPanel(40, 1);
        Choose(line);
        Press(Panel::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
    // SetSelection sends no event in wxWidgets, so the change event is built by hand and sent
    // through the list, from where it travels up to the panel as a user's click would.
    void Choose(int line) {
        auto* list = Control<wxListBox>(Panel::kMaterialList);
        ASSERT_NE(list, nullptr);
        ASSERT_LT(line, static_cast<int>(list->GetCount()));
        list->SetSelection(line);
        wxCommandEvent change(wxEVT_LISTBOX, Panel::kMaterialList);
        change.SetEventObject(list);
        change.SetInt(line);
        list->ProcessWindowEvent(change);
    }
    // The line of the world's list position (the new world has materials
    // of its own before the scene's).
    int LineOf(const CTextureMaterial* material) const {
        CTextureMaterial* list = m_engine->world->GetTextureMaterialList();
        for (int i = 0; i < list->GetTextureMaterialNum(); ++i)
            if (list->GetTextureMaterial(i) == material) return i;
        ADD_FAILURE() << "material not listed";
        return 0;
    }
    int LineOfType(std::int32_t type) const {
        CTextureMaterial* list = m_engine->world->GetTextureMaterialList();
        // Searches from the end, so that the materials added last by SetUp are found before any of
        // the same type that the world brought along.
        for (int i = list->GetTextureMaterialNum() - 1; i >= 0; --i)
            if (list->GetTextureMaterial(i)->m_type == type) return i;
        ADD_FAILURE() << "no material of type " << type;
        return 0;
    }
    // A stroke over the object's first quads.
    void Stroke() { Drag(Pixel(5.0f, 5.0f), Pixel(8.0f, 6.0f)); }

    // Holds the pointers to the scene's object, materials, pack and textures that the tests
    // compare and change directly.
    STextureBrushScene m_scene;
};

TEST_F(TextureBrushPanelTest, AStrokeWithTheBrushMaterialPaintsCancelRestoresApplyKeeps) {
    // Painting may change the polygon's shader code as well as the pixels, so both are recorded
    // and cancel has to give both back.
    CPolygon* first = MainGrid(m_scene.object)->GetPolygon(0);
    const std::vector<std::uint8_t> before = Bytes(*m_scene.paint);
    const std::uint32_t shaderBefore = first->m_shaderCode;
    Start(LineOf(m_scene.material));
    Type(1231, "3");
    Stroke();
    const std::vector<std::uint8_t> painted = Bytes(*m_scene.paint);
    ASSERT_NE(painted, before);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_engine->textureMaterialTool->paintTextureWidth, 128) << "the size radios' default";

    Press(CToolPanel::kCancel);
    EXPECT_EQ(Bytes(*m_scene.paint), before);
    EXPECT_EQ(first->m_shaderCode, shaderBefore);
    EXPECT_EQ(m_panel->GetRunState(), 1);

    // The second run repeats the stroke without typing the radius again. Equal bytes afterwards
    // show that the field kept its 3 and that cancel left no trace in the texture.
    Press(Panel::kStart);
    Stroke();
    ASSERT_EQ(Bytes(*m_scene.paint), painted);
    Press(CToolPanel::kApply);
    EXPECT_EQ(Bytes(*m_scene.paint), painted);
    // The backup serves cancel only, so once the strokes are kept it has to be gone.
    EXPECT_EQ(m_scene.paint->m_backupCopy, nullptr);
    EXPECT_EQ(m_engine->textureBrushCursor, 0);
}

TEST_F(TextureBrushPanelTest, TheReleaseUploadsThePaintedTextures) {
    FakeDriver fake;
    fake.Expect(&DriverTable::ReleaseTexture).Expect(&DriverTable::CreateTexture);
    // From here on the pack's uploads are recorded by the fake instead of reaching a real driver.
    m_scene.paintPack->SetDriverTable(fake.Table());
    Start(LineOf(m_scene.material));
    Aim(Pixel(5.0f, 5.0f));
    // Press and release are sent separately, unlike in Stroke, so that the recorded calls can be
    // looked at between the two.
    ViewPress(win32::MK_LBUTTON, Pixel(5.0f, 5.0f).x, Pixel(5.0f, 5.0f).y);
    EXPECT_TRUE(fake.CallsOf(&DriverTable::CreateTexture).empty()) << "nothing before the release";
    ViewRelease(0, Pixel(5.0f, 5.0f).x, Pixel(5.0f, 5.0f).y);
    const std::vector<FakeDriverCall> created = fake.CallsOf(&DriverTable::CreateTexture);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args[0].pointer, m_scene.paint);
    Press(CToolPanel::kApply);
    // The fake is local to the test, so the driver textures are released while its table is still
    // set, and the table is then taken off before the fake goes out of scope.
    m_scene.paintPack->ReleaseDriverTextures();
    m_scene.paintPack->SetDriverTable(nullptr);
}

TEST_F(TextureBrushPanelTest, OtherMaterialsAndNoMaterialPaintNothing) {
    FakeDriver fake;
    fake.Expect(&DriverTable::ReleaseTexture).Expect(&DriverTable::CreateTexture);
    m_scene.paintPack->SetDriverTable(fake.Table());
    const std::vector<std::uint8_t> before = Bytes(*m_scene.paint);
    m_container->ShowPanel(40, 1);
    // The run starts with nothing chosen and goes on through all the cases, so each choice below
    // is made in the middle of a run.
    Press(Panel::kStart);
    const struct {
        const char* what;
        std::function<void()> choose;
    } cases[] = {
        {"no material", [] {}},
        {"type 1", [&] { Choose(LineOfType(CTextureMaterial::kNormal)); }},
        {"type 2", [&] { Choose(LineOfType(CTextureMaterial::kAlpha)); }},
        {"type 3", [&] { Choose(LineOfType(CTextureMaterial::kBigTexture)); }},
    };
    // The case without a material has to come first, because its choose function does nothing and
    // would otherwise leave the previous choice in place.
    for (const auto& c : cases) {
        c.choose();
        Stroke();
        EXPECT_EQ(Bytes(*m_scene.paint), before) << c.what;
        EXPECT_TRUE(fake.CallsOf(&DriverTable::CreateTexture).empty()) << c.what << ": the release uploads nothing";
    }
    Press(CToolPanel::kCancel);
    m_scene.paintPack->ReleaseDriverTextures();
    m_scene.paintPack->SetDriverTable(nullptr);
}

TEST_F(TextureBrushPanelTest, APressOverEmptySpacePaintsNothingAndClearsTheHitFlags) {
    const std::vector<std::uint8_t> before = Bytes(*m_scene.paint);
    Start(LineOf(m_scene.material));
    // A press and release on one spot over the object sets the cursor flag to 1, so the 0 expected
    // later must come from the press beside the object.
    Drag(Pixel(5.0f, 5.0f), Pixel(5.0f, 5.0f));
    ASSERT_EQ(m_engine->textureBrushCursor, 1);
    // Cancel also takes back the paint of that first press, without which the comparison with the
    // starting bytes at the end would fail.
    Press(CToolPanel::kCancel);
    Press(Panel::kStart);
    ViewPress(win32::MK_LBUTTON, 20, 500);
    EXPECT_EQ(m_engine->textureBrushCursor, 0);
    EXPECT_EQ(m_engine->cursorPlaced, 0);
    EXPECT_EQ(Bytes(*m_scene.paint), before);
}

// The listed controls need both a running run and a brush material. The material list is usable
// when idle, and field 1231 stays enabled in a run whatever type is chosen.
TEST_F(TextureBrushPanelTest, HardnessAndFalloffNeedARunWithTheBrushMaterial) {
    const std::vector<int> brushOnly = {1275, 1232, 1054, 1067, 1062, 1064, 1065};
    m_container->ShowPanel(40, 1);
    Choose(LineOf(m_scene.material));
    for (int id : brushOnly) EXPECT_FALSE(Control(id)->IsEnabled()) << "idle " << id;
    EXPECT_TRUE(Control(Panel::kMaterialList)->IsEnabled());
    Press(Panel::kStart);
    for (int id : brushOnly) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    EXPECT_TRUE(Control(1231)->IsEnabled());
    Choose(LineOfType(CTextureMaterial::kNormal));
    for (int id : brushOnly) EXPECT_FALSE(Control(id)->IsEnabled()) << "type 1 " << id;
    EXPECT_TRUE(Control(1231)->IsEnabled());
}

TEST_F(TextureBrushPanelTest, TheRadiusBoxKeepsItsMinimumAndNoMaximum) {
    Start(LineOf(m_scene.material));
    const struct {
        const char* typed;
        const char* shown;
        int position;
    } cases[] = {{"0", "1.0000", 0}, {"500", "500.0000", 100}, {"abc", "500.0000", 100}, {"51.5", "51.5000", 51}};
    // The rows build on each other: "abc" is no number and leaves the 500 of the row before. 0 is
    // raised to 1, while 500 stays in the field although the trackbar stops at 100.
    for (const auto& c : cases) {
        Type(1231, c.typed);
        EXPECT_EQ(Text(1231), c.shown) << c.typed;
        EXPECT_EQ(Position(1230), c.position) << c.typed;
    }
    // The trackbar reaches no further than a radius of 100; larger values can only be typed. Field
    // 1275 has a lower limit too, but at 0 instead of 1.
    Scroll(1230, 100);
    EXPECT_EQ(m_panel->m_fRadius, 100.0f);
    Type(1275, "-1");
    EXPECT_EQ(Text(1275), "0.0000");
}

TEST_F(TextureBrushPanelTest, ThePreviewShowsTheMaterialsTextureOrACross) {
    // The brush texture turned red (blue, green, red, alpha bytes).
    for (int i = 0; i < 16; ++i) {
        // Sixteen pixels of four bytes fill the whole 4 by 4 brush texture, so the middle of the
        // preview is red however it is scaled.
        const std::uint8_t red[4] = {0, 0, 255, 255};
        std::memcpy(m_scene.brush->m_pixels + i * 4, red, 4);
    }
    m_container->ShowPanel(40, 1);
    Choose(LineOf(m_scene.material));
    ASSERT_NE(m_panel->GetPreviewImage(), nullptr);
    EXPECT_EQ(m_panel->GetPreviewTexture(), m_scene.brush);
    const wxWindow* picture = Control(Panel::kPreview);
    wxBitmap bitmap(picture->GetClientSize());
    {
        // The inner block ends the memory DC before the bitmap is converted, since a bitmap should
        // not be read while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        m_panel->GetPreviewImage()->Draw(dc, wxRect(picture->GetClientSize()));
    }
    const wxImage image = bitmap.ConvertToImage();
    const int cx = image.GetWidth() / 2;
    const int cy = image.GetHeight() / 2;
    EXPECT_EQ(image.GetRed(cx, cy), 255);
    EXPECT_EQ(image.GetGreen(cx, cy), 0);
    EXPECT_EQ(image.GetBlue(cx, cy), 0);

    // A material whose texture is in no pack, and one without entries: the
    // cross, and a double click opens nothing.
    std::strcpy(m_scene.material->m_textureEntries[0].textureName, "missing");
    // Choosing the same line again makes the panel look the texture up anew, now under a name that
    // no pack has.
    Choose(LineOf(m_scene.material));
    EXPECT_EQ(m_panel->GetPreviewImage(), nullptr);
    // No modal driver is set up here, so a dialog opened by mistake would have nothing to close
    // it.
    m_panel->OnMaterialDoubleClicked();
    Choose(LineOfType(CTextureMaterial::kNormal));
    EXPECT_EQ(m_panel->GetPreviewImage(), nullptr);
    m_panel->OnMaterialDoubleClicked();
}

TEST_F(TextureBrushPanelTest, ADoubleClickShowsTheTextureAtItsRealSize) {
    m_container->ShowPanel(40, 1);
    Choose(LineOf(m_scene.material));
    ModalDriver driver;
    int width = 0;
    int height = 0;
    const CDibImage* shown = nullptr;
    // The callback has to be registered before the double click, because a modal dialog holds up
    // the caller until EndDialog. Its values are copied out, as the dialog may be gone afterwards.
    driver.RunInNextModal([&](wxDialog& dialog) {
        auto& preview = dynamic_cast<CDlgTexturePreview&>(dialog);
        width = preview.m_nWidth;
        height = preview.m_nHeight;
        shown = preview.m_pImage;
        preview.EndDialog(win32::IDOK);
    });
    auto* list = Control<wxListBox>(Panel::kMaterialList);
    wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, Panel::kMaterialList);
    twice.SetEventObject(list);
    twice.SetInt(list->GetSelection());
    list->ProcessWindowEvent(twice);
    // Nothing pending means the callback really ran; otherwise the size checks would only see the
    // zeros set above.
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    // The dialog borrows the panel's own image, so the pointers are equal.
    EXPECT_EQ(shown, m_panel->GetPreviewImage());
}

TEST_F(TextureBrushPanelTest, AnotherDocumentDropsThePreview) {
    m_container->ShowPanel(40, 1);
    Choose(LineOf(m_scene.material));
    ASSERT_NE(m_panel->GetPreviewImage(), nullptr);
    WithoutDocument();
    EXPECT_EQ(m_panel->GetPreviewImage(), nullptr);
    EXPECT_EQ(m_panel->GetPreviewTexture(), nullptr);
    EXPECT_EQ(m_panel->GetCurrentMaterial(), nullptr);
    // With document, material and preview gone, both handlers are called directly. They have
    // nothing to work on and must simply return.
    m_panel->OnMaterialDoubleClicked();
    m_panel->OnViewLButtonDown(win32::MK_LBUTTON, 500, 200);
}

// A press of a run that paints nothing by the panel's rule says why on the
// status line; a press with the brush material gives it back "Ready".
TEST_F(TextureBrushPanelTest, APressThatPaintsNothingSaysWhyOnTheStatusLine) {
    m_container->ShowPanel(40, 1);
    Press(Panel::kStart);
    const struct {
        const char* what;
        std::function<void()> choose;
        const char* said;
    } cases[] = {
        {"no material", [] {}, "Texture Brush: choose a texture material of type brush in the list to paint"},
        {"type 1", [&] { Choose(LineOfType(CTextureMaterial::kNormal)); },
         "Texture Brush: \"type 1\" is no material of type brush and paints nothing; choose one of type brush"},
        {"the brush material", [&] { Choose(LineOf(m_scene.material)); }, "Ready"},
    };
    // Each stroke replaces the text of the one before, so the last row also shows that a painting
    // press clears an earlier message.
    for (const auto& c : cases) {
        c.choose();
        Stroke();
        EXPECT_EQ(m_main->GetStatusBar()->GetStatusText(0).utf8_string(), c.said) << c.what;
    }
    Press(CToolPanel::kCancel);
}

}  // namespace
