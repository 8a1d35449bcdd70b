/*
 * Fills null heights in the map and smooths it. The gridding path writes the known points of a
 * rectangle to a text file, has the library grid them into a second file, and copies back only the
 * nodes that are null in the map. The library works through global calls in a fixed order and
 * reports progress through a callback without arguments, so g_run points to the display of the one
 * run in progress. Trend fill and smoothing need no library: the first changes the grid as it
 * goes, the second passes its results through a file.
 */
#include "terrain/editor/Interpolation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/base/Locations.h"
#include "platform/base/StaleTemp.h"
#include "platform/gridding/GriddingLibrary.h"
#include "platform/gridding/InterpolationOptions.h"
#include "platform/ui/UiServices.h"

namespace suite {

namespace {

namespace fs = std::filesystem;

const char* const kAreaTooSmall = "E0016 Interpolation area too small";
const char* const kTempFileError = "E0018 Errr creating temporary file";
const char* const kTooFewPoints = "E0019 Insuficient points for trend analysis";

// NaN is the one value not equal to itself and becomes null. Clamping comes before the cast
// because converting a double outside the 16-bit range is undefined.
std::int16_t ClampHeight(double h) {
    if (!(h == h)) return kNullHeight;
    return static_cast<std::int16_t>(Round(std::clamp(h, -32768.0, 32767.0)));
}

// The folder of the gridding library's files. The library's records hold
// paths of at most 31 characters: when the private folder's names are
// longer, the run makes a short folder of its own (hfg<pid>) in the folder
// temporary folders go in ($TMPDIR, or /tmp where even a short folder's
// names would be too long there) and removes it after. A killed run's short
// folder is removed by the next process that makes its temporary folders.
class LibraryFolder {
public:
    LibraryFolder() {
        folder_ = PrivateTempDir();
        if (Fits(folder_)) return;
        for (const fs::path& base : {TempBase(), fs::path("/tmp")}) {
            const fs::path own = base / ShortFolderName();
            // A base is passed over when even its short folder would make the file names too long
            // for the library's record.
            if (!Fits(own)) continue;
            RemoveStalePrivateFolders(base);
            if (MakeOwn(own)) {
                folder_ = own;
                own_ = true;
            }
            return;
        }
    }
    ~LibraryFolder() {
        // Only a folder made for this run is removed; the private folder may hold other files of
        // the process.
        if (own_) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;
    std::string Path(const char* name) const { return (folder_ / name).string(); }

private:
    static bool Fits(const fs::path& folder) {
        // "~out.tmp" is the longer of the two file names, so when it fits "~in.tmp" does too.
        return (folder / "~out.tmp").string().size() < TInterpolationOptions::kPathField;
    }
    // The name carries this process's id and runs never overlap: a folder
    // already there of the user's own is a leftover of an earlier process
    // that had the same id. Anything else there is not ours to use.
    static bool MakeOwn(const fs::path& folder) {
        if (::mkdir(folder.c_str(), 0700) == 0) return true;
        struct stat st {};
        // errno is tested before lstat can change it. lstat does not follow links, so a symbolic
        // link under this name fails the directory test and is refused, as is a folder of another
        // user.
        if (errno != EEXIST || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            return false;
        std::error_code ec;
        fs::remove_all(folder, ec);
        return ::mkdir(folder.c_str(), 0700) == 0;
    }

    fs::path folder_;
    bool own_ = false;
};

// Removes the run's files on every way out.
struct RemoveFiles {
    // A file that was never created does no harm here, since the error code is ignored.
    std::vector<std::string> files;
    ~RemoveFiles() {
        for (const auto& f : files) {
            std::error_code ec;
            fs::remove(f, ec);
        }
    }
};

// The library calls back without arguments: the run in progress is found
// here.
TInterpolationProgress* g_run = nullptr;

// Returns 0 once the run is cancelled, else 1. GoOn is asked again after the messages because a
// Cancel may be handled in them.
std::int32_t InterpolationCallback() {
    if (!g_run || !g_run->GoOn()) return 0;
    g_run->ProcessMessages();
    return g_run->GoOn() ? 1 : 0;
}

// Clears g_run on every way out. It must be declared after the progress object it points to, so
// that it is destroyed first and the callback cannot find a dead display.
struct CurrentRun {
    explicit CurrentRun(TInterpolationProgress* run) { g_run = run; }
    ~CurrentRun() { g_run = nullptr; }
    CurrentRun(const CurrentRun&) = delete;
    CurrentRun& operator=(const CurrentRun&) = delete;
};

struct EAbortInterpolation {
    std::string text;
};

}  // namespace

std::unique_ptr<TInterpolationProgress> SilentInterpolationProgress(const std::string&) {
    return std::make_unique<TSilentInterpolationProgress>();
}

std::int16_t TInterpolator::Height(std::int32_t index) const {
    const TNetPoint* p = net_.GetPoint(index);
    return p ? p->Z : kNullHeight;
}

void TInterpolator::SetHeight(std::int32_t index, std::int32_t height) {
    TNetPoint* p = net_.GetPoint(index);
    if (!p) return;
    // The whole point is copied so that its other fields survive when SetPoint writes it back.
    TNetPoint changed = *p;
    changed.Z = static_cast<std::int16_t>(std::clamp(height, -32768, 32767));
    net_.SetPoint(index, changed);
}

// Writes one "x y height" line per known point, with grid steps of 10 and y counted up from the
// last row. In a map of 5 rows, column 2 of row 4 gives x 20, y 0, and the same column of row 0
// gives y 40. Nulls are left out, since they are what the library is to fill.
bool TInterpolator::WriteInterpolationInput(const std::string& path, const TGridRect& rect) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (std::int32_t r = rect.r2; r >= rect.r1; --r) {
        for (std::int32_t c = rect.c1; c <= rect.c2; ++c) {
            const std::int16_t h = Height(r * Columns() + c + 1);
            if (h == kNullHeight) continue;
            out << 10 * c << ' ' << 10 * (Rows() - 1 - r) << ' ' << h << "\r\n";
        }
    }
    // Closing flushes the buffer, so a full disk shows in the stream state only after this call.
    out.close();
    return static_cast<bool>(out);
}

// Expects one value per node, row by row from r1, the northern edge. A file that ends early gives
// false, but heights set before that point stay in the map. When nothing was filled min stays
// above max, which the caller tests.
bool TInterpolator::ReadInterpolationOutput(const std::string& path, const TGridRect& rect, int minHeight, int& min,
                                            int& max) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    min = std::numeric_limits<int>::max();
    max = std::numeric_limits<int>::min();
    for (std::int32_t r = rect.r1; r <= rect.r2; ++r) {
        for (std::int32_t c = rect.c1; c <= rect.c2; ++c) {
            double value = 0;
            if (!(in >> value)) return false;
            const std::int32_t index = r * Columns() + c + 1;
            // The value has already been read by now: known points are skipped without losing step
            // with the file.
            if (!net_.GetPoint(index) || Height(index) != kNullHeight) continue;
            std::int16_t h = ClampHeight(value);
            // A node the library left null (outside the data) stays null
            // and does not count towards the range filled in.
            if (h != kNullHeight) {
                min = std::min<int>(min, h);
                max = std::max<int>(max, h);
                if (h < minHeight) h = static_cast<std::int16_t>(minHeight);
            }
            SetHeight(index, h);
        }
    }
    return true;
}

bool TInterpolator::InterpolateNearest(const TGridRect& rect, const InterpolationProgressFactory& makeProgress,
                                       int& filledMin, int& filledMax) {
    // Only a single point is refused here; one row or one column of several points goes on.
    if (rect.c1 == rect.c2 && rect.r1 == rect.r2) {
        Ui().ShowError(kAreaTooSmall);
        return false;
    }
    LibraryFolder folder;
    const std::string input = folder.Path("~in.tmp"), output = folder.Path("~out.tmp");
    // Declared after the folder, so the files are removed before the folder is.
    RemoveFiles cleanup{{input, output}};
    if (!WriteInterpolationInput(input, rect)) {
        Ui().ShowError(kTempFileError);
        return false;
    }
    std::unique_ptr<TInterpolationProgress> progress = makeProgress("Interpolation");
    CurrentRun current(progress.get());
    progress->SetActivity("Generating parameters");
    progress->ProcessMessages();

    TInterpolationOptions options;
    options.InputFile = input;
    options.OutputFile = output;
    options.Gradients = settings_.Gradients;
    options.Columns = rect.c2 - rect.c1 + 1;
    options.Rows = rect.r2 - rect.r1 + 1;
    options.OptimiseForSpeed = settings_.Speed;
    options.Taughtness1 = settings_.Taughtness1;
    options.Taughtness2 = settings_.Taughtness2;
    // The corners use the same coordinates as WriteInterpolationInput, so the southern row r2
    // gives the start of y. With 100 map rows, r1 = 10 and r2 = 19, y runs from 800 to 890, which
    // is 10 rows at a step of 10.
    options.XStart = rect.c1 * 10;
    options.YStart = (Rows() - 1 - rect.r2) * 10;
    options.XEnd = rect.c2 * 10;
    options.YEnd = (Rows() - 1 - rect.r1) * 10;
    options.NullHeight = kNullHeight;
    options.Extrapolate = settings_.Extrapolate;
    const TInterpolationOptions::Record record = options.Encode();

    char errorText[kGridErrorTextSize] = {};
    bool applied = false;
    try {
        InitGrid();
        progress->SetActivity("Initializing");
        progress->ProcessMessages();
        SetOptions(record.data());
        // The library reports failure through the text: an empty buffer after a call means that it
        // succeeded.
        ReadData(errorText);
        if (errorText[0]) throw EAbortInterpolation{errorText};
        if (settings_.Gradients) {
            progress->SetActivity("Calculating gradients");
            progress->ProcessMessages();
            Gradient(errorText, &InterpolationCallback);
            if (errorText[0]) {
                DoneGrid();
                throw EAbortInterpolation{errorText};
            }
        }
        // A cancel during the gradients skips gridding and applying; the function then returns
        // false without a message and the map is unchanged.
        if (progress->GoOn()) {
            progress->SetActivity("Creating grid");
            progress->ProcessMessages();
            MakeGrid(errorText, &InterpolationCallback);
            if (errorText[0]) {
                DoneGrid();
                throw EAbortInterpolation{errorText};
            }
        }
        if (progress->GoOn()) {
            progress->SetActivity("Applying results");
            progress->ProcessMessages();
            int min = 0, max = 0;
            // The caller's range is written only when at least one null point got a height.
            if (ReadInterpolationOutput(output, rect, settings_.MinHeight, min, max) && min <= max) {
                filledMin = min;
                filledMax = max;
                applied = true;
            }
        }
    } catch (const EAbortInterpolation& e) {
        DoneGrid();
        Ui().ShowError(e.text);
    }
    return applied;
}

// A known point returns its own height unchanged, even below MinHeight. A null point gets the
// rounded mean of its known neighbours, up to eight, raised to MinHeight if lower: 10, 20 and 33
// give 21. With no known neighbour it stays null.
std::int32_t TInterpolator::NeighbourMean(std::int32_t index) const {
    const std::int16_t own = Height(index);
    if (own != kNullHeight) return own;
    // Indexes are 1-based: in a map of 10 columns, index 12 is column 1 of row 1, both counted
    // from 0.
    const int col = (index - 1) % Columns(), row = (index - 1) / Columns();
    std::int64_t sum = 0;
    int count = 0;
    for (int r = std::max(0, row - 1); r <= std::min(Rows() - 1, row + 1); ++r) {
        for (int c = std::max(0, col - 1); c <= std::min(Columns() - 1, col + 1); ++c) {
            if (r == row && c == col) continue;
            const std::int16_t h = Height(r * Columns() + c + 1);
            if (h == kNullHeight) continue;
            sum += h;
            ++count;
        }
    }
    if (count == 0) return kNullHeight;
    return std::max<std::int32_t>(static_cast<std::int32_t>(Round(static_cast<double>(sum) / count)), settings_.MinHeight);
}

// Sweeps until no point is left null. Heights are written in place, so known areas grow outwards
// within a sweep as well as between sweeps, and the order of the passes affects the result.
bool TInterpolator::TrendFill() {
    // Sweeps of four parity passes (odd/odd, even/even, even/odd, odd/even
    // columns/rows, 1-based); points filled earlier feed later ones.
    static const int kPasses[4][2] = {{1, 1}, {0, 0}, {0, 1}, {1, 0}};
    bool incomplete = true;
    while (incomplete) {
        incomplete = false;
        long filled = 0;
        for (const auto& pass : kPasses) {
            for (int c = 1; c <= Columns(); ++c) {
                if ((c & 1) != pass[0]) continue;
                for (int r = 1; r <= Rows(); ++r) {
                    if ((r & 1) != pass[1]) continue;
                    const std::int32_t index = (r - 1) * Columns() + c;
                    const std::int32_t v = NeighbourMean(index);
                    if (v == kNullHeight) {
                        incomplete = true;
                        continue;
                    }
                    SetHeight(index, v);
                    // Known points count too, as NeighbourMean returns their height. The limit of
                    // 100 below is therefore on points that have a height after the sweep, not on
                    // newly filled ones, and it ends the loop on a grid without data.
                    ++filled;
                }
            }
        }
        if (filled < 100) {
            Ui().ShowError(kTooFewPoints);
            return false;
        }
    }
    return true;
}

// Unlike NeighbourMean this includes the point itself, so count is at least 1 and the division is
// sound. A centre of 100 among eight neighbours of 10 gives 180 / 9 = 20; a corner averages at
// most four points. Null points stay null, so smoothing fills no gaps.
std::int32_t TInterpolator::SmoothedHeight(std::int32_t index) const {
    if (Height(index) == kNullHeight) return kNullHeight;
    const int col = (index - 1) % Columns(), row = (index - 1) / Columns();
    std::int64_t sum = 0;
    int count = 0;
    for (int r = std::max(0, row - 1); r <= std::min(Rows() - 1, row + 1); ++r) {
        for (int c = std::max(0, col - 1); c <= std::min(Columns() - 1, col + 1); ++c) {
            const std::int16_t h = Height(r * Columns() + c + 1);
            if (h == kNullHeight) continue;
            sum += h;
            ++count;
        }
    }
    return std::max<std::int32_t>(static_cast<std::int32_t>(Round(static_cast<double>(sum) / count)), settings_.MinHeight);
}

bool TInterpolator::SmoothArea() {
    const std::string path = (PrivateTempDir() / "~smooth.tmp").string();
    RemoveFiles cleanup{{path}};
    {
        // Every new height is taken from the unchanged grid before any
        // point changes.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::int32_t n = Columns() * Rows();
        // Nulls are written as well: the position in the file is the point's index, and a skipped
        // line would shift all later heights.
        for (std::int32_t i = 1; out && i <= n; ++i) out << SmoothedHeight(i) << "\r\n";
        out.close();
        if (!out) {
            Ui().ShowError(kTempFileError);
            return false;
        }
    }
    ReadSmoothFile(path);
    return true;
}

// Takes the n-th number as the height of point n, and sets the header's range from the values
// read. Values below -1000 become null, so -1500 is stored as null while -1000 is kept.
bool TInterpolator::ReadSmoothFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::int32_t n = Columns() * Rows();
    std::int32_t maxRead = 0, minRead = std::numeric_limits<std::int32_t>::max();
    bool any = false;
    long long value = 0;
    for (std::int32_t i = 1; in >> value; ++i) {
        std::int32_t h = static_cast<std::int32_t>(std::clamp<long long>(value, -32768, 32767));
        if (h < -1000) h = kNullHeight;
        if (i <= n) SetHeight(i, h);
        maxRead = std::max(maxRead, h);
        minRead = std::min(minRead, h);
        any = true;
    }
    net_.Header.MaxHeight = static_cast<std::int16_t>(maxRead);
    // The minimum is never set below 0: heights from 12 to 340 give 12, but a single negative
    // height or null among them gives 0.
    net_.Header.MinHeight = static_cast<std::int16_t>(any && minRead > 0 ? minRead : 0);
    return true;
}

}  // namespace suite
