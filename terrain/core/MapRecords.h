#pragma once
// The overlay objects and text labels of a map as the landscape map file
// stores them. The drawing classes of the overlays and labels carry the same
// fields; the map reader and writer move them through these records.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/raster/LogFont.h"

namespace suite {

// The longest label text the file format carries.
constexpr int kMaxLabelText = 80;
// The most overlays, labels or points of one overlay a file can count.
constexpr int kMaxMapFileCount = 32767;

// One overlay drawing object: 0 ellipse, 1 line, 2 pen, 3 spot (another kind
// is drawn as a pen and keeps its number). Bounds and points are in overlay
// units: grid intervals from the map's north-west corner.
struct TOverlayRecord {
    struct Point {
        double X = 0;
        double Y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    std::uint8_t Kind = 0;
    std::array<double, 4> Bounds{};  // left, top, right, bottom
    std::uint32_t Colour = 0;        // 0x00BBGGRR
    std::uint8_t PenWidth = 0;
    std::array<char, 16> Text = BlankText();
    std::vector<Point> Points;

    static std::array<char, 16> BlankText() {
        std::array<char, 16> t;
        t.fill(' ');
        return t;
    }
    friend bool operator==(const TOverlayRecord&, const TOverlayRecord&) = default;
};

// One text label: font, colour, the rectangle it last covered, its position
// as fractions of the drawing's width and height, point size and text.
struct TLabelRecord {
    LogFont Font;
    std::uint32_t Colour = 0;
    std::array<std::int32_t, 4> Rect{};  // left, top, right, bottom
    double RelX = 0;
    double RelY = 0;
    std::int32_t PointSize = 0;
    std::string Text;
    friend bool operator==(const TLabelRecord&, const TLabelRecord&) = default;
};

// Size in the file of an overlay record without points and of a label record
// with an empty text; used to bound counts against what a stream still holds.
constexpr std::int64_t kOverlayRecordMinSize = 1 + 24 + 4 + 1 + 16 + 2;
constexpr std::int64_t kOverlayPointSize = 12;
constexpr std::int64_t kLabelRecordMinSize = 60 + 4 + 16 + 12 + 2 + 2 + 1;

}  // namespace suite
