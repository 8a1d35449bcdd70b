#include "terrain/animator/forms/panoparms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/UiServices.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/DialogHelp.h"

namespace suite {

namespace {
constexpr int kHelpContext = 0;  // the form's own context: the help file's contents
}

TPanoParmsDlg::TPanoParmsDlg(QWidget* owner) : TOKBottomDlg(owner) {
    setObjectName("PanoParmsDlg");
    setWindowTitle("Panorama Parameters");

    Label20 = new QLabel("Panorama Bitmap", Bevel1);
    Label20->setObjectName("Label20");
    PanoramaFile = new QLineEdit(Bevel1);
    PanoramaFile->setObjectName("PanoramaFile");
    PanoramaFile->setReadOnly(true);
    PanoramaFile->setToolTip("panorama file");
    PanoramaFile->setMinimumWidth(220);
    GetPanoramaFile = new QPushButton("...", Bevel1);
    GetPanoramaFile->setObjectName("GetPanoramaFile");
    GetPanoramaFile->setAutoDefault(false);
    connect(GetPanoramaFile, &QPushButton::clicked, this, &TPanoParmsDlg::GetPanoramaFileClick);
    auto* row = new QHBoxLayout;
    row->addWidget(PanoramaFile);
    row->addWidget(GetPanoramaFile);
    BevelLayout()->addWidget(Label20);
    BevelLayout()->addLayout(row);

    HelpBtn = new QPushButton("&Help", this);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, &TPanoParmsDlg::HelpBtnClick);
    ButtonRow()->addWidget(HelpBtn);
}

void TPanoParmsDlg::SetPanoramaFileName(const std::string& fileName) {
    panoramaPath_ = fileName;
    PanoramaFile->setText(QString::fromStdString(ProgramRelativeName(fileName)));
}

void TPanoParmsDlg::GetPanoramaFileClick() {
    FileDialogOptions options;
    options.defaultExt = "bmp";
    options.filter = "Bitmap|*.bmp";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    options.fileName = panoramaPath_;
    if (const auto chosen = Ui().SaveFile(options)) SetPanoramaFileName(chosen->fileName);
}

void TPanoParmsDlg::HelpBtnClick() { ShowHelpContext(kHelpContext); }

}  // namespace suite
