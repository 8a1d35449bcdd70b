// The orbit camera: angles, rotation and inverse, projection with clipping
// and corner insertion, against GLU and hand-worked cases.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "platform/gl/OffscreenGL.h"
#include "terrain/core/Camera.h"
#include "terrain/core/Net.h"

using namespace suite;

namespace {

std::vector<TScreenVertex> Vertices(const TCellPolygon& cell) {
    return std::vector<TScreenVertex>(cell.Vertices.begin(), cell.Vertices.begin() + cell.VertexCount);
}

// A camera on the +x side of the origin at the given distance, level: the
// screen's x runs with world y, the screen's up with world z, the depth
// with world x.
void LevelCameraAlongX(TNet& net, int w, int h, int focal, double distance) {
    net.Header.Perspective = 1.0;
    net.Header.Target = {0, 0, 0};
    net.SetCamera(w, h, focal, 0, 90, distance);
}

}  // namespace

TEST(Camera, AnglesOfAnEyeAroundItsTarget) {
    struct Case {
        TVector3 eye;
        double azimuth, elevation, distance;
    };
    const Case cases[] = {
        {{100, 0, 0}, 0, 90, 100},
        {{0, 100, 0}, 90, 90, 100},
        {{-100, 0, 0}, 180, 90, 100},
        {{0, -100, 0}, 270, 90, 100},
        {{100, 100, 100}, 45, 54.7356, std::sqrt(30000.0)},
        {{100, 100, -100}, 45, 125.2644, std::sqrt(30000.0)},
        {{-100, -100, 0}, 225, 90, std::sqrt(20000.0)},
        {{0, 0, 0}, 0, 0, 0},
        {{0, 0, 50}, 0, 0, 50},    // straight above: azimuth 0
        {{0, 0, -50}, 0, 180, 50}, // straight below
    };
    for (const Case& c : cases) {
        double a = -1, e = -1, d = -1;
        CameraAngles(c.eye, {0, 0, 0}, a, e, d);
        EXPECT_NEAR(a, c.azimuth, 1e-4) << c.eye.X << "," << c.eye.Y << "," << c.eye.Z;
        EXPECT_NEAR(e, c.elevation, 1e-4) << c.eye.X << "," << c.eye.Y << "," << c.eye.Z;
        EXPECT_NEAR(d, c.distance, 1e-9);
    }
    // The same relative to a target away from the origin.
    double a, e, d;
    CameraAngles({110, 20, 30}, {10, 20, 30}, a, e, d);
    EXPECT_NEAR(a, 0, 1e-12);
    EXPECT_NEAR(e, 90, 1e-12);
    EXPECT_NEAR(d, 100, 1e-12);
}

TEST(Camera, SetCameraState) {
    TNet net;
    EXPECT_FALSE(net.SetCamera(640, 480, 0, 30, 60, 1000));
    EXPECT_EQ(net.Focal(), 1);  // a focal of 0 counts as 1
    EXPECT_DOUBLE_EQ(net.SinHalfX(), std::sin(std::atan(320.0)));
    EXPECT_DOUBLE_EQ(net.SinHalfY(), std::sin(std::atan(240.0)));
    EXPECT_NEAR(net.ScaleX(), 1 / (2 * net.SinHalfX()), 1e-12);
    EXPECT_NEAR(net.ScaleY(), 1 / (2 * net.SinHalfY()), 1e-12);
    EXPECT_EQ(net.ClipRect(), (TRect{0, 0, 639, 479}));
    // Elevation 0 leaves the depth row empty: a singular rotation.
    EXPECT_TRUE(net.SetCamera(640, 480, 100, 30, 0, 1000));
    // 180 degrees through the constant 0.017453 still has a small sine.
    EXPECT_FALSE(net.SetCamera(640, 480, 100, 30, 180, 1000));
}

TEST(Camera, InverseTimesRotationIsTheIdentity) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> azimuth(0, 360), elevation(0.5, 179.5);
    for (int i = 0; i < 1000; ++i) {
        TMatrix3 r, q;
        ASSERT_FALSE(RotationMatrix(r, q, azimuth(rng), elevation(rng)));
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                double sum = 0;
                for (int k = 0; k < 3; ++k) sum += q[row][k] * r[k][col];
                ASSERT_NEAR(sum, row == col ? 1.0 : 0.0, 1e-9);
            }
        }
    }
    // A general matrix, with a row swap on the way.
    const TMatrix3 m{{{0, 2, 1}, {1, 1, 0}, {3, 0, 1}}};
    TMatrix3 inv;
    ASSERT_FALSE(InvertMatrix(m, inv, 3));
    const TVector3 v = MatrixMultiply(inv, MatrixMultiply(m, {1, -2, 3}));
    EXPECT_NEAR(v.X, 1, 1e-12);
    EXPECT_NEAR(v.Y, -2, 1e-12);
    EXPECT_NEAR(v.Z, 3, 1e-12);
    EXPECT_TRUE(InvertMatrix(TMatrix3{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}}, inv, 3));
    EXPECT_EQ(CrossProduct({1, 0, 0}, {0, 1, 0}), (TVector3{0, 0, 1}));
    EXPECT_EQ(DotProduct({1, 2, 3}, {4, 5, 6}), 32);
}

TEST(Camera, LevelViewsMatchGluProject) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const int w = 640, h = 480;
    OffscreenGL::Instance().MakeCurrent(16, 16);  // GLU builds its matrices on the GL stacks
    int compared = 0;
    for (int view = 0; view < 200; ++view) {
        const double azimuth = 360 * unit(rng);
        const double distance = 200 + 2000 * unit(rng);
        const int focal = 1 + static_cast<int>(600 * unit(rng));
        const double perspective = 0.5 + 4.5 * unit(rng);
        const double zScale = 0.5 + 2 * unit(rng);
        TNet net;
        net.Header.Perspective = perspective;
        net.Header.Target = {unit(rng) * 200 - 100, unit(rng) * 200 - 100, unit(rng) * 50};
        const TVector3 t = net.Header.Target;
        ASSERT_FALSE(net.SetCamera(w, h, focal, azimuth, 90, distance));

        // The same camera through GLU on Mesa's matrix stacks.
        const double a = DegToRad(azimuth);
        GLdouble model[16], projection[16];
        const GLint viewport[4] = {0, 0, w, h};
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(t.X + distance * std::cos(a), t.Y + distance * std::sin(a), t.Z, t.X, t.Y, t.Z, 0, 0, 1);
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The view's half height stands for y / depth = SY x P, its half
        // width for x / depth = SX x P.
        const double fovy = 2 * std::atan(net.SinHalfY() * perspective) * 180 / std::numbers::pi;
        gluPerspective(fovy, net.SinHalfX() / net.SinHalfY(), 1, 1e6);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        for (int c = 0; c < 5; ++c) {
            TVector3 corners[4];
            for (auto& corner : corners) {
                corner = {t.X + (unit(rng) - 0.5) * distance * 0.5, t.Y + (unit(rng) - 0.5) * distance * 0.5,
                          (unit(rng) - 0.5) * distance * 0.3 / zScale};
            }
            TCellPolygon cell;
            ASSERT_TRUE(net.ProjectCell(cell, corners, distance, zScale));
            std::vector<std::array<double, 2>> glu;
            bool inside = true;
            for (const auto& corner : corners) {
                GLdouble x, y, z;
                ASSERT_EQ(gluProject(corner.X, corner.Y, corner.Z * zScale, model, projection, viewport, &x, &y, &z),
                          GL_TRUE);
                const double sy = h - y;  // GL counts rows from the bottom
                if (x < 2 || x > w - 2 || sy < 2 || sy > h - 2 || z <= 0 || z >= 1) inside = false;
                glu.push_back({x, sy});
            }
            // Corners that fall on one pixel merge; compare distinct ones only.
            for (std::size_t i = 0; i < glu.size(); ++i)
                for (std::size_t j = i + 1; j < glu.size(); ++j)
                    if (std::hypot(glu[i][0] - glu[j][0], glu[i][1] - glu[j][1]) < 3) inside = false;
            if (!inside) continue;
            ASSERT_EQ(cell.VertexCount, 4);
            for (const TScreenVertex& v : Vertices(cell)) {
                double best = 1e9;
                for (const auto& g : glu) best = std::min(best, std::hypot(v.X - g[0], v.Y - g[1]));
                EXPECT_LE(best, 1.0) << "vertex " << v.X << "," << v.Y;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
}

TEST(Camera, RandomCamerasKeepVerticesInTheView) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> unit(0, 1);
    int drawn = 0;
    for (int i = 0; i < 10000; ++i) {
        const int w = 16 + static_cast<int>(1264 * unit(rng));
        const int h = 16 + static_cast<int>(1008 * unit(rng));
        const int focal = static_cast<int>(2000 * unit(rng)) - 5;
        const double distance = 1 + 5000 * unit(rng);
        TNet net;
        net.Header.Perspective = 0.5 + 4.5 * unit(rng);
        net.Header.Target = {(unit(rng) - 0.5) * 4000, (unit(rng) - 0.5) * 4000, (unit(rng) - 0.5) * 1000};
        net.SetCamera(w, h, focal, 360 * unit(rng), 180 * unit(rng), distance);
        TVector3 corners[4];
        for (auto& c : corners) c = {(unit(rng) - 0.5) * 10000, (unit(rng) - 0.5) * 10000, (unit(rng) - 0.5) * 3000};
        TCellPolygon cell;
        if (!net.ProjectCell(cell, corners, distance, 0.1 + 3 * unit(rng))) {
            EXPECT_EQ(cell.VertexCount, 0);
            continue;
        }
        ASSERT_LE(cell.VertexCount, kMaxCellVertices);
        if (cell.VertexCount > 0) ++drawn;
        // Points on the edge of the view land on the pixel just past the
        // right or bottom edge at most; the surface clips them.
        const TRect& clip = net.ClipRect();
        for (const TScreenVertex& v : Vertices(cell)) {
            ASSERT_GE(v.X, clip.Left - 1);
            ASSERT_LE(v.X, clip.Right + 1);
            ASSERT_GE(v.Y, clip.Top - 1);
            ASSERT_LE(v.Y, clip.Bottom + 1);
        }
    }
    EXPECT_GT(drawn, 1000);
}

TEST(Camera, NoNumberOrNoViewGivesNoPolygon) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TNet net;
    LevelCameraAlongX(net, 640, 480, 320, 1000);
    TVector3 corners[4] = {{0, -10, 0}, {0, 10, 0}, {0, 10, -10}, {0, -10, -10}};
    for (double bad : {nan, inf, -inf}) {
        TVector3 spoilt[4] = {corners[0], corners[1], corners[2], corners[3]};
        spoilt[2].Y = bad;
        TCellPolygon cell;
        cell.VertexCount = 5;
        EXPECT_FALSE(net.ProjectCell(cell, spoilt, 1000, 1));
        EXPECT_EQ(cell.VertexCount, 0);
    }
    // Distance 0, a perspective of 0, a huge view: never undefined.
    for (double distance : {0.0, -500.0}) {
        TCellPolygon cell;
        net.ProjectCell(cell, corners, distance, 1);
        EXPECT_LE(cell.VertexCount, kMaxCellVertices);
    }
    net.Header.Perspective = 0;
    TCellPolygon cell;
    EXPECT_FALSE(net.ProjectCell(cell, corners, 1000, 1));
    net.Header.Perspective = 1;
    net.SetCamera(100000, 100000, 1, 0, 90, 1000);
    EXPECT_FALSE(net.ProjectCell(cell, corners, 1000, 1));  // screen values past 16 bits
    EXPECT_EQ(cell.VertexCount, 0);
}

TEST(Camera, ClippingCases) {
    TNet net;
    LevelCameraAlongX(net, 100, 100, 50, 100);  // sin of the half angle: 0.7071
    // Entirely behind the eye.
    {
        TVector3 corners[4] = {{150, -10, 0}, {150, 10, 0}, {200, 10, 0}, {200, -10, 0}};
        TCellPolygon cell;
        EXPECT_TRUE(net.ProjectCell(cell, corners, 100, 1));
        EXPECT_EQ(cell.VertexCount, 0);
    }
    // Fully in view: four vertices, at the hand-worked pixels.
    {
        TVector3 corners[4] = {{0, -20, 20}, {0, 20, 20}, {0, 20, -20}, {0, -20, -20}};
        TCellPolygon cell;
        ASSERT_TRUE(net.ProjectCell(cell, corners, 100, 1));
        // The half width of the view (50 px) stands for x / depth = sin 45
        // degrees: 20 units at depth 100 are 50 x 0.2 / 0.7071 = 14.1 px.
        const auto v = Vertices(cell);
        ASSERT_EQ(v.size(), 4u);
        for (const TScreenVertex& p : v) {
            EXPECT_EQ(std::abs(p.X - 50), 14);
            EXPECT_EQ(std::abs(p.Y - 50), 14);
            EXPECT_EQ(p.Depth, 0);
        }
    }
    // From beyond the left edge to beyond the top: the top-left corner goes in
    // between the point on the left edge and the point on the top edge.
    {
        TVector3 corners[4] = {{0, -200, 0}, {0, 0, 200}, {0, 20, -20}, {0, -20, -20}};
        TCellPolygon cell;
        ASSERT_TRUE(net.ProjectCell(cell, corners, 100, 1));
        const auto v = Vertices(cell);
        auto at = std::find_if(v.begin(), v.end(), [](const TScreenVertex& p) { return p.X == 0 && p.Y == 0; });
        ASSERT_NE(at, v.end());
        const std::size_t i = static_cast<std::size_t>(at - v.begin());
        const TScreenVertex& before = v[(i + v.size() - 1) % v.size()];
        const TScreenVertex& after = v[(i + 1) % v.size()];
        EXPECT_EQ(before.X, 0);  // on the left edge
        EXPECT_EQ(after.Y, 0);   // on the top edge
    }
    // Four corners on one pixel: one vertex.
    {
        TVector3 corners[4] = {{0, 0.1, 0.1}, {0, 0.2, 0.1}, {0, 0.2, 0.2}, {0, 0.1, 0.2}};
        TCellPolygon cell;
        ASSERT_TRUE(net.ProjectCell(cell, corners, 100, 1));
        EXPECT_EQ(cell.VertexCount, 1);
    }
    // Outcodes: the edges count as outside.
    struct Case { TScreenVertex v; int code; };
    const Case cases[] = {{{0, 50, 0}, 1}, {{99, 50, 0}, 2}, {{50, 0, 0}, 8}, {{50, 99, 0}, 4},
                          {{50, 50, 0}, 0}, {{-5, -5, 0}, 9}, {{120, 120, 0}, 6}};
    for (const Case& c : cases) EXPECT_EQ(ClipCode2D(c.v, 0, 99, 0, 99), c.code) << c.v.X << "," << c.v.Y;
    // The inserted corner's depth weights each point by its own distance.
    std::int16_t depth = 0;
    ASSERT_TRUE(CornerDepth({0, 10, 100}, {30, 0, 400}, 0, 0, depth));
    EXPECT_EQ(depth, 325);  // 10/40 x 100 + 30/40 x 400
    EXPECT_FALSE(CornerDepth({0, 0, 100}, {0, 0, 400}, 0, 0, depth));
    EXPECT_EQ(ClipCode3D({0, 0, -1}), 0);
    EXPECT_EQ(ClipCode3D({2, 0, -1}), 2);
    EXPECT_EQ(ClipCode3D({-2, 2, -1}), 9);
    EXPECT_EQ(ClipCode3D({0, 0, 1}), 16 | 2 | 8);
}

// A cell that runs on past two corners of the picture between two of its
// edges, or all round it, or up to the eye, is cut to the view whole: the
// picture's corners it covers are corners of its polygon.
TEST(Camera, CellsReachingRoundThePicture) {
    TNet net;
    LevelCameraAlongX(net, 100, 100, 50, 100);  // the eye at x 100, half angles of 45 degrees
    auto corners = [](const std::vector<TScreenVertex>& v) {
        std::vector<std::pair<int, int>> xy;
        for (const TScreenVertex& p : v) xy.emplace_back(p.X, p.Y);
        std::sort(xy.begin(), xy.end());
        return xy;
    };
    using XY = std::vector<std::pair<int, int>>;
    // Level ground 1 below the eye, from behind it to 80 in front, wider
    // than the view: the picture's lower half, up to the far edge 1 / 80 x
    // 50 / sin 45 degrees = 0.88 pixels below the middle.
    {
        TVector3 ground[4] = {{20, -200, -1}, {20, 200, -1}, {120, 200, -1}, {120, -200, -1}};
        TCellPolygon cell;
        ASSERT_TRUE(net.ProjectCell(cell, ground, 100, 1));
        EXPECT_EQ(corners(Vertices(cell)), (XY{{0, 51}, {0, 100}, {100, 51}, {100, 100}}));
    }
    // A wall across the whole view: its polygon is the picture's outline.
    {
        TVector3 wall[4] = {{50, -1000, 1000}, {50, 1000, 1000}, {50, 1000, -1000}, {50, -1000, -1000}};
        TCellPolygon cell;
        ASSERT_TRUE(net.ProjectCell(cell, wall, 100, 1));
        EXPECT_EQ(corners(Vertices(cell)), (XY{{0, 0}, {0, 100}, {100, 0}, {100, 100}}));
    }
    // A bent cell (given in view space) whose first edge runs through the
    // eye: drawn, not dropped for a point on the eye, which has no place on
    // the screen.
    {
        TVector3 bent[4] = {{0, 0, 1}, {0, 0, -1}, {0.5, -0.5, -1}, {0.5, 0.5, 1}};
        TCellPolygon cell;
        ASSERT_TRUE(net.ProjectViewCell(cell, bent, 100));
        EXPECT_GE(cell.VertexCount, 3);
    }
}

TEST(Camera, CellsOfTheGridAndTheWayBack) {
    TNet net;
    net.Header.Columns = 2;
    net.Header.Rows = 2;
    net.BuildCells(2, 2);
    net.CreateGrid(2, 2, -40, 40, -40, 40);  // points at x, y of -40 and 0
    for (int i = 1; i <= 4; ++i) {
        TNetPoint p = *net.GetPoint(i);
        p.Z = 0;
        net.SetPoint(i, p);
    }
    net.Header.Perspective = 1;
    net.Header.Target = {-20, 20, 0};  // the middle of cell 1
    net.SetCamera(480, 480, 240, 30, 45, 1000);
    TCellPolygon polygon;
    EXPECT_TRUE(net.ProjectCellAt(5, 1000, 1, polygon));  // past the last cell: nothing
    EXPECT_EQ(polygon.VertexCount, 0);
    ASSERT_TRUE(net.ProjectCellAt(1, 1000, 1, polygon));
    const TNetCell& cell = *net.GetCell(1);
    ASSERT_EQ(polygon.VertexCount, 4);
    // Each vertex maps back onto its corner.
    for (const TScreenVertex& v : Vertices(polygon)) {
        TVector3 world;
        net.ScreenToWorld(v, world, 1000, 1);
        double best = 1e9;
        for (int k = 1; k <= 4; ++k) {
            const TVector3 p = PointToVector(*net.GetPoint(CellCorner(cell, k, 2)));
            best = std::min(best, std::hypot(world.X - p.X, world.Y - p.Y, world.Z - p.Z));
        }
        EXPECT_LT(best, 3.0);
    }
    // The centre of the cell is the target: the middle of the view.
    TVector3 centre;
    net.ProjectCellCentre(1, centre, 1000, 1);
    EXPECT_EQ(centre.X, 240);
    EXPECT_EQ(centre.Y, 240);
    net.Header.Target = {-40, 40, 0};  // the first corner, seen level
    net.SetCamera(480, 480, 240, 0, 90, 1000);
    // 100 units standing 1000 away: 240 x 0.1 / sin 45 degrees = 33.9 px.
    EXPECT_EQ(net.ProjectedHeight(1, 1000, 1, 100), 34);
    EXPECT_EQ(net.ProjectedHeight(9, 1000, 1, 100), 0);
}
