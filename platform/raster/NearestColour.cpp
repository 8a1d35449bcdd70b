#include "platform/raster/NearestColour.h"

#include <limits>

namespace suite {

NearestColourMap::NearestColourMap(std::vector<RgbQuad> palette) : palette_(std::move(palette)) {
    if (palette_.size() > 256) palette_.resize(256);
    // Keys hold the colour with bit 24 set, so a zeroed slot never matches.
    cacheKey_.fill(0);
}

std::uint8_t NearestColourMap::Search(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const int db = palette_[i].rgbBlue - blue;
        const int dg = palette_[i].rgbGreen - green;
        const int dr = palette_[i].rgbRed - red;
        const int d = db * db + dg * dg + dr * dr;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::uint8_t NearestColourMap::Index(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    const std::uint32_t colour = (static_cast<std::uint32_t>(blue) << 16) | (static_cast<std::uint32_t>(green) << 8) | red;
    const std::uint32_t key = colour | 0x1000000u;
    const std::size_t slot = ((colour * 2654435761u) >> 20) & (kCacheSize - 1);
    if (cacheKey_[slot] == key) return cacheValue_[slot];
    const std::uint8_t index = Search(blue, green, red);
    cacheKey_[slot] = key;
    cacheValue_[slot] = index;
    return index;
}

}  // namespace suite
