#pragma once
// TExtractWnd: the progress window of importing the frames of an AVI. Every
// frame is written as a temporary image (BMP, or JPEG when temporary images
// are kept as JPEG) and, at the end, appended to the frame list in order.
#include <QDialog>
#include <QStringList>

#include "avi/builder/Aviunit.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace suite {

class TExtractWnd : public QDialog {
    Q_OBJECT
public:
    explicit TExtractWnd(QWidget* owner = nullptr);
    ~TExtractWnd() override;

    // Imports every frame of the file; the names written are in Names.
    void ImportFrames(const QString& fileName);
    // Writes frame index under the name; false when the reader has no frame.
    bool ExtractFrame(const QString& fileName, int index);

    QLabel* Label3;
    QLabel* Label4;
    QProgressBar* Gauge1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* CancelBtn;

    QStringList Names;
    bool Cancelled = false;

protected:
    // Esc presses "X".
    void reject() override { Cancelled = true; }

private:
    TAVIReader reader_;
};

}  // namespace suite
