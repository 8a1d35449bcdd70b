/*
 * Turns a grid's point counts and spacing into the text of the size label, or into a refusal when
 * the product of the counts is out of range.
 */
#include "terrain/editor/NewMapSize.h"

#include <cstdio>

namespace suite {

namespace {
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
}  // namespace

std::string DisplayMapSize(int units, long long columns, long long rows, double spacing) {
    // A row of n points spans n - 1 gaps: 101 columns 50 apart make 5000, shown as "5.0km" for
    // units 1.
    const double w = static_cast<double>(columns - 1) * spacing;
    const double h = static_cast<double>(rows - 1) * spacing;
    switch (units) {
        case 0: return Fixed(w / 5280, 1) + "mls x " + Fixed(h / 5280, 1) + "mls";
        case 1: return Fixed(w * 0.001, 1) + "km x " + Fixed(h * 0.001, 1) + "km";
        default: return Fixed(w, 0) + "M x " + Fixed(h, 0) + "M";
    }
}

std::string MapSizeCaption(int units, long long columns, long long rows, double spacing) {
    const long long points = columns * rows;
    // Both limits are themselves allowed: 400 and 170000 points still get a size.
    if (points > kMaxNewMapPoints) return kMsgTooManyPoints;
    if (points < kMinNewMapPoints) return kMsgTooFewPoints;
    return "MapSize: " + DisplayMapSize(units, columns, rows, spacing);
}

}  // namespace suite
