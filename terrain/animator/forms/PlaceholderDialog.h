#pragma once
// The dialog shown for a command whose own dialog this version does not
// have yet: it says so, and OK and Cancel both leave everything as it was
// (OK confirms the values unchanged).
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace suite {

class TPlaceholderDialog : public QDialog {
    Q_OBJECT
public:
    TPlaceholderDialog(const std::string& objectName, const std::string& caption, QWidget* owner = nullptr);

    QLabel* Message;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

}  // namespace suite
