/*
 * Lays out a fixed-size dialog that asks for a bitmap size and a file to write. It does no
 * rendering and checks neither answer: the caller reads SizeText and PrintFileName once the dialog
 * is accepted. The full path lives in printPath_, while the edit shows only a shortened form.
 */
#include "terrain/animator/forms/PrintBMP.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/UiServices.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/DialogParts.h"

namespace suite {

TPrintBitmapDlg::TPrintBitmapDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("PrintBitmapDlg");
    setWindowTitle("Create Print Bitmap");

    Label1 = NamedLabel(this, "Label1", "Bitmap size");
    SizeCombo = new QComboBox(this);
    SizeCombo->setObjectName("SizeCombo");
    SizeCombo->setEditable(true);
    // A typed size is accepted as text but does not join the list.
    SizeCombo->setInsertPolicy(QComboBox::NoInsert);
    SizeCombo->addItems({"800 x 600.", "1024 x 768.", "1600 x 1200.", "2048 x 1536.", "2400 x 1800.", "3072 x 2304.",
                         "3200 x 2400.", "4096 x 3072.", "4000 x 3000.", "5120 x 3840."});
    // Adding the items has already selected the first, so this replaces its text. The opening text
    // has no trailing full stop while the list entries do, so a reader of SizeText must accept
    // both forms.
    SizeCombo->setEditText("800 x 600");
    Label1->setBuddy(SizeCombo);

    Label2 = NamedLabel(this, "Label2", "Save as");
    PrintFile = new QLineEdit("print.bmp", this);
    PrintFile->setObjectName("PrintFile");
    PrintFile->setReadOnly(true);
    // Must match the text shown above, since PrintFileName returns this and not the edit's text.
    printPath_ = "print.bmp";
    GetOverlay = NamedButton(this, "GetOverlay", "...");
    connect(GetOverlay, &QPushButton::clicked, this, &TPrintBitmapDlg::GetOverlayClick);

    Button1 = NamedButton(this, "Button1", "OK", true);
    Button2 = NamedButton(this, "Button2", "Cancel");
    Button3 = NamedButton(this, "Button3", "&Help");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(SizeCombo, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(PrintFile, 1, 1);
    grid->addWidget(GetOverlay, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintBitmapDlg::GetOverlayClick() {
    FileDialogOptions options;
    options.filter = "Bitmap|*.bmp";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    // The dialog opens on the last choice; cancelling it leaves path and text unchanged.
    options.fileName = printPath_;
    if (const auto chosen = Ui().SaveFile(options)) {
        printPath_ = chosen->fileName;
        PrintFile->setText(QString::fromStdString(ProgramRelativeName(printPath_)));
    }
}

std::string TPrintBitmapDlg::PrintFileName() const { return printPath_; }

std::string TPrintBitmapDlg::SizeText() const { return SizeCombo->currentText().toStdString(); }

}  // namespace suite
