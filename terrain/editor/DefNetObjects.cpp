// The object tool: overlay shapes drawn on the plan (pen, line, segmented
// line, ellipse, symbol) and the selection that moves, resizes, restacks,
// recolours and deletes them. Objects keep grid steps: a pixel p is stored
// as p / Scale.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/base/Arith.h"
#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

// Half the side of a drawn handle and also the hit distance around its centre, so what is drawn
// and what can be grabbed agree.
constexpr int kHandleReach = 4;

int Px(double value) { return Saturate<std::int32_t>(Round(value)); }

void Widen(TRect& box, int x, int y) {
    box.Left = std::min(box.Left, x);
    box.Top = std::min(box.Top, y);
    box.Right = std::max(box.Right, x);
    box.Bottom = std::max(box.Bottom, y);
}

TRect Ordered(const TRect& r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

int Mid(int low, int high) { return low + Div(high - low, 2); }

// Where one coordinate lands when its box edge moves from old to new;
// a box of no extent on this axis carries its points along unscaled.
double MapCoordinate(double pixel, int oldLow, int oldHigh, int newLow, int newHigh) {
    if (oldHigh == oldLow) return pixel - oldLow + newLow;
    // For example, pixel 15 in a box 10 to 20 that becomes 30 to 50 lands at 5 * 20 / 10 + 30 =
    // 40. If the new edges are crossed, the factor is negative and the points come out mirrored.
    return (pixel - oldLow) * (newHigh - newLow) / (oldHigh - oldLow) + newLow;
}

}  // namespace

TRect TDefineNet::ObjectBox(const TGraphObject& object) const {
    return Ordered({Px(object.Bounds[0] * Scale), Px(object.Bounds[1] * Scale), Px(object.Bounds[2] * Scale),
                    Px(object.Bounds[3] * Scale)});
}

// Turns the pixel box gathered in ShapeBounds into grid steps and stamps the current pen on the
// object; the caller must have set ShapeBounds first.
void TDefineNet::FinishObject(TGraphObject& object) {
    TRect box = Ordered(ShapeBounds);
    // A flat box gets one pixel of extent, so a dot or a level line still has an area: at Scale 4,
    // 8 to 8 becomes 8 to 9 and is stored as 2 to 2.25.
    if (box.Right == box.Left) ++box.Right;
    if (box.Bottom == box.Top) ++box.Bottom;
    object.Bounds = {box.Left / Scale, box.Top / Scale, box.Right / Scale, box.Bottom / Scale};
    object.Colour = static_cast<TColor>(PenColour);
    object.PenWidth = static_cast<std::uint8_t>(PenWidth & 0xFF);
    Modified = true;
}

// Inverts eight small squares at the corners and edge middles. Calling it again with the same box
// takes them off, so callers must pass the box the handles were last drawn with.
void TDefineNet::DrawSelectionHandles(Canvas* canvas, const TRect& box) {
    if (!canvas) return;
    canvas->Pen = {RGB(0, 0, 0), 1, PenStyle::Solid, PenMode::Not};
    canvas->Brush.Style = BrushStyle::Clear;
    const int xs[] = {box.Left, Mid(box.Left, box.Right), box.Right};
    const int ys[] = {box.Top, Mid(box.Top, box.Bottom), box.Bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1) continue;
            canvas->Rectangle(xs[column] - kHandleReach, ys[row] - kHandleReach, xs[column] + kHandleReach,
                              ys[row] + kHandleReach);
        }
    }
}

// Returns the row in the tens and the column in the units, 1 to 3 from the top left, or 0 for no
// handle. In a box from 0 to 100 both ways, the point (98, 3) gives column 3 and row 10, so 13,
// the top right corner.
std::int32_t TDefineNet::HandleAtPoint(TPoint point, const TRect& box) {
    int column = 0;
    if (std::abs(box.Left - point.X) <= kHandleReach) column += 1;
    if (std::abs(Mid(box.Left, box.Right) - point.X) <= kHandleReach) column += 2;
    if (std::abs(box.Right - point.X) <= kHandleReach) column += 3;
    int row = 0;
    if (std::abs(box.Top - point.Y) <= kHandleReach) row += 10;
    if (std::abs(Mid(box.Top, box.Bottom) - point.Y) <= kHandleReach) row += 20;
    if (std::abs(box.Bottom - point.Y) <= kHandleReach) row += 30;
    const int code = row + column;
    switch (code) {
        case 11: case 12: case 13: case 21: case 23: case 31: case 32: case 33: return code;
        default: return 0;
    }
}

void TDefineNet::ObjectMouseDown(int x, int y) {
    // While a segmented line is pending, its start and its growing bounds must survive the further
    // clicks.
    if (!(ObjectShape == osSegmentedLine && SegmentedLinePending)) {
        ShapeStart = ShapeEnd = {x, y};
        ShapeBounds = {x, y, x, y};
    }
    // Sets the pen for the InvertLine and Ellipse calls of this press and the moves after it;
    // ObjectMouseUp puts it back to Copy.
    InvertingCanvas();
    const TOverlayPoint at{x / Scale, y / Scale};
    switch (ObjectShape) {
        case osPen:
            NewObject = std::make_unique<TGraphPen>();
            InvertLine(ShapeStart, ShapeEnd);
            NewObject->Points.push_back(at);
            break;
        case osLine:
            NewObject = std::make_unique<TGraphLine>();
            NewObject->Points.push_back(at);
            break;
        case osSegmentedLine:
            // The press that belongs to the closing double click would otherwise start a new line
            // at once.
            if (SkipNextSegDown) {
                SkipNextSegDown = false;
            } else if (!SegmentedLinePending) {
                SegmentedLinePending = true;
                // Unlike the other shapes, this one goes into the list at its first click;
                // CurrentObject only points at it and the list owns it.
                Overlays.push_back(std::make_unique<TGraphPen>());
                CurrentObject = Overlays.back().get();
                CurrentObject->Points.push_back(at);
            } else {
                ShapeStart = ShapeEnd;
                ShapeEnd = {x, y};
                InvertLine(ShapeStart, ShapeEnd);
            }
            break;
        case osEllipse:
            NewObject = std::make_unique<TGraphEllipse>();
            if (Canvas* canvas = GetCanvas()) canvas->Ellipse(x, y, x, y);
            NewObject->Points.push_back(at);
            break;
        case osSymbol:
            NewObject = std::make_unique<TGraphSpot>();
            ShapeEnd = {x, y};
            break;
        case osSelect: SelectObjectAt({x, y}); break;
        default: break;
    }
}

void TDefineNet::ObjectMouseMove(int x, int y) {
    Canvas* canvas = GetCanvas();
    switch (ObjectShape) {
        case osPen:
            if (!NewObject || TPoint{x, y} == ShapeStart) break;
            Widen(ShapeBounds, x, y);
            NewObject->Points.push_back({x / Scale, y / Scale});
            InvertLine(ShapeStart, {x, y});
            ShapeStart = {x, y};
            break;
        case osSegmentedLine:
            if (!SegmentedLinePending) break;
            [[fallthrough]];
        case osLine:
            // The first call takes off the old line, so it must run before ShapeEnd changes; the
            // second shows the new one.
            InvertLine(ShapeStart, ShapeEnd);
            ShapeEnd = {x, y};
            InvertLine(ShapeStart, ShapeEnd);
            break;
        case osEllipse:
            if (canvas) canvas->Ellipse(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y);
            ShapeEnd = {x, y};
            if (canvas) canvas->Ellipse(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y);
            break;
        case osSymbol: ShapeEnd = {x, y}; break;
        case osSelect: DragSelection(x, y); break;
        default: break;
    }
}

void TDefineNet::ObjectMouseUp() {
    Canvas* canvas = GetCanvas();
    // Completes the new object and hands it to the map.
    const auto add = [&] {
        FinishObject(*NewObject);
        DrawNewObject(*NewObject);
        // The move leaves NewObject null, so another release without a press adds nothing.
        Overlays.push_back(std::move(NewObject));
    };
    const TOverlayPoint end{ShapeEnd.X / Scale, ShapeEnd.Y / Scale};
    switch (ObjectShape) {
        case osPen:
            if (NewObject) add();
            break;
        case osLine:
        case osEllipse:
            if (!NewObject) break;
            NewObject->Points.push_back(end);
            ShapeBounds = {ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y};
            add();
            break;
        case osSegmentedLine:
            // The mouse-up of the double click that ended the line adds
            // nothing.
            if (!SegmentedLinePending || !CurrentObject) break;
            Widen(ShapeBounds, ShapeEnd.X, ShapeEnd.Y);
            CurrentObject->Points.push_back(end);
            break;
        case osSymbol:
            if (!NewObject) break;
            if (ShapeEnd.X >= 0 && ShapeEnd.X <= ViewBitmap.Width() && ShapeEnd.Y >= 0 &&
                ShapeEnd.Y <= ViewBitmap.Height()) {
                NewObject->Points.push_back(end);
                // The box reaches 8 pixels each way: a release at (40, 30) gives 32, 22, 48, 38.
                ShapeBounds = {ShapeEnd.X - 8, ShapeEnd.Y - 8, ShapeEnd.X + 8, ShapeEnd.Y + 8};
                add();
            }
            NewObject.reset();
            break;
        case osSelect: ApplySelectionChange(); break;
        default: break;
    }
    if (canvas) canvas->Pen.Mode = PenMode::Copy;
}

void TDefineNet::ObjectDblClick() {
    if (ObjectShape != osSegmentedLine || !SegmentedLinePending) return;
    FinishSegmentedLine();
    SkipNextSegDown = true;
}

// The line is already in Overlays, so closing it just fills in bounds and pen and draws it.
// Clearing CurrentObject and the pending flag makes the following mouse-up add nothing.
void TDefineNet::FinishSegmentedLine() {
    if (CurrentObject && ShapeBounds != TRect{}) {
        FinishObject(*CurrentObject);
        DrawNewObject(*CurrentObject);
    }
    CurrentObject = nullptr;
    SegmentedLinePending = false;
}

// Takes the first object in list order whose box or handle is hit, so the front of Overlays wins
// where objects overlap. A miss leaves nothing selected.
void TDefineNet::SelectObjectAt(TPoint p) {
    Canvas* canvas = GetCanvas();
    TRect shown;
    if (SelectionShown(shown)) DrawSelectionHandles(canvas, shown);
    SelectedObject = nullptr;
    for (const auto& object : Overlays) {
        if (!object) continue;
        const TRect box = ObjectBox(*object);
        const bool inside = p.X >= box.Left && p.X <= box.Right && p.Y >= box.Top && p.Y <= box.Bottom;
        const std::int32_t handle = HandleAtPoint(p, box);
        if (!inside && handle == 0) continue;
        // OriginalBox stays as the start of the drag, NewBox follows the mouse, and SelectionBox
        // marks the area to repaint for restacking, deletion and recolouring.
        OriginalBox = NewBox = SelectionBox = box;
        DrawSelectionHandles(canvas, box);
        ShapeStart = {box.Left, box.Top};
        ShapeEnd = {box.Right, box.Bottom};
        GrabOffset = {p.X - box.Left, p.Y - box.Top};
        HandleCode = handle;
        SelectedObject = object.get();
        return;
    }
}

void TDefineNet::DragSelection(int x, int y) {
    if (!SelectedObject) return;
    Canvas* canvas = GetCanvas();
    DrawSelectionHandles(canvas, NewBox);
    // A spot keeps its size, so a grab at one of its handles moves it as well.
    if (SelectedObject->Kind == gkSpot || HandleCode == 0) {
        const int width = OriginalBox.Right - OriginalBox.Left;
        const int height = OriginalBox.Bottom - OriginalBox.Top;
        int left = x - GrabOffset.X;
        int top = y - GrabOffset.Y;
        // The far edges are held first and zero last, so an object larger than the view ends at 0.
        // In a view 100 wide, an object 30 wide dragged to 85 stops at 70.
        if (left + width > ViewBitmap.Width()) left = ViewBitmap.Width() - width;
        if (top + height > ViewBitmap.Height()) top = ViewBitmap.Height() - height;
        left = std::max(left, 0);
        top = std::max(top, 0);
        NewBox = {left, top, left + width, top + height};
    } else {
        // Code 13 splits into row 1 and column 3, which moves Top and Right; a middle row or
        // column, 2, leaves its axis alone.
        const int row = HandleCode / 10;
        const int column = HandleCode % 10;
        if (column == 1) NewBox.Left = x;
        if (column == 3) NewBox.Right = x;
        if (row == 1) NewBox.Top = y;
        if (row == 3) NewBox.Bottom = y;
    }
    DrawSelectionHandles(canvas, NewBox);
}

void TDefineNet::ApplySelectionChange() {
    if (!SelectedObject) return;
    // The points are mapped with NewBox unsorted, so dragging an edge past its opposite mirrors
    // the shape; only the stored bounds are ordered.
    for (TOverlayPoint& point : SelectedObject->Points) {
        point.X = MapCoordinate(point.X * Scale, OriginalBox.Left, OriginalBox.Right, NewBox.Left, NewBox.Right) / Scale;
        point.Y = MapCoordinate(point.Y * Scale, OriginalBox.Top, OriginalBox.Bottom, NewBox.Top, NewBox.Bottom) / Scale;
    }
    const TRect box = Ordered(NewBox);
    SelectedObject->Bounds = {box.Left / Scale, box.Top / Scale, box.Right / Scale, box.Bottom / Scale};
    if (NewBox != OriginalBox) Modified = true;
    // Both the place the object left and the one it took are drawn anew;
    // the repaint shows the handles at the box the object now has, ordered
    // as they are taken off again.
    TRect both = OriginalBox;
    Widen(both, box.Left, box.Top);
    Widen(both, box.Right, box.Bottom);
    OriginalBox = SelectionBox = NewBox = box;
    RedrawPixelBox(both, 5);
}

bool TDefineNet::SelectionShown(TRect& box) const {
    // A selected object that left the overlay list shows no handles.
    if (SelectedObjectIndex() < 0) return false;
    box = ObjectBox(*SelectedObject);
    return true;
}

// Converts pixels to grid steps for Redraw; the guard keeps a zero Scale out of the divisions. At
// Scale 4, a box from 40 to 80 with margin 5 covers 9 to 22.
void TDefineNet::RedrawPixelBox(const TRect& box, int margin) {
    if (!(Scale > 0)) return;
    Redraw(false, {Px((box.Left - margin) / Scale), Px((box.Top - margin) / Scale),
                   Px((box.Right + margin) / Scale) + 1, Px((box.Bottom + margin) / Scale) + 1});
    Invalidate();
}

void TDefineNet::ClearSelection() {
    TRect box;
    if (SelectionShown(box)) DrawSelectionHandles(GetCanvas(), box);
    SelectedObject = nullptr;
}

// Compares addresses and does not read through SelectedObject, so a pointer to an object that is
// no longer listed yields -1.
int TDefineNet::SelectedObjectIndex() const {
    if (!SelectedObject) return -1;
    for (std::size_t k = 0; k < Overlays.size(); ++k)
        if (Overlays[k].get() == SelectedObject) return static_cast<int>(k);
    return -1;
}

// The end of the list is the back. The two objects trade places rather than the rest shifting:
// with B selected, A B C D becomes A D C B.
void TDefineNet::SendObjectToBack() {
    const int index = SelectedObjectIndex();
    if (index < 0 || index == static_cast<int>(Overlays.size()) - 1) return;
    std::swap(Overlays[static_cast<std::size_t>(index)], Overlays.back());
    Modified = true;
    RedrawPixelBox(SelectionBox, 15);
}

void TDefineNet::BringObjectToFront() {
    const int index = SelectedObjectIndex();
    if (index <= 0) return;
    std::swap(Overlays[static_cast<std::size_t>(index)], Overlays.front());
    Modified = true;
    RedrawPixelBox(SelectionBox, 15);
}

void TDefineNet::DeleteSelectedObject() {
    const int index = SelectedObjectIndex();
    if (index < 0) return;
    Overlays.erase(Overlays.begin() + index);
    // Erasing destroyed the object, so the pointer to it must be cleared before the repaint looks
    // for handles.
    SelectedObject = nullptr;
    Modified = true;
    RedrawPixelBox(SelectionBox, 15);
}

void TDefineNet::UpdateSelectedProperties() {
    if (SelectedObjectIndex() < 0) return;
    SelectedObject->Colour = static_cast<TColor>(PenColour);
    SelectedObject->PenWidth = static_cast<std::uint8_t>(PenWidth & 0xFF);
    Modified = true;
    RedrawPixelBox(SelectionBox, 15);
}

}  // namespace suite
