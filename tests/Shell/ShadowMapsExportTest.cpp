// File > Export with "Calculate Shadow Maps" of a world whose objects cast and
// receive shadows, on the built driver: the shadow maps are the world's, the
// same bytes whatever View > Shaders forces on the views and whether or not
// a 3D frame was drawn with that choice before the export.
#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/ExportingWorldFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <string>
#include <vector>

namespace {

class ShadowMapsExportTest : public ExportingWorldTest {
protected:
    // File > Export into a new folder with only "Calculate Shadow Maps"
    // ticked, the shadow options taken as they are; the folder.
    std::string Export() {
        const std::vector<int> shadowMaps = {CDlgExportSceneOptions::IDC_CALC_SHADOW_MAPS};
        return ExportToNewFolder(&shadowMaps, true);
    }
};

}  // namespace

// The world opened from its file; each choice of View > Shaders, an export
// at once and another after a frame of the 3D view drawn with the choice:
// every export is the first one's bytes.
TEST_F(ShadowMapsExportTest, TheShadowMapsAreTheSameUnderEveryShaderChoice) {
    const std::string path = WriteCasterOverPlaneProject(m_location.Path() + "/Shadows");
    ASSERT_FALSE(path.empty());
    ASSERT_NO_FATAL_FAILURE(CloseAndOpen(path));
    ASSERT_TRUE(NextFrame());
    ASSERT_EQ(NewErrors(), "");
    const std::string first = Export();
    ASSERT_FALSE(TempDir::Read(first + "/Export.shd").empty());

    const struct {
        const char* name;
        int id;
    } kChoices[] = {{"PS0_0", ID_VIEW_SHADERS_PS0_0},
                    {"PS1_1", ID_VIEW_SHADERS_PS1_1},
                    {"PS2_0", ID_VIEW_SHADERS_PS2_0},
                    {"No Forced", ID_VIEW_SHADERS_NO_FORCED}};
    for (const auto& choice : kChoices) {
        SCOPED_TRACE(choice.name);
        Command(choice.id);
        {
            SCOPED_TRACE("before a 3D frame");
            ExpectSameFiles(first, Export());
        }
        ASSERT_TRUE(NextFrame());
        {
            SCOPED_TRACE("after a 3D frame");
            ExpectSameFiles(first, Export());
        }
    }
}
