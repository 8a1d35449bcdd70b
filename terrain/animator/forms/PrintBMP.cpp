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

namespace suite {

TPrintBitmapDlg::TPrintBitmapDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("PrintBitmapDlg");
    setWindowTitle("Create Print Bitmap");

    Label1 = new QLabel("Bitmap size", this);
    Label1->setObjectName("Label1");
    SizeCombo = new QComboBox(this);
    SizeCombo->setObjectName("SizeCombo");
    SizeCombo->setEditable(true);
    SizeCombo->setInsertPolicy(QComboBox::NoInsert);
    SizeCombo->addItems({"800 x 600.", "1024 x 768.", "1600 x 1200.", "2048 x 1536.", "2400 x 1800.", "3072 x 2304.",
                         "3200 x 2400.", "4096 x 3072.", "4000 x 3000.", "5120 x 3840."});
    SizeCombo->setEditText("800 x 600");
    Label1->setBuddy(SizeCombo);

    Label2 = new QLabel("Save as", this);
    Label2->setObjectName("Label2");
    PrintFile = new QLineEdit("print.bmp", this);
    PrintFile->setObjectName("PrintFile");
    PrintFile->setReadOnly(true);
    printPath_ = "print.bmp";
    GetOverlay = new QPushButton("...", this);
    GetOverlay->setObjectName("GetOverlay");
    GetOverlay->setAutoDefault(false);
    connect(GetOverlay, &QPushButton::clicked, this, &TPrintBitmapDlg::GetOverlayClick);

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    Button3 = new QPushButton("&Help", this);
    Button3->setObjectName("Button3");
    Button3->setAutoDefault(false);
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
    options.fileName = printPath_;
    if (const auto chosen = Ui().SaveFile(options)) {
        printPath_ = chosen->fileName;
        PrintFile->setText(QString::fromStdString(ProgramRelativeName(printPath_)));
    }
}

std::string TPrintBitmapDlg::PrintFileName() const { return printPath_; }

std::string TPrintBitmapDlg::SizeText() const { return SizeCombo->currentText().toStdString(); }

}  // namespace suite
