/*
 * Holds the dam road parameters, shows them in controls and copies them into the engine's
 * CDamRoadTool for each build. The constructor makes the controls, DoDataExchange moves values
 * between them and the members, and the numbered build base supplies the run number handed to the
 * tool. Build picks the polygon under the cursor, has the tool make the road and then prepares
 * render sets for objects that lack one. DeleteRun removes by the same number, so the builds of
 * one run go together.
 */
#include "WJEdit2/Panels/CDlgDamRoad.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Modelling/CDamRoadTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CToolPanel::DragOffset CDlgDamRoad::s_dragOffset;

namespace {

// A value's id links its control to its line in DoDataExchange, so the constructor and the
// exchange must use the same constant.
constexpr int kRadius = 1197;
constexpr int kDepth = 1198;
constexpr int kDepthSegments = 1205;
constexpr int kAlongSegments = 1204;
constexpr int kSteepness = 1041;
constexpr int kNarrowing = 1042;
constexpr int kNarrowingSlider = 1208;
constexpr int kAlwaysExtend = 1206;
constexpr int kCombineAdjacent = 1207;
constexpr int kAlwaysSingle = 1203;
constexpr int kFastCreating = 1059;
constexpr int kTextureSets = 1113;

}  // namespace

CDlgDamRoad::CDlgDamRoad(wxWindow* pParent)
    : CNumberedBuildPanel(pParent, 147, "Dam Road", wxSize(151, 380), &s_dragOffset, kStart) {
    CreateStandardButtons(kStart, "creating the damroad", 2);
    // Controls inside a static box sizer are made as children of its static box, so the inner
    // group needs the box of the panel's body as its parent.
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    auto* tool = new wxStaticBoxSizer(wxVERTICAL, box, "Tool");
    Body()->Add(tool, 0, wxEXPAND | wxTOP, 2);
    AddField(kRadius, "Radius (polygons):", &m_fRadius, 0.0f, 16.0f, true, 1195, trackbar::kDamRoadRadius, tool);
    AddField(kDepth, "Depth (m.):", &m_fDepth, -5.0f, 5.0f, false, 1196, trackbar::kDamRoadDepth, tool);
    AddField(kDepthSegments, "On Depth Seg (poly):", &m_fDepthSegments, 1.0f, 16.0f, true, 1200,
             trackbar::kDamRoadSegments, tool);
    AddField(kAlongSegments, "On Along Seg (poly):", &m_fAlongSegments, 1.0f, 16.0f, true, 1201,
             trackbar::kDamRoadSegments, tool);
    AddField(kSteepness, "Stepness:", &m_fSteepness, 0.0f, 10.0f, false, 1202, trackbar::kDamRoadSteepness, tool);
    AddField(kNarrowing, "Narrowing:", &m_fNarrowing, 0.0f, 100.0f, true, kNarrowingSlider,
             trackbar::kDamRoadNarrowing, tool);
    AddCheck(kAlwaysExtend, "Always extend", {}, tool);
    AddCheck(kCombineAdjacent, "Combine Adjacent Dam Road", {}, tool);
    AddCheck(kAlwaysSingle, "Always Single Dam Road", {}, tool);
    AddCheck(kFastCreating, "Fast Creating", {}, tool);
    Label("Texture Set:", tool);
    m_pTextureSets = new wxListBox(ParentFor(tool), kTextureSets, wxDefaultPosition, wxSize(-1, 60));
    tool->Add(m_pTextureSets, 0, wxEXPAND);
    FinishLayout();
    // The exchange addresses controls by id, so it runs once they have all been made. It puts the
    // member defaults on show before the thumbs and buttons are set.
    UpdateData(false);
    RefreshSliders();
    RefreshButtons();
}

// A numeric field of style B (integer or real) with its trackbar; a commit
// or a scroll places the thumbs again.
void CDlgDamRoad::AddField(int id, const char* label, float* member, float minimum, float maximum, bool whole,
                           int slider, const trackbar::Rule& rule, wxSizer* sizer) {
    // A scroll changes the member, so the box has to be rewritten from it before the thumbs are
    // placed. A typed commit needs only the thumbs, hence the second, shorter callback.
    const auto refresh = [this] {
        UpdateData(false);
        RefreshSliders();
    };
    const auto sliders = [this] { RefreshSliders(); };
    if (whole)
        AddWholeNumber(id, label, member, minimum, maximum, IsIntegerString, sliders, sizer);
    else
        AddNumber(id, label, member, minimum, maximum, sliders, sizer);
    AddTrackbar(slider, rule, member, refresh, sizer);
}

// One mapping serves both directions: UpdateData(true) reads the controls into the members,
// UpdateData(false) writes the members out.
void CDlgDamRoad::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, kRadius, m_fRadius);
    ExchangeNumber(dx, kDepth, m_fDepth);
    ExchangeNumber(dx, kDepthSegments, m_fDepthSegments);
    ExchangeNumber(dx, kAlongSegments, m_fAlongSegments);
    ExchangeNumber(dx, kSteepness, m_fSteepness);
    ExchangeNumber(dx, kNarrowing, m_fNarrowing);
    dx.Check(kAlwaysExtend, m_nAlwaysExtend);
    dx.Check(kCombineAdjacent, m_nCombineAdjacentDamRoad);
    dx.Check(kAlwaysSingle, m_nAlwaysSingleDamRoad);
    dx.Check(kFastCreating, m_nFastCreating);
}

void CDlgDamRoad::RefreshButtons() {
    // The base goes first so that the enable below has the last word on the slider's state.
    CToolPanel::RefreshButtons();
    // The narrowing's trackbar and the list stay usable while idle.
    if (wxWindow* slider = ui::DataExchange::FindControl(*this, kNarrowingSlider)) slider->Enable(true);
}

// ---- Building ----

bool CDlgDamRoad::CanBuild() const { return Engine()->damRoadTool != nullptr; }

// The texture set travels with the build; the tool does not read it.
void CDlgDamRoad::Build(int x, int y, const std::string&) {
    // Needs CanBuild to hold, since the tool is used here without another test.
    CEngine* engine = Engine();
    CDamRoadTool* tool = engine->damRoadTool;
    // The panel keeps whole numbers as floats to share one field type, and the tool takes
    // integers. The cast drops any fraction towards zero: 2.0 becomes 2, and 2.9 would become 2 as
    // well.
    tool->radius = static_cast<std::int32_t>(m_fRadius);
    tool->depth = m_fDepth;
    tool->alongSegments = static_cast<std::int32_t>(m_fAlongSegments);
    tool->depthSegments = static_cast<std::int32_t>(m_fDepthSegments);
    tool->narrowing = static_cast<std::int32_t>(m_fNarrowing);
    tool->steepness = m_fSteepness;
    tool->alwaysExtend = m_nAlwaysExtend != 0 ? 1 : 0;
    tool->combineAdjacentDamRoad = m_nCombineAdjacentDamRoad != 0 ? 1 : 0;
    tool->alwaysSingleDamRoad = m_nAlwaysSingleDamRoad != 0 ? 1 : 0;
    tool->fastCreating = m_nFastCreating != 0 ? 1 : 0;
    // The pick is a local and the tool gets its address, so the pointer is good only during this
    // call.
    const SPolygonAtCursor pick = engine->GetPolygonAtCursor(ActiveCamera(), x, y);
    tool->OnCreateDamRoad(&pick, GetRunNumber());
    // The objects the build made (a merge remakes its neighbours' too) have
    // no render set yet and would never reach the draw passes without one,
    // while the ground under them is no longer drawn.
    CWorld* world = World();
    CDamRoad* list = world != nullptr ? world->GetDamRoadList() : nullptr;
    // The whole list is walked, not just the newest road, because a merge can leave several
    // objects unprepared. Roads without an object and those already prepared are skipped, so
    // repeating this on every build of a drag does not prepare them twice. An empty list or no
    // world ends the loop at once.
    for (CDamRoad* road = list != nullptr ? list->GetFirst() : nullptr; road != nullptr; road = road->GetNext()) {
        if (road->m_object != nullptr && road->m_object->m_renderSetPrepared == 0) road->m_object->PrepeareRenderSet();
    }
}

// The result tells whether a tool was there to ask, not whether a road with this number existed.
bool CDlgDamRoad::DeleteRun(int number) {
    CDamRoadTool* tool = Engine()->damRoadTool;
    if (tool == nullptr) return false;
    tool->DeleteDamRoad(number);
    return true;
}
