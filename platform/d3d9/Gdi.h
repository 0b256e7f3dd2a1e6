// The few GDI calls the driver's font atlas makes, on FreeType with fonts
// found through fontconfig. A memory device context, a font chosen by face
// name and height, text extents, and anti-aliased text painted into a 32-bit
// DIB section, with GDI's names and meanings:
// - Heights: a negative height asks for a character (em) height of -height
//   pixels, a positive one for a cell height (ascent + descent) of height
//   pixels, 0 for a 12-point font. The screen has 96 pixels per logical inch.
// - A cell is the font's ascent plus descent high (from the font's Windows
//   metrics where it has them) and the sum of the characters' hinted advance
//   widths wide; no kerning, as GetTextExtentPoint32 has none.
// - Text is painted with its cell's top-left corner at (x, y) (TA_TOP |
//   TA_LEFT), the background colour filling the cell first (OPAQUE
//   background mode), glyph coverage blending background to text colour.
//   The fourth byte of each painted pixel becomes 0, as GDI leaves it.
// - Characters are single bytes; 32 to 126 are ASCII, bytes from 160 up are
//   Latin-1, others draw the font's missing-character glyph.
// - Faces: every face is drawn with a Liberation family, never with what
//   fontconfig's aliases pick on the machine: "Times New Roman" and "Times"
//   with Liberation Serif, "Courier New" and "Courier" with Liberation Mono,
//   any other face (Arial, Helvetica, MS Sans Serif, Tahoma, Verdana, ...)
//   with Liberation Sans; a Liberation family named as a face is itself; bold and italic with the family's own styles. When
//   the family is not installed, one line on stderr says so and fontconfig's
//   best match is drawn instead.
// Everything runs on one thread, as GDI use in the driver does.
#pragma once

#include <cstdint>

namespace gdi {

struct Object;
struct DeviceContext;
using HGDIOBJ = Object*;
using HFONT = Object*;
using HBITMAP = Object*;
using HDC = DeviceContext*;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

struct SIZE {
    std::int32_t cx;
    std::int32_t cy;
};

struct RECT {
    std::int32_t left, top, right, bottom;
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;  // negative: top-down rows
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    std::uint32_t bmiColors[1];
};

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int MM_TEXT = 1;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr std::uint32_t DEFAULT_CHARSET = 1;
constexpr std::uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr std::uint32_t CLIP_DEFAULT_PRECIS = 0;
constexpr std::uint32_t ANTIALIASED_QUALITY = 4;
constexpr std::uint32_t VARIABLE_PITCH = 2;
constexpr std::uint32_t TA_LEFT = 0;
constexpr std::uint32_t TA_TOP = 0;
constexpr std::uint32_t ETO_OPAQUE = 2;
constexpr std::uint32_t DIB_RGB_COLORS = 0;
constexpr std::uint32_t BI_RGB = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}

// (a * b) / c rounded to the nearest; -1 when c is 0.
int MulDiv(int a, int b, int c);

// A memory device context (the argument is ignored: every context is
// compatible with the screen). Null when no font system can be had.
HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
int SetMapMode(HDC dc, int mode);
// LOGPIXELSX and LOGPIXELSY: 96; 0 for anything else.
int GetDeviceCaps(HDC dc, int index);

// Null when the font system cannot be had or no font file can be opened.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, std::uint32_t italic,
                  std::uint32_t underline, std::uint32_t strikeOut, std::uint32_t charSet, std::uint32_t outPrecision,
                  std::uint32_t clipPrecision, std::uint32_t quality, std::uint32_t pitchAndFamily, const char* faceName);
// A 32-bit uncompressed DIB section; *bits receives its pixels (zeroed),
// rows top first when biHeight is negative. Null for other kinds of bitmap.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, std::uint32_t usage, void** bits, void* section,
                         std::uint32_t offset);
// The family and style names of the font file a font was made from (not GDI:
// for checking which file a face resolved to); null for anything but a font.
const char* GetFontFamilyName(HFONT font);
const char* GetFontStyleName(HFONT font);
// Selects a font or a bitmap into the context; returns the one of that kind
// it replaces (null at first).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// False for a null object. An object still selected must not be deleted.
bool DeleteObject(HGDIOBJ object);

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
std::uint32_t SetTextAlign(HDC dc, std::uint32_t align);

// Extent of the text in the selected font; false without a font.
bool GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
// Paints the text into the selected bitmap, clipped to it; with ETO_OPAQUE
// and a rectangle, the rectangle is filled with the background colour first.
// dx (advances of their own) is not supported and ignored. False without a
// font or bitmap.
bool ExtTextOutA(HDC dc, int x, int y, std::uint32_t options, const RECT* rect, const char* text, std::uint32_t count,
                 const int* dx);

}  // namespace gdi
