// suitedemo: one production through the suite, without a window.
//
//   suitedemo OUTPUT-FOLDER
//
// Makes a new map and shapes its heights (hills, a ridge and a valley),
// saves it as OUTPUT/demo.lem, renders an orbit of 12 views around it into
// numbered BMP frames (OUTPUT/frames/f001.bmp ...), writes a short tune as
// OUTPUT/tune.wav and builds the frames and the tune into OUTPUT/demo.avi.
// Prints where everything is; exit status 0 when all of it was made.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "avi/builder/Makeavi.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/Camera.h"
#include "terrain/core/NewMap.h"
#include "tools/suitedemo/WaveFile.h"

using namespace suite;

namespace {

// An odd count puts a point exactly in the centre: column 20 of 0 to 40.
constexpr int kColumns = 41, kRows = 41;
constexpr double kSpacing = 50;  // metres
constexpr int kViews = 12;
constexpr int kWidth = 320, kHeight = 240;
constexpr int kFramesPerSecond = 4;
constexpr std::uint32_t kSampleRate = 22050;

// Heights in metres at a point given in grid units from the centre (-1..1).
double ShapedHeight(double u, double v) {
    // Hill and peak are round bells that reach their full 420 and 300 at their own centres and
    // fade with the squared distance.
    const double hill = 420 * std::exp(-((u - 0.25) * (u - 0.25) + (v + 0.2) * (v + 0.2)) / 0.06);
    const double peak = 300 * std::exp(-((u + 0.45) * (u + 0.45) + (v - 0.4) * (v - 0.4)) / 0.03);
    // The ridge follows the diagonal u + v = 0. Its last factor falls from 1 at the centre to 0 at
    // the corners, where |u - v| is 2, so it does not turn negative inside the grid.
    const double ridge = 160 * std::exp(-(u + v) * (u + v) / 0.02) * (1 - 0.5 * std::abs(u - v));
    const double valley = -90 * std::exp(-(v - 0.05) * (v - 0.05) / 0.01);
    return std::max(0.0, 120 + hill + peak + ridge + valley + 25 * std::sin(7 * u) * std::cos(5 * v));
}

// Writes the map that RenderOrbit later loads back from disk. The lowest and highest heights are
// gathered while the points are set, as the header has to carry them before the save.
void MakeMap(const std::string& fileName) {
    TNet net;
    CreateNewMap(net, 1, kColumns, kRows, kSpacing);
    std::int16_t low = 32767, high = -32768;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Point numbers start at 1 and run along the rows: row 0, column 0 is 1, and row 40,
            // column 40 is 1681.
            const std::int32_t index = row * kColumns + column + 1;
            TNetPoint p = *net.GetPoint(index);
            const double u = 2.0 * column / (kColumns - 1) - 1, v = 2.0 * row / (kRows - 1) - 1;
            // The terms add up to at most 120 + 420 + 300 + 160 + 25 = 1025, so the rounded height
            // fits 16 bits.
            p.Z = static_cast<std::int16_t>(std::lround(ShapedHeight(u, v)));
            low = std::min(low, p.Z);
            high = std::max(high, p.Z);
            net.SetPoint(index, p);
        }
    }
    net.Header.MinHeight = low;
    net.Header.MaxHeight = high;
    // Comes after the last SetPoint, so it works on the final heights.
    net.CalcCellShapes();
    SaveMapFile(net, fileName);
}

// Renders the orbit; returns the frame files.
std::vector<std::string> RenderOrbit(const std::string& mapFile, const std::filesystem::path& folder) {
    TViewNet view;
    {
        TFileStream in(mapFile, FileMode::OpenRead);
        if (!view.LoadFromStream(in)) throw std::runtime_error(view.LoadMessage());
    }
    if (!view.SetImageSize(TPoint{kWidth, kHeight})) throw std::runtime_error("the view size was refused");
    // A reference into the loaded view: the background set here affects the rendering, while
    // demo.lem on disk keeps its own.
    TMapHeader& h = view.Header;
    h.Background = kBackgroundSolid;
    h.BackgroundColour = RGB(150, 190, 230);
    double azimuth = 0, elevation = 0, distance = 0;
    // The orbit starts from the camera stored in the map and keeps its elevation; only the azimuth
    // changes from view to view.
    CameraAngles(h.Camera, h.Target, azimuth, elevation, distance);
    distance *= 1.15;  // the whole map in view
    std::vector<std::string> frames;
    for (int i = 0; i < kViews; ++i) {
        // Twelve views are 30 degrees apart, from 0 to 330 past the start; 360 would repeat the
        // first.
        const double a = azimuth + 360.0 * i / kViews;
        if (!view.RenderView(i, kViews, false, kModeSingle, a, elevation, distance)) {
            throw std::runtime_error("view " + std::to_string(i + 1) + " was not drawn");
        }
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.bmp", i + 1);
        frames.push_back((folder / name).string());
        view.SaveAsBitmap(frames.back());
    }
    return frames;
}

}  // namespace

// Each step feeds the next through files: the map must be saved before the orbit is rendered, and
// frames and tune must exist before the AVI is built. A failure thrown on the way ends in the
// catch below with status 1; a wrong argument count gives 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: suitedemo OUTPUT-FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    // Prints what the suite would have shown in a window. Both the normal path and the catch call
    // it, so messages gathered before an exception are not lost.
    auto report = [&] {
        for (const std::string& m : ui.Messages()) std::fprintf(stderr, "suitedemo: %s\n", m.c_str());
    };
    try {
        const std::filesystem::path frameFolder = out / "frames";
        // Creates the output folder too, as the parent of frames, so the map can be saved into it.
        std::filesystem::create_directories(frameFolder);
        const std::string mapFile = (out / "demo.lem").string();
        MakeMap(mapFile);
        std::printf("map:    %s (%d x %d points, %g m apart)\n", mapFile.c_str(), kColumns, kRows, kSpacing);

        const std::vector<std::string> frames = RenderOrbit(mapFile, frameFolder);
        std::printf("frames: %s/f001.bmp .. f%03d.bmp (%d views of %d x %d around the map)\n",
                    frameFolder.string().c_str(), kViews, kViews, kWidth, kHeight);

        // One note a view, the last view held for two.
        const std::string tuneFile = (out / "tune.wav").string();
        // Thirteen notes of a quarter second last 3.25 seconds, as long as the 13 frames at 4 per
        // second.
        const std::vector<double> notes = {392.0, 440.0, 493.9, 523.3, 587.3, 659.3, 587.3,
                                           523.3, 493.9, 440.0, 392.0, 329.6, 392.0};
        demo::WriteWaveFile(tuneFile, demo::MakeTune(notes, 1.0 / kFramesPerSecond, kSampleRate), kSampleRate);
        std::printf("sound:  %s (%zu notes)\n", tuneFile.c_str(), notes.size());

        const std::string avi = (out / "demo.avi").string();
        std::error_code ec;
        // The error code overload does not throw on a failed removal, and a missing file is no
        // error.
        std::filesystem::remove(avi, ec);
        TBuildContext context;
        TTextStatus fileName, number, decode, comment, fileSize, palette;
        TValueGauge gauge;
        // The status holds pointers to these locals, so they must outlive the build; the caption
        // of fileSize is read afterwards for the summary.
        TBuildStatus status{&fileName, &number, &decode, &comment, &fileSize, &palette, &gauge};
        TAVIOptions options;
        options.FPS = kFramesPerSecond;
        options.Conform = true;
        options.BitDepth = 24;
        options.KeyFrames = true;
        options.FixedCompressor = true;
        options.Compressor = "MJPG";
        options.Quality = 9000;
        options.InsertAudio = true;
        options.AudioFile = tuneFile;
        TIntegerList flips;
        LimitFlips(flips);
        // One entry a frame file, in the same order: eleven ones and a final 2 make 13 frames from
        // 12 pictures.
        for (int i = 0; i < kViews; ++i) flips.Add(i + 1 == kViews ? 2 : 1);
        InitAVIFile();
        BuildFromList(context, avi, frames, status, flips, options);
        DoneAVIFile();
        report();
        // Any message counts as a failure here, even when the build was not cancelled; report has
        // already printed them.
        if (context.BuildCancelled || !ui.Messages().empty()) {
            std::fprintf(stderr, "suitedemo: the AVI was not built\n");
            return 1;
        }
        std::printf("video:  %s (%d frames at %d per second, Motion JPEG, with the tune; %s)\n", avi.c_str(),
                    kViews + 1, kFramesPerSecond, fileSize.Caption.c_str());
        return 0;
    } catch (const std::exception& e) {
        report();
        std::fprintf(stderr, "suitedemo: %s\n", e.what());
        return 1;
    }
}
