#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <vector>

#include "platform/raster/WmfCanvas.h"
#include "platform/ui/Progress.h"
#include "platform/raster/DisplayFacts.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/Camera.h"
#include "terrain/core/EnhString.h"
#include "terrain/core/WinRegistry.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"
#include "tests/animator/WmfCheck.h"

using namespace suite;
using namespace testtools;

namespace {

// Records the cells in the order they are drawn (by one thread).
class OrderView : public TViewNet {
public:
    OrderView() { Threads = 1; }
    std::vector<std::int32_t> order;
    void DrawCell(Canvas& target, std::int32_t index, const TCellPolygon& polygon, const TPoint& pos, int mode,
                  double distance) override {
        order.push_back(index);
        EXPECT_EQ(index, pos.X + pos.Y * (Header.Columns - 1));
        TViewNet::DrawCell(target, index, polygon, pos, mode, distance);
    }
};

// Counts the polygons drawn on the view image.
class CountingCanvas : public Canvas {
public:
    using Canvas::Canvas;
    int polygons = 0;
    void Polygon(const TPoint* points, std::size_t count) override {
        ++polygons;
        Canvas::Polygon(points, count);
    }
};

bool Render(TViewNet& view, int frameIndex = 0, int frameCount = 0) {
    double az = 0, el = 0, dist = 0;
    CameraAngles(view.Header.Camera, view.Header.Target, az, el, dist);
    return view.RenderView(frameIndex, frameCount, false, kModeSingle, az, el, dist);
}

int Gentle(int c, int r) { return 20 + 3 * c + 2 * r; }

// A camera at the given azimuth (degrees), looking at the map centre, its
// distance and height in map widths.
void PlaceCamera(TViewNet& view, double azimuthDegrees, double distance, double height) {
    const double a = azimuthDegrees * 3.14159265358979 / 180;
    TPoint size;
    view.GetMapSize(size);
    const double w = size.X;
    view.Header.Target = {0, 0, 0};
    view.Header.Camera = {w * distance * std::cos(a), w * distance * std::sin(a), w * height};
}

}  // namespace

TEST(DrawingQuadrant, Boundaries) {
    struct Case { double azimuth; int quadrant; };
    const Case cases[] = {{0, 0},     {45, 0},    {45.9, 0},  {46, 1},   {135, 1},  {135.5, 1}, {136, 2},
                          {225, 2},   {226, 3},   {315, 3},   {315.7, 3}, {316, 0},  {360, 0},   {359.9, 0},
                          {-10, 0},   {-90, 3},   {406, 1},   {720, 0}};
    for (const Case& c : cases) EXPECT_EQ(DrawingQuadrant(c.azimuth), c.quadrant) << c.azimuth;
}

TEST(TViewNet, CreatedWithTheDefaultViewSize) {
    SettingsSandbox sandbox("default-size");
    TViewNet view;
    EXPECT_EQ(view.Image.Width(), 640);
    EXPECT_EQ(view.Image.Height(), 480);
    ASSERT_NE(view.ImageCanvas, nullptr);
    EXPECT_EQ(&view.ImageCanvas->Image(), &view.Image);
    EXPECT_TRUE(view.OverlayPending);
}

TEST(TViewNet, ViewSizeFromSettingsAndItsLimits) {
    SettingsSandbox sandbox("view-size");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    {
        TWinRegistry reg(kAnimatorKey);
        reg.WriteInteger("General", "ViewWidth", 320);
        reg.WriteInteger("General", "ViewHeight", 200);
    }
    TViewNet view;
    EXPECT_EQ(view.Image.Width(), 320);
    EXPECT_EQ(view.Image.Height(), 200);
    struct Case { int w, h; bool ok; };
    const Case cases[] = {{0, 480, false}, {640, 0, false}, {8193, 10, false}, {10, 8193, false},
                          {-5, 10, false}, {8192, 2, true},  {1, 1, true}};
    for (const Case& c : cases) {
        const std::size_t before = ui.Messages().size();
        EXPECT_EQ(view.SetImageSize({c.w, c.h}), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(ui.Messages().size(), before + (c.ok ? 0 : 1));
        if (c.ok) {
            EXPECT_EQ(view.Image.Width(), c.w);
        }
    }
    EXPECT_EQ(ui.Messages().back(), kMsgInvalidViewSize);
    {
        TWinRegistry reg(kAnimatorKey);
        reg.WriteInteger("General", "ViewWidth", 0);
    }
    TViewNet refused;  // a stored size of 0 is refused and the default taken
    EXPECT_EQ(refused.Image.Width(), 640);
    EXPECT_EQ(refused.Image.Height(), 480);
}

TEST(TViewNet, PaintersOrderByQuadrant) {
    SettingsSandbox sandbox("order");
    // 4 x 3 points: 3 x 2 cells, indices 1..3 on row 0 and 4..6 on row 1.
    // The lines follow the quadrant; each line is drawn from its far end
    // from the eye the picture is projected from (farther out than the
    // camera of the header, in its direction).
    struct Case { double azimuth; std::vector<std::int32_t> order; };
    const Case cases[] = {
        // the quadrant's own order, which starts at the far ends here
        {350, {1, 4, 2, 5, 3, 6}},   // columns up, rows down the grid
        {60, {4, 5, 6, 1, 2, 3}},    // rows from the south, columns up
        {200, {3, 6, 2, 5, 1, 4}},   // columns down, rows down the grid
        {300, {1, 2, 3, 4, 5, 6}},   // rows from the north, columns up
        // the eye past the start of the lines: each line from its end
        {10, {4, 1, 5, 2, 6, 3}},    // north of the map: columns from the south
        {100, {6, 5, 4, 3, 2, 1}},   // west of the map: rows from the east
        // the eye beside the rows (south of the map, over the middle
        // column): from both ends towards it, the far end first
        {267, {3, 1, 2, 6, 4, 5}},   // over the middle cell's west half
        {269, {1, 3, 2, 4, 6, 5}},   // over its east half
    };
    for (const Case& c : cases) {
        OrderView view;
        view.SetImageSize({64, 48});
        MakeMap(view, 4, 3, Gentle);
        PlaceCamera(view, c.azimuth, 1.5, 1);
        Render(view);
        EXPECT_EQ(view.order, c.order) << c.azimuth;
    }
}

TEST(TViewNet, TwoByTwoMapHasOneCell) {
    SettingsSandbox sandbox("two");
    TCellIndexViewNet view;
    view.SetImageSize({80, 60});
    MakeMap(view, 2, 2, [](int, int) { return 0; });
    SpreadPoints(view, 100);
    view.Header.BackgroundColour = RGB(0, 0, 0);
    PlaceCamera(view, 225, 0.02, 1);  // nearly straight above
    ASSERT_TRUE(Render(view));
    EXPECT_EQ(view.Image.Pixel(40, 30), CellIndexColour(1));
    EXPECT_EQ(CellIndexOfColour(view.Image.Pixel(40, 30)), 1);
    double az = 0, el = 0, dist = 0;
    CameraAngles(view.Header.Camera, view.Header.Target, az, el, dist);
    EXPECT_EQ(view.Header.ViewElevation, std::lround(el));
    EXPECT_EQ(view.Header.ViewAzimuth, std::lround(az));
    EXPECT_EQ(view.Distance, dist);
}

TEST(TViewNet, DistanceZeroDrawsNothing) {
    SettingsSandbox sandbox("zero");
    TViewNet view;
    view.SetImageSize({40, 30});
    MakeMap(view, 5, 5, Gentle);
    view.Image.Fill(RGB(1, 2, 3));
    const Image24 before = view.Image;
    view.Header.ViewAzimuth = 77;
    EXPECT_FALSE(view.RenderView(0, 0, true, kModeSingle, 30, 40, 0.0));
    EXPECT_EQ(view.Image, before);
    EXPECT_EQ(view.Header.ViewAzimuth, 77);
}

TEST(TViewNet, ThinMapsDrawOnlyTheBackground) {
    SettingsSandbox sandbox("thin");
    TViewNet view;
    view.SetImageSize({40, 30});
    MakeMap(view, 5, 5, Gentle);
    // A map with one row of points: no cells, and no division by zero for
    // the overlay layer.
    view.Clear();
    view.Header.Columns = 5;
    view.Header.Rows = 1;
    view.BuildCells(1, 5);
    view.CreateGrid(1, 5, -20, 20, 0, 0);
    view.Header.PlotOverlay = 1;
    view.Header.BackgroundColour = RGB(9, 99, 199);
    EXPECT_TRUE(view.RenderView(0, 0, false, kModeSingle, 30, 40, 100));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(view.Image.Pixel(x, y), RGB(9, 99, 199));
    EXPECT_EQ(view.LayerScale, 401);  // 800 div ((4 + 0) div 2) + 1
    view.Header.Columns = 1;
    EXPECT_TRUE(view.RenderView(0, 0, false, kModeSingle, 30, 40, 100));
    EXPECT_EQ(view.LayerScale, 801);  // no cells in either direction: no division by zero
    EXPECT_EQ(view.ObjectLayer.Width(), 0);
}

TEST(TViewNet, CancelStopsAndPollsAreThrottled) {
    SettingsSandbox sandbox("cancel");
    TViewNet view;
    view.SetImageSize({64, 48});
    MakeMap(view, 30, 30, Gentle);
    PlaceCamera(view, 30, 1.2, 1);
    view.Header.PlotText = 1;
    view.Texts.push_back(std::make_unique<TEnhString>());
    view.Texts.back()->Text = "never drawn";
    NullProgress* last = nullptr;
    long cancelAfter = 0;
    view.ProgressFactory = [&]() {
        auto p = std::make_unique<NullProgress>(cancelAfter);
        last = p.get();
        return p;
    };
    EXPECT_FALSE(view.RenderView(0, 0, true, kModeSingle, 30, 40, 360));
    // A whole render polls far less often than once per cell.
    cancelAfter = -1;
    long polls = 0;
    view.ProgressFactory = [&]() {
        auto p = std::make_unique<NullProgress>(cancelAfter);
        struct Counting : NullProgress {
            long* total;
            explicit Counting(long* t) : total(t) {}
            bool Poll() override { ++*total; return false; }
        };
        return std::unique_ptr<Progress>(new Counting(&polls));
    };
    EXPECT_TRUE(view.RenderView(0, 0, true, kModeSingle, 30, 40, 360));
    EXPECT_GE(polls, 1);
    EXPECT_LT(polls, 29 * 29 / 10);
    // Without a form (not forced, progress off) nothing is made at all.
    int made = 0;
    view.ProgressFactory = [&]() { ++made; return std::make_unique<NullProgress>(); };
    view.Header.AntiAlias = 1;
    EXPECT_TRUE(view.RenderView(0, 0, false, kModeSingle, 30, 40, 360));
    EXPECT_EQ(made, 0);
    view.ShowProgress = true;
    EXPECT_TRUE(view.RenderView(2, 5, false, kModeFlight, 30, 40, 360));
    EXPECT_EQ(made, 1);
}

TEST(TViewNet, CaptionsOfPictureAndAnimation) {
    SettingsSandbox sandbox("captions");
    // Looks at the form's captions when the frame has been drawn.
    struct Peek : TViewNet {
        std::string title, caption1;
        bool DrawFrame(std::uint8_t q, int s, double d, int fi, int fc, int m, Progress* st) override {
            const bool r = TViewNet::DrawFrame(q, s, d, fi, fc, m, st);
            caption1 = static_cast<NullProgress*>(st)->caption1;
            return r;
        }
    };
    struct TitledProgress : NullProgress {
        std::string* title;
        explicit TitledProgress(std::string* t) : title(t) {}
        void SetTitle(const std::string& t) override { *title = t; }
    };
    Peek view;
    view.SetImageSize({32, 24});
    MakeMap(view, 4, 4, Gentle);
    view.ProgressFactory = [&]() { return std::make_unique<TitledProgress>(&view.title); };
    EXPECT_TRUE(view.RenderView(0, 0, true, kModeSingle, 30, 40, 300));
    EXPECT_EQ(view.title, "Drawing Projection");
    EXPECT_EQ(view.caption1, "Drawing View");
    EXPECT_TRUE(view.RenderView(3, 9, true, kModeFlight, 30, 40, 300));
    EXPECT_EQ(view.title, "Creating Animation (10 Frames)");
    EXPECT_EQ(view.caption1, "Drawing View for frame 4");
}

TEST(TViewNet, HeightStepOfMicroMetricMaps) {
    SettingsSandbox sandbox("micro");
    TViewNet view;
    view.SetImageSize({32, 24});
    MakeMap(view, 4, 4, Gentle);
    view.Header.VerticalScale = 2.0;
    view.Header.ExtentUnits = 4;
    ASSERT_TRUE(view.RenderView(0, 0, false, kModeSingle, 30, 40, 300));
    EXPECT_DOUBLE_EQ(view.ZScale, 0.5);
    view.Header.MapUnits = 2;
    ASSERT_TRUE(view.RenderView(0, 0, false, kModeSingle, 30, 40, 300));
    EXPECT_DOUBLE_EQ(view.ZScale, 50.0);
    view.Header.ExtentUnits = 0;  // never a division by zero
    ASSERT_TRUE(view.RenderView(0, 0, false, kModeSingle, 30, 40, 300));
    EXPECT_DOUBLE_EQ(view.ZScale, 200.0);
}

TEST(TViewNet, LaterFramesKeepThePalette) {
    SettingsSandbox sandbox("palette");
    TViewNet view;
    view.SetImageSize({32, 24});
    MakeMap(view, 4, 4, Gentle);
    view.Header.ColourScheme = kSchemeSummer256;
    ASSERT_TRUE(view.RenderView(0, 4, false, kModeFlight, 30, 40, 300));
    const LogPalette first = view.LogPal;
    view.Header.ColourScheme = kSchemeContourGradual;
    ASSERT_TRUE(view.RenderView(3, 4, false, kModeFlight, 30, 40, 300));
    EXPECT_EQ(view.LogPal.entries, first.entries);
    ASSERT_TRUE(view.RenderView(0, 4, false, kModeFlight, 30, 40, 300));
    EXPECT_NE(view.LogPal.entries, first.entries);
}

TEST(TViewNet, TerrainCodesFromAFile) {
    SettingsSandbox sandbox("terrain");
    TViewNet view;
    view.SetImageSize({80, 60});
    MakeMap(view, 2, 2, [](int, int) { return 0; });
    view.Header.ColourScheme = kSchemeGis;
    view.Header.TerrainColours[0] = RGB(10, 20, 30);
    SpreadPoints(view, 100);
    view.Header.BackgroundColour = RGB(0, 0, 0);
    PlaceCamera(view, 225, 0.02, 1);
    view.GetCell(1)->Terrain = 99;  // outside the tables: drawn as terrain 0
    ASSERT_TRUE(Render(view));
    EXPECT_EQ(view.Image.Pixel(40, 30), RGB(10, 20, 30));
    view.GetCell(1)->Terrain = -1;  // negative: the cell is hidden
    ASSERT_TRUE(Render(view));
    EXPECT_EQ(view.Image.Pixel(40, 30), RGB(0, 0, 0));
}

TEST(TViewNet, EyeDistanceIsAtLeastOne) {
    SettingsSandbox sandbox("eye");
    TViewNet view;
    view.SetImageSize({32, 24});
    MakeMap(view, 4, 4, Gentle);
    struct Case { double perspective; int eye; };
    const Case cases[] = {{0.4, 1}, {0.5, 1}, {1.5, 2}, {2.5, 2}, {5.0, 5}, {-3, 1}};
    for (const Case& c : cases) {
        view.Header.Perspective = c.perspective;
        ASSERT_TRUE(Render(view));
        EXPECT_EQ(view.GetEyeDistance(), c.eye) << c.perspective;
    }
}

TEST(TViewNet, RenderToFileKeepsTheView) {
    SettingsSandbox sandbox("tofile");
    const auto dir = TestFolder("render-to-file");
    TViewNet view;
    MakeMap(view, 12, 12, Gentle);
    ASSERT_TRUE(Render(view));
    const Image24 before = view.Image;
    const std::string name = (dir / "print.bmp").string();
    ASSERT_TRUE(view.RenderToFile(1600, 1200, name));
    EXPECT_EQ(view.Image, before);
    EXPECT_EQ(view.Image.Width(), 640);
    const std::string identify = RequireTool({"identify-im6.q16", "identify"});
    int code = 0;
    EXPECT_EQ(RunCommand(identify + " -format '%w %h %[channels]' " + name, code), "1600 1200 srgb");
    // A cancelled render writes nothing and still restores the view.
    view.ProgressFactory = []() { return std::make_unique<NullProgress>(0); };
    const std::string cancelled = (dir / "cancelled.bmp").string();
    EXPECT_FALSE(view.RenderToFile(800, 600, cancelled));
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    EXPECT_EQ(view.Image, before);
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    EXPECT_FALSE(view.RenderToFile(9000, 600, (dir / "huge.bmp").string()));
    EXPECT_EQ(view.Image, before);
}

TEST(TViewNet, LabelsArePlacedByTheImageSize) {
    SettingsSandbox sandbox("labels");
    TViewNet view;
    view.SetImageSize({640, 480});
    view.SetSize(100, 50);  // the control's own size plays no part
    MakeMap(view, 2, 2, [](int, int) { return 0; });
    view.Header.BackgroundColour = RGB(255, 255, 255);
    view.Header.Camera = {0, 0, -10};  // below the map: no cell is seen
    view.Header.PlotText = 1;
    auto label = std::make_unique<TEnhString>();
    label->Text = "Ben";
    label->RelX = 0.5;
    label->RelY = 0.25;
    label->PointSize = 12;
    label->Font.lfHeight = 12;
    label->Colour = RGB(0, 0, 0);
    label->Font.SetFaceName("DejaVu Sans");
    view.Texts.push_back(std::move(label));
    ASSERT_TRUE(Render(view));
    int left = 9999, top = 9999;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (view.Image.Pixel(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_GE(left, 320);
    EXPECT_LE(left, 324);
    EXPECT_GE(top, 120);
    EXPECT_LE(top, 128);
}

TEST(TViewNet, MetafileHasOnePolygonPerDrawnCellAndLeavesTheView) {
    SettingsSandbox sandbox("metafile");
    const auto dir = TestFolder("landview-wmf");
    TViewNet view;
    view.SetImageSize({320, 240});
    MakeMap(view, 9, 9, Gentle);
    view.Header.ColourScheme = kSchemeContourStepped;
    PlaceCamera(view, 200, 1.2, 1);
    CountingCanvas counting(view.Image);
    view.ImageCanvas = &counting;
    ASSERT_TRUE(Render(view));
    const int drawn = counting.polygons;
    EXPECT_GT(drawn, 30);
    view.SaveAsBitmap((dir / "view.bmp").string());
    const Image24 before = view.Image;
    const std::string wmf = (dir / "view.wmf").string();
    ASSERT_TRUE(view.SaveAsMetafile(wmf));
    EXPECT_EQ(view.ImageCanvas, &counting);
    EXPECT_EQ(view.Image, before);
    const WmfFacts facts = CheckWmf(ReadWholeFile(wmf));
    ASSERT_TRUE(facts.ok) << facts.problem;
    EXPECT_EQ(facts.functions.at(0x0324), static_cast<std::uint32_t>(drawn));

    const std::string wmf2svg = RequireTool({"wmf2svg"});
    const std::string wmf2gd = RequireTool({"wmf2gd"});
    const std::string compare = RequireTool({"compare-im6.q16", "compare"});
    int code = 0;
    const std::string svg = RunCommand(wmf2svg + " -o /dev/stdout " + wmf + " 2>/dev/null", code);
    ASSERT_EQ(code, 0);
    std::size_t polygons = 0;
    for (std::size_t at = svg.find("<polygon"); at != std::string::npos; at = svg.find("<polygon", at + 1)) ++polygons;
    EXPECT_EQ(polygons, static_cast<std::size_t>(drawn));
    const std::string png = (dir / "view.png").string();
    RunCommand(wmf2gd + " --maxwidth=320 --maxheight=240 --maxsize -o " + png + " " + wmf + " 2>&1", code);
    ASSERT_EQ(code, 0);
    // Edges fall one pixel apart between the two rasterisers; the pictures
    // agree elsewhere.
    const std::string rmse =
        RunCommand(compare + " -metric RMSE " + png + " " + (dir / "view.bmp").string() + " null: 2>&1", code);
    const auto open = rmse.find('(');
    ASSERT_NE(open, std::string::npos) << rmse;
    EXPECT_LT(std::atof(rmse.c_str() + open + 1), 0.08) << rmse;
}



TEST(TViewNet, PaletteColoursOnAnEightBitDisplay) {
    SettingsSandbox sandbox("eight-bit");
    DisplayFacts facts;
    facts.BitsPerPixel = 8;
    DisplayFactsOverride eightBits(facts);
    TViewNet view;
    EXPECT_EQ(view.DisplayDepth, 8);
    view.SetImageSize({80, 60});
    MakeMap(view, 2, 2, [](int, int) { return 0; });
    SpreadPoints(view, 100);
    view.Header.ColourScheme = kSchemeGis;
    view.Header.TerrainColours[0] = RGB(13, 201, 77);  // not in the palette: the scheme puts it there
    view.Header.BackgroundColour = RGB(0, 0, 0);
    PlaceCamera(view, 225, 0.02, 1);
    ASSERT_TRUE(Render(view));
    EXPECT_EQ(view.Image.Pixel(40, 30), RGB(13, 201, 77));
    view.Header.ColourScheme = kSchemeContourGradual;  // its colours come from a 128-entry ramp
    ASSERT_TRUE(Render(view));
    const TColor drawn = view.Image.Pixel(40, 30);
    bool inPalette = false;
    for (const PaletteEntry& e : view.LogPal.entries) inPalette |= RGB(e.red, e.green, e.blue) == drawn;
    EXPECT_TRUE(inPalette);
}

TEST(TViewNet, CopyToClipboardAndPaint) {
    SettingsSandbox sandbox("clipboard");
    TViewNet view;
    view.SetImageSize({30, 20});
    view.Image.Fill(RGB(200, 100, 50));
    view.CopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.width(), 30);
    ASSERT_EQ(copied.height(), 20);
    EXPECT_EQ(copied.pixelColor(5, 5).red(), 200);
    EXPECT_EQ(copied.pixelColor(5, 5).blue(), 50);
    Image24 screen(40, 40, RGB(0, 0, 0));
    Canvas canvas(screen);
    view.SetCanvas(&canvas);
    view.Paint();
    EXPECT_EQ(screen.Pixel(29, 19), RGB(200, 100, 50));
    EXPECT_EQ(screen.Pixel(30, 19), RGB(0, 0, 0));
}

TEST(TViewNet, MetafileCarriesTheLabels) {
    SettingsSandbox sandbox("metafile-labels");
    const auto dir = TestFolder("landview-wmf-labels");
    TViewNet view;
    view.SetImageSize({200, 150});
    MakeMap(view, 5, 5, Gentle);
    PlaceCamera(view, 30, 1.2, 1);
    view.Header.PlotText = 1;
    auto label = std::make_unique<TEnhString>();
    label->Text = "Summit";
    label->RelX = 0.25;
    label->RelY = 0.5;
    label->PointSize = 10;
    label->Font.lfHeight = 10;
    label->Font.SetFaceName("DejaVu Sans");
    view.Texts.push_back(std::move(label));
    const std::string wmf = (dir / "labels.wmf").string();
    ASSERT_TRUE(view.SaveAsMetafile(wmf));
    const WmfFacts facts = CheckWmf(ReadWholeFile(wmf));
    ASSERT_TRUE(facts.ok) << facts.problem;
    EXPECT_EQ(facts.functions.at(0x0521), 1u);  // one text record
    EXPECT_GE(facts.functions.at(0x02FB), 1u);  // its font
    const std::string wmf2svg = RequireTool({"wmf2svg"});
    int code = 0;
    const std::string svg = RunCommand(wmf2svg + " -o /dev/stdout " + wmf + " 2>/dev/null", code);
    ASSERT_EQ(code, 0);
    EXPECT_NE(svg.find("Summit"), std::string::npos);
}

// Ordinary views of a hilly map keep their pictures byte for byte: from far
// off, from above the map with cells cut at every edge of the picture and
// behind the eye, low over the hills, as a wireframe and with a longer
// focal length. The checksums are those of the pictures as drawn before
// the clipping of cells under a low eye was mended.
TEST(TViewNet, OrdinaryViewsKeepTheirPictures) {
    SettingsSandbox sandbox("ordinary-views");
    struct View {
        const char* name;
        TVector3 camera, target;  // in map widths
        int scheme;
        double perspective;
        const char* checksum;
    };
    const View views[] = {
        {"far", {1.0, 0.6, 0.6}, {0, 0, 0}, kSchemeSummer, 1, "456f34b924931129"},
        {"over the map", {0.1, -0.1, 0.25}, {-0.2, 0.25, 0}, kSchemeSummer, 1, "4bb855dab70ce1e0"},
        {"low over the hills", {-0.3, -0.35, 0.12}, {0.1, 0.2, 0.03}, kSchemeGis, 1, "f9ef72a9b07e4c6a"},
        {"wireframe", {-0.6, 0.9, 0.5}, {0.05, 0, 0}, kSchemeWireframe, 1, "8a3605f34d22a0cd"},
        {"long focal length", {0.2, 0.7, 0.3}, {0, 0, 0}, kSchemeContourStepped, 3, "5a46daf2fe66e059"},
    };
    for (const View& v : views) {
        TViewNet view;
        view.SetImageSize({160, 120});
        MakeMap(view, 33, 33, [](int c, int r) {
            return static_cast<int>(150 + 100 * std::sin(c * 0.35) * std::cos(r * 0.27) + 7 * ((c * 5 + r * 3) % 4));
        });
        TPoint size;
        view.GetMapSize(size);
        const double w = size.X;
        view.Header.Camera = {v.camera.X * w, v.camera.Y * w, v.camera.Z * w};
        view.Header.Target = {v.target.X * w, v.target.Y * w, v.target.Z * w};
        view.Header.ColourScheme = v.scheme;
        view.Header.Perspective = v.perspective;
        view.Header.GridStyle = 0;
        view.Header.GridColour = RGB(40, 40, 40);
        view.Header.BackgroundColour = RGB(0, 0, 90);
        ASSERT_TRUE(Render(view)) << v.name;
        std::uint64_t h = 14695981039346656037ull;
        for (int y = 0; y < view.Image.Height(); ++y) {
            const std::uint8_t* row = view.Image.Row(y);
            for (int x = 0; x < 3 * view.Image.Width(); ++x) {
                h ^= row[x];
                h *= 1099511628211ull;
            }
        }
        char text[32];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        EXPECT_EQ(std::string(text), v.checksum) << v.name;
    }
}

// An eye a few units above flat ground of large cells, looking a little
// down: the cell under the eye reaches from one side of the picture to the
// other below its lower edge, and every row of the picture's lower half is
// ground, wherever the eye stands in its cell and whichever way it looks.
TEST(TViewNet, LowEyeOverLargeCellsSeesGroundToTheBottom) {
    SettingsSandbox sandbox("low-eye");
    TViewNet view;
    // An even width: in an odd one the view's right edge falls half a pixel
    // into the last column, which no cell then fills.
    const int width = 276, height = 200;
    view.SetImageSize({width, height});
    MakeMap(view, 11, 11, [](int, int) { return 330; });
    TPoint size;
    view.GetMapSize(size);
    const double cell = size.X / 10.0;
    const double ground = 330.0 * view.Header.VerticalScale / view.Header.ExtentUnits;
    const TColor sky = RGB(0, 0, 90);
    view.Header.BackgroundColour = sky;
    struct Case {
        double x, y;     // the eye, in cells from the map's centre
        double above;    // its height above the ground
        double azimuth;  // the way it looks, degrees counter-clockwise from east
        double focal;    // perspective
    };
    std::vector<Case> cases = {
        {0, 0, 3, 90, 1},         {0.5, 0.5, 3, 90, 1}, {0.3, -0.2, 1, 0, 1},   {0.1, 0.4, 6, 200, 1},
        {-0.45, 0.05, 2, 300, 1}, {0.5, 0, 3, 135, 1},  {0, 0.5, 4, 45, 2.5},   {-0.2, -0.3, 0.5, 250, 1},
        // An edge of the cell under the eye leaves the view through a corner
        // of the picture.
        {-0.41, 0.27, 4, 41, 1},
    };
    // And eyes spread over the cell, looking every way.
    for (int i = 0; i < 120; ++i)
        cases.push_back({(i * 37 % 100) / 100.0 - 0.5, (i * 61 % 100) / 100.0 - 0.5, 1.0 + i % 7, i * 53 % 360 + 0.5, 1});
    for (const Case& c : cases) {
        const double a = c.azimuth * 3.14159265358979 / 180;
        view.Header.Camera = {c.x * cell, c.y * cell, ground + c.above};
        view.Header.Target = {c.x * cell + 50 * std::cos(a), c.y * cell + 50 * std::sin(a), ground + c.above - 5};
        view.Header.Perspective = c.focal;
        ASSERT_TRUE(Render(view));
        int empty = 0;
        for (int y = height / 2; y < height; ++y)
            for (int x = 0; x < width; ++x) empty += view.Image.PixelAt(x, y) == sky;
        // A cell cut at the right and the lower edge of the picture has the
        // picture's last pixel for its corner, which the fill leaves out.
        empty -= view.Image.PixelAt(width - 1, height - 1) == sky;
        EXPECT_EQ(empty, 0) << "eye at " << c.x << ", " << c.y << " cells, " << c.above << " above, looking "
                            << c.azimuth << " degrees, perspective " << c.focal;
    }
}
