/*
 * Runs the sprite generator dialog on a 3D object with two selected faces and checks the textures
 * it leaves in the object's texture pack. Run() opens the dialog and calls the test's script
 * inside its modal loop, so the script has to end the dialog by pressing OK. Generating reads each
 * view back through the fake driver's Reserved20 slot, whose scripted answer decides whether a
 * texture is written.
 */
#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/2DModeller/CDlgSpriteGenerator.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/button.h>
#include <wx/choice.h>

#include <cmath>
#include <functional>

#include <string>

namespace {

class SpriteGeneratorTest : public ModellerTest {
protected:
    // The read-back succeeds by default; a test that needs a failure sets the answer to 0 before
    // it calls Run().
    SpriteGeneratorTest() {
        m_fake.Expect(&DriverTable::Reserved20, 1);
    }
    void SetUp() override {
        ModellerTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so it is checked here
        // before m_doc is used.
        if (HasFatalFailure()) return;
        // A box's front and top faces, selected.
        m_object = AddGridObject(*m_doc->m_pEngine->world,
                                 {{WorldPoint(0, 0, 0), WorldPoint(0, 1, 0), WorldPoint(1, 1, 0), WorldPoint(1, 0, 0)},
                                  GroundQuad(0, 0)});
        MainGrid(m_object)->GetPolygon(0)->SetSelected(1);
        MainGrid(m_object)->GetPolygon(1)->SetSelected(1);
        m_object->UpdateSelectionFlag();
    }
    // Runs the dialog; the script runs inside it and ends it.
    void Run(const std::function<void(CDlgSpriteGenerator&)>& script) {
        // The document and the object are set before DoModal, because the script runs during that
        // call. Capturing by reference is enough for the same reason.
        CDlgSpriteGenerator dialog(m_frame);
        dialog.SetDocument(m_doc);
        dialog.SetObject(m_object);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog&) { script(dialog); });
        dialog.DoModal();
        // Nothing pending means that the script did run.
        EXPECT_EQ(driver.Pending(), 0u);
    }
    static void Press(CDlgSpriteGenerator& dialog, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->ProcessWindowEvent(press);
    }
    // An object without a texture pack gives an empty list, the same as an empty pack.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        CTexturePack* pack = m_object->GetTexturePack();
        for (int i = 0; pack != nullptr && i < pack->GetTextureNum(); ++i) out.push_back(pack->GetTexture(i)->GetName());
        return out;
    }

    CWJObject* m_object = nullptr;
};

TEST_F(SpriteGeneratorTest, GeneratingWritesSixSpritesAndAgainReplacesThem) {
    const std::vector<std::string> expected{"front", "right", "back", "left", "top", "bot"};
    Run([&](CDlgSpriteGenerator& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Sprite Generator");
        Press(dialog, CDlgSpriteGenerator::IDC_AUTOGENERATE);
        EXPECT_EQ(Names(), expected);
        // The second run must give the same six names in the same order, not twelve.
        Press(dialog, CDlgSpriteGenerator::IDC_AUTOGENERATE);
        EXPECT_EQ(Names(), expected);
        Press(dialog, CDlgSpriteGenerator::IDC_OK);  // no box: all six read back
    });
    // The dialog is gone by now; the textures are read from the object's own pack.
    CTexturePack* pack = m_object->GetTexturePack();
    ASSERT_NE(pack, nullptr);
    for (int i = 0; i < pack->GetTextureNum(); ++i) {
        CTexture* texture = pack->GetTexture(i);
        EXPECT_EQ(texture->m_width, 128u);
        EXPECT_EQ(texture->m_height, 128u);
        EXPECT_EQ(texture->m_bitsPerPixel, 32);
        EXPECT_EQ(texture->m_format, CTexture::kRaw);
        ASSERT_NE(texture->m_pixels, nullptr);
        EXPECT_EQ(texture->m_pixels[0], 0);
    }
    // The read-back is asked as (0, 0, 128) once per view and run.
    const auto reads = m_fake.CallsOf(&DriverTable::Reserved20);
    // Six views times two runs make 12 calls.
    ASSERT_EQ(reads.size(), 12u);
    EXPECT_EQ(reads[0].Int(2), 128);
}

TEST_F(SpriteGeneratorTest, AReadBackAnswering0WritesNothingAndOkWarns) {
    m_fake.Expect(&DriverTable::Reserved20, 0);
    LogCapture log;
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Run([&](CDlgSpriteGenerator& dialog) {
        Press(dialog, CDlgSpriteGenerator::IDC_AUTOGENERATE);
        EXPECT_TRUE(Names().empty());
        Press(dialog, CDlgSpriteGenerator::IDC_OK);
    });
    EXPECT_TRUE(log.Has("Error: CDlgSpriteGenerator::OnButtonAutogenerate()"));
    // One call instead of six: generating stops at the first view whose read-back fails.
    EXPECT_EQ(m_fake.CallsOf(&DriverTable::Reserved20).size(), 1u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Not all sprites generated");
}

TEST_F(SpriteGeneratorTest, ChoosingAViewAppendsItsEmptyTextureAndTheFitSpansTheRectangle) {
    Run([&](CDlgSpriteGenerator& dialog) {
        auto* list = dynamic_cast<wxChoice*>(dialog.FindWindow(CDlgSpriteGenerator::IDC_VIEW));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSelection(), 0);
        list->SetSelection(1);
        // Selecting from code sends no event, so the handler is called directly. Index 1 is
        // "right", the second of the six view names.
        dialog.OnSelchangeComboCamera();
        EXPECT_EQ(Names(), (std::vector<std::string>{"right"}));
        // A known rectangle in the second engine's world, fitted at the next paint.
        C2DWorld* world = m_doc->m_pSecond2DMEngine->m_2DWorld;
        // The world is emptied first so that the known rectangle alone decides the fit.
        world->DeleteAll2DShapeObjects();
        C2DShapeObject* shape = world->CreateNew2DShapeObject();
        AddPolygon(shape->CreateNew2DPolyognsGrid(), {V(-3, 1), V(5, 1), V(5, 3), V(-3, 3)});
        dialog.m_nFit = 1;
        dialog.Paint();
        CSpaceVertex low;
        low.Set(-3, 1, 0);
        CSpaceVertex high;
        high.Set(5, 3, 0);
        float a[2];
        float b[2];
        dialog.Camera().ProjectOrthoToPair(&low, a);
        dialog.Camera().ProjectOrthoToPair(&high, b);
        // The rectangle is 8 wide and 2 high, and both sides must span 121.6 pixels, which is 95 %
        // of 128. That is 15.2 pixels per unit across and 60.8 up, so the axes are scaled
        // separately. The absolute value leaves the direction of an axis open.
        EXPECT_NEAR(std::fabs(b[0] - a[0]), 121.6f, 1e-3f);
        EXPECT_NEAR(std::fabs(b[1] - a[1]), 121.6f, 1e-3f);
        // The middle of the rectangle, (1, 2), lands in the middle of the 128 pixel picture.
        EXPECT_NEAR((a[0] + b[0]) * 0.5f, 64.0f, 1e-3f);
        EXPECT_NEAR((a[1] + b[1]) * 0.5f, 64.0f, 1e-3f);
        MessageBoxScript boxes;
        // One view of six exists, so OK warns and the box needs an answer.
        boxes.Answer(win32::IDOK);
        Press(dialog, CDlgSpriteGenerator::IDC_OK);
    });
}

}  // namespace
