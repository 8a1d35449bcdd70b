/*
 * Prints DIBs through QPrinter in two ways that share the page measuring and StretchDIBToPrinter.
 * PrintOne makes a job of its own for one image; PrintTiles keeps one printer and painter open and
 * places a whole list on as many pages as the layout needs. The public functions only choose
 * orientation, fit or layout. Two globals tie the jobs to the window: PrintCancelled is polled
 * between images, and printing tells PrintImage that a page is being drawn.
 */
#include "avi/builder/forms/DibPrint.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <filesystem>

#include "avi/builder/FrameBitmap.h"
#include "avi/builder/PrintLayout.h"
#include "platform/ui/qt/QtUiServices.h"

namespace suite {

bool PrintCancelled = false;

namespace {

constexpr const char* kTitle = "Plivex";

// A job is drawing on the printer page.
bool printing = false;

// Holds the printing flag for one scope. It is declared before the painter, so on an early return
// the painter is destroyed first and the flag falls only after that.
class PrintingScope {
public:
    PrintingScope() { printing = true; }
    ~PrintingScope() { printing = false; }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
};

void Caption(TStatusControl* control, const std::string& text) {
    if (control != nullptr) control->SetCaption(text);
}

// Gives the primary screen's size in pixels, or 1024 by 768 when there is no screen, so the
// screen-size layout has a size to work with.
void ScreenSize(int& width, int& height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    width = screen != nullptr ? screen->size().width() : 1024;
    height = screen != nullptr ? screen->size().height() : 768;
}

TPageMetrics PageOf(const QPrinter& printer) {
    int dpiX = 0, dpiY = 0;
    GetDevicePPI(printer, dpiX, dpiY);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return MakePageMetrics(page.width(), page.height(), dpiX, dpiY);
}

// Works on a copy of the settings, so the orientation asked for here does not change the caller's
// choices. An empty title leaves the printer's document name alone.
void Configure(QPrinter& printer, const PrintSettings& settings, bool landscape, const std::string& title) {
    PrintSettings s = settings;
    s.landscape = landscape;
    ToPrinter(s, printer);
    if (!title.empty()) printer.setDocName(QString::fromStdString(title));
}

void PrintOne(const TDIBRecord& dib, const PrintSettings& settings, bool landscape, bool fit,
              const std::string& title) {
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, settings, landscape, title);
    PrintingScope scope;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const TPageMetrics page = PageOf(printer);
    // A DIB height may be negative, which marks rows stored top-down, so the layouts get its
    // absolute value.
    const BitmapInfoHeader header = dib.Header();
    int w = 0, h = 0, x = 0, y = 0;
    if (fit) {
        FitToPage(header.biWidth, std::abs(header.biHeight), page, w, h);
    } else {
        int sw = 0, sh = 0;
        ScreenSize(sw, sh);
        ScreenSizeOnPage(header.biWidth, std::abs(header.biHeight), page, sw, sh, w, h);
    }
    CenterOnPage(page, w, h, x, y);
    StretchDIBToPrinter(painter, dib, x, y, w, h);
    painter.end();
}

// Loads the first image before showing the dialog, so a list whose first file cannot be read ends
// without a question. That image's size alone goes into TilePlacement, and later images are
// stretched into the cells that result.
void PrintTiles(TTileLayout layout, const std::vector<std::string>& files, const TPrintStatus& status) {
    if (files.empty()) return;
    PrintCancelled = false;
    TDIBRecord dib;
    if (!LoadBMPFile(files[0], dib)) return;
    std::optional<PrintSettings> dialog = CreatePrintDialog();
    if (!dialog) return;
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, *dialog, dialog->landscape, TileJobTitle(layout, static_cast<int>(files.size())));
    PrintingScope scope;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    Caption(status.PageLabel, "Creating page 1");
    const TPageMetrics page = PageOf(printer);
    int sw = 0, sh = 0, w = 0, h = 0, top = 0, left = 0;
    ScreenSize(sw, sh);
    const BitmapInfoHeader header = dib.Header();
    TilePlacement(header.biWidth, std::abs(header.biHeight), page, sw, sh, w, h, top, left);
    const std::vector<TPlacedImage> placed =
        LayoutTiles(layout, static_cast<int>(files.size()), page, w, h, top, left);
    int pageNumber = 1;
    for (const TPlacedImage& at : placed) {
        // Item 0 is already in dib from the check at the start, so loading, and with it the cancel
        // test, begins with the second image.
        if (at.Item > 0) {
            QCoreApplication::processEvents();
            if (PrintCancelled) {
                // Drops the job instead of finishing it. The painter is still active here and is
                // ended by its destructor on return.
                printer.abort();
                return;
            }
            Caption(status.ImageLabel, "Drawing " + std::to_string(at.Item + 1));
            // An image that cannot be read leaves the previous one in its cell.
            TDIBRecord next;
            if (LoadBMPFile(files[static_cast<std::size_t>(at.Item)], next)) dib = std::move(next);
        }
        // The layout numbers pages from 1 and the printer starts on page 1, so newPage is called
        // just when the number changes. Placements on pages 1, 1, 2 give one call, before the
        // third image.
        if (at.Page != pageNumber) {
            printer.newPage();
            pageNumber = at.Page;
            Caption(status.PageLabel, (layout == TTileLayout::AllRows ? "Creating page #" : "Creating page ") +
                                          std::to_string(pageNumber));
        }
        StretchDIBToPrinter(painter, dib, at.X, at.Y, at.Width, at.Height);
        // Lets the labels repaint and a click on Cancel arrive, to be noticed before the next
        // image is loaded.
        QCoreApplication::processEvents();
    }
    painter.end();
}

// Asks once and then starts a separate job for each file, as PrintOne makes its own printer.
// Cancelling therefore stops the files still to come, while jobs already finished stay printed.
void PrintOnePerPage(bool fit, const std::vector<std::string>& files, const TPrintStatus& status) {
    if (files.empty()) return;
    PrintCancelled = false;
    std::optional<PrintSettings> dialog = CreatePrintDialog();
    if (!dialog) return;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        Caption(status.PageLabel, fit ? "Drawing " + n : "Create Page #" + n);
        Caption(status.ImageLabel, fit ? "Drawing Image #" + n : "Drawing " + n);
        QCoreApplication::processEvents();
        if (PrintCancelled) break;
        TDIBRecord dib;
        // A file that cannot be read is left out without ending the run. Numbers follow the list,
        // so if file 2 fails the next title is made with 3.
        if (!LoadBMPFile(files[i], dib)) continue;
        const std::string title =
            OnePerPageTitle(fit, static_cast<int>(i + 1), std::filesystem::path(files[i]).filename().string());
        PrintOne(dib, *dialog, dialog->landscape, fit, title);
    }
    FreePrintDialog(dialog);
}

void PrintImage(const TDIBRecord& dib, bool fit) {
    // Printing a list runs pending events while its page is open, so this can be reached in the
    // middle of a job. The flag turns such a call away before a second dialog appears.
    if (printing) {
        Ui().ShowMessage("I'm still drawing other images on the printer page\nPlease wait until I'm done.", kTitle);
        return;
    }
    std::optional<PrintSettings> dialog = CreatePrintDialog();
    if (!dialog) return;
    PrintOne(dib, *dialog, dialog->landscape, fit, "");
    FreePrintDialog(dialog);
}

}  // namespace

std::optional<PrintSettings> CreatePrintDialog() {
    PrintSettings settings;
    if (!Ui().PrintDialog(settings)) return std::nullopt;
    return settings;
}

void FreePrintDialog(std::optional<PrintSettings>& dialog) { dialog.reset(); }

void GetDevicePPI(const QPrinter& printer, int& x, int& y) {
    x = printer.logicalDpiX();
    y = printer.logicalDpiY();
}

void GetPrinterStep(const QPrinter& printer, int& x, int& y) {
    GetDevicePPI(printer, x, y);
    // Whole-number division drops the remainder: 600 dots an inch give a step of 75, and 300 give
    // 37.
    x /= 8;
    y /= 8;
}

void StretchDIBToPrinter(QPainter& painter, const TDIBRecord& dib, int x, int y, int width, int height) {
    BgrImage pixels;
    if (!DIBPixels(dib, pixels) || pixels.width <= 0 || pixels.height <= 0) return;
    // The image borrows the memory of pixels without copying, so pixels must live until drawImage
    // returns. The row length is passed because these rows have no padding: 5 pixels take 15
    // bytes, where QImage would otherwise expect rows aligned to 4 bytes.
    const QImage image(pixels.bgr.data(), pixels.width, pixels.height, pixels.width * 3, QImage::Format_BGR888);
    painter.drawImage(QRect(x, y, width, height), image);
}

void PrintImageFit(const TDIBRecord& dib) { PrintImage(dib, true); }
void PrintImageScreenSize(const TDIBRecord& dib) { PrintImage(dib, false); }

void PrintFitPortrait(const TDIBRecord& dib, const PrintSettings& s, const std::string& t) { PrintOne(dib, s, false, true, t); }
void PrintFitLandscape(const TDIBRecord& dib, const PrintSettings& s, const std::string& t) { PrintOne(dib, s, true, true, t); }
void PrintScreenPortrait(const TDIBRecord& dib, const PrintSettings& s, const std::string& t) { PrintOne(dib, s, false, false, t); }
void PrintScreenLandscape(const TDIBRecord& dib, const PrintSettings& s, const std::string& t) { PrintOne(dib, s, true, false, t); }

void PrintAllRows(const std::vector<std::string>& f, const TPrintStatus& s) { PrintTiles(TTileLayout::AllRows, f, s); }
void PrintOneRowPerPage(const std::vector<std::string>& f, const TPrintStatus& s) { PrintTiles(TTileLayout::OneRowPerPage, f, s); }
void PrintAllColumns(const std::vector<std::string>& f, const TPrintStatus& s) { PrintTiles(TTileLayout::AllColumns, f, s); }
void PrintOneColumnPerPage(const std::vector<std::string>& f, const TPrintStatus& s) { PrintTiles(TTileLayout::OneColumnPerPage, f, s); }
void PrintOnePerPageScreen(const std::vector<std::string>& f, const TPrintStatus& s) { PrintOnePerPage(false, f, s); }
void PrintOnePerPageFit(const std::vector<std::string>& f, const TPrintStatus& s) { PrintOnePerPage(true, f, s); }

}  // namespace suite
