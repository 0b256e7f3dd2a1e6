/*
 * Paints a brush texture onto the paint textures of polygons within the brush radius. PaintAt
 * collects polygons, draws the dab's strength into a transparency map centred on the stroke's
 * anchor, then redraws the collected polygons. Texels are computed from a backup copy and from the
 * strongest strength so far, so overlapping dabs do not add up. The collected polygons, their
 * index, the brushed objects and the map live through the stroke. UpdatePaintTextures must run
 * before OnApplyPaint, which forgets the brushed objects; OnCancelPaint restores textures and
 * shader codes instead.
 */
#include "WJEngine2/Tools/CTextureMaterialTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr const char* kMakePolygonsSetError = "Error: CTextureMaterialTool::MakePolygonsSet()";
constexpr const char* kAddBrushedError = "Error: CTextureMaterialTool::AddBrushedWJObject()";

// x^p as exp(p ln x) for x > 0, else 0.
float Power(float x, float p) { return x > 0.0f ? std::exp(p * std::log(x)) : 0.0f; }

// Reduces a coordinate into 0..1: a negative value gains |trunc| + 1, a value
// above 1 loses its integer part (exactly 1.0 stays).
float Wrap(float value) {
    // For example -0.25 becomes 0.75 and 2.25 becomes 0.25. A negative whole number such as -2.0
    // ends at 1.0, which TexelIndex places in the last texel.
    if (value < 0.0f) value += std::fabs(std::trunc(value)) + 1.0f;
    if (value > 1.0f) value -= std::trunc(value);
    return value;
}

// The texel index of a wrapped coordinate along a side of n texels; a
// coordinate of exactly 1.0 takes the last texel.
int TexelIndex(float wrapped, int n) {
    int i = static_cast<int>(wrapped * static_cast<float>(n));
    if (i >= n) i = n - 1;
    if (i < 0) i = 0;
    return i;
}

template <typename Fn>
void ForEachPack(CTexturePack* list, Fn&& fn) {
    if (list == nullptr) return;
    for (CTexturePack* pack = list->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) fn(pack);
}

}  // namespace

CTextureMaterialTool::~CTextureMaterialTool() { DeleteTransparencyMap(); }

// The null pointer doubles as the sign that no stroke is under way: SetCursorPosition then moves
// the anchor and PaintAt builds a new map.
void CTextureMaterialTool::DeleteTransparencyMap() {
    delete transparencyMap;
    transparencyMap = nullptr;
}

CSpaceVertex* CTextureMaterialTool::GetBrushPosition(CSpaceVertex* out) const {
    if (out != nullptr) *out = brushPosition;
    return out;
}

CVector3* CTextureMaterialTool::GetBrushNormal(CVector3* out) const {
    if (out != nullptr) *out = brushNormal;
    return out;
}

bool CTextureMaterialTool::IsCollected(const CPolygon* polygon) const {
    return collectedAt.find(polygon) != collectedAt.end();
}

// The index holds positions in polygonSet, and erasing shifts them, so it is rebuilt from scratch
// after a removal; otherwise Collect would mark the wrong polygon.
void CTextureMaterialTool::IndexPolygonSet() {
    collectedAt.clear();
    for (std::size_t s = 0; s < polygonSet.size(); ++s) collectedAt.emplace(polygonSet[s].polygon, s);
}

void CTextureMaterialTool::ClearPolygonSet() {
    polygonSet.clear();
    collectedAt.clear();
    polygonSetExists = false;
}

// Drops pointers that must not be followed again, along with the shader code saved for a later
// cancel. For an object, element must be the CWJObject address itself because it is cast back, and
// the object's polygons leave the set with it.
void CTextureMaterialTool::ForgetElement(const void* element, bool isObject) {
    if (element == nullptr) return;
    if (isObject) {
        std::erase_if(polygonSet, [element](const SCollected& node) { return node.object == element; });
        std::erase(brushedObjects, static_cast<CWJObject*>(const_cast<void*>(element)));
    } else {
        std::erase_if(polygonSet, [element](const SCollected& node) { return node.polygon == element; });
    }
    IndexPolygonSet();
}

// Finds the patch's polygons by asking its grids, so it has to run while the patch still holds
// them. The object stays in brushedObjects.
void CTextureMaterialTool::ForgetPatch(const CPatch* patch) {
    if (patch == nullptr) return;
    std::erase_if(polygonSet, [patch](const SCollected& node) {
        if (patch->GetPolygonsGrid() != nullptr && patch->GetPolygonsGrid()->ContainsPolygon(node.polygon) != 0) {
            return true;
        }
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            const CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level);
            if (grid != nullptr && grid->ContainsPolygon(node.polygon) != 0) return true;
        }
        return false;
    });
    IndexPolygonSet();
}

void CTextureMaterialTool::SetCursorPosition(const STextureBrushPick& /*pick*/, const CSpaceVertex& position) {
    // The anchor is the centre of the map, and strengths already drawn are measured from it;
    // moving it mid-stroke would shift them over the polygons.
    if (transparencyMap == nullptr) anchor = position;
}

bool CTextureMaterialTool::ObjectTypeEnabled(const CWJObject& object) const {
    switch (object.m_objectType) {
        case CWJObject::kLandscape: return landscapeFilter != 0;
        case CWJObject::kRoad: return roadFilter != 0;
        case CWJObject::kInserted: return insertedFilter != 0;
        default: return false;
    }
}

bool CTextureMaterialTool::AtlasEnabled(const CWJObject& object) const {
    switch (object.m_objectType) {
        case CWJObject::kLandscape: return landscapeAtlas != 0;
        case CWJObject::kRoad: return roadAtlas != 0;
        case CWJObject::kInserted: return insertedAtlas != 0;
        default: return false;
    }
}

// One step of the stroke. Polygons are collected before the material type is checked, so a
// material of another type still gathers a set but paints nothing. The map is made at the first
// step and then kept, so later dabs join the same stroke.
void CTextureMaterialTool::PaintAt(const STextureBrushPick& pick, const CSpaceVertex& position) {
    if (m_world == nullptr || textureMaterial == nullptr || pick.polygon == nullptr) return;
    brushPosition = position;
    MakePolygonsSet(pick, position);
    if (!polygonSetExists || textureMaterial->m_type != CTextureMaterial::kBrush) return;
    if (transparencyMap == nullptr && !CreateBrushTransparencyMap()) return;
    DrawBrushIntoTransparencyMap();
    PaintPolygonsSet();
}

void CTextureMaterialTool::AddBrushedWJObject(CWJObject* object) {
    if (object == nullptr) return;
    if (std::find(brushedObjects.begin(), brushedObjects.end(), object) != brushedObjects.end()) return;
    try {
        brushedObjects.push_back(object);
    } catch (const std::bad_alloc&) {
        WJ_LOG_FAILURE(kAddBrushedError);
    }
}

// State 1 means due for painting in this step; PaintPolygonsSet turns it to 2. The shader code is
// saved at the first collection, before painting sets a layer bit, so a cancel gets back the value
// from before the stroke.
void CTextureMaterialTool::Collect(CPolygon* polygon, CWJObject* object) {
    const auto found = collectedAt.find(polygon);
    if (found != collectedAt.end()) {
        polygonSet[found->second].state = 1;
        return;
    }
    polygonSet.push_back(SCollected{polygon, object, 1, polygon->m_shaderCode});
    // If the index entry cannot be made, the node is taken out again, keeping the vector and the
    // index in step.
    try {
        collectedAt.emplace(polygon, polygonSet.size() - 1);
    } catch (...) {
        polygonSet.pop_back();
        throw;
    }
}

void CTextureMaterialTool::MakePolygonsSet(const STextureBrushPick& pick, const CSpaceVertex& position) {
    polygonSetExists = true;
    try {
        CWJObject* picked = pick.object != nullptr ? pick.object : m_world->FindWJObjectByPolygon(pick.polygon);
        if (picked != nullptr && ObjectTypeEnabled(*picked) && (maskedOnly == 0 || pick.polygon->IsMasked() != 0)) {
            const bool known = IsCollected(pick.polygon);
            Collect(pick.polygon, picked);
            if (!known) AddBrushedWJObject(picked);
        }
        // A radius of exactly -1 stands for the picked polygon alone.
        if (radius == -1.0f) return;
        for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
            CWJObject* object = m_world->GetWJObject(o);
            if (object == nullptr || object->GetPatchList() == nullptr || object->m_frameVisible == 0 ||
                !ObjectTypeEnabled(*object)) {
                continue;
            }
            // Runs before the distance tests, so an object beyond the brush's reach is unselected
            // too.
            if (object->IsSelected() != 0) object->UnselectAll();
            bool touched = false;
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
                if (grid == nullptr || !grid->IsPointNearBoundingSphere(&position, radius)) continue;
                for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                    CPolygon* polygon = grid->GetPolygon(i);
                    if (polygon == nullptr) continue;
                    if (maskedOnly != 0 && polygon->IsMasked() == 0) continue;
                    if (!polygon->IsPointNearBoundingSphere(&position, radius)) continue;
                    if (!touched) AddBrushedWJObject(object);
                    touched = true;
                    const bool known = IsCollected(polygon);
                    Collect(polygon, object);
                    if (!known) patch->m_sourceMark = 1;
                }
            }
            if (touched && AtlasEnabled(*object)) object->CreateAtlasTextureVertices(1, 0.0f);
        }
    } catch (const std::bad_alloc&) {
        // Polygons gathered before the failure stay in the set and are still painted, since
        // polygonSetExists is already true.
        WJ_LOG_FAILURE(kMakePolygonsSetError);
    }
}

CTexture* CTextureMaterialTool::FindBrushTexture() const {
    if (textureMaterial == nullptr || m_world == nullptr || m_world->GetTexturePackList() == nullptr) return nullptr;
    const STextureMaterialEntry* entry = textureMaterial->FindTextureEntry(0, 0);
    if (entry == nullptr) return nullptr;
    return m_world->GetTexturePackList()->FindTextureInAllPacks(entry->textureName);
}

bool CTextureMaterialTool::CreateBrushTransparencyMap() {
    if (textureMaterial == nullptr) return false;
    DeleteTransparencyMap();
    if (FindBrushTexture() == nullptr) return false;
    CTexture* map = new (std::nothrow) CTexture;
    if (map == nullptr) {
        WJ_LOG_FAILURE("Error: CTextureMaterialTool :: CreateBrushTransparencyMap()");
        return false;
    }
    map->m_kind = CTexture::kPlain;
    map->m_width = kMapSize;
    map->m_height = kMapSize;
    map->m_bitsPerPixel = 32;
    const std::size_t bytes = static_cast<std::size_t>(kMapSize) * kMapSize * 4;
    std::uint8_t* pixels = map->AllocatePixels(bytes);
    if (pixels == nullptr) {
        delete map;
        WJ_LOG_FAILURE("Error: CTextureMaterialTool :: CreateBrushTransparencyMap( )");
        return false;
    }
    std::memset(pixels, 0, bytes);
    transparencyMap = map;
    return true;
}

void CTextureMaterialTool::DrawBrushIntoTransparencyMap() {
    if (transparencyMap == nullptr || transparencyMap->m_pixels == nullptr) return;
    const float W = static_cast<float>(transparencyMap->m_width);
    const float H = static_cast<float>(transparencyMap->m_height);
    const int width = static_cast<int>(transparencyMap->m_width);
    const int height = static_cast<int>(transparencyMap->m_height);
    const std::int64_t texels = static_cast<std::int64_t>(width) * height;
    // The anchor sits at 0.5, 0.5 of the map and x and z are scaled from it. PaintPolygonsSet maps
    // polygon corners by the same formula, and the two must match or the paint lands beside the
    // brush.
    const float cu = (brushPosition.x - anchor.x) * kMapScale + 0.5f;
    const float cv = (brushPosition.z - anchor.z) * kMapScale + 0.5f;
    // The radius in map texels. One that is cut to 0, or a negative one, draws nothing.
    const int g = static_cast<int>(radius * kMapScale * W);
    if (g <= 0) return;
    const float g2 = static_cast<float>(g) * static_cast<float>(g);
    std::uint8_t* pixels = transparencyMap->m_pixels;
    for (int i = 0; i < 2 * g; ++i) {
        const float u = static_cast<float>(i - g) / W + cu;
        const float dx = std::fabs(u - cu) * W;
        for (int j = 0; j < 2 * g; ++j) {
            // The step in v is divided by the width as well, which relies on the map being square,
            // as it is created.
            const float v = static_cast<float>(j - g) / W + cv;
            const float dy = std::fabs(v - cv) * H;
            // Squared distance over squared radius: 0 at the centre, 1 at the rim. At half the
            // radius q is 0.25, so the weight 1 - e is 0.75 for kNormal, 0.875 for kLinear, 0.9375
            // for kQuadratic and about 0.984 for kCubic.
            const float q = (dx * dx + dy * dy) / g2;
            float e = 1.0f;
            switch (falloff) {
                case kBoolean: e = 1.0f; break;
                case kNormal: e = q; break;
                case kLinear: e = Power(q, 1.5f); break;
                case kQuadratic: e = Power(q, 2.0f); break;
                case kCubic: e = Power(q, 3.0f); break;
                default: break;
            }
            const float w = 1.0f - e;
            // Outside the circle e passes 1 and the weight turns negative, which cuts the corners
            // off the square. kBoolean has weight 0 throughout and passes here, so it fills the
            // whole square with the plain hardness.
            if (!(w >= 0.0f && w <= 1.0f)) continue;
            const int a = falloff == kBoolean ? static_cast<int>(hardness * 255.0f)
                                              : static_cast<int>(w * hardness * 255.0f);
            // Wrapping lets a dab that crosses the map's edge continue on the opposite side;
            // PaintSpan wraps its lookups the same way.
            const std::int64_t k = static_cast<std::int64_t>(TexelIndex(Wrap(v), height)) * width +
                                   TexelIndex(Wrap(u), width);
            if (k < 0 || k >= texels) continue;
            std::uint8_t& alpha = pixels[k * 4 + 3];
            if (a > alpha) alpha = static_cast<std::uint8_t>(std::min(a, 255));
        }
    }
}

// Copies the whole pack that holds the texture. It runs for each polygon about to be painted, so
// the blend in PaintOnTexture depends on copies already taken being kept through the stroke.
void CTextureMaterialTool::BackupPaintPack(CTexture* texture) {
    ForEachPack(m_world->GetTexturePackPaintList(), [texture](CTexturePack* pack) {
        if (pack->FindTexture(texture) != nullptr) pack->CreateCopiesOfTextures();
    });
}

void CTextureMaterialTool::PaintPolygonsSet() {
    // Painting may create textures and resample others, never delete
    // polygons, so the set does not change under the walk.
    for (std::size_t s = 0; s < polygonSet.size(); ++s) {
        if (polygonSet[s].state != 1) continue;
        polygonSet[s].state = 2;
        CPolygon* polygon = polygonSet[s].polygon;
        const int n = polygon->GetVertexNum();
        if (n < 3 || n > 4) continue;
        CTextureVertex map[4];
        for (int k = 0; k < n; ++k) {
            CSpaceVertex p;
            polygon->CopySpaceVertexTo(k, &p);
            map[k].u = (p.x - anchor.x) * kMapScale + 0.5f;
            map[k].v = (p.z - anchor.z) * kMapScale + 0.5f;
        }
        // A paint layer that already has a texture wins; failing that, the first paint layer with
        // a name gets a texture from the world below, and the next step finds it here. A polygon
        // with neither is left alone.
        int layer = -1;
        bool existing = false;
        CTexture* paint = nullptr;
        for (int l = 0; l < CPolygon::kLayerCount; ++l) {
            if (polygon->GetTexture(l) != nullptr && polygon->m_impositionModes[l] == CPolygon::kImposePaint) {
                layer = l;
                existing = true;
                paint = polygon->GetTexture(l);
                break;
            }
        }
        if (layer < 0) {
            for (int l = 0; l < CPolygon::kLayerCount; ++l) {
                const char* name = polygon->GetTextureName(l);
                if (polygon->m_impositionModes[l] == CPolygon::kImposePaint && name != nullptr && name[0] != 0) {
                    layer = l;
                    break;
                }
            }
            if (layer < 0) continue;
            paint = m_world->GetPaintTexture(polygon, polygon->GetTextureName(layer),
                                             static_cast<std::uint32_t>(std::max(paintTextureWidth, 1)),
                                             static_cast<std::uint32_t>(std::max(paintTextureHeight, 1)));
            if (paint == nullptr) continue;
            polygon->SetShaderLayerBit(1);
            polygon->SetTexture(layer, paint);
        }
        // Only 32-bit paint textures are painted; older packs may hold others.
        if (paint->m_bitsPerPixel != 32 || paint->m_pixels == nullptr) continue;
        // The pack is backed up before anything changes in it: a resize of
        // the first texture touched must be undone by a cancel too.
        BackupPaintPack(paint);
        paint->m_changeMark = 1;
        if (resizeTexture != 0 && paintTextureWidth > 0 && paintTextureHeight > 0 &&
            (paint->m_width != static_cast<std::uint32_t>(paintTextureWidth) ||
             paint->m_height != static_cast<std::uint32_t>(paintTextureHeight))) {
            paint->ReSize(static_cast<std::uint32_t>(paintTextureWidth), static_cast<std::uint32_t>(paintTextureHeight));
        }
        CTextureVertex uv[4];
        for (int k = 0; k < n; ++k) {
            polygon->CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(k), &uv[k]);
        }
        if (existing) polygon->SetShaderLayerBit(1);
        PaintOnTexture(paint, uv, map, n);
    }
}

// Fills the polygon in texture space row by row: the edges give each row its left and right end
// with their map coordinates, and PaintSpan steps between them. uv places the corners in the paint
// texture, map places them in the transparency map. A texture without a backup copy is left
// unpainted.
void CTextureMaterialTool::PaintOnTexture(CTexture* paint, const CTextureVertex* uv, const CTextureVertex* map,
                                          int n) {
    if (paint == nullptr || uv == nullptr || map == nullptr || n < 3 || n > 4) return;
    CTexture* brush = FindBrushTexture();
    if (brush == nullptr || transparencyMap == nullptr) return;
    CTexture* copy = paint->m_backupCopy;
    if (copy == nullptr) return;
    auto fill = [](SImage& image, const CTexture& texture) {
        image.width = static_cast<int>(texture.m_width);
        image.height = static_cast<int>(texture.m_height);
        image.pixels = texture.m_pixels;
        image.texels = std::int64_t{image.width} * image.height;
    };
    fill(spanBackup, *copy);
    fill(spanPaint, *paint);
    fill(spanMap, *transparencyMap);
    fill(spanBrush, *brush);
    spanBrushBits = brush->m_bitsPerPixel;
    tilesAcross = textureMaterial->m_widthCount * 5;
    tilesDown = textureMaterial->m_heightCount * 5;
    tilesAcrossF = static_cast<float>(tilesAcross);
    tilesDownF = static_cast<float>(tilesDown);

    const int width = spanPaint.width;
    const int height = spanPaint.height;
    if (width <= 0 || height <= 0) return;
    const float maxX = static_cast<float>(width - 1);
    float x[4], y[4];
    float minY = 0.0f, maxY = 0.0f;
    for (int k = 0; k < n; ++k) {
        // x runs to the last texel index because spans include their right end; y runs to the full
        // height because rows stop before r1. On a 512 by 512 texture the corner (1, 1) lands at
        // 511 and 512.
        x[k] = uv[k].u * maxX;
        y[k] = uv[k].v * static_cast<float>(height);
        if (k == 0 || y[k] < minY) minY = y[k];
        if (k == 0 || y[k] > maxY) maxY = y[k];
    }
    // NaN or huge coordinates paint nothing.
    if (!(std::fabs(minY) < 1e8f && std::fabs(maxY) < 1e8f)) return;
    int r0 = static_cast<int>(minY);
    int r1 = static_cast<int>(maxY);
    if (r0 > height || r1 < 0) return;
    r0 = std::max(r0, 0);
    r1 = std::min(r1, height);
    // A polygon whose height falls within one row, say y from 10.2 to 10.9, has r0 equal to r1 and
    // paints nothing.
    if (r1 <= r0) return;

    struct SEdgePoint {
        float x, u, v;
    };
    std::vector<SEdgePoint> left, right;
    try {
        // Start values outside the texture on the wrong sides: the first edge to cross a row
        // replaces both, and a row without an edge keeps no positive width and is skipped below.
        left.assign(static_cast<std::size_t>(r1 - r0), SEdgePoint{2.0f * maxX, 0.0f, 0.0f});
        right.assign(static_cast<std::size_t>(r1 - r0), SEdgePoint{-2.0f * maxX, 0.0f, 0.0f});
    } catch (const std::bad_alloc&) {
        WJ_LOG_FAILURE("Error: CTextureMaterialTool :: PaintOnTexture()");
        return;
    }
    for (int k = 1; k <= n; ++k) {
        const int a = k - 1;
        const int b = k % n;
        const int ra = static_cast<int>(y[a]);
        const int rb = static_cast<int>(y[b]);
        if (ra == rb) continue;
        const int lo = std::max(std::min(ra, rb), r0);
        const int hi = std::min(std::max(ra, rb), r1);
        const float dy = y[b] - y[a];
        if (dy == 0.0f) continue;
        for (int r = lo; r < hi; ++r) {
            // Rows are cut to whole numbers, so t can start slightly below 0: y from 10.5 to 20.5
            // at row 10 gives -0.05, a small step past the corner.
            const float t = (static_cast<float>(r) - y[a]) / dy;
            const SEdgePoint point{x[a] + (x[b] - x[a]) * t, map[a].u + (map[b].u - map[a].u) * t,
                                   map[a].v + (map[b].v - map[a].v) * t};
            const std::size_t row = static_cast<std::size_t>(r - r0);
            if (point.x < left[row].x) left[row] = point;
            if (point.x > right[row].x) right[row] = point;
        }
    }
    for (int r = r0; r < r1; ++r) {
        const std::size_t row = static_cast<std::size_t>(r - r0);
        float lx = left[row].x;
        float rx = right[row].x;
        const float d = rx - lx;
        if (!(d > 0.0f)) continue;
        const float du = (right[row].u - left[row].u) / d;
        const float dv = (right[row].v - left[row].v) / d;
        float u = left[row].u;
        float v = left[row].v;
        if (rx > maxX) rx = maxX;
        if (lx < 0.0f) {
            // Clipping at the left must carry the map coordinates along: lx = -3 moves them three
            // steps. Clipping at the right needs none of this, as stepping starts from the left.
            u += -lx * du;
            v += -lx * dv;
            lx = 0.0f;
        }
        if (rx < lx) continue;
        // The span starts at a whole texel, so the coordinates go back by the fraction: lx = 4.25
        // starts at 4 with a quarter step taken off.
        const float f = lx - std::trunc(lx);
        u -= du * f;
        v -= dv * f;
        PaintSpan(r, u, du, v, dv, static_cast<int>(lx), static_cast<int>(rx));
    }
}

// Blends one row from x0 to x1 inclusive. The base colour comes from the backup, not from the
// paint texture as it stands, so repainting a row in later steps gives the same result for the
// same strength.
void CTextureMaterialTool::PaintSpan(int r, float u, float du, float v, float dv, int x0, int x1) {
    if (spanBackup.pixels == nullptr || spanPaint.pixels == nullptr || spanMap.pixels == nullptr ||
        spanBrush.pixels == nullptr) {
        return;
    }
    if (spanBrushBits != 24 && spanBrushBits != 32) return;
    if (spanBackup.width <= 0 || spanBackup.height <= 0 || spanBrush.width <= 0 || spanBrush.height <= 0 ||
        spanMap.width <= 0 || spanMap.height <= 0) {
        return;
    }
    // Row 0 in texture space is the last row in memory: with a height of 256, r = 0 gives 255.
    const int paintRow = spanPaint.height - r - 1;
    if (paintRow < 0 || paintRow >= spanPaint.height) return;
    // The backup keeps its own size when the texture was resampled since:
    // its texel is found by scaling.
    const int backupRow = static_cast<int>(static_cast<std::int64_t>(paintRow) * spanBackup.height / spanPaint.height);
    const int brushBytes = spanBrushBits / 8;
    for (int x = x0; x <= x1; ++x, u += du, v += dv) {
        if (x < 0 || x >= spanPaint.width) continue;
        const int backupX = static_cast<int>(static_cast<std::int64_t>(x) * spanBackup.width / spanPaint.width);
        const std::int64_t c = static_cast<std::int64_t>(backupRow) * spanBackup.width + backupX;
        if (c < 0 || c >= spanBackup.texels) continue;
        const std::uint8_t* base = spanBackup.pixels + c * 4;

        // The fraction within one brush repeat: u = 0.37 with 10 repeats gives 3.7 and then 0.7. A
        // negative fraction is brought into range by Wrap, -0.7 becoming 0.3.
        const float s = Wrap(u * tilesAcrossF - std::trunc(u * tilesAcrossF));
        const float t = Wrap(v * tilesDownF - std::trunc(v * tilesDownF));
        const std::int64_t b = static_cast<std::int64_t>(TexelIndex(t, spanBrush.height)) * spanBrush.width +
                               TexelIndex(s, spanBrush.width);
        if (b < 0 || b >= spanBrush.texels) continue;
        const std::uint8_t* brush = spanBrush.pixels + b * brushBytes;

        const std::int64_t k = static_cast<std::int64_t>(TexelIndex(Wrap(v), spanMap.height)) * spanMap.width +
                               TexelIndex(Wrap(u), spanMap.width);
        if (k < 0 || k >= spanMap.texels) continue;
        const std::uint8_t a = spanMap.pixels[k * 4 + 3];
        // Strength from 0..255 to 0..1, the factor being 1 / 255. With 128 the share is about
        // 0.502, so base 100 and brush 200 give 150.
        const float L = static_cast<float>(a) * 0.003921569f;

        const std::int64_t p = static_cast<std::int64_t>(paintRow) * spanPaint.width + x;
        if (p < 0 || p >= spanPaint.texels) continue;
        std::uint8_t* out = spanPaint.pixels + p * 4;
        for (int ch = 0; ch < 3; ++ch) {
            // With replaceColor the brush colour is written over the whole polygon, strength 0
            // included; the alpha below then carries the shape of the stroke.
            out[ch] = replaceColor != 0
                          ? brush[ch]
                          : static_cast<std::uint8_t>((1.0f - L) * static_cast<float>(base[ch]) +
                                                      L * static_cast<float>(brush[ch]));
        }
        out[3] = std::max(base[3], a);
    }
}

void CTextureMaterialTool::UpdatePaintTextures() {
    if (m_world == nullptr) return;
    m_world->ReCreateChangedPaintTextures(1);
    m_world->UpdatePaintTexturePacks();
    for (CWJObject* object : brushedObjects) {
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            if (CPatch* patch = object->GetPatch(p)) patch->UpdateLODTextures();
        }
        if (AtlasEnabled(*object)) object->CreateAtlasTextureVertices(1, 0.01f);
        object->PrepeareRenderSet();
    }
}

// Makes the stroke final: without the copies there is nothing to restore. The lists and the map
// are cleared even when no world is set.
void CTextureMaterialTool::OnApplyPaint() {
    ClearPolygonSet();
    brushedObjects.clear();
    DeleteTransparencyMap();
    if (m_world == nullptr) return;
    ForEachPack(m_world->GetTexturePackPaintList(), [](CTexturePack* pack) {
        pack->DeleteCopiesOfTextures();
        for (int i = 0; i < pack->GetTextureNum(); ++i) {
            // Otherwise a later cancel would treat this texture as made in its own stroke and
            // delete it.
            if (CTexture* texture = pack->GetTexture(i)) texture->m_generated = 0;
        }
    });
}

void CTextureMaterialTool::RestorePaintTextures() {
    ForEachPack(m_world->GetTexturePackPaintList(), [this](CTexturePack* pack) {
        pack->RestoreTexturesFromCopies();
        // Gathered first because deleting inside the index loop would change the pack while it is
        // being walked.
        std::vector<CTexture*> created;
        for (int i = 0; i < pack->GetTextureNum(); ++i) {
            CTexture* texture = pack->GetTexture(i);
            if (texture != nullptr && texture->m_generated != 0) created.push_back(texture);
        }
        for (CTexture* texture : created) {
            // References go before the texture does: the collected polygons' layers are cleared,
            // the world forgets it, then the pack deletes it.
            for (const SCollected& node : polygonSet) {
                for (int l = 0; l < CPolygon::kLayerCount; ++l) {
                    if (node.polygon->GetTexture(l) == texture) node.polygon->SetTexture(l, nullptr);
                }
            }
            m_world->ForgetTexture(texture);
            pack->DeleteTexture(texture);
        }
    });
    for (const SCollected& node : polygonSet) {
        CPolygon* polygon = node.polygon;
        polygon->m_shaderCode = node.savedShaderCode;
        // Polygons with a saved code of 0x1003 or above keep a paint texture that survived the
        // deletion; below that the first paint layer with a texture is emptied.
        if (node.savedShaderCode >= 0x1003) continue;
        for (int l = 0; l < CPolygon::kLayerCount; ++l) {
            if (polygon->GetTexture(l) != nullptr && polygon->m_impositionModes[l] == CPolygon::kImposePaint) {
                polygon->SetTexture(l, nullptr);
                break;
            }
        }
    }
    DeleteTransparencyMap();
}

void CTextureMaterialTool::OnCancelPaint() {
    // Restoring comes first because it reads the collected polygons; the lists are cleared after
    // the objects have been refreshed. Without a world the cleanup below still runs.
    if (m_world != nullptr) {
        RestorePaintTextures();
        m_world->UpdatePaintTexturePacks();
        for (CWJObject* object : brushedObjects) {
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                if (CPatch* patch = object->GetPatch(p)) patch->UpdateLODTextures();
            }
            object->PrepeareRenderSet();
        }
        for (CWJObject* object : brushedObjects) object->PrepeareRenderSet();
    }
    DeleteTransparencyMap();
    brushedObjects.clear();
    ClearPolygonSet();
}
