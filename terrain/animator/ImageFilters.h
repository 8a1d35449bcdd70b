#pragma once
// Free image routines shared by the renderer and the parameters dialog: the
// gradient channel behind the "Gradients" scheme and its preview, the
// contrast curve of the shading transform and the 3 x 3 anti-aliasing of the
// finished view.
//
// The filters work on any picture through PixelBuffer, so the view image and
// the memory bitmap both pass through the same code.
#include <cstdint>

namespace suite {

class Progress;
class TMSBitmap;
class Image24;

// A picture seen one pixel at a time; colours are 0x00BBGGRR. Callers keep
// coordinates inside 0..Width-1, 0..Height-1.
class PixelBuffer {
public:
    virtual ~PixelBuffer() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual std::uint32_t GetPixel(int x, int y) const = 0;
    virtual void SetPixel(int x, int y, std::uint32_t colour) = 0;
};

// Gradient function kinds, in the order of the parameters dialog's lists.
constexpr int kGradientFlat = 0;
constexpr int kGradientSin = 1;
constexpr int kGradientCos = 2;
constexpr int kGradientOneMinusSin = 3;
constexpr int kGradientOneMinusCos = 4;

// One colour channel of a gradient at relative height P.
int GradientChannel(int kind, double p, double offset, double intensity, double breadth);

// One channel through the contrast curve around 127, limited to 0..255.
int ContrastValue(int v, double factor);

// The contrast curve on every pixel; the factor is limited to 0..2.
void ApplyContrast(PixelBuffer& bitmap, double factor);
void ApplyContrast(TMSBitmap& bitmap, double factor);

// Replaces every pixel by the mean of its 3 x 3 neighbourhood (the pixels of
// it that lie in the picture). `status` may be null; it shows the percentage
// and is never asked to cancel.
void AntiAlias(PixelBuffer& bitmap, Progress* status);
void AntiAlias(Image24& bitmap, Progress* status);

// The memory bitmap and the 24-bit image as pixel buffers.
class MSBitmapPixels : public PixelBuffer {
public:
    explicit MSBitmapPixels(TMSBitmap& bitmap) : bitmap_(bitmap) {}
    int Width() const override;
    int Height() const override;
    std::uint32_t GetPixel(int x, int y) const override;
    void SetPixel(int x, int y, std::uint32_t colour) override;

private:
    TMSBitmap& bitmap_;
};

class ImagePixels : public PixelBuffer {
public:
    explicit ImagePixels(Image24& image) : image_(image) {}
    int Width() const override;
    int Height() const override;
    std::uint32_t GetPixel(int x, int y) const override;
    void SetPixel(int x, int y, std::uint32_t colour) override;

private:
    Image24& image_;
};

}  // namespace suite
