// The interpolation tool of the map view: the rectangle dragged, the
// parameters dialog, then gridding of the rectangle or the whole-grid trend
// fill and smoothing.
#include <algorithm>

#include "terrain/editor/DefNet.h"
#include "terrain/editor/EditorMessages.h"

namespace suite {

void TDefineNet::SendHeightLimits(std::int32_t min, std::int32_t max) {
    // Both limits are stored before the broadcast, so a receiver that reads them back finds the
    // new values.
    MinHeightLimit = min;
    MaxHeightLimit = max;
    Broadcast({WM_HEIGHTLIMITS, 0, 0, 0});
}

void TDefineNet::InterpolateArea(int x, int y) {
    RubberBand.Right = x;
    RubberBand.Bottom = y;
    // Cancel leaves the undo records, InterpRect and the map as they were.
    if (!InterpolateDialog || !InterpolateDialog->Execute()) return;
    const TInterpolationSettings settings = InterpolateDialog->Settings();
    TGridRect rect;
    // The drag may run in any direction, so the smaller coordinates give the first corner and the
    // larger ones the second.
    PointAtPixel(std::min(RubberBand.Left, RubberBand.Right), std::min(RubberBand.Top, RubberBand.Bottom), rect.c1, rect.r1);
    PointAtPixel(std::max(RubberBand.Left, RubberBand.Right), std::max(RubberBand.Top, RubberBand.Bottom), rect.c2, rect.r2);
    InterpRect = rect;
    ClearUndo();
    TInterpolator interpolator(*this, settings);
    if (settings.Nearest) {
        const InterpolationProgressFactory progress =
            InterpolationProgress ? InterpolationProgress : InterpolationProgressFactory(SilentInterpolationProgress);
        int filledMin = 0, filledMax = 0;
        if (interpolator.InterpolateNearest(rect, progress, filledMin, filledMax)) {
            Modified = true;
            // The limits only ever widen: limits of 0 to 100 and a fill of -5 to 80 give -5 to
            // 100. This comes before Redraw because DrawHeights picks its colour bands from them.
            if (filledMax > MaxHeightLimit || filledMin < MinHeightLimit)
                SendHeightLimits(std::min(filledMin, MinHeightLimit), std::max(filledMax, MaxHeightLimit));
        }
        Redraw(false, {rect.c1 + 1, rect.r1 + 1, rect.c2 + 1, rect.r2 + 1});
    } else {
        // With both options on, smoothing works on the grid the trend fill has left.
        if (settings.Trend) interpolator.TrendFill();
        if (settings.Smoothing) interpolator.SmoothArea();
        Modified = true;
        Redraw(true);
    }
    Invalidate();
}

}  // namespace suite
