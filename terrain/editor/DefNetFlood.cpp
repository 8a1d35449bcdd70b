// The flood tool: a level basin joined to the clicked cell becomes water.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UiServices.h"
#include "terrain/editor/BusyScope.h"
#include "terrain/editor/DefNet.h"

namespace suite {

namespace {

const std::string kFloodQuestion = "Flood area with water";
const std::string kFloodCaption = "Flood fill";
const std::string kMsgFloodNoCell = "E0047 Invalid Terrain Polygon";
const std::string kMsgFloodNotLevel = "E0020 Operation aborted - starting square is not level";
const std::string kMsgFloodNull = "E0021 Operation aborted - starting square height is null";
constexpr std::int16_t kWater = 1;

// Forest, town, road, rocks and sand hold the water back.
bool StopsWater(std::int16_t terrain) { return terrain >= 2 && terrain <= 6; }

// A 4-connected fill over the marked cells of a (Columns + 2) x (Rows + 2)
// scratch grid from (x, y), with an explicit stack; returns the filled mask.
// Time grows with the area filled, not with the grid.
std::vector<std::uint8_t> FillSurface(const std::vector<std::uint8_t>& surface, int width, int height, int x,
                                      int y) {
    std::vector<std::uint8_t> filled(surface.size(), 0);
    const auto at = [width](int px, int py) { return static_cast<std::size_t>(py) * width + px; };
    if (x < 0 || y < 0 || x >= width || y >= height || !surface[at(x, y)]) return filled;
    std::vector<std::pair<int, int>> stack{{x, y}};
    filled[at(x, y)] = 1;
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        const std::pair<int, int> next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const std::size_t n = at(nx, ny);
            if (!surface[n] || filled[n]) continue;
            filled[n] = 1;
            stack.emplace_back(nx, ny);
        }
    }
    return filled;
}

}  // namespace

void TDefineNet::FloodWithWater(int x, int y) {
    if (Ui().MessageBox(kFloodQuestion, kFloodCaption, MsgKind::Confirmation, mbOKCancel) != mbOK) return;
    // A start the flood cannot take is said once the cursor is back, and the
    // map is left as it was.
    const std::string stop = FloodFrom(PixelToGrid({x, y}));
    if (!stop.empty()) Ui().ShowError(stop);
}

std::string TDefineNet::FloodFrom(TPoint start) {
    BusyScope busy(OnBusy);
    CalcCellShapes();
    // The start cell is the one whose south-east corner is the grid point
    // nearest the click.
    const TNetCell* startCell = GetCell(CellIndex(start.X, start.Y));
    if (!startCell) return kMsgFloodNoCell;
    if (startCell->Slope != 0) return kMsgFloodNotLevel;
    if (startCell->MeanHeight == kNullHeight) return kMsgFloodNull;
    const std::int16_t level = startCell->MeanHeight;

    const int width = Header.Columns + 2;
    const int height = Header.Rows + 2;
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(width) * height, 0);
    for (std::int32_t j = 1; j < Header.Rows; ++j) {
        for (std::int32_t i = 1; i < Header.Columns; ++i) {
            const TNetCell* cell = GetCell(CellIndex(i, j));
            if (cell && cell->Aspect == -1 && cell->MeanHeight == level && !StopsWater(cell->Terrain)) {
                surface[static_cast<std::size_t>(j) * width + i] = 1;
            }
        }
    }
    const std::vector<std::uint8_t> filled = FillSurface(surface, width, height, start.X, start.Y);
    bool changed = false;
    for (std::int32_t j = 1; j < Header.Rows; ++j) {
        for (std::int32_t i = 1; i < Header.Columns; ++i) {
            if (!filled[static_cast<std::size_t>(j) * width + i]) continue;
            const std::int32_t index = CellIndex(i, j);
            const TNetCell* cell = GetCell(index);
            if (!cell || cell->Terrain == kWater) continue;
            TNetCell water = *cell;
            water.Terrain = kWater;
            SetCell(index, water);
            changed = true;
        }
    }
    // The flood keeps no undo, but the map has changed all the same.
    if (changed) Modified = true;
    Redraw(true);
    Invalidate();
    return {};
}

}  // namespace suite
