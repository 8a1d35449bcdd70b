// lemtool interpolate: the editor's interpolation of null heights without a
// window.
//
//   lemtool interpolate IN.lem OUT.lem --rect C1,R1,C2,R2 [--trend] [--smooth]
//                       [--no-gradients] [--extrapolate] [--min-height H]
//     --rect        the grid rectangle (0-based columns and rows, rows from
//                   the north) gridded through the gridding library
//     --trend, --smooth   the whole-grid methods instead: trend fill and/or
//                   the 3 x 3 smoothing, in that order
// Prints the range of the heights filled in. Exit status: 0 done, 1 the map
// could not be read or written or the interpolation failed, 2 usage.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/EscapedText.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/UiServices.h"
#include "terrain/core/Net.h"
#include "terrain/editor/Interpolation.h"

using namespace suite;

namespace {

int InterpolateUsage() {
    std::cerr << "usage: lemtool interpolate IN.lem OUT.lem --rect C1,R1,C2,R2 [--trend] [--smooth]\n"
                 "                           [--no-gradients] [--extrapolate] [--min-height H]\n";
    return 2;
}

bool ParseRect(const std::string& text, TGridRect& rect) {
    std::int32_t v[4];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        auto r = std::from_chars(p, end, v[i]);
        if (r.ec != std::errc()) return false;
        p = r.ptr;
        if (i < 3) {
            if (p == end || *p != ',') return false;
            ++p;
        }
    }
    if (p != end) return false;
    rect = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    return true;
}

// True when a point of the rectangle has no height.
bool HasNullHeight(TNet& net, const TGridRect& rect) {
    for (std::int32_t r = rect.r1; r <= rect.r2; ++r) {
        for (std::int32_t c = rect.c1; c <= rect.c2; ++c) {
            const TNetPoint* point = net.GetPoint(r * net.Header.Columns + c + 1);
            if (point != nullptr && point->Z == kNullHeight) return true;
        }
    }
    return false;
}

}  // namespace

int LemtoolInterpolate(const std::vector<std::string>& args) {
    if (args.size() < 3) return InterpolateUsage();
    TInterpolationSettings settings;
    settings.Nearest = true;
    settings.Trend = settings.Smoothing = false;
    TGridRect rect;
    bool haveRect = false;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--rect" && i + 1 < args.size()) {
            if (!ParseRect(args[++i], rect)) return InterpolateUsage();
            haveRect = true;
        } else if (a == "--trend") {
            settings.Nearest = false;
            settings.Trend = true;
        } else if (a == "--smooth") {
            settings.Nearest = false;
            settings.Smoothing = true;
        } else if (a == "--no-gradients") {
            settings.Gradients = false;
        } else if (a == "--extrapolate") {
            settings.Extrapolate = true;
        } else if (a == "--min-height" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            auto r = std::from_chars(v.data(), v.data() + v.size(), settings.MinHeight);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || settings.MinHeight < -1000 ||
                settings.MinHeight > 10000)
                return InterpolateUsage();
        } else {
            return InterpolateUsage();
        }
    }
    if (settings.Nearest && !haveRect) return InterpolateUsage();

    const std::string shown = EscapedFileName(args[1]);
    TNet net;
    {
        TFileStream in(args[1], FileMode::OpenRead);
        if (!net.LoadFromStream(in)) {
            std::cerr << shown << ": " << (net.LoadMessage().empty() ? "load cancelled" : net.LoadMessage()) << "\n";
            return 1;
        }
    }
    if (haveRect && (rect.c1 < 0 || rect.r1 < 0 || rect.c2 >= net.Header.Columns || rect.r2 >= net.Header.Rows)) {
        std::cerr << "lemtool: " << shown << ": the rectangle is not inside the " << net.Header.Columns << " x "
                  << net.Header.Rows << " grid\n";
        return 1;
    }
    // What the interpolation would have shown in a window, after the map's
    // name; and a run that changes nothing says why.
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    auto tell = [&]() {
        for (const std::string& m : ui.Messages()) std::cerr << "lemtool: " << shown << ": " << m << "\n";
    };
    auto refused = [&](const std::string& why) {
        if (ui.Messages().empty()) std::cerr << "lemtool: " << shown << ": " << why << "\n";
        tell();
        return 1;
    };
    TInterpolator interpolator(net, settings);
    if (settings.Nearest) {
        const std::string area = "the rectangle " + std::to_string(rect.c1) + "," + std::to_string(rect.r1) + "," +
                                 std::to_string(rect.c2) + "," + std::to_string(rect.r2);
        if (!HasNullHeight(net, rect)) return refused(area + " holds no null height: there is nothing to fill");
        int min = 0, max = 0;
        if (!interpolator.InterpolateNearest(rect, SilentInterpolationProgress, min, max))
            return refused("none of the null heights of " + area + " could be filled from the known ones");
        std::printf("filled heights %d to %d\n", min, max);
    } else {
        if (settings.Trend && !interpolator.TrendFill()) return refused("the trend fill failed");
        if (settings.Smoothing && !interpolator.SmoothArea()) return refused("the smoothing failed");
    }
    tell();
    SaveMapFile(net, args[2]);
    return 0;
}
