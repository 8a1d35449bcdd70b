// The interpolation tool of the map view: the dragged rectangle, the
// parameters dialog, the heights filled in, the height limits widened and
// the whole-grid methods.
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

class FakeInterpolateDialog : public TInterpolationDialog {
public:
    bool Execute() override {
        ++shown;
        return answerOK;
    }
    TInterpolationSettings Settings() const override { return settings; }
    TInterpolationSettings settings;
    bool answerOK = true;
    int shown = 0;
};

class InterpolateToolTest : public EditorTest {
protected:
    void Drag(int c1, int r1, int c2, int r2) {
        net.HandleMouseDown(10 * c1, 10 * r1, MouseButton::Left);
        net.HandleMouseMove(10 * c2, 10 * r2);
        net.HandleMouseUp(10 * c2, 10 * r2);
    }
    FakeInterpolateDialog interpolate;
};

TEST_F(InterpolateToolTest, TheDraggedRectangleIsFilledAndTheLimitsWiden) {
    MakeMap();
    // A plane through every third point, rising beyond the view's limits.
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 21; ++r)
            if (c % 3 == 0 && r % 3 == 0) At(c, r).Z = static_cast<std::int16_t>(100 * c + 10 * r);
    net.InterpolateDialog = &interpolate;
    net.SetTool(etInterpolateArea, nullptr);
    recorder.received.clear();
    Drag(3, 3, 15, 12);
    EXPECT_EQ(interpolate.shown, 1);
    EXPECT_EQ(net.InterpRect.c1, 3);
    EXPECT_EQ(net.InterpRect.r2, 12);
    for (int c = 3; c <= 15; ++c)
        for (int r = 3; r <= 12; ++r) EXPECT_EQ(At(c, r).Z, 100 * c + 10 * r) << c << "," << r;
    EXPECT_EQ(At(16, 4).Z, kNullHeight) << "outside the rectangle nothing changes";
    EXPECT_EQ(net.MaxHeightLimit, 1500 + 110);  // the largest height filled in, at (15, 11)
    EXPECT_EQ(net.MinHeightLimit, 0);
    EXPECT_EQ(recorder.Numbers(), std::vector<std::int32_t>{WM_HEIGHTLIMITS});
    EXPECT_TRUE(net.UndoList.empty());
    EXPECT_TRUE(net.Modified);

    // Cancelled dialog: nothing happens.
    interpolate.answerOK = false;
    At(4, 4).Z = kNullHeight;
    Drag(3, 3, 6, 6);
    EXPECT_EQ(At(4, 4).Z, kNullHeight);
}

TEST_F(InterpolateToolTest, TrendAnalysisWorksOnTheWholeGrid) {
    MakeMap();
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 21; ++r)
            if ((c + r) % 2 == 0) At(c, r).Z = 300;
    interpolate.settings.Nearest = false;
    interpolate.settings.Smoothing = false;
    net.InterpolateDialog = &interpolate;
    net.SetTool(etInterpolateArea, nullptr);
    Drag(1, 1, 2, 2);
    for (int i = 1; i <= 21 * 21; ++i) EXPECT_EQ(net.GetPoint(i)->Z, 300) << i;
    EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace
}  // namespace editortest
