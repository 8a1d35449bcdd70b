#pragma once
// Filling missing heights (null points, -1001) of a map: gridding of a
// rectangle through the gridding library from the known points around it
// ("Nearest Neighbour"), and two whole-grid methods: trend fill by repeated
// neighbour means and a 3 x 3 smoothing pass. Works on the map itself, so
// the editor's view and `lemtool interpolate` run the same code; messages go
// through the dialog services, progress through a run's progress display.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "terrain/core/Net.h"

namespace suite {

// The choices of the "Interpolation Parameters" dialog.
struct TInterpolationSettings {
    bool Nearest = true;        // "Nearest Neighbour"; else "Trend Analysis"
    bool Speed = true;          // "Optimise for speed"
    bool Gradients = true;      // "Use calculated gradients"
    bool Extrapolate = false;
    std::int32_t Taughtness1 = 1;
    std::int32_t Taughtness2 = 8;
    bool Trend = true;          // "Trend Analysis" of the whole grid
    bool Smoothing = true;      // "Smoothing transform"
    std::int32_t MinHeight = 0;
};

// A 0-based grid rectangle, c1 <= c2 and r1 <= r2 (rows from the north).
struct TGridRect {
    std::int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
};

// The progress display of one library run: a caption, the step under way,
// and a Cancel that clears the go-on flag.
class TInterpolationProgress {
public:
    virtual ~TInterpolationProgress() = default;
    virtual void SetActivity(const std::string& activity) = 0;
    // Lets the window system work (Cancel among all).
    virtual void ProcessMessages() = 0;
    virtual bool GoOn() const = 0;
};
// The "Interpolation Parameters" dialog as the map view uses it.
class TInterpolationDialog {
public:
    virtual ~TInterpolationDialog() = default;
    // Shows the dialog; true when it was closed with OK.
    virtual bool Execute() = 0;
    virtual TInterpolationSettings Settings() const = 0;
};

// A run with nothing to show and no Cancel: the command line, or a view
// without a progress display.
class TSilentInterpolationProgress : public TInterpolationProgress {
public:
    void SetActivity(const std::string&) override {}
    void ProcessMessages() override {}
    bool GoOn() const override { return true; }
};
// Makes silent progress displays.
std::unique_ptr<TInterpolationProgress> SilentInterpolationProgress(const std::string& caption);

using InterpolationProgressFactory = std::function<std::unique_ptr<TInterpolationProgress>(const std::string& caption)>;


class TInterpolator {
public:
    TInterpolator(TNet& net, const TInterpolationSettings& settings) : net_(net), settings_(settings) {}

    // Gridding of the rectangle through the library. True when results were
    // applied; filledMin and filledMax then hold the range of the heights
    // filled in (untouched when none were). E0016, E0018 and the library's
    // errors are shown as messages; a cancel shows nothing.
    bool InterpolateNearest(const TGridRect& rect, const InterpolationProgressFactory& progress, int& filledMin,
                            int& filledMax);
    // Trend fill of the whole grid; false after E0019.
    bool TrendFill();
    // Smoothing of the whole grid through a file of the new heights; false
    // after E0018 when that file cannot be written.
    bool SmoothArea();

    // The pieces, for tests.
    std::int32_t NeighbourMean(std::int32_t index) const;
    std::int32_t SmoothedHeight(std::int32_t index) const;
    bool WriteInterpolationInput(const std::string& path, const TGridRect& rect) const;
    bool ReadInterpolationOutput(const std::string& path, const TGridRect& rect, int minHeight, int& min, int& max);
    bool ReadSmoothFile(const std::string& path);

private:
    std::int16_t Height(std::int32_t index) const;  // 1-based
    void SetHeight(std::int32_t index, std::int32_t height);
    int Columns() const { return net_.Header.Columns; }
    int Rows() const { return net_.Header.Rows; }

    TNet& net_;
    TInterpolationSettings settings_;
};

}  // namespace suite
