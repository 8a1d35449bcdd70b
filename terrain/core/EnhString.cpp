/*
 * Keeps a piece of text at a place given as fractions of the drawing area, so it moves in
 * proportion when that area changes size. Construction and edits turn pixels into fractions and
 * measure the text; drawing turns the fractions back into pixels and refreshes the bounding
 * rectangle. Measuring and drawing borrow the canvas font and put it back. A separate tokenizer
 * splits a string in place.
 */
#include "terrain/core/EnhString.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/Arith.h"
#include "platform/raster/DisplayFacts.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

// Windows-1252 bytes to UTF-8, as the canvas takes text.
std::string Cp1252ToUtf8(const std::string& bytes) {
    static const char16_t k80to9F[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                         0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and spoil the table index.
        const unsigned char b = static_cast<unsigned char>(ch);
        // Bytes from 0xA0 up equal their code points; only 0x80 to 0x9F need the table. Byte 0x80
        // becomes 0x20AC, written as E2 82 AC.
        const unsigned code = b < 0x80 ? b : (b < 0xA0 ? k80to9F[b - 0x80] : b);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

int ToPixel(double v) {
    if (!std::isfinite(v)) return 0;
    // The clamp keeps the value within int, since converting a larger double is undefined.
    return static_cast<int>(Round(std::clamp(v, -1.0e9, 1.0e9)));
}

double Fraction(int value, int whole) { return whole == 0 ? 0.0 : double(value) / whole; }

}  // namespace

TEnhString::TEnhString(Canvas& canvas, const LogFont& font, TColor colour, const std::string& text, int x, int y,
                       TPoint size)
    : Font(font), Colour(colour), PointSize(font.lfHeight), Text(text) {
    RelX = Fraction(x, size.X);
    RelY = Fraction(y, size.Y);
    Rect = {x, y, x, y};
    Measure(canvas);
}

int TEnhString::PixelHeight() const {
    const std::int64_t dpi = CurrentDisplayFacts().PixelsPerInchY;
    // Points to pixels at 72 points an inch: size 12 at 96 dpi gives 16. The product is 64-bit so
    // it cannot overflow before the clamp.
    return static_cast<int>(std::clamp<std::int64_t>(dpi * PointSize / 72, -100000, 100000));
}

void TEnhString::Measure(Canvas& canvas) {
    const CanvasFont saved = canvas.Font;
    canvas.Font.Log = Font;
    canvas.Font.Log.lfHeight = PixelHeight();
    const TSize extent = canvas.TextExtent(Cp1252ToUtf8(Text));
    canvas.Font = saved;
    Rect.Right = Rect.Left + extent.cx;
    Rect.Bottom = Rect.Top + extent.cy;
}

// Height comes before width here. Empty text leaves Rect as it was.
void TEnhString::Draw(Canvas& canvas, int height, int width) {
    if (Text.empty()) return;
    const CanvasFont savedFont = canvas.Font;
    const BackgroundMode savedMode = canvas.BkMode;
    canvas.Font.Log = Font;
    canvas.Font.Log.lfHeight = PixelHeight();
    canvas.Font.Colour = Colour;
    canvas.BkMode = BackgroundMode::Transparent;
    const std::string text = Cp1252ToUtf8(Text);
    const TSize extent = canvas.TextExtent(text);
    const int left = ToPixel(RelX * width), top = ToPixel(RelY * height);
    Rect = {left, top, left + extent.cx, top + extent.cy};
    canvas.TextOut(left, top, text);
    canvas.Font = savedFont;
    canvas.BkMode = savedMode;
}

// Right and Bottom stay stale until Measure runs, as Change does afterwards.
void TEnhString::SetPosition(TPoint position, TPoint size) {
    RelX = Fraction(position.X, size.X);
    RelY = Fraction(position.Y, size.Y);
    Rect.Left = position.X;
    Rect.Top = position.Y;
}

void TEnhString::Change(Canvas& canvas, const LogFont* font, TColor colour, const std::string* text,
                        const TPoint* position, TPoint size) {
    if (text != nullptr) Text = *text;
    // The all-ones colour means keep the present one.
    if (colour != 0xFFFFFFFFu) Colour = colour;
    if (font != nullptr) {
        Font = *font;
        PointSize = font->lfHeight;
    }
    if (position != nullptr) SetPosition(*position, size);
    Measure(canvas);
}

// Adjacent delimiters give empty tokens: "a,,b" yields "a", "" and "b", and a further null call
// reports the error. All callers share one cursor, so finish one string before starting another.
char* NextToken(char* s, char delim) {
    static char* cursor = nullptr;
    if (s == nullptr) s = cursor;
    if (s == nullptr) {
        Ui().ShowError("E0005 Error parsing string");
        return nullptr;
    }
    char* found = std::strchr(s, delim);
    // With a zero delimiter strchr finds the terminator, and stepping past it would leave the
    // string.
    if (found != nullptr && delim != '\0') {
        *found = '\0';
        cursor = found + 1;
    } else {
        cursor = nullptr;
    }
    return s;
}

}  // namespace suite
