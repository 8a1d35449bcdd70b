// Height edits through the mouse pipeline, the height action rule, undo and
// the messages the view sends.
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

// Follows one area edit from the drag to its undo, with two registered forms listening. Grid
// points lie ten pixels apart, so the drag from (20, 30) to (40, 40) covers columns 2 to 4 and
// rows 3 to 4: six points, six undo records and six messages.
TEST_F(EditorTest, LevelAreaRecordsEveryPointAndUndoRestoresThem) {
    MakeMap();
    MessageRecorder second;
    TRegisteredForm secondForm(second);
    net.HeightDialog = &dialog;
    net.SetTool(etLevelArea, nullptr);
    EXPECT_EQ(net.Cursor, crRect);
    At(2, 3).Z = 40;
    At(3, 3).Z = -7;
    Cell(3, 3).Terrain = 5;
    // The heights and the terrain above were written straight into the map, so the plan must be
    // redrawn before it is copied. Otherwise the comparison after the undo would fail on those
    // edits.
    net.Redraw(true);
    const Image24 before = net.ViewBitmap;
    // Drops what the set-up sent, so that the counts below hold only the messages of the edit.
    recorder.received.clear();
    second.received.clear();

    dialog.user = [](FakeHeightDialog& d) { d.height = 250; };
    net.HandleMouseDown(20, 30, MouseButton::Left);
    net.HandleMouseMove(33, 37);
    net.HandleMouseMove(40, 40);
    net.HandleMouseUp(40, 40);  // points (2..4, 3..4)
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.info, "Set area height");
    EXPECT_EQ(dialog.precision, (std::pair<int, int>{4, 0}));
    ASSERT_EQ(net.UndoList.size(), 6u);
    // Records run down each column before moving to the next one: (2, 3), (2, 4), (3, 3). Each
    // keeps the old height and marks the terrain as not recorded.
    EXPECT_EQ(net.UndoList[0], (TUndoRecord{2, 3, 40, kNotRecorded}));
    EXPECT_EQ(net.UndoList[1], (TUndoRecord{2, 4, kNullHeight, kNotRecorded}));
    EXPECT_EQ(net.UndoList[2], (TUndoRecord{3, 3, -7, kNotRecorded}));
    for (int c = 2; c <= 4; ++c)
        for (int r = 3; r <= 4; ++r) EXPECT_EQ(At(c, r).Z, 250) << c << "," << r;
    EXPECT_EQ(At(5, 3).Z, kNullHeight);
    EXPECT_EQ(At(2, 5).Z, kNullHeight);
    EXPECT_EQ(recorder.Numbers(), std::vector<std::int32_t>(6, WM_ENABLEUNDO));
    EXPECT_EQ(second.Numbers(), recorder.Numbers()) << "every registered form hears every message";
    EXPECT_FALSE(net.RubberBandActive);

    // A terrain change recorded in the same list is undone too, and a point
    // recorded twice ends with its oldest value.
    Cell(3, 3).Terrain = 1;
    net.PushUndo(TDefineNet::MakeUndoRecord(3, 3, kNotRecorded, 5));
    // This is a second record for point (2, 3), newer than the one holding 40. Undo has to go from
    // the newest record to the oldest: 250 is put back first and 40 last. The other way round the
    // point would end at 250.
    net.PushUndo(TDefineNet::MakeUndoRecord(2, 3, 250, kNotRecorded));
    At(2, 3).Z = 999;
    recorder.received.clear();
    net.Undo();
    EXPECT_EQ(At(2, 3).Z, 40);
    EXPECT_EQ(At(3, 3).Z, -7);
    EXPECT_EQ(At(4, 4).Z, kNullHeight);
    EXPECT_EQ(Cell(3, 3).Terrain, 5);
    // One message for the whole undo, although eight records are put back.
    EXPECT_EQ(recorder.Numbers(), std::vector<std::int32_t>{WM_DISABLEUNDO});
    EXPECT_EQ(net.UndoList.size(), 8u) << "the list stays after an undo";
    EXPECT_EQ(net.ViewBitmap, before) << "the rubber band left no trace and the plan is as before";
}

TEST_F(EditorTest, MouseOutsideTheBitmapOrWithoutADown) {
    MakeMap();  // bitmap 210 x 205
    net.HeightDialog = &dialog;
    net.SetTool(etSpotHeight, nullptr);
    net.HandleMouseUp(50, 50);  // no mouse-down before it
    EXPECT_EQ(dialog.shown, 0);
    // A single click beyond the edge is dropped, while the drag further down that leaves the
    // bitmap is cut off at the edge and still applied.
    net.HandleMouseDown(250, 50, MouseButton::Left);
    net.HandleMouseUp(250, 50);
    EXPECT_EQ(dialog.shown, 0) << "a spot height beyond the right edge does nothing";
    EXPECT_TRUE(net.UndoList.empty());

    net.SetTool(etLevelArea, nullptr);
    dialog.user = [](FakeHeightDialog& d) { d.height = 12; };
    net.HandleMouseDown(100, 50, MouseButton::Left);
    net.HandleMouseMove(400, 400);
    net.HandleMouseUp(400, 400);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(net.RubberBand, (TRect{100, 50, 210, 205})) << "the rectangle ends at the edge";
    // x from 100 to 210 reaches columns 10 to 20, the last of the 21, and y from 50 to 205 reaches
    // rows 5 to 20, which makes 176 points.
    EXPECT_EQ(net.UndoList.size(), 11u * 16u);  // columns 10..20, rows 5..20
    EXPECT_EQ(At(20, 20).Z, 12);
    EXPECT_EQ(At(10, 5).Z, 12);
    EXPECT_EQ(At(9, 5).Z, kNullHeight);

    // Cancel leaves map and undo list alone.
    dialog.answerOK = false;
    net.HandleMouseDown(0, 0, MouseButton::Left);
    net.HandleMouseUp(30, 30);
    EXPECT_EQ(At(0, 0).Z, kNullHeight);
    // The old records survive because the list is not emptied for a new edit until the dialog has
    // been accepted.
    EXPECT_EQ(net.UndoList.size(), 11u * 16u);
}

TEST_F(EditorTest, HeightActionsClampAndNeverMakeANullByAccident) {
    struct Case {
        int units, action;
        double base, amount;
        int old, stored;
    };
    // Heights are stored as 16-bit numbers and -1001 means null. In units 0 and 1 a set height
    // stops at -1000. In units 2 the value is stored in tenths and may go lower, so only the null
    // value itself is avoided: -100.1 gives -1001 and becomes -1000, while -5000 gives -50000 and
    // is held at -32768.
    const Case cases[] = {
        {1, haSetHeight, 25, 0, kNullHeight, 25},
        {1, haSetHeight, -2000, 0, 0, -1000},            // floor of Imperial and Metric
        {0, haSubtract, 3, 5, 3, -2},
        {1, haAdd, 30000, 40000, 0, 32767},              // held at the top, not wrapped
        {2, haSetHeight, 12.3, 0, 0, 123},               // tenths
        {2, haSetHeight, -100.1, 0, 0, -1000},           // would be the null value
        {2, haSetHeight, -5000, 0, 0, -32768},
        {1, haAdd, kNullHeight, 5, kNullHeight, kNullHeight},  // a null point stays null
        {1, haSetNull, 100, 0, 100, kNullHeight},
        {1, haSetHeight, 10.5, 0, 0, 10},                // halves to even
    };
    for (const Case& c : cases) {
        net.Header.MapUnits = static_cast<std::int16_t>(c.units);
        TNetPoint point;
        // The narrow type is why sums must be held: 30000 + 40000 would wrap to 4464.
        point.Z = static_cast<std::int16_t>(c.old);
        net.ApplyHeightAction(point, c.action, c.base, c.amount);
        EXPECT_EQ(point.Z, c.stored) << "units " << c.units << " action " << c.action << " base " << c.base;
    }
}

TEST_F(EditorTest, SpotAndDefaultSpotHeight) {
    MakeMap();
    net.HeightDialog = &dialog;
    net.SetTool(etSpotHeight, nullptr);
    bool nullChecked = false;
    bool heightOff = false;
    // The opening state has to be read before the callback overwrites the action, since after the
    // click only the user's choice is left.
    dialog.user = [&](FakeHeightDialog& d) {
        nullChecked = d.action == haSetNull;
        heightOff = !d.heightEnabled;
        d.action = haSetHeight;  // the user picks "Set as Height" and 25
        d.height = 25;
    };
    net.HandleMouseDown(30, 41, MouseButton::Left);
    net.HandleMouseUp(30, 41);
    // The click falls on row 4 from the north; with rows 0 to 20 that is 20 - 4 = 16 from the
    // south.
    EXPECT_EQ(dialog.info, "Grid Point 3,16");  // rows shown from the south
    EXPECT_TRUE(nullChecked && heightOff) << "a null point opens on Set to Null with the height field off";
    EXPECT_EQ(At(3, 4).Z, 25);
    EXPECT_EQ(net.UndoList, (std::vector<TUndoRecord>{{3, 4, kNullHeight, kNotRecorded}}));

    // The dialog of a point with a height shows it; a Null action then
    // leaves the last number for the default spot height.
    dialog.user = [](FakeHeightDialog& d) { d.action = haSetNull; };
    net.HandleMouseDown(30, 41, MouseButton::Left);
    net.HandleMouseUp(30, 41);
    EXPECT_EQ(dialog.heightText, "25");
    EXPECT_EQ(At(3, 4).Z, kNullHeight);
    net.SetTool(etDefaultSpotHeight, nullptr);
    net.HandleMouseDown(70, 70, MouseButton::Left);
    net.HandleMouseUp(70, 70);
    EXPECT_EQ(At(7, 7).Z, 25);
    // Still two: the default spot height is set without opening the dialog.
    EXPECT_EQ(dialog.shown, 2);
    // The new edit replaced the earlier record instead of adding to it.
    EXPECT_EQ(net.UndoList, (std::vector<TUndoRecord>{{7, 7, kNullHeight, kNotRecorded}}));

    // MicroMetric heights show one decimal, right-aligned in six places.
    net.Header.MapUnits = 2;
    TNetPoint point;
    point.Z = 123;
    EXPECT_EQ(net.HeightText(point), "  12.3");
    EXPECT_EQ(net.DisplayHeight(123), 12);
    // Null must pass through unscaled; divided by ten it would look like a real height of about
    // -100.
    EXPECT_EQ(net.DisplayHeight(kNullHeight), kNullHeight);
    net.PrepareHeightDialog();
    EXPECT_EQ(dialog.precision, (std::pair<int, int>{4, 1}));
}

TEST_F(EditorTest, ToolChangesCloseTheToolAndAnnounceTheSection) {
    MakeMap();
    struct Case {
        int tool;
        std::int32_t cursor;
    };
    const Case cursors[] = {{1, crSpotHeight}, {2, crSpotHeight}, {3, crManual}, {4, crAuto},
                            {5, crRect},       {6, crRect},       {7, crSpotTerrain}, {8, crRect},
                            {9, crFlood},      {11, crOver}};
    for (const Case& c : cursors) {
        recorder.received.clear();
        net.SetTool(c.tool, nullptr);
        EXPECT_EQ(net.Cursor, c.cursor) << "tool " << c.tool;
        ASSERT_EQ(recorder.received.size(), 1u);
        // Every tool change sends this message, with 1 for the section tool and 0 for the others,
        // so a form also learns when to hide the section.
        EXPECT_EQ(recorder.received[0], (TMessage{WM_SHOWSECTION, c.tool == etSection ? 1 : 0, 0, 0}));
    }
    net.SetTool(etManualContour, nullptr);
    net.ContourPending = true;
    // etNone does not clear the tool here: it closes and reopens the current one, which is why
    // Tool is unchanged below.
    net.SetTool(etNone, nullptr);
    EXPECT_FALSE(net.ContourPending) << "re-applying the contour tool finishes its path";
    EXPECT_EQ(net.Tool, etManualContour);

    net.SetObjectShape(osEllipse);
    net.SetTool(etObject, nullptr);
    EXPECT_EQ(net.Cursor, crOver);
    // With the object tool active, a new shape changes the cursor at once, without another
    // SetTool.
    net.SetObjectShape(osSelect);
    EXPECT_EQ(net.Cursor, crArrow);

    // The cursor read-out: column from the west, row from the north.
    At(3, 4).Z = -12;
    recorder.received.clear();
    net.HandleMouseMove(30, 40);
    net.HandleMouseMove(500, 40);  // outside: no read-out
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].Msg, WM_CURSORPOS);
    // The height travels with its sign in WParam, while column and row share LParam as low and
    // high word.
    EXPECT_EQ(recorder.received[0].WParam, -12);
    EXPECT_EQ(LowWord(recorder.received[0].LParam), 3);
    EXPECT_EQ(HighWord(recorder.received[0].LParam), 4);
}

}  // namespace
}  // namespace editortest
