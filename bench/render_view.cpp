// The renderer's picture time against OpenGL (Mesa, off-screen) drawing the
// same meshes: maps of 51 x 51, 201 x 201 and 413 x 411 points at 640 x 480
// and 5120 x 3840. The renderer draws every cell as a flat polygon in
// painter's order; OpenGL draws two flat triangles per cell with a depth
// test, through the same camera matrix. After the runs a table gives the
// time of both and their ratio.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/OffscreenGL.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/Camera.h"
#include "terrain/core/NewMap.h"

using namespace suite;

namespace {

struct MapSize { int columns, rows; };
// The benchmarks take indices into these two tables as arguments, not sizes: a run name with
// "/1/0" means the 201 x 201 map at 640 x 480.
constexpr std::array<MapSize, 3> kMaps = {{{51, 51}, {201, 201}, {413, 411}}};
struct ViewSize { int width, height; };
constexpr std::array<ViewSize, 2> kViews = {{{640, 480}, {5120, 3840}}};

// Both objects are created on the first call and live until exit. ui must stay declared before
// scope: statics are destroyed in reverse order, so scope goes while ui still exists.
ScriptedUiServices& QuietUi() {
    static ScriptedUiServices ui;
    static ScopedUi scope(ui);
    return ui;
}

// One renderer per map, built once: a rolling separable terrain seen from
// the south-east at a moderate height.
TViewNet& View(int mapIndex) {
    // The map owns the renderers through pointers, so a returned reference stays valid when
    // another map's renderer is added later.
    static std::map<int, std::unique_ptr<TViewNet>> views;
    auto& slot = views[mapIndex];
    if (!slot) {
        QuietUi();
        slot = std::make_unique<TViewNet>();
        const MapSize m = kMaps[static_cast<std::size_t>(mapIndex)];
        CreateNewMap(*slot, 1, m.columns, m.rows, 100.0);
        for (int r = 0; r < m.rows; ++r) {
            for (int c = 0; c < m.columns; ++c) {
                // The terms swing by 120 and 40 around 200, so heights stay within 200 - 160 = 40
                // and 200 + 160 = 360, the MinHeight and MaxHeight set below. A change of
                // amplitude needs those two changed as well.
                const double f = 120 * std::sin(c * 6.0 / m.columns) + 40 * std::cos(r * 9.0 / m.rows);
                slot->GetPoint(r * m.columns + c + 1)->Z = static_cast<std::int16_t>(200 + f);
            }
        }
        slot->Header.MinHeight = 40;
        slot->Header.MaxHeight = 360;
        slot->Header.VerticalScale = 2.0;
        slot->CalcCellShapes();
        TPoint size;
        slot->GetMapSize(size);
        const double a = 30 * 3.14159265358979 / 180;
        slot->Header.Target = {0, 0, 0};
        // The camera stands 0.9 of size.X away horizontally and 0.6 up, which is about 1.08 of
        // size.X from the target and 34 degrees above it.
        slot->Header.Camera = {size.X * 0.9 * std::cos(a), size.X * 0.9 * std::sin(a), size.X * 0.6};
    }
    return *slot;
}

void Angles(const TViewNet& view, double& az, double& el, double& dist) {
    CameraAngles(view.Header.Camera, view.Header.Target, az, el, dist);
}

// Filled by the reporter while the benchmarks run and read by main afterwards; the keys are the
// library's run names, not the labels Key makes.
std::map<std::string, double>& Seconds() {
    static std::map<std::string, double> s;
    return s;
}

// Makes the row label of the final table: Key(1, 0) gives "201x201 @ 640x480".
std::string Key(int mapIndex, int viewIndex) {
    const MapSize m = kMaps[static_cast<std::size_t>(mapIndex)];
    const ViewSize v = kViews[static_cast<std::size_t>(viewIndex)];
    return std::to_string(m.columns) + "x" + std::to_string(m.rows) + " @ " + std::to_string(v.width) + "x" +
           std::to_string(v.height);
}

// A run's map and picture size (its two arguments): the map's renderer set
// to that size, and the camera's angles and distance.
struct Scene {
    TViewNet& view;
    ViewSize size;
    double az, el, dist;
};

Scene SceneOf(const benchmark::State& state) {
    TViewNet& view = View(static_cast<int>(state.range(0)));
    const ViewSize v = kViews[static_cast<std::size_t>(state.range(1))];
    // Runs of the same map share one renderer, so each run has to set its own picture size again.
    view.SetImageSize({v.width, v.height});
    Scene scene{view, v, 0, 0, 0};
    Angles(view, scene.az, scene.el, scene.dist);
    return scene;
}

// The time per cell and the cell count, as the run's counters.
void CountCells(benchmark::State& state, TViewNet& view) {
    const double cells = static_cast<double>(view.GetCellCount());
    // The rate flag multiplies by the iterations and divides by the time, and the invert flag
    // turns that over, leaving time per cell in nanoseconds. With 2500 cells and 1 ms a picture:
    // 1e-3 / (2500 * 1e-9) = 400.
    state.counters["ns_per_cell"] =
        benchmark::Counter(cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cells"] = cells;
}

void BM_RenderView(benchmark::State& state) {
    const Scene s = SceneOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.view.RenderView(0, 0, false, kModeSingle, s.az, s.el, s.dist));
    }
    CountCells(state, s.view);
}

// The renderer's projection as one 4 x 4 matrix (column-major for OpenGL):
// x and y scaled as the screen scales them, w the distance along the view,
// depth between 1 and 1e6.
std::array<double, 16> CameraMatrix(TViewNet& view, double dist) {
    const TMatrix3& r = view.Rotation();
    const TVector3 t = view.Header.Target;
    const double p = view.Header.Perspective;
    const double sx = view.SinHalfX() * p;
    const double sy = view.SinHalfY() * p;
    const double n = 1, f = 1e6;
    // These map the view distance w to clip depth a * w + b. At w = n this gives -1, and at w = f
    // it gives f, so after the division by w the depth runs from -1 to 1.
    const double a = (f + n) / (f - n), b = -2 * f * n / (f - n);
    std::array<std::array<double, 4>, 4> rows{};
    auto rowOf = [&](int i, double scale) {
        std::array<double, 4> row{r[static_cast<std::size_t>(i)][0] * scale, r[static_cast<std::size_t>(i)][1] * scale,
                                  r[static_cast<std::size_t>(i)][2] * scale, 0};
        // The constant term subtracts the target before rotating. It uses the row already scaled,
        // so it carries the same scale as the other three terms.
        row[3] = -(row[0] * t.X + row[1] * t.Y + row[2] * t.Z);
        return row;
    };
    rows[0] = rowOf(0, 1 / sx);
    rows[1] = rowOf(1, 1 / sy);
    // w is dist minus the offset from the target along the third rotation axis: the target itself
    // gets w = dist, and points nearer the camera get less.
    rows[3] = rowOf(2, -1);
    rows[3][3] += dist;
    // Depth is built from the finished w row, so dist must already be added; b then goes into the
    // constant term alone.
    for (int k = 0; k < 4; ++k) rows[2][static_cast<std::size_t>(k)] = a * rows[3][static_cast<std::size_t>(k)];
    rows[2][3] += b;
    std::array<double, 16> m{};
    // Transposes the rows into column-major order: the element at row rr, column c lands at c * 4
    // + rr.
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) m[static_cast<std::size_t>(c * 4 + rr)] = rows[static_cast<std::size_t>(rr)][static_cast<std::size_t>(c)];
    return m;
}

void BM_OpenGL(benchmark::State& state) {
    const Scene s = SceneOf(state);
    TViewNet& view = s.view;
    const ViewSize v = s.size;
    const double dist = s.dist;
    // No RenderView call comes before this in the run, so the camera is set here for CameraMatrix,
    // which reads the rotation and half-angle sines from the view.
    view.SetCamera(v.width, v.height, 1, s.az, s.el, dist);
    // Brings stored heights to the scale of x and y when the vertices are sent; the lower bound of
    // 1 avoids a division by zero.
    const double zscale = view.Header.VerticalScale / std::max<int>(view.Header.ExtentUnits, 1);
    OffscreenGL& gl = OffscreenGL::Instance();
    // OpenGL calls act on the current context, so this has to precede the first of them.
    gl.MakeCurrent(v.width, v.height);
    glViewport(0, 0, v.width, v.height);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    glMatrixMode(GL_PROJECTION);
    const std::array<double, 16> m = CameraMatrix(view, dist);
    glLoadMatrixd(m.data());
    // The projection matrix already holds the whole camera, so the model-view matrix must stay the
    // identity.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const int columns = view.Header.Columns;
    const int rows = view.Header.Rows;
    for (auto _ : state) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                // Cells and points are both numbered from 1 by rows, but a row has one cell fewer
                // than points. With 51 columns, the first cell of the second row is 51 while its
                // first corner is point 52.
                const std::int32_t index = r * (columns - 1) + c + 1;
                const TColor colour = CellIndexColour(index);
                glColor3ub(static_cast<GLubyte>(GetRValue(colour)), static_cast<GLubyte>(GetGValue(colour)),
                           static_cast<GLubyte>(GetBValue(colour)));
                const int nw = r * columns + c + 1;
                // The corners go round the cell, so the two triangles below share the diagonal
                // from p[0] to p[2] and cover it without overlap in the grid.
                const TNetPoint* p[4] = {view.GetPoint(nw), view.GetPoint(nw + 1), view.GetPoint(nw + columns + 1),
                                         view.GetPoint(nw + columns)};
                auto vertex = [&](const TNetPoint* q) { glVertex3d(q->X, q->Y, q->Z * zscale); };
                vertex(p[0]); vertex(p[1]); vertex(p[2]);
                vertex(p[0]); vertex(p[2]); vertex(p[3]);
            }
        }
        glEnd();
        // Waits until the drawing is complete; otherwise an iteration could time only the queueing
        // of commands.
        glFinish();
    }
    CountCells(state, view);
}

// Registers each map with each view size, six runs per benchmark. UseRealTime also appends
// "/real_time" to the run names, which main relies on to find the results.
void Arguments(benchmark::internal::Benchmark* b) {
    for (int m = 0; m < static_cast<int>(kMaps.size()); ++m)
        for (int v = 0; v < static_cast<int>(kViews.size()); ++v) b->Args({m, v});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_RenderView)->Apply(Arguments);
BENCHMARK(BM_OpenGL)->Apply(Arguments);

// Keeps the console output and remembers each run's time per picture.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Averages over repetitions and runs without iterations carry no time of a single run
            // and are left out. The accumulated time covers the whole run, hence the division.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            Seconds()[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-24s %14s %14s %10s\n", "map @ view", "renderer ms", "OpenGL ms", "ratio");
    for (int m = 0; m < static_cast<int>(kMaps.size()); ++m) {
        for (int v = 0; v < static_cast<int>(kViews.size()); ++v) {
            // Must match the library's run names exactly, as in "BM_RenderView/1/0/real_time"; a
            // change in Arguments that alters the names would empty the table.
            const std::string args = "/" + std::to_string(m) + "/" + std::to_string(v) + "/real_time";
            const auto ours = Seconds().find("BM_RenderView" + args);
            const auto gl = Seconds().find("BM_OpenGL" + args);
            // A command-line filter may have left out either benchmark, and without both times
            // there is no ratio.
            if (ours == Seconds().end() || gl == Seconds().end()) continue;
            // Seconds become milliseconds; a ratio above 1 means the renderer took longer than
            // OpenGL.
            std::printf("%-24s %14.2f %14.2f %10.2f\n", Key(m, v).c_str(), ours->second * 1e3, gl->second * 1e3,
                        ours->second / gl->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
