// Shader objects: the declaration of every layout code, the model codes of
// the reported versions within the limit, and what CreateShader leaves in
// the record on success and on every failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverUnitFixture.h"
#include "WJEngine2/Engine/CShader.h"
#include "render-driver/DriverRecords.h"
#include "render-driver/DriverShaders.h"
#include "tests/support/TempDir.h"

namespace {

using wjtest::DriverUnitTest;

// "s<stream>+<offset> <type> <usage><index>" per element, END excluded.
std::string DeclarationText(int code) {
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH];
    // The count takes in the closing END element, whose stream is 0xFF, so a code with a layout
    // gives its real elements plus one. A count of 0 means the code has no declaration, and the
    // array is then not looked at.
    const int count = ShaderDeclaration(code, elements);
    if (count == 0) return "none";
    EXPECT_EQ(elements[count - 1].Stream, 0xFF);
    std::string text;
    for (int i = 0; i + 1 < count; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        EXPECT_EQ(e.Method, D3DDECLMETHOD_DEFAULT);
        // A type or usage outside the expected ones becomes "?", so a wrong element shows up as a
        // readable difference in the compared text.
        const char* type = e.Type == D3DDECLTYPE_FLOAT3 ? "F3" : e.Type == D3DDECLTYPE_FLOAT2 ? "F2" : "?";
        const char* usage = e.Usage == D3DDECLUSAGE_POSITION ? "P" : e.Usage == D3DDECLUSAGE_NORMAL ? "N"
                            : e.Usage == D3DDECLUSAGE_TEXCOORD ? "T" : "?";
        // Float3 position at the start of stream 0 gives "s0+0 F3 P0"; the separator goes in front
        // of each element but the first.
        text += (text.empty() ? "" : "; ") + std::string("s") + std::to_string(e.Stream) + "+" +
                std::to_string(e.Offset) + " " + type + " " + usage + std::to_string(e.UsageIndex);
    }
    return text;
}

TEST(DriverShaderDeclarationTest, EveryLayoutCode) {
    // Offsets follow from the element sizes: a float3 takes 12 bytes and a float2 takes 8.
    // Position at 0 and normal at 12 put the first coordinates at 24, the second at 32 and the
    // third at 40.
    const std::string base = "s0+0 F3 P0; s0+12 F3 N0; s0+24 F2 T0";
    const std::string c12 = base + "; s0+32 F2 T1";
    const std::string c13 = c12 + "; s0+40 F2 T2";
    // Where stream 1 is used, its float3 takes the texture coordinate index after the last one on
    // stream 0: T1 for code 11, T2 for 6 and 8, T3 for 7 and 9, T4 for 10. Codes outside 1 to 15
    // have no declaration.
    const struct {
        int code;
        std::string text;
    } cases[] = {
        {1, "s0+0 F3 P0; s0+12 F2 T0"},
        {2, "s0+0 F3 P0; s0+12 F2 T0; s0+20 F2 T1; s0+28 F2 T2; s0+36 F2 T3"},
        {3, "s0+0 F3 P0; s0+12 F2 T0; s0+20 F2 T1; s0+28 F2 T2; s0+36 F2 T3; s0+44 F2 T4"},
        {4, base}, {5, base}, {14, base}, {15, base},
        {11, base + "; s1+0 F3 T1"},
        {12, c12},
        {6, c12 + "; s1+0 F3 T2"}, {8, c12 + "; s1+0 F3 T2"},
        {13, c13},
        {7, c13 + "; s1+0 F3 T3"}, {9, c13 + "; s1+0 F3 T3"},
        {10, c13 + "; s0+48 F2 T3; s1+0 F3 T4"},
        {0, "none"}, {16, "none"}, {-1, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(DeclarationText(c.code), c.text) << c.code;
}

TEST(DriverShaderModelTest, ReportedVersionsWithinTheLimit) {
    // Limit 0 means no limit. A limit can only lower the result: version 3.0 gives 6 without one,
    // then 5, 1 and 0 at limits 3, 2 and 1, while version 1.4 stays at 4 under limit 3. A version
    // that is not known exactly, such as 2.1, gives 0 and is not rounded down to 2.0.
    const struct {
        DWORD version;
        int limit;
        int model;
    } pixel[] = {
        {D3DPS_VERSION(3, 0), 3, 5}, {D3DPS_VERSION(3, 0), 2, 1}, {D3DPS_VERSION(3, 0), 1, 0},
        {D3DPS_VERSION(3, 0), 0, 6}, {D3DPS_VERSION(1, 1), 0, 1}, {D3DPS_VERSION(1, 3), 0, 3},
        {D3DPS_VERSION(1, 4), 0, 4}, {D3DPS_VERSION(1, 4), 3, 4}, {D3DPS_VERSION(2, 0), 0, 5},
        {D3DPS_VERSION(4, 0), 0, 4102}, {D3DPS_VERSION(4, 0), 3, 5}, {D3DPS_VERSION(0, 0), 0, 0},
        {D3DPS_VERSION(0, 0), 2, 0}, {D3DPS_VERSION(1, 0), 3, 0}, {D3DPS_VERSION(2, 1), 0, 0},
        {D3DPS_VERSION(1, 1), 7, 1},
    };
    for (const auto& c : pixel)
        EXPECT_EQ(PixelShaderModel(c.version, c.limit), c.model) << std::hex << c.version << " limit " << c.limit;
    // Vertex versions take no limit. As with pixel versions, an unknown minor number gives 0, but
    // 4.0 has a value of its own.
    const struct {
        DWORD version;
        int model;
    } vertex[] = {{D3DVS_VERSION(1, 1), 1}, {D3DVS_VERSION(2, 0), 2}, {D3DVS_VERSION(3, 0), 3},
                  {D3DVS_VERSION(4, 0), 4096}, {D3DVS_VERSION(1, 0), 0}, {D3DVS_VERSION(2, 1), 0}};
    for (const auto& c : vertex) EXPECT_EQ(VertexShaderModel(c.version), c.model) << std::hex << c.version;
}

// Runs CreateShader on a real device record with small shader sources in a temporary folder. One
// shader and one record serve all the cases of a test, so what a case leaves in the record is
// still there for the next unless it is released.
class DriverShadersUnitTest : public DriverUnitTest {
protected:
    void SetUp() override {
        DriverUnitTest::SetUp();
        ASSERT_EQ(StartWithView(&window), 0);
        ASSERT_TRUE(folder.Write("good.vsh", "vs_1_1\ndcl_position v0\nmov oPos, v0\n"));
        ASSERT_TRUE(folder.Write("good.psh", "ps_2_0\nmov oC0, c0\n"));
        ASSERT_TRUE(folder.Write("bad.vsh", "vs_1_1\ndcl_position v0\nfrobnicate oPos, v0\n"));
    }
    // Points the shared shader at a kind, a layout and a file. The record is not cleared here, so
    // objects from an earlier creation stay in it.
    void Entry(CShader& shader, std::uint8_t kind, int layout, const std::string& file) {
        shader.m_kind = kind;
        shader.m_vertexLayout = layout;
        shader.m_driverShader = &record;
        shader.SetFileName(folder.File(file).c_str());
    }
    void TearDown() override {
        // The record is a member of this fixture, so the shader gives up its pointer before its
        // own destructor runs.
        shader.m_driverShader = nullptr;
        DriverUnitTest::TearDown();
    }

    TempDir folder;
    DriverShader record{};
    CShader shader;
};

TEST_F(DriverShadersUnitTest, CreationCallsAndFailures) {
    struct Case {
        std::uint8_t kind;
        int layout;
        const char* file;
        int result;
        std::vector<std::string> calls;  // device calls starting with "Device.Create"
    };
    // A vertex shader whose layout has no declaration (0 or 16) succeeds without making anything,
    // and so does the unknown kind 3. Pixel shaders ignore the layout. The declaration is made
    // before the source is read, which is why the bad and missing vertex files still show that one
    // call.
    const Case cases[] = {
        {CShader::kVertexShader, 6, "good.vsh", 1,
         {"Device.CreateVertexDeclaration(ptr, ptr)", "Device.CreateVertexShader(ptr, ptr)"}},
        {CShader::kVertexShader, 0, "good.vsh", 1, {}},
        {CShader::kVertexShader, 16, "good.vsh", 1, {}},
        {CShader::kPixelShader, 0, "good.psh", 1, {"Device.CreatePixelShader(ptr, ptr)"}},
        {CShader::kPixelShader, 99, "good.psh", 1, {"Device.CreatePixelShader(ptr, ptr)"}},
        {CShader::kVertexShader, 4, "bad.vsh", 0, {"Device.CreateVertexDeclaration(ptr, ptr)"}},
        {CShader::kVertexShader, 4, "missing.vsh", 0, {"Device.CreateVertexDeclaration(ptr, ptr)"}},
        {CShader::kPixelShader, 4, "missing.psh", 0, {}},
        {3, 4, "good.vsh", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Entry(shader, c.kind, c.layout, c.file);
        d3d.calls.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(CreateShader(&shader), c.result);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(d3d.CallsStartingWith("Device.Create"), c.calls);
        // An error message must come exactly when creation fails: both sides are compared as
        // booleans, so a message on success fails the test too.
        EXPECT_EQ(errors.rfind("Kestrel: ", 0) == 0, c.result == 0) << errors;
        // On success the record holds what was made; a failure leaves it empty.
        auto made = [&](const char* call) {
            return c.result == 1 && d3d.CountOf(std::string("Device.") + call) == 1;
        };
        // For bad.vsh the declaration call was recorded but the result is 0, so the record must no
        // longer hold the declaration.
        EXPECT_EQ(record.declaration != nullptr, made("CreateVertexDeclaration"));
        EXPECT_EQ(record.vertexShader != nullptr, made("CreateVertexShader"));
        EXPECT_EQ(record.pixelShader != nullptr, made("CreatePixelShader"));
        // Releasing succeeds on an empty record as well, and gives the next case an empty one to
        // start from.
        EXPECT_EQ(ReleaseShader(&shader), 1);
    }
    // Counted over all the cases, this also catches a declaration that was made and then dropped
    // by a failure without being released.
    for (const wjtest::FakeBase* object : d3d.shaders) EXPECT_EQ(object->References(), 0);
    for (const wjtest::FakeBase* object : d3d.declarations) EXPECT_EQ(object->References(), 0);
    // The broken line is named.
    Entry(shader, CShader::kVertexShader, 4, "bad.vsh");
    testing::internal::CaptureStderr();
    CreateShader(&shader);
    // The unknown instruction stands on the third line of bad.vsh, after the version and the
    // position declaration.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bad.vsh(3)"), std::string::npos);

    // A failing declaration stops before the assembly.
    d3d.failures["CreateVertexDeclaration"] = E_FAIL;
    Entry(shader, CShader::kVertexShader, 4, "good.vsh");
    d3d.calls.clear();
    EXPECT_EQ(CreateShader(&shader), 0);
    EXPECT_EQ(d3d.CountOf("Device.CreateVertexShader"), 0);
    d3d.failures.clear();
    // Here the source is good and the device itself refuses the shader.
    d3d.failures["CreatePixelShader"] = E_FAIL;
    Entry(shader, CShader::kPixelShader, 0, "good.psh");
    EXPECT_EQ(CreateShader(&shader), 0);
}

TEST_F(DriverShadersUnitTest, MissingObjectsSelectionAndRelease) {
    // One shader has a path but no record, the other a record but no path; creation needs both.
    CShader noRecord;
    noRecord.SetFileName(folder.File("good.psh").c_str());
    CShader noPath;
    noPath.m_driverShader = &record;
    d3d.calls.clear();
    EXPECT_EQ(CreateShader(nullptr), 0);
    EXPECT_EQ(CreateShader(&noRecord), 0);
    EXPECT_EQ(CreateShader(&noPath), 0);
    EXPECT_EQ(ReleaseShader(nullptr), 0);
    EXPECT_EQ(ReleaseShader(&noRecord), 0);
    noPath.m_driverShader = nullptr;
    EXPECT_EQ(d3d.CountOf("Device.Create"), 0);

    // An empty record selects nulls; release twice is harmless.
    Entry(shader, CShader::kVertexShader, 16, "good.vsh");
    ASSERT_EQ(CreateShader(&shader), 1);
    ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    // Cleared after BeginScene, so that the exact list below holds only the selection and constant
    // calls.
    d3d.calls.clear();
    EXPECT_EQ(SetVertexShader(&shader), 1);
    // The kind is not consulted: the same vertex entry is accepted, and its record's null pixel
    // shader is passed on.
    EXPECT_EQ(SetPixelShader(&shader), 1);
    // A constant register holds four floats, so these eight fill two registers, 4 and 5 in the
    // vertex call.
    const float constants[8] = {};
    EXPECT_EQ(SetVertexShaderConstant(4, constants, 2), 1);
    EXPECT_EQ(SetPixelShaderConstant(1, constants, 1), 1);
    // A null array is refused before the device is reached, so the list below has a single pixel
    // constant call.
    EXPECT_EQ(SetPixelShaderConstant(1, nullptr, 1), 0);
    EXPECT_EQ(d3d.calls, (std::vector<std::string>{"Device.SetVertexDeclaration(null)", "Device.SetVertexShader(null)",
                                                   "Device.SetPixelShader(null)",
                                                   "Device.SetVertexShaderConstantF(4, ptr, 2)",
                                                   "Device.SetPixelShaderConstantF(1, ptr, 1)"}));
    EXPECT_EQ(ReleaseShader(&shader), 1);
    EXPECT_EQ(ReleaseShader(&shader), 1);
    EXPECT_EQ(SetShaderModelLimit(2), 1);
    EXPECT_EQ(Driver().shaderModelLimit, 2);
}

// A device change makes the world create its shaders again: the objects the
// record held go first.
TEST_F(DriverShadersUnitTest, ReCreationReleasesTheFormerObjects) {
    Entry(shader, CShader::kVertexShader, 6, "good.vsh");
    ASSERT_EQ(CreateShader(&shader), 1);
    // Exactly one object of each sort so far, so index 0 below is the former object and index 1
    // its replacement.
    ASSERT_EQ(d3d.declarations.size(), 1u);
    ASSERT_EQ(d3d.shaders.size(), 1u);
    // Code 6: position, normal, two coordinate sets, the tangent on stream 1.
    const std::vector<D3DVERTEXELEMENT9>& elements = d3d.declarations[0]->elements;
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[4].Stream, 1);
    EXPECT_EQ(elements[4].Offset, 0);
    EXPECT_EQ(elements[4].Type, D3DDECLTYPE_FLOAT3);
    EXPECT_EQ(elements[4].UsageIndex, 2);
    ASSERT_EQ(CreateShader(&shader), 1);
    EXPECT_EQ(d3d.declarations[0]->References(), 0);
    EXPECT_EQ(d3d.shaders[0]->References(), 0);
    // The one reference left is the record's own.
    EXPECT_EQ(d3d.declarations[1]->References(), 1);
    // A failing re-creation leaves the record empty, the former objects released.
    ASSERT_TRUE(folder.Write("good.vsh", "vs_1_1\nnot an instruction\n"));
    // The source is read again at each creation, so the rewritten good.vsh now fails to assemble.
    // The capture keeps the expected message out of the test output and has to be ended even
    // though its text is not used.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateShader(&shader), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(d3d.declarations[1]->References(), 0);
    EXPECT_EQ(record.declaration, nullptr);
    EXPECT_EQ(record.vertexShader, nullptr);
}

}  // namespace
