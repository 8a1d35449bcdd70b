// Text on a canvas, through the installed text engine.
#include <stdexcept>

#include "platform/raster/Canvas.h"
#include "platform/raster/TextEngine.h"

namespace suite {

namespace {

TextEngine* installed = nullptr;

TextEngine& Engine() {
    // A program that draws text without linking a font system is built
    // wrongly; saying so beats drawing labels that are silently missing.
    if (installed == nullptr) throw std::logic_error("no text engine: the program draws text without a font system");
    return *installed;
}

}  // namespace

void SetTextEngine(TextEngine* engine) { installed = engine; }

void EnsureFontSystem() { Engine().Prepare(); }

TSize Canvas::TextExtent(std::string_view text) const { return Engine().Extent(Font.Log, text); }

void Canvas::TextOut(int x, int y, std::string_view text) {
    if (image_->Empty() || text.empty()) return;
    Engine().Draw(*this, x, y, text);
}

}  // namespace suite
