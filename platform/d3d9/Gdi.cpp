/*
 * Paints single-byte text into 32-bit bitmaps held in memory, with fontconfig finding a font file
 * and FreeType rasterising it. CreateFontA does the costly work once: it opens the file, sets the
 * size and fixes the cell's ascent and descent. SelectObject then lends the font and a bitmap to a
 * context, from which ExtTextOutA measures the text, fills the background and blends glyph after
 * glyph. Measuring and painting both go through LoadGlyph, which overwrites the face's single
 * glyph slot, so a loaded glyph must be used before the next load.
 */
#include "platform/d3d9/Gdi.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gdi {

// The kind tag lets a handle be checked before it is cast down to Font or Bitmap. The virtual
// destructor lets DeleteObject release the FreeType face or the pixels through the base pointer.
struct Object {
    enum class Kind { Font, Bitmap } kind;
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
};

namespace {

constexpr int kDpi = 96;

// Faces are opened from this library and belong to it, so it has to outlive every Font.
FT_Library g_library = nullptr;
bool g_fontconfigReady = false;

// Starts each library on first use. A failed start is not remembered as done, so the next call
// tries again.
bool FontSystem() {
    if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        return false;
    }
    if (!g_fontconfigReady) g_fontconfigReady = FcInit() == FcTrue;
    return g_fontconfigReady;
}

// Owns its face, which CreateFontA sizes once. Ascent and descent are whole pixels, both counted
// as positive distances from the baseline.
struct Font : Object {
    Font() : Object(Kind::Font) {}
    ~Font() override {
        if (face != nullptr) FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    // Set when the matched file lacks the requested style, so LoadGlyph has to imitate it on the
    // outline.
    bool emboldenGlyphs = false;
    bool slantGlyphs = false;
    int ascent = 0;
    int descent = 0;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    int width = 0;
    int height = 0;
    bool topDown = true;
    // Zeroed as the system gives fresh pages (calloc): a font's atlas bitmap
    // is mostly black, and the pages its glyphs never touch cost nothing.
    std::unique_ptr<std::uint32_t, void (*)(void*)> pixels{nullptr, std::free};
};

// Latin-1 bytes equal their Unicode numbers, so 233 passes through unchanged. Control bytes and
// 127 to 159 become 0xFFFF, a Unicode noncharacter, for which the lookup should find no glyph and
// give index 0, the missing-character glyph.
std::uint32_t CodePoint(unsigned char c) { return c >= 32 && c <= 126 ? c : c >= 160 ? c : 0xFFFF; }

// Loads a character's glyph, hinted, rendered when asked; false when even the
// missing-character glyph cannot be had.
bool LoadGlyph(const Font& font, unsigned char c, bool render) {
    FT_UInt index = FT_Get_Char_Index(font.face, CodePoint(c));
    if (FT_Load_Glyph(font.face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return false;
    FT_GlyphSlot slot = font.face->glyph;
    // The outline has to be changed before rendering, or the bitmap would show the plain shape. It
    // is changed when only measuring too, because emboldening also widens the advance.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (font.slantGlyphs) FT_GlyphSlot_Oblique(slot);
        if (font.emboldenGlyphs) FT_GlyphSlot_Embolden(slot);
    }
    if (render && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    return true;
}

int Advance(const Font& font, unsigned char c) {
    if (!LoadGlyph(font, c, false)) return 0;
    // FreeType advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 610 gives
    // 642 >> 6 = 10, while 600 gives 9. ExtTextOutA must round the same way, or the painted text
    // would drift from its measured width.
    return static_cast<int>((font.face->glyph->advance.x + 32) >> 6);
}

}  // namespace

// Font and bitmap are borrowed: deleting the context leaves them alive, and whoever created them
// still has to delete them.
struct DeviceContext {
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;
    COLORREF textColour = 0;
    COLORREF backColour = 0x00FFFFFF;
    int backMode = OPAQUE;
    std::uint32_t align = 0;
    int mapMode = MM_TEXT;
};

// Working in double keeps a * b from overflowing an int. Halves round away from zero: 5 * 1 / 2
// gives 3 and -5 * 1 / 2 gives -3.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    double v = static_cast<double>(a) * b / c;
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

HDC CreateCompatibleDC(HDC) {
    if (!FontSystem()) return nullptr;
    return new DeviceContext();
}

bool DeleteDC(HDC dc) {
    delete dc;
    return dc != nullptr;
}

int SetMapMode(HDC dc, int mode) {
    if (dc == nullptr) return 0;
    int old = dc->mapMode;
    dc->mapMode = mode;
    return old;
}

int GetDeviceCaps(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? kDpi : 0; }

namespace {

// The Liberation family that stands in for a Windows face: the same metrics
// on every machine, whatever fontconfig's aliases would pick there.
const char* StandInFamily(const char* faceName) {
    struct Mapping {
        const char* face;
        const char* family;
    };
    static const Mapping kMappings[] = {
        {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},      {"Courier", "Liberation Mono"},
        {"Liberation Serif", "Liberation Serif"}, {"Liberation Mono", "Liberation Mono"},
    };
    // The whole name has to match, ignoring case: "courier new" finds the mono family, but
    // "Courier New Bold" falls through to the sans one, as does a null name.
    if (faceName != nullptr)
        for (const Mapping& m : kMappings)
            if (strcasecmp(faceName, m.face) == 0) return m.family;
    return "Liberation Sans";  // Arial, Helvetica, MS Sans Serif, Tahoma, Verdana and any other face
}

// A font may carry several family names, so each is compared until the index runs out. This is how
// CreateFontA notices a substitute, since fontconfig returns its nearest font even when the
// requested family is absent.
bool HasFamily(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name != nullptr && strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}

// Says once per family that it is missing and what is drawn instead.
void ReportMissingFamily(const char* family, const std::string& path) {
    static std::set<std::string> reported;
    if (reported.insert(family).second)
        std::fprintf(stderr, "gdi: font family \"%s\" is not installed; using %s\n", family, path.c_str());
}

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, std::uint32_t italic, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const char* faceName) {
    if (!FontSystem()) return nullptr;
    bool bold = weight >= 600;
    const char* family = StandInFamily(faceName);
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions to be applied to a pattern before FcFontMatch is
    // called on it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return nullptr;
    FcChar8* file = nullptr;
    int faceIndex = 0;
    int matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    std::string path;
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed.
    // The family check below has to come before the destruction for the same reason.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) path = reinterpret_cast<char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
    bool ofFamily = HasFamily(match, family);
    FcPatternDestroy(match);
    if (path.empty()) return nullptr;
    if (!ofFamily) ReportMissingFamily(family, path);

    Font* font = new Font();
    // Deleting the Font also closes a face that opened but turned out not to be scalable.
    if (FT_New_Face(g_library, path.c_str(), faceIndex, &font->face) != 0 || !FT_IS_SCALABLE(font->face)) {
        delete font;
        return nullptr;
    }
    // Styles are imitated only where the file does not supply them: a bold request answered by a
    // regular file is thickened, and an italic request answered by an oblique file is not slanted
    // again.
    font->emboldenGlyphs = bold && matchedWeight < FC_WEIGHT_DEMIBOLD;
    font->slantGlyphs = italic && matchedSlant == FC_SLANT_ROMAN;

    // Windows metrics of the font where it has them, else its own.
    FT_Face face = font->face;
    double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // These are font units. FreeType's descender is negative below the baseline while usWinDescent
    // is positive, hence the sign change.
    double winAscent = face->ascender, winDescent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 != nullptr && os2->usWinAscent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) winAscent = unitsPerEm;
    double em;
    if (height < 0)
        em = -static_cast<double>(height);
    else if (height > 0)
        em = height * unitsPerEm / (winAscent + winDescent);
    else
        em = 12.0 * kDpi / 72.0;
    // Keeps the size above zero and bounds the glyph bitmaps: a height of -5000 is drawn at 1024
    // pixels.
    em = std::clamp(em, 1.0, 1024.0);
    // At 72 dots an inch a point is a pixel: the em is em pixels, fractions kept.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) {
        delete font;
        return nullptr;
    }
    // With 2048 units per em, a Windows ascent of 1854 and a descent of 434, a height of 20 gives
    // an em of 20 * 2048 / 2288, about 17.9. The ascent is then 16.2, rounded to 16, and the
    // descent 3.8, rounded to 4, which add up to the requested cell of 20.
    font->ascent = static_cast<int>(std::lround(winAscent * em / unitsPerEm));
    font->descent = static_cast<int>(std::lround(winDescent * em / unitsPerEm));
    return font;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, std::uint32_t, void** bits, void*, std::uint32_t) {
    // Cleared before the checks, so a refused call leaves the caller with null and not an old
    // pointer.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The lower bound on the height also means that negating it below cannot overflow.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 16384 ||
        h.biHeight > 16384 || h.biHeight < -16384)
        return nullptr;
    Bitmap* bitmap = new Bitmap();
    bitmap->width = h.biWidth;
    bitmap->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bitmap->topDown = h.biHeight < 0;
    bitmap->pixels.reset(static_cast<std::uint32_t*>(
        std::calloc(static_cast<std::size_t>(bitmap->width) * bitmap->height, sizeof(std::uint32_t))));
    if (bitmap->pixels == nullptr) {
        delete bitmap;
        return nullptr;
    }
    // The bitmap keeps ownership: the caller's pointer lasts until DeleteObject and must not be
    // freed separately.
    if (bits != nullptr) *bits = bitmap->pixels.get();
    return bitmap;
}

// The object's kind decides which slot is replaced. A null object changes nothing, so passing back
// the null returned by a first selection does not unselect anything.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) return nullptr;
    if (object->kind == Object::Kind::Font) {
        Font* old = dc->font;
        dc->font = static_cast<Font*>(object);
        return old;
    }
    Bitmap* old = dc->bitmap;
    dc->bitmap = static_cast<Bitmap*>(object);
    return old;
}

// The name belongs to the face and lasts only as long as the font.
const char* GetFontFamilyName(HFONT font) {
    if (font == nullptr || font->kind != Object::Kind::Font) return nullptr;
    return static_cast<Font*>(font)->face->family_name;
}

const char* GetFontStyleName(HFONT font) {
    if (font == nullptr || font->kind != Object::Kind::Font) return nullptr;
    return static_cast<Font*>(font)->face->style_name;
}

bool DeleteObject(HGDIOBJ object) {
    delete object;
    return object != nullptr;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (dc == nullptr) return 0xFFFFFFFF;
    COLORREF old = dc->textColour;
    // Clearing the top byte also keeps a stored colour from ever equalling the 0xFFFFFFFF returned
    // for a null context.
    dc->textColour = colour & 0x00FFFFFF;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (dc == nullptr) return 0xFFFFFFFF;
    COLORREF old = dc->backColour;
    dc->backColour = colour & 0x00FFFFFF;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    if (dc == nullptr) return 0;
    int old = dc->backMode;
    dc->backMode = mode;
    return old;
}

std::uint32_t SetTextAlign(HDC dc, std::uint32_t align) {
    if (dc == nullptr) return 0xFFFFFFFF;
    std::uint32_t old = dc->align;
    dc->align = align;
    return old;
}

// Adds up advances that are already rounded to whole pixels, one character at a time. An empty
// text, which may be null, has width 0 but the full cell height.
bool GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    if (dc == nullptr || dc->font == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return false;
    int width = 0;
    for (int i = 0; i < count; ++i) width += Advance(*dc->font, static_cast<unsigned char>(text[i]));
    size->cx = width;
    size->cy = dc->font->ascent + dc->font->descent;
    return true;
}

namespace {

// Pixel (x, y) of the picture, y from the top.
std::uint32_t* PixelAt(Bitmap& b, int x, int y) {
    // In a bottom-up bitmap of height 10, y = 0 is stored in row 9.
    int row = b.topDown ? y : b.height - 1 - y;
    return &b.pixels.get()[static_cast<std::size_t>(row) * b.width + x];
}

// A DIB pixel (blue, green, red in the low three bytes) from a COLORREF.
std::uint32_t Dib(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// Right and bottom are exclusive. Clipping comes first, so a rectangle outside the bitmap or
// turned inside out paints nothing.
void Fill(Bitmap& b, int left, int top, int right, int bottom, COLORREF colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, b.width);
    bottom = std::min(bottom, b.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) *PixelAt(b, x, y) = Dib(colour);
}

}  // namespace

bool ExtTextOutA(HDC dc, int x, int y, std::uint32_t options, const RECT* rect, const char* text, std::uint32_t count,
                 const int*) {
    if (dc == nullptr || dc->font == nullptr || dc->bitmap == nullptr || (text == nullptr && count > 0)) return false;
    Bitmap& b = *dc->bitmap;
    Font& font = *dc->font;
    if ((options & ETO_OPAQUE) && rect != nullptr) Fill(b, rect->left, rect->top, rect->right, rect->bottom, dc->backColour);
    // The cap also keeps the cast to int below from going negative, which would make the
    // measurement fail.
    if (count > 0x10000) count = 0x10000;
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(count), &extent);
    // The background has to be down before the glyphs, because blending reads the pixels already
    // there.
    if (dc->backMode == OPAQUE) Fill(b, x, y, x + extent.cx, y + extent.cy, dc->backColour);

    int baseline = y + font.ascent;
    int pen = x;
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A glyph that fails to load does not move the pen, just as Advance counts it as 0 when
        // measuring.
        if (!LoadGlyph(font, c, true)) continue;
        FT_GlyphSlot slot = font.face->glyph;
        const FT_Bitmap& g = slot->bitmap;
        int left = pen + slot->bitmap_left;
        // FreeType counts bitmap_top upwards from the baseline, while rows count downwards: y = 10
        // and an ascent of 16 put the baseline at 26, so a bitmap_top of 12 starts at row 14.
        int top = baseline - slot->bitmap_top;
        // A space has no pixels to blend, but the pen still advances past it.
        if (g.pixel_mode == FT_PIXEL_MODE_GRAY && g.buffer != nullptr) {
            for (unsigned row = 0; row < g.rows; ++row) {
                int py = top + static_cast<int>(row);
                if (py < 0 || py >= b.height) continue;
                // Pitch is the signed distance in bytes between rows and may differ from the
                // width, so the row is made signed before multiplying.
                const unsigned char* src = g.buffer + static_cast<long>(row) * g.pitch;
                for (unsigned col = 0; col < g.width; ++col) {
                    int px = left + static_cast<int>(col);
                    if (px < 0 || px >= b.width) continue;
                    unsigned coverage = src[col];
                    if (coverage == 0) continue;
                    std::uint32_t* p = PixelAt(b, px, py);
                    std::uint32_t under = *p, over = Dib(dc->textColour), out = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        unsigned u = under >> shift & 0xFF, o = over >> shift & 0xFF;
                        // Adding 127 rounds to the nearest: 200 under a text value of 0 at
                        // coverage 100 gives (31000 + 127) / 255 = 122. Coverage 255 gives exactly
                        // the text colour.
                        unsigned v = (u * (255 - coverage) + o * coverage + 127) / 255;
                        out |= v << shift;
                    }
                    *p = out;
                }
            }
        }
        pen += static_cast<int>((slot->advance.x + 32) >> 6);
    }
    return true;
}

}  // namespace gdi
