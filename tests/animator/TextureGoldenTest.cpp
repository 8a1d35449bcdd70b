// A textured render with every colour step and one actor terrain: the
// internal overlay roughened with a fixed seed, noise, mist, the shading
// transform, a generated sky and tree-and-house actors drawn by Mesa's
// softpipe rasteriser. Two renders in fresh processes give the same bytes,
// and those bytes are the golden picture kept in golden/textured_render.bmp
// (scripts/make_textured_golden.sh writes it again after a deliberate change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ShadeTransform.h"
#include "terrain/core/Camera.h"
#include "tests/animator/LandviewFixture.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

constexpr const char* kOutVariable = "SUITE_TEXTURED_RENDER_OUT";

std::vector<char> FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Hills(int c, int r) {
    return static_cast<int>(std::lround(150 + 80 * std::sin(c * 0.3) * std::cos(r * 0.25) + 3 * r));
}

// Renders the scene into File (a BMP).
void RenderScene(const std::filesystem::path& dir, const std::string& file) {
    TViewNet view;
    view.DisplayDepth = 24;
    MakeMap(view, 33, 33, Hills);
    view.Header.VerticalScale = 3.0;
    for (std::int32_t i = 1; i <= view.GetCellCount(); ++i) {
        TNetCell* cell = view.GetCell(i);
        cell->Terrain = static_cast<std::int16_t>(i % 97 == 0 ? 5 : 1 + (i / 40) % 4);
    }

    // The internal overlay, roughened with a fixed seed.
    ASSERT_TRUE(UseTexturedLook(view, 20240611, (dir / "overlay.bmp").string()));
    TMapHeader& h = view.Header;
    h.BackgroundColour = RGB(200, 210, 225);
    h.Background = kBackgroundGenerated;
    h.GridStyle = 2;
    ASSERT_TRUE(GiveTreeActor(view, 5));

    view.SetImageSize({240, 180});
    TPoint size;
    view.GetMapSize(size);
    h.Target = {0, 0, 0};
    h.Camera = {size.X * 0.55, -size.X * 0.7, size.X * 0.45};
    double az = 0, el = 0, dist = 0;
    CameraAngles(h.Camera, h.Target, az, el, dist);
    ASSERT_TRUE(view.RenderView(0, 0, false, kModeSingle, az, el, dist));
    view.SaveAsBitmap(file);
}

}  // namespace

// Run by the test below in a fresh process: renders into the file the
// environment names.
TEST(TextureGolden, RenderChild) {
    const char* out = std::getenv(kOutVariable);
    if (!out) GTEST_SKIP() << "run by TextureGolden.ReproducibleByteForByte";
    SettingsSandbox sandbox("textured-golden-child");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    RenderScene(std::filesystem::path(out).parent_path(), out);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(TextureGolden, ReproducibleByteForByte) {
    const auto dir = TestFolder("textured-golden");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> renders;
    for (int run = 0; run < 2; ++run) {
        const std::string file = (dir / ("render" + std::to_string(run) + ".bmp")).string();
        int code = 0;
        const std::string out = RunCommand("env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE "
                                           "GALLIUM_DRIVER=softpipe " + std::string(kOutVariable) + "=" + file + " " +
                                               self + " --gtest_filter=TextureGolden.RenderChild 2>&1",
                                           code);
        ASSERT_EQ(code, 0) << out;
        renders.push_back(file);
    }
    const std::vector<char> first = FileBytes(renders[0]);
    ASSERT_GT(first.size(), 54u);
    EXPECT_EQ(first, FileBytes(renders[1]));
    const std::string golden = std::string(SUITE_SOURCE_DIR) + "/tests/animator/golden/textured_render.bmp";
    if (std::getenv("SUITE_WRITE_GOLDEN")) {
        // Written, not checked: the run says so rather than passing.
        std::filesystem::copy_file(renders[0], golden, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << golden << "; nothing was compared with it";
    }
    EXPECT_EQ(first, FileBytes(golden)) << "the textured render differs from " << golden;
}
