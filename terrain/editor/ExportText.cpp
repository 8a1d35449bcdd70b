// Text exports: ESRI ASCII grid, AutoCAD R12 DXF faces, triangle mesh,
// the Vistapro height list, Morrisk X,Y,Z,Attr and VRML97.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Arith.h"
#include "terrain/editor/ExportWriters.h"

namespace suite {

namespace {

constexpr const char* kEol = "\r\n";

// Ten significant digits without trailing zeros: 30 gives "30", and 123 * 0.1 gives "12.3" with
// the binary rounding error hidden.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Map coordinates of a point: x east from the west edge, y north from the
// south edge.
double X(const TExportGrid& g, int column) { return column * g.Spacing(); }
// Rows are stored from the north, so they are turned round here: with 5 rows at a spacing of 30,
// row 0 lies at y = 120 and row 4 at 0.
double Y(const TExportGrid& g, int row) { return (g.Rows() - 1 - row) * g.Spacing(); }

}  // namespace

std::string WriteEsriAscii(const TExportGrid& g) {
    std::string out;
    out += "ncols " + std::to_string(g.Columns()) + kEol;
    out += "nrows " + std::to_string(g.Rows()) + kEol;
    // The centre keywords put the origin on the south-west point itself; the corner keywords would
    // shift the heights by half a cell.
    out += std::string("xllcenter 0") + kEol + "yllcenter 0" + kEol;
    out += "cellsize " + Number(g.Spacing()) + kEol;
    out += "NODATA_value " + std::to_string(kNullHeight) + kEol;
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const std::int16_t z = g.Stored(c, r);
            if (c > 0) out += ' ';
            // The null marker bypasses HeightText, which would scale it on MicroMetric maps so
            // that it no longer matched the NODATA_value line.
            out += z == kNullHeight ? std::to_string(kNullHeight) : g.HeightText(z);
        }
        out += kEol;
    }
    return out;
}

std::string WriteDxf(const TExportGrid& g) {
    std::string out;
    // DXF is a run of two-line groups, a code and then its value. Writing both in one call keeps
    // them in step, as a single lost line would make readers take values for codes.
    auto pair = [&out](const char* code, const std::string& value) {
        out.append(code).append(kEol).append(value).append(kEol);
    };
    pair("0", "SECTION");
    pair("2", "HEADER");
    pair("9", "$ACADVER");
    pair("1", "AC1009");
    pair("0", "ENDSEC");
    pair("0", "SECTION");
    pair("2", "ENTITIES");
    // Each coordinate is formatted once; a face only copies the texts.
    std::vector<std::string> xs(static_cast<std::size_t>(g.Columns()));
    std::vector<std::string> ys(static_cast<std::size_t>(g.Rows()));
    std::vector<std::string> zs(static_cast<std::size_t>(g.Columns()) * g.Rows());
    for (int c = 0; c < g.Columns(); ++c) xs[static_cast<std::size_t>(c)] = Number(X(g, c));
    for (int r = 0; r < g.Rows(); ++r) {
        ys[static_cast<std::size_t>(r)] = Number(Y(g, r));
        // Null points get a text too, which keeps the index the same as in the grid; no face uses
        // it, because cells with a null corner are skipped below.
        for (int c = 0; c < g.Columns(); ++c)
            zs[static_cast<std::size_t>(r) * g.Columns() + c] = Number(g.Height(g.Stored(c, r)));
    }
    // One row per corner, holding the group codes of its x, y and z.
    static const char* const kCodes[4][3] = {{"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};
    // Each corner is a column and a row, which select the ready-made texts.
    auto face = [&](const int (&corners)[3][2]) {
        pair("0", "3DFACE");
        pair("8", "0");
        // The fourth corner repeats the third: a triangle.
        for (int k = 0; k < 4; ++k) {
            const int c = corners[k < 3 ? k : 2][0];
            const int r = corners[k < 3 ? k : 2][1];
            pair(kCodes[k][0], xs[static_cast<std::size_t>(c)]);
            pair(kCodes[k][1], ys[static_cast<std::size_t>(r)]);
            pair(kCodes[k][2], zs[static_cast<std::size_t>(r) * g.Columns() + c]);
        }
    };
    for (int r = 0; r + 1 < g.Rows(); ++r) {
        for (int c = 0; c + 1 < g.Columns(); ++c) {
            // One missing corner drops both triangles of the cell; otherwise the null marker would
            // be drawn as a real height.
            if (g.Stored(c, r) == kNullHeight || g.Stored(c + 1, r) == kNullHeight ||
                g.Stored(c, r + 1) == kNullHeight || g.Stored(c + 1, r + 1) == kNullHeight) {
                continue;
            }
            // The cell is split along its diagonal from south-west to north-east. For the cell at
            // column 0, row 0 the triangles are (0,1) (1,1) (1,0) and (0,1) (1,0) (0,0), both
            // counter-clockwise from above because y grows northwards.
            face({{c, r + 1}, {c + 1, r + 1}, {c + 1, r}});
            face({{c, r + 1}, {c + 1, r}, {c, r}});
        }
    }
    pair("0", "ENDSEC");
    pair("0", "EOF");
    return out;
}

std::string WriteTin(const TExportGrid& g) {
    // Maps each grid point to its vertex number, or -1 if it has no height. Numbers run from 0
    // without gaps, so a row of height, null, height gives 0, -1, 1, and the triangles must refer
    // to these and not to grid positions.
    std::vector<int> vertex(static_cast<std::size_t>(g.Columns()) * g.Rows(), -1);
    std::string points;
    int count = 0;
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const std::int16_t z = g.Stored(c, r);
            if (z == kNullHeight) continue;
            vertex[static_cast<std::size_t>(r) * g.Columns() + c] = count++;
            points += Number(X(g, c)) + ' ' + Number(Y(g, r)) + ' ' + g.HeightText(z) + kEol;
        }
    }
    std::string triangles;
    int triangleCount = 0;
    auto at = [&](int c, int r) { return vertex[static_cast<std::size_t>(r) * g.Columns() + c]; };
    for (int r = 0; r + 1 < g.Rows(); ++r) {
        for (int c = 0; c + 1 < g.Columns(); ++c) {
            const int nw = at(c, r), ne = at(c + 1, r), sw = at(c, r + 1), se = at(c + 1, r + 1);
            // Testing vertex numbers is the same as testing for null heights, since the first pass
            // left -1 at those points.
            if (nw < 0 || ne < 0 || sw < 0 || se < 0) continue;
            // Counter-clockwise seen from above.
            triangles += std::to_string(sw) + ' ' + std::to_string(se) + ' ' + std::to_string(ne) + kEol;
            triangles += std::to_string(sw) + ' ' + std::to_string(ne) + ' ' + std::to_string(nw) + kEol;
            triangleCount += 2;
        }
    }
    // Each count stands before its list but is known only after its loop, so both lists are
    // gathered apart and joined here.
    return std::string("TIN") + kEol + "VERTICES " + std::to_string(count) + kEol + points + "TRIANGLES " +
           std::to_string(triangleCount) + kEol + triangles;
}

std::string WriteXyz(const TExportGrid& g) {
    // Unit codes other than 0 and 2 are labelled M.
    const char units = g.Units() == 0 ? 'I' : g.Units() == 2 ? 'U' : 'M';
    const std::string spacing = Number(g.Spacing());
    std::string out;
    out += std::string(1, units) + ",0,0," + Number(g.Columns() * g.Spacing()) + "," +
           Number(g.Rows() * g.Spacing()) + "," + spacing + "," + spacing + ",A" + kEol;
    out += std::string("Harrowfen Tolvan export") + kEol;
    out += std::string("0") + kEol;
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const std::int16_t z = g.Stored(c, r);
            if (z == kNullHeight) continue;
            // The cell whose south-west corner is this point.
            const int terrain = g.Terrain(c + 1, r);
            // Codes 0 to 8 become the letters A to I, higher ones a number: 3 gives "D" and 9
            // gives "2". Points on the north edge and in the last column have no such cell;
            // Terrain returns 0 for them, which is written as "A".
            const std::string attribute =
                terrain >= 0 && terrain <= 8 ? std::string(1, static_cast<char>('A' + terrain)) : std::to_string(terrain - 7);
            out += Number(X(g, c)) + "," + Number(Y(g, r)) + "," + g.HeightText(z) + "," + attribute + kEol;
        }
    }
    return out;
}

std::string WriteVrml(const TExportGrid& g) {
    std::string out = std::string("#VRML V2.0 utf8") + kEol;
    out += std::string("WorldInfo { title \"Harrowfen Tolvan landscape\" }") + kEol;
    out += std::string("Shape {") + kEol;
    out += std::string("  appearance Appearance { material Material { diffuseColor 0.55 0.6 0.45 } }") + kEol;
    out += std::string("  geometry ElevationGrid {") + kEol;
    out += "    xDimension " + std::to_string(g.Columns()) + kEol;
    out += "    zDimension " + std::to_string(g.Rows()) + kEol;
    out += "    xSpacing " + Number(g.Spacing()) + kEol;
    out += "    zSpacing " + Number(g.Spacing()) + kEol;
    // Turns off back-face culling, so the surface can also be seen from below.
    out += std::string("    solid FALSE") + kEol;
    out += std::string("    height [") + kEol;
    // Rows from the north edge; points without data lie at the lowest height.
    for (int r = 0; r < g.Rows(); ++r) {
        out += "     ";
        for (int c = 0; c < g.Columns(); ++c) {
            const std::int16_t z = g.Stored(c, r);
            // ElevationGrid needs exactly xDimension times zDimension heights, so a null point
            // cannot be left out as in the mesh. If the whole map is null, MinStored is 0 and the
            // surface is flat.
            out += ' ' + g.HeightText(z == kNullHeight ? g.MinStored() : z);
        }
        out += kEol;
    }
    out += std::string("    ]") + kEol + "  }" + kEol + "}" + kEol;
    return out;
}

}  // namespace suite
