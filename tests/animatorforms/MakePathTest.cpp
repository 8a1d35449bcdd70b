// The path editor dialog: a mouse sequence on the plan makes the script the
// model makes from the same points; Generate waits for enough points; the
// figures are inverted so that drawing twice removes them; the height
// profile selects points and sets heights; a loaded script sets the radio
// buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Arith.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/PathScript.h"
#include "terrain/animator/ScriptRun.h"
#include "terrain/animator/forms/FlatImage.h"
#include "terrain/animator/forms/Makepath.h"
#include "tests/animator/ScriptFixture.h"
#include "tests/animatorforms/ViewerRig.h"

using namespace suite;
using namespace testtools;

namespace {

struct MakePathRig {
    explicit MakePathRig(const std::string& name) : sandbox(name), scope(ui) {
        MakeMap(view, 31, 21, [](int c, int r) { return 100 + 20 * c + 5 * r; });
        dialog.SetRenderer(view);
        dialog.show();
    }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(dialog.PathBox, button, {}, p); }
    SettingsSandbox sandbox;
    ScriptedUiServices ui;
    ScopedUi scope;
    TViewNet view;
    TCreatePath dialog;
};

std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(MakePath, MouseSequenceWritesTheModelsScript) {
    MakePathRig rig("makepath-mouse");
    const auto folder = TestFolder("makepath-mouse");
    EXPECT_EQ(rig.dialog.windowTitle(), "Make Path");
    // The plan box has the plan image's bounds: 321 x 217 for 31 x 21 points.
    EXPECT_EQ(rig.dialog.PathBox->size(), QSize(321, 217));
    const std::vector<QPoint> points = {{30, 40}, {120, 60}, {200, 150}, {280, 100}, {300, 30}};
    rig.dialog.Height->setValue(250);
    rig.dialog.MinHeight->setValue(300);
    rig.dialog.Speed->setCurrentText("Fast");
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(rig.dialog.Generate->isEnabled(), i >= 4) << i;
        rig.Click(points[i]);
    }
    EXPECT_TRUE(rig.dialog.Generate->isEnabled());
    // The third point's view point is dragged away with the right button.
    QTest::mousePress(rig.dialog.PathBox, Qt::RightButton, {}, points[2]);
    QTest::mouseMove(rig.dialog.PathBox, QPoint(250, 200));
    QTest::mouseRelease(rig.dialog.PathBox, Qt::RightButton, {}, QPoint(250, 200));
    EXPECT_FALSE(rig.dialog.Save->isEnabled());
    rig.dialog.Generate->click();
    EXPECT_TRUE(rig.dialog.Save->isEnabled());
    const std::string file = (folder / "flight.srp").string();
    rig.ui.AnswerFile(file);
    rig.dialog.Save->click();

    TCameraPath model;
    model.SetMap(&rig.view, rig.view.GetEyeDistance());
    model.PlanWidth = 321;
    model.PlanHeight = 217;
    model.Height = 250;
    model.MinHeight = 300;
    model.Speed = "Fast";
    for (const QPoint& p : points) model.Press(p.x(), p.y(), false);
    model.Press(points[2].x(), points[2].y(), true);
    model.Drag(250, 200, true);
    model.Generate();
    EXPECT_EQ(model.PathCount(), 40);
    std::ostringstream expected;
    WritePathScript(expected, model);
    EXPECT_EQ(FileText(file), expected.str());
}

// Drawing a point's figures twice leaves the plan as it was; pressing a
// point without moving it erases and redraws it in the same place.
TEST(MakePath, FiguresAreInverted) {
    MakePathRig rig("makepath-xor");
    const Image24 plan = rig.dialog.PathBox->Picture;
    rig.Click({100, 100});
    rig.Click({200, 120});
    const Image24 drawn = rig.dialog.PathBox->Picture;
    EXPECT_NE(drawn.Pixel(94, 100), plan.Pixel(94, 100));  // the square's left edge
    EXPECT_NE(drawn.Pixel(150, 110), plan.Pixel(150, 110));  // the line between the points
    rig.Click({100, 100});
    EXPECT_TRUE(rig.dialog.PathBox->Picture == drawn);
    rig.dialog.ResetPath->click();
    EXPECT_TRUE(rig.dialog.PathBox->Picture == plan);
    EXPECT_EQ(rig.dialog.Path.ControlCount, 0);
    EXPECT_FALSE(rig.dialog.Generate->isEnabled());
}

// The height box picks a control point by its column; the track bar sets
// its height within the profile's range.
TEST(MakePath, HeightProfile) {
    MakePathRig rig("makepath-height");
    for (int k = 0; k < 4; ++k) rig.Click({40 + 70 * k, 100});
    const int w = rig.dialog.HeightBox->width();
    QTest::mouseClick(rig.dialog.HeightBox, Qt::LeftButton, {}, QPoint(w * 2 / 5, 50));
    EXPECT_EQ(rig.dialog.Path.Selected, 2);
    int low = 0, span = 0;
    rig.dialog.Path.HeightRange(low, span);
    EXPECT_EQ(low, rig.view.Header.MinHeight - 50);
    EXPECT_EQ(span, 2 * (rig.view.Header.MaxHeight - rig.view.Header.MinHeight + 100));
    rig.dialog.HeightTrackBar->setValue(40);
    EXPECT_EQ(rig.dialog.Path.ControlPoints[2].H, Round(60 * 0.01 * span) + low);
    EXPECT_EQ(rig.dialog.PointHeightEdit->text().toInt(), rig.dialog.Path.ControlPoints[2].H);
    QTest::mouseClick(rig.dialog.HeightBox, Qt::LeftButton, {}, QPoint(5, 50));
    EXPECT_EQ(rig.dialog.Path.Selected, 2);  // no point there: the selection stays
}

// A loaded script sets the path type's radio button and the parameters,
// and Generate follows the points read; a bad script shows its error.
TEST(MakePath, LoadingScripts) {
    MakePathRig rig("makepath-load");
    const auto folder = TestFolder("makepath-load");
    const std::string panorama = (folder / "pano.srp").string();
    WriteText(panorama, "[Path Type]\r\nPathType=OutPanorama\r\n[Path Data]\r\n[Control Points]\r\n150,100,640\r\n"
                        "[View Points]\r\n150,100\r\n[Path Parameters]\r\nHeight=120\r\nMinHeight=7\r\nSpeed=Slow\r\n");
    rig.ui.AnswerFile(panorama);
    rig.dialog.Load->click();
    EXPECT_TRUE(rig.dialog.PanoramaRadio->isChecked());
    EXPECT_FALSE(rig.dialog.FlightRadio->isChecked());
    EXPECT_EQ(rig.dialog.Height->value(), 120);
    EXPECT_EQ(rig.dialog.MinHeight->value(), 7);
    EXPECT_EQ(rig.dialog.Speed->currentText(), "Slow");
    EXPECT_TRUE(rig.dialog.Generate->isEnabled());
    rig.dialog.Generate->click();
    EXPECT_EQ(rig.dialog.Path.PathCount(), 122);

    const std::string bad = (folder / "bad.srp").string();
    WriteText(bad, "[Path Type]\r\nPathType=Flight\r\n[Path Data]\r\n[Control Points]\r\n1,2,3\r\n[View Points]\r\n"
                   "[Path Parameters]\r\nHeight=1\r\nMinHeight=1\r\nSpeed=Fast\r\n");
    rig.ui.AnswerFile(bad);
    rig.dialog.Load->click();
    EXPECT_EQ(rig.ui.LastMessage(), kMsgViewPointCount);
    EXPECT_TRUE(rig.dialog.FlightRadio->isChecked());
    EXPECT_FALSE(rig.dialog.Generate->isEnabled());  // one flight point is too few
}

// "Make Path..." of the main window shows the editor on the open map's plan.
// The road from a map to frames: a path generated and saved in the editor
// reaches the main window only through its script, so "Run Script" stays
// off after the editor closes until the script is loaded; the frames are
// then written beside the script.
TEST(MakePath, OpensFromTheMainWindow) {
    ViewerRig rig("makepath-viewer");
    const std::string map = (rig.folder / "hills.lem").string();
    WriteHillMap(map, 40, 20);
    rig.Start();
    rig.viewer->OpenMap(map);
    const auto script = rig.folder / "road" / "flight.srp";
    std::filesystem::create_directories(script.parent_path());
    bool shown = false;
    rig.answers["CreatePath"] = [&](QDialog& dialog) {
        auto& editor = dynamic_cast<TCreatePath&>(dialog);
        EXPECT_EQ(editor.PathBox->size(), QSize(321, 160));  // 40 x 20 points: 160.5 rounds to even
        EXPECT_EQ(editor.FlatImage->geometry(), editor.PathBox->geometry());
        EXPECT_EQ(editor.Path.PlanWidth, 321);
        editor.Speed->setCurrentText("Very Fast");
        for (const QPoint p : {QPoint(20, 80), QPoint(100, 60), QPoint(180, 100), QPoint(260, 80)}) {
            QTest::mouseClick(editor.PathBox, Qt::LeftButton, {}, p);
        }
        editor.Generate->click();
        rig.ui.AnswerFile(script.string());
        editor.Save->click();
        shown = true;
        return static_cast<int>(QDialog::Accepted);
    };
    rig.viewer->MakePath->trigger();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(std::filesystem::exists(script));
    EXPECT_FALSE(rig.viewer->RunScript->isEnabled());

    rig.ui.AnswerFile(script.string());
    rig.viewer->LoadScript->trigger();
    ASSERT_TRUE(rig.viewer->RunScript->isEnabled()) << rig.ui.LastMessage();
    rig.answers["AnimParams"] = [](QDialog& d) {
        d.findChild<QLineEdit*>("FilePattern")->setText("road");
        return static_cast<int>(QDialog::Accepted);
    };
    rig.viewer->RunScript->trigger();
    // 4 control points at "Very Fast": 10 path points, 8 frames.
    const auto frames = script.parent_path();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::filesystem::exists(frames / FrameFileName("road", i))) << i;
    EXPECT_FALSE(std::filesystem::exists(frames / FrameFileName("road", 8)));
    EXPECT_TRUE(rig.ui.Problems().empty()) << rig.ui.LastMessage();
}
