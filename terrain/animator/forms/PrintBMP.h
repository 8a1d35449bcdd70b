#pragma once
// "Create Print Bitmap": the size of a picture rendered straight to a file,
// and the file.
#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace suite {

class TPrintBitmapDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrintBitmapDlg(QWidget* owner = nullptr);

    QLabel* Label1;
    QComboBox* SizeCombo;
    QLabel* Label2;
    QLineEdit* PrintFile;
    QPushButton* GetOverlay;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

    // The file to write: the name chosen last with its folder, or the text
    // shown when none was chosen.
    std::string PrintFileName() const;
    // The size text, such as "800 x 600.".
    std::string SizeText() const;

public slots:
    void GetOverlayClick();

private:
    std::string printPath_;
};

}  // namespace suite
