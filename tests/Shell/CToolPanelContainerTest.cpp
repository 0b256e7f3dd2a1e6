// The tool-panel container with recording panels in a shown frame: what the
// panels receive from ShowPanel, SetDocument and the view events, in order.
#include "WJEdit2/Shell/CToolPanelContainer.h"

#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgHeightMap.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"
#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "tests/Shell/RecordingToolPanel.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"
#include "platform/ui/ScrolledArea.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a directly written panel heard: its tool, the previous document it was
// told, and its own field at that moment.
struct Written {
    int tool;
    CWJEditDoc* previous;
    CWJEditDoc* field;
    bool operator==(const Written&) const = default;
};
using WrittenLog = std::vector<Written>;

class WrittenPanel : public RecordingPanel {
public:
    WrittenPanel(wxWindow* pParent, int tool, Log* log, int* destroyed, WrittenLog* written)
        : RecordingPanel(pParent, tool, log, destroyed), m_nTool(tool), m_written(written) {}
    void DocumentWritten(CWJEditDoc* pPrevious) override { m_written->push_back({m_nTool, pPrevious, m_pDoc}); }

private:
    int m_nTool;
    WrittenLog* m_written;
};

class WrittenTexCoordGenerator : public CDlgGenerateTextureCoordinate {
public:
    WrittenTexCoordGenerator(wxWindow* pParent, WrittenLog* written)
        : CDlgGenerateTextureCoordinate(pParent), m_written(written) {}
    void DocumentWritten(CWJEditDoc* pPrevious) override { m_written->push_back({65, pPrevious, m_pDocument}); }

private:
    WrittenLog* m_written;
};

class ContainerTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "panels");
        m_bar = new wxPanel(m_frame);
        m_area = new wxPanel(m_bar, wxID_ANY, wxDefaultPosition, wxSize(200, 300));
        m_strip = new wxPanel(m_bar, wxID_ANY, wxDefaultPosition, wxSize(200, 40));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_area);
        sizer->Add(m_strip);
        m_bar->SetSizerAndFit(sizer);
        m_frame->Show();
        m_insertion = new CDlgWJObjectInsertionManager(m_frame);
        ASSERT_TRUE(m_insertion->CreateFloating());
        m_texCoord = new WrittenTexCoordGenerator(m_frame, &m_written);
        ASSERT_TRUE(m_texCoord->CreateFloating());
        m_sceneCamera = new CDlgSceneCamera(m_frame);
        ASSERT_TRUE(m_sceneCamera->CreateFloating());
        Make(m_strip);
    }
    void TearDown() override {
        m_container.reset();
        m_frame->Destroy();
        PumpPending();
    }
    void Make(wxWindow* strip, bool deferred = false) {
        m_container.reset();
        m_container = std::make_unique<CToolPanelContainer>(m_area, strip);
        if (deferred) m_container->MakePanelsWhenReached([this](wxWindow& panel) {
            ++m_madeCalls;
            m_madeWindows.push_back(&panel);
        });
        m_container->SetPanelFactory([this](wxWindow* parent, int tool) {
            m_created.push_back(tool);
            auto* panel = new WrittenPanel(parent, tool, &m_log, &m_destroyed, &m_written);
            return CToolPanelContainer::Panel{panel, panel};
        });
        ASSERT_TRUE(m_container->CreatePanels());
        m_container->LinkInsertionManager(m_insertion);
        m_container->LinkTextureCoordinateGenerator(m_texCoord);
        m_container->LinkSceneCameraWindow(m_sceneCamera);
        m_log.clear();
    }
    static std::vector<int> SlotTools() {
        std::vector<int> tools;
        for (const auto& entry : CToolPanelContainer::kTools) tools.push_back(entry.tool);
        return tools;
    }
    static Log Each(const std::vector<int>& tools, const std::string& call) {
        Log log;
        for (int tool : tools) log.push_back(std::to_string(tool) + ":" + call);
        return log;
    }
    bool Shown(int tool) const { return m_container->GetPanelWindow(tool)->IsShown(); }
    int ShownDocked() const {
        int shown = 0;
        for (int tool : SlotTools()) shown += Shown(tool) ? 1 : 0;
        return shown;
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_bar = nullptr;
    wxPanel* m_area = nullptr;
    wxPanel* m_strip = nullptr;
    CDlgWJObjectInsertionManager* m_insertion = nullptr;
    CDlgGenerateTextureCoordinate* m_texCoord = nullptr;
    CDlgSceneCamera* m_sceneCamera = nullptr;
    std::unique_ptr<CToolPanelContainer> m_container;
    Log m_log;
    WrittenLog m_written;
    std::vector<int> m_created;
    int m_destroyed = 0;
    int m_madeCalls = 0;
    std::vector<wxWindow*> m_madeWindows;
};

TEST_F(ContainerTest, CreatesInItsOrderHiddenWithTheStripShownAndDeletesOnlyItsOwn) {
    EXPECT_EQ(m_created, std::vector<int>(std::begin(CToolPanelContainer::kCreationOrder),
                                          std::end(CToolPanelContainer::kCreationOrder)));
    EXPECT_EQ(m_created, (std::vector<int>{1,  2,  4,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 18, 19,
                                           17, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 48, 49, 50, 51}));
    EXPECT_EQ(ShownDocked(), 0);
    EXPECT_EQ(m_container->GetPanel(9), nullptr);
    EXPECT_EQ(m_container->GetPanel(64)->m_pContainer, m_container.get());
    ASSERT_NE(m_container->GetOptionsStrip(), nullptr);
    EXPECT_TRUE(m_container->GetOptionsStrip()->IsShown());
    EXPECT_EQ(m_container->GetToolMode(), 1);
    m_container.reset();
    PumpPending();
    EXPECT_EQ(m_destroyed, CToolPanelContainer::kDockedPanels);
    EXPECT_TRUE(m_strip->GetChildren().empty());
    EXPECT_FALSE(m_insertion->IsBeingDeleted());

    // No strip area: no strip, still made.
    m_created.clear();
    Make(nullptr);
    EXPECT_EQ(m_container->GetOptionsStrip(), nullptr);
    EXPECT_EQ(m_created.size(), size_t(CToolPanelContainer::kDockedPanels));
}

TEST_F(ContainerTest, ShowPanelHidesTheOthersAndShowsOne) {
    m_container->ShowPanel(-1, -1);
    EXPECT_EQ(m_log, Each(SlotTools(), "state3"));
    EXPECT_EQ(ShownDocked(), 0);
    EXPECT_FALSE(m_insertion->IsShown());

    m_container->ShowPanel(48, 1);
    m_log.clear();
    m_container->ShowPanel(48, 1);
    std::vector<int> others = SlotTools();
    std::erase(others, 48);
    Log expected = Each(others, "state3");
    expected.push_back("48:state1");
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(Shown(48));
    EXPECT_EQ(ShownDocked(), 1);

    m_container->ShowPanel(9, 1);
    EXPECT_EQ(ShownDocked(), 0);

    // 65 and 66 stay open beside other tools; 65 asked for is shown again.
    m_container->ShowPanel(66, 1);
    m_container->ShowPanel(65, 1);
    EXPECT_TRUE(m_texCoord->IsShown());
    EXPECT_TRUE(m_sceneCamera->IsShown());
    m_container->ShowPanel(4, 2);
    EXPECT_TRUE(Shown(4));
    EXPECT_TRUE(m_texCoord->IsShown());
    EXPECT_TRUE(m_sceneCamera->IsShown());
    m_container->ShowPanel(64, 1);
    EXPECT_TRUE(m_insertion->IsShown());
    m_container->ShowPanel(1, 1);
    EXPECT_FALSE(m_insertion->IsShown());
}

TEST_F(ContainerTest, NullDocumentGivesStateFourInItsOrderThenNullToEveryPanel) {
    m_container->SetDocument(nullptr);
    // Every docked panel in this order, the Polygon panel among them.
    const std::vector<int> order = {1,  2,  4,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 16, 17, 18, 19, 32,
                                    33, 34, 35, 36, 37, 38, 39, 15, 40, 41, 42, 43, 48, 49, 50, 51};
    EXPECT_TRUE(std::equal(order.begin(), order.end(), std::begin(CToolPanelContainer::kNullDocumentOrder),
                           std::end(CToolPanelContainer::kNullDocumentOrder)));
    Log expected = Each(order, "state4");
    // Tools 1 to 8 only get their field written; the others SetDocument.
    std::vector<int> told;
    for (int tool : SlotTools())
        if (tool > 8) told.push_back(tool);
    for (const std::string& call : Each(told, "doc(null)")) expected.push_back(call);
    EXPECT_EQ(m_log, expected);
    const auto at = [&](int tool) { return std::find(order.begin(), order.end(), tool) - order.begin(); };
    EXPECT_EQ(at(15), at(39) + 1);

    CWJEditDoc document;  // the options strip reads the document's switches
    CWJEditDoc* fake = &document;
    m_container->SetDocument(fake);
    for (int tool : {1, 3, 8}) EXPECT_EQ(m_container->GetPanel(tool)->m_pDoc, fake);
    EXPECT_EQ(m_texCoord->m_pDocument, fake);
    EXPECT_EQ(m_sceneCamera->GetDocument(), fake);
    EXPECT_EQ(m_insertion->GetDocument(), fake);
    EXPECT_EQ(m_container->GetOptionsStrip()->GetDocument(), fake);
    m_container->SetDocument(nullptr);
    EXPECT_EQ(m_container->GetOptionsStrip()->GetDocument(), nullptr);
    EXPECT_EQ(m_container->GetPanel(1)->m_pDoc, nullptr);
}

TEST_F(ContainerTest, ADocumentAfterNoneGivesTheShownPanelsTheStateTheyWereShownWith) {
    CWJEditDoc firstDocument;
    CWJEditDoc secondDocument;
    const auto stated = [&] {
        Log calls;
        for (const std::string& call : m_log)
            if (call.find(":state") != std::string::npos) calls.push_back(call);
        m_log.clear();
        return calls;
    };
    m_container->SetDocument(&firstDocument);
    // A docked panel chosen, then its button let up: shown with state 2.
    m_container->ShowPanel(12, 1);
    m_container->ShowPanel(12, 2);
    m_container->SetDocument(nullptr);
    m_log.clear();
    m_container->SetDocument(&secondDocument);
    EXPECT_EQ(stated(), (Log{"12:state2"}));
    // A document after another, with none between, changes no state.
    m_container->SetDocument(&firstDocument);
    EXPECT_EQ(stated(), Log{});

    // The insertion manager in view: its buttons come back with the next document.
    m_container->ShowPanel(64, 1);
    m_container->SetDocument(nullptr);
    ASSERT_EQ(m_insertion->GetButtonState(CDlgWJObjectInsertionManager::kCreateInsertion), 2);
    m_container->SetDocument(&secondDocument);
    EXPECT_EQ(m_insertion->GetButtonState(CDlgWJObjectInsertionManager::kCreateInsertion), 0);
    m_container->SetDocument(nullptr);
}

TEST_F(ContainerTest, DirectlyWrittenPanelsAreToldThePreviousDocumentRightAfterTheWrite) {
    // Real documents: the panels that hear of a switch read the document's engine.
    CWJEditDoc firstDocument;
    CWJEditDoc secondDocument;
    CWJEditDoc* first = &firstDocument;
    CWJEditDoc* second = &secondDocument;
    // In slot order, each after its own field holds the new document; the
    // panels told through SetDocument hear nothing of it.
    const auto expected = [](CWJEditDoc* previous, CWJEditDoc* now) {
        WrittenLog log;
        for (const auto& entry : CToolPanelContainer::kTools)
            if (entry.tool <= 8) log.push_back({entry.tool, previous, now});
        log.push_back({65, previous, now});
        return log;
    };
    const struct {
        CWJEditDoc* from;
        CWJEditDoc* to;
    } steps[] = {{nullptr, first}, {first, second}, {second, second}, {second, nullptr}, {nullptr, nullptr}};
    for (const auto& step : steps) {
        m_written.clear();
        m_container->SetDocument(step.to);
        EXPECT_EQ(m_written, expected(step.from, step.to));
    }
    m_container->SetDocument(nullptr);
}

TEST_F(ContainerTest, EventsReachVisiblePanelsOnly) {
    m_container->ShowPanel(51, 1);
    m_sceneCamera->ShowFloating(true);  // a floating window shown beside it
    ASSERT_TRUE(PumpUntil([&] { return m_container->GetPanelWindow(51)->IsShownOnScreen(); }));
    m_log.clear();
    m_container->OnViewMouseMove(0, 1, 2, 0, 0);
    m_container->OnViewLButtonDown(0, 1, 2);
    m_container->OnFrameKeyDown('A');
    m_container->OnViewCmdMsg(1, 0, nullptr, nullptr);
    EXPECT_EQ(m_log, (Log{"51:move", "51:press", "51:key"}));

    m_container->ShowPanel(18, 1);
    m_log.clear();
    m_container->OnViewCmdMsg(1, 0, nullptr, nullptr);
    EXPECT_EQ(m_log, (Log{"18:cmd"}));

    // A hidden bar hides every docked panel from the events.
    m_bar->Hide();
    m_log.clear();
    m_container->OnViewCmdMsg(1, 0, nullptr, nullptr);
    m_container->OnViewLButtonDown(0, 1, 2);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ContainerTest, PickKindOfTheVisiblePanel) {
    const int cases[][2] = {{1, 1}, {2, 2}, {4, 5}, {3, 6}, {6, 5}, {5, 0}, {51, 0}, {-1, 0}};
    for (const auto& c : cases) {
        m_container->ShowPanel(c[0], 1);
        EXPECT_EQ(m_container->GetVisiblePanelPickKind(), c[1]) << c[0];
    }
}

}  // namespace

TEST_F(ContainerTest, APanelWaitingToBeMadeIsMadeAloneByTheFirstCallThatReachesIt) {
    CWJEditDoc document;
    const struct {
        const char* name;
        int tool;
        std::function<void(CToolPanelContainer&)> call;
        bool shows;
    } calls[] = {
        {"GetPanel", 17, [](CToolPanelContainer& c) { EXPECT_NE(c.GetPanel(17), nullptr); }, false},
        {"GetPanelWindow", 48, [](CToolPanelContainer& c) { EXPECT_NE(c.GetPanelWindow(48), nullptr); }, false},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        m_created.clear();
        m_madeCalls = 0;
        m_madeWindows.clear();
        Make(m_strip, true);
        // Documents and events reach only panels that exist, and make none.
        m_container->SetDocument(nullptr);
        m_container->SetDocument(&document);
        m_container->OnViewMouseMove(0, 1, 1, 0, 0);
        m_container->OnViewLButtonDown(0, 1, 1);
        m_container->OnFrameKeyDown('A');
        EXPECT_EQ(m_container->GetVisiblePanelPickKind(), 0);
        EXPECT_EQ(m_container->GetShownPanel(48), nullptr);
        EXPECT_TRUE(m_created.empty());
        EXPECT_TRUE(m_area->GetChildren().empty());
        for (int tool : SlotTools()) EXPECT_FALSE(m_container->IsPanelMade(tool)) << tool;

        c.call(*m_container);
        EXPECT_EQ(m_created, std::vector<int>{c.tool});
        ASSERT_EQ(m_madeCalls, 1);
        EXPECT_EQ(m_madeWindows[0], m_container->GetPanelWindow(c.tool));
        EXPECT_EQ(m_container->GetPanel(c.tool)->m_pContainer, m_container.get());
        for (int tool : SlotTools()) EXPECT_EQ(m_container->IsPanelMade(tool), tool == c.tool) << tool;
        EXPECT_EQ(m_container->GetShownPanel(c.tool) != nullptr, c.shows);
        // Made once: the next reach finds it.
        EXPECT_EQ(m_container->GetPanelWindow(c.tool), m_madeWindows[0]);
        EXPECT_EQ(m_created.size(), 1u);
        m_container->SetDocument(nullptr);
    }
    // A hiding makes, in their order, only the panels whose hiding reaches
    // the world (the closed surface, mountain, tunnel and texture brush
    // panels); ShowPanel then the tool's own: a tool's first press waits for
    // its panel, not for all 34.
    const std::vector<int> reaching = {5, 13, 14, 40};
    const struct {
        const char* name;
        std::function<void(CToolPanelContainer&)> call;
        int shown;
    } hidings[] = {
        {"ShowPanel", [](CToolPanelContainer& c) { c.ShowPanel(48, 1); }, 48},
        {"ShowPanel of a panel whose hiding reaches the world", [](CToolPanelContainer& c) { c.ShowPanel(13, 1); }, 13},
        {"HideAllPanelsExcept", [](CToolPanelContainer& c) { c.HideAllPanelsExcept(48); }, 0},
    };
    for (const auto& c : hidings) {
        SCOPED_TRACE(c.name);
        m_created.clear();
        m_madeCalls = 0;
        Make(m_strip, true);
        m_container->SetDocument(&document);
        c.call(*m_container);
        std::vector<int> made = reaching;
        if (c.shown != 0 && std::find(made.begin(), made.end(), c.shown) == made.end()) made.push_back(c.shown);
        EXPECT_EQ(m_created, made);
        EXPECT_EQ(m_madeCalls, static_cast<int>(made.size()));
        for (int tool : SlotTools()) {
            EXPECT_EQ(m_container->GetShownPanel(tool) != nullptr, tool == c.shown) << tool;
        }
        m_container->SetDocument(nullptr);
    }
    // A panel that cannot be made is not tried again and is passed over.
    m_madeCalls = 0;
    Make(m_strip, true);
    m_container->SetPanelFactory([this](wxWindow*, int tool) {
        m_created.push_back(tool);
        return CToolPanelContainer::Panel{};
    });
    m_created.clear();
    EXPECT_EQ(m_container->GetPanel(12), nullptr);
    EXPECT_EQ(m_created, std::vector<int>{12});
    m_container->ShowPanel(12, 1);
    EXPECT_EQ(std::count(m_created.begin(), m_created.end(), 12), 1);
    EXPECT_EQ(m_created.size(), 1 + reaching.size());
    EXPECT_EQ(m_madeCalls, 0);
    for (int tool : SlotTools()) EXPECT_EQ(m_container->GetShownPanel(tool), nullptr) << tool;
}

TEST_F(ContainerTest, APanelMadeLateHearsWhatItMissedInItsOrder) {
    CWJEditDoc first;
    CWJEditDoc second;
    const auto hide = [](CToolPanelContainer& c) { c.ShowPanel(48, 1); };
    const auto give = [](CWJEditDoc* doc) { return [doc](CToolPanelContainer& c) { c.SetDocument(doc); }; };
    using Step = std::function<void(CToolPanelContainer&)>;
    const struct {
        const char* name;
        std::vector<Step> steps;
        Log heard;  // by the Water panel (12), told through SetDocument
    } cases[] = {
        {"nothing", {}, {}},
        {"a document", {give(&first)}, {"12:doc"}},
        {"null", {give(nullptr)}, {"12:state4", "12:doc(null)"}},
        {"null, then a document", {give(nullptr), give(&first)}, {"12:state4", "12:doc(null)", "12:doc"}},
        {"a document, then null", {give(&first), give(nullptr)}, {"12:state4", "12:doc(null)"}},
        // Another tool shown does not make it (its hiding reaches nothing
        // outside it): made by its own tool, it hears the hiding, before or
        // after the document it holds, and a null document in place of
        // what came before it.
        {"a document, then another tool", {give(&first), hide}, {"12:doc", "12:state3"}},
        {"another tool, then a document", {give(nullptr), hide, give(&first)},
         {"12:state4", "12:doc(null)", "12:state3", "12:doc"}},
        {"another tool, a document, another tool", {hide, give(&first), hide, hide},
         {"12:state3", "12:doc", "12:state3"}},
        {"another tool, then another document", {give(&first), hide, give(&second)}, {"12:state3", "12:doc"}},
        {"another tool, then null", {give(&first), hide, give(nullptr)}, {"12:state4", "12:doc(null)"}},
        {"its own tool hidden for", {give(&first), [](CToolPanelContainer& c) { c.HideAllPanelsExcept(12); }},
         {"12:doc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(m_strip, true);
        m_log.clear();
        m_written.clear();
        for (const Step& step : c.steps) step(*m_container);
        // Reached as the Fast Edit page reaches it.
        m_container->ShowPanel(12, 1);
        Log heard = c.heard;
        heard.push_back("12:state1");
        Log heardBy12;
        for (const std::string& call : m_log)
            if (call.rfind("12:", 0) == 0) heardBy12.push_back(call);
        EXPECT_EQ(heardBy12, heard);
        // A panel whose field is written (3) holds the current document,
        // told of the write as when it comes.
        CWJEditDoc* now = m_container->GetDocument();
        EXPECT_EQ(m_container->GetPanel(3)->m_pDoc, now);
        if (now != nullptr) {
            const auto last = std::find_if(m_written.rbegin(), m_written.rend(),
                                           [](const Written& w) { return w.tool == 3; });
            ASSERT_NE(last, m_written.rend());
            EXPECT_EQ(last->field, now);
        }
        m_container->SetDocument(nullptr);
    }
}

namespace {

// What a panel holds that its tool's next use depends on.
struct Held {
    std::vector<std::int32_t> words;
    int runState;
    CWJEditDoc* doc;
    bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out) {
    *out << "words";
    for (std::int32_t word : held.words) *out << " " << word;
    *out << ", run state " << held.runState << ", document " << held.doc;
}

// A panel made while the area is scrolled down, by each call that makes
// one, shows at the area's top once the area is back at its own: the area's
// scroll range ends at the panel's height, so a panel left as far down as
// the scroll was would lose its lower part for good.
TEST_F(ContainerTest, APanelMadeWhileTheAreaIsScrolledShowsAtItsTop) {
    using Reach = void (*)(CToolPanelContainer&, int);
    const struct {
        const char* call;
        int tool;
        Reach reach;  // null: every panel made by CreatePanels
    } calls[] = {
        {"GetPanel", 39, [](CToolPanelContainer& c, int tool) { c.GetPanel(tool); }},
        {"GetPanelWindow", 39, [](CToolPanelContainer& c, int tool) { c.GetPanelWindow(tool); }},
        {"ShowPanel", 39, [](CToolPanelContainer& c, int tool) { c.ShowPanel(tool, 1); }},
        // A panel whose hiding reaches the world, made to hear it.
        {"HideAllPanelsExcept", 13, [](CToolPanelContainer& c, int) { c.HideAllPanelsExcept(39); }},
        {"CreatePanels", 39, nullptr},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.call);
        auto* area = new ui::ScrolledArea(m_bar, wxID_ANY);
        area->SetSize(200, 300);
        area->SetScrollRate(10, 10);
        area->SetVirtualSize(200, 2000);
        area->Scroll(0, 50);
        ASSERT_EQ(area->CalcScrolledPosition(wxPoint(0, 0)), wxPoint(0, -500));
        {
            CToolPanelContainer container(area, nullptr);
            if (call.reach != nullptr) container.MakePanelsWhenReached([](wxWindow&) {});
            container.SetPanelFactory([this](wxWindow* parent, int tool) {
                auto* panel = new RecordingPanel(parent, tool, &m_log, &m_destroyed);
                panel->SetSize(180, 900);
                return CToolPanelContainer::Panel{panel, panel};
            });
            ASSERT_TRUE(container.CreatePanels());
            if (call.reach != nullptr) {
                ASSERT_FALSE(container.IsPanelMade(call.tool));
                call.reach(container, call.tool);
            }
            ASSERT_TRUE(container.IsPanelMade(call.tool));
            container.ShowPanel(call.tool, 1);
            EXPECT_EQ(area->GetViewStart().y, 0);
            EXPECT_EQ(container.GetPanelWindow(call.tool)->GetPosition().y, 0);
        }
        area->Destroy();
        PumpPending();
    }
}

}  // namespace

// The container's own panels, made when reached, against the same panels all
// made at its start: after the same documents and tools, each panel brought
// up holds the same words, run state and document, and the tool mode is the
// same throughout.
TEST_F(ContainerTest, APanelMadeWhenReachedHoldsWhatItWouldHaveHeldFromTheStart) {
    m_container.reset();
    auto* lateArea = new wxPanel(m_bar, wxID_ANY, wxDefaultPosition, wxSize(200, 300));
    CWJEditDoc first;
    CWJEditDoc second;
    using Step = std::function<void(CToolPanelContainer&)>;
    const auto give = [](CWJEditDoc* doc) { return [doc](CToolPanelContainer& c) { c.SetDocument(doc); }; };
    const auto show = [](int tool, int state) { return [tool, state](CToolPanelContainer& c) { c.ShowPanel(tool, state); }; };
    const auto take = [](CToolPanelContainer& c) { (void)c.TakeToolMode(); };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } histories[] = {
        {"started without a document, a document, a tool chosen and let go",
         {give(nullptr), give(&first), show(48, 1), show(48, 2)}},
        {"a tool, then another document", {give(nullptr), give(&first), show(51, 1), give(&second)}},
        {"a tool, then no document", {give(&first), show(12, 1), give(nullptr)}},
        {"a floating window's tool mode, then a docked tool", {give(nullptr), give(&first), take, show(8, 1)}},
    };
    const auto held = [](CToolPanelContainer& c, int tool) {
        auto* panel = dynamic_cast<CToolPanel*>(c.GetPanel(tool));
        return panel != nullptr ? Held{panel->GetButtonStates(), panel->GetRunState(), panel->m_pDoc} : Held{};
    };
    for (const auto& history : histories) {
        SCOPED_TRACE(history.name);
        CToolPanelContainer fromStart(m_area, nullptr);
        ASSERT_TRUE(fromStart.CreatePanels());
        CToolPanelContainer late(lateArea, nullptr);
        late.MakePanelsWhenReached([](wxWindow&) {});
        ASSERT_TRUE(late.CreatePanels());
        for (const Step& step : history.steps) {
            step(fromStart);
            step(late);
            EXPECT_EQ(late.GetToolMode(), fromStart.GetToolMode());
        }
        // Each panel as its button brings it up, in turn (each bringing up
        // hides the one before).
        for (int tool : SlotTools()) {
            for (CToolPanelContainer* c : {&fromStart, &late}) c->ShowPanel(tool, 1);
            EXPECT_EQ(held(late, tool), held(fromStart, tool)) << "tool " << tool;
            EXPECT_EQ(late.GetToolMode(), fromStart.GetToolMode()) << "tool " << tool;
        }
        fromStart.SetDocument(nullptr);
        late.SetDocument(nullptr);
    }
}
