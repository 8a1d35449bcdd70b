// Pixel coverage of the canvas, checked against pictures drawn by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/Canvas.h"

namespace suite {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
// A TColor holds red in its low byte and blue in its third, the reverse of the usual web notation.
constexpr TColor kInk = 0x0000FF;    // red
constexpr TColor kFill = 0xFF0000;   // blue

// One text line per row: '#' pen colour, 'o' brush colour, '.' white.
std::string Picture(const Image24& image) {
    std::string s;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const TColor c = image.Pixel(x, y);
            // A colour outside the three known ones becomes '?', so a blended or wrong colour
            // fails the comparison visibly.
            s += c == kInk ? '#' : c == kFill ? 'o' : c == kWhite ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

// Joins the expected rows in the form Picture returns, with a line break after each, the last
// included. A picture with a missing or extra row therefore compares unequal.
std::string Rows(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) (s += r) += '\n';
    return s;
}

// Gives each test a fresh image, 8 wide and 6 high, that starts white. The image is declared
// before the canvas because members are built in that order and the canvas draws straight into it;
// tests read the result from the image.
struct CanvasFixture : ::testing::Test {
    Image24 image{8, 6};
    Canvas canvas{image};
    CanvasFixture() {
        canvas.Pen.Colour = kInk;
        canvas.Brush.Colour = kFill;
    }
};

TEST_F(CanvasFixture, LinesLeaveOutTheirLastPixel) {
    canvas.MoveTo(1, 1);
    canvas.LineTo(6, 1);   // 1..5
    // This line starts at the pen position the previous one left, so it draws the corner (6, 1)
    // that the previous line omitted.
    canvas.LineTo(6, 4);   // 6, rows 1..3
    canvas.MoveTo(0, 5);
    // The row is 5 - x/2, and a half-way value goes on to the next row: x = 1 gives 4.5 and lands
    // on row 4, x = 3 gives 3.5 and lands on row 3.
    canvas.LineTo(4, 3);   // shallow slope, 4 pixels
    EXPECT_EQ(Picture(image), Rows({"........",
                                    ".######.",
                                    "......#.",
                                    "...#..#.",
                                    ".##.....",
                                    "#......."}));
    // The pen moves to the full end point even though that pixel was not drawn.
    EXPECT_EQ(canvas.PenPos(), (TPoint{4, 3}));
}

TEST_F(CanvasFixture, DiagonalAndSteepLines) {
    canvas.MoveTo(0, 0);
    // The end point (5, 5) lies inside the image, so its blank pixel comes from the line rule and
    // not from clipping.
    canvas.LineTo(5, 5);
    canvas.MoveTo(7, 0);
    // A steep line takes one pixel per row. Here x is 7 - y/5: row 2 gives 6.6 and stays in column
    // 7, row 3 gives 6.4 and moves to column 6.
    canvas.LineTo(6, 5);   // steep: x changes at the middle
    EXPECT_EQ(Picture(image), Rows({"#......#",
                                    ".#.....#",
                                    "..#....#",
                                    "...#..#.",
                                    "....#.#.",
                                    "........"}));
}

TEST_F(CanvasFixture, LineFromFarOutsideKeepsItsPixelsInside) {
    // Only the visible part is walked; its pixels must be those of the
    // whole line: slope 1/4, the minor step at the half-way points.
    canvas.MoveTo(-4000, -1000);
    canvas.LineTo(4000, 1000);
    Image24 second(8, 6);
    Canvas other(second);
    other.Pen.Colour = kInk;
    // Starting one pixel further left moves the half-way points from columns 2 and 6 to columns 1
    // and 5. Clipping that restarted the line's rounding at the image edge could not satisfy both
    // pictures.
    other.MoveTo(-4001, -1000);
    other.LineTo(3999, 1000);
    // The integer divisions give the rounded rows. For the first line x = 1 gives row 0 and x = 2
    // gives row 1; for the shifted one x = 0 gives row 0 and x = 1 already gives row 1.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.Pixel(x, (x + 2) / 4), kInk) << x;
        EXPECT_EQ(second.Pixel(x, (x + 3) / 4), kInk) << x;
    }
    int inked = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) inked += (image.Pixel(x, y) == kInk) + (second.Pixel(x, y) == kInk);
    // Eight columns in two images make 16, so together with the checks above there is exactly one
    // inked pixel per column and no stray one.
    EXPECT_EQ(inked, 16);
}

TEST_F(CanvasFixture, PolygonFillsByTheTopLeftRule) {
    // Without a pen only the fill is drawn, which shows the fill's own edges.
    canvas.Pen.Style = PenStyle::Clear;
    // Pixels on the left and top edges belong to the shape, those on the right and bottom do not:
    // columns 1..4 and rows 1..3 are filled. Polygons that share an edge thus never paint the same
    // pixel twice.
    const TPoint square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    canvas.Polygon(square, 4);
    EXPECT_EQ(Picture(image), Rows({"........",
                                    ".oooo...",
                                    ".oooo...",
                                    ".oooo...",
                                    "........",
                                    "........"}));
}

TEST_F(CanvasFixture, PolygonTriangleAndOutline) {
    canvas.Pen.Style = PenStyle::Clear;
    // On row y the slanted edge stands at x = 6 - y and is itself left out, so row 0 gets six
    // pixels and row 5 gets one.
    const TPoint triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    canvas.Polygon(triangle, 3);
    EXPECT_EQ(Picture(image), Rows({"oooooo..",
                                    "ooooo...",
                                    "oooo....",
                                    "ooo.....",
                                    "oo......",
                                    "o......."}));
    image.Fill(kWhite);
    canvas.Pen.Style = PenStyle::Solid;
    const TPoint square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    // The outline runs through the corner points themselves and closes back to the first one. It
    // therefore covers column 5 and row 4, which the fill alone leaves out, and the shape grows to
    // columns 1..5 and rows 1..4.
    canvas.Polygon(square, 4);
    EXPECT_EQ(Picture(image), Rows({"........",
                                    ".#####..",
                                    ".#ooo#..",
                                    ".#ooo#..",
                                    ".#####..",
                                    "........"}));
}

TEST_F(CanvasFixture, PolygonAlternateRuleLeavesTheOverlapEmpty) {
    Image24 big(10, 3);
    Canvas c(big);
    c.Pen.Style = PenStyle::Clear;
    c.Brush.Colour = kFill;
    // Two overlapping rectangles traced as one outline: the shared part is
    // crossed twice and stays empty.
    const TPoint pts[] = {{0, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 0}, {10, 0}, {10, 3}, {0, 3}};
    // Every row meets the outline at x = 0, 4, 6 and 10. Filling between alternate pairs paints
    // 0..3 and 6..9 and leaves columns 4 and 5 white.
    c.Polygon(pts, 8);
    EXPECT_EQ(Picture(big), Rows({"oooo..oooo", "oooo..oooo", "oooo..oooo"}));
}

TEST_F(CanvasFixture, PolygonFarOutsideIsClipped) {
    canvas.Pen.Style = PenStyle::Clear;
    // The sides are 4,000,000,000 long, more than a 32-bit int can hold, so a difference of two
    // corners has to be taken in a wider type. Rows and columns also have to be clipped before
    // they are walked.
    const TPoint huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
                           {-2000000000, 2000000000}};
    canvas.Polygon(huge, 4);
    EXPECT_EQ(Picture(image),
              Rows({"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"}));
}

TEST_F(CanvasFixture, RectangleAndFillRect) {
    // The right and bottom bounds are exclusive: the frame covers columns 1..5 and rows 1..4.
    canvas.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Picture(image), Rows({"........",
                                    ".#####..",
                                    ".#ooo#..",
                                    ".#ooo#..",
                                    ".#####..",
                                    "........"}));
    image.Fill(kWhite);
    canvas.Pen.Style = PenStyle::Clear;  // one pixel narrower and shorter
    canvas.Rectangle(1, 1, 6, 5);
    // The brush takes the ink colour here so that the next fill can be told from the rectangle
    // before it. FillRect uses the brush alone and paints up to, but not including, the right and
    // bottom bounds: columns 6 and 7, rows 0 and 1.
    canvas.Brush.Colour = kInk;
    canvas.FillRect({6, 0, 8, 2});
    canvas.FillRect({3, 5, 1, 4});  // inverted: nothing
    canvas.Rectangle(7, 5, 7, 5);   // empty: nothing
    EXPECT_EQ(Picture(image), Rows({"......##",
                                    ".oooo.##",
                                    ".oooo...",
                                    ".oooo...",
                                    "........",
                                    "........"}));
}

TEST_F(CanvasFixture, EllipseFitsItsBox) {
    Image24 img(7, 7);
    Canvas c(img);
    c.Pen.Colour = kInk;
    c.Brush.Colour = kFill;
    // The box bounds are exclusive as for Rectangle, so the outline touches columns and rows 0 and
    // 6, and the figure is symmetric both ways.
    c.Ellipse(0, 0, 7, 7);
    EXPECT_EQ(Picture(img), Rows({"..###..",
                                  ".#ooo#.",
                                  "#ooooo#",
                                  "#ooooo#",
                                  "#ooooo#",
                                  ".#ooo#.",
                                  "..###.."}));
    img.Fill(kWhite);
    // With a clear brush the inside keeps what was there, so only the ring appears, now touching 1
    // and 5.
    c.Brush.Style = BrushStyle::Clear;
    c.Ellipse(1, 1, 6, 6);
    EXPECT_EQ(Picture(img), Rows({".......",
                                  "..###..",
                                  ".#...#.",
                                  ".#...#.",
                                  ".#...#.",
                                  "..###..",
                                  "......."}));
}

TEST_F(CanvasFixture, HugeShapesAreClippedWithoutOverflow) {
    // The box is 4,000,000,000 wide, and the square of that, 1.6e19, is beyond a signed 64-bit
    // integer. Pixel (3, 3) is close to the centre and must get the brush.
    canvas.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(image.Pixel(3, 3), kFill);
    canvas.MoveTo(-2000000000, -1999999999);
    canvas.LineTo(2000000000, 1999999999);  // through (0, 0), nearly diagonal
    EXPECT_EQ(image.Pixel(4, 4), kInk);
    // The wide pen is drawn with shapes that run far past both sides. Walking their whole length
    // would take thousands of millions of steps, so the work has to be cut down to the part near
    // the image.
    canvas.Pen.Width = 5;
    canvas.Ellipse(-2000000000, -10, 2000000000, 20);
    canvas.Rectangle(-2000000000, 1, 2000000000, 3);
    canvas.MoveTo(-2000000000, 2);
    canvas.LineTo(2000000000, 2);
    // Row 2 is the centre of the last line, so it is inked right up to the image's left edge.
    EXPECT_EQ(image.Pixel(0, 2), kInk);
}

TEST_F(CanvasFixture, WidePenStampsADisc) {
    Image24 img(9, 7);
    Canvas c(img);
    c.Pen.Colour = kInk;
    c.Pen.Width = 3;
    c.MoveTo(2, 3);
    // Width 3 reaches one pixel to each side of the path, so columns 2..6 become 1..7 and row 3
    // becomes rows 2..4. If the last point were dropped as with a thin pen, the ink would stop at
    // column 6.
    c.LineTo(6, 3);  // both ends kept with a wide pen
    EXPECT_EQ(Picture(img), Rows({".........",
                                  ".........",
                                  ".#######.",
                                  ".#######.",
                                  ".#######.",
                                  ".........",
                                  "........."}));
}

TEST_F(CanvasFixture, PixelsAreClipped) {
    // The first three points lie one step beyond the left, right and bottom edges and must change
    // nothing; the fourth is the last valid pixel.
    canvas.SetPixel(-1, 0, kInk);
    canvas.SetPixel(8, 0, kInk);
    canvas.SetPixel(0, 6, kInk);
    canvas.SetPixel(7, 5, kInk);
    EXPECT_EQ(canvas.Pixel(7, 5), kInk);
    // Reading outside the image returns the invalid colour, which a caller can tell from a drawn
    // one.
    EXPECT_EQ(canvas.Pixel(8, 5), kClrInvalid);
    EXPECT_EQ(canvas.Pixel(0, -1), kClrInvalid);
    // Once the single valid pixel is white again, the whole picture must be white. A write to (8,
    // 0) that slipped through to the start of the next row would show up here.
    image.SetPixel(7, 5, kWhite);
    EXPECT_EQ(Picture(image), Rows({"........", "........", "........", "........", "........", "........"}));
    // A palette-relative colour draws as its red, green and blue.
    canvas.SetPixel(0, 0, 0x02000000 | kInk);
    // The top byte 0x02 is dropped on drawing, so the pixel reads back as plain 0x0000FF.
    EXPECT_EQ(canvas.Pixel(0, 0), kInk);
}

TEST(CanvasBlit, CopyAndOrClipAtBothImages) {
    Image24 src(3, 2, 0x00F0F0F0);
    src.SetPixel(0, 0, 0x000F0F0F);
    Image24 dst(4, 3, 0x00FF00FF);
    Canvas c(dst);
    // Source column 0 lands on column 2 and source column 1 on column 3; the third would fall on
    // column 4, outside. Pixel (3, 2) therefore holds source pixel (1, 1).
    c.BitBlt(2, 1, 3, 2, src, 0, 0);  // only two columns fit
    EXPECT_EQ(dst.Pixel(2, 1), 0x000F0F0Fu);
    EXPECT_EQ(dst.Pixel(3, 2), 0x00F0F0F0u);
    EXPECT_EQ(dst.Pixel(1, 1), 0x00FF00FFu);
    // Cutting a column off the target's left must also advance the source. Pixel (0, 0) then
    // combines 0xF0F0F0 with 0xFF00FF to give 0xF000F0; an unshifted source would give 0x0F000F.
    c.BitBlt(-1, 0, 3, 1, src, 0, 0, RasterOp::SrcAnd);  // source column 1..2 onto 0..1
    EXPECT_EQ(dst.Pixel(0, 0), 0x00F000F0u);
    // OR with the dark source pixel: 0xF000F0 | 0x0F0F0F = 0xFF0FFF.
    c.BitBlt(0, 0, 1, 1, src, 0, 0, RasterOp::SrcPaint);
    EXPECT_EQ(dst.Pixel(0, 0), 0x00FF0FFFu);
    c.BitBlt(0, 0, 4, 3, src, 5, 5);  // source wholly outside: nothing
    EXPECT_EQ(dst.Pixel(0, 0), 0x00FF0FFFu);
}

TEST(CanvasBlit, CopyInsideOneImageOverlapping) {
    Image24 img(1, 4);
    for (int y = 0; y < 4; ++y) img.SetPixel(0, y, static_cast<TColor>(y + 1));
    Canvas c(img);
    // Rows 0..2 move down by one within the same memory. Copying from the top would overwrite each
    // row before it was read and spread the 1 over all of them, so the rows have to be taken from
    // the bottom or through a buffer.
    c.BitBlt(0, 1, 1, 3, img, 0, 0);
    EXPECT_EQ(img.Pixel(0, 0), 1u);
    EXPECT_EQ(img.Pixel(0, 1), 1u);
    EXPECT_EQ(img.Pixel(0, 2), 2u);
    EXPECT_EQ(img.Pixel(0, 3), 3u);
}

TEST(CanvasBlit, StretchTakesTheNearestPixel) {
    Image24 src(2, 1);
    src.SetPixel(0, 0, 1);
    src.SetPixel(1, 0, 2);
    Image24 dst(4, 2, 0);
    Canvas c(dst);
    // Each source column covers two target columns. The check reads row 1, so it also shows that
    // the single source row is repeated downwards.
    c.StretchBlt(0, 0, 4, 2, src, 0, 0, 2, 1);
    EXPECT_EQ((std::vector<TColor>{dst.Pixel(0, 1), dst.Pixel(1, 1), dst.Pixel(2, 1), dst.Pixel(3, 1)}),
              (std::vector<TColor>{1, 1, 2, 2}));
    // A negative width runs leftwards from x = 3, so source column 0 fills columns 3 and 2, and
    // source column 1 fills columns 1 and 0.
    c.StretchBlt(3, 0, -4, 1, src, 0, 0, 2, 1);  // mirrored
    EXPECT_EQ((std::vector<TColor>{dst.Pixel(0, 0), dst.Pixel(1, 0), dst.Pixel(2, 0), dst.Pixel(3, 0)}),
              (std::vector<TColor>{2, 2, 1, 1}));
    Image24 big(4, 4, 7);
    Image24 small(2, 2, 0);
    Canvas s(small);
    // The source has one colour throughout, so the result does not depend on which pixel the
    // shrinking picks.
    s.StretchBlt(0, 0, 2, 2, big, 0, 0, 4, 4);
    EXPECT_EQ(small.Pixel(1, 1), 7u);
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

TEST(CanvasPenMode, InvertingShapesDrawnTwiceLeaveNoTrace) {
    Image24 image(20, 16);
    // The largest values are 19 * 12 = 228 and 15 * 15 = 225, so each channel stays within a byte
    // and neighbouring pixels differ.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) image.SetPixel(x, y, RGB(x * 12, y * 15, 77));
    const Image24 original = image;
    Canvas canvas(image);
    // This mode inverts what is already in the image. Two identical passes invert each pixel an
    // even number of times, even where the shapes cross, and so restore it.
    canvas.Pen.Mode = PenMode::Not;
    canvas.Brush.Style = BrushStyle::Clear;
    const auto drawAll = [&] {
        canvas.Rectangle(2, 3, 15, 12);
        // The left and right sides fall on the same column here; inverting that column once for
        // each side would make it vanish.
        canvas.Rectangle(5, 5, 6, 9);  // one pixel wide
        canvas.MoveTo(0, 0);
        canvas.LineTo(19, 7);
        canvas.Ellipse(1, 1, 18, 14);
        const TPoint path[] = {{3, 3}, {12, 4}, {9, 13}};
        canvas.Polygon(path, 3);
    };
    drawAll();
    EXPECT_NE(image, original);
    // The pixel was RGB(24, 45, 77). As a corner it belongs to two sides of the first rectangle,
    // yet it must be inverted only once, or it would look untouched.
    EXPECT_EQ(image.Pixel(2, 3), RGB(255 - 24, 255 - 45, 255 - 77));
    drawAll();
    EXPECT_EQ(image, original);
}

TEST(CanvasPenMode, XorAndNotXorCombineWithThePenColour) {
    Image24 image(4, 1, RGB(0x0F, 0xF0, 0x55));
    Canvas canvas(image);
    canvas.Pen.Colour = RGB(0xFF, 0x00, 0x05);
    canvas.Pen.Mode = PenMode::Xor;
    canvas.MoveTo(0, 0);
    // The end pixel is left out, so this line changes pixel 0 alone. By channel: 0x0F ^ 0xFF =
    // 0xF0, 0xF0 ^ 0x00 = 0xF0, 0x55 ^ 0x05 = 0x50.
    canvas.LineTo(1, 0);
    EXPECT_EQ(image.Pixel(0, 0), RGB(0xF0, 0xF0, 0x50));
    canvas.Pen.Mode = PenMode::NotXor;
    canvas.MoveTo(1, 0);
    canvas.LineTo(2, 0);
    // The complement of the XOR result: 0xF0, 0xF0, 0x50 become 0x0F, 0x0F, 0xAF.
    EXPECT_EQ(image.Pixel(1, 0), RGB(0x0F, 0x0F, 0xAF));
    // Fill rectangles and single pixels copy whatever the pen mode.
    canvas.Brush.Colour = RGB(1, 2, 3);
    canvas.FillRect({2, 0, 3, 1});
    canvas.SetPixel(3, 0, RGB(4, 5, 6));
    EXPECT_EQ(image.Pixel(2, 0), RGB(1, 2, 3));
    EXPECT_EQ(image.Pixel(3, 0), RGB(4, 5, 6));
}

}  // namespace
}  // namespace suite
