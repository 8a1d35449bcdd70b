// What the editor's window says where a command leaves something undone: a
// flood whose start square cannot be flooded (the map left as it was), and a
// USGS DEM larger than the map it is imported into (the corner the map holds
// taken, and how much of the file that was).
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/editor/forms/DefineNetHost.h"
#include "terrain/editor/forms/ImportForm.h"
#include "terrain/editor/forms/Tolvan.h"
#include "tests/editor/ImportFixtures.h"
#include "tests/editorforms/TolvanFormFixture.h"

namespace {

using namespace suite;
using namespace suite::importtest;
namespace fs = std::filesystem;

std::vector<std::uint8_t> MapBytes(TNet& net) {
    TMemoryStream file;
    net.SaveToStream(file);
    return file.Bytes();
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using FloodAndImportNoteTest = test::TolvanFormFixture;

TEST_F(FloodAndImportNoteTest, FloodStopsAreShownAndLeaveTheMap) {
    TDefineNet& net = form->DefineNet;
    ASSERT_EQ(net.Header.Columns, 51);
    // Level ground at 50, a sloping patch round grid point (20, 20) and a
    // null square north-west of grid point (30, 30).
    for (std::int32_t k = 1; k <= net.GetPointCount(); ++k) net.GetPoint(k)->Z = 50;
    net.GetPoint(net.PointIndex(20, 20))->Z = 80;
    for (const auto& [c, r] : {std::pair{29, 29}, {30, 29}, {29, 30}, {30, 30}})
        net.GetPoint(net.PointIndex(c, r))->Z = kNullHeight;
    form->MapChanged();
    net.Modified = false;
    QToolButton* flood = form->findChild<QToolButton*>("LochButton");
    ASSERT_NE(flood, nullptr);
    QTest::mouseClick(flood, Qt::LeftButton);
    const std::vector<std::uint8_t> before = MapBytes(net);

    struct Case {
        const char* what;
        int column, row;  // the grid point clicked
        std::string stop;
    };
    const Case cases[] = {
        {"a sloping square", 20, 20, "E0020 Operation aborted - starting square is not level"},
        {"a null square", 30, 30, "E0021 Operation aborted - starting square height is null"},
        {"no square: the grid's west column", 0, 10, "E0047 Invalid Terrain Polygon"},
    };
    for (const Case& c : cases) {
        ui.Clear();
        ui.AnswerMessage(mbOK);
        QTest::mouseClick(form->DefineNetHost, Qt::LeftButton, {},
                          QPoint(net.GridToPixel({c.column, c.row}).X, net.GridToPixel({c.column, c.row}).Y));
        ASSERT_EQ(ui.Messages(), (std::vector<std::string>{"Flood area with water", c.stop})) << c.what;
        EXPECT_EQ(ui.AllShown()[1].icon, MsgKind::Error) << c.what;
        EXPECT_TRUE(MapBytes(net) == before) << c.what;
        EXPECT_FALSE(net.Modified) << c.what;
    }
    // A level square floods with nothing more said.
    ui.Clear();
    ui.AnswerMessage(mbOK);
    QTest::mouseClick(form->DefineNetHost, Qt::LeftButton, {},
                      QPoint(net.GridToPixel({5, 5}).X, net.GridToPixel({5, 5}).Y));
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Flood area with water"}));
    EXPECT_EQ(net.GetCell(net.CellIndex(5, 5))->Terrain, 1);
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(FloodAndImportNoteTest, UsgsDemLargerThanTheMapSaysHowMuchWasTaken) {
    // 60 profiles of 70 elevations with a void corner in the north-west.
    std::vector<std::vector<int>> profiles(60);
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 70; ++j) profiles[static_cast<std::size_t>(i)].push_back(i < 5 && j > 64 ? -32767 : 300 + 7 * i - j);
    const fs::path dem = folder / "big.dem";
    std::ofstream(dem, std::ios::binary) << MakeUsgsDemOf(profiles);
    const std::string note =
        "The map has 51 x 51 points: took 51 of 60 profiles and 51 of 70 elevations each; make a map of 60 x 70 "
        "points to take all of it.\nFile: " + dem.string();

    // The window: the start map of 51 x 51 points takes the south-west corner
    // and says so.
    ASSERT_EQ(form->DefineNet.Header.Columns, 51);
    ui.AnswerFile(dem.string(), 4);
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TImportForm*>(QApplication::activeModalWidget())) dialog->accept();
    });
    form->ImportClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.Messages(), (std::vector<std::string>{note}));
    EXPECT_EQ(ui.AllShown().back().icon, MsgKind::Warning);
    TDefineNet& net = form->DefineNet;
    for (int i = 0; i < 51; ++i)
        for (int j = 0; j < 51; ++j)
            ASSERT_EQ(net.GetPoint(net.PointIndex(i, 50 - j))->Z, 300 + 7 * i - j) << i << "," << j;
    EXPECT_EQ(net.Header.MaxHeight, 300 + 7 * 50);
    EXPECT_TRUE(net.Modified);

    // lemtool: the same words as a warning, the map written, exit 0.
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    const fs::path map = folder / "start.lem";
    const fs::path out = folder / "out.lem";
    const fs::path errors = folder / "errors.txt";
    ASSERT_EQ(std::system((lemtool + " new metric 51 51 10 " + map.string()).c_str()), 0);
    const int status = std::system(
        (lemtool + " import usgs " + dem.string() + " " + map.string() + " " + out.string() + " 2>" + errors.string())
            .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(errors), "lemtool: warning: " + note + "\n");
    EXPECT_TRUE(fs::exists(out));

    // A map of the size named takes all of it, voids null, and says nothing.
    ASSERT_TRUE(form->CreateMap(1, 60, 70, 10));
    ui.Clear();
    ui.AnswerFile(dem.string(), 4);
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TImportForm*>(QApplication::activeModalWidget())) dialog->accept();
    });
    form->ImportClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(net.GetPoint(net.PointIndex(0, 0))->Z, kNullHeight);
    EXPECT_EQ(net.GetPoint(net.PointIndex(59, 0))->Z, 300 + 7 * 59 - 69);
}

}  // namespace
