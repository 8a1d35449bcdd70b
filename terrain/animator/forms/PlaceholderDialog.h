#pragma once
// The dialog shown for a command whose own dialog this version does not
// have yet: it says so, and OK and Cancel both leave everything as it was
// (OK confirms the values unchanged).
#include <string>

#include "terrain/animator/forms/OkCancl1.h"

class QLabel;

namespace suite {

class TPlaceholderDialog : public TOKBottomDlg {
    Q_OBJECT
public:
    TPlaceholderDialog(const std::string& objectName, const std::string& caption, QWidget* owner = nullptr);

    QLabel* Message;
};

}  // namespace suite
