/*
 * Makes the button row shared by import dialogs and links OK and Cancel; the caller connects Help
 * itself.
 */
#include "terrain/editor/forms/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace suite {

TDialogButtons MakeDialogButtons(QDialog* dialog) {
    TDialogButtons b{};
    b.OK = new QPushButton("OK", dialog);
    b.OK->setObjectName("OKButton");
    b.OK->setDefault(true);
    b.Cancel = new QPushButton("Cancel", dialog);
    b.Cancel->setObjectName("CancelButton");
    b.Help = new QPushButton("&Help", dialog);
    b.Help->setObjectName("HelpButton");
    // The buttons belong to the dialog, but the row has no parent yet: the caller must add it to
    // its own layout, as TBMPImportForm does.
    b.Row = new QHBoxLayout;
    b.Row->addStretch();
    b.Row->addWidget(b.OK);
    b.Row->addWidget(b.Cancel);
    b.Row->addWidget(b.Help);
    QObject::connect(b.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

}  // namespace suite
