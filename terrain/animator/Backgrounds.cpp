/*
 * Paints the background into the view's image, sky first and ground second, in rectangles worked
 * out from the view's size. The generated form stops as soon as the sky step reports false. The
 * pictured form loads each picture just before warping it and tells the user when one cannot be
 * read.
 */
#include "terrain/animator/Backgrounds.h"

#include <limits>

#include <QImage>
#include <QString>

#include "platform/base/Arith.h"
#include "platform/raster/Canvas.h"
#include "platform/raster/qt/ImageQt.h"
#include "platform/ui/Progress.h"
#include "platform/base/InputFile.h"
#include "platform/ui/UiServices.h"
#include "terrain/animator/MSBitmap.h"

namespace suite {

bool LoadPictureFile(const std::string& fileName, Image24& into) {
    if (fileName.empty()) return false;
    // Read through the one opener (only a regular file, never waiting), the
    // name byte for byte.
    const InputBytes bytes = ReadInputBytes(fileName, std::numeric_limits<int>::max());
    if (!bytes.Ok) return false;
    QImage picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes.Bytes.data()), static_cast<int>(bytes.Bytes.size())) ||
        picture.isNull()) {
        return false;
    }
    into = FromQImage(picture);
    // An empty conversion counts as a failure too, but by now the target has been overwritten; the
    // earlier failures leave it as it was.
    return !into.Empty();
}

GeneratedBackgroundLayout GeneratedLayout(int width, int height) {
    // A height of 301 gives half = 150: sky rows 0 to 150, ground rows 150 to 300. The shared row
    // belongs to the ground, which is painted last.
    const int half = static_cast<int>(Trunc(height * 0.5));
    return {TRect{0, 0, width, half}, TRect{0, half, width, 2 * half}};
}

PicturedBackgroundLayout PicturedLayout(int width, int height, int horizonPos) {
    PicturedBackgroundLayout l;
    // Truncated before doubling, so H2 is even. A height of 360 gives H2 = 400, and a horizon
    // position of 50 then puts the horizon at row 200 and the ground at rows 195 to 400.
    l.H2 = 2 * static_cast<int>(Trunc(height * 0.5555555555555556));
    l.Horizon = static_cast<int>(Trunc(l.H2 * horizonPos * 0.01));
    l.Sky = TRect{0, 0, width, l.Horizon};
    l.Ground = TRect{0, l.Horizon - 5, width, l.H2};
    return l;
}

namespace {

void Captions(Progress* status, const std::string& step) {
    if (!status) return;
    status->SetCaption1("Generating Background");
    status->SetCaption2(step);
}

}  // namespace

bool PaintGeneratedBackground(Image24& view, Progress* status) {
    const GeneratedBackgroundLayout l = GeneratedLayout(view.Width(), view.Height());
    Captions(status, "Creating Sky");
    if (!GenerateSky(view, l.Sky, status)) return false;
    Captions(status, "Creating Ground");
    return GenerateGround(view, l.Ground, status);
}

void PaintPicturedBackground(Image24& view, const PicturedBackground& b, Progress* status) {
    const PicturedBackgroundLayout l = PicturedLayout(view.Width(), view.Height(), b.HorizonPos);
    Captions(status, "Sky Perspective Transform");
    bool ok = false;
    {
        // The inner block frees the sky picture before the ground picture is loaded, so the two
        // are not held in memory together.
        Image24 sky;
        if (LoadPictureFile(b.SkyFile, sky))
            ok = PerspectiveWarp(view, sky, l.Horizon, l.Sky, b.ViewAzimuth, 60.0, true, b.MistLevel, b.MistColour,
                                 status);
        else
            Ui().ShowWarning(kMsgErrorLoadingBmp);
    }
    // Still false when the sky file could not be loaded or when the warp returned false; in both
    // cases the ground is skipped.
    if (!ok) return;
    if (b.WithGround) {
        Captions(status, "Ground Perspective Transform");
        Image24 ground;
        if (LoadPictureFile(b.GroundFile, ground))
            PerspectiveWarp(view, ground, l.H2 + l.Horizon, l.Ground, b.ViewAzimuth, 60.0, false, b.MistLevel,
                            b.MistColour, status);
        else
            Ui().ShowWarning(kMsgErrorReadingTerrain);
    } else {
        Captions(status, "Creating Ground");
        Canvas canvas(view);
        canvas.Brush = {RGB(255, 255, 255), BrushStyle::Solid};
        canvas.FillRect(l.Ground);
    }
}

}  // namespace suite
