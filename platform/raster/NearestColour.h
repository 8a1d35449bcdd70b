#pragma once
// Maps a colour to the palette entry nearest to it: the smallest squared
// distance in red, green and blue; of equally near entries the lowest index.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/raster/DibTypes.h"

namespace suite {

class NearestColourMap {
public:
    // An empty palette maps everything to index 0.
    explicit NearestColourMap(std::vector<RgbQuad> palette);

    std::uint8_t Index(std::uint8_t blue, std::uint8_t green, std::uint8_t red);
    const std::vector<RgbQuad>& Palette() const { return palette_; }

private:
    std::uint8_t Search(std::uint8_t blue, std::uint8_t green, std::uint8_t red);
    const std::vector<std::uint8_t>& Candidates(int cell);

    std::vector<RgbQuad> palette_;
    // The colour cube in cells of 8 x 8 x 8: for each cell, made on first
    // use, the entries that can be nearest to some colour in it (ascending).
    std::vector<std::vector<std::uint8_t>> cells_;
    std::vector<bool> cellReady_;
    // Direct-mapped cache of recent answers, keyed by the colour.
    static constexpr std::size_t kCacheSize = 4096;
    std::array<std::uint32_t, kCacheSize> cacheKey_{};
    std::array<std::uint8_t, kCacheSize> cacheValue_{};
};

}  // namespace suite
