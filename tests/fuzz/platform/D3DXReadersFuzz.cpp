// Fuzz target for the readers of outside input in the Direct3D stand-in: the
// first byte picks the DDS reader, the TGA reader, the shader assembler (with
// the translation of whatever it accepts) or the token reader.
#include "platform/d3d9/DdsFile.h"
#include "platform/d3d9/ShaderAssembler.h"
#include "platform/d3d9/ShaderTranslator.h"
#include "platform/d3d9/TgaFile.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t* body = data + 1;
    std::size_t length = size - 1;
    std::string error;
    switch (data[0] % 4) {
        case 0: {
            dds::Image image;
            dds::Decode(body, length, image, error);
            break;
        }
        case 1: {
            tga::Image image;
            tga::Decode(body, length, image, error);
            break;
        }
        case 2: {
            std::vector<std::uint32_t> tokens;
            if (shaderasm::Assemble(reinterpret_cast<const char*>(body), length, "fuzz", {}, nullptr, tokens, error)) {
                std::string glsl;
                shaderglsl::Translate((tokens[0] >> 16) == 0xFFFF, tokens.data(), 0x5, &glsl, &error);
            }
            break;
        }
        default: {
            std::vector<std::uint32_t> tokens(length / 4);
            for (std::size_t i = 0; i < tokens.size(); ++i)
                tokens[i] = body[4 * i] | body[4 * i + 1] << 8 | body[4 * i + 2] << 16 | static_cast<std::uint32_t>(body[4 * i + 3]) << 24;
            shaderglsl::ParsedShader shader;
            if (!tokens.empty() && shaderglsl::ParseTokens(tokens.data(), tokens.size(), shader, error)) {
                std::string glsl;
                if (shader.pixel)
                    shaderglsl::TranslatePixelShader(shader, 0x3, glsl, error);
                else
                    shaderglsl::TranslateVertexShader(shader, glsl, error);
            }
            break;
        }
    }
    return 0;
}
