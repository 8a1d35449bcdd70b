/*
 * Paints one block of pixels per map cell into a bitmap and saves it, once for the colour overlay
 * and once for the light values. Both builders walk the cells column by column and hand a cell to
 * ShadeCellBlock, which gathers the neighbours' colours; ShadeQuad turns them into border colours
 * and BlendQuarter fills the four quarters. Later blocks overwrite the shared edge of earlier
 * ones, so the walk must go left to right and top to bottom. Saving comes last, so a cancel during
 * the walk leaves no file.
 */
#include "terrain/animator/ShadeTransform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/base/Arith.h"
#include "platform/base/Errors.h"
#include "platform/raster/DisplayFacts.h"
#include "platform/ui/Progress.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/ImageFilters.h"
#include "terrain/animator/MSBitmap.h"

namespace suite {

TColor AverageColour(TColor a, TColor b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

// The sum is divided once, after adding: channels 10, 20 and 41 give (10 + 20 + 82) / 4 = 28.
TColor WeightedColour(TColor a, TColor b, TColor c) {
    return RGB((GetRValue(a) + GetRValue(b) + 2 * GetRValue(c)) / 4,
               (GetGValue(a) + GetGValue(b) + 2 * GetGValue(c)) / 4,
               (GetBValue(a) + GetBValue(b) + 2 * GetBValue(c)) / 4);
}

namespace {

// The blend of a channel: the weighted sum cut to a whole number. The sum is
// cut once, not each share, so that four equal corners give their own colour
// back (the shares' fractions would otherwise darken it by up to 3); a hair
// is added for sums that floating point leaves just under a whole number.
int Blend(const double (&values)[4], const double (&weights)[4]) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += values[i] * weights[i];
    return static_cast<int>(sum + 1e-7);
}

// The bilinear blend of four corner colours over X0..X1, Y0..Y1 (inclusive).
void BlendQuarter(TMSBitmap& bitmap, int x0, int x1, int y0, int y1, TColor topLeft, TColor topRight,
                  TColor bottomRight, TColor bottomLeft) {
    // Only the part on the bitmap is visited.
    const int fromX = std::max(x0, 0), toX = std::min(x1, bitmap.Width() - 1);
    const int fromY = std::max(y0, 0), toY = std::min(y1, bitmap.Height() - 1);
    // A quarter one pixel wide or high would divide by zero; with 1 the fraction is 0 and the left
    // or top corners alone give the colour.
    const double w = x1 - x0 == 0 ? 1.0 : x1 - x0;
    const double h = y1 - y0 == 0 ? 1.0 : y1 - y0;
    const TColor corners[4] = {topLeft, topRight, bottomRight, bottomLeft};
    double red[4], green[4], blue[4];
    for (int i = 0; i < 4; ++i) {
        red[i] = GetRValue(corners[i]);
        green[i] = GetGValue(corners[i]);
        blue[i] = GetBValue(corners[i]);
    }
    for (int x = fromX; x <= toX; ++x) {
        // Measured from X0, not from the clipped start, so a block cut off by the bitmap's edge
        // keeps its gradient.
        const double fx = std::fabs((x - x0) / w);
        for (int y = fromY; y <= toY; ++y) {
            const double fy = std::fabs((y - y0) / h);
            // Same order as the corners: top left, top right, bottom right, bottom left. The
            // weights add up to 1; fx = 0.25 and fy = 0.5 give 0.375, 0.125, 0.125 and 0.375.
            const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
            const int r = Blend(red, weights), g = Blend(green, weights), b = Blend(blue, weights);
            bitmap.SetPixel(x, y, RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
        }
    }
}

// Polls the progress at most every ~30 ms; true when the user cancelled.
class CancelCheck {
public:
    explicit CancelCheck(Progress* status) : status_(status) {}
    bool Cancelled() {
        if (!status_) return false;
        const auto now = std::chrono::steady_clock::now();
        // Between polls the answer is the state Status already holds, which keeps the call cheap
        // enough to make after every cell.
        if (polled_ && now - last_ < std::chrono::milliseconds(30)) return status_->Cancelled();
        polled_ = true;
        last_ = now;
        return status_->Poll();
    }
    // Passes on a percentage only when its whole number changes: cells 148 to 151 of 400 all give
    // 37, one update. The remembered value starts at 0, so the caller sets the display to 0 first,
    // as Caption does.
    void Step(long counter, long total) {
        if (!status_) return;
        const int percent = static_cast<int>(counter * 100 / std::max(total, 1L));
        if (percent != lastPercent_) {
            status_->SetPercent(percent);
            lastPercent_ = percent;
        }
    }

private:
    Progress* status_;
    std::chrono::steady_clock::time_point last_{};
    bool polled_ = false;
    int lastPercent_ = 0;
};

void Caption(Progress* status, const std::string& text) {
    if (!status) return;
    status->SetCaption2(text);
    status->SetPercent(0);
}

}  // namespace

// The middle of a side is the mean of this cell and its neighbour, and the neighbour's block gets
// the same mean there, so the colours meet at the border.
void ShadeQuad(TMSBitmap& bitmap, const TRect& rect, const TColor (&k)[8], TColor c) {
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // The left and upper quarters include the middle line and the others start one past it, so no
    // pixel is drawn twice: 0 to 9 splits into 0 to 4 and 5 to 9. In a block one pixel wide the
    // right quarters are empty.
    const int mx = l + (r - l) / 2;
    const int my = t + (b - t) / 2;
    const TColor nw = AverageColour(c, k[0]), n = AverageColour(c, k[1]), ne = AverageColour(c, k[2]),
                 e = AverageColour(c, k[3]), se = AverageColour(c, k[4]), s = AverageColour(c, k[5]),
                 sw = AverageColour(c, k[6]), w = AverageColour(c, k[7]);
    BlendQuarter(bitmap, l, mx, t, my, nw, n, c, w);
    BlendQuarter(bitmap, mx + 1, r, t, my, n, ne, e, c);
    BlendQuarter(bitmap, mx + 1, r, my + 1, b, c, e, se, s);
    BlendQuarter(bitmap, l, mx, my + 1, b, w, c, s, sw);
}

void ShadeCellBlock(int col, int row, int cellColumns, int cellRows, const CellColourFn& colourOf, const TRect& rect,
                    TMSBitmap& bitmap) {
    const TColor c = colourOf(col, row);
    // ColourOf is never asked for a cell outside the grid; the cell's own colour stands in, so the
    // map's outer border does not fade towards anything.
    const auto at = [&](int dc, int dr) {
        const int x = col + dc, y = row + dr;
        return x >= 0 && x < cellColumns && y >= 0 && y < cellRows ? colourOf(x, y) : c;
    };
    const TColor n = at(0, -1), s = at(0, 1), w = at(-1, 0), e = at(1, 0);
    // Clockwise from the top left corner, the order in which ShadeQuad indexes them.
    const TColor colours[8] = {WeightedColour(w, n, at(-1, -1)), n, WeightedColour(n, e, at(1, -1)), e,
                               WeightedColour(e, s, at(1, 1)),   s, WeightedColour(s, w, at(-1, 1)), w};
    ShadeQuad(bitmap, rect, colours, c);
}

int OverlayPixelsPerCell(int desktopWidth, int columns, int rows) {
    // Columns and Rows count grid points, one more than the cells. With 101 points and a desktop
    // 1920 wide, 1920 / 100 = 19.2 gives 19 pixels.
    const int n = std::max(std::max(columns, rows) - 1, 1);
    return std::max(static_cast<int>(Round(static_cast<double>(desktopWidth) / n)), 1);
}

bool BuildInternalOverlay(const InternalOverlayJob& job, Progress* status) {
    Caption(status, "Creating overlay file");
    const int cellColumns = std::max(job.Columns - 1, 0);
    const int cellRows = std::max(job.Rows - 1, 0);
    if (cellColumns == 0 || cellRows == 0 || !job.ColourOf) return false;
    const int k = OverlayPixelsPerCell(CurrentDisplayFacts().DesktopWidth, job.Columns, job.Rows);
    std::unique_ptr<TMSBitmap> bitmap;
    try {
        bitmap = std::make_unique<TMSBitmap>(TPoint{cellColumns * k, cellRows * k});
    } catch (const std::exception&) {
        Ui().ShowWarning(kMsgFractalizeMemory);
        return false;
    }
    try {
        CancelCheck check(status);
        const long total = static_cast<long>(cellColumns) * cellRows;
        long counter = 1;
        for (int j = 0; j < cellColumns; ++j)
            for (int i = 0; i < cellRows; ++i) {
                check.Step(counter++, total);
                // Right and Bottom are inclusive, so a block also covers the first line of the
                // next, which then redraws it. With K = 19, cell 0 spans 0 to 19 and cell 1 spans
                // 19 to 38; past the last cell the extra line is off the bitmap and BlendQuarter
                // clips it.
                ShadeCellBlock(j, i, cellColumns, cellRows, job.ColourOf, TRect{k * j, k * i, k * (j + 1), k * (i + 1)},
                               *bitmap);
                if (check.Cancelled()) return false;
            }
        if (job.FractalLevel != 4) {
            const TRect whole{0, 0, bitmap->Width(), bitmap->Height()};
            Caption(status, "Fractalizing overlay file - First Pass");
            bitmap->Fractalize(whole, 32, 2, job.FractalLevel, false, status, job.Seed);
            // A cancelled pass must stop here, or the half-roughened bitmap would go on to the
            // next pass and be saved.
            if (status && status->Cancelled()) return false;
            Caption(status, "Fractalizing overlay file - Second Pass");
            // The second pass gets the next seed, so a given seed repeats the whole result without
            // both passes starting from the same number.
            bitmap->Fractalize(whole, 32, 4, job.FractalDensity, true, status,
                               job.Seed ? std::optional<std::uint32_t>(*job.Seed + 1) : std::nullopt);
            if (status && status->Cancelled()) return false;
        }
        if (job.EightBit)
            bitmap->OptimalPalette(job.FileName, status);
        else
            bitmap->SaveToFile(job.FileName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool BuildShadingTransform(const ShadingJob& job, Progress* status) {
    const int cellColumns = std::max(job.Columns - 1, 0);
    const int cellRows = std::max(job.Rows - 1, 0);
    const int sw = job.OverlayWidth / 2;
    const int sh = job.OverlayHeight / 2;
    // No overlay, no cells: nothing to shade.
    if (cellColumns == 0 || cellRows == 0 || sw <= 0 || sh <= 0 || !job.ShadeOf) return false;
    // Pixels per cell need not be whole here, since the size comes from the overlay and not from
    // the cell count.
    const double sx = static_cast<double>(sw) / cellColumns;
    const double sy = static_cast<double>(sh) / cellRows;
    try {
        Caption(status, "Allocating memory for shading");
        TMSBitmap bitmap(TPoint{sw, sh});
        if (status) status->SetCaption2("Generating shading transform");
        // Light values outside 0 to 255 are cut to that range before they become a grey; 300
        // counts as 255.
        const CellColourFn grey = [&job](int col, int row) {
            const int v = std::clamp(job.ShadeOf(col, row), 0, 255);
            return RGB(v, v, v);
        };
        CancelCheck check(status);
        const long total = static_cast<long>(cellColumns) * cellRows;
        long counter = 1;
        for (int j = 0; j < cellColumns; ++j)
            for (int i = 0; i < cellRows; ++i) {
                check.Step(counter++, total);
                // One cell's right edge and the next one's left edge come from the same product,
                // so rounding leaves no gap. With sx = 9.5 the blocks span 0 to 9, 9 to 19 and 19
                // to 28.
                const TRect rect{static_cast<int>(Trunc(j * sx)), static_cast<int>(Trunc(i * sy)),
                                 static_cast<int>(Trunc((j + 1) * sx)), static_cast<int>(Trunc((i + 1) * sy))};
                ShadeCellBlock(j, i, cellColumns, cellRows, grey, rect, bitmap);
                if (check.Cancelled()) return false;
            }
        // Contrast works on the finished blend, not on the cell values; a stored 50 is passed as
        // 1.0, and the sign is kept.
        ApplyContrast(bitmap, job.Contrast * 0.02);
        bitmap.SaveToFile(job.FileName);
        return true;
    } catch (const std::exception&) {
        // Allocation, drawing and saving share this handler, so a failure in any of them shows the
        // same message.
        Ui().ShowWarning(kMsgShadingMemory);
        return false;
    }
}

}  // namespace suite
