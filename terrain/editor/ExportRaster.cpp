// Picture exports: an 8-bit grey BMP, a 16-bit PGM, and the UK OS NTF
// Panorama tile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/base/Arith.h"
#include "terrain/editor/ExportWriters.h"

namespace suite {

namespace {

void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string WriteGreyBmp(const TExportGrid& g) {
    // No data is black (0); heights spread over 1..255 from the lowest to
    // the highest.
    const std::uint32_t stride = (static_cast<std::uint32_t>(g.Columns()) + 3) / 4 * 4;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(g.Rows());
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::string out;
    out += "BM";
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(g.Columns()));
    Put32(out, static_cast<std::uint32_t>(g.Rows()));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    for (unsigned i = 0; i < 256; ++i) {
        out += static_cast<char>(i);
        out += static_cast<char>(i);
        out += static_cast<char>(i);
        out += '\0';
    }
    const int range = g.MaxStored() - g.MinStored();
    for (int r = g.Rows() - 1; r >= 0; --r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const std::int16_t z = g.Stored(c, r);
            int grey = 0;
            if (z != kNullHeight) grey = range == 0 ? 255 : 1 + static_cast<int>(Round(254.0 * (z - g.MinStored()) / range));
            out += static_cast<char>(grey);
        }
        out.append(stride - static_cast<std::uint32_t>(g.Columns()), '\0');
    }
    return out;
}

std::string WritePgm16(const TExportGrid& g) {
    // No data is 0; a height is its rise above the lowest plus one.
    const int top = std::min(g.MaxStored() - g.MinStored() + 1, 65535);
    std::string out = "P5\n" + std::to_string(g.Columns()) + " " + std::to_string(g.Rows()) + "\n" +
                      std::to_string(std::max(top, 1)) + "\n";
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const std::int16_t z = g.Stored(c, r);
            const int sample = z == kNullHeight ? 0 : std::min(z - g.MinStored() + 1, 65535);
            out += static_cast<char>((sample >> 8) & 0xFF);
            out += static_cast<char>(sample & 0xFF);
        }
    }
    return out;
}

std::string WriteNtfPanorama(const TExportGrid& g) {
    // One 401 x 401 tile in whole metres: columns west to east, each from
    // the south edge up, 19 heights of four characters to a record. Points
    // the map lacks, and no data, are written as 0.
    constexpr int kSide = kNtfTileSide;
    constexpr const char* kEol = "\r\n";
    const double toMetres = g.Units() == 0 ? 0.3048 : g.Units() == 2 ? 0.1 : 1.0;
    std::string out;
    out += std::string("01HARROWFEN TOLVAN EXPORT") + kEol;
    out += std::string("51DTM TILE 401 x 401 AT 50 METRES") + kEol;
    for (int i = 0; i < kSide; ++i) {
        char header[32];
        std::snprintf(header, sizeof header, "56%04d", i + 1);
        out += std::string(header) + kEol;
        int e = 0;
        for (int record = 0; record < 22; ++record) {
            std::string line = "57";
            const int count = record < 21 ? 19 : 2;
            for (int k = 0; k < count; ++k, ++e) {
                const int r = g.Rows() - 1 - e;
                const std::int16_t z = r >= 0 && i < g.Columns() ? g.Stored(i, r) : kNullHeight;
                const long metres = z == kNullHeight ? 0 : std::clamp<long>(Round(z * toMetres), -999, 9999);
                char field[8];
                std::snprintf(field, sizeof field, "%4ld", metres);
                line += field;
            }
            out += line + kEol;
        }
        out += std::string("58") + kEol;
    }
    out += std::string("99END OF TILE") + kEol;
    return out;
}

}  // namespace suite
