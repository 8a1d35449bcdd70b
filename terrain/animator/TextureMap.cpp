/*
 * Lays a picture onto screen triangles pixel by pixel. Two helpers cut a polygon into a fan and
 * turn world positions into texture points; the mapper takes one finished triangle, scans its
 * rows, finds the texture point of each pixel by crossing two corner lines, samples the picture
 * there and sends the sample through noise, mist and shading on its way to the canvas. White
 * stands for leaving the canvas as it is, but the texture kinds differ in whether the raw texel or
 * the varied colour is tested. The settings are read and not changed, so one set can serve many
 * triangles.
 */
#include "terrain/animator/TextureMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/noise/Noise.h"
#include "platform/raster/PolygonScan.h"
#include "terrain/animator/MSBitmap.h"

namespace suite {

bool NextFanTriangle(int count, int& i, std::array<int, 3>& triangle) {
    ++i;
    if (count <= i) return false;
    triangle = {i - 1, i, 0};
    return true;
}

bool TriangleCoords(int k, int i1, int i2, double& a, double& b, TRealPoint p, const TRealPoint* s) {
    b = IntersectionRatio(s[k], p, s[i1], s[i2]);
    a = IntersectionRatio(s[i1], p, s[i2], s[k]);
    // Refuses the pair when both lines run almost along the same edge. With A = 0.9 and B = 0.1
    // both lie close to the edge S[K]S[I1], so they are nearly parallel and a small rounding error
    // would move their crossing far. A and B are set even when the result is false.
    return (a < 0.8 || b > 0.2) && (a > 0.2 || b < 0.8);
}

// World coordinates have their origin in the middle of the map and V runs against Y, hence the
// half extents and the subtraction from the height. One grid step is then added to both. For an
// extent of 1000, a texture of 100 pixels and 10 columns, x = 0 gives 500 * 0.1 + 10 = 60.
TRealPoint MapTexturePoint(double worldX, double worldY, TPoint extent, int tw, int th, int columns, int rows) {
    // A map of no width or height spreads nothing across the texture.
    const double ex = extent.X, ey = extent.Y;
    const double perX = ex != 0 ? tw / ex : 0.0;
    const double perY = ey != 0 ? th / ey : 0.0;
    double u = (ex / 2 + worldX) * perX + (columns != 0 ? static_cast<double>(tw) / columns : 0.0);
    double v = th - (ey / 2 + worldY) * perY + (rows != 0 ? static_cast<double>(th) / rows : 0.0);
    // Clamping does not remove a NaN, so a result that is not finite has to be replaced before the
    // limits are applied.
    if (!std::isfinite(u)) u = 0;
    if (!std::isfinite(v)) v = 0;
    return {std::clamp(u, 0.0, static_cast<double>(tw)), std::clamp(v, 0.0, static_cast<double>(th))};
}

bool AreaIsWhite(int col, int row, const Canvas& canvas, double sx, double sy) {
    // Limits the value before rounding so that it fits the integer, then lets it go no lower than
    // -1. That -1 matters: an area wholly left of or above the canvas ends at -1 while its start
    // is raised to 0, which leaves the loops nothing to visit.
    const auto at = [](double v) { return std::clamp<std::int64_t>(Round(std::clamp(v, -1e9, 1e9)), -1, 1 << 30); };
    const std::int64_t x0 = std::max<std::int64_t>(at(col * sx), 0);
    const std::int64_t x1 = std::min<std::int64_t>(at((col + 1) * sx), canvas.Width() - 1);
    const std::int64_t y0 = std::max<std::int64_t>(at(row * sy), 0);
    const std::int64_t y1 = std::min<std::int64_t>(at((row + 1) * sy), canvas.Height() - 1);
    // Both ends belong to the area, so neighbours share a line of pixels: with Sx = 4, column 2
    // covers x = 8 to 12 and column 3 starts at 12 again. An area with no pixel on the canvas
    // counts as white.
    for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y)
            if (canvas.Pixel(static_cast<int>(x), static_cast<int>(y)) != 0xFFFFFF) return false;
    return true;
}

TColor VaryTexel(TColor colour, double u, double v, double eyeDistance, const TextureSettings& s) {
    if (s.DisplayDepth > 8 && s.Roughness > 0) {
        int channels[3] = {static_cast<int>(GetRValue(colour)), static_cast<int>(GetGValue(colour)),
                           static_cast<int>(GetBValue(colour))};
        // A grid size of 0 becomes 1 because the noise position is divided by it.
        const double columns = s.Columns != 0 ? s.Columns : 1;
        const double rows = s.Rows != 0 ? s.Rows : 1;
        for (int c = 0; c < 3; ++c) {
            const double point[3] = {u / columns, v / rows, static_cast<double>(s.PlaneSeed[static_cast<std::size_t>(c)])};
            const double n = Noise(point, s.FreqSeed[static_cast<std::size_t>(c)]);
            const double step = std::clamp(n * s.Roughness, -1e9, 1e9);
            // A third of the roughness is taken off each channel whatever the noise says. With
            // roughness 30 and a noise value of 0.5, a channel changes by 15 - 10 = 5; with noise
            // 0 it loses 10. Each channel has its own seeds, so the hue shifts as well as the
            // brightness.
            channels[c] = std::clamp(channels[c] + static_cast<int>(Round(step)) - s.Roughness / 3, 0, 255);
        }
        colour = RGB(channels[0], channels[1], channels[2]);
    }
    if (s.MistLevel != 5000) colour = BlendColour(colour, s.MistColour, eyeDistance, s.MistLevel);
    if (s.DisplayDepth > 8 && s.ShadingDensity > 0 && s.Shading != nullptr) {
        // The shading picture is half the overlay's size, so the texture point is halved to find
        // its place there.
        const TColor shade = BilinearPixel(*s.Shading, u * 0.5, v * 0.5);
        // The red channel alone gives the darkness, and the same amount comes off all three
        // channels. A shade of 200 at 50 percent takes away 100, so a channel of 60 ends at 0.
        const int dark = static_cast<int>(Round(GetRValue(shade) * s.ShadingDensity * 0.01));
        colour = RGB(std::max(static_cast<int>(GetRValue(colour)) - dark, 0),
                     std::max(static_cast<int>(GetGValue(colour)) - dark, 0),
                     std::max(static_cast<int>(GetBValue(colour)) - dark, 0));
    }
    return colour;
}

namespace {

// True when the four texels a bilinear sample at (U, V) blends are white.
bool AroundIsWhite(const Image24& texture, double u, double v) {
    const int lastX = texture.Width() - 1, lastY = texture.Height() - 1;
    // Takes the texel at the point and its right and lower neighbours; on the last column or row
    // the neighbour is the texel itself. The texture must not be empty, since the upper limit
    // would then be below 0.
    const int x0 = static_cast<int>(std::clamp(std::trunc(u), 0.0, static_cast<double>(lastX)));
    const int y0 = static_cast<int>(std::clamp(std::trunc(v), 0.0, static_cast<double>(lastY)));
    const int x1 = std::min(x0 + 1, lastX), y1 = std::min(y0 + 1, lastY);
    return texture.PixelAt(x0, y0) == 0xFFFFFF && texture.PixelAt(x1, y0) == 0xFFFFFF &&
           texture.PixelAt(x0, y1) == 0xFFFFFF && texture.PixelAt(x1, y1) == 0xFFFFFF;
}

}  // namespace

void MapTextureTriangle(Canvas& target, const Image24& texture, const TextureTriangle& t,
                        const TextureSettings& settings, TextureKind kind) {
    // The limits used further down are width - 1 and height - 1, which need at least one texel.
    if (texture.Empty()) return;
    const TRealPoint s[3] = {{static_cast<double>(t.Screen[0].X), static_cast<double>(t.Screen[0].Y)},
                             {static_cast<double>(t.Screen[1].X), static_cast<double>(t.Screen[1].Y)},
                             {static_cast<double>(t.Screen[2].X), static_cast<double>(t.Screen[2].Y)}};
    // The texture box of the triangle, inside the texture.
    double minU = t.Texture[0].X, maxU = minU, minV = t.Texture[0].Y, maxV = minV;
    for (const TRealPoint& p : t.Texture) {
        minU = std::min(minU, p.X);
        maxU = std::max(maxU, p.X);
        minV = std::min(minV, p.Y);
        maxV = std::max(maxV, p.Y);
    }
    const bool actor = kind == TextureKind::BitmapActor;
    // The box keeps a crossing that rounding has thrown outside from fetching foreign texels. U
    // from 3.2 to 7.9 gives a box from 3 to 8. An actor may use its whole picture instead.
    const double boxLeft = actor ? 0.0 : std::trunc(minU), boxTop = actor ? 0.0 : std::trunc(minV);
    const double boxRight = actor ? texture.Width() : std::trunc(maxU + 1);
    const double boxBottom = actor ? texture.Height() : std::trunc(maxV + 1);
    // The changes for an actor go into a copy, as the caller's settings are also used for other
    // kinds. Roughness 0 turns the noise off, and a depth of 24 lets the shading step run on
    // displays of 8 bits or less.
    TextureSettings actorSettings = settings;
    if (actor) {
        actorSettings.Roughness = 0;
        actorSettings.DisplayDepth = 24;  // shading whatever the display
    }
    const int lastX = texture.Width() - 1, lastY = texture.Height() - 1;
    TColor previous = RGB(128, 128, 128);

    int columnFirst = 0, columnEnd = target.Width();
    if (settings.Panorama) {
        columnFirst = 291;
        columnEnd = std::min(columnEnd, 310);
    }
    // Each thread keeps its own crossing buffer, so calls on different threads do not share it.
    thread_local std::vector<PolygonCrossing> scratch;
    ScanPolygon(t.Screen.data(), 3, PolyFillMode::Winding, target.RowFirst(), target.RowEnd(), scratch,
                [&](int y, std::int64_t x0, std::int64_t x1) {
                    const int from = static_cast<int>(std::max<std::int64_t>(x0, columnFirst));
                    const int to = static_cast<int>(std::min<std::int64_t>(x1, columnEnd));
                    for (int x = from; x < to; ++x) {
                        const TRealPoint p{static_cast<double>(x), static_cast<double>(y)};
                        double a = 0, b = 0;
                        int k = 0;
                        // Tries corners 0 and 1 for a pair of lines that crosses well. If both are
                        // refused K ends at 2 and the third corner is taken without a test. I1 and
                        // I2 are worked out from K afterwards, so they match the A and B of the
                        // last call.
                        for (; k < 2; ++k)
                            if (TriangleCoords(k, (k + 1) % 3, (k + 2) % 3, a, b, p, s)) break;
                        if (k == 2) TriangleCoords(2, 0, 1, a, b, p, s);
                        const int i1 = (k + 1) % 3, i2 = (k + 2) % 3;
                        const TRealPoint& tk = t.Texture[static_cast<std::size_t>(k)];
                        const TRealPoint& t1 = t.Texture[static_cast<std::size_t>(i1)];
                        const TRealPoint& t2 = t.Texture[static_cast<std::size_t>(i2)];
                        TRealPoint q;
                        // Repeats the two corner lines inside the texture triangle, using the same
                        // ratios along the matching edges; their crossing is the texture point.
                        // With A = B = 0.5 both lines are medians and meet at the centre of
                        // gravity.
                        LineIntersection(tk, {t1.X + (t2.X - t1.X) * b, t1.Y + (t2.Y - t1.Y) * b}, t1,
                                         {t2.X + (tk.X - t2.X) * a, t2.Y + (tk.Y - t2.Y) * a}, q);
                        // A flat triangle can yield a crossing that is not finite; it falls back
                        // to the left or top of the box, since a clamp would pass a NaN on.
                        const double u = std::clamp(std::isfinite(q.X) ? q.X : boxLeft, boxLeft, boxRight);
                        const double v = std::clamp(std::isfinite(q.Y) ? q.Y : boxTop, boxTop, boxBottom);
                        TColor colour;
                        if (kind == TextureKind::ObjectLayer) {
                            // The nearest texel, the last one for points on the far edge.
                            const int tx = std::clamp(static_cast<int>(Round(u)), 0, lastX);
                            const int ty = std::clamp(static_cast<int>(Round(v)), 0, lastY);
                            colour = texture.PixelAt(tx, ty);
                            // Tested before the colour is varied, because noise, mist or shading
                            // would turn a transparent white texel into a visible one.
                            if (colour == 0xFFFFFF) continue;
                        } else {
                            // Among white texels the sample is white (the blend's cut shares
                            // would make it 254), so that the cell colour shows through.
                            colour = AroundIsWhite(texture, u, v) ? TColor{0xFFFFFF} : BilinearPixel(texture, u, v);
                        }
                        if (actor) {
                            if (colour == kClrInvalid) colour = 0xFFFFFF;
                            // White and black are transparent in the actor's own picture, so the
                            // raw sample is judged here. A pixel that mist or shading makes white
                            // or black later is still painted.
                            if (colour == 0xFFFFFF || colour == 0) continue;
                            colour = VaryTexel(colour, u, v, t.EyeDistance, actorSettings);
                            target.SetPixel(x, y, colour);
                            continue;
                        }
                        colour = VaryTexel(colour, u, v, t.EyeDistance, settings);
                        if (colour == kClrInvalid) colour = previous;
                        if (colour == 0xFFFFFF) continue;
                        if (settings.DisplayDepth > 8) {
                            target.SetPixel(x, y, colour);
                        } else {
                            previous = colour;
                            // The brush belongs to the caller's canvas, so it is kept and put back
                            // after the small fill.
                            const CanvasBrush brush = target.Brush;
                            target.Brush = {colour, BrushStyle::Solid};
                            target.FillRect(TRect{x, y, x + 2, y + 2});
                            target.Brush = brush;
                        }
                    }
                });
}

}  // namespace suite
