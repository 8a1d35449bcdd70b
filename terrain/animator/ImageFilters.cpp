/*
 * Computes colour channels and filters pictures pixel by pixel for the renderer and its dialog.
 * The contrast and smoothing loops are written once against PixelBuffer; the overloads for
 * TMSBitmap and Image24 wrap their argument in a small adapter and run the same loop.
 * ContrastValue handles one channel, and ApplyContrast unpacks, converts and repacks the three of
 * each pixel. The filters change the picture in place, so AntiAlias first copies it.
 */
#include "terrain/animator/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/raster/Image24.h"
#include "platform/ui/Progress.h"
#include "terrain/animator/MSBitmap.h"

namespace suite {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Red goes into the lowest byte, matching the masks and shifts with which the filters take pixels
// apart.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

}  // namespace

// The height becomes an angle: p plus offset in half turns, held to 0..2 pi. For the sine kind
// with p 1/6, offset 0, breadth 2 and intensity 1: sine 0.5, squared 0.25, times 255 is 63.75,
// giving 64. An unknown kind is taken as sine.
int GradientChannel(int kind, double p, double offset, double intensity, double breadth) {
    const double a = std::clamp((p + offset) * kPi, 0.0, 2 * kPi);
    double v;
    switch (kind) {
        case kGradientFlat: v = 1; break;
        case kGradientCos: v = std::cos(a); break;
        case kGradientOneMinusSin: v = 1 - std::sin(a); break;
        case kGradientOneMinusCos: v = 1 - std::cos(a); break;
        case kGradientSin:
        default: v = std::sin(a); break;
    }
    // Only positive values are raised to the power, since a negative base with a fractional
    // exponent gives NaN; negative ones become 0 below.
    if (v > 0) v = breadth == 0 ? 1.0 : std::pow(v, breadth);
    if (v < 0) v = 0;
    const double scaled = v * 255 * intensity;
    // Settings from outside the dialog's ranges may give any value; the
    // channel is kept within what a colour can hold.
    if (!std::isfinite(scaled)) return scaled > 0 ? 255 : 0;
    return static_cast<int>(Round(std::clamp(scaled, -1e9, 1e9)));
}

int ContrastValue(int v, double factor) {
    // Factor 1 keeps the value and factor 0 turns it into 127. With factor 1.5, 200 gives 236.5,
    // cut to 236, and 20 gives -33.5, limited to 0.
    const double c = 127 - (127 - v) * factor;
    return static_cast<int>(std::clamp<std::int64_t>(Trunc(std::clamp(c, -1e9, 1e9)), 0, 255));
}

void ApplyContrast(PixelBuffer& bitmap, double factor) {
    factor = std::clamp(factor, 0.0, 2.0);
    for (int x = 0; x < bitmap.Width(); ++x) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            const std::uint32_t c = bitmap.GetPixel(x, y);
            bitmap.SetPixel(x, y,
                            Rgb(ContrastValue(static_cast<int>(c & 0xFF), factor),
                                ContrastValue(static_cast<int>((c >> 8) & 0xFF), factor),
                                ContrastValue(static_cast<int>((c >> 16) & 0xFF), factor)));
        }
    }
}

void AntiAlias(PixelBuffer& bitmap, Progress* status) {
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    if (w <= 0 || h <= 0) return;
    int lastPercent = -1;
    auto step = [&](long i) {
        if (!status) return;
        // Both passes run over w columns, so the work is 2w steps: the copy fills the first half
        // of the percentage and the averaging the second.
        const int percent = static_cast<int>(Round(static_cast<double>(i) / (2.0 * w) * 100));
        if (percent != lastPercent) {
            lastPercent = percent;
            status->SetPercent(percent);
        }
    };
    // Copy pass: every result below is made from the unfiltered pixels.
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int x = 0; x < w; ++x) {
        step(x);
        for (int y = 0; y < h; ++y) copy[static_cast<std::size_t>(y) * w + x] = bitmap.GetPixel(x, y);
    }
    for (int x = 0; x < w; ++x) {
        step(static_cast<long>(w) + x);
        for (int y = 0; y < h; ++y) {
            // The pixel itself is counted too, so count is at least 1; it is 9 inside a larger
            // picture and 4 in its corners. The integer division drops the fraction.
            int sr = 0, sg = 0, sb = 0, count = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                if (nx < 0 || nx >= w) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int ny = y + dy;
                    if (ny < 0 || ny >= h) continue;
                    const std::uint32_t c = copy[static_cast<std::size_t>(ny) * w + nx];
                    sr += static_cast<int>(c & 0xFF);
                    sg += static_cast<int>((c >> 8) & 0xFF);
                    sb += static_cast<int>((c >> 16) & 0xFF);
                    ++count;
                }
            }
            bitmap.SetPixel(x, y, Rgb(sr / count, sg / count, sb / count));
        }
    }
}

int MSBitmapPixels::Width() const { return bitmap_.Width(); }
int MSBitmapPixels::Height() const { return bitmap_.Height(); }
std::uint32_t MSBitmapPixels::GetPixel(int x, int y) const { return bitmap_.GetPixel(x, y); }
void MSBitmapPixels::SetPixel(int x, int y, std::uint32_t colour) { bitmap_.SetPixel(x, y, colour); }

int ImagePixels::Width() const { return image_.Width(); }
int ImagePixels::Height() const { return image_.Height(); }
std::uint32_t ImagePixels::GetPixel(int x, int y) const { return image_.PixelAt(x, y); }
void ImagePixels::SetPixel(int x, int y, std::uint32_t colour) { image_.SetPixelAt(x, y, colour); }

void ApplyContrast(TMSBitmap& bitmap, double factor) {
    MSBitmapPixels pixels(bitmap);
    // The adapter is a PixelBuffer, so this picks the general overload and does not call itself.
    ApplyContrast(pixels, factor);
}

void AntiAlias(Image24& bitmap, Progress* status) {
    ImagePixels pixels(bitmap);
    AntiAlias(pixels, status);
}

}  // namespace suite
