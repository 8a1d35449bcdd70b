// The editor's exports in the layouts its own importers read: a map written
// as X,Y,Z,Attr text, UK OS NTF Panorama and Vistapro DEM imports back to
// the same heights (and, for X,Y,Z,Attr, terrains). Panorama heights are
// four characters wide and have no null: a null point goes out as 0.
#include "terrain/editor/Export.h"
#include "tests/editor/ImportTestSupport.h"

namespace suite::importtest {
namespace {

class ExportRoundTrip : public ImportTest {
protected:
    // A 20 x 20 Metric map: heights from -40 up, a null, terrains in bands.
    void MakeSource() {
        NewMap(kSide, kSide, 1, 30);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) net.GetPoint(r * kSide + c + 1)->Z = static_cast<std::int16_t>(7 * c + 11 * r - 40);
        net.GetPoint(5)->Z = kNullHeight;
        for (int i = 1; i <= net.GetCellCount(); ++i) net.GetCell(i)->Terrain = static_cast<std::int16_t>(i % 4 + 1);
        heights.clear();
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) heights.push_back(Z(c, r));
    }
    static constexpr int kSide = 20;
    std::vector<int> heights;  // row by row from the north
};

TEST_F(ExportRoundTrip, XyzTextImportsToTheSameGridHeightsAndTerrains) {
    MakeSource();
    std::vector<int> terrains;
    for (int i = 1; i <= net.GetCellCount(); ++i) terrains.push_back(net.GetCell(i)->Terrain);
    ExportMap(net, TExportFormat::Xyz, Path("map.xyz"));
    NewMap(25, 25);
    Import(6, Path("map.xyz"));
    ASSERT_EQ(net.Header.Columns, kSide);
    ASSERT_EQ(net.Header.Rows, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) ASSERT_EQ(Z(c, r), heights[static_cast<std::size_t>(r * kSide + c)]) << c << "," << r;
    for (int i = 1; i <= net.GetCellCount(); ++i) EXPECT_EQ(net.GetCell(i)->Terrain, terrains[static_cast<std::size_t>(i - 1)]) << i;
}

TEST_F(ExportRoundTrip, NtfAndVistaproImportToTheSameHeightsAtTheSouthWestCorner) {
    struct Case {
        TExportFormat format;
        int filter;
        const char* file;
        int nullComesBackAs;
    } cases[] = {{TExportFormat::Ntf, 3, "map.ntf", 0}, {TExportFormat::Vistapro, 5, "map.dem", kNullHeight}};
    for (const Case& c : cases) {
        MakeSource();
        ExportMap(net, c.format, Path(c.file));
        NewMap(25, 25);
        host.change = [](TImportOptions& o) { o.Sample = 1; };
        Import(c.filter, Path(c.file));
        ASSERT_GE(net.Header.Columns, kSide) << c.file;
        for (int south = 0; south < kSide; ++south)
            for (int col = 0; col < kSide; ++col) {
                const int h = heights[static_cast<std::size_t>((kSide - 1 - south) * kSide + col)];
                ASSERT_EQ(ZSouth(col, south), h == kNullHeight ? c.nullComesBackAs : h) << c.file << " " << col << "," << south;
            }
    }
}

}  // namespace
}  // namespace suite::importtest
