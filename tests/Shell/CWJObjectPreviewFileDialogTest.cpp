// The object preview dialog run modally: object files written by the world's
// own writer, chosen in the list, and the wire frame as the area paints it.
#include "WJEdit2/Shell/CWJObjectPreviewFileDialog.h"

#include "WJEdit2/Shell/CPreviewButton.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/Dialog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/FileDialogFlags.h"
#include "platform/win32/MessageBox.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// Small object files are written to a temporary folder, the dialog is opened on that folder, and a
// script inside its modal loop picks files and inspects the outcome. The outcome is read from the
// dialog's own world, camera and notice, and from counting the pixels of a freshly rendered
// preview. Files have to be on disk before the dialog runs, and a selection has to be made before
// the world or camera is looked at. Time comes from a counter that the tests move by hand, so the
// turning of the camera can be measured exactly.
const char* const kFilter = "WJ Object Files (*.wjo)|*.wjo||";

// The fake time in milliseconds. It is a global because the clock hook takes a plain function
// pointer, which can carry no state of its own. A test that moves it must put 5000 back, since the
// value outlives the test.
std::uint32_t g_previewNow = 5000;
std::uint32_t PreviewClock() { return g_previewNow; }

class WJObjectPreviewFileDialogTest : public GuiTest {
protected:
    void SetUp() override {
        win32::SetClockForTests(&PreviewClock);
        // The last draw time is static and so outlives each dialog; without the reset, a time left
        // by an earlier test would count in the first drawing of this one.
        CWJObjectPreviewFileDialog::s_nLastDrawTime = 0;
    }
    // The clock hook is process-wide, so it is dropped here to keep the fixed time out of other
    // tests.
    void TearDown() override { win32::SetClockForTests(nullptr); }

    // An object file of one object with one patch: a row of unit quads, or
    // (quads 0) one quad 1 wide and 8 deep, which the camera, keeping its
    // default orientation along +z, sees from its near end; hidden (closed)
    // polygons when asked.
    void WriteObjectFile(const std::string& name, int quads, bool hidden = false) {
        CWorld world;
        CWJObject* object = world.CreateNewWJObject();
        // A fatal failure in this helper returns from the helper only; the calling test carries on
        // and then fails at its own checks.
        ASSERT_NE(object, nullptr);
        if (quads > 0) {
            ASSERT_NE(AddQuadRowPatch(*object, quads), nullptr);
        } else {
            CPatch* patch = object->AddNewPatch();
            CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
            grid->m_kind = CPolygonsGrid::kUnordered;
            // The corners go once round a flat quad in the plane y = 0, from x 0 to 1 and z 0 to
            // 8.
            const CSpaceVertex corners[4] = {P(0, 0, 0), P(1, 0, 0), P(1, 0, 8), P(0, 0, 8)};
            grid->AddPolygon(corners, 4, 0, 0);
            patch->m_form = CPatch::kPolygonsGridPatch;
        }
        if (hidden) {
            // Both branches above leave exactly one patch in the object, so patch 0 covers every
            // polygon of the file.
            CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
            for (int i = 0; i < grid->GetPolygonNum(); ++i) grid->GetPolygon(i)->m_closed = 1;
        }
        // The object gets the same block number, 3, that is passed to SaveTo below; keep the two
        // equal when changing either.
        object->m_blockNumber = 3;
        ASSERT_EQ(world.SaveTo(m_files.File(name).c_str(), 3), 1);
    }

    // Runs one dialog from opening to Cancel. The script is handed over before DoModal, because
    // DoModal does not return until the dialog has ended, and it must leave the dialog open, since
    // Cancel is pressed for it afterwards.
    void Run(const std::function<void(CWJObjectPreviewFileDialog&, wxDialog&)>& script) {
        CWJObjectPreviewFileDialog dialog(true, "wjo", "", win32::OFN_HIDEREADONLY | win32::OFN_FILEMUSTEXIST, kFilter,
                                          nullptr, m_files.Path());
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            script(dialog, shown);
            // Cancel is sent after the script even when an ASSERT in the script failed, as that
            // only returns from the script. This is what lets DoModal return.
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(shown.FindWindow(wxID_CANCEL));
            shown.FindWindow(wxID_CANCEL)->ProcessWindowEvent(cancel);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
    }

    // Selects a file as a user's click would. SetSelection called from code sends no event, so the
    // list box event is built and processed here; the processing is synchronous, so the dialog's
    // handlers have run by the time this returns. The name is matched with its case.
    static void Select(wxDialog& shown, const std::string& name) {
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(ui::FileDialog::IDC_LIST));
        const int index = list->FindString(name, true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        list->SetSelection(index);
        wxCommandEvent selected(wxEVT_LISTBOX, ui::FileDialog::IDC_LIST);
        selected.SetEventObject(list);
        selected.SetInt(index);
        list->ProcessWindowEvent(selected);
    }

    // Black and non-white pixels of the area as it paints now.
    static int BlackPixels(CWJObjectPreviewFileDialog& dialog, int* other = nullptr) {
        // Each call renders anew instead of reading what is on the screen, so a change to the
        // world or the clock shows in the next count. Rendering can also move the camera, as the
        // turning test relies on.
        const wxImage image = dialog.m_wndPreview->Render().ConvertToImage();
        int black = 0, rest = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // The sum is enough to tell the two colours apart: 0 is reached only by 0, 0, 0
                // and 765 only by 255, 255, 255. A pure red pixel sums to 255 and so counts as
                // neither.
                const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
                if (sum == 0) ++black;
                else if (sum != 3 * 255) ++rest;
            }
        }
        if (other != nullptr) *other = rest;
        return black;
    }

    TempDir m_files;
    LogCapture m_log;
};

}  // namespace

TEST_F(WJObjectPreviewFileDialogTest, AQuadDrawsBlackLinesAndTheDocumentsWorldStaysAsItWas) {
    // The extension is in capitals although the filter says *.wjo, so finding the file in the list
    // also shows that the filter ignores case.
    WriteObjectFile("quad.WJO", 0);
    // This world stands for an open document. The dialog is never given it, so the checks after
    // the run show that loading a preview leaves other worlds alone.
    CWorld document;
    CWJObject* kept = document.CreateNewWJObject();
    ASSERT_NE(kept, nullptr);
    kept->SetName("kept");
    Run([&](CWJObjectPreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "quad.WJO");
        ASSERT_NE(dialog.m_pWorld, nullptr);
        EXPECT_EQ(dialog.m_pWorld->GetWJObjectNum(), 1);
        EXPECT_TRUE(dialog.m_wndPreview->IsShown());
        int other = 0;
        EXPECT_GT(BlackPixels(dialog, &other), 0);
        // No third colour may appear: the picture holds black lines on white and nothing blended
        // or coloured.
        EXPECT_EQ(other, 0);
    });
    EXPECT_EQ(document.GetWJObjectNum(), 1);
    EXPECT_EQ(document.GetWJObject(0), kept);
    EXPECT_STREQ(kept->GetName(), "kept");
    EXPECT_FALSE(m_log.Has("Error: CWJObjectPreviewFileDialog::OnNewFileSelect"));
}

TEST_F(WJObjectPreviewFileDialogTest, TemporaryPatchesAndUnreadableFilesDrawNoLines) {
    WriteObjectFile("quad.wjo", 2);
    // The first 30 bytes of a good file make one that starts properly and then breaks off.
    ASSERT_TRUE(m_files.Write("short.wjo", TempDir::Read(m_files.File("quad.wjo")).substr(0, 30)));
    Run([&](CWJObjectPreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "quad.wjo");
        ASSERT_NE(dialog.m_pWorld, nullptr);
        CWJObject* object = dialog.m_pWorld->GetWJObject(0);
        ASSERT_NE(object, nullptr);
        // The patches are marked after loading, so the file itself is good and the empty picture
        // can only come from the drawing skipping temporary patches.
        for (int p = 0; p < object->GetPatchNum(); ++p) object->GetPatch(p)->SetTemporary(1);
        int other = 0;
        EXPECT_EQ(BlackPixels(dialog, &other), 0);
        EXPECT_EQ(other, 0);
        // Checked before the short file is chosen, so that the same message found afterwards must
        // come from that file.
        EXPECT_FALSE(m_log.Has("Error: CWJObjectPreviewFileDialog::OnNewFileSelect"));

        Select(shown, "short.wjo");
        EXPECT_TRUE(m_log.Has("Error: CWJObjectPreviewFileDialog::OnNewFileSelect"));
        EXPECT_EQ(BlackPixels(dialog, &other), 0);
        EXPECT_EQ(other, 0);
    });
}

// A file whose save was stopped part way may be a mix of two saves until an
// open completes it: the preview, which writes nothing, reads nothing of it
// and says a stopped save waits; no file changes.
TEST_F(WJObjectPreviewFileDialogTest, AFileWhoseStoppedSaveWaitsIsNotReadAndNothingChanges) {
    WriteObjectFile("stopped.wjo", 2);
    WriteObjectFile("new.wjo", 4);
    const std::string path = m_files.File("stopped.wjo");
    // The new content lies beside the target under the record's tag, Ab12Cd, as it does when a
    // save stops before the rename into place.
    std::filesystem::rename(m_files.File("new.wjo"), path + ".wjsave-Ab12Cd");
    // A hard link keeps the old content under the .old name without copying it; the record below
    // marks this entry with kKeptFlag. The block file further down has no such link and carries
    // only kExistedFlag.
    ASSERT_EQ(::link(path.c_str(), (path + ".wjsave-Ab12Cd.old").c_str()), 0);
    int error = 0;
    ASSERT_TRUE(replacing::WriteRecord(path + ".wjsave", replacing::kForward,
                                       {{"stopped.wjo", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}},
                                       &error));
    // A block file beside a project whose stopped save names it.
    WriteObjectFile("block.wjo", 2);
    const std::string block = m_files.File("block.wjo");
    ASSERT_TRUE(m_files.Write("block.wjo.wjsave-Zz99Yy", TempDir::Read(block)));
    ASSERT_TRUE(m_files.Write("track.wld", "the project"));
    // The record sits beside track.wld but lists block.wjo. The preview therefore has to find it
    // through the project's record, as block.wjo has none under its own name, and the notice names
    // the project.
    ASSERT_TRUE(replacing::WriteRecord(m_files.File("track.wld.wjsave"), replacing::kForward,
                                       {{"block.wjo", "Zz99Yy", replacing::kExistedFlag}}, &error));
    // The snapshot is taken once all the files and records are in place, so any difference after
    // the run is the dialog's doing.
    const auto before = TempDir::DiskOf(m_files.Path());
    Run([&](CWJObjectPreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "stopped.wjo");
        EXPECT_EQ(dialog.m_pWorld, nullptr);
        EXPECT_EQ(dialog.m_strNotice, "A save of this file was stopped part way. Opening the file completes it.");
        int other = 0;
        EXPECT_GT(BlackPixels(dialog, &other) + other, 0) << "the notice is drawn";
        Select(shown, "block.wjo");
        EXPECT_EQ(dialog.m_pWorld, nullptr);
        EXPECT_EQ(dialog.m_strNotice, "A save of \"" + m_files.File("track.wld") +
                                          "\", which holds this file, was stopped part way. Opening the file "
                                          "completes it.");
    });
    EXPECT_EQ(TempDir::DiskOf(m_files.Path()), before);
}

TEST_F(WJObjectPreviewFileDialogTest, HiddenPolygonsAreLeftOutOfTheWireFrame) {
    WriteObjectFile("shown.wjo", 0);
    WriteObjectFile("hidden.wjo", 0, true);
    Run([&](CWJObjectPreviewFileDialog& dialog, wxDialog& shown) {
        // The visible file is the control: both files hold the same quad and differ only in
        // m_closed, so the empty picture below is not a matter of the camera or the shape.
        Select(shown, "shown.wjo");
        EXPECT_GT(BlackPixels(dialog), 0);
        Select(shown, "hidden.wjo");
        ASSERT_NE(dialog.m_pWorld, nullptr);
        // The object must have been loaded, or a failed read would pass for hidden polygons.
        ASSERT_EQ(dialog.m_pWorld->GetWJObjectNum(), 1);
        int other = 0;
        EXPECT_EQ(BlackPixels(dialog, &other), 0);
        EXPECT_EQ(other, 0);
    });
}

TEST_F(WJObjectPreviewFileDialogTest, TheCameraIsPlacedByTheSceneBoundsOfTheOpenedFile) {
    WriteObjectFile("row.wjo", 4);
    Run([&](CWJObjectPreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "row.wjo");
        ASSERT_NE(dialog.m_pWorld, nullptr);
        ASSERT_NE(dialog.m_pCamera, nullptr);
        const CWorld& world = *dialog.m_pWorld;
        EXPECT_GT(world.sceneBoundsRadius, 0.0f);
        // The offset from the centre is (-k, 0.3k, -k), whose length is k times the root of 1 +
        // 0.09 + 1 = 2.09. Dividing by that root makes the distance 0.85 times the radius before
        // the lift is added: a radius of 2 gives k of about 1.176 and a distance of 1.7.
        const float k = 0.85f * world.sceneBoundsRadius / std::sqrt(2.09f);
        // The lift grows with the height of the scene alone: bounds 2 units high raise the camera
        // by 0.9.
        const float lift = 0.45f * std::fabs(world.sceneBoundsMax.y - world.sceneBoundsMin.y);
        EXPECT_NEAR(dialog.m_pCamera->position.x, world.sceneBoundsCentre.x - k, 1e-4);
        EXPECT_NEAR(dialog.m_pCamera->position.y, world.sceneBoundsCentre.y + 0.3f * k + lift, 1e-4);
        EXPECT_NEAR(dialog.m_pCamera->position.z, world.sceneBoundsCentre.z - k, 1e-4);
    });
}

TEST_F(WJObjectPreviewFileDialogTest, ASecondDrawingOneSecondLaterTurnsTheCameraFifteenDegrees) {
    WriteObjectFile("quad.wjo", 3);
    Run([&](CWJObjectPreviewFileDialog& dialog, wxDialog& shown) {
        Select(shown, "quad.wjo");
        ASSERT_NE(dialog.m_pCamera, nullptr);
        CCamera& camera = *dialog.m_pCamera;
        const CSpaceVertex centre = dialog.m_pWorld->sceneBoundsCentre;
        // The quads run from x 0 to 3, z 0 to 1: the camera sits towards -x, -z.
        EXPECT_LT(camera.position.x, centre.x);
        EXPECT_LT(camera.position.z, centre.z);
        // Drawn once at time 5000, so the time that passes until the second drawing is exactly the
        // 1000 added below, whatever was painted during the selection.
        BlackPixels(dialog);
        const CSpaceVertex before = camera.position;
        CVector3 forwardBefore;
        camera.GetForwardDirection(&forwardBefore);
        g_previewNow += 1000;
        BlackPixels(dialog);
        const CSpaceVertex after = camera.position;
        CVector3 forwardAfter;
        camera.GetForwardDirection(&forwardAfter);
        // Put back at once, before the checks, because the counter is shared with the other tests.
        g_previewNow = 5000;

        const double pi = std::acos(-1.0);
        auto heading = [](double x, double z) { return std::atan2(z, x); };
        auto degrees = [&](double radians) {
            // The difference of two headings can pass the half circle, so it is brought back
            // between -180 and 180: from 170 to -175 degrees gives -345, which becomes 15.
            double d = radians * 180.0 / pi;
            while (d > 180.0) d -= 360.0;
            while (d < -180.0) d += 360.0;
            return d;
        };
        const double orbit = degrees(heading(after.x - centre.x, after.z - centre.z) -
                                     heading(before.x - centre.x, before.z - centre.z));
        // Only the size of the step is fixed here; the camera may go round either way.
        EXPECT_NEAR(std::fabs(orbit), 15.0, 0.01);
        EXPECT_NEAR(after.y, before.y, 1e-4);
        // An unchanged height and distance mean that the camera moves on a circle about the centre
        // of the scene.
        EXPECT_NEAR(after.Distance(centre), before.Distance(centre), 1e-3);
        // The view direction has to turn by the same angle as the position, or the camera would
        // drift off the scene while going round it.
        const double turn = degrees(heading(forwardAfter.x, forwardAfter.z) - heading(forwardBefore.x, forwardBefore.z));
        EXPECT_NEAR(std::fabs(turn), 15.0, 0.01);
    });
}

TEST_F(WJObjectPreviewFileDialogTest, EnterOpensTheFileWhereverTheFocusIsAndPreviewKeepsItsTick) {
    WriteObjectFile("a.wjo", 1);
    // Opened from a floating window of the editor, as the insertion manager does.
    ui::Dialog owner(999, nullptr, "owner");
    ASSERT_TRUE(owner.Create());
    owner.Show();
    ASSERT_TRUE(PumpUntil([&] { return owner.IsShownOnScreen(); }));
    // Each row is one control holding the focus when Enter is pressed, with a new dialog for each.
    // The name field comes twice, because a typed name and a picked one reach it by different
    // ways.
    const struct {
        int control;
        bool typed;  // the name typed key by key, else picked in the list
    } cases[] = {{ui::FileDialog::IDC_FILE_NAME, true},
                 {ui::FileDialog::IDC_FILE_NAME, false},
                 {CPreviewFileDialog::IDC_PREVIEW_CHECK, false},
                 {ui::FileDialog::IDC_FILE_TYPE, false},
                 {ui::FileDialog::IDC_LIST, false}};
    for (const auto& [control, typed] : cases) {
        CWJObjectPreviewFileDialog dialog(true, "wjo", "", win32::OFN_HIDEREADONLY | win32::OFN_FILEMUSTEXIST, kFilter,
                                          &owner, m_files.Path());
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            // Without a window manager the keyboard follows the pointer.
            wxUIActionSimulator sim;
            sim.MouseMove(shown.GetScreenRect().GetPosition() + wxPoint(5, 5));
            ASSERT_TRUE(PumpUntil([&] { return shown.IsActive(); }));
            wxWindow* focus = shown.FindWindow(control);
            focus->SetFocus();
            ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == focus; })) << control;
            auto* name = dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME));
            if (typed) {
                sim.Text("a.wjo");
                // Simulated keys arrive through the event loop, so Enter must wait until the whole
                // name is in the field; sent sooner, it could open a partial name.
                ASSERT_TRUE(PumpUntil([&] { return name->GetValue() == "a.wjo"; }));
            } else {
                // The file is picked by an event, without a click, so the focus stays on the
                // control under test.
                Select(shown, "a.wjo");
            }
            sim.Char(WXK_RETURN);
            if (!PumpUntil([&] { return !shown.IsModal(); })) {
                ADD_FAILURE() << "Enter left the dialog open, focus on " << control;
                // Ends the dialog when Enter did not, so that DoModal returns and the remaining
                // cases still run.
                dialog.EndDialog(win32::IDCANCEL);
            }
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDOK) << control << " typed " << typed;
        EXPECT_EQ(dialog.GetPathName(), m_files.File("a.wjo")) << control << " typed " << typed;
        // With the focus on the check box, Enter must open the file and not toggle the tick.
        EXPECT_EQ(dialog.m_bPreview, 1) << "Preview unticked, focus on " << control << " typed " << typed;
    }
    // The dialogs of the loop have this window as their parent and are gone by now, so it is
    // destroyed last.
    owner.Destroy();
}
