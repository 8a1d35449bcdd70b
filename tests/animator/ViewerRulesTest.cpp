// The main window's rules that need no window: print bitmap sizes, the
// bitmap-only picture filter, picture extensions and program-relative names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/base/Locations.h"
#include "platform/raster/DisplayFacts.h"

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ViewerRules.h"

using namespace suite;

TEST(ViewerRules, PrintBitmapSizeText) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    struct Case { const char* text; int width, height; };
    // Each number ends at the first character that is not a digit, so "768.5" gives 768 and "48O",
    // which ends in the letter O, gives 48. Nothing before the "x" gives a width of 0.
    const Case cases[] = {
        {"800 x 600.", 800, 600},     {"800 x 600", 800, 600},   {"5120 x 3840.", 5120, 3840},
        {"  1024x768.5", 1024, 768},  {"640 x 48O.", 640, 48},   {"x 200.", 0, 200},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that both outputs are written, even where the result is 0.
        int w = -1, h = -1;
        ParsePrintBitmapSize(c.text, w, h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
    // A missing width before the "x" passes silently, unlike the missing "x" tried next.
    EXPECT_TRUE(ui.Messages().empty());
    // Without an "x" the whole text is the width and the height is missing.
    int w = -1, h = -1;
    ParsePrintBitmapSize("1600", w, h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ui.LastMessage(), "E0005 Error parsing string");
}

TEST(ViewerRules, PicturesThatOnlyABitmapHolds) {
    // A default header needs no bitmap, so each true in the table comes from the one field its row
    // sets.
    EXPECT_FALSE(PictureNeedsBitmap(TMapHeader{}));
    struct Case { const char* what; void (*set)(TMapHeader&); bool bitmap; };
    const Case cases[] = {
        {"internal overlay", [](TMapHeader& h) { h.UseInternalOverlay = 1; }, true},
        {"overlay objects", [](TMapHeader& h) { h.PlotOverlay = 1; }, true},
        {"bitmap scheme", [](TMapHeader& h) { h.ColourScheme = kSchemeBmpOverlay; }, true},
        {"anti-aliasing", [](TMapHeader& h) { h.AntiAlias = 1; }, true},
        {"all actors", [](TMapHeader& h) { h.DrawAllActors = 1; }, true},
        {"generated sky", [](TMapHeader& h) { h.Background = kBackgroundGenerated; }, true},
        {"sky picture", [](TMapHeader& h) { h.Background = kBackgroundSky; }, true},
        {"sky and ground", [](TMapHeader& h) { h.Background = kBackgroundSkyAndGround; }, true},
        {"solid colour", [](TMapHeader& h) { h.Background = kBackgroundSolid; }, false},
        {"contours", [](TMapHeader& h) { h.ColourScheme = kSchemeContourStepped; }, false},
    };
    for (const Case& c : cases) {
        // A fresh header for each row keeps one row's setting out of the next.
        TMapHeader h;
        c.set(h);
        EXPECT_EQ(PictureNeedsBitmap(h), c.bitmap) << c.what;
    }
}

TEST(ViewerRules, PictureExtensionFollowsTheFormat) {
    struct Case { const char* name; bool metafile; const char* result; };
    // The old extension is matched without regard to case. "/p/wmf" stays as it is, since without
    // a dot its last letters are no extension.
    const Case cases[] = {
        {"/p/a.wmf", false, "/p/a.bmp"}, {"/p/a.WMF", false, "/p/a.bmp"}, {"/p/a.bmp", true, "/p/a.wmf"},
        {"/p/a.bmp", false, "/p/a.bmp"}, {"/p/a.wmf", true, "/p/a.wmf"},  {"/p/a.png", false, "/p/a.png"},
        {"/p/wmf", false, "/p/wmf"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithPictureExtension(c.name, c.metafile), c.result) << c.name;
}

// Folders are compared without regard to case; the name keeps its own.
TEST(ViewerRules, ProgramRelativeNames) {
    struct Case { const char* name; const char* shown; };
    // A name is shortened when the file lies directly in the program folder. "sub/a.bmp" lies
    // deeper, and "bin2" merely begins with the same letters, so a plain prefix test would wrongly
    // match it. The "./" must drop out before the folders are compared.
    const Case cases[] = {
        {"/opt/Kestrune/bin/sky.bmp", "sky.bmp"},
        {"/opt/kestrune/BIN/Sky.BMP", "Sky.BMP"},
        {"/opt/Kestrune/bin/./Pano.bmp", "Pano.bmp"},
        {"/opt/Kestrune/bin/sub/a.bmp", "/opt/Kestrune/bin/sub/a.bmp"},
        {"/opt/Kestrune/bin2/a.bmp", "/opt/Kestrune/bin2/a.bmp"},
        {"/elsewhere/Pano.BMP", "/elsewhere/Pano.BMP"},
        {"print.bmp", "print.bmp"},
    };
    // The folder must match with and without a trailing slash.
    for (const char* program : {"/opt/Kestrune/bin", "/opt/Kestrune/bin/"}) {
        for (const Case& c : cases) EXPECT_EQ(ProgramRelativeName(c.name, program), c.shown) << c.name;
    }
    const std::filesystem::path real = ProgramDirectory();
    ASSERT_FALSE(real.empty());
    // Without a second argument the name is measured against the folder that ProgramDirectory
    // gives.
    EXPECT_EQ(ProgramRelativeName((real / "Print.BMP").string()), "Print.BMP");
}

TEST(ViewerRules, FileReadableTempDirAndDepth) {
    const std::filesystem::path folder = std::filesystem::path(GetTempDir()) / "readable";
    ASSERT_EQ(GetTempDir().back(), '/');
    // Path equality goes element by element and a trailing slash counts as an empty last element,
    // so the expected path needs the empty part appended.
    EXPECT_EQ(std::filesystem::path(GetTempDir()), PrivateTempDir() / "");
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "a.bmp").string();
    // Opening for writing and closing at once leaves an empty file, which still counts as
    // readable.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(FileReadable(file));
    EXPECT_FALSE(FileReadable(""));
    EXPECT_FALSE(FileReadable((folder / "missing.bmp").string()));
    // An existing folder must be refused too, although fopen on Linux can open one for reading.
    EXPECT_FALSE(FileReadable(folder.string()));
    DisplayFacts eight;
    eight.BitsPerPixel = 8;
    DisplayFactsOverride display(eight);
    EXPECT_EQ(ScreenColourDepth(), 8);
}
