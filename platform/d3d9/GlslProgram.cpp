/*
 * Builds the GLSL stages and programs that draw for Direct3D 9 state. A fixed-function key becomes
 * source text through VertexSource or PixelSource, while an application shader arrives as a
 * translated body and is wrapped with the same blocks, varyings and ending. Compile turns either
 * text into a GL shader, and Program links a vertex and a pixel stage into a cached program. The
 * caches are process-wide maps of GL names used without a lock, so calls must not overlap and need
 * the GL context current. Fixed stages stay cached; translated ones are counted by user and must
 * be handed back through ReleaseTranslatedShader.
 */
#include "platform/d3d9/GlslProgram.h"

#include "platform/d3d9/D3d9Impl.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace d3d9impl {
namespace glsl {
namespace {

// The std140 layout fixes every offset, so whatever fills binding 2 must keep this exact order and
// these array sizes. The five matrices take 320 bytes and three vec4 another 48, so wj_ClipPlane
// starts at 368; wj_FogParams lands at 1456 and the block ends at 1472. Inserting a member shifts
// all that follow it.
const char* const kDeviceBlock = R"(layout(std140, binding = 2) uniform WjDevice {
    mat4 wj_World;
    mat4 wj_WorldView;
    mat4 wj_WorldViewProjection;
    mat4 wj_NormalMatrix;
    mat4 wj_Projection;
    vec4 wj_PosFixup;
    vec4 wj_ViewportXform;
    vec4 wj_PointLimits;
    vec4 wj_ClipPlane[6];
    vec4 wj_Ambient;
    vec4 wj_MatDiffuse;
    vec4 wj_MatAmbient;
    vec4 wj_MatSpecular;
    vec4 wj_MatEmissive;
    vec4 wj_MatPower;
    vec4 wj_LightDiffuse[8];
    vec4 wj_LightSpecular[8];
    vec4 wj_LightAmbient[8];
    vec4 wj_LightPosition[8];
    vec4 wj_LightDirection[8];
    vec4 wj_LightAtten[8];
    vec4 wj_LightSpot[8];
    vec4 wj_FogParams;
};
)";

// Also laid out by std140: five 16-byte vectors come first, so wj_StageConstant starts at byte 80
// and the block is 208 bytes long. The integer vectors must be filled with integers, not floats.
const char* const kPixelDeviceBlock = R"(layout(std140, binding = 3) uniform WjPixelDevice {
    vec4 wj_PixelFogParams;
    vec4 wj_FogColor;
    vec4 wj_TextureFactor;
    ivec4 wj_AlphaTest;
    ivec4 wj_FogMode;
    vec4 wj_StageConstant[8];
};
)";

// One varying per coordinate set rather than an array: the linker drops the
// sets a program's pixel stage never reads, which a software renderer would
// otherwise carry through every vertex and interpolate for every pixel.
const char* const kVertexOutputs = R"(out vec4 wj_Color0;
out vec4 wj_Color1;
out vec4 wj_TexCoord0;
out vec4 wj_TexCoord1;
out vec4 wj_TexCoord2;
out vec4 wj_TexCoord3;
out vec4 wj_TexCoord4;
out vec4 wj_TexCoord5;
out vec4 wj_TexCoord6;
out vec4 wj_TexCoord7;
out float wj_Fog;
out float wj_FogDepth;
float wj_PointSize = -1.0;
)";

// Negates y (see the fill rule in d3d9.h) and finishes the vertex: fog
// depth, depth bias, point size. The half-pixel move onto GL's pixel centres
// is the viewport's.
const char* const kVertexFinish = R"(void wj_Finish(vec4 p) {
    wj_FogDepth = wj_FogParams.w > 0.5 ? p.w : p.z / (p.w != 0.0 ? p.w : 1.0);
#ifdef WJ_NO_DEPTH_BIAS
    gl_Position = vec4(p.x, -p.y, p.z, p.w);
#else
    gl_Position = vec4(p.x, -p.y, p.z + wj_PosFixup.z * p.w, p.w);
#endif
#ifndef WJ_NO_POINT_SIZE
    float size = wj_PointSize >= 0.0 ? wj_PointSize : wj_PosFixup.w;
    gl_PointSize = clamp(size, wj_PointLimits.x, wj_PointLimits.y);
#endif
}
)";

// Names and types must match kVertexOutputs, since the linker pairs varyings by name. A varying
// added here and read by a pixel stage needs an output of the same name there, or the link fails.
const char* const kPixelInputs = R"(in vec4 wj_Color0;
in vec4 wj_Color1;
in vec4 wj_TexCoord0;
in vec4 wj_TexCoord1;
in vec4 wj_TexCoord2;
in vec4 wj_TexCoord3;
in vec4 wj_TexCoord4;
in vec4 wj_TexCoord5;
in vec4 wj_TexCoord6;
in vec4 wj_TexCoord7;
in float wj_Fog;
in float wj_FogDepth;
layout(location = 0) out vec4 wj_FragColor;
)";

// Alpha test and fog after the pixel stage, as Direct3D applies them. The
// fixed-function stage takes only the parts its states switch on (a pixel
// stage that may discard costs the renderer more); translated shaders take
// all of them, switched by the device block.
const char* const kPixelEpilogueStart = R"(void main() {
    vec4 c = wj_PixelMain();
)";

// Compares in 8-bit steps, so wj_AlphaTest.y is a reference from 0 to 255. An alpha of 0.5 becomes
// floor(127.5 + 0.5) = 128: against a reference of 128, function 7 (greater or equal) passes and
// function 5 (greater) discards. Function 0 means the test is off.
const char* const kPixelEpilogueAlphaTest = R"(    int f = wj_AlphaTest.x;
    if (f != 0) {
        float a = floor(clamp(c.a, 0.0, 1.0) * 255.0 + 0.5);
        float r = float(wj_AlphaTest.y);
        bool pass = f == 1 ? false : f == 2 ? a < r : f == 3 ? a == r : f == 4 ? a <= r :
                    f == 5 ? a > r : f == 6 ? a != r : f == 7 ? a >= r : true;
        if (!pass) discard;
    }
)";

// The factor is the share of the pixel's own colour that remains: 1 is no fog, 0 is pure fog
// colour. Mode 1 takes the factor the vertex stage computed, the others work it out here from the
// depth. In linear mode with start 10, end 50 and depth 20 it is (50 - 20) / 40 = 0.75. Equal
// start and end would divide by zero, so that case becomes a hard step at the end distance. Alpha
// is left as it was.
const char* const kPixelEpilogueFog = R"(    int m = wj_FogMode.x;
    if (m != 0) {
        float fog = 1.0;
        float d = wj_FogDepth;
        if (m == 1) {
            fog = wj_Fog;
        } else if (m == 2) {
            float range = wj_PixelFogParams.y - wj_PixelFogParams.x;
            fog = range != 0.0 ? (wj_PixelFogParams.y - d) / range : (d < wj_PixelFogParams.y ? 1.0 : 0.0);
        } else if (m == 3) {
            fog = exp(-wj_PixelFogParams.z * d);
        } else if (m == 4) {
            float e = wj_PixelFogParams.z * d;
            fog = exp(-e * e);
        }
        fog = clamp(fog, 0.0, 1.0);
        c.rgb = mix(wj_FogColor.rgb, c.rgb, fog);
    }
)";

const char* const kPixelEpilogueEnd = R"(    wj_FragColor = c;
}
)";

// Assembles the main function around wj_PixelMain, which the text before it must define. The alpha
// test goes ahead of the fog, though fog leaves alpha alone, so a discarded pixel skips the fog
// arithmetic's result.
std::string PixelEpilogue(bool alphaTest, bool fog) {
    std::string s = kPixelEpilogueStart;
    if (alphaTest) s += kPixelEpilogueAlphaTest;
    if (fog) s += kPixelEpilogueFog;
    return s + kPixelEpilogueEnd;
}

// Fixed-function stages by the raw bytes of their key. A stage that failed to compile is kept as
// 0, so the same key is not compiled and logged again on each draw.
std::map<std::string, GLuint> g_vertexStages;
std::map<std::string, GLuint> g_pixelStages;
// Linked programs by vertex and pixel shader name. GL may hand out a deleted shader's name again,
// so ForgetShader has to remove the pairs that hold it; otherwise a new shader could be given a
// program linked from the old one.
std::map<std::pair<GLuint, GLuint>, GLuint> g_programs;

// Returns 0 on failure, after printing the compiler's log together with the whole source, which
// exists nowhere else because it is put together at run time.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        GLsizei length = 0;
        glGetShaderInfoLog(shader, sizeof log, &length, log);
        std::fprintf(stderr, "d3d9: GLSL compile failed:\n%s\n--- source ---\n%s\n", log, text);
        glDeleteShader(shader);
        shader = 0;
    }
    CheckGl();
    return shader;
}

// The stages translated from the application's shaders, by their source:
// a device made again (a layout switch, a resize) creates the same shaders
// again, and gets the stages compiled before, and with them the programs
// linked from them, instead of compiling and linking anew. A stage no shader
// uses any more stays for the next device; the oldest of those go past a bound.
struct SharedStage {
    // The GL name, not 0 for a stored stage: SharedCompile stores successful compiles only.
    GLuint shader = 0;
    // Calls of SharedCompile not yet matched by a release. At 0 the stage stands in g_idleStages,
    // and above 0 it must not, since stages in that list may be deleted.
    int users = 0;
};
// Bounds idle stages only, however many are in use. The release that makes the 513th idle stage
// deletes the one that has been idle longest.
constexpr std::size_t kMostIdleStages = 512;
std::map<std::pair<GLenum, std::string>, SharedStage> g_translated;
// The way back from a GL name to its entry in g_translated, needed because a release is given only
// the name. Both maps gain and lose an entry together.
std::map<GLuint, std::pair<GLenum, std::string>> g_translatedKeys;
std::vector<GLuint> g_idleStages;  // oldest first

// Finds a stage by type and full source text, or compiles it, and counts the caller as a user.
// Each non-zero result needs one ReleaseTranslatedShader.
GLuint SharedCompile(GLenum type, std::string source) {
    auto key = std::make_pair(type, std::move(source));
    auto found = g_translated.find(key);
    if (found != g_translated.end()) {
        // The old count is what is tested: 0 means the stage was idle and is now taken up again.
        // It has to leave the idle list here, or a later release could delete it while it is in
        // use.
        if (found->second.users++ == 0) {
            for (auto it = g_idleStages.begin(); it != g_idleStages.end(); ++it)
                if (*it == found->second.shader) {
                    g_idleStages.erase(it);
                    break;
                }
        }
        return found->second.shader;
    }
    const GLuint shader = Compile(type, key.second);
    ++g_translatedStagesCompiled;
    // A failure is not remembered, so the same source is compiled and logged again at the next
    // request. The counter above has already counted the attempt.
    if (shader == 0) return 0;
    g_translatedKeys[shader] = key;
    // The key is moved only now, after g_translatedKeys has taken its copy; swapping the two lines
    // would store an empty source there.
    g_translated[std::move(key)] = SharedStage{shader, 1};
    return shader;
}

template <class Key>
std::string KeyBytes(const Key& key) {
    // Takes the object's memory as it is, padding included. Keys should be zeroed before they are
    // filled: two keys with equal fields but different padding bytes would count as different and
    // be compiled twice.
    return std::string(reinterpret_cast<const char*>(&key), sizeof key);
}

// GLSL wants the version directive ahead of everything else, so each stage's text must begin with
// one of these two headers.
std::string Header() { return std::string("#version 450 core\n") + kDeviceBlock; }
std::string PixelHeader() { return std::string("#version 450 core\n") + kPixelDeviceBlock; }

// ---------------------------------------------------------------------------
// Fixed-function vertex stage
// ---------------------------------------------------------------------------
std::string MaterialSource(int source, const char* material) {
    // Names the vertex attribute itself, which VertexSource declares only when the key has that
    // colour. A key with source 1 therefore needs hasColor0, and one with source 2 needs
    // hasColor1, or the stage does not compile.
    if (source == 1) return "a_Color0";
    if (source == 2) return "a_Color1";
    return material;
}

// Writes a vertex shader holding just what the key asks for, so each key field that changes the
// text costs another stage. The order of the pieces matters: the defines must precede
// kVertexFinish, which tests them, and the lighting must precede the fog, which may read the
// colour the lighting leaves.
std::string VertexSource(const VertexKey& key) {
    std::string s = Header();
    s += kVertexOutputs;
    // Clip distances only where a plane is on: a renderer clips against every
    // distance a program declares.
    if (key.clipPlanes != 0) s += "out float gl_ClipDistance[6];\n";
    // The attribute locations are fixed numbers that the vertex array set-up has to use too:
    // texture coordinate set i sits at 8 + i, so set 3 is location 11.
    s += "layout(location = 0) in vec4 a_Position;\n";
    if (key.hasNormal) s += "layout(location = 2) in vec3 a_Normal;\n";
    if (key.hasColor0) s += "layout(location = 3) in vec4 a_Color0;\n";
    if (key.hasColor1) s += "layout(location = 4) in vec4 a_Color1;\n";
    if (key.hasPointSize) s += "layout(location = 5) in float a_PointSize;\n";
    for (int i = 0; i < 8; ++i) {
        if (key.texSize[i] != 0) s += "layout(location = " + std::to_string(8 + i) + ") in vec4 a_Tex" + std::to_string(i) + ";\n";
    }
    // Only points need a size: another output is work for every vertex.
    if (!key.points) s += "#define WJ_NO_POINT_SIZE\n";
    // Without a bias the depth stays as it is (another uniform read per
    // vertex otherwise).
    if (!key.depthBias) s += "#define WJ_NO_DEPTH_BIAS\n";
    s += kVertexFinish;
    s += "void main() {\n";
    // A vertex without colours gets opaque white as its first and zero as its second, so a
    // modulate with the first leaves a texture unchanged and adding the second has no effect.
    s += key.hasColor0 ? "    vec4 color0 = a_Color0;\n" : "    vec4 color0 = vec4(1.0);\n";
    s += key.hasColor1 ? "    vec4 color1 = a_Color1;\n" : "    vec4 color1 = vec4(0.0);\n";
    for (int i = 0; i < 8; ++i) {
        s += "    wj_TexCoord" + std::to_string(i) + " = ";
        s += key.texSize[i] != 0 ? "a_Tex" + std::to_string(i) + ";\n" : "vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    if (key.hasPointSize) s += "    wj_PointSize = a_PointSize;\n";
    // Positions already in screen space skip the matrices, the lighting and wj_Finish, so this
    // branch does its own y negation, fog depth and point size.
    if (key.pretransformed) {
        // The position's w holds the reciprocal of the clip w. Pixels are first mapped to -1..1:
        // with an origin of 0 and a scale of 2/640, x = 320 gives 320 * 2 / 640 - 1 = 0.
        // Everything is then multiplied by w, so that GL's own division restores the same point
        // while varyings are still interpolated in perspective. A w of 0 is treated as 1.
        s += R"(    vec4 p = a_Position;
    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;
    vec2 ndc = vec2((p.x - wj_ViewportXform.x) * wj_ViewportXform.z - 1.0,
                    1.0 - (p.y - wj_ViewportXform.y) * wj_ViewportXform.w);
    wj_Color0 = color0;
    wj_Color1 = color1;
)";
        s += key.hasColor1 ? "    wj_Fog = a_Color1.a;\n" : "    wj_Fog = 1.0;\n";
        s += R"(    wj_FogDepth = wj_FogParams.w > 0.5 ? w : p.z;
    gl_Position = vec4(ndc.x * w, -ndc.y * w, (p.z + wj_PosFixup.z) * w, w);
#ifndef WJ_NO_POINT_SIZE
    float size = wj_PointSize >= 0.0 ? wj_PointSize : wj_PosFixup.w;
    gl_PointSize = clamp(size, wj_PointLimits.x, wj_PointLimits.y);
#endif
}
)";
        return s;
    }
    s += R"(    vec4 worldPos = wj_World * a_Position;
    vec4 viewPos = wj_WorldView * a_Position;
    vec4 clip = wj_WorldViewProjection * a_Position;
)";
    // Bit i stands for plane i: a mask of 5 writes distances 0 and 2. The planes are measured
    // against the world position here, and the side with a positive distance is kept.
    for (int i = 0; i < 6; ++i) {
        if ((key.clipPlanes >> i & 1) != 0)
            s += "    gl_ClipDistance[" + std::to_string(i) + "] = dot(worldPos, wj_ClipPlane[" + std::to_string(i) + "]);\n";
    }
    // Lights are summed in view space into three totals, ambient, diffuse and specular, which the
    // material then scales once after the loop.
    if (key.lighting) {
        // Without a normal n is zero, so every diffuse and specular term comes out 0 and only
        // ambient and emissive light remain. The guard in the next step keeps a zero normal from
        // being normalized, which would divide by zero.
        s += key.hasNormal ? "    vec3 n = mat3(wj_NormalMatrix) * a_Normal;\n" : "    vec3 n = vec3(0.0);\n";
        if (key.normalize) s += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
        // Three divisions per vertex, which a software renderer feels, where
        // they would divide by exactly 1.
        s += key.unitViewW ? "    vec3 vpos = viewPos.xyz;\n" : "    vec3 vpos = viewPos.xyz / (viewPos.w != 0.0 ? viewPos.w : 1.0);\n";
        s += "    vec3 amb = vec3(0.0);\n    vec3 dif = vec3(0.0);\n    vec3 spc = vec3(0.0);\n";
        for (int i = 0; i < 8; ++i) {
            const int type = key.lightType[i];
            if (type == 0) continue;
            const std::string n = std::to_string(i);
            s += "    {\n        vec3 L;\n        float att = 1.0;\n";
            if (type == D3DLIGHT_DIRECTIONAL) {
                // The stored direction is used as L directly, so for a directional light it must
                // point from the surface towards the light and have unit length. A spot light's
                // entry in the same array points the way the light shines, as its product with -L
                // below shows.
                s += "        L = wj_LightDirection[" + n + "].xyz;\n";
            } else {
                s += "        vec3 d = wj_LightPosition[" + n + "].xyz - vpos;\n";
                s += "        float dist = length(d);\n";
                // A vertex exactly at the light has no direction; zero leaves it ambient light
                // only.
                s += "        L = dist > 0.0 ? d / dist : vec3(0.0);\n";
                // Terms whose factors are 0 add exactly 0 (dist is finite
                // wherever the light is in range), and a divisor of exactly 1
                // leaves 1.
                const std::string inRange = "dist > wj_LightPosition[" + n + "].w ? 0.0 : ";
                // The value 2 leaves just the range test, 1 keeps the constant factor, and
                // anything else writes the full polynomial. With factors 1, 0 and 0.01, a distance
                // of 10 gives 1 / (1 + 0 + 1) = 0.5. Beyond the range in the position's w the
                // light adds nothing.
                if (key.lightAttenuation[i] == 2) {
                    s += "        att = " + inRange + "1.0;\n";
                } else {
                    s += "        vec4 k = wj_LightAtten[" + n + "];\n";
                    s += key.lightAttenuation[i] == 1 ? "        float den = k.x;\n"
                                                      : "        float den = k.x + k.y * dist + k.z * dist * dist;\n";
                    s += "        att = " + inRange + "(den != 0.0 ? 1.0 / den : 1.0);\n";
                }
                if (type == D3DLIGHT_SPOT) {
                    s += "        float rho = dot(-L, wj_LightDirection[" + n + "].xyz);\n";
                    s += "        float ct = wj_LightSpot[" + n + "].x;\n";
                    s += "        float cp = wj_LightSpot[" + n + "].y;\n";
                    // Compares cosines, so a larger rho is nearer the axis. With ct 0.9 and cp
                    // 0.7, a rho of 0.8 gives (0.8 - 0.7) / 0.2 = 0.5, raised to the falloff in
                    // the direction's w. The division is reached only when cp < rho <= ct, so ct -
                    // cp cannot be zero there.
                    s += "        float spot = rho > ct ? 1.0 : (rho <= cp ? 0.0 : pow(clamp((rho - cp) / (ct - cp), 0.0, 1.0), wj_LightDirection[" + n + "].w));\n";
                    s += "        att *= spot;\n";
                }
            }
            s += "        float ndl = max(dot(n, L), 0.0);\n";
            // Ambient light is weakened by distance and cone but not by the angle to the surface,
            // so it also reaches faces turned away from the light.
            s += "        amb += att * wj_LightAmbient[" + n + "].rgb;\n";
            s += "        dif += att * ndl * wj_LightDiffuse[" + n + "].rgb;\n";
            if (key.specular) {
                s += "        if (ndl > 0.0) {\n";
                // The eye is the origin of view space, so -vpos points to it. Without a local
                // viewer one constant direction serves all vertices, which spares a normalize.
                s += key.localViewer ? "            vec3 V = normalize(-vpos);\n" : "            vec3 V = vec3(0.0, 0.0, -1.0);\n";
                s += "            vec3 H = normalize(V + L);\n";
                s += "            float nh = max(dot(n, H), 0.0);\n";
                s += "            spc += att * (nh > 0.0 || wj_MatPower.x <= 0.0 ? pow(nh, wj_MatPower.x) : 0.0) * wj_LightSpecular[" + n + "].rgb;\n";
                s += "        }\n";
            }
            s += "    }\n";
        }
        s += "    vec4 md = " + MaterialSource(key.diffuseSource, "wj_MatDiffuse") + ";\n";
        s += "    vec4 ma = " + MaterialSource(key.ambientSource, "wj_MatAmbient") + ";\n";
        s += "    vec4 ms = " + MaterialSource(key.specularSource, "wj_MatSpecular") + ";\n";
        s += "    vec4 me = " + MaterialSource(key.emissiveSource, "wj_MatEmissive") + ";\n";
        // Black emissive and global ambient colours are left out of the sum;
        // the diffuse product comes first, as it is the one the full sum
        // fuses last.
        const std::string ambient = key.blackAmbient ? "amb" : "(wj_Ambient.rgb + amb)";
        if (key.blackEmissive)
            s += "    color0 = vec4(clamp(md.rgb * dif + ma.rgb * " + ambient + ", 0.0, 1.0), md.a);\n";
        else
            s += "    color0 = vec4(clamp(me.rgb + ma.rgb * " + ambient + " + md.rgb * dif, 0.0, 1.0), md.a);\n";
        // The specular alpha is passed on even without highlights, because the fog step below
        // takes color1.a as the factor when no vertex fog mode is set.
        s += key.specular ? "    color1 = vec4(clamp(ms.rgb * spc, 0.0, 1.0), ms.a);\n" : "    color1 = vec4(0.0, 0.0, 0.0, ms.a);\n";
    }
    s += "    wj_Color0 = color0;\n    wj_Color1 = color1;\n";
    // The pixel stage reads this factor only when wj_FogMode.x is 1; with its other modes it
    // computes fog from wj_FogDepth.
    if (key.fogVertexMode != D3DFOG_NONE) {
        s += key.rangeFog ? "    float fd = length(viewPos.xyz);\n" : "    float fd = abs(viewPos.z);\n";
        if (key.fogVertexMode == D3DFOG_LINEAR) {
            s += "    float range = wj_FogParams.y - wj_FogParams.x;\n";
            s += "    wj_Fog = range != 0.0 ? (wj_FogParams.y - fd) / range : (fd < wj_FogParams.y ? 1.0 : 0.0);\n";
        } else if (key.fogVertexMode == D3DFOG_EXP) {
            s += "    wj_Fog = exp(-wj_FogParams.z * fd);\n";
        } else {
            s += "    wj_Fog = exp(-(wj_FogParams.z * fd) * (wj_FogParams.z * fd));\n";
        }
        s += "    wj_Fog = clamp(wj_Fog, 0.0, 1.0);\n";
    } else {
        s += "    wj_Fog = color1.a;\n";
    }
    s += "    wj_Finish(clip);\n}\n";
    return s;
}

// ---------------------------------------------------------------------------
// Fixed-function pixel stage (the texture-stage cascade)
// ---------------------------------------------------------------------------
std::string Argument(std::uint8_t arg, int stage) {
    std::string value;
    // The names returned are locals that PixelSource declares, so they must change together.
    // Unknown selectors fall back to the running result.
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: value = "diffuse"; break;
        case D3DTA_CURRENT: value = "current"; break;
        case D3DTA_TEXTURE: value = "tex"; break;
        case D3DTA_TFACTOR: value = "wj_TextureFactor"; break;
        case D3DTA_SPECULAR: value = "specular"; break;
        case D3DTA_TEMP: value = "temp"; break;
        case D3DTA_CONSTANT: value = "wj_StageConstant[" + std::to_string(stage) + "]"; break;
        default: value = "current"; break;
    }
    // The modifiers wrap the text and can combine: a texture argument with both becomes (vec4(1.0)
    // - vec4(tex.a)).
    if ((arg & D3DTA_ALPHAREPLICATE) != 0) value = "vec4(" + value + ".a)";
    if ((arg & D3DTA_COMPLEMENT) != 0) value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The result of an operation on vec4 arguments a0, a1, a2; the caller takes
// .rgb or .a.
std::string Operation(std::uint8_t op) {
    // The expressions carry no outer brackets, so a caller that appends a swizzle must add them.
    // Operations not listed pass the running result through unchanged.
    switch (op) {
        case D3DTOP_SELECTARG1: return "a1";
        case D3DTOP_SELECTARG2: return "a2";
        case D3DTOP_MODULATE: return "a1 * a2";
        case D3DTOP_MODULATE2X: return "2.0 * a1 * a2";
        case D3DTOP_MODULATE4X: return "4.0 * a1 * a2";
        case D3DTOP_ADD: return "a1 + a2";
        case D3DTOP_ADDSIGNED: return "a1 + a2 - vec4(0.5)";
        case D3DTOP_ADDSIGNED2X: return "2.0 * (a1 + a2 - vec4(0.5))";
        case D3DTOP_SUBTRACT: return "a1 - a2";
        case D3DTOP_ADDSMOOTH: return "a1 + a2 - a1 * a2";
        case D3DTOP_BLENDDIFFUSEALPHA: return "mix(a2, a1, diffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA: return "mix(a2, a1, tex.a)";
        case D3DTOP_BLENDFACTORALPHA: return "mix(a2, a1, wj_TextureFactor.a)";
        case D3DTOP_BLENDCURRENTALPHA: return "mix(a2, a1, current.a)";
        case D3DTOP_BLENDTEXTUREALPHAPM: return "a1 + a2 * (1.0 - tex.a)";
        case D3DTOP_MODULATEALPHA_ADDCOLOR: return "vec4(a1.rgb + a1.a * a2.rgb, a1.a)";
        case D3DTOP_MODULATECOLOR_ADDALPHA: return "vec4(a1.rgb * a2.rgb + vec3(a1.a), a1.a)";
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a)";
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "vec4((vec3(1.0) - a1.rgb) * a2.rgb + vec3(a1.a), a1.a)";
        // Moves both colours from 0..1 to -0.5..0.5, and the 4 makes up for the two halvings: (1,
        // 0.5, 0.5) with itself gives 4 * 0.25 = 1.
        case D3DTOP_DOTPRODUCT3: return "vec4(4.0 * dot(a1.rgb - vec3(0.5), a2.rgb - vec3(0.5)))";
        case D3DTOP_MULTIPLYADD: return "a0 + a1 * a2";
        case D3DTOP_LERP: return "mix(a2, a1, a0)";
        default: return "current";
    }
}

// Writes one block per texture stage, each reading and updating the shared locals current and
// temp. The first stage sees the diffuse colour as current.
std::string PixelSource(const PixelKey& key) {
    std::string s = PixelHeader();
    s += kPixelInputs;
    for (int i = 0; i < key.stageCount; ++i) {
        // A stage without a texture declares no sampler; its tex is white further down. The
        // binding equals the stage number, so stage i samples texture unit i.
        if (key.stages[i].textureType == 0) continue;
        s += "layout(binding = " + std::to_string(i) + ") uniform " +
             (key.stages[i].textureType == 2 ? "samplerCube" : "sampler2D") + " wj_ft" + std::to_string(i) + ";\n";
    }
    s += R"(vec4 wj_PixelMain() {
    vec4 diffuse = clamp(wj_Color0, 0.0, 1.0);
    vec4 specular = clamp(wj_Color1, 0.0, 1.0);
    vec4 current = diffuse;
    vec4 temp = vec4(0.0);
)";
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& st = key.stages[i];
        const std::string n = std::to_string(i);
        // The mask keeps the index within the eight varyings that exist.
        const std::string coord = "wj_TexCoord" + std::to_string(st.texCoordIndex & 7);
        s += "    {\n";
        if (st.textureType == 0)
            s += "        vec4 tex = vec4(1.0);\n";
        else
            s += "        vec4 tex = texture(wj_ft" + n + ", " + coord + (st.textureType == 2 ? ".xyz" : ".xy") + ");\n";
        s += "        vec4 a0 = " + Argument(st.colorArg[0], i) + ";\n";
        s += "        vec4 a1 = " + Argument(st.colorArg[1], i) + ";\n";
        s += "        vec4 a2 = " + Argument(st.colorArg[2], i) + ";\n";
        s += "        vec4 colour = " + Operation(st.colorOp) + ";\n";
        // The dot product fills all four channels, so its alpha is used and the stage's alpha
        // operation is ignored.
        if (st.colorOp == D3DTOP_DOTPRODUCT3) {
            s += "        float alpha = colour.a;\n";
        } else if (st.alphaOp == D3DTOP_DISABLE) {
            s += "        float alpha = current.a;\n";
        } else {
            // The arguments are overwritten only after colour has been computed from them, so the
            // two operations may use different sources.
            s += "        a0 = " + Argument(st.alphaArg[0], i) + ";\n";
            s += "        a1 = " + Argument(st.alphaArg[1], i) + ";\n";
            s += "        a2 = " + Argument(st.alphaArg[2], i) + ";\n";
            // The brackets matter: without them a modulate would read a1 * a2.a, a vec4 where a
            // float is wanted.
            s += "        float alpha = (" + Operation(st.alphaOp) + ").a;\n";
        }
        // Clamping at each stage, not just at the end, changes results: 2 * 0.75 * 0.75 = 1.125
        // enters the next stage as 1.
        s += std::string("        ") + (st.resultTemp ? "temp" : "current") +
             " = clamp(vec4(colour.rgb, alpha), 0.0, 1.0);\n";
        s += "    }\n";
    }
    // Specular is added after the last stage and before the epilogue, so fog covers the highlights
    // too.
    if (key.specular) s += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    s += "    return current;\n}\n";
    s += PixelEpilogue(key.alphaTest != 0, key.fog != 0);
    return s;
}

}  // namespace

// The shader belongs to the cache and is shared by everyone with an equal key. It must not go to
// ReleaseTranslatedShader or ForgetShader: they would delete it, and this map would go on
// returning the dead name.
GLuint FixedVertexShader(const VertexKey& key) {
    const std::string bytes = KeyBytes(key);
    auto found = g_vertexStages.find(bytes);
    if (found != g_vertexStages.end()) return found->second;
    const GLuint shader = Compile(GL_VERTEX_SHADER, VertexSource(key));
    g_vertexStages[bytes] = shader;
    return shader;
}

GLuint FixedPixelShader(const PixelKey& key) {
    const std::string bytes = KeyBytes(key);
    auto found = g_pixelStages.find(bytes);
    if (found != g_pixelStages.end()) return found->second;
    const GLuint shader = Compile(GL_FRAGMENT_SHADER, PixelSource(key));
    g_pixelStages[bytes] = shader;
    return shader;
}

// The body must define wj_VertexMain, returning the clip-space position. The result is counted, so
// it needs a matching release; 0 means the compile failed.
GLuint CompileTranslatedVertex(const std::string& body, bool clipDistances) {
    std::string s = Header();
    s += R"(layout(std140, binding = 0) uniform WjVertexConstants {
    vec4 wj_vc[256];
    ivec4 wj_vi[16];
    ivec4 wj_vb[16];
};
)";
    s += kVertexOutputs;
    if (clipDistances) s += "#define WJ_CLIP_DISTANCES\nout float gl_ClipDistance[6];\n";
    s += kVertexFinish;
    s += body;
    // Outputs get defaults before the body runs, so one it never writes still has a defined value.
    // The planes are measured against the returned clip position, before wj_Finish negates y, so
    // they must be given in clip space here, unlike for the fixed-function stage.
    s += R"(
void main() {
    wj_Color0 = vec4(1.0);
    wj_Color1 = vec4(0.0);
    wj_TexCoord0 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord1 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord2 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord3 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord4 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord5 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord6 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_TexCoord7 = vec4(0.0, 0.0, 0.0, 1.0);
    wj_Fog = 1.0;
    vec4 p = wj_VertexMain();
#ifdef WJ_CLIP_DISTANCES
    for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = dot(p, wj_ClipPlane[i]);
#endif
    wj_Finish(p);
}
)";
    return SharedCompile(GL_VERTEX_SHADER, std::move(s));
}

GLuint CompileTranslatedPixel(const std::string& body) {
    std::string s = PixelHeader();
    s += R"(layout(std140, binding = 1) uniform WjPixelConstants {
    vec4 wj_pc[32];
    ivec4 wj_pi[16];
    ivec4 wj_pb[16];
};
)";
    s += kPixelInputs;
    s += body;
    // The newline ends the body's last line, so the epilogue's text cannot run on from it.
    s += "\n";
    s += PixelEpilogue(true, true);
    return SharedCompile(GL_FRAGMENT_SHADER, std::move(s));
}

// Gives back one use. The last release does not delete the stage but makes it idle, so its linked
// programs survive as well. A name not in the shared maps is deleted at once.
void ReleaseTranslatedShader(GLuint shader) {
    auto key = g_translatedKeys.find(shader);
    if (key == g_translatedKeys.end()) {
        ForgetShader(shader);
        return;
    }
    auto found = g_translated.find(key->second);
    if (found == g_translated.end() || --found->second.users > 0) return;
    g_idleStages.push_back(shader);
    if (g_idleStages.size() <= kMostIdleStages) return;
    const GLuint oldest = g_idleStages.front();
    g_idleStages.erase(g_idleStages.begin());
    auto oldestKey = g_translatedKeys.find(oldest);
    if (oldestKey != g_translatedKeys.end()) {
        // The order counts: oldestKey supplies the key for the first erase, so its own entry goes
        // second.
        g_translated.erase(oldestKey->second);
        g_translatedKeys.erase(oldestKey);
    }
    ForgetShader(oldest);
}

// A zero stage gives 0 without touching GL. A failed link is stored as 0 too, so a bad pair is
// logged once rather than at each draw, until one of its stages is forgotten.
GLuint Program(GLuint vertexShader, GLuint pixelShader) {
    if (vertexShader == 0 || pixelShader == 0) return 0;
    const auto key = std::make_pair(vertexShader, pixelShader);
    auto found = g_programs.find(key);
    if (found != g_programs.end()) return found->second;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, pixelShader);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        GLsizei length = 0;
        glGetProgramInfoLog(program, sizeof log, &length, log);
        std::fprintf(stderr, "d3d9: GLSL link failed:\n%s\n", log);
        glDeleteProgram(program);
        program = 0;
    }
    CheckGl();
    g_programs[key] = program;
    return program;
}

std::uint64_t g_shadersForgotten = 0;
// Counts compile attempts for translated stages, failed ones included; a stage found in the cache
// adds nothing, so the number shows how well sharing works.
std::uint64_t g_translatedStagesCompiled = 0;

// Deletes the shader and each program linked from it. It walks the whole map because the name can
// stand on either side of many pairs.
void ForgetShader(GLuint shader) {
    ++g_shadersForgotten;
    for (auto it = g_programs.begin(); it != g_programs.end();) {
        if (it->first.first == shader || it->first.second == shader) {
            if (it->second != 0) glDeleteProgram(it->second);
            it = g_programs.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the programs: GL keeps a deleted shader alive for as long as it is attached to
    // one.
    glDeleteShader(shader);
    CheckGl();
}

}  // namespace glsl
}  // namespace d3d9impl
