/*
 * Declares a dialog holding two pictures, a line of text and an OK button.
 */
#pragma once
// "About Kestrune".
#include <QDialog>

class QLabel;
class QPushButton;

namespace suite {

class TRegAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TRegAboutBox(QWidget* owner = nullptr);

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label1;
    QPushButton* OKButton;
};

}  // namespace suite
