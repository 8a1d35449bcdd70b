// The section tool: the path's vertices and the messages it sends the
// section window.
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

TEST_F(EditorTest, SectionSendsOneSamplePerGridStepAfterTheSegmentsRange) {
    MakeMap();
    net.ViewBitmap.Resize(105, 103);
    net.Scale = 5;  // grid points 5 pixels apart
    net.Header.GridSpacing = 100;  // so 20 metres a pixel
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 21; ++r) At(c, r).Z = static_cast<std::int16_t>(c * 10 + r);
    net.SetTool(etSection, nullptr);
    recorder.received.clear();

    net.HandleMouseDown(10, 20, MouseButton::Left);
    net.HandleMouseMove(16, 20);
    net.HandleMouseMove(20, 20);
    net.HandleMouseUp(20, 20);  // a 10-pixel segment
    const std::vector<TMessage> first = {
        {WM_SECTIONYRANGE, 1100, 0, 0},     {WM_SECTIONXRANGE, 0, 2100, 0}, {WM_SECTIONPOINT, 24, 0, 0},
        {WM_SECTIONPOINT, 34, 1000, 0},     {WM_SECTIONPOINT, 44, 2000, 0},
    };
    std::vector<TMessage> sent;
    for (const TMessage& m : recorder.received)
        if (m.Msg != WM_CURSORPOS) sent.push_back(m);
    EXPECT_EQ(sent, first);

    // A click adds the next segment; its distances go on from the first.
    net.HandleMouseDown(20, 40, MouseButton::Left);
    net.HandleMouseUp(20, 40);
    std::vector<TMessage> expected = first;
    expected.push_back({WM_SECTIONXRANGE, 0, 6300, 0});
    for (int k = 0; k <= 4; ++k) expected.push_back({WM_SECTIONPOINT, 44 + k, 2000 + 1000 * k, 0});
    // The double click ends the section; its own mouse-down and -up add
    // nothing and start nothing.
    net.HandleDblClick();
    net.HandleMouseDown(20, 40, MouseButton::Left);
    net.HandleMouseUp(20, 40);
    sent.clear();
    for (const TMessage& m : recorder.received)
        if (m.Msg != WM_CURSORPOS) sent.push_back(m);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(net.SectionPoints,
              (std::vector<TOverlayPoint>{{2, 4}, {4, 4}, {4, 8}}));
    EXPECT_DOUBLE_EQ(net.SectionLength, 30);

    // The next click starts a new section from nothing.
    recorder.received.clear();
    net.HandleMouseDown(7, 3, MouseButton::Left);
    EXPECT_EQ(net.SectionPoints, (std::vector<TOverlayPoint>{{1.4, 0.6}}));
    EXPECT_EQ(recorder.Numbers(), std::vector<std::int32_t>{WM_SECTIONYRANGE});
    EXPECT_DOUBLE_EQ(net.SectionLength, 0);
    net.SetTool(etSpotHeight, nullptr);  // leaving the tool erases the path
    EXPECT_TRUE(net.SectionPoints.empty());
    EXPECT_TRUE(net.SectionIdle);
}

}  // namespace
}  // namespace editortest
