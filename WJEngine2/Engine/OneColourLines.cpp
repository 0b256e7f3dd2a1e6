/*
 * Gathers lines so that Flush can draw fewer of them. Add sends rightward and downward lines
 * inside the pane to bit rows and columns through SetRun, holds reversed ones in m_backward until
 * Covered can test them against the finished bits, and lists the rest in m_others, with m_seen
 * dropping repeats. Reset must give the pane's size before any line can be gathered as bits.
 */
#include "WJEngine2/Engine/OneColourLines.h"

#include <algorithm>

namespace engine_lines {

namespace {

// Panes larger than this are not gathered as bits: their lines are drawn
// as they come, once each.
constexpr long long kMostPixels = 16384LL * 16384LL;

}  // namespace

std::size_t OneColourLines::KeyHash::operator()(const std::array<int, 4>& k) const noexcept {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    // The multiplication between values makes their order count, so a line and its reverse
    // normally hash apart.
    for (int v : k) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull + (h >> 29);
    return static_cast<std::size_t>(h);
}

void OneColourLines::Reset(int width, int height) {
    // A pane of 0 by 0 fails the inside test in Add for every line, so all of them go to m_others.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMostPixels) width = height = 0;
    m_width = width;
    m_height = height;
    // Rounds up to whole words: 65 pixels take 2.
    m_rowWords = (width + 63) / 64;
    m_columnWords = (height + 63) / 64;
    m_rows.assign(static_cast<std::size_t>(m_rowWords) * height, 0);
    m_columns.assign(static_cast<std::size_t>(m_columnWords) * width, 0);
    m_gathered = false;
    m_backward.clear();
    m_others.clear();
    m_seen.clear();
}

// Both ends are included, and from must not exceed to. For 60 to 66, head sets bits 60 to 63 of
// word 0 and tail sets bits 0 to 2 of word 1.
void OneColourLines::SetRun(std::uint64_t* words, int from, int to) {
    const int first = from >> 6;
    const int last = to >> 6;
    const std::uint64_t head = ~std::uint64_t{0} << (from & 63);
    const std::uint64_t tail = ~std::uint64_t{0} >> (63 - (to & 63));
    if (first == last) {
        words[first] |= head & tail;
        return;
    }
    words[first] |= head;
    for (int w = first + 1; w < last; ++w) words[w] = ~std::uint64_t{0};
    words[last] |= tail;
}

bool OneColourLines::AllSet(const std::uint64_t* words, int from, int to) {
    const int first = from >> 6;
    const int last = to >> 6;
    const std::uint64_t head = ~std::uint64_t{0} << (from & 63);
    const std::uint64_t tail = ~std::uint64_t{0} >> (63 - (to & 63));
    if (first == last) return (words[first] & head & tail) == (head & tail);
    if ((words[first] & head) != head || (words[last] & tail) != tail) return false;
    for (int w = first + 1; w < last; ++w)
        if (words[w] != ~std::uint64_t{0}) return false;
    return true;
}

// Takes a horizontal or vertical line inside the pane. A row is tested against m_rows alone, so
// pixels lit only by vertical lines do not count, which costs at most an extra draw.
bool OneColourLines::Covered(const std::array<int, 4>& l) const {
    if (l[1] == l[3])
        return AllSet(&m_rows[static_cast<std::size_t>(l[1]) * m_rowWords], std::min(l[0], l[2]), std::max(l[0], l[2]));
    return AllSet(&m_columns[static_cast<std::size_t>(l[0]) * m_columnWords], std::min(l[1], l[3]),
                  std::max(l[1], l[3]));
}

void OneColourLines::Add(int x1, int y1, int x2, int y2) {
    const bool inside = x1 >= 0 && x1 < m_width && x2 >= 0 && x2 < m_width && y1 >= 0 && y1 < m_height && y2 >= 0 &&
                        y2 < m_height;
    if (inside && y1 == y2) {
        if (x2 < x1) {
            // Kept for Flush, because lines added later may still cover it.
            m_backward.push_back({x1, y1, x2, y2});
        } else {
            SetRun(&m_rows[static_cast<std::size_t>(y1) * m_rowWords], x1, x2);
            m_gathered = true;
        }
    } else if (inside && x1 == x2) {
        if (y2 < y1) {
            m_backward.push_back({x1, y1, x2, y2});
        } else {
            SetRun(&m_columns[static_cast<std::size_t>(x1) * m_columnWords], y1, y2);
            m_gathered = true;
        }
    } else if (m_seen.insert({x1, y1, x2, y2}).second) {
        m_others.push_back({x1, y1, x2, y2});
    }
}

}  // namespace engine_lines
