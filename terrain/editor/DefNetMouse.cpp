// Tool and shape selection, the mouse pipeline and the rubber band.
#include <algorithm>

#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

// The cursor of each tool 1..11; the object tool's is its shape's.
std::int32_t ToolCursor(int tool, std::int32_t shapeCursor) {
    switch (tool) {
        case etSpotHeight:
        case etDefaultSpotHeight: return crSpotHeight;
        case etManualContour: return crManual;
        case etAutoContour: return crAuto;
        case etLevelArea:
        case etInterpolateArea:
        case etAreaTerrain: return crRect;
        case etPaintTerrain: return crSpotTerrain;
        case etFlood: return crFlood;
        case etObject: return shapeCursor;
        case etSection: return crOver;
        default: return crDefault;
    }
}

bool DragsRubberBand(int tool) { return tool == etLevelArea || tool == etInterpolateArea || tool == etAreaTerrain; }

}  // namespace

// The field is set before the callback runs, so a handler that reads Cursor already finds the new
// value; an empty OnCursorChange is skipped.
void TDefineNet::SetCursor(std::int32_t cursor) {
    Cursor = cursor;
    if (OnCursorChange) OnCursorChange(cursor);
}

// Closes whatever the old tool still has open, then switches. With etNone the tool, its menu and
// the section path stay, but a pending contour, paint stroke, segmented line or object selection
// is still ended.
void TDefineNet::SetTool(int newTool, TPopupMenu* menu) {
    if (newTool != etNone) EraseSectionPath();
    // This must look at the old Tool, so it runs before Tool is overwritten below.
    switch (Tool) {
        case etManualContour:
            if (ContourPending) FinishContour();
            break;
        case etPaintTerrain: StopPaintingTerrain(); break;
        // Passing the current shape again changes no shape; it is done for the clean-up, which
        // drops the selection or finishes a pending segmented line.
        case etObject: SetObjectShape(ObjectShape); break;
        default: break;
    }
    if (newTool != etNone) {
        Tool = static_cast<std::uint8_t>(newTool);
        SetCursor(ToolCursor(Tool, ShapeCursor));
    }
    Broadcast({WM_SHOWSECTION, Tool == etSection ? 1 : 0, 0, 0});
    if (newTool != etNone) PopupMenu = menu;
}

// The clean-up tests the old ObjectShape and so comes before the assignment; osNone asks for the
// clean-up alone.
void TDefineNet::SetObjectShape(int newShape) {
    if (ObjectShape == osSelect) ClearSelection();
    if (ObjectShape == osSegmentedLine && SegmentedLinePending) FinishSegmentedLine();
    if (newShape != osNone) ObjectShape = static_cast<std::uint8_t>(newShape);
    if (ObjectShape == osSelect) ShapeCursor = crArrow;
    else if (ObjectShape >= osPen && ObjectShape <= osSymbol) ShapeCursor = crOver;
    SetCursor(ShapeCursor);
}

// Clamps the point into the picture in place and tells whether it had to move. The far edges count
// as inside: at width 100, x = 100 stays and gives false, while x = 101 becomes 100 and gives
// true.
bool TDefineNet::LimitToBitmap(int& x, int& y) const {
    const int lx = std::clamp(x, 0, ViewBitmap.Width());
    const int ly = std::clamp(y, 0, ViewBitmap.Height());
    const bool limited = lx != x || ly != y;
    x = lx;
    y = ly;
    return limited;
}

void TDefineNet::HandleMouseDown(int x, int y, MouseButton button) {
    ButtonDown = true;
    // ButtonDown is already set here, so a press rejected at the edge still lets later moves and
    // the release reach the tool.
    if (LimitToBitmap(x, y) && IgnoresEdge(Tool)) return;
    switch (Tool) {
        case etManualContour:
            if (button == MouseButton::Left) ContourMouseDown(x, y);
            else FinishContour();
            break;
        case etLevelArea:
        case etInterpolateArea:
        case etAreaTerrain: BeginRubberBand(x, y); break;
        case etPaintTerrain: PaintTerrainDown(x, y); break;
        case etObject: ObjectMouseDown(x, y); break;
        case etSection: SectionMouseDown(x, y); break;
        default: break;
    }
}

void TDefineNet::HandleMouseMove(int x, int y) {
    const bool limited = LimitToBitmap(x, y);
    std::int32_t column = 0;
    std::int32_t row = 0;
    const std::int32_t index = PointAtPixel(x, y, column, row);
    if ((limited || index < 0) && IgnoresEdge(Tool)) return;
    // The position is reported with or without a button held, but only for a pixel that maps to a
    // net point; the tools below get the clamped pixel.
    if (!limited && index >= 0) {
        const TNetPoint* point = GetPoint(index);
        if (!point) return;
        Broadcast({WM_CURSORPOS, point->Z, MakeLong(column, row), 0});
    }
    if (!ButtonDown) return;
    switch (Tool) {
        case etManualContour: ContourMouseMove(x, y); break;
        case etLevelArea:
        case etInterpolateArea:
        case etAreaTerrain: DragRubberBand(x, y); break;
        case etPaintTerrain: PaintTerrainMove(x, y); break;
        case etObject: ObjectMouseMove(x, y); break;
        case etSection: SectionMouseMove(x, y); break;
        default: break;
    }
}

// A release with no press before it is ignored. ButtonDown drops before the edge test, so a
// release outside the picture cannot leave the view dragging.
void TDefineNet::HandleMouseUp(int x, int y) {
    if (!ButtonDown) return;
    ButtonDown = false;
    if (LimitToBitmap(x, y) && IgnoresEdge(Tool)) return;
    // The band has to come off the picture, and its last corner be stored, before an area tool
    // changes the map underneath it.
    if (DragsRubberBand(Tool)) EndRubberBand(x, y);
    switch (Tool) {
        case etSpotHeight: EditSpotHeight(x, y); break;
        case etDefaultSpotHeight: SetDefaultSpotHeight(x, y); break;
        case etAutoContour: AutoContour(x, y); break;
        case etLevelArea: LevelArea(x, y); break;
        case etInterpolateArea: InterpolateArea(x, y); break;
        case etAreaTerrain: PaintAreaTerrain(x, y); break;
        case etFlood: FloodWithWater(x, y); break;
        case etObject: ObjectMouseUp(); break;
        case etSection: SectionMouseUp(); break;
        default: break;
    }
}

void TDefineNet::HandleDblClick() {
    switch (Tool) {
        case etManualContour:
            // The double click brings a mouse-down of its own after this;
            // it must not start a new path.
            if (ContourPending) SkipNextContourDown = true;
            FinishContour();
            break;
        case etObject: ObjectDblClick(); break;
        case etSection: SectionDblClick(); break;
        default: break;
    }
}

void TDefineNet::MouseDown(MouseButton button, std::uint32_t, int x, int y) { HandleMouseDown(x, y, button); }
void TDefineNet::MouseMove(std::uint32_t, int x, int y) { HandleMouseMove(x, y); }
void TDefineNet::MouseUp(MouseButton, std::uint32_t, int x, int y) { HandleMouseUp(x, y); }
void TDefineNet::DblClick() { HandleDblClick(); }

// Draws with the inverting pen and no fill, so a second call with the same corners restores the
// picture.
void TDefineNet::DrawRubberBand() {
    if (Canvas* canvas = InvertingCanvas()) {
        canvas->Rectangle(RubberBand.Left, RubberBand.Top, RubberBand.Right, RubberBand.Bottom);
    }
}

void TDefineNet::BeginRubberBand(int x, int y) {
    RubberBand = {x, y, x, y};
    RubberBandActive = true;
    DrawRubberBand();
}

void TDefineNet::DragRubberBand(int x, int y) {
    if (!RubberBandActive) return;
    // Erase with the old corners first; once Right and Bottom change, the old outline could no
    // longer be found.
    DrawRubberBand();
    RubberBand.Right = x;
    RubberBand.Bottom = y;
    DrawRubberBand();
}

void TDefineNet::EndRubberBand(int x, int y) {
    const bool wasActive = RubberBandActive;
    RubberBandActive = false;
    // Inverting the band's pixels a second time takes it off the picture;
    // a band that was never drawn must not be drawn now.
    if (wasActive) DrawRubberBand();
    // InvertingCanvas left the pen in Not mode and the brush clear; this puts both back for later
    // drawing.
    if (Canvas* canvas = GetCanvas()) {
        canvas->Pen.Mode = PenMode::Copy;
        canvas->Brush.Style = BrushStyle::Solid;
    }
    RubberBand.Right = x;
    RubberBand.Bottom = y;
}

}  // namespace suite
