#pragma once
// Maps a colour to the palette entry nearest to it: the smallest squared
// distance in red, green and blue; of equally near entries the lowest index.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/DibTypes.h"

namespace suite {

class NearestColourMap {
public:
    // An empty palette maps everything to index 0.
    explicit NearestColourMap(std::vector<RgbQuad> palette);

    std::uint8_t Index(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        const std::size_t cell = (static_cast<std::size_t>(blue >> 3) << 10) |
                                 (static_cast<std::size_t>(green >> 3) << 5) | static_cast<std::size_t>(red >> 3);
        const unsigned slot = ((blue & 7u) << 6) | ((green & 7u) << 3) | (red & 7u);
        const CellAnswers* answers = answers_[cell].get();
        if (answers != nullptr && ((answers->known[slot >> 6] >> (slot & 63)) & 1) != 0) return answers->index[slot];
        return Answer(cell, slot, blue, green, red);
    }
    const std::vector<RgbQuad>& Palette() const { return palette_; }

private:
    std::uint8_t Search(std::uint8_t blue, std::uint8_t green, std::uint8_t red);
    const std::vector<std::uint8_t>& Candidates(int cell);
    // Searches a colour not answered before and keeps the answer.
    std::uint8_t Answer(std::size_t cell, unsigned slot, std::uint8_t blue, std::uint8_t green, std::uint8_t red);

    // The answers found so far for the 512 colours of a cell.
    struct CellAnswers {
        std::array<std::uint64_t, 8> known{};
        std::array<std::uint8_t, 512> index{};
    };

    std::vector<RgbQuad> palette_;
    // The colour cube in cells of 8 x 8 x 8: for each cell, made on first
    // use, the entries that can be nearest to some colour in it (ascending).
    std::vector<std::vector<std::uint8_t>> cells_;
    std::vector<bool> cellReady_;
    // Every answer given, by cell, kept for the map's life: the frames of a
    // build share their palette and mostly their colours, so after the
    // first frames a colour costs two lookups. A cell's block is made when
    // the first colour in it is asked for (a picture of smooth shades asks
    // for a few thousand cells, 576 bytes each; one of noise for at most
    // all 32768).
    std::vector<std::unique_ptr<CellAnswers>> answers_;
};

}  // namespace suite
