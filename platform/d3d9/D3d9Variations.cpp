// The environment switches of the layer (documented at the top of d3d9.h).
#include "platform/d3d9/D3d9Impl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace d3d9impl {
namespace {

AdapterVariations g_variations;

}  // namespace

void ReadAdapterVariations() {
    AdapterVariations variations;
    const char* errors = std::getenv("WJ_D3D9_GL_ERRORS");
    variations.abortOnGlError = errors != nullptr && std::strcmp(errors, "abort") == 0;
    const char* list = std::getenv("WJ_D3D9_CAPS");
    std::string items = list != nullptr ? list : "";
    size_t start = 0;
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
        } else {
            std::fprintf(stderr, "Direct3D stand-in: WJ_D3D9_CAPS item \"%s\" is not known and is ignored\n",
                         item.c_str());
        }
    }
    g_variations = variations;
}

const AdapterVariations& Variations() { return g_variations; }

bool RenderTargetRefused(D3DFORMAT format) {
    return g_variations.noR32f && (format == D3DFMT_R32F || format == D3DFMT_G32R32F);
}

}  // namespace d3d9impl
