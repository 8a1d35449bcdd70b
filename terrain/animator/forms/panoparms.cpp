/*
 * Lets the user choose the bitmap file for a panorama and keeps its name in panoramaPath_, apart
 * from the form shown on screen. TViewer sets the name before showing the dialog and reads it back
 * once the dialog is accepted.
 */
#include "terrain/animator/forms/panoparms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/UiServices.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/forms/DialogParts.h"

namespace suite {

namespace {
constexpr int kHelpContext = 0;  // the form's own context: the help file's contents
}

TPanoParmsDlg::TPanoParmsDlg(QWidget* owner) : TOKBottomDlg(owner) {
    setObjectName("PanoParmsDlg");
    setWindowTitle("Panorama Parameters");

    Label20 = NamedLabel(Bevel1, "Label20", "Panorama Bitmap");
    PanoramaFile = new QLineEdit(Bevel1);
    PanoramaFile->setObjectName("PanoramaFile");
    // Read-only, so the user cannot type a name that panoramaPath_ does not hold.
    PanoramaFile->setReadOnly(true);
    PanoramaFile->setToolTip("panorama file");
    PanoramaFile->setMinimumWidth(220);
    GetPanoramaFile = NamedButton(Bevel1, "GetPanoramaFile", "...");
    connect(GetPanoramaFile, &QPushButton::clicked, this, &TPanoParmsDlg::GetPanoramaFileClick);
    auto* row = new QHBoxLayout;
    row->addWidget(PanoramaFile);
    row->addWidget(GetPanoramaFile);
    BevelLayout()->addWidget(Label20);
    BevelLayout()->addLayout(row);

    HelpBtn = NamedButton(this, "HelpBtn", "&Help");
    connect(HelpBtn, &QPushButton::clicked, this, &TPanoParmsDlg::HelpBtnClick);
    ButtonRow()->addWidget(HelpBtn);
}

void TPanoParmsDlg::SetPanoramaFileName(const std::string& fileName) {
    // The path is stored as given; only the shown text goes through ProgramRelativeName, so a
    // caller gets back the name it set and not the display form.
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
    // A cancelled file dialog leaves the old name in place.
    if (const auto chosen = Ui().SaveFile(options)) SetPanoramaFileName(chosen->fileName);
}

void TPanoParmsDlg::HelpBtnClick() { ShowHelpContext(kHelpContext); }

}  // namespace suite
