#pragma once
// The OK, Cancel and "&Help" row of the editor's import dialogs.
class QDialog;
class QHBoxLayout;
class QPushButton;

namespace suite {

struct TDialogButtons {
    QPushButton* OK;
    QPushButton* Cancel;
    QPushButton* Help;
    QHBoxLayout* Row;
};

// Makes the three buttons (objectNames "OKButton", "CancelButton",
// "HelpButton"; OK the default), right-aligned in a row; OK accepts the
// dialog and Cancel rejects it. Help is left to the dialog.
TDialogButtons MakeDialogButtons(QDialog* dialog);

}  // namespace suite
