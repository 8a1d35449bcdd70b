// Labels land where their fractions of the drawing put them, in a font of
// dpi x points / 72 pixels.
#include <gtest/gtest.h>

#include "platform/raster/DisplayFacts.h"
#include "terrain/core/EnhString.h"

namespace suite {
namespace {

// The height is in points, not pixels: a label turns it into pixels while it measures or draws and
// then puts the points back.
LogFont TwelvePoint() {
    LogFont f;
    f.lfHeight = 12;
    f.lfWeight = FW_NORMAL;
    f.SetFaceName("DejaVu Sans");
    return f;
}

// The box of the non-white pixels, or an empty rectangle.
TRect Ink(const Image24& image) {
    // Starts inside out, so the first inked pixel sets all four sides. Right stays -1 when nothing
    // is inked, which is how the tests recognise an empty image.
    TRect box{1 << 30, 1 << 30, -1, -1};
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != 0xFFFFFF) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // Right and Bottom lie one past the ink: a single pixel at (3, 5) gives {3, 5, 4,
                // 6}.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

TEST(EnhString, TwelvePointsAt96DpiIsSixteenPixels) {
    // Fixes the display facts for this scope, so the results do not depend on the machine: 12 x 96
    // / 72 = 16.
    DisplayFactsOverride facts(DisplayFacts{});
    TEnhString label;
    label.PointSize = 12;
    EXPECT_EQ(label.PixelHeight(), 16);
    DisplayFacts large;
    large.PixelsPerInchY = 120;
    // Now 12 x 120 / 72 = 20 with the same label and point size, so PixelHeight has to follow the
    // facts in force at the call.
    DisplayFactsOverride big(large);
    EXPECT_EQ(label.PixelHeight(), 20);
    label.PointSize = 7;  // 840 / 72 = 11.67, cut to 11
    EXPECT_EQ(label.PixelHeight(), 11);
}

TEST(EnhString, CreateMeasuresAndKeepsFractions) {
    DisplayFactsOverride facts(DisplayFacts{});
    Image24 image(640, 480);
    Canvas canvas(image);
    TEnhString label(canvas, TwelvePoint(), RGB(200, 0, 0), "Ben Nevis", 320, 120, {640, 480});
    EXPECT_DOUBLE_EQ(label.RelX, 0.5);
    EXPECT_DOUBLE_EQ(label.RelY, 0.25);
    EXPECT_EQ(label.PointSize, 12);
    EXPECT_EQ(label.Font.lfHeight, 12);  // points again after measuring
    EXPECT_EQ(label.Rect.Left, 320);
    EXPECT_EQ(label.Rect.Top, 120);
    // Text width depends on the font's glyphs, so this asks just for more than 40 pixels.
    EXPECT_GT(label.Rect.Right, 360);
    EXPECT_NEAR(label.Rect.Bottom - label.Rect.Top, 16, 1);  // the cell height
    EXPECT_EQ(Ink(image).Right, -1);                          // measuring draws nothing
    // A drawing of no size gives fractions of 0, not a division by zero.
    TEnhString zero(canvas, TwelvePoint(), 0, "x", 10, 10, {0, 0});
    EXPECT_EQ(zero.RelX, 0.0);
}

TEST(EnhString, DrawLandsAtTheRelativePosition) {
    DisplayFactsOverride facts(DisplayFacts{});
    struct Case {
        int width, height;
        int left, top;
    } cases[] = {{640, 480, 320, 120}, {1000, 300, 500, 75}, {101, 41, 50, 10}};  // 50.5 and 10.25 round to even
    for (const Case& c : cases) {
        Image24 image(c.width, c.height);
        Canvas canvas(image);
        // Set so that the check after Draw can see the caller's mode come back.
        canvas.BkMode = BackgroundMode::Opaque;
        TEnhString label;
        label.Font = TwelvePoint();
        label.PointSize = 12;
        label.RelX = 0.5;
        label.RelY = 0.25;
        label.Colour = RGB(0, 0, 255);
        label.Text = "Loch";
        // Height comes before width. Swapped, the 640 x 480 case would land at (240, 160) instead
        // of (320, 120).
        label.Draw(canvas, c.height, c.width);
        EXPECT_EQ(label.Rect.Left, c.left);
        EXPECT_EQ(label.Rect.Top, c.top);
        const TRect ink = Ink(image);
        EXPECT_GE(ink.Left, c.left);
        // Two pixels of slack for the blank space a glyph may have at its left.
        EXPECT_LE(ink.Left, c.left + 2);
        EXPECT_GE(ink.Top, c.top);
        // On the 101 pixel wide image the text may run past the edge, where the ink is clipped.
        EXPECT_LE(ink.Right, std::min(label.Rect.Right + 1, c.width));
        EXPECT_LE(ink.Bottom, label.Rect.Bottom);
        EXPECT_EQ(canvas.BkMode, BackgroundMode::Opaque);  // restored
        EXPECT_EQ(label.Font.lfHeight, 12);
    }
}

TEST(EnhString, ChangeReplacesOnlyWhatIsGiven) {
    DisplayFactsOverride facts(DisplayFacts{});
    Image24 image(200, 100);
    Canvas canvas(image);
    TEnhString label(canvas, TwelvePoint(), RGB(1, 2, 3), "A", 20, 10, {200, 100});
    const int narrow = label.Rect.Right - label.Rect.Left;
    const std::string longer = "AAAAAAAA";
    // A null pointer or the colour 0xFFFFFFFF means "keep". The rectangle is measured again
    // although just the text changes.
    label.Change(canvas, nullptr, 0xFFFFFFFF, &longer, nullptr, {200, 100});
    EXPECT_EQ(label.Colour, RGB(1, 2, 3));
    EXPECT_GT(label.Rect.Right - label.Rect.Left, 4 * narrow);
    LogFont bigger = TwelvePoint();
    bigger.lfHeight = 24;
    const TPoint moved{50, 40};
    label.Change(canvas, &bigger, RGB(9, 9, 9), nullptr, &moved, {200, 100});
    EXPECT_EQ(label.PointSize, 24);
    EXPECT_EQ(label.Colour, RGB(9, 9, 9));
    // 50 / 200 and 40 / 100; 24 points then give 24 x 96 / 72 = 32 pixels of height.
    EXPECT_DOUBLE_EQ(label.RelX, 0.25);
    EXPECT_DOUBLE_EQ(label.RelY, 0.4);
    EXPECT_EQ(label.Rect.Left, 50);
    EXPECT_NEAR(label.Rect.Bottom - label.Rect.Top, 32, 1);
    EXPECT_EQ(label.Text, longer);
}

TEST(EnhString, EmptyLabelDrawsNothing) {
    Image24 image(50, 50);
    Canvas canvas(image);
    TEnhString label;
    label.RelX = 0.5;
    label.Draw(canvas, 50, 50);
    EXPECT_EQ(Ink(image).Right, -1);
    // Placing the label would have set Left to 25, so an empty text must leave the rectangle
    // alone.
    EXPECT_EQ(label.Rect, TRect{});
}

}  // namespace
}  // namespace suite
