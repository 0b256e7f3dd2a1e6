/*
 * Tests the modeller's floating palettes (divider, extrude, texturer and the editor palette that
 * opens two of them) together with the engine's editor tool that does their work. The usual path
 * is to import a 3D quad, select polygons, press a "define" button to take the selection as a set,
 * run the operation, and then apply or cancel it. Until then the operation is pending in the tool,
 * and hiding a palette settles it: a division is kept, an extrusion is taken back. Many checks
 * clear the document's modified flag first, so that a later change of it can be tied to one step.
 */
#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/2DModeller/CDlg2DPolygonEditorTools.h"
#include "WJEdit2/2DModeller/CDlgPolygonDivider.h"
#include "WJEdit2/2DModeller/CDlgPolygonExtrude.h"
#include "WJEdit2/2DModeller/CDlgTexturer.h"
#include "WJEdit2/2DModeller/PaletteTool.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/Engine/CEngine.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/ModalDriver.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/MessageBox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds an imported source polygon and a clip polygon in one 2D grid. ImportWithClip() fills the
// first three pointers; m_divider is set by the test that wants it.
class PalettesTest : public ModellerTest {
protected:
    // The palettes change the 3D world the ground quad is imported from and
    // sent back to, and every shown view draws such a change at once.
    PalettesTest() { ExpectWorldOfObjectsViews(m_fake); }

    // Both accessors look the object up anew at each call. Tool() goes through the document's
    // engine, Editor() through the window, so Editor() still works after the document is taken
    // away.
    CDlg2DPolygonEditorTools& Editor() { return *m_modeller->GetPolygonEditorTools(); }
    C2DPolygonEditorTool& Tool() { return *m_engine->GetEditorTool(); }

    // A 4 x 4 quad of the 3D world imported as the source, and a clip
    // triangle across it in the same 2D grid.
    void ImportWithClip() {
        // The import makes its shape object and grid current, which is how the grid is found on
        // the next line.
        ImportGroundQuad(4.0f);
        m_grid = m_world->m_currentPolygonsGrid;
        ASSERT_NE(m_grid, nullptr);
        m_source = m_grid->Get2DPolygon(0);
        // Vertices 0 and 2 are opposite corners of the quad, so their midpoint is its centre
        // wherever the import placed it. With a centre of (20, 30) the clip triangle would be (10,
        // 20), (30, 20), (20, 40).
        C2DVertex* v = m_source->GetVertex(0);
        C2DVertex* w = m_source->GetVertex(2);
        const float cx = (v->x + w->x) * 0.5f;
        const float cy = (v->y + w->y) * 0.5f;
        m_clip = AddPolygon(m_grid, {V(cx - 10, cy - 10), V(cx + 10, cy - 10), V(cx, cy + 10)});
        ASSERT_NE(m_clip, nullptr);
    }
    // A "define" button takes whatever is selected at that moment, so the selection is switched
    // between the two presses. m_divider must be set before this is called, and both polygons end
    // up unselected.
    void DefineSets() {
        m_source->m_selected = 1;
        m_clip->m_selected = 0;
        m_divider->OnButton(CDlgPolygonDivider::IDC_DEFINE_SRC);
        m_source->m_selected = 0;
        m_clip->m_selected = 1;
        m_divider->OnButton(CDlgPolygonDivider::IDC_DEFINE_CLIP);
        m_clip->m_selected = 0;
    }

    C2DPolygonsGrid* m_grid = nullptr;
    C2DPolygon* m_source = nullptr;
    C2DPolygon* m_clip = nullptr;
    // The window's own divider or the editor's; they are two separate palettes, so a test has to
    // pick one.
    CDlgPolygonDivider* m_divider = nullptr;
};

TEST_F(PalettesTest, TheEditorPaletteShowsOneOfItsPalettesAtATime) {
    using E = CDlg2DPolygonEditorTools;
    // The drawing tool is pressed first so that opening a palette can be seen to release it.
    Tools().OnButton(CDlg2DToolsPanel::IDC_RECTANGLE);
    Editor().OnButton(E::IDC_DIVIDE);
    EXPECT_TRUE(Editor().GetDivider()->IsShown());
    EXPECT_EQ(Editor().m_nDivideState, 1);
    EXPECT_FALSE(Tools().IsPressed(CDlg2DToolsPanel::IDC_RECTANGLE));
    Editor().OnButton(E::IDC_DIVIDE);
    EXPECT_FALSE(Editor().GetDivider()->IsShown());
    EXPECT_EQ(Editor().m_nDivideState, 0);

    Editor().OnButton(E::IDC_DIVIDE);
    Editor().OnButton(E::IDC_EXTRUDE);
    EXPECT_FALSE(Editor().GetDivider()->IsShown());
    EXPECT_TRUE(Editor().GetExtrude()->IsShown());
    // Opening the extrude palette resets the divide button's state too, though that button was not
    // pressed again.
    EXPECT_EQ(Editor().m_nDivideState, 0);
    EXPECT_EQ(Editor().m_nExtrudeState, 1);
    // The window's own divider is another palette.
    EXPECT_NE(Editor().GetDivider(), m_modeller->GetPolygonDivider());
    Editor().OnButton(E::IDC_EXTRUDE);
    EXPECT_FALSE(Editor().GetExtrude()->IsShown());
}

TEST_F(PalettesTest, DivideThenCancelOrApplyAndShowingAppliesAPendingDivision) {
    ImportWithClip();
    m_divider = m_modeller->GetPolygonDivider();
    m_modeller->OnToolsPolygondivider();
    EXPECT_TRUE(m_divider->IsShown());
    // State 2 goes with nothing to apply, and 0 with a pending operation that can be applied or
    // cancelled.
    EXPECT_EQ(m_divider->m_nApplyState, 2);
    DefineSets();
    // Importing and defining may have marked the document, so the flag is cleared to tie the check
    // below to the division.
    m_doc->Modify(false);
    m_divider->OnButton(CDlgPolygonDivider::IDC_DIVIDE);
    ASSERT_TRUE(Tool().IsDivisionPending());
    EXPECT_EQ(m_divider->m_nApplyState, 0);
    EXPECT_EQ(m_divider->m_nCancelState, 0);
    EXPECT_TRUE(m_doc->IsModified());
    const int pieces = m_grid->Get2DPolygonNum();
    // The grid held two polygons, the source and the clip, so more than two means that the source
    // was cut into pieces.
    EXPECT_GT(pieces, 2);
    m_divider->OnButton(palette::kCancel);
    EXPECT_FALSE(Tool().IsDivisionPending());
    EXPECT_FALSE(m_divider->IsShown());
    EXPECT_EQ(m_divider->m_nApplyState, 2);
    EXPECT_EQ(m_grid->Get2DPolygonNum(), 2);  // the source and the clip again

    // Divide again, then hiding the palette keeps the division (as apply):
    // the clip outline goes.
    m_modeller->OnToolsPolygondivider();
    // The cancel ended the first round, so both sets are defined again before dividing.
    DefineSets();
    m_divider->OnButton(CDlgPolygonDivider::IDC_DIVIDE);
    ASSERT_TRUE(Tool().IsDivisionPending());
    m_divider->Show(false);
    EXPECT_FALSE(Tool().IsDivisionPending());
    // The clip is no longer in the grid, so m_clip serves here as a value to look for and must not
    // be followed.
    EXPECT_EQ(m_grid->Contains2DPolygon(m_clip), nullptr);
    EXPECT_EQ(m_divider->m_nApplyState, 2);
}

TEST_F(PalettesTest, TogglingTheDividerWithNothingPendingDeletesNothing) {
    ImportWithClip();
    const int polygons = m_grid->Get2DPolygonNum();
    // The first press shows the editor's divider and the second hides it. Hiding applies a pending
    // division, which removes the clip outline; with none pending the clip has to stay.
    Editor().OnButton(CDlg2DPolygonEditorTools::IDC_DIVIDE);
    Editor().OnButton(CDlg2DPolygonEditorTools::IDC_DIVIDE);
    m_modeller->OnToolsPolygondivider();
    // The same check for the window's own divider, this time hidden by its close box.
    m_modeller->GetPolygonDivider()->Close();
    EXPECT_EQ(m_grid->Get2DPolygonNum(), polygons);
    EXPECT_NE(m_grid->Contains2DPolygon(m_clip), nullptr);
}

TEST_F(PalettesTest, WithoutTheToolTheButtonsDoNothing) {
    // Without a document the palettes have no engine and so no editor tool, but their windows are
    // still there and can be pressed.
    m_modeller->SetDocument(nullptr);
    CDlgPolygonExtrude& extrude = *Editor().GetExtrude();
    extrude.OnButton(CDlgPolygonExtrude::IDC_EXTRUDE);
    // Mode 1 is the idle palette; mode 2, seen in the next test, means that an extrusion is
    // pending.
    EXPECT_EQ(extrude.m_nMode, 1);
    EXPECT_EQ(extrude.m_nApplyState, 2);
    m_modeller->GetPolygonDivider()->OnButton(CDlgPolygonDivider::IDC_DIVIDE);
    EXPECT_EQ(m_modeller->GetPolygonDivider()->m_nApplyState, 2);
    m_modeller->GetTexturer()->OnButton(CDlgTexturer::IDC_TEXTURING);
    EXPECT_EQ(m_modeller->GetTexturer()->m_nApplyState, 2);
}

TEST_F(PalettesTest, ExtrudeFieldsTrackbarsAndCheckBoxes) {
    ImportWithClip();
    CDlgPolygonExtrude& extrude = *Editor().GetExtrude();
    Editor().OnButton(CDlg2DPolygonEditorTools::IDC_EXTRUDE);
    EXPECT_FALSE(extrude.FindWindow(CDlgPolygonExtrude::IDC_DEPTH)->IsEnabled());
    // The same switch of selection as in DefineSets(), written out because that helper presses the
    // divider's buttons.
    m_source->m_selected = 1;
    extrude.OnButton(CDlgPolygonExtrude::IDC_DEFINE_SRC);
    m_source->m_selected = 0;
    m_clip->m_selected = 1;
    extrude.OnButton(CDlgPolygonExtrude::IDC_DEFINE_CONTOUR);
    extrude.OnButton(CDlgPolygonExtrude::IDC_EXTRUDE);
    EXPECT_EQ(extrude.m_nMode, 2);
    EXPECT_TRUE(Tool().IsExtrusionPending());
    // The fields are enabled while an extrusion is pending, since a change in them acts on it.
    EXPECT_TRUE(extrude.FindWindow(CDlgPolygonExtrude::IDC_DEPTH)->IsEnabled());

    auto* depth = dynamic_cast<wxTextCtrl*>(extrude.FindWindow(CDlgPolygonExtrude::IDC_DEPTH));
    auto* segments = dynamic_cast<wxTextCtrl*>(extrude.FindWindow(CDlgPolygonExtrude::IDC_SIDE_SEGMENTS));
    struct Field {
        wxTextCtrl* field;
        const char* typed;
        const char* shown;
    };
    // The rows run in order and build on each other. A depth of -20 is raised to -10, and "x" is
    // no number, so -10 stays. 35.5 is taken, though the slider ends at 10. Segments of 0 become
    // 1, and 2.5 is refused, so that 1 stays (cutting it off would give 2).
    for (const Field& f : {Field{depth, "-20", "-10.0000"}, Field{depth, "x", "-10.0000"},
                           Field{depth, "35.5", "35.5000"}, Field{segments, "0", "1"},
                           Field{segments, "2.5", "1"}, Field{segments, "40", "40"}}) {
        f.field->SetValue(f.typed);
        if (f.field == depth) extrude.OnDepthKillFocus();
        else extrude.OnSideSegmentsKillFocus();
        EXPECT_EQ(f.field->GetValue(), f.shown) << f.typed;
    }
    // The last accepted values must have reached the tool as well as the fields.
    EXPECT_FLOAT_EQ(Tool().m_depth, 35.5f);
    EXPECT_EQ(Tool().m_sideSegments, 40);

    auto* depthSlider = dynamic_cast<wxSlider*>(extrude.FindWindow(CDlgPolygonExtrude::IDC_DEPTH_SLIDER));
    auto* segmentSlider = dynamic_cast<wxSlider*>(extrude.FindWindow(CDlgPolygonExtrude::IDC_SIDE_SEGMENTS_SLIDER));
    // Both values are expected in each row, to show that moving one slider leaves the other value
    // alone.
    struct Slide {
        wxSlider* slider;
        int position;
        float depth;
        int segments;
    };
    // Depth is 0 at position 50 and 10 at position 100, a step of 0.2 per position. Segments run
    // from 1 at position 0 to 10 at position 100. The typed 40 survives the first two rows,
    // because the segment slider has not moved yet.
    for (const Slide& s : {Slide{depthSlider, 50, 0.0f, 40}, Slide{depthSlider, 100, 10.0f, 40},
                           Slide{segmentSlider, 100, 10.0f, 10}, Slide{segmentSlider, 0, 10.0f, 1}}) {
        s.slider->SetValue(s.position);
        // Setting a slider from code sends no scroll event, so the handler is called with the
        // slider's ID.
        extrude.OnSliderScroll(s.slider->GetId());
        EXPECT_NEAR(extrude.m_fDepth, s.depth, 1e-5f) << s.position;
        EXPECT_EQ(extrude.m_nSideSegments, s.segments) << s.position;
        EXPECT_NEAR(Tool().m_depth, s.depth, 1e-5f);
    }

    // The check boxes take effect and run the extrusion again.
    auto* contour = dynamic_cast<wxCheckBox*>(extrude.FindWindow(CDlgPolygonExtrude::IDC_CONTOUR_POLYGONS));
    EXPECT_TRUE(contour->GetValue());
    contour->SetValue(false);
    // Ticking from code sends no event either. The handler has to copy the box into the palette's
    // member and on into the tool.
    extrude.OnCheck(CDlgPolygonExtrude::IDC_CONTOUR_POLYGONS);
    EXPECT_EQ(extrude.m_nCreateContourPolygons, 0);
    EXPECT_EQ(Tool().m_createContourPolygons, 0);
    auto* sides = dynamic_cast<wxCheckBox*>(extrude.FindWindow(CDlgPolygonExtrude::IDC_SIDE_POLYGONS));
    sides->SetValue(false);
    extrude.OnCheck(CDlgPolygonExtrude::IDC_SIDE_POLYGONS);
    EXPECT_EQ(Tool().m_createSidePolygons, 0);

    extrude.OnButton(palette::kCancel);
    EXPECT_EQ(extrude.m_nMode, 1);
    EXPECT_FALSE(Tool().IsExtrusionPending());
    EXPECT_FALSE(extrude.FindWindow(CDlgPolygonExtrude::IDC_DEPTH)->IsEnabled());
}

TEST_F(PalettesTest, SwitchingOrClosingThePaletteCancelsAPendingExtrusion) {
    ImportWithClip();
    CDlgPolygonExtrude& extrude = *Editor().GetExtrude();
    // Walks objects, patches, grids and polygons of the 3D world and returns the number of
    // polygons and how many are hidden. Patches without a polygon grid are skipped. Comparing both
    // numbers catches added polygons as well as a source left hidden.
    auto polygons3D = [&] {
        int count = 0;
        int hidden = 0;
        for (CWJObject* o = m_doc->m_pEngine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode())
            for (int p = 0; p < o->GetPatchNum(); ++p)
                if (const CPolygonsGrid* g = o->GetPatch(p)->GetPolygonsGrid())
                    for (int i = 0; i < g->GetPolygonNum(); ++i, ++count) hidden += g->GetPolygon(i)->m_hidden;
        return std::pair{count, hidden};
    };
    const auto before = polygons3D();
    const int polygons2D = m_world->Count2DPolygons();
    // Three ways to leave the palette, which must all end in the same state.
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"the extrude button again", [&] { Editor().OnButton(CDlg2DPolygonEditorTools::IDC_EXTRUDE); }},
        {"the divide button", [&] { Editor().OnButton(CDlg2DPolygonEditorTools::IDC_DIVIDE); }},
        {"the palette's close box", [&] { extrude.Close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The button toggles, so it is pressed just when the palette is hidden. After the second
        // case the divider is open, and this press replaces it.
        if (!extrude.IsShown()) Editor().OnButton(CDlg2DPolygonEditorTools::IDC_EXTRUDE);
        ASSERT_TRUE(extrude.IsShown());
        m_source->m_selected = 1;
        extrude.OnButton(CDlgPolygonExtrude::IDC_DEFINE_SRC);
        m_source->m_selected = 0;
        m_clip->m_selected = 1;
        extrude.OnButton(CDlgPolygonExtrude::IDC_DEFINE_CONTOUR);
        // The clip is unselected again so that the next round's source set does not include it.
        m_clip->m_selected = 0;
        extrude.OnButton(CDlgPolygonExtrude::IDC_EXTRUDE);
        ASSERT_TRUE(Tool().IsExtrusionPending());
        // Makes sure that the extrusion did change the 3D world; otherwise the comparison after
        // the cancel would prove nothing.
        ASSERT_NE(polygons3D(), before);
        m_doc->Modify(false);

        c.act();
        EXPECT_FALSE(extrude.IsShown());
        EXPECT_FALSE(Tool().IsExtrusionPending());
        EXPECT_EQ(extrude.m_nMode, 1);
        EXPECT_EQ(extrude.m_nApplyState, 2);
        EXPECT_EQ(polygons3D(), before);
        EXPECT_EQ(m_world->Count2DPolygons(), polygons2D);
        EXPECT_EQ(m_source->m_hidden, 0);
        EXPECT_TRUE(m_doc->IsModified());  // the views show the world back
    }
}

TEST_F(PalettesTest, AnExtrusionOfSplineSurfacePolygonsIsRefusedAndLeavesThePaletteIdle) {
    // The imported quad's grid becomes an ordered grid, as a spline
    // surface's is.
    ImportWithClip();
    CWorld* world3D = m_doc->m_pEngine->world;
    // The 2D polygon stores the ID of the 3D polygon it came from. The ID is put together from its
    // words and split into low and high parts for the lookup, which leads to the 3D grid.
    const std::uint64_t id = IdOfWords(m_source->m_3DPolygonID);
    CPolygonsGrid* grid3D = world3D->FindPolygonsGridByPolygonID(IdLow(id), IdHigh(id));
    ASSERT_NE(grid3D, nullptr);
    // The kind is changed after the import, so the import itself still worked on an ordinary grid.
    grid3D->m_kind = CPolygonsGrid::kOrdered;
    CDlgPolygonExtrude& extrude = *Editor().GetExtrude();
    Editor().OnButton(CDlg2DPolygonEditorTools::IDC_EXTRUDE);
    m_source->m_selected = 1;
    extrude.OnButton(CDlgPolygonExtrude::IDC_DEFINE_SRC);
    m_source->m_selected = 0;
    m_clip->m_selected = 1;
    extrude.OnButton(CDlgPolygonExtrude::IDC_DEFINE_CONTOUR);
    // The count is taken just before the press, so equal counts below show that the refusal added
    // and removed nothing.
    const int polygons = grid3D->GetPolygonNum();
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    extrude.OnButton(CDlgPolygonExtrude::IDC_EXTRUDE);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Polygon Extrude");
    EXPECT_FALSE(Tool().IsExtrusionPending());
    EXPECT_EQ(grid3D->GetPolygonNum(), polygons);
    EXPECT_EQ(m_source->m_hidden, 0);
    EXPECT_EQ(extrude.m_nMode, 1);
    EXPECT_EQ(extrude.m_nApplyState, 2);
    // Apply and Cancel are both off, as there is no extrusion to act on.
    EXPECT_EQ(extrude.m_nCancelState, 2);
}

// "Divide" or "Extrude" with only the sources defined says the outlines
// are missing; Apply and Cancel stay off, behind the message too, with
// nothing to apply.
TEST_F(PalettesTest, DivideOrExtrudeWithOnlyTheSourcesSaysWhatIsMissingAndKeepsApplyOff) {
    ImportWithClip();
    CDlgPolygonDivider& divider = *Editor().GetDivider();
    CDlgPolygonExtrude& extrude = *Editor().GetExtrude();
    // One row per palette: its message caption, the editor button that opens it, its window, a way
    // to press its buttons, and the button name the message must contain.
    const struct {
        const char* palette;
        int toggle;
        wxWindow* window;
        std::function<void(int)> press;
        const char* names;  // the button the message names
    } cases[] = {
        {"Polygon Divider", CDlg2DPolygonEditorTools::IDC_DIVIDE, &divider,
         [&](int id) { divider.OnButton(id); }, "Define Clip Polys"},
        {"Polygon Extrude", CDlg2DPolygonEditorTools::IDC_EXTRUDE, &extrude,
         [&](int id) { extrude.OnButton(id); }, "Define Contour Polys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.palette);
        Editor().OnButton(c.toggle);
        ASSERT_TRUE(c.window->IsShown());
        m_source->m_selected = 1;
        c.press(CDlgPolygonDivider::IDC_DEFINE_SRC);
        m_source->m_selected = 0;
        // Cleared here so that the check at the end of the round shows that the refused press left
        // the document unmodified.
        m_doc->Modify(false);
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        // Starts as true so that the test fails if the callback below is never run.
        bool applyOnBehindTheBox = true;
        // Reads the Apply button while the message is still up. Checking just afterwards would
        // miss a button that was on for that time and then switched off.
        boxes.WhileShown([&] { applyOnBehindTheBox = c.window->FindWindow(palette::kApply)->IsEnabled(); });
        c.press(c.toggle == CDlg2DPolygonEditorTools::IDC_DIVIDE ? static_cast<int>(CDlgPolygonDivider::IDC_DIVIDE)
                                                                 : static_cast<int>(CDlgPolygonExtrude::IDC_EXTRUDE));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, c.palette);
        // Looks for the button's name alone, so the rest of the message can be reworded freely.
        EXPECT_NE(boxes.Boxes()[0].text.find(c.names), std::string::npos) << boxes.Boxes()[0].text;
        EXPECT_FALSE(Tool().IsDivisionPending());
        EXPECT_FALSE(Tool().IsExtrusionPending());
        EXPECT_FALSE(applyOnBehindTheBox);
        EXPECT_FALSE(c.window->FindWindow(palette::kApply)->IsEnabled());
        EXPECT_FALSE(c.window->FindWindow(palette::kCancel)->IsEnabled());
        EXPECT_FALSE(m_doc->IsModified());
        // Hides the palette again, so the next round starts with its own palette closed.
        Editor().OnButton(c.toggle);
    }
    EXPECT_FALSE(extrude.FindWindow(CDlgPolygonExtrude::IDC_DEPTH)->IsEnabled());
}

// The palettes go with the modeller: closed by its title-bar box or by
// File > Exit, it hides the palettes it showed (none is left on screen to
// act without it), and Tools > 2D Modeller brings them back with it.
TEST_F(PalettesTest, ThePalettesHideWithTheModellerAndComeBackWithIt) {
    // Sends the menu command straight to the window, so it has been handled when the call returns.
    auto command = [](wxWindow& window, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        window.ProcessWindowEvent(event);
    };
    CDlg2DPolygonEditorTools& editor = Editor();
    // The order matters: shown() lists names in this order and is compared with "opened" as a
    // whole. The divider is in the table but is not opened, to show that a palette hidden before
    // stays hidden.
    const std::vector<std::pair<const char*, wxWindow*>> palettes = {
        {"2D Polygon Editor Tools", &editor},
        {"Polygon Extrude", editor.GetExtrude()},
        {"Texturer", m_modeller->GetTexturer()},
        {"Polygon Divider", m_modeller->GetPolygonDivider()},
    };
    auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& [name, window] : palettes)
            if (window->IsShown()) names.push_back(name);
        return names;
    };
    const std::vector<std::string> opened = {"2D Polygon Editor Tools", "Polygon Extrude", "Texturer"};
    const struct {
        const char* how;
        std::function<void()> close;
    } closes[] = {
        {"the title-bar box", [&] { m_modeller->Close(); }},
        {"File > Exit", [&] { command(*m_modeller, CDlg2DModeller::ID_FILE_EXIT); }},
    };
    auto tools2DModeller = [&] {
        // The event queue takes ownership of the new event. It is handled later by the event loop,
        // which is why the next line pumps until the modeller is shown.
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_TOOLS_2D_MODELLER));
        ASSERT_TRUE(PumpUntil([&] { return m_modeller->IsShown(); }));
    };
    tools2DModeller();
    command(*m_modeller, CDlg2DModeller::ID_TOOLS_POLYGONEDITTOOLS);
    wxCommandEvent extrude(wxEVT_BUTTON, CDlg2DPolygonEditorTools::IDC_EXTRUDE);
    extrude.SetEventObject(editor.FindWindow(CDlg2DPolygonEditorTools::IDC_EXTRUDE));
    // Pressed through the button control, so the route from the control to the palette's handler
    // is tested too.
    editor.FindWindow(CDlg2DPolygonEditorTools::IDC_EXTRUDE)->ProcessWindowEvent(extrude);
    command(*m_modeller, CDlg2DModeller::ID_TOOLS_TEXTURING);
    ASSERT_EQ(shown(), opened);
    // The second round starts from what the first one brought back, so it also shows that
    // restoring can be repeated.
    for (const auto& c : closes) {
        SCOPED_TRACE(c.how);
        c.close();
        EXPECT_FALSE(m_modeller->IsShown());
        EXPECT_TRUE(shown().empty());
        tools2DModeller();
        EXPECT_EQ(shown(), opened);
    }
}

TEST_F(PalettesTest, TexturerFunctionCodes) {
    // Positions 0 to 4 give 1 to 5, position 5 gives 240, and anything outside the list, such as 6
    // or -1 (no selection), falls back to 1.
    EXPECT_EQ((std::vector<int>{CDlgTexturer::FunctionCode(0), CDlgTexturer::FunctionCode(1),
                                CDlgTexturer::FunctionCode(2), CDlgTexturer::FunctionCode(3),
                                CDlgTexturer::FunctionCode(4), CDlgTexturer::FunctionCode(5),
                                CDlgTexturer::FunctionCode(6), CDlgTexturer::FunctionCode(-1)}),
              (std::vector<int>{1, 2, 3, 4, 5, 240, 1, 1}));
    CDlgTexturer& texturer = *m_modeller->GetTexturer();
    auto* index = dynamic_cast<wxChoice*>(texturer.FindWindow(CDlgTexturer::IDC_INDEX));
    auto* function = dynamic_cast<wxChoice*>(texturer.FindWindow(CDlgTexturer::IDC_FUNCTION));
    ASSERT_NE(index, nullptr);
    // The list offers eight entries, more than the layers accepted below, so a refused index can
    // be chosen by hand.
    EXPECT_EQ(index->GetCount(), 8u);
    EXPECT_EQ(index->GetSelection(), 0);
    EXPECT_EQ(function->GetString(5), "Additional");
    EXPECT_EQ(function->GetSelection(), 0);

    // "Texture 5" changes nothing: layer indices above 3 are refused.
    ImportWithClip();
    m_source->m_selected = 1;
    texturer.OnButton(CDlgTexturer::IDC_DEFINE_SRC);
    m_source->m_selected = 0;
    m_clip->m_selected = 1;
    texturer.OnButton(CDlgTexturer::IDC_SELECT_TEXTURES);
    // -1 stands for a missing texture vertex. The same expression is used after the press, so a
    // vertex that appears or vanishes would show unless its u is -1 too.
    const float u = m_source->GetTextureVertex(0, 1) != nullptr ? m_source->GetTextureVertex(0, 1)->u : -1.0f;
    index->SetSelection(5);
    texturer.OnButton(CDlgTexturer::IDC_TEXTURING);
    EXPECT_EQ(texturer.m_nIndex, 5);
    // The palette still goes to its "can be applied" state, although the refused layer changed
    // nothing.
    EXPECT_EQ(texturer.m_nApplyState, 0);
    EXPECT_EQ(m_source->GetTextureVertex(0, 1) != nullptr ? m_source->GetTextureVertex(0, 1)->u : -1.0f, u);
    m_modeller->OnToolsTexturing();
    EXPECT_TRUE(texturer.IsShown());
    // Showing the palette again settles what was pending, so the state goes from 0 back to 2.
    EXPECT_EQ(texturer.m_nApplyState, 2);
    // Apply hides the palette even when there is nothing left to apply.
    texturer.OnButton(palette::kApply);
    EXPECT_FALSE(texturer.IsShown());
}

}  // namespace
