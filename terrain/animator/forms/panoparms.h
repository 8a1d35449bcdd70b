#pragma once
// "Panorama Parameters": the file the panorama strip is written to.
#include <string>

#include "terrain/animator/forms/OkCancl1.h"

class QLabel;
class QLineEdit;

namespace suite {

class TPanoParmsDlg : public TOKBottomDlg {
    Q_OBJECT
public:
    explicit TPanoParmsDlg(QWidget* owner = nullptr);

    QLabel* Label20;
    QLineEdit* PanoramaFile;
    QPushButton* GetPanoramaFile;
    QPushButton* HelpBtn;

    // The file with its folder; the edit shows it as ProgramRelativeName does.
    std::string PanoramaFileName() const { return panoramaPath_; }
    void SetPanoramaFileName(const std::string& fileName);

public slots:
    void GetPanoramaFileClick();
    void HelpBtnClick();

private:
    std::string panoramaPath_;
};

}  // namespace suite
