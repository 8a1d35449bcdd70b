// The landscape map file: fixtures written by Python from the layout, round
// trips, every malformed variant, cancel, and the writer's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "LemFixtures.h"
#include "platform/base/Real48.h"
#include "platform/base/Stream.h"
#include "platform/ui/Progress.h"
#include "terrain/core/MapErrors.h"
#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"

using namespace suite;

namespace {

// Offsets in sample-4x3.lem (4 x 3 points, 3 overlays of 2, 3 and 1 points,
// labels of 0 and 80 characters), from the file layout.
constexpr int kHeightCount = 2576;
// Each offset builds on the one before it, so changing the size of an early part moves all the
// later ones. The heights are a 4-byte count and 2 bytes per point, which puts the terrain count
// at 2576 + 4 + 24 = 2604.
constexpr int kTerrainCountAt = kHeightCount + 4 + 12 * 2;
constexpr int kOverlayCount = kTerrainCountAt + 4 + 6 * 2;
constexpr int kOverlay1 = kOverlayCount + 2;
constexpr int kOverlay1Points = kOverlay1 + 46;
// An overlay is 46 bytes, a 2-byte point count and 12 bytes per point (two 6-byte reals). Overlay
// 1 starts at 2622 and has two points, so overlay 2 starts at 2622 + 48 + 24 = 2694.
constexpr int kOverlay2 = kOverlay1 + 48 + 2 * 12;
constexpr int kOverlay3 = kOverlay2 + 48 + 3 * 12;
constexpr int kLabelCount = kOverlay3 + 48 + 12;
// A label has 94 bytes ahead of its text length. The text takes one byte more than its length, so
// the empty label still uses 1 byte and the one of 80 characters uses 81.
constexpr int kLabel1Length = kLabelCount + 2 + 94;
constexpr int kLabel2Length = kLabel1Length + 2 + 1 + 94;
constexpr int kSampleSize = kLabel2Length + 2 + 81;

// Gives back the result without checking it, because many tests expect a refusal. The reason is
// then in net.LoadMessage(), and a null progress is accepted.
bool Load(TNet& net, const std::vector<std::uint8_t>& bytes, Progress* progress = nullptr) {
    TMemoryStream stream(bytes);
    return net.LoadFromStream(stream, progress);
}

// Lets EMapSave through to the caller; a test that also needs the state of the stream after a
// refusal has to use its own stream.
std::vector<std::uint8_t> Save(TNet& net) {
    TMemoryStream stream;
    net.SaveToStream(stream);
    return stream.Bytes();
}

// Overwrites two bytes in place, low byte first, so the offsets behind them stay valid. A negative
// value is stored in two's complement: -3 becomes FD FF.
void PutI16(std::vector<std::uint8_t>& b, int at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void PutI32(std::vector<std::uint8_t>& b, int at, std::int64_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// The objects keep their default fields and have no points, which is enough for tests that depend
// on the number of overlays.
void AddOverlays(TNet& net, int count) {
    for (int i = 0; i < count; ++i) net.Overlays.push_back(std::make_unique<TGraphLine>());
}
void AddLabels(TNet& net, int count) {
    for (int i = 0; i < count; ++i) net.Texts.push_back(std::make_unique<TEnhString>());
}

// Searching backwards from position 0 can match at the start and nowhere else, so a prefix found
// later in the text does not count.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Records what a load shows.
class RecordingProgress : public NullProgress {
public:
    using NullProgress::NullProgress;
    void SetTitle(const std::string& t) override { title = t; }
    void SetCaption2(const std::string& t) override {
        // The base class is called as well, so that its own record of captions and percentages
        // stays right while the lists here keep the whole sequence.
        NullProgress::SetCaption2(t);
        captions.push_back(t);
    }
    void SetPercent(int p) override {
        NullProgress::SetPercent(p);
        percents.push_back(p);
    }
    std::string title;
    std::vector<std::string> captions;
    std::vector<int> percents;
};

}  // namespace

TEST(MapFile, PythonFixtureLoadsWithExpectedFields) {
    const auto bytes = lemtest::Fixture("sample-4x3.lem");
    // Stops here if the size is wrong, since the offsets used to spoil this fixture in other tests
    // would then point into the wrong fields.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kSampleSize));
    TNet net;
    ASSERT_TRUE(Load(net, bytes)) << net.LoadMessage();
    EXPECT_EQ(net.LoadMessage(), "");
    const TMapHeader& h = net.Header;
    EXPECT_EQ(h.Columns, 4);
    EXPECT_EQ(h.Rows, 3);
    EXPECT_EQ(h.ExtentX, 21);
    EXPECT_EQ(h.UnitsPerMile, 1000);
    // The grid is rebuilt from the map corners: (+-1050, +-500).
    EXPECT_EQ(h.GridBound(0), -1050);
    // Half the width is 21 x 1000 / 20 = 1050. The bounds come in the order low x, low y, high x,
    // high y.
    EXPECT_EQ(h.GridBound(1), -500);
    EXPECT_EQ(h.GridBound(2), 1050);
    EXPECT_EQ(h.GridBound(3), 500);
    EXPECT_EQ(h.MaxHeight, 7);
    EXPECT_EQ(h.MinHeight, -3);
    EXPECT_EQ(h.HorizonPos, 2);  // stored 200, a negative signed byte
    EXPECT_EQ(h.RegenerateOverlay, 1);
    EXPECT_EQ(h.RegenerateShading, 1);
    EXPECT_EQ(h.OverlayFile.Text(), "over.bmp");
    EXPECT_EQ(h.TerrainName(2), "Forest");
    EXPECT_EQ(h.TerrainColours[3], 0xFF0080u);
    // Reserved bytes are read into the header rather than skipped, so that a save has them to
    // write back.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(h.Reserved27[i], i + 1);
    EXPECT_EQ(h.Reserved2373[202], (202 * 7) & 0xFF);
    EXPECT_EQ(h.Camera, (TVector3{-500, -500, 500}));

    // Points and cells are numbered from 1, row by row. A grid of 4 x 3 points has 3 x 2 = 6
    // cells.
    ASSERT_EQ(net.GetPointCount(), 12);
    ASSERT_EQ(net.GetCellCount(), 6);
    EXPECT_EQ(*net.GetPoint(1), (TNetPoint{-1050, 500, 5}));
    // Columns are 2100 / 4 = 525 apart, so point 3 is at -1050 + 2 x 525 = 0. The last column is
    // at 525, one step short of the bound 1050, and the rows fall short of the lower bound in the
    // same way.
    EXPECT_EQ(*net.GetPoint(3), (TNetPoint{0, 500, -3}));
    EXPECT_EQ(*net.GetPoint(5), (TNetPoint{-1050, 167, 7}));  // 500 - 1000/3 rounded
    EXPECT_EQ(*net.GetPoint(12), (TNetPoint{525, -167, kNullHeight}));
    const std::int16_t codes[6] = {0, 1, 2, 23, -1, 5};
    // The codes come back as signed 16-bit numbers, and the load does not force values such as -1
    // or 23 into another range.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(net.GetCell(i)->Terrain, codes[i - 1]) << i;
    // Cell 1: corners 5, null, null, 7; the mean -497.5 rounds to even.
    EXPECT_TRUE(net.GetCell(1)->IsNull);
    // Null corners enter the mean with their stored value of -1001, so the mean of a null cell is
    // not a usable height; IsNull has to be tested first.
    EXPECT_EQ(net.GetCell(1)->MeanHeight, -498);

    ASSERT_EQ(net.Overlays.size(), 3u);
    const TGraphObject& o1 = *net.Overlays[0];
    EXPECT_NE(dynamic_cast<const TGraphEllipse*>(&o1), nullptr);
    EXPECT_EQ(o1.Kind, 0);
    // Exact comparison works because these fractions are sums of a few powers of two, which the
    // 6-byte reals of the file hold without rounding.
    EXPECT_EQ(o1.Bounds, (std::array<double, 4>{0.5, 0.25, 2.5, 1.75}));
    EXPECT_EQ(o1.Colour, 0x0000FFu);
    EXPECT_EQ(o1.PenWidth, 2);
    EXPECT_EQ(std::string(o1.Text.begin(), o1.Text.end()), "Lake            ");
    EXPECT_EQ(o1.Points, (std::vector<TOverlayPoint>{{0.5, 0.25}, {2.5, 1.75}}));
    const TGraphObject& o2 = *net.Overlays[1];
    EXPECT_EQ(o2.Kind, 7);  // an unknown kind is a pen that keeps its number
    EXPECT_NE(dynamic_cast<const TGraphPen*>(&o2), nullptr);
    EXPECT_EQ(o2.Bounds[0], 0.0);  // exponent byte 0: zero, whatever the fraction
    EXPECT_EQ(o2.Points.size(), 3u);
    EXPECT_EQ(net.Overlays[2]->Points, (std::vector<TOverlayPoint>{{1.5, 1.0}}));
    EXPECT_NE(dynamic_cast<const TGraphSpot*>(net.Overlays[2].get()), nullptr);

    ASSERT_EQ(net.Texts.size(), 2u);
    const TEnhString& l1 = *net.Texts[0];
    // The font height and PointSize are separate fields of the file. The load keeps both as stored
    // and does not derive one from the other.
    EXPECT_EQ(l1.Font.lfHeight, -16);
    EXPECT_EQ(l1.Font.lfWeight, 700);
    EXPECT_EQ(l1.Font.lfItalic, 1);
    EXPECT_EQ(l1.Font.FaceName(), "Arial");
    EXPECT_EQ(l1.Colour, 0x123456u);
    EXPECT_EQ(l1.Rect, (TRect{10, 20, 110, 40}));
    EXPECT_EQ(l1.RelX, 0.5);
    EXPECT_EQ(l1.RelY, 0.25);
    EXPECT_EQ(l1.PointSize, 65535);  // the 16 bits are unsigned
    EXPECT_EQ(l1.Text, "");
    EXPECT_EQ(net.Texts[1]->Text, std::string(80, 'A'));
    EXPECT_EQ(net.Texts[1]->PointSize, 12);
}

TEST(MapFile, NewMetricMapIsTheFileTheLayoutDescribes) {
    TNet net;
    CreateNewMap(net, 1, 51, 51, 10);
    // A new map has bounds of 400 in memory, while loading the saved file gives 500. Bounds
    // therefore cannot be compared across a save and load of a new map.
    EXPECT_EQ(net.Header.GridBound(0), -400);
    EXPECT_EQ(net.Header.GridBound(3), 400);
    const auto saved = Save(net);
    // 2576 for the header, 4 + 2601 x 2 for the heights, 4 + 2500 x 2 for the terrain codes and
    // two empty 2-byte counts make 12790.
    ASSERT_EQ(saved.size(), 12790u);
    EXPECT_EQ(saved[0], 241);
    EXPECT_EQ(saved[1], 0);
    EXPECT_EQ(saved[2], 'D');
    // Height count 2601 at 2576, the first height (-1001) at 2580.
    EXPECT_EQ(saved[2576] | saved[2577] << 8, 2601);
    // The two bytes join to 64535; the cast to 16 bits turns that into -1001.
    EXPECT_EQ(static_cast<std::int16_t>(saved[2580] | saved[2581] << 8), -1001);
    // Comparing with a file written independently finds a layout mistake that the reader and the
    // writer share, which a round trip would not show.
    EXPECT_EQ(saved, lemtest::Fixture("new-metric-51x51.lem"));

    TNet loaded;
    ASSERT_TRUE(Load(loaded, saved));
    EXPECT_EQ(loaded.Header.GridBound(0), -500);
    EXPECT_EQ(loaded.Header.GridBound(1), -500);
    EXPECT_EQ(loaded.Header.GridBound(2), 500);
    EXPECT_EQ(loaded.Header.GridBound(3), 500);
}

TEST(MapFile, LoadSaveLoadSaveIsByteIdentical) {
    TNet first;
    ASSERT_TRUE(Load(first, lemtest::Fixture("sample-4x3.lem")));
    const auto a = Save(first);
    TNet second;
    ASSERT_TRUE(Load(second, a));
    const auto b = Save(second);
    // The two saves are compared with each other, not with the fixture, because loading changes
    // some values: a stored horizon of 200, for example, becomes 2.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), static_cast<std::size_t>(kSampleSize));
    EXPECT_EQ(a[kOverlay2], 7);  // kind 7 written back as 7
    ASSERT_EQ(second.Overlays.size(), first.Overlays.size());
    for (std::size_t i = 0; i < first.Overlays.size(); ++i) {
        const TGraphObject& a1 = *first.Overlays[i];
        const TGraphObject& a2 = *second.Overlays[i];
        // typeid on a reference to a polymorphic object gives its real class, so this notices an
        // overlay that comes back as a different kind of object.
        EXPECT_EQ(typeid(a1), typeid(a2));
        EXPECT_EQ(a1.Kind, a2.Kind);
        EXPECT_EQ(a1.Bounds, a2.Bounds);
        EXPECT_EQ(a1.Colour, a2.Colour);
        EXPECT_EQ(a1.PenWidth, a2.PenWidth);
        EXPECT_EQ(a1.Text, a2.Text);
        EXPECT_EQ(a1.Points, a2.Points);
    }
    ASSERT_EQ(second.Texts.size(), first.Texts.size());
    for (std::size_t i = 0; i < first.Texts.size(); ++i) {
        const TEnhString& a1 = *first.Texts[i];
        const TEnhString& a2 = *second.Texts[i];
        EXPECT_EQ(a1.Font, a2.Font);
        EXPECT_EQ(a1.Colour, a2.Colour);
        EXPECT_EQ(a1.Rect, a2.Rect);
        EXPECT_EQ(a1.RelX, a2.RelX);
        EXPECT_EQ(a1.RelY, a2.RelY);
        EXPECT_EQ(a1.PointSize, a2.PointSize);
        EXPECT_EQ(a1.Text, a2.Text);
    }
    for (int i = 1; i <= first.GetPointCount(); ++i) EXPECT_EQ(*second.GetPoint(i), *first.GetPoint(i));
}

TEST(MapFile, MalformedFilesAreRefusedWithTheirMessage) {
    struct Case {
        const char* what;
        int at;
        int width;  // 1, 2 or 4 bytes
        std::int64_t value;
        const char* message;
    };
    const std::string invalid = kMsgInvalidMapFile + ": ";
    // Each case spoils one field of a good file, so the message must come from that field. With
    // the scale at 32767 the corner lies 21 x 32767 / 20, about 34405, from the centre.
    const Case cases[] = {
        {"signature", 0, 2, 240, "E0046 Morrisk 1 files are not compatible with Morrisk 2.  Use XYZ Export/Import"},
        {"version E", 2, 1, 'E', "E0046 Morrisk 1 files are not compatible with Morrisk 2.  Use XYZ Export/Import"},
        {"one column", 3, 2, 1, "a grid of 1 x 3 points"},
        {"negative rows", 5, 2, -3, "a grid of 4 x -3 points"},
        {"extent x 0", 17, 2, 0, "the map extent ExtentX is 0"},
        {"extent y 0", 19, 2, 0, "the map extent ExtentY is 0"},
        {"extent x negative", 17, 2, -21, "the map extent ExtentX is -21"},
        {"extent y negative", 19, 2, -10, "the map extent ExtentY is -10"},
        {"scale 0", 13, 2, 0, "the scale UnitsPerMile is 0"},
        {"scale negative", 13, 2, -1000, "the scale UnitsPerMile is -1000"},
        {"spacing 0", 21, 2, 0, "the grid spacing is 0"},
        {"corners too far", 13, 2, 32767, "the map corners lie outside the world coordinates"},
        {"heights huge", kHeightCount, 4, 0x7FFFFFFF, "2147483647 heights for a grid of 4 x 3 points"},
        {"overlays too many", kOverlayCount, 2, 32767, "an overlay count of 32767"},
        {"points too many", kOverlay1Points, 2, 32767, "32767 points in overlay 1"},
        {"labels too many", kLabelCount, 2, 32767, "a label count of 32767"},
        {"label length -1", kLabel1Length, 2, -1, "a label text of -1 characters"},
    };
    const auto good = lemtest::Fixture("sample-4x3.lem");
    for (const Case& c : cases) {
        auto bytes = good;
        if (c.width == 1) bytes[c.at] = static_cast<std::uint8_t>(c.value);
        else if (c.width == 2) PutI16(bytes, c.at, static_cast<int>(c.value));
        else PutI32(bytes, c.at, c.value);
        // A fresh map for each case, so that a message or an extent of 0 cannot be left over from
        // the case before.
        TNet net;
        EXPECT_FALSE(Load(net, bytes)) << c.what;
        // The version message is complete in itself; the other refusals carry the general
        // invalid-file text in front of their detail.
        const std::string expected = StartsWith(c.message, "E0046") ? c.message : invalid + c.message;
        EXPECT_EQ(net.LoadMessage(), expected) << c.what;
        // An ExtentX of 0 marks a header without a usable map, and a refused load has to leave it
        // so.
        EXPECT_EQ(net.Header.ExtentX, 0) << c.what;
    }
    // The reals the programs compute with must be numbers.
    struct RealCase {
        int at;
        double value;
        const char* name;
    };
    const RealCase reals[] = {{316, std::numeric_limits<double>::infinity(), "VerticalScale"},
                              {328, std::numeric_limits<double>::quiet_NaN(), "Perspective"},
                              {300, -std::numeric_limits<double>::infinity(), "Camera"},
                              {276, std::numeric_limits<double>::quiet_NaN(), "Target"}};
    for (const RealCase& c : reals) {
        auto bytes = good;
        // Copied as raw bytes because an offset such as 316 is not a multiple of 8, so writing
        // through a double pointer could be misaligned.
        std::memcpy(&bytes[static_cast<std::size_t>(c.at)], &c.value, sizeof c.value);
        TNet net;
        EXPECT_FALSE(Load(net, bytes)) << c.name;
        EXPECT_EQ(net.LoadMessage(), invalid + "the header's " + c.name + " is not a finite number");
    }
    // The grid limit: 32767 x 32767 points is refused before anything is made.
    auto huge = good;
    // 32767 is the largest value the signed 16-bit fields hold. Both sides pass on their own, but
    // the product is over a thousand million points.
    PutI16(huge, 3, 32767);
    PutI16(huge, 5, 32767);
    TNet net;
    EXPECT_FALSE(Load(net, huge));
    EXPECT_EQ(net.LoadMessage(), invalid + "a grid of 32767 x 32767 points");
    EXPECT_EQ(net.GetPointCount(), 0);
    EXPECT_EQ(net.LoadMessage().find("E0049"), 0u);
    // Just the message for an old version comes with a caption of its own; here it stays empty.
    EXPECT_EQ(net.LoadMessageCaption(), "");
}

TEST(MapFile, CountsWithinTheLimitsOfTheFormatAreRead) {
    // Fewer heights or terrain codes than the grid, and negative overlay,
    // label and point counts (none), read; one past a limit is refused.
    // Every file that reads saves and reads back to the same bytes.
    TNet sample;
    ASSERT_TRUE(Load(sample, lemtest::Fixture("sample-4x3.lem")));
    struct Case {
        const char* file;
        const char* refusal;  // empty: read
        std::size_t overlays, labels;
    };
    const Case cases[] = {
        {"counts-heights-short.lem", "", 3, 2},
        {"counts-terrains-none.lem", "", 3, 2},
        {"counts-overlays-negative.lem", "", 0, 2},
        {"counts-labels-negative.lem", "", 3, 0},
        {"counts-points-negative.lem", "", 1, 2},
        {"over-heights.lem", "13 heights for a grid of 4 x 3 points", 0, 0},
        {"over-terrains.lem", "7 terrain codes for a grid of 4 x 3 points", 0, 0},
        {"over-label-text.lem", "a label text of 81 characters", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TNet net;
        const bool read = Load(net, lemtest::Fixture(c.file));
        // An empty refusal text means the file must load. For a refused file the overlay and label
        // numbers in the table are not used.
        if (*c.refusal) {
            EXPECT_FALSE(read);
            EXPECT_EQ(net.LoadMessage(), kMsgInvalidMapFile + ": " + c.refusal);
            EXPECT_EQ(net.Header.ExtentX, 0);
            continue;
        }
        ASSERT_TRUE(read) << net.LoadMessage();
        EXPECT_EQ(net.GetPointCount(), 12);
        EXPECT_EQ(net.GetCellCount(), 6);
        EXPECT_EQ(net.Overlays.size(), c.overlays);
        EXPECT_EQ(net.Texts.size(), c.labels);
        const auto saved = Save(net);
        TNet again;
        ASSERT_TRUE(Load(again, saved));
        // The second save is compared with the first, not with the fixture, since the saved counts
        // may differ from the short or negative ones that were read.
        EXPECT_EQ(Save(again), saved);
    }

    // The heights past the file's are null, and the cells on them null too.
    TNet shortHeights;
    ASSERT_TRUE(Load(shortHeights, lemtest::Fixture("counts-heights-short.lem")));
    // Point 11 has the last height taken from the file, and it also becomes the maximum. Point 12
    // is filled in as null.
    EXPECT_EQ(shortHeights.GetPoint(11)->Z, 9);
    EXPECT_EQ(shortHeights.GetPoint(12)->Z, kNullHeight);
    // Cell 6 lies on points 7, 8, 11 and 12, so a single null corner is enough to make a cell
    // null.
    EXPECT_TRUE(shortHeights.GetCell(6)->IsNull);
    EXPECT_EQ(shortHeights.Header.MaxHeight, 9);
    // Cells without a code are terrain 0 with the shape of their corners.
    TNet noCodes;
    ASSERT_TRUE(Load(noCodes, lemtest::Fixture("counts-terrains-none.lem")));
    for (std::int32_t i = 1; i <= 6; ++i) {
        const TNetCell& cell = *noCodes.GetCell(i);
        const TNetCell& full = *sample.GetCell(i);
        EXPECT_EQ(cell.Terrain, 0) << i;
        // The shape depends on the heights alone, so it must equal that of the sample, whose cells
        // do have codes.
        EXPECT_EQ(cell.IsNull, full.IsNull) << i;
        EXPECT_EQ(cell.MeanHeight, full.MeanHeight) << i;
        EXPECT_EQ(cell.Aspect, full.Aspect) << i;
        EXPECT_EQ(cell.Slope, full.Slope) << i;
    }
    EXPECT_EQ(noCodes.GetCell(1)->MeanHeight, -498);  // Round((5 - 1001 - 1001 + 7) / 4), halves to even
    // An overlay with a negative point count has no points.
    TNet noPoints;
    ASSERT_TRUE(Load(noPoints, lemtest::Fixture("counts-points-negative.lem")));
    EXPECT_TRUE(noPoints.Overlays[0]->Points.empty());
    EXPECT_EQ(noPoints.Overlays[0]->Kind, 1);
}

TEST(MapFile, OldVersionGetsItsCaptionAndKeepsTheMap) {
    TNet net;
    // Gives the net a map before the load, to show what a refusal leaves behind.
    CreateNewMap(net, 2, 4, 3, 10);
    auto bytes = lemtest::Fixture("sample-4x3.lem");
    bytes[2] = 'C';
    EXPECT_FALSE(Load(net, bytes));
    EXPECT_EQ(net.LoadMessageCaption(), kMsgIncompatibleCaption);
    // The points survive but the extent is cleared, so code that asks whether a map is loaded must
    // look at ExtentX and not at the number of points.
    EXPECT_EQ(net.Header.ExtentX, 0);
    EXPECT_EQ(net.GetPointCount(), 12);  // the lists are left as they were
}

TEST(MapFile, EveryTruncationIsAnInvalidFile) {
    const auto good = lemtest::Fixture("sample-4x3.lem");
    // Tries each length from an empty file up to one byte short, so a cut inside any field or
    // between two parts is covered.
    for (std::size_t size = 0; size < good.size(); ++size) {
        TNet net;
        CreateNewMap(net, 2, 4, 3, 10);
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_FALSE(Load(net, cut)) << size;
        ASSERT_TRUE(StartsWith(net.LoadMessage(), kMsgInvalidMapFile + ": ")) << size << " " << net.LoadMessage();
        ASSERT_EQ(net.Header.ExtentX, 0) << size;
        // The header takes the first 2576 bytes and is accepted whole or not at all. A shorter
        // file must also wipe the header of the map that was there before.
        if (size < 2576) {
            // No field of an incomplete header is kept.
            ASSERT_EQ(net.Header.Columns, 0) << size;
            ASSERT_EQ(net.Header.Signature, 0) << size;
        }
    }
}

TEST(MapFile, CancelDuringHeightsKeepsTheGridAndTheHeightsRead) {
    TNet source;
    CreateNewMap(source, 2, 4, 3, 10);
    for (int i = 1; i <= 12; ++i) {
        TNetPoint p = *source.GetPoint(i);
        // Heights 101 to 112 differ from each other and from null, so the check below can tell
        // exactly which ones were read.
        p.Z = static_cast<std::int16_t>(100 + i);
        source.SetPoint(i, p);
    }
    const auto bytes = Save(source);
    TNet net;
    // One poll after the grid is built, then one per height: the sixth
    // height's poll cancels.
    NullProgress progress(6);
    EXPECT_FALSE(Load(net, bytes, &progress));
    // No message is how a caller tells a cancelled load from a refused file, since both return
    // false.
    EXPECT_EQ(net.LoadMessage(), "");
    EXPECT_EQ(net.Header.ExtentX, 0);
    ASSERT_EQ(net.GetPointCount(), 12);
    ASSERT_EQ(net.GetCellCount(), 6);
    // The poll for the grid and those for five heights pass, and the next one cancels. A height is
    // stored before its poll, so the sixth is kept and the other six stay null.
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(net.GetPoint(i)->Z, i <= 6 ? 100 + i : kNullHeight) << i;
}

TEST(MapFile, ProgressShowsTheLoadingSteps) {
    RecordingProgress progress;
    TNet net;
    ASSERT_TRUE(Load(net, lemtest::Fixture("sample-4x3.lem"), &progress));
    EXPECT_EQ(progress.title, "Loading Status");
    EXPECT_EQ(progress.caption1, "Loading");
    // The whole sequence is compared, so a step that is left out, repeated or out of order fails.
    EXPECT_EQ(progress.captions, (std::vector<std::string>{"Initialization", "Loading Heights", "Loading Terrains",
                                                           "Loading Overlays", "Loading Text"}));
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.back(), 100);
    for (std::size_t i = 1; i < progress.percents.size(); ++i) {
        EXPECT_NE(progress.percents[i], progress.percents[i - 1]);  // redrawn only on a change
    }
}

TEST(MapFile, HorizonPositionIsClampedOnLoad) {
    // The byte is signed and then held between 2 and 99. 127 is cut to 99, but 128 reads as -128
    // and 200 as -56, so both rise to 2.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {50, 50}, {99, 99}, {100, 99}, {127, 99}, {128, 2}, {200, 2}};
    for (auto [stored, loaded] : cases) {
        auto bytes = lemtest::Fixture("sample-4x3.lem");
        bytes[2264] = static_cast<std::uint8_t>(stored);
        TNet net;
        ASSERT_TRUE(Load(net, bytes));
        EXPECT_EQ(net.Header.HorizonPos, loaded) << stored;
    }
}

TEST(MapFile, HeightRangeIsRebuiltOnLoad) {
    struct Case {
        std::vector<int> heights;  // the rest of the 12 heights are null
        int max, min;
    };
    // Without a height above 0 the range falls back to 1000 and 0, even where -20 is present. With
    // 5, -3 and 7 the real range is kept, and nulls are passed over, or the minimum would be
    // -1001.
    const Case cases[] = {
        {{}, 1000, 0},
        {{0, 0, 0}, 1000, 0},
        {{-5, -20, 0}, 1000, 0},
        {{5, -3, 7}, 7, -3},
        {{32001, 32500}, 32500, 32000},  // the smallest starts at 32000
    };
    for (const Case& c : cases) {
        auto bytes = lemtest::Fixture("sample-4x3.lem");
        for (int i = 0; i < 12; ++i) {
            // Overwrites all 12 heights, so none of the fixture's own values can affect the range.
            PutI16(bytes, kHeightCount + 4 + 2 * i, i < static_cast<int>(c.heights.size()) ? c.heights[i] : kNullHeight);
        }
        TNet net;
        ASSERT_TRUE(Load(net, bytes));
        EXPECT_EQ(net.Header.MaxHeight, c.max);
        EXPECT_EQ(net.Header.MinHeight, c.min);
    }
}

TEST(MapFile, WriterRefusesWhatCouldNotBeReadBack) {
    struct Case {
        const char* what;
        void (*spoil)(TNet&);
    };
    // Each entry spoils a valid map in one way. 32768 is one more than a signed 16-bit count can
    // hold, and 1e300 is beyond the range of a 6-byte real. The lambdas capture nothing, which
    // lets them convert to plain function pointers.
    const Case cases[] = {
        {"32768 overlays", [](TNet& n) { AddOverlays(n, 32768); }},
        {"32768 points in one overlay", [](TNet& n) { AddOverlays(n, 1); n.Overlays[0]->Points.resize(32768); }},
        {"32768 labels", [](TNet& n) { AddLabels(n, 32768); }},
        {"a label text of 81 characters", [](TNet& n) { AddLabels(n, 1); n.Texts[0]->Text = std::string(81, 'x'); }},
        {"a label text with a zero", [](TNet& n) { AddLabels(n, 1); n.Texts[0]->Text = std::string("a\0b", 3); }},
        {"an overlay bound too large", [](TNet& n) { AddOverlays(n, 1); n.Overlays[0]->Bounds[2] = 1e300; }},
        {"a grid that does not match", [](TNet& n) { n.Header.Columns = 5; }},
        {"an extent of 0", [](TNet& n) { n.Header.ExtentX = 0; }},
        {"a negative extent", [](TNet& n) { n.Header.ExtentY = -4; }},
        {"a scale of 0", [](TNet& n) { n.Header.UnitsPerMile = 0; }},
        {"a perspective that is not a number", [](TNet& n) { n.Header.Perspective = std::nan(""); }},
        {"no grid", [](TNet& n) { n.Clear(); }},
    };
    for (const Case& c : cases) {
        TNet net;
        CreateNewMap(net, 2, 4, 3, 10);
        c.spoil(net);
        TMemoryStream stream;
        try {
            net.SaveToStream(stream);
            ADD_FAILURE() << c.what << " was written";
        } catch (const EMapSave& e) {
            EXPECT_TRUE(StartsWith(e.what(), kMsgSaveError)) << c.what << ": " << e.what();
        }
        // The checks have to come before the first byte is written; otherwise a refused save would
        // leave part of a map in the stream.
        EXPECT_EQ(stream.Size(), 0) << c.what;
    }
    // The limits themselves are written and read back.
    TNet net;
    CreateNewMap(net, 2, 4, 3, 10);
    AddOverlays(net, 2);
    // The long overlay is followed by a label, so the label reads back correctly just when all
    // 32767 points were written and consumed.
    net.Overlays[1]->Points.resize(32767);
    AddLabels(net, 1);
    net.Texts[0]->Text = std::string(80, 'z');
    TNet back;
    ASSERT_TRUE(Load(back, Save(net)));
    EXPECT_EQ(back.Overlays[1]->Points.size(), 32767u);
    EXPECT_EQ(back.Texts[0]->Text, std::string(80, 'z'));
}

TEST(MapFile, FailedSaveLeavesTheOldFileWhole) {
    namespace fs = std::filesystem;
    // A folder of its own, so that the count of entries at the end is not disturbed by files of
    // other tests.
    const fs::path folder = lemtest::TempFolder() / "atomic";
    fs::create_directories(folder);
    const std::string file = (folder / "map.lem").string();
    TNet net;
    CreateNewMap(net, 2, 4, 3, 10);
    SaveMapFile(net, file);
    const auto before = ReadWholeFile(file);
    TNet reread;
    {
        // The inner scope closes the file before the next save tries to replace it.
        TFileStream in(file, FileMode::OpenRead);
        ASSERT_TRUE(reread.LoadFromStream(in));
    }
    AddLabels(net, 1);
    // One character over the limit makes the writer refuse the map after a good file is already in
    // place.
    net.Texts[0]->Text = std::string(81, 'x');
    EXPECT_THROW(SaveMapFile(net, file), EMapSave);
    EXPECT_EQ(ReadWholeFile(file), before);
    // One entry means that the failed save left no temporary file beside the map.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}
