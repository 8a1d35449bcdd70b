#pragma once
// Text labels of a map, and the token splitter of the terrain programs.
//
// A label keeps its position as fractions of the drawing's width and height,
// so it lands in the same relative place on views of any size. Its font is
// kept with the point size in the height field; while the label is measured
// or drawn the height becomes pixels: pixels per logical inch (the display's)
// times the point size div 72, taken as the font's cell height.
#include <cstdint>
#include <string>

#include "platform/raster/Canvas.h"
#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/LogFont.h"

namespace suite {

class TEnhString {
public:
    // An empty label: all fields zero, no text (the map reader fills it).
    TEnhString() = default;
    // A label with a copy of Font, Colour and Text whose top-left corner is
    // at (X, Y) of a drawing of Size; measured on Canvas.
    TEnhString(Canvas& canvas, const LogFont& font, TColor colour, const std::string& text, int x, int y,
               TPoint size);
    virtual ~TEnhString() = default;

    // Draws the label for a drawing of Width x Height pixels and records the
    // rectangle it covers; nothing when the label has no text.
    virtual void Draw(Canvas& canvas, int height, int width);
    // Replaces what is given: Text and Font when not null, Colour unless it
    // is -1 (0xFFFFFFFF), the position when Position is not null; then
    // measures the label again.
    virtual void Change(Canvas& canvas, const LogFont* font, TColor colour, const std::string* text,
                        const TPoint* position, TPoint size);

    // The font's height in pixels for the current display.
    int PixelHeight() const;

    LogFont Font{};     // height field: the point size
    TColor Colour = 0;  // text colour
    TRect Rect;         // pixels, as last measured or drawn
    double RelX = 0;
    double RelY = 0;
    std::int32_t PointSize = 0;
    std::string Text;   // the file's bytes (Windows-1252)

private:
    void Measure(Canvas& canvas);
    void SetPosition(TPoint position, TPoint size);
};

// Splits a zero-terminated text at Delim, overwriting the delimiter with a
// zero byte. Called with a text it starts on that text; called with null it
// goes on after the last delimiter found. When nothing is left the error
// "E0005 Error parsing string" is shown and the result is null. One cursor
// serves every caller (the user-interface thread only).
char* NextToken(char* s, char delim);

}  // namespace suite
