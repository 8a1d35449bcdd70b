/*
 * Puts a fixed message inside the base dialog's bevel under the caller's object name and title;
 * the base's wiring of OK and Cancel is left as it is.
 */
#include "terrain/animator/forms/PlaceholderDialog.h"

#include <QVBoxLayout>

#include "terrain/animator/forms/DialogParts.h"

namespace suite {

TPlaceholderDialog::TPlaceholderDialog(const std::string& objectName, const std::string& caption, QWidget* owner)
    : TOKBottomDlg(owner) {
    setObjectName(QString::fromStdString(objectName));
    setWindowTitle(QString::fromStdString(caption));
    Message = NamedLabel(Bevel1, "Message",
                         "This dialog is not available in this version.\n"
                         "OK keeps the settings as they are.");
    BevelLayout()->addWidget(Message);
}

}  // namespace suite
