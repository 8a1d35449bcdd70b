#pragma once
// The export layouts, each writing the whole file into a string.
#include <cstdint>
#include <string>

#include "terrain/core/Net.h"

namespace suite {

// What the exports read of a map: its grid, units and heights.
class TExportGrid {
public:
    // Throws ESuiteError when the map has no grid of points.
    explicit TExportGrid(TNet& net);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int Units() const { return units_; }  // 0 Imperial, 1 Metric, 2 MicroMetric
    // Grid spacing in feet or metres.
    double Spacing() const { return spacing_; }
    // Stored height of point (column, row), 0-based from the north-west;
    // kNullHeight for no data.
    std::int16_t Stored(int column, int row) const;
    // A stored height in the map's units (MicroMetric: tenths to units).
    double Height(std::int16_t stored) const { return units_ == 2 ? stored * 0.1 : stored; }
    // The height as text: a whole number, or one decimal on MicroMetric maps.
    std::string HeightText(std::int16_t stored) const;
    // Terrain code of cell (column, row), 1-based; 0 when none.
    int Terrain(int column, int row) const;
    bool HasHeights() const { return hasHeights_; }
    // Smallest and largest stored heights that are not null (0 when none).
    std::int16_t MinStored() const { return min_; }
    std::int16_t MaxStored() const { return max_; }

private:
    TNet* net_;
    int columns_ = 0;
    int rows_ = 0;
    int units_ = 1;
    double spacing_ = 1;
    bool hasHeights_ = false;
    std::int16_t min_ = 0;
    std::int16_t max_ = 0;
};

std::string WriteEsriAscii(const TExportGrid& grid);
std::string WriteDxf(const TExportGrid& grid);
std::string WriteGreyBmp(const TExportGrid& grid);
std::string WritePgm16(const TExportGrid& grid);
// One tile of kNtfTileSide x kNtfTileSide points from the map's south-west
// corner.
constexpr int kNtfTileSide = 401;
std::string WriteNtfPanorama(const TExportGrid& grid);
std::string WriteTin(const TExportGrid& grid);
std::string WriteXyz(const TExportGrid& grid);
std::string WriteVrml(const TExportGrid& grid);

}  // namespace suite
