#pragma once
// "Colour Settings": the names and colours of the 24 terrains of a map, with
// loading and saving of terrain configuration files and of the editor's
// terrain defaults.
#include <QDialog>

#include "forms/ColourShape.h"
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "terrain/core/NewMap.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace suite {

class TColourSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TColourSettingsDlg(QWidget* owner = nullptr);

    std::array<TColourShape*, kTerrainCount> Shape{};
    std::array<QLabel*, 8> Label{};
    std::array<QLineEdit*, kTerrainCount> Edit{};  // 8..23
    QSlider* RedSlide;
    QSlider* GreenSlide;
    QSlider* BlueSlide;
    QPushButton* LoadDefaults;
    QPushButton* SaveDefaults;
    QPushButton* Load;
    QPushButton* Save;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

    // Swatches and user names from the settings (names 0..7 stay as the
    // labels have them), and back.
    void SetTerrains(const TTerrainSettings& terrains);
    TTerrainSettings Terrains() const;

    bool LoadConfigFile(const std::string& fileName);
    void SaveConfigFile(const std::string& fileName);
    // The selected swatch, or -1.
    int SelectedShape() const { return selectedShape_; }

public slots:
    void LoadClick();
    void SaveClick();
    void LoadDefaultsClick();
    void SaveDefaultsClick();
    void SelectShape(int index);
    void ChangeColor();

private:
    // The dialog's swatches, user names and standard labels as settings.
    TTerrainSettings Current() const;
    void Apply(const TTerrainSettings& terrains, bool standardNames);
    int selectedShape_ = -1;
};

}  // namespace suite
