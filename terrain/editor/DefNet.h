#pragma once
// The editor's plan view of a map and the owner of its editing tools.
//
// The view draws the map into an off-screen bitmap, Zoom pixels per grid
// point: the background picture stretched over it, a marker per height in
// one of 15 colour bands, an outline round each region of one terrain and
// the overlay objects. A host widget shows ViewBitmap and passes the mouse
// on; the view turns pixels into grid points and runs the current tool.
//
// Grid points are addressed by a 0-based column (west to east) and row
// (north to south); point (c, r) lies at pixel (Round(c x Scale),
// Round(r x Scale)). Cells are addressed by a 1-based column and row: cell
// (i, j) is the square between the points (i-1, j-1) and (i, j).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/Canvas.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Image24.h"
#include "terrain/core/Net.h"
#include "terrain/editor/EditorMessages.h"
#include "terrain/editor/HeightDialog.h"
#include "terrain/editor/Interpolation.h"

namespace suite {

class TPopupMenu;  // a menu of the host toolkit, shown on a right click

// One undoable change: a height record holds a point's 0-based column and
// row and kNotRecorded as terrain; a terrain record holds a cell's 1-based
// column and row and kNotRecorded as height.
struct TUndoRecord {
    std::int32_t Column = 0;
    std::int32_t Row = 0;
    std::int32_t OldHeight = 0;
    std::int32_t OldTerrain = 0;
    friend bool operator==(const TUndoRecord&, const TUndoRecord&) = default;
};
constexpr std::int32_t kNotRecorded = static_cast<std::int32_t>(0x80000001u);

// Tools of the view.
enum TEditTool : int {
    etNone = 0,
    etSpotHeight = 1,
    etDefaultSpotHeight = 2,
    etManualContour = 3,
    etAutoContour = 4,
    etLevelArea = 5,
    etInterpolateArea = 6,
    etPaintTerrain = 7,
    etAreaTerrain = 8,
    etFlood = 9,
    etObject = 10,
    etSection = 11,
};

// Overlay shapes of the object tool.
enum TObjectShape : int { osNone = 0, osSelect = 1, osPen = 2, osLine = 3, osSegmentedLine = 4, osEllipse = 5, osSymbol = 6 };

// Cursor numbers of the view: the seven cursors of the tools, and the
// toolkit's own arrow and default cursor.
enum TViewCursor : int {
    crDefault = 0,
    crAuto = 1,
    crFlood = 2,
    crManual = 3,
    crOver = 4,
    crRect = 5,
    crSpotHeight = 6,
    crSpotTerrain = 7,
    crArrow = -2,
};

// Pixels per grid point the user can choose, smallest first.
inline constexpr std::array<int, 12> kZoomTable = {1, 2, 3, 4, 5, 7, 9, 13, 18, 25, 36, 50};
// The height band colours, lowest band first.
inline constexpr std::array<TColor, 15> kHeightBandColours = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 0, 255),     RGB(0, 255, 255),   RGB(255, 0, 255),
    RGB(128, 0, 128),   RGB(128, 0, 0),   RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 128, 0),
    RGB(0, 128, 0),     RGB(0, 255, 0),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128)};
// The largest view bitmap the view makes, in bytes.
constexpr std::int64_t kMaxViewBitmapBytes = std::int64_t{256} * 1024 * 1024;
// The scale from which heights show as numbers instead of squares.
constexpr double kNumberScale = 18.0;

inline const std::string kMsgTerrainRead = "E0003 Error reading terrain";
inline const std::string kMsgPointOutsideGrid = "E0013 Point selected outside grid";
inline const std::string kMsgViewTooLarge =
    "The map is too large to show at this zoom. Choose a smaller zoom.";

class TDefineNet : public TNet {
public:
    TDefineNet();
    ~TDefineNet() override;

    // --- Drawing ---------------------------------------------------------
    Image24 ViewBitmap;
    Image24 BackgroundBitmap;
    bool BackgroundLoaded = false;
    Image24 TraceBitmap;

    double Scale = 1.0;
    std::int32_t Zoom = 5;
    std::int32_t MarkerLow = 0;
    std::int32_t MarkerHigh = 0;
    std::int32_t MaxHeightLimit = 1000;
    std::int32_t MinHeightLimit = 0;
    bool ShowHeights = true;
    bool ShowTerrains = true;
    bool ShowOverlays = true;
    bool ShowBackground = true;

    // Draws ViewBitmap on the control's canvas at (0, 0), then the section
    // path and the selection handles while they stand.
    void Paint() override;
    // Rebuilds ViewBitmap: all of it, or (Full false) the part round the
    // grid rectangle Area (1-based Left, Top, Right, Bottom).
    void Redraw(bool full, const TRect& area = {});
    // Pixels per grid step from the size of ViewBitmap.
    void UpdateScale();
    // Bytes of a view bitmap for the map at the zoom.
    std::int64_t ViewBitmapBytes(int zoom) const;
    // Moves Zoom to the next larger or smaller entry of the zoom table. A
    // zoom whose bitmap would be too large is refused with a message; false
    // then and when there is no further entry.
    bool ZoomStep(bool zoomIn);
    // Sizes ViewBitmap to Columns x Zoom by Rows x Zoom and updates Scale.
    // When that bitmap would be too large, says so and takes the largest
    // zoom of the table that fits. False when no bitmap could be made.
    bool SizeViewBitmap();

    // --- Coordinates -----------------------------------------------------
    std::int32_t PointIndex(std::int32_t column, std::int32_t row) const;
    std::int32_t PointAtPixel(int x, int y, std::int32_t& column, std::int32_t& row) const;
    std::int32_t CellIndex(std::int32_t column, std::int32_t row) const;
    std::int32_t CellAtPixel(int x, int y, std::int32_t& column, std::int32_t& row) const;
    TPoint GridToPixel(TPoint p) const;
    TPoint PixelToGrid(TPoint p) const;

    // --- Heights and terrains ----------------------------------------------
    std::int32_t DisplayHeight(std::int32_t stored) const;
    std::string HeightText(const TNetPoint& point) const;
    void PrepareHeightDialog();
    std::int32_t CellTerrain(std::int32_t column, std::int32_t row);
    bool CellTerrainColour(std::int32_t column, std::int32_t row, TColor& colour);

    // --- Height edits and undo ---------------------------------------------
    // The "Set Height" dialog; the height tools do nothing without one.
    THeightDialog* HeightDialog = nullptr;
    std::vector<TUndoRecord> UndoList;
    // The map was edited since it was made, loaded or saved.
    bool Modified = false;
    double LastHeight = 0.0;
    std::int32_t LastStoredHeight = 0;

    void ApplyHeightAction(TNetPoint& point, int action, double base, double amount);
    static TUndoRecord MakeUndoRecord(std::int32_t column, std::int32_t row, std::int32_t oldHeight,
                                      std::int32_t oldTerrain);
    void ClearUndo();
    void PushUndo(const TUndoRecord& record);
    void Undo();
    void EditSpotHeight(int x, int y);
    void SetDefaultSpotHeight(int x, int y);
    void LevelArea(int x, int y);

    // --- Interpolation -------------------------------------------------------
    // The "Interpolation Parameters" dialog (kept between runs) and the
    // progress display of each library run; without a dialog the tool does
    // nothing, without a progress factory a run shows nothing.
    TInterpolationDialog* InterpolateDialog = nullptr;
    InterpolationProgressFactory InterpolationProgress;
    // The 0-based grid rectangle of the last interpolation.
    TGridRect InterpRect;
    // New height limits, told to every form.
    void SendHeightLimits(std::int32_t min, std::int32_t max);

    // --- Tools and the mouse -----------------------------------------------
    std::uint8_t Tool = etNone;
    std::uint8_t ObjectShape = osNone;
    std::int32_t ShapeCursor = crDefault;
    // The control's cursor and popup menu, as the current tool wants them.
    std::int32_t Cursor = crDefault;
    TPopupMenu* PopupMenu = nullptr;
    bool ButtonDown = false;
    bool RubberBandActive = false;
    TRect RubberBand;  // X1, Y1, X2, Y2 in view pixels, as dragged
    std::int32_t AutoTolerance = 50;
    std::int32_t Density = 3;
    std::int32_t SelectedTerrain = 0;
    double SectionLength = 0.0;
    std::vector<TPoint> ContourPoints;
    std::vector<TPoint> TracePoints;
    // Vertices of the section path in grid steps.
    std::vector<TOverlayPoint> SectionPoints;
    // A manual contour is being drawn; terrain is being painted; a
    // segmented line is being drawn.
    bool ContourPending = false;
    bool PaintingTerrain = false;
    bool SegmentedLinePending = false;
    // The next left mouse-down of the manual contour only clears this (the
    // double click that ends a contour brings its own mouse-down).
    bool SkipNextContourDown = false;
    // Last point of the manual contour (grid column, row) or last painted
    // cell of a terrain stroke (cell column, row; -1, -1 at its start).
    TPoint LastGridPoint{-1, -1};
    // Start and current end of the shape or section segment being drawn,
    // and the pixel box of the shape (min x, min y, max x, max y).
    TPoint ShapeStart;
    TPoint ShapeEnd;
    TRect ShapeBounds;
    // No section is being drawn; the next section mouse-down only clears
    // the skip (the double click that ends a section brings its own).
    bool SectionIdle = true;
    bool SkipNextSectionDown = false;

    // --- Overlay objects ------------------------------------------------------
    // The object being drawn (the segmented line is in the overlay list
    // from its first click), the selected object of the overlay list, the
    // selected object's pixel box when it was picked, and its box before
    // and after the move or resize being dragged.
    TGraphObject* CurrentObject = nullptr;
    TGraphObject* SelectedObject = nullptr;
    TRect SelectionBox;
    TRect OriginalBox;
    TRect NewBox;
    // The click less the box's top-left corner, and the handle under the
    // click: 10 x row part + column part, each 1..3, or 0 for none.
    TPoint GrabOffset;
    std::int32_t HandleCode = 0;
    // The next segmented-line mouse-down only clears this.
    bool SkipNextSegDown = false;

    // Completes the object being drawn from ShapeBounds and the pen.
    void FinishObject(TGraphObject& object);
    // The 8 handles of a box, 8 x 8 pixels, inverting: drawn twice they go.
    void DrawSelectionHandles(Canvas* canvas, const TRect& box);
    static std::int32_t HandleAtPoint(TPoint point, const TRect& box);
    // Index of the selected object in the overlay list, -1 when none.
    int SelectedObjectIndex() const;
    void SendObjectToBack();
    void BringObjectToFront();
    void DeleteSelectedObject();
    void UpdateSelectedProperties();

    void SetTool(int newTool, TPopupMenu* menu);
    void SetObjectShape(int newShape);
    void SetAutoTolerance(std::int32_t value) { AutoTolerance = value; }
    void SetDensity(std::int32_t value) { Density = value; }
    void SetPenColour(std::int32_t colour) { PenColour = colour; }
    void SetPenWidth(std::int32_t width) { PenWidth = width; }
    std::int32_t GetPenColour() const { return PenColour; }
    std::int32_t GetPenWidth() const { return PenWidth; }

    void HandleMouseDown(int x, int y, MouseButton button);
    void HandleMouseMove(int x, int y);
    void HandleMouseUp(int x, int y);
    void HandleDblClick();

    void BeginRubberBand(int x, int y);
    void DragRubberBand(int x, int y);
    void EndRubberBand(int x, int y);

    // The host's mouse events, in the order the tools expect them.
    void MouseDown(MouseButton button, std::uint32_t shift, int x, int y) override;
    void MouseMove(std::uint32_t shift, int x, int y) override;
    void MouseUp(MouseButton button, std::uint32_t shift, int x, int y) override;
    void DblClick() override;

    // Told when the control's cursor changes, and when a redraw starts and
    // ends (to show the busy cursor meanwhile).
    std::function<void(std::int32_t cursor)> OnCursorChange;
    std::function<void(bool busy)> OnBusy;

    // --- Handlers of the contour, interpolation, terrain, flood, object and
    // section tools ----------------------------------------------------------
    void ContourMouseDown(int x, int y);
    void ContourMouseMove(int x, int y);
    void FinishContour();
    void AutoContour(int x, int y);
    void InterpolateArea(int x, int y);
    void PaintTerrainDown(int x, int y);
    void PaintTerrainMove(int x, int y);
    void StopPaintingTerrain();
    void PaintAreaTerrain(int x, int y);
    void FloodWithWater(int x, int y);
    void ObjectMouseDown(int x, int y);
    void ObjectMouseMove(int x, int y);
    void ObjectMouseUp();
    void ObjectDblClick();
    void ClearSelection();
    void FinishSegmentedLine();
    void SectionMouseDown(int x, int y);
    void SectionMouseMove(int x, int y);
    void SectionMouseUp();
    void SectionDblClick();
    void EraseSectionPath();
    // True when each of the red, green and blue differences is at most
    // AutoTolerance.
    bool ColourWithinTolerance(TColor a, TColor b) const;
    void TraceContour(int x, int y);
    void ApplyTracedContour();
    void ClearContourPoints() { ContourPoints.clear(); }
    void ClearTracePoints() { TracePoints.clear(); }
    // Sends the heights along the segment ShapeStart-ShapeEnd to the
    // section window, one per grid step, and the section's new length.
    void SampleSectionSegment();
    // Sends the section window the height range of the map.
    void SendSectionRange();

private:
    // The flood from the start cell of a grid point, after its confirmation:
    // the stop's message when the cell cannot start one (no cell, not level,
    // null), nothing once the basin is water.
    std::string FloodFrom(TPoint start);
    // Shows the height dialog for a contour; true on OK.
    bool AskContourHeight();
    // Sets one contour point unless it already has the height; every
    // Density-th point set counts. Counter runs over one contour.
    void SetContourPoint(std::int32_t column, std::int32_t row, int& counter);
    void RedrawContourBounds(const TRect& bounds);
    // The control's canvas with a black inverting pen and no brush, or null.
    Canvas* InvertingCanvas();
    void InvertLine(TPoint from, TPoint to);
    // The section path and the dot at its start, inverting: drawn twice
    // they go.
    void DrawSectionPath();
    void DrawSectionDot(TPoint p);
    // The pixel box whose handles show while an object of the overlay list
    // is selected; false when none is.
    bool SelectionShown(TRect& box) const;
    // Draws an object just made on the control and on the plan.
    void DrawNewObject(TGraphObject& object);
    // The scale the overlay objects are drawn at on the plan.
    double OverlayScale() const;
    // The pixel box of an object, corners ordered.
    TRect ObjectBox(const TGraphObject& object) const;
    void SelectObjectAt(TPoint p);
    void DragSelection(int x, int y);
    void ApplySelectionChange();
    // Redraws the grid rectangle over a pixel box widened by margin pixels.
    void RedrawPixelBox(const TRect& box, int margin);
    // The object being drawn before it joins the overlay list.
    std::unique_ptr<TGraphObject> NewObject;
    // Limits a position to the bitmap; true when a limit applied.
    bool LimitToBitmap(int& x, int& y) const;
    static bool IgnoresEdge(int tool) { return tool == etSpotHeight || tool == etDefaultSpotHeight || tool == etPaintTerrain; }
    void SetCursor(std::int32_t cursor);
    void DrawRubberBand();
    // The pixel rectangle a partial redraw covers.
    TRect PartialRect(const TRect& area) const;
    void DrawBackground(Canvas& canvas, bool full, const TRect& pixels);
    void DrawHeights(Canvas& canvas, bool full, const TRect& area);
    void DrawTerrains(Canvas& canvas, bool full, const TRect& area);
    void DrawOverlays(Canvas& canvas);
    // The point at a pixel after a height dialog, or null.
    TNetPoint* PointNear(int x, int y, std::int32_t& column, std::int32_t& row);
    void RedrawPoints(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2);

    std::int32_t PenColour = 0;
    std::int32_t PenWidth = 0;
};

// The stored value of a height given in display units, kept within the
// 16-bit range and off the null value.
std::int16_t StoredHeight(double value);

}  // namespace suite
