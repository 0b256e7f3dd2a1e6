// The "Physic" page: the object's physics switch, mass, surface response and
// collision geometries, each written into the object at once.
#include "WJEdit2/Dialogs/CDlgObjectPhysicPage.h"

#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ObjectPropertiesFixture.h"

namespace {

// Opens the dialog through the base's Run, brings the physics page to the front and hands it to
// the test's script, so a test is a run of control events with checks on m_object between them.
// Geometries and the physics switch are set before RunOnPage, because the page takes its lines and
// enabled states from the object as it is shown.
class PhysicPageTest : public ObjectPropertiesFixture {
protected:
    void RunOnPage(const std::function<void(CDlgObjectPhysicPage&)>& script) {
        Run([&](CDlgObjectProperties& shown) {
            SwitchTab(shown, CDlgObjectProperties::kPhysicTab);
            ASSERT_NE(shown.m_pPhysicPage, nullptr);
            script(*shown.m_pPhysicPage);
            // Cancel is enough to end with: the page has already written into the object, so
            // nothing here waits for OK.
            shown.EndDialog(win32::IDCANCEL);
        });
    }
    void AddGeometries(std::initializer_list<int> kinds) {
        // The kind is a plain int, so a test can also plant a value the page has no line for, such
        // as 7.
        for (int kind : kinds) m_object->AddNewPhysicGeometry()->kind = kind;
    }
    static void Press(wxWindow* button) {
        // The event carries the button's id and the button as its source, as a real click would.
        // ProcessWindowEvent runs the handlers before it returns, so the next line can check the
        // result.
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    }
};

}  // namespace

TEST_F(PhysicPageTest, ActiveEnablesTheOtherControls) {
    AddGeometries({SPhysicGeometry::kBox});
    m_object->m_physicsActive = 1;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        // These controls follow the physics switch alone; the size, offset and rotation fields
        // also depend on the picked line and are checked one by one.
        const int others[] = {1001, 1002, 1003, 1472, 1039, 1040, 1041, 1053, 1054, 1055, 1056, 1489, 1490, 1491, 1050};
        SelectLine(page.GetDlgItem(1498), 0);
        for (int id : others) EXPECT_TRUE(page.GetDlgItem(id)->IsEnabled()) << id;
        // Only the sizes of the selected kind, the offset and rotation with a line.
        EXPECT_FALSE(page.GetDlgItem(1477)->IsEnabled());
        EXPECT_TRUE(page.GetDlgItem(1478)->IsEnabled());
        EXPECT_FALSE(page.GetDlgItem(1008)->IsEnabled());
        EXPECT_TRUE(page.GetDlgItem(1492)->IsEnabled());

        // Switching physics off has to win over the picked line: 1478 and 1492 were open a moment
        // ago and must close with the rest.
        Toggle(page.GetDlgItem(1471));
        EXPECT_EQ(m_object->m_physicsActive, 0u);
        EXPECT_TRUE(m_doc->IsModified());
        for (int id : others) EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        for (int id : {1477, 1478, 1479, 1480, 1008, 1009, 1492, 1495}) EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        // The switch itself stays enabled, or physics could not be turned on again from the page.
        EXPECT_TRUE(page.GetDlgItem(1471)->IsEnabled());
        Toggle(page.GetDlgItem(1471));
        EXPECT_EQ(m_object->m_physicsActive, 1u);
    });
}

TEST_F(PhysicPageTest, AddAndDeleteGeometries) {
    m_object->m_physicsActive = 1;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        wxWindow* list = page.GetDlgItem(1498);
        EXPECT_TRUE(Lines(list).empty());
        // With no line picked, the radio button sets the kind of the next "Add". The three lines
        // expected below also show that choosing "sphere" did not turn the trimesh added before it
        // into one.
        ChooseRadio(page.GetDlgItem(1056));
        Press(page.GetDlgItem(1001));
        ChooseRadio(page.GetDlgItem(1053));
        Press(page.GetDlgItem(1001));
        ChooseRadio(page.GetDlgItem(1055));
        Press(page.GetDlgItem(1001));
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"trimesh", "sphere", "cylinder"}));
        // "Add" fills in sizes of 1 and a zero offset. A record that comes straight from
        // AddNewPhysicGeometry has a box width of 0, as the later tests expect.
        const SPhysicGeometry* added = m_object->GetPhysicGeometry(0);
        EXPECT_EQ(added->sphereRadius, 1.0f);
        EXPECT_EQ(added->cylinderLength, 1.0f);
        EXPECT_EQ(added->offset[2], 0.0f);
        SelectLine(list, 0);
        // "Delete" takes the picked line's record, and the ones behind it move up in their order.
        Press(page.GetDlgItem(1002));
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"sphere", "cylinder"}));
        // Eight records: "Add" does nothing.
        for (int i = 0; i < 8; ++i) Press(page.GetDlgItem(1001));
        EXPECT_EQ(m_object->m_physicGeometryCount, 8);
        EXPECT_EQ(Lines(list).size(), 8u);
    });
}

TEST_F(PhysicPageTest, PresetsWriteTheirExactFloats) {
    const struct {
        int item;
        float bounce, friction, slip;
    } cases[] = {{0, 0.35f, 0.3f, 0.00005f},
                 {1, 0.25f, 0.5f, 0.0000375f},
                 {2, 0.6f, 1.0f, 0.00000375f},
                 {3, 0.01f, 1.2f, 0.00000375f}};
    m_object->m_physicsActive = 1;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        EXPECT_EQ(Lines(page.GetDlgItem(1050)),
                  (std::vector<std::string>{"wood-wood", "metal-metal", "ruber-ruber", "concrete-concrete"}));
        // The rows run on one object, so each must replace what the row before it left. Items 2
        // and 3 share their slip and differ in bounce and friction. The comparison is exact: a
        // value off by one rounding step fails.
        for (const auto& c : cases) {
            SelectLine(page.GetDlgItem(1050), c.item);
            EXPECT_EQ(m_object->m_bounce, c.bounce) << c.item;
            EXPECT_EQ(m_object->m_friction, c.friction) << c.item;
            EXPECT_EQ(m_object->m_slip, c.slip) << c.item;
        }
    });
}

TEST_F(PhysicPageTest, WithoutALineKindAndSizesChangeNothing) {
    AddGeometries({SPhysicGeometry::kSphere});
    m_object->m_physicsActive = 1;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        for (int id : {1492, 1493, 1494, 1495, 1496, 1497}) EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        // Without a line the choice opens the box fields for a coming "Add" but must not turn the
        // existing sphere into a box.
        ChooseRadio(page.GetDlgItem(1054));
        EXPECT_EQ(m_object->GetPhysicGeometry(0)->kind, SPhysicGeometry::kSphere);
        // The box sizes are open now, and still reach no record.
        Type(page.GetDlgItem(1478), "7");
        // A field is taken when the focus leaves it, so without this move the check below would
        // prove nothing.
        FocusOn(page.GetDlgItem(1472));
        EXPECT_EQ(m_object->GetPhysicGeometry(0)->boxWidth, 0.0f);
        EXPECT_FALSE(m_doc->IsModified());
    });
}

TEST_F(PhysicPageTest, LinesEditTheirOwnRecords) {
    AddGeometries({SPhysicGeometry::kSphere, 7, SPhysicGeometry::kBox});
    m_object->m_physicsActive = 1;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        wxWindow* list = page.GetDlgItem(1498);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"sphere", "box"}));
        SelectLine(list, 1);
        Type(page.GetDlgItem(1478), "2.5");
        FocusOn(page.GetDlgItem(1479));
        EXPECT_EQ(m_object->GetPhysicGeometry(2)->boxWidth, 2.5f);
        // An edit that used the line number as the record number would have landed here, in record
        // 1.
        EXPECT_EQ(m_object->GetPhysicGeometry(1)->boxWidth, 0.0f);
        Type(page.GetDlgItem(1496), "30");
        FocusOn(page.GetDlgItem(1472));
        EXPECT_EQ(m_object->GetPhysicGeometry(2)->rotation[1], 30.0f);
        // With a line picked the radio button rewrites that record's kind. The line gets its new
        // name in place and stays picked, and the hidden record keeps its 7.
        ChooseRadio(page.GetDlgItem(1055));
        EXPECT_EQ(m_object->GetPhysicGeometry(2)->kind, SPhysicGeometry::kCylinder);
        EXPECT_EQ(m_object->GetPhysicGeometry(1)->kind, 7);
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"sphere", "cylinder"}));
        EXPECT_EQ(Selection(list), 1);
    });
}

TEST_F(PhysicPageTest, ACountAboveEightListsEightRows) {
    AddGeometries({0, 1, 2, 3, 0, 1, 2, 3});
    // The count is forced past the eight records that exist, as a damaged object might have it;
    // the list must stop at eight instead of reading on.
    m_object->m_physicGeometryCount = 12;
    m_object->m_physicsActive = 1;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        EXPECT_EQ(Lines(page.GetDlgItem(1498)).size(), 8u);
        m_object->m_physicGeometryCount = -3;
        // The count was changed behind the page's back, so the page has to be told to read it
        // again. A negative count lists nothing.
        page.UpdateControls();
        EXPECT_TRUE(Lines(page.GetDlgItem(1498)).empty());
    });
}

TEST_F(PhysicPageTest, ObjectFieldsAndTheCentreOfMass) {
    m_object->m_physicsActive = 1;
    m_object->CalcGeometry();
    MessageBoxScript boxes;
    RunOnPage([&](CDlgObjectPhysicPage& page) {
        Press(page.GetDlgItem(1003));
        EXPECT_EQ(m_object->m_centreOfMass.x, m_object->m_centre.x);
        EXPECT_EQ(m_object->m_centreOfMass.y, m_object->m_centre.y);
        EXPECT_EQ(m_object->m_centreOfMass.z, m_object->m_centre.z);
        Type(page.GetDlgItem(1472), "850");
        // Moving on to the next field is what stores the number, here and in the steps below.
        FocusOn(page.GetDlgItem(1489));
        EXPECT_EQ(m_object->m_mass, 850.0f);
        Type(page.GetDlgItem(1489), "0.5");
        FocusOn(page.GetDlgItem(1041));
        EXPECT_EQ(m_object->m_slip, 0.5f);
        // A text that is no number is refused: the object keeps its value.
        boxes.Answer(win32::IDOK);
        Type(page.GetDlgItem(1041), "up");
        FocusOn(page.GetDlgItem(1490));
        // The box may come up after FocusOn has returned, so the test pumps events until it has
        // been seen.
        EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; }));
        EXPECT_EQ(m_object->m_centreOfMass.z, m_object->m_centre.z);
        page.GetDlgItem(1041)->SetFocus();
        // A valid number goes back in before the dialog ends, so that leaving the field does not
        // raise a second box. ChangeValue sets the text without sending a text event.
        static_cast<wxTextCtrl*>(page.GetDlgItem(1041))->ChangeValue("0");
        PumpPending();
    });
}
