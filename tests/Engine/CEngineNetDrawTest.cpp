/*
 * Checks how the engine draws the control-point nets of spline surfaces, in the orthographic and
 * in the perspective view, by reading back the calls that a fake driver recorded. The fixture
 * joins one engine to the fake, a top camera and a new world. AddNet fills that world with nets at
 * known pixels, and a draw then leaves its calls in the fake. Those calls pile up, so a test that
 * draws more than once clears them before the next draw. Most expectations depend on the order of
 * the calls as well as on their values.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

using Trace = std::vector<std::string>;

// Every call as one line: name, numbers, then the colour bytes after a bar.
Trace TraceOf(const FakeDriver& fake) {
    Trace out;
    for (const FakeDriverCall& call : fake.Calls()) {
        std::ostringstream line;
        line << call.name;
        // Arguments that are neither integers nor reals, such as the pointer BeginDraw3D takes,
        // are left out, as an address can differ from run to run. A whole real prints without a
        // fraction here, so 100.0 and the integer 100 both read as 100.
        for (const FakeDriverArg& arg : call.args) {
            if (arg.kind == FakeDriverArg::Kind::Integer) line << " " << arg.integer;
            if (arg.kind == FakeDriverArg::Kind::Real) line << " " << arg.real;
        }
        if (!call.values.empty()) {
            line << " |";
            for (double v : call.values) line << " " << v;
        }
        out.push_back(line.str());
    }
    return out;
}

class CEngineNetDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ExpectDrawing(fake);
        // Registered beside what ExpectDrawing adds, because the perspective net draw makes these
        // four calls.
        fake.Expect(&DriverTable::BeginDraw3D)
            .Expect(&DriverTable::SetDrawColourAndSize)
            .Expect(&DriverTable::DrawLine3DCurrentColour)
            .Expect(&DriverTable::DrawPoint3DCurrentColour);
        engine.driverTable = fake.Table();
        engine.currentCamera = &top;
        engine.world = new CWorld;
        // The far distance matters below: a net moved to about x 4700 lies well past 1000 and has
        // to drop out.
        perspective.SetNearFar(1.0f, 1000.0f);
    }
    // An object with one patch whose surface has nu x nv control points;
    // point (u, v) at pixel (100 + 50 v, 100 + 50 u) of the top view, plus
    // the offset along x in world units.
    CPatch* AddNet(int nu, int nv, float offset = 0.0f) {
        CWJObject* object = engine.world->CreateNewWJObject();
        CPatch* patch = object->AddNewPatch();
        CSplineSurface* surface = patch->CreateNewSplineSurface();
        // The counts are kept in bytes, so nu and nv must not pass 255. They are set before the
        // memory is allocated and before the points are addressed by u and v.
        surface->nu = static_cast<std::uint8_t>(nu);
        surface->nv = static_cast<std::uint8_t>(nv);
        surface->AllocateMemForControlPoints(nu * nv);
        for (int u = 0; u < nu; ++u) {
            for (int v = 0; v < nv; ++v) {
                CSpaceVertex p = AtPixel(100.0f + 50.0f * v, 100.0f + 50.0f * u);
                // One world unit is one pixel in this view. With an offset of 50, point (1, 1)
                // moves from pixel (150, 150) to (200, 150).
                p.x += offset;
                surface->SetControlPoint(u, v, &p);
            }
        }
        // The box and the two counts are derived values, so they are refreshed once the points,
        // the patch and the object are in place. Later loops over GetWJObjectNum depend on this.
        surface->CalcBoundingBox();
        object->CalcPatchNum();
        engine.world->CalcWJObjectNum();
        return patch;
    }
    // Points 0 selected, 1 masked, 2 selected and masked, 3 neither.
    static void MarkPoints(CSplineSurface* surface) {
        // MaskSelection works on what is selected at that moment, so 1 and 2 are selected, masked
        // and deselected before the final selection of 0 and 2. With the two halves swapped, point
        // 0 would be masked instead of point 1.
        surface->SelectAllPoints(0);
        surface->SetPointSelected(1, 1);
        surface->SetPointSelected(2, 1);
        surface->MaskSelection();
        surface->SelectAllPoints(0);
        surface->SetPointSelected(0, 1);
        surface->SetPointSelected(2, 1);
    }

    // Members are destroyed in reverse order, so the engine goes before the fake whose table it
    // holds.
    FakeDriver fake;
    CEngine engine;
    CCamera top = TopCamera();
    CCamera perspective = PerspectiveCamera();
};

}  // namespace

TEST_F(CEngineNetDraw, TheOrthographicNetShowsLinesAlongUThenVThenColouredPoints) {
    CSplineSurface* surface = AddNet(2, 2)->GetSplineSurface();
    // Points are numbered with v running first: point 1 is at pixel (150, 100) and point 2 at
    // (100, 150). Point 2 is both selected and masked and is expected in red, so selection wins
    // over the mask.
    MarkPoints(surface);
    engine.DrawSplineSurfaces2D();
    EXPECT_EQ(TraceOf(fake), (Trace{
                                 "DrawLine2D 100 100 100 150 1 120 120 120 0",
                                 "DrawLine2D 150 100 150 150 1 120 120 120 0",
                                 "DrawLine2D 100 100 150 100 1 120 120 120 0",
                                 "DrawLine2D 100 150 150 150 1 120 120 120 0",
                                 "DrawPoint2D 100 100 3 255 10 10",
                                 "DrawPoint2D 150 100 3 62 75 255",
                                 "DrawPoint2D 100 150 3 255 10 10",
                                 "DrawPoint2D 150 150 3 121 251 252",
                             }));
    fake.ClearCalls();
    // Selecting the surface as a whole turns its lines from grey to red; the first line is taken
    // as the sample.
    surface->wholeSelected = 1;
    engine.DrawSplineSurfaces2D();
    EXPECT_EQ(Lines2D(fake).front().colour, (Rgb{255, 10, 10}));
}

// Lines and points as the orthographic nets call the driver: L a line, P a
// point, in call order.
std::string LineAndPointOrder(const FakeDriver& fake) {
    std::string order;
    // Whatever is not DrawPoint2D becomes an L, so an unexpected call of another kind would also
    // break the comparison.
    for (const FakeDriverCall& call : fake.Calls()) order += call.name == std::string("DrawPoint2D") ? 'P' : 'L';
    return order;
}

TEST_F(CEngineNetDraw, OrthographicNetsDrawEveryLineBeforeThePointsUnlessALineReachesAnEarlierPoint) {
    struct Case {
        const char* name;
        float secondOffset;  // pixels along x of the second net from the first
        const char* order;
    } cases[] = {
        // Sharing the edge at x 150: its lines and points are drawn once,
        // with the second net.
        {"side by side", 50.0f, "LLLLLLLPPPPPP"},
        // The second net's lines along x run through the first's points at
        // x 150: they stay after them.
        {"crossing", 25.0f, "LLLLPPPPLLLLPPPP"},
        // A pixel beside the first's points: within their squares.
        {"a pixel beside a point", 51.0f, "LLLLPPPPLLLLPPPP"},
        // Far enough from every point.
        {"apart", 56.0f, "LLLLLLLLPPPPPPPP"},
    };
    // The world is emptied first, or the nets of the case before would add their own letters. Two
    // separate nets give 8 lines and 8 points; side by side, the shared edge takes away one line
    // and two points, which leaves 7 and 6.
    for (const Case& c : cases) {
        while (engine.world->GetWJObjectList() != nullptr) engine.world->DeleteWJObject(engine.world->GetWJObjectList());
        engine.world->CalcWJObjectNum();
        AddNet(2, 2);
        AddNet(2, 2, c.secondOffset);
        fake.ClearCalls();
        engine.DrawSplineSurfaces2D();
        EXPECT_EQ(LineAndPointOrder(fake), c.order) << c.name;
    }
}

TEST_F(CEngineNetDraw, ThePerspectiveNetDrawsInFiveColourPassesAndSkipsFarSurfaces) {
    engine.currentCamera = &perspective;
    CSplineSurface* near = AddNet(1, 2, 400.0f)->GetSplineSurface();  // x 100 .. 150, z 200
    MarkPoints(near);
    near->SetPointSelected(1, 0);
    CSplineSurface* selected = AddNet(1, 2, 300.0f)->GetSplineSurface();
    selected->wholeSelected = 1;
    AddNet(1, 2, 5000.0f);  // beyond the far distance
    engine.DrawSplineSurfaces3D();
    // The masked point at x 150 is drawn in the plain pass and again in the blue one, while the
    // selected point at x 100 comes in the red pass alone. The wholly selected net has a red line,
    // yet its points at 0 and 50 keep the plain colour.
    EXPECT_EQ(TraceOf(fake), (Trace{
                                 "BeginDraw3D 1 | 120 120 120",
                                 "DrawLine3DCurrentColour 100 0 200 150 0 200",
                                 "BeginDraw3D 1 | 255 10 10",
                                 "DrawLine3DCurrentColour 0 0 200 50 0 200",
                                 "SetDrawColourAndSize 3 | 121 251 252",
                                 "DrawPoint3DCurrentColour 150 0 200",
                                 "DrawPoint3DCurrentColour 0 0 200",
                                 "DrawPoint3DCurrentColour 50 0 200",
                                 "BeginDraw3D 1 | 62 75 255",
                                 "DrawPoint3DCurrentColour 150 0 200",
                                 "SetDrawColourAndSize 3 | 255 10 10",
                                 "DrawPoint3DCurrentColour 100 0 200",
                             }));
}

TEST_F(CEngineNetDraw, FiltersDecideWhichNetsShow) {
    CPatch* member = AddNet(1, 1);
    CPatch* other = AddNet(2, 1, 100.0f);
    member->m_monopolistic = 1;
    CWJObject* otherObject = nullptr;
    // The owner is looked up through its patch, so the test does not depend on where the world
    // puts a new object in its list.
    for (int o = 0; o < engine.world->GetWJObjectNum(); ++o)
        if (engine.world->GetWJObject(o)->GetPatch(0) == other) otherObject = engine.world->GetWJObject(o);
    ASSERT_NE(otherObject, nullptr);
    struct Case {
        const char* name;
        int visible, monopolistic, hills, otherHidden;
        std::size_t lines, points;
    } cases[] = {
        {"all", 1, 0, 0, 0, 1, 3},
        {"monopolistic", 1, 1, 0, 0, 0, 1},  // the 1 x 1 member: one point, no line
        {"hill carrier", 1, 0, 1, 0, 0, 1},
        {"class hidden", 0, 0, 0, 0, 0, 0},
        {"object hidden (Hide Selected)", 1, 0, 0, 1, 0, 1},
    };
    // Each case sets every switch again, since the engine and both nets are shared. The 1 x 1 net
    // gives one point and the 2 x 1 net one line and two points, hence 1 and 3 when nothing is
    // filtered.
    for (const Case& c : cases) {
        engine.displayClasses[CEngine::kSplSurfKnotPoints].visible = c.visible;
        engine.monopolisticMode = c.monopolistic;
        other->m_hillsMark = static_cast<std::uint8_t>(c.hills);
        // Hidden as the Edit menu hides: the selected objects.
        engine.world->UnhideAll();
        otherObject->m_selectedOwn = static_cast<std::uint8_t>(c.otherHidden);
        // The flag is refreshed before HideSelected, so that hiding works from the value just
        // written. With otherHidden at 0 nothing is selected and nothing gets hidden.
        otherObject->UpdateSelectionFlag();
        engine.world->HideSelected();
        fake.ClearCalls();
        engine.currentCamera = &top;
        engine.DrawSplineSurfaces2D();
        EXPECT_EQ(Lines2D(fake).size(), c.lines) << c.name;
        EXPECT_EQ(Points2D(fake).size(), c.points) << c.name;
        fake.ClearCalls();
        engine.currentCamera = &perspective;
        engine.DrawSplineSurfaces3D();
        EXPECT_EQ(fake.CallsOf(&DriverTable::DrawLine3DCurrentColour).size(), c.lines) << c.name;
        // A hidden class must not even open a drawing pass, so the whole call list is checked here
        // and not just the lines.
        if (c.visible == 0) {
            EXPECT_TRUE(fake.Calls().empty());
        }
    }
    // An engine that was given no world must return from both draws without touching the driver.
    CEngine empty;
    empty.driverTable = fake.Table();
    empty.currentCamera = &top;
    fake.ClearCalls();
    empty.DrawSplineSurfaces2D();
    empty.DrawSplineSurfaces3D();
    EXPECT_TRUE(fake.Calls().empty());
}
