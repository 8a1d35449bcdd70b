// landview: renders a landscape map file to a BMP or WMF picture.
//
//   landview MAP.lem OUT.bmp|OUT.wmf [options]
//     --size WxH           picture size, 1..8192 each (default: the view size of the settings, 640 x 480)
//     --camera X,Y,Z       eye point in world units (default: the map's)
//     --target X,Y,Z       point looked at (default: the map's)
//     --scheme N           colour scheme 0..14 (default: the map's)
//     --perspective P      perspective factor (default: the map's)
//     --background RRGGBB  solid background colour (hexadecimal red, green, blue)
//     --actors DIR         folder of the actor files (default: the "ActorDirectory" setting)
//     --cell-index         paint every cell in a colour made from its index, no grid
//     --mesh FILE          also write the mesh description (for an independent renderer)
//     --repeat N           render N times (timing)
// Prints the size, the cells drawn and the time taken.
//
//   landview MAP.lem --script PATH.srp --frames DIR [options]
//     runs an animation script as the animator does: a flight writes the
//     frames PREFIX000.bmp, PREFIX001.bmp, ... into DIR; a panorama writes
//     the strip DIR/panorama.bmp.
//     --prefix P           frame-name prefix, at most 5 characters, no "/" (default none)
//     --size WxH           flight frame size (default 275x200)
//     --angle A            flight view angle below level, degrees 0..90 (default 0)
//     --antialias          average each flight frame with the one before
// Prints the frames written and the frames per second; exits 1 when the
// run writes no frame or stops before the path's end (and says why).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/MeshDescription.h"
#include "terrain/animator/ScriptRun.h"
#include "terrain/core/Camera.h"

using namespace suite;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: landview MAP.lem OUT.bmp|OUT.wmf [--size WxH] [--camera X,Y,Z] [--target X,Y,Z]\n"
                 "                [--scheme N] [--perspective P] [--background RRGGBB] [--actors DIR]\n"
                 "                [--cell-index] [--mesh FILE] [--repeat N]\n");
    return 2;
}

int ScriptUsage() {
    std::fprintf(stderr,
                 "usage: landview MAP.lem --script PATH.srp --frames DIR [--prefix P] [--size WxH] [--angle A]\n"
                 "                [--antialias]\n");
    return 2;
}

bool ParseVector(const char* text, TVector3& v) {
    return std::sscanf(text, "%lf,%lf,%lf", &v.X, &v.Y, &v.Z) == 3;
}

// A picture size WxH; false (with the reason on standard error) unless both
// are whole numbers of 1..8192.
bool ParseViewSize(const char* text, int& width, int& height) {
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &tail) != 2) {
        std::fprintf(stderr, "landview: --size takes WIDTHxHEIGHT, not %s\n", QuotedFileText(text).c_str());
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxViewSize || height > kMaxViewSize) {
        std::fprintf(stderr, "landview: %s (--size %s)\n", kMsgInvalidViewSize.c_str(), EscapedFileName(text).c_str());
        return false;
    }
    return true;
}

// The view's reals as the options leave them: false (with the reason on
// standard error) when one is not a finite number.
bool ViewRealsAreNumbers(const TMapHeader& h) {
    const std::string name = NonFiniteHeaderReal(h);
    if (name.empty()) return true;
    std::fprintf(stderr, "landview: the view's %s is not a finite number\n", name.c_str());
    return false;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    }
    return true;
}

// A map the reader refused, named, with the reader's reason; exit status 1.
int RefusedMap(const TNet& net, const std::string& mapFile) {
    std::fprintf(stderr, "landview: %s: %s\n", EscapedFileName(mapFile).c_str(),
                 net.LoadMessage().empty() ? "load cancelled" : net.LoadMessage().c_str());
    return 1;
}

// The messages the run would have shown, on standard error.
void ReportMessages(const ScriptedUiServices& ui) {
    for (const std::string& m : ui.Messages()) std::fprintf(stderr, "landview: %s\n", m.c_str());
}

// landview MAP.lem --script PATH.srp --frames DIR [options]
int RunScriptCommand(int argc, char** argv) {
    const std::string mapFile = argv[1];
    std::string scriptFile, folder;
    FlightSettings flight;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--script" && more) {
            scriptFile = argv[++i];
        } else if (a == "--frames" && more) {
            folder = argv[++i];
        } else if (a == "--prefix" && more) {
            flight.Prefix = argv[++i];
            if (flight.Prefix.find('/') != std::string::npos) {
                std::fprintf(stderr, "landview: %s (--prefix %s)\n", kMsgPrefixIsPath.c_str(),
                             EscapedFileName(flight.Prefix).c_str());
                return 1;
            }
            flight.Prefix = flight.Prefix.substr(0, 5);
        } else if (a == "--size" && more) {
            if (!ParseViewSize(argv[++i], flight.FrameSize.X, flight.FrameSize.Y)) return 1;
        } else if (a == "--angle" && more) {
            flight.ViewAngle = std::clamp(std::atof(argv[++i]), 0.0, 90.0);
        } else if (a == "--antialias") {
            flight.AntiAlias = true;
        } else {
            return ScriptUsage();
        }
    }
    if (scriptFile.empty() || folder.empty()) return ScriptUsage();
    flight.Folder = folder;
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    auto report = [&]() { ReportMessages(ui); };
    try {
        auto path = std::make_unique<TAnimationPath>();
        try {
            ReadAnimationScript(scriptFile, *path);
        } catch (const EFileInvalid& e) {
            // What is wrong with the script's text, after its name.
            report();
            std::fprintf(stderr, "landview: %s: %s\n", EscapedFileName(scriptFile).c_str(), e.what());
            return 1;
        }
        TViewNet view;
        {
            TFileStream in(mapFile, FileMode::OpenRead);
            if (!view.LoadFromStream(in)) return RefusedMap(view, mapFile);
        }
        TMapHeader params = view.Header;
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        std::string stopped;
        if (path->PathType == kPathFlight) {
            frames = RunFlight(view, params, *path, flight, &stopped);
        } else {
            PanoramaSettings panorama;
            panorama.FileName = (std::filesystem::path(folder) / "panorama.bmp").string();
            if (!RunPanorama(view, params, *path, panorama, &frames, &stopped)) {
                report();
                std::fprintf(stderr, "landview: %s\n", (stopped.empty() ? kMsgPanoramaBitmap : stopped).c_str());
                return 1;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %d %s, %.3f s, %.1f frames per second\n", EscapedFileName(scriptFile).c_str(), frames,
                    path->PathType == kPathFlight ? "frames" : "bands", seconds,
                    seconds > 0 ? frames / seconds : 0.0);
        report();
        // A run that stops short of the path's end, or draws nothing, has
        // not done what was asked.
        if (!stopped.empty()) {
            std::fprintf(stderr, "landview: %s\n", stopped.c_str());
            return 1;
        }
        if (frames == 0) {
            std::fprintf(stderr, "landview: no frame written\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        report();
        std::fprintf(stderr, "landview: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[2], "--script") == 0) return RunScriptCommand(argc, argv);
    if (argc < 3) {
        Usage();
        return ScriptUsage();
    }
    const std::string mapFile = argv[1];
    const std::string outFile = argv[2];
    int width = 0, height = 0, scheme = -1, repeat = 1;
    long background = -1;
    double perspective = 0;
    bool cellIndex = false, haveCamera = false, haveTarget = false;
    TVector3 camera, target;
    std::string meshFile, actorDirectory;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--size" && more) {
            if (!ParseViewSize(argv[++i], width, height)) return 1;
        } else if (a == "--camera" && more) {
            if (!ParseVector(argv[++i], camera)) return Usage();
            haveCamera = true;
        } else if (a == "--target" && more) {
            if (!ParseVector(argv[++i], target)) return Usage();
            haveTarget = true;
        } else if (a == "--scheme" && more) {
            scheme = std::atoi(argv[++i]);
        } else if (a == "--perspective" && more) {
            perspective = std::atof(argv[++i]);
        } else if (a == "--background" && more) {
            background = std::strtol(argv[++i], nullptr, 16);
        } else if (a == "--actors" && more) {
            actorDirectory = argv[++i];
        } else if (a == "--cell-index") {
            cellIndex = true;
        } else if (a == "--mesh" && more) {
            meshFile = argv[++i];
        } else if (a == "--repeat" && more) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            return Usage();
        }
    }
    // Messages go to the terminal, not to dialogs.
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    auto report = [&]() {
        for (const std::string& m : ui.Messages()) std::fprintf(stderr, "landview: %s\n", m.c_str());
    };
    try {
        std::unique_ptr<TViewNet> view = cellIndex ? std::make_unique<TCellIndexViewNet>() : std::make_unique<TViewNet>();
        view->FixedActorDirectory = actorDirectory;
        {
            TFileStream in(mapFile, FileMode::OpenRead);
            if (!view->LoadFromStream(in)) return RefusedMap(*view, mapFile);
        }
        TMapHeader& h = view->Header;
        if (haveCamera) h.Camera = camera;
        if (haveTarget) h.Target = target;
        if (scheme >= 0) h.ColourScheme = static_cast<std::uint8_t>(scheme);
        if (perspective > 0) h.Perspective = perspective;
        if (background >= 0) {
            h.Background = kBackgroundSolid;
            h.BackgroundColour = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
        }
        if (!ViewRealsAreNumbers(h)) return 1;
        if (cellIndex) {
            h.GridStyle = 2;
            h.AntiAlias = 0;
            h.PlotText = 0;
            h.PlotOverlay = 0;
            h.Background = kBackgroundSolid;
            h.BackgroundColour = RGB(0, 0, 0);
        }
        if (width > 0 || height > 0) {
            if (!view->SetImageSize(TPoint{width, height})) {
                report();
                return 1;
            }
        }
        double azimuth = 0, elevation = 0, distance = 0;
        CameraAngles(h.Camera, h.Target, azimuth, elevation, distance);
        const bool metafile = EndsWith(outFile, ".wmf");
        const auto start = std::chrono::steady_clock::now();
        bool done = true;
        for (int r = 0; r < repeat && done; ++r) {
            done = metafile ? view->SaveAsMetafile(outFile)
                            : view->RenderView(0, 0, false, kModeSingle, azimuth, elevation, distance);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!done) {
            report();
            std::fprintf(stderr, "landview: nothing drawn (the eye is on the target)\n");
            return 1;
        }
        if (!metafile) view->SaveAsBitmap(outFile);
        if (!meshFile.empty()) WriteMeshDescription(*view, meshFile);
        const long cells = static_cast<long>(view->Header.Columns - 1) * (view->Header.Rows - 1);
        std::printf("%s: %dx%d, %ld cells, %.3f s per picture, %.1f ns per cell\n", EscapedFileName(outFile).c_str(),
                    view->Image.Width(), view->Image.Height(), cells, seconds / repeat,
                    cells > 0 ? seconds / repeat / static_cast<double>(cells) * 1e9 : 0.0);
        report();
        return 0;
    } catch (const std::exception& e) {
        report();
        std::fprintf(stderr, "landview: %s\n", e.what());
        return 1;
    }
}
