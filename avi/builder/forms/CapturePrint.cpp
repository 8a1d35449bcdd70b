/*
 * Turns a captured bitmap into a QImage and draws it on one printer page. PrintCapturedImage
 * converts first, then asks for the printer, works out the size and the centred position in
 * printer pixels, and paints.
 */
#include "avi/builder/forms/CapturePrint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include "avi/builder/PrintLayout.h"
#include "platform/ui/qt/QtUiServices.h"
#include "platform/ui/UiServices.h"

namespace suite {

QImage CapturedImage24(const TFrameBitmap& bitmap) {
    TDIBRecord dib;
    DIBFromBitmap(bitmap, dib, 24);
    BgrImage pixels;
    if (!DIBPixels(dib, pixels)) return {};
    QImage image(pixels.width, pixels.height, QImage::Format_RGB888);
    for (int y = 0; y < pixels.height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint8_t* bgr = pixels.Pixel(x, y);
            // The DIB pixels run blue, green, red and Format_RGB888 wants red first, so bytes 0
            // and 2 change places.
            row[x * 3] = bgr[2];
            row[x * 3 + 1] = bgr[1];
            row[x * 3 + 2] = bgr[0];
        }
    }
    return image;
}

bool PrintCapturedImage(const TFrameBitmap& bitmap, bool fitToPage) {
    const QImage image = CapturedImage24(bitmap);
    // A bitmap that gives no pixels ends here, before the user is asked for a printer.
    if (image.isNull()) return false;
    PrintSettings settings;
    if (!Ui().PrintDialog(settings)) return false;
    QPrinter printer(QPrinter::HighResolution);
    // The settings go in before the page is measured, because paper and orientation decide the
    // printable rectangle.
    ToPrinter(settings, printer);
    printer.setDocName(QString::fromStdString(OnePerPageTitle(fitToPage, 1, "Zentrac")));
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const TPageMetrics metrics =
        MakePageMetrics(page.width(), page.height(), printer.logicalDpiX(), printer.logicalDpiY());
    int width = 0;
    int height = 0;
    if (fitToPage) {
        FitToPage(image.width(), image.height(), metrics, width, height);
    } else {
        // Without a primary screen the picture counts as filling the whole screen.
        const QSize screen = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->size()
                                 : image.size();
        ScreenSizeOnPage(image.width(), image.height(), metrics, screen.width(), screen.height(), width, height);
    }
    int x = 0;
    int y = 0;
    CenterOnPage(metrics, width, height, x, y);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, width, height), image);
    return painter.end();
}

}  // namespace suite
