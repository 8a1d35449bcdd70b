// Qt's fonts as the canvases' text engine: Qt draws into a QImage that wraps
// the canvas's own pixel buffer (QImage::Format_BGR888, the byte order of
// Image24). Installed when this library is linked (see TextEngine.h).
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/raster/Canvas.h"
#include "platform/raster/TextEngine.h"

namespace suite {

namespace {

void StartFontSystem() {
    if (QGuiApplication::instance() != nullptr) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "suite";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends, like any application object.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

constexpr std::uint8_t kNonAntialiasedQuality = 3;
constexpr int kDefaultCharHeight = 12;

QFont MakeQFont(const LogFont& log) {
    QFont font;
    const std::string face = log.FaceName();
    if (!face.empty()) font.setFamily(QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())));
    font.setStyleHint(QFont::SansSerif);
    const int weight = log.lfWeight <= 0 ? FW_NORMAL : std::clamp(log.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    if (log.lfQuality == kNonAntialiasedQuality) font.setStyleStrategy(QFont::NoAntialias);
    if (log.lfHeight < 0) {
        font.setPixelSize(std::max(1, -std::max(log.lfHeight, -100000)));
    } else if (log.lfHeight > 0) {
        // A cell height: scale the character size so that ascent plus
        // descent comes out at the height asked for.
        const int cell = std::min(log.lfHeight, 100000);
        font.setPixelSize(cell);
        const QFontMetrics metrics(font);
        const int measured = metrics.ascent() + metrics.descent();
        if (measured > 0) {
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured))));
        }
    } else {
        font.setPixelSize(kDefaultCharHeight);
    }
    return font;
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class QtTextEngine final : public TextEngine {
public:
    void Prepare() override { StartFontSystem(); }

    TSize Extent(const LogFont& log, std::string_view text) override {
        StartFontSystem();
        const QFontMetrics metrics(MakeQFont(log));
        return {metrics.horizontalAdvance(ToQString(text)), metrics.ascent() + metrics.descent()};
    }

    void Draw(Canvas& canvas, int x, int y, std::string_view text) override {
        StartFontSystem();
        Image24& image = canvas.Image();
        QImage target(image.Data(), image.Width(), image.Height(), image.Stride(), QImage::Format_BGR888);
        const CanvasFont& canvasFont = canvas.Font;
        const QFont font = MakeQFont(canvasFont.Log);
        const QFontMetrics metrics(font);
        const QString string = ToQString(text);
        QPainter painter(&target);
        if (!painter.isActive()) return;
        painter.translate(x, y);
        if (canvasFont.Log.lfEscapement != 0) painter.rotate(-canvasFont.Log.lfEscapement / 10.0);
        if (canvas.BkMode == BackgroundMode::Opaque) {
            const TColor bk = PlainColour(canvas.BkColour);
            painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(string), metrics.ascent() + metrics.descent()),
                             QColor(int(GetRValue(bk)), int(GetGValue(bk)), int(GetBValue(bk))));
        }
        const TColor c = PlainColour(canvasFont.Colour);
        painter.setPen(QColor(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))));
        painter.setFont(font);
        painter.drawText(QPointF(0, metrics.ascent()), string);
    }
};

QtTextEngine qtEngine;

struct InstallQtTextEngine {
    InstallQtTextEngine() { SetTextEngine(&qtEngine); }
} installQtTextEngine;

}  // namespace

}  // namespace suite

// Named on the link line of every program that links this library, so that
// the engine above is linked and installed although nothing calls it by name.
extern "C" {
extern const int suite_qt_text_engine;
const int suite_qt_text_engine = 1;
}
