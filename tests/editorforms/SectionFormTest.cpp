// The cross-section window offscreen: its chart from the main window's
// section messages, Copy Data, the saved chart read by GDAL, printing to a
// PDF read by pdfinfo, and the chart switches.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/editor/forms/section.h"
#include "tests/animator/ToolRun.h"
#include "tests/core/LemFixtures.h"

namespace {

using namespace suite;
namespace fs = std::filesystem;

std::string RunTool(const std::string& command) {
    int code = 0;
    std::string out = testtools::RunCommand(command + " 2>&1", code);
    EXPECT_EQ(code, 0) << command << "\n" << out;
    return out;
}

class SectionFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = lemtest::TempFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        // A fixed section: the main window turns stored heights and tenths
        // of a unit into these.
        form.StartChart(-20, 1100);
        form.SetDistanceRange(262.5);
        form.AddPoint(200, 44);
        form.AddPoint(0, 24);
        form.AddPoint(12.3, -7);
        form.AddPoint(100.25, 34);
    }
    void Trigger(const char* name) { form.findChild<QAction*>(name)->trigger(); }

    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    TSectionForm form;
    fs::path folder;
};

TEST_F(SectionFormTest, WindowAndCopyData) {
    EXPECT_EQ(form.windowTitle(), "Cross Section");
    EXPECT_EQ(form.size(), QSize(600, 220));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    Trigger("CopyData");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "0, 24, \r\n12.3, -7, \r\n100.25, 34, \r\n200, 44, \r\n");
    form.StartChart(0, 10);  // a new section empties the chart
    Trigger("CopyData");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "");
}

TEST_F(SectionFormTest, SavedChartIsABitmapOfTheWholeChartEvenWhenHidden) {
    form.hide();  // nothing on screen: the chart is drawn off-screen
    const std::string file = (folder / "section.bmp").string();
    ui.AnswerFile(file);
    Trigger("SaveSection");  // no name yet: asks as Save As does
    ASSERT_EQ(ui.AllShown().size(), 1u);
    EXPECT_EQ(ui.AllShown()[0].file.filter, "Bitmap (bmp)|*.bmp");
    EXPECT_EQ(form.SectionFileName, file);
    const std::string info = RunTool("gdalinfo " + file);
    EXPECT_NE(info.find("Driver: BMP/"), std::string::npos) << info;
    const QSize size = form.SectionGraph->size();
    EXPECT_EQ(size.width(), 600);
    EXPECT_GT(size.height(), 150);
    EXPECT_NE(info.find("Size is " + std::to_string(size.width()) + ", " + std::to_string(size.height())),
              std::string::npos)
        << info;
    // The curve is there: blue pixels in the plot.
    const QImage saved(QString::fromStdString(file));
    int blue = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) blue += saved.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_GT(blue, 20);

    fs::remove(file);
    Trigger("SaveSection");  // the chosen name is kept
    EXPECT_EQ(ui.AllShown().size(), 1u);
    EXPECT_TRUE(fs::exists(file));

    ui.AnswerFile((folder / "no such folder" / "x.bmp").string());
    Trigger("SaveAsSection");
    EXPECT_EQ(ui.Messages().size(), 1u) << "a file that cannot be written is reported";
}

TEST_F(SectionFormTest, PrintsOnePageAndTogglesTheGrid) {
    PrintSettings settings;
    settings.outputFile = (folder / "section.pdf").string();
    ui.AnswerPrint(settings);
    Trigger("PrintSection");
    const std::string info = RunTool("pdfinfo " + settings.outputFile);
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\nPages:\s+1\n)"))) << info;

    QAction* horizontal = form.findChild<QAction*>("HorizontalLines");
    EXPECT_TRUE(horizontal->isChecked());
    const QImage withGrid = form.ChartImage();
    horizontal->trigger();
    EXPECT_FALSE(form.SectionGraph->Data.YGrid);
    EXPECT_NE(form.ChartImage(), withGrid);
    horizontal->trigger();
    EXPECT_TRUE(horizontal->isChecked());
    EXPECT_TRUE(form.SectionGraph->Data.YGrid);
    EXPECT_EQ(form.ChartImage(), withGrid);
    Trigger("VerticalLines");
    EXPECT_TRUE(form.SectionGraph->Data.XGrid);

    ui.AnswerColour(0x00FF0000);  // blue as 0x00BBGGRR
    Trigger("BackgroundColour");
    EXPECT_EQ(form.SectionGraph->Data.Background, QColor(0, 0, 255));
    ui.CancelColour();
    Trigger("GridLineColour");
    EXPECT_EQ(form.SectionGraph->Data.GridColour, QColor(128, 128, 128));
}

}  // namespace
