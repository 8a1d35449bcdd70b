/*
 * Holds one gridding job between calls and drives it from options to written grid. The entry
 * points share a single GridRun through Run(); ReadData, Gradient and MakeGrid enter by Ready,
 * which clears the error text and refuses to go on while options or samples are lacking. Samples
 * flow from ReadData into the run, and whichever of Gradient and MakeGrid comes first triangulates
 * them through BuildSurface, so the other reuses the surface. Reading new data makes that surface
 * stale and forces another build.
 */
#include "platform/gridding/GriddingLibrary.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gridding/GridFiles.h"
#include "platform/gridding/InterpolationOptions.h"
#include "platform/gridding/NaturalNeighbour.h"

namespace suite {

namespace {

// The state of one run, as a library keeps it between calls.
struct GridRun {
    TInterpolationOptions options;
    bool optionsSet = false;
    std::vector<GridSample> samples;
    bool dataRead = false;
    // Triangulated by the first long step that needs it.
    NaturalNeighbourSurface surface;
    // Also stays false after a stopped build, so the next long step starts the triangulation
    // again.
    bool surfaceBuilt = false;
};

std::unique_ptr<GridRun>& Run() {
    static std::unique_ptr<GridRun> run;
    return run;
}

void SetError(char* errorText, const std::string& text) {
    if (!errorText) return;
    // Leaves room for the terminator: a 200-character text is cut to 120, and the zero goes to
    // index 120.
    const std::size_t n = std::min(text.size(), kGridErrorTextSize - 1);
    std::memcpy(errorText, text.data(), n);
    errorText[n] = '\0';
}

// Asks the callback at most every 30 ms of work; false once it said stop.
class CallbackGate {
public:
    explicit CallbackGate(GridCallback callback)
        : callback_(callback), last_(std::chrono::steady_clock::now()) {}
    bool KeepGoing() {
        // Without a callback the work is never stopped, and after a stop the callback is not asked
        // again.
        if (!callback_ || stopped_) return !stopped_;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(30)) return true;
        stopped_ = callback_() == 0;
        // Read again after the callback, so that time spent inside it does not count towards the
        // next 30 ms.
        last_ = std::chrono::steady_clock::now();
        return !stopped_;
    }

private:
    GridCallback callback_;
    std::chrono::steady_clock::time_point last_;
    bool stopped_ = false;
};

// The triangulation of the run's points, made once; false when the
// callback stopped it.
bool BuildSurface(GridRun& run, CallbackGate& gate) {
    if (run.surfaceBuilt) return true;
    run.surfaceBuilt = run.surface.Build(run.samples, [&] { return gate.KeepGoing(); });
    return run.surfaceBuilt;
}

GridRun* Ready(char* errorText, bool needData) {
    SetError(errorText, "");
    GridRun* run = Run().get();
    if (!run || !run->optionsSet) {
        SetError(errorText, "The grid options are not set");
        return nullptr;
    }
    if (needData && !run->dataRead) {
        SetError(errorText, "No data has been read");
        return nullptr;
    }
    return run;
}

}  // namespace

void InitGrid() { Run() = std::make_unique<GridRun>(); }

void SetOptions(const std::uint8_t* options) {
    if (!Run()) InitGrid();
    if (!options) return;
    Run()->options = TInterpolationOptions::Decode(options);
    Run()->optionsSet = true;
}

void ReadData(char* errorText) {
    GridRun* run = Ready(errorText, false);
    if (!run) return;
    // Read into a local first: a failed or empty read leaves the run's earlier samples and surface
    // as they were.
    std::vector<GridSample> samples;
    std::string error;
    if (!ReadGridSamples(run->options.InputFile, samples, error)) {
        SetError(errorText, error);
        return;
    }
    if (samples.empty()) {
        SetError(errorText, "No data points in the input file");
        return;
    }
    run->samples = std::move(samples);
    run->dataRead = true;
    run->surfaceBuilt = false;
}

void Gradient(char* errorText, GridCallback callback) {
    GridRun* run = Ready(errorText, true);
    if (!run) return;
    CallbackGate gate(callback);
    if (!BuildSurface(*run, gate)) return;
    // A stop here leaves HasGradients false, and MakeGrid then falls back to the linear surface.
    run->surface.FitGradients([&] { return gate.KeepGoing(); });
}

void MakeGrid(char* errorText, GridCallback callback) {
    GridRun* run = Ready(errorText, true);
    if (!run) return;
    const TInterpolationOptions& o = run->options;
    // Multiplied in 64 bits, since 100000 by 100000 nodes would already overflow a 32-bit product.
    if (o.Columns < 1 || o.Rows < 1 || static_cast<std::int64_t>(o.Columns) * o.Rows > static_cast<std::int64_t>(kMaxGridSamples)) {
        SetError(errorText, "The grid size is not valid");
        return;
    }
    const std::string format = IsNumberFormat(o.OutputFormat) ? o.OutputFormat : "%12.4f";
    NaturalNeighbourSurface::Settings settings;
    settings.useGradients = o.Gradients && run->surface.HasGradients();
    settings.linearWeight = NaturalNeighbourSurface::LinearWeight(o.Taughtness1, o.Taughtness2);
    settings.extrapolate = o.Extrapolate;
    // Nodes include both ends, so 11 columns from 0 to 100 lie 10 apart; a single column or row
    // gets step 0 instead of a division by zero.
    const double dx = o.Columns > 1 ? static_cast<double>(o.XEnd - o.XStart) / (o.Columns - 1) : 0;
    const double dy = o.Rows > 1 ? static_cast<double>(o.YEnd - o.YStart) / (o.Rows - 1) : 0;

    CallbackGate gate(callback);
    // Triangulated before the file is opened, so a stop during the build leaves an existing output
    // file untouched.
    if (!BuildSurface(*run, gate)) return;
    std::FILE* out = std::fopen(o.OutputFile.c_str(), "wb");
    if (!out) {
        SetError(errorText, "Cannot create the output file");
        return;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(out, &std::fclose);
    std::string text;
    char number[1100];
    for (std::int32_t row = 0; row < o.Rows; ++row) {
        const double y = o.YEnd - dy * row;  // the north row first
        text.clear();
        for (std::int32_t col = 0; col < o.Columns; ++col) {
            if (!gate.KeepGoing()) return;
            const double x = o.XStart + dx * col;
            const double value = run->surface.Value(x, y, settings).value_or(static_cast<double>(o.NullHeight));
            std::snprintf(number, sizeof number, format.c_str(), value);
            if (col) text += ' ';
            text += number;
        }
        text += '\n';
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
            SetError(errorText, "Cannot write the output file");
            return;
        }
    }
    // Released first so the deleter cannot close the file twice; closing flushes buffered rows, so
    // a late write failure shows only here.
    if (std::fclose(closer.release()) != 0) SetError(errorText, "Cannot write the output file");
}

void DoneGrid() { Run().reset(); }

}  // namespace suite
