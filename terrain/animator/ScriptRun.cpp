#include "terrain/animator/ScriptRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

#include "platform/base/Arith.h"
#include "platform/base/AtomicSave.h"
#include "platform/raster/Canvas.h"
#include "terrain/animator/FrameWriter.h"
#include "terrain/core/Camera.h"

namespace suite {

namespace {

// Puts the renderer's camera, target and perspective back however a run ends.
class ViewBackup {
public:
    explicit ViewBackup(TMapHeader& header)
        : header_(header), camera_(header.Camera), target_(header.Target), perspective_(header.Perspective) {}
    ~ViewBackup() {
        header_.Camera = camera_;
        header_.Target = target_;
        header_.Perspective = perspective_;
    }
    ViewBackup(const ViewBackup&) = delete;
    ViewBackup& operator=(const ViewBackup&) = delete;

private:
    TMapHeader& header_;
    TVector3 camera_, target_;
    double perspective_;
};

TPoint LimitedTo(TPoint client, TPoint frame) {
    if (client.X <= 0 || client.Y <= 0) return frame;
    return {std::min(client.X, frame.X), std::min(client.Y, frame.Y)};
}

// Brings the frames of a run to the disk when it ends, however it ends.
class FolderFlush {
public:
    explicit FolderFlush(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~FolderFlush() {
        if (written_) FlushFileSystemOf(folder_.string());
    }
    FolderFlush(const FolderFlush&) = delete;
    FolderFlush& operator=(const FolderFlush&) = delete;
    void Written() { written_ = true; }

private:
    std::filesystem::path folder_;
    bool written_ = false;
};

// Why a step seen from these angles cannot be drawn: a number that is not
// finite, or no distance at all, either the step's own (then it has no
// direction) or the one the picture is drawn from. Empty when it can be
// drawn.
std::string UndrawableStep(const std::string& step, double azimuth, double elevation, double distance,
                           double drawnFrom) {
    if (!std::isfinite(azimuth) || !std::isfinite(elevation) || !std::isfinite(distance) ||
        !std::isfinite(drawnFrom)) {
        return MsgPointOutOfRange(step);
    }
    if (distance == 0 || drawnFrom == 0) return MsgCameraOnTarget(step);
    return {};
}

void Tell(std::string* stopped, const std::string& why) {
    if (stopped) *stopped = why;
}

// Copies the whole of Source onto the whole of Target, scaled.
void CopyScaled(Image24& target, const Image24& source) {
    Canvas canvas(target);
    canvas.StretchBlt(0, 0, target.Width(), target.Height(), source, 0, 0, source.Width(), source.Height());
}

}  // namespace

std::string MsgCameraOnTarget(const std::string& step) {
    return step + " cannot be drawn: the camera is on its target";
}

std::string MsgPointOutOfRange(const std::string& step) {
    return step + " cannot be drawn: a number of its path points is out of range";
}

std::string FrameFileName(const std::string& prefix, int frame) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", frame);
    return prefix + number + ".bmp";
}

void BlendFrames(Image24& image, const Image24& previous) {
    const int w = std::min(image.Width(), previous.Width());
    const int h = std::min(image.Height(), previous.Height());
    for (int y = 0; y < h; ++y) {
        std::uint8_t* a = image.Row(y);
        const std::uint8_t* b = previous.Row(y);
        for (int i = 0; i < 3 * w; ++i) a[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
    }
}

double FlightHeightFactor(const TMapHeader& params) {
    if (params.ExtentUnits == 0) return 1.0;
    const double zf = params.VerticalScale / params.ExtentUnits;
    return std::isfinite(zf) ? zf : 1.0;
}

void FlightCamera(const TAnimationPath& path, int i, double zf, double viewAngle, TVector3& camera,
                  TVector3& target) {
    const TPathPoint& p = path.Points[static_cast<std::size_t>(i)];
    const TPathPoint& ahead = path.Points[static_cast<std::size_t>(i + 2)];
    camera = {p.X, p.Y, p.Z * zf};
    target = {p.TargetX, p.TargetY, ahead.Z * zf};
    // A target nearer than the look-ahead (the farther of the point two
    // steps ahead and kFlightLookAhead) gives a direction only (the path
    // editor's lie the eye distance away): it goes out along that direction
    // to the look-ahead, on the line from the camera through the farther (in
    // plan) of itself and that point, both at that point's height, so the
    // frame looks along the path's slope.
    const double own = std::hypot(target.X - camera.X, target.Y - camera.Y);
    const double run = std::hypot(ahead.X - p.X, ahead.Y - p.Y);
    const double reach = std::max(run, kFlightLookAhead);
    if (own > 0 && own < reach) {
        target.X = camera.X + (target.X - camera.X) * reach / own;
        target.Y = camera.Y + (target.Y - camera.Y) * reach / own;
        target.Z = camera.Z + (target.Z - camera.Z) * reach / std::max(own, run);
    }
    if (viewAngle == 0) return;
    const double h = std::hypot(camera.X - target.X, camera.Y - target.Y);
    target.Z -= static_cast<double>(Round(std::tan(DegToRad(viewAngle)) * h));
    // Only a camera above height 0 sees height 0 in front of it; one at or
    // below it keeps the target where the view angle put it.
    if (target.Z < 0 && camera.Z > 0) {
        const double f = std::fabs(camera.Z / (camera.Z - target.Z));
        target.X = (target.X - camera.X) * f + camera.X;
        target.Y = (target.Y - camera.Y) * f + camera.Y;
        target.Z = 0;
    }
}

int RunFlight(TViewNet& view, TMapHeader& paramCopy, const TAnimationPath& path, const FlightSettings& settings,
              std::string* stopped) {
    Tell(stopped, {});
    if (settings.Prefix.find('/') != std::string::npos) {
        Tell(stopped, kMsgPrefixIsPath);
        return 0;
    }
    if (path.PathCount < 2) {
        Tell(stopped, kMsgPathTooShort);
        return 0;
    }
    if (!view.SetImageSize(settings.FrameSize)) return 0;
    const ViewBackup backup(view.Header);
    const TPoint client = LimitedTo(settings.ClientSize, settings.FrameSize);
    bool antiAlias = settings.AntiAlias;
    Image24 previous, current;
    if (antiAlias) {
        try {
            previous.Resize(client.X, client.Y);
            current.Resize(client.X, client.Y);
        } catch (const std::bad_alloc&) {
            antiAlias = false;
        }
    }
    const double zf = FlightHeightFactor(paramCopy);
    const int last = path.PathCount - 2;
    double firstDistance = 0;
    int written = 0;
    FolderFlush flush(settings.Folder);
    // With several drawing threads a thread of its own writes each frame
    // while the next is drawn.
    std::optional<FrameWriter> writer;
    if ((view.Threads > 0 ? view.Threads : RenderThreadCount()) > 1) {
        try {
            writer.emplace(SaveFlush::ByCaller);
        } catch (const std::system_error&) {
            // no thread to be had: the frames are written in turn
        }
    }
    for (int i = 0; i <= last; ++i) {
        TVector3& camera = view.Header.Camera;
        TVector3& target = view.Header.Target;
        FlightCamera(path, i, zf, settings.ViewAngle, camera, target);
        double azimuth = 0, elevation = 0, distance = 0;
        CameraAngles(camera, target, azimuth, elevation, distance);
        if (i == 0) firstDistance = distance;
        const std::string why = UndrawableStep("Frame " + FrameFileName("", i).substr(0, 3), azimuth, elevation,
                                               distance, firstDistance);
        if (!why.empty()) {
            Tell(stopped, why);
            break;
        }
        if (!view.RenderView(i, last, false, kModeFlight, azimuth, elevation, firstDistance)) break;
        paramCopy.RegenerateShading = view.Header.RegenerateShading;
        if (antiAlias) {
            CopyScaled(current, view.Image);
            if (i > 0) BlendFrames(view.Image, previous);
            std::swap(previous, current);
        }
        flush.Written();
        const std::string name = (settings.Folder / FrameFileName(settings.Prefix, i)).string();
        if (writer) {
            writer->Write(view.Image, name);
        } else {
            view.SaveAsBitmap(name, SaveFlush::ByCaller);
        }
        ++written;
        if (settings.FrameDone) settings.FrameDone(i);
    }
    if (writer) writer->Finish();
    return written;
}

bool RunPanorama(TViewNet& view, TMapHeader& paramCopy, const TAnimationPath& path, const PanoramaSettings& settings,
                 int* bands, std::string* stopped) {
    if (bands) *bands = 0;
    Tell(stopped, path.PathCount < 2 ? kMsgPathTooShort : std::string());
    if (!view.SetImageSize(kPanoramaViewSize)) return false;
    const ViewBackup backup(view.Header);
    view.Header.Perspective = kPanoramaPerspective;
    const int height = std::clamp(settings.ClientHeight, 1, kPanoramaViewSize.Y);
    const long width = (static_cast<long>(path.PathCount) - 1) * kPanoramaBandWidth;
    if (width < 1) return false;
    Image24 strip;
    try {
        strip.Resize(static_cast<int>(width), height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A map whose extent is under one unit counts one, as the renderer does.
    const double units = paramCopy.ExtentUnits > 0 ? paramCopy.ExtentUnits : 1;
    const int last = path.PathCount - 2;
    int done = 0;
    for (int i = 0; i <= last; ++i) {
        const TPathPoint& p = path.Points[static_cast<std::size_t>(i)];
        const TPathPoint& ahead = path.Points[static_cast<std::size_t>(i + 2)];
        TVector3& camera = view.Header.Camera;
        TVector3& target = view.Header.Target;
        camera = {p.X, p.Y, p.Z / units};
        target = {p.TargetX, p.TargetY, ahead.Z / units};
        double azimuth = 0, elevation = 0, distance = 0;
        CameraAngles(camera, target, azimuth, elevation, distance);
        const std::string why =
            UndrawableStep("Band " + std::to_string(i), azimuth, elevation, distance, distance);
        if (!why.empty()) {
            Tell(stopped, why);
            break;
        }
        if (!view.RenderView(i, last, false, kModePanorama, azimuth, elevation, distance)) break;
        paramCopy.RegenerateShading = view.Header.RegenerateShading;
        Canvas canvas(strip);
        canvas.BitBlt(i * kPanoramaBandWidth, 0, kPanoramaBandWidth, height, view.Image, kPanoramaBandLeft, 0);
        ++done;
        if (settings.BandDone) settings.BandDone(i);
    }
    if (bands) *bands = done;
    TAtomicSave file(settings.FileName);
    strip.WriteBmp(file);
    file.Commit();
    return true;
}

}  // namespace suite
