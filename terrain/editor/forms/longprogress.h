#pragma once
// TLongProgressDlg: the progress dialog of one interpolation run, with an
// activity line, a turning globe and Cancel, which clears the run's go-on
// flag. It stays on top and keeps the other windows from taking input while
// the run lasts.
#include <QDialog>

#include "forms/EventPump.h"
#include "terrain/editor/Interpolation.h"

class QLabel;
class QPushButton;
class QWidget;

namespace suite {

class TAnimated;

class TLongProgressDlg : public QDialog, public TInterpolationProgress {
    Q_OBJECT
public:
    explicit TLongProgressDlg(const QString& caption, QWidget* owner = nullptr);

    QLabel* ActivityLabel;
    QPushButton* Cancel;
    QWidget* Panel1;
    TAnimated* GlobeAnimation;

    void SetActivity(const std::string& activity) override;
    void ProcessMessages() override;
    bool GoOn() const override { return goOn_; }

public slots:
    void CancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool goOn_ = true;
    TEventPump pump_;
};

// Makes the progress dialog of each run, owned by the window given.
InterpolationProgressFactory LongProgressFactory(QWidget* owner);

}  // namespace suite
