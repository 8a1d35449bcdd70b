// The editor's Tools commands that open other forms (import, export through
// the toolkit's own file dialog, terrain colours), the interpolation parameters dialog, the long progress dialog
// and its globe animation, driven offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/QtUiServices.h"
#include "terrain/editor/forms/Animate.h"
#include "terrain/editor/forms/ColourSet.h"
#include "terrain/editor/forms/Tolvan.h"
#include "terrain/editor/forms/interpolate.h"
#include "terrain/editor/forms/longprogress.h"
#include "tests/core/LemFixtures.h"

namespace {

using namespace suite;
namespace fs = std::filesystem;

// Runs the action on the modal dialog the next event loop run shows.
void OnNextDialog(std::function<void(QDialog&)> action) {
    // The action is copied into the timer's function, because the parameter is gone by the time
    // the timer fires. It runs inside the dialog's event loop and has to close the dialog, or the
    // code that opened it never returns.
    QTimer::singleShot(0, [action] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) action(*dialog);
    });
}

// The form is built in SetUp, so each test starts from the default map of 51 x 51 points. It is
// declared last and so is destroyed first, while the scripted services it uses are still in place.
class ToolsCommandsTest : public ::testing::Test {
protected:
    // The order matters: the settings directory is set and the about box's answer queued before
    // the form is built, because its constructor needs both.
    void SetUp() override {
        folder = lemtest::TempFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        OnNextDialog([](QDialog& about) { about.accept(); });
        form = std::make_unique<TTolvanForm>();
    }
    fs::path folder;
    ScriptedUiServices ui;
    ScopedUi scoped{ui};
    std::unique_ptr<TTolvanForm> form;
};

TEST_F(ToolsCommandsTest, ImportReadsTheChosenFileIntoTheMap) {
    const fs::path text = folder / "heights.txt";
    std::ofstream(text) << "5 6\r\n7\r\n";
    ui.AnswerFile(text.string(), 1);  // "Ascii text"
    form->findChild<QAction*>("Import")->trigger();
    EXPECT_EQ(form->DefineNet.GetPoint(1)->Z, 5);
    // The values fill the points in one running sequence. If a line end began a new row, the 7
    // would land on point 52 of this map with 51 columns.
    EXPECT_EQ(form->DefineNet.GetPoint(3)->Z, 7);
    EXPECT_EQ(form->DefineNet.GetPoint(4)->Z, kNullHeight);
    // The import also brings the header's highest value up to date.
    EXPECT_EQ(form->DefineNet.Header.MaxHeight, 7);
    EXPECT_TRUE(form->DefineNet.Modified);

    // A cancelled file dialog imports nothing.
    form->DefineNet.GetPoint(1)->Z = 99;
    ui.CancelFile();
    form->ImportClick();
    EXPECT_EQ(form->DefineNet.GetPoint(1)->Z, 99);
}

TEST_F(ToolsCommandsTest, ExportsThatCannotHoldTheWholeMapSaySoNamingTheSizeWritten) {
    struct Case {
        int columns, rows, filter;  // 5 NTF, 7 Vistapro
        const char* format;
        // Empty when the whole map fits and no message is expected.
        std::string note;
    };
    // Each direction is cut on its own: 410 x 200 becomes 401 x 200 in NTF, since only the columns
    // are over the limit. The last two cases fit, one of them at exactly 258 x 258.
    const Case cases[] = {
        {300, 280, 7, "vistapro",
         "The map has 300 x 280 points but a Vistapro DEM holds 258 x 258: only the 258 x 258 points at its "
         "south-west corner were written."},
        {410, 200, 5, "ntf",
         "The map has 410 x 200 points but a UK OS NTF (Panorama) tile holds 401 x 401: only the 401 x 200 points at "
         "its south-west corner were written."},
        {258, 258, 7, "vistapro", ""},
        {300, 280, 5, "ntf", ""},
    };
    const std::string lemtool = std::string(SUITE_BINARY_DIR) + "/tools/lemtool";
    for (const Case& c : cases) {
        ASSERT_TRUE(form->CreateMap(1, c.columns, c.rows, 10));
        const fs::path out = folder / (std::string("out.") + c.format);
        ui.Clear();
        ui.AnswerFile(out.string(), c.filter);
        form->ExportDataClick();
        EXPECT_TRUE(fs::exists(out)) << c.format;
        if (c.note.empty()) {
            EXPECT_TRUE(ui.Messages().empty()) << c.format;
        } else {
            // Checked with ASSERT because LastMessage below needs a message to return.
            ASSERT_EQ(ui.Messages().size(), 1u) << c.format;
            EXPECT_EQ(ui.LastMessage(), c.note);
        }

        // lemtool: a warning line, and still exit 0.
        const fs::path map = folder / "map.lem";
        const fs::path errors = folder / "errors.txt";
        // lemtool gets the same map through a file, so the form and the command line tool are held
        // to the same wording.
        SaveMapFile(form->DefineNet, map.string());
        const std::string command = lemtool + " export " + c.format + " " + map.string() + " " + out.string() + " 2>" +
                                    errors.string();
        // A cut export is a warning and not a failure, so the exit code stays 0.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(errors);
        const std::string warning(std::istreambuf_iterator<char>(in), {});
        // The complete error output is compared, so an export that fits must print nothing at all
        // there.
        EXPECT_EQ(warning, c.note.empty() ? "" : "lemtool: warning: " + c.note + "\n");
    }
}

// Answers the toolkit's own file dialog as a user does: picks the filter
// in the list of file types, types the name and presses Save. Message boxes
// that follow are closed and their texts kept.
class RealDialogUser : public QObject {
public:
    RealDialogUser(int filter, QString name) : filter_(filter), name_(std::move(name)) {
        connect(&timer_, &QTimer::timeout, this, &RealDialogUser::Look);
        timer_.start(5);
    }
    bool Answered() const { return answered_; }
    const QStringList& Messages() const { return messages_; }

private:
    // One tick of the timer. Message boxes are closed whenever they appear, but only the first
    // file dialog is answered.
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_ << box->text();
            box->accept();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr || answered_) return;
        // Set before any key is sent, so a later tick that still finds the dialog open does not
        // fill it in again.
        answered_ = true;
        // These are the object names inside Qt's own file dialog; a native dialog of the platform
        // has no such children.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        if (types == nullptr || name == nullptr || buttons == nullptr) {
            ADD_FAILURE() << "not the toolkit's file dialog";
            // Closes the dialog even on failure, since the export would otherwise wait for it
            // forever.
            dialog->reject();
            return;
        }
        // Keys are used because a combo box reports a choice by the user through its activated
        // signal, which setting the index in code does not send. Filters count from 1 and the list
        // from 0: filter 7 takes six presses of Down and ends at index 6.
        QTest::keyClick(types, Qt::Key_Home);
        for (int k = 1; k < filter_; ++k) QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(types->currentIndex(), filter_ - 1);
        name->setText(name_);
        buttons->button(QDialogButtonBox::Save)->click();
    }

    QTimer timer_;
    int filter_;
    QString name_;
    bool answered_ = false;
    QStringList messages_;
};

// The typed name has no extension, so the file's name shows which extension the filter added.
// Filters 5 and 7 both give .dem and are told apart by their opening bytes.
TEST_F(ToolsCommandsTest, EveryExportFilterOfTheRealFileDialogWritesItsOwnFormat) {
    struct Case {
        int filter;
        const char* file;    // the name the filter's extension gives "f<filter>"
        std::string begins;  // the format's own opening bytes
        const char* driver;  // GDAL's reading of it, where GDAL reads it
    };
    const Case cases[] = {
        {1, "f1.txt", "ncols 300", "AAIGrid"},
        {2, "f2.dxf", "0\r\nSECTION", nullptr},
        {3, "f3.bmp", "BM", "BMP"},
        {4, "f4.pgm", "P5\n300 280", "PNM"},
        {5, "f5.dem", "01", nullptr},
        {6, "f6.tin", "TIN\r\n", nullptr},
        {7, "f7.dem", "Vista DEM File", nullptr},
        {8, "f8.xyz", "M,0,0,", nullptr},
        {9, "f9.wrl", "#VRML V2.0 utf8", nullptr},
    };
    // Larger than the 258 x 258 of a Vistapro DEM but within the 401 x 401 of an NTF tile, so just
    // one format has to cut the map.
    ASSERT_TRUE(form->CreateMap(1, 300, 280, 10));
    QtUiServices toolkit;
    // Takes over from the fixture's scripted services for the rest of the test, so the export
    // opens a real dialog. It is declared after toolkit, which must outlive it.
    ScopedUi real(toolkit);
    for (const Case& c : cases) {
        // Hides the fixture's folder of the same name. With a folder for each filter, the files
        // written by one export can be counted.
        const fs::path folder = this->folder / ("filter" + std::to_string(c.filter));
        fs::create_directories(folder);
        RealDialogUser user(c.filter, QString::fromStdString((folder / ("f" + std::to_string(c.filter))).string()));
        form->ExportDataClick();
        ASSERT_TRUE(user.Answered()) << c.filter;
        const fs::path written = folder / c.file;
        ASSERT_TRUE(fs::exists(written)) << c.file << " is not among the files written";
        // Exactly one file, so nothing was also left under the bare name.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.file;
        std::ifstream in(written, std::ios::binary);
        // Filled with zero bytes first, so a file shorter than the expected opening fails the
        // comparison.
        std::string start(c.begins.size(), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, c.begins) << c.file;
        if (c.driver != nullptr) {
            // The pipeline's status is that of grep, which is 0 when the line is found. The slash
            // ends the driver's short name, so a longer name with the same beginning does not
            // match.
            const std::string command = "gdalinfo " + written.string() + " 2>/dev/null | grep -q '^Driver: " + c.driver + "/'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        // Only the Vistapro DEM is smaller than the map.
        if (c.filter == 7) {
            ASSERT_EQ(user.Messages().size(), 1) << c.file;
            EXPECT_TRUE(user.Messages().front().startsWith("The map has 300 x 280 points but a Vistapro DEM holds"));
        } else {
            EXPECT_TRUE(user.Messages().isEmpty()) << c.file << ": " << user.Messages().join(' ').toStdString();
        }
    }
}

TEST_F(ToolsCommandsTest, EditTerrainsTakesTheDialogsColoursAndUserNames) {
    OnNextDialog([](QDialog& dialog) {
        // The cast to a reference throws if some other dialog is up, so the wrong form cannot be
        // edited by mistake.
        auto& colours = dynamic_cast<TColourSettingsDlg&>(dialog);
        colours.Edit[8]->setText("Marsh");
        colours.Shape[1]->SetColour(0x123456);
        colours.Button1->click();
    });
    form->findChild<QAction*>("ColourSettings")->trigger();
    EXPECT_EQ(form->DefineNet.Header.TerrainName(8), "Marsh");
    EXPECT_EQ(form->DefineNet.Header.TerrainColours[1], 0x123456u);
    // The new name has to reach the legend as well as the map's header.
    EXPECT_EQ(form->findChild<QLabel*>("TerLabel8")->text(), "Marsh");

    // Cancel keeps everything; the palette button opens the same dialog.
    OnNextDialog([](QDialog& dialog) {
        dynamic_cast<TColourSettingsDlg&>(dialog).Edit[8]->setText("Bog");
        // Rejected after typing, so the new text exists only in the dialog and must not reach the
        // map.
        dialog.reject();
    });
    form->findChild<QPushButton*>("EditTerrainsButton")->click();
    EXPECT_EQ(form->DefineNet.Header.TerrainName(8), "Marsh");
}

TEST(InterpolateDlg, RadiosEnableTheirGroupsAndTheChoicesAreRead) {
    TInterpolateDlg dialog;
    EXPECT_TRUE(dialog.NearestRadio->isChecked());
    EXPECT_FALSE(dialog.TrendCheck->isEnabled());
    EXPECT_TRUE(dialog.GradientCheck->isEnabled());
    EXPECT_EQ(dialog.Taughtness1Spin->value(), 1);
    EXPECT_EQ(dialog.Taughtness2Spin->value(), 8);
    // click acts as the user would and runs the code that switches the groups. The trend controls
    // become enabled and the second tautness spin goes grey together with its label.
    dialog.TrendRadio->click();
    EXPECT_TRUE(dialog.TrendCheck->isEnabled());
    EXPECT_TRUE(dialog.SmoothingCheck->isEnabled());
    EXPECT_FALSE(dialog.Taughtness2Spin->isEnabled());
    EXPECT_FALSE(dialog.TaughtnessLabel1->isEnabled());
    dialog.SmoothingCheck->setChecked(false);
    dialog.MinHeightSpin->setValue(-20);
    // Settings reads the controls as they stand, so the changes made just above must appear in the
    // result.
    const TInterpolationSettings s = dialog.Settings();
    EXPECT_FALSE(s.Nearest);
    EXPECT_TRUE(s.Trend);
    EXPECT_FALSE(s.Smoothing);
    EXPECT_EQ(s.MinHeight, -20);
}

TEST(LongProgressDlg, CancelEscapeAndClosingStopTheRun) {
    // The three ways are the button, the Escape key and closing the window. Each gets a new
    // dialog, so a stop by one cannot be credited to the next.
    for (int way = 0; way < 3; ++way) {
        TLongProgressDlg dialog("Interpolation");
        dialog.show();
        dialog.SetActivity("Creating grid");
        EXPECT_EQ(dialog.ActivityLabel->text(), "Creating grid");
        // Must be true beforehand, or the check after the cancel would prove nothing.
        EXPECT_TRUE(dialog.GoOn());
        if (way == 0) QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
        if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (way == 2) dialog.close();
        EXPECT_FALSE(dialog.GoOn()) << way;
    }
}

TEST(Animated, FramesWrapAndAPlayWithoutLoopStopsAtTheLast) {
    TAnimated globe;
    globe.SetBitMap(GlobeStrip());
    EXPECT_EQ(globe.height(), 64);
    globe.SetFrameCount(30);
    int changes = 0;
    // Attached after the frame count is set, so only the SetFrame calls below are counted.
    globe.OnChangeFrame = [&](TAnimated*) { ++changes; };
    globe.SetFrame(-1);
    // The 30 frames are numbered 0 to 29 and wrap both ways: -1 + 30 = 29, and 31 - 30 = 1.
    EXPECT_EQ(globe.Frame(), 29);
    globe.SetFrame(31);
    EXPECT_EQ(globe.Frame(), 1);
    globe.SetFrame(1);
    EXPECT_EQ(changes, 2) << "an equal frame changes nothing";
    globe.Loop = false;
    globe.SetInterval(1);
    globe.SetPlay(true);
    EXPECT_TRUE(globe.Play());
    // Runs the event loop while it waits, for up to five seconds, because the animation needs
    // timer events to advance. Play turns itself off at the last frame, 29, and the globe stays
    // there.
    QTRY_VERIFY_WITH_TIMEOUT(!globe.Play(), 5000);
    EXPECT_EQ(globe.Frame(), 29);
}

}  // namespace
