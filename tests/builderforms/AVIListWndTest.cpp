// The frame builder's main window: its settings file after a start and a
// close, the frame list with flips kept by position, drops, frame list files
// and the preview.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QUrl>

#include <filesystem>

#include <gtest/gtest.h>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "forms/HintPause.h"
#include "forms/MRPanel.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/FifoGuard.h"
#include "tests/builder/SettingsFolder.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

using test::FileText;
using test::WriteText;

// A scratch folder as the settings folder, scripted dialogs, and helpers to
// make image files.
class MainWindowTest : public ::testing::Test {
protected:
    // Fails a test that ran into a problem in the scripted dialogs or queued an answer no dialog
    // used up. front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    void TearDown() override {
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        EXPECT_EQ(ui_.PendingAnswers(), 0u);
    }
    fs::path Ini() const { return dir_ / "Plivex.ini"; }
    QString File(const std::string& name) const { return QString::fromStdString((dir_ / name).string()); }
    // A 24-bit BMP of one colour.
    QString Bmp(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        TFrameBitmap bitmap;
        bitmap.SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = bitmap.Image.Pixel(x, y);
                // Pixels are stored blue first, while the parameters come in the order red, green,
                // blue.
                p[0] = b, p[1] = g, p[2] = r;
            }
        EXPECT_TRUE(SaveBitmapBMP(bitmap, (dir_ / name).string()));
        return File(name);
    }
    // A file of no bytes is enough for list tests, where a name only has to exist and the image is
    // not checked.
    QString Empty(const std::string& name) {
        WriteText(dir_ / name, "");
        return File(name);
    }
    std::vector<int> FlipsOf(const TAVIListWnd& w) {
        std::vector<int> out;
        for (int i = 0; i < w.Flips.Count(); ++i) out.push_back(w.Flips[i]);
        return out;
    }

    // The order of these members matters. folder_ sets the settings folder before a test can
    // create a window, dir_ refers into folder_, and scoped_ needs ui_ to exist. They are
    // destroyed in reverse, so scoped_ goes before the services it was given.
    test::SettingsFolder folder_;
    const fs::path& dir_ = folder_.Path();
    ScriptedUiServices ui_;
    ScopedUi scoped_{ui_};
};

TEST_F(MainWindowTest, ADefaultStartAndCloseWritesEveryKeyWithItsDefault) {
    {
        TAVIListWnd w;
        EXPECT_EQ(w.windowTitle(), "Plivex");
        EXPECT_EQ(w.pos(), QPoint(0, 0));
        EXPECT_EQ(w.size(), QSize(600, 450));
        EXPECT_EQ(HintPause(), 500);
        EXPECT_FALSE(fs::exists(Ini())) << "nothing is written while the window is open";
        // The settings file is written on closing, so the window has to be closed and not merely
        // destroyed. The inner block ends its life before the file is compared.
        EXPECT_TRUE(w.close());
    }
    EXPECT_EQ(FileText(Ini()), FileText(SUITE_SOURCE_DIR "/tests/fixtures/plivex/default-Plivex.ini"));
}

TEST_F(MainWindowTest, StoredSettingsApplyAndTheRecompressorsSectionSurvives) {
    const std::string dromlet = "[Dromlet]\r\nShowHints=0\r\n\r\n";
    WriteText(Ini(), "[Application]\r\nShowHints=2\r\nFPS=x\r\nShowAVIOptions=0\r\nShowFiles=0\r\n\r\n" + dromlet +
                         "[Views]\r\nFramesLeft=0\r\n[AVI]\r\nCompress=1\r\n");
    {
        TAVIListWnd w;
        w.show();
        EXPECT_EQ(w.FPSSpin->value(), 15) << "x reads as the default";
        EXPECT_TRUE(w.AVIOptions.AskCompression);
        EXPECT_FALSE(w.LBEdit1->ShowItems());
        // isHidden() asks whether the widget itself was hidden, so a hidden parent alone would not
        // satisfy the check.
        for (QWidget* hidden : {static_cast<QWidget*>(w.FrameLabel), static_cast<QWidget*>(w.NumberLabel),
                                static_cast<QWidget*>(w.FlipSpin), static_cast<QWidget*>(w.MRPanel1)})
            EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
        EXPECT_GT(w.ListPanel->x(), w.DPanel->x()) << "the frame list on the right";
        // QRect::right() is x + width - 1, hence the 1 taken off the width of the central widget.
        EXPECT_EQ(w.ListPanel->geometry().right(), w.centralWidget()->width() - 1);
        w.close();
    }
    const std::string text = FileText(Ini());
    EXPECT_NE(text.find(dromlet), std::string::npos) << text;
    TIniFile ini(Ini().string());
    // Values are written back normalised, so 2 becomes 1 and x becomes 15, while the section
    // belonging to the other program stays as it was.
    EXPECT_EQ(ini.ReadString("Application", "ShowHints", ""), "1");
    EXPECT_EQ(ini.ReadString("Application", "FPS", ""), "15");
    EXPECT_EQ(ini.ReadString("Application", "ShowFiles", ""), "0");
    EXPECT_EQ(ini.ReadString("AVI", "Compress", ""), "1");
}

TEST_F(MainWindowTest, FrameListOperationsKeepFlipsWithPositions) {
    TAVIListWnd w;
    // Flips start as 1, 2, 3 and so on, so a moved value would show. They belong to the row and
    // not to the frame: reversing or sorting changes the items and leaves the flips. Removing a
    // frame also leaves five flips for four items; the spare one serves a later paste. The rows in
    // selected count from 0, while the case names count frames from 1.
    struct Case {
        const char* what;
        QStringList start;
        std::initializer_list<int> selected;
        std::function<void(TAVIListWnd&)> action;
        QStringList items;
        std::vector<int> flips;
    } cases[] = {
        {"reverse list", {"a", "b", "c", "d", "e"}, {}, [](TAVIListWnd& w) { w.ReverseList1Click(); },
         {"e", "d", "c", "b", "a"}, {1, 2, 3, 4, 5}},
        {"reverse a one-item list", {"a"}, {}, [](TAVIListWnd& w) { w.ReverseList1Click(); }, {"a"}, {1}},
        {"sort, ignoring case", {"c", "B", "a", "E", "d"}, {}, [](TAVIListWnd& w) { w.SortList1Click(); },
         {"a", "B", "c", "d", "E"}, {1, 2, 3, 4, 5}},
        {"delete frame 2", {"a", "b", "c", "d", "e"}, {1}, [](TAVIListWnd& w) { w.RemoveSelected->trigger(); },
         {"a", "c", "d", "e"}, {1, 2, 3, 4, 5}},
        {"move b before d", {"a", "b", "c", "d", "e"}, {1},
         [](TAVIListWnd& w) {
             // After the cut the list is a, c, d, e, so row 2 is d and the paste lands in front of
             // it. The fifth flip was kept, and no new one is needed.
             w.CutSelected->trigger();
             w.LBEdit1->item(2)->setSelected(true);
             w.LBEdit1->SetItemIndex(2);
             w.PasteAtSelected->trigger();
         },
         {"a", "c", "b", "d", "e"}, {1, 2, 3, 4, 5}},
        {"paste at the end adds flips", {"a", "b", "c", "d", "e"}, {0, 1},
         [](TAVIListWnd& w) {
             // Seven items need two more flips than there are, and new ones start at 1.
             w.CopySelected->trigger();
             w.PasteAfterLastItem->trigger();
         },
         {"a", "b", "c", "d", "e", "a", "b"}, {1, 2, 3, 4, 5, 1, 1}},
        {"reverse selection", {"a", "b", "c", "d", "e"}, {1, 3}, [](TAVIListWnd& w) { w.ReverseSelection1->trigger(); },
         {"a", "d", "b", "c", "e"}, {1, 2, 3, 4, 5}},
        {"set all frame rates to 1", {"a", "b", "c", "d", "e"}, {},
         [](TAVIListWnd& w) { w.SetAllFrameRatesto11->trigger(); }, {"a", "b", "c", "d", "e"}, {1, 1, 1, 1, 1}},
        {"flips of frames 2 and 4 set to 7", {"a", "b", "c", "d", "e"}, {1, 3},
         [](TAVIListWnd& w) {
             // Rows 1 and 3 are both selected, and the spin box writes its value to each selected
             // row, not just to the current one.
             w.LBEdit1->SetItemIndex(3);
             w.FlipSpin->setValue(7);
         },
         {"a", "b", "c", "d", "e"}, {1, 7, 3, 7, 5}},
        {"flips of frame 3 alone", {"a", "b", "c", "d", "e"}, {2},
         [](TAVIListWnd& w) {
             w.LBEdit1->SetItemIndex(2);
             w.FlipSpin->setValue(9);
         },
         {"a", "b", "c", "d", "e"}, {1, 2, 9, 4, 5}},
        {"start new project", {"a", "b"}, {}, [](TAVIListWnd& w) { w.NewProjectMenu->trigger(); }, {}, {}},
    };
    for (const Case& c : cases) {
        // One window serves all cases, so each begins by emptying the items and flips left by the
        // one before.
        w.NewProjectMenuClick();
        for (const QString& s : c.start) w.AddFrame(s);
        // Adding a frame also adds its flip, so Count() equals the number of frames at this point.
        for (int i = 0; i < w.Flips.Count(); ++i) w.Flips.Put(i, i + 1);
        for (int i : c.selected) w.LBEdit1->item(i)->setSelected(true);
        c.action(w);
        EXPECT_EQ(w.Items(), c.items) << c.what;
        EXPECT_EQ(FlipsOf(w), c.flips) << c.what;
    }
    w.close();
}

TEST_F(MainWindowTest, ADropAddsImagesOnlyAndSelectsThem) {
    TAVIListWnd w;
    w.show();
    QMimeData data;
    // b.txt is left out because of its extension, while .Tga is accepted in mixed case. None of
    // these files is expected to exist, so the drop has to go by the name alone.
    data.setUrls({QUrl::fromLocalFile("/pics/a.jpg"), QUrl::fromLocalFile("/pics/b.txt"),
                  QUrl::fromLocalFile("/pics/c.Tga")});
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    EXPECT_EQ(w.Items(), (QStringList{"/pics/a.jpg", "/pics/c.Tga"}));
    EXPECT_TRUE(w.LBEdit1->IsSelected(0));
    EXPECT_TRUE(w.LBEdit1->IsSelected(1));
    EXPECT_EQ(FlipsOf(w), (std::vector<int>{1, 1}));
    EXPECT_EQ(ui_.Beeps(), (std::vector<int>{0})) << "one beep after the batch";

    // A later drop goes to the end, also after a sort.
    w.SortList1Click();
    // 0.bmp would come first in a sorted list, so finding it last shows that an earlier sort does
    // not order later additions.
    w.WMDropFiles({"/pics/0.bmp"});
    EXPECT_EQ(w.Items().last(), "/pics/0.bmp");
    w.close();
}

TEST_F(MainWindowTest, AListFileSavedAndOpenedGivesTheSameListAndFlips) {
    // The repeated a.jpg and the name with a space must come through the saved file unchanged and
    // in this order.
    const QStringList frames = {Empty("b frame.bmp"), Empty("a.jpg"), Empty("a.jpg"), Empty("c.tga")};
    const QString list = File("frames.lst");
    {
        TAVIListWnd w;
        w.WMDropFiles(frames);
        // The answer is queued first, because the dialog opens and is answered inside trigger().
        ui_.AnswerFile(list.toStdString());
        w.SaveFileListMenu->trigger();
        EXPECT_EQ(ui_.AllShown().back().caption, "Save File Names ...");
        w.close();
    }
    TAVIListWnd w;
    QStringList captions;
    // The progress texts appear in the title only while the list is read, so they are collected
    // from the signal; afterwards the title is Plivex again.
    QObject::connect(&w, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
    ui_.AnswerFile(list.toStdString());
    w.OpenFileList1->trigger();
    EXPECT_EQ(ui_.AllShown().back().caption, " Open File List ...");
    EXPECT_EQ(w.Items(), frames);
    EXPECT_EQ(FlipsOf(w), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(w.LBEdit1->SelCount(), 0) << "read items are not selected";

    // Blank lines and missing files are passed over; the caption says so.
    WriteText(dir_ / "gaps.txt", frames[1].toStdString() + "\r\n\r\n" + (dir_ / "gone.bmp").string() + "\r\n");
    captions.clear();
    w.ReadFileList(File("gaps.txt"));
    // Reading adds to the list and does not replace it: four frames from before and one existing
    // file from gaps.txt.
    EXPECT_EQ(w.Items().size(), 5);
    EXPECT_TRUE(captions.contains("Adding " + frames[1]));
    EXPECT_TRUE(captions.contains("File Not Found: " + File("gone.bmp")));
    EXPECT_EQ(w.windowTitle(), "Plivex");
    EXPECT_EQ(w.Flips.Count(), 5);

    // A file that is no list is refused at once with the system's reason;
    // the list stays as it was.
    const test::FifoGuard fifo((dir_ / "fifo.lst").string());
    // A plain read would not end here: opening a FIFO waits for a writer, and /dev/zero has no end
    // of file. The kind of file must be checked before reading. A refusal must also leave the
    // title restored and the menus usable.
    for (const auto& [file, shown] : {std::pair{File("fifo.lst"), "Unable to read " + File("fifo.lst") + " (Is a FIFO)"},
                                      std::pair{QString("/dev/zero"), QString("Unable to read /dev/zero (Is a device)")}}) {
        SCOPED_TRACE(file.toStdString());
        w.ReadFileList(file);
        EXPECT_EQ(ui_.AllShown().back().text, shown.toStdString());
        EXPECT_EQ(w.Items().size(), 5);
        EXPECT_EQ(w.windowTitle(), "Plivex");
        EXPECT_TRUE(w.menuBar()->isEnabled());
    }
    w.close();
}

TEST_F(MainWindowTest, OpenFileListSaysWhichLinesItDidNotAddAndWhy) {
    const QString frame = Empty("f.bmp");
    fs::create_directory(dir_ / "folder.bmp");
    const std::string gone = (dir_ / "gone.bmp").string();
    const std::string folder = (dir_ / "folder.bmp").string();
    // Many missing lines: the first ten are named, the rest counted.
    std::string many;
    // Numbered names make it possible to tell which lines the message lists and which it only
    // counts.
    for (int i = 1; i <= 12; ++i) many += "/nowhere/" + std::to_string(i) + ".bmp\n";
    // A sound file is no list: it is not text, and nothing is added.
    const std::string wav = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24) + "\x1b[31m\n\xff\xfe";
    // added is the number of frames in a new window after reading. An empty said means that no
    // message may appear, except for the twelve missing files, whose text is checked in parts
    // below.
    struct Case {
        const char* name;
        std::string text;
        int added;
        std::string said;  // the whole message, or none
    };
    // Declared before the cases because the expected messages contain this path. Each case
    // overwrites the same file.
    const std::string list = (dir_ / "list.lst").string();
    const std::vector<Case> cases = {
        {"every line a file", frame.toStdString() + "\r\n\r\n" + frame.toStdString() + "\r\n", 2, ""},
        {"a missing file and a folder", frame.toStdString() + "\r\n\r\n" + gone + "\r\n" + folder + "\r\n", 1,
         "2 lines of " + list + " were not added:\nCan't find " + gone + "\nUnable to load " + folder +
             " (Is a directory)"},
        {"twelve missing files", many, 0, ""},
        {"a WAV file", wav, 0,
         list + " is no frame list: it is not text (it holds NUL bytes), so none of its lines names an image file. "
                "A frame list holds one image file name a line."},
        // Lines of other bytes are named escaped.
        {"lines that are no names", frame.toStdString() + "\n\x1b[31m\n\xff\xfe\n", 1,
         "2 lines of " + list + " were not added:\nCan't find \\x1b[31m (line 2)\nCan't find \\xff\\xfe (line 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAVIListWnd w;
        // The whole text is written as bytes, so the NUL bytes of the WAV case and the escape
        // sequences reach the reader unaltered.
        WriteText(list, c.text);
        const std::size_t before = ui_.AllShown().size();
        w.ReadFileList(QString::fromStdString(list));
        EXPECT_EQ(w.Items().size(), c.added);
        if (std::string(c.name) == "twelve missing files") {
            ASSERT_EQ(ui_.AllShown().size(), before + 1);
            const std::string& said = ui_.AllShown().back().text;
            // rfind with position 0 matches only at the start of the text, so this checks the
            // opening of the message. Ten names and "2 more" make up the twelve lines.
            EXPECT_EQ(said.rfind("12 lines of " + list + " were not added:\nCan't find /nowhere/1.bmp\n", 0), 0u) << said;
            EXPECT_NE(said.find("\nCan't find /nowhere/10.bmp\nand 2 more."), std::string::npos) << said;
            EXPECT_EQ(said.find("11.bmp"), std::string::npos) << said;
        } else if (c.said.empty()) {
            EXPECT_EQ(ui_.AllShown().size(), before) << "nothing to say";
        } else {
            // However many lines fail, one message reports them together. Blank lines are not
            // counted, so the missing file and the folder make two. Names that had to be escaped
            // are given with their line number, since the escaped text may be hard to find in the
            // file.
            ASSERT_EQ(ui_.AllShown().size(), before + 1);
            EXPECT_EQ(ui_.AllShown().back().text, c.said);
            EXPECT_EQ(ui_.AllShown().back().caption, "Plivex");
            EXPECT_EQ(ui_.AllShown().back().icon, MsgKind::Warning);
        }
        EXPECT_EQ(w.windowTitle(), "Plivex");
        w.close();
    }
}

TEST_F(MainWindowTest, WhileAListFileIsReadOtherCommandsAndClosingWait) {
    const QString frame = Empty("f.bmp");
    WriteText(dir_ / "one.lst", frame.toStdString() + "\r\n" + frame.toStdString() + "\r\n");
    TAVIListWnd w;
    w.show();
    // The starting values are the opposite of what is expected, so the test fails if the timer
    // never runs during the reading.
    bool menusEnabled = true, closed = true;
    int countDuringDrop = -1;
    // Runs inside the reading loop, when it lets events through.
    QTimer::singleShot(0, &w, [&] {
        menusEnabled = w.menuBar()->isEnabled();
        // close() returns false when the window ignores the close event.
        closed = w.close();
        w.WMDropFiles({"/pics/x.bmp"});
        countDuringDrop = w.LBEdit1->count();
    });
    w.ReadFileList(File("one.lst"));
    EXPECT_FALSE(menusEnabled);
    EXPECT_FALSE(closed) << "closing waits";
    EXPECT_LE(countDuringDrop, 1) << "no drop into the list while it is filled";
    // Without x.bmp: the drop made during the reading is ignored, not kept back and added
    // afterwards.
    EXPECT_EQ(w.Items(), (QStringList{frame, frame}));
    EXPECT_TRUE(w.menuBar()->isEnabled());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.close());
}

TEST_F(MainWindowTest, ThePreviewShowsTheFrameWithItsLabels) {
    TAVIListWnd w;
    w.show();
    const QString red = Bmp("red.bmp", 40, 30, 255, 0, 0);
    w.AddFrame(red);
    // AddFrame takes the name without looking for the file; that it is missing shows only when the
    // frame is selected.
    w.AddFrame(File("missing.bmp"));
    WriteText(dir_ / "broken.bmp", "BM not really");
    w.AddFrame(File("broken.bmp"));
    w.Flips.Put(0, 4);

    w.LBEdit1->setCurrentRow(0);
    EXPECT_EQ(w.NumberLabel->text(), "Frame #1 of 3");
    EXPECT_EQ(w.ColorLabel->text(), "True Color 24 bit");
    EXPECT_EQ(w.FrameLabel->text(), "#1 Flips: ");
    EXPECT_EQ(w.FlipSpin->value(), 4);
    // Selecting a frame sets the spin box from the stored flips. That must not be taken for an
    // edit by the user and written back.
    EXPECT_EQ(w.Flips[0], 4) << "showing the flips changes none";
    // Drawn centred in the panel above the strip.
    const QImage shot = w.PaintBox->grab().toImage();
    // MRPanel1 is the strip at the bottom, so its height is taken off before centring the 40 x 30
    // image. The first pixel checked is the middle of the image, the second lies two pixels to its
    // left.
    const int x = (w.DPanel->width() - 40) / 2, y = (w.DPanel->height() - w.MRPanel1->height() - 30) / 2;
    EXPECT_EQ(shot.pixel(x + 20, y + 15), qRgb(255, 0, 0));
    EXPECT_NE(shot.pixel(x - 2, y + 15), qRgb(255, 0, 0));

    w.LBEdit1->setCurrentRow(1);
    EXPECT_EQ(w.NumberLabel->text(), File("missing.bmp") + " does not exist.");
    EXPECT_EQ(w.ColorLabel->text(), "");
    // An image that cannot be shown must clear the previous one, or the red frame would stay
    // beside the error text.
    EXPECT_EQ(w.ViewDIB->Bitmap.Width(), 0);
    w.LBEdit1->setCurrentRow(2);
    // The file exists and begins with the BM signature but has no usable header, so the message
    // differs from the one for a missing file.
    EXPECT_EQ(w.NumberLabel->text(), "Unable to load " + File("broken.bmp"));

    // The spin buttons step through the frames, round the end.
    w.LBEdit1->SelectNone();
    // Down goes forward and Up goes back: from the last of three frames Down leads to index 0, and
    // from there Up leads to index 2.
    w.SpinButton1DownClick();
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 0);
    w.SpinButton1UpClick();
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 2);
    w.SpinButton1DownClick();
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 0);
    // Each step replaces the selection, so frames passed on the way do not stay selected.
    EXPECT_EQ(w.LBEdit1->SelCount(), 1);
    EXPECT_EQ(w.NumberLabel->text(), "Frame #1 of 3");
    w.close();
}

// A window that will not close, as a tool window may refuse.
class StubbornWindow : public QWidget {
protected:
    // Ignoring the event makes close() return false and leaves the window on screen.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Qt by itself quits when the last window is closed, which cannot happen while other refuses.
// EndProgramWithWindow has to end the event loop on the closing of w alone.
TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgramWhateverElseStaysOpen) {
    TAVIListWnd w;
    EndProgramWithWindow(w);
    w.show();
    StubbornWindow other;
    other.show();
    // Queued with no delay, so the close runs once exec() has started; a loop not yet running
    // could not be ended.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    // Only a program that does not end runs into this bound.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(60000);
    // The exit code tells the two endings apart: 0 when closing the window ended the loop, 1 when
    // the one-minute bound did.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(MainWindowTest, EditKeysInTheListUseTheFrameClipboard) {
    TAVIListWnd w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Key events need a focused list, and a widget gets focus only in an active window, so the
    // test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const char* name : {"/f/a.bmp", "/f/b.bmp", "/f/c.bmp"}) w.AddFrame(name);
    w.LBEdit1->setFocus();
    w.LBEdit1->item(1)->setSelected(true);
    w.LBEdit1->SetItemIndex(1);
    QTest::keyClick(w.LBEdit1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.Items(), (QStringList{"/f/a.bmp", "/f/c.bmp"}));
    EXPECT_EQ(TLBEdit::ClipboardItems(), QStringList{"/f/b.bmp"});
    w.LBEdit1->SelectNone();
    // With nothing selected, Ctrl+B puts the cut frame at the front of the list and not back where
    // it was.
    QTest::keyClick(w.LBEdit1, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.Items(), (QStringList{"/f/b.bmp", "/f/a.bmp", "/f/c.bmp"}));
    w.LBEdit1->SelectNone();
    w.LBEdit1->item(2)->setSelected(true);
    QTest::keyClick(w.LBEdit1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(TLBEdit::ClipboardItems(), QStringList{"/f/c.bmp"});
    w.close();
}

TEST_F(MainWindowTest, TheListPanelIsWidenedOrNarrowedByItsEdges) {
    TAVIListWnd w;
    w.show();
    ASSERT_EQ(w.ListPanel->width(), 129);
    // x = 3 and x = 125 lie within a few pixels of the edges of the 129-pixel panel and count as
    // its borders; the middle is ordinary client area.
    EXPECT_EQ(w.ListPanel->NCHitTest({3, 60}), HTLEFT);
    EXPECT_EQ(w.ListPanel->NCHitTest({125, 60}), HTRIGHT);
    EXPECT_EQ(w.ListPanel->NCHitTest({60, 60}), HTCLIENT);
    const QPoint edge(126, w.ListPanel->height() - 2);
    QTest::mousePress(w.ListPanel, Qt::LeftButton, Qt::NoModifier, edge);
    // The width follows the pointer from where the button went down: 129 + 50 = 179. The preview
    // panel then begins at 179 and takes the rest of the window.
    QTest::mouseMove(w.ListPanel, edge + QPoint(50, 0));
    QTest::mouseRelease(w.ListPanel, Qt::LeftButton, Qt::NoModifier, edge + QPoint(50, 0));
    EXPECT_EQ(w.ListPanel->width(), 179);
    EXPECT_EQ(w.ListPanel->x(), 0);
    EXPECT_EQ(w.DPanel->x(), 179);
    EXPECT_EQ(w.DPanel->width(), w.centralWidget()->width() - 179);
    w.resize(700, 450);
    // Lets the layout react to the new size before the width is checked again.
    QApplication::processEvents();
    EXPECT_EQ(w.ListPanel->width(), 179) << "the width the user left";
    w.close();
}

TEST_F(MainWindowTest, OptionsSwitchesAreKept) {
    {
        TAVIListWnd w;
        // Opening the menu sets its check marks from the current settings, so it is shown before
        // isChecked() is read.
        w.OptionsMenu->popup(QPoint(0, 0));
        EXPECT_TRUE(w.SoundMenu->isChecked());
        w.OptionsMenu->hide();
        w.SoundMenu->trigger();
        w.WarningsMenu->trigger();
        w.JpegDefault->trigger();
        // Switching warnings off reaches the save dialogs through this global, which stops them
        // asking before overwriting a file.
        EXPECT_FALSE(SaveDlgOverwritePrompt);
        w.AddFrame("/pics/a.bmp");
        w.SyncFlips();
        // With sounds off, adding a frame and matching the flips to the list makes no beep.
        EXPECT_TRUE(ui_.Beeps().empty());
        w.close();
    }
    // Read after the window has closed, since closing is what writes the three switches to the
    // file.
    TIniFile ini(Ini().string());
    EXPECT_EQ(ini.ReadString("Application", "Sounds", ""), "0");
    EXPECT_EQ(ini.ReadString("Application", "Warnings", ""), "0");
    EXPECT_EQ(ini.ReadString("Application", "TempFileExt", ""), ".JPG");
}

}  // namespace
