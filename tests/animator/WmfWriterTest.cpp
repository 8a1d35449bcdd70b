/*
 * Tests metafile output on two levels: WmfWriter, which emits single records, and WmfCanvas, which
 * turns ordinary canvas drawing into such records. The writer's output is compared with bytes
 * worked out by hand, and CheckWmf tests the structure of the files. The last test draws one scene
 * through DrawScene on both a metafile and a raster canvas, then lets outside tools render the
 * metafile so that the two pictures can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/base/Stream.h"
#include "platform/raster/Canvas.h"
#include "platform/raster/Image24.h"
#include "platform/raster/WmfCanvas.h"
#include "tests/animator/ToolRun.h"
#include "tests/animator/WmfCheck.h"

using namespace suite;
using namespace testtools;

namespace {

// The same drawing on any canvas: a background, polygons, a rectangle,
// lines and pixels.
void DrawScene(Canvas& c, int w, int h) {
    c.Brush = {RGB(20, 40, 200), BrushStyle::Solid};
    c.FillRect({0, 0, w, h});
    // With a clear pen the polygons are pure fill, so no outline colour mixes into the samples
    // taken later.
    c.Pen = {RGB(0, 0, 0), 1, PenStyle::Clear};
    // The colour channels stay within 0 to 255: the last quad, i = 5, gets red 200 and green 105.
    for (int i = 0; i < 6; ++i) {
        c.Brush = {RGB(40 * i, 255 - 30 * i, 90), BrushStyle::Solid};
        const TPoint quad[4] = {{10 + 30 * i, 10}, {35 + 30 * i, 12}, {38 + 30 * i, 50}, {8 + 30 * i, 45}};
        c.Polygon(quad, 4);
    }
    c.Pen = {RGB(255, 255, 0), 1, PenStyle::Solid};
    c.Brush = {RGB(200, 0, 0), BrushStyle::Solid};
    // The yellow pen draws the border and the red brush the inside; the samples below take one
    // point from each.
    c.Rectangle(20, 70, 120, 110);
    c.MoveTo(130, 70);
    c.LineTo(190, 110);
    for (int x = 150; x < 170; ++x) c.SetPixel(x, 60, RGB(255, 255, 255));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p) { return ReadWholeFile(p.string()); }

}  // namespace

TEST(WmfWriter, EmptyPictureBytesFromTheFormat) {
    WmfWriter w(10, 20);
    const std::vector<std::uint8_t> f = w.Finish();
    // placeable 22 + header 18 + window origin 10 + window extent 10 + end 6
    ASSERT_EQ(f.size(), 66u);
    // The last two bytes are the checksum 0x576F: 0xCDD7 ^ 0x9AC6 = 0x5711, then ^ 10 = 0x571B, ^
    // 20 = 0x570F and ^ 96 = 0x576F.
    const std::vector<std::uint8_t> placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 10, 0,
                                                 20,   0,    96,   0,    0, 0, 0, 0, 0x6F, 0x57};
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin(), f.begin() + 22), placeable);
    // metafile header: type 1, 9 words, version 0x300, 22 words, 1 object, largest record 5 words
    const std::vector<std::uint8_t> header = {1, 0, 9, 0, 0, 3, 22, 0, 0, 0, 1, 0, 5, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 22, f.begin() + 40), header);
    // The extent record holds the height 20 before the width 10, since these records store y ahead
    // of x.
    const std::vector<std::uint8_t> records = {5, 0, 0, 0, 0x0B, 0x02, 0, 0, 0,  0, 5, 0, 0, 0, 0x0C, 0x02,
                                               20, 0, 10, 0, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 40, f.end()), records);
    EXPECT_TRUE(CheckWmf(f).ok);
}

TEST(WmfWriter, ObjectSlotsAreReusedLowestFirst) {
    WmfWriter w(4, 4);
    EXPECT_EQ(w.CreatePen(kWmfPenSolid, 1, 0), 0);
    EXPECT_EQ(w.CreateBrush(kWmfBrushSolid, 0), 1);
    w.DeleteObject(0);
    // A metafile refers to objects by slot number, and a player puts each new object into the
    // lowest free slot, so the writer must number them the same way. The brush takes the slot the
    // pen left, and the next pen gets 2 because 0 and 1 are occupied.
    EXPECT_EQ(w.CreateBrush(kWmfBrushSolid, 0xFF), 0);
    EXPECT_EQ(w.CreatePen(kWmfPenNull, 1, 0), 2);
    const WmfFacts facts = CheckWmf(w.Finish());
    EXPECT_TRUE(facts.ok) << facts.problem;
}

TEST(WmfWriter, CoordinatesAndTextAreKeptInRange) {
    WmfWriter w(4, 4);
    // Metafile coordinates are signed 16-bit. Merely cutting off the high bits would turn 100000
    // into -31072, on the other side of the picture, so the value has to stop at the limit.
    const TPoint far[3] = {{100000, -100000}, {0, 0}, {5, 5}};
    w.Polygon(far, 3);
    w.TextOut(1, 1, "caf\xC3\xA9 \xE2\x82\xAC");  // e-acute fits Latin-1, the euro sign does not
    const std::vector<std::uint8_t> f = w.Finish();
    EXPECT_TRUE(CheckWmf(f).ok);
    // Skips the placeable part, the metafile header and the two 10-byte window records. Within the
    // polygon record the size, function and point count take 8 bytes, so the first x is at +8 and
    // the first y at +10.
    const std::size_t polygon = 22 + 18 + 20;
    EXPECT_EQ(f[polygon + 8], 0xFF);  // x 32767
    EXPECT_EQ(f[polygon + 9], 0x7F);
    EXPECT_EQ(f[polygon + 11], 0x80);  // y -32768
    // The two bytes of the e-acute become the single byte 0xE9, and the three bytes of the euro
    // sign become one question mark.
    EXPECT_EQ(Utf8ToLatin1("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 ?");
}

TEST(WmfCanvas, RecordsStateChangesOnlyWhenNeeded) {
    WmfCanvas c(50, 50);
    c.Brush = {RGB(1, 2, 3), BrushStyle::Solid};
    const TPoint tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    c.Polygon(tri, 3);
    // Nothing has changed since the first polygon, so this one must add no pen or brush record.
    c.Polygon(tri, 3);
    c.Brush.Colour = RGB(9, 9, 9);
    c.Polygon(tri, 3);
    const WmfFacts facts = CheckWmf(c.Finish());
    // The lookups below use at(), which throws for a function that was never recorded, so a broken
    // file stops the test here.
    ASSERT_TRUE(facts.ok) << facts.problem;
    EXPECT_EQ(facts.functions.at(0x0324), 3u);  // polygons
    EXPECT_EQ(facts.functions.at(0x02FC), 2u);  // two brushes
    EXPECT_EQ(facts.functions.at(0x02FA), 1u);  // one pen
    EXPECT_EQ(facts.functions.at(0x01F0), 1u);  // the first brush deleted
    // A metafile stores drawing commands and has no pixels to read back.
    EXPECT_EQ(c.Pixel(1, 1), kClrInvalid);
}

TEST(WmfCanvas, LibwmfReadsItAndItsPictureMatchesTheRaster) {
    const std::string wmf2svg = RequireTool({"wmf2svg"});
    const std::string wmf2gd = RequireTool({"wmf2gd"});
    const std::string compare = RequireTool({"compare-im6.q16", "compare"});
    // RequireTool returns an empty string for a missing tool. Stopping here keeps the commands
    // below from running without a program name.
    ASSERT_FALSE(wmf2svg.empty() || wmf2gd.empty() || compare.empty());
    const auto dir = TestFolder("wmfcanvas");
    const int w = 200, h = 120;
    WmfCanvas meta(w, h);
    DrawScene(meta, w, h);
    meta.Save((dir / "scene.wmf").string());
    Image24 image(w, h);
    Canvas raster(image);
    DrawScene(raster, w, h);
    image.SaveBmp((dir / "scene.bmp").string());

    const WmfFacts facts = CheckWmf(ReadFile(dir / "scene.wmf"));
    ASSERT_TRUE(facts.ok) << facts.problem;
    EXPECT_EQ(facts.boxRight, w);
    EXPECT_EQ(facts.boxBottom, h);

    int code = 0;
    // The SVG is sent to standard output so that RunCommand returns it as text to search.
    const std::string svg = RunCommand(wmf2svg + " -o /dev/stdout " + (dir / "scene.wmf").string() + " 2>&1", code);
    ASSERT_EQ(code, 0) << svg;
    const std::regex polygon("<polygon");
    const auto polygons = std::distance(std::sregex_iterator(svg.begin(), svg.end(), polygon), std::sregex_iterator());
    // These are the six quads; the background and the rectangle must not appear as polygons.
    EXPECT_EQ(polygons, 6);

    // libwmf renders at the size of the placeable header's box; it fills the
    // right and bottom edges of a shape that the raster leaves out, so the
    // two pictures differ along edges and nowhere else.
    const std::string png = (dir / "scene.png").string();
    RunCommand(wmf2gd + " --maxwidth=" + std::to_string(w) + " --maxheight=" + std::to_string(h) + " --maxsize -o " +
                   png + " " + (dir / "scene.wmf").string() + " 2>&1",
               code);
    ASSERT_EQ(code, 0);
    // AE counts the pixels that differ by more than the fuzz. compare prints the count on standard
    // error, hence the redirection, and it exits with 1 when pictures differ, so the exit code is
    // not checked.
    const std::string ae = RunCommand(compare + " -metric AE -fuzz 8% " + png + " " + (dir / "scene.bmp").string() +
                                          " null: 2>&1",
                                      code);
    // For 200 x 120 pixels the limit is 1440, which leaves room for the edge differences.
    EXPECT_LT(std::atol(ae.c_str()), w * h * 6 / 100) << ae;
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});
    struct Sample { int x, y; TColor colour; };
    // The points lie in the first and fifth quads, inside the rectangle, on the background and on
    // the rectangle's left border, away from the right and bottom edges where the two pictures may
    // differ.
    const Sample samples[] = {{22, 30, RGB(0, 255, 90)}, {142, 30, RGB(160, 135, 90)}, {70, 90, RGB(200, 0, 0)},
                              {5, 5, RGB(20, 40, 200)},  {20, 90, RGB(255, 255, 0)}};
    for (const Sample& s : samples) {
        // The channel values in an fx expression run from 0 to 1, so they are scaled to 0 to 255
        // before the text is compared.
        const std::string px = RunCommand(convert + " " + png + " -format '%[fx:int(255*p{" + std::to_string(s.x) +
                                              "," + std::to_string(s.y) + "}.r)],%[fx:int(255*p{" +
                                              std::to_string(s.x) + "," + std::to_string(s.y) + "}.g)],%[fx:int(255*p{" +
                                              std::to_string(s.x) + "," + std::to_string(s.y) + "}.b)]' info:",
                                          code);
        EXPECT_EQ(px, std::to_string(GetRValue(s.colour)) + "," + std::to_string(GetGValue(s.colour)) + "," +
                          std::to_string(GetBValue(s.colour)))
            << s.x << "," << s.y;
        // The raster is held to the same colour, so a mistake shared by both pictures would still
        // show.
        EXPECT_EQ(image.Pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
    }
}
