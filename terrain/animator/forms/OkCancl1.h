#pragma once
// The dialog base with a framing bevel and OK and Cancel buttons at the
// bottom; dialogs built on it add their controls inside the bevel.
#include <QDialog>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace suite {

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* owner = nullptr);

    QFrame* Bevel1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    // Where the derived dialog puts its controls, and the row of buttons.
    QVBoxLayout* BevelLayout() const { return bevelLayout_; }
    QHBoxLayout* ButtonRow() const { return buttonRow_; }

private:
    QVBoxLayout* bevelLayout_;
    QHBoxLayout* buttonRow_;
};

}  // namespace suite
