#include "WJEngine2/Modelling/CHeightMapTool.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "WJEngine2/Compile/CExpressionCalculator.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"

namespace {

// 100 / 255 as the float the heights of existing worlds were made with.
constexpr float kChannelScale = 0.39215687f;

}  // namespace

CHeightMapTool::~CHeightMapTool() {
    delete heightImagePack;
    EngineFree(expression);
}

bool CHeightMapTool::OpenHeightMap(const char* path) {
    if (path == nullptr) return false;
    delete heightImagePack;
    heightImagePack = new (std::nothrow) CTexturePack();
    if (heightImagePack == nullptr) {
        WJ_LOG_FAILURE("Error: CHeightMapTool::OpenHeightMap() = NULL ");
        return false;
    }
    // The texture is named by the file-name part, cut at the last "/" or "\".
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return heightImagePack->InsertTGATextureInto(path, name) != nullptr;
}

void CHeightMapTool::SetExpression(const char* text) {
    if (text == nullptr) return;
    EngineFree(expression);
    expression = nullptr;
    const std::size_t length = std::strlen(text) + 1;
    expression = static_cast<char*>(EngineAlloc(length));
    if (expression == nullptr) {
        WJ_LOG_FAILURE("Error: CHeightMapTool::SetExpression() = NULL ");
        return;
    }
    std::memcpy(expression, text, length);
}

CTexture* CHeightMapTool::GetHeightImage() const {
    return heightImagePack != nullptr ? heightImagePack->GetTexture(0) : nullptr;
}

bool CHeightMapTool::ReadTextureColour(const CTexture* texture, float u, float v, std::uint8_t filtered,
                                       std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    if (texture == nullptr || red == nullptr || green == nullptr || blue == nullptr) return false;
    *red = 0;
    *green = 0;
    *blue = 0;
    const float width = static_cast<float>(texture->m_width) - 1.0f;
    const float height = static_cast<float>(texture->m_height) - 1.0f;
    std::uint8_t alpha = 0;
    if (filtered == 0) {
        auto wrap = [](float& t) {
            if (t > -1.0f && t < 0.0f) {
                t += 1.0f;
            } else if (t > 1.0f) {
                t -= static_cast<float>(static_cast<int>(t));
            }
            return t > -1.0f;
        };
        if (!wrap(u) || !wrap(v)) return true;
        const int x = static_cast<int>(width * u);
        const int y = static_cast<int>(height * v);
        if (x < 0 || y < 0) return true;
        texture->GetTexelRGBA(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), red, green, blue,
                              &alpha);
        return true;
    }
    const int x = static_cast<int>(width * u);
    const int y = static_cast<int>(height * v);
    int sum[3] = {0, 0, 0};
    int count = 0;
    for (int row = y - 3; row <= y - 1; ++row) {
        for (int column = x - 3; column <= x - 1; ++column) {
            if (row < 0 || column < 0 || static_cast<std::uint32_t>(row) >= texture->m_height ||
                static_cast<std::uint32_t>(column) >= texture->m_width)
                continue;
            std::uint8_t c[4] = {0, 0, 0, 0};
            if (!texture->GetTexelRGBA(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row), &c[0],
                                       &c[1], &c[2], &c[3]))
                continue;
            for (int k = 0; k < 3; ++k) sum[k] += c[k];
            ++count;
        }
    }
    // No texel of the block inside the image (column or row 0): black.
    if (count == 0) return true;
    *red = static_cast<std::uint8_t>(sum[0] / count);
    *green = static_cast<std::uint8_t>(sum[1] / count);
    *blue = static_cast<std::uint8_t>(sum[2] / count);
    return true;
}

float CHeightMapTool::CalcHeightValue(CExpressionCalculator& calculator, std::uint8_t red, std::uint8_t green,
                                      std::uint8_t blue) const {
    const std::uint8_t channels[3] = {red, green, blue};
    const char* terms[3] = {"r", "g", "b"};
    calculator.SetExpression(expression);
    for (int k = 0; k < 3; ++k) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<float>(channels[k]) * kChannelScale));
        calculator.ReplaceTermByDigit(terms[k], digits);
    }
    return calculator.Evaluate() * 0.01f;
}
