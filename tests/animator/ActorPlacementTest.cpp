// Where actors stand: the repeatable random places and densities, and the
// view a 3-D actor on a cell is drawn from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "terrain/animator/ActorPlacement.h"
#include "terrain/core/Camera.h"
#include "tests/animator/LandviewFixture.h"

using namespace suite;

// Values worked out from the generator's definition
// (seed := seed x 134775813 + 1 mod 2^32; a number below n is the upper 32
// bits of seed x n; a real is seed / 2^32).
TEST(ActorPlacement, RandomSpotsFollowTheCellIndex) {
    struct Case {
        std::int32_t index;
        bool randomPlace;
        int density;
        bool draw;
        double x, y;
    };
    const Case cases[] = {
        {1, true, 100, true, 0.950411006109789, 0.03259478183463216},
        {57, true, 100, true, 0.5677931206300855, 0.4487268414814025},
        // Density below 100: the draw 0..99 comes first (95 for cell 1, 56 for cell 57).
        {1, true, 95, true, 0.03259478183463216, 0.221320180920884},
        {1, true, 94, false, 0.5, 0.5},
        {57, false, 56, true, 0.5, 0.5},
        {57, false, 55, false, 0.5, 0.5},
        {1000, true, 99, true, 0.2480238617863506, 0.6156550357118249},
        {40000, false, 14, true, 0.5, 0.5},
        {40000, false, 13, false, 0.5, 0.5},
        {7, false, 100, true, 0.5, 0.5},  // neither: the middle of every cell
        {7, false, 127, true, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        const ActorSpot spot = BitmapActorSpot(c.index, c.randomPlace, c.density);
        EXPECT_EQ(spot.Draw, c.draw) << c.index << " " << c.density;
        if (spot.Draw) {
            EXPECT_DOUBLE_EQ(spot.X, c.x) << c.index;
            EXPECT_DOUBLE_EQ(spot.Y, c.y) << c.index;
        }
    }
}

TEST(ActorPlacement, DensityZeroAndOneHundred) {
    std::vector<std::int32_t> zero;
    int full = 0;
    for (std::int32_t i = 1; i < 400; ++i) {
        if (BitmapActorSpot(i, false, 0).Draw) zero.push_back(i);
        full += BitmapActorSpot(i, true, 100).Draw;
    }
    // Density 0: only the cells whose draw is 0.
    EXPECT_EQ(zero, (std::vector<std::int32_t>{187, 197, 205, 381}));
    EXPECT_EQ(full, 399);
    // A negative density (the file's signed byte) keeps every actor off.
    EXPECT_FALSE(BitmapActorSpot(187, false, -1).Draw);
}

TEST(ActorPlacement, PovActorIsSeenAroundTheCellCentre) {
    testtools::SettingsSandbox sandbox("actor-placement");
    TViewNet net;
    testtools::MakeMap(net, 11, 11, [](int c, int r) { return 10 * c + 5 * r; });
    net.Header.Perspective = 10;
    net.Header.Camera = {-300, -900, 400};
    net.Header.Target = {0, 0, 0};
    net.Header.TerrainActors[0].ActorHeight = 20;
    net.Image.Resize(320, 240);
    double azimuth, elevation, distance;
    CameraAngles(net.Header.Camera, net.Header.Target, azimuth, elevation, distance);
    net.SetCamera(320, 240, 10, azimuth, elevation, distance);
    net.ZScale = 1;
    const std::int32_t index = 45;
    ASSERT_TRUE(net.ProjectCellAt(index, distance, net.ZScale));
    const PovActorView view = PovActorGeometry(net, index, distance, 240);
    ASSERT_TRUE(view.Visible);
    TVector3 centre;
    net.ProjectCellCentre(index, centre, distance, net.ZScale);
    EXPECT_EQ(view.Dest, (TRect{int(std::lround(centre.X)) - 62, int(std::lround(centre.Y)) - 125,
                                int(std::lround(centre.X)) + 62, int(std::lround(centre.Y)) + 125}));
    const double dx = view.Target.X - view.Eye.X, dy = view.Target.Y - view.Eye.Y, dz = view.Target.Z - view.Eye.Z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 500, 1e-6);
    EXPECT_GT(view.Scale, 0);
    EXPECT_GT(view.Eye.Y, 0);  // the camera is above the map: y is up in actor space

    net.Header.Perspective = 0;  // nothing to scale by
    EXPECT_FALSE(PovActorGeometry(net, index, distance, 240).Visible);
    net.Header.Perspective = 10;
    net.Header.GridSpacing = 0;
    EXPECT_FALSE(PovActorGeometry(net, index, distance, 240).Visible);
}
