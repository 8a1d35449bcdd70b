// Text goes through Qt into the canvas's own buffer: the ink lands inside
// the box the text's extent gives, at the position asked for.
#include <gtest/gtest.h>

#include "platform/raster/Canvas.h"

namespace suite {
namespace {

struct InkBox {
    // The starting values are reversed extremes, so the first pixel found replaces all four. The
    // right edge stays at -1 while nothing has been found, which is what Empty tests.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return right < 0; }
};

// Any pixel that differs from the background counts, including the pale edge pixels of smoothed
// glyphs and any background box painted behind the text.
InkBox FindInk(const Image24& image, TColor background) {
    InkBox box;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(CanvasText, InkLiesInsideTheExtentAtThePosition) {
    Image24 image(120, 60);
    Canvas canvas(image);
    // A negative height asks for a character height of 16 without the space above it, so the line
    // height checked below may be larger, up to 24.
    canvas.Font.Log.lfHeight = -16;
    canvas.Font.Colour = 0x000000;
    // Transparent mode leaves the pixels around the glyphs alone, so the box found holds ink only.
    canvas.BkMode = BackgroundMode::Transparent;
    const TSize extent = canvas.TextExtent("Hello");
    EXPECT_GT(extent.cx, 16);
    EXPECT_GE(extent.cy, 16);
    EXPECT_LE(extent.cy, 24);
    canvas.TextOut(30, 20, "Hello");
    const InkBox ink = FindInk(image, 0xFFFFFF);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 30);
    // The slack of three pixels leaves room for the gap a glyph keeps on its left side.
    EXPECT_LE(ink.left, 33);
    EXPECT_GE(ink.top, 20);
    // The last column of the extent is 30 + cx - 1, so this bound lets a glyph's edge run one
    // pixel past it.
    EXPECT_LE(ink.right, 30 + extent.cx);
    EXPECT_LT(ink.bottom, 20 + extent.cy);
    // Capitals reach close to the full character height.
    EXPECT_GE(ink.bottom - ink.top + 1, 10);
}

TEST(CanvasText, OpaqueBackgroundFillsTheTextBox) {
    Image24 image(100, 40);
    Canvas canvas(image);
    canvas.Font.Colour = 0x0000FF;
    // Green differs from the white image, so FindInk measures the whole painted box and not just
    // the letters. That is why its edges can be checked exactly.
    canvas.BkColour = 0x00FF00;
    canvas.BkMode = BackgroundMode::Opaque;
    const TSize extent = canvas.TextExtent("ab");
    canvas.TextOut(5, 6, "ab");
    const InkBox ink = FindInk(image, 0xFFFFFF);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 6);
    // The box found is inclusive, hence the minus one on the right and the bottom.
    EXPECT_EQ(ink.right, 5 + extent.cx - 1);
    EXPECT_EQ(ink.bottom, 6 + extent.cy - 1);
    EXPECT_EQ(image.Pixel(5, 6), 0x00FF00u);
}

TEST(CanvasText, PositiveHeightIsTheCellHeight) {
    Image24 image(10, 10);
    Canvas canvas(image);
    canvas.Font.Log.lfHeight = 30;
    EXPECT_NEAR(canvas.TextExtent("Ag").cy, 30, 1);
    // With the sign turned the same number no longer includes the space above the characters, so
    // the full cell comes out taller than 30.
    canvas.Font.Log.lfHeight = -30;
    EXPECT_GT(canvas.TextExtent("Ag").cy, 30);
}

TEST(CanvasText, EscapementTurnsTheTextUpwards) {
    Image24 image(60, 120);
    Canvas canvas(image);
    canvas.BkMode = BackgroundMode::Transparent;
    canvas.Font.Log.lfHeight = -14;
    // Escapement counts tenths of a degree anticlockwise, so 900 is a quarter turn.
    canvas.Font.Log.lfEscapement = 900;  // reads bottom to top
    canvas.TextOut(20, 100, "Turned");
    const InkBox ink = FindInk(image, 0xFFFFFF);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LT(ink.bottom, 101);
    EXPECT_LT(ink.top, 70);                         // runs upwards from y 100
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    // After the turn the text's top side faces left, so the glyphs lie to the right of x = 20,
    // give or take one pixel.
    EXPECT_GE(ink.left, 19);
}

}  // namespace
}  // namespace suite

#include "platform/raster/qt/ImageQt.h"

namespace suite {
namespace {

TEST(ImageQt, ViewSharesThePixelsAndCopyComesBack) {
    Image24 image(5, 3, RGB(10, 20, 30));
    image.SetPixel(4, 2, RGB(200, 100, 50));
    // The cast selects the overload for a const image, whose view is only read here.
    const QImage view = QImageView(static_cast<const Image24&>(image));
    EXPECT_EQ(view.pixel(4, 2), qRgb(200, 100, 50));
    EXPECT_EQ(view.pixel(0, 0), qRgb(10, 20, 30));
    QImage writable = QImageView(image);
    // A QImage over a writable buffer that no other QImage shares changes that buffer in place, so
    // the new pixel must appear in the image itself.
    writable.setPixel(1, 1, qRgb(1, 2, 3));
    EXPECT_EQ(image.Pixel(1, 1), RGB(1, 2, 3));
    // The const view was made before that change, so the result equals the image only if the view
    // still looks at the same pixels. Converting first hands FromQImage a 32-bit format with
    // alpha.
    const Image24 back = FromQImage(view.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(back, image);
}

}  // namespace
}  // namespace suite
