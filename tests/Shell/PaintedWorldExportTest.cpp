// A world painted with the Texture Brush, exported on the built driver: the
// export right after the strokes is the same, byte for byte, as the export
// after World > Update All Textures Pointers and after a save, close and
// reopen. A painted layer counts in the polygons' records from the stroke on.
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/ExportingWorldFixture.h"
#include "tests/Shell/ToolPanelPresses.h"
#include "tests/support/TempDir.h"

#include <wx/listbox.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Brush = CDlgAdditionalEditTextureBrush;

// With the program's application object, whose idle pass makes the Tools
// Panel's pages and hands the panels the document.
class PaintedWorldExportTest : public AppIdleFrame<ExportingWorldTest> {
protected:
    static constexpr int kAdditionalEditPage = 6;
    static constexpr int kTextureBrushButton = 1052;
    // The Tools Panel's tab clicked with the pointer, where the tab control
    // says it is.
    void ClickTab(int tab) {
        CToolsPanelTabCtrl* tabs = m_frame->GetToolsPanelTab();
        if (tabs->GetCurrentTab() == tab) return;
        wxPoint at(-1, -1);
        for (int y = 2; y < 60 && at.x < 0; y += 4)
            for (int x = 2; x < tabs->GetSize().x && at.x < 0; x += 4)
                if (tabs->HitTest(wxPoint(x, y)) == tab) at = wxPoint(x + 4, y + 2);
        ASSERT_GE(at.x, 0) << "tab " << tab;
        m_input.MouseMove(tabs->ClientToScreen(at));
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == tabs->ClientToScreen(at); }));
        m_input.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return tabs->GetCurrentTab() == tab; })) << "tab " << tab;
    }
    // Additional Edit > Texture Brush, Start, the material chosen by its
    // name in the list, a stroke dragged with the pointer across the 3D view
    // from a share of its width, and Apply.
    void PaintStroke(const char* material, double fromShare) {
        ClickTab(kAdditionalEditPage);
        if (HasFatalFailure()) return;
        PressPageButton(*m_frame, kAdditionalEditPage, kTextureBrushButton);
        Brush* brush = dynamic_cast<Brush*>(ToolPanelOf(*m_frame, 40));
        ASSERT_NE(brush, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return brush->IsShownOnScreen(); }));
        PressPanel(brush, Brush::kStart);
        ASSERT_EQ(brush->GetRunState(), 2);
        auto* list = dynamic_cast<wxListBox*>(brush->FindWindow(Brush::kMaterialList));
        ASSERT_NE(list, nullptr);
        const int line = list->FindString(material);
        ASSERT_NE(line, wxNOT_FOUND) << material;
        list->SetSelection(line);
        wxCommandEvent choose(wxEVT_LISTBOX, Brush::kMaterialList);
        choose.SetEventObject(list);
        choose.SetInt(line);
        list->ProcessWindowEvent(choose);
        ASSERT_NE(brush->GetCurrentMaterial(), nullptr);
        ASSERT_EQ(brush->GetCurrentMaterial()->m_type, CTextureMaterial::kBrush);

        wxWindow* canvas = m_view->GetCanvas();
        const wxSize size = canvas->GetClientSize();
        const wxPoint from = canvas->ClientToScreen(wxPoint(static_cast<int>(size.x * fromShare), size.y / 2));
        const wxPoint to = from + wxPoint(size.x / 10, 0);
        const int before = m_frames;
        m_input.MouseMove(from);
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == from; }));
        m_input.MouseDown();
        PumpPending();
        m_input.MouseMove(to);
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == to; }));
        m_input.MouseUp();
        ASSERT_TRUE(PumpUntil([&] { return m_doc->IsModified() && m_frames > before; }));
        PressPanel(brush, CToolPanel::kApply);
        ASSERT_EQ(brush->GetRunState(), 1);
        ASSERT_TRUE(NextFrame());
    }
    // File > Export into a new folder with no calculation ticked; the folder.
    std::string Export() {
        const std::vector<int> none;
        return ExportToNewFolder(&none, true);
    }
};

}  // namespace

// One stroke, then a second one beside it: each export right after the
// strokes is what the world exports once its pointers are bound anew and
// once it is saved and opened again.
TEST_F(PaintedWorldExportTest, AFreshStrokeExportsAsTheReopenedWorld) {
    NewBigWorld("Painted", 4);
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");
    const std::string unpainted = Export();

    ASSERT_NO_FATAL_FAILURE(PaintStroke("meadow", 0.5));
    const std::string painted = Export();
    EXPECT_NE(TempDir::Read(painted + "/Export.pnt"), TempDir::Read(unpainted + "/Export.pnt"))
        << "the stroke painted nothing";
    Command(ID_WORLD_UPDATE_TEXTURE_POINTERS);
    {
        SCOPED_TRACE("one stroke, then World > Update All Textures Pointers");
        ExpectSameFiles(painted, Export());
    }

    ASSERT_NO_FATAL_FAILURE(PaintStroke("meadow", 0.3));
    const std::string again = Export();
    ASSERT_NO_FATAL_FAILURE(Reopen("Painted"));
    ASSERT_TRUE(NextFrame());
    {
        SCOPED_TRACE("a second stroke, then a save, close and reopen");
        ExpectSameFiles(again, Export());
    }
}
