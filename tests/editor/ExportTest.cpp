// The exports, read back by tools nobody here wrote (GDAL, OGR, netpbm) or
// against bytes worked out from each layout by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "terrain/core/NewMap.h"
#include "terrain/editor/Export.h"
#include "tests/core/LemFixtures.h"

namespace {

using namespace suite;
namespace fs = std::filesystem;

constexpr int kColumns = 6;
constexpr int kRows = 5;

// Height of point (c, r), r from the north: -50 .. 400.
int HeightAt(int c, int r) { return c * 10 + r * 100 - 50; }

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << output;
    return output;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateNewMap(net, 1, kColumns, kRows, 30);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) net.GetPoint(c + r * kColumns + 1)->Z = static_cast<std::int16_t>(HeightAt(c, r));
        net.GetCell(1)->Terrain = 2;   // cell (1, 1): south-west corner is point (0, 1)
        net.GetCell(2)->Terrain = 12;  // cell (2, 1)
    }
    fs::path Export(TExportFormat format, const std::string& name) {
        const fs::path file = lemtest::TempFolder() / name;
        ExportMap(net, format, file.string());
        return file;
    }
    TNet net;
};

TEST_F(ExportTest, AMapWithoutItsGridIsRefusedByEveryFormatAndNoFileIsTouched) {
    // A refused load leaves the header of the refused file over no points.
    net.Clear();
    net.Header.Columns = 41;
    net.Header.Rows = 41;
    for (const TExportFormatInfo& info : kExportFormats) {
        const fs::path file = lemtest::TempFolder() / (std::string("nogrid.") + info.name);
        std::ofstream(file, std::ios::binary) << "a good file";
        try {
            ExportMap(net, info.format, file.string());
            ADD_FAILURE() << info.name << " wrote a map with no grid";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "The map has no grid of heights to export") << info.name;
        }
        const std::string after = Read(file);
        EXPECT_TRUE(after == "a good file") << info.name << " left " << after.size() << " bytes";
    }
}

TEST_F(ExportTest, EsriAsciiAndGreyBitmapReadByGdal) {
    const std::string ascii = Output("gdalinfo -stats " + Export(TExportFormat::Ascii, "map.txt").string());
    EXPECT_NE(ascii.find("Size is 6, 5"), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("Minimum=-50.000, Maximum=400.000"), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("NoData Value=-1001"), std::string::npos) << ascii;

    const std::string bmp = Output("gdalinfo -stats " + Export(TExportFormat::Bmp, "map.bmp").string());
    EXPECT_NE(bmp.find("Size is 6, 5"), std::string::npos) << bmp;
    // The lowest height is grey 1, the highest 255 (0 is kept for no data).
    EXPECT_NE(bmp.find("Minimum=1.000, Maximum=255.000"), std::string::npos) << bmp;
}

TEST_F(ExportTest, SixteenBitGreymapReadByNetpbm) {
    net.GetPoint(3)->Z = kNullHeight;
    const fs::path file = Export(TExportFormat::Pgm, "map.pgm");
    const std::string info = Output("pamfile " + file.string());
    EXPECT_NE(info.find("6 by 5"), std::string::npos) << info;
    EXPECT_NE(info.find("maxval 451"), std::string::npos) << info;
    // Plain form: the samples as numbers, row by row from the north.
    std::istringstream plain(Output("pnmtopnm -plain " + file.string()));
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    plain >> magic >> width >> height >> maxval;
    ASSERT_EQ(magic, "P2");
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            int sample = -1;
            plain >> sample;
            EXPECT_EQ(sample, r == 0 && c == 2 ? 0 : HeightAt(c, r) + 50 + 1) << c << "," << r;
        }
}

TEST_F(ExportTest, DxfFacesReadByOgr) {
    const std::string info = Output("ogrinfo -al -so " + Export(TExportFormat::Dxf, "map.dxf").string());
    EXPECT_NE(info.find("Feature Count: " + std::to_string(2 * (kColumns - 1) * (kRows - 1))), std::string::npos)
        << info;
    // A null corner takes both faces of its cells out.
    net.GetPoint(1)->Z = kNullHeight;
    const std::string fewer = Output("ogrinfo -al -so " + Export(TExportFormat::Dxf, "null.dxf").string());
    EXPECT_NE(fewer.find("Feature Count: " + std::to_string(2 * (kColumns - 1) * (kRows - 1) - 2)), std::string::npos)
        << fewer;
}

TEST_F(ExportTest, VrmlElevationGridHoldsEveryHeight) {
    const std::string text = Read(Export(TExportFormat::Vrml, "map.wrl"));
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8", 0), 0u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(xDimension\s+(\d+)\s+zDimension\s+(\d+))")));
    EXPECT_EQ(std::stoi(m[1]), kColumns);
    EXPECT_EQ(std::stoi(m[2]), kRows);
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(height\s*\[([^\]]*)\])")));
    std::istringstream heights(m[1].str());
    std::vector<int> values;
    for (double v; heights >> v;) values.push_back(static_cast<int>(v));
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kColumns * kRows));
    for (int i = 0; i < kColumns * kRows; ++i) EXPECT_EQ(values[i], HeightAt(i % kColumns, i / kColumns)) << i;
}

TEST_F(ExportTest, ImporterLayoutsByHand) {
    // X,Y,Z,Attr: a header of units and extent, a description, no extra
    // lines, then the points from the north-west with the terrain of the
    // cell each is the south-west corner of ("C" is 2, 12 is written 5).
    const auto xyz = Lines(Read(Export(TExportFormat::Xyz, "map.xyz")));
    ASSERT_GE(xyz.size(), 4u);
    EXPECT_EQ(xyz[0], "M,0,0,180,150,30,30,A");
    EXPECT_EQ(xyz[2], "0");
    EXPECT_EQ(xyz[3], "0,120,-50,A");
    EXPECT_EQ(xyz[3 + kColumns], "0,90,50,C");
    EXPECT_EQ(xyz[3 + kColumns + 1], "30,90,60,5");
    EXPECT_EQ(xyz.size(), 3u + kColumns * kRows);

    // NTF: volume and section records, then per column a header, 22 height
    // records of 19 (the last 2) four-character heights from the south, and
    // an end record.
    const auto ntf = Lines(Read(Export(TExportFormat::Ntf, "map.ntf")));
    ASSERT_EQ(ntf.size(), 2u + 401u * 24u + 1u);
    EXPECT_EQ(ntf[1].substr(0, 2), "51");
    EXPECT_EQ(ntf[2], "560001");
    std::string zeros;
    for (int k = 0; k < 14; ++k) zeros += "   0";
    EXPECT_EQ(ntf[3], "57 350 250 150  50 -50" + zeros);
    EXPECT_EQ(ntf[24], "57   0   0");
    EXPECT_EQ(ntf[25], "58");
    EXPECT_EQ(ntf[2 + 24 + 1], "57 360 260 160  60 -40" + zeros);

    // Triangle mesh: the vertices, then two triangles per cell.
    const auto tin = Lines(Read(Export(TExportFormat::Tin, "map.tin")));
    EXPECT_EQ(tin[0], "TIN");
    EXPECT_EQ(tin[1], "VERTICES 30");
    EXPECT_EQ(tin[2], "0 120 -50");
    EXPECT_EQ(tin[32], "TRIANGLES 40");
    EXPECT_EQ(tin[33], "6 7 1");
}

TEST_F(ExportTest, LemtoolRunsTheSameExports) {
    const fs::path map = lemtest::TempFolder() / "export-source.lem";
    SaveMapFile(net, map.string());
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    const fs::path out = lemtest::TempFolder() / "by-lemtool.txt";
    Output(lemtool + " export ascii " + map.string() + " " + out.string());
    EXPECT_EQ(Read(out), Read(Export(TExportFormat::Ascii, "direct.txt")));
    EXPECT_NE(std::system((lemtool + " export jpeg " + map.string() + " " + out.string() + " 2>/dev/null").c_str()), 0);
}

TEST_F(ExportTest, MicroMetricHeightsKeepTheirDecimal) {
    CreateNewMap(net, 2, kColumns, kRows, 10);
    net.GetPoint(1)->Z = 123;
    const auto ascii = Lines(Read(Export(TExportFormat::Ascii, "micro.txt")));
    EXPECT_EQ(ascii[6].substr(0, 11), "12.3 -1001 ");
}

}  // namespace
