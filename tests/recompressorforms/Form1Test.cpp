// The recompressor's window driven off-screen: picking the source in the
// file list, a save road from the button to the size report and the player,
// a cancelled save, closing during a save, hints and the settings file.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "avi/recompressor/SizeReport.h"
#include "avi/recompressor/forms/Unit1.h"
#include "forms/CompressionDialog.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/video/SaveOptions.h"
#include "tests/ScratchFolder.h"
#include "tests/video/VideoTestSupport.h"

namespace suite {
namespace {

using namespace videotest;
namespace fs = std::filesystem;

// Runs the recompressor's window and its compression dialog against real films, with scripted
// answers in place of a user. The fixture builds a scratch folder, points the settings at it,
// installs the scripted chooser and opens a window on the folder. Tests of a save select a source,
// set the answers the click will need, call the handler and then read back the labels, the list,
// the disk and what the services recorded. The compression dialog is tested on its own at the end,
// from picture formats alone.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The order of the members matters: config is a path inside dir, configHome needs config, and
// scope refers to ui. They are destroyed in reverse, so the environment is put back only after the
// window is gone.
struct FormFixture : ::testing::Test {
    TempDir dir;
    std::string config = dir.Path("config");
    suite::test::ScopedEnv configHome{"XDG_CONFIG_HOME", config};
    ScriptedUiServices ui;
    ScopedUi scope{ui};
    ScriptedCompressionChooser chooser;
    CompressionChooser* previous = nullptr;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        // The environment variable already names this folder; it is made here, before the first
        // window opens.
        fs::create_directory(config);
        int status = -1;
        RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 3 -c:v rawvideo -pix_fmt bgr24 " +
                       Quote(dir.Path("clip.avi")),
                   &status);
        ASSERT_EQ(status, 0);
        { std::ofstream(dir.Path("OTHER.AVI")) << "x"; }
        { std::ofstream(dir.Path("notes.txt")) << "x"; }
        // The code the chooser answers with is the one the double-click test finds again as the
        // codec tag of the saved film.
        chooser.Handler = mmioStringToFOURCC("MSVC", 0);
        previous = SetCompressionChooser(&chooser);
        form = std::make_unique<TForm1>();
        form->ShowDirectory(QString::fromStdString(dir.Path("")));
    }
    void TearDown() override {
        // The window goes first, so it lives only while the scripted chooser is installed.
        form.reset();
        SetCompressionChooser(previous);
    }
    void Select(const char* name) { ASSERT_TRUE(form->SelectSource(name)); }
    QStringList ListedFiles() const {
        QStringList names;
        for (int i = 0; i < form->MRFileListBox1->count(); ++i) names << form->MRFileListBox1->item(i)->text();
        return names;
    }
};

TEST_F(FormFixture, FileListShowsAvisOfAnyCaseAndEnablesTheButtonsOnSelection) {
    // The order counts as well as the names: "clip" comes before "OTHER" only when case is
    // ignored, since capitals have the lower character codes.
    EXPECT_EQ(ListedFiles(), (QStringList{"clip.avi", "OTHER.AVI"}));
    EXPECT_FALSE(form->ABitbtn1->isEnabled());
    Select("clip.avi");
    for (auto* b : {form->ABitbtn1, form->ABitbtn2, form->ABitbtn3}) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(form->FileSizeLabel->text().toStdString(), "File Size: " + SizeText(GetFileSize(dir.Path("clip.avi"))));
    // All files through the filter box.
    form->MRFilterCombobox1->setCurrentIndex(1);
    EXPECT_EQ(ListedFiles(), (QStringList{"clip.avi", "notes.txt", "OTHER.AVI"}));
}

TEST_F(FormFixture, DoubleClickSavesReportsSizesAndStartsThePlayer) {
    Select("clip.avi");
    std::string target = dir.Path("small.avi");
    ui.AnswerFile(target);
    // The handler returns after the save is over, so the checks below need no event loop.
    form->MRFileListBox1DblClick();
    ASSERT_TRUE(fs::exists(target)) << ui.LastMessage();
    EXPECT_EQ(ProbeStreamEntry(target, "codec_tag_string"), "MSVC");
    // The expected text is computed from the same two files, so this checks that the label carries
    // the report, not how the report is worded.
    EXPECT_EQ(form->FileSizeLabel->text().toStdString(), SizeReportText(dir.Path("clip.avi"), target));
    EXPECT_EQ(ui.OpenedFiles(), std::vector<std::string>{target});
    // The new file shows in the list once the save is over; the buttons are back.
    EXPECT_TRUE(ListedFiles().contains("small.avi"));
    EXPECT_FALSE(form->ButtonPanel->isHidden());
    EXPECT_TRUE(form->MRPanel1->isHidden());
    EXPECT_TRUE(form->MRFileListBox1->isEnabled());

    // Without Spawn no player is started.
    form->Spawn->setChecked(false);
    // Forgets the player started by the first save, which would otherwise fail the check for an
    // empty list below.
    ui.Clear();
    ui.AnswerFile(dir.Path("again.avi"));
    form->ABitbtn1Click();
    EXPECT_TRUE(fs::exists(dir.Path("again.avi")));
    EXPECT_TRUE(ui.OpenedFiles().empty());
}

TEST_F(FormFixture, APlayerThatCannotStartIsSaidWithWhereTheFilmIs) {
    Select("clip.avi");
    const std::string target = dir.Path("small.avi");
    ui.openSucceeds = false;
    ui.AnswerFile(target);
    form->ABitbtn1Click();
    ASSERT_TRUE(fs::exists(target)) << ui.LastMessage();
    // The attempt is recorded even though it fails, so a player that was tried can be told from
    // one that was not.
    EXPECT_EQ(ui.OpenedFiles(), std::vector<std::string>{target});
    EXPECT_EQ(ui.LastMessage(), "No player could be started to show the new AVI.\nIt is saved as " + target);
}

TEST_F(FormFixture, CancelledSaveLeavesNoFileNoReportAndNoPlayer) {
    Select("clip.avi");
    std::string target = dir.Path("cancelled.avi");
    ui.AnswerFile(target);
    // Read after the selection, so it holds the size of the source, which a cancelled save must
    // leave in place.
    const QString before = form->FileSizeLabel->text();
    // Both flags are set only by the queued call. A save that handles no events therefore fails on
    // `cancelled` instead of passing with nothing tested.
    bool closeRefused = false;
    bool cancelled = false;
    // The save lets events run at its first step: then Cancel is clicked.
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            // While the save runs the progress panel shows and closing is refused.
            EXPECT_TRUE(form->ButtonPanel->isHidden());
            EXPECT_FALSE(form->MRFileListBox1->isEnabled());
            // close() returns false when the window refuses. It has to be tried before Cancel is
            // clicked, while the save is still going on.
            closeRefused = !form->close();
            form->CancelBtn->click();
            cancelled = true;
        },
        Qt::QueuedConnection);
    form->ABitbtn1Click();
    ASSERT_TRUE(cancelled) << "the save never let Cancel be clicked";
    EXPECT_TRUE(closeRefused);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(form->FileSizeLabel->text(), before);
    EXPECT_TRUE(ui.OpenedFiles().empty());
    EXPECT_NE(ui.LastMessage().find("cancelled"), std::string::npos);
    EXPECT_FALSE(form->ButtonPanel->isHidden());
}

TEST_F(FormFixture, HitTestsResizeTheFolderListAndTheListPanel) {
    // The window is given a size and shown before the hit tests, because the points are worked out
    // from the list's height and the panel's width.
    form->resize(264, 442);
    form->show();
    auto* list = form->MRDirectoryListbox1;
    // The grip is a strip along the edge: 4 pixels from the bottom is in it, 9 pixels is not. For
    // a list 100 pixels high these are y = 96 and y = 91. The panel's right edge is probed in the
    // same way at 3 and 9 pixels.
    EXPECT_EQ(list->NCHitTest(QPoint(5, list->height() - 4)), HTBOTTOM);
    EXPECT_EQ(list->NCHitTest(QPoint(5, list->height() - 9)), HTCLIENT);
    auto* panel = form->MRPanel2;
    EXPECT_EQ(panel->NCHitTest(QPoint(panel->width() - 3, 20)), HTRIGHT);
    EXPECT_EQ(panel->NCHitTest(QPoint(panel->width() - 9, 20)), HTCLIENT);
}

TEST_F(FormFixture, HintsAreKeptInTheirOwnSectionOfTheSharedSettingsFile) {
    std::string ini = config + "/Plivex.ini";
    { std::ofstream(ini) << "[Application]\nFPS=12\n\n[Dromlet]\nShowHints=1\n"; }
    // The fixture's window was opened before this file was written, so a new window is needed to
    // read it.
    form = std::make_unique<TForm1>();
    EXPECT_TRUE(form->ShowHints());
    // The popup handler is called directly, without showing a menu; after it the tick has to agree
    // with the setting.
    form->PopupMenu1Popup();
    EXPECT_TRUE(form->HintsMenu->isChecked());
    form->HintsMenu->trigger();
    EXPECT_FALSE(form->ShowHints());
    EXPECT_TRUE(form->close());
    // The whole file is compared: the section of the other program must come through unchanged,
    // and only the hint value may differ once the window has closed.
    EXPECT_EQ(ReadAll(ini), "[Application]\nFPS=12\n\n[Dromlet]\nShowHints=0\n");
    form = std::make_unique<TForm1>();
    EXPECT_FALSE(form->ShowHints());
}

TEST_F(FormFixture, AboutNamesTheVersion) {
    form->AboutDromlet1->trigger();
    // With a start of 0, rfind can match only at the very beginning, so a result of 0 means the
    // text starts with this string.
    EXPECT_EQ(ui.LastMessage().rfind(DromletVersionText() + "\n", 0), 0u);
    EXPECT_EQ(DromletVersionText().rfind("Dromlet Version 2..32.", 0), 0u);
}

}  // namespace
}  // namespace suite

namespace suite {
namespace {

DibFormat Pictures(int width, int height, int bits) {
    DibFormat f;
    f.header.biWidth = width;
    f.header.biHeight = height;
    f.header.biBitCount = static_cast<std::uint16_t>(bits);
    return f;
}

TEST(CompressionDialog, OffersTheDepthsCompressorsAndWritesTheChoice) {
    AviCompressOptions options;
    options.fccHandler = mmioStringToFOURCC("MSVC", 0);
    options.dwQuality = 10000;
    // Zero is a multiple of 4 and even, so 0 x 0 pictures meet the size rules and only the depth
    // decides what is offered.
    TCompressionDialog at8(Pictures(0, 0, 8), options);
    QStringList offered;
    for (int i = 0; i < at8.CompressorBox->count(); ++i) offered << at8.CompressorBox->itemText(i);
    EXPECT_TRUE(offered.filter("MRLE").size() == 1) << offered.join(", ").toStdString();
    TCompressionDialog at24(Pictures(0, 0, 24), options);
    EXPECT_TRUE(at24.CompressorBox->currentText().contains("MSVC"));
    for (int i = 0; i < at24.CompressorBox->count(); ++i) EXPECT_FALSE(at24.CompressorBox->itemText(i).contains("MRLE"));
    // By size too: Video 1 and Cinepak take sides that are multiples of 4,
    // HuffYUV even widths.
    const auto offeredFor = [&](const DibFormat& pictures) {
        TCompressionDialog dialog(pictures, options);
        QStringList codes;
        // An entry ends in a four-character code and one closing character. An ending of "MSVC)"
        // is what right(5) takes, and left(4) leaves "MSVC". Shorter codes keep their padding,
        // hence "DIB " with a space.
        for (int i = 0; i < dialog.CompressorBox->count(); ++i) codes << dialog.CompressorBox->itemText(i).right(5).left(4);
        return codes.join(",").toStdString();
    };
    // Neither 66 nor 50 is a multiple of 4, so MSVC and CVID drop out, while the even width keeps
    // HFYU. In the next row the odd width 65 removes HFYU too. At 64 x 48 every size rule is met,
    // and the depth of 8 bits brings in MRLE.
    EXPECT_EQ(offeredFor(Pictures(66, 50, 24)), "DIB ,ZMBV,HFYU,MJPG");
    EXPECT_EQ(offeredFor(Pictures(65, 48, 24)), "DIB ,ZMBV,MJPG");
    EXPECT_EQ(offeredFor(Pictures(64, 48, 8)), "DIB ,MRLE,MSVC,CVID,ZMBV,HFYU,MJPG");
    EXPECT_EQ(at24.QualityEdit->value(), 10000);
    EXPECT_FALSE(at24.KeyFrameEdit->isEnabled());
    // Only the slider is moved, not the edit box, and Apply must still write its value. The key
    // frame box is ticked before its number is set, as the number field is disabled until then.
    at24.QualitySlider->setValue(2500);
    at24.KeyFrameCheck->setChecked(true);
    at24.KeyFrameEdit->setValue(4);
    at24.Apply(options);
    EXPECT_EQ(options.dwQuality, 2500u);
    EXPECT_EQ(options.dwKeyFrameEvery, 4u);
    // The mask leaves other flags out of the comparison; both of these bits must be set.
    EXPECT_EQ(options.dwFlags & (AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES), AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES);
}

}  // namespace
}  // namespace suite
