#pragma once
// The backgrounds of a view, painted before the cells: a generated sky and
// ground, or a sky picture (and a ground picture) warped in perspective
// around the horizon.
#include <string>

#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"

namespace suite {

class Progress;

inline const std::string kMsgErrorLoadingBmp = "E0002 Error loading bmp file";
inline const std::string kMsgErrorReadingTerrain = "E0003 Error reading terrain";

// Reads a picture file (BMP, or any format Qt reads) into Into; false when
// it cannot be read.
bool LoadPictureFile(const std::string& fileName, Image24& into);

// Where the generated sky and ground go in a Width x Height view: the sky
// over the top half, the ground below it (Right and Bottom included when
// painted).
struct GeneratedBackgroundLayout {
    TRect Sky;
    TRect Ground;
};
GeneratedBackgroundLayout GeneratedLayout(int width, int height);

// Where the pictures go: H2 is twice 5/9 of the height (the picture
// background is taller than the view), Horizon the horizon row at
// HorizonPos percent of H2; the ground starts 5 rows above the horizon and
// reaches below the view.
struct PicturedBackgroundLayout {
    int H2 = 0;
    int Horizon = 0;
    TRect Sky;
    TRect Ground;
};
PicturedBackgroundLayout PicturedLayout(int width, int height, int horizonPos);

// A generated sky and ground over the view; false when cancelled.
bool PaintGeneratedBackground(Image24& view, Progress* status);

// What the pictured background reads from the map.
struct PicturedBackground {
    bool WithGround = false;  // background 146: a ground picture below the horizon
    std::string SkyFile;
    std::string GroundFile;
    int HorizonPos = 50;       // percent
    double ViewAzimuth = 0;    // degrees
    double MistLevel = 5000;   // 5000: no mist
    TColor MistColour = 0;     // the background colour
};

// The sky picture above the horizon and the ground picture (or white) below
// it. A sky picture that cannot be read shows "E0002 Error loading bmp
// file" and leaves the view below the horizon as it was; a ground picture
// that cannot be read shows "E0003 Error reading terrain".
void PaintPicturedBackground(Image24& view, const PicturedBackground& background, Progress* status);

}  // namespace suite
