#pragma once
// The editor's main window: the map view in its scroll box, the tool bar,
// the palette pages (height legend, terrains, pen and shapes, display
// switches and map facts), the menus, new/open/save of landscape map
// files, exports, and the receiver of the map view's messages.
#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "terrain/editor/DefNet.h"
#include "terrain/editor/EditorMessages.h"
#include "terrain/editor/ImportOptions.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace suite {

class TDefineNetHost;
class TImportDialogs;
class TPopupMenu;
class TShape;

// What the cross-section window shows of a section: the window itself is
// a form of its own; the main window hands it the ranges and the points.
class TSectionChart {
public:
    virtual ~TSectionChart() = default;
    virtual void SetVisible(bool visible) = 0;
    // A new, empty chart with this height range.
    virtual void StartChart(int minHeight, int maxHeight) = 0;
    virtual void SetDistanceRange(double maximum) = 0;
    virtual void AddPoint(double distance, int height) = 0;
};

class TTolvanForm : public QMainWindow, public TMessageReceiver {
    Q_OBJECT
public:
    // Builds the window and runs its start-up: the about box, the default
    // map, then the map file named by the arguments (joined by blanks).
    // The arguments are the command line's bytes as they stand: a name that
    // is not UTF-8 reaches the system unchanged.
    explicit TTolvanForm(const std::vector<std::string>& arguments = {}, QWidget* parent = nullptr);
    ~TTolvanForm() override;

    TDefineNet DefineNet;
    // The cross-section window, once there is one.
    TSectionChart* SectionForm = nullptr;

    bool MapExists() const { return mapExists_; }
    const std::string& MapFileName() const { return mapFileName_; }
    int AlternateZoom() const { return alternateZoom_; }

    bool CreateMap(int units, int columns, int rows, double spacing);
    // False when the file could not be read as a map.
    bool LoadMap(const std::string& fileName);
    void MapChanged();
    void UpdateHeightLegend();
    std::string FormatHeightBand(int step, int band, int offset) const;
    void UpdateTerrainPalette();
    void UpdateMapInfo();
    void SelectTerrain(int terrain);
    void SetPenColour(std::uint32_t colour);
    void SetPenWidth(int width);
    void UpdatePenSample();
    // Asks whether to save edits that would be lost; false when the user
    // cancels (or the save he asked for failed).
    bool ConfirmLoseChanges();
    // The terrain colour settings dialog on the map's names and colours.
    void EditTerrains();

    void Dispatch(TMessage& message) override;
    void WMEnableUndo();
    void WMDisableUndo();
    void WMHeightLimits();
    void WMCursorPos(const TMessage& message);
    void WMShowSection(const TMessage& message);
    void WMSectionPoint(const TMessage& message);
    void WMSectionYRange(const TMessage& message);
    void WMSectionXRange(const TMessage& message);

    // Controls, under their names.
    QAction* NewMap;
    QAction* OpenMap;
    QAction* SaveMap;
    QAction* SaveAsMap;
    QAction* ExitTolvan;
    QAction* Undo;
    QAction* Import;
    QAction* ExportData;
    QAction* ColourSettings;
    QAction* Contents1;
    QAction* AboutTolvan;
    TPopupMenu* DefNetPopupMenu;

    QWidget* ToolPanel;
    QToolButton* ZoomInButton;
    QToolButton* ZoomOutButton;
    QToolButton* FlipZoomButton;
    QToolButton* RedrawButton;
    QToolButton* LoadBMPButton;
    std::array<QToolButton*, 11> ToolButtons{};  // SpotButton .. SectionButton, tools 1..11
    QLabel* XPosition;
    QLabel* YPosition;
    QLabel* ZPosition;

    QScrollArea* PaletteScrollBox;
    QTabWidget* PageControl1;
    std::array<TShape*, 16> HeightShapes{};
    std::array<QLabel*, 16> HeightLabels{};
    QSpinBox* MaxHeightSpin;
    QSpinBox* MinHeightSpin;
    std::array<TShape*, kTerrainCount> TerShapes{};
    std::array<QLabel*, kTerrainCount> TerLabels{};
    QLabel* SelectTerrainLabel;
    QAbstractButton* EditTerrainsButton;
    std::array<TShape*, 16> LineColShapes{};
    std::array<TShape*, 5> LineWidthShapes{};
    std::array<QToolButton*, 6> ShapeButtons{};  // Pen, Line, SegLine, Ellipse, Symbol, Select
    TShape* LineSampleShape;
    QCheckBox* HeightsCheck;
    QCheckBox* TerrainCheck;
    QCheckBox* ObjectsCheck;
    QCheckBox* BackCheck;
    QLabel* MapSizeLabel;
    QLabel* GridSpacingLabel;
    QLabel* GridSizeLabel;
    QSpinBox* DensityEdit;
    QSlider* AutoToleranceBar;

    QScrollArea* CanvasScrollBox;
    TDefineNetHost* DefineNetHost;

public slots:
    void NewMapClick();
    void OpenMapClick();
    void SaveMapClick();
    void SaveAsMapClick();
    void ExitTolvanClick();
    void UndoClick();
    void ExportDataClick();
    void ImportClick();
    void ColourSettingsClick();
    void EditTerrainsButtonClick();
    void Contents1Click();
    void AboutTolvanClick();
    void ZoomInButtonClick();
    void ZoomOutButtonClick();
    void FlipZoomButtonClick();
    void RedrawButtonClick();
    void LoadBMPButtonClick();
    void MaxHeightSpinChange();
    void MinHeightSpinChange();
    void DisplayCheckClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolPanel();
    QWidget* BuildHeightsPage();
    QWidget* BuildTerrainsPage();
    QWidget* BuildObjectsPage();
    QWidget* BuildMapPage();
    void FormCreate(const std::vector<std::string>& arguments);
    // Sizes the view for its zoom and redraws it all.
    void ShowAtZoom();
    // An empty map view: no map is held (a failed load).
    void ShowNoMap();
    bool SaveTo(const std::string& fileName);
    // Says there is no map to save when none is held; true then.
    bool RefuseSaveWithoutMap();

    bool mapExists_ = false;
    std::string mapFileName_;
    int alternateZoom_ = 5;
    std::unique_ptr<TRegisteredForm> registered_;
    // The import dialogs (made at start, kept with their choices).
    std::unique_ptr<TImportDialogs> importDialogs_;
    TImportOptions importOptions_;
};

}  // namespace suite
