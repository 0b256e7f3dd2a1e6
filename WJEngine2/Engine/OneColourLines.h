// Screen lines of one colour drawn one after another with nothing else
// between them, opaque, without depth, one pixel wide and with their last
// pixel: what shows is the union of the pixels they light, whatever their
// order and however often each is drawn. A large world's orthographic view
// sends hundreds of thousands of such lines a frame (every polygon edge,
// each shared one twice, and in the front and side views whole rows of the
// ground on the same pixels); this set takes them and gives back far fewer
// lines that light exactly the same pixels:
// - a horizontal line (or a single pixel) inside the pane drawn rightwards
//   lights the pixels from its first to its last on its row, a vertical one
//   drawn downwards those on its column; those pixels are gathered as bits,
//   and each run of bits on a row or column is drawn as one such line;
// - a horizontal or vertical line drawn the other way lights no pixel
//   outside its ends either, but whether it lights the one it starts from
//   depends on its length: one whose pixels the lines gathered all light is
//   left out, any other is drawn as it came;
// - any other line (slanted, or with an end outside the pane) is drawn as it
//   came, once: a second line with the same ends in the same direction lights
//   the same pixels again.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine_lines {

class OneColourLines {
public:
    // Starts an empty set for a pane of width x height pixels.
    void Reset(int width, int height);
    void Add(int x1, int y1, int x2, int y2);
    bool Empty() const { return !m_gathered && m_backward.empty() && m_others.empty(); }
    // Calls draw(x1, y1, x2, y2) for lines lighting the pixels of the lines
    // added, then empties the set.
    template <class Draw>
    void Flush(Draw&& draw);

private:
    struct KeyHash {
        std::size_t operator()(const std::array<int, 4>& k) const noexcept;
    };
    static void SetRun(std::uint64_t* words, int from, int to);
    static bool AllSet(const std::uint64_t* words, int from, int to);
    // Whether the gathered pixels hold all of the line's, from end to end.
    bool Covered(const std::array<int, 4>& line) const;
    // Calls run(first, last) for each run of set bits in the words.
    template <class Run>
    static void ForEachRun(const std::uint64_t* words, int count, Run&& run);

    int m_width = 0;
    int m_height = 0;
    int m_rowWords = 0;     // words a row of the pane takes
    int m_columnWords = 0;  // words a column takes
    bool m_gathered = false;
    std::vector<std::uint64_t> m_rows;     // pixels of the horizontal lines, row by row
    std::vector<std::uint64_t> m_columns;  // pixels of the vertical lines, column by column
    std::vector<std::array<int, 4>> m_backward;  // leftwards and upwards lines inside the pane
    std::vector<std::array<int, 4>> m_others;
    std::unordered_set<std::array<int, 4>, KeyHash> m_seen;
};

template <class Run>
void OneColourLines::ForEachRun(const std::uint64_t* words, int count, Run&& run) {
    int at = 0;
    const int bits = count * 64;
    while (at < bits) {
        int w = at >> 6;
        std::uint64_t m = words[w] & (~std::uint64_t{0} << (at & 63));
        while (m == 0) {
            if (++w == count) return;
            m = words[w];
        }
        const int first = w * 64 + __builtin_ctzll(m);
        w = first >> 6;
        m = ~words[w] & (~std::uint64_t{0} << (first & 63));
        int end = bits;
        while (m == 0) {
            if (++w == count) break;
            m = ~words[w];
        }
        if (m != 0) end = w * 64 + __builtin_ctzll(m);
        run(first, end - 1);
        at = end;
    }
}

template <class Draw>
void OneColourLines::Flush(Draw&& draw) {
    for (const std::array<int, 4>& l : m_backward) {
        if ((!m_gathered || !Covered(l)) && m_seen.insert(l).second) draw(l[0], l[1], l[2], l[3]);
    }
    m_backward.clear();
    if (m_gathered) {
        for (int y = 0; y < m_height; ++y) {
            std::uint64_t* row = &m_rows[static_cast<std::size_t>(y) * m_rowWords];
            ForEachRun(row, m_rowWords, [&](int first, int last) { draw(first, y, last, y); });
        }
        for (int x = 0; x < m_width; ++x) {
            std::uint64_t* column = &m_columns[static_cast<std::size_t>(x) * m_columnWords];
            ForEachRun(column, m_columnWords, [&](int first, int last) { draw(x, first, x, last); });
        }
        std::fill(m_rows.begin(), m_rows.end(), 0);
        std::fill(m_columns.begin(), m_columns.end(), 0);
        m_gathered = false;
    }
    for (const std::array<int, 4>& l : m_others) draw(l[0], l[1], l[2], l[3]);
    m_others.clear();
    m_seen.clear();
}

}  // namespace engine_lines
