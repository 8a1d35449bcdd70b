// The control's canvas: a paint shows a picture, drawings go over it until
// the next paint, and an inverting figure drawn twice leaves the picture.
#include <gtest/gtest.h>

#include "platform/raster/ControlCanvas.h"

namespace {

using namespace suite;

TEST(ControlCanvasTest, DrawingsStayOverThePictureUntilTheNextPaint) {
    Image24 picture(20, 10, RGB(10, 20, 30));
    ControlCanvas control;
    int changes = 0;
    control.OnChange = [&] { ++changes; };
    control.SetSize(20, 10);
    EXPECT_TRUE(control.Shown().Empty()) << "nothing painted yet";

    control.Draw(0, 0, picture);
    EXPECT_EQ(&control.Shown(), &picture) << "a paint shows the picture itself";
    EXPECT_FALSE(control.DrawnOver());
    picture.SetPixel(1, 1, RGB(1, 2, 3));
    EXPECT_EQ(control.Pixel(1, 1), RGB(1, 2, 3));

    // An inverting line: the control shows it, the picture stays as it is.
    control.Pen = {0, 1, PenStyle::Solid, PenMode::Not};
    control.MoveTo(0, 5);
    control.LineTo(20, 5);
    EXPECT_TRUE(control.DrawnOver());
    EXPECT_EQ(control.Pixel(7, 5), RGB(245, 235, 225));
    EXPECT_EQ(control.Pixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(picture.Pixel(7, 5), RGB(10, 20, 30));
    // Drawn again it goes.
    control.MoveTo(0, 5);
    control.LineTo(20, 5);
    Image24 expected = picture;
    EXPECT_EQ(control.Shown(), expected);

    // A copy-mode mark lasts until the next paint, a new size drops it too.
    control.SetPixel(3, 3, RGB(255, 0, 0));
    EXPECT_EQ(control.Pixel(3, 3), RGB(255, 0, 0));
    control.Draw(0, 0, picture);
    EXPECT_EQ(control.Pixel(3, 3), RGB(10, 20, 30));
    control.SetPixel(3, 3, RGB(255, 0, 0));
    control.SetSize(20, 10);
    EXPECT_EQ(control.Pixel(3, 3), RGB(10, 20, 30));

    // A picture smaller than the control is drawn over it, not shown as it.
    Image24 small(5, 5, RGB(0, 0, 0));
    control.Draw(0, 0, small);
    EXPECT_TRUE(control.DrawnOver());
    EXPECT_EQ(control.Pixel(4, 4), RGB(0, 0, 0));
    EXPECT_EQ(control.Pixel(6, 4), RGB(10, 20, 30));
    EXPECT_GT(changes, 6);
}

}  // namespace
