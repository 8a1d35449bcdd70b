// Imports that fail: for every format, files cut short, with a bad header,
// claiming huge sizes, holding a word where a number belongs, empty or
// missing, and an auto-sized grid larger than a map may be. The window shows
// the reason and leaves the map byte for byte as it was; lemtool prints it,
// exits 1 and writes no map.
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Stream.h"
#include "platform/ui/ScriptedUiServices.h"
#include "terrain/core/MapErrors.h"
#include "terrain/editor/ImportErrors.h"
#include "terrain/editor/MapCreation.h"
#include "terrain/editor/forms/ImportForm.h"
#include "terrain/editor/forms/Tolvan.h"
#include "tests/core/LemFixtures.h"
#include "tests/editorforms/TolvanFormFixture.h"
#include "tests/editor/ImportFixtures.h"

namespace {

using namespace suite;
using namespace suite::importtest;
namespace fs = std::filesystem;

struct BadImport {
    const char* format;   // lemtool's name of the format
    int filter;           // the import dialog's filter index
    const char* what;     // the fault
    std::string name;     // file name; absent when the file is missing
    std::string bytes;
    std::string reason;   // the first line of the message
    int line;             // the line the message names, 0 for none
    bool load;            // "Load into current map" rather than an auto-sized map
    std::string shownName = "";  // the name as the message shows it, when not as it is
};

std::string Replaced(std::string text, std::size_t at, const std::string& with) { return text.replace(at, with.size(), with); }

std::vector<BadImport> BadImports() {
    const std::string xyzHead = "M,0,0,200,200,10,10,\n\n0\n";
    const std::string tile = MakePanorama();
    // The first height field of the first column, three lines after its
    // grid record "51".
    std::size_t field = tile.find("\n51");
    for (int k = 0; k < 2; ++k) field = tile.find('\n', field + 1);
    const int fieldLine = static_cast<int>(std::count(tile.begin(), tile.begin() + static_cast<long>(field), '\n')) + 2;
    const std::size_t gridHeader = tile.find("50GRID01");
    const std::string dem = MakeUsgsDem(20);
    const std::string bmp = MakeBmp24(20, 20);
    const std::string vista = MakeVistaproDem();
    const std::string huge = "1000000000";
    std::string hugeBmp = bmp;
    hugeBmp.replace(18, 8, std::string("\x00\xCA\x9A\x3B\x00\xCA\x9A\x3B", 8));  // 10^9 x 10^9
    const std::string hugeNtfHeader = "50GRID01 " + huge + " " + huge + "        200000    600000";
    std::string hugeNtf = tile;
    hugeNtf.replace(gridHeader, tile.find('\n', gridHeader) - gridHeader, hugeNtfHeader);
    // A grid header record that ends before its sizes' columns.
    std::string shortNtf = tile;
    shortNtf.replace(gridHeader, tile.find('\n', gridHeader) - gridHeader, "50GR");
    const std::string ntfGridText = "The file's grid is " + huge + " x " + huge + " points, not the 401 x 401 of a Panorama tile";

    return {
        {"text", 1, "word", "word.txt", "12 13\n14 abc 15\n", kMsgInvalidNumericInput + " \"abc\"", 2, true},
        {"text", 1, "empty", "empty.txt", " \r\n ", kMsgImportEmpty, 0, true},
        {"text", 1, "missing", "", "", kMsgImportOpen + " (No such file or directory)", 0, true},
        // Bytes that are not printable text are shown escaped.
        {"text", 1, "bytes", "bytes.txt", "12\n13 \x7FM\xFF\\1 14\n", kMsgInvalidNumericInput + " \"\\x7fM\\xff\\\\1\"", 2,
         true},
        // So are those of a name, but for its UTF-8 letters: no byte that a
        // terminal acts on is written raw.
        {"text", 1, "name bytes", "n\x1B[31m\xC3\xA4\\me\xC2\x9B\xFF.txt", "12 ab\n", kMsgInvalidNumericInput + " \"ab\"", 1,
         true, "n\\x1b[31m\xC3\xA4\\\\me\\xc2\\x9b\\xff.txt"},

        {"bmp", 2, "cut", "cut.bmp", bmp.substr(0, 54 + 100), kMsgInvalidBitmap, 0, false},
        {"bmp", 2, "header", "header.bmp", Replaced(bmp, 0, "XX"), kMsgInvalidBitmap, 0, false},
        // The size is checked from the header, before any pixel is decoded.
        {"bmp", 2, "sizes", "sizes.bmp", hugeBmp, kMsgCreateTooManyPoints, 0, false},
        {"bmp", 2, "compressed sizes", "rle.bmp", MakeRleBmp(16384, 16383, 8), kMsgCreateTooManyPoints, 0, false},
        {"bmp", 2, "empty", "empty.bmp", "", kMsgInvalidBitmap, 0, false},
        {"bmp", 2, "missing", "", "", kMsgImportOpen + " (No such file or directory)", 0, false},

        {"ntf", 3, "cut", "cut.ntf", tile.substr(0, tile.size() / 2), kMsgNtfCut, -1, false},
        {"ntf", 3, "header", "header.ntf", Replaced(tile, gridHeader + 8, " abc def    "),
         "The grid header of the file is not readable", 5, false},
        {"ntf", 3, "sizes", "sizes.ntf", hugeNtf, ntfGridText, 5, false},
        {"ntf", 3, "short header", "short.ntf", shortNtf, "The grid header of the file is not readable", 5, false},
        {"ntf", 3, "word", "word.ntf", Replaced(tile, field + 3, "ab12"), "Invalid height \"ab12\"", fieldLine, true},
        {"ntf", 3, "bytes", "bytes.ntf", Replaced(tile, field + 3, "\x01\xE9" "12"), "Invalid height \"\\x01\\xe912\"",
         fieldLine, true},
        {"ntf", 3, "empty", "empty.ntf", "", kMsgNtfNoGrid, 0, false},
        {"ntf", 3, "missing", "", "", kMsgImportOpen + " (No such file or directory)", 0, false},

        {"usgs", 4, "cut", "cut.dem", dem.substr(0, 1024 * 3 + 200), kMsgInvalidDem, 0, true},
        {"usgs", 4, "header", "header.dem", Replaced(dem, 858, "xxxxxx"), kMsgInvalidDem, 0, true},
        {"usgs", 4, "sizes", "sizes.dem", Replaced(dem, 1024, Padded("1 1 " + huge + " 1", 24)), kMsgInvalidDem, 0, true},
        {"usgs", 4, "word", "word.dem", Replaced(dem, 1024 + 144 + 6 * 4, "   abc"), kMsgInvalidDem, 0, true},
        {"usgs", 4, "empty", "empty.dem", "", kMsgInvalidDem, 0, true},
        {"usgs", 4, "missing", "", "", kMsgImportOpen + " (No such file or directory)", 0, true},

        {"vistapro", 5, "cut", "cut.dem", vista.substr(0, vista.size() / 2), kMsgVistaproInvalid, 0, false},
        {"vistapro", 5, "header", "header.dem", Replaced(vista, 0, "Vista DEM Fire"), kMsgVistaproInvalid, 0, false},
        // The sizes are 16-bit: the largest they can claim.
        {"vistapro", 5, "sizes", "sizes.dem", Replaced(vista, 16, "\xFF\xFF\xFF\xFF"), kMsgVistaproInvalid, 0, false},
        {"vistapro", 5, "empty", "empty.dem", "", kMsgVistaproInvalid, 0, false},
        {"vistapro", 5, "missing", "", "", kMsgImportOpen + " (No such file or directory)", 0, false},

        {"xyz", 6, "cut", "cut.xyz", xyzHead + "5,195,3\n5,18", kMsgInvalidXyz, 5, false},
        {"xyz", 6, "header", "header.xyz", "Q,0,0,200,200,10,10,\n\n0\n5,5,3\n", kMsgInvalidXyz, 1, false},
        // Of each header number only 8 characters count: 10^7 / 10 columns.
        {"xyz", 6, "sizes", "sizes.xyz", "M,0,0," + huge + "," + huge + ",10,10,\n\n0\n5,5,3\n", kMsgCreateTooManyPoints, 1, false},
        {"xyz", 6, "word", "word.xyz", xyzHead + "5,195,abc\n15,195,4\n", kMsgInvalidXyz, 4, true},
        {"xyz", 6, "empty", "empty.xyz", "", kMsgInvalidXyz, 1, false},
        {"xyz", 6, "missing", "", "", kMsgImportOpen + " (No such file or directory)", 0, false},
        // 800 x 800 points: more than a map may hold.
        {"xyz", 6, "oversized", "big.xyz", "M,0,0,8000,8000,10,10,\n\n0\n5,5,3\n", kMsgCreateTooManyPoints, 1, false},
    };
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> MapBytes(TNet& net) {
    TMemoryStream file;
    net.SaveToStream(file);
    return file.Bytes();
}

class ImportFailureTest : public test::TolvanFormFixture {
protected:
    // Answers the next import dialog with OK and the case's map choice.
    static void AcceptImportDialog(bool load) {
        QTimer::singleShot(0, [load] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (auto* options = qobject_cast<TImportForm*>(dialog)) {
                QRadioButton* radio = load ? options->LoadRadio : options->AutoSizeRadio;
                if (radio->isEnabled()) radio->setChecked(true);
            }
            dialog->accept();
        });
    }
};

TEST_F(ImportFailureTest, EveryFormatsBadFilesFailWithTheirMessageAndLeaveTheMap) {
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    // The current map: a loaded file with heights of its own.
    const fs::path map = folder / "map.lem";
    ASSERT_EQ(std::system((lemtool + " new metric 30 30 10 " + map.string() + " && " + lemtool + " height " +
                           map.string() + " 3 4 777 " + map.string()).c_str()),
              0);
    ASSERT_TRUE(form->LoadMap(map.string()));
    const std::vector<std::uint8_t> before = MapBytes(form->DefineNet);

    for (const BadImport& c : BadImports()) {
        const std::string label = std::string(c.format) + " " + c.what;
        const fs::path source = folder / (c.name.empty() ? std::string("missing-") + c.format : c.name);
        if (!c.name.empty()) std::ofstream(source, std::ios::binary) << c.bytes;
        std::string where = "\nFile: " + (c.shownName.empty() ? source : folder / c.shownName).string();
        if (c.line > 0) where += ", line " + std::to_string(c.line);

        // The window: one message, the map as it was.
        ui.Clear();
        ui.AnswerFile(source.string(), c.filter);
        AcceptImportDialog(c.load);
        form->ImportClick();
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.Messages().size(), 1u) << label;
        const std::string shown = ui.LastMessage();
        // Where a file is cut, the line named is wherever the cut fell.
        if (c.line >= 0) EXPECT_EQ(shown, c.reason + where) << label;
        else EXPECT_EQ(shown.rfind(c.reason + where + ", line ", 0), 0u) << label << ": " << shown;
        EXPECT_TRUE(MapBytes(form->DefineNet) == before) << label;
        EXPECT_EQ(form->MapFileName(), map.string()) << label;
        EXPECT_FALSE(form->DefineNet.Modified) << label;

        // lemtool: exit status 1, the reason on standard error, no map.
        const fs::path out = folder / "out.lem";
        const fs::path errors = folder / "errors.txt";
        const int status = std::system((lemtool + " import " + c.format + " '" + source.string() + "' " + map.string() +
                                        " " + out.string() + (c.load ? " --load" : " --auto") + " 2>" + errors.string())
                                           .c_str());
        ASSERT_TRUE(WIFEXITED(status)) << label;
        EXPECT_EQ(WEXITSTATUS(status), 1) << label;
        EXPECT_NE(ReadFile(errors).find(c.reason + where), std::string::npos)
            << label << ": " << ReadFile(errors);
        EXPECT_FALSE(fs::exists(out)) << label;
        fs::remove(source);
    }
}

TEST_F(ImportFailureTest, AFailedImportAfterAFailedLoadLeavesNoMap) {
    const fs::path bad = folder / "bad.lem";
    std::ofstream(bad, std::ios::binary) << "not a map";
    EXPECT_FALSE(form->LoadMap(bad.string()));
    ASSERT_FALSE(form->MapExists());
    // An auto-sized import creates a map, then fails on its second data line.
    const fs::path xyz = folder / "cut.xyz";
    std::ofstream(xyz, std::ios::binary) << "M,0,0,200,200,10,10,\n\n0\n5,195,3\n5,18";
    ui.Clear();
    ui.AnswerFile(xyz.string(), 6);
    AcceptImportDialog(false);
    form->ImportClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.LastMessage(), kMsgInvalidXyz + "\nFile: " + xyz.string() + ", line 5");
    EXPECT_FALSE(form->MapExists());
    EXPECT_EQ(form->DefineNet.GetPointCount(), 0);
}

TEST_F(ImportFailureTest, AfterARefusedLoadImportsMakeTheirMapOrAreRefused) {
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    const fs::path good = folder / "good.lem";
    ASSERT_EQ(std::system((lemtool + " new metric 60 50 10 " + good.string()).c_str()), 0);
    const std::string map = ReadFile(good);
    struct BadMap {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // A cut file is refused part way through its heights (its header, read
    // whole, gives 60 x 50 points); a bad header before anything is read.
    const BadMap badMaps[] = {
        {"cut", map.substr(0, 3000), kMsgInvalidMapFile + ": the file ends early"},
        {"garbage header", "not a map", ""},
    };
    std::string heights;
    for (int k = 1; k <= 3000; ++k) heights += std::to_string(k) + (k % 60 ? " " : "\n");
    struct Source {
        int filter;
        const char* name;
        std::string bytes;
        int columns;  // of the map the import makes; 0: it loads into the current map
        bool load;    // "Load into current map" chosen in the options dialog
    };
    const Source sources[] = {
        {5, "vista.dem", MakeVistaproDem(), kVistaproSize, false},
        {2, "grey.bmp", MakeBmp24(20, 30), 20, false},
        // There is no map to load into: refused with a message, never a
        // silent end with nothing stored.
        {1, "heights.txt", heights, 0, true},
        {4, "usgs.dem", MakeUsgsDem(20), 0, true},
        {6, "load.xyz", "M,0,0,200,200,10,10,\n\n0\n5,5,3\n", 0, true},
        {3, "load.ntf", MakePanorama(), 0, true},
    };
    for (const BadMap& bad : badMaps) {
        for (const Source& source : sources) {
            const std::string label = std::string(bad.what) + ", then " + source.name;
            const fs::path lem = folder / "bad.lem";
            std::ofstream(lem, std::ios::binary) << bad.bytes;
            ui.Clear();
            ASSERT_FALSE(form->LoadMap(lem.string())) << label;
            ASSERT_FALSE(form->MapExists()) << label;
            if (!bad.message.empty()) {
                EXPECT_EQ(ui.LastMessage(), bad.message + "\nFile: " + lem.string()) << label;
            }

            const fs::path file = folder / source.name;
            std::ofstream(file, std::ios::binary) << source.bytes;
            ui.Clear();
            ui.AnswerFile(file.string(), source.filter);
            AcceptImportDialog(source.load);
            form->ImportClick();
            QCoreApplication::processEvents();
            if (source.columns == 0) {
                ASSERT_EQ(ui.Messages().size(), 1u) << label;
                EXPECT_EQ(ui.LastMessage(), kMsgNoMapToImportInto + "\nFile: " + file.string()) << label;
                EXPECT_FALSE(form->MapExists()) << label;
                EXPECT_EQ(form->DefineNet.GetPointCount(), 0) << label;
                EXPECT_EQ(form->DefineNet.ViewBitmap.Width(), 0) << label;
                continue;
            }
            EXPECT_TRUE(ui.Messages().empty()) << label << ": " << ui.LastMessage();
            EXPECT_TRUE(form->MapExists()) << label;
            EXPECT_EQ(form->DefineNet.Header.Columns, source.columns) << label;
            EXPECT_TRUE(form->DefineNet.Modified) << label;
        }
    }
}

TEST_F(ImportFailureTest, TheLastEditCanStillBeUndoneAfterAFailedImport) {
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    const fs::path map = folder / "map.lem";
    ASSERT_EQ(std::system((lemtool + " new metric 30 30 10 " + map.string()).c_str()), 0);
    struct Failure {
        const char* what;
        int filter;
        const char* name;
        std::string bytes;
    };
    // One import writes into the current map, one first makes a map of its
    // own; both fail part way.
    const Failure failures[] = {
        {"text into the map", 1, "word.txt", "12 13\n14 abc 15\n"},
        {"auto-sized xyz", 6, "cut.xyz", "M,0,0,200,200,10,10,\n\n0\n5,195,3\n5,18"},
    };
    for (const Failure& f : failures) {
        ASSERT_TRUE(form->LoadMap(map.string())) << f.what;
        ASSERT_FALSE(form->Undo->isEnabled()) << f.what;
        // A default spot height edit of the point nearest the view's corner.
        form->DefineNet.LastStoredHeight = 432;
        form->DefineNet.SetDefaultSpotHeight(2, 2);
        ASSERT_EQ(form->DefineNet.UndoList.size(), 1u) << f.what;
        const TUndoRecord edit = form->DefineNet.UndoList.front();
        TNetPoint* point = form->DefineNet.GetPoint(form->DefineNet.PointIndex(edit.Column, edit.Row));
        ASSERT_NE(point, nullptr);
        ASSERT_EQ(point->Z, 432) << f.what;
        ASSERT_TRUE(form->Undo->isEnabled()) << f.what;

        const fs::path file = folder / f.name;
        std::ofstream(file, std::ios::binary) << f.bytes;
        ui.Clear();
        ui.AnswerFile(file.string(), f.filter);
        AcceptImportDialog(false);
        form->ImportClick();
        QCoreApplication::processEvents();
        ASSERT_EQ(ui.Messages().size(), 1u) << f.what;

        EXPECT_TRUE(form->Undo->isEnabled()) << f.what;
        point = form->DefineNet.GetPoint(form->DefineNet.PointIndex(edit.Column, edit.Row));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->Z, 432) << f.what;
        form->Undo->trigger();
        EXPECT_EQ(point->Z, edit.OldHeight) << f.what;
        EXPECT_FALSE(form->Undo->isEnabled()) << f.what;
    }
}

}  // namespace
