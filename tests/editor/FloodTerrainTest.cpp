// The flood tool and terrain painting through the mouse pipeline.
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

class FloodTest : public EditorTest {
protected:
    // Every point at 100 but a ridge at 200 down column 10, broken at rows
    // 10 and 11: two level basins joined by the channel of cells (10, 11)
    // and (11, 11).
    void MakeBasins() {
        MakeMap();
        for (int c = 0; c < 21; ++c)
            for (int r = 0; r < 21; ++r) At(c, r).Z = 100;
        for (int r = 0; r < 21; ++r)
            if (r != 10 && r != 11) At(10, r).Z = 200;
        net.SetTool(etFlood, nullptr);
    }
    void Flood(int x, int y, MsgButton answer = mbOK) {
        ui.AnswerMessage(answer);
        net.HandleMouseDown(x, y, MouseButton::Left);
        net.HandleMouseUp(x, y);
    }
    std::vector<int> Terrains() {
        std::vector<int> t;
        for (int j = 1; j < 21; ++j)
            for (int i = 1; i < 21; ++i) t.push_back(Cell(i, j).Terrain);
        return t;
    }
};

TEST_F(FloodTest, FillsTheLevelBasinJoinedToTheStartOnly) {
    MakeBasins();
    Cell(11, 11).Terrain = 2;  // forest in the channel
    Cell(3, 3).Terrain = 1;    // already water
    Cell(4, 4).Terrain = 9;    // a user terrain is flooded
    Flood(50, 50);             // grid point (5, 5): cell (5, 5)
    ASSERT_EQ(ui.AllShown().size(), 1u);
    EXPECT_EQ(ui.AllShown()[0].text, "Flood area with water");
    EXPECT_EQ(ui.AllShown()[0].caption, "Flood fill");
    EXPECT_EQ(ui.AllShown()[0].buttons, mbOKCancel);
    for (int j = 1; j < 21; ++j) {
        for (int i = 1; i < 21; ++i) {
            const bool west = i <= 9 || (i == 10 && j == 11);
            const int expected = west ? 1 : i == 11 && j == 11 ? 2 : 0;
            EXPECT_EQ(Cell(i, j).Terrain, expected) << i << "," << j;
        }
    }
    EXPECT_TRUE(net.UndoList.empty()) << "a flood keeps no undo";
    EXPECT_TRUE(net.Modified);

    // Without the forest the water runs through the channel into the east
    // basin; the ridge's sloping cells stay dry.
    Cell(11, 11).Terrain = 0;
    Flood(50, 50);
    for (int j = 1; j < 21; ++j)
        for (int i = 1; i < 21; ++i) {
            const bool ridge = (i == 10 || i == 11) && j != 11;
            EXPECT_EQ(Cell(i, j).Terrain, ridge ? 0 : 1) << i << "," << j;
        }
}

TEST_F(FloodTest, StopsSayWhyAndLeaveTheMapAndUndoAlone) {
    MakeBasins();
    Cell(11, 11).Terrain = 2;
    // An edit before the flood stays the one undo undoes.
    net.PushUndo(TDefineNet::MakeUndoRecord(2, 2, kNotRecorded, 7));
    const std::vector<int> before = Terrains();
    struct Case {
        int x, y;
        MsgButton answer;
        const char* what;
        const char* stop;  // the message after the confirmation; none when cancelled
    };
    const Case cases[] = {
        {100, 50, mbOK, "sloping start cell (10, 5)", "E0020 Operation aborted - starting square is not level"},
        {50, 50, mbCancel, "cancelled", nullptr},
        {0, 50, mbOK, "grid point in column 0", "E0047 Invalid Terrain Polygon"},
        {50, 0, mbOK, "grid point in row 0", "E0047 Invalid Terrain Polygon"},
        {209, 204, mbOK, "corner of the bitmap: grid point (21, 20) is outside", "E0047 Invalid Terrain Polygon"},
    };
    for (const Case& c : cases) {
        ui.Clear();
        net.Modified = false;
        Flood(c.x, c.y, c.answer);
        EXPECT_EQ(Terrains(), before) << c.what;
        EXPECT_FALSE(net.Modified) << c.what;
        ASSERT_EQ(ui.AllShown().size(), c.stop ? 2u : 1u) << c.what;
        if (!c.stop) continue;
        EXPECT_EQ(ui.AllShown()[1].text, c.stop) << c.what;
        EXPECT_EQ(ui.AllShown()[1].icon, MsgKind::Error) << c.what;
        EXPECT_EQ(ui.AllShown()[1].buttons, mbOK) << c.what;
    }
    EXPECT_EQ(net.UndoList.size(), 1u);

    // A null corner is a height of -1001 to the square's slope: only a
    // square of four null corners is level and null.
    At(5, 5).Z = kNullHeight;
    ui.Clear();
    Flood(50, 50);
    EXPECT_EQ(ui.LastMessage(), "E0020 Operation aborted - starting square is not level");
    for (const auto& [c, r] : {std::pair{4, 4}, {5, 4}, {4, 5}}) At(c, r).Z = kNullHeight;
    ui.Clear();
    Flood(50, 50);
    EXPECT_EQ(ui.LastMessage(), "E0021 Operation aborted - starting square height is null");
    EXPECT_EQ(Terrains(), before);

    // The last cell of the grid floods the east basin up to the map's edge.
    Flood(200, 200);
    EXPECT_EQ(Cell(20, 20).Terrain, 1);
    EXPECT_EQ(Cell(12, 1).Terrain, 1);
    EXPECT_EQ(Cell(9, 9).Terrain, 0);
}

TEST_F(EditorTest, PaintStrokeRecordsEveryCellPassedAndUndoRestoresThem) {
    MakeMap();
    for (int i = 1; i <= 6; ++i) Cell(i, 1).Terrain = static_cast<std::int16_t>(i % 3 + 7);
    net.SelectedTerrain = 5;
    net.SetTool(etPaintTerrain, nullptr);
    net.HandleMouseDown(5, 5, MouseButton::Left);  // cell (1, 1)
    for (int x : {8, 15, 25, 35, 45, 35, 25}) net.HandleMouseMove(x, 5);
    net.HandleMouseUp(25, 5);
    net.HandleMouseMove(55, 5);  // button up: no longer painting
    ASSERT_EQ(net.UndoList.size(), 7u);
    EXPECT_EQ(net.UndoList[0], (TUndoRecord{1, 1, kNotRecorded, 8}));
    EXPECT_EQ(net.UndoList[4], (TUndoRecord{5, 1, kNotRecorded, 9}));
    EXPECT_EQ(net.UndoList[5], (TUndoRecord{4, 1, kNotRecorded, 5})) << "a cell passed again is recorded again";
    EXPECT_EQ(net.UndoList[6], (TUndoRecord{3, 1, kNotRecorded, 5}));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Cell(i, 1).Terrain, 5);
    EXPECT_EQ(Cell(6, 1).Terrain, 7);
    net.Undo();
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Cell(i, 1).Terrain, i % 3 + 7) << i;

    // A new stroke starts a new undo step.
    net.HandleMouseDown(5, 15, MouseButton::Left);
    net.HandleMouseUp(5, 15);
    EXPECT_EQ(net.UndoList, (std::vector<TUndoRecord>{{1, 2, kNotRecorded, 0}}));
}

TEST_F(EditorTest, AreaTerrainPaintsTheCellsOfTheRectangleWithinTheGrid) {
    MakeMap();
    net.SelectedTerrain = 3;
    net.SetTool(etAreaTerrain, nullptr);
    net.HandleMouseDown(38, 27, MouseButton::Left);
    net.HandleMouseMove(15, 15);
    net.HandleMouseUp(15, 15);  // cells (2..4, 2..3)
    ASSERT_EQ(net.UndoList.size(), 6u);
    EXPECT_EQ(net.UndoList[0], (TUndoRecord{2, 2, kNotRecorded, 0}));
    EXPECT_EQ(net.UndoList[1], (TUndoRecord{2, 3, kNotRecorded, 0}));
    int painted = 0;
    for (int j = 1; j < 21; ++j)
        for (int i = 1; i < 21; ++i) painted += Cell(i, j).Terrain == 3;
    EXPECT_EQ(painted, 6);
    EXPECT_EQ(Cell(4, 3).Terrain, 3);

    net.HandleMouseDown(185, 185, MouseButton::Left);
    net.HandleMouseUp(900, 900);  // held at the bitmap: cells (19..20, 19..20)
    EXPECT_EQ(net.UndoList.size(), 4u);
    EXPECT_EQ(Cell(20, 20).Terrain, 3);
}

}  // namespace
}  // namespace editortest
