#pragma once
// Where a canvas gets its fonts from. Measuring and drawing text needs a font
// system, which the drawing code itself does not carry: the window-system
// library installs its engine when it is linked into a program (programs and
// libraries that draw text link it), so the command-line map tools, which
// draw no text, start without loading any toolkit.
#include <string_view>

#include "platform/raster/Geometry.h"

namespace suite {

class Canvas;
struct LogFont;

class TextEngine {
public:
    virtual ~TextEngine() = default;
    // Makes the font system usable (EnsureFontSystem).
    virtual void Prepare() = 0;
    // Width and height (ascent + descent) of the text in the font.
    virtual TSize Extent(const LogFont& font, std::string_view text) = 0;
    // Draws the text as Canvas::TextOut describes, into the canvas's image.
    virtual void Draw(Canvas& canvas, int x, int y, std::string_view text) = 0;
};

// Installs the engine every canvas uses (null: none). The caller keeps it.
void SetTextEngine(TextEngine* engine);

}  // namespace suite
