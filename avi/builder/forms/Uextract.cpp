/*
 * Opens an AVI, writes its frames one by one to temporary image files and collects the names that
 * succeeded. The work runs on the user interface thread, so labels are repainted by hand and
 * events are pumped once per frame. The cancel button and Esc only set a flag, which the import
 * loop reads between frames.
 */
#include "avi/builder/forms/Uextract.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "avi/builder/Dibutil.h"
#include "avi/builder/Jpegenc.h"
#include "avi/builder/Makeavi.h"
#include "avi/builder/Tempimg.h"
#include "platform/base/Arith.h"

namespace suite {

namespace {

QLabel* Line(QWidget* owner, QVBoxLayout* layout, const char* name, const QString& text) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(name);
    layout->addWidget(label);
    return label;
}

// Repaints at once, since the import loop would otherwise hold the new text back until the next
// event pass.
void Show(QLabel* label, const QString& text) {
    label->setText(text);
    label->repaint();
}

}  // namespace

TExtractWnd::TExtractWnd(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("ExtractWnd");
    setWindowTitle("Importing");
    auto* layout = new QVBoxLayout(this);
    Label3 = Line(this, layout, "Label3", "File: Opening ...");
    Label4 = Line(this, layout, "Label4", "");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setRange(0, 100);
    layout->addWidget(Gauge1);
    Label1 = Line(this, layout, "Label1", "Importing Frame:");
    Label2 = Line(this, layout, "Label2", "Total Frames:");
    CancelBtn = new QPushButton("X", this);
    CancelBtn->setObjectName("CancelBtn");
    layout->addWidget(CancelBtn, 0, Qt::AlignRight);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { Cancelled = true; });
    // Paired with DoneAVIFile in the destructor, which closes the reader first.
    InitAVIFile();
}

TExtractWnd::~TExtractWnd() {
    reader_.Close();
    DoneAVIFile();
}

bool TExtractWnd::ExtractFrame(const QString& fileName, int index) {
    TDIBRecord dib;
    if (!reader_.GetFrame(index, dib)) return false;
    const std::string name = fileName.toStdString();
    // The name's extension picks the format. A JPEG takes two steps: the frame is saved as a
    // bitmap in the shared ConvTempFile, then encoded from there under the final name.
    if (UpperFileExt(name) == ".JPG") {
        if (ConvTempFile.empty()) InitTempFiles();
        return SaveBMPFile(ConvTempFile, dib) && EncodeJpegFile(ConvTempFile, name);
    }
    return SaveBMPFile(name, dib);
}

void TExtractWnd::ImportFrames(const QString& fileName) {
    Show(Label3, "File: Opening " + fileName + " ... ");
    Show(Label1, "Importing Image: ?");
    Show(Label2, "Total Images: ?");
    setWindowTitle("Importing");
    // If the file cannot be opened, nothing is added to Names.
    if (!reader_.Open(fileName.toStdString())) return;
    Show(Label3, "File: " + fileName);
    const int count = reader_.FrameCount;
    Show(Label2, "Total Images: " + QString::number(count));
    for (int i = 0; i < count; ++i) {
        // The cast keeps the division from being done in integers: frame 2 of 8 gives 25, where
        // integer division would give 0 until the last frame.
        const int percent = Trunc32(static_cast<double>(i + 1) / count * 100);
        if (percent > 0) Gauge1->setValue(percent);
        const QString name = QString::fromStdString(NextTempFileName());
        Show(Label1, "Importing Image: " + QString::number(i + 1));
        // A frame that fails is left out and the import goes on, so Names can be shorter than the
        // frame count but stays in frame order.
        if (ExtractFrame(name, i)) Names << name;
        // Lets a click on "X" or Esc arrive. The check follows the write, so the frame just
        // finished stays in Names.
        QCoreApplication::processEvents();
        if (Cancelled) break;
    }
}

}  // namespace suite
