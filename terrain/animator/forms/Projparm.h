#pragma once
// TProjParms "Projection Parameters": the dialog in which every drawing
// parameter of the open map is edited. Fill() takes the viewer's copy of the
// header and the renderer; on OK WriteBack() puts the user's values into the
// copy (and into the renderer: the progress switch and the actor models).
// A grey camera preview and a plan of the map place camera and target with
// the mouse (right button the camera, any other the target).
#include <QDialog>

#include <array>
#include <string>

#include "terrain/core/MapHeader.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace suite {

class TColourShape;
class TFlatImage;
class TFloatEdit;
class TPreviewHost;
class TSplitBar;
class TViewNet;
struct PlanGeometry;
struct TTerrainSettings;

class TProjParms : public QDialog {
    Q_OBJECT
public:
    explicit TProjParms(QWidget* owner = nullptr);

    // Fills every control from the header and the renderer.
    void Fill(const TMapHeader& params, TViewNet& view, bool newlyLoaded);
    // Writes the controls back into the header (and the renderer), showing
    // the warnings of the overlay, actor and internal overlay files.
    void WriteBack(TMapHeader& params, TViewNet& view);

    // Terrain configuration files: the 24 swatches and the 16 user names.
    bool LoadConfigFile(const std::string& fileName);
    void SaveConfigFile(const std::string& fileName);

    // --- buttons ---
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel
    QPushButton* BitBtn3;  // Help
    QTabWidget* TNotebook;
    QTabWidget* PageControl1;

    // --- Projection ---
    QSpinBox* ViewAlt;
    QSpinBox* TargetAlt;
    QSpinBox* LightAlt;
    QSpinBox* LightAz;
    QSlider* ScaleSlider;
    QSlider* PerspectiveSlider;
    QLineEdit* ScaleSliderEdit;
    QLineEdit* PerspectiveSliderEdit;
    QPushButton* SetProjDefaults;
    TFlatImage* FlatImage;
    QWidget* LocPaintBox;  // the box over the plan with the marks
    TPreviewHost* PreviewNet;
    QCheckBox* ShowHints;
    QCheckBox* ShowProgress;

    // --- Drawing ---
    QComboBox* SchemesBox;
    QCheckBox* DrawGridCheck;
    TColourShape* GridColorShape;
    QPushButton* GridColorButton;
    QCheckBox* PlotOverlayCheck;
    QCheckBox* AntiAliasCheck;
    QSlider* SnowLevel;
    QLineEdit* SnowLevelEdit;
    QRadioButton* SolidRadio;
    QRadioButton* SkyRadio;
    QRadioButton* SkyAndGroundRadio;
    QRadioButton* GraduatedRadio;
    TColourShape* BackgroundShape;
    QPushButton* SetBackgroundButton;
    QLineEdit* SkyFile;
    QLineEdit* GroundFile;
    QPushButton* GetSkyFile;
    QPushButton* GetGroundFile;
    QWidget* GroundPanel;
    QWidget* SkyPanel;
    TSplitBar* SkySplitBar;
    QComboBox* FractalLevel;
    QComboBox* FractalDensity;
    QLineEdit* InternalFile;
    QPushButton* GetInternal;
    QCheckBox* UseInternal;
    QCheckBox* ForceGenerate;
    QCheckBox* ShadeInternal;
    QLineEdit* OverlayFile;
    QPushButton* GetOverlay;
    QLabel* ShadingLabel1;
    QLabel* ShadingLabel2;
    QLabel* MistLabel;
    QSlider* MistLevel;
    QLineEdit* MistEdit;
    QSlider* ShadingDensity;
    QLineEdit* ShadingDensityEdit;
    QSlider* ShadingContrast;
    QLineEdit* ShadingContrastEdit;
    QSlider* Roughness;
    QLineEdit* RoughnessEdit;
    std::array<TFloatEdit*, 3> PlaneSeeds{};  // RPlaneSeed, GPlaneSeed, BPlaneSeed
    std::array<TFloatEdit*, 3> FreqSeeds{};   // RFreqSeed, GFreqSeed, BFreqSeed
    std::array<QSlider*, 3> Pos{};            // RPos, GPos, BPos
    std::array<QSlider*, 3> Intensity{};      // RIntensity ..
    std::array<QSlider*, 3> Breadth{};        // RBreadth ..
    std::array<QComboBox*, 3> Function{};     // RFunction ..
    QLabel* GradImage;
    QLineEdit* GradientValueEdit;
    QPushButton* DefaultGradButton;
    std::array<QToolButton*, 12> VistaSwatches{};  // Tree1..4, Bare1..4, Snow1..4
    std::array<TColourShape*, 12> VistaShapes{};   // TreeShape1 ..
    QPushButton* VistaColourBut;
    QCheckBox* SpreadCheck;
    QSpinBox* TreeLine;
    QSpinBox* SnowLine;

    // --- Terrains ---
    std::array<TColourShape*, 24> Shapes{};   // Shape0..Shape23
    std::array<QLineEdit*, 24> NameEdits{};   // Edit8..Edit23 (0..7 unused)
    QPushButton* Load;
    QPushButton* Save;
    QPushButton* Defaults;
    QPushButton* SetTerrainBut;

    // --- Actors ---
    QListWidget* TerrainList;
    QCheckBox* DrawActor;
    QSpinBox* ActorHeight;
    QLineEdit* POVFile;
    QPushButton* GetPOV;
    QCheckBox* RandomActor;
    QCheckBox* StandardTerrain;
    QSpinBox* ActorDensitySpin;
    QCheckBox* DrawAllActors;

    // --- state ---
    int SelectedSwatch = 0;
    TColourShape* SelectedShape = nullptr;
    QPoint TargetPlanPos;
    QPoint CameraPlanPos;
    double ZScale = 0;
    std::array<std::string, 24> DlgActorFiles;
    std::array<TTerrainActor, 24> DlgTerrainActors{};
    std::string OverlayPath, InternalPath, SkyPath, GroundPath;

public slots:
    void BitBtn3Click();
    void TNotebookEnter();
    void GetOverlayClick();
    void GetInternalClick();
    void GetSkyFileClick();
    void GetGroundFileClick();
    void LoadClick();
    void SaveClick();
    void DefaultsClick();
    void SetTerrainButClick();
    void GridColorButtonClick();
    void SetBackgroundButtonClick();
    void VistaColourButClick();
    void TreeLineChange();
    void SnowLineChange();
    void ShowHintsClick();
    void ShowProgressClick();
    void GetPOVClick();
    void TerrainListClick();
    void ActorSettingsChange();
    void ScaleSliderChange();
    void PerspectiveSliderChange();
    void ShadingDensityChange();
    void ShadingContrastChange();
    void SnowLevelChange();
    void RoughnessChange();
    void MistLevelChange();
    void GradientChange(int position);
    void DrawGradient();
    void DefaultGradButtonClick();
    void SetProjDefaultsClick();
    void LightChange();
    void ViewAltChange();
    void TargetAltChange();

    // Places the target or the camera at a click on the plan box.
    void SetTargetPos(int x, int y);
    void SetCameraPos(int x, int y);

private:
    QWidget* BuildProjectionPage();
    QWidget* BuildDrawingPage();
    QWidget* BuildTerrainsPage();
    QWidget* BuildActorsPage();
    QWidget* BuildGeneralSheet();
    QWidget* BuildBackgroundSheet();
    QWidget* BuildInternalSheet();
    QWidget* BuildOverlaySheet();
    QWidget* BuildGradientsSheet();
    QWidget* BuildVistaSheet();
    void SelectShape(TColourShape* shape);
    void VistaSwatchClick(int index);
    void SetSkyHeight(int height);
    int SelectedTerrain() const;
    PlanGeometry Geometry() const;
    // The terrain colours and user names the Terrains page shows.
    TTerrainSettings ShownTerrains() const;
    QPoint PlanPosition(double x, double y, int fallback) const;
    // The file chosen for a file edit: kept whole in Path, shown in Edit.
    void ShowFile(QLineEdit* edit, std::string& path, const std::string& fileName);

    int skyHeight_ = 0;  // the sky panel's height as filled, negative ones kept
    bool filling_ = false;
    int displayDepth_ = 24;
    TMapHeader before_;
    bool newlyLoaded_ = false;
};

}  // namespace suite
