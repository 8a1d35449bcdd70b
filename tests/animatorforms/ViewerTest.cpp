// The animator's main window: opening a map, the parameter exchange, the
// write-back of the map, the first render with the partial picture shown
// while it runs, view sizes and the command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/Arith.h"
#include "platform/base/Stream.h"
#include "terrain/core/Camera.h"
#include "terrain/core/MapErrors.h"
#include "terrain/core/WinRegistry.h"
#include "tests/animatorforms/ViewerRig.h"

using namespace suite;
using namespace testtools;

namespace {

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The map file as it would be with the given header.
std::string WithHeader(const std::string& fileName, const std::function<void(TMapHeader&)>& change) {
    TNet net;
    TFileStream in(fileName, FileMode::OpenRead);
    EXPECT_TRUE(net.LoadFromStream(in));
    change(net.Header);
    TMemoryStream out;
    net.SaveToStream(out);
    return std::string(reinterpret_cast<const char*>(out.Memory()), out.Bytes().size());
}

const std::vector<const char*> kMapItems = {"ViewParameters", "MakePath",      "LoadScript",       "CopyAsBitmap",
                                            "SavePicture",    "SavePictureAs", "CreatePrintBitmap"};

bool ItemEnabled(const TViewer& viewer, const char* name) {
    const auto* item = viewer.findChild<QAction*>(name);
    EXPECT_NE(item, nullptr) << name;
    return item && item->isEnabled();
}

}  // namespace

// Open, exchange, render, write back: the written file differs from the
// opened one in the fields the exchange changed, the view angles of the
// render and the request for a new internal overlay, and nowhere else.
TEST(Viewer, OpenExchangeAndWriteBack) {
    ViewerRig rig("write-back");
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map);
    rig.Start();
    EXPECT_EQ(rig.shown, std::vector<std::string>{"RegAboutBox"});
    for (const char* item : kMapItems) EXPECT_FALSE(ItemEnabled(*rig.viewer, item)) << item;

    const TVector3 camera{-900, 400, 700};
    bool sawNewlyLoaded = false;
    rig.viewer->ParametersDialog = [&](TMapHeader& params, TViewNet&, bool newlyLoaded) {
        sawNewlyLoaded = newlyLoaded;
        params.Camera = camera;
        params.ColourScheme = kSchemeDesert;
        params.RegenerateOverlay = 0;
        return true;
    };
    rig.viewer->OpenMap(map);
    EXPECT_TRUE(sawNewlyLoaded);
    EXPECT_TRUE(rig.viewer->MapOpen);
    EXPECT_FALSE(rig.viewer->NewlyLoaded);
    for (const char* item : kMapItems) EXPECT_TRUE(ItemEnabled(*rig.viewer, item)) << item;
    EXPECT_FALSE(ItemEnabled(*rig.viewer, "RunScript"));
    EXPECT_EQ(rig.viewer->Renderer()->Header.Camera, camera);
    EXPECT_EQ(rig.viewer->Renderer()->Header.ColourScheme, kSchemeDesert);
    EXPECT_TRUE(rig.ui.Messages().empty()) << rig.ui.LastMessage();

    double azimuth = 0, elevation = 0, distance = 0;
    const TVector3 target = rig.viewer->ParamCopy.Target;
    CameraAngles(camera, target, azimuth, elevation, distance);
    const std::string expected = WithHeader(map, [&](TMapHeader& h) {
        h.Camera = camera;
        h.ColourScheme = kSchemeDesert;
        h.RegenerateOverlay = 1;
        h.ViewAzimuth = static_cast<std::int16_t>(Round(azimuth));
        h.ViewElevation = static_cast<std::int16_t>(Round(elevation));
    });
    rig.viewer->close();
    EXPECT_EQ(FileBytes(map), expected);
}

// Cancelling the exchange of a first map: the map stays open, nothing is
// drawn, the menus stay off, and the map is still written back.
TEST(Viewer, CancelledExchangeKeepsTheMapOpen) {
    ViewerRig rig("cancel");
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map);
    rig.Start();
    rig.answers["ProjParms"] = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
    rig.viewer->OpenMap(map);
    EXPECT_TRUE(rig.viewer->MapOpen);
    EXPECT_TRUE(rig.viewer->NewlyLoaded);
    for (const char* item : kMapItems) EXPECT_FALSE(ItemEnabled(*rig.viewer, item)) << item;
    std::filesystem::last_write_time(map, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = std::filesystem::last_write_time(map);
    rig.viewer.reset();
    EXPECT_NE(std::filesystem::last_write_time(map), before);
    EXPECT_EQ(FileBytes(map), WithHeader(map, [](TMapHeader&) {}));
}

// A read-only map is never written; a map deleted after opening is not
// written again; a write-back that fails is reported and the file is kept;
// a failed load never lets the cleared map replace the previous file.
TEST(Viewer, WriteBackLeavesReadOnlyMissingAndFailedFilesAlone) {
    ViewerRig rig("read-only");
    const std::string map = (rig.folder / "hills.lem").string();
    const std::string gone = (rig.folder / "gone.lem").string();
    const std::string blocked = (rig.folder / "blocked.lem").string();
    const std::string broken = (rig.folder / "broken.lem").string();
    for (const std::string& m : {map, gone, blocked}) WriteHillMap(m);
    { std::ofstream(broken, std::ios::binary) << "not a map"; }
    const std::string original = FileBytes(map);
    rig.Start();
    rig.viewer->ParametersDialog = [](TMapHeader& params, TViewNet&, bool) {
        params.Camera = {-700, -700, 900};
        return true;
    };

    ::chmod(map.c_str(), 0444);
    rig.viewer->OpenMap(map);
    rig.viewer->OpenMap(gone);  // writes nothing over the read-only map
    EXPECT_EQ(FileBytes(map), original);
    ::chmod(map.c_str(), 0644);
    std::filesystem::remove(gone);
    rig.viewer->OpenMap(blocked);  // the deleted map is not made again
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(rig.ui.Messages().empty()) << rig.ui.LastMessage();

    // The blocked map's name now belongs to a folder: the write-back fails.
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");
    rig.viewer->OpenMap(map);
    ASSERT_EQ(rig.ui.Messages().size(), 1u);
    EXPECT_EQ(rig.ui.LastMessage().rfind(kMsgSaveError, 0), 0u) << rig.ui.LastMessage();
    EXPECT_TRUE(std::filesystem::is_directory(blocked));

    // The open map goes back once, then the broken file fails to load;
    // closing must not write the cleared map over the first one.
    rig.viewer->OpenMap(broken);
    EXPECT_FALSE(rig.viewer->MapOpen);
    EXPECT_EQ(rig.ui.LastMessage().rfind(kMsgInvalidMapFile, 0), 0u) << rig.ui.LastMessage();
    const std::string written = FileBytes(map);
    rig.viewer.reset();
    EXPECT_EQ(FileBytes(map), written);
    EXPECT_EQ(rig.ui.Messages().size(), 2u) << rig.ui.LastMessage();
    TNet reread;
    TFileStream in(map, FileMode::OpenRead);
    ASSERT_TRUE(reread.LoadFromStream(in));
    EXPECT_EQ(reread.GetPointCount(), 21 * 17);
    EXPECT_EQ(reread.Header.Camera, (TVector3{-700, -700, 900}));
}

// While a render runs the draw timer fires and shows the partial picture.
TEST(Viewer, DrawTimerShowsThePartialPicture) {
    ViewerRig rig("draw-timer");
    const std::string map = (rig.folder / "big.lem").string();
    WriteHillMap(map, 101, 101);
    rig.Start();
    auto* timer = rig.viewer->findChild<QTimer*>("DrawTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
    // Due at once: it fires whenever the render lets events run, which the
    // render does at its first step, however fast the machine.
    timer->setInterval(0);
    auto* host = rig.viewer->findChild<QWidget*>("ViewNet");
    ASSERT_NE(host, nullptr);
    int ticks = 0, shownPartial = 0;
    QObject::connect(timer, &QTimer::timeout, [&] {
        ++ticks;
        const Image24& image = rig.viewer->Renderer()->Image;
        const QImage view(image.Data(), image.Width(), image.Height(), image.Stride(), QImage::Format_BGR888);
        const QImage painted = host->grab().toImage().convertToFormat(QImage::Format_BGR888);
        if (painted.copy(0, 0, image.Width(), image.Height()) == view) ++shownPartial;
    });
    rig.viewer->OpenMap(map);
    EXPECT_GE(ticks, 1);
    EXPECT_GE(shownPartial, 1);
    EXPECT_FALSE(timer->isActive());
}

// The view size and the progress switch come from the settings; a width
// of no menu item checks none; a menu item writes the settings and checks
// itself.
TEST(Viewer, ViewSizesFollowTheSettings) {
    ViewerRig rig("view-size");
    {
        TWinRegistry registry(kAnimatorKey);
        registry.WriteInteger("General", "ViewWidth", 700);
        registry.WriteInteger("General", "ViewHeight", 300);
        registry.WriteBool("General", "ShowProgress", false);
    }
    rig.Start();
    EXPECT_FALSE(rig.viewer->Renderer()->ShowProgress);
    EXPECT_EQ(rig.viewer->Renderer()->Width(), 700);
    EXPECT_EQ(rig.viewer->Renderer()->Image.Width(), 700);
    EXPECT_EQ(rig.viewer->ClientSize(), QSize(700, 300));
    for (const char* item : {"W320", "W640", "W800", "W1024", "W1280"}) {
        EXPECT_FALSE(rig.viewer->findChild<QAction*>(item)->isChecked()) << item;
    }
    rig.viewer->findChild<QAction*>("W320")->trigger();
    EXPECT_TRUE(rig.viewer->findChild<QAction*>("W320")->isChecked());
    EXPECT_EQ(rig.viewer->ClientSize(), QSize(320, 240));
    const TWinRegistry registry(kAnimatorKey);
    EXPECT_EQ(registry.ReadInteger("General", "ViewWidth", 0), 320);
    EXPECT_EQ(registry.ReadInteger("General", "ViewHeight", 0), 240);
}

// The command line's arguments are joined with blanks into one map name.
TEST(Viewer, CommandLineArgumentsAreJoinedWithBlanks) {
    ViewerRig rig("command-line");
    std::filesystem::create_directories(rig.folder / "my maps");
    const std::string map = (rig.folder / "my maps" / "two  hills.lem").string();
    WriteHillMap(map);
    const std::string folder = rig.folder.string();
    rig.Start({folder + "/my", "maps/two", "", "hills.lem"});
    EXPECT_TRUE(rig.viewer->MapOpen) << rig.ui.LastMessage();
    EXPECT_EQ(rig.viewer->MapFileName, map);
    EXPECT_EQ(rig.shown, (std::vector<std::string>{"RegAboutBox", "ProjParms"}));

    // A name that is not UTF-8 reaches the system byte for byte.
    ViewerRig latin("command-line-latin");
    const std::string latinMap = (latin.folder / "hills_\xFF.lem").string();
    WriteHillMap(latinMap);
    latin.Start({latinMap});
    EXPECT_TRUE(latin.viewer->MapOpen) << latin.ui.LastMessage();
    EXPECT_EQ(latin.viewer->MapFileName, latinMap);
}
