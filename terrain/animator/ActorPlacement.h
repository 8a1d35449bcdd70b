#pragma once
// Standing actors on cells: which cells of a terrain get one and where in
// the cell (repeatable from the cell index, so that actors keep their places
// in every frame of an animation), and where a 3-D actor is seen from.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/raster/Canvas.h"
#include "terrain/animator/GLActors.h"
#include "terrain/core/MapHeader.h"
#include "terrain/core/Net.h"

namespace suite {

// The 32-bit linear congruential generator seed := seed x 134775813 + 1.
class PlacementRandom {
public:
    explicit PlacementRandom(std::uint32_t seed) : seed_(seed) {}
    // A number 0..n-1: the upper 32 bits of the new seed times n.
    std::uint32_t Below(std::uint32_t n);
    // A real in [0, 1): the new seed over 2^32.
    double Real();
    std::uint32_t Seed() const { return seed_; }

private:
    void Step() { seed_ = seed_ * 134775813u + 1u; }
    std::uint32_t seed_;
};

// Where a bitmap actor stands in its cell: nothing (Draw false) or at
// (X, Y), fractions across the cell.
struct ActorSpot {
    bool Draw = true;
    double X = 0.5;
    double Y = 0.5;
};
// With random places or a density under 100 the generator is seeded with
// the cell index and stirred three times; a cell whose draw 0..99 is above
// Density gets no actor, and random places take two reals.
ActorSpot BitmapActorSpot(std::int32_t index, bool randomPlace, int density);

// How a 3-D actor on a cell is seen.
struct PovActorView {
    bool Visible = false;     // the cell's centre lies in front of the eye
    TVector3 Eye;             // actor space: y up
    TVector3 Target;          // 500 units from the eye, towards the cell
    double Distance = 0;      // eye to the cell in actor space, before the move
    double ViewDistance = 0;  // and the azimuth, as CameraAngles gives them
    double ViewAzimuth = 0;
    double Scale = 0;
    TRect Dest;               // 124 x 250 around the cell's centre on the screen
    double EyeDistance = 0;   // for the haze: the view distance less the cell's depth
};
// The view of the actor of cell Index from the map's camera for a picture
// ImageHeight high, with Polygon the cell projected for Distance. Not
// visible when the polygon has no corners, the cell lies behind the eye, or
// the camera, perspective or grid spacing leave no size to scale by.
PovActorView PovActorGeometry(TNet& net, std::int32_t index, const TCellPolygon& polygon, double distance,
                              int imageHeight);

// What placing actors needs from the renderer.
struct ActorStage {
    TNet* Net = nullptr;
    std::array<std::unique_ptr<TActor>, kTerrainCount>* Actors = nullptr;
    TActorCanvas* ActorCanvas = nullptr;
    Canvas* Target = nullptr;
    int ImageHeight = 0;
    bool Textured = false;  // colour scheme 11 or internal overlay: actors take the mist
};

// What a bitmap actor needs from the renderer besides the map and the view.
struct BitmapActorStage {
    TNet* Net = nullptr;
    Canvas* Target = nullptr;
    Image24* Bitmap = nullptr;        // the picture loaded last
    std::int32_t* BitmapTerrain = nullptr;  // whose picture it is (-1: none yet)
    std::string ActorDirectory;
    const Image24* Shading = nullptr;
    bool Textured = false;            // scheme 11 or internal overlay: the mist applies
};

// The folder and the picture name put together (at most 96 characters, as
// the name has always been cut).
std::string ActorPicturePath(const std::string& directory, const std::string& file);

// Stands the terrain's picture upright on cell Index at Spot: four
// half-faces around the spot (sides 0 and 2 along y, 1 and 3 along x; sides
// 0 and 1 show the picture's left half, 2 and 3 its right half), drawn in
// the order the quadrant needs. The picture is loaded when the terrain
// differs from the one loaded last; one that cannot be loaded is remembered
// as missing, not tried again for every cell. Nothing escapes.
// Polygon is the cell's projection (no vertices: nothing is drawn).
void DrawBitmapActorOnCell(const BitmapActorStage& stage, std::int32_t index, const TCellPolygon& polygon,
                           double distance, const ActorSpot& spot, std::uint8_t quadrant);

// The drawing of the 3-D actor of the cell's terrain on cell Index, decided
// in drawing order (see TActorCanvas::PlanActor); nothing when the cell has
// no actor that shows. Target is not used.
std::optional<TActorDraw> PlanPovActorOnCell(const ActorStage& stage, std::int32_t index, const TCellPolygon& polygon,
                                             double distance, bool animation);
// Draws the 3-D actor of the cell's terrain on cell Index. Actor files
// ending in ".bmp" are not drawn here. Nothing escapes: a cell whose actor
// cannot be drawn simply has none.
void DrawPovActorOnCell(const ActorStage& stage, std::int32_t index, const TCellPolygon& polygon, double distance,
                        bool animation);

}  // namespace suite
