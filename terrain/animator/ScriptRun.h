#pragma once
// Running an animation script on the renderer: a flight renders one
// numbered BMP frame per path step; a panorama turns on the spot and puts a
// 16-pixel column band of each step's picture side by side in one strip.
// Step i looks towards the target of point i at the camera height of point
// i + 2 (a flight along the path's slope), so a path of n points gives
// n - 2 frames or bands.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"
#include "terrain/animator/AnimationScript.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/NetTypes.h"

namespace suite {

// The four frame sizes of a flight.
inline constexpr TPoint kFlightSizes[4] = {{275, 200}, {320, 240}, {415, 300}, {550, 400}};
// The picture a panorama band is cut from, and the band.
inline constexpr TPoint kPanoramaViewSize{600, 440};
constexpr int kPanoramaBandWidth = 16;
constexpr int kPanoramaBandLeft = 292;
constexpr double kPanoramaPerspective = 0.92;
inline const std::string kMsgPanoramaBitmap = "The panorama bitmap cannot be created";
inline const std::string kMsgPrefixIsPath = "The frame name prefix must not hold \"/\": it starts a file name in the frames folder";
inline const std::string kMsgPathTooShort = "The script has fewer than 3 path points: there is nothing to draw";
// Why step I of a run cannot be drawn (Step names it: "Frame 004", "Band 4").
std::string MsgCameraOnTarget(const std::string& step);
std::string MsgPointOutOfRange(const std::string& step);

struct FlightSettings {
    std::string Prefix;             // frame-name prefix, at most 5 characters
    TPoint FrameSize = kFlightSizes[0];
    double ViewAngle = 0;           // degrees below level, 0..90
    bool AntiAlias = false;         // each frame after the first is averaged with the raw frame before
    std::filesystem::path Folder;   // where the frames are written
    // The window area that shows the frames (it may be smaller than a
    // frame); the work pictures of the averaging have its size. 0 x 0: the
    // frame size.
    TPoint ClientSize{0, 0};
    // Called after each frame is written (the window repaints there).
    std::function<void(int frame)> FrameDone;
};

struct PanoramaSettings {
    std::string FileName;           // the strip, a BMP
    // The height of the window area that shows the picture; the strip has
    // it (the panorama picture's height unless the window is lower).
    int ClientHeight = kPanoramaViewSize.Y;
    std::function<void(int band)> BandDone;
};

// The frame file name: the prefix, the frame number in three digits, ".bmp".
std::string FrameFileName(const std::string& prefix, int frame);

// Every pixel of Image becomes the per-channel mean of itself and the same
// pixel of Previous (where both have one).
void BlendFrames(Image24& image, const Image24& previous);

// The height factor of a flight: VerticalScale / ExtentUnits, 1 when that
// cannot be divided.
double FlightHeightFactor(const TMapHeader& params);

// The least horizontal distance of a flight target placed along the path
// (world units; a panorama looks as far).
constexpr double kFlightLookAhead = 50;

// Camera and target of flight step i (0 .. PathCount - 2): heights scaled
// by Zf, the target at the height of point i + 2. A target nearer (in plan)
// than the farther of point i + 2 and kFlightLookAhead is moved out in its
// direction that far, its height on the line from the camera through the
// farther of itself and point i + 2 (both at point i + 2's height), so the
// frame looks along the path's slope; a target that far or farther stays.
// A view angle then lowers the target by tan(angle) x the horizontal
// distance; when it would go below height 0 and the camera is above it,
// the target slides along the line of sight to height 0. A camera at or
// below height 0 keeps the lowered target, in front of it.
void FlightCamera(const TAnimationPath& path, int i, double zf, double viewAngle, TVector3& camera,
                  TVector3& target);

// Renders the flight. The renderer's image takes the frame size; its camera
// and target are put back at the end. ParamCopy's RegenerateShading follows
// the renderer's after each frame. A cancelled frame ends the run. The
// frames reach the disk together when the run ends. Returns the number of
// frames written; Stopped (when given) says why the run drew fewer frames
// than the path has steps, or none at all (empty when the user cancelled
// or every frame was drawn).
int RunFlight(TViewNet& view, TMapHeader& paramCopy, const TAnimationPath& path, const FlightSettings& settings,
              std::string* stopped = nullptr);

// Renders the panorama strip and saves it, also after a cancelled band
// (then with the finished bands only). The renderer's image becomes 600 x
// 440; perspective, camera and target are put back at the end. False when
// the strip cannot be made (no bands: nothing is written). Returns the
// number of bands drawn through Bands, and through Stopped why fewer bands
// were drawn than the path has steps (as RunFlight).
bool RunPanorama(TViewNet& view, TMapHeader& paramCopy, const TAnimationPath& path, const PanoramaSettings& settings,
                 int* bands = nullptr, std::string* stopped = nullptr);

}  // namespace suite
