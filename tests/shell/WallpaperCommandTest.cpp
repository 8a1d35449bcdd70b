// The wallpaper commands' failures and Cancel: nothing is recorded and the old
// wallpaper file stays as it was. (Setting and removing are run through the
// host in HostProgramTest.)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// Drives RunWallpaperCommand through failing pictures and a cancelled decoding, then checks the
// disk and the messages caught by the scripted UI. The fixture points both XDG folders into a
// temporary folder of its own before the test body runs, so the checks never touch the user's
// wallpaper or settings. The first test puts an old wallpaper in place to see that it survives;
// the second starts without one and expects none to appear.
const fs::path kImaging = fs::path(SUITE_SOURCE_DIR) / "tests/fixtures/imaging";

class WallpaperCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        home_ = fs::temp_directory_path() / ("oblimar32-wallpaper-" + std::to_string(::getpid()));
        // Only the data folder is made. The config folder stays missing, so a settings file found
        // there later must come from the command.
        fs::create_directories(home_ / "data");
        ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(home_);
    }
    fs::path home_;
    ScriptedUiServices ui_;
    // Declared after ui_, because members are built in order and this one takes a reference to it.
    ScopedUi scoped_{ui_};
};

TEST_F(WallpaperCommand, FailuresRecordNothingAndKeepTheOldWallpaper) {
    { std::ofstream(WallpaperFile()) << "old wallpaper"; }
    struct Row {
        fs::path picture;
        const char* message;
    };
    // The last row's file holds plain text that is no image, so getting its own message shows that
    // the wallpaper file is recognised before a reading error is reported.
    const Row rows[] = {
        {kImaging / "bad-bmp-signature.bmp", "Could not read image."},
        {kImaging / "bad-bmp-truncated.bmp", "Could not read image."},
        {WallpaperFile(), "The picture is the wallpaper file itself."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.picture);
        ui_.Clear();
        const std::string path = row.picture.string();
        EXPECT_FALSE(RunWallpaperCommand(nullptr, &path, true));
        EXPECT_EQ(ui_.Messages(), std::vector<std::string>{row.message});
        // back() on an empty list is undefined, so the test stops here if nothing was shown.
        ASSERT_FALSE(ui_.AllShown().empty());
        EXPECT_EQ(ui_.AllShown().back().caption, "Oblimar32");
        EXPECT_FALSE(fs::exists(home_ / "config/Control Panel.ini"));
        const std::vector<std::uint8_t> kept = ReadWholeFile(WallpaperFile().string());
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old wallpaper");
        EXPECT_EQ(ObjectCount(), 0);
    }
}

TEST_F(WallpaperCommand, CancelDuringDecodingEndsSilentlyAndLeavesTheWallpaperAlone) {
    // Cancel is clicked the first time the progress window lets events run,
    // which it does after the first step of decoding.
    int clickedAt = -1;
    // The queued call waits until events are handled. Making the picture below handles none, so it
    // is still waiting when the command starts.
    QMetaObject::invokeMethod(
        qApp,
        [&clickedAt] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "ProgressDialog" && w->isVisible()) {
                    clickedAt = w->findChild<QProgressBar*>("ProgressBar")->value();
                    QTest::mouseClick(w->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
                }
        },
        Qt::QueuedConnection);
    // A picture large enough to take many steps.
    const std::string path = (home_ / "large.jpg").string();
    ASSERT_EQ(std::system(("convert-im6.q16 -size 2400x1800 gradient:red-blue '" + path + "'").c_str()), 0);
    EXPECT_FALSE(RunWallpaperCommand(nullptr, &path, false));
    ASSERT_GE(clickedAt, 0) << "the progress window never let Cancel be clicked";
    EXPECT_LT(clickedAt, 10000) << "Cancel came after the decoding";
    EXPECT_TRUE(ui_.AllShown().empty());
    EXPECT_FALSE(fs::exists(WallpaperFile()));
    EXPECT_FALSE(fs::exists(home_ / "config/Control Panel.ini"));
}

}  // namespace
}  // namespace suite
