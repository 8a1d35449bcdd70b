#pragma once
// Animation scripts (*.srp) as the animator reads them: the path type from
// the "[Path Type]" section and the camera path from the "[Path Data]"
// section, one point a line (camera X, Y, Z, target X, Y), up to the line
// holding "[Control Points]". The rest of the file is the path editor's.
#include <array>
#include <cstdint>
#include <istream>
#include <string>

namespace suite {

// One point of a camera path: camera and target, world units.
struct TPathPoint {
    double X = 0;
    double Y = 0;
    double Z = 0;
    double TargetX = 0;
    double TargetY = 0;
    double TargetZ = 0;
};

// Points a path buffer holds.
constexpr int kMaxPathPoints = 721;

constexpr std::int32_t kPathFlight = 1;
constexpr std::int32_t kPathOutPanorama = 2;
constexpr std::int32_t kPathInPanorama = 3;

inline const std::string kMsgNoScript = "E0027 No valid script loaded";
inline const std::string kMsgNoPathData = "E0028 Script File Error: [Path Data] not found";
inline const std::string kMsgNoControlPoints = "E0029 Script File Error: [Control Points] not found";
inline const std::string kMsgTooManyPathPoints = "E0030 Script File Error: Too many path data point";
inline const std::string kMsgNoPathType = "E0034 Script File Error: [Path Type] not found";
inline const std::string kMsgBadPathType = "E0035 Script File Error: PathType parameter not found or invalid";
inline const std::string kMsgNoPanoramaFile = "E0041 No Panorama file selected";

// The main window's path buffer.
struct TAnimationPath {
    std::array<TPathPoint, kMaxPathPoints> Points{};
    // After a successful read the index of the last point (points - 1);
    // 0: no script.
    std::int32_t PathCount = 0;
    std::int32_t PathType = 0;
};

// Reads a script into Path. Errors are EFileInvalid with the texts above
// (EFOpenError when the file cannot be opened); after an error the points
// read so far stay, PathCount is their number and PathType what was read.
void ReadAnimationScript(std::istream& in, TAnimationPath& path);
void ReadAnimationScript(const std::string& fileName, TAnimationPath& path);

}  // namespace suite
