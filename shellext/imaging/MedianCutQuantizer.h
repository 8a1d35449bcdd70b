#pragma once
// Two-pass colour reduction: a histogram of every row, a median-cut palette
// (236 colours by default) chosen once between the passes, and an inverse
// colour map filled block by block as colours occur, with optional
// Floyd-Steinberg diffusion. Rows are 24-bit B, G, R.
#include <array>
#include <cstdint>
#include <vector>

namespace suite {

class MedianCutQuantizer {
public:
    MedianCutQuantizer(int requestedColours, bool errorDiffusion, int width, const std::uint8_t* palette = nullptr);

    void AddRow(const std::uint8_t* row);
    // Counts count pixels (a column, for decoders that deliver columns).
    void AddPixels(const std::uint8_t* pixels, int count);
    void BuildPalette();
    // Writes the colours as R, G, B triples; returns their count.
    int GetPalette(std::uint8_t* rgb) const;
    void MapRow(const std::uint8_t* src, std::uint8_t* dst);

    int ColourCount() const { return colours_; }

private:
    struct Box {
        int min[3];
        int max[3];
        std::int64_t volume;
        std::int64_t colourCount;
    };
    // Cells are indexed by red, green, blue (5, 6 and 5 bits).
    std::uint16_t& Cell(int r, int g, int b) { return histogram_[(static_cast<std::size_t>(r) << 11) | (static_cast<std::size_t>(g) << 5) | static_cast<std::size_t>(b)]; }
    void Shrink(Box& box);
    void ComputeColour(const Box& box, int index);
    [[gnu::noinline]] void FillInverseBlock(int r, int g, int b);  // rare: keeps the lookup small

    int requested_;
    int colours_ = 0;
    int width_;
    bool diffusion_;
    bool paletteBuilt_ = false;
    std::array<std::array<std::uint8_t, 256>, 3> palette_{};  // red, green, blue planes
    std::vector<std::uint16_t> histogram_;
    std::vector<std::int16_t> errors_;
    bool rightToLeft_ = false;
};

}  // namespace suite
