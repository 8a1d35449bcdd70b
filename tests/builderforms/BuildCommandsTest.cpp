// The main window's build commands: a whole build through the menu with the
// AVI read back by ffprobe, the save dialog titles, colour dialogs, the fixed
// AVI name, the audio switches, Cancel and the player started afterwards.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/DibPrint.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "forms/CompressionDialog.h"
#include "platform/video/SaveOptions.h"
#include "platform/ui/qt/QtUiServices.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/builder/SettingsFolder.h"

namespace fs = std::filesystem;
using namespace suite;
using avitest::ProbePackets;
using avitest::ProbeStream;

namespace {

// Scripted dialogs whose player start goes to the desktop's real opener.
class DesktopOpenerUi : public ScriptedUiServices {
public:
    bool OpenWithDefaultApplication(const std::string& path) override {
        return QtUiServices().OpenWithDefaultApplication(path);
    }
};

template <typename Ui>
class BuildTestBase : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        EXPECT_EQ(ui_.PendingAnswers(), 0u);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    // Three frames of 8 x 6 in three colours held 2, 1 and 3 times.
    void ThreeFrames(TAVIListWnd& w) {
        const std::uint8_t grey[] = {40, 120, 220};
        for (int i = 0; i < 3; ++i) {
            TFrameBitmap bitmap;
            bitmap.SetSize(8, 6);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x) {
                    std::uint8_t* p = bitmap.Image.Pixel(x, y);
                    p[0] = grey[i], p[1] = static_cast<std::uint8_t>(x * 20), p[2] = static_cast<std::uint8_t>(y * 30);
                }
            const std::string name = File("f" + std::to_string(i) + ".bmp");
            ASSERT_TRUE(SaveBitmapBMP(bitmap, name));
            w.AddFrame(QString::fromStdString(name));
        }
        w.Flips.Put(0, 2);
        w.Flips.Put(1, 1);
        w.Flips.Put(2, 3);
    }
    static std::vector<std::int64_t> Positions(const std::string& avi) {
        std::vector<std::int64_t> out;
        for (const auto& p : ProbePackets(avi)) out.push_back(p.pts);
        return out;
    }

    test::SettingsFolder folder_;
    const fs::path& dir_ = folder_.Path();
    Ui ui_;
    ScopedUi scoped_{ui_};
};

using BuildCommandsTest = BuildTestBase<ScriptedUiServices>;

TEST_F(BuildCommandsTest, TrueColorBuildHoldsEachFrameForItsFlipsAndStartsThePlayer) {
    TAVIListWnd w;
    ThreeFrames(w);
    const std::string avi = File("movie.avi");
    ui_.AnswerFile(avi);
    w.MakeTrueColorMenu->trigger();
    ASSERT_FALSE(ui_.AllShown().empty());
    EXPECT_EQ(ui_.AllShown()[0].kind, ShownKind::SaveFile);
    EXPECT_EQ(ui_.AllShown()[0].caption, "Make True Color AVI ...");
    EXPECT_EQ(ui_.AllShown()[0].file.defaultExt, "AVI");
    // The last position holds the last picture again, as the build loops do.
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0, 2, 3, 5}));
    EXPECT_EQ(ProbeStream(avi, "nb_frames"), "6");
    EXPECT_EQ(ProbeStream(avi, "width"), "8");
    EXPECT_EQ(ui_.OpenedFiles(), std::vector<std::string>{avi});
    EXPECT_EQ(LastSaveName, avi);
    EXPECT_FALSE(w.Building);
    EXPECT_TRUE(w.BuildPanel->isHidden());
    for (QAction* menu : w.menuBar()->actions()) EXPECT_TRUE(menu->isEnabled());
}

TEST_F(BuildCommandsTest, APlayerThatCannotStartIsSaidWithWhereTheFilmIs) {
    TAVIListWnd w;
    ThreeFrames(w);
    ui_.openSucceeds = false;
    const std::string avi = File("movie.avi");
    ui_.AnswerFile(avi);
    w.MakeTrueColorMenu->trigger();
    ASSERT_TRUE(fs::is_regular_file(avi));
    EXPECT_EQ(ui_.OpenedFiles(), std::vector<std::string>{avi});
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"No player could be started to show the new AVI.\nIt is saved as " + avi});
}

TEST_F(BuildCommandsTest, SaveDialogTitlesAndAnEmptyListDoNothing) {
    TAVIListWnd w;
    w.MakeDefaultMenu->trigger();
    w.BtnMono->click();
    EXPECT_TRUE(ui_.AllShown().empty()) << "an empty list builds nothing";
    emit w.MakeMenu->aboutToShow();
    EXPECT_FALSE(w.Make16ColorMenu->isEnabled());
    EXPECT_FALSE(w.NegativeColorMenu->menuAction()->isEnabled());
    EXPECT_TRUE(w.Makefromfilelist1->menuAction()->isEnabled());

    ThreeFrames(w);
    emit w.MakeMenu->aboutToShow();
    EXPECT_TRUE(w.Make16ColorMenu->isEnabled());
    for (QPushButton* b : {w.btntc, w.btn256, w.BtnUnknown}) {
        ui_.CancelFile();
        b->click();
    }
    ASSERT_EQ(ui_.AllShown().size(), 3u);
    EXPECT_EQ(ui_.AllShown()[0].caption, "Make True Color AVI ...");
    EXPECT_EQ(ui_.AllShown()[1].caption, "Make AVI ...");
    EXPECT_EQ(ui_.AllShown()[2].caption, "Make AVI ...");
    EXPECT_EQ(w.Make2ColorMenu->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(w.Make32bitTrueColorMenu->shortcut(), QKeySequence(Qt::Key_F10));
}

TEST_F(BuildCommandsTest, CancelledColourDialogsAndCancelBuildNothingAndStartNoPlayer) {
    TAVIListWnd w;
    ThreeFrames(w);
    const std::string avi = File("two.avi");
    ui_.AnswerFile(avi);
    ui_.AnswerColour(0x0000FF);
    ui_.CancelColour();
    w.Make2ColorMenu->trigger();
    EXPECT_FALSE(fs::exists(avi)) << "the second colour dialog was cancelled";
    EXPECT_TRUE(w.Build.BuildCancelled);
    EXPECT_FALSE(w.Build.WorkDIB.EffectOn);
    EXPECT_EQ(w.Build.WorkDIB.EffectMode, 0);

    // Random colours ask for no colour; Cancel during the build stops it.
    const std::string cancelled = File("cancelled.avi");
    ui_.AnswerFile(cancelled);
    w.Build.ProcessMessages = [&] { w.CancelBtn->click(); };
    w.findChild<QAction*>("Random256ColorMenu")->trigger();
    EXPECT_TRUE(w.Build.BuildCancelled);
    EXPECT_TRUE(PrintCancelled);
    EXPECT_TRUE(w.SaveAllCancelled);
    EXPECT_FALSE(w.Build.WorkDIB.EffectOn);
    EXPECT_TRUE(ui_.OpenedFiles().empty()) << "a cancelled build starts no player";
}

TEST_F(BuildCommandsTest, FixedNameAndAudioSwitches) {
    TAVIListWnd w;
    ThreeFrames(w);
    // A fixed name in a folder that does not exist: the dialog is shown.
    w.Settings.AutoSaveAVIFile = true;
    w.Settings.AutoSaveAVIName = File("nowhere/fixed.avi");
    ui_.CancelFile();
    w.MakeHighColorMenu->trigger();
    EXPECT_EQ(ui_.AllShown().size(), 1u);

    // A new fixed name is written without any dialog; with the ask switch on,
    // a cancelled audio dialog ends the command before anything is written.
    const std::string fixed = File("fixed.avi");
    w.Settings.AutoSaveAVIName = fixed;
    w.Settings.AskForAudioFile = true;
    w.Settings.Spawn = false;
    ui_.CancelFile();
    w.Make256ColorMenu->trigger();
    ASSERT_EQ(ui_.AllShown().size(), 2u);
    EXPECT_EQ(ui_.AllShown()[1].caption, "Insert Audio File ...");
    EXPECT_EQ(ui_.AllShown()[1].file.filter,
              "Wave Audio (*.WAV)|*.WAV|Audio from AVI (*.AVI)|*.AVI|All Files (*.*)|*.*");
    EXPECT_FALSE(fs::exists(fixed)) << "the name's test file is not left behind";
    EXPECT_FALSE(w.AVIOptions.InsertAudio);

    w.Settings.AskForAudioFile = false;
    w.Make256ColorMenu->trigger();
    EXPECT_EQ(ProbeStream(fixed, "nb_frames"), "6");
    EXPECT_EQ(ui_.AllShown().size(), 2u) << "no dialog for a fixed name";
    EXPECT_TRUE(ui_.OpenedFiles().empty()) << "the player is switched off";

    // "No Audio" also switches the fixed name off; the menus show the state.
    emit w.File1->aboutToShow();
    EXPECT_EQ(w.AlwaysSaveAVIAsMenu->text(), "Save AVI as fixed.avi");
    w.NoAudioMenu->trigger();
    EXPECT_FALSE(w.Settings.AutoSaveAVIFile);
    emit w.File1->aboutToShow();
    EXPECT_EQ(w.AlwaysSaveAVIAsMenu->text(), "Always save AVI file as ...");
    EXPECT_TRUE(w.AskforAVIFileMenu->isChecked());
}

TEST_F(BuildCommandsTest, SelectionAndFileListBuilds) {
    TAVIListWnd w;
    ThreeFrames(w);
    w.LBEdit1->item(1)->setSelected(true);
    w.LBEdit1->item(2)->setSelected(true);
    const std::string selection = File("selection.avi");
    ui_.AnswerFile(selection);
    w.Settings.Spawn = false;
    w.SelectionTrueColorMenu->trigger();
    EXPECT_EQ(Positions(selection), (std::vector<std::int64_t>{0, 1, 3}));

    const std::string list = File("frames.lst");
    test::WriteText(list, File("f0.bmp") + "\r\n" + File("f2.bmp") + "\r\n");
    const std::string fromList = File("list.avi");
    ui_.AnswerFile(list);
    ui_.AnswerFile(fromList);
    w.Make16ColorAVIFromFileList->trigger();
    ASSERT_EQ(ui_.AllShown().size(), 3u);
    EXPECT_EQ(ui_.AllShown()[1].caption, " Make from which File List?");
    EXPECT_EQ(ProbeStream(fromList, "nb_frames"), "2");
    EXPECT_FALSE(w.BuildGauge->isHidden());
}

// A compressor that cannot take a build's frames is refused with its reason,
// by every road a build takes: the menu's depths, the selection, a list file.
TEST_F(BuildCommandsTest, ACompressorThatCannotTakeTheFramesSaysWhy) {
    ScriptedCompressionChooser chooser;
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    TAVIListWnd w;
    w.Settings.Spawn = false;
    w.AVIOptions.AskCompression = true;
    ThreeFrames(w);  // 8 x 6
    const std::string list = File("frames.lst");
    test::WriteText(list, File("f0.bmp") + "\n" + File("f1.bmp") + "\n");
    const std::string rle = "BadFormat (Microsoft RLE needs pictures of 8 bits a pixel (256 colours), not ";
    const std::string video1 = "BadFormat (Microsoft Video 1 needs a width and a height that are multiples of 4, not 8 x 6)";
    const struct {
        QAction* command;
        const char* compressor;
        std::string reason;
        bool fromList;
    } cases[] = {
        {w.MakeTrueColorMenu, "MRLE", rle + "24 bits)", false},
        {w.MakeHighColorMenu, "MRLE", rle + "16 bits)", false},
        {w.Make32bitTrueColorMenu, "mrle", rle + "32 bits)", false},
        {w.Make256ColorMenu, "MSVC", video1, false},
        {w.SelectionTrueColorMenu, "MRLE", rle + "24 bits)", false},
        {w.MakeTrueColorAVIFromFileList, "MRLE", rle + "24 bits)", true},
        {w.Make256ColorAVIFromFileList, "CVID",
         "BadFormat (Cinepak needs a width and a height that are multiples of 4, not 8 x 6)", true},
    };
    w.LBEdit1->item(1)->setSelected(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command->objectName().toStdString() + " " + c.compressor);
        ui_.Clear();
        chooser.Handler = mmioStringToFOURCC(c.compressor, 0);
        const std::string avi = File("refused.avi");
        if (c.fromList) ui_.AnswerFile(list);
        ui_.AnswerFile(avi);
        c.command->trigger();
        EXPECT_EQ(ui_.Messages(),
                  (std::vector<std::string>{"Unable to Set the Video Stream Format\n" + c.reason, "Initialization failed."}));
        EXPECT_FALSE(fs::exists(avi));
        EXPECT_FALSE(w.Building);
    }
    SetCompressionChooser(previous);
}

// The window's compression dialog lists for a build only the compressors
// that can take its frames: their depth and their size (8 x 6 takes neither
// Video 1 nor Cinepak, 24 bits not RLE).
TEST_F(BuildCommandsTest, TheCompressionDialogOffersWhatCanTakeTheFrames) {
    QtCompressionChooser chooser;
    CompressionChooser* previous = SetCompressionChooser(&chooser);
    TAVIListWnd w;
    w.Settings.Spawn = false;
    w.AVIOptions.AskCompression = true;
    ThreeFrames(w);
    const struct {
        QAction* command;
        QStringList offered;
    } cases[] = {
        {w.MakeTrueColorMenu, {"DIB ", "ZMBV", "HFYU", "MJPG"}},
        {w.Make256ColorMenu, {"DIB ", "MRLE", "ZMBV", "HFYU", "MJPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command->objectName().toStdString());
        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TCompressionDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < dialog->CompressorBox->count(); ++i) {
                const QString item = dialog->CompressorBox->itemText(i);
                offered << item.mid(item.lastIndexOf('(') + 1, 4);
            }
            dialog->reject();
        });
        ui_.AnswerFile(File("asked.avi"));
        c.command->trigger();
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(ui_.Messages().empty()) << ui_.LastMessage();
        EXPECT_FALSE(fs::exists(File("asked.avi"))) << "the dialog was cancelled";
    }
    SetCompressionChooser(previous);
}

// Images the build could not write are named in one message at its end; a
// JPEG library error that ends it says so and what the AVI holds.
TEST_F(BuildCommandsTest, ABuildThatLeftImagesOutSaysWhichAndHowMany) {
    TAVIListWnd w;
    w.Settings.Spawn = false;
    ThreeFrames(w);
    const std::string bmp = test::FileText(File("f1.bmp"));
    test::WriteText(File("cut.bmp"), bmp.substr(0, bmp.size() / 2));
    test::WriteText(File("broken.jpg"), "not a JPEG file at all");
    ASSERT_EQ(test::Run(test::ImageMagick() + " " + test::Quote(File("f2.bmp")) + " " + test::Quote(File("f.tga"))), 0);
    const std::string tga = test::FileText(File("f.tga"));
    test::WriteText(File("cut.tga"), tga.substr(0, tga.size() - 100));
    auto list = [&](const std::vector<std::string>& names) {
        w.LBEdit1->clear();
        w.Flips.Clear();
        for (const std::string& name : names) w.AddFrame(QString::fromStdString(File(name)));
    };
    list({"f0.bmp", "cut.bmp", "gone.bmp", "broken.jpg", "cut.tga", "f1.bmp"});

    // The JPEG library gives up on the JPEG file, which ends the build there.
    const std::string avi = File("bad list.avi");
    ui_.AnswerFile(avi);
    w.btntc->click();
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0}));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    const std::string said = ui_.Messages()[0];
    EXPECT_EQ(said.rfind("A JPEG library error ended the build at " + File("broken.jpg") + ":\n", 0), 0u) << said;
    // The images the abort kept from the AVI count too.
    const std::string end = "\nThe AVI holds only the images before it.\n\n"
                            "5 images were not written as asked into bad list.avi:\n" +
                            File("cut.bmp") + "\n" + File("gone.bmp") + "\n" + File("broken.jpg") + "\n" +
                            File("cut.tga") + "\n" + File("f1.bmp");
    EXPECT_EQ(said.substr(said.size() - std::min(said.size(), end.size())), end) << said;
    EXPECT_TRUE(ui_.OpenedFiles().empty());

    // Without it the build goes on to the end.
    list({"f0.bmp", "cut.bmp", "gone.bmp", "cut.tga", "f1.bmp"});
    ui_.Clear();
    ui_.AnswerFile(avi);
    w.btntc->click();
    EXPECT_EQ(Positions(avi), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"3 images were not written as asked into bad list.avi:\n" +
                                                       File("cut.bmp") + "\n" + File("gone.bmp") + "\n" +
                                                       File("cut.tga")});

    // Only the first five are named.
    std::vector<std::string> many = {"f0.bmp"};
    for (int i = 0; i < 7; ++i) many.push_back("gone" + std::to_string(i) + ".bmp");
    list(many);
    ui_.Clear();
    ui_.AnswerFile(avi);
    w.btntc->click();
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{"7 images were not written as asked into bad list.avi:\n" +
                                                       File("gone0.bmp") + "\n" + File("gone1.bmp") + "\n" +
                                                       File("gone2.bmp") + "\n" + File("gone3.bmp") + "\n" +
                                                       File("gone4.bmp") + "\nand 2 more."});
    EXPECT_FALSE(w.Building);
}

// A target that cannot be written is named with the system's reason; so is
// one that is an input of the build (a frame, also under another name, the
// sound file, the list file of a file-list build). The old file and every
// input stay as they were.
TEST_F(BuildCommandsTest, ATargetThatCannotBeWrittenIsNamedWithTheReason) {
    TAVIListWnd w;
    w.Settings.Spawn = false;
    ThreeFrames(w);
    const std::string readOnly = File("rotarget.avi");
    test::WriteText(readOnly, "the old file");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories(dir_ / "folder.avi");
    fs::create_symlink("f2.bmp", dir_ / "link.avi");
    const std::string sound = File("sound.wav");
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 1 -ar 8000 -c:a pcm_s16le " + test::Quote(sound)),
              0);
    struct Case {
        std::string target;
        std::string reason;
        bool withSound = false;
    };
    std::vector<Case> cases = {
        {readOnly, "Permission denied"},
        {File("folder.avi"), "it is a folder"},
        {File("nowhere/new.avi"), "No such file or directory"},
        {File("f1.bmp"), "it is image 2 of the build, " + File("f1.bmp")},
        {File("link.avi"), "it is image 3 of the build, " + File("f2.bmp")},
        {sound, "it is the sound file of the build, " + sound, true},
    };
    const std::vector<std::string> inputs = {File("f0.bmp"), File("f1.bmp"), File("f2.bmp"), sound};
    std::vector<std::string> before;
    for (const std::string& input : inputs) before.push_back(test::FileText(input));
    // A folder without write permission stops everyone but the superuser.
    if (::geteuid() != 0) {
        fs::create_directories(dir_ / "locked");
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({File("locked/new.avi"), "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ui_.Clear();
        ui_.AnswerFile(c.target);
        w.AVIOptions.InsertAudio = c.withSound;
        w.AVIOptions.AudioFile = c.withSound ? sound : "";
        w.btntc->click();
        EXPECT_EQ(ui_.Messages(),
                  (std::vector<std::string>{"Unable To Open " + c.target + "\n" + c.reason, "Initialization failed."}));
        EXPECT_FALSE(w.Build.AviMade);
    }
    w.AVIOptions.InsertAudio = false;
    // A build from a frame list file, into that file.
    const std::string listFile = File("frames.lst");
    test::WriteText(listFile, File("f0.bmp") + "\n" + File("f1.bmp") + "\n");
    const std::string listText = test::FileText(listFile);
    ui_.Clear();
    ui_.AnswerFile(listFile);
    ui_.AnswerFile(listFile);
    w.MakeTrueColorAVIFromFileList->trigger();
    EXPECT_EQ(ui_.Messages(), (std::vector<std::string>{"Unable To Open " + listFile + "\nit is the list file of the build, " +
                                                            listFile,
                                                        "Initialization failed."}));
    EXPECT_EQ(test::FileText(listFile), listText);
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(test::FileText(inputs[i]), before[i]) << inputs[i];
    EXPECT_EQ(test::FileText(readOnly), "the old file");
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    if (fs::exists(dir_ / "locked")) fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

TEST_F(BuildCommandsTest, ASoundFileCutShortOrOfTheWrongKindIsSaidInOneMessage) {
    TAVIListWnd w;
    w.Settings.Spawn = false;
    ThreeFrames(w);
    // One second of sound whose data is cut after half a second: its header
    // still promises the whole second.
    const std::string sound = File("sound.wav");
    ASSERT_EQ(test::Run("ffmpeg -v error -y -f lavfi -i sine=duration=1 -ac 1 -ar 8000 -c:a pcm_s16le " + test::Quote(sound)),
              0);
    const std::string whole = test::FileText(sound);
    const std::size_t data = whole.find("data");
    ASSERT_NE(data, std::string::npos);
    test::WriteText(File("cut.wav"), whole.substr(0, data + 8 + 8000));
    test::WriteText(File("kind.wav"), "this is no sound\n");
    struct Case {
        std::string sound;
        std::string said;
        std::string samples;  // of sound in the AVI, as ffprobe reads them
    };
    const std::vector<Case> cases = {
        {File("cut.wav"),
         File("cut.wav") + " ended early: it holds 0.50 s of the 1.00 s of sound its header promises; the 0.50 s it "
                           "holds were used.",
         "4000"},
        {File("kind.wav"),
         "Error Writing Audio to AVI File.\nMore information: \n" + std::string(18, ' ') + "Reader: Unable to Open " +
             File("kind.wav") + " (not an AVI or WAV file it can read)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        ui_.Clear();
        const std::string avi = File("movie.avi");
        ui_.AnswerFile(avi);
        w.AVIOptions.InsertAudio = true;
        w.AVIOptions.AudioFile = c.sound;
        w.btntc->click();
        EXPECT_EQ(ui_.Messages(), std::vector<std::string>{c.said});
        EXPECT_TRUE(w.Build.AviMade);
        if (!c.samples.empty()) {
            EXPECT_EQ(ProbeStream(avi, "nb_frames", "a:0"), c.samples);
        }
    }
}

using DesktopOpenerTest = BuildTestBase<DesktopOpenerUi>;

// A fake desktop opener on PATH notes what it was given and whether the AVI
// was complete then.
// Under a real X server (the plivex_clipboard_xvfb entry), where Qt hands
// files to the desktop's opener.
TEST_F(DesktopOpenerTest, TheOpenerGetsTheAviOnlyAfterAFinishedBuild) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs under Xvfb";
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    const std::string log = File("opened.txt");
    test::WriteText(bin / "xdg-open",
                    "#!/bin/sh\nf=\"${1#file://}\"\nframes=$(ffprobe -v error -select_streams v:0 -show_entries "
                    "stream=nb_frames -of csv=p=0 \"$f\")\necho \"$f $frames\" >> " +
                        log + "\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    {
        TAVIListWnd w;
        ThreeFrames(w);
        const std::string cancelled = File("cancelled.avi");
        ui_.AnswerFile(cancelled);
        w.Build.ProcessMessages = [&] { w.CancelBtnClick(); };
        w.MakeTrueColorMenu->trigger();
        w.Build.ProcessMessages = nullptr;
        const std::string avi = File("played.avi");
        ui_.AnswerFile(avi);
        w.MakeTrueColorMenu->trigger();
        // The openers were started (and so are seen running) before their
        // commands returned: once none runs and the log is there, every line
        // of it is written. (The bracket keeps pgrep from matching the shell
        // that runs it.)
        const std::string running = "pgrep -f " + test::Quote((bin / "[x]dg-open").string()) + " >/dev/null";
        for (int i = 0; i < 600 && (!fs::exists(log) || test::Run(running) == 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(test::FileText(log), avi + " 6\n") << "only the finished build, complete when opened";
    }
    ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
