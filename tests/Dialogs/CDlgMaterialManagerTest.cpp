// The material manager on the main frame: layers onto the selected polygons
// with the current texture, the message without one, and the field that
// follows the current texture.
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"

#include "tests/Dialogs/EnvironmentFixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>

namespace {

// Works the frame's own material manager, shown as a floating window, against the fixture's
// polygons, of which 0 and 1 are selected and 2 and 3 are not. Tests set the current texture,
// choose a layer and a tiling, then press Add or Remove and read the polygons' shader codes and
// texture slots. The choices are made without events, so the manager can only learn of them by
// reading its controls when a button is pressed.
class MaterialManagerTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_manager = m_frame->m_pMaterialManager;
        ASSERT_NE(m_manager, nullptr);
        m_manager->SetDocument(m_doc);
        m_manager->ShowFloating(true);
        // Showing a window takes effect through the event loop, so wait until it is really on
        // screen before a test uses it.
        ASSERT_TRUE(PumpUntil([&] { return m_manager->IsShownOnScreen(); }));
    }
    void TearDown() override {
        m_manager->ShowFloating(false);
        EnvironmentTest::TearDown();
    }
    // SetSelection sends no selection event. A value of -1 equals wxNOT_FOUND and clears the
    // choice, which stands for "nothing chosen" in the rows below.
    void Choose(int layer, int tiling) {
        static_cast<wxListBox*>(m_manager->GetDlgItem(CDlgMaterialManager::IDC_LAYER_LIST))->SetSelection(layer);
        static_cast<wxChoice*>(m_manager->GetDlgItem(CDlgMaterialManager::IDC_TILING))->SetSelection(tiling);
    }
    // Hands the button event straight to the control's handler, so neither the mouse nor the focus
    // matters. The event returns once it has been handled, and results can be checked on the next
    // line.
    void Press(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_manager->GetDlgItem(id));
        m_manager->GetDlgItem(id)->GetEventHandler()->ProcessEvent(click);
    }

    CDlgMaterialManager* m_manager = nullptr;
};

TEST_F(MaterialManagerTest, OpensWithTheSixLayersAndNoTilingChosen) {
    auto* list = static_cast<wxListBox*>(m_manager->GetDlgItem(CDlgMaterialManager::IDC_LAYER_LIST));
    ASSERT_EQ(list->GetCount(), 6u);
    EXPECT_EQ(list->GetString(0), "NORMALTEXTURE_INDEX");
    EXPECT_EQ(list->GetString(5), "CUBMAP_REFRACTION");
    auto* tiling = static_cast<wxChoice*>(m_manager->GetDlgItem(CDlgMaterialManager::IDC_TILING));
    ASSERT_EQ(tiling->GetCount(), 6u);
    EXPECT_EQ(tiling->GetString(5), "x32");
    EXPECT_EQ(tiling->GetSelection(), wxNOT_FOUND);
}

TEST_F(MaterialManagerTest, AddPutsTheLayerOnTheSelectedPolygonsOnly) {
    // Without a current texture only the cube-map layers work.
    struct Row {
        const char* name;
        int line;       // -1: none chosen
        bool texture;   // a current texture
        bool message;
        std::uint32_t bit;
        int layer;      // the texture layer that gets the texture (-1 none)
    };
    // For layers 1 to 5 the bit is 1 shifted by the layer: paint is layer 1, so 0x1001 becomes
    // 0x1003. Layer 0 adds no bit and only stores the texture. The cube-map layers 4 and 5 set
    // their bit and fill none of the four texture slots.
    const Row rows[] = {
        {"reflection without texture", 4, false, false, 0x10, -1},
        {"refraction without texture", 5, false, false, 0x20, -1},
        {"paint without texture", 1, false, true, 0, -1},
        {"normal without texture", 0, false, true, 0, -1},
        {"nothing chosen without texture", -1, false, true, 0, -1},
        {"paint", 1, true, false, 0x02, 1},
        {"light map", 2, true, false, 0x04, 2},
        {"bump map", 3, true, false, 0x08, 3},
        {"nothing chosen counts as layer 0", -1, true, false, 0, 0},
    };
    for (const Row& row : rows) {
        // The rows share one world, so each starts by putting the code and the slots of all four
        // polygons back.
        for (int i = 0; i < 4; ++i) {
            Polygon(i)->m_shaderCode = 0x1001;
            for (int l = 0; l < 4; ++l) Polygon(i)->SetTexture(l, nullptr);
        }
        // Cleared for each row, so the flag tested below can only come from this press.
        m_doc->Modify(false);
        SetCurrentTexture(row.texture ? m_texture : nullptr);
        Choose(row.line, -1);
        MessageBoxScript boxes;
        // An answer is queued only where a box is expected. The count below then catches both a
        // missing and an extra box.
        if (row.message) boxes.Answer(win32::IDOK);
        Press(CDlgMaterialManager::IDC_ADD);
        ASSERT_EQ(boxes.Boxes().size(), row.message ? 1u : 0u) << row.name;
        if (row.message) {
            EXPECT_EQ(boxes.Boxes()[0].text,
                      "There are no current texture. Please select any texture in Texture manager")
                << row.name;
            EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2") << row.name;
        }
        EXPECT_EQ(m_doc->IsModified(), !row.message) << row.name;
        for (int i = 0; i < 4; ++i) {
            const bool selected = i < 2;
            EXPECT_EQ(Polygon(i)->m_shaderCode, selected ? (0x1001u | row.bit) : 0x1001u) << row.name << " " << i;
            // A row with layer -1 matches no slot, so every slot must still be null, on selected
            // polygons as well.
            for (int l = 0; l < 4; ++l)
                EXPECT_EQ(Polygon(i)->GetTexture(l), selected && l == row.layer ? m_texture : nullptr)
                    << row.name << " " << i << " layer " << l;
        }
    }
}

TEST_F(MaterialManagerTest, TilingAndDefaultCoordinatesReachTheLayer) {
    // A selected landscape patch of 4 x 4 quads: with default coordinates the
    // layer repeats as the tiling says (none chosen: once), so the first
    // quad spans tiling / 4 of the texture.
    CWJObject* land = AddFlatGridObject(*m_world, 4, 20.0f, 0.0f, 0.0f);
    ASSERT_NE(land, nullptr);
    land->GetPatch(0)->m_landscape = 1;
    // Selects the whole grid and then brings the selection flags up to date, as Add works on the
    // selected polygons.
    MainGrid(land)->m_selected = 1;
    m_world->UpdateSelectionFlags();
    SetCurrentTexture(m_texture);
    struct Row {
        int tiling;
        float step;
    };
    for (const Row& row : {Row{-1, 0.25f}, Row{0, 0.25f}, Row{2, 1.0f}, Row{5, 8.0f}}) {
        static_cast<wxCheckBox*>(m_manager->GetDlgItem(CDlgMaterialManager::IDC_DEFAULT_COORD))->SetValue(true);
        Choose(1, row.tiling);
        Press(CDlgMaterialManager::IDC_ADD);
        EXPECT_EQ(m_manager->m_nDefaultCoord, 1);
        const CPolygon* first = MainGrid(land)->GetPolygonAt(0, 0);
        ASSERT_NE(first, nullptr);
        CTextureVertex a, c;
        // Corners 0 and 2 lie one quad apart in u, so their difference is the step of the row.
        first->CopyTextureVertexTo(1, 0, &a);
        first->CopyTextureVertexTo(1, 2, &c);
        EXPECT_FLOAT_EQ(c.u - a.u, row.step) << "tiling " << row.tiling;
        EXPECT_EQ(first->GetTexture(1), m_texture);
    }
}

// Removing needs no current texture, unlike adding layers 0 to 3. Polygon 0 starts as 0x1013:
// layer 0 leaves it alone, and layer 4 takes off 0x10 to give 0x1003.
TEST_F(MaterialManagerTest, RemoveTakesTheBitOffAndLayerZeroNothing) {
    SetCurrentTexture(nullptr);
    Polygon(0)->m_shaderCode = 0x1001 | 0x10 | 0x02;
    Polygon(2)->m_shaderCode = 0x1001 | 0x10;
    Choose(0, -1);
    Press(CDlgMaterialManager::IDC_REMOVE);
    EXPECT_EQ(Polygon(0)->m_shaderCode, 0x1001u | 0x10 | 0x02);
    Choose(4, -1);
    Press(CDlgMaterialManager::IDC_REMOVE);
    EXPECT_EQ(Polygon(0)->m_shaderCode, 0x1001u | 0x02);
    EXPECT_EQ(Polygon(2)->m_shaderCode, 0x1001u | 0x10) << "not selected";
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(MaterialManagerTest, CurTextureFollowsTheCurrentTexture) {
    wxWindow* field = m_manager->GetDlgItem(CDlgMaterialManager::IDC_CUR_TEXTURE);
    SetCurrentTexture(nullptr);
    // UpdateWindowUI sends the update events that refresh the field, so the wait does not depend
    // on idle time.
    EXPECT_TRUE(PumpUntil([&] {
        m_manager->UpdateWindowUI();
        return TextOf(field) == "null";
    }));
    SetCurrentTexture(m_texture);
    EXPECT_TRUE(PumpUntil([&] {
        m_manager->UpdateWindowUI();
        return TextOf(field) == "rock.tga";
    }));
    EXPECT_EQ(m_manager->m_strCurTexture, "rock.tga");
}

// With a world, Add on layer 1 without a texture would bring up the message. No answer is queued
// here, so the missing world has to be noticed before the missing texture.
TEST_F(MaterialManagerTest, WithoutAWorldNothingHappens) {
    m_manager->SetDocument(nullptr);
    SetCurrentTexture(nullptr);
    Choose(1, -1);
    Press(CDlgMaterialManager::IDC_ADD);  // no message either
    Press(CDlgMaterialManager::IDC_REMOVE);
    EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
