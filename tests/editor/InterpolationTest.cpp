// Interpolation of null heights: the gridding library on planes, hills
// (against gdal_grid's linear interpolation), lines and bad input; trend
// fill and smoothing; the run's messages, cancel and temporary files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/base/Locations.h"
#include "platform/base/Stream.h"
#include "platform/gridding/GridFiles.h"
#include "platform/gridding/GriddingLibrary.h"
#include "platform/gridding/InterpolationOptions.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/NewMap.h"
#include "terrain/editor/Interpolation.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// A map addressed by column and row, both from 0, with row 0 holding the first points. Set writes
// a changed copy of the whole point back, so the point's other fields stay as they were.
struct Grid {
    TNet net;
    Grid(int columns, int rows) { CreateNewMap(net, 1, columns, rows, 500); }
    int Columns() const { return net.Header.Columns; }
    int Rows() const { return net.Header.Rows; }
    std::int16_t Get(int c, int r) { return net.GetPoint(r * Columns() + c + 1)->Z; }
    void Set(int c, int r, int h) {
        TNetPoint p = *net.GetPoint(r * Columns() + c + 1);
        p.Z = static_cast<std::int16_t>(h);
        net.SetPoint(r * Columns() + c + 1, p);
    }
};

// A progress display that records its steps and cancels at a given one.
class TestProgress : public TInterpolationProgress {
public:
    // Keeps a reference to the log, which must outlive the display; the fixture passes its own
    // steps.
    TestProgress(std::vector<std::string>& log, std::string cancelAt) : log_(log), cancelAt_(std::move(cancelAt)) {}
    // The step is logged before the cancel takes effect, so a cancelled run has the step it was
    // cancelled at as its last entry. Once false, goOn_ stays false.
    void SetActivity(const std::string& activity) override {
        log_.push_back(activity);
        if (activity == cancelAt_) goOn_ = false;
    }
    void ProcessMessages() override {}
    bool GoOn() const override { return goOn_; }

private:
    std::vector<std::string>& log_;
    std::string cancelAt_;
    bool goOn_ = true;
};

struct InterpolationFixture : ::testing::Test {
    ScriptedUiServices ui;
    // Declared after ui so that it is set up later and torn down earlier than the object it refers
    // to.
    ScopedUi scope{ui};
    std::vector<std::string> steps;
    std::string cancelAt;
    // The caption becomes the first entry of steps. cancelAt is read when the interpolator asks
    // for a display, so a test may set it at any time before Run.
    InterpolationProgressFactory Progress() {
        return [this](const std::string& caption) {
            steps.push_back(caption);
            return std::make_unique<TestProgress>(steps, cancelAt);
        };
    }
    // The rectangle is given as first column, first row, last column, last row, with both ends
    // included. The limits are handed out even when the run fails, and are then 0 unless the
    // interpolator has set them.
    bool Run(Grid& g, const TGridRect& rect, TInterpolationSettings s, int* min = nullptr, int* max = nullptr) {
        int lo = 0, hi = 0;
        TInterpolator interpolator(g.net, s);
        bool applied = interpolator.InterpolateNearest(rect, Progress(), lo, hi);
        if (min) *min = lo;
        if (max) *max = hi;
        return applied;
    }
    // Looks at the top level of the folder only, so a .tmp file inside a test's own subfolder does
    // not count.
    static bool TempFilesLeft() {
        for (const auto& e : fs::directory_iterator(PrivateTempDir())) {
            if (e.path().extension() == ".tmp") return true;
        }
        return false;
    }
};

TEST_F(InterpolationFixture, APlaneIsReproducedExactlyWithAndWithoutGradients) {
    for (bool gradients : {true, false}) {
        Grid g(25, 20);
        // A fixed seed gives the same holes on every run and platform, as the standard lays down
        // the numbers of this generator.
        std::mt19937 random(7);
        std::vector<std::pair<int, int>> nulls;
        for (int r = 0; r < g.Rows(); ++r) {
            for (int c = 0; c < g.Columns(); ++c) {
                // The four corners stay known, which puts every null inside the area the known
                // points enclose. The plane can then be restored without extrapolating.
                const bool corner = (c == 0 || c == g.Columns() - 1) && (r == 0 || r == g.Rows() - 1);
                if (!corner && random() % 100 < 40) {
                    g.Set(c, r, kNullHeight);
                    nulls.emplace_back(c, r);
                } else {
                    g.Set(c, r, 3 * c + 2 * r + 100);
                }
            }
        }
        // About 40 % of the 496 points that are not corners should be null, close to 200. The
        // check guards against a test that passes because there was hardly anything to fill.
        ASSERT_GT(nulls.size(), 150u);
        TInterpolationSettings s;
        s.Gradients = gradients;
        int min = 0, max = 0;
        ASSERT_TRUE(Run(g, {0, 0, g.Columns() - 1, g.Rows() - 1}, s, &min, &max)) << ui.LastMessage();
        for (auto [c, r] : nulls) ASSERT_EQ(g.Get(c, r), 3 * c + 2 * r + 100) << c << "," << r << " gradients " << gradients;
        // The plane runs from 100 to 72 + 38 + 100 = 210, and a height filled in may not leave
        // that range.
        EXPECT_GE(min, 100);
        EXPECT_LE(max, 3 * 24 + 2 * 19 + 100);
        // The caption comes first, then the steps in their fixed order. The gradient step must be
        // missing when gradients are off.
        std::vector<std::string> expected{"Interpolation", "Generating parameters", "Initializing"};
        if (gradients) expected.push_back("Calculating gradients");
        expected.insert(expected.end(), {"Creating grid", "Applying results"});
        EXPECT_EQ(steps, expected);
        // Both rounds write to the same log, and the next one compares it from the start.
        steps.clear();
    }
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(TempFilesLeft());
}

// The hill h = 800 exp(-d^2 / 2 s^2) + 100 sampled at 30 % of the points of a
// 41 x 41 grid; the gridded nulls compared with the true hill, ours with
// gradients against gdal_grid's linear interpolation of the same points.
TEST_F(InterpolationFixture, AHillWithGradientsIsCloserThanGdalsLinearGrid) {
    const int n = 41;
    auto hill = [](double c, double r) {
        // The top of the hill is at column 20, row 18, and s is 8 grid steps.
        const double d2 = (c - 20) * (c - 20) + (r - 18) * (r - 18);
        return 800 * std::exp(-d2 / (2 * 8.0 * 8.0)) + 100;
    };
    Grid g(n, n);
    std::mt19937 random(11);
    std::vector<std::pair<int, int>> nulls;
    const fs::path dir = PrivateTempDir() / "hill";
    fs::create_directories(dir);
    std::ofstream csv(dir / "points.csv");
    csv << "x,y,z\n";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const bool corner = (c == 0 || c == n - 1) && (r == 0 || r == n - 1);
            // The reverse of the plane test: about 30 % of the points are known. The corners are
            // always among them, so neither method has to fill a point outside the known ones.
            if (corner || random() % 100 < 30) {
                // Both methods get the same rounded heights, while the errors below are measured
                // against the unrounded hill. Rounding therefore favours neither.
                const int h = static_cast<int>(std::lround(hill(c, r)));
                g.Set(c, r, h);
                // Rows count from the north but y grows to the north, so the row is turned round
                // here. Row 0 becomes y = 40.
                csv << c << "," << (n - 1 - r) << "," << h << "\n";
            } else {
                g.Set(c, r, kNullHeight);
                nulls.emplace_back(c, r);
            }
        }
    }
    // The file must be written out in full before gdal_grid, a separate process, reads it.
    csv.close();
    std::ofstream(dir / "points.vrt")
        << "<OGRVRTDataSource><OGRVRTLayer name=\"points\"><SrcDataSource>" << (dir / "points.csv").string()
        << "</SrcDataSource><GeometryType>wkbPoint</GeometryType>"
           "<GeometryField encoding=\"PointFromColumns\" x=\"x\" y=\"y\" z=\"z\"/></OGRVRTLayer></OGRVRTDataSource>";
    // Pixel centres on the grid nodes: the extent reaches half a step beyond.
    const std::string command = "gdal_grid -q -a linear -zfield z -txe -0.5 " + std::to_string(n - 0.5) + " -tye " +
                                std::to_string(n - 0.5) + " -0.5 -outsize " + std::to_string(n) + " " +
                                std::to_string(n) + " -l points " + (dir / "points.vrt").string() + " " +
                                (dir / "gdal.tif").string() + " > /dev/null && gdal_translate -q -of AAIGrid " +
                                (dir / "gdal.tif").string() + " " + (dir / "gdal.asc").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The ASCII grid: "key value" header lines, then the rows from the north.
    std::ifstream asc(dir / "gdal.asc");
    std::vector<std::string> tokens;
    for (std::string t; asc >> t;) tokens.push_back(t);
    std::size_t at = 0;
    while (at + 1 < tokens.size() && std::isalpha(static_cast<unsigned char>(tokens[at][0]))) at += 2;
    // The header pairs have been passed over, so exactly 41 * 41 = 1681 heights must remain. A
    // different count would shift every index used below.
    ASSERT_EQ(tokens.size() - at, static_cast<std::size_t>(n * n));
    std::vector<double> gdal;
    for (; at < tokens.size(); ++at) gdal.push_back(std::stod(tokens[at]));

    TInterpolationSettings s;
    ASSERT_TRUE(Run(g, {0, 0, n - 1, n - 1}, s)) << ui.LastMessage();
    double oursSq = 0, gdalSq = 0;
    for (auto [c, r] : nulls) {
        const double truth = hill(c, r);
        oursSq += (g.Get(c, r) - truth) * (g.Get(c, r) - truth);
        // The ASCII grid lists its rows from the north as the map does, so the same row and column
        // need no turning here.
        const double theirs = gdal[static_cast<std::size_t>(r * n + c)];
        gdalSq += (theirs - truth) * (theirs - truth);
    }
    // Root of the mean squared error over the null points only; the known points were input to
    // both methods and would hide the difference.
    const double ours = std::sqrt(oursSq / nulls.size()), theirs = std::sqrt(gdalSq / nulls.size());
    std::printf("hill RMSE: ours with gradients %.2f, gdal_grid linear %.2f\n", ours, theirs);
    RecordProperty("rmse_ours", std::to_string(ours));
    RecordProperty("rmse_gdal_linear", std::to_string(theirs));
    EXPECT_LT(ours, theirs);
    fs::remove_all(dir);
}

TEST_F(InterpolationFixture, SmallRectanglesLinesAndEmptyAreas) {
    // 1 x 2: the one known point gives the other.
    Grid g(5, 5);
    g.Set(2, 1, 300);
    g.Set(2, 2, kNullHeight);
    TInterpolationSettings s;
    // With a single known point, the other one lies outside the known points and is filled only
    // when extrapolation is on.
    s.Extrapolate = true;
    EXPECT_TRUE(Run(g, {2, 1, 2, 2}, s)) << ui.LastMessage();
    EXPECT_EQ(g.Get(2, 2), 300);

    // A column of known points with gaps: filled along the line.
    Grid line(3, 9);
    // Known are rows 0, 3 and 6 with 100, 190 and 280. Row 8 is set next to 340, which also lies
    // on the line, so that row 7 has a known point on both sides and the default settings can fill
    // it.
    for (int r = 0; r < 9; ++r) line.Set(1, r, r % 3 == 0 ? 100 + 30 * r : kNullHeight);
    line.Set(1, 8, 340);
    EXPECT_TRUE(Run(line, {1, 0, 1, 8}, TInterpolationSettings{}));
    for (int r = 0; r < 9; ++r) EXPECT_EQ(line.Get(1, r), 100 + 30 * r) << r;

    // 1 x 1 is too small; an area without known points reports the
    // library's text; neither changes anything.
    EXPECT_FALSE(Run(g, {3, 3, 3, 3}, s));
    EXPECT_EQ(ui.LastMessage(), "E0016 Interpolation area too small");
    Grid empty(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) empty.Set(c, r, kNullHeight);
    // This area is large enough, so the run gets as far as the library, whose own text is then
    // shown to the user unchanged.
    EXPECT_FALSE(Run(empty, {0, 0, 3, 3}, s));
    EXPECT_EQ(ui.LastMessage(), "No data points in the input file");
    EXPECT_EQ(empty.Get(1, 1), kNullHeight);
    EXPECT_FALSE(TempFilesLeft());
}

TEST_F(InterpolationFixture, OutsideTheKnownPointsNullsStayUnlessExtrapolating) {
    for (bool extrapolate : {false, true}) {
        Grid g(6, 6);
        // The known points are the 4 x 4 block at the north-west, so (5, 5) lies well outside
        // them.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) g.Set(c, r, c <= 3 && r <= 3 ? 200 + c : kNullHeight);
        TInterpolationSettings s;
        s.Extrapolate = extrapolate;
        s.Gradients = false;
        Run(g, {0, 0, 5, 5}, s);
        // The point must be filled exactly when extrapolation is on; one comparison covers both
        // rounds.
        EXPECT_EQ(g.Get(5, 5) != kNullHeight, extrapolate);
        EXPECT_EQ(g.Get(3, 2), 203);
    }
}

TEST_F(InterpolationFixture, CancelDuringGradientsLeavesTheMapUnchanged) {
    Grid g(10, 10);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) g.Set(c, r, (c + r) % 3 ? 50 * c : kNullHeight);
    // Keeps all 100 heights, nulls included, to show that neither known points nor gaps were
    // touched by the time of the cancel.
    std::vector<std::int16_t> before;
    for (int i = 1; i <= 100; ++i) before.push_back(g.net.GetPoint(i)->Z);
    cancelAt = "Calculating gradients";
    // Relies on gradients being on in the default settings, since otherwise the step that triggers
    // the cancel would not occur.
    EXPECT_FALSE(Run(g, {0, 0, 9, 9}, TInterpolationSettings{}));
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(g.net.GetPoint(i)->Z, before[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(steps.back(), "Calculating gradients");
    // A cancel is the user's choice and not a fault, so unlike the failures above it shows no
    // message.
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(TempFilesLeft());
}

TEST_F(InterpolationFixture, TrendFillNeedsAHundredPointsAndSmoothingKeepsNulls) {
    // A map of 99 points: a sweep cannot reach 100.
    Grid sparse(11, 9);
    for (int i = 0; i < 99; ++i) sparse.Set(i % 11, i / 11, i % 4 ? 500 : kNullHeight);
    TInterpolationSettings s;
    s.Nearest = false;
    // The whole-grid methods are called directly, because Run only leads to InterpolateNearest and
    // its progress display.
    TInterpolator sparseFill(sparse.net, s);
    EXPECT_FALSE(sparseFill.TrendFill());
    EXPECT_EQ(ui.LastMessage(), "E0019 Insuficient points for trend analysis");

    // A full fill of a grid with enough points leaves no null.
    Grid g(20, 20);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) g.Set(c, r, (c * 3 + r) % 4 ? 100 + c : kNullHeight);
    TInterpolator fill(g.net, s);
    ASSERT_TRUE(fill.TrendFill());
    for (int i = 1; i <= 400; ++i) EXPECT_NE(g.net.GetPoint(i)->Z, kNullHeight);

    // Smoothing: nulls stay null, nothing goes below the minimum height,
    // every mean comes from the unchanged grid.
    Grid h(3, 3);
    // Row by row: 0 90 0, then 90 null 0, then 0 0 0. A mean takes in the point itself and its
    // neighbours on all sides, leaving out nulls and places beyond the edge.
    const int heights[9] = {0, 90, 0, 90, kNullHeight, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) h.Set(i % 3, i / 3, heights[i]);
    s.MinHeight = 40;
    TInterpolator smooth(h.net, s);
    ASSERT_TRUE(smooth.SmoothArea());
    EXPECT_EQ(h.Get(1, 1), kNullHeight);
    EXPECT_EQ(h.Get(0, 0), 60);  // (0 + 90 + 90) / 3
    // This also shows that smoothed values are not fed back: with (0, 0) already at 60 the mean
    // would be (60 + 90 + 0 + 90 + 0) / 5 = 48, not 36.
    EXPECT_EQ(h.Get(1, 0), 40);  // (0 + 90 + 0 + 90 + 0) / 5 = 36, raised to the floor
    EXPECT_EQ(h.Get(2, 2), 40);  // all zeros around the null
    EXPECT_EQ(h.net.Header.MaxHeight, 60);
    EXPECT_EQ(h.net.Header.MinHeight, 0);  // the null counts as below 0
    EXPECT_FALSE(TempFilesLeft());
}

TEST(GriddingLibrary, InputLinesAndFormats) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t points;
    } cases[] = {
        {"0 0 5\r\n10 0 6\r\n", true, 2},  {"  0\t0  5 \n\n\n", true, 1},     {"", true, 0},
        {"0 0\n", false, 0},               {"0 0 x\n", false, 0},            {"0 0 1e999\n", false, 0},
        {"0 0 5 7\n", true, 1},           {"nan 0 5\n", false, 0},
    };
    // Either line end, tabs, blank lines and a fourth number are accepted, and an empty text is
    // valid with no points. Too few fields, a word, a number too large for a double and nan are
    // refused, and the error must then name the line.
    for (const auto& c : cases) {
        std::vector<GridSample> samples;
        std::string error;
        EXPECT_EQ(ParseGridSamples(c.text, samples, error), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(samples.size(), c.points);
        else EXPECT_NE(error.find("line"), std::string::npos);
    }
    EXPECT_TRUE(IsNumberFormat("%12.4f"));
    EXPECT_TRUE(IsNumberFormat("%-8.2e"));
    // A format must be one floating-point conversion and nothing else: text around it, a second
    // conversion, %n or a width of 1000 is refused.
    for (const char* bad : {"%s", "%12.4f%n", "%12.4f %8.3f", "%1000f", "x%f"}) EXPECT_FALSE(IsNumberFormat(bad)) << bad;
}

TEST(GriddingLibrary, CallsWithoutARunFailCleanlyAndDoneGridTwiceIsHarmless) {
    char error[kGridErrorTextSize] = {};
    DoneGrid();
    DoneGrid();
    // No InitGrid has gone before, so the call has to report through the error text and must not
    // rely on any state of a run.
    ReadData(error);
    EXPECT_STRNE(error, "");
    MakeGrid(error, nullptr);
    EXPECT_STRNE(error, "");
    // The order of a run is InitGrid, SetOptions, ReadData, MakeGrid and DoneGrid. This one stops
    // at ReadData, and DoneGrid has to cope with a run that never loaded its data.
    InitGrid();
    TInterpolationOptions o;
    // The folder does not exist. SetOptions has no error text to fill, so the fault comes to light
    // when ReadData opens the file.
    o.InputFile = "/nonexistent/~in.tmp";
    o.OutputFile = "/nonexistent/~out.tmp";
    const auto record = o.Encode();
    SetOptions(record.data());
    ReadData(error);
    EXPECT_STREQ(error, "Cannot open the input file");
    DoneGrid();
    DoneGrid();
    // The record keeps its layout: a field read back from its offset.
    EXPECT_EQ(record[156] | (record[157] << 8), 0xFC17);  // -1001
    // The number format starts at byte 232 and must be followed by a zero byte, as it is read here
    // as a C string. Moving a field in the record would break this check.
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 232), "%12.4f");
    EXPECT_EQ(TInterpolationOptions::Decode(record.data()).InputFile, o.InputFile);
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

// lemtool interpolate runs the same interpolation on a map file.
TEST(LemtoolInterpolate, FillsTheNullsOfAMapFile) {
    const fs::path dir = PrivateTempDir() / "lemtool-interpolate";
    fs::create_directories(dir);
    TNet net;
    CreateNewMap(net, 1, 12, 10, 500);
    for (int i = 1; i <= 120; ++i) {
        TNetPoint p = *net.GetPoint(i);
        const int c = (i - 1) % 12, r = (i - 1) / 12;
        // Every third point is null unless it lies on the border: c % 11 is 0 in columns 0 and 11,
        // r % 9 in rows 0 and 9. Point 15, column 2 and row 1, is null and must come back as 10 +
        // 7 + 20 = 37.
        p.Z = static_cast<std::int16_t>((i % 3 == 0 && c % 11 && r % 9) ? kNullHeight : 5 * c + 7 * r + 20);
        net.SetPoint(i, p);
    }
    SaveMapFile(net, (dir / "in.lem").string());
    const std::string tool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    const std::string run = tool + " interpolate " + (dir / "in.lem").string() + " " + (dir / "out.lem").string();
    // The last column and row are included, so 0,0,11,9 covers the whole 12 x 10 map.
    EXPECT_EQ(std::system((run + " --rect 0,0,11,9 > /dev/null").c_str()), 0);
    TNet out;
    TFileStream in((dir / "out.lem").string(), FileMode::OpenRead);
    ASSERT_TRUE(out.LoadFromStream(in)) << out.LoadMessage();
    // Checks all 120 points, so the known heights must come through the tool and the file
    // unchanged as well.
    for (int i = 1; i <= 120; ++i) {
        const int c = (i - 1) % 12, r = (i - 1) / 12;
        EXPECT_EQ(out.GetPoint(i)->Z, 5 * c + 7 * r + 20) << c << "," << r;
    }
    // Usage errors and a rectangle beyond the grid.
    EXPECT_EQ(WEXITSTATUS(std::system((run + " 2> /dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((run + " --rect 0,0,12,9 2> /dev/null").c_str())), 1);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace suite
