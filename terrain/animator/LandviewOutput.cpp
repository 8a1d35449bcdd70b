// The renderer's pictures out: a metafile of the view, a picture of any size
// straight to a file, the clipboard; and the test colouring by cell index.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/raster/WmfCanvas.h"
#include "terrain/animator/Landview.h"
#include "terrain/core/Camera.h"

namespace suite {

namespace {

// Puts the drawing canvas back to the view image's when a render ends,
// however it ends.
class CanvasSwap {
public:
    // The replacement is borrowed, not owned, so it has to outlive this object. The old pointer is
    // saved before the slot is overwritten.
    CanvasSwap(Canvas*& slot, Canvas& replacement) : slot_(slot), saved_(slot) { slot_ = &replacement; }
    ~CanvasSwap() { slot_ = saved_; }
    CanvasSwap(const CanvasSwap&) = delete;
    CanvasSwap& operator=(const CanvasSwap&) = delete;

private:
    Canvas*& slot_;
    Canvas* saved_;
};

// Puts the view image back (size and picture) when a render ends.
class ImageBackup {
public:
    // Copies the whole picture, so the render may resize or overwrite the image freely.
    explicit ImageBackup(Image24& image) : image_(image), saved_(image) {}
    ~ImageBackup() { image_ = std::move(saved_); }
    ImageBackup(const ImageBackup&) = delete;
    ImageBackup& operator=(const ImageBackup&) = delete;

private:
    Image24& image_;
    Image24 saved_;
};

}  // namespace

bool TViewNet::SaveAsMetafile(const std::string& fileName) {
    WmfCanvas metafile(Image.Width(), Image.Height());
    double azimuth = 0, elevation = 0, distance = 0;
    CameraAngles(Header.Camera, Header.Target, azimuth, elevation, distance);
    bool done;
    {
        // This block ends before Invalidate, so the view's own picture and canvas are back by
        // then.
        const ImageBackup backup(Image);
        // With ImageCanvas no longer the view's own canvas, DrawSurface keeps to one thread and
        // draws straight onto the metafile.
        const CanvasSwap swap(ImageCanvas, metafile);
        done = RenderView(0, 0, true, kModeSingle, azimuth, elevation, distance);
    }
    Invalidate();
    if (done) metafile.Save(fileName);
    return done;
}

bool TViewNet::RenderToFile(int width, int height, const std::string& fileName) {
    // Taken before the resize, so each return restores the old size and picture, and only after
    // SaveAsBitmap has written the new one.
    const ImageBackup backup(Image);
    if (!SetImageSize(TPoint{width, height})) return false;
    double azimuth = 0, elevation = 0, distance = 0;
    CameraAngles(Header.Camera, Header.Target, azimuth, elevation, distance);
    const bool done = RenderView(0, 0, true, kModeSingle, azimuth, elevation, distance);
    if (done) SaveAsBitmap(fileName);
    return done;
}

void TViewNet::CopyToClipboard() {
    EnsureFontSystem();
    // This QImage only borrows the pixels of Image; copy() gives the clipboard its own, unaffected
    // by later renders.
    const QImage view(Image.Data(), Image.Width(), Image.Height(), Image.Stride(), QImage::Format_BGR888);
    QGuiApplication::clipboard()->setImage(view.copy());
}

// Writes the index in base 64, red lowest, in steps of 4: 5000 gives digits 8, 14, 1 and so RGB
// 34, 58, 134. Blue stops at 254, so colours are distinct up to index 131071.
TColor CellIndexColour(std::int32_t index) {
    const int r = (index % 64) * 4 + 2;
    const int g = ((index / 64) % 64) * 4 + 2;
    const int b = std::min(index / 4096, 31) * 4 + 130;
    return RGB(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}

// Inverse of CellIndexColour: 34, 58, 134 gives 8 + 64 * 14 + 4096 = 5000. A channel may be off by
// -2 to +1 and still decode.
std::int32_t CellIndexOfColour(TColor colour) {
    const int b = static_cast<int>(GetBValue(colour));
    // Encoded blue is at least 130, so a darker one is no cell; indices start at 1, leaving 0 free
    // to say so.
    if (b < 100) return 0;
    auto level = [](int v, int base) { return (v - base + 2) / 4; };
    return level(static_cast<int>(GetRValue(colour)), 2) + 64 * level(static_cast<int>(GetGValue(colour)), 2) +
           4096 * level(b, 130);
}

void TCellIndexViewNet::DrawCell(Canvas& target, std::int32_t index, const TCellPolygon& polygon, const TPoint& pos,
                                 int mode, double distance) {
    // An outline in the pen's colour would leave pixels that decode to a wrong index.
    target.Pen.Style = PenStyle::Clear;
    TViewNet::DrawCell(target, index, polygon, pos, mode, distance);
}

TColor TCellIndexViewNet::CellFillColour(const TNetCell&, std::int32_t index, double) {
    return CellIndexColour(index);
}

}  // namespace suite
