#pragma once
// The path editor's side of an animation script (*.srp): it writes the
// whole file (path type, path data, control and view points, parameters)
// and reads back everything but the path data, which is made afresh by
// Generate. Numbers are written and read the same in every locale.
#include <istream>
#include <ostream>
#include <string>

#include "terrain/animator/CameraPath.h"

namespace suite {

inline const std::string kMsgEditorNoPathData = "E0036 Script File Error: [Path Data] not found";
inline const std::string kMsgEditorNoControlPoints = "E0037 Script File Error: [Control Points] not found";
inline const std::string kMsgTooManyControlPoints = "E0038 Script File Error: Too many control points";
inline const std::string kMsgNoPathMemoryEditor = "E0039 Unable to allocate memory for animation";
inline const std::string kMsgViewPointCount = "E0042 View point count does not match control point count";
inline const std::string kMsgBadParameters = "E0044 Script File Error: Flight Parameters section invalid";

// One path value: fixed point with 4 decimals, right-aligned in 11
// characters (longer values are not cut).
std::string FormatPathValue(double value);

// Writes the script, CR LF line ends.
void WritePathScript(std::ostream& out, const TCameraPath& path);
// Writes the script atomically. Throws EFCreateError/EWriteError.
void WritePathScript(const std::string& fileName, const TCameraPath& path);

// Reads a script's path type, control and view points and parameters into
// the path (no path points). Errors are EFileInvalid with the texts of
// E0034, E0035 and E0036 to E0044; the path keeps what was read before.
void ReadPathScript(std::istream& in, TCameraPath& path);
void ReadPathScript(const std::string& fileName, TCameraPath& path);

}  // namespace suite
