// The main window's image commands: the clipboard's picture pasted into the
// list through temporary files, saved and added, written into a frame's
// file, the automatic paste, and the preview copied to the clipboard (also
// through a real X clipboard, read back by xclip).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/PrintLayout.h"
#include "avi/builder/Tempimg.h"
#include "avi/builder/forms/Fu1.h"
#include "avi/builder/forms/Lbedit.h"
#include "platform/ui/qt/QtUiServices.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/builder/AviTestSupport.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/builder/SettingsFolder.h"

namespace fs = std::filesystem;
using namespace suite;

namespace {

// The odd pixel at the top left makes a mirrored or shifted copy compare unequal, which a flat
// colour would not show.
QImage Picture(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return image;
}

class ImageCommandsTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        EXPECT_EQ(ui_.PendingAnswers(), 0u);
        // The clipboard is shared by the whole process, so a picture left here would reach the
        // next test. Each test's window is a local and already gone, so it does not see this
        // change.
        QApplication::clipboard()->clear();
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    // EXPECT is used because the gtest ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    QString Bmp(const std::string& name, int w, int h) {
        EXPECT_TRUE(Picture(w, h, qRgb(200, 100, 50)).save(QString::fromStdString(File(name)), "BMP"));
        return QString::fromStdString(File(name));
    }
    // Bringing both sides to one format keeps the comparisons from depending on the format the
    // image loader chose.
    static QImage Read(const QString& file) { return QImage(file).convertToFormat(QImage::Format_RGB32); }

    test::SettingsFolder folder_;
    const fs::path& dir_ = folder_.Path();
    ScriptedUiServices ui_;
    ScopedUi scoped_{ui_};
};

TEST_F(ImageCommandsTest, PastesGoThroughTemporaryFilesAtTheirPositions) {
    TAVIListWnd w;
    w.AddFrame(Bmp("a.bmp", 4, 3));
    w.AddFrame(Bmp("b.bmp", 4, 3));
    const QImage clip = Picture(6, 5, qRgb(10, 220, 30));
    QApplication::clipboard()->setImage(clip);

    // Nothing selected: the temporary paste at the position does nothing.
    w.GetSaveTempAdd->trigger();
    EXPECT_EQ(w.LBEdit1->count(), 2);
    // The menu is not really opened, so the signal that brings its items up to date is sent by
    // hand.
    emit w.ImageMenu->aboutToShow();
    EXPECT_TRUE(w.PasteAtEndMenu->isEnabled());
    EXPECT_EQ(w.GetSaveIntoAdd->text(), "Save clipboard image into ...");

    w.PasteAtEndMenu->trigger();
    // The item text is the path of the temporary file, which is read back below to compare the
    // pixels.
    ASSERT_EQ(w.LBEdit1->count(), 3);
    const QString pasted = w.LBEdit1->item(2)->text();
    EXPECT_EQ(Read(pasted), clip.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 2);

    // The first frame current: the paste goes before it and is selected.
    w.LBEdit1->clearSelection();
    // Selecting a row and making it current are separate steps on this list, so both are done
    // before a command that works at the current position.
    w.LBEdit1->item(0)->setSelected(true);
    w.LBEdit1->SetItemIndex(0);
    w.GetSaveTempAdd->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 4);
    EXPECT_EQ(w.LBEdit1->ItemIndex(), 0);
    // The paste took index 0 and pushed a.bmp down to 1. Flips must grow with the list, so it has
    // four entries too.
    EXPECT_EQ(w.LBEdit1->item(1)->text(), QString::fromStdString(File("a.bmp")));
    EXPECT_EQ(w.Flips.Count(), 4);

    // Save and add: written where the user chose and inserted at the current position.
    const std::string saved = File("saved.jpg");
    ui_.AnswerFile(saved);
    w.GetSaveAdd->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 5);
    EXPECT_EQ(w.LBEdit1->item(0)->text(), QString::fromStdString(saved));
    // Only the size is compared, because JPEG is lossy and the pixels may differ slightly.
    EXPECT_EQ(QImage(QString::fromStdString(saved)).size(), QSize(6, 5));
    EXPECT_EQ(ui_.AllShown().back().caption, "Save and Add Clipboard Image ...");

    // With an empty clipboard every paste does nothing.
    QApplication::clipboard()->clear();
    w.PasteAtBeginningMenu->trigger();
    EXPECT_EQ(w.LBEdit1->count(), 5);
}

TEST_F(ImageCommandsTest, SaveIntoWritesByTheNamesKindAndRefusesOthers) {
    TAVIListWnd w;
    const QString bmp = Bmp("frame.bmp", 4, 3);
    const std::string tga = File("frame.tga");
    // The file holds plain text under a picture's name, so any write to it would show in the
    // comparison below.
    test::WriteText(tga, "kept");
    w.AddFrame(bmp);
    w.AddFrame(QString::fromStdString(tga));
    QApplication::clipboard()->setImage(Picture(7, 2, qRgb(90, 90, 250)));
    w.LBEdit1->item(0)->setSelected(true);
    w.LBEdit1->SetItemIndex(0);
    emit w.ImageMenu->aboutToShow();
    EXPECT_EQ(w.GetSaveIntoAdd->text(), "Save clipboard image into frame.bmp");
    w.GetSaveIntoAdd->trigger();
    // The 4 x 3 frame has become 7 x 2, so the clipboard's picture has replaced the old one
    // instead of being fitted into it.
    EXPECT_EQ(Read(bmp), Picture(7, 2, qRgb(90, 90, 250)).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.LBEdit1->count(), 2) << "the list is not changed";

    w.LBEdit1->clearSelection();
    w.LBEdit1->item(1)->setSelected(true);
    w.LBEdit1->SetItemIndex(1);
    // The menu is not refreshed after the change of row, yet the refusal must name frame.tga: the
    // command goes by the row current when it runs.
    w.GetSaveIntoAdd->trigger();
    EXPECT_EQ(test::FileText(tga), "kept");
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_NE(ui_.LastMessage().find("frame.tga"), std::string::npos);
}

TEST_F(ImageCommandsTest, AutoPasteAppendsNewPicturesOnly) {
    TAVIListWnd w;
    w.AutopasteMenu->trigger();
    EXPECT_EQ(w.AutopasteMenu->text(), "AutoPaste new images from clipboard is on.");
    QApplication::clipboard()->setImage(Picture(3, 3, qRgb(5, 5, 5)));
    // Events are processed before each count, so that a clipboard change reported through the
    // event loop has reached the window.
    QApplication::processEvents();
    EXPECT_EQ(w.LBEdit1->count(), 1);
    QApplication::clipboard()->setText("not a picture");
    QApplication::processEvents();
    EXPECT_EQ(w.LBEdit1->count(), 1);
    w.AutopasteMenu->trigger();
    EXPECT_EQ(w.AutopasteMenu->text(), "AutoPaste new images from clipboard is off.");
    // The same picture that was added while the option was on must now add nothing, which shows
    // that the switch itself decides.
    QApplication::clipboard()->setImage(Picture(3, 3, qRgb(5, 5, 5)));
    QApplication::processEvents();
    EXPECT_EQ(w.LBEdit1->count(), 1);
}

// Runs a command while the event loop keeps serving the clipboard.
QByteArray RunServed(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted(5000)) << program.toStdString();
    // This process owns the clipboard that the command may be asking for, so a plain blocking wait
    // would keep the answer from being sent. The limit of 500 short rounds keeps a command that
    // hangs from hanging the test.
    for (int i = 0; i < 500 && p.state() != QProcess::NotRunning; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return p.readAllStandardOutput();
}

// Under a real X server (the plivex_clipboard_xvfb entry): the preview goes
// to the X clipboard as a picture xclip reads back, and a picture xclip puts
// there is pasted as a frame.
TEST_F(ImageCommandsTest, ClipboardRoundTripThroughX) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs under Xvfb";
    TAVIListWnd w;
    const QString frame = Bmp("x.bmp", 9, 4);
    w.AddFrame(frame);
    w.LBEdit1->item(0)->setSelected(true);
    w.LBEdit1->SetItemIndex(0);
    // Selecting in code is not a click, so the click handler is called by hand before the preview
    // is copied.
    w.Listbox1Click();
    w.CopyImageMenu->trigger();
    const QByteArray png = RunServed("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    QImage back;
    ASSERT_TRUE(back.loadFromData(png, "PNG")) << png.size();
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), Read(frame));

    const QString other = QString::fromStdString(File("other.png"));
    ASSERT_TRUE(Picture(5, 6, qRgb(33, 66, 99)).save(other, "PNG"));
    // The clipboard is emptied first, so the picture pasted below cannot be the frame copied
    // earlier.
    QApplication::clipboard()->clear();
    QProcess::execute("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", other});
    // xclip's own process takes the clipboard over a moment later.
    for (int i = 0; i < 200 && (QApplication::clipboard()->ownsClipboard() || !w.ClipboardHasImage()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    w.PasteAtEndMenu->trigger();
    ASSERT_EQ(w.LBEdit1->count(), 2);
    EXPECT_EQ(Read(w.LBEdit1->item(1)->text()), Read(other));
}

}  // namespace

namespace {

using avitest::CommandOutput;

// The colour ImageMagick reads at a point of a PDF page rendered by pdftoppm
// at dpi.
std::string PdfPixel(const std::string& pdf, int page, int dpi, int x, int y, const std::string& scratch) {
    // With -singlefile the page is written to exactly this name plus .png, without a page number.
    // Each call overwrites the last picture, so the colour is read before the next page is
    // rendered.
    const std::string stem = scratch + "/page";
    CommandOutput("pdftoppm -png -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                  std::to_string(page) + " -singlefile " + test::Quote(pdf) + " " + test::Quote(stem));
    // The answer is text such as srgb(255,0,0), which the caller takes apart with sscanf.
    return CommandOutput("convert " + test::Quote(stem + ".png") + " -format '%[pixel:p{" + std::to_string(x) + "," +
                         std::to_string(y) + "}]' info:");
}

int PdfPages(const std::string& pdf) {
    const std::string info = CommandOutput("pdfinfo " + test::Quote(pdf));
    // "Pages:" has six characters, so the number is read from at + 6; stoi skips the blanks before
    // it. Without the label the result is -1, which matches no page count.
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST_F(ImageCommandsTest, PrintAllToPdfPlacesEveryFrameOnItsPage) {
    // Every frame has its own colour, so a tile printed in another's place is noticed. The index
    // here is also the frame's index in the list and TPlacedImage's Item.
    const std::vector<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
                                       qRgb(0, 255, 255)};
    TAVIListWnd w;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::string name = File("p" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(Picture(200, 150, colours[i]).save(QString::fromStdString(name), "BMP"));
        w.AddFrame(QString::fromStdString(name));
    }
    struct Case {
        QAction* item;
        TTileLayout layout;
    };
    for (const Case& c : {Case{w.PrintAllHorz1, TTileLayout::AllRows}, Case{w.OneColumn1, TTileLayout::OneColumnPerPage}}) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        const std::string pdf = File(c.item->objectName().toStdString() + ".pdf");
        PrintSettings settings;
        settings.outputFile = pdf;
        ui_.AnswerPrint(settings);
        c.item->trigger();
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_FALSE(w.Building);

        // Where the frames should be, from the same printer's page.
        QPrinter printer(QPrinter::HighResolution);
        // The same settings go to this second printer, so its page and resolution match those the
        // command used.
        ToPrinter(settings, printer);
        // The paint rectangle leaves out the margins. Tiles are placed relative to it, so its x
        // and y are added back when a point on the whole page is needed.
        const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
        const TPageMetrics page =
            MakePageMetrics(paint.width(), paint.height(), printer.logicalDpiX(), printer.logicalDpiY());
        int sw = 0, sh = 0, cw = 0, ch = 0, top = 0, left = 0;
        const QScreen* screen = QGuiApplication::primaryScreen();
        sw = screen->size().width();
        sh = screen->size().height();
        // The tile size and the first position come back through the last four arguments, worked
        // out from the 200 x 150 frame, the page and the screen size.
        TilePlacement(200, 150, page, sw, sh, cw, ch, top, left);
        const auto placed = LayoutTiles(c.layout, 5, page, cw, ch, top, left);
        // Pages are numbered from 1, so the page of the last tile is also the number of pages
        // expected in the PDF.
        EXPECT_EQ(PdfPages(pdf), placed.back().Page);
        // Without a second page this layout would not have shown that it breaks the column.
        if (c.layout == TTileLayout::OneColumnPerPage) {
            EXPECT_GT(placed.back().Page, 1);
        }
        const int dpi = 30;
        // Turns printer pixels into pixels of the rendered page. At a resolution of 1200 the
        // factor is 0.025, so x = 4800 lands at 120.
        const double scale = static_cast<double>(dpi) / printer.resolution();
        for (const TPlacedImage& at : placed) {
            // The middle of the tile is sampled, away from its edges and from the odd pixel in the
            // corner.
            const int x = static_cast<int>((paint.x() + at.X + at.Width / 2) * scale);
            const int y = static_cast<int>((paint.y() + at.Y + at.Height / 2) * scale);
            const QColor want(colours[static_cast<std::size_t>(at.Item)]);
            // If nothing can be parsed the values stay at -1. Every frame colour has a channel of
            // 255, so the difference is then at least 256 and fails.
            int r = -1, g = -1, b = -1;
            const std::string got = PdfPixel(pdf, at.Page, dpi, x, y, dir_.string());
            // The limit of 6 is for the three channels together. Blank white paper is 255 away
            // from yellow and cyan and further from the others, so a tile that was not printed
            // cannot pass.
            std::sscanf(got.c_str(), "srgb(%d,%d,%d)", &r, &g, &b);
            // The PDF's own image coding may move a channel by a step or two.
            EXPECT_LE(std::abs(r - want.red()) + std::abs(g - want.green()) + std::abs(b - want.blue()), 6)
                << "frame " << at.Item + 1 << " at " << x << "," << y << ": " << got;
        }
    }
}

}  // namespace
