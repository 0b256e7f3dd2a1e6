/*
 * Writes polygons out as text lines, builds ground whose polygons differ from one another, and
 * ties main grid vertices to samples of the spline surface. GroundLook walks the patches and their
 * polygons in index order and calls PolygonLook for each, so that ExpectSameLooks can compare two
 * lists index by index. AddTexturedTiles derives its varied values from one running number.
 * SurfacePlaces and SurfacePoint both prepare the surface data before they sample it.
 */
#include "tests/support/GroundLooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "tests/support/WorldFixtures.h"

std::string PolygonLook(const CPolygon& polygon, bool pointers) {
    std::ostringstream out;
    // The int casts make byte-sized fields print as numbers; streamed as they are, they would come
    // out as characters.
    out << "id " << polygon.m_polygonID << " graphic " << int(polygon.m_graphicFlags) << " lighting "
        << int(polygon.m_lightingFlags) << " material " << int(polygon.m_lightMaterialIndex) << " dynamic "
        << int(polygon.m_dynamicLightingFlags) << " shading " << int(polygon.m_shading) << " physic "
        << int(polygon.m_physicFlags) << " surface " << int(polygon.m_physicSurface) << " closed "
        << int(polygon.m_closed) << " shader " << polygon.m_shaderCode << " diagonal " << int(polygon.m_diagonal)
        << " corners " << polygon.GetVertexNum();
    for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
        const char* name = polygon.GetTextureName(layer);
        out << " | " << layer << ": " << (name != nullptr ? name : "-") << " mode "
            << int(polygon.m_impositionModes[layer]) << " value " << polygon.m_layerValues[layer] << " byte "
            << int(polygon.m_layerBytes[layer]);
        // Addresses tell two textures of the same name apart, but they mean something only within
        // one run of the program.
        if (pointers) out << " texture " << static_cast<const void*>(polygon.GetTexture(layer));
        for (int c = 0; c < polygon.GetVertexNum(); ++c) {
            const CTextureVertex* uv =
                polygon.GetTextureVertex(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(c));
            // A corner without a texture vertex adds nothing, so a lost one shows up as a shorter
            // line.
            if (uv != nullptr) out << " (" << uv->u << ", " << uv->v << ")";
        }
    }
    return out.str();
}

std::vector<std::string> GroundLook(const CWJObject* object, bool pointers) {
    std::vector<std::string> looks;
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
        // A patch without a grid adds no lines, yet it still counts in the patch number of those
        // after it.
        for (int k = 0; grid != nullptr && k < grid->GetPolygonNum(); ++k)
            looks.push_back("patch " + std::to_string(p) + " " + PolygonLook(*grid->GetPolygon(k), pointers));
    }
    return looks;
}

void ExpectSameLooks(const std::vector<std::string>& now, const std::vector<std::string>& expected,
                     const char* what) {
    // On a mismatch this returns from the function, which keeps the loop below from indexing past
    // the shorter list. The caller carries on.
    ASSERT_EQ(now.size(), expected.size()) << what;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (now[k] == expected[k]) continue;
        ADD_FAILURE() << what << ", polygon " << k << " of " << now.size() << "\n  now:    " << now[k]
                      << "\n  before: " << expected[k];
        return;
    }
}

CWJObject* AddTexturedTiles(CWorld& world, CTexture* main, CTexture* paint) {
    CWJObject* object = AddAdjacentPatchesObject(world, 0.0f, 0.0f, 3.0f, 0.0f);
    if (object == nullptr) return nullptr;
    // Runs on across the patches instead of starting again, so equal polygon indexes in two
    // patches still get different values.
    int serial = 0;
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
        for (int k = 0; k < grid->GetPolygonNum(); ++k, ++serial) {
            CPolygon* polygon = grid->GetPolygon(k);
            polygon->SetTexture(0, main);
            polygon->SetTexture(1, paint);
            polygon->m_impositionModes[1] = CPolygon::kImposePaint;
            for (int c = 0; c < polygon->GetVertexNum(); ++c) {
                const auto corner = static_cast<std::uint8_t>(c);
                // The v values repeat every 7 polygons on layer 0 and every 11 on layer 1, so the
                // pair repeats only after 77. Polygon 8, corner 2 gets (0.25, 0.51) on layer 0 and
                // (0.5, 0.24) on layer 1.
                polygon->SetTextureVertexUV(0.125f * static_cast<float>(c), 0.5f + 0.01f * static_cast<float>(serial % 7),
                                            0, corner);
                polygon->SetTextureVertexUV(0.25f * static_cast<float>(c), 0.03f * static_cast<float>(serial % 11), 1,
                                            corner);
            }
            polygon->m_physicSurface = static_cast<std::uint8_t>(serial % 5);
            polygon->m_graphicFlags = static_cast<std::uint8_t>(serial % 3);
            // The remainder is taken before the OR: bit 0x10 is set on every polygon and the low
            // two bits cycle, so serial 6 gives 0x12.
            polygon->m_lightingFlags = static_cast<std::uint8_t>(0x10 | serial % 4);
            // Closes one polygon in nine: serials 4, 13, 22 and so on.
            polygon->m_closed = static_cast<std::uint8_t>(serial % 9 == 4 ? 1 : 0);
        }
    }
    return object;
}

std::vector<SurfacePlace> SurfacePlaces(CPatch* patch) {
    CSplineSurface* surface = patch->GetSplineSurface();
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    std::vector<SurfacePlace> places(static_cast<std::size_t>(grid->GetVertexNum()));
    surface->PrepeareSplineSurfaceData_NURBS();
    for (int r = 0; r < grid->m_rows; ++r) {
        for (int c = 0; c < grid->m_columns; ++c) {
            // Dividing by the count less one puts the last column and row exactly at 1: column 2
            // of 5 gives u = 0.5.
            const SurfacePlace place{static_cast<float>(c) / static_cast<float>(grid->m_columns - 1),
                                     static_cast<float>(r) / static_cast<float>(grid->m_rows - 1)};
            CSpaceVertex sample;
            surface->GetSurfacePoint(place.u, place.v, &sample);
            // Searches all the vertices, so nothing is assumed about their order in the grid. The
            // limit is on the squared distance, which makes it 0.0001 in length. Vertices that no
            // sample meets keep the -1, -1 they started with.
            for (int k = 0; k < grid->GetVertexNum(); ++k)
                if (SquaredDistance(sample, *grid->GetVertex(k)) < 1e-8f) places[static_cast<std::size_t>(k)] = place;
        }
    }
    return places;
}

CSpaceVertex SurfacePoint(CPatch* patch, const SurfacePlace& place) {
    CSplineSurface* surface = patch->GetSplineSurface();
    // Prepared again on each call, because the surface may have been changed since the place was
    // found.
    surface->PrepeareSplineSurfaceData_NURBS();
    CSpaceVertex point;
    surface->GetSurfacePoint(place.u, place.v, &point);
    return point;
}
