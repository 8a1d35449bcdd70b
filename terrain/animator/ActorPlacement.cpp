/*
 * Decides where actors stand on terrain cells and puts them into the picture by two separate
 * routes. For flat pictures, BitmapActorSpot picks a place from the cell index and
 * DrawBitmapActorOnCell paints textured faces there, keeping the loaded picture in storage owned
 * by the caller so that it lasts from cell to cell. For 3-D models, PovActorGeometry works out the
 * view, PlanPovActorOnCell turns it into a drawing, and DrawPovActorOnCell shows that drawing on
 * the target. Both routes expect the cell's polygon to have been projected already, for the same
 * distance that is passed in.
 */
#include "terrain/animator/ActorPlacement.h"

#include <cmath>
#include <exception>
#include <vector>

#include "terrain/animator/Backgrounds.h"
#include "terrain/animator/TextureMap.h"
#include "terrain/core/Camera.h"

namespace suite {

std::uint32_t PlacementRandom::Below(std::uint32_t n) {
    Step();
    // Scales the seed as a fraction of 2^32 instead of taking a remainder: seed 0x80000000 with n
    // = 100 gives 50. The product needs 64 bits; n = 0 gives 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

double PlacementRandom::Real() {
    Step();
    return seed_ / 4294967296.0;
}

ActorSpot BitmapActorSpot(std::int32_t index, bool randomPlace, int density) {
    ActorSpot spot;
    // The default spot is the cell's middle, so a full density without random places needs no
    // generator.
    if (!randomPlace && density >= 100) return spot;
    PlacementRandom random(static_cast<std::uint32_t>(index));
    // Each round reseeds the generator from its own output, so that neighbouring indices do not
    // start from neighbouring seeds. Changing the number of rounds would move the actors of every
    // map that uses the generator.
    for (int i = 0; i < 3; ++i) random = PlacementRandom(random.Below(2147483647u));
    if (density < 100) {
        const int draw = static_cast<int>(random.Below(100));
        // With density 30, draws 0 to 30 keep the actor and 31 to 99 drop it. This draw uses up
        // one step, so the random places of a map change when its density goes from 100 to below.
        if (draw > density) {
            spot.Draw = false;
            return spot;
        }
    }
    if (randomPlace) {
        spot.X = random.Real();
        spot.Y = random.Real();
    }
    return spot;
}

namespace {

double Length(const TVector3& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }
TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }

}  // namespace

PovActorView PovActorGeometry(TNet& net, std::int32_t index, const TCellPolygon& polygon, double distance,
                              int imageHeight) {
    // Visible stays false until the last step, so each early return gives a view that must not be
    // drawn, even if some of its fields are already filled.
    PovActorView view;
    const TNetCell* cell = net.GetCell(index);
    if (!cell || polygon.VertexCount < 1) return view;
    const TMapHeader& h = net.Header;

    double depthSum = 0;
    const int count = std::min<int>(polygon.VertexCount, kMaxCellVertices);
    for (int i = 0; i < count; ++i) depthSum += polygon.Vertices[static_cast<std::size_t>(i)].Depth;
    view.EyeDistance = std::max(distance - depthSum / count, 0.0);

    TVector3 screen;
    net.ProjectCellCentre(index, screen, distance, net.ZScale);
    // Written as a negated comparison so that a NaN depth is turned away too.
    if (!(screen.Z > -distance)) return view;
    // The limit keeps the rounding to int below within range for points projected far outside the
    // picture.
    if (!std::isfinite(screen.X) || !std::isfinite(screen.Y) || std::fabs(screen.X) > 1e6 || std::fabs(screen.Y) > 1e6)
        return view;
    const int cx = static_cast<int>(std::lround(screen.X));
    const int cy = static_cast<int>(std::lround(screen.Y));

    TVector3 centre;
    for (int k = 1; k <= 4; ++k) {
        const TNetPoint* p = net.GetPoint(CellCorner(*cell, k, h.Columns));
        if (!p) return view;
        centre.X += p->X / 4.0;
        centre.Y += p->Y / 4.0;
        centre.Z += p->Z / 4.0;
    }
    const int extentUnits = h.ExtentUnits > 0 ? h.ExtentUnits : 1;
    // Heights are divided by the extent units to bring them to the scale of X and Y before
    // distances are measured.
    centre.Z /= extentUnits;

    const TVector3& e = h.Camera;
    const TVector3& t = h.Target;
    const double horizontal = std::hypot(e.X - t.X, e.Y - t.Y);
    // The eye's offset from the target is stretched by one plus the slope of the view: a camera
    // 300 away and 150 higher gives f = 1.5. A camera straight above has no horizontal distance,
    // and f stays 1 instead of dividing by zero.
    const double f = horizontal > 0 ? (e.Z - t.Z) / horizontal + 1 : 1.0;
    view.Eye = {f * (e.X - t.X), f * (e.Z - t.Z), f * -(e.Y - t.Y)};
    // Map axes (z up) become actor axes (y up): x stays, height becomes y and map y is negated
    // into z, which keeps the handedness. The origin is the map's target, as for Eye.
    TVector3 target{centre.X - t.X, centre.Z - t.Z, -(centre.Y - t.Y)};
    view.Distance = Length(Minus(target, view.Eye));
    if (!(view.Distance > 0) || !std::isfinite(view.Distance)) return view;
    const TVector3 along = Minus(target, view.Eye);
    const double k = 500 / view.Distance;
    view.Target = {view.Eye.X + along.X * k, view.Eye.Y + along.Y * k, view.Eye.Z + along.Z * k};

    // The size depends on the true distance from the map's camera, not on view.Distance, which
    // starts from the stretched eye. Twice as far away means half the scale.
    const double dist = Length(Minus(e, centre));
    if (!(dist > 0) || h.Perspective == 0 || h.GridSpacing == 0) return view;
    view.Scale = imageHeight * 0.001 * (10 / h.Perspective) * (1000.0 / h.GridSpacing) *
                 h.TerrainActors[static_cast<std::size_t>(std::clamp<int>(cell->Terrain, 0, kTerrainCount - 1))]
                     .ActorHeight /
                 dist;
    if (!std::isfinite(view.Scale)) return view;
    double elevation = 0;
    CameraAngles(view.Eye, view.Target, view.ViewAzimuth, elevation, view.ViewDistance);
    view.Dest = TRect{cx - 62, cy - 125, cx + 62, cy + 125};
    view.Visible = true;
    return view;
}

std::string ActorPicturePath(const std::string& directory, const std::string& file) {
    std::string path = directory;
    // An empty directory gets no slash, which would turn the file name into a path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    return path.substr(0, 96);
}

namespace {

TVector3 Lerp(const TVector3& a, const TVector3& b, double f) {
    return {a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f, a.Z + (b.Z - a.Z) * f};
}

}  // namespace

// The caller has to test spot.Draw, which is not looked at here. Of Polygon only the vertex count
// matters; the faces are projected afresh.
void DrawBitmapActorOnCell(const BitmapActorStage& stage, std::int32_t index, const TCellPolygon& polygon,
                           double distance, const ActorSpot& spot, std::uint8_t quadrant) {
    // An exception ends this cell only, but faces painted before it stay in the picture.
    try {
        if (!stage.Net || !stage.Target || !stage.Bitmap || !stage.BitmapTerrain) return;
        TNet& net = *stage.Net;
        const TMapHeader& h = net.Header;
        const TNetCell* cell = net.GetCell(index);
        if (!cell || polygon.VertexCount < 1 || cell->Terrain < 0 || cell->Terrain >= kTerrainCount) return;
        const auto t = static_cast<std::size_t>(cell->Terrain);
        TCellPolygon projected;

        TVector3 corner[4];
        double zb = 0;
        for (int k = 0; k < 4; ++k) {
            const TNetPoint* p = net.GetPoint(CellCorner(*cell, k + 1, h.Columns));
            if (!p) return;
            corner[k] = {static_cast<double>(p->X), static_cast<double>(p->Y), static_cast<double>(p->Z)};
            zb += p->Z / 4.0;
        }
        // Successive cells of one terrain share the picture, while alternating terrains load it
        // again at each change. A failed load leaves an empty picture, which ends the work for
        // later cells of that terrain just below.
        if (*stage.BitmapTerrain != cell->Terrain) {
            *stage.BitmapTerrain = cell->Terrain;
            if (!LoadPictureFile(ActorPicturePath(stage.ActorDirectory, h.ActorFiles[t].Text()), *stage.Bitmap))
                *stage.Bitmap = Image24();
        }
        const Image24& picture = *stage.Bitmap;
        if (picture.Empty()) return;

        const double height = net.GetZFactor() * h.TerrainActors[t].ActorHeight;
        const int extentUnits = h.ExtentUnits > 0 ? h.ExtentUnits : 1;
        // The picture's proportions set the width: 64 x 128 pixels at height 20 and one extent
        // unit give a half-width of 5. The cast avoids an integer division.
        const double halfWidth =
            static_cast<double>(picture.Width()) / picture.Height() * height / (2.0 * extentUnits);
        if (!(height > 0) || !(halfWidth > 0) || !std::isfinite(height) || !std::isfinite(halfWidth)) return;

        // Corners 1 north-west, 2 north-east, 3 south-east, 4 south-west.
        const TVector3 ground =
            Lerp(Lerp(corner[0], corner[1], spot.X), Lerp(corner[3], corner[2], spot.X), spot.Y);
        // The top is measured from the mean corner height, not from the ground at the spot. With a
        // mean of 100, height 20 and ground at 105, the whole picture is squeezed into 15; ground
        // at or above the top shows nothing.
        const double top = zb + height;
        const double faceHeight = top - ground.Z;
        if (!(faceHeight > 0)) return;

        TextureSettings settings;
        settings.Columns = h.Columns;
        settings.Rows = h.Rows;
        settings.MistLevel = stage.Textured ? h.MistLevel : 5000.0;
        settings.MistColour = h.BackgroundColour & 0x00FFFFFFu;
        settings.ShadingDensity = static_cast<std::int8_t>(h.ShadingDensity);
        settings.Shading = stage.Shading;

        // Only the two sides along y trade places between the orders; sides 1 and 3 stay in the
        // middle.
        static constexpr int kNearOrder[4] = {0, 1, 3, 2};
        static constexpr int kFarOrder[4] = {2, 1, 3, 0};
        const int* order = quadrant < 2 ? kNearOrder : kFarOrder;
        for (int n = 0; n < 4; ++n) {
            const int side = order[n];
            const bool alongY = side == 0 || side == 2;
            const double sign = side == 0 || side == 1 ? -1.0 : 1.0;
            TVector3 outer = ground;
            (alongY ? outer.Y : outer.X) += sign * halfWidth;
            const TVector3 face[4] = {ground, outer, {outer.X, outer.Y, top}, {ground.X, ground.Y, top}};
            if (!net.ProjectCell(projected, face, distance, net.ZScale)) continue;
            const int count = std::min<int>(projected.VertexCount, kMaxCellVertices);
            if (count < 3) continue;
            // The lower end is the outer edge for sides 0 and 1 and the spot itself for 2 and 3,
            // so across runs from 0 to halfWidth on each face.
            const double lowest = alongY ? std::min(ground.Y, outer.Y) : std::min(ground.X, outer.X);
            std::vector<TPoint> points(static_cast<std::size_t>(count));
            std::vector<TRealPoint> uv(static_cast<std::size_t>(count));
            std::vector<double> depths(static_cast<std::size_t>(count));
            const double tw = picture.Width(), th = picture.Height();
            for (int i = 0; i < count; ++i) {
                const TScreenVertex& v = projected.Vertices[static_cast<std::size_t>(i)];
                TVector3 world;
                // The projected face need not have four vertices, so each texture position is
                // worked back from the vertex's world point, not taken from a corner of the face.
                net.ScreenToWorld(v, world, distance, net.ZScale);
                const double across = (alongY ? world.Y : world.X) - lowest;
                // For a picture 64 wide, sides 0 and 1 cover columns 0 to 32 and sides 2 and 3
                // cover 32 to 64, so the middle column stands on the spot.
                double u = tw * across / (2 * halfWidth) + (side >= 2 ? tw / 2 : 0.0);
                // Picture rows count downwards: the ground maps to th and the top to 0.
                double vv = th - (world.Z - ground.Z) / faceHeight * th;
                // Has to come before the clamp, which would let a NaN through.
                if (!std::isfinite(u)) u = 0;
                if (!std::isfinite(vv)) vv = 0;
                points[static_cast<std::size_t>(i)] = {v.X, v.Y};
                uv[static_cast<std::size_t>(i)] = {std::clamp(u, 0.0, tw), std::clamp(vv, 0.0, th)};
                depths[static_cast<std::size_t>(i)] = v.Depth;
            }
            int i = 1;
            std::array<int, 3> fan{};
            while (NextFanTriangle(count, i, fan)) {
                TextureTriangle tri;
                double depthSum = 0;
                for (std::size_t k = 0; k < 3; ++k) {
                    const auto vertex = static_cast<std::size_t>(fan[k]);
                    tri.Screen[k] = points[vertex];
                    tri.Texture[k] = uv[vertex];
                    depthSum += depths[vertex];
                }
                // One distance serves the whole triangle, from the mean depth of its corners, and
                // never falls below zero.
                tri.EyeDistance = std::max(distance - depthSum / 3, 0.0);
                MapTextureTriangle(*stage.Target, picture, tri, settings, TextureKind::BitmapActor);
            }
        }
    } catch (const std::exception&) {
        // The cell has no actor.
    }
}

std::optional<TActorDraw> PlanPovActorOnCell(const ActorStage& stage, std::int32_t index, const TCellPolygon& polygon,
                                             double distance, bool animation) {
    try {
        if (!stage.Net || !stage.Actors || !stage.ActorCanvas) return std::nullopt;
        TNet& net = *stage.Net;
        const TNetCell* cell = net.GetCell(index);
        if (!cell || cell->Terrain < 0 || cell->Terrain >= kTerrainCount) return std::nullopt;
        // The table holds one model per terrain; an empty entry means that terrain has no 3-D
        // actor.
        TActor* actor = (*stage.Actors)[static_cast<std::size_t>(cell->Terrain)].get();
        if (!actor) return std::nullopt;
        const PovActorView view = PovActorGeometry(net, index, polygon, distance, stage.ImageHeight);
        if (!view.Visible) return std::nullopt;
        const TMapHeader& h = net.Header;
        const double mistLevel = stage.Textured ? h.MistLevel : 5000.0;
        return stage.ActorCanvas->PlanActor(*actor, view.Eye, view.Target, view.Distance, view.ViewDistance,
                                            view.ViewAzimuth, h.LightAzimuth, h.LightAltitude, view.Dest, view.Scale,
                                            animation, view.EyeDistance, mistLevel, h.BackgroundColour & 0x00FFFFFFu);
    } catch (const std::exception&) {
        return std::nullopt;  // the cell has no actor
    }
}

void DrawPovActorOnCell(const ActorStage& stage, std::int32_t index, const TCellPolygon& polygon, double distance,
                        bool animation) {
    // Tested first, so that nothing is planned when there is nowhere to draw.
    if (!stage.Target) return;
    const std::optional<TActorDraw> draw = PlanPovActorOnCell(stage, index, polygon, distance, animation);
    if (!draw) return;
    // A planned drawing implies that ActorCanvas is set, since planning gives nothing without it.
    stage.ActorCanvas->Show(*draw, *stage.Target);
}

}  // namespace suite
