// The print command: the printer is chosen in the print dialog, then each
// file is decoded at its natural size and printed on a page of its own under
// its file name, with a progress window that can cancel the job.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include "platform/raster/DibSection.h"
#include "platform/ui/qt/QtUiServices.h"
#include "platform/ui/UiServices.h"
#include "shellext/BusyCursor.h"
#include "shellext/Commands.h"
#include "shellext/ModuleState.h"
#include "shellext/PrintLayout.h"
#include "shellext/forms/ProgressDialog.h"
#include "shellext/imaging/ImageDocument.h"

namespace suite {

namespace {

constexpr const char* kTitle = "Oblimar32";

QString FileTitle(const std::string& path) {
    return QString::fromStdString(std::filesystem::path(path).filename().string());
}

QImage ToQImage(const DibSection& dib) {
    QImage image(dib.Width(), dib.Height(), QImage::Format_RGB32);
    for (int y = 0; y < dib.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.Width(); ++x) {
            const std::uint32_t c = dib.PixelColour(x, y);
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    return image;
}

// Decodes the document step by step with the progress window up; false when
// it failed (after saying so) or was cancelled.
bool DecodeForPrint(ImageDocument& document, ProgressDialog& progress) {
    const QString title = FileTitle(document.Path());
    if (!document.BeginLoad(0, 0, kDitherNone, false, true, false, true)) {
        Ui().MessageBox("Could not read image:\n" + title.toStdString(), kTitle, MsgKind::Error, mbOK);
        return false;
    }
    progress.SetText("Decoding " + title);
    const int rows = std::max(1, (document.FittedHeight() + 50) / 100);
    while (!document.IsComplete() && !progress.Cancelled()) {
        if (!document.DecodeStep(rows, nullptr, nullptr)) {
            Ui().MessageBox("Could not load image.", kTitle, MsgKind::Error, mbOK);
            break;
        }
        progress.SetProgress(document.Progress());
        progress.Pump();
    }
    return document.IsComplete() && !progress.Cancelled();
}

// One file on the current page: its name centred at the top, the picture
// centred in the room below.
bool PrintImagePage(QPrinter& printer, QPainter& painter, ProgressDialog& progress, ImageDocument& document) {
    if (!DecodeForPrint(document, progress)) return false;
    progress.SetText("Printing... Please wait");
    progress.SetProgress(0);
    progress.Pump(true);
    const DibSection* dib = document.SourceDib();
    if (!dib) return false;
    // The page starts once there is something to put on it: the first page
    // starts the job, so a job whose pictures all fail prints nothing.
    if (painter.isActive() ? !printer.newPage() : !painter.begin(&printer)) return false;

    const QRect area = painter.viewport();
    const QString title = FileTitle(document.Path());
    const QFontMetrics metrics(painter.font(), &printer);
    painter.drawText(QRect(0, 0, area.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, title);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpiX = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    const int screenDpiY = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    const PrintPlacement at = PlaceOnPage({area.width(), area.height(), printer.logicalDpiX(), printer.logicalDpiY()},
                                          2 * metrics.height(), screenDpiX, screenDpiY, dib->Width(), dib->Height());
    painter.drawImage(QRect(at.x, at.y, at.width, at.height), ToQImage(*dib));
    return true;
}

}  // namespace

bool PrintFileList(HWND, const std::vector<std::string>& paths) {
    PrintSettings settings;
    if (!Ui().PrintDialog(settings)) return false;
    QPrinter printer(QPrinter::HighResolution);
    ToPrinter(settings, printer);
    printer.setDocName(QString("%1 print job").arg(kTitle));

    ProgressDialog progress(nullptr, QString());
    progress.show();
    QPainter painter;
    bool printedAny = false;
    for (const std::string& path : paths) {
        if (progress.Cancelled()) break;
        ImageDocument document(path);
        if (PrintImagePage(printer, painter, progress, document)) {
            printedAny = true;
            progress.SetProgress(10000);
        }
    }
    // A cancelled job is thrown away rather than finished.
    if (painter.isActive() && progress.Cancelled()) printer.abort();
    if (painter.isActive()) painter.end();
    return printedAny && !progress.Cancelled();
}

bool PrintImage(HWND owner, const std::string& path) {
    ObjectCountHold running;
    return PrintFileList(owner, {path});
}

}  // namespace suite
