// Writes the editor's default texture pack ("TexturePack4") with our own
// procedural images: the six sky-box faces, the water textures, the particle
// and tyre-trace textures under the world's default names, the ground
// textures the tool sets and materials in data/ name (and "grass.tga",
// which new ground gets), and the plain checker the perspective view draws
// in place of a missing texture.
//
//   defpack_gen <output path>
//
// The names come from a default world, so they cannot drift from what the
// world looks for. Every image is made from its name alone: the output is
// the same on every machine and every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Textures/PlaceholderTexture.h"
#include "WJEngine2/World/CWorld.h"

namespace {

enum class Look { Sky, Ground, Meadow, Road, Water, NormalMap, Particle, Trace, Checker };

struct SImage {
    std::string name;
    Look look;
    int size;
    std::uint8_t base[3];  // red, green, blue
    std::uint8_t edge[3] = {};  // a road's edge bands (red, green, blue)
};

// A small integer hash: the same pattern for the same name and position.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    std::uint32_t h = seed ^ (a * 0x9E3779B1u) ^ (b * 0x85EBCA77u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

std::uint32_t NameSeed(const std::string& name) {
    std::uint32_t seed = 2166136261u;
    for (char c : name) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return seed;
}

// Smooth value noise in 0..1 over cells of `cell` texels, wrapping at `size`.
double Noise(int x, int y, int cell, int size, std::uint32_t seed) {
    const int cells = size / cell;
    const int cx = x / cell;
    const int cy = y / cell;
    const double fx = static_cast<double>(x % cell) / cell;
    const double fy = static_cast<double>(y % cell) / cell;
    auto at = [&](int i, int j) {
        return (Hash(static_cast<std::uint32_t>(i % cells), static_cast<std::uint32_t>(j % cells), seed) & 0xFFFF) /
               65535.0;
    };
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = at(cx, cy) * (1 - sx) + at(cx + 1, cy) * sx;
    const double bottom = at(cx, cy + 1) * (1 - sx) + at(cx + 1, cy + 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

std::uint8_t Clamp(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); }

// Fills texel (x, y) (y = 0 the top row) as blue, green, red[, alpha].
void Texel(const SImage& image, int x, int y, std::uint32_t seed, std::uint8_t* out) {
    const int n = image.size;
    const double detail = 0.6 * Noise(x, y, 8, n, seed) + 0.4 * Noise(x, y, 4, n, seed + 1);
    double shade = 1.0;
    double alpha = 255.0;
    switch (image.look) {
        case Look::Sky: shade = 0.75 + 0.35 * (1.0 - static_cast<double>(y) / n) + 0.15 * (detail - 0.5); break;
        case Look::Ground: shade = 0.7 + 0.6 * detail; break;
        case Look::Meadow: {
            // Grass strewn with small yellow and white flowers, so that a
            // brush stroke of it reads on plain grass.
            shade = 0.75 + 0.5 * detail;
            const std::uint32_t cellX = static_cast<std::uint32_t>(x / 4);
            const std::uint32_t cellY = static_cast<std::uint32_t>(y / 4);
            const std::uint32_t h = Hash(cellX, cellY, seed + 7);
            const int fx = static_cast<int>(cellX) * 4 + static_cast<int>(h % 3);
            const int fy = static_cast<int>(cellY) * 4 + static_cast<int>((h >> 2) % 3);
            if ((h >> 8) % 3 == 0 && (x == fx || x == fx + 1) && (y == fy || y == fy + 1)) {
                const bool white = ((h >> 12) & 1) != 0;
                out[0] = white ? 235 : 40;
                out[1] = white ? 240 : 215;
                out[2] = white ? 240 : 245;
                return;
            }
            break;
        }
        case Look::Road: {
            // A road's cross-section from u = 0 to u = 1: its surface between
            // two edge bands of a sixth of the width each, which the road sets
            // stretch across the whole road.
            shade = 0.7 + 0.6 * detail;
            if (x < n / 6 || x >= n - n / 6) {
                out[0] = Clamp(image.edge[2] * shade);
                out[1] = Clamp(image.edge[1] * shade);
                out[2] = Clamp(image.edge[0] * shade);
                return;
            }
            break;
        }
        case Look::Water: shade = 0.8 + 0.3 * std::sin(6.2831853 * (x + 4 * detail * n / 8) / n * 4); break;
        case Look::NormalMap: {
            // Gentle waves: a tangent-space normal stored as 128 + 127 * n.
            const double dx = 0.3 * std::cos(6.2831853 * 3 * x / n) * (0.5 + detail);
            const double dy = 0.3 * std::cos(6.2831853 * 2 * y / n) * (1.5 - detail);
            const double len = std::sqrt(dx * dx + dy * dy + 1.0);
            out[0] = Clamp(128 + 127 * (1.0 / len));
            out[1] = Clamp(128 + 127 * (dy / len));
            out[2] = Clamp(128 + 127 * (dx / len));
            return;
        }
        case Look::Particle: {
            const double rx = (x + 0.5) / n * 2 - 1;
            const double ry = (y + 0.5) / n * 2 - 1;
            const double r = std::sqrt(rx * rx + ry * ry);
            alpha = r >= 1 ? 0 : 255 * (1 - r) * (1 - r) * (0.7 + 0.3 * detail);
            shade = 0.9 + 0.2 * detail;
            break;
        }
        case Look::Trace: {
            const double stripe = ((x / 4) % 2 == 0) ? 1.0 : 0.6;
            alpha = 200 * stripe * (0.6 + 0.4 * detail);
            shade = 0.8;
            break;
        }
        case Look::Checker: shade = ((x / 8 + y / 8) % 2 == 0) ? 1.0 : 0.7; break;
    }
    out[0] = Clamp(image.base[2] * shade);
    out[1] = Clamp(image.base[1] * shade);
    out[2] = Clamp(image.base[0] * shade);
    if (image.look == Look::Particle || image.look == Look::Trace) out[3] = Clamp(alpha);
}

bool AddImage(CTexturePack& pack, const SImage& image) {
    CTexture* texture = pack.AddNewTexture();
    if (texture == nullptr || !texture->SetName(image.name.c_str())) return false;
    const bool withAlpha = image.look == Look::Particle || image.look == Look::Trace;
    const int bytesPerTexel = withAlpha ? 4 : 3;
    texture->m_width = static_cast<std::uint32_t>(image.size);
    texture->m_height = static_cast<std::uint32_t>(image.size);
    texture->m_bitsPerPixel = static_cast<std::uint8_t>(8 * bytesPerTexel);
    texture->m_format = CTexture::kRaw;
    const std::size_t bytes = static_cast<std::size_t>(image.size) * image.size * bytesPerTexel;
    std::uint8_t* pixels = texture->AllocatePixels(bytes);
    if (pixels == nullptr) return false;
    const std::uint32_t seed = NameSeed(image.name);
    for (int y = 0; y < image.size; ++y) {
        // Rows are stored bottom row first.
        std::uint8_t* row = pixels + static_cast<std::size_t>(image.size - 1 - y) * image.size * bytesPerTexel;
        for (int x = 0; x < image.size; ++x) Texel(image, x, y, seed, row + x * bytesPerTexel);
    }
    return true;
}

std::vector<SImage> Images() {
    std::vector<SImage> images;
    CWorld world;
    const std::uint8_t sky[6][3] = {{110, 150, 215}, {90, 95, 85},    {150, 180, 225},
                                    {150, 180, 225}, {140, 175, 225}, {140, 175, 225}};
    for (int i = 0; i < 6; ++i) {
        images.push_back({world.skyBoxSlots[i].name, Look::Sky, 128, {sky[i][0], sky[i][1], sky[i][2]}});
    }
    images.push_back({world.waterTextureName, Look::Water, 64, {40, 90, 140}});
    images.push_back({world.waterNormalMapTech1Name, Look::NormalMap, 64, {128, 128, 255}});
    images.push_back({world.waterNormalMapTech2Name, Look::NormalMap, 64, {128, 128, 255}});
    images.push_back({world.underWaterTextureName, Look::Water, 64, {20, 60, 70}});
    images.push_back({"waterwave.tga", Look::Particle, 64, {235, 245, 250}});

    for (const char* name : world.waterSprayTextures) images.push_back({name, Look::Particle, 32, {220, 235, 245}});
    images.push_back({world.waterSolidSprayTexture, Look::Particle, 32, {200, 220, 240}});
    images.push_back({world.carBodySparkleTexture, Look::Particle, 32, {255, 220, 150}});
    images.push_back({world.carBodyBigSparkleTexture, Look::Particle, 32, {255, 200, 120}});
    for (const STireTraceWheelSpray& record : world.tireTraceWheelSprays) {
        images.push_back({record.tireTraceTexture, Look::Trace, 32, {30, 30, 30}});
        for (const char* name : record.wheelSprayTextures) images.push_back({name, Look::Particle, 32, {170, 150, 120}});
        images.push_back({record.wheelSolidParticleTexture, Look::Particle, 32, {120, 100, 80}});
    }

    // The ground textures of the quick-tool, road and material sets.
    const struct {
        const char* name;
        std::uint8_t rgb[3];
    } ground[] = {{"grass.tga", {70, 120, 45}},    {"rock.tga", {120, 115, 105}},    {"sand.tga", {200, 180, 130}},
                  {"dirt.tga", {115, 85, 55}},     {"asphalt.tga", {70, 70, 72}},    {"roadside.tga", {140, 130, 100}},
                  {"cliff.tga", {105, 100, 95}}};
    for (const auto& g : ground) images.push_back({g.name, Look::Ground, 64, {g.rgb[0], g.rgb[1], g.rgb[2]}});
    // The road sets' cross-sections: a dirt track between grass verges, an
    // asphalt road between sandy roadsides.
    images.push_back({"dirtroad.tga", Look::Road, 64, {115, 85, 55}, {70, 120, 45}});
    images.push_back({"asphaltroad.tga", Look::Road, 64, {70, 70, 72}, {200, 180, 130}});
    // The texture brush's meadow: lighter than the ground's grass, with flowers.
    images.push_back({"meadow.tga", Look::Meadow, 64, {95, 150, 55}});
    // Neutral greys, so that a missing texture reads as such and not as ground.
    images.push_back({kPlaceholderTextureName, Look::Checker, 64, {190, 190, 190}});
    return images;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: defpack_gen <output path>\n");
        return 2;
    }
    CTexturePack pack;
    pack.SetTexturePackName("DefPack.trc");
    for (const SImage& image : Images()) {
        if (!AddImage(pack, image)) {
            std::fprintf(stderr, "defpack_gen: cannot make %s\n", image.name.c_str());
            return 1;
        }
    }
    if (!pack.SaveTexturePackToFile(argv[1])) {
        std::fprintf(stderr, "defpack_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
