#pragma once
// One-pass colour reduction to a fixed colour cube (240 colours: 5 blue x 8
// green x 6 red levels) by nearest level, 8 x 8 ordered dither or
// Floyd-Steinberg error diffusion, and an ordered dither of 24-bit rows to
// 5-5-5 pixels. Rows of 24 bits are B, G, R bytes; with a source palette the
// rows are 8-bit indices into it.
#include <array>
#include <cstdint>
#include <vector>

namespace suite {

enum CubeMode : int {
    kCubeNearest = 0,
    kCubeOrdered = 1,
    kCubeDiffusion = 2,
    kCubeOrdered555 = 3,
};

class ColorCubeQuantizer {
public:
    // sourcePalette: 256 R, G, B triples, or null for 24-bit rows.
    ColorCubeQuantizer(int requestedColours, int mode, int width, const std::uint8_t* sourcePalette);

    // Maps one row. Modes 0 to 2 write one cube index per pixel for the
    // whole width; mode 3 writes 16-bit 5-5-5 pixels (little-endian bytes)
    // for pixels first..last (last -1: to the end of the row).
    void MapRow(const std::uint8_t* src, std::uint8_t* dst, int first = 0, int last = -1);
    // Writes the cube colours as R, G, B triples; returns their count.
    int GetPalette(std::uint8_t* rgb) const;

    int ColourCount() const { return colours_; }
    int Levels(int component) const { return levels_[static_cast<std::size_t>(component)]; }

    // The three 8 x 8 dither matrices (values 0..63), one per component.
    static int DitherMatrix(int component, int row, int column);

private:
    void ChooseCubeSize(int requested);
    void BuildCube();
    void BuildOrderedTable();
    void Build555Table();
    int ColourIndex(int component, int v) const { return colourIndex_[static_cast<std::size_t>(component)][static_cast<std::size_t>(v + 255)]; }
    const std::uint8_t* ToBgr(const std::uint8_t* src);
    void MapNearest(const std::uint8_t* bgr, std::uint8_t* dst);
    void MapOrdered(const std::uint8_t* bgr, std::uint8_t* dst);
    void MapDiffusion(const std::uint8_t* bgr, std::uint8_t* dst);
    void Map555(const std::uint8_t* bgr, std::uint8_t* dst, int first, int last);

    int mode_;
    int width_;
    int colours_ = 0;
    std::array<int, 3> levels_{};
    std::array<std::array<std::uint8_t, 256>, 3> colourMap_{};
    std::array<std::array<int, 766>, 3> colourIndex_{};  // values -255..510
    bool hasSourcePalette_ = false;
    std::array<std::uint8_t, 768> sourcePalette_{};
    std::vector<std::uint8_t> bgrRow_;
    std::vector<std::uint8_t> ditherTable_;  // [row][column][component][value]
    std::vector<std::int16_t> errors_;       // (width + 2) x 3
    int rowPhase_ = 0;
    bool rightToLeft_ = false;
};

}  // namespace suite
