// The map model: grid layout, points and cells, scale, corners and shapes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/Errors.h"
#include "terrain/core/MapErrors.h"
#include "terrain/core/Net.h"
#include "terrain/core/NewMap.h"

using namespace suite;

namespace {
// Exercises the map model on nets built in memory, from grid layout and scale to the shapes of
// cells. SetGrid stores the size in the header and builds cells without points; it takes columns
// first, while BuildCells takes rows first. Points and cells are numbered from 1 along the rows,
// and a cell finds its corners from its first corner and the column count. The shape tests begin
// with hand-worked single cells, then use CellShape as the reference for TCellShaper on whole
// grids, and end with CalcCellShapes on heights stored in a net.
void SetGrid(TNet& net, int columns, int rows) {
    net.Header.Columns = static_cast<std::int16_t>(columns);
    net.Header.Rows = static_cast<std::int16_t>(rows);
    net.BuildCells(rows, columns);
}
}  // namespace

TEST(Net, CellsOfASmallGridAndTheirCorners) {
    TNet net;
    SetGrid(net, 3, 2);
    ASSERT_EQ(net.GetCellCount(), 2);
    EXPECT_EQ(net.CellCounter(), 2);
    EXPECT_EQ(net.GetCell(1)->FirstCorner, 1);
    EXPECT_EQ(net.GetCell(2)->FirstCorner, 2);
    // The points of the 3 by 2 grid are numbered 1 2 3 above 4 5 6. Cell 2 has the corners 2, 3, 6
    // and 5, clockwise from the upper left, so corner 3 is 2 + 3 columns + 1 = 6.
    const TNetCell& cell = *net.GetCell(2);
    EXPECT_EQ(CellCorner(cell, 1, 3), 2);
    EXPECT_EQ(CellCorner(cell, 2, 3), 3);
    EXPECT_EQ(CellCorner(cell, 3, 3), 6);
    EXPECT_EQ(CellCorner(cell, 4, 3), 5);
    // Corner 9 does not exist and gives the first corner instead of an error.
    EXPECT_EQ(CellCorner(cell, 9, 3), 2);
    // A built cell has no shape yet: its height is null and its aspect is -1, the value that flat
    // cells have too.
    EXPECT_EQ(cell.MeanHeight, kNullHeight);
    EXPECT_EQ(cell.Aspect, -1);
    // Fewer than two rows or columns: no cells.
    TNet thin;
    SetGrid(thin, 5, 1);
    EXPECT_EQ(thin.GetCellCount(), 0);
}

TEST(Net, CreateGridStepsOneIntervalShortOfTheFarEdges) {
    TNet net;
    // The step is the width divided by the number of columns, not by the intervals between them:
    // 20 / 2 = 10. X therefore runs -10, 0 and stops short of 10, and Y runs down from 10 to 0.
    net.CreateGrid(2, 2, -10, 10, -10, 10);
    ASSERT_EQ(net.GetPointCount(), 4);
    EXPECT_EQ(*net.GetPoint(1), (TNetPoint{-10, 10, kNullHeight}));
    EXPECT_EQ(*net.GetPoint(2), (TNetPoint{0, 10, kNullHeight}));
    EXPECT_EQ(*net.GetPoint(3), (TNetPoint{-10, 0, kNullHeight}));
    EXPECT_EQ(*net.GetPoint(4), (TNetPoint{0, 0, kNullHeight}));
    // The bounds keep the limits that were passed in, although no point lies on the right or lower
    // one.
    EXPECT_EQ(net.Header.GridBound(0), -10);
    EXPECT_EQ(net.Header.GridBound(1), -10);
    EXPECT_EQ(net.Header.GridBound(2), 10);
    EXPECT_EQ(net.Header.GridBound(3), 10);
}

TEST(Net, PointsAndCellsByIndex) {
    TNet net;
    net.AddPoint(2.5, -2.5, 3.5);  // halves go to the even neighbour
    EXPECT_EQ(*net.GetPoint(1), (TNetPoint{2, -2, 4}));
    // 40000 does not fit a 16-bit coordinate. The range check comes before the point is stored, so
    // the count stays at 1.
    EXPECT_THROW(net.AddPoint(40000, 0, 0), ERangeError);
    EXPECT_EQ(net.GetPointCount(), 1);
    EXPECT_EQ(net.PointCounter(), 1);
    EXPECT_EQ(net.GetPoint(0), nullptr);
    EXPECT_EQ(net.GetPoint(2), nullptr);
    // Writes to an index outside 1 to the count are ignored, neither growing the list nor touching
    // point 1.
    net.SetPoint(0, TNetPoint{9, 9, 9});
    net.SetPoint(2, TNetPoint{9, 9, 9});
    EXPECT_EQ(*net.GetPoint(1), (TNetPoint{2, -2, 4}));

    TNetCell cell;
    cell.FirstCorner = 7;
    net.AddCell(cell);
    EXPECT_EQ(net.GetCell(0), nullptr);
    EXPECT_EQ(net.GetCell(2), nullptr);
    EXPECT_EQ(net.CopyCell(2), nullptr);
    // GetCell hands out the net's own cell, so a change through this pointer is seen by the later
    // CopyCell. The copy is separate from then on, and its owner gives it back through FreeCell.
    TNetCell* own = net.GetCell(1);
    own->Terrain = 5;
    auto copy = net.CopyCell(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FirstCorner, 7);
    EXPECT_EQ(copy->Terrain, 5);
    own->Terrain = 0;
    EXPECT_EQ(copy->Terrain, 5);  // its own copy
    net.FreeCell(std::move(copy));

    net.Overlays.push_back(std::make_unique<TGraphSpot>());
    net.Texts.push_back(std::make_unique<TEnhString>());
    // Only the header is changed here; no cells are built for 12 columns. Clear must drop the
    // points, cells, overlays and texts but leave this value.
    net.Header.Columns = 12;
    net.Clear();
    EXPECT_EQ(net.GetPointCount(), 0);
    EXPECT_EQ(net.GetCellCount(), 0);
    EXPECT_TRUE(net.Overlays.empty());
    EXPECT_TRUE(net.Texts.empty());
    EXPECT_EQ(net.PointCounter(), 0);
    EXPECT_EQ(net.CellCounter(), 0);
    EXPECT_EQ(net.Header.Columns, 12);  // the header stays
}

TEST(Net, ScaleAndCorners) {
    struct Case {
        int units, extentX, extentY;
        int unitsPerMile, extentUnits;
        TPoint corner3;
    };
    // First case: the smaller extent, 10 tenths, is 1 km, so the scale is 1000 units per km. Half
    // the map is then 1000 * 2.1 / 2 = 1050 across and 1000 * 1 / 2 = 500 up. The full extent
    // counts here, without the subtraction of 1 used for a new map's world width.
    const Case cases[] = {
        {1, 21, 10, 1000, 1, {1050, 500}},
        {0, 3, 3, 17600, 1, {2640, 2640}},  // Round(0.3) is 0, raised to 1
        {2, 10, 21, 1000, 1, {500, 1050}},  // the smaller extent counts
        {1, 40, 40, 250, 4, {500, 500}},
        {1, 25, 25, 400, 2, {500, 500}},    // Round(2.5) is 2
    };
    for (const Case& c : cases) {
        TNet net;
        net.Header.MapUnits = static_cast<std::int16_t>(c.units);
        net.Header.ExtentX = static_cast<std::int16_t>(c.extentX);
        net.Header.ExtentY = static_cast<std::int16_t>(c.extentY);
        net.CalcScale();
        EXPECT_EQ(net.Header.UnitsPerMile, c.unitsPerMile) << c.extentX;
        EXPECT_EQ(net.Header.ExtentUnits, c.extentUnits) << c.extentX;
        TPoint p{77, 77};
        net.GetMapCorner(3, p);
        EXPECT_EQ(p, c.corner3);
        // Bit 0 of the corner number chooses the sign of X and bit 1 that of Y, so 0 is the corner
        // with both negative and 3 the one with both positive.
        net.GetMapCorner(0, p);
        EXPECT_EQ(p, (TPoint{-c.corner3.X, -c.corner3.Y}));
        net.GetMapCorner(1, p);
        EXPECT_EQ(p, (TPoint{c.corner3.X, -c.corner3.Y}));
        net.GetMapCorner(2, p);
        EXPECT_EQ(p, (TPoint{-c.corner3.X, c.corner3.Y}));
        // Corner 4 does not exist. The point is left as the call for corner 2 filled it, so
        // callers must not expect it to be cleared.
        net.GetMapCorner(4, p);
        EXPECT_EQ(p, (TPoint{-c.corner3.X, c.corner3.Y}));  // unchanged
        TPoint size;
        net.GetMapSize(size);
        EXPECT_EQ(size, (TPoint{2 * c.corner3.X, 2 * c.corner3.Y}));
    }
    // No scale: an extent not above 0, or a scale below 1 or past 16 bits.
    // Refused, the header left alone.
    struct Refused {
        int units, extentX, extentY;
    };
    // The fourth and fifth cases have a smaller extent of 2000 km or 2000 m, where 1000 / 2000 =
    // 0.5 rounds to the even 0. The last is 0.1 mile, whose 52800 units per mile exceed 32767.
    const Refused refused[] = {{1, 0, 10}, {1, 10, -5}, {1, -21, 10}, {1, 20000, 20000}, {2, 32767, 20000}, {0, 1, 1}};
    for (const Refused& c : refused) {
        TNet net;
        net.Header.MapUnits = static_cast<std::int16_t>(c.units);
        net.Header.ExtentX = static_cast<std::int16_t>(c.extentX);
        net.Header.ExtentY = static_cast<std::int16_t>(c.extentY);
        // A value that CalcScale would not produce from these extents marks the header, so a write
        // made before the refusal would show.
        net.Header.UnitsPerMile = 123;
        try {
            net.CalcScale();
            ADD_FAILURE() << c.extentX << " " << c.extentY;
        } catch (const EMapScale& e) {
            EXPECT_STREQ(e.what(), "E0004 Invalid map size parameters");
        }
        EXPECT_EQ(net.Header.UnitsPerMile, 123);
    }
    // The last scale above 0: a smaller extent of 1999.9 km gives Round(0.50003) = 1.
    TNet net;
    net.Header.MapUnits = 1;
    net.Header.ExtentX = 19999;
    // The larger extent would give a scale of 0 if it were used: 1000 / 3000 rounds down.
    net.Header.ExtentY = 30000;
    net.CalcScale();
    EXPECT_EQ(net.Header.UnitsPerMile, 1);
    EXPECT_EQ(net.Header.ExtentUnits, 2000);
}

TEST(Net, ZFactor) {
    TNet net;
    CreateNewMap(net, 1, 51, 51, 10);
    // The divisor uses the 51 columns, not the 50 intervals between them: 800 / 510 is about 1.57.
    EXPECT_DOUBLE_EQ(net.GetZFactor(), 800.0 * 1 / (51 * 10));
    // A spacing of 0 would make that divisor 0, so it is refused rather than returned as an
    // infinite factor.
    net.Header.GridSpacing = 0;
    EXPECT_THROW(net.GetZFactor(), EMapScale);
}

TEST(Net, CellShapes) {
    struct Case {
        // Heights go clockwise from the upper left: NW, NE, SE, SW. A is the first minus the third
        // and B the second minus the fourth.
        int h[4];
        int spacing;
        int mean, aspect, slope;
        bool isNull;
    };
    // Trace of the fifth case: A = 30 and B = 10, so the aspect is 90 - Trunc(atan(10 / 30)) = 90
    // - 18 = 72. The mean is 40 / 4 = 10. The slope is the truncated angle of a rise of 30 over a
    // spacing of 10, 71.57 cut to 71. Angles are truncated while means are rounded to even.
    const Case cases[] = {
        {{10, 10, 10, 10}, 10, 10, -1, 0, false},
        {{20, 0, 0, 0}, 10, 5, 90, 63, false},     // B = 0: the base aspect stands
        {{2, 0, 0, 0}, 10, 0, 90, 11, false},      // 0.5 rounds to 0
        {{6, 0, 0, 0}, 10, 2, 90, 30, false},      // 1.5 rounds to 2
        {{30, 10, 0, 0}, 10, 10, 72, 71, false},   // base 0 + 90 - Trunc(18.43)
        {{30, 0, 0, 10}, 10, 10, 108, 71, false},  // base 90 + Trunc(18.43)
        {{0, 30, 0, 10}, 10, 10, 0, 71, false},    // A = 0
        {{0, 0, 20, 0}, 10, 5, 270, 63, false},
        {{0, 20, 0, 0}, 10, 5, 0, 63, false},
        {{0, 0, 0, 20}, 10, 5, 180, 63, false},
        {{-1001, 0, 0, 0}, 10, -250, 270, 89, true},  // the null counts as a number
    };
    for (const Case& c : cases) {
        TNet net;
        net.Header.GridSpacing = static_cast<std::int16_t>(c.spacing);
        // These start without a value, so CellShape has to set each of them even for a flat cell.
        std::int16_t mean, aspect, slope;
        bool isNull;
        net.CellShape(c.h, mean, aspect, slope, isNull);
        EXPECT_EQ(mean, c.mean) << c.h[0] << "," << c.h[1] << "," << c.h[2] << "," << c.h[3];
        EXPECT_EQ(aspect, c.aspect) << c.h[0] << "," << c.h[1] << "," << c.h[2] << "," << c.h[3];
        EXPECT_EQ(slope, c.slope) << c.h[0] << "," << c.h[1] << "," << c.h[2] << "," << c.h[3];
        EXPECT_EQ(isNull, c.isNull);
    }
}

// The shapes of whole grids (map loading, CalcCellShapes) come from tables
// of the angles met; they must be CellShape's, inside and outside the
// tables, for nulls and for every spacing; the cells take the terrain codes
// given, also when the codes lie in the cells' own memory.
TEST(Net, GridShapesAreCellShapes) {
    std::uint32_t seed = 12345;
    auto next = [&seed](int span) {
        // A small generator with a fixed start gives the same grids on each run. Unsigned
        // arithmetic wraps at 32 bits, and the shift drops the low bits, which repeat soonest in a
        // generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(span));
    };
    struct Grid {
        int rows, cols, spacing, roughness;
    };
    std::vector<Grid> grids = {{201, 301, 10, 40}};  // large enough to be shaped in bands
    // Spacings of 0 and -7 are no sensible distances, but a header can hold them, so the two ways
    // of shaping must still agree. Roughness 3 gives many flat cells, while 20000 gives
    // differences up to 40000, more than 16 bits hold.
    for (const int spacing : {10, 1, 0, -7, 250})
        for (const int roughness : {3, 60, 300, 20000}) grids.push_back({9, 11, spacing, roughness});
    for (const auto& [rows, cols, spacing, roughness] : grids) {
        {
            std::vector<TNetPoint> points(rows * cols);
            for (TNetPoint& p : points) {
                p.Z = static_cast<std::int16_t>(next(2 * roughness + 1) - roughness);
                // With one point in 40 null, about one cell in ten has a null corner, enough to
                // mix null and plain cells in a grid.
                if (next(40) == 0) p.Z = kNullHeight;
            }
            // Terrain codes for all but the last few cells, as the file
            // stores them: in a buffer of their own, or (as a load reads
            // them) in the last bytes of the cells' own memory.
            const std::size_t cellCount = static_cast<std::size_t>((rows - 1) * (cols - 1));
            // The last three cells have no code and must end up with terrain 0.
            const std::size_t coded = cellCount - 3;
            std::vector<std::uint8_t> codes(2 * coded);
            for (std::size_t i = 0; i < coded; ++i) {
                // Codes run from -5 to 54. The negative ones show that the two bytes are read as a
                // signed number: -5 is stored as FB FF.
                const int code = next(60) - 5;
                codes[2 * i] = static_cast<std::uint8_t>(code & 0xFF);
                codes[2 * i + 1] = static_cast<std::uint8_t>((code >> 8) & 0xFF);
            }
            std::vector<TNetCell> cells(cellCount), inPlace(cellCount);
            TCellShaper::ShapeGrid(points.data(), rows, cols, cells.data(), static_cast<std::int16_t>(spacing), codes);
            // Going from the front, the code of a cell lies behind that cell, so it can be read
            // before it is overwritten. A band that starts further back could write over codes of
            // earlier cells still to be read, so both runs must give the same result.
            auto* tail = reinterpret_cast<std::uint8_t*>(inPlace.data() + cellCount) - codes.size();
            std::copy(codes.begin(), codes.end(), tail);
            TCellShaper::ShapeGrid(points.data(), rows, cols, inPlace.data(), static_cast<std::int16_t>(spacing),
                                   {tail, codes.size()});
            for (std::size_t i = 0; i < cellCount; ++i) {
                const int code = i < coded ? static_cast<std::int16_t>(codes[2 * i] | codes[2 * i + 1] << 8) : 0;
                // The last point of a row starts no cell, so the numbers skip one per row. With 11
                // columns, cell index 12 is row 1, column 2, and its first corner is 11 + 2 + 1 =
                // 14.
                const std::int32_t firstCorner = static_cast<std::int32_t>(i / (cols - 1) * cols + i % (cols - 1) + 1);
                for (const auto* list : {&cells, &inPlace}) {
                    ASSERT_EQ((*list)[i].Terrain, code) << i;
                    ASSERT_EQ((*list)[i].FirstCorner, firstCorner) << i;
                }
                ASSERT_EQ(inPlace[i].IsNull, cells[i].IsNull) << i;
                ASSERT_EQ(inPlace[i].MeanHeight, cells[i].MeanHeight) << i;
                ASSERT_EQ(inPlace[i].Aspect, cells[i].Aspect) << i;
                ASSERT_EQ(inPlace[i].Slope, cells[i].Slope) << i;
            }
            // One shaper serves the whole grid, so a result left over from an earlier cell would
            // show as a difference.
            TCellShaper shaper(static_cast<std::int16_t>(spacing));
            TNet net;
            net.Header.GridSpacing = static_cast<std::int16_t>(spacing);
            for (int r = 0; r + 1 < rows; ++r)
                for (int c = 0; c + 1 < cols; ++c) {
                    const int nw = r * cols + c;
                    // The lower right corner comes before the lower left one, the clockwise order
                    // CellShape expects. Swapping them would change A and B and so the aspect.
                    const int h[4] = {points[nw].Z, points[nw + 1].Z, points[nw + cols + 1].Z, points[nw + cols].Z};
                    std::int16_t mean, aspect, slope;
                    bool isNull;
                    net.CellShape(h, mean, aspect, slope, isNull);
                    const TNetCell& grid = cells[static_cast<std::size_t>(r * (cols - 1) + c)];
                    TNetCell single;
                    shaper.Shape(h, single);
                    for (const TNetCell* cell : {&grid, static_cast<const TNetCell*>(&single)}) {
                        ASSERT_EQ(cell->MeanHeight, mean) << spacing << " " << roughness;
                        ASSERT_EQ(cell->Aspect, aspect) << spacing << " " << roughness << " " << h[0] - h[2] << " "
                                                        << h[1] - h[3];
                        ASSERT_EQ(cell->Slope, slope) << spacing << " " << roughness;
                        ASSERT_EQ(cell->IsNull, isNull);
                    }
                }
        }
    }
}

TEST(Net, CalcCellShapesWalksEveryCell) {
    TNet net;
    CreateNewMap(net, 2, 3, 2, 10);
    const int heights[6] = {20, 0, 0, 0, 0, 0};
    // New points have null heights, so all six are set. Copying the point first keeps its X and Y.
    for (int i = 1; i <= 6; ++i) {
        TNetPoint p = *net.GetPoint(i);
        p.Z = static_cast<std::int16_t>(heights[i - 1]);
        net.SetPoint(i, p);
    }
    net.CalcCellShapes();
    EXPECT_EQ(net.GetCell(1)->MeanHeight, 5);
    EXPECT_EQ(net.GetCell(1)->Aspect, 90);
    EXPECT_FALSE(net.GetCell(1)->IsNull);
    // Cell 2 uses points 2, 3, 6 and 5, none of them raised. Its mean must change from null to 0,
    // which shows that the walk went past the first cell.
    EXPECT_EQ(net.GetCell(2)->MeanHeight, 0);
    EXPECT_EQ(net.GetCell(2)->Aspect, -1);
}
