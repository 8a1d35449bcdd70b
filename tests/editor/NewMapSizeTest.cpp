// The size text of the new map dialog.
#include <gtest/gtest.h>

#include "terrain/editor/NewMapSize.h"

namespace {

// Checks the size caption against a table of units, grid counts and spacings. An extent is the
// number of gaps times the spacing, so 425 columns at 10 span 424 x 10 = 4240, shown as 4.2km. The
// limits count columns times rows: 413 x 412 = 170156 is refused.
TEST(NewMapSize, TextsAndPointLimits) {
    struct Case {
        int units;
        long long columns, rows;
        double spacing;
        const char* text;
    };
    const Case cases[] = {
        {1, 51, 51, 200, "MapSize: 10.0km x 10.0km"},
        {0, 51, 51, 600, "MapSize: 5.7mls x 5.7mls"},
        {2, 51, 51, 10, "MapSize: 500M x 500M"},
        {1, 401, 401, 50, "MapSize: 20.0km x 20.0km"},
        {1, 258, 258, 30, "MapSize: 7.7km x 7.7km"},
        {1, 20, 20, 10, "MapSize: 0.2km x 0.2km"},        // exactly 400 points
        {1, 425, 400, 10, "MapSize: 4.2km x 4.0km"},      // exactly 170000
        {1, 2, 51, 10, "Map has too few grid points"},
        {1, 413, 412, 10, "Map has too many grid points"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suite::MapSizeCaption(c.units, c.columns, c.rows, c.spacing), c.text) << c.columns << "x" << c.rows;
}

}  // namespace
