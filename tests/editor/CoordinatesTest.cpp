// Pixels to grid points and cells, indices, the scale and the zoom steps.
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

TEST_F(EditorTest, PointAtPixelTakesTheNearestPointWithinTheGrid) {
    MakeMap();  // 21 x 21 points, Scale 10
    struct Case {
        int x, y;
        int column, row, index;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},        {4, 4, 0, 0, 1},       {5, 0, 1, 0, 2},
        {14, 25, 1, 3, 65},     {209, 204, 20, 20, 441},  // limited to the last column and row
        {-5, 0, 0, 0, 1},                                 // cut toward zero: still column 0
        {-16, 0, -1, 0, -1},    {0, -16, 0, -1, -1},
    };
    for (const Case& c : cases) {
        std::int32_t column = 99, row = 99;
        EXPECT_EQ(net.PointAtPixel(c.x, c.y, column, row), c.index) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    net.Scale = 0;  // the division fails
    std::int32_t column = 0, row = 0;
    EXPECT_EQ(net.PointAtPixel(10, 10, column, row), -1);
}

TEST_F(EditorTest, CellAtPixelAndCellIndexStayInsideTheGrid) {
    MakeMap();
    struct Case {
        int x, y;
        int column, row, index;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 1},     {9, 9, 1, 1, 1},           {10, 0, 2, 1, 2},
        {15, 25, 2, 3, 42},  {209, 204, 20, 20, 400},  // limited to the last cell
        {-10, 0, 0, 1, -1},  {0, -10, 1, 0, -1},
    };
    for (const Case& c : cases) {
        std::int32_t column = 99, row = 99;
        EXPECT_EQ(net.CellAtPixel(c.x, c.y, column, row), c.index) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    const int indices[][3] = {
        {1, 1, 1},   {20, 1, 20}, {1, 2, 21}, {20, 20, 400},
        // outside: the point-outside-grid error is caught and gives -1
        {0, 1, -1},  {0, 2, -1},  {21, 1, -1}, {1, 0, -1}, {1, 21, -1}, {-1, -1, -1},
    };
    for (const auto& c : indices) EXPECT_EQ(net.CellIndex(c[0], c[1]), c[2]) << c[0] << "," << c[1];
    const int points[][3] = {{0, 0, 1}, {20, 0, 21}, {0, 1, 22}, {20, 20, 441}, {21, 0, -1}, {0, 21, -1}, {-1, 0, -1}};
    for (const auto& c : points) EXPECT_EQ(net.PointIndex(c[0], c[1]), c[2]) << c[0] << "," << c[1];
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(net.GridToPixel({3, 4}), (TPoint{30, 40}));
    EXPECT_EQ(net.PixelToGrid({35, 44}), (TPoint{4, 4}));  // 3.5 goes to the even 4
}

TEST_F(EditorTest, UpdateScaleFitsTheBitmapsShorterSide) {
    struct Case {
        int columns, rows, width, height;
        double scale;
    };
    const Case cases[] = {
        {51, 51, 51, 51, 51 / 50.5},          // zoom 1
        {51, 51, 255, 255, 255 / 50.5},       // zoom 5
        {51, 51, 918, 918, 918 / 50.5},       // zoom 18
        {51, 51, 2550, 2550, 2550 / 50.5},    // zoom 50
        {41, 21, 205, 105, 105 / 20.5},       // as wide as high per point: by the height
        {41, 21, 300, 105, 105 / 20.5},       // wider: by the height
        {41, 21, 100, 105, 100 / 40.5},       // narrower: by the width
    };
    for (const Case& c : cases) {
        CreateNewMap(net, 1, c.columns, c.rows, 100);
        net.ViewBitmap.Resize(c.width, c.height);
        net.UpdateScale();
        EXPECT_DOUBLE_EQ(net.Scale, c.scale) << c.columns << "x" << c.rows << " " << c.width << "x" << c.height;
    }
}

TEST_F(EditorTest, ZoomStepsThroughTheTableAndRefusesAHugeBitmap) {
    CreateNewMap(net, 1, 412, 412, 100);
    net.Zoom = 5;
    ASSERT_TRUE(net.SizeViewBitmap());
    EXPECT_EQ(net.ViewBitmap.Width(), 2060);
    EXPECT_DOUBLE_EQ(net.Scale, 2060 / 411.5);
    EXPECT_TRUE(net.ZoomStep(true));
    EXPECT_EQ(net.Zoom, 7);
    EXPECT_TRUE(net.ZoomStep(false));
    EXPECT_TRUE(net.ZoomStep(false));
    EXPECT_EQ(net.Zoom, 4);
    net.Zoom = 1;
    EXPECT_FALSE(net.ZoomStep(false));
    EXPECT_EQ(net.Zoom, 1);
    EXPECT_TRUE(ui.Messages().empty());
    // 412 x 25 pixels square would take more than 256 MB.
    net.Zoom = 18;
    EXPECT_FALSE(net.ZoomStep(true));
    EXPECT_EQ(net.Zoom, 18);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kMsgViewTooLarge});

    // A grid too large for any zoom gets no bitmap at all.
    ui.Clear();
    net.Header.Columns = 10000;
    net.Header.Rows = 10000;
    EXPECT_FALSE(net.SizeViewBitmap());
    EXPECT_TRUE(net.ViewBitmap.Empty());
    EXPECT_EQ(net.Zoom, 1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kMsgViewTooLarge});
}

}  // namespace
}  // namespace editortest
