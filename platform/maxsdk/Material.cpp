/*
 * Sub-materials and maps are looked up through virtual calls: the base material answers none, and
 * the derived ones return null for a bad index and ignore writes to one.
 */
#include "platform/maxsdk/Material.h"

#include <cstddef>

Texmap::~Texmap() = default;

BitmapTex::~BitmapTex() = default;

Mtl::~Mtl() = default;

int Mtl::NumSubMtls() { return 0; }

Mtl* Mtl::GetSubMtl(int) { return nullptr; }

Texmap* Mtl::GetSubTexmap(int) { return nullptr; }

Texmap* StdMat::GetSubTexmap(int i) { return i >= 0 && i < kMapSlots ? m_maps[i] : nullptr; }

void StdMat::SetSubTexmap(int i, Texmap* map) {
    if (i >= 0 && i < kMapSlots) m_maps[i] = map;
}

int MultiMtl::NumSubMtls() { return static_cast<int>(m_subs.size()); }

Mtl* MultiMtl::GetSubMtl(int i) {
    return i >= 0 && static_cast<std::size_t>(i) < m_subs.size() ? m_subs[static_cast<std::size_t>(i)] : nullptr;
}

// A count of zero or less empties the list; shrinking from 5 to 3 drops slots 3 and 4 without
// deleting their materials.
void MultiMtl::SetNumSubMtls(int count) { m_subs.resize(count > 0 ? static_cast<std::size_t>(count) : 0, nullptr); }

void MultiMtl::SetSubMtl(int i, Mtl* sub) {
    if (i >= 0 && static_cast<std::size_t>(i) < m_subs.size()) m_subs[static_cast<std::size_t>(i)] = sub;
}
