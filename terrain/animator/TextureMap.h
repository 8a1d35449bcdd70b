#pragma once
// Texture mapping of projected cells: the overlay picture (or the layer of
// overlay objects, or a bitmap actor's face) is laid onto a cell's screen
// polygon triangle by triangle, each pixel varied by noise, faded into the
// mist and darkened by the shading transform.
//
// A polygon is split into the fan triangles (1, 2, 0), (2, 3, 0), ...; each
// triangle's pixels are the spans of its scan conversion (left and top
// edges in, right and bottom out, as the polygons of the view are filled),
// and each pixel finds its texture point from where the lines through the
// triangle's corners cross.
#include <array>
#include <cstdint>

#include "platform/raster/Canvas.h"
#include "platform/raster/Colour.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"
#include "terrain/core/GraphObj.h"

namespace suite {

// The next fan triangle of a polygon of Count vertices: I moves on by one;
// while I < Count the triangle is (I - 1, I, 0) and the result true.
bool NextFanTriangle(int count, int& i, std::array<int, 3>& triangle);

// How the pixel P lies in the screen triangle S: B how far along the edge
// S[I1]S[I2] the line from S[K] through P meets it, A the same from S[I1]
// onto S[I2]S[K]. True when this pair of lines crosses at a good angle.
bool TriangleCoords(int k, int i1, int i2, double& a, double& b, TRealPoint p, const TRealPoint* s);

// What a frame's texture mapping reads from the map and the renderer.
struct TextureSettings {
    int Columns = 2;               // grid points
    int Rows = 2;
    int Roughness = 0;             // noise amplitude, 0: none
    std::array<std::int32_t, 3> PlaneSeed{};  // red, green, blue
    std::array<std::int32_t, 3> FreqSeed{};
    double MistLevel = 5000;       // 5000: no mist
    TColor MistColour = 0;         // the background colour
    int ShadingDensity = 0;        // percent, 0: no shading
    const Image24* Shading = nullptr;  // the shading transform (half the overlay's size)
    int DisplayDepth = 24;         // bits per pixel; 8 or less: no noise or shading
    bool Panorama = false;         // only screen columns 291..309 are textured
};

// One triangle with its texture coordinates (pixels of the texture).
struct TextureTriangle {
    std::array<TPoint, 3> Screen{};
    std::array<TRealPoint, 3> Texture{};
    double EyeDistance = 0;        // for the mist
};

enum class TextureKind {
    Overlay,      // bilinear samples; noise, mist and shading
    ObjectLayer,  // nearest texels, white ones transparent; noise, mist and shading
    BitmapActor,  // bilinear samples, white and black transparent; the whole picture as the
                  // texture box; mist on the actor's pixels; shading on any display; no noise
};

// Maps the texture onto the triangle's pixels on Target.
void MapTextureTriangle(Canvas& target, const Image24& texture, const TextureTriangle& triangle,
                        const TextureSettings& settings, TextureKind kind);

// The texture point of a map position: U and V in texture pixels for a
// world point (x, y) of a map of Extent world units, limited to the texture.
TRealPoint MapTexturePoint(double worldX, double worldY, TPoint extent, int textureWidth, int textureHeight,
                           int columns, int rows);

// True when every pixel (x, y) of the canvas with x from Round(Col x Sx) to
// Round((Col + 1) x Sx) and y from Round(Row x Sy) to Round((Row + 1) x Sy),
// both ends included, is white. Pixels outside the canvas do not count.
bool AreaIsWhite(int col, int row, const Canvas& canvas, double sx, double sy);

// The colour steps after the texel: noise, mist and shading, in that order.
TColor VaryTexel(TColor texel, double u, double v, double eyeDistance, const TextureSettings& settings);

}  // namespace suite
