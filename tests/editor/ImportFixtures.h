#pragma once
// Small import files made from each format's published layout: a Panorama
// NTF tile, a USGS DEM, a 24-bit BMP and a Vistapro DEM. The failure tests
// cut and spoil them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/vistapro/VistaproDem.h"

namespace suite::importtest {

inline int PanoramaHeight(int column, int row) { return (column * 7 + row * 3) % 900 - 20; }

inline std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A Panorama DTM of 401 x 401 heights as NTF lines: a volume header,
// database header (product OS_LANDRANGER_DTM), section header and grid
// header, then per column a grid record of one 80-character line, one
// continuation of 5 characters and 22 continuations of heights in 4-character
// fields, 19 to a line. Each line ends with its continuation mark and "%".
inline std::string MakePanorama() {
    std::string text;
    auto line = [&](const std::string& body, bool more) { text += body + (more ? "1%" : "0%") + "\n"; };
    line("01SYNTHETIC" + std::string(45, ' ') + "3" + std::string(10, ' '), false);
    line("02OS_LANDRANGER_DTM" + std::string(103, ' ').substr(0, 76), false);
    line("07NT00      11    82      1000    42      1000    200000    600000    220000  ", true);
    line("00  620000" + std::string(40, ' '), false);
    line("50GRID01     401 401        200000    600000", false);
    for (int c = 0; c < 401; ++c) {
        std::string head = "51" + Padded(std::to_string(c + 1), 6);
        head.resize(55, ' ');
        head += Padded("1.0", 10) + Padded("0.0", 10) + std::string(8, ' ');
        line(head.substr(0, 78), true);
        line("00" + head.substr(78), true);
        std::string heights;
        for (int r = 0; r < 401; ++r) heights += Padded(std::to_string(PanoramaHeight(c, r)), 4);
        for (std::size_t at = 0; at < heights.size(); at += 76) line("00" + heights.substr(at, 76), at + 76 < heights.size());
    }
    line("99END", false);
    return text;
}

// A USGS DEM of size x size metres heights without line ends, as GDAL
// writes one: record A of 1024 characters (elevation unit at 535-540,
// number of profiles at 859-864), then one 1024-character record B per
// profile: row, column, number of elevations and 1 (four I6 fields), five
// D24.15 fields, then the elevations as I6.
inline std::string MakeUsgsDem(int size) {
    std::string dem(1024, ' ');
    dem.replace(534, 6, Padded("2", 6));
    dem.replace(858, 6, Padded(std::to_string(size), 6));
    for (int i = 1; i <= size; ++i) {
        std::string profile = Padded("1", 6) + Padded(std::to_string(i), 6) + Padded(std::to_string(size), 6) + Padded("1", 6);
        for (int k = 0; k < 5; ++k) profile += Padded("0.000000000000000D+00", 24);
        for (int j = 0; j < size; ++j) profile += Padded(std::to_string(100 + 10 * i + j), 6);
        profile.resize((profile.size() + 1023) / 1024 * 1024, ' ');
        dem += profile;
    }
    return dem;
}

// A USGS DEM in metres holding the given profiles (each listed south to
// north), laid out as record B is: the first 1024 characters of a profile
// hold its header and 146 elevations, each further 1024 characters 170. Every
// elevation is an I6 field, so a value that fills its six characters runs
// into the one before it ("   -12-32767").
inline std::string MakeUsgsDemOf(const std::vector<std::vector<int>>& profiles) {
    std::string dem(1024, ' ');
    dem.replace(534, 6, Padded("2", 6));
    dem.replace(858, 6, Padded(std::to_string(profiles.size()), 6));
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const std::vector<int>& column = profiles[i];
        std::string profile = Padded("1", 6) + Padded(std::to_string(i + 1), 6) +
                              Padded(std::to_string(column.size()), 6) + Padded("1", 6);
        for (int k = 0; k < 5; ++k) profile += Padded("0.000000000000000D+00", 24);
        std::size_t inBlock = 146;
        for (int z : column) {
            if (inBlock == 0) {
                profile.resize((profile.size() + 1023) / 1024 * 1024, ' ');
                inBlock = 170;
            }
            profile += Padded(std::to_string(z), 6);
            --inBlock;
        }
        profile.resize((profile.size() + 1023) / 1024 * 1024, ' ');
        dem += profile;
    }
    return dem;
}

// A bottom-up 24-bit BMP of width x height grey pixels.
inline std::string MakeBmp24(int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * height);
    std::string bmp;
    auto u16 = [&](std::uint32_t v) { bmp += static_cast<char>(v & 0xFF), bmp += static_cast<char>((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    bmp += "BM";
    u32(54 + imageSize), u32(0), u32(54);
    u32(40), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(height)), u16(1), u16(24);
    u32(0), u32(imageSize), u32(2835), u32(2835), u32(0), u32(0);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<char>(x * 10 + y);
        bmp += row;
    }
    return bmp;
}

// A run-length encoded BMP (bits 8 or 4) of width x height pixels whose
// data is one end-of-bitmap code: a few bytes that stand for the whole
// picture, all in colour 0.
inline std::string MakeRleBmp(int width, int height, int bits) {
    const std::uint32_t colours = 1u << bits;
    const std::uint32_t dataAt = 54 + 4 * colours;
    std::string bmp;
    auto u16 = [&](std::uint32_t v) { bmp += static_cast<char>(v & 0xFF), bmp += static_cast<char>((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    bmp += "BM";
    u32(dataAt + 2), u32(0), u32(dataAt);
    u32(40), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(height)), u16(1),
        u16(static_cast<std::uint32_t>(bits));
    u32(bits == 8 ? 1 : 2), u32(2), u32(2835), u32(2835), u32(colours), u32(0);
    for (std::uint32_t i = 0; i < colours; ++i) u32(i * 0x010101u * (255 / (colours - 1)));
    bmp += std::string("\x00\x01", 2);
    return bmp;
}

// A Vistapro DEM of 258 x 258 heights.
inline std::string MakeVistaproDem() {
    std::vector<std::int16_t> heights(static_cast<std::size_t>(kVistaproSize) * kVistaproSize);
    for (std::size_t k = 0; k < heights.size(); ++k) heights[k] = static_cast<std::int16_t>(k % 700);
    const std::vector<std::uint8_t> bytes = EncodeVistaproDem(heights, kVistaproSize, kVistaproSize);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace suite::importtest
