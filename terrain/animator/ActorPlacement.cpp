#include "terrain/animator/ActorPlacement.h"

#include <cmath>
#include <exception>

#include "terrain/core/Camera.h"

namespace suite {

std::uint32_t PlacementRandom::Below(std::uint32_t n) {
    Step();
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

double PlacementRandom::Real() {
    Step();
    return seed_ / 4294967296.0;
}

ActorSpot BitmapActorSpot(std::int32_t index, bool randomPlace, int density) {
    ActorSpot spot;
    if (!randomPlace && density >= 100) return spot;
    PlacementRandom random(static_cast<std::uint32_t>(index));
    for (int i = 0; i < 3; ++i) random = PlacementRandom(random.Below(2147483647u));
    if (density < 100) {
        const int draw = static_cast<int>(random.Below(100));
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

PovActorView PovActorGeometry(TNet& net, std::int32_t index, double distance, int imageHeight) {
    PovActorView view;
    const TNetCell* cell = net.GetCell(index);
    if (!cell || cell->VertexCount < 1) return view;
    const TMapHeader& h = net.Header;

    double depthSum = 0;
    const int count = std::min<int>(cell->VertexCount, kMaxCellVertices);
    for (int i = 0; i < count; ++i) depthSum += cell->Vertices[static_cast<std::size_t>(i)].Depth;
    view.EyeDistance = std::max(distance - depthSum / count, 0.0);

    TVector3 screen;
    net.ProjectCellCentre(index, screen, distance, net.ZScale);
    if (!(screen.Z > -distance)) return view;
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
    centre.Z /= extentUnits;

    const TVector3& e = h.Camera;
    const TVector3& t = h.Target;
    const double horizontal = std::hypot(e.X - t.X, e.Y - t.Y);
    const double f = horizontal > 0 ? (e.Z - t.Z) / horizontal + 1 : 1.0;
    view.Eye = {f * (e.X - t.X), f * (e.Z - t.Z), f * -(e.Y - t.Y)};
    TVector3 target{centre.X - t.X, centre.Z - t.Z, -(centre.Y - t.Y)};
    view.Distance = Length(Minus(target, view.Eye));
    if (!(view.Distance > 0) || !std::isfinite(view.Distance)) return view;
    const TVector3 along = Minus(target, view.Eye);
    const double k = 500 / view.Distance;
    view.Target = {view.Eye.X + along.X * k, view.Eye.Y + along.Y * k, view.Eye.Z + along.Z * k};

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

void DrawPovActorOnCell(const ActorStage& stage, std::int32_t index, double distance, bool animation) {
    try {
        if (!stage.Net || !stage.Actors || !stage.ActorCanvas || !stage.Target) return;
        TNet& net = *stage.Net;
        const TNetCell* cell = net.GetCell(index);
        if (!cell || cell->Terrain < 0 || cell->Terrain >= kTerrainCount) return;
        TActor* actor = (*stage.Actors)[static_cast<std::size_t>(cell->Terrain)].get();
        if (!actor) return;
        const PovActorView view = PovActorGeometry(net, index, distance, stage.ImageHeight);
        if (!view.Visible) return;
        const TMapHeader& h = net.Header;
        const double mistLevel = stage.Textured ? h.MistLevel : 5000.0;
        stage.ActorCanvas->DrawActor(*actor, view.Eye, view.Target, view.Distance, view.ViewDistance,
                                     view.ViewAzimuth, h.LightAzimuth, h.LightAltitude, *stage.Target, view.Dest,
                                     view.Scale, animation, view.EyeDistance, mistLevel,
                                     h.BackgroundColour & 0x00FFFFFFu);
    } catch (const std::exception&) {
        // The cell has no actor.
    }
}

}  // namespace suite
