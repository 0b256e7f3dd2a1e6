#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/2DModeller/CDlgConvert2DTo3D.h"
#include "WJEdit2/2DModeller/CDlgGridOptions.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CDlgString.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

#include <wx/radiobut.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {

void PressButton(wxDialog& dialog, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(press);
}

class CommandsTest : public ModellerTest {
protected:
    void SetUp() override {
        ModellerTest::SetUp();
        if (HasFatalFailure()) return;
        // As the "2D Modeller" command leaves the engine: imported from the
        // document's world (nothing selected), and the background pack the
        // height-map tool makes.
        m_engine->ImportSelectedPolygonsFrom3D(m_doc->m_pEngine);
        ASSERT_NE(m_world->CreateNewBackgroundTexturePack(), nullptr);
    }
    int ObjectCount() const {
        int n = 0;
        for (CWJObject* o = m_doc->m_pEngine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) ++n;
        return n;
    }
    CWJObject* LastObject() const {
        CWJObject* last = nullptr;
        for (CWJObject* o = m_doc->m_pEngine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) last = o;
        return last;
    }
    // A w x h 24-bit TGA in the fixture folder.
    std::string Tga(const std::string& name, int w, int h) {
        STgaFixture tga;
        tga.width = static_cast<std::uint16_t>(w);
        tga.height = static_cast<std::uint16_t>(h);
        tga.pixels = PatternPixels(w, h, 3);
        EXPECT_TRUE(m_files.Write(name, tga.Bytes()));
        return m_files.File(name);
    }
    // Insert from file with the name typed into the file dialog.
    void InsertFromFile(const std::string& name) {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            auto* dialog = dynamic_cast<ui::FileDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            dialog->SetFolder(m_files.Path());
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->SetValue(name);
            PressButton(shown, wxID_OK);
        });
        m_modeller->OnUvBackgroundInsertfromfile();
        EXPECT_EQ(driver.Pending(), 0u);
    }
    CTexture* Background() const { return m_world->m_backgroundTexturePack->GetTexture(0); }

    TempDir m_files;
};

TEST_F(CommandsTest, ExitInDefaultModeAsksTheProjectionAndWritesTheShapesInto3D) {
    struct Case {
        int radio;
        int onlySelected;
        float x, y, z;  // where the 2D point (2, 3) lands
    };
    const Case cases[] = {{0, 0, 2, 0, 3}, {1, 0, 2, 3, 0}, {2, 1, 0, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        m_world->DeleteAll2DShapeObjects();
        C2DPolygon* polygon = AddPolygon(MakeGrid(), {V(2, 3), V(5, 3), V(5, 6)});
        polygon->m_selected = 1;
        const int before = ObjectCount();
        m_modeller->m_nMode = 1;
        m_modeller->ShowModeller(true);
        m_doc->Modify(false);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Convert 2D data to 3D data");
            EXPECT_TRUE(dynamic_cast<wxRadioButton*>(shown.FindWindow(CDlgConvert2DTo3D::IDC_XZ))->GetValue());
            dynamic_cast<wxRadioButton*>(shown.FindWindow(CDlgConvert2DTo3D::IDC_XZ + c.radio))->SetValue(true);
            dynamic_cast<wxCheckBox*>(shown.FindWindow(CDlgConvert2DTo3D::IDC_ONLY_SELECTED))->SetValue(c.onlySelected);
            PressButton(shown, wxID_OK);
        });
        m_modeller->OnFileExit();
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_FALSE(m_modeller->IsShown());
        ASSERT_EQ(ObjectCount(), before + 1);
        EXPECT_TRUE(m_doc->IsModified());
        CPolygonsGrid* grid = MainGrid(LastObject());
        ASSERT_NE(grid, nullptr);
        bool found = false;
        for (int i = 0; i < grid->GetVertexNum(); ++i)
            found = found || grid->GetVertex(i)->Distance(WorldPoint(c.x, c.y, c.z)) < 1e-4f;
        EXPECT_TRUE(found);
    }
}

TEST_F(CommandsTest, ExitWithoutAQuestionInOtherModesAnEmptyWorldOrOnCancel) {
    // An empty world in mode 1, and modes 2 and 3: no dialog (an unscripted
    // one fails the test), nothing written.
    const int before = ObjectCount();
    for (int mode : {1, 2, 3}) {
        if (mode == 2) AddPolygon(MakeGrid(), {V(0, 0), V(1, 0), V(1, 1)});
        m_modeller->m_nMode = mode;
        m_modeller->ShowModeller(true);
        m_modeller->OnFileExit();
        EXPECT_FALSE(m_modeller->IsShown()) << mode;
    }
    m_modeller->m_nMode = 1;
    m_modeller->ShowModeller(true);
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) { PressButton(shown, wxID_CANCEL); });
    m_modeller->OnFileExit();
    EXPECT_FALSE(m_modeller->IsShown());
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(CommandsTest, BackgroundsFromFilesAskOnlyWhenBothSidesChange) {
    ASSERT_NE(m_world->m_backgroundTexturePack, nullptr);
    Tga("a.tga", 256, 256);
    Tga("wide.tga", 512, 256);
    Tga("small.tga", 128, 128);
    STgaFixture whole;
    whole.width = 64;
    whole.height = 64;
    whole.pixels = PatternPixels(64, 64, 3);
    ASSERT_TRUE(m_files.Write("cut.tga", whole.Bytes().substr(0, 100)));
    C2DPolygonsGrid* grid = MakeGrid();
    AddPolygon(grid, {V(1, 1), V(2, 1), V(2, 2)});
    MessageBoxScript boxes;

    InsertFromFile("a.tga");
    EXPECT_EQ(m_engine->m_backgroundWidth, 256);
    EXPECT_EQ(m_engine->m_backgroundHeight, 256);
    ASSERT_NE(Background(), nullptr);
    EXPECT_STREQ(Background()->GetName(), "a.tga");

    InsertFromFile("wide.tga");  // only the width differs: no question
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(m_engine->m_backgroundWidth, 512);
    EXPECT_EQ(m_world->m_backgroundTexturePack->GetTextureNum(), 1);

    boxes.Answer(win32::IDOK);
    InsertFromFile("small.tga");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Would you like to auto scale all vertexes, according to new size of texture");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Question");
    EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OKCANCEL);
    EXPECT_FLOAT_EQ(grid->m_vertices[1].x, 2.0f * 128.0f / 512.0f);
    EXPECT_FLOAT_EQ(grid->m_vertices[1].y, 1.0f * 128.0f / 256.0f);
    EXPECT_EQ(m_engine->m_backgroundWidth, 128);
    EXPECT_EQ(m_engine->m_backgroundHeight, 128);

    // A truncated file keeps the background and its size.
    InsertFromFile("cut.tga");
    EXPECT_EQ(m_engine->m_backgroundWidth, 128);
    ASSERT_NE(Background(), nullptr);
    EXPECT_STREQ(Background()->GetName(), "small.tga");
    EXPECT_EQ(m_world->m_backgroundTexturePack->GetTextureNum(), 1);
}

TEST_F(CommandsTest, TheScaleQuestionCancelledKeepsTheVertices) {
    Tga("a.tga", 256, 256);
    Tga("small.tga", 128, 64);
    C2DPolygonsGrid* grid = MakeGrid();
    AddPolygon(grid, {V(1, 1), V(2, 1), V(2, 2)});
    InsertFromFile("a.tga");
    MessageBoxScript boxes;
    boxes.Answer(win32::IDCANCEL);
    InsertFromFile("small.tga");
    EXPECT_FLOAT_EQ(grid->m_vertices[1].x, 2.0f);
    EXPECT_EQ(m_engine->m_backgroundWidth, 128);
    EXPECT_EQ(m_engine->m_backgroundHeight, 64);
}

TEST_F(CommandsTest, TheTextureManagersCurrentTextureBecomesTheBackground) {
    CWorld* world3D = m_doc->m_pEngine->world;
    CTexturePack* pack = world3D->CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    CTexture* rock = AddRaw(*pack, "rock.tga", 32, 16, 32);
    CDlgTextureManager& manager = *m_frame->m_pTextureManager;
    manager.SetDocument(m_doc);
    manager.SelectTexture(rock);
    ASSERT_EQ(manager.GetSelTexxture(), rock);
    m_modeller->OnUvBackgroundGetcurrentfromtexturemanager();
    ASSERT_NE(Background(), nullptr);
    EXPECT_EQ(Background()->m_width, 32u);
    EXPECT_EQ(m_engine->m_backgroundWidth, 32);
    EXPECT_EQ(m_engine->m_backgroundHeight, 16);

    // Without a current texture nothing changes.
    manager.SelectTexture(nullptr);
    m_modeller->OnUvBackgroundGetcurrentfromtexturemanager();
    EXPECT_NE(Background(), nullptr);
    EXPECT_EQ(m_engine->m_backgroundWidth, 32);
}

TEST_F(CommandsTest, ApplyCurTextureWithoutACurrentTextureShowsItsBox) {
    AddPolygon(MakeGrid(), {V(0, 0), V(1, 0), V(1, 1)})->m_selected = 1;
    m_frame->m_pTextureManager->SetDocument(m_doc);
    m_frame->m_pTextureManager->SelectTexture(nullptr);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    m_modeller->OnSubmenu1Applycurtexture();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "There are no current texture. Please select any texture in Texture manager");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
}

TEST_F(CommandsTest, GridOptionsWriteCameraSixWithItsRotation) {
    m_camera->gridStep = 10.0f;
    m_camera->subgridStep = 2.0f;
    m_camera->SetRotationAngle(30.7f);
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        auto* dialog = dynamic_cast<CDlgGridOptions*>(&shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->m_fAngle, 30.0f);  // truncated to whole degrees
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_GRID_STEP))->SetValue("5");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_SUBGRID_STEP))->SetValue("1");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_ANGLE))->SetValue("90");
        PressButton(shown, wxID_OK);
    });
    m_modeller->OnOptionsGrid();
    EXPECT_FLOAT_EQ(m_camera->gridStep, 5.0f);
    EXPECT_FLOAT_EQ(m_camera->subgridStep, 1.0f);
    EXPECT_FLOAT_EQ(m_camera->GetRotationAngle(), 90.0f);
    EXPECT_NEAR(m_camera->rotationCos, 0.0f, 1e-6f);
    EXPECT_NEAR(m_camera->rotationSin, 1.0f, 1e-6f);

    driver.RunInNextModal([&](wxDialog& shown) { PressButton(shown, wxID_CANCEL); });
    m_modeller->OnOptionsGrid();
    EXPECT_FLOAT_EQ(m_camera->gridStep, 5.0f);
}

TEST_F(CommandsTest, TheExpressionPromptKeepsOrReplacesTheText) {
    EXPECT_EQ(m_modeller->m_strMountainExpression, "1*r + 1.5*g + 2*b");
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        auto* prompt = dynamic_cast<CDlgString*>(&shown);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->m_strPrompt, "(r-Red, g-Green and b-Blue)");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->SetValue("2*g");
        PressButton(shown, wxID_CANCEL);
    });
    m_modeller->OnUvMountainExpression();
    EXPECT_EQ(m_modeller->m_strMountainExpression, "1*r + 1.5*g + 2*b");
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->GetValue(),
                  "1*r + 1.5*g + 2*b");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->SetValue("2*g");
        PressButton(shown, wxID_OK);
    });
    m_modeller->OnUvMountainExpression();
    EXPECT_EQ(m_modeller->m_strMountainExpression, "2*g");
}

TEST_F(CommandsTest, GridOptionsFieldsAndTrackbarsFollowTheirRules) {
    CDlgGridOptions dialog(m_modeller);
    dialog.m_fGridStep = 3.0f;
    dialog.m_fSubgridStep = 1.0f;
    dialog.m_fAngle = 90.0f;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        auto* field = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_GRID_STEP));
        struct Case {
            const char* typed;
            const char* shown;
            float value;
        };
        for (const Case& c : {Case{"2.5", "3.00", 3.0f}, Case{"12", "10.00", 10.0f}, Case{"-4", "0.00", 0.0f},
                              Case{"abc", "0.00", 0.0f}, Case{"7", "7.00", 7.0f}}) {
            field->SetValue(c.typed);
            dialog.OnFieldKillFocus(CDlgGridOptions::IDC_GRID_STEP);
            EXPECT_EQ(field->GetValue(), c.shown) << c.typed;
            EXPECT_FLOAT_EQ(dialog.m_fGridStep, c.value) << c.typed;
        }
        auto* slider = dynamic_cast<wxSlider*>(shown.FindWindow(CDlgGridOptions::IDC_GRID_STEP_SLIDER));
        EXPECT_EQ(slider->GetValue(), 70);
        EXPECT_EQ(dynamic_cast<wxSlider*>(shown.FindWindow(CDlgGridOptions::IDC_ANGLE_SLIDER))->GetValue(), 50);
        slider->SetValue(100);
        dialog.OnSliderScroll();
        EXPECT_NEAR(dialog.m_fGridStep, 10.0f, 1e-4f);
        EXPECT_NEAR(dialog.m_fAngle, 90.0f, 1e-3f);  // angle 90 -> position 50 -> 90
        PressButton(shown, wxID_CANCEL);
    });
    dialog.DoModal();
}

}  // namespace
