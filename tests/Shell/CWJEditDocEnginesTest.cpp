// The document's two 2D modeller engines beside its scene engine, on a
// temporary configuration folder, with the main frame as the application's
// main window.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/OptionsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Checks that a new document builds two separate 2D engines, each with its own world and a tool
// tied to both, and that CreateEngines replaces them with empty ones. SetUp points the
// configuration folder at a temporary one before the options store opens, then makes the main
// frame the top window; TearDown undoes this in reverse.
class DocEnginesTest : public GuiTest {
protected:
    void SetUp() override {
        // Copied into a string, since the pointer from getenv may not outlast the setenv below.
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        wxTheApp->SetTopWindow(m_frame);
    }
    void TearDown() override {
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // Destroy on a frame is deferred; pumping lets it finish before the manager it was built
        // with is deleted.
        PumpPending();
        delete m_manager;
        // Closed while the variable still names the temporary folder.
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }

    // Both 2D engines exist, each with its own world and a tool bound to it.
    static void ExpectTwoReadyEngines(const CWJEditDoc& doc) {
        ASSERT_NE(doc.m_pEngine, nullptr);
        for (C2DMEngine* engine : {doc.m_p2DMEngine, doc.m_pSecond2DMEngine}) {
            ASSERT_NE(engine, nullptr);
            ASSERT_NE(engine->m_2DWorld, nullptr);
            ASSERT_NE(engine->GetEditorTool(), nullptr);
            EXPECT_EQ(engine->GetEditorTool()->m_2DEngine, engine);
            EXPECT_EQ(engine->GetEditorTool()->m_2DWorld, engine->m_2DWorld);
        }
        EXPECT_NE(doc.m_p2DMEngine, doc.m_pSecond2DMEngine);
        EXPECT_NE(doc.m_p2DMEngine->m_2DWorld, doc.m_pSecond2DMEngine->m_2DWorld);
    }

    TempDir m_config;
    std::string m_saved;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
};

TEST_F(DocEnginesTest, ANewDocumentHasBothTwoDEnginesAndCreateEnginesReplacesThem) {
    auto doc = std::make_unique<CWJEditDoc>();
    ExpectTwoReadyEngines(*doc);
    // One shape in each world makes the old worlds distinguishable: a null list afterwards proves
    // replacement, whereas a new world could reuse the old address.
    ASSERT_NE(doc->m_p2DMEngine->m_2DWorld->CreateNew2DShapeObject(), nullptr);
    ASSERT_NE(doc->m_pSecond2DMEngine->m_2DWorld->CreateNew2DShapeObject(), nullptr);

    doc->CreateEngines();
    ExpectTwoReadyEngines(*doc);
    // Fresh worlds: what the old ones held is gone.
    EXPECT_EQ(doc->m_p2DMEngine->m_2DWorld->Get2DShapeObjectList(), nullptr);
    EXPECT_EQ(doc->m_pSecond2DMEngine->m_2DWorld->Get2DShapeObjectList(), nullptr);
    // Destroys the document while the frame and options store still exist.
    doc.reset();
}

}  // namespace
