/*
 * Turns the colours of a picture into landscape heights by way of a flat 2D plan of the selected
 * objects. An import copies control points and grid vertices into 2D grids and writes one running
 * number to both partners of a pair. An apply follows that number back to the 2D vertex, samples
 * the picture on the background quad there, and passes the colour through the expression to get a
 * height. So a picture is opened first, the background is created next, which imports too, and the
 * apply comes last. These steps share one busy byte, because their loops pump window messages
 * while the data is half changed.
 */
#include "WJEngine2/Modelling/CHeightMapTool.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Compile/CExpressionCalculator.h"
#include "WJEngine2/Curves/CSplineSurface.h"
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
#include "WJEngine2/World/CWorld.h"

namespace {

// 100 / 255 as the float the heights of existing worlds were made with.
constexpr float kChannelScale = 0.39215687f;

// Link tables larger than this many entries per 2D vertex (plus a margin)
// are not built: the look-up walks instead.
constexpr int kLinkTableSlack = 4;
constexpr int kLinkTableMargin = 1024;

// The caller passes its own `__LINE__`, so the log names the step that failed and not this helper.
void LogImportFailure(int line) {
    LogLine("Error: CHeightMapTool::Create2DDataFromSelected3D() = NULL ");
    LogPlace(__FILE__, line);
}

// The answers of C2DPolygonsGrid::FindVertex for one grid under
// construction, without a walk over every vertex: vertices are filed by a
// cell twice the tolerance wide, so every vertex within the tolerance of a
// point lies in the 3 x 3 cells around the point's cell, and the smallest
// index among them that passes the grid's own test is the first one.
class CVertexFinder {
public:
    // Build it once all vertices are in the grid, since vertices added later are not filed. The
    // loop runs upwards, which is what keeps the indices of a cell in ascending order.
    explicit CVertexFinder(const C2DPolygonsGrid* grid) : m_grid(grid) {
        for (int i = 0; i < grid->GetVertexNum(); ++i) m_cells[Key(CellOf(grid->m_vertices[i].x), CellOf(grid->m_vertices[i].y))].push_back(i);
    }

    // Returns -1 when no vertex is close enough. The nine cells are visited in no index order, so
    // the smallest index is carried from cell to cell.
    int Find(const C2DVertex& point) const {
        const std::int64_t cx = CellOf(point.x);
        const std::int64_t cy = CellOf(point.y);
        int found = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto cell = m_cells.find(Key(cx + dx, cy + dy));
                if (cell == m_cells.end()) continue;
                for (int i : cell->second) {
                    // The list ascends, so from here on this cell cannot offer a smaller index
                    // than the one already found.
                    if (found >= 0 && i >= found) break;
                    const C2DVertex& v = m_grid->m_vertices[i];
                    const float ex = v.x - point.x;
                    const float ey = v.y - point.y;
                    // Compares squared distances: 1e-6 is 0.001 squared, and 0.001 is half the
                    // 0.002 cell width.
                    if (ex * ex + ey * ey <= 1e-6f) {
                        found = i;
                        break;
                    }
                }
            }
        }
        return found;
    }

private:
    // Rounding down keeps the cells equally wide across zero: -0.001 falls in cell -1 and 0.001 in
    // cell 0. The limits are written as negated comparisons so that a value that is not a number
    // fails the first one and lands in the low edge cell. They also keep the cast in range and
    // leave room for the -1 and +1 steps of `Find`.
    static std::int64_t CellOf(float value) {
        const double cell = std::floor(static_cast<double>(value) / 0.002);
        // Far-out and non-finite values share the edge cells; the exact test
        // still decides.
        if (!(cell > -4.0e15)) return -4000000000000000LL;
        if (!(cell < 4.0e15)) return 4000000000000000LL;
        return static_cast<std::int64_t>(cell);
    }
    // Both cells are made unsigned first, so negative cells and the overflowing product wrap in a
    // defined way.
    static std::uint64_t Key(std::int64_t x, std::int64_t y) {
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
    }

    // Borrowed: the grid must outlive the finder.
    const C2DPolygonsGrid* m_grid;
    // Indices ascending within each cell. Distinct cells may share a key;
    // the exact test keeps the answer right.
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
};

// Makes the flags the apply needs for the vertices of selected polygons
// without asking the grid once per vertex.
std::vector<std::uint8_t> VerticesOfSelectedPolygons(const CPolygonsGrid* grid) {
    // One byte per grid vertex, in the grid's own index order, so the apply can look a vertex up
    // directly.
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(grid->GetVertexNum()), 0);
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid->GetPolygon(k);
        if (polygon == nullptr || polygon->m_selected == 0) continue;
        for (int c = 0; c < polygon->GetVertexNum(); ++c) {
            const int index = polygon->GetVertexIndex(c);
            // An index outside the grid is passed over. A vertex shared by several selected
            // polygons just has the same byte set again.
            if (index >= 0 && index < grid->GetVertexNum()) marks[static_cast<std::size_t>(index)] = 1;
        }
    }
    return marks;
}

// Sets the busy byte for the life of the guard.
class CBusyGuard {
public:
    // The byte is a flag and not a count, so an inner guard would clear it while the outer one
    // still runs. Callers therefore test it before they make a guard, and guarded code calls the
    // unguarded helpers `Import` and `CopyHeightImageToBackground`.
    explicit CBusyGuard(std::uint8_t* busy) : m_busy(busy) { *m_busy = 1; }
    ~CBusyGuard() { *m_busy = 0; }
    // A copy would clear the byte when it is destroyed, while the original still stands.
    CBusyGuard(const CBusyGuard&) = delete;
    CBusyGuard& operator=(const CBusyGuard&) = delete;

private:
    std::uint8_t* m_busy;
};

}  // namespace

// The link table and the expression come from `EngineAlloc` and go back through `EngineFree`,
// whereas the pack was made with `new`. The vertices the table points at belong to the 2D grids
// and are not freed here.
CHeightMapTool::~CHeightMapTool() {
    FreeLinkTable();
    delete heightImagePack;
    EngineFree(expression);
}

// Loads into a fresh pack and swaps it in after the load has succeeded. A null path returns false
// without writing a reason.
bool CHeightMapTool::OpenHeightMap(const char* path, std::string* reason) {
    if (path == nullptr) return false;
    auto* pack = new (std::nothrow) CTexturePack();
    if (pack == nullptr) {
        WJ_LOG_FAILURE("Error: CHeightMapTool::OpenHeightMap() = NULL ");
        if (reason != nullptr) *reason = "there is not enough memory for its picture";
        return false;
    }
    // The texture is named by the file-name part, cut at the last "/" or "\".
    const char* name = path;
    // For "maps/a\hill.tga" the name ends up as "hill.tga"; a path without a separator is its own
    // name.
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    if (pack->InsertTGATextureInto(path, name, reason) == nullptr) {
        // The image held before stays.
        delete pack;
        return false;
    }
    delete heightImagePack;
    heightImagePack = pack;
    return true;
}

// Keeps its own copy of the text. Null leaves the held expression alone, while a failed allocation
// leaves none. The text must be the caller's own string, because the held one is freed before the
// new one is read.
void CHeightMapTool::SetExpression(const char* text) {
    if (text == nullptr) return;
    EngineFree(expression);
    expression = nullptr;
    // Counts the terminating zero, which the copy below then brings along.
    const std::size_t length = std::strlen(text) + 1;
    expression = static_cast<char*>(EngineAlloc(length));
    if (expression == nullptr) {
        WJ_LOG_FAILURE("Error: CHeightMapTool::SetExpression() = NULL ");
        return;
    }
    std::memcpy(expression, text, length);
}

// Null while no picture has been opened. The texture stays the pack's, so the pointer ends with
// the next successful `OpenHeightMap`.
CTexture* CHeightMapTool::GetHeightImage() const {
    return heightImagePack != nullptr ? heightImagePack->GetTexture(0) : nullptr;
}

// False means a null argument and nothing else. A coordinate that reaches no texel still returns
// true, with black as the colour. Without filtering one texel is read; with it, a block of up to
// nine is averaged.
bool CHeightMapTool::ReadTextureColour(const CTexture* texture, float u, float v, std::uint8_t filtered,
                                       std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    if (texture == nullptr || red == nullptr || green == nullptr || blue == nullptr) return false;
    *red = 0;
    *green = 0;
    *blue = 0;
    // One less than the size, so that a coordinate of 1 hits the last texel: in an image 256 wide,
    // u = 1 gives column 255.
    const float width = static_cast<float>(texture->m_width) - 1.0f;
    const float height = static_cast<float>(texture->m_height) - 1.0f;
    std::uint8_t alpha = 0;
    // A coordinate that is not a number, or one so far out that no texel of
    // its block can lie in the image, reads nothing.
    auto inRange = [](float t) { return t > -1.0e6f && t < 1.0e6f; };
    if (!inRange(u) || !inRange(v)) return true;
    if (filtered == 0) {
        // Brings a coordinate into 0 to 1, or reports that it cannot. -0.25 becomes 0.75 and 1.25
        // becomes 0.25; exactly 1 stays, so the far edge does not jump to the first texel, while 2
        // becomes 0. -1 and anything below are left as they are and refused, which reads as black.
        auto wrap = [](float& t) {
            if (t > -1.0f && t < 0.0f) {
                t += 1.0f;
            } else if (t > 1.0f) {
                t -= std::trunc(t);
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
    // The product is tested again because converting a float beyond the range of int is undefined,
    // and a coordinate that passed above can still be large once multiplied by the image size.
    if (!inRange(width * u) || !inRange(height * v)) return true;
    const int x = static_cast<int>(width * u);
    const int y = static_cast<int>(height * v);
    int sum[3] = {0, 0, 0};
    int count = 0;
    // For x = 10 and y = 10 the block is columns and rows 7 to 9. Coordinates are not wrapped
    // here; texels outside the image are left out of both the sum and the count, so at x = 1 just
    // column 0 contributes and the average is not darkened.
    for (int row = y - 3; row <= y - 1; ++row) {
        for (int column = x - 3; column <= x - 1; ++column) {
            if (row < 0 || column < 0 || static_cast<std::uint32_t>(row) >= texture->m_height ||
                static_cast<std::uint32_t>(column) >= texture->m_width)
                continue;
            std::uint8_t c[4] = {0, 0, 0, 0};
            if (!texture->GetTexelRGBA(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row), &c[0],
                                       &c[1], &c[2], &c[3]))
                continue;
            // Nine texels can add up to 2295, which is why the sums are ints and not bytes.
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

// Puts the channels into the expression as whole percentages and takes a hundredth of the result.
// With the expression "r", red 128 becomes "50" and the height is 0.5; red 255 becomes "100" and
// gives 1.
float CHeightMapTool::CalcHeightValue(CExpressionCalculator& calculator, std::uint8_t red, std::uint8_t green,
                                      std::uint8_t blue) const {
    const std::uint8_t channels[3] = {red, green, blue};
    const char* terms[3] = {"r", "g", "b"};
    // Set anew for each colour, because the loop below replaces its letters by the digits of this
    // one.
    calculator.SetExpression(expression);
    for (int k = 0; k < 3; ++k) {
        char digits[16];
        // The cast drops the fraction, so close channel values can share a height: 1 and 2 both
        // become "0".
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<float>(channels[k]) * kChannelScale));
        calculator.ReplaceTermByDigit(terms[k], digits);
    }
    return calculator.Evaluate() * 0.01f;
}

// With the identity the plan is a view along the y axis, made of x and z unchanged.
void CHeightMapTool::ResetProjection() { projection.SetIdentity(); }

// Turns a copy and drops its height, so the plan's y is the turned z: under the identity (3, 7, 5)
// becomes (3, 5). Points that differ in height alone fall on the same plan point.
C2DVertex CHeightMapTool::ProjectTo2D(const CSpaceVertex& position) const {
    CSpaceVertex turned = position;
    projection.TransformVector(&turned);
    C2DVertex out;
    out.x = turned.x;
    out.y = turned.z;
    return out;
}

// A call that arrives while another import or apply runs is dropped, not queued.
void CHeightMapTool::Create2DDataFromSelected3D() {
    if (m_busy != 0) return;
    CBusyGuard guard(&m_busy);
    Import();
}

// Applies the tests `Import` uses to choose what it copies, and stops at the first hit. A selected
// object whose surfaces and grids hold no selection does not count.
bool CHeightMapTool::HasSelectedLandscape() const {
    if (m_world == nullptr) return false;
    const int objectCount = m_world->GetWJObjectNum();
    for (int i = 0; i < objectCount; ++i) {
        CWJObject* object = m_world->GetWJObject(i);
        if (object == nullptr || object->IsSelected() == 0) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            const CSplineSurface* surface = patch->GetSplineSurface();
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if ((surface != nullptr && surface->HasSelection() != 0) || (grid != nullptr && grid->HasSelection() != 0))
                return true;
        }
    }
    return false;
}

// The caller must hold the busy guard, as this neither tests nor sets the byte. The early return
// leaves the old 2D data in place; past it, all 2D shapes are replaced.
void CHeightMapTool::Import() {
    if (m_world == nullptr || m_world->GetWJObjectNum() <= 0 || m_2DWorld == nullptr) return;
    ResetProjection();
    ShowProgress(1);
    SetProgressPos(0.0f);
    // Every grid goes, so nothing may keep pointing into one.
    m_2DWorld->DeleteAll2DShapeObjects();
    m_2DWorld->m_currentShapeObject = nullptr;
    m_2DWorld->m_currentPolygonsGrid = nullptr;
    m_2DWorld->m_backgroundPolygon = nullptr;
    C2DShapeObject* firstShape = nullptr;
    // Runs on across patches and objects, so a number is used for one pair in the whole world.
    // Links start at 1 because the look-up treats 0 and below as no link. A surface of 16 points
    // takes 1 to 16, and the grid after it starts at 17.
    int counter = 0;
    const int objectCount = m_world->GetWJObjectNum();
    for (int i = 0; i < objectCount; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(objectCount));
        PumpWaitingMessage();
        CWJObject* object = m_world->GetWJObject(i);
        if (object == nullptr || object->IsSelected() == 0) continue;
        C2DShapeObject* shape = m_2DWorld->CreateNew2DShapeObject();
        if (shape == nullptr) {
            LogImportFailure(__LINE__);
            continue;
        }
        // Remembered so that the first imported shape can be made current at the end.
        if (firstShape == nullptr) firstShape = shape;
        shape->SetName(object->GetName());
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            char name[48];
            CSplineSurface* surface = patch->GetSplineSurface();
            // A patch's surface and its polygon grid are tested separately, so one patch can give
            // two 2D grids.
            if (surface != nullptr && surface->HasSelection() != 0) {
                C2DPolygonsGrid* grid2D = shape->CreateNew2DPolyognsGrid();
                if (grid2D == nullptr) {
                    LogImportFailure(__LINE__);
                } else {
                    std::snprintf(name, sizeof name, " SplineSurface%d", p);
                    grid2D->SetName(name);
                    const int points = surface->GetPointNum();
                    // Points are added whether selected or not, in index order. The numbering
                    // below pairs 2D vertex j with control point j and relies on that order.
                    for (int j = 0; j < points; ++j) {
                        const C2DVertex v = ProjectTo2D(*surface->GetControlPointByIndex(j));
                        grid2D->AddVertex(&v, false);
                    }
                    // Both sides are cleared before the numbering, so no number from an earlier
                    // import survives in them.
                    grid2D->ClearVertex3DLinks();
                    surface->ClearPoint2DLinks();
                    for (int j = 0; j < points; ++j) {
                        grid2D->SetVertex3DLink(counter + 1, j);
                        surface->SetPoint2DLink(counter + 1, j);
                        ++counter;
                    }
                    const CVertexFinder finder(grid2D);
                    const int U = surface->nu;
                    const int V = surface->nv;
                    // U x V points make (U - 1) x (V - 1) quads: 4 x 3 points give 6. A surface
                    // with a single row in either direction gives none.
                    for (int u = 0; U > 1 && u < U - 1; ++u) {
                        for (int v = 0; v < V - 1; ++v) {
                            C2DPolygon* polygon = grid2D->CreateNew2DPolygon();
                            if (polygon == nullptr) {
                                LogImportFailure(__LINE__);
                                continue;
                            }
                            // A copy of the landscape: never sent back as a new object.
                            polygon->m_in3D = 1;
                            // The fifth corner repeats the first, which closes the contour.
                            const int corners[5][2] = {{u, v}, {u + 1, v}, {u + 1, v + 1}, {u, v + 1}, {u, v}};
                            for (const auto& corner : corners) {
                                const CSpaceVertex* point = surface->GetControlPoint(corner[0], corner[1]);
                                if (point == nullptr) continue;
                                // Corners are found by their place in the plan. Where several
                                // points coincide there, the polygons share the one with the
                                // lowest index.
                                const int index = finder.Find(ProjectTo2D(*point));
                                if (index >= 0) polygon->AddIndex(index);
                            }
                        }
                    }
                }
            }
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid != nullptr && grid->HasSelection() != 0) {
                C2DPolygonsGrid* grid2D = shape->CreateNew2DPolyognsGrid();
                if (grid2D == nullptr) {
                    LogImportFailure(__LINE__);
                    continue;
                }
                std::snprintf(name, sizeof name, "PolygonsGrid%d", p);
                grid2D->SetName(name);
                const int vertices = grid->GetVertexNum();
                for (int j = 0; j < vertices; ++j) {
                    const C2DVertex v = ProjectTo2D(*grid->GetVertex(j));
                    grid2D->AddVertex(&v, false);
                }
                grid2D->ClearVertex3DLinks();
                // The numbers on the landscape side are what a later apply reads, so they are
                // renewed together with the plan's.
                grid->ClearVertex2DLinks();
                for (int j = 0; j < vertices; ++j) {
                    grid2D->SetVertex3DLink(counter + 1, j);
                    // This setter takes the vertex first and the link second, the reverse of the
                    // three other link setters used here.
                    grid->SetVertex2DLink(j, counter + 1);
                    ++counter;
                }
                const CVertexFinder finder(grid2D);
                // Once a grid has a selection all its polygons are copied, so the plan shows the
                // unselected ones too.
                for (int k = 0; k < grid->GetPolygonNum(); ++k) {
                    const CPolygon* source = grid->GetPolygon(k);
                    if (source == nullptr) continue;
                    C2DPolygon* polygon = grid2D->CreateNew2DPolygon();
                    if (polygon == nullptr) {
                        LogImportFailure(__LINE__);
                        continue;
                    }
                    polygon->m_in3D = 1;
                    for (int c = 0; c < source->GetVertexNum(); ++c) {
                        const CSpaceVertex* point = grid->GetVertex(source->GetVertexIndex(c));
                        if (point == nullptr) continue;
                        const int index = finder.Find(ProjectTo2D(*point));
                        if (index >= 0) polygon->AddIndex(index);
                    }
                }
            }
        }
    }
    // When no shape was made, the current shape and grid stay null as set above, and
    // `OnCreate2DBackground` then places no picture.
    if (firstShape != nullptr) {
        m_2DWorld->m_currentShapeObject = firstShape;
        C2DPolygonsGrid* grids = firstShape->Get2DPolygonsGridList();
        m_2DWorld->m_currentPolygonsGrid = grids != nullptr ? grids->FindFirstNode() : nullptr;
    }
    ShowProgress(0);
}

void CHeightMapTool::UpdateBackgroundTexturePack() {
    // The texture of the background an import or apply is reading stays.
    if (m_busy != 0) return;
    CopyHeightImageToBackground();
}

// Does not test the busy byte itself, because `OnCreate2DBackground` calls it while holding the
// guard.
void CHeightMapTool::CopyHeightImageToBackground() {
    if (heightImagePack == nullptr || m_world == nullptr || m_2DWorld == nullptr) return;
    CTexturePack* pack = m_2DWorld->CreateNewBackgroundTexturePack();
    if (pack == nullptr) return;
    // The image must be in the new pack before the driver textures are made from it. The 2D world
    // gets its own pack, so `heightImagePack` stays with the tool.
    heightImagePack->CopyTo(pack);
    pack->CreateDriverTextures(m_world->driver);
}

// Imports again, then lays the picture over the plan as a textured quad in the current grid. The
// early returns further down leave the fresh plan without a background polygon, and sampling then
// reads no colour.
void CHeightMapTool::OnCreate2DBackground() {
    if (m_busy != 0 || m_2DWorld == nullptr) return;
    CBusyGuard guard(&m_busy);
    C2DWorld* world2D = m_2DWorld;
    world2D->m_backgroundPolygon = nullptr;
    Import();
    // Measured before the quad is added, so that the quad's 5 % margin does not count towards the
    // model's rectangle.
    world2D->CalcBoundingRect();
    CopyHeightImageToBackground();
    // Fetched after the import, which has deleted the grids that stood before.
    C2DPolygonsGrid* grid = world2D->m_currentPolygonsGrid;
    CTexturePack* pack = world2D->m_backgroundTexturePack;
    CTexture* texture = pack != nullptr ? pack->GetTexture(0) : nullptr;
    if (grid == nullptr || texture == nullptr) return;
    const C2DVertex low = world2D->m_boundingMin;
    const C2DVertex high = world2D->m_boundingMax;
    // A rectangle of the start values (no vertices anywhere) places nothing.
    if (!(low.x <= high.x && low.y <= high.y)) return;
    const float w = high.x - low.x;
    const float h = high.y - low.y;
    // Over the model: from 5 % before its rectangle to 5 % past it.
    const float x0 = low.x - 0.05f * w;
    const float x1 = high.x + 0.05f * w;
    const float y0 = low.y - 0.05f * h;
    const float y1 = high.y + 0.05f * h;
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    // In the order of the corners, with the first repeated. v runs against the plan's y: the low
    // edge gets v = 1 and the high edge v = 0.
    const float uvs[5][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const int first = grid->GetVertexNum();
    for (const auto& corner : corners) {
        C2DVertex v;
        v.x = corner[0];
        v.y = corner[1];
        if (grid->AddVertex(&v, false) != 1) return;
    }
    C2DPolygon* quad = grid->CreateNew2DPolygon();
    if (quad == nullptr) return;
    // The image's frame, no shape of the model.
    quad->m_in3D = 1;
    // Gives first, first + 1, first + 2, first + 3 and first again, closing the quad.
    for (int k = 0; k < 5; ++k) quad->AddIndex(first + k % 4);
    if (!quad->AllocateMemForTextureVertex(4)) return;
    for (int k = 0; k < 5; ++k) {
        CTextureVertex* pair = quad->GetTextureVertex(0, k);
        if (pair == nullptr) continue;
        pair->u = uvs[k][0];
        pair->v = uvs[k][1];
    }
    quad->SetTexture(0, texture);
    quad->m_layerFlags[0] = 1;
    // Set last, so a quad that failed halfway never becomes the background that gets sampled.
    world2D->m_backgroundPolygon = quad;
}

// Reads the picture at a plan point. False, with the colours untouched, when there is no
// background, when its corners are incomplete or when the point lies outside it.
bool CHeightMapTool::GetRGBByBackgroundTexture(const C2DVertex* point, std::uint8_t* red, std::uint8_t* green,
                                               std::uint8_t* blue) {
    if (m_world == nullptr || m_2DWorld == nullptr || m_2DWorld->m_backgroundPolygon == nullptr || point == nullptr)
        return false;
    const C2DPolygon* quad = m_2DWorld->m_backgroundPolygon;
    const CTexture* texture = quad->GetTexture(0);
    // Leaves out the closing index: the quad's five indices are four corners.
    const int count = static_cast<int>(quad->m_indexCount) - 1;
    if (texture == nullptr || count < 1) return false;
    // This runs once per moved vertex, so contours of up to 16 corners use the stack and save an
    // allocation each time.
    constexpr int kLocal = 16;
    C2DVertex localCorners[kLocal];
    C2DVertex localUVs[kLocal];
    C2DVertex* corners = localCorners;
    C2DVertex* uvs = localUVs;
    if (count > kLocal) {
        corners = new C2DVertex[count];
        uvs = new C2DVertex[count];
        if (corners == nullptr || uvs == nullptr) {
            delete[] corners;
            delete[] uvs;
            LogLine("Error: CHeightMapTool :: GetRGBByBackgroundTexture() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return false;
        }
    }
    bool complete = true;
    for (int k = 0; k < count && complete; ++k) {
        const C2DVertex* corner = quad->GetVertex(k);
        const CTextureVertex* pair = quad->GetTextureVertex(0, k);
        if (corner == nullptr || pair == nullptr) {
            complete = false;
            break;
        }
        corners[k] = *corner;
        uvs[k].x = pair->u;
        uvs[k].y = pair->v;
    }
    bool read = false;
    // Tested before the mapping, so a point beside the picture does not pick up a colour from a
    // wrapped coordinate.
    if (complete && IsPointInsideContour(corners, count, point) != 0) {
        float uv[2] = {0.0f, 0.0f};
        MapContourUV(point, uv, corners, uvs, count);
        read = ReadTextureColour(texture, uv[0], uv[1], filtering, red, green, blue);
    }
    // The pointer still equals the local array unless the heap arrays were taken.
    if (corners != localCorners) {
        delete[] corners;
        delete[] uvs;
    }
    return read;
}

// Uses the table during an apply and otherwise walks the shapes and grids. Both ways give the
// first vertex with the link in list order. A link above the highest one in the table has no
// vertex and gives null.
C2DVertex* CHeightMapTool::Find2DVertexBy3DLink(int link) const {
    if (m_world == nullptr || m_2DWorld == nullptr || link <= 0) return nullptr;
    if (m_linkTable != nullptr) return link < m_linkTableSize ? m_linkTable[link] : nullptr;
    C2DShapeObject* shapes = m_2DWorld->Get2DShapeObjectList();
    for (C2DShapeObject* s = shapes != nullptr ? shapes->FindFirstNode() : nullptr; s != nullptr; s = s->GetNextNode()) {
        C2DPolygonsGrid* grids = s->Get2DPolygonsGridList();
        for (C2DPolygonsGrid* g = grids != nullptr ? grids->FindFirstNode() : nullptr; g != nullptr;
             g = g->GetNextNode()) {
            for (int i = 0; i < g->GetVertexNum(); ++i)
                if (g->m_vertex3DLinks[i] == link) return &g->m_vertices[i];
        }
    }
    return nullptr;
}

// The pointer and size are reset as well, so later look-ups go back to walking.
void CHeightMapTool::FreeLinkTable() {
    EngineFree(m_linkTable);
    m_linkTable = nullptr;
    m_linkTableSize = 0;
}

// The first pass finds the highest link, the second fills the table. Leaving without a table is no
// error, as the look-up then walks.
void CHeightMapTool::BuildLinkTable() {
    FreeLinkTable();
    if (m_2DWorld == nullptr) return;
    C2DShapeObject* shapes = m_2DWorld->Get2DShapeObjectList();
    std::int64_t vertices = 0;
    int highest = 0;
    // Visits grids in the order `Find2DVertexBy3DLink` walks them, so both agree on which vertex
    // comes first.
    auto forEachGrid = [shapes](auto&& fn) {
        for (C2DShapeObject* s = shapes != nullptr ? shapes->FindFirstNode() : nullptr; s != nullptr;
             s = s->GetNextNode()) {
            C2DPolygonsGrid* grids = s->Get2DPolygonsGridList();
            for (C2DPolygonsGrid* g = grids != nullptr ? grids->FindFirstNode() : nullptr; g != nullptr;
                 g = g->GetNextNode())
                fn(g);
        }
    };
    forEachGrid([&](C2DPolygonsGrid* g) {
        vertices += g->GetVertexNum();
        for (int i = 0; i < g->GetVertexNum(); ++i)
            if (g->m_vertex3DLinks[i] > highest) highest = g->m_vertex3DLinks[i];
    });
    // With 100 vertices a highest link of up to 1424 (100 x 4 + 1024) gets a table; above that it
    // would be mostly empty. The vertex count is 64-bit so that the product cannot overflow.
    if (highest <= 0 || highest > vertices * kLinkTableSlack + kLinkTableMargin) return;
    // One more than the highest link, since links index the table directly and slot 0 stays
    // unused.
    const std::size_t size = static_cast<std::size_t>(highest) + 1;
    auto** table = static_cast<C2DVertex**>(EngineAlloc(sizeof(C2DVertex*) * size));
    if (table == nullptr) return;
    // A slot left null means that no 2D vertex carries that link.
    std::memset(table, 0, sizeof(C2DVertex*) * size);
    forEachGrid([table](C2DPolygonsGrid* g) {
        for (int i = 0; i < g->GetVertexNum(); ++i) {
            const int link = g->m_vertex3DLinks[i];
            // Keeps the first vertex when several carry one link.
            if (link > 0 && table[link] == nullptr) table[link] = &g->m_vertices[i];
        }
    });
    m_linkTable = table;
    m_linkTableSize = static_cast<int>(size);
}

// A point without a colour counts as black but still goes through the expression: with "r+10" it
// gets 0.1, not 0.
float CHeightMapTool::HeightAt(CExpressionCalculator& calculator, const C2DVertex* point) {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    if (!GetRGBByBackgroundTexture(point, &red, &green, &blue)) red = green = blue = 0;
    return CalcHeightValue(calculator, red, green, blue);
}

// Writes picture heights to the selected points and vertices. Surfaces and grids without an edit
// backup are passed over.
void CHeightMapTool::OnApplyHeightMap() {
    if (m_busy != 0) return;
    if (m_world == nullptr || m_world->GetWJObjectNum() <= 0 || m_2DWorld == nullptr) return;
    CBusyGuard guard(&m_busy);
    // The table points into the 2D grids. While the busy byte is set, the tool's own imports are
    // refused and cannot replace them under it.
    BuildLinkTable();
    CExpressionCalculator calculator;
    ShowProgress(1);
    SetProgressPos(0.0f);
    const int objectCount = m_world->GetWJObjectNum();
    for (int i = 0; i < objectCount; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(objectCount));
        PumpWaitingMessage();
        CWJObject* object = m_world->GetWJObject(i);
        if (object == nullptr || object->IsSelected() == 0) continue;
        bool changed = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            CSplineSurface* surface = patch->GetSplineSurface();
            const CSplineSurface* surfaceBackup = surface != nullptr ? surface->GetBackup() : nullptr;
            if (surface != nullptr && surface->HasSelection() != 0 && surfaceBackup != nullptr) {
                // Where the grid's vertices stand on the surface, for a grid
                // that lost vertices of its layout.
                CPatch::SGridPlacement placement;
                // Taken before any point moves, because it must record where the grid stands on
                // the old surface.
                patch->TakeGridPlacement(&placement);
                for (int j = 0; j < surface->GetPointNum(); ++j) {
                    if (surface->wholeSelected == 0 && surface->IsPointSelected(j) == 0) continue;
                    const C2DVertex* at = Find2DVertexBy3DLink(surface->GetPoint2DLink(j));
                    CSpaceVertex* point = surface->GetControlPointByIndex(j);
                    const CSpaceVertex* before = surfaceBackup->GetControlPointByIndex(j);
                    // A point with no partner in the plan keeps its height, as when it was not
                    // part of the last import.
                    if (at == nullptr || point == nullptr || before == nullptr) continue;
                    const float height = HeightAt(calculator, at);
                    // An absolute height replaces y and leaves x and z alone. A relative one
                    // starts from the backup, so repeating the apply does not pile up: from 2 with
                    // a height of 0.5 the result is 2.5 each time.
                    if (absolute != 0) {
                        point->y = height;
                    } else {
                        *point = *before;
                        point->y = before->y + height;
                    }
                }
                // The points have moved, so the box is taken again before the grid follows the
                // surface.
                surface->CalcBoundingBox();
                // Heights change, nothing else: the grid keeps its polygons.
                patch->FollowSplineSurface(&placement, nullptr, false);
                // Keeps the world's polygon counter from falling behind the highest id in this
                // patch. The id is handed over as its low and high 32 bits.
                const std::uint64_t highest = patch->GetMaxPolygonId();
                CWorld::RaiseIDCounter(&m_world->lastPolygonID, static_cast<std::uint32_t>(highest),
                                       static_cast<std::uint32_t>(highest >> 32));
                changed = true;
            }
            // Comes after the surface, so where both are selected, the grid's own heights replace
            // those it got by following the surface.
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            const CPolygonsGrid* gridBackup = grid != nullptr ? grid->m_editBackup : nullptr;
            if (grid != nullptr && grid->HasSelection() != 0 && gridBackup != nullptr) {
                const bool whole = grid->IsSelected() != 0;
                // Left empty for a wholly selected grid; the test in the loop checks `whole` first
                // and so never indexes it.
                const std::vector<std::uint8_t> inSelectedPolygon =
                    whole ? std::vector<std::uint8_t>() : VerticesOfSelectedPolygons(grid);
                for (int j = 0; j < grid->GetVertexNum(); ++j) {
                    // A vertex takes part when it is selected itself or belongs to a selected
                    // polygon.
                    if (!whole && grid->IsVertexSelected(j) == 0 && inSelectedPolygon[static_cast<std::size_t>(j)] == 0)
                        continue;
                    const C2DVertex* at = Find2DVertexBy3DLink(grid->GetVertex2DLink(j));
                    CSpaceVertex* vertex = grid->GetVertex(j);
                    const CSpaceVertex* before = gridBackup->GetVertex(j);
                    if (at == nullptr || vertex == nullptr || before == nullptr) continue;
                    const float height = HeightAt(calculator, at);
                    if (absolute != 0) {
                        vertex->y = height;
                    } else {
                        *vertex = *before;
                        vertex->y = before->y + height;
                    }
                    changed = true;
                }
            }
        }
        // Done once per object, after its last patch, and skipped when nothing was written.
        if (changed) object->CalcGeometry();
    }
    ShowProgress(0);
    // Freed before the guard ends, since a later import deletes the vertices it points at.
    FreeLinkTable();
}
