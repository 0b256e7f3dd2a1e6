/*
 * Holds the working side of one mesh polygon: finding and comparing its corners, deriving its
 * plane, box, centre and radius, and keeping its texture names and coordinates. Corner positions
 * can be read from a grid's arrays through an index list, which is borrowed, while an array of own
 * positions belongs to the polygon. Geometry is derived from the corners on request, so it has to
 * be calculated again after they move. Texture coordinates sit in a small array inside the object
 * or on the heap, and allocation, restoring and freeing all keep the two apart. Mode 2 cuts the
 * polygon off from its grid and keeps a backup, from which mode 1 can bring the earlier state
 * back.
 */
#include "WJEngine2/Objects/CPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Textures/CTexture.h"

namespace {

// Start value for the box limits: the first corner read replaces both the low and the high limit
// on every axis, whatever its sign.
constexpr float kLargestFloat = 3.4028235e38f;
// The shortest vector CVector3::Normalize scales.
constexpr float kMinNormalLength = 1e-8f;

bool Coincide(const CSpaceVertex& a, const CSpaceVertex& b) {
    // The tolerance is compared with the squared distance, so it is a squared length itself, and a
    // distance exactly on the limit still counts as coincident.
    return static_cast<double>(SquaredDistance(a, b)) <= kPolygonCoincidence;
}

// The texture-name hash: for a name of length n with bytes c(i), the sum of
// c(i) (c(i) + i + n + 2) + n (i + 1), in wrapping 32-bit arithmetic.
std::int32_t NameHash(const char* name) {
    // The length is taken with strlen, so the name must not be null; SetTextureName calls this
    // only after a copy has been stored.
    return static_cast<std::int32_t>(CTexture::NameHash(name, std::strlen(name)));
}

bool ValidLayer(int layer) { return layer >= 0 && layer < CPolygon::kLayerCount; }

// Widens the box lo..hi to take p, axis by axis.
inline void WidenBox(CSpaceVertex& lo, CSpaceVertex& hi, const CSpaceVertex& p) {
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
}

}  // namespace

CPolygon::CPolygon() = default;

// Frees what the polygon owns: names, own positions, coordinates and the backup. Grid arrays and
// textures are left alone, because the polygon only points at them.
CPolygon::~CPolygon() {
    // This has to come first. Leaving mode 2 copies the backup's names in again, and after the
    // loop below those fresh copies would leak.
    SwitchToMode(1, 0);
    for (char*& name : m_textureNames) {
        EngineFree(name);
        name = nullptr;
    }
    delete[] m_ownPositions;
    m_ownPositions = nullptr;
    FreeTextureVertices();
    delete m_backup;
    m_backup = nullptr;
}

// ---- The list ---------------------------------------------------------------

int CPolygon::CountPolygons() const {
    // The list is walked node by node on each call, so the cost grows with its length; keep the
    // result rather than calling this in a loop condition.
    int count = 0;
    for (const CPolygon* node = GetCachedFirst(); node != nullptr; node = node->GetNextNode()) ++count;
    return count;
}

bool CPolygon::DestroyPolygon(CPolygon* polygon) {
    // Deleting null does nothing, and the result is true in that case as well.
    delete polygon;
    return true;
}

// Appends n nodes and returns the last one, not the first. If the third of five fails, the result
// is null but the two already appended stay in the list.
CPolygon* CPolygon::AddNewPolygons(int n) {
    if (n <= 0) return nullptr;
    CPolygon* last = nullptr;
    for (int i = 0; i < n; ++i) {
        last = AppendNewNode();
        if (last == nullptr) return nullptr;
    }
    return last;
}

// ---- Corners ----------------------------------------------------------------

bool CPolygon::AllocateMemForSpaceVertex(std::uint8_t n) {
    // The old positions go before the new array is made and are not carried over, so the caller
    // has to fill every corner again.
    delete[] m_ownPositions;
    m_ownPositions = new CSpaceVertex[n];
    if (m_ownPositions == nullptr) {
        LogLine("Error: CPolygon :: AllocateMemForSpaceVertex() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    // The corner count follows the new array only once it exists. Texture coordinates are sized by
    // this count, so they have to be allocated again when it changes.
    m_vertexCount = n;
    return true;
}

// Gives -1 when there is no index list but 0 for a corner that Corner() rejects, so a result of 0
// alone does not prove that the corner exists.
int CPolygon::GetVertexIndex(int i) const {
    if (m_vertexIndices == nullptr) return -1;
    const int corner = Corner(i);
    if (corner < 0) return 0;
    return m_vertexIndices[corner];
}

bool CPolygon::HasVertexIndex(int gridVertex) const {
    if (m_vertexIndices == nullptr) return false;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (m_vertexIndices[i] == gridVertex) return true;
    }
    return false;
}

// Compares addresses, not coordinates: a vertex at the same place but in another array slot does
// not match. FindSpaceVertex is the test by position.
bool CPolygon::UsesGridVertex(const CSpaceVertex* position) const {
    if (m_gridPositions == nullptr || m_vertexIndices == nullptr || position == nullptr) return false;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (&m_gridPositions[m_vertexIndices[i]] == position) return true;
    }
    return false;
}

// Returns the lowest corner that lies within the coincidence tolerance of the position, or -1 when
// there is none or the position is null.
int CPolygon::FindSpaceVertex(const CSpaceVertex* position) const {
    if (position == nullptr) return -1;
    for (int i = 0; i < m_vertexCount; ++i) {
        const CSpaceVertex* corner = GetSpaceVertex(i);
        if (corner != nullptr && Coincide(*corner, *position)) return i;
    }
    return -1;
}

bool CPolygon::ContainsSpaceVertex(const CSpaceVertex* position) const { return FindSpaceVertex(position) >= 0; }

// Counts coinciding pairs, not corners. If one corner here meets two corners of the other polygon,
// it adds 2, so the result can exceed the corner count.
int CPolygon::CountCommonVertices(const CPolygon* other) const {
    if (other == nullptr) return 0;
    int count = 0;
    for (int i = 0; i < m_vertexCount; ++i) {
        const CSpaceVertex* a = GetSpaceVertex(i);
        if (a == nullptr) continue;
        for (int j = 0; j < other->m_vertexCount; ++j) {
            const CSpaceVertex* b = other->GetSpaceVertex(j);
            if (b != nullptr && Coincide(*a, *b)) ++count;
        }
    }
    return count;
}

// Unlike CountCommonVertices, this counts each corner of this polygon at most once, however many
// corners of the other it meets. With n = 0 it is true for any other polygon that is not null.
bool CPolygon::HasCommonVertices(const CPolygon* other, std::uint8_t n) const {
    if (other == nullptr) return false;
    int found = 0;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (other->ContainsSpaceVertex(GetSpaceVertex(i))) ++found;
    }
    return found >= n;
}

// Wraps at the end: on a quad, 2 gives 3 and 3 gives (3 + 1) % 4 = 0. The test for zero corners
// prevents a modulo by zero.
int CPolygon::GetNextVertexIndex(int i) const {
    if (m_vertexCount == 0) return 0;
    return static_cast<int>(static_cast<unsigned>(i + 1) % m_vertexCount);
}

int CPolygon::GetPrevVertexIndex(int i) const {
    if (m_vertexCount == 0) return 0;
    // Corner 0 wraps to the last one, 3 on a quad. It is handled apart because -1 % 4 is -1 in
    // C++, not 3.
    if (i - 1 < 0) return m_vertexCount - 1;
    return (i - 1) % m_vertexCount;
}

// The direction comes from a plain comparison of the two numbers: from 1 at 2 the step goes to 3,
// from 3 at 2 it goes to 1. Equal numbers step backwards.
int CPolygon::StepVertexIndex(int from, int i) const {
    return from < i ? GetNextVertexIndex(i) : GetPrevVertexIndex(i);
}

// ---- Triangles --------------------------------------------------------------

void CPolygon::GetTriangleWithUV(int i, CSpaceVertex* out, CTextureVertex* outCoords) const {
    GetTexturedTriangle(i, out, 0, outCoords);
}

void CPolygon::GetTriangleWithNormals(int i, CSpaceVertex* out, CVector3* outNormals) const {
    // The positions are written before the checks, so they are filled in even when no normals are
    // wanted or the corners cannot be found; the normals are then left untouched.
    GetTriangle(i, out);
    int corners[3];
    if (outNormals == nullptr || !GetTriangleCorners(i, corners)) return;
    // The normals are read by the triangle's corner numbers, not by k, because the second triangle
    // of a quad does not use corners 0, 1 and 2.
    for (int k = 0; k < 3; ++k) CopyVertexNormalTo(corners[k], &outNormals[k]);
}

// ---- Geometry ---------------------------------------------------------------

namespace {

// CGeomPlane::SetFromTriangle of (a, b, c): the same operations in the same
// order, so the same values, without the calls.
inline void SetPlaneFromTriangle(const CSpaceVertex& a, const CSpaceVertex& b, const CSpaceVertex& c,
                                 CGeomPlane* plane) {
    // The normal is the cross product of the edges a to b and a to c, so the corner order decides
    // which way it points. For (0,0,2), (1,0,2), (0,1,2) the edges are (1,0,0) and (0,1,0), the
    // normal is (0,0,1) and d is 2.
    const float ux = b.x - a.x;
    const float uy = b.y - a.y;
    const float uz = b.z - a.z;
    const float vx = c.x - a.x;
    const float vy = c.y - a.y;
    const float vz = c.z - a.z;
    const float nx = uy * vz - uz * vy;
    const float ny = uz * vx - ux * vz;
    const float nz = ux * vy - uy * vx;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle without area has a zero cross product; the factor 1 leaves its normal zero
    // instead of dividing by zero.
    const float factor = (length == 0.0f) ? 1.0f : 1.0f / length;
    plane->normal = CVector3(nx * factor, ny * factor, nz * factor);
    plane->point = b;
    plane->d = plane->normal.x * b.x + plane->normal.y * b.y + plane->normal.z * b.z;
}

// CSpaceVertex::Distance, inline.
inline float DistanceBetween(const CSpaceVertex& from, const CSpaceVertex& p) {
    const float dx = p.x - from.x;
    const float dy = p.y - from.y;
    const float dz = p.z - from.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Does the work of CalcPlane, CalcBoundingBox, CalcCentre and CalcBoundingRadius for triangles and
// quads that read from a grid. Any change to one of those has to be made here too, or grid
// polygons would get different values from the rest.
bool CPolygon::CalcGridPolygonGeometry() {
    // All refusals come before the first write, so on false nothing has changed and CalcGeometry
    // can take the general path. The diagonal is tested because it picks one of the two rows of
    // kSplit.
    if ((m_vertexCount != 3 && m_vertexCount != 4) || m_gridPositions == nullptr || m_vertexIndices == nullptr ||
        (m_vertexCount == 4 && m_diagonal > 1)) {
        return false;
    }
    const CSpaceVertex* p[4];
    // The indices are used unchecked, so each must lie within the grid's position array.
    for (int i = 0; i < m_vertexCount; ++i) p[i] = &m_gridPositions[m_vertexIndices[i]];
    // CalcPlane.
    if (m_vertexCount == 3) {
        SetPlaneFromTriangle(*p[0], *p[1], *p[2], &m_plane);
    } else {
        static const int kSplit[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {3, 2, 1}}};
        CVector3 sum;
        for (int t = 0; t < 2; ++t) {
            const int* corners = kSplit[m_diagonal][t];
            SetPlaneFromTriangle(*p[corners[0]], *p[corners[1]], *p[corners[2]], &m_plane);
            // Each normal already has unit length, so both triangles weigh the same in the sum
            // whatever their areas, and one without area adds nothing.
            sum.x += m_plane.normal.x;
            sum.y += m_plane.normal.y;
            sum.z += m_plane.normal.z;
        }
        // CVector3::Normalize.
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        // A sum this short has no usable direction; it is stored unscaled rather than blown up by
        // a huge factor.
        if (length >= kMinNormalLength) {
            const float factor = 1.0f / length;
            sum.x *= factor;
            sum.y *= factor;
            sum.z *= factor;
        }
        m_plane.normal = sum;
    }
    // CalcBoundingBox and CalcCentre.
    float minX = kLargestFloat, minY = kLargestFloat, minZ = kLargestFloat;
    float maxX = -kLargestFloat, maxY = -kLargestFloat, maxZ = -kLargestFloat;
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    for (int i = 0; i < m_vertexCount; ++i) {
        const CSpaceVertex& q = *p[i];
        if (q.x < minX) minX = q.x;
        if (q.y < minY) minY = q.y;
        if (q.z < minZ) minZ = q.z;
        if (q.x > maxX) maxX = q.x;
        if (q.y > maxY) maxY = q.y;
        if (q.z > maxZ) maxZ = q.z;
        // The centre is the mean of the corners, not the middle of the box, so the sums are
        // gathered apart from the limits.
        cx += q.x;
        cy += q.y;
        cz += q.z;
    }
    m_boxMin.x = minX;
    m_boxMin.y = minY;
    m_boxMin.z = minZ;
    m_boxMax.x = maxX;
    m_boxMax.y = maxY;
    m_boxMax.z = maxZ;
    if (m_vertexCount == 4) {
        // Dividing by 4 and multiplying by 0.25 round alike.
        m_centre.x = cx * 0.25f;
        m_centre.y = cy * 0.25f;
        m_centre.z = cz * 0.25f;
    } else {
        m_centre.x = cx / 3.0f;
        m_centre.y = cy / 3.0f;
        m_centre.z = cz / 3.0f;
    }
    // CalcBoundingRadius.
    const float toMin = DistanceBetween(m_centre, m_boxMin);
    const float toMax = DistanceBetween(m_centre, m_boxMax);
    m_boundingRadius = toMin > toMax ? toMin : toMax;
    return true;
}

void CPolygon::CalcGeometry() {
    // Grid polygons, by the million when a world opens, in one pass.
    if (CalcGridPolygonGeometry()) return;
    CalcPlane();
    // Without corners the separate methods set the box and centre to default values. The walk
    // below would leave the box inverted and divide by zero.
    if (m_vertexCount == 0) {
        CalcBoundingBox();
        CalcCentre();
        CalcBoundingRadius();
        return;
    }
    // CalcBoundingBox and CalcCentre in one walk over the corners: the same
    // comparisons and the same sum in the same order, so the same values.
    m_boxMin.Set(kLargestFloat, kLargestFloat, kLargestFloat);
    m_boxMax.Set(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    m_centre = CSpaceVertex();
    for (int i = 0; i < m_vertexCount; ++i) {
        const CSpaceVertex* p = GetSpaceVertex(i);
        if (p == nullptr) continue;
        WidenBox(m_boxMin, m_boxMax, *p);
        m_centre += *p;
    }
    m_centre /= static_cast<float>(m_vertexCount);
    // The radius is measured from the centre to the box, so both have to be final by now.
    CalcBoundingRadius();
}

// With fewer than three corners the previous plane stays as it was. A triangle sets normal, point
// and d directly, while larger polygons replace the normal by the normalized sum over their
// triangles.
void CPolygon::CalcPlane() {
    if (m_vertexCount < 3) return;
    CSpaceVertex triangle[3];
    if (m_vertexCount == 3) {
        for (int k = 0; k < 3; ++k) CopySpaceVertexTo(k, &triangle[k]);
        m_plane.SetFromTriangle(triangle);
        return;
    }
    CVector3 sum;
    for (int t = 0; t < GetTriangleNum(); ++t) {
        GetTriangle(t, triangle);
        m_plane.SetFromTriangle(triangle);
        sum += m_plane.normal;
    }
    sum.Normalize();
    m_plane.normal = sum;
}

void CPolygon::CalcBoundingBox() {
    if (m_vertexCount == 0) {
        m_boxMin = CSpaceVertex();
        m_boxMax = CSpaceVertex();
        return;
    }
    m_boxMin.Set(kLargestFloat, kLargestFloat, kLargestFloat);
    m_boxMax.Set(-kLargestFloat, -kLargestFloat, -kLargestFloat);
    for (int i = 0; i < m_vertexCount; ++i) {
        const CSpaceVertex* p = GetSpaceVertex(i);
        if (p != nullptr) WidenBox(m_boxMin, m_boxMax, *p);
    }
}

void CPolygon::CalcCentre() {
    m_centre = CSpaceVertex();
    if (m_vertexCount == 0) return;
    for (int i = 0; i < m_vertexCount; ++i) {
        const CSpaceVertex* p = GetSpaceVertex(i);
        if (p != nullptr) m_centre += *p;
    }
    m_centre /= static_cast<float>(m_vertexCount);
}

// Takes the larger distance from the centre to the box's lowest and highest corner, so box and
// centre must be up to date. For (0,0,0), (3,0,0), (0,3,0) the centre is (1,1,0), the distances
// are about 1.41 and 2.83, and the radius is 2.83.
void CPolygon::CalcBoundingRadius() {
    const float toMin = m_centre.Distance(m_boxMin);
    const float toMax = m_centre.Distance(m_boxMax);
    m_boundingRadius = toMin > toMax ? toMin : toMax;
}

void CPolygon::GetCentre(CVector3* out) const {
    if (out != nullptr) out->Set(m_centre.x, m_centre.y, m_centre.z);
}

void CPolygon::GetCentrePosition(CSpaceVertex* out) const {
    if (out != nullptr) *out = m_centre;
}

// A point exactly on the sphere counts as inside; a null point never does.
bool CPolygon::IsPointInBoundingSphere(const CSpaceVertex* p) const {
    return p != nullptr && m_centre.Distance(*p) <= m_boundingRadius;
}

// The margin is added to the radius: with radius 2.83 and margin 0.5, points up to 3.33 from the
// centre pass. A negative margin shrinks the sphere.
bool CPolygon::IsPointNearBoundingSphere(const CSpaceVertex* p, float margin) const {
    return p != nullptr && m_centre.Distance(*p) <= m_boundingRadius + margin;
}

// ---- Textures ---------------------------------------------------------------

void CPolygon::SetTexture(int layer, CTexture* texture) {
    if (!ValidLayer(layer)) return;
    // Only the pointer is kept, so the texture must outlive its use here. Null clears the pointer
    // but leaves the layer's name and hash, and m_textureCount stays as it was until
    // CalcTextureNum runs.
    m_textures[layer] = texture;
    if (texture != nullptr) SetTextureName(layer, texture->m_name);
}

const char* CPolygon::GetTextureName(int layer) const {
    return ValidLayer(layer) ? m_textureNames[layer] : nullptr;
}

void CPolygon::SetTextureName(int layer, char* name) {
    if (!ValidLayer(layer) || name == nullptr) return;
    // Lower-cases the caller's own buffer, not a copy, so the name must be writable; a string
    // literal must not be passed. Through SetTexture this also changes the texture's m_name.
    ConvertToLower(name);
    // The new copy is made before the old name goes, so that a polygon can be
    // given its own stored name.
    if (ReplaceEngineText(&m_textureNames[layer], name)) {
        // The hash is taken from the stored, lower-cased copy and only when the replacement
        // worked, so it keeps matching the name that is held.
        m_textureNameHashes[layer] = NameHash(m_textureNames[layer]);
    }
}

int CPolygon::GetTextureNameHash(int layer) const { return ValidLayer(layer) ? m_textureNameHashes[layer] : 0; }

// Counts the layers that have a texture pointer and stores the result, which the other setters
// here do not keep up to date.
std::uint8_t CPolygon::CalcTextureNum() {
    std::uint8_t count = 0;
    for (const CTexture* texture : m_textures) {
        if (texture != nullptr) ++count;
    }
    m_textureCount = count;
    return count;
}

// Counts names, not pointers, and stores nothing. It can differ from CalcTextureNum, since a layer
// may have a name without a texture.
std::uint8_t CPolygon::CountTextureNames() const {
    std::uint8_t count = 0;
    for (const char* name : m_textureNames) {
        if (name != nullptr) ++count;
    }
    return count;
}

void CPolygon::FreeTextureVertices() {
    // The pointer may refer to the array inside this object, which must never reach delete[].
    if (m_textureVertices != m_inlineTextureVertices) delete[] m_textureVertices;
    m_textureVertices = nullptr;
    m_textureVertexCount = 0;
}

// Copies the backup's coordinates by value, so nothing here points into the backup when
// SwitchToMode deletes it. A backup without coordinates leaves this polygon with none.
void CPolygon::RestoreTextureVertices(const CPolygon& backup) {
    const int count = backup.m_textureVertices != nullptr ? backup.m_textureVertexCount : 0;
    if (count == 0) {
        FreeTextureVertices();
        return;
    }
    if (m_textureVertices == nullptr || m_textureVertexCount != count) {
        // Room of the backup's size first, so that a failure keeps the
        // coordinates in use rather than none.
        CTextureVertex* fresh = NewTextureVertices(count, false);
        if (fresh == nullptr) {
            LogLine("Error: CPolygon :: SwitchToMode() = NULL");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        // When the old and the new room are both the inline array, there is nothing to free and
        // only the count changes.
        if (fresh != m_textureVertices) FreeTextureVertices();
        m_textureVertices = fresh;
        m_textureVertexCount = static_cast<std::uint16_t>(count);
    }
    std::copy_n(backup.m_textureVertices, count, m_textureVertices);
}

// Small counts use the array inside the object, larger ones the heap. The inline array may still
// hold the coordinates in use, so it is cleared only when zeroInline asks for it. The allocation
// hook is asked for inline room too, so a small request can also fail.
CTextureVertex* CPolygon::NewTextureVertices(int count, bool zeroInline) {
    if (count > kInlineTextureVertices) return new CTextureVertex[count];
    if (!AllocationPassesHook()) return nullptr;
    if (zeroInline) std::fill_n(m_inlineTextureVertices, count, CTextureVertex());
    return m_inlineTextureVertices;
}

bool CPolygon::AllocateMemForTextureVertex(std::uint8_t k, bool setDefaults) {
    // The old coordinates go first and are not kept, even if the allocation then fails;
    // ReAllocateMemForTextureVertex is the one that carries them over.
    FreeTextureVertices();
    const int layers = k <= kLayerCount ? k : kLayerCount;
    // One coordinate per corner and layer: a quad with k = 2 gets 8. A k above kLayerCount is cut
    // down to it.
    const int count = layers * m_vertexCount;
    m_textureVertices = NewTextureVertices(count, setDefaults);
    if (m_textureVertices == nullptr) {
        LogLine("Error: CPolygon :: AllocateMemForTextureVertex() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    m_textureVertexCount = static_cast<std::uint16_t>(count);
    // Only layer 0 gets the default square.
    if (setDefaults) SetDefaultTextureVertices(0);
    return true;
}

bool CPolygon::ReAllocateMemForTextureVertex(std::uint8_t k) {
    const int layers = k <= kLayerCount ? k : kLayerCount;
    const int count = layers * m_vertexCount;
    const bool inPlace = m_textureVertices == m_inlineTextureVertices && count <= kInlineTextureVertices;
    // When old and new room are both the inline array, clearing it here would wipe the coordinates
    // about to be kept, so only the tail is reset further down.
    CTextureVertex* fresh = NewTextureVertices(count, !inPlace);
    if (fresh == nullptr) {
        // A failure here drops the old coordinates as well, unlike RestoreTextureVertices, which
        // keeps them.
        FreeTextureVertices();
        LogLine("Error: CPolygon :: ReAllocateMemForTextureVertex() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    // Keeps the shorter of the two lengths. A quad going from 2 layers to 3 keeps 8 of 12 entries;
    // going from 2 to 1 it keeps 4.
    const int kept = m_textureVertices == nullptr ? 0 : (m_textureVertexCount < count ? m_textureVertexCount : count);
    if (inPlace) {
        std::fill(fresh + kept, fresh + count, CTextureVertex());
    } else {
        for (int i = 0; i < kept; ++i) fresh[i] = m_textureVertices[i];
        FreeTextureVertices();
    }
    m_textureVertices = fresh;
    m_textureVertexCount = static_cast<std::uint16_t>(count);
    return true;
}

bool CPolygon::SetTextureVertex(const CTextureVertex& coord, std::uint8_t layer, std::uint8_t vertex) {
    CTextureVertex* entry = GetTextureVertex(layer, vertex);
    if (entry == nullptr) return false;
    *entry = coord;
    return true;
}

bool CPolygon::SetTextureVertexUV(float u, float v, std::uint8_t layer, std::uint8_t vertex) {
    CTextureVertex coord;
    coord.u = u;
    coord.v = v;
    return SetTextureVertex(coord, layer, vertex);
}

bool CPolygon::SetTextureVertexFrom(const CTextureVertex* coord, std::uint8_t layer, std::uint8_t vertex) {
    return coord != nullptr && SetTextureVertex(*coord, layer, vertex);
}

// The index runs through the whole array across all layers, so it is checked against the total
// count, not the corner count.
CTextureVertex* CPolygon::GetTextureVertexByIndex(std::uint16_t index) const {
    if (m_textureVertices == nullptr || index >= m_textureVertexCount) return nullptr;
    return &m_textureVertices[index];
}

void CPolygon::SetTextureVertexByIndex(const CTextureVertex& coord, std::uint16_t index) {
    CTextureVertex* entry = GetTextureVertexByIndex(index);
    if (entry != nullptr) *entry = coord;
}

// Lays the texture once over the polygon. A quad gets the four corners of the unit square in
// order, a triangle the first three: (0,0), (1,0), (1,1). Other corner counts are left alone.
void CPolygon::SetDefaultTextureVertices(std::uint8_t layer) {
    static const float kSquare[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    if (m_vertexCount != 3 && m_vertexCount != 4) return;
    for (int v = 0; v < m_vertexCount; ++v) {
        SetTextureVertexUV(kSquare[v][0], kSquare[v][1], layer, static_cast<std::uint8_t>(v));
    }
}

void CPolygon::SetShaderLayerBit(int layer) {
    // Only layers 1 to 5 have a bit here, and a code with either of its top two bits set is left
    // unchanged. Layer 3 sets 1 << 3 = 8.
    if (layer < 1 || layer > 5 || m_shaderCode > 0x3fffffffu) return;
    m_shaderCode |= 1u << layer;
}

void CPolygon::ClearShaderLayerBit(int layer) {
    if (layer < 1 || layer > 5 || m_shaderCode > 0x3fffffffu) return;
    m_shaderCode &= ~(1u << layer);
}

int CPolygon::GetShaderCodeClass() const {
    // This bit is tested first, so a code with both bits, 0x600, gives 2 and not 3.
    if ((m_shaderCode & 0x200u) != 0) return 2;
    if ((m_shaderCode & 0x400u) != 0) return 3;
    return 1;
}

// ---- Mode and copies --------------------------------------------------------

void CPolygon::SwitchToMode(int mode, std::uint8_t keep) {
    if (mode == 2) {
        // A second switch must not replace the backup, or the state from before the first edit
        // would be lost.
        if (m_mode == 2) return;
        CPolygon* backup = new CPolygon;
        if (backup == nullptr) {
            LogLine("Error: CPolygon :: SwitchToMode() = NULL");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        // The backup keeps a copy of the coordinates of its own, so that a
        // switch back without keep gives back what an edit wrote into them.
        // Without room for that copy the polygon stays in mode 1.
        CopyStateTo(backup);
        // CopyStateTo copied the bare pointer. It has to be cleared before any path that deletes
        // the backup, whose destructor would otherwise release this polygon's coordinates.
        backup->m_textureVertices = nullptr;
        backup->m_textureVertexCount = 0;
        if (m_textureVertices != nullptr && m_textureVertexCount > 0) {
            CTextureVertex* copy = backup->NewTextureVertices(m_textureVertexCount, false);
            if (copy == nullptr) {
                delete backup;
                LogLine("Error: CPolygon :: SwitchToMode() = NULL");
                LogPlace(__FILE__, __LINE__);
                return;
            }
            std::copy_n(m_textureVertices, m_textureVertexCount, copy);
            backup->m_textureVertices = copy;
            backup->m_textureVertexCount = m_textureVertexCount;
        }
        // The polygon itself is changed only from here on, when nothing can fail any more, so
        // every early return leaves it in its former mode with its grid links.
        delete m_backup;
        m_backup = backup;
        // Without the grid links an edit can no longer reach the shared arrays, and CalcGeometry
        // takes its general path.
        m_gridPositions = nullptr;
        m_gridPositionCopy = nullptr;
        m_vertexIndices = nullptr;
        m_gridNormals = nullptr;
        m_mode = 2;
        return;
    }
    if (mode != 1 || m_mode == 1 || m_backup == nullptr) return;
    // With keep set, the backup is simply dropped: the edited state stays, and the grid links stay
    // null although the mode is 1 again.
    if (keep == 0) {
        // The coordinates come back by value into the polygon's own array
        // (the backup's, which may be its inline room, goes with it).
        CTextureVertex* coords = m_textureVertices;
        // CopyStateTo overwrites pointer and count with the backup's. Without saving them, the
        // polygon's own array would leak and the pointer would dangle once the backup is deleted.
        const std::uint16_t coordCount = m_textureVertexCount;
        m_backup->CopyStateTo(this);
        m_textureVertices = coords;
        m_textureVertexCount = coordCount;
        RestoreTextureVertices(*m_backup);
    }
    delete m_backup;
    m_backup = nullptr;
    m_mode = 1;
}

// Copies state for the mode switch. Own positions, shader code, mode and backup are left out, so a
// switch back does not undo changes to them.
void CPolygon::CopyStateTo(CPolygon* target) {
    if (target == nullptr || target == this) return;
    target->m_textureVertexCount = m_textureVertexCount;
    target->m_boundingRadius = m_boundingRadius;
    target->m_graphicFlags = m_graphicFlags;
    target->m_lightingFlags = m_lightingFlags;
    target->m_shading = m_shading;
    target->m_physicFlags = m_physicFlags;
    target->m_dynamicLightingFlags = m_dynamicLightingFlags;
    target->m_plane = m_plane;
    target->m_boxMin = m_boxMin;
    target->m_boxMax = m_boxMax;
    target->m_centre = m_centre;
    target->m_closed = m_closed;
    target->m_lightCompilerMark = m_lightCompilerMark;
    target->m_editMark = m_editMark;
    target->m_diagonal = m_diagonal;
    target->m_vertexCount = m_vertexCount;
    target->m_polygonID = m_polygonID;
    target->m_selected = m_selected;
    target->m_masked = m_masked;
    target->m_clipMark = m_clipMark;
    target->m_tunnelClipMark = m_tunnelClipMark;
    target->m_gridPositions = m_gridPositions;
    target->m_gridPositionCopy = m_gridPositionCopy;
    target->m_vertexIndices = m_vertexIndices;
    target->m_gridNormals = m_gridNormals;
    target->m_indexOffset = m_indexOffset;
    target->m_textureCount = m_textureCount;
    // Only the pointer is copied, so two polygons now refer to one array. The caller must give one
    // of them its own before either is freed, as SwitchToMode does.
    target->m_textureVertices = m_textureVertices;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        target->m_textures[layer] = m_textures[layer];
        target->SetTextureName(layer, m_textureNames[layer]);
        target->m_impositionModes[layer] = m_impositionModes[layer];
        target->m_layerValues[layer] = m_layerValues[layer];
        target->m_layerBytes[layer] = m_layerBytes[layer];
    }
}

// Makes a copy that shares no owned memory with this polygon. Grid links, polygon ID and the
// selected and masked marks are not copied, so the target keeps its own.
void CPolygon::DuplicatePolygon(CPolygon* target) {
    if (target == nullptr || target == this) return;
    target->m_diagonal = m_diagonal;
    target->m_closed = m_closed;
    target->m_graphicFlags = m_graphicFlags;
    target->m_lightingFlags = m_lightingFlags;
    target->m_shading = m_shading;
    target->m_physicFlags = m_physicFlags;
    target->m_dynamicLightingFlags = m_dynamicLightingFlags;
    target->m_shaderCode = m_shaderCode;
    target->m_boxMin = m_boxMin;
    target->m_boxMax = m_boxMax;
    target->m_centre = m_centre;
    target->m_plane = m_plane;
    target->m_vertexCount = m_vertexCount;
    target->m_editMark = m_editMark;

    // A failure here or at the coordinates below returns early, with the fields copied so far left
    // in the target.
    if (m_ownPositions != nullptr) {
        if (!target->AllocateMemForSpaceVertex(m_vertexCount)) {
            LogLine("Error: CPolygon :: DuplicatePolygon()");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        for (int i = 0; i < m_vertexCount; ++i) target->m_ownPositions[i] = m_ownPositions[i];
    }

    target->m_indexOffset = m_indexOffset;
    target->m_textureCount = m_textureCount;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        target->m_textures[layer] = m_textures[layer];
        target->SetTextureName(layer, m_textureNames[layer]);
        target->m_impositionModes[layer] = m_impositionModes[layer];
        target->m_layerValues[layer] = m_layerValues[layer];
        target->m_layerBytes[layer] = m_layerBytes[layer];
    }

    if (m_vertexCount != 0) {
        // The layer count is recovered from the total: 8 coordinates on a quad make 2 layers. The
        // test above guards the division against zero corners.
        const int layers = m_textureVertexCount / m_vertexCount;
        if (!target->AllocateMemForTextureVertex(static_cast<std::uint8_t>(layers))) {
            LogLine("Error: CPolygon :: DuplicatePolygon()");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        // The target's layers are capped at kLayerCount and the division rounds down, so its array
        // can be shorter than the source; the smaller count keeps the copy inside both.
        const int count = m_textureVertexCount < target->m_textureVertexCount ? m_textureVertexCount
                                                                               : target->m_textureVertexCount;
        for (int i = 0; i < count; ++i) target->m_textureVertices[i] = m_textureVertices[i];
    }
}
