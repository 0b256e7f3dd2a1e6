/*
 * Turns rows of value descriptions into panels and feeds the values to the engine's generator
 * tools. The first constructor makes the controls of one row and binds them to m_values; a commit,
 * scroll or click then ends in BuildPreview, which hands the values by position to the row's build
 * function. The result passes through KeepPreview as a temporary object, until ApplyPreview makes
 * it permanent or DeletePreview removes it. A panel made with the second constructor has no row,
 * so DoDataExchange, OnButton and the base BuildPreview return at once for it.
 */
#include "WJEdit2/Panels/CStandardObjectPanel.h"

#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Modelling/CConeTool.h"
#include "WJEngine2/Modelling/CCylinderTool.h"
#include "WJEngine2/Modelling/CPlaneTool.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/checkbox.h>

#include <limits>

namespace {

// Sizes have no upper bound of their own.
constexpr float kNoTop = std::numeric_limits<float>::max();

}  // namespace

// The fields and sliders keep pointers into m_values, and the build function reads the same array,
// so index i must mean the same value in the item table, in m_values and in the build function.
CStandardObjectPanel::CStandardObjectPanel(wxWindow* pParent, const Member& member)
    : CToolPanel(pParent, member.dialog, member.caption, wxSize(151, member.height), member.drag),
      m_pMember(&member) {
    CreateStandardButtons(member.start, member.startTooltip);
    SetButtonStates({2, 2, 2, 2, 2});
    for (int i = 0; i < member.itemCount && i < kMaxItems; ++i) {
        const Item& item = member.items[i];
        m_values[i] = item.initial;
        // A check box is held twice: m_checks is what the box is exchanged with and what enabling
        // rules read, m_values is what the tool gets.
        m_checks[i] = item.initial != 0.0f ? 1 : 0;
        if (item.group != nullptr) Label(item.group);
        // The field has stored its new number by the time this runs, so the slider can follow it
        // before the object is rebuilt.
        const auto rebuild = [this] {
            RefreshSliders();
            BuildPreview();
        };
        switch (item.kind) {
            case ItemKind::Size:
                AddNumber(item.control, item.label, &m_values[i], item.minimum, kNoTop, rebuild);
                break;
            case ItemKind::Count:
                AddCount(item.control, item.label, &m_values[i], item.minimum, kMaxCount, rebuild);
                break;
            case ItemKind::Check:
                AddCheck(item.control, item.label, [this] {
                    // The box is read first because the enabling rules that RefreshButtons
                    // evaluates look at m_checks, not at the control.
                    UpdateData(true, true);
                    RefreshButtons();
                    RefreshSliders();
                    BuildPreview();
                });
                // A check box has neither a slider nor a rule of its own, so the rest of the loop
                // does not concern it.
                continue;
        }
        AddTrackbar(item.trackbar, item.rule, &m_values[i], [this] {
            // The slider has already written m_values[i]; this shows the new number in the edit
            // box beside it.
            UpdateData(false);
            RefreshSliders();
            BuildPreview();
        });
        // The whole table is searched, so the check box may stand before or after the item that
        // needs it. In kCylinderItems the item with control 1224 needs 1060, which is found at
        // index 4: edit box 1224 and slider 1225 are then enabled only while m_checks[4] is set.
        // The rules are attached here, after both controls exist, because SetEnablingRule looks
        // among the controls already added.
        if (item.needsCheck != 0) {
            int check = -1;
            for (int c = 0; c < member.itemCount; ++c)
                if (member.items[c].kind == ItemKind::Check && member.items[c].control == item.needsCheck) check = c;
            // An item naming a check box that is not in its table gets no rule and follows the run
            // state alone.
            if (check >= 0) {
                const auto checked = [this, check] { return m_checks[check] != 0; };
                SetEnablingRule(item.control, checked);
                SetEnablingRule(item.trackbar, checked);
            }
        }
    }
    FinishLayout();
    m_nRunState = 1;
    UpdateData(false);
    RefreshButtons();
}

CStandardObjectPanel::CStandardObjectPanel(wxWindow* pParent, int dialogId, const char* caption, wxSize dialogUnits,
                                           DragOffset* dragOffset)
    : CToolPanel(pParent, dialogId, caption, dialogUnits, dragOffset) {
    m_nRunState = 1;
}

// Passes the real-number text check on, so the field's text is judged as a real although the value
// is a whole number.
ui::NumberField* CStandardObjectPanel::AddCount(int id, const char* label, float* member, float minimum,
                                                float maximum, std::function<void()> onCommit) {
    return AddWholeNumber(id, label, member, minimum, maximum, IsFloatString, std::move(onCommit));
}

bool CStandardObjectPanel::Ready() const { return World() != nullptr; }

void CStandardObjectPanel::DoDataExchange(ui::DataExchange& dx) {
    if (m_pMember == nullptr) return;
    for (int i = 0; i < m_pMember->itemCount && i < kMaxItems; ++i) {
        const Item& item = m_pMember->items[i];
        if (item.kind == ItemKind::Check) {
            dx.Check(item.control, m_checks[i]);
            // Done when reading and when showing, so the value the tool gets agrees with the box
            // after either.
            m_values[i] = m_checks[i] != 0 ? 1.0f : 0.0f;
        } else if (!dx.IsSaving()) {
            // The numbers are stored by their fields' commits, clamped; a
            // read would pass on text that was never checked.
            ExchangeNumber(dx, item.control, m_values[i]);
        }
    }
}

void CStandardObjectPanel::SetToolState(int state) {
    if (state == 1) {
        SetButtonStates({0, 2, 2, 0, 0});
        m_pPreview = nullptr;
    } else if (state == 2 || state == 3) {
        // Comes while m_pPreview still points at the object: a run broken off by a hide or release
        // keeps what it built. States 1 and 4 only let go of the pointer.
        OnApply();
        SetToolMode(1);
        SetButtonStates({0, 2, 2, 0, 0});
    } else if (state == 4) {
        SetButtonStates({2, 2, 2, 2, 2});
        m_nRunState = 1;
        m_pPreview = nullptr;
    }
    UpdateData(false);
    RefreshButtons();
}

void CStandardObjectPanel::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc != m_pDoc) {
        RefreshButtons();
        RefreshSliders();
    }
    CToolPanel::SetDocument(pDoc);
}

void CStandardObjectPanel::OnButton(int control) {
    if (m_pMember == nullptr) return;
    if (control == m_pMember->start)
        OnStart();
    else if (control == kApply)
        OnApply();
    else if (control == kCancel)
        OnCancel();
}

void CStandardObjectPanel::OnStart() {
    if (!Ready()) return;
    m_nRunState = 2;
    SetButtonStates({1, 0, 0});
    // Builds at once from the present values, so the run shows an object before any value is
    // touched.
    BuildPreview();
    UpdateData(false);
    RefreshButtons();
}

void CStandardObjectPanel::OnApply() {
    if (!Ready()) return;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
    // Does nothing when no preview is held, so applying twice, or applying an idle panel, changes
    // no object.
    ApplyPreview();
}

void CStandardObjectPanel::OnCancel() {
    if (!Ready()) return;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2});
    RefreshButtons();
    RefreshSliders();
    // The preview was the run's only change: the world is back as it was.
    DeletePreview();
    // Follows DeletePreview, whose WorldChanged still counts as a change of the run; the flag set
    // here lets OnButtonEvent give back that mark with the others.
    WorldGivenBack();
}

void CStandardObjectPanel::BuildPreview() {
    CEngine* engine = Engine();
    if (m_pMember == nullptr || engine == nullptr) return;
    UpdateData(true, true);
    // The build works on a copy. m_pPreview keeps its value when the engine lacks the tool, and
    // KeepPreview can compare it with the result.
    CWJObject* preview = m_pPreview;
    if (!m_pMember->build(*engine, m_values, preview)) return;
    KeepPreview(preview);
}

void CStandardObjectPanel::KeepPreview(CWJObject* pObject, const char* emptyMessage) {
    // Read before the pointer is overwritten: a null result after an earlier preview is a change
    // of the world, a null result after none is not.
    const bool hadPreview = m_pPreview != nullptr;
    m_pPreview = pObject;
    if (m_pPreview != nullptr) {
        m_pPreview->SetTemporary(1);
        // A generated object has no render set, and the engine's buffer
        // management only keeps sets for objects it has seen drawn: without
        // one the object would never reach the draw passes, before or after
        // apply.
        m_pPreview->PrepeareRenderSet();
    }
    // Nothing made and nothing taken away: the world is as it was.
    if (pObject != nullptr || hadPreview) {
        WorldChanged();
        if (m_pDoc != nullptr) m_pDoc->InvalidateActiveCameraViews();
    }
    // The message comes last, when the pointer and the document's marks are already settled.
    if (pObject == nullptr && emptyMessage != nullptr) ui::MessageBox(emptyMessage, "Warning", win32::MB_OK);
}

void CStandardObjectPanel::ApplyPreview() {
    if (m_pPreview == nullptr) return;
    // Only the temporary mark is taken off; the object the world holds is the same one the preview
    // showed.
    m_pPreview->SetTemporary(0);
    m_pPreview = nullptr;
    WorldChanged();
}

void CStandardObjectPanel::DeletePreview() {
    CWorld* world = World();
    CWJObject* preview = m_pPreview;
    // Cleared before the world deletes the object, so a deletion notice arriving meanwhile finds
    // nothing to match.
    m_pPreview = nullptr;
    if (world == nullptr || preview == nullptr) return;
    world->DeleteWJObject(preview);
    WorldChanged();
}

CLine* CStandardObjectPanel::PickLine(int x, int y) {
    CEngine* engine = Engine();
    CCamera* camera = ActiveCamera();
    // An engine is reached only through m_pDoc, so passing this test also means that m_pDoc can be
    // used below.
    if (engine == nullptr || engine->world == nullptr || camera == nullptr) return nullptr;
    // Only lines take part: a road lying on the line would take the click.
    return engine->PickWorldLineForTool(camera, x, y, m_pDoc->GetSelectionMode());
}

// The mark is written into the line being let go, so the slot has to hold null or a line that
// still exists: an owner clears it when its line is deleted. Passing null just lets go, and
// passing the held line again sets its mark anew.
void CStandardObjectPanel::HoldLine(CLine*& slot, CLine* pLine) {
    if (slot == pLine) {
        if (slot != nullptr) slot->toolMark = 1;
        return;
    }
    if (slot != nullptr) slot->toolMark = 0;
    slot = pLine;
    if (slot != nullptr) slot->toolMark = 1;
}

void CStandardObjectPanel::OnHeldItemsGone() {
    // The object went with its world, so the pointer is dropped without DeletePreview, which would
    // reach into it.
    m_pPreview = nullptr;
    m_nRunState = 1;
    SetButtonStates({0, 2, 2, 0, 0});
    RefreshButtons();
}

void CStandardObjectPanel::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    // The address is compared and not followed. The kind is tested too, since the notice serves
    // other elements as well.
    if (kind == CWorld::EElementKind::Object && element == m_pPreview) m_pPreview = nullptr;
}

// ---- The family's rows ----

namespace {

using Item = CStandardObjectPanel::Item;
using Kind = CStandardObjectPanel::ItemKind;
// One drag offset per panel class.
CToolPanel::DragOffset s_dragOffsets[5];

// Fills the rule of a check box, for which the constructor makes no slider.
constexpr trackbar::Rule kNone{};

// A size has 0 as its minimum, the common size rule for its slider, and depends on no check box.
Item Size(int control, int slider, const char* group, const char* label, float initial) {
    return Item{Kind::Size, control, slider, group, label, initial, 0.0f, trackbar::kGeneratorSize, 0};
}
Item Count(int control, int slider, const char* group, const char* label, float initial, float minimum,
           const trackbar::Rule& rule, int needsCheck = 0) {
    return Item{Kind::Count, control, slider, group, label, initial, minimum, rule, needsCheck};
}
// The initial 1.0 makes the box start checked, as the constructor turns any nonzero initial value
// into a set check.
Item Check(int control, const char* label) { return Item{Kind::Check, control, 0, nullptr, label, 1.0f, 0.0f, kNone, 0}; }

// Cuts the fraction off: 3.9 becomes 3. The values are counts limited to kMaxCount, so they fit an
// int.
int Whole(float value) { return static_cast<int>(value); }
std::uint8_t Flag(float value) { return value != 0.0f ? 1 : 0; }

// The order here is the contract with BuildBox: the third entry, "Length:", arrives there as v[2].
// Control numbers need to differ only within one table; 1212 is a slider both here and in the
// sphere's table, since each table fills a panel of its own.
const Item kBoxItems[] = {
    Size(1210, 1209, "Sizes:", "Width:", 1.0f),
    Size(1211, 1212, nullptr, "Height:", 1.0f),
    Size(1213, 1214, nullptr, "Length:", 1.0f),
    Count(1215, 1125, "Segmentation:", "Width:", 1.0f, 1.0f, trackbar::kCount1To16),
    Count(1216, 1126, nullptr, "Height:", 1.0f, 1.0f, trackbar::kCount1To16),
    Count(1217, 1127, nullptr, "Length:", 1.0f, 1.0f, trackbar::kCount1To16),
};
const Item kSphereItems[] = {
    Size(1007, 1212, "Common:", "Radius:", 1.0f),
    Count(1008, 1213, nullptr, "Verical Segment:", 8.0f, 3.0f, trackbar::kCount3To32),
    Count(1009, 1214, nullptr, "Horizontal Segment:", 8.0f, 3.0f, trackbar::kCount3To32),
};
// Eight items fill kMaxItems exactly. The constructor and the exchange stop at that limit, so a
// ninth would get no control until the limit is raised.
const Item kCylinderItems[] = {
    Size(1215, 1214, "Size:", "Height:", 1.0f),
    Size(1216, 1217, nullptr, "Radius:", 0.25f),
    Count(1218, 1219, "Segmentation:", "Height:", 1.0f, 1.0f, trackbar::kCount1To32),
    Count(1220, 1221, nullptr, "Around axis:", 8.0f, 2.0f, trackbar::kCount2To32),
    Check(1060, "Bottom Cap"),
    Count(1224, 1225, nullptr, "On Cap:", 1.0f, 1.0f, trackbar::kCount1To32, 1060),
    Check(1059, "Top Cap"),
    Count(1222, 1223, nullptr, "On Cap:", 1.0f, 1.0f, trackbar::kCount1To32, 1059),
};
const Item kConeItems[] = {
    Size(1219, 1220, "Size:", "Height:", 1.0f),
    Size(1217, 1218, nullptr, "Radius:", 0.25f),
    Count(1221, 1222, "Segmentation:", "Height:", 1.0f, 1.0f, trackbar::kCount1To32),
    Count(1223, 1224, nullptr, "Around axis:", 8.0f, 2.0f, trackbar::kCount2To32),
    Check(1060, "Bottom Cap"),
    Count(1227, 1228, nullptr, "On Cap:", 1.0f, 1.0f, trackbar::kCount1To32, 1060),
};
const Item kPlaneItems[] = {
    Size(1226, 1222, "Size:", "Width:", 10.0f),
    Size(1008, 1223, nullptr, "Height:", 10.0f),
    Count(1009, 1224, "Segmentation:", "Width:", 4.0f, 1.0f, trackbar::kCount1To32),
    Count(1010, 1225, nullptr, "Height:", 4.0f, 1.0f, trackbar::kCount1To32),
};

// The pattern of the five build functions: a missing tool returns false before anything is
// written, otherwise the old preview is handed to the tool and replaced by what it returns, even
// by null.
bool BuildBox(CEngine& engine, const float* v, CWJObject*& preview) {
    CBoxTool* tool = engine.boxTool;
    if (tool == nullptr) return false;
    tool->m_width = v[0];
    tool->m_height = v[1];
    tool->m_depth = v[2];
    tool->m_xSegments = Whole(v[3]);
    tool->m_ySegments = Whole(v[4]);
    tool->m_zSegments = Whole(v[5]);
    preview = tool->OnCreateBox(preview);
    return true;
}
bool BuildSphere(CEngine& engine, const float* v, CWJObject*& preview) {
    CSphereTool* tool = engine.sphereTool;
    if (tool == nullptr) return false;
    tool->m_radius = v[0];
    // The vertical count becomes the rings and the horizontal count the sectors.
    tool->m_rings = Whole(v[1]);
    tool->m_sectors = Whole(v[2]);
    preview = tool->OnCreateSphere(preview);
    return true;
}
bool BuildCylinder(CEngine& engine, const float* v, CWJObject*& preview) {
    CCylinderTool* tool = engine.cylinderTool;
    if (tool == nullptr) return false;
    tool->m_height = v[0];
    tool->m_radius = v[1];
    tool->m_heightSegments = Whole(v[2]);
    tool->m_sides = Whole(v[3]);
    // Each cap is a pair of flag and count: v[4] and v[5] for the bottom, v[6] and v[7] for the
    // top. The count is written even when the flag is 0.
    tool->m_bottomCap = Flag(v[4]);
    tool->m_bottomCapSegments = Whole(v[5]);
    tool->m_topCap = Flag(v[6]);
    tool->m_topCapSegments = Whole(v[7]);
    preview = tool->OnCreateCylinder(preview);
    return true;
}
bool BuildCone(CEngine& engine, const float* v, CWJObject*& preview) {
    CConeTool* tool = engine.coneTool;
    if (tool == nullptr) return false;
    tool->m_height = v[0];
    tool->m_radius = v[1];
    tool->m_heightSegments = Whole(v[2]);
    tool->m_sides = Whole(v[3]);
    tool->m_cap = Flag(v[4]);
    tool->m_capSegments = Whole(v[5]);
    preview = tool->OnCreateCone(preview);
    return true;
}
bool BuildPlane(CEngine& engine, const float* v, CWJObject*& preview) {
    CPlaneTool* tool = engine.planeTool;
    if (tool == nullptr) return false;
    tool->m_width = v[0];
    // The field labelled "Height:" is the plane's length, and its count goes to the z segments.
    tool->m_length = v[1];
    tool->m_xSegments = Whole(v[2]);
    tool->m_zSegments = Whole(v[3]);
    preview = tool->OnCreatePlaneWithoutTexture(preview);
    return true;
}

// Takes the array by reference, so the length comes from its type and a row's count cannot drift
// from its table; a plain pointer would not compile.
template <std::size_t N>
constexpr int CountOf(const Item (&)[N]) {
    return static_cast<int>(N);
}

// Rows stand in the order of the Primitive enum, because Row uses the enum value as the index:
// Cone is 3 and must find the row of dialog 151. A new primitive needs its row at the matching
// place and a larger array.
const CStandardObjectPanel::Member kRows[5] = {
    {148, "Box", 300, 1208, "creating the box", kBoxItems, CountOf(kBoxItems), &s_dragOffsets[0], BuildBox},
    {149, "Sphere", 170, 1211, "creating the sphere", kSphereItems, CountOf(kSphereItems), &s_dragOffsets[1],
     BuildSphere},
    {150, "Cylinder:", 370, 1213, "creating the cylinder", kCylinderItems, CountOf(kCylinderItems),
     &s_dragOffsets[2], BuildCylinder},
    {151, "Cone", 300, 1216, "creating the cone", kConeItems, CountOf(kConeItems), &s_dragOffsets[3], BuildCone},
    {152, "Plane", 230, 1221, "creating the plane", kPlaneItems, CountOf(kPlaneItems), &s_dragOffsets[4],
     BuildPlane},
};

}  // namespace

const CStandardObjectPanel::Member& CStandardObjectPanel::Row(Primitive primitive) {
    return kRows[static_cast<int>(primitive)];
}
