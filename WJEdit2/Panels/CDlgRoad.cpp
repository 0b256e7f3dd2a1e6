#include "WJEdit2/Panels/CDlgRoad.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"
#include "platform/win32/MessageBox.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>
#include <vector>

CToolPanel::DragOffset CDlgRoad::s_dragOffset;

namespace {

// The trackbar rules of the panel's fields.
constexpr trackbar::Rule kWidth = trackbar::Scaled(1.0f, 49.0f, 50.0f, false, 1.0, 2.0408163);
constexpr trackbar::Rule kDepth = trackbar::Scaled(0.5f, 24.5f, 25.0f, false, 0.5, 4.0816326);
constexpr trackbar::Rule kCount = trackbar::Scaled(1.0f, 49.0f, 50.0f, true, 1.0, 2.0408163);
constexpr trackbar::Rule kRoadsideWidth = trackbar::Scaled(0.0f, 50.0f, 50.0f, false, 0.0, 2.0);
constexpr trackbar::Rule kSlope = trackbar::Scaled(0.1f, 9.9f, 10.0f, false, 0.1, 10.10101);

// The cut puts the landscape patches it works on into edit mode with a
// backup while their objects stay in normal mode, so the engine's switch of
// every item back to normal passes them by: they go back here, restoring
// the backup (keep 0) or keeping the cut (keep 1).
void SwitchCutPatchesBack(CWorld& world, std::uint8_t keep) {
    const int objects = world.GetWJObjectList() != nullptr ? world.GetWJObjectNum() : 0;
    for (int i = 0; i < objects; ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object == nullptr || object->m_sourceMark == 0) continue;
        bool switched = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->m_sourceMark == 0 || patch->m_mode != 2) continue;
            patch->SwitchToMode(1, keep);
            switched = true;
        }
        if (switched) object->CalcGeometry();
    }
}

}  // namespace

CDlgRoad::CDlgRoad(wxWindow* pParent) : CToolPanel(pParent, 163, "Road", wxSize(151, 440), &s_dragOffset) {
    CreateButtonRow({ButtonLayout{kSelectLine, 286, "select line", 18, 18, false},
                     ButtonLayout{kCreateRoad, 201, "create the road", 18, 18, false}, ApplyButton(),
                     CancelButton(), ButtonLayout{kDeleteRoad, 204, "delete the road", 18, 18, true},
                     ButtonLayout{kFirstStage, 305, "First stage of the road creation", 18, 18, true},
                     ButtonLayout{kSecondStage, 306, "Second stage of the road creation", 18, 18, true},
                     ButtonLayout{kThirdStage, 307, "Third stage of the road creation", 18, 18, true},
                     ButtonLayout{kFinishing, 310, "Finishing", 18, 18, true}, ConfigurationsButton(),
                     QuickHelpButton()},
                    2);
    // The stage buttons and the two small ones form a second row: eleven
    // buttons do not fit the panel's width.
    auto* stages = new wxBoxSizer(wxHORIZONTAL);
    for (int control : {kFirstStage, kSecondStage, kThirdStage, kFinishing, kConfigurations, kQuickHelp}) {
        ui::BitmapButton* button = GetButton(control);
        if (button->GetContainingSizer() != nullptr) button->GetContainingSizer()->Detach(button);
        stages->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    }
    Body()->Add(stages, 0, wxBOTTOM, 4);
    const auto changed = [this] { AfterFieldChange(false); };
    const auto scrolled = [this] { AfterFieldChange(true); };
    AddNumber(1210, "Width (m):", &m_fWidth, 1.0f, 50.0f, changed);
    AddTrackbar(1263, kWidth, &m_fWidth, scrolled);
    // The field takes the default of 32 the road tool is built with; the
    // trackbar covers 0.5 to 25 and stands at its end above that.
    AddNumber(1039, "Depth (m):", &m_fDepth, 0.5f, 32.0f, changed);
    AddTrackbar(1268, kDepth, &m_fDepth, scrolled);
    AddNumber(1008, "Height Step (m):", &m_fHeightStep, 0.5f, 25.0f, changed);
    AddTrackbar(1264, kDepth, &m_fHeightStep, scrolled);
    AddWhole(1009, "Polygons Num:", 1265, kCount, &m_nPolygonsNum);
    AddCheck(1059, "Dont divide landscape & road", [this] {
        UpdateData(true);
        RefreshButtons();
    });
    AddNumber(1010, "Roadside Width %:", &m_fRoadsideWidth, 0.0f, 50.0f, changed);
    AddTrackbar(1266, kRoadsideWidth, &m_fRoadsideWidth, scrolled);
    AddWhole(1011, "Roadside Poly Num:", 1267, kCount, &m_nRoadsidePolyNum);
    AddNumber(1019, "Roadside Slope Fun:", &m_fRoadsideSlopeFun, 0.1f, 10.0f, changed);
    AddTrackbar(1270, kSlope, &m_fRoadsideSlopeFun, scrolled);
    for (auto [id, text] : {std::pair{1062, "Divide road"}, {1060, "Dont align land"}, {1061, "Dont align road"}}) {
        AddCheck(id, text, [this] {
            UpdateData(true);
            RefreshButtons();
        });
    }
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    Label("Texture Set");
    m_pTextureSets = new wxListBox(box, 1269, wxDefaultPosition, wxSize(-1, 60));
    Body()->Add(m_pTextureSets, 0, wxEXPAND);
    AddParameter(m_pTextureSets);
    m_pTextureSets->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        CRoadTool* tool = Tool();
        if (m_nRunState == 3 && tool != nullptr) tool->m_textureSet = SelectedTextureSet();
    });
    FinishLayout();
    m_nRunState = 1;
    UpdateData(false);
    UpdateSliders();
    RefreshButtons();
}

CDlgRoad::~CDlgRoad() {
    if (m_pLine != nullptr) m_pLine->toolMark = 0;
}

void CDlgRoad::AddWhole(int id, const char* label, int barId, const trackbar::Rule& rule, int* member) {
    wxWindow* box = static_cast<wxStaticBoxSizer*>(Body())->GetStaticBox();
    Label(label);
    // A typed fraction is accepted and truncated: "7.9" gives 7.
    auto* field = new ui::NumberField(box, id, ui::NumberField::Kind::Integer, IsFloatString, 1.0f, 50.0f);
    field->SetNumber(static_cast<float>(*member));
    field->SetCommitHandler([this, member](float value) {
        *member = static_cast<int>(value);
        AfterFieldChange(false);
    });
    Body()->Add(field, 0, wxEXPAND);
    AddParameter(field);
    auto* slider = new ui::Trackbar(box, barId, rule.base, rule.top);
    slider->SetScrollHandler([this, slider, rule, member](float) {
        *member = static_cast<int>(trackbar::ValueAt(rule, slider->GetValue()));
        AfterFieldChange(true);
    });
    Body()->Add(slider, 0, wxEXPAND);
    AddParameter(slider);
    m_whole.push_back(Whole{slider, rule, member});
}

// ---- Helpers ----

CRoadTool* CDlgRoad::Tool() const {
    CEngine* engine = Engine();
    return engine != nullptr && engine->world != nullptr ? engine->roadTool : nullptr;
}

void CDlgRoad::Hold(CLine* pLine) {
    if (m_pLine == pLine) return;
    if (m_pLine != nullptr) m_pLine->toolMark = 0;
    m_pLine = pLine;
    if (m_pLine != nullptr) m_pLine->toolMark = 1;
}

CRoadTextureSet* CDlgRoad::SelectedTextureSet() const {
    CWorld* world = World();
    if (world == nullptr || world->GetRoadTextureSetList() == nullptr) return nullptr;
    CRoadTextureSet* sets = world->GetRoadTextureSetList();
    sets->GetRoadTextureSetNum();
    return sets->GetRoadTextureSet(m_pTextureSets->GetSelection());
}

void CDlgRoad::IdleWords() {
    SetButtonStates({0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0});
}

int CDlgRoad::Info(const char* text, unsigned buttons) {
    return ui::MessageBox(text, "WJEdit 2", buttons | win32::MB_ICONINFORMATION);
}

void CDlgRoad::AfterFieldChange(bool fromTrackbar) {
    if (fromTrackbar)
        UpdateData(false);
    else
        UpdateData(true);
    RefreshButtons();
    UpdateSliders();
    StoreToolParameters();
}

// ---- Document and deletions ----

void CDlgRoad::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDoc) return;
    RefreshButtons();
    UpdateSliders();
    CToolPanel::SetDocument(pDoc);
    // The line belongs to the world of the document left.
    Hold(nullptr);
}

void CDlgRoad::OnHeldItemsGone() {
    m_pLine = nullptr;
    m_nRunState = 1;
    RefreshButtons();
}

void CDlgRoad::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (kind == CWorld::EElementKind::Line && element != nullptr && element == m_pLine) m_pLine = nullptr;
}

// ---- Exchange and refresh ----

void CDlgRoad::DoDataExchange(ui::DataExchange& dx) {
    ExchangeNumber(dx, 1210, m_fWidth);
    ExchangeNumber(dx, 1039, m_fDepth);
    ExchangeNumber(dx, 1008, m_fHeightStep);
    const auto whole = [this, &dx](int id, int& member) {
        auto* field = dynamic_cast<ui::NumberField*>(ui::DataExchange::FindControl(*this, id));
        if (!dx.IsSaving() && field != nullptr)
            field->SetNumber(static_cast<float>(member));
        else
            dx.Text(id, member);
    };
    whole(1009, m_nPolygonsNum);
    ExchangeNumber(dx, 1010, m_fRoadsideWidth);
    whole(1011, m_nRoadsidePolyNum);
    ExchangeNumber(dx, 1019, m_fRoadsideSlopeFun);
    dx.Check(1059, m_nDontDivide);
    dx.Check(1062, m_nDivideRoad);
    dx.Check(1060, m_nDontAlignLand);
    dx.Check(1061, m_nDontAlignRoad);
}

void CDlgRoad::RefreshButtons() {
    CToolPanel::RefreshButtons();
    const bool editing = m_nRunState == 3;
    const bool apart = editing && m_nDontDivide != 0;
    const bool roadside = apart && m_fRoadsideWidth > 0.0f;
    const auto enable = [this](int id, bool on) {
        if (wxWindow* control = ui::DataExchange::FindControl(*this, id)) control->Enable(on);
    };
    for (int id : {1210, 1263, 1039, 1268, 1008, 1264, 1009, 1265, 1266, 1269, 1059}) enable(id, editing);
    for (int id : {1010, 1060, 1061}) enable(id, apart);
    for (int id : {1011, 1267, 1019, 1270}) enable(id, roadside);
    enable(1062, editing && m_nDontDivide == 0);
    UpdateData(false);
}

void CDlgRoad::UpdateSliders() {
    RefreshSliders();
    for (const Whole& whole : m_whole)
        whole.trackbar->SetValue(trackbar::PositionOf(whole.rule, static_cast<float>(*whole.member)));
}

void CDlgRoad::FillTextureSetList() {
    m_pTextureSets->Clear();
    CWorld* world = World();
    if (world == nullptr || world->GetRoadTextureSetList() == nullptr) return;
    CRoadTextureSet* sets = world->GetRoadTextureSetList();
    const int count = sets->GetRoadTextureSetNum();
    for (int i = 0; i < count; ++i) {
        const CRoadTextureSet* set = sets->GetRoadTextureSet(i);
        m_pTextureSets->Append(wxString::FromUTF8(set != nullptr && set->GetName() != nullptr ? set->GetName() : ""));
    }
    m_pTextureSets->SetSelection(0);
}

void CDlgRoad::StoreToolParameters() {
    UpdateData(true);
    CRoadTool* tool = Tool();
    if (tool == nullptr) return;
    tool->m_width = m_fWidth;
    tool->m_depth = m_fDepth;
    tool->m_heightStep = m_fHeightStep;
    tool->m_polygonsNum = m_nPolygonsNum;
    tool->m_roadsidePolygonsNum = m_nRoadsidePolyNum;
    tool->m_roadsideWidth = m_fRoadsideWidth;
    tool->m_textureSet = SelectedTextureSet();
    tool->m_line = m_pLine;
    tool->m_dontDivideLandscape = m_nDontDivide;
    tool->m_divideRoad = m_nDivideRoad;
    tool->m_dontAlignLand = m_nDontAlignLand;
    tool->m_dontAlignRoad = m_nDontAlignRoad;
    tool->m_roadsideSlopeExponent = m_fRoadsideSlopeFun;
}

void CDlgRoad::SetToolState(int state) {
    if (state == 1) {
        IdleWords();
        FillTextureSetList();
        SetToolMode(2);
    } else if (state == 2 || state == 3) {
        LeaveStartedRoad();
        OnButtonApply();
        // Hidden, the panel can do nothing more with its line (chosen again
        // it starts from "select line"): the pick's selection, drawn red,
        // goes with the line's mark (a marked line is stored unselected, so
        // the session now shows what a reopen would).
        if (m_pLine != nullptr) {
            m_pLine->selected = 0;
            Hold(nullptr);
            if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
        }
        SetToolMode(1);
        IdleWords();
        FillTextureSetList();
    } else if (state == 4) {
        // The document goes: nothing of its world stays held.
        SetButtonStates({2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0});
        m_nRunState = 1;
        Hold(nullptr);
        FillTextureSetList();
        SetToolMode(1);
    }
    UpdateData(false);
    RefreshButtons();
}

void CDlgRoad::LeaveStartedRoad() {
    CRoadTool* tool = Tool();
    CRoad* road = tool != nullptr && m_nRunState == 3 ? tool->GetRoad() : nullptr;
    const bool started = road != nullptr && road->m_roadNum == m_nStartedRoad;
    m_nStartedRoad = 0;
    if (!started) return;
    if (road->m_stage < 3) {  // not yet cut into the ground
        tool->DeleteWorldLine(road);
    } else {
        tool->OnDeleteSideLines();
    }
    WorldChanged();
}

// ---- Buttons ----

void CDlgRoad::OnButton(int control) {
    switch (control) {
    case kSelectLine: OnButtonSelectLine(); break;
    case kCreateRoad: OnButtonCreateRoad(); break;
    case kApply: OnButtonApply(); break;
    case kCancel: OnButtonCancel(); break;
    case kDeleteRoad: OnButtonDeleteRoad(); break;
    case kFirstStage: OnButtonFirstStage(); break;
    case kSecondStage: OnButtonSecondStage(); break;
    case kThirdStage: OnButtonThirdStage(); break;
    case kFinishing: OnButtonFinishing(); break;
    default: break;
    }
}

void CDlgRoad::OnButtonSelectLine() {
    m_nRunState = 2;
    SetButtonStates({1, 2, 2, 2});
    RefreshButtons();
    UpdateSliders();
}

void CDlgRoad::OnButtonCreateRoad() {
    m_nRunState = 3;
    SetButtonStates({0, 1, 0, 0});
    for (int control : {kFirstStage, kSecondStage, kThirdStage, kFinishing}) SetButtonState(control, 0);
    StoreToolParameters();
    RefreshButtons();
    UpdateSliders();
}

void CDlgRoad::OnButtonFirstStage() {
    CRoadTool* tool = Tool();
    if (m_nRunState != 3 || tool == nullptr) return;
    if (const CRoad* road = tool->GetRoad(); road != nullptr && road->m_stage > 0) {
        Info("This stage is complete, please try next", win32::MB_OK);
        return;
    }
    tool->m_dontDivideLandscape = m_nDontDivide;
    tool->m_divideRoad = m_nDivideRoad;
    tool->m_dontAlignLand = m_nDontAlignLand;
    tool->m_dontAlignRoad = m_nDontAlignRoad;
    if (const CRoad* road = tool->OnCreateSideLines()) m_nStartedRoad = road->m_roadNum;
    WorldChanged();
}

void CDlgRoad::OnButtonSecondStage() {
    CRoadTool* tool = Tool();
    if (m_nRunState != 3 || tool == nullptr) return;
    if (const CRoad* road = tool->GetRoad()) {
        if (road->m_stage < 1) {
            Info("Too early for this stage, please try later", win32::MB_OK);
            return;
        }
        if (road->m_stage >= 2 && Info("This stage has completed. Repeat it? ", win32::MB_YESNO) != win32::IDYES)
            return;
    }
    tool->m_dontDivideLandscape = m_nDontDivide;
    tool->m_dontAlignLand = m_nDontAlignLand;
    tool->m_dontAlignRoad = m_nDontAlignRoad;
    tool->OnUpdateSideLines();
    WorldChanged();
}

void CDlgRoad::OnButtonThirdStage() {
    CRoadTool* tool = Tool();
    if (m_nRunState != 3 || tool == nullptr) return;
    if (const CRoad* road = tool->GetRoad()) {
        if (road->m_stage < 2) {
            Info("Too early for this stage, please try later", win32::MB_OK);
            return;
        }
        if (road->m_stage >= 3 && Info("This stage has completed. Repeat it?", win32::MB_YESNO) != win32::IDYES)
            return;
        // The new cut replaces the road's earlier one. The tool takes back a
        // cut it recorded; a road read from a file keeps no record, so its
        // objects are found by its polygons and go as the view's Delete
        // takes them (the ground they hid asked about first).
        std::vector<std::uint64_t> earlier;
        if (road->m_stage >= 3 && road->m_builtObjectIDs.empty()) {
            for (const CWJObject* object : tool->FindRoadObjectsOf(*road)) earlier.push_back(object->m_objectID);
        }
        if (!earlier.empty()) {
            DeleteAsTheViewDoes(earlier);
            // Found again: nothing held across the delete's question.
            tool = Tool();
            if (m_nRunState != 3 || tool == nullptr || tool->GetRoad() == nullptr) return;
        }
    }
    if (World()->GetRoadTextureSetList() != nullptr) tool->m_textureSet = SelectedTextureSet();
    tool->m_dontDivideLandscape = m_nDontDivide;
    tool->m_divideRoad = m_nDivideRoad;
    tool->m_dontAlignLand = m_nDontAlignLand;
    tool->m_dontAlignRoad = m_nDontAlignRoad;
    // A cut that could not get its memory has logged it; its stage is 3, so
    // cancel restores the landscape.
    tool->OnCreateRoad();
    WorldChanged();
}

void CDlgRoad::OnButtonFinishing() {
    CRoadTool* tool = Tool();
    if (m_nRunState != 3 || tool == nullptr) return;
    if (const CRoad* road = tool->GetRoad()) {
        if (road->m_stage > 3) {
            Info("This stage is complete, please try next", win32::MB_OK);
            return;
        }
        if (road->m_stage < 3) {
            Info("Too early for this stage, please try before", win32::MB_OK);
            return;
        }
    }
    if (World()->GetRoadTextureSetList() != nullptr) tool->m_textureSet = SelectedTextureSet();
    tool->OnDeleteSideLines();
    WorldChanged();
}

void CDlgRoad::OnButtonApply() {
    CRoadTool* tool = Tool();
    if (tool == nullptr) return;
    const bool editing = m_nRunState == 3;
    if (editing) {
        Engine()->SwitchAllToMode(3, 1);
        SwitchCutPatchesBack(*World(), 1);
    }
    m_nRunState = 1;
    m_nStartedRoad = 0;
    IdleWords();
    RefreshButtons();
    UpdateSliders();
    // The road stays in the world at its stage; picking one of its lines
    // resumes it.
    tool->m_roadNum = 0;
    // Only a road being edited can have changed the world.
    if (editing) WorldChanged();
}

void CDlgRoad::OnButtonCancel() {
    CRoadTool* tool = Tool();
    if (tool == nullptr) return;
    CRoad* road = tool->GetRoad();
    const int stage = road != nullptr ? road->m_stage : -1;
    // Without a road the run has made nothing: another road's record is
    // not this run's to take.
    const bool changes = road != nullptr;
    // A road this run started and took no further than its first stage goes
    // whole: the world is as it was before the run.
    const bool givenBack = !changes || (stage == 1 && road->m_roadNum == m_nStartedRoad);
    // A road read from a file at its cut has no record of its objects: they
    // are found by its polygons and go as the view's Delete takes them (the
    // ground they hid asked about first, no record telling of it).
    std::vector<std::uint64_t> unrecorded;
    if (stage == 1) {
        // The road's lines go with it; the deletion listener drops the
        // panel's line when it is one of them.
        tool->DeleteWorldLine(road);
    } else if (stage == 2) {
        road->DeleteRoadPolygons();
    } else {
        if (road != nullptr) {
            if (road->m_builtObjectIDs.empty()) {
                for (const CWJObject* object : tool->FindRoadObjectsOf(*road)) unrecorded.push_back(object->m_objectID);
            }
            // Takes back this road's run only: the objects of its record.
            tool->OnCancelRoad();
        }
        Engine()->SwitchAllToMode(3, 0);
        SwitchCutPatchesBack(*World(), 0);
    }
    EndRun(*tool);
    if (!unrecorded.empty()) {
        DeleteAsTheViewDoes(unrecorded);
        WorldChanged();
        return;
    }
    if (givenBack) {
        WorldGivenBack();
    } else {
        WorldChanged();
    }
}

// The run is over: no road held, no line, the buttons and words idle.
void CDlgRoad::EndRun(CRoadTool& tool) {
    m_nRunState = 1;
    m_nStartedRoad = 0;
    IdleWords();
    Hold(nullptr);
    RefreshButtons();
    UpdateSliders();
    tool.m_roadNum = 0;
}

void CDlgRoad::OnButtonDeleteRoad() {
    CRoadTool* tool = Tool();
    CWorld* world = World();
    if (tool == nullptr || world == nullptr) return;
    // A run holding a road deletes that road: the cancel takes its run back,
    // then its record goes. Else, with a line picked, what goes is the road
    // built along it.
    std::vector<CWJObject*> built;
    if (tool->GetRoad() == nullptr && m_pLine != nullptr) {
        built = tool->FindRoadBuiltOn(*m_pLine);
        if (built.empty() && m_nRunState != 3) {
            Info("No road is built along the picked line: pick the line a road was built on.", win32::MB_OK);
            return;
        }
    }
    if (ui::MessageBox("Delete the road?", "Warning", win32::MB_OKCANCEL) != win32::IDOK) return;
    // Found again: nothing held across the question.
    tool = Tool();
    world = World();
    if (tool == nullptr || world == nullptr) return;
    if (!built.empty()) {
        if (m_pLine == nullptr || tool->GetRoad() != nullptr) return;
        built = tool->FindRoadBuiltOn(*m_pLine);
        if (built.empty()) return;
        DeleteRoad(built);
        return;
    }
    const CRoad* road = tool->GetRoad();
    const int stage = road != nullptr ? road->m_stage : 0;
    const std::int32_t number = tool->m_roadNum;
    OnButtonCancel();
    if (road == nullptr || stage == 1) return;
    // Found again by its number: the cancel may have changed the road list.
    world = World();
    if (world == nullptr) return;
    for (CRoad* r = world->GetRoadList(); r != nullptr; r = r->GetNext()) {
        if (r->m_roadNum == number) {
            world->DeleteRoad(r);
            break;
        }
    }
    WorldChanged();
}

void CDlgRoad::DeleteRoad(const std::vector<CWJObject*>& built) {
    CRoadTool* tool = Tool();
    // A run still open (a road finished and not yet applied) keeps what it
    // made, as Apply keeps it, before its road goes.
    const bool editing = m_nRunState == 3;
    if (editing) {
        Engine()->SwitchAllToMode(3, 1);
        SwitchCutPatchesBack(*World(), 1);
    }
    EndRun(*tool);
    std::vector<std::uint64_t> ids;
    for (const CWJObject* object : built) ids.push_back(object->m_objectID);
    DeleteAsTheViewDoes(ids);
}

void CDlgRoad::DeleteAsTheViewDoes(const std::vector<std::uint64_t>& objects) {
    CWorld* world = World();
    if (world == nullptr || m_pDoc == nullptr) return;
    // The objects go as the view's Delete takes them: the ground they hid
    // comes back (asked first where no record tells of it).
    world->UnselectAll();
    for (const std::uint64_t id : objects) {
        CWJObject* object = world->FindWJObjectByID(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
        if (object == nullptr) continue;
        object->m_selectedOwn = 1;
        object->UpdateSelectionFlag();
    }
    m_pDoc->DeleteSelection();
}

void CDlgRoad::EditRoad(CRoad* pRoad) {
    CRoadTool* tool = Tool();
    if (pRoad == nullptr || tool == nullptr) return;
    m_nRunState = 3;
    m_nStartedRoad = 0;
    SetButtonStates({0, 1, 0, 0, 0, 0, 0, 0, 0});
    tool->m_width = pRoad->m_width;
    tool->m_depth = pRoad->m_depth;
    tool->m_heightStep = pRoad->m_heightStep;
    tool->m_polygonsNum = pRoad->m_polygonsNum;
    tool->m_roadsidePolygonsNum = pRoad->m_roadsidePolygonsNum;
    tool->m_roadsideWidth = pRoad->m_roadsideWidthPercent;
    // A road read from a file has no number (the file keeps none): it takes
    // the next one, so that the tool finds it as its current road.
    if (pRoad->m_roadNum == 0 && World() != nullptr) pRoad->m_roadNum = World()->GetMaxRoadNum() + 1;
    tool->m_roadNum = pRoad->m_roadNum;
    RefreshButtons();
    UpdateSliders();
}

// ---- View events ----

void CDlgRoad::OnViewLButtonDown(unsigned flags, int x, int y) {
    (void)flags;
    CEngine* engine = Engine();
    CWorld* world = World();
    CCamera* camera = ActiveCamera();
    if (world == nullptr || camera == nullptr) return;
    if (m_nRunState == 2) {
        // Only lines take part: no object, light or marker over the line
        // takes the click from it.
        CLine* line = engine->PickWorldLineForTool(camera, x, y, m_pDoc->GetSelectionMode());
        Hold(line);
        if (line != nullptr && world->GetRoadList() != nullptr) {
            CRoad* road = world->GetRoadList()->FindRoadByLineID(static_cast<std::uint32_t>(line->lineID),
                                                                  static_cast<std::uint32_t>(line->lineID >> 32));
            if (road != nullptr) {
                EditRoad(road);
                return;
            }
        }
        if (line != nullptr) {
            SetButtonState(kSelectLine, 0);
            SetButtonState(kCreateRoad, 0);
            SetButtonState(kDeleteRoad, 0);
        }
    }
    RefreshButtons();
    UpdateSliders();
    if (m_pDoc != nullptr) m_pDoc->InvalidateAllViews();
}
