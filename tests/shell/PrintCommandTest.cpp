// Printing the selected image: where it goes on the page, and the job as a
// PDF read back by poppler (pdfinfo, pdftotext, pdftoppm) and ImageMagick.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "tests/shell/ShellTestSupport.h"
#include "shellext/PrintLayout.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// Checks printing at two levels. The layout test calls PlaceOnPage with plain numbers. The fixture
// tests run whole print jobs through a scripted print dialog whose answer sends the output to a
// PDF in a temporary folder, and then read that PDF back with outside tools. An answer has to be
// queued before the print call that uses it.
const fs::path kImaging = fs::path(SUITE_SOURCE_DIR) / "tests/fixtures/imaging";

TEST(PrintLayout, ScreenSizeShrunkToThePageAndCentredBelowTheTitle) {
    // A page of 4800 x 6000 printer pixels at 600 dpi, a 200-pixel title
    // band, a 96 dpi screen.
    const PrintPage page{4800, 6000, 600, 600};
    struct Row {
        const char* name;
        int width, height;
        PrintPlacement expected;
    };
    // First row: 100 x 50 at 96 dpi becomes 625 x 312 at 600 dpi; x is (4800 - 625) / 2 = 2087 and
    // y is 200 + (5800 - 312) / 2 = 2944. The second would be 6250 wide, so it is cut to 4800 and
    // its height follows to 480. The third is limited by the 5800 pixels left under the title.
    const Row rows[] = {
        {"fits at screen size", 100, 50, {2087, 2944, 625, 312}},
        {"too wide: page width", 1000, 100, {0, 2860, 4800, 480}},
        {"portrait taller than the page: full height", 300, 2000, {1965, 200, 870, 5800}},
    };
    for (const Row& row : rows) {
        const PrintPlacement p = PlaceOnPage(page, 200, 96, 96, row.width, row.height);
        // Tying the members compares all four at once without needing an equality operator on
        // PrintPlacement.
        EXPECT_EQ(std::tie(p.x, p.y, p.width, p.height),
                  std::tie(row.expected.x, row.expected.y, row.expected.width, row.expected.height))
            << row.name;
    }
}

class PrintCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("oblimar32-print-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Only the path is set here. The file appears when a job is printed, which the cancel test
        // relies on.
        pdf_ = dir_ / "job.pdf";
    }
    void TearDown() override { fs::remove_all(dir_); }
    void AnswerPrintToPdf() {
        PrintSettings settings;
        settings.outputFile = pdf_.string();
        ui_.AnswerPrint(settings);
    }
    fs::path dir_;
    fs::path pdf_;
    ScriptedUiServices ui_;
    // Declared after ui_, so it is destroyed first and never outlives the services it was given.
    ScopedUi scoped_{ui_};
};

TEST_F(PrintCommand, PrintsThePictureAtScreenSizeUnderItsName) {
    const fs::path picture = dir_ / "colours.bmp";
    // The copy gives the picture a name of its own, which is looked for in the page text below.
    fs::copy_file(kImaging / "bmp-rgb24.bmp", picture);
    AnswerPrintToPdf();
    EXPECT_TRUE(PrintImage(nullptr, picture.string()));
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_TRUE(ui_.Problems().empty());
    EXPECT_EQ(ObjectCount(), 0);

    int status = -1;
    const std::string info = ShellOutput("pdfinfo " + Quote(pdf_));
    ASSERT_NE(info.find("Pages:"), std::string::npos) << "pdfinfo (poppler-utils) is needed";
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Oblimar32 print job"), std::string::npos) << info;
    EXPECT_NE(ShellOutput("pdftotext " + Quote(pdf_) + " -").find("colours.bmp"), std::string::npos);
    // At 96 dpi the picture is printed at its own 37 x 23 pixels: below the
    // title band, the only thing on the page is the picture.
    status = std::system(("pdftoppm -r 96 -png -singlefile " + Quote(pdf_) + " " + Quote(dir_ / "page")).c_str());
    ASSERT_EQ(status, 0);
    // The crop cuts off the top 60 rows with the title, +repage forgets the old page offset, and
    // -trim removes the blank border, so the size left is that of the picture.
    const std::string box = ShellOutput("convert-im6.q16 " + Quote(dir_ / "page.png") +
                                   " -crop +0+60 +repage -trim -format '%w %h' info:");
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d %d", &w, &h), 2) << box;
    EXPECT_NEAR(w, 37, 1);
    EXPECT_NEAR(h, 23, 1);
}

TEST_F(PrintCommand, EachFilePrintsOnAPageOfItsOwn) {
    const std::vector<std::string> files = {(kImaging / "bmp-rgb24.bmp").string(),
                                            (fs::path(SUITE_SOURCE_DIR) / "tests/fixtures/shell/photo-640x480.jpg").string()};
    // One dialog answer serves the whole list: both files end up in the same job.
    AnswerPrintToPdf();
    EXPECT_TRUE(PrintFileList(nullptr, files));
    EXPECT_TRUE(ui_.Problems().empty());
    const std::string info = ShellOutput("pdfinfo " + Quote(pdf_));
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // The names in print order, one on each page.
    EXPECT_EQ(ShellOutput("pdftotext -f 1 -l 1 " + Quote(pdf_) + " -").find("bmp-rgb24.bmp"), 0u);
    // Position 0 means that the page's text begins with the name, so finding it further down would
    // fail.
    EXPECT_EQ(ShellOutput("pdftotext -f 2 -l 2 " + Quote(pdf_) + " -").find("photo-640x480.jpg"), 0u);
}

TEST_F(PrintCommand, NothingIsPrintedWhenTheDialogIsCancelledOrThePictureCannotBeRead) {
    ui_.CancelPrint();
    EXPECT_FALSE(PrintImage(nullptr, (kImaging / "bmp-rgb24.bmp").string()));
    EXPECT_FALSE(fs::exists(pdf_));

    AnswerPrintToPdf();
    // Here the dialog is accepted and the failure comes from the file's bad signature, so no PDF
    // may be left behind.
    EXPECT_FALSE(PrintImage(nullptr, (kImaging / "bad-bmp-signature.bmp").string()));
    // Each time the print dialog, then the message.
    ASSERT_EQ(ui_.AllShown().size(), 3u);
    EXPECT_EQ(ui_.AllShown()[1].kind, ShownKind::Print);
    // The message gives the bare file name, not the full path passed in.
    EXPECT_EQ(ui_.AllShown()[2].text, "Could not read image:\nbad-bmp-signature.bmp");
    EXPECT_EQ(ui_.AllShown()[2].caption, "Oblimar32");
    EXPECT_FALSE(fs::exists(pdf_));
    EXPECT_EQ(ObjectCount(), 0);
}

}  // namespace
}  // namespace suite
