/*
 * Resizes a picture smoothly in two passes, first along the rows and then down the columns.
 * AxisTaps works out beforehand which source positions feed each target position and with what
 * weight: shrinking averages the area covered, growing blends two neighbours. The weights for one
 * target add up to about 1, so brightness is kept. Values between the passes stay floats, and
 * ToByte rounds once at the end.
 */
#include "platform/raster/DibStretch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Errors.h"

namespace suite {

namespace {

struct Tap {
    int index;
    float weight;
};

// For each target position along one axis, the source positions it draws on.
std::vector<std::vector<Tap>> AxisTaps(int source, int target) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(target));
    const double scale = static_cast<double>(source) / target;
    for (int o = 0; o < target; ++o) {
        auto& t = taps[static_cast<std::size_t>(o)];
        if (target == source) {
            t.push_back({o, 1.0f});
        } else if (target < source) {
            const double lo = o * scale;
            const double hi = (o + 1) * scale;
            const int first = static_cast<int>(std::floor(lo));
            // The upper bound guards against hi being rounded to just above the source size.
            const int last = std::min(source - 1, static_cast<int>(std::ceil(hi)) - 1);
            for (int i = first; i <= last; ++i) {
                // The weight is the share of the target's span that this source pixel covers. From
                // 5 to 2 the scale is 2.5, and target 0 takes pixels 0 and 1 at 0.4 each and pixel
                // 2 at 0.2.
                const double w = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
                if (w > 0) t.push_back({i, static_cast<float>(w / scale)});
            }
        } else {
            // Pixel centres are matched, not edges. From 2 to 4, target 1 falls at 0.25 and takes
            // 0.75 of pixel 0 and 0.25 of pixel 1; target 0 falls at -0.25 and is clamped to pixel
            // 0.
            double c = (o + 0.5) * scale - 0.5;
            c = std::clamp(c, 0.0, static_cast<double>(source - 1));
            const int i0 = static_cast<int>(std::floor(c));
            const int i1 = std::min(i0 + 1, source - 1);
            const double f = c - i0;
            t.push_back({i0, static_cast<float>(1.0 - f)});
            if (f > 0 && i1 != i0) t.push_back({i1, static_cast<float>(f)});
        }
    }
    return taps;
}

std::uint8_t ToByte(float v) {
    const float r = std::floor(v + 0.5f);
    // Clamping comes before the cast, so a sum slightly out of range cannot turn into an unrelated
    // byte.
    return static_cast<std::uint8_t>(std::clamp(r, 0.0f, 255.0f));
}

}  // namespace

BgrImage StretchSmooth(const BgrImage& source, int width, int height) {
    if (width < 1 || height < 1) throw ERangeError("Bad stretch size " + std::to_string(width) + " x " + std::to_string(height));
    if (source.width == width && source.height == height) return source;
    // An empty source gives black. It must leave before AxisTaps, whose clamp would get an upper
    // limit of -1.
    if (source.width < 1 || source.height < 1) return BgrImage(width, height);
    const auto xTaps = AxisTaps(source.width, width);
    const auto yTaps = AxisTaps(source.height, height);
    // Horizontal pass into floats, one row of the source at a time.
    std::vector<float> mid(static_cast<std::size_t>(width) * source.height * 3);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* src = source.Pixel(0, y);
        float* dst = mid.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            float b = 0, g = 0, r = 0;
            for (const Tap& t : xTaps[static_cast<std::size_t>(x)]) {
                const std::uint8_t* p = src + 3 * t.index;
                b += t.weight * p[0];
                g += t.weight * p[1];
                r += t.weight * p[2];
            }
            dst[3 * x] = b;
            dst[3 * x + 1] = g;
            dst[3 * x + 2] = r;
        }
    }
    BgrImage out(width, height);
    std::vector<float> acc(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        // The row sum is reused for each output row and must start from zero.
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (const Tap& t : yTaps[static_cast<std::size_t>(y)]) {
            const float* row = mid.data() + static_cast<std::size_t>(t.index) * width * 3;
            for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += t.weight * row[i];
        }
        std::uint8_t* dst = out.Pixel(0, y);
        for (std::size_t i = 0; i < acc.size(); ++i) dst[i] = ToByte(acc[i]);
    }
    return out;
}

}  // namespace suite
