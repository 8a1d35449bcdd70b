// The object tool: drawing the overlay shapes, selecting, moving and
// resizing, and the popup operations as the saved map shows them.
#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/animator/ToolRun.h"
#include "tests/core/LemFixtures.h"
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

using OverlayPoints = std::vector<TOverlayPoint>;
using Bounds = std::array<double, 4>;

class ObjectToolTest : public EditorTest {
protected:
    void SetUp() override {
        MakeMap();  // 210 x 205 pixels, 10 to a grid step
        net.SetTool(etObject, nullptr);
        net.SetPenColour(0x0000FF);
        net.SetPenWidth(0x103);
    }
    void Drag(std::vector<std::pair<int, int>> path) {
        net.HandleMouseDown(path[0].first, path[0].second, MouseButton::Left);
        for (std::size_t k = 1; k < path.size(); ++k) net.HandleMouseMove(path[k].first, path[k].second);
        net.HandleMouseUp(path.back().first, path.back().second);
    }
    TGraphObject& Add(std::unique_ptr<TGraphObject> object, Bounds bounds, OverlayPoints points) {
        object->Bounds = bounds;
        object->Points = std::move(points);
        net.Overlays.push_back(std::move(object));
        return *net.Overlays.back();
    }
};

TEST_F(ObjectToolTest, ShapesAreStoredInGridStepsWithThePen) {
    net.SetObjectShape(osPen);
    Drag({{10, 10}, {20, 15}, {20, 15}, {30, 10}});
    net.SetObjectShape(osLine);
    Drag({{100, 50}, {70, 60}, {40, 80}});  // right to left
    net.SetObjectShape(osEllipse);
    Drag({{60, 60}, {80, 70}});
    net.SetObjectShape(osSymbol);
    Drag({{50, 50}, {52, 50}});
    net.ObjectMouseDown(50, 50);  // released beyond the view: dropped
    net.ObjectMouseMove(300, 50);
    net.ObjectMouseUp();
    net.SetObjectShape(osSegmentedLine);
    Drag({{10, 10}});
    Drag({{50, 10}});
    Drag({{50, 50}});
    net.HandleDblClick();
    Drag({{50, 50}});  // the double click's own click adds nothing

    ASSERT_EQ(net.Overlays.size(), 5u);
    struct Expected {
        std::uint8_t kind;
        Bounds bounds;
        OverlayPoints points;
    };
    const Expected expected[] = {
        {gkPen, {1, 1, 3, 1.5}, {{1, 1}, {2, 1.5}, {3, 1}}},
        {gkLine, {4, 5, 10, 8}, {{10, 5}, {4, 8}}},
        {gkEllipse, {6, 6, 8, 7}, {{6, 6}, {8, 7}}},
        {gkSpot, {4.4, 4.2, 6.0, 5.8}, {{5.2, 5}}},
        {gkPen, {1, 1, 5, 5}, {{1, 1}, {1, 1}, {5, 1}, {5, 5}}},
    };
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const TGraphObject& o = *net.Overlays[k];
        EXPECT_EQ(o.Kind, expected[k].kind) << k;
        for (int b = 0; b < 4; ++b) EXPECT_NEAR(o.Bounds[b], expected[k].bounds[b], 1e-12) << k << " bound " << b;
        ASSERT_EQ(o.Points.size(), expected[k].points.size()) << k;
        for (std::size_t p = 0; p < o.Points.size(); ++p) {
            EXPECT_NEAR(o.Points[p].X, expected[k].points[p].X, 1e-12) << k;
            EXPECT_NEAR(o.Points[p].Y, expected[k].points[p].Y, 1e-12) << k;
        }
        EXPECT_EQ(o.Colour, 0x0000FFu);
        EXPECT_EQ(o.PenWidth, 3);
    }
    EXPECT_FALSE(net.SegmentedLinePending);
    EXPECT_TRUE(net.Modified);

    // A flat line is widened by one pixel, so its box is never empty.
    net.SetObjectShape(osLine);
    Drag({{20, 100}, {90, 100}});
    EXPECT_NEAR(net.Overlays.back()->Bounds[3] - net.Overlays.back()->Bounds[1], 0.1, 1e-12);
}

TEST(ObjectHandles, HandleCodeOfEachPixelAroundABox) {
    struct Case {
        TRect box;
        TPoint at;
        std::int32_t code;
    };
    const TRect box{40, 60, 100, 120};  // midpoints (70, 90)
    const Case cases[] = {
        {box, {40, 60}, 11},  {box, {36, 56}, 11},  {box, {44, 64}, 11}, {box, {35, 60}, 0}, {box, {45, 60}, 0},
        {box, {70, 60}, 12},  {box, {74, 57}, 12},  {box, {100, 60}, 13}, {box, {40, 90}, 21}, {box, {70, 90}, 0},
        {box, {100, 90}, 23}, {box, {40, 120}, 31}, {box, {70, 120}, 32}, {box, {104, 124}, 33},
        {box, {70, 100}, 0},  {box, {55, 60}, 0},
        // In a box this small the parts add up: left and middle make 3.
        {{0, 0, 6, 6}, {0, 0}, 33},
        {{0, 0, 6, 40}, {0, 40}, 33},
        // A box of no width gives every column part at once: no handle.
        {{50, 20, 50, 80}, {50, 80}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TDefineNet::HandleAtPoint(c.at, c.box), c.code) << c.at.X << "," << c.at.Y;
    }
}

TEST_F(ObjectToolTest, SelectMovesWithinTheViewAndResizesByTheHandle) {
    TGraphObject& line = Add(std::make_unique<TGraphLine>(), {4, 6, 10, 12}, {{4, 6}, {10, 12}});
    TGraphObject& spot = Add(std::make_unique<TGraphSpot>(), {4.2, 4.2, 5.8, 5.8}, {{5, 5}});
    TGraphObject& flat = Add(std::make_unique<TGraphLine>(), {15, 2, 15, 8}, {{15, 2}, {15, 8}});
    net.SetObjectShape(osSelect);

    // Two objects under the click: the first of the list is taken.
    net.HandleMouseDown(44, 57, MouseButton::Left);
    net.HandleMouseUp(44, 57);
    EXPECT_EQ(net.SelectedObject, &line) << "its handle at (40, 60) is within reach";
    EXPECT_EQ(net.SelectedObjectIndex(), 0);

    // Moved past the right edge: held at the edge with its size.
    Drag({{70, 90}, {120, 95}, {200, 100}});
    EXPECT_EQ(net.SelectionBox, (TRect{150, 70, 210, 130}));
    EXPECT_EQ(line.Points, (OverlayPoints{{15, 7}, {21, 13}}));
    EXPECT_EQ(line.Bounds, (Bounds{15, 7, 21, 13}));

    // Grabbed at its bottom-right handle the line grows.
    Drag({{210, 130}, {230, 160}, {180, 160}});
    EXPECT_EQ(line.Points, (OverlayPoints{{15, 7}, {18, 16}}));
    // Grabbed at the top-left handle and dragged past the other corner:
    // the box turns inside out and the line is mirrored.
    Drag({{150, 70}, {200, 180}});
    EXPECT_EQ(line.Points, (OverlayPoints{{20, 18}, {18, 16}}));
    EXPECT_EQ(line.Bounds, (Bounds{18, 16, 20, 18}));

    // A spot is moved even when grabbed at a handle.
    Drag({{42, 42}, {52, 52}});
    EXPECT_EQ(net.SelectedObject, &spot);
    EXPECT_NEAR(spot.Points[0].X, 6, 1e-12);
    EXPECT_NEAR(spot.Points[0].Y, 6, 1e-12);

    // A box of no width moves without a division by zero.
    Drag({{150, 50}, {160, 40}});
    EXPECT_EQ(net.SelectedObject, &flat);
    EXPECT_EQ(flat.Points, (OverlayPoints{{16, 1}, {16, 7}}));

    // A click on nothing clears the selection; leaving the shape too.
    Drag({{5, 190}});
    EXPECT_EQ(net.SelectedObject, nullptr);
    Drag({{160, 40}});
    net.SetObjectShape(osPen);
    EXPECT_EQ(net.SelectedObject, nullptr);
}

std::vector<std::string> DumpedOverlays(TDefineNet& net, const std::string& name) {
    const auto file = lemtest::TempFolder() / name;
    SaveMapFile(net, file.string());
    const std::string command = std::string(SUITE_BINARY_DIR) + "/tools/lemtool dump " + file.string();
    int code = 0;
    const std::string out = testtools::RunCommand(command, code);
    EXPECT_EQ(code, 0) << command;
    std::vector<std::string> overlays;
    std::istringstream lines(out);
    const std::regex overlay(R"(^Overlay \d+: (kind \d+) .*(pen \d+).*)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, overlay)) overlays.push_back(m[1].str() + " " + m[2].str());
    }
    return overlays;
}

TEST_F(ObjectToolTest, RestackDeleteAndRecolourShowInTheSavedMap) {
    Add(std::make_unique<TGraphEllipse>(), {1, 1, 3, 3}, {{1, 1}, {3, 3}});
    Add(std::make_unique<TGraphLine>(), {6, 1, 8, 3}, {{6, 1}, {8, 3}});
    Add(std::make_unique<TGraphPen>(), {11, 1, 13, 3}, {{11, 1}, {13, 3}});
    net.SetObjectShape(osSelect);
    net.BringObjectToFront();  // nothing selected: nothing happens
    Drag({{70, 20}});          // the line
    net.BringObjectToFront();
    EXPECT_EQ(DumpedOverlays(net, "front.lem"), (std::vector<std::string>{"kind 1 pen 0", "kind 0 pen 0", "kind 2 pen 0"}));
    net.SendObjectToBack();
    net.UpdateSelectedProperties();
    EXPECT_EQ(DumpedOverlays(net, "back.lem"), (std::vector<std::string>{"kind 2 pen 0", "kind 0 pen 0", "kind 1 pen 3"}));
    Drag({{20, 20}});  // the ellipse
    net.DeleteSelectedObject();
    EXPECT_EQ(net.SelectedObject, nullptr);
    net.DeleteSelectedObject();
    EXPECT_EQ(DumpedOverlays(net, "deleted.lem"), (std::vector<std::string>{"kind 2 pen 0", "kind 1 pen 3"}));
}

}  // namespace
}  // namespace editortest
