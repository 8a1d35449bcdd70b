// The actor canvas: silhouettes against POV-Ray tracing the same actor file,
// compositing by mask, haze, the view cache, and set-up failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/ActorRaster.h"
#include "terrain/animator/GLActors.h"
#include "terrain/animator/MSBitmap.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

std::string FixturePath(const std::string& name) {
    return std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/actors/" + name;
}

// A binary PPM (P6, maxval 255) as lit / unlit pixels; empty when unreadable.
std::vector<bool> ReadPpmSilhouette(const std::string& file, int& width, int& height) {
    // The three numbers after the magic are width, height and maxval, in that order. Comment lines
    // may stand before each of them.
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int fields[3] = {0, 0, 0};
    in >> magic;
    for (int& field : fields) {
        in >> std::ws;
        while (in.peek() == '#') {  // comment lines
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> field;
    }
    // Takes exactly the one whitespace byte that ends the header. Skipping with std::ws here would
    // also eat leading pixel bytes that happen to equal a space or newline, and shift the whole
    // picture.
    in.get();
    width = fields[0];
    height = fields[1];
    const int maxval = fields[2];
    // Checked before the buffer is sized, so a zero or negative size never reaches the allocation.
    // Width and height are already set by then, even when the result is empty.
    if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file with fewer than width x height x 3 pixel bytes fails the read and counts as
    // unreadable.
    if (!in) return {};
    std::vector<bool> lit(static_cast<std::size_t>(width) * height);
    // One non-zero channel is enough: (0, 0, 1) is lit, and only pure black is background.
    for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = bytes[3 * i] + bytes[3 * i + 1] + bytes[3 * i + 2] > 0;
    return lit;
}

// Row by row from the top, the same order as ReadPpmSilhouette, so that one index means the same
// pixel in both. As there, only colour 0 is unlit.
std::vector<bool> Silhouette(const Image24& image) {
    std::vector<bool> lit(static_cast<std::size_t>(image.Width()) * image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) lit[static_cast<std::size_t>(y) * image.Width() + x] = image.PixelAt(x, y) != 0;
    return lit;
}

// Edges are inclusive. The start values are inside out, so the first lit pixel sets all four, and
// an image without lit pixels keeps right below left.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box LitBox(const Image24& image) {
    Box b;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.PixelAt(x, y) != 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// One set of DrawActor arguments. The defaults have no haze and no forced redraw; tests change
// just the fields they are about. view1 to view3 are the numbers the view cache compares.
struct Drawing {
    TVector3 eye{200, 80, 150};
    TVector3 place{0, 0, 0};
    double view1 = 1000, view2 = 1000, view3 = 30;
    double scale = 100;
    bool redraw = false;
    double haze = 0, mistLevel = 5000;
    TColor mist = 0;
};

// Both 45s are the same for every drawing, so two pictures can differ only through the actor, the
// target and what Drawing holds.
void Draw(TActorCanvas& canvas, TActor& actor, Canvas& target, const TRect& dest, const Drawing& d) {
    canvas.DrawActor(actor, d.eye, d.place, d.view1, d.view2, d.view3, 45, 45, target, dest, d.scale, d.redraw,
                     d.haze, d.mistLevel, d.mist);
}

}  // namespace

// The tree, the box house and its roof of triangles, drawn by the canvas and
// traced by POV-Ray from the same file for three directions: the
// silhouettes overlap with an intersection over union of at least 0.9.
TEST(GLActors, SilhouettesMatchPovRay) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const std::string povray = RequireTool({"povray"});
    const std::string python = RequireTool({"python3"});
    // Both programs are needed; without either one the test fails here rather than passing with
    // nothing compared.
    ASSERT_FALSE(povray.empty() || python.empty());
    const auto dir = TestFolder("actors-povray");
    const std::string actorFile = FixturePath("tree_house.inc");
    const std::string script = std::string(SUITE_SOURCE_DIR) + "/tests/animator/scripts/actors_pov_scene.py";

    TActor actor;
    ASSERT_TRUE(actor.LoadFromFile(actorFile));
    TActorCanvas canvas;
    ASSERT_TRUE(canvas.InitGL(24));
    const double scale = 100;
    // Scale over twice the actor's height: an actor 4 units high at scale 100 gives 12.5. The
    // scene script receives this so that the traced actor has the size of the drawn one.
    const double factor = scale / (2 * (actor.MaxCorner.Y - actor.MinCorner.Y));

    const TVector3 place{10, -5, 20};
    // Seen from Place, the first two eyes lie on opposite sides and above, at offsets (200, 80,
    // 150) and (-180, 145, -200). The third, at (5, 25, 260), looks almost straight along Z.
    const TVector3 eyes[] = {{210, 75, 170}, {-170, 140, -180}, {15, 20, 280}};
    int view = 0;
    for (const TVector3& eye : eyes) {
        Image24 target(TActorCanvas::kSize, TActorCanvas::kSize, 0);
        Canvas targetCanvas(target);
        Drawing d;
        d.eye = eye;
        d.place = place;
        d.scale = scale;
        // The three view numbers stay at their defaults while the eye moves, so without a forced
        // redraw the cache could hand back the picture of the previous eye.
        d.redraw = true;
        Draw(canvas, actor, targetCanvas, TRect{0, 0, TActorCanvas::kSize, TActorCanvas::kSize}, d);

        char args[512];
        // Thirteen numbers in the order the script is given them: eye, place, lowest corner,
        // centre, factor. The leading space separates them from the output name before them.
        std::snprintf(args, sizeof args, " %.6f,%.6f,%.6f %.6f,%.6f,%.6f %.9f,%.9f,%.9f %.9f,%.9f,%.9f %.12f", eye.X,
                      eye.Y, eye.Z, place.X, place.Y, place.Z, actor.MinCorner.X, actor.MinCorner.Y,
                      actor.MinCorner.Z, actor.Centre.X, actor.Centre.Y, actor.Centre.Z, factor);
        // The counter moves on here, so the files are view0 to view2 while the messages below
        // speak of views 1 to 3.
        const std::string base = (dir / ("view" + std::to_string(view++))).string();
        int code = 0;
        std::string out = RunCommand(python + " " + script + " " + actorFile + " " + base + ".pov" + args + " 2>&1", code);
        ASSERT_EQ(code, 0) << out;
        // The size must equal kSize, as pixels are compared by index. -A turns anti-aliasing off:
        // blended edge pixels would be non-black, count as lit and widen the traced silhouette.
        out = RunCommand("cd " + dir.string() + " && " + povray + " +I" + base + ".pov +O" + base +
                             ".ppm +FP +W250 +H250 -A -D -V File_Gamma=1.0 2>&1",
                         code);
        ASSERT_EQ(code, 0) << out;
        int w = 0, h = 0;
        const std::vector<bool> traced = ReadPpmSilhouette(base + ".ppm", w, h);
        ASSERT_EQ(w, TActorCanvas::kSize);
        ASSERT_EQ(h, TActorCanvas::kSize);
        const std::vector<bool> drawn = Silhouette(target);
        long both = 0, either = 0, ours = 0;
        // Intersection and union are counted over all pixels. With 9000 lit in both and 9800 lit
        // in at least one, the ratio is 0.918 and passes.
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            both += drawn[i] && traced[i];
            either += drawn[i] || traced[i];
            ours += drawn[i];
        }
        // An almost empty drawing must not get as far as the ratio. It also keeps the union above
        // zero for the division below.
        ASSERT_GT(ours, 2000) << "view " << view;
        const double iou = static_cast<double>(both) / static_cast<double>(either);
        std::printf("view %d: intersection over union %.4f\n", view, iou);
        EXPECT_GE(iou, 0.9) << "view " << view << " from " << eye.X << "," << eye.Y << "," << eye.Z;
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// The central part of the rendering goes into Dest: the actor's pixels
// replace the view's, everything else in and around Dest stays.
TEST(GLActors, CompositesTheCentreOfTheRenderingThroughItsMask) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor actor;
    ASSERT_TRUE(actor.LoadFromFile(FixturePath("ball_post.inc")));
    TActorCanvas canvas;
    ASSERT_TRUE(canvas.InitGL(32));
    const TColor ground = RGB(30, 140, 200);
    Image24 view(300, 200, ground);
    Canvas target(view);
    // Smaller than the view on all sides, so there are pixels around it that must keep the ground
    // colour. Its shape is not square, which would show up a mix-up of width and height.
    const TRect dest{40, 30, 140, 190};  // 100 x 160
    Drawing d;
    d.eye = {0, 30, 130};
    Draw(canvas, actor, target, dest, d);

    const Image24& r = canvas.Rendering();
    const Image24& m = canvas.MaskImage();
    // Offsets of the centred part: 75 across and 45 down. The pixel of Dest at (40, 30) therefore
    // shows (75, 45) of the rendering, and the last one at (139, 189) shows (174, 204).
    const int sx = (250 - 100) / 2, sy = (250 - 160) / 2;
    long actorPixels = 0;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) {
            const TColor got = view.PixelAt(x, y);
            // Right and Bottom are exclusive: column 140 and row 190 already belong to the
            // surroundings.
            if (x < dest.Left || x >= dest.Right || y < dest.Top || y >= dest.Bottom) {
                ASSERT_EQ(got, ground) << x << "," << y;
                continue;
            }
            const TColor drawn = r.PixelAt(x - dest.Left + sx, y - dest.Top + sy);
            // The mask is white where the rendering is black and black where the actor is, which
            // lets the view show through around the actor.
            ASSERT_EQ(m.PixelAt(x - dest.Left + sx, y - dest.Top + sy), drawn == 0 ? 0xFFFFFFu : 0u);
            ASSERT_EQ(got, drawn == 0 ? ground : drawn) << x << "," << y;
            actorPixels += drawn != 0;
        }
    // The checks above would also hold for a rendering with nothing in it, so some actor pixels
    // are required.
    EXPECT_GT(actorPixels, 500);
    // A post is upright: its silhouette is taller than wide (a ball 2 wide
    // on a post, 4 high together).
    const Box b = LitBox(r);
    // Measured on the whole rendering, not on the part copied to the view. The height must be over
    // 1.3 times the width: a box 50 across must be more than 65 high.
    EXPECT_GT(b.bottom - b.top, 13 * (b.right - b.left) / 10);
}

// Haze moves every actor pixel towards the mist colour; mist level 5000
// leaves the rendering as lit.
TEST(GLActors, HazeTintsOnlyTheActor) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor actor;
    ASSERT_TRUE(actor.LoadFromFile(FixturePath("tree_house.inc")));
    TActorCanvas canvas;
    ASSERT_TRUE(canvas.InitGL(24));
    Image24 view(250, 250, 0);
    Canvas target(view);
    Drawing d;
    // All three drawings share the same view numbers. Forcing each one rules out a reused
    // rendering that still carries the haze of the drawing before.
    d.redraw = true;
    Draw(canvas, actor, target, TRect{0, 0, 250, 250}, d);
    // A copy, not a reference: the drawings below replace the canvas's picture, and this one is
    // the haze-free original they are compared with.
    const Image24 clear = canvas.Rendering();

    const TColor mist = RGB(180, 190, 200);
    struct Case {
        double amount, level;
    };
    // One amount below the level and one equal to it.
    for (const Case c : {Case{300, 1000}, Case{1000, 1000}}) {
        d.haze = c.amount;
        d.mistLevel = c.level;
        d.mist = mist;
        Draw(canvas, actor, target, TRect{0, 0, 250, 250}, d);
        const Image24& hazy = canvas.Rendering();
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 250; ++x) {
                const TColor before = clear.PixelAt(x, y);
                // Black pixels must stay exactly 0, because 0 is what marks a pixel as not
                // belonging to the actor. Tinted background would be copied into the view as a
                // solid square.
                ASSERT_EQ(hazy.PixelAt(x, y), before == 0 ? 0u : BlendColour(before, mist, c.amount, c.level));
            }
    }
}

// Nearby views reuse an actor's last rendering; each actor keeps its own,
// so two actors drawn in turn never show each other's picture.
TEST(GLActors, ViewCacheIsKeptPerActor) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor tree, post;
    ASSERT_TRUE(tree.LoadFromFile(FixturePath("tree_house.inc")));
    ASSERT_TRUE(post.LoadFromFile(FixturePath("ball_post.inc")));
    // Loading alone leaves the cache unset, so the first drawing of each actor has to render.
    EXPECT_EQ(tree.ViewCache[0], kViewCacheUnset);
    TActorCanvas canvas;
    ASSERT_TRUE(canvas.InitGL(24));
    Image24 view(250, 250, 0);
    Canvas target(view);
    const TRect all{0, 0, 250, 250};
    Drawing d;
    Draw(canvas, tree, target, all, d);
    const Image24 treePicture = canvas.Rendering();
    Draw(canvas, post, target, all, d);
    const Image24 postPicture = canvas.Rendering();
    EXPECT_EQ(canvas.RenderCount(), 2);
    // If both actors looked alike, the comparisons below could not tell whose picture was shown.
    EXPECT_FALSE(treePicture == postPicture);

    struct Step {
        double v1, v2, v3;
        bool redraw;
        bool renders;
    };
    // The steps build on each other. The first is 500, 5 and 5 away from 1000, 1000, 30 and reuses
    // the picture without storing its own numbers. That is why 1501 in the second step still
    // counts as 501 away: measured from 1500 it would be 1 and nothing would render.
    const Step steps[] = {
        {1500, 1005, 25, false, false},  // every number within its tolerance
        {1501, 1000, 30, false, true},   // distance 501 away
        {1501, 1000, 30, false, false},
        {1501, 1006, 30, false, true},
        {1501, 1006, 36, false, true},
        {1501, 1006, 36, true, true},  // a forced redraw
    };
    for (const Step& s : steps) {
        const long before = canvas.RenderCount();
        d.view1 = s.v1;
        d.view2 = s.v2;
        d.view3 = s.v3;
        d.redraw = s.redraw;
        Draw(canvas, tree, target, all, d);
        EXPECT_EQ(canvas.RenderCount() - before, s.renders ? 1 : 0) << s.v1 << " " << s.v2 << " " << s.v3;
        EXPECT_EQ(canvas.Rendering(), treePicture);  // the eye did not move
    }
    // The tree has been rendered four more times since the post was drawn. The post's own numbers
    // are still the defaults, so it needs no rendering, and the canvas must show the post again,
    // not the tree.
    d = Drawing{};
    const long before = canvas.RenderCount();
    Draw(canvas, post, target, all, d);
    EXPECT_EQ(canvas.RenderCount(), before);
    EXPECT_EQ(canvas.Rendering(), postPicture);
}

// A small Dest reads back only its part of the rendering; that part is the
// centre of the whole rendering, and a later view of the same numbers with a
// larger Dest gets the whole picture again, as a fresh actor would.
TEST(GLActors, PartReadBackMatchesTheWholeRendering) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    // Two actors from one file have separate caches. Drawing the fresh one whole gives the
    // reference without filling the cache of the one under test.
    TActor actor, fresh;
    ASSERT_TRUE(actor.LoadFromFile(FixturePath("tree_house.inc")));
    ASSERT_TRUE(fresh.LoadFromFile(FixturePath("tree_house.inc")));
    TActorCanvas canvas;
    ASSERT_TRUE(canvas.InitGL(24));
    Drawing d;
    // Haze is on so that the part read back is compared with its tint as well.
    d.haze = 400;
    d.mistLevel = 1000;
    d.mist = RGB(180, 190, 200);
    const TRect all{0, 0, 250, 250};
    Image24 whole(250, 250, 0);
    Canvas wholeCanvas(whole);
    Draw(canvas, fresh, wholeCanvas, all, d);
    const Image24 reference = canvas.Rendering();

    const TColor ground = RGB(30, 140, 200);
    Image24 view(120, 100, ground);
    Canvas target(view);
    const TRect dest{10, 5, 110, 95};  // 100 x 90: the rendering's 75..174, 80..169
    Draw(canvas, actor, target, dest, d);
    // One rendering for each actor; the second did not borrow the first one's picture.
    EXPECT_EQ(canvas.RenderCount(), 2);
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) {
            const bool inside = x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
            // The 75 and 80 are (250 - 100) / 2 and (250 - 90) / 2. Outside Dest the value 0
            // stands for no actor, so the next line expects ground there.
            const TColor drawn = inside ? reference.PixelAt(x - dest.Left + 75, y - dest.Top + 80) : 0;
            ASSERT_EQ(view.PixelAt(x, y), drawn == 0 ? ground : drawn) << x << "," << y;
        }

    Image24 again(250, 250, 0);
    Canvas againCanvas(again);
    // The view numbers match the last drawing, but that one needed only 100 x 90 pixels. The rest
    // must now appear without another rendering.
    Draw(canvas, actor, againCanvas, all, d);
    EXPECT_EQ(canvas.RenderCount(), 2);  // the same view: no new rendering
    EXPECT_EQ(canvas.Rendering(), reference);
    EXPECT_EQ(again, whole);
}

// Every depth tried here makes InitGL show one message box and return false. A canvas in that
// state must still accept DrawActor and do nothing, leaving the target and the render count
// untouched.
TEST(GLActors, DisplayDepthsWithoutOpenGLLeaveActorsUndrawn) {
    for (int depth : {1, 4, 8, 15}) {
        // Fresh services for each depth, so that exactly one message is expected every time round.
        ScriptedUiServices ui;
        ScopedUi scope(ui);
        // The answer has to be queued before InitGL, which shows the box while it runs.
        ui.AnswerMessage(mbOK);
        TActorCanvas canvas;
        EXPECT_FALSE(canvas.InitGL(depth));
        ASSERT_EQ(ui.AllShown().size(), 1u);
        EXPECT_EQ(ui.AllShown()[0].text, "Cannot initialize OpenGL at display colour depth");
        EXPECT_EQ(ui.AllShown()[0].caption, "OpenGL");
        EXPECT_EQ(ui.AllShown()[0].buttons, mbOKCancel);
        TActor actor;
        ASSERT_TRUE(actor.LoadFromFile(FixturePath("ball_post.inc")));
        // A fill other than black, so that painting black over the target would be noticed too.
        Image24 view(50, 50, 0x123456);
        Canvas target(view);
        Draw(canvas, actor, target, TRect{0, 0, 50, 50}, Drawing{});
        EXPECT_EQ(view, Image24(50, 50, 0x123456));
        EXPECT_EQ(canvas.RenderCount(), 0);
    }
}

// Many threads drawing actors at once through the program's one context
// each get what one thread alone draws, byte for byte.
TEST(GLActors, ThreadsDrawingAtOnceDrawWhatOneDraws) {
    // Calls RasterActor directly, without a canvas or its view cache, so every call really draws.
    // The job is only read and is shared by all threads; each thread has its own output buffer.
    TActor actor;
    ASSERT_TRUE(actor.LoadFromFile(FixturePath("tree_house.inc")));
    const Drawing d;
    ActorRasterJob job;
    job.Primitives = actor.Primitives.data();
    job.PrimitiveCount = actor.Primitives.size();
    job.View.Eye = d.eye;
    job.View.Place = d.place;
    job.View.Scale = d.scale;
    job.View.LightAzimuth = 45;
    job.View.LightAltitude = 45;
    job.Area = TRect{20, 10, 230, 240};
    // Four bytes per pixel for the full square, enough for whatever box the drawing reports.
    const std::size_t bytes = std::size_t{kActorRasterSize} * kActorRasterSize * 4;
    std::vector<std::uint8_t> alone(bytes, 0);
    ActorRasterOut aloneOut{.Box = {}, .Rgba = alone.data()};
    ASSERT_TRUE(RasterActor(job, aloneOut));
    ASSERT_GT(aloneOut.Box.Width() * aloneOut.Box.Height(), 0);
    // Only the pixels of the reported box are compared, taken from the start of the buffer. A box
    // filling the area of 210 x 230 would use 193,200 bytes.
    const auto used = static_cast<std::ptrdiff_t>(aloneOut.Box.Width() * aloneOut.Box.Height()) * 4;
    // Guards against a blank result, which all threads could match without drawing the actor.
    EXPECT_TRUE(std::any_of(alone.begin(), alone.begin() + used, [](std::uint8_t b) { return b != 0; }));

    constexpr int kThreads = 16, kDrawings = 6;
    // One counter per thread, so no two threads write the same element and no lock is needed.
    std::vector<int> wrong(kThreads, 0);
    {
        // The jthreads join when this vector goes out of scope at the end of the block, so the
        // counters are final before they are read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Filled with a value other than the zeros the single drawing started from: a byte
                // inside the box that RasterActor failed to write would differ between the two.
                std::vector<std::uint8_t> drawn(bytes, 0x5A);
                for (int i = 0; i < kDrawings; ++i) {
                    ActorRasterOut out{.Box = {}, .Rgba = drawn.data()};
                    // A failed call or another box counts as wrong at once; the bytes are compared
                    // only when the boxes agree.
                    if (!RasterActor(job, out) || !(out.Box == aloneOut.Box) ||
                        !std::equal(drawn.begin(), drawn.begin() + used, alone.begin()))
                        ++wrong[static_cast<std::size_t>(t)];
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}
