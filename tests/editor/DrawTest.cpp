// The plan as the view draws it: height bands, numbers and squares, the
// background under null points, terrain outlines joined across cells.
#include "platform/base/Arith.h"
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

constexpr TColor kWhite = RGB(255, 255, 255);

TEST_F(EditorTest, HeightsTakeTheirBandsEvenWithNarrowLimits) {
    MakeMap();
    struct Case {
        int min, max, height, band;
    };
    const Case cases[] = {
        {0, 1000, 995, 14},   // 995 div 66 is 15: still the top band
        {0, 1000, 1000, 14},  {0, 1000, 1200, 14}, {0, 1000, 66, 1},  {0, 1000, 65, 0},
        {0, 1000, -5, 0},     {0, 1000, 500, 7},
        {0, 5, 3, 3},         // limits 5 apart: bands one unit wide
        {0, 5, 7, 14},        {100, 105, 104, 4}, {100, 100, 100, 0},
    };
    for (const Case& c : cases) {
        net.MinHeightLimit = c.min;
        net.MaxHeightLimit = c.max;
        At(10, 10).Z = static_cast<std::int16_t>(c.height);
        net.Redraw(true);
        EXPECT_EQ(net.ViewBitmap.Pixel(100, 100), kHeightBandColours[static_cast<std::size_t>(c.band)])
            << c.min << ".." << c.max << ": " << c.height;
    }
}

TEST_F(EditorTest, NullPointsLeaveTheBackgroundAndMarkersCoverIt) {
    MakeMap();
    net.BackgroundBitmap.Resize(7, 7, RGB(10, 200, 30));
    At(5, 5).Z = 200;
    net.Redraw(true);
    EXPECT_EQ(net.ViewBitmap.Pixel(100, 100), RGB(10, 200, 30));  // a null point
    EXPECT_EQ(net.ViewBitmap.Pixel(50, 50), kHeightBandColours[3]);  // 200 div 66
    // Scale 10: markers of Trunc(10) div 3 + 1 = 4 pixels, 2 before the point.
    EXPECT_EQ(net.MarkerLow, 2);
    EXPECT_EQ(net.MarkerHigh, 2);
    EXPECT_EQ(net.ViewBitmap.Pixel(48, 48), kHeightBandColours[3]);
    EXPECT_EQ(net.ViewBitmap.Pixel(51, 51), kHeightBandColours[3]);
    EXPECT_EQ(net.ViewBitmap.Pixel(52, 52), RGB(10, 200, 30));
    net.ShowBackground = false;
    net.Redraw(true);
    EXPECT_EQ(net.ViewBitmap.Pixel(100, 100), kWhite);

    // A partial redraw repaints only round the changed point.
    net.ShowBackground = true;
    net.Redraw(true);
    At(5, 5).Z = kNullHeight;
    At(10, 10).Z = 200;
    net.Redraw(false, {6, 6, 6, 6});
    EXPECT_EQ(net.ViewBitmap.Pixel(50, 50), RGB(10, 200, 30));
    EXPECT_EQ(net.ViewBitmap.Pixel(100, 100), RGB(10, 200, 30));  // outside the area: not drawn
}

// Colours of the pixels of row y from x0 to x1.
std::vector<TColor> Row(const Image24& image, int y, int x0, int x1) {
    std::vector<TColor> row;
    for (int x = x0; x <= x1; ++x) row.push_back(image.Pixel(x, y));
    return row;
}
std::vector<TColor> Column(const Image24& image, int x, int y0, int y1) {
    std::vector<TColor> column;
    for (int y = y0; y <= y1; ++y) column.push_back(image.Pixel(x, y));
    return column;
}
bool AllWhite(const std::vector<TColor>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](TColor c) { return c == kWhite; });
}
bool Has(const std::vector<TColor>& pixels, TColor colour) {
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
}

TEST_F(EditorTest, ARegionOfOneTerrainHasOneOutline) {
    MakeMap();
    const TColor water = net.Header.TerrainColours[1];
    for (int i = 2; i <= 3; ++i)
        for (int j = 2; j <= 3; ++j) Cell(i, j).Terrain = 1;
    net.Redraw(true);
    const Image24& v = net.ViewBitmap;
    // Cells 2 and 3 span pixels 10..30; the inner edges lie round 20.
    EXPECT_TRUE(AllWhite(Row(v, 15, 17, 23))) << "no line between the two cells of a row";
    EXPECT_TRUE(AllWhite(Row(v, 25, 17, 23)));
    EXPECT_TRUE(AllWhite(Column(v, 15, 17, 23))) << "no line between the two cells of a column";
    EXPECT_TRUE(AllWhite(Column(v, 25, 17, 23)));
    // The outer border runs unbroken, one pixel inside the region.
    for (int x = 12; x <= 28; ++x) {
        EXPECT_TRUE(Has(Column(v, x, 10, 12), water)) << "north edge at " << x;
        EXPECT_TRUE(Has(Column(v, x, 28, 30), water)) << "south edge at " << x;
    }
    for (int y = 12; y <= 28; ++y) {
        EXPECT_TRUE(Has(Row(v, y, 10, 12), water)) << "west edge at " << y;
        EXPECT_TRUE(Has(Row(v, y, 28, 30), water)) << "east edge at " << y;
    }
    // Outside the region and in cells of terrain 0 nothing is drawn.
    EXPECT_TRUE(AllWhite(Row(v, 15, 32, 60)));
    EXPECT_TRUE(AllWhite(Row(v, 5, 0, 60)));

    // Two terrains side by side keep a line each.
    Cell(3, 2).Terrain = 2;
    net.Redraw(true);
    EXPECT_TRUE(Has(Row(v, 15, 17, 23), water));
    EXPECT_TRUE(Has(Row(v, 15, 17, 23), net.Header.TerrainColours[2]));
}

TEST_F(EditorTest, NumbersFromScale18AndSquaresBelow) {
    MakeMap();
    const TColor red = kHeightBandColours[7];  // 500 in 0..1000
    // The marker box of point (5, 5) at the given scale: all of it red for a
    // square, some white round the digits for a number, and the number
    // runs on to the right of the box.
    auto draw = [&](int height) {
        net.ViewBitmap.Resize(21 * 20, height);
        net.UpdateScale();
        At(5, 5).Z = 500;
        At(10, 10).Z = 0;
        net.Redraw(true);
    };
    draw(369);  // Scale 18
    ASSERT_DOUBLE_EQ(net.Scale, 18.0);
    int x = 90, y = 90, white = 0;
    for (int py = y - net.MarkerLow; py < y + net.MarkerHigh; ++py)
        for (int px = x - net.MarkerLow; px < x + net.MarkerHigh; ++px) white += net.ViewBitmap.Pixel(px, py) == kWhite;
    EXPECT_GT(white, 0) << "digits on a white box";
    bool inkRight = false;
    for (int px = x + net.MarkerHigh; px < x + 20; ++px)
        for (int py = y - net.MarkerLow; py < y + 8; ++py) inkRight |= net.ViewBitmap.Pixel(px, py) != kWhite;
    EXPECT_TRUE(inkRight) << "the number is wider than a marker";
    // Height 0 is a 2 x 2 square at any scale.
    EXPECT_EQ(net.ViewBitmap.Pixel(179, 179), kHeightBandColours[0]);
    EXPECT_EQ(net.ViewBitmap.Pixel(180, 180), kHeightBandColours[0]);
    EXPECT_EQ(net.ViewBitmap.Pixel(181, 180), kWhite);

    // A shorter number over a longer one leaves no digit behind: the part
    // redrawn equals a full redraw.
    At(5, 5).Z = 1000;
    net.Redraw(true);
    At(5, 5).Z = 5;
    net.Redraw(false, {6, 6, 6, 6});
    const Image24 partial = net.ViewBitmap;
    net.Redraw(true);
    EXPECT_EQ(partial, net.ViewBitmap);

    draw(368);  // just below 18
    ASSERT_LT(net.Scale, 18.0);
    x = suite::Round32(5 * net.Scale);
    y = x;
    for (int py = y - net.MarkerLow; py < y + net.MarkerHigh; ++py)
        for (int px = x - net.MarkerLow; px < x + net.MarkerHigh; ++px)
            EXPECT_EQ(net.ViewBitmap.Pixel(px, py), red) << px << "," << py;
    EXPECT_EQ(net.ViewBitmap.Pixel(x + net.MarkerHigh, y), kWhite);
}

}  // namespace
}  // namespace editortest
