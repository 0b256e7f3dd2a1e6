// Fonts through FreeType and fontconfig: the faces the driver asks for, GDI's
// height rules, extents that add up, and glyphs painted the right way up.
#include "platform/d3d9/Gdi.h"

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

struct Context {
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    ~Context() { gdi::DeleteDC(dc); }
};

gdi::HFONT Font(const char* face, int points, bool bold = false, bool italic = false) {
    Context c;
    int height = -gdi::MulDiv(points, gdi::GetDeviceCaps(c.dc, gdi::LOGPIXELSY), 72);
    return gdi::CreateFontA(height, 0, 0, 0, bold ? gdi::FW_BOLD : gdi::FW_NORMAL, italic, 0, 0, gdi::DEFAULT_CHARSET,
                            gdi::OUT_DEFAULT_PRECIS, gdi::CLIP_DEFAULT_PRECIS, gdi::ANTIALIASED_QUALITY,
                            gdi::VARIABLE_PITCH, face);
}

gdi::SIZE Extent(gdi::HDC dc, const char* text) {
    gdi::SIZE size{};
    EXPECT_TRUE(gdi::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
    return size;
}

TEST(Gdi, MulDivRoundsLikeWindows) {
    EXPECT_EQ(gdi::MulDiv(10, 96, 72), 13);   // 13.33
    EXPECT_EQ(gdi::MulDiv(9, 96, 72), 12);
    EXPECT_EQ(gdi::MulDiv(-5, 3, 2), -8);     // -7.5 rounds away from zero
    EXPECT_EQ(gdi::MulDiv(1, 1, 0), -1);
}

// Every face resolves to its Liberation stand-in, the same file on every
// machine, whatever other fonts are installed (fonts-liberation 1.07 is
// pinned by scripts/deps.sh; the cells below are its Windows metrics at a
// 13-pixel em).
TEST(Gdi, FacesOfTheDriverResolveToTheirLiberationFamily) {
    struct Case {
        const char* face;
        bool bold, italic;
        const char* family;
        const char* style;
        int cell;
    };
    const Case cases[] = {
        {"Arial", false, false, "Liberation Sans", "Regular", 15},
        {"Helvetica", false, false, "Liberation Sans", "Regular", 15},
        {"MS Sans Serif", false, false, "Liberation Sans", "Regular", 15},
        {"Microsoft Sans Serif", false, false, "Liberation Sans", "Regular", 15},
        {"Tahoma", false, false, "Liberation Sans", "Regular", 15},
        {"Verdana", false, false, "Liberation Sans", "Regular", 15},
        {"No Such Face", false, false, "Liberation Sans", "Regular", 15},
        {"", false, false, "Liberation Sans", "Regular", 15},
        {"arial", true, false, "Liberation Sans", "Bold", 15},
        {"Arial", true, true, "Liberation Sans", "Bold Italic", 15},
        {"Times New Roman", false, false, "Liberation Serif", "Regular", 15},
        {"Times", false, true, "Liberation Serif", "Italic", 15},
        {"Courier New", false, false, "Liberation Mono", "Regular", 15},
        {"Courier", true, false, "Liberation Mono", "Bold", 15},
        {"Liberation Serif", false, false, "Liberation Serif", "Regular", 15},
        {"liberation mono", false, false, "Liberation Mono", "Regular", 15},
    };
    Context c;
    ASSERT_NE(c.dc, nullptr);
    EXPECT_EQ(gdi::GetDeviceCaps(c.dc, gdi::LOGPIXELSY), 96);
    for (const Case& k : cases) {
        gdi::HFONT font = Font(k.face, 10, k.bold, k.italic);
        ASSERT_NE(font, nullptr) << k.face;
        EXPECT_STREQ(gdi::GetFontFamilyName(font), k.family) << k.face;
        EXPECT_STREQ(gdi::GetFontStyleName(font), k.style) << k.face;
        gdi::SelectObject(c.dc, font);
        gdi::SIZE x = Extent(c.dc, "x");
        // A 13-pixel em: the cell (ascent + descent) is a little taller.
        EXPECT_EQ(x.cy, k.cell) << k.face;
        EXPECT_GT(x.cx, 3) << k.face;
        // Extents add up character by character; a space has width.
        gdi::SIZE ab = Extent(c.dc, "AB"), a = Extent(c.dc, "A"), b = Extent(c.dc, "B");
        EXPECT_EQ(ab.cx, a.cx + b.cx) << k.face;
        EXPECT_GT(Extent(c.dc, " ").cx, 0) << k.face;
        EXPECT_EQ(Extent(c.dc, "").cx, 0) << k.face;
        gdi::SelectObject(c.dc, nullptr);
        gdi::DeleteDC(c.dc);
        c.dc = gdi::CreateCompatibleDC(nullptr);
        gdi::DeleteObject(font);
    }
}

// The sans faces are one font whatever the machine's aliases say, the serif
// and mono faces others; a Liberation family named as a face is itself.
TEST(Gdi, WindowsFacesMapToTheSameFontsOnEveryMachine) {
    Context c;
    ASSERT_NE(c.dc, nullptr);
    const char* sample = "The quick brown fox jumps over 13 lazy dogs";
    auto measure = [&](const char* face) {
        gdi::HFONT font = Font(face, 18);
        EXPECT_NE(font, nullptr) << face;
        gdi::SelectObject(c.dc, font);
        gdi::SIZE size = Extent(c.dc, sample);
        gdi::SelectObject(c.dc, nullptr);
        gdi::DeleteObject(font);
        return std::pair{size.cx, size.cy};
    };
    const auto arial = measure("Arial");
    EXPECT_EQ(measure("Helvetica"), arial);
    EXPECT_EQ(measure("helvetica"), arial);
    EXPECT_EQ(measure("Liberation Sans"), arial);
    EXPECT_EQ(measure("Times New Roman"), measure("Liberation Serif"));
    EXPECT_EQ(measure("Times"), measure("Times New Roman"));
    EXPECT_NE(measure("Times New Roman"), arial);
    EXPECT_EQ(measure("Courier"), measure("Courier New"));
    EXPECT_EQ(measure("Courier New"), measure("Liberation Mono"));
    EXPECT_NE(measure("Courier New"), arial);
}

// Without the Liberation fonts (a font configuration that knows only the
// DejaVu folder, which scripts/deps.sh installs), a face is drawn with
// fontconfig's best match and one line says which family is missing. Run in
// a child process: the font configuration is the process's.
TEST(GdiDeathTest, AMissingFamilyIsReportedOnceAndTheBestMatchDrawn) {
    TempDir dir;
    ASSERT_TRUE(dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                        "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                        "  <cachedir>" + dir.File("cache") + "</cachedir>\n</fontconfig>\n"));
    const std::string config = dir.File("fonts.conf");
    const std::string log = dir.File("stderr.txt");
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            Context c;
            if (c.dc == nullptr || !FcInitReinitialize()) std::_Exit(2);
            // What the layer writes goes to a file while the fonts are made.
            std::fflush(stderr);
            const int saved = dup(2);
            const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(file, 2);
            gdi::HFONT first = Font("Arial", 10);
            gdi::HFONT second = Font("Helvetica", 12);
            std::fflush(stderr);
            dup2(saved, 2);
            close(file);
            const std::string written = TempDir::Read(log);
            std::fprintf(stderr, "%s", written.c_str());
            const bool drawn = first != nullptr && second != nullptr &&
                               std::string(gdi::GetFontFamilyName(first)).rfind("DejaVu", 0) == 0;
            const bool once = written.rfind("gdi: font family \"Liberation Sans\" is not installed; using ", 0) == 0 &&
                              written.find("DejaVu") != std::string::npos &&
                              std::count(written.begin(), written.end(), '\n') == 1;
            std::_Exit(drawn && once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Liberation Sans\" is not installed");
}

TEST(Gdi, HeightSignAndWeightFollowGdi) {
    Context c;
    // A positive height is the cell height.
    gdi::HFONT cell = gdi::CreateFontA(20, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    ASSERT_NE(cell, nullptr);
    gdi::SelectObject(c.dc, cell);
    EXPECT_NEAR(Extent(c.dc, "x").cy, 20, 1);
    // A negative one is the em: a 20-pixel em has a taller cell.
    gdi::HFONT em = gdi::CreateFontA(-20, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    gdi::SelectObject(c.dc, em);
    EXPECT_GT(Extent(c.dc, "x").cy, 21);
    int regular = Extent(c.dc, "Wide words").cx;
    gdi::HFONT bold = gdi::CreateFontA(-20, 0, 0, 0, gdi::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    gdi::SelectObject(c.dc, bold);
    EXPECT_GT(Extent(c.dc, "Wide words").cx, regular);
    gdi::SelectObject(c.dc, cell);
    gdi::DeleteObject(em);
    gdi::DeleteObject(bold);
    gdi::DeleteDC(c.dc);
    c.dc = nullptr;
    gdi::DeleteObject(cell);
}

// A new DIB is black whatever the memory held before: one of the size of a
// freed one painted white, small and of megabytes (a font atlas).
TEST(Gdi, ANewDibIsBlackAlsoWhereAPaintedOneWas) {
    for (int side : {16, 256, 2048}) {
        SCOPED_TRACE(side);
        gdi::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = side;
        info.bmiHeader.biHeight = -side;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = gdi::BI_RGB;
        const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
        void* bits = nullptr;
        gdi::HBITMAP painted = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(painted != nullptr && bits != nullptr);
        std::fill_n(static_cast<std::uint32_t*>(bits), count, 0x00FFFFFFu);
        EXPECT_TRUE(gdi::DeleteObject(painted));
        gdi::HBITMAP fresh = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(fresh != nullptr && bits != nullptr);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        EXPECT_EQ(std::count(pixels, pixels + count, 0u), static_cast<std::ptrdiff_t>(count));
        EXPECT_TRUE(gdi::DeleteObject(fresh));
    }
}

TEST(Gdi, PaintsGlyphsIntoATopDownDibWhiteOnBlack) {
    Context c;
    gdi::HFONT font = Font("Arial", 24);
    ASSERT_NE(font, nullptr);
    const int w = 64, h = 48;
    gdi::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = gdi::BI_RGB;
    void* bits = nullptr;
    gdi::HBITMAP bitmap = gdi::CreateDIBSection(c.dc, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    gdi::SelectObject(c.dc, bitmap);
    gdi::SelectObject(c.dc, font);
    gdi::SetTextColor(c.dc, gdi::RGB(255, 255, 255));
    gdi::SetBkColor(c.dc, 0);
    gdi::SetTextAlign(c.dc, gdi::TA_TOP | gdi::TA_LEFT);
    gdi::SIZE t = Extent(c.dc, "T");
    ASSERT_TRUE(gdi::ExtTextOutA(c.dc, 10, 5, gdi::ETO_OPAQUE, nullptr, "T", 1, nullptr));
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    auto lit = [&](int x, int y) { return (pixels[y * w + x] & 0xFF) > 128; };
    // Grey levels: blue, green and red equal; nothing outside the cell.
    int firstRow = -1, lastRow = -1, barWidth = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = pixels[y * w + x];
            EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
            EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
            EXPECT_EQ(p >> 24, 0u);
            if (p != 0) {
                EXPECT_TRUE(x >= 10 && x < 10 + t.cx + 2 && y >= 5 && y < 5 + t.cy) << x << "," << y;
                if (firstRow < 0) firstRow = y;
                lastRow = y;
            }
        }
    ASSERT_GE(firstRow, 0);
    // The bar of the T is at the top: its widest lit row is the first ones.
    for (int x = 0; x < w; ++x) barWidth += lit(x, firstRow + 1);
    int stemWidth = 0;
    for (int x = 0; x < w; ++x) stemWidth += lit(x, lastRow - 1);
    EXPECT_GT(barWidth, 2 * stemWidth);
    // Cap height of a 32-pixel em: the glyph starts a few rows below the top of the cell.
    EXPECT_GT(firstRow, 5);
    EXPECT_LT(lastRow, 5 + t.cy);

    gdi::DeleteDC(c.dc);
    c.dc = nullptr;
    gdi::DeleteObject(bitmap);
    gdi::DeleteObject(font);
}

}  // namespace
