// The projection parameters dialog: every control's exchange with its
// header field, the warnings of the write-back, the actors, the preview and
// plan it fills, the palette-display limits, the terrain configuration files
// and the split bar of the horizon.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>

#include "forms/FlEdit.h"
#include "platform/base/Arith.h"
#include "platform/base/Stream.h"
#include "platform/raster/DisplayFacts.h"
#include "terrain/animator/ImageFilters.h"
#include "terrain/animator/Landview.h"
#include "terrain/animator/ViewerRules.h"
#include "terrain/animator/forms/DialogHelp.h"
#include "terrain/animator/StringTable.h"
#include "forms/ColourShape.h"
#include "terrain/animator/forms/FlatImage.h"
#include "terrain/animator/forms/PreviewHost.h"
#include "terrain/animator/forms/Projparm.h"
#include "terrain/animator/forms/SplitBar.h"
#include "terrain/core/WinRegistry.h"
#include "tests/animatorforms/ViewerRig.h"

using namespace suite;
using namespace testtools;

namespace {

// Checks the projection parameters dialog by sending map headers through it and comparing what
// comes back. The central helper is DialogRig: its Exchange fills a new dialog from params, runs a
// change on the controls and writes back into a copy, so params stays as the test set it. Headers
// are compared as serialised bytes, which also catches a change in a field that the test does not
// name. Answers for file and colour choosers are set before the click that asks for them. The plan
// image and the split bar are also tested by themselves, on bare widgets.
std::string HeaderBytes(const TMapHeader& header) {
    // The transfer works on a copy, so the caller's header cannot change.
    TMapHeader copy = header;
    TMemoryStream out;
    TransferMapHeader(copy, out, true);
    return std::string(reinterpret_cast<const char*>(out.Memory()), out.Bytes().size());
}

// The offset of the first byte in which the two headers differ; -1 when
// they are the same.
int FirstDifference(const TMapHeader& a, const TMapHeader& b) {
    // Streams are compared instead of the structs' own memory, where padding between fields may
    // hold differing bytes for equal headers.
    const std::string x = HeaderBytes(a), y = HeaderBytes(b);
    // The loop runs over the first stream and uses the same index in the second, so both headers
    // must serialise to the same length.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) return static_cast<int>(i);
    }
    return -1;
}

// A map of 30 x 20 points whose header holds a distinct value in every
// field the dialog shows, and bytes in the reserved blocks.
void MakeParameterMap(TViewNet& view) {
    MakeMap(view, 30, 20, [](int c, int r) { return 20 + 5 * c + 3 * r; });
    TMapHeader& h = view.Header;
    // The reserved blocks get three different patterns, so a block that is lost, shifted or
    // swapped with another shows up in the comparison. The cast keeps the low eight bits, so a
    // pattern starts again in a long block. The last one begins 0x5A, 0x5B, 0x58.
    for (std::size_t i = 0; i < h.Reserved27.size(); ++i) h.Reserved27[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < h.Reserved60.size(); ++i) h.Reserved60[i] = static_cast<std::uint8_t>(i * 3);
    for (std::size_t i = 0; i < h.Reserved2373.size(); ++i) h.Reserved2373[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    h.Reserved324 = 17;
    h.Reserved326 = -4;
    h.Reserved339 = 1.25;
    h.Reserved347 = -7.5;
    h.Reserved355 = 3;
    h.Reserved357 = 1;
    h.Reserved359 = 9;
    h.Reserved448 = 77;
    h.Reserved452 = 5;
    h.Reserved2282 = 0xFFFFFF;
    h.LightAltitude = 40;
    h.LightAzimuth = 200;
    h.VerticalScale = 2;
    h.Perspective = 1.5;
    h.ColourScheme = 2;
    h.GridStyle = 0;
    h.GridColour = 0x123456;
    h.PlotOverlay = 0;
    h.AntiAlias = 0;
    h.SnowLevel = 30;
    h.Background = kBackgroundSolid;
    h.BackgroundColour = 0x654321;
    h.SkyFile.SetText("/maps/sky.bmp");
    h.GroundFile.SetText("/maps/ground.bmp");
    h.HorizonPos = 50;
    h.FractalLevel = 2;
    h.FractalDensity = 3;
    h.UseInternalOverlay = 1;
    h.InternalOverlayFile.SetText("/maps/internal.bmp");
    h.ForceGenerate = 0;
    h.ShadeInternal = 1;
    h.OverlayFile.SetText("/maps/overlay.bmp");
    h.MistLevel = 1200;
    h.ShadingDensity = 40;
    h.ShadingContrast = 60;
    h.Roughness = 120;
    h.PlaneSeed = {11, 22, 33};
    h.FreqSeed = {1000, 2000, 3000};
    h.GradientPos = {10, 20, 30};
    h.GradientIntensity = {40, 50, 60};
    h.GradientBreadth = {70, 80, 90};
    h.GradientFunction = {1, 2, 3};
    // The factors are small enough that no colour byte carries into the next: the first colour is
    // 0x010203, the second 0x020406 and the twelfth 0x0C1824. All twelve differ, so a colour
    // written to the wrong place is noticed.
    for (std::size_t i = 0; i < 12; ++i) h.VistaColours[i] = static_cast<std::uint32_t>(0x010203 * (i + 1));
    h.TreeLine = 40;
    h.SnowLine = 80;
    for (std::size_t i = 0; i < 24; ++i) {
        h.TerrainColours[i] = static_cast<std::uint32_t>(0x030201 * (i + 5));
        h.TerrainActors[i].ActorHeight = static_cast<std::int16_t>(100 + i);
        h.TerrainActors[i].Density = static_cast<std::int8_t>(i);
        h.TerrainActors[i].Reserved9 = static_cast<std::int32_t>(i * 1000);
    }
    h.ActorFiles[23].SetText("old.pov");
    h.DrawAllActors = 0;
    TPoint size;
    view.GetMapSize(size);
    h.Camera = {-0.5 * size.X, -0.6 * size.Y, 1500};
    h.Target = {100, 50, 200};
    // Both flags start at 0, so a 1 after the write-back shows that the changed control asked for
    // the overlay or the shading to be made again.
    h.RegenerateOverlay = 0;
    h.RegenerateShading = 0;
}

struct DialogRig {
    explicit DialogRig(const std::string& name) : sandbox(name), scope(ui) {
        MakeParameterMap(view);
        // From here on params and the view's own header are separate copies. Tests edit params,
        // while the view keeps the header it was made with.
        params = view.Header;
    }
    // Fills a dialog, lets the test change it, and writes it back.
    TMapHeader Exchange(const std::function<void(TProjParms&)>& change, bool newlyLoaded = false) {
        // A new dialog for each exchange keeps selections and edits of an earlier case from
        // reaching a later one.
        TProjParms dialog;
        dialog.Fill(params, view, newlyLoaded);
        dialog.show();
        change(dialog);
        // The result starts as a copy of params, so a field that the write-back leaves alone keeps
        // its value and the byte comparison can prove it.
        TMapHeader result = params;
        // The view goes in as well because the write-back reaches the renderer too: it loads actor
        // models and sets the progress switch there.
        dialog.WriteBack(result, view);
        return result;
    }
    // The order of these members matters. The settings sandbox comes before anything that could
    // read settings, and ui before the scope that refers to it. Destruction runs the other way, so
    // the scope ends while ui still exists.
    SettingsSandbox sandbox;
    ScriptedUiServices ui;
    ScopedUi scope;
    TViewNet view;
    TMapHeader params;
};

void ClickShape(TColourShape* shape) { QTest::mouseClick(shape, Qt::LeftButton); }

}  // namespace

// Set each control, write back, read the header: its field changed and
// every other field, the reserved ones included, is as an untouched
// exchange leaves it.
TEST(ProjParms, EveryFieldsExchangeRoundTrip) {
    DialogRig rig("projparms-round-trip");
    // The baseline is what an exchange with no change gives. The cases below are measured against
    // it and not against params, because the two heights may already move in an untouched
    // exchange.
    const TMapHeader baseline = rig.Exchange([](TProjParms&) {});
    EXPECT_TRUE(rig.ui.Messages().empty());
    // An untouched exchange changes only the heights it re-quantises.
    const double zScale = rig.params.VerticalScale / rig.params.ExtentUnits;
    // A height is shown as a whole number of zScale steps and comes back multiplied and cut to an
    // integer. With a zScale of 3, for instance, 200 would become Round(66.67) = 67 steps and
    // return as 201.
    TMapHeader untouched = rig.params;
    untouched.Camera.Z = static_cast<double>(Trunc(Round(untouched.Camera.Z / zScale) * zScale));
    untouched.Target.Z = static_cast<double>(Trunc(Round(untouched.Target.Z / zScale) * zScale));
    EXPECT_EQ(FirstDifference(baseline, untouched), -1);

    using Change = std::function<void(TProjParms&)>;
    using Expect = std::function<void(TMapHeader&)>;
    // A case pairs work on the controls with the edit that the same work should make to the
    // baseline header. The control's name serves to label a failure.
    struct Case { const char* control; Change change; Expect expect; };
    const std::uint32_t colour = 0x00ABCDEF;
    // Light changes affect the overlay and the shading, so they set both flags. The scheme,
    // fractal and internal overlay file cases set the overlay flag alone, and the two shading
    // cases below set the shading flag by themselves.
    auto regenerate = [](TMapHeader& h, bool shading) {
        h.RegenerateOverlay = 1;
        if (shading) h.RegenerateShading = 1;
    };
    // Expected doubles are written as the same product the dialog should form, such as 75 * 0.02,
    // because the comparison is on bytes and a rounding difference would fail it. Mind the list
    // indexes: FractalLevel and FractalDensity store the index plus one, so index 3 gives 4,
    // whereas a gradient function stores the index itself.
    std::vector<Case> cases = {
        {"ViewAlt", [](TProjParms& d) { d.ViewAlt->setValue(900); },
         [&](TMapHeader& h) { h.Camera.Z = static_cast<double>(Trunc(900 * zScale)); }},
        {"TargetAlt", [](TProjParms& d) { d.TargetAlt->setValue(77); },
         [&](TMapHeader& h) { h.Target.Z = static_cast<double>(Trunc(77 * zScale)); }},
        {"LightAlt", [](TProjParms& d) { d.LightAlt->setValue(60); },
         [&](TMapHeader& h) { h.LightAltitude = 60; regenerate(h, true); }},
        {"LightAz", [](TProjParms& d) { d.LightAz->setValue(90); },
         [&](TMapHeader& h) { h.LightAzimuth = 90; regenerate(h, true); }},
        {"ScaleSlider", [](TProjParms& d) { d.ScaleSlider->setValue(75); },
         [](TMapHeader& h) { h.VerticalScale = 75 * 0.02; }},
        {"PerspectiveSlider", [](TProjParms& d) { d.PerspectiveSlider->setValue(250); },
         [](TMapHeader& h) { h.Perspective = 250 * 0.01; }},
        {"SetProjDefaults", [](TProjParms& d) { d.SetProjDefaults->click(); },
         [](TMapHeader& h) { h.VerticalScale = 50 * 0.02; h.Perspective = 100 * 0.01; }},
        {"SchemesBox", [](TProjParms& d) {
             // The list is searched for the first 26 characters of the scheme's name. On a list
             // that cannot be edited, a text without a match selects nothing, and the case would
             // then fail as having changed nothing.
             d.SchemesBox->setCurrentText(QString::fromStdString(LoadResString(kSchemeNameBase + 13).substr(0, 26)));
         },
         [&](TMapHeader& h) { h.ColourScheme = 13; regenerate(h, false); }},
        {"DrawGridCheck", [](TProjParms& d) { d.DrawGridCheck->click(); }, [](TMapHeader& h) { h.GridStyle = 2; }},
        {"GridColorButton", [&](TProjParms& d) { rig.ui.AnswerColour(colour); d.GridColorButton->click(); },
         [&](TMapHeader& h) { h.GridColour = colour; }},
        {"PlotOverlayCheck", [](TProjParms& d) { d.PlotOverlayCheck->click(); },
         [](TMapHeader& h) { h.PlotOverlay = 1; }},
        {"AntiAliasCheck", [](TProjParms& d) { d.AntiAliasCheck->click(); }, [](TMapHeader& h) { h.AntiAlias = 1; }},
        {"SnowLevel", [](TProjParms& d) { d.SnowLevel->setValue(64); }, [](TMapHeader& h) { h.SnowLevel = 64; }},
        {"SkyRadio", [](TProjParms& d) { d.SkyRadio->click(); },
         [](TMapHeader& h) { h.Background = kBackgroundSky; }},
        {"SkyAndGroundRadio", [](TProjParms& d) { d.SkyAndGroundRadio->click(); },
         [](TMapHeader& h) { h.Background = kBackgroundSkyAndGround; }},
        {"GraduatedRadio", [](TProjParms& d) { d.GraduatedRadio->click(); },
         [](TMapHeader& h) { h.Background = kBackgroundGenerated; }},
        {"SetBackgroundButton", [&](TProjParms& d) { rig.ui.AnswerColour(colour); d.SetBackgroundButton->click(); },
         [&](TMapHeader& h) { h.BackgroundColour = colour; }},
        {"GetSkyFile", [&](TProjParms& d) { rig.ui.AnswerFile("/pictures/Clouds.bmp"); d.GetSkyFile->click(); },
         [](TMapHeader& h) { h.SkyFile.SetText("/pictures/Clouds.bmp"); }},
        {"GetGroundFile", [&](TProjParms& d) { rig.ui.AnswerFile("/pictures/Grass.bmp"); d.GetGroundFile->click(); },
         [](TMapHeader& h) { h.GroundFile.SetText("/pictures/Grass.bmp"); }},
        {"FractalLevel", [](TProjParms& d) { d.FractalLevel->setCurrentIndex(3); },
         [&](TMapHeader& h) { h.FractalLevel = 4; regenerate(h, false); }},
        {"FractalDensity", [](TProjParms& d) { d.FractalDensity->setCurrentIndex(0); },
         [&](TMapHeader& h) { h.FractalDensity = 1; regenerate(h, false); }},
        {"GetInternal", [&](TProjParms& d) { rig.ui.AnswerFile("/maps/other.bmp"); d.GetInternal->click(); },
         [&](TMapHeader& h) { h.InternalOverlayFile.SetText("/maps/other.bmp"); regenerate(h, false); }},
        {"UseInternal", [](TProjParms& d) { d.UseInternal->click(); },
         [](TMapHeader& h) { h.UseInternalOverlay = 0; }},
        {"ForceGenerate", [](TProjParms& d) { d.ForceGenerate->click(); },
         [&](TMapHeader& h) { h.ForceGenerate = 1; regenerate(h, false); }},
        {"ShadeInternal", [](TProjParms& d) { d.ShadeInternal->click(); },
         [](TMapHeader& h) { h.ShadeInternal = 0; }},
        {"GetOverlay", [&](TProjParms& d) { rig.ui.AnswerFile("/maps/roads.bmp"); d.GetOverlay->click(); },
         [](TMapHeader& h) { h.OverlayFile.SetText("/maps/roads.bmp"); }},
        {"MistLevel", [](TProjParms& d) { d.MistLevel->setValue(3000); }, [](TMapHeader& h) { h.MistLevel = 3000; }},
        {"ShadingDensity", [](TProjParms& d) { d.ShadingDensity->setValue(90); },
         [](TMapHeader& h) { h.ShadingDensity = 90; h.RegenerateShading = 1; }},
        {"ShadingContrast", [](TProjParms& d) { d.ShadingContrast->setValue(10); },
         [](TMapHeader& h) { h.ShadingContrast = 10; h.RegenerateShading = 1; }},
        {"Roughness", [](TProjParms& d) { d.Roughness->setValue(444); }, [](TMapHeader& h) { h.Roughness = 444; }},
        {"GPlaneSeed", [](TProjParms& d) { d.PlaneSeeds[1]->SetValue(32000); },
         [](TMapHeader& h) { h.PlaneSeed[1] = 32000; }},
        {"BFreqSeed", [](TProjParms& d) { d.FreqSeeds[2]->SetValue(65536); },
         [](TMapHeader& h) { h.FreqSeed[2] = 65536; }},
        {"RPos", [](TProjParms& d) { d.Pos[0]->setValue(99); }, [](TMapHeader& h) { h.GradientPos[0] = 99; }},
        {"GIntensity", [](TProjParms& d) { d.Intensity[1]->setValue(1); },
         [](TMapHeader& h) { h.GradientIntensity[1] = 1; }},
        {"BBreadth", [](TProjParms& d) { d.Breadth[2]->setValue(0); },
         [](TMapHeader& h) { h.GradientBreadth[2] = 0; }},
        {"GFunction", [](TProjParms& d) { d.Function[1]->setCurrentIndex(4); },
         [](TMapHeader& h) { h.GradientFunction[1] = 4; }},
        {"DefaultGradButton", [](TProjParms& d) { d.DefaultGradButton->click(); },
         [](TMapHeader& h) {
             // The button resets position, intensity and breadth for the three channels. The
             // gradient functions and the seeds are left out here because they must keep the map's
             // values.
             h.GradientPos = {50, 50, 50};
             h.GradientIntensity = {100, 100, 100};
             h.GradientBreadth = {20, 20, 20};
         }},
        {"VistaColourBut", [&](TProjParms& d) {
             // The swatch has to be selected before the colour button is clicked, as the button
             // recolours the current swatch. The expected header changes at index 6 alone.
             d.VistaSwatches[6]->click();  // Bare3
             rig.ui.AnswerColour(colour);
             d.VistaColourBut->click();
         },
         [&](TMapHeader& h) { h.VistaColours[6] = colour; }},
        {"TreeLine", [](TProjParms& d) { d.TreeLine->setValue(55); }, [](TMapHeader& h) { h.TreeLine = 55; }},
        {"SnowLine", [](TProjParms& d) { d.SnowLine->setValue(95); }, [](TMapHeader& h) { h.SnowLine = 95; }},
        {"Shape17", [&](TProjParms& d) {
             // As with the swatches, the click on the shape selects terrain 17 and the button then
             // applies the chosen colour to it.
             ClickShape(d.Shapes[17]);
             rig.ui.AnswerColour(colour);
             d.SetTerrainBut->click();
         },
         [&](TMapHeader& h) { h.TerrainColours[17] = colour; }},
        {"DrawAllActors", [](TProjParms& d) { d.DrawAllActors->click(); },
         [](TMapHeader& h) { h.DrawAllActors = 1; }},
        {"ActorHeight", [](TProjParms& d) {
             // The list begins at terrain 2, so a row is the terrain number less two: row 5 is
             // terrain 7, row 21 is terrain 23. The cases that select no row change terrain 2,
             // which is the selection a freshly filled dialog starts with.
             d.TerrainList->setCurrentRow(5);  // terrain 7
             d.ActorHeight->setValue(2500);
         },
         [](TMapHeader& h) { h.TerrainActors[7].ActorHeight = 2500; }},
        {"RandomActor", [](TProjParms& d) { d.TerrainList->setCurrentRow(21); d.RandomActor->click(); },
         [](TMapHeader& h) { h.TerrainActors[23].RandomPlace = 1; }},
        {"StandardTerrain", [](TProjParms& d) { d.StandardTerrain->click(); },
         [](TMapHeader& h) { h.TerrainActors[2].StandardTerrain = 1; }},
        {"ActorDensitySpin", [](TProjParms& d) { d.ActorDensitySpin->setValue(42); },
         [](TMapHeader& h) { h.TerrainActors[2].Density = 42; }},
        {"LocPaintBox left", [](TProjParms& d) {
             // A left click on the plan places the target, a right click the camera.
             QTest::mouseClick(d.findChild<QWidget*>("LocPaintBox"), Qt::LeftButton, {}, QPoint(120, 40));
         },
         [&](TMapHeader& h) {
             // The plan box is 180 x 180, the plan image 120 x 80.
             h.Target.X = static_cast<double>(Round((120 - 90) * (h.WorldWidth / 120.0)));
             // The box's centre (90, 90) is the world's origin, and rows grow downwards, so the
             // row is subtracted from 90. Here 30 pixels to the right are 30/120 = 0.25 of the
             // world's width, and 50 pixels up are 50/80 = 0.625 of its height. That lies beyond
             // the image's edge at 0.5, so points off the map are accepted.
             h.Target.Y = static_cast<double>(Round((90 - 40) * (h.WorldHeight / 80.0)));
         }},
        {"LocPaintBox right", [](TProjParms& d) {
             QTest::mouseClick(d.findChild<QWidget*>("LocPaintBox"), Qt::RightButton, {}, QPoint(10, 170));
         },
         [&](TMapHeader& h) {
             // The right click lands 80 pixels left of the centre and 80 below it, which gives
             // -0.667 of the width and exactly -1 of the height, again outside the map.
             h.Camera.X = static_cast<double>(Round((10 - 90) * (h.WorldWidth / 120.0)));
             h.Camera.Y = static_cast<double>(Round((90 - 170) * (h.WorldHeight / 80.0)));
         }},
        {"DrawActor", [](TProjParms& d) { d.TerrainList->setCurrentRow(1); d.DrawActor->click(); },
         [](TMapHeader& h) { h.TerrainActors[3].DrawActor = 1; }},
    };
    for (const Case& c : cases) {
        // Messages of the previous case are dropped first, so the check at the end of the loop
        // speaks for this case alone. Changes that need a chooser set their own answer for the
        // same reason, inside the exchange.
        rig.ui.Clear();
        const TMapHeader result = rig.Exchange(c.change);
        TMapHeader expected = baseline;
        c.expect(expected);
        EXPECT_EQ(FirstDifference(result, expected), -1) << c.control;
        // Without this check a dead control could pass whenever the expected value happened to
        // equal the one already in the map.
        EXPECT_NE(FirstDifference(result, baseline), -1) << c.control << " changed nothing";
        EXPECT_TRUE(rig.ui.Messages().empty()) << c.control << ": " << rig.ui.LastMessage();
    }
}

// A 200 x 150 map: preview of every tenth point (20 x 15), a plan of one
// pixel per point shown 120 x 90 around the plan box's centre.
TEST(ProjParms, FillsPreviewAndPlanFromTheMap) {
    // This test builds its own map in place of the rig's because it needs a side longer than the
    // 120 pixels of the plan, to tell the bitmap's size from the size shown.
    SettingsSandbox sandbox("projparms-fill");
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TViewNet view;
    MakeMap(view, 200, 150, [](int c, int r) { return c * 4 + r; });
    view.Header.Camera = {-3000, -2000, -5};  // below 0: shown as the highest point + 50
    view.Header.Target = {0, 0, -1};
    view.Header.VerticalScale = 1;
    view.Header.MistLevel = 0;
    TProjParms dialog;
    dialog.Fill(view.Header, view, false);
    const TPreviewNet& preview = dialog.PreviewNet->Net;
    EXPECT_EQ(preview.Header.Columns, 20);
    EXPECT_EQ(preview.Header.Rows, 15);
    EXPECT_EQ(dialog.FlatImage->Bitmap.width(), 200);
    EXPECT_EQ(dialog.FlatImage->Bitmap.height(), 150);
    EXPECT_EQ(dialog.FlatImage->size(), QSize(120, 90));
    EXPECT_EQ(dialog.FlatImage->geometry().center(), dialog.LocPaintBox->geometry().center());
    // Heights rise along both columns and rows, so the first and the last point are the lowest and
    // the highest. They must get the two ends of the plan's colours, blue and red.
    const QRgb low = dialog.FlatImage->Bitmap.pixel(0, 0);
    const QRgb high = dialog.FlatImage->Bitmap.pixel(199, 149);
    EXPECT_EQ(low, qRgb(0, 0, 255));
    EXPECT_EQ(high, qRgb(255, 0, 0));
    EXPECT_EQ(dialog.ViewAlt->value(), view.Header.MaxHeight + 50);
    EXPECT_EQ(dialog.TargetAlt->value(), view.Header.MaxHeight + 10);
    // A stored mist level of 0 puts the slider at 5000, while the edit beside it still reads 0.
    // The two controls therefore must not be expected to agree after a fill.
    EXPECT_EQ(dialog.MistLevel->value(), 5000);
    EXPECT_EQ(dialog.MistEdit->text(), "0");
    // The preview paints a grey terrain.
    dialog.PreviewNet->RenderPicture();
    const Image24& picture = dialog.PreviewNet->Picture();
    int grey = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor p = picture.Pixel(x, y);
            const unsigned g = GetRValue(p);
            // A terrain pixel has three equal channels from 127 to 254. The bounds keep black
            // outlines and pure white out of the count.
            if (g >= 127 && g < 255 && GetGValue(p) == g && GetBValue(p) == g) ++grey;
        }
    }
    EXPECT_GT(grey, picture.Width() * picture.Height() / 10);
}

// These cases spoil the stored header and touch no control, so the warnings come from the fill and
// write-back alone. The messages are compared as a whole list, where an empty list demands
// silence. An overlay file name is kept even when it is warned about, whereas an internal overlay
// without a file is also switched off. A missing overlay file matters for the bitmap overlay
// scheme and passes without a word for the map's scheme 2.
TEST(ProjParms, WriteBackWarnings) {
    DialogRig rig("projparms-warnings");
    struct Case {
        const char* what;
        std::function<void(TMapHeader&)> map;
        std::vector<std::string> messages;
        std::function<void(const TMapHeader&)> check;
    };
    const Case cases[] = {
        {"scheme 11 without an overlay file",
         [](TMapHeader& h) { h.ColourScheme = kSchemeBmpOverlay; h.OverlayFile.SetText(""); },
         {"E0026 No overlay file was selected"}, [](const TMapHeader& h) { EXPECT_EQ(h.OverlayFile.Text(), ""); }},
        {"scheme 11 with a missing overlay file",
         [](TMapHeader& h) { h.ColourScheme = kSchemeBmpOverlay; h.OverlayFile.SetText("/nowhere/o.bmp"); },
         {"E0025 Overlay file not found"}, [](const TMapHeader& h) { EXPECT_EQ(h.OverlayFile.Text(), "/nowhere/o.bmp"); }},
        {"another scheme with a missing overlay file",
         [](TMapHeader& h) { h.OverlayFile.SetText("/nowhere/o.bmp"); }, {}, [](const TMapHeader&) {}},
        {"internal overlay without a file", [](TMapHeader& h) { h.InternalOverlayFile.SetText(""); },
         {"E0023 No internal overlay file was selected"},
         [](const TMapHeader& h) { EXPECT_EQ(h.UseInternalOverlay, 0); }},
        {"internal overlay off without a file",
         [](TMapHeader& h) { h.InternalOverlayFile.SetText(""); h.UseInternalOverlay = 0; }, {},
         [](const TMapHeader& h) { EXPECT_EQ(h.UseInternalOverlay, 0); }},
    };
    // The cases edit params in place, so each round starts again from this copy.
    const TMapHeader original = rig.params;
    for (const Case& c : cases) {
        rig.params = original;
        c.map(rig.params);
        rig.ui.Clear();
        const TMapHeader result = rig.Exchange([](TProjParms&) {});
        EXPECT_EQ(rig.ui.Messages(), c.messages) << c.what;
        c.check(result);
        // A reserved field keeps the 3 that the map was given, whatever was warned about.
        EXPECT_EQ(result.Reserved355, 3);
    }
}

// An actor file chosen for terrain 23 is looked up in the folder chosen
// last and loads into terrain 23's own actor model.
TEST(ProjParms, ActorsLoadIntoTheirTerrain) {
    DialogRig rig("projparms-actors");
    const auto folder = TestFolder("projparms-actors");
    {
        // The stream is a temporary and closes at the end of its statement, so the file is
        // complete on disk before the dialog looks for it.
        std::ofstream(folder / "Tree.pov") << "sphere { <0,0,0>,1 pigment { color C } }\n";
        std::ofstream(folder / "junk.txt") << "x\n";
    }
    // In these cases ready is the header's ActorReady flag and warned says whether the last
    // message is the read error. Flag.bmp is not created in the folder, yet it comes out ready and
    // without a warning, so a bitmap actor's file is not required at the write-back as a .pov file
    // is. junk.txt does exist and is still refused.
    struct Case { const char* file; bool ready; bool warned; };
    const Case cases[] = {{"Tree.pov", true, false}, {"Missing.pov", false, true}, {"junk.txt", false, true},
                          {"Flag.bmp", true, false}};
    for (const Case& c : cases) {
        rig.ui.Clear();
        // The model of the previous round is dropped, as it would otherwise hide a load that did
        // not happen.
        rig.view.Actors[23].reset();
        const TMapHeader result = rig.Exchange([&](TProjParms& d) {
            // The row comes first: the file button and the DrawActor box work on the selected
            // terrain, here terrain 23.
            d.TerrainList->setCurrentRow(21);
            rig.ui.AnswerFile((folder / c.file).string());
            d.GetPOV->click();
            EXPECT_EQ(d.POVFile->text().toStdString(), c.file);
            d.DrawActor->click();
            d.DrawAllActors->click();
        });
        // The chosen path is split in two. The folder goes to the settings, and the header keeps
        // just the bare file name.
        EXPECT_EQ(TWinRegistry(kAnimatorKey).ReadString("General", "ActorDirectory", ""), folder.string());
        EXPECT_EQ(result.ActorFiles[23].Text(), c.file);
        EXPECT_EQ(result.TerrainActors[23].DrawActor, 1);
        EXPECT_EQ(result.TerrainActors[23].ActorReady != 0, c.ready) << c.file;
        EXPECT_EQ(rig.ui.LastMessage() == kMsgActorReadError, c.warned) << c.file;
        // A .pov actor gets a model object even when its file is missing, so the pointer alone
        // does not tell success. The list of primitives does: one for the sphere in Tree.pov, none
        // for Missing.pov.
        if (std::string(c.file).ends_with(".pov")) {
            ASSERT_NE(rig.view.Actors[23], nullptr);
            EXPECT_EQ(rig.view.Actors[23]->Primitives.size(), c.ready ? 1u : 0u);
        }
        // Terrains without an actor keep their stored file.
        EXPECT_EQ(result.ActorFiles[5].Text(), rig.params.ActorFiles[5].Text());
    }
}

// The display override stands before the rig and its dialogs are built, so they see eight bits per
// pixel from the start.
TEST(ProjParms, PaletteDisplayLimits) {
    DisplayFacts eight;
    eight.BitsPerPixel = 8;
    DisplayFactsOverride display(eight);
    DialogRig rig("projparms-8bit");
    // The stored header asks for the features that this display refuses, so the zeros below prove
    // that the write-back turned them off.
    rig.params.AntiAlias = 1;
    rig.params.DrawAllActors = 1;
    rig.params.Background = kBackgroundSky;
    TMapHeader result = rig.Exchange([](TProjParms& d) {
        for (QWidget* w : std::initializer_list<QWidget*>{d.DrawAllActors, d.DrawActor, d.AntiAliasCheck, d.SkyRadio,
                                                          d.SkyAndGroundRadio, d.ShadingDensity, d.MistLevel,
                                                          d.Roughness, d.PlaneSeeds[0], d.FreqSeeds[2]}) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
        EXPECT_TRUE(d.SolidRadio->isChecked());
    });
    // An exchange is not neutral on such a display, even with no control touched. The locked
    // controls hold fixed values and these replace the map's own: frequency seeds of 1000, 2000
    // and 3000 become 100, a mist level of 1200 becomes 5000, and a roughness of 120 becomes 0.
    EXPECT_EQ(result.FreqSeed, (std::array<std::int32_t, 3>{100, 100, 100}));
    EXPECT_EQ(result.PlaneSeed, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(result.MistLevel, 5000);
    EXPECT_EQ(result.ShadingDensity, 0);
    EXPECT_EQ(result.Roughness, 0);
    EXPECT_EQ(result.AntiAlias, 0);
    EXPECT_EQ(result.DrawAllActors, 0);
    EXPECT_EQ(result.Background, kBackgroundSolid);
}

// The terrain colours and user names go through the configuration file the
// editor reads and writes too.
TEST(ProjParms, TerrainConfigurationFiles) {
    DialogRig rig("projparms-config");
    const auto folder = TestFolder("projparms-config");
    const std::string file = (folder / "colours.cfg").string();
    TProjParms dialog;
    dialog.Fill(rig.params, rig.view, false);
    // The defaults replace the map's colours and names. User names begin at terrain 8, so terrain
    // 23 is the sixteenth of them.
    dialog.Defaults->click();
    EXPECT_EQ(dialog.Shapes[0]->Colour(), 0xFFFFFFu);
    EXPECT_EQ(dialog.Shapes[2]->Colour(), 0x408040u);
    EXPECT_EQ(dialog.Shapes[7]->Colour(), 0xDFDFDFu);
    EXPECT_EQ(dialog.Shapes[23]->Colour(), 0x808080u);
    EXPECT_EQ(dialog.NameEdits[8]->text(), "_User01");
    EXPECT_EQ(dialog.NameEdits[23]->text(), "_User16");
    QTest::mouseClick(dialog.Shapes[9], Qt::LeftButton);
    // The thicker outline marks the shape as selected, which the colour button below relies on.
    EXPECT_EQ(dialog.Shapes[9]->PenWidth(), 2);
    rig.ui.AnswerColour(0x0000FF);
    dialog.SetTerrainBut->click();
    dialog.NameEdits[9]->setText("Marsh");
    rig.ui.AnswerFile(file);
    dialog.Save->click();
    // Binary mode keeps the carriage returns, so the line ending itself can be checked.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Red sits in the low byte of a colour, so 0x0000FF is written as decimal 255 after the
    // terrain's new name.
    EXPECT_NE(text.find("Marsh=255\r\n"), std::string::npos) << text;

    // The second dialog starts from the map's colours, which differ from the defaults and from the
    // red, so the values found after loading must come from the file.
    TProjParms other;
    other.Fill(rig.params, rig.view, false);
    EXPECT_TRUE(other.LoadConfigFile(file));
    EXPECT_EQ(other.Shapes[9]->Colour(), 0x0000FFu);
    EXPECT_EQ(other.NameEdits[9]->text(), "Marsh");
    EXPECT_EQ(other.Shapes[2]->Colour(), 0x408040u);
    // A file cut short keeps what it applied and reports it.
    std::ofstream((folder / "short.cfg").string(), std::ios::binary) << "[Terrain Colours]\r\n1\r\n2\r\n";
    TProjParms cut;
    cut.Fill(rig.params, rig.view, false);
    EXPECT_FALSE(cut.LoadConfigFile((folder / "short.cfg").string()));
    // Bare numbers are taken in terrain order: 1 for shape 0 and 2 for shape 1. Shape 2 keeps the
    // colour from the fill, 0x030201 * 7 = 0x150E07.
    EXPECT_EQ(cut.Shapes[0]->Colour(), 1u);
    EXPECT_EQ(cut.Shapes[1]->Colour(), 2u);
    EXPECT_EQ(cut.Shapes[2]->Colour(), rig.params.TerrainColours[2]);
}

TEST(ProjParms, VistaSpreadAndLines) {
    DialogRig rig("projparms-vista");
    const TMapHeader result = rig.Exchange([](TProjParms& d) {
        // Spreading must be on before the second swatch is clicked, since that click blends the
        // swatches between the old selection and the new one.
        d.SpreadCheck->click();
        d.VistaShapes[0]->SetColour(0x000000);
        d.VistaShapes[4]->SetColour(0x0000C8);
        d.VistaSwatches[4]->click();  // from Tree1 (selected at the start) to Bare1
        d.SnowLine->setValue(30);     // not above the tree line (40): tree line + 1
        d.TreeLine->setValue(45);     // not below the snow line (41): snow line - 1
    });
    // Four steps lead from 0 at swatch 0 to 0xC8 = 200 at swatch 4, so each adds 50: 0x32, 0x64
    // and 0x96 in the low byte.
    EXPECT_EQ(result.VistaColours[1], 0x000032u);
    EXPECT_EQ(result.VistaColours[2], 0x000064u);
    EXPECT_EQ(result.VistaColours[3], 0x000096u);
    // The second setting meets the corrected snow line of 41 and no longer the map's 80. A tree
    // line of 45 would have fitted before the first change, so the order of the two calls decides
    // the result.
    EXPECT_EQ(result.SnowLine, 41);
    EXPECT_EQ(result.TreeLine, 40);
}

TEST(ProjParms, EnvironmentSwitchesAreWrittenAtOnce) {
    DialogRig rig("projparms-environment");
    rig.view.ShowProgress = true;
    {
        // The dialog is destroyed without a write-back, which is what a cancel amounts to.
        TProjParms dialog;
        dialog.Fill(rig.params, rig.view, false);
        EXPECT_TRUE(dialog.ShowProgress->isChecked());
        dialog.ShowProgress->click();
        dialog.ShowHints->click();
        // Cancelled: the renderer keeps its switch, the settings have the new ones.
    }
    EXPECT_TRUE(rig.view.ShowProgress);
    const TWinRegistry registry(kAnimatorKey);
    // The fallback passed to ReadBool is the opposite of the expected value, so a missing entry
    // would fail the check too.
    EXPECT_FALSE(registry.ReadBool("General", "ShowProgress", true));
    EXPECT_FALSE(registry.ReadBool("General", "ShowHints", true));
    // The fill takes the progress switch from the renderer, where it is still on, and not from the
    // settings, where it is already off. One click therefore turns it off, and the write-back now
    // passes that to the renderer. The hints box starts from the stored off and goes back on.
    rig.Exchange([](TProjParms& d) {
        d.ShowHints->click();
        d.ShowProgress->click();
    });
    EXPECT_FALSE(rig.view.ShowProgress);
    EXPECT_TRUE(registry.ReadBool("General", "ShowHints", false));
}

// The longer side of the grid gets ImageSize pixels and the other side follows in proportion: for
// 3 x 2 the height is 120 * 2 / 3 = 80. ImageSize must be set before the call, and a new image per
// case gives the centre a known starting place. The bitmap keeps one pixel per grid point whatever
// the size shown.
TEST(FlatImage, SetGridSizeKeepsTheCentre) {
    struct Case { QPoint grid; QSize size; };
    const Case cases[] = {{{100, 50}, {120, 60}}, {{50, 100}, {60, 120}}, {{7, 7}, {120, 120}}, {{3, 2}, {120, 80}}};
    for (const Case& c : cases) {
        TFlatImage image;
        image.ImageSize = 120;
        image.setGeometry(10, 20, 200, 100);  // centre (110, 70)
        image.SetGridSize(c.grid);
        EXPECT_EQ(image.size(), c.size);
        // For the 50 x 100 grid the 60 x 120 image goes to x = 10 + 100 - 30 = 80 and y = 20 + 50
        // - 60 = 10, above the old top edge.
        EXPECT_EQ(image.x(), 10 + 200 / 2 - c.size.width() / 2);
        EXPECT_EQ(image.y(), 20 + 100 / 2 - c.size.height() / 2);
        EXPECT_EQ(image.Bitmap.size(), QSize(c.grid.x(), c.grid.y()));
    }
}

// Dragging the horizon bar down grows the sky panel by the distance moved,
// within the ground panel less the offsets.
TEST(SplitBar, DragResizesItsPanelWithinTheLimits) {
    QWidget area;
    area.setFixedSize(100, 200);
    QWidget panel(&area);
    panel.setGeometry(0, 0, 100, 80);
    // The bar is a child of the panel it resizes, and the panel is a child of the area. Declared
    // after its parent, a child on the stack is destroyed first and takes itself off the parent,
    // which would otherwise delete it again.
    TSplitBar bar(&panel);
    bar.SplitOrientation = TSplitOrientation::spVertical;
    bar.Align = TSplitBar::Edge::Bottom;
    bar.MinOffset = 10;
    bar.MaxOffset = 20;
    bar.setGeometry(0, 76, 100, 4);
    area.show();
    struct Case { int moveBy; int height; };
    // The panel starts 80 high, so moves of 30 and -30 give 110 and 50. The large moves meet the
    // limits: the area's 200 less MaxOffset is 180, and MinOffset plus the bar's own 4 is 14.
    const Case cases[] = {{30, 110}, {-30, 50}, {500, 180}, {-500, 14}};
    for (const Case& c : cases) {
        // Both are put back for each case, as the previous drag has changed the panel's height.
        panel.resize(100, 80);
        bar.move(0, 76);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 2));
        EXPECT_TRUE(bar.Dragging());
        QTest::mouseMove(&bar, QPoint(50, 2 + c.moveBy));
        // The release is built by hand at the end position of the drag, with no button left down
        // in its state. sendEvent delivers it before returning, so the bar has stopped dragging
        // and the panel has its final height when they are checked.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 2 + c.moveBy),
                            bar.mapToGlobal(QPointF(50, 2 + c.moveBy)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &release);
        EXPECT_FALSE(bar.Dragging());
        EXPECT_EQ(panel.height(), c.height) << c.moveBy;
    }
}

// The file edits show a file in the program's folder by its name alone, in
// its own case, and give back the whole name; the gradient preview shows
// the three channels from the bottom (t = 0) to the top (t = 1); Help says
// there is none.
TEST(ProjParms, FileEditsGradientPreviewAndHelp) {
    DialogRig rig("projparms-files");
    const std::string inProgram = (std::filesystem::path(ProgramDirectory()) / "Sky Blue.BMP").string();
    const TMapHeader result = rig.Exchange([&](TProjParms& d) {
        rig.ui.AnswerFile(inProgram);
        d.GetSkyFile->click();
        EXPECT_EQ(d.SkyFile->text().toStdString(), "Sky Blue.BMP");
        EXPECT_EQ(d.OverlayFile->text().toStdString(), "/maps/overlay.bmp");
        // Each channel gets a different function, so a mix-up between red, green and blue would
        // show in the picture.
        d.Function[0]->setCurrentIndex(kGradientSin);
        d.Function[1]->setCurrentIndex(kGradientFlat);
        d.Function[2]->setCurrentIndex(kGradientOneMinusCos);
        const QImage picture = d.GradImage->pixmap().toImage();
        const int h = d.GradImage->height();
        // The top row gives t = 1 and row h gives t = 0. Reading row h needs a picture one row
        // taller than the image's height, because rows count from 0.
        for (const int row : {0, h / 3, h}) {
            const double t = static_cast<double>(h - row) / h;
            int expected[3];
            for (int k = 0; k < 3; ++k) {
                const auto c = static_cast<std::size_t>(k);
                // The expected colour repeats the dialog's conversion of its sliders: a position
                // of 0 to 100 becomes 1 to -1, so the map's 10 gives 0.8. An intensity of 40 gives
                // 0.4 and a breadth of 70 gives 3.5. The clamp holds a channel that runs past the
                // ends within 0 to 255.
                expected[k] = std::clamp(GradientChannel(d.Function[c]->currentIndex(), t, 1 - d.Pos[c]->value() * 0.02,
                                                         d.Intensity[c]->value() * 0.01, d.Breadth[c]->value() * 0.05),
                                         0, 255);
            }
            EXPECT_EQ(picture.pixel(5, row), qRgb(expected[0], expected[1], expected[2])) << row;
        }
        d.BitBtn3->click();
        EXPECT_EQ(rig.ui.LastMessage(), kMsgHelpNotInstalled);
    });
    // The header field holds at most 80 characters, so a long program folder cuts the stored name.
    // A shorter name passes through substr whole.
    EXPECT_EQ(result.SkyFile.Text(), inProgram.substr(0, 80));
}

// Odd headers fill without failing: no extent units, a vertical scale of 0,
// camera and target on one spot (the preview stays blank).
TEST(ProjParms, OddHeadersFill) {
    DialogRig rig("projparms-odd");
    // With no extent units and a scale of 0 the height factor has neither a usable divisor nor a
    // value, and equal camera and target leave no direction to look in. The fill, the preview and
    // the write-back must all get through this.
    rig.params.ExtentUnits = 0;
    rig.params.VerticalScale = 0;
    rig.params.Target = rig.params.Camera;
    const TMapHeader result = rig.Exchange([](TProjParms& d) {
        d.PreviewNet->RenderPicture();
        const Image24& picture = d.PreviewNet->Picture();
        const TColor back = picture.Pixel(0, 0);
        // Every seventh pixel both ways is compared with the corner, enough to notice a drawn
        // terrain at little cost. A failed ASSERT leaves just this lambda, so the write-back still
        // runs.
        for (int y = 0; y < picture.Height(); y += 7) {
            for (int x = 0; x < picture.Width(); x += 7) ASSERT_EQ(picture.Pixel(x, y), back);
        }
        d.ViewAlt->setValue(1000);
    });
    // The 1000 set in the dialog comes back as 0, since such a header gives no factor to turn the
    // control's value into a height.
    EXPECT_EQ(result.Camera.Z, 0);
    EXPECT_EQ(result.VerticalScale, 0.02);  // the scale slider's least position
}
