#pragma once
// The editor's about box: a picture, the version line and OK.
#include <QDialog>

namespace suite {

class TAboutTolvanBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutTolvanBox(QWidget* parent = nullptr);
};

}  // namespace suite
