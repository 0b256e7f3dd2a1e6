// The environment switches of the layer (documented at the top of d3d9.h).
#include "platform/d3d9/D3d9Impl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace d3d9impl {

namespace {

// "ps-version=<v>" or "vs-version=<v>" with v among 0, 1.1, 1.2, 1.3, 1.4,
// 2.0, 3.0 and 4.0 (vs: 0, 1.1, 2.0, 3.0, 4.0 and the same list).
bool ShaderVersionItem(const std::string& item, AdapterVariations* variations) {
    // The caller passes only items that contain '='. For "ps-version=2.0" the key is "ps-version",
    // the value "2.0" matches entry 5, and the result is D3DPS_VERSION(2, 0).
    const std::size_t equals = item.find('=');
    const std::string key = item.substr(0, equals);
    const std::string value = item.substr(equals + 1);
    static const char* const kVersions[] = {"0", "1.1", "1.2", "1.3", "1.4", "2.0", "3.0", "4.0"};
    // Runs parallel to kVersions: entry i here is the number form of string i there, so both must
    // be changed together.
    static const DWORD kMajorMinor[][2] = {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}, {3, 0}, {4, 0}};
    for (std::size_t i = 0; i < sizeof kVersions / sizeof kVersions[0]; ++i) {
        if (value != kVersions[i]) continue;
        if (key == "ps-version") {
            variations->pixelShaderVersion = D3DPS_VERSION(kMajorMinor[i][0], kMajorMinor[i][1]);
            return true;
        }
        if (key == "vs-version") {
            variations->vertexShaderVersion = D3DVS_VERSION(kMajorMinor[i][0], kMajorMinor[i][1]);
            return true;
        }
    }
    // Reached for an unknown version as well as an unknown key; the caller then prints its
    // warning.
    return false;
}

}  // namespace

namespace {

AdapterVariations g_variations;

}  // namespace

// Starts from default values and replaces g_variations at the end, so a second call drops switches
// that are no longer in the environment.
void ReadAdapterVariations() {
    AdapterVariations variations;
    const char* errors = std::getenv("WJ_D3D9_GL_ERRORS");
    variations.abortOnGlError = errors != nullptr && std::strcmp(errors, "abort") == 0;
    const char* list = std::getenv("WJ_D3D9_CAPS");
    std::string items = list != nullptr ? list : "";
    size_t start = 0;
    // With "a,b" start goes 0, 2, 4 and the loop ends, as 4 is past the size 3. An unset or empty
    // list gives one empty item, which is skipped like the gap in "a,,b".
    while (start <= items.size()) {
        size_t end = items.find(',', start);
        if (end == std::string::npos) end = items.size();
        std::string item = items.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        // Words switch one variation each; key=value items set a switch that
        // takes a value (none is known yet).
        const bool word = item.find('=') == std::string::npos;
        if (word && item == "no-float-blend") {
            variations.noFloatBlend = true;
        } else if (word && item == "no-r32f") {
            variations.noR32f = true;
        } else if (word && item == "small-textures") {
            variations.smallTextures = true;
        } else if (word && item == "one-stage") {
            variations.oneStage = true;
        } else if (item == "no-dxt") {
            // This literal has no '=', so equality alone shows that the item is a word.
            variations.noDxt = true;
        } else if (item == "no-aniso") {
            variations.noAniso = true;
        } else if (item == "vertex-fog") {
            variations.vertexFog = true;
        } else if (!word && ShaderVersionItem(item, &variations)) {
        } else {
            std::fprintf(stderr, "Direct3D stand-in: WJ_D3D9_CAPS item \"%s\" is not known and is ignored\n",
                         item.c_str());
        }
    }
    g_variations = variations;
}

const AdapterVariations& Variations() { return g_variations; }

// The no-r32f switch covers the two-channel G32R32F too, while other formats are never refused
// here.
bool RenderTargetRefused(D3DFORMAT format) {
    return g_variations.noR32f && (format == D3DFMT_R32F || format == D3DFMT_G32R32F);
}

}  // namespace d3d9impl
