/*
 * Computes the lighting of a polygon as a 32 x 32 grid of float colours and binds it as a texture,
 * reusing a stored map when one is close enough. CompileLightMap spreads the grid over the
 * polygon, adds the lights, lets shadow rays darken texels, then searches for a match before it
 * creates a map. CompileLightMaps runs it over the world and meanwhile keeps the reuse index, the
 * index fields and m_compiledGrid set, which the search and the creation read. Ray-traced shadow
 * maps take a separate path that blackens texels of a receiver grid's map and shares the reach
 * test.
 */
#include <algorithm>
#include <tuple>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3DContourUV.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr int kSize = CLightCompiler::kLightmapSize;
constexpr int kTexels = kSize * kSize;
// Texture source of layers bound to light-map and shadow-map packs.
constexpr std::uint8_t kLightmapSource = 4;
// Texture source of layers whose texture may let rays through.
constexpr std::uint8_t kTexturedCasterSource = 2;

// Lights marked as real-time are left out of the maps together with the disabled ones; light maps
// and their shadow rays both ask this.
bool LightTakesPart(const CLight& light) { return light.m_disabled == 0 && light.m_realTimeLighting == 0; }

CSpaceVertex Lerp(const CSpaceVertex& a, const CSpaceVertex& b, float t) {
    CSpaceVertex p;
    p.Set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return p;
}

CVector3 Lerp(const CVector3& a, const CVector3& b, float t) { return a + (b - a) * t; }

// The point at t along both edges C0-C1 and C3-C2 and s across.
template <typename T>
T Bilinear(const T* c, float t, float s) {
    // The corners run around the outline, so C0-C1 and C3-C2 are opposite edges walked in the same
    // direction. With t = 0 and s = 1 the result is C3; with t = 1 and s = 0 it is C1.
    return Lerp(Lerp(c[0], c[1], t), Lerp(c[3], c[2], t), s);
}

// Visits the grids by object, then by patch, skipping null ones and leaving out level-of-detail
// grids. The visit order decides which of several matching light maps is found first. The callback
// cannot stop the walk, so one that is finished has to return early by itself.
template <typename Fn>
void ForEachMainGrid(CWorld& world, Fn&& fn) {
    for (std::int32_t o = 0; o < world.GetWJObjectNum(); ++o) {
        CWJObject* object = world.GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch != nullptr && patch->GetPolygonsGrid() != nullptr) fn(*patch->GetPolygonsGrid());
        }
    }
}

// The stored colour (blue, green, red) of light-map texel i, false for a
// depth that cannot be read.
bool StoredColour(const CTexture& texture, std::size_t index, int* blue, int* green, int* red) {
    const std::uint8_t* pixels = texture.m_pixels;
    switch (texture.m_bitsPerPixel) {
        case 8: {
            if (texture.m_palette == nullptr) return false;
            // Palette entries are four bytes wide and begin with blue, green, red.
            const std::uint8_t* entry = texture.m_palette + pixels[index] * 4;
            *blue = entry[0];
            *green = entry[1];
            *red = entry[2];
            return true;
        }
        case 16: {
            // The low byte comes first; red sits in the lowest five bits and blue in bits 10 to
            // 14, the layout CompileLightMap writes. Shifting back by 3 leaves the low bits zero,
            // so a channel stored from 255 reads as 248.
            const unsigned v = pixels[index * 2] | (pixels[index * 2 + 1] << 8);
            *blue = static_cast<int>(((v >> 10) & 31) << 3);
            *green = static_cast<int>(((v >> 5) & 31) << 3);
            *red = static_cast<int>((v & 31) << 3);
            return true;
        }
        case 24:
        case 32: {
            const std::size_t at = index * (texture.m_bitsPerPixel / 8);
            *blue = pixels[at];
            *green = pixels[at + 1];
            *red = pixels[at + 2];
            return true;
        }
        default: return false;
    }
}

// Pixel index of light-map texel (r, c) in a texture of at least 32 x 32.
std::size_t PixelIndex(const CTexture& texture, int r, int c) {
    // The map occupies the last 32 rows and the first 32 columns. In a texture 64 rows high, r = 0
    // is row 32; in one of 32 rows it is row 0. The subtraction is unsigned, so callers check that
    // the height is at least 32 first.
    return static_cast<std::size_t>(c) + static_cast<std::size_t>(texture.m_width) * (texture.m_height - kSize + r);
}

CVector3 CrossProduct(const CVector3& a, const CVector3& b) {
    return CVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The bound includes 8 itself. Storing a channel in five bits drops up to 7 plus the fraction, so
// a map still matches the colours it was made from: 255 is stored as 248, a difference of 7.
bool Near(int stored, float computed) { return std::fabs(static_cast<float>(stored) - computed) <= 8.0f; }

}  // namespace

bool CLightCompiler::IsCasterPolygonInReach(const CPolygon* receiver, const CPolygon* caster,
                                            const CSpaceVertex& light) const {
    if (receiver == nullptr || caster == nullptr) return false;
    const CSpaceVertex& a = receiver->m_centre;
    const CSpaceVertex& p = caster->m_centre;
    const CVector3 ab(light.x - a.x, light.y - a.y, light.z - a.z);
    const CVector3 ap(p.x - a.x, p.y - a.y, p.z - a.z);
    const float length2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    // A light exactly on the receiver's centre gives a segment of no length; t = 0 then avoids the
    // division and measures from the centre itself.
    float t = length2 > 0.0f ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length2 : 0.0f;
    // Clamping keeps the nearest point on the segment, so a caster behind the receiver or beyond
    // the light is measured from the nearer end.
    t = std::clamp(t, 0.0f, 1.0f);
    const CVector3 off(ap.x - ab.x * t, ap.y - ab.y * t, ap.z - ab.z * t);
    const float distance = std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z);
    return distance <= 1.35f * (receiver->m_boundingRadius + caster->m_boundingRadius);
}

// Adds each participating light to colours that already hold their starting value, so the caller
// has to fill them first. It serves the 1024 texels of a map as well as the four corners of a
// Gouraud polygon. No occlusion is considered here; CastShadowRays does that afterwards.
void CLightCompiler::LightTexels(const CSpaceVertex* positions, const CVector3* normals, int count,
                                 STexel* colours) const {
    for (CLight* light = m_world->GetLightList(); light != nullptr; light = light->GetNextNode()) {
        if (!LightTakesPart(*light)) continue;
        const CSpaceVertex lp = *light->GetPosition();
        for (int i = 0; i < count; ++i) {
            const CSpaceVertex& p = positions[i];
            CVector3 d(lp.x - p.x, lp.y - p.y, lp.z - p.z);
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // A global light reaches everything; any other light stops at its radius.
            if (light->m_globalLight == 0 && distance > light->m_radius) continue;
            // A point practically on the light has no usable direction, so the tiny vector is left
            // as it is instead of being divided by almost zero.
            if (distance >= 1e-8f) d = d * (1.0f / distance);
            const CVector3& n = normals[i];
            const float k = d.x * n.x + d.y * n.y + d.z * n.z;
            // Lights that are not global fade linearly to nothing at the radius. With radius 100,
            // distance 25 and k = 0.8, f is 0.8 * 0.75 = 0.6, so a diffuse red of 200 adds 120
            // before lightScale.
            const float f = light->m_globalLight != 0 ? k : k * (1.0f - distance / light->m_radius);
            float add[3] = {static_cast<float>(light->m_ambient.r), static_cast<float>(light->m_ambient.g),
                            static_cast<float>(light->m_ambient.b)};
            // A surface turned away from the light gets no diffuse part but keeps the light's
            // ambient part, which does not fade with distance inside the radius.
            if (k >= 0.0f) {
                add[0] += f * static_cast<float>(light->m_diffuse.r);
                add[1] += f * static_cast<float>(light->m_diffuse.g);
                add[2] += f * static_cast<float>(light->m_diffuse.b);
            }
            STexel& c = colours[i];
            // The cap is applied after every light, which keeps the sum within a byte for the
            // later conversion to pixels.
            c.r = std::min(c.r + add[0] * lightScale, 255.0f);
            c.g = std::min(c.g + add[1] * lightScale, 255.0f);
            c.b = std::min(c.b + add[2] * lightScale, 255.0f);
        }
    }
}

// Runs after LightTexels, because a blocked texel loses its sum and takes the ambient shade
// instead. The shade is the same for all lights, so one blocked light is enough and further hits
// change nothing. The reach test comes before the texel loop, so a distant caster costs one test
// instead of 1024 rays against its triangles.
void CLightCompiler::CastShadowRays(const CPolygon* polygon, const CSpaceVertex* positions, STexel* colours) const {
    // ambientColor is stored blue, green, red, hence the reversed indices for a texel of r, g, b.
    const STexel shade{static_cast<float>(ambientColor[2]) * lightScale, static_cast<float>(ambientColor[1]) * lightScale,
                       static_cast<float>(ambientColor[0]) * lightScale};
    for (CLight* light = m_world->GetLightList(); light != nullptr; light = light->GetNextNode()) {
        if (!LightTakesPart(*light) || light->m_rayTrace == 0) continue;
        const CSpaceVertex lp = *light->GetPosition();
        ForEachMainGrid(*m_world, [&](CPolygonsGrid& grid) {
            for (int w = 0; w < grid.GetPolygonNum(); ++w) {
                CPolygon* caster = grid.GetPolygon(w);
                // A polygon never shadows itself: its own texels lie in its plane.
                if (caster == nullptr || caster == polygon || (caster->m_lightingFlags & kShadowCaster) == 0 ||
                    !IsCasterPolygonInReach(polygon, caster, lp)) {
                    continue;
                }
                // Only a caster whose layer 0 has this source gets the alpha test below; with a
                // null texture every hit blocks the ray.
                CTexture* texture = caster->m_layerBytes[0] == kTexturedCasterSource ? caster->GetTexture(0) : nullptr;
                for (int i = 0; i < kTexels; ++i) {
                    const CSpaceVertex segment[2] = {positions[i], lp};
                    for (int t = 0; t < caster->GetTriangleNum(); ++t) {
                        CSpaceVertex triangle[3];
                        CTextureVertex uv[3];
                        caster->GetTexturedTriangle(t, triangle, 0, uv);
                        CSpaceVertex hit;
                        if (IntersectSegmentTriangle(segment, triangle, &hit) == 0) continue;
                        if (texture != nullptr && texture->m_width > 0 && texture->m_height > 0) {
                            C2DVertex corners[3];
                            for (int k = 0; k < 3; ++k) {
                                corners[k].x = uv[k].u;
                                corners[k].y = uv[k].v;
                            }
                            float u = 0.0f, v = 0.0f;
                            // Turns the hit point into layer-0 coordinates of the struck triangle,
                            // so that the texel the ray passes through can be looked up.
                            FindUV(triangle, corners, 3, &hit, &u, &v);
                            std::uint8_t c0 = 0, c1 = 0, c2 = 0, alpha = 255;
                            // Scaling by the size less one keeps a coordinate of 1 on the last
                            // texel: with a width of 64, u = 0.5 gives 31.5 and thus column 31,
                            // and u = 1 gives column 63.
                            const float x = u * static_cast<float>(texture->m_width - 1);
                            const float y = v * static_cast<float>(texture->m_height - 1);
                            // A texel that cannot be read counts as opaque.
                            if (x >= 0.0f && y >= 0.0f &&
                                texture->GetTexelRGBA(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), &c0,
                                                      &c1, &c2, &alpha) &&
                                alpha < 11) {
                                // Alpha from 0 to 10 lets the ray through this triangle; the
                                // caster's next triangle may still block it.
                                continue;
                            }
                        }
                        colours[i] = shade;
                        // Leaves the triangle loop alone; the next texel is tested against the
                        // same caster.
                        break;
                    }
                }
            }
        });
    }
}

// Linear measures of a light map that two maps matching within 8 per channel
// in every texel share within a known tolerance: the mean of each channel
// (within 8) and the left-right and top-bottom differences of the mean
// brightness (within 16). The reuse index files maps by them, so a search
// compares only maps whose measures are near.
namespace {

constexpr int kMeasures = 5;
// Moving every texel by up to 8 moves a mean by up to 8. A difference of two half-map means can
// move by twice that, since one half may rise while the other falls.
constexpr double kMeasureTolerance[kMeasures] = {8.0, 8.0, 8.0, 16.0, 16.0};
// Rounding of the float colours against the stored integers.
constexpr double kMeasureSlack = 0.01;

struct SMeasures {
    double value[kMeasures] = {};
};

// Takes the colours through a callback that fills red, green, blue in this order, so stored maps
// and freshly computed ones are measured by the same arithmetic. Both callers have to keep the
// order, or the index would compare different channels.
template <typename Colour>
SMeasures Measure(Colour&& colourAt) {
    double sum[3] = {}, left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            double rgb[3];
            colourAt(r, c, rgb);
            for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
            const double brightness = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
            (c < kSize / 2 ? left : right) += brightness;
            (r < kSize / 2 ? top : bottom) += brightness;
        }
    }
    SMeasures m;
    for (int k = 0; k < 3; ++k) m.value[k] = sum[k] / kTexels;
    // Each half holds 512 texels, so this is the difference of the two halves' mean brightness,
    // between -255 and 255. A map that is 100 on the left and 60 on the right gives 40.
    m.value[3] = (left - right) / (kTexels / 2);
    m.value[4] = (top - bottom) / (kTexels / 2);
    return m;
}

// The cell of one measure: cells are twice the tolerance wide, so a search
// looks at two cells per measure at most.
std::int64_t CellOf(double value, int measure) {
    // Rounding down instead of towards zero keeps all cells equally wide below zero: a difference
    // of -1 falls into cell -1 and not into cell 0. For a mean of 100 the cell is 100 / 16 = 6.25,
    // thus 6.
    return static_cast<std::int64_t>(std::floor(value / (2.0 * kMeasureTolerance[measure])));
}

// Packs five cell numbers of 12 bits each into 60 bits. Adding 2048 makes negative cells positive.
// Means give cells 0 to 15 and differences -8 to 7, far inside the range of 12 bits, so different
// cells never share a key.
std::uint64_t CellKey(const std::int64_t* cells) {
    std::uint64_t key = 0;
    for (int k = 0; k < kMeasures; ++k) key = (key << 12) | (static_cast<std::uint64_t>(cells[k] + 2048) & 0xFFF);
    return key;
}

// The measures of a stored light map; false when one of its texels cannot
// be read (such a map never matches).
bool MeasureStored(const CTexture& texture, SMeasures* out) {
    // The walk goes on after an unreadable texel; the flag makes the caller throw the measures
    // away.
    bool readable = true;
    *out = Measure([&](int r, int c, double* rgb) {
        int blue = 0, green = 0, red = 0;
        if (!StoredColour(texture, PixelIndex(texture, r, c), &blue, &green, &red)) readable = false;
        rgb[0] = red;
        rgb[1] = green;
        rgb[2] = blue;
    });
    return readable;
}

bool Comparable(const CTexture* texture) {
    // Smaller textures would be read outside their pixels.
    return texture != nullptr && texture->m_pixels != nullptr && texture->m_width >= static_cast<std::uint32_t>(kSize) &&
           texture->m_height >= static_cast<std::uint32_t>(kSize);
}

}  // namespace

// Files light maps in a sparse grid of five-dimensional cells, so that a search compares a few
// neighbours instead of every map in the world. Near measures are necessary for a match but do not
// prove one; MatchesLightmap decides.
struct CLightCompiler::SLightmapIndex {
    struct SEntry {
        CTexture* texture;
        // The place of the map in the search order: object, patch, position
        // in the grid's light-map pack.
        int object, patch, position;
        SMeasures measures;
    };
    // Grows by appending, and the cells refer to entries by position, which stays valid when the
    // vector moves its storage.
    std::vector<SEntry> entries;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;

    void Add(CTexture* texture, int object, int patch, int position) {
        SMeasures measures;
        // Maps that are too small or unreadable stay out of the index. The search without an index
        // rejects them as well, so both ways find the same maps.
        if (!Comparable(texture) || !MeasureStored(*texture, &measures)) return;
        std::int64_t cell[kMeasures];
        for (int k = 0; k < kMeasures; ++k) cell[k] = CellOf(measures.value[k], k);
        cells[CellKey(cell)].push_back(entries.size());
        entries.push_back(SEntry{texture, object, patch, position, measures});
    }

    // Entries whose measures lie within the tolerances of the wanted ones.
    std::vector<const SEntry*> Candidates(const SMeasures& want) const {
        std::int64_t low[kMeasures], high[kMeasures], at[kMeasures];
        for (int k = 0; k < kMeasures; ++k) {
            const double reach = kMeasureTolerance[k] + kMeasureSlack;
            // For a wanted mean of 100 the range is 91.99 to 108.01, so cells 5 and 6 are
            // searched. Looking at cell 6 alone would miss a stored mean of 93, which is within
            // the tolerance.
            low[k] = CellOf(want.value[k] - reach, k);
            high[k] = CellOf(want.value[k] + reach, k);
            at[k] = low[k];
        }
        std::vector<const SEntry*> found;
        for (;;) {
            const auto cell = cells.find(CellKey(at));
            if (cell != cells.end()) {
                for (std::size_t i : cell->second) {
                    const SEntry& entry = entries[i];
                    // Cells are coarser than the tolerance, so the exact measures are checked once
                    // more before the costly comparison of texels.
                    bool near = true;
                    for (int k = 0; k < kMeasures && near; ++k) {
                        near = std::fabs(entry.measures.value[k] - want.value[k]) <= kMeasureTolerance[k] + kMeasureSlack;
                    }
                    if (near) found.push_back(&entry);
                }
            }
            // Counts through all combinations of cells like an odometer: measures that stand at
            // their high cell go back to low, and the next one moves up by one. When all five have
            // rolled over, every combination has been visited once, so no entry is found twice.
            int k = 0;
            while (k < kMeasures && at[k] == high[k]) {
                at[k] = low[k];
                ++k;
            }
            if (k == kMeasures) break;
            ++at[k];
        }
        return found;
    }
};

// The header knows SLightmapIndex by declaration only. Deleting here, where the type is complete,
// lets other files destroy a CLightCompiler.
void CLightCompiler::SLightmapIndexDeleter::operator()(SLightmapIndex* index) const { delete index; }

namespace {

// Expects three floats per texel, red, green, blue, row by row. It gives up at the first channel
// that is more than 8 away, so maps that differ usually cost little.
bool MatchesLightmap(const CTexture& texture, const float* colours) {
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            int blue = 0, green = 0, red = 0;
            const float* want = colours + (r * kSize + c) * 3;
            if (!StoredColour(texture, PixelIndex(texture, r, c), &blue, &green, &red) || !Near(red, want[0]) ||
                !Near(green, want[1]) || !Near(blue, want[2])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Returns the first match by object, patch and position in the pack, or null. During
// CompileLightMaps the index narrows the search; a single CompileLightMap call has no index and
// walks the packs of the main grids. Both ways have to keep the same order, so that they choose
// the same map.
CTexture* CLightCompiler::FindMatchingLightmap(const STexel* colours) const {
    // MatchesLightmap stands outside the class, where the private STexel cannot be named, so the
    // colours are handed over as plain floats.
    std::vector<float> flat(static_cast<std::size_t>(kTexels) * 3);
    for (int i = 0; i < kTexels; ++i) {
        flat[static_cast<std::size_t>(i) * 3] = colours[i].r;
        flat[static_cast<std::size_t>(i) * 3 + 1] = colours[i].g;
        flat[static_cast<std::size_t>(i) * 3 + 2] = colours[i].b;
    }
    const float* wanted = flat.data();
    if (m_lightmapIndex != nullptr) {
        const SMeasures want = Measure([&](int r, int c, double* rgb) {
            const STexel& t = colours[r * kSize + c];
            rgb[0] = t.r;
            rgb[1] = t.g;
            rgb[2] = t.b;
        });
        // Nothing is added to the index while these pointers are in use; a new map is filed after
        // this search has returned.
        std::vector<const SLightmapIndex::SEntry*> candidates = m_lightmapIndex->Candidates(want);
        // The first in the search order that matches.
        std::sort(candidates.begin(), candidates.end(), [](const auto* a, const auto* b) {
            return std::tie(a->object, a->patch, a->position) < std::tie(b->object, b->patch, b->position);
        });
        for (const auto* entry : candidates) {
            if (MatchesLightmap(*entry->texture, wanted)) return entry->texture;
        }
        return nullptr;
    }
    CTexture* found = nullptr;
    ForEachMainGrid(*m_world, [&](CPolygonsGrid& grid) {
        CTexturePack* pack = grid.GetLightmapTexturePack();
        // The grid walk cannot be stopped, so once a map is found the remaining grids return here
        // at once and the first match stays.
        if (found != nullptr || pack == nullptr) return;
        for (int t = 0; t < pack->GetTextureNum() && found == nullptr; ++t) {
            CTexture* texture = pack->GetTexture(t);
            if (Comparable(texture) && MatchesLightmap(*texture, wanted)) found = texture;
        }
    });
    return found;
}

// Works in a fixed order: starting colour, texel positions and normals, lights, shadow rays,
// search, creation, binding. The search has to follow the rays because it compares final colours.
// If no map can be created, the failure is logged and the polygon's layer 3 stays as it was.
void CLightCompiler::CompileLightMap(CPolygon* polygon) {
    if (polygon == nullptr || m_world == nullptr || (polygon->m_lightingFlags & kEnableLighting) == 0) return;
    std::vector<STexel> colours(kTexels, STexel{0.0f, 0.0f, 0.0f});
    if ((polygon->m_lightingFlags & kAmbient) != 0) {
        std::fill(colours.begin(), colours.end(),
                  STexel{static_cast<float>(ambientColor[2]), static_cast<float>(ambientColor[1]),
                         static_cast<float>(ambientColor[0])});
    }
    std::vector<CSpaceVertex> positions(kTexels);
    std::vector<CVector3> normals(kTexels, CVector3(0.0f, 0.0f, 0.0f));
    for (CSpaceVertex& p : positions) p.Set(0.0f, 0.0f, 0.0f);
    const int n = polygon->GetVertexNum();
    CSpaceVertex corners[4];
    CVector3 cornerNormals[4];
    const bool shaped = n == 3 || n == 4;
    if (shaped) {
        for (int k = 0; k < n; ++k) {
            polygon->CopySpaceVertexTo(k, &corners[k]);
            const CVector3* normal = polygon->GetVertexNormal(k);
            cornerNormals[k] = normal != nullptr ? *normal : CVector3(0.0f, 0.0f, 0.0f);
        }
        if (n == 3) {
            // A triangle is completed to a parallelogram, so the same bilinear grid serves both
            // shapes. Corners (0,0,0), (0,4,0), (4,4,0) give a fourth corner at (4,0,0). Texels
            // beyond the edge from corner 0 to corner 2 lie outside the triangle but are lit all
            // the same.
            corners[3].Set(corners[0].x + corners[2].x - corners[1].x, corners[0].y + corners[2].y - corners[1].y,
                           corners[0].z + corners[2].z - corners[1].z);
            cornerNormals[3] = cornerNormals[0];
        }
        for (int r = 0; r < kSize; ++r) {
            for (int c = 0; c < kSize; ++c) {
                const int i = r * kSize + c;
                // Positions are taken at texel centres: row 0 lies at 0.5 / 32 and row 31 at 31.5
                // / 32 of the edge, so no sample falls on the outline itself.
                positions[i] = Bilinear(corners, (static_cast<float>(r) + 0.5f) / kSize,
                                        (static_cast<float>(c) + 0.5f) / kSize);
                // Lambert uses the plane's normal for the whole map. With a shading other than the
                // three handled here the normals stay zero, so the lights contribute their ambient
                // part alone.
                if (polygon->m_shading == CPolygon::kShadingLambert) {
                    normals[i] = polygon->m_plane.normal;
                } else if (polygon->m_shading == CPolygon::kShadingPhong) {
                    CVector3 normal = Bilinear(cornerNormals, static_cast<float>(r) / kSize, static_cast<float>(c) / kSize);
                    // Blending unit normals shortens them, so the length is restored; opposed or
                    // missing normals can cancel out, and such a zero vector is left alone.
                    if (normal.Length() >= 1e-8f) normal.Normalize();
                    normals[i] = normal;
                }
            }
        }
    }
    if (shaped && polygon->m_shading == CPolygon::kShadingGouraud) {
        // Lit at the four corners; every texel blends the corner colours.
        STexel corner[4];
        // The corners start from the ambient or black base that fills the whole grid, since
        // LightTexels only adds to what is there.
        std::fill(corner, corner + 4, colours[0]);
        LightTexels(corners, cornerNormals, 4, corner);
        for (int r = 0; r < kSize; ++r) {
            for (int c = 0; c < kSize; ++c) {
                // Dividing by 31 instead of 32 puts the first and last texels exactly on the
                // corner colours: r = 31 gives t = 1.
                const float t = static_cast<float>(r) / (kSize - 1);
                const float s = static_cast<float>(c) / (kSize - 1);
                auto blend = [&](float STexel::*channel) {
                    const float a = corner[0].*channel + (corner[1].*channel - corner[0].*channel) * t;
                    const float b = corner[3].*channel + (corner[2].*channel - corner[3].*channel) * t;
                    return a + (b - a) * s;
                };
                colours[r * kSize + c] = STexel{blend(&STexel::r), blend(&STexel::g), blend(&STexel::b)};
            }
        }
    } else {
        LightTexels(positions.data(), normals.data(), kTexels, colours.data());
    }
    // The rays start from the texel positions for Gouraud polygons too, so their shadows are as
    // fine as the map although the light is computed at four corners only.
    if ((polygon->m_lightingFlags & kShadowReceiver) != 0 && shadowRays != 0) {
        CastShadowRays(polygon, positions.data(), colours.data());
    }

    // A map found here is shared with other polygons, so its pixels must stay untouched; below,
    // pixels are written for a newly created map only.
    CTexture* map = FindMatchingLightmap(colours.data());
    const bool created = map == nullptr;
    if (map == nullptr) {
        // During a full run the grid is already known and is handed over; this also covers
        // level-of-detail grids. A single call has just the polygon to give.
        map = m_compiledGrid != nullptr ? m_world->CreateLightmapTexture(polygon, m_compiledGrid)
                                        : m_world->CreateLightmapTexture(polygon);
        if (map == nullptr) {
            WJ_LOG_FAILURE("Error: CLightCompiler :: CompileLightMap");
            return;
        }
        char name[32];
        // The number goes up only when a map is really created, so reused maps leave no gaps in
        // the names.
        std::snprintf(name, sizeof name, "lightmap%d", lightmapCounter);
        map->SetName(name);
        ++lightmapCounter;
        const std::size_t texels = static_cast<std::size_t>(map->m_width) * map->m_height;
        // The height is checked here because PixelIndex would wrap around in a lower texture; the
        // index test below guards the end of the pixels.
        for (int r = 0; r < kSize && map->m_height >= static_cast<std::uint32_t>(kSize); ++r) {
            for (int c = 0; c < kSize; ++c) {
                const std::size_t index = PixelIndex(*map, r, c);
                if (index >= texels || map->m_pixels == nullptr) continue;
                const STexel& colour = colours[r * kSize + c];
                // Fractions are cut off, not rounded; the tolerance of 8 in the search absorbs
                // this loss.
                const int red = static_cast<int>(colour.r), green = static_cast<int>(colour.g),
                          blue = static_cast<int>(colour.b);
                std::uint8_t* out = map->m_pixels + index * (map->m_bitsPerPixel / 8);
                switch (map->m_bitsPerPixel) {
                    case 16: {
                        // Blue 200, green 100, red 50 become 25, 12 and 6, packed as 25990.
                        // StoredColour reads them back as 200, 96 and 48.
                        const unsigned v = ((blue >> 3) << 10) | ((green >> 3) << 5) | (red >> 3);
                        out[0] = static_cast<std::uint8_t>(v);
                        out[1] = static_cast<std::uint8_t>(v >> 8);
                        break;
                    }
                    case 24:
                    case 32:
                        out[0] = static_cast<std::uint8_t>(blue);
                        out[1] = static_cast<std::uint8_t>(green);
                        out[2] = static_cast<std::uint8_t>(red);
                        if (map->m_bitsPerPixel == 32) out[3] = 255;
                        break;
                    default: break;
                }
            }
        }
    }
    polygon->m_layerBytes[3] = kLightmapSource;
    // Files the new map at once, so the next polygons can reuse it. The index fields are -1
    // outside a run and for level-of-detail grids, whose maps therefore stay out of the index.
    if (created && m_lightmapIndex != nullptr && m_indexObject >= 0) {
        // No null tests are needed on the object and the patch: CompileLightMaps set the indices
        // after reaching this very grid through them.
        CPolygonsGrid* grid = m_world->GetWJObject(m_indexObject)->GetPatch(m_indexPatch)->GetPolygonsGrid();
        CTexturePack* pack = grid != nullptr ? grid->GetLightmapTexturePack() : nullptr;
        // The index needs the map's position in its pack for the search order. The walk starts at
        // the end, and a map that is not in this pack is simply not filed.
        for (int t = pack != nullptr ? pack->GetTextureNum() - 1 : -1; t >= 0; --t) {
            if (pack->GetTexture(t) == map) {
                m_lightmapIndex->Add(map, m_indexObject, m_indexPatch, t);
                break;
            }
        }
    }
    polygon->SetTexture(3, map);
    // The corners sit 1/32 inside the texture's border. The order follows the grid: rows run from
    // corner 0 to corner 1 with v falling from 31/32 to 1/32, and columns run towards corners 3
    // and 2 with u rising. A triangle uses the first three pairs.
    const float lo = 1.0f / kSize, hi = 31.0f / kSize;
    const float uv[4][2] = {{lo, hi}, {lo, lo}, {hi, lo}, {hi, hi}};
    for (int k = 0; k < n && k < 4; ++k) polygon->SetTextureVertexUV(uv[k][0], uv[k][1], 3, static_cast<std::uint8_t>(k));
}

// Prepares the world, indexes the maps still in it, then compiles each main grid followed by its
// patch's level-of-detail grids. The index and m_compiledGrid hold pointers into the world and are
// cleared before the return, so later single calls do not use them.
void CLightCompiler::CompileLightMaps() {
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;
    lightmapCounter = 0;
    m_world->DeleteAllLightmapTexturePacks();
    // Comes before any polygon is lit, because the lighting reads plane and vertex normals.
    m_world->UpdateNormals(1);
    // The maps left in the world (packs of later patches) enter the index in
    // the search order; the new ones join it as they are made.
    m_lightmapIndex.reset(new SLightmapIndex);
    for (std::int32_t o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            CTexturePack* pack = grid != nullptr ? grid->GetLightmapTexturePack() : nullptr;
            for (int t = 0; pack != nullptr && t < pack->GetTextureNum(); ++t) {
                m_lightmapIndex->Add(pack->GetTexture(t), o, p, t);
            }
        }
    }
    ShowProgress(1);
    SetProgressPos(0.0f);
    const std::int32_t total = m_world->CalcPolygonNum();
    std::int32_t done = 0;
    for (std::int32_t o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) break;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            // CompileLightMap reads these three to create a new map in this grid and to file it
            // under the right place in the search order.
            m_indexObject = o;
            m_indexPatch = p;
            m_compiledGrid = grid;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                SetProgressPos(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f);
                ++done;
                PumpWaitingMessage();
                CompileLightMap(grid->GetPolygon(i));
            }
            // Maps of level-of-detail grids are not searched.
            m_indexObject = m_indexPatch = -1;
            // These polygons can still reuse the indexed maps of main grids. They do not advance
            // the progress count.
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level);
                m_compiledGrid = lod;
                for (int i = 0; lod != nullptr && i < lod->GetPolygonNum(); ++i) CompileLightMap(lod->GetPolygon(i));
            }
        }
    }
    m_lightmapIndex.reset();
    m_compiledGrid = nullptr;
    ShowProgress(0);
    // Comes last, when the pixels of all new maps have been written.
    m_world->ReCreateLightmapDriverTextures();
}

// Turns each receiver triangle into a flat one scaled to the resolution of the shadow map and
// hands it to RaytraceTriangle, which samples it at whole coordinates. Polygons without the
// receiver flag or without a caster in reach are skipped before any sampling. Nothing is cleared
// here, so calls for several casters and lights add their shadows to the same map.
void CLightCompiler::CompileRaytracingShadowMap(CPolygonsGrid* receiver, CPolygonsGrid* caster, CLight* light) {
    if (m_world == nullptr || receiver == nullptr || caster == nullptr || light == nullptr) return;
    CPolygon* first = receiver->GetPolygon(0);
    if (first == nullptr) return;
    CTexture* map = receiver->m_shadowMapTexture;
    if (map == nullptr) {
        // The texture name comes from layer 2 of the grid's first polygon. Negative sizes become 0
        // before the cast, which would otherwise turn them into huge unsigned numbers.
        map = m_world->GetShadowMapTexture(receiver, first->GetTextureName(2),
                                           static_cast<std::uint32_t>(std::max(shadowMapWidth, 0)),
                                           static_cast<std::uint32_t>(std::max(shadowMapHeight, 0)));
        if (map == nullptr) {
            WJ_LOG_FAILURE("Error: CLightCompiler :: CompileRaytracingShadowMap( )");
            return;
        }
        if (map->m_driverResource == nullptr && m_driverTable != nullptr &&
            m_driverTable->CreateRenderTargetTexture != nullptr) {
            m_driverTable->CreateRenderTargetTexture(map);
        }
    }
    const CSpaceVertex lp = *light->GetPosition();
    for (int h = 0; h < receiver->GetPolygonNum(); ++h) {
        CPolygon* polygon = receiver->GetPolygon(h);
        if (polygon == nullptr || (polygon->m_lightingFlags & kShadowReceiver) == 0) continue;
        bool reach = false;
        for (int w = 0; w < caster->GetPolygonNum() && !reach; ++w) {
            const CPolygon* other = caster->GetPolygon(w);
            reach = other != nullptr && other != polygon && (other->m_lightingFlags & kShadowCaster) != 0 &&
                    IsCasterPolygonInReach(polygon, other, lp);
        }
        if (!reach) continue;
        for (int t = 0; t < polygon->GetTriangleNum(); ++t) {
            CSpaceVertex corners[3];
            CTextureVertex coords[3];
            polygon->GetTexturedTriangle(t, corners, 2, coords);
            // A basis whose third axis is the triangle's normal reversed: the
            // turned triangle lies in a plane of constant z.
            CVector3 e1(corners[1].x - corners[0].x, corners[1].y - corners[0].y, corners[1].z - corners[0].z);
            const CVector3 e2(corners[2].x - corners[0].x, corners[2].y - corners[0].y, corners[2].z - corners[0].z);
            CVector3 normal = CrossProduct(e1, e2);
            // A triangle without area has no normal to build the basis from, and normalising it
            // would divide by almost zero.
            if (normal.Length() < 1e-12f || e1.Length() < 1e-12f) continue;
            normal.Normalize();
            e1.Normalize();
            const CVector3 axisY = CrossProduct(normal, e1);
            CSpaceVertex turned[3];
            for (int k = 0; k < 3; ++k) {
                const CVector3 p(corners[k].x, corners[k].y, corners[k].z);
                turned[k].Set(p.Dot(e1), p.Dot(axisY), -p.Dot(normal));
            }
            // Finds the greatest extent of the triangle in texture space and in its own plane;
            // together they tell how many texels the triangle covers.
            float du = 0.0f, dv = 0.0f, ex = 0.0f, ey = 0.0f;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    du = std::max(du, std::fabs(coords[a].u - coords[b].u));
                    dv = std::max(dv, std::fabs(coords[a].v - coords[b].v));
                    ex = std::max(ex, std::fabs(turned[a].x - turned[b].x));
                    ey = std::max(ey, std::fabs(turned[a].y - turned[b].y));
                }
            }
            const float k = du > dv ? du * static_cast<float>(map->m_width) : dv * static_cast<float>(map->m_height);
            const float e = std::max(ex, ey);
            // A triangle without extent has no samples (the scale divides by it).
            if (!(e > 0.0f) || !(k > 0.0f)) continue;
            // Aims at two samples per texel along the longer side. With du = 0.5 on a map 256
            // wide, k is 128; for an extent of 64 the scale is 4, so the triangle spans 256 sample
            // steps across 128 texels.
            float scale = 2.0f * k / e;
            // At most twice the map's size in samples.
            if (ex * scale > 2.0f * static_cast<float>(map->m_width)) scale = 2.0f * static_cast<float>(map->m_width) / ex;
            if (ey * scale > 2.0f * static_cast<float>(map->m_height)) scale = 2.0f * static_cast<float>(map->m_height) / ey;
            const float cx = (turned[0].x + turned[1].x + turned[2].x) / 3.0f;
            const float cy = (turned[0].y + turned[1].y + turned[2].y) / 3.0f;
            CSpaceVertex sample[3];
            for (int s = 0; s < 3; ++s) {
                // Scaling evenly about the centroid keeps the barycentric weights, so weights
                // found in the sample triangle also hold for the original corners and coordinates.
                sample[s].Set(cx + (turned[s].x - cx) * scale, cy + (turned[s].y - cy) * scale, turned[s].z);
            }
            RaytraceTriangle(sample, corners, coords, 3, map, polygon, caster, light);
        }
    }
}

// Steps over the whole-number points inside the sample triangle, carries each back to the receiver
// by its weights and sends a ray to the light. A blocked ray blackens the texel there; an open one
// writes nothing, so earlier shadows survive. Unlike CastShadowRays, it takes no account of the
// caster's texture.
void CLightCompiler::RaytraceTriangle(const CSpaceVertex* sample, const CSpaceVertex* corners,
                                      const CTextureVertex* coords, int count, CTexture* map, CPolygon* receiver,
                                      CPolygonsGrid* caster, CLight* light) {
    if (sample == nullptr || corners == nullptr || coords == nullptr || count != 3 || map == nullptr ||
        receiver == nullptr || caster == nullptr || light == nullptr || map->m_pixels == nullptr ||
        map->m_width == 0 || map->m_height == 0) {
        return;
    }
    const int bytes = map->m_bitsPerPixel / 8;
    if (bytes < 2 || bytes > 4) return;
    const CSpaceVertex lp = *light->GetPosition();
    const float x0 = std::min({sample[0].x, sample[1].x, sample[2].x});
    const float x1 = std::max({sample[0].x, sample[1].x, sample[2].x});
    const float y0 = std::min({sample[0].y, sample[1].y, sample[2].y});
    const float y1 = std::max({sample[0].y, sample[1].y, sample[2].y});
    // Twice the signed area. Its sign cancels in the weights below, so either winding of the
    // triangle works.
    const float area = (sample[1].x - sample[0].x) * (sample[2].y - sample[0].y) -
                       (sample[2].x - sample[0].x) * (sample[1].y - sample[0].y);
    // Written as negated comparisons so that NaN is turned away as well; the limit on the extent
    // bounds the two loops.
    if (!(std::fabs(area) > 0.0f) || !(x1 - x0 < 1e6f) || !(y1 - y0 < 1e6f)) return;
    for (float y = std::ceil(y0); y <= y1; y += 1.0f) {
        for (float x = std::ceil(x0); x <= x1; x += 1.0f) {
            // Barycentric weights of the sample point.
            const float w1 = ((x - sample[0].x) * (sample[2].y - sample[0].y) - (sample[2].x - sample[0].x) * (y - sample[0].y)) / area;
            const float w2 = ((sample[1].x - sample[0].x) * (y - sample[0].y) - (x - sample[0].x) * (sample[1].y - sample[0].y)) / area;
            const float w0 = 1.0f - w1 - w2;
            // The small tolerance keeps points on an edge from being lost to rounding, which could
            // leave unshadowed texels along the seam of two triangles.
            if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
            CSpaceVertex p;
            p.Set(corners[0].x * w0 + corners[1].x * w1 + corners[2].x * w2,
                  corners[0].y * w0 + corners[1].y * w1 + corners[2].y * w2,
                  corners[0].z * w0 + corners[1].z * w1 + corners[2].z * w2);
            float u = coords[0].u * w0 + coords[1].u * w1 + coords[2].u * w2;
            float v = coords[0].v * w0 + coords[1].v * w1 + coords[2].v * w2;
            bool shadowed = false;
            const CSpaceVertex segment[2] = {p, lp};
            for (int w = 0; w < caster->GetPolygonNum() && !shadowed; ++w) {
                const CPolygon* other = caster->GetPolygon(w);
                if (other == nullptr || other == receiver || (other->m_lightingFlags & kShadowCaster) == 0 ||
                    !IsCasterPolygonInReach(receiver, other, lp)) {
                    continue;
                }
                for (int t = 0; t < other->GetTriangleNum() && !shadowed; ++t) {
                    CSpaceVertex triangle[3];
                    other->GetTriangle(t, triangle);
                    // Whether there is a hit is enough here, so no hit point is asked for and both
                    // loops end at the first one.
                    shadowed = IntersectSegmentTriangle(segment, triangle, nullptr) != 0;
                }
            }
            if (!shadowed) continue;
            // Wraps repeating coordinates into one tile: 1.25 becomes 0.25 and -0.25 becomes 0.75.
            u -= std::floor(u);
            v -= std::floor(v);
            const int column = std::min(static_cast<int>(u * static_cast<float>(map->m_width - 1)),
                                        static_cast<int>(map->m_width) - 1);
            // Rows are counted from the other end than v: v = 0 is the last row. In a map 256
            // high, v = 0.25 gives 63.75, cut to 63, and thus row 192.
            const int row = static_cast<int>(map->m_height) - 1 -
                            std::min(static_cast<int>(v * static_cast<float>(map->m_height - 1)),
                                     static_cast<int>(map->m_height) - 1);
            if (column < 0 || row < 0) continue;
            std::uint8_t* out = map->m_pixels + (static_cast<std::size_t>(row) * map->m_width + column) * bytes;
            // Clears the whole pixel, including the fourth byte of a 32-bit map.
            for (int b = 0; b < bytes; ++b) out[b] = 0;
            // Set once at least one sample of this polygon has been shadowed; a receiver that
            // stays fully lit keeps its mark unchanged.
            receiver->m_lightCompilerMark = 1;
        }
    }
}
