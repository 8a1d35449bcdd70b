// The blended cell blocks of the internal overlay and the shading transform.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/raster/DisplayFacts.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Backgrounds.h"
#include "terrain/animator/MSBitmap.h"
#include "terrain/animator/ShadeTransform.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

// "W H" of an image as ImageMagick reads it.
std::string IdentifySize(const std::string& file) {
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    int code = 0;
    const std::string out = RunCommand(identify + " -format '%w %h' " + file + " 2>&1", code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

}  // namespace

TEST(Shade, AverageAndWeightedColoursPerChannel) {
    EXPECT_EQ(AverageColour(RGB(10, 255, 1), RGB(21, 0, 2)), RGB(15, 127, 1));
    EXPECT_EQ(WeightedColour(RGB(0, 255, 3), RGB(4, 255, 0), RGB(10, 0, 1)), RGB(6, 127, 1));
}

TEST(Shade, AOneCellMapIsItsPlainColour) {
    TMSBitmap bitmap(TPoint{13, 9});
    const TColor c = RGB(200, 117, 33);
    ShadeCellBlock(0, 0, 1, 1, [c](int, int) { return c; }, TRect{0, 0, 13, 9}, bitmap);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(bitmap.GetPixel(x, y), c) << x << "," << y;
}

// Each quarter of a block blends from the average of the centre and a
// border colour at the block's edge to the centre colour in the middle.
TEST(Shade, BlockCornersAndMiddleTakeTheirColours) {
    // 3 x 3 cells; the middle cell is grey 100, its west neighbour 200, all
    // others 100 but the north-west one, 0.
    std::map<std::pair<int, int>, int> grey;
    const auto colourOf = [&grey](int col, int row) {
        const auto it = grey.find({col, row});
        const int v = it == grey.end() ? 100 : it->second;
        return RGB(v, v, v);
    };
    grey[{0, 1}] = 200;
    grey[{0, 0}] = 0;
    TMSBitmap bitmap(TPoint{33, 33});
    ShadeCellBlock(1, 1, 3, 3, colourOf, TRect{10, 10, 20, 20}, bitmap);
    // NW corner colour: weighted(W 200, N 100, NW 0) = 75; averaged with C.
    EXPECT_EQ(bitmap.GetPixel(10, 10), RGB(87, 87, 87));
    EXPECT_EQ(bitmap.GetPixel(15, 15), RGB(100, 100, 100));  // the middle: C
    EXPECT_EQ(bitmap.GetPixel(10, 15), RGB(150, 150, 150));  // west edge middle: avg(C, W)
    EXPECT_EQ(bitmap.GetPixel(20, 20), RGB(100, 100, 100));  // SE: all neighbours 100
    EXPECT_EQ(bitmap.GetPixel(9, 9), RGB(63, 127, 255));     // outside the block: untouched
}

TEST(Shade, OverlayPixelsPerCellFollowTheDesktopWidth) {
    struct Case {
        int desktop, columns, rows, k;
    };
    const Case cases[] = {{1024, 101, 51, 10}, {1024, 51, 101, 10}, {1600, 201, 201, 8},
                          {1024, 3000, 2, 1},  {800, 2, 2, 800},    {1024, 2, 300, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(OverlayPixelsPerCell(c.desktop, c.columns, c.rows), c.k) << c.desktop << " " << c.columns;
}

TEST(Shade, InternalOverlayIsSavedAtTheDesktopResolution) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("shade-overlay");
    DisplayFacts facts;
    facts.DesktopWidth = 1024;
    DisplayFactsOverride display(facts);
    InternalOverlayJob job;
    job.Columns = 101;
    job.Rows = 51;
    job.ColourOf = [](int col, int row) { return RGB(col * 2, row * 4, 77); };
    job.FractalLevel = 4;  // no roughening
    job.FileName = (dir / "overlay.bmp").string();
    NullProgress progress;
    ASSERT_TRUE(BuildInternalOverlay(job, &progress));
    EXPECT_EQ(IdentifySize(job.FileName), "1000 500");
    Image24 overlay;
    ASSERT_TRUE(LoadPictureFile(job.FileName, overlay));
    EXPECT_EQ(overlay.PixelAt(10 * 37 + 5, 10 * 20 + 5), RGB(74, 80, 77));  // a cell's middle is its colour
    EXPECT_EQ(progress.caption2, "Creating overlay file");

    // Roughened with a seed: the same twice, and not the smooth blocks.
    job.FractalLevel = 2;
    job.FractalDensity = 2;
    job.Seed = 7;
    job.FileName = (dir / "rough1.bmp").string();
    ASSERT_TRUE(BuildInternalOverlay(job, nullptr));
    job.FileName = (dir / "rough2.bmp").string();
    ASSERT_TRUE(BuildInternalOverlay(job, nullptr));
    Image24 rough1, rough2;
    ASSERT_TRUE(LoadPictureFile((dir / "rough1.bmp").string(), rough1));
    ASSERT_TRUE(LoadPictureFile((dir / "rough2.bmp").string(), rough2));
    EXPECT_EQ(rough1, rough2);
    EXPECT_FALSE(rough1 == overlay);

    // Cancelled: no file.
    job.FileName = (dir / "cancelled.bmp").string();
    NullProgress cancel(0);
    EXPECT_FALSE(BuildInternalOverlay(job, &cancel));
    EXPECT_FALSE(std::filesystem::exists(job.FileName));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(Shade, ShadingTransformIsHalfTheOverlay) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("shade-transform");
    ShadingJob job;
    job.Columns = 11;
    job.Rows = 6;
    job.OverlayWidth = 201;
    job.OverlayHeight = 101;
    job.ShadeOf = [](int col, int) { return col * 30; };  // 270 is limited to 255
    job.Contrast = 50;  // the contrast curve at factor 1 changes nothing
    job.FileName = (dir / std::string(kShadeFileName)).string();
    NullProgress progress;
    ASSERT_TRUE(BuildShadingTransform(job, &progress));
    EXPECT_EQ(IdentifySize(job.FileName), "100 50");
    Image24 shading;
    ASSERT_TRUE(LoadPictureFile(job.FileName, shading));
    EXPECT_EQ(shading.PixelAt(95, 25), RGB(255, 255, 255));  // the last column's middle (cell 9, 270)
    EXPECT_EQ(shading.PixelAt(15, 25), RGB(30, 30, 30));
    EXPECT_EQ(progress.caption2, "Generating shading transform");

    job.FileName = (dir / "cancelled.bmp").string();
    NullProgress cancel(0);
    EXPECT_FALSE(BuildShadingTransform(job, &cancel));
    EXPECT_FALSE(std::filesystem::exists(job.FileName));

    job.OverlayWidth = 1;  // no overlay to shade
    EXPECT_FALSE(BuildShadingTransform(job, nullptr));
    EXPECT_TRUE(ui.Messages().empty());

    job.OverlayWidth = 201;
    job.FileName = (dir / "no-such-folder" / "shade.bmp").string();
    EXPECT_FALSE(BuildShadingTransform(job, nullptr));
    EXPECT_EQ(ui.LastMessage(), "E0032 Memory allocation error creating shading transform");
}
