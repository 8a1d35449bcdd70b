// Fuzz target of the landscape map file reader: any input is either refused
// with a message or read into a map that writes back, reads again and writes
// the same bytes a second time. The map is then projected from the camera
// its header holds, whatever numbers that camera has.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/Stream.h"
#include "terrain/core/Camera.h"
#include "terrain/core/Net.h"

using namespace suite;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file may name a grid far larger than the values it holds (the rest
    // of the grid is null); a grid past a quarter of a million points is
    // only memory and time here.
    if (size >= 7) {
        const auto field = [&](std::size_t at) { return static_cast<std::int16_t>(data[at] | data[at + 1] << 8); };
        if (std::int64_t{field(3)} * field(5) > 262144) return 0;
    }
    TMemoryStream in(std::vector<std::uint8_t>(data, data + size));
    TNet net;
    if (!net.LoadFromStream(in)) {
        if (net.LoadMessage().empty()) std::abort();  // only a cancel is silent
        return 0;
    }
    TMemoryStream first;
    net.SaveToStream(first);
    first.SetPosition(0);
    TNet again;
    if (!again.LoadFromStream(first)) std::abort();
    TMemoryStream second;
    again.SaveToStream(second);
    if (second.Bytes() != first.Bytes()) std::abort();

    double azimuth, elevation, distance;
    CameraAngles(net.Header.Camera, net.Header.Target, azimuth, elevation, distance);
    const double p = net.Header.Perspective;
    const int focal = std::isfinite(p) && std::fabs(p) < 1e6 ? static_cast<int>(std::lround(p)) : 1;
    net.SetCamera(64, 48, focal, azimuth, elevation, distance);
    const std::int32_t cells = std::min<std::int32_t>(net.GetCellCount(), 4096);
    for (std::int32_t i = 1; i <= cells; ++i) {
        TCellPolygon polygon;
        net.ProjectCellAt(i, distance, net.Header.VerticalScale, polygon);
        if (polygon.VertexCount > kMaxCellVertices) std::abort();
        TVector3 centre;
        net.ProjectCellCentre(i, centre, distance, net.Header.VerticalScale);
        net.ProjectedHeight(i, distance, net.Header.VerticalScale, 100);
    }
    return 0;
}
