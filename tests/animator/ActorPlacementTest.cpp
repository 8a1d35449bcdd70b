// Where actors stand: the repeatable random places and densities, and the
// view a 3-D actor on a cell is drawn from.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "terrain/animator/ActorPlacement.h"
#include "terrain/core/Camera.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"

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
    TCellPolygon polygon;
    ASSERT_TRUE(net.ProjectCellAt(index, distance, net.ZScale, polygon));
    const PovActorView view = PovActorGeometry(net, index, polygon, distance, 240);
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
    EXPECT_FALSE(PovActorGeometry(net, index, polygon, distance, 240).Visible);
    net.Header.Perspective = 10;
    net.Header.GridSpacing = 0;
    EXPECT_FALSE(PovActorGeometry(net, index, polygon, distance, 240).Visible);
}

namespace {

// A map seen from the south-west, cell 45 projected, for standing actors on.
struct StandingScene {
    testtools::SettingsSandbox sandbox{"actor-standing"};
    TViewNet net;
    double distance = 0;
    TCellPolygon polygon;  // of cell 45
    StandingScene() {
        testtools::MakeMap(net, 11, 11, [](int c, int r) { return 10 * c + 5 * r; });
        net.Header.Perspective = 1;
        net.Header.Camera = {-300, -900, 400};
        net.Header.Target = {0, 0, 0};
        net.Header.TerrainActors[0].ActorHeight = 400;
        double azimuth, elevation;
        CameraAngles(net.Header.Camera, net.Header.Target, azimuth, elevation, distance);
        net.SetCamera(320, 240, 1, azimuth, elevation, distance);
        net.ZScale = 1;
        net.ProjectCellAt(45, distance, net.ZScale, polygon);
    }
};

}  // namespace

// A picture stands on its cell in its own colours; its white and black
// pixels let the view show through, and one that cannot be loaded is not
// tried again for the next cell of the terrain.
TEST(ActorPlacement, BitmapActorStandsOnItsCell) {
    StandingScene scene;
    const auto dir = testtools::TestFolder("bitmap-actor");
    const std::string convert = testtools::RequireTool({"convert-im6.q16", "convert"});
    int code = 0;
    // Red, with a white band on top and a black one below it.
    const std::string out = testtools::RunCommand(
        convert + " -size 16x32 xc:'rgb(220,30,30)' -fill white -draw 'rectangle 0,0 15,5' -fill black -draw "
                  "'rectangle 0,6 15,9' BMP3:" + (dir / "red.bmp").string() + " 2>&1",
        code);
    ASSERT_EQ(code, 0) << out;
    scene.net.Header.ActorFiles[0].SetText("red.bmp");

    const TColor grass = RGB(20, 160, 40);
    Image24 view(320, 240, grass);
    Canvas canvas(view);
    Image24 bitmap;
    std::int32_t bitmapTerrain = -1;
    BitmapActorStage stage;
    stage.Net = &scene.net;
    stage.Target = &canvas;
    stage.Bitmap = &bitmap;
    stage.BitmapTerrain = &bitmapTerrain;
    stage.ActorDirectory = dir.string();
    DrawBitmapActorOnCell(stage, 45, scene.polygon, scene.distance, ActorSpot{}, 0);
    EXPECT_EQ(bitmapTerrain, 0);
    long red = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const TColor c = view.PixelAt(x, y);
            if (c == grass) continue;
            // Red, or red blended with the white or black band at its edge
            // (the bands blend into grey where they meet).
            ASSERT_NEAR(int(GetGValue(c)), int(GetBValue(c)), 2) << x << "," << y;
            ASSERT_GE(GetRValue(c), GetGValue(c)) << x << "," << y;
            red += GetRValue(c) > 200 && GetGValue(c) < 40;
        }
    EXPECT_GT(red, 200);
    // The actor stands above the cell's centre on the screen.
    TVector3 centre;
    scene.net.ProjectCellCentre(45, centre, scene.distance, scene.net.ZScale);
    EXPECT_NE(view.PixelAt(static_cast<int>(centre.X), static_cast<int>(centre.Y) - 3), grass);

    // A missing picture is remembered as missing for the terrain.
    scene.net.Header.ActorFiles[0].SetText("late.bmp");
    bitmapTerrain = -1;
    Image24 empty(320, 240, grass);
    Canvas emptyCanvas(empty);
    stage.Target = &emptyCanvas;
    DrawBitmapActorOnCell(stage, 45, scene.polygon, scene.distance, ActorSpot{}, 0);
    std::filesystem::copy_file(dir / "red.bmp", dir / "late.bmp");
    DrawBitmapActorOnCell(stage, 45, scene.polygon, scene.distance, ActorSpot{}, 2);
    EXPECT_EQ(empty, Image24(320, 240, grass));
    EXPECT_EQ(bitmapTerrain, 0);
}

TEST(ActorPlacement, ActorPicturePathsAreCutAt96Characters) {
    EXPECT_EQ(ActorPicturePath("/opt/actors", "tree.bmp"), "/opt/actors/tree.bmp");
    EXPECT_EQ(ActorPicturePath("/opt/actors/", "tree.bmp"), "/opt/actors/tree.bmp");
    EXPECT_EQ(ActorPicturePath("", "tree.bmp"), "tree.bmp");
    EXPECT_EQ(ActorPicturePath(std::string(90, 'a'), "tree.bmp").size(), 96u);
}
