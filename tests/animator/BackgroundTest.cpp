// View backgrounds: where the sky and the ground go, pictures warped around
// the horizon, and the messages of pictures that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Backgrounds.h"
#include "tests/animator/ToolRun.h"

using namespace suite;
using namespace testtools;

namespace {

// Stops at the first pixel that is not white, so a single coloured pixel is enough to make the row
// count as painted.
bool RowIsWhite(const Image24& image, int y) {
    for (int x = 0; x < image.Width(); ++x)
        if (image.PixelAt(x, y) != 0xFFFFFF) return false;
    return true;
}

// A picture made by ImageMagick.
std::string MakePicture(const std::filesystem::path& dir, const std::string& name, const std::string& recipe) {
    // The recipe is pasted unchanged into the command line, which is why callers put single quotes
    // around colours such as 'rgb(40,80,200)': the brackets would otherwise be read by the shell.
    const std::string convert = RequireTool({"convert-im6.q16", "convert"});
    const std::string file = (dir / name).string();
    int code = 0;
    // The BMP3 prefix makes ImageMagick write the version 3 bitmap header whatever its default is,
    // and 2>&1 brings its error text into the failure message below.
    const std::string out = RunCommand(convert + " " + recipe + " BMP3:" + file + " 2>&1", code);
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(code, 0) << out;
    return file;
}

}  // namespace

TEST(Background, LayoutRowsOfSkyAndGround) {
    struct Case {
        int height, horizonPos;
        int h2, horizon, groundTop;
    };
    // H2 is twice the truncated 5/9 of the height, the horizon is that percentage of H2, and the
    // ground starts five rows higher. For height 600 at 40: Trunc(333.3) = 333, H2 666, 266.4 cut
    // to 266, ground from 261. The cut goes towards zero, so -106.4 gives -106.
    const Case cases[] = {
        {480, 50, 532, 266, 261},  // 2 x Trunc(480 x 5/9) = 532
        {480, 0, 532, 0, -5},
        {480, 100, 532, 532, 527},
        {600, 40, 666, 266, 261},
        {1, 50, 0, 0, -5},
        {480, -20, 532, -106, -111},  // a negative percentage puts the horizon above the view
    };
    for (const Case& c : cases) {
        const PicturedBackgroundLayout l = PicturedLayout(640, c.height, c.horizonPos);
        EXPECT_EQ(l.H2, c.h2) << c.height << " " << c.horizonPos;
        EXPECT_EQ(l.Horizon, c.horizon) << c.height << " " << c.horizonPos;
        EXPECT_EQ(l.Sky, (TRect{0, 0, 640, c.horizon}));
        EXPECT_EQ(l.Ground, (TRect{0, c.groundTop, 640, c.h2}));
    }
    // An odd height loses its last row: 481 / 2 is cut to 240, and the ground ends at 2 x 240 =
    // 480.
    const GeneratedBackgroundLayout g = GeneratedLayout(640, 481);
    EXPECT_EQ(g.Sky, (TRect{0, 0, 640, 240}));
    EXPECT_EQ(g.Ground, (TRect{0, 240, 640, 480}));
}

TEST(Background, GeneratedSkyAndGroundCoverTheView) {
    Image24 view(64, 48);
    NullProgress progress;
    ASSERT_TRUE(PaintGeneratedBackground(view, &progress));
    for (int y = 0; y < 48; ++y) EXPECT_FALSE(RowIsWhite(view, y)) << y;
    // The captions are read after the painter has returned, so they hold the last texts set, those
    // of the ground.
    EXPECT_EQ(progress.caption1, "Generating Background");
    EXPECT_EQ(progress.caption2, "Creating Ground");
    EXPECT_NE(view.PixelAt(32, 0), view.PixelAt(32, 47));  // sky above, ground below

    Image24 cancelled(64, 48);
    // With this progress the painter must return false, which is how a caller tells a cancelled
    // background from a finished one.
    NullProgress cancel(0);
    EXPECT_FALSE(PaintGeneratedBackground(cancelled, &cancel));
}

// Background 145: the sky picture down to the horizon, white below it from
// five rows above the horizon; 146 puts the ground picture there.
TEST(Background, SkyPictureAboveWhiteOrGroundBelow) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    const auto dir = TestFolder("background-pictures");
    PicturedBackground b;
    b.SkyFile = MakePicture(dir, "sky.bmp", "-size 90x40 gradient:'rgb(40,80,200)'-'rgb(160,200,250)'");
    b.GroundFile = MakePicture(dir, "ground.bmp", "-size 90x40 xc:'rgb(40,120,30)'");
    b.HorizonPos = 50;

    // The fill is neither white nor a colour of the pictures, so rows that were never painted fail
    // the white check.
    Image24 sky(80, 60, 0x123456);
    PaintPicturedBackground(sky, b, nullptr);
    const PicturedBackgroundLayout l = PicturedLayout(80, 60, 50);  // H2 66, horizon 33
    ASSERT_EQ(l.Horizon, 33);
    for (int y = l.Horizon - 5; y < 60; ++y) EXPECT_TRUE(RowIsWhite(sky, y)) << y;
    for (int y = 0; y < l.Horizon - 5; ++y) EXPECT_FALSE(RowIsWhite(sky, y)) << y;
    EXPECT_TRUE(ui.Messages().empty());

    b.WithGround = true;
    Image24 both(80, 60, 0x123456);
    PaintPicturedBackground(both, b, nullptr);
    // The ground picture has one flat colour, so the expected pixel does not depend on how the
    // picture is warped.
    EXPECT_EQ(both.PixelAt(40, 59), RGB(40, 120, 30));
    EXPECT_EQ(both.PixelAt(40, 0), sky.PixelAt(40, 0));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(Background, PicturesThatCannotBeReadAreReported) {
    const auto dir = TestFolder("background-missing");
    struct Case {
        bool skyExists, groundExists, withGround;
        const char* message;
    };
    const std::string good = MakePicture(dir, "good.bmp", "-size 20x10 xc:'rgb(10,20,30)'");
    const Case cases[] = {
        {false, true, true, "E0002 Error loading bmp file"},
        {false, true, false, "E0002 Error loading bmp file"},
        {true, false, true, "E0003 Error reading terrain"},
    };
    for (const Case& c : cases) {
        ScriptedUiServices ui;
        ScopedUi scope(ui);
        PicturedBackground b;
        b.SkyFile = c.skyExists ? good : (dir / "none.bmp").string();
        b.GroundFile = c.groundExists ? good : (dir / "none.bmp").string();
        b.WithGround = c.withGround;
        Image24 view(40, 30, 0x123456);
        PaintPicturedBackground(view, b, nullptr);
        // ASSERT stops the test here if there is no message, since the next line reads the first
        // one.
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0], c.message);
        if (!c.skyExists) {
            EXPECT_EQ(view, Image24(40, 30, 0x123456));  // nothing drawn, the ground skipped
        }
    }
}
