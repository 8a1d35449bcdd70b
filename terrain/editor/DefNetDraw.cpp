// Drawing the plan: background, height markers, terrain outlines, overlays.
#include <algorithm>
#include <string>

#include "platform/base/Arith.h"
#include "platform/base/Real48.h"
#include "terrain/editor/BusyScope.h"
#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

constexpr TColor kWhite = RGB(255, 255, 255);

int Px(double value) { return Saturate<std::int32_t>(Round(value)); }

}  // namespace

void TDefineNet::Paint() {
    Canvas* canvas = GetCanvas();
    if (!canvas) return;
    canvas->Draw(0, 0, ViewBitmap);
    // The figures that stand on the control between two mouse actions are
    // put back, so that the tool that later draws them again to take them
    // off leaves nothing behind.
    const CanvasPen pen = canvas->Pen;
    const CanvasBrush brush = canvas->Brush;
    DrawSectionPath();
    TRect box;
    if (SelectionShown(box)) DrawSelectionHandles(canvas, box);
    canvas->Pen = pen;
    canvas->Brush = brush;
}

TRect TDefineNet::PartialRect(const TRect& area) const {
    if (Scale >= kNumberScale) {
        // A number runs on to the right of its marker and below it: the
        // part reaches to where the next point's number starts, so no digit
        // of a longer number stays behind a shorter one.
        return {Px((area.Left - 1) * Scale - MarkerLow), Px((area.Top - 1) * Scale - MarkerLow),
                Px(area.Right * Scale - MarkerLow), Px(area.Bottom * Scale - MarkerLow)};
    }
    return {Px((area.Left - 1) * Scale - MarkerLow), Px((area.Top - 1) * Scale - MarkerLow),
            Px((area.Right - 1) * Scale + MarkerHigh), Px((area.Bottom - 1) * Scale + MarkerHigh)};
}

void TDefineNet::Redraw(bool full, const TRect& area) {
    if (ViewBitmap.Empty()) return;
    BusyScope busy(OnBusy);
    Canvas canvas(ViewBitmap);
    canvas.Brush = {kWhite, BrushStyle::Solid};
    canvas.Pen = {kWhite, 1, PenStyle::Solid, PenMode::Copy};
    const TRect pixels = full ? TRect{0, 0, ViewBitmap.Width(), ViewBitmap.Height()} : PartialRect(area);
    canvas.FillRect(pixels);
    if (ShowBackground) DrawBackground(canvas, full, pixels);
    if (ShowHeights) DrawHeights(canvas, full, area);
    if (ShowTerrains) DrawTerrains(canvas, full, area);
    if (ShowOverlays) DrawOverlays(canvas);
}

void TDefineNet::DrawBackground(Canvas& canvas, bool full, const TRect& pixels) {
    if (BackgroundBitmap.Empty()) return;
    const int bw = BackgroundBitmap.Width();
    const int bh = BackgroundBitmap.Height();
    if (full) {
        canvas.StretchBlt(0, 0, ViewBitmap.Width(), ViewBitmap.Height(), BackgroundBitmap, 0, 0, bw, bh);
        return;
    }
    // The part takes exactly the source pixels the whole picture gives it:
    // a source rectangle rounded on its own may come out empty when the
    // picture is smaller than the view, and would leave a hole.
    const std::int64_t w = ViewBitmap.Width();
    const std::int64_t h = ViewBitmap.Height();
    const int x0 = std::max(pixels.Left, 0);
    const int x1 = std::min<int>(pixels.Right, static_cast<int>(w));
    const int y0 = std::max(pixels.Top, 0);
    const int y1 = std::min<int>(pixels.Bottom, static_cast<int>(h));
    for (int y = y0; y < y1; ++y) {
        const int sy = static_cast<int>((2 * std::int64_t{y} + 1) * bh / (2 * h));
        for (int x = x0; x < x1; ++x) {
            const int sx = static_cast<int>((2 * std::int64_t{x} + 1) * bw / (2 * w));
            ViewBitmap.SetPixelAt(x, y, BackgroundBitmap.PixelAt(sx, sy));
        }
    }
}

void TDefineNet::DrawHeights(Canvas& canvas, bool full, const TRect& area) {
    const int b = std::max<int>(static_cast<int>(Trunc(Scale)) / 3 + 1, 3);
    MarkerLow = b / 2;
    MarkerHigh = b - MarkerLow;
    const int columns = Header.Columns;
    const int rows = Header.Rows;
    int c1 = 1, r1 = 1, c2 = columns, r2 = rows;
    if (!full) {
        c1 = std::max(area.Left, 1);
        r1 = std::max(area.Top, 1);
        c2 = std::min(area.Right, columns);
        r2 = std::min(area.Bottom, rows);
    }
    // Limits closer than 15 apart still give each height a band: the band
    // width is at least one unit and the top band takes what lies above.
    const int range = std::max(MaxHeightLimit - MinHeightLimit, 10);
    const int step = std::max(range / 15, 1);
    const bool numbers = Scale >= kNumberScale;
    if (numbers) {
        canvas.Font.Log = CanvasFont::DefaultLogFont();
        canvas.Font.Log.SetFaceName("Arial");
        canvas.Font.Log.lfHeight = static_cast<std::int32_t>(Trunc(Scale * 0.4));
        canvas.BkMode = BackgroundMode::Opaque;
        canvas.BkColour = kWhite;
    }
    canvas.Pen.Width = 1;
    for (int column = c1; column <= c2; ++column) {
        const int x = Px((column - 1) * Scale);
        for (int row = r1; row <= r2; ++row) {
            const TNetPoint* point = GetPoint(PointIndex(column - 1, row - 1));
            if (!point || point->Z == kNullHeight) continue;
            const int z = point->Z;
            int band = 0;
            if (z <= MinHeightLimit) band = 0;
            else if (z >= MaxHeightLimit) band = 14;
            else band = std::clamp((z - MinHeightLimit) / step, 0, 14);
            const TColor colour = kHeightBandColours[static_cast<std::size_t>(band)];
            const int y = Px((row - 1) * Scale);
            canvas.Pen.Colour = colour;
            canvas.Brush = {colour, BrushStyle::Solid};
            if (z == 0) {
                canvas.Rectangle(x - 1, y - 1, x + 1, y + 1);
            } else if (numbers) {
                canvas.Font.Colour = colour;
                canvas.Brush = {kWhite, BrushStyle::Solid};
                canvas.TextOut(x - MarkerLow, y - MarkerLow, std::to_string(z));
            } else {
                canvas.Rectangle(x - MarkerLow, y - MarkerLow, x + MarkerHigh, y + MarkerHigh);
            }
        }
    }
}

void TDefineNet::DrawTerrains(Canvas& canvas, bool full, const TRect& area) {
    const int columns = Header.Columns;
    const int rows = Header.Rows;
    int i1 = 1, j1 = 1, i2 = columns - 1, j2 = rows - 1;
    if (!full) {
        i1 = std::max(area.Left - 2, 1);
        j1 = std::max(area.Top - 2, 1);
        i2 = std::min(area.Right + 2, columns - 1);
        j2 = std::min(area.Bottom + 2, rows - 1);
    }
    canvas.Brush.Style = BrushStyle::Clear;
    canvas.Pen.Width = 2;
    for (int i = i1; i <= i2; ++i) {
        for (int j = j1; j <= j2; ++j) {
            const std::int32_t terrain = CellTerrain(i, j);
            TColor colour = 0;
            if (!CellTerrainColour(i, j, colour)) continue;
            canvas.Pen.Colour = colour;
            const int l = Px((i - 1) * Scale) + 1;
            const int t = Px((j - 1) * Scale) + 1;
            const int r = Px(i * Scale) - 1;
            const int b = Px(j * Scale) - 1;
            const bool north = j > 1 && CellTerrain(i, j - 1) == terrain;
            const bool east = i + 1 < columns && CellTerrain(i + 1, j) == terrain;
            const bool south = j + 1 < rows && CellTerrain(i, j + 1) == terrain;
            const bool west = i > 1 && CellTerrain(i - 1, j) == terrain;
            // One outline round each region: an edge towards a cell of the
            // same terrain is left out, and the edges beside it run on by
            // the gap to meet the neighbour's.
            canvas.MoveTo(l, t);
            if (north) {
                canvas.MoveTo(r, t);
            } else {
                canvas.LineTo(r, t);
                if (east) canvas.LineTo(r + 2, t);
            }
            if (east) {
                canvas.MoveTo(r, b);
            } else {
                canvas.LineTo(r, b);
                if (south) canvas.LineTo(r, b + 2);
            }
            if (south) {
                canvas.MoveTo(l, b);
            } else {
                canvas.LineTo(l, b);
                if (west) canvas.LineTo(l - 2, b);
            }
            if (!west) {
                if (north) {
                    canvas.LineTo(l, t - 2);
                    canvas.MoveTo(l, t);
                } else {
                    canvas.LineTo(l, t);
                }
            }
        }
    }
    canvas.Brush.Style = BrushStyle::Solid;
    canvas.Pen.Width = 1;
}

double TDefineNet::OverlayScale() const {
    // Objects take the scale as the map file's 6-byte real holds it.
    try {
        return DecodeReal48(EncodeReal48(Scale));
    } catch (const ESuiteError&) {
        return Scale;
    }
}

void TDefineNet::DrawOverlays(Canvas& canvas) {
    const double scale = OverlayScale();
    for (const auto& object : Overlays) {
        if (object) object->Draw(canvas, scale);
    }
}

void TDefineNet::DrawNewObject(TGraphObject& object) {
    if (Canvas* canvas = GetCanvas()) {
        canvas->Pen.Mode = PenMode::Copy;
        object.Draw(*canvas, Scale);
    }
    // The plan takes it at once, so that a repaint before the next redraw
    // of its place does not lose it.
    if (ShowOverlays && !ViewBitmap.Empty()) {
        Canvas plan(ViewBitmap);
        object.Draw(plan, OverlayScale());
    }
}

}  // namespace suite
