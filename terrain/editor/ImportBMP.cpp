// Bitmap import: one point per pixel, the height from the pixel's colour
// read as a 24-bit number in the chosen channel order; white is 0, black the
// maximum height.
#include <optional>

#include "platform/base/Arith.h"
#include "platform/raster/BmpFile.h"
#include "terrain/editor/ImportErrors.h"
#include "terrain/editor/ImportReader.h"
#include "terrain/editor/Importers.h"
#include "terrain/editor/MapCreation.h"

namespace suite {

namespace {

// Pixel is blue, green, red.
std::int64_t ColourNumber(const std::uint8_t* pixel, TChannelOrder order) {
    const std::int64_t r = pixel[2];
    const std::int64_t g = pixel[1];
    const std::int64_t b = pixel[0];
    auto number = [](std::int64_t c1, std::int64_t c2, std::int64_t c3) { return c1 * 65536 + c2 * 256 + c3; };
    switch (order) {
        case TChannelOrder::RGB: return number(r, g, b);
        case TChannelOrder::RBG: return number(r, b, g);
        case TChannelOrder::GBR: return number(g, b, r);
        case TChannelOrder::GRB: return number(g, r, b);
        case TChannelOrder::BRG: return number(b, r, g);
        case TChannelOrder::BGR: return number(b, g, r);
        case TChannelOrder::None: break;
    }
    return 0;
}

}  // namespace

void TImporters::ImportBMP(const std::string& fileName) {
    TBMPImportOptions options;
    BgrImage picture;
    {
        const TBusyScope busy(host_);
        const std::string text = ReadImportFile(fileName);
        const std::vector<std::uint8_t> file(text.begin(), text.end());
        // The map is sized from the header: a picture larger than a map may
        // be is refused before a pixel is decoded (a few compressed bytes
        // can claim millions of them).
        const std::optional<BmpPictureSize> size = ReadBmpPictureSize(file);
        if (!size) throw EInvalidGraphic(kMsgInvalidBitmap);
        CheckCreateMapNotTooLarge(size->width, size->height);
        if (!host_.DecodeBitmap(file, picture)) throw EInvalidGraphic(kMsgInvalidBitmap);
    }
    if (!host_.RunBMPImportDialog(options)) return;
    const int width = picture.width;
    const int height = picture.height;
    CreateMap(1, width, height, options.GridSpacing);
    const TBusyScope busy(host_);
    const std::int64_t maximum = options.MaxHeight;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::int64_t v = ColourNumber(picture.Pixel(x, y), options.Order);
            const std::int64_t z = maximum - Round(static_cast<double>(maximum) * static_cast<double>(v) / 16777215.0);
            TNetPoint* point = net_.GetPoint(static_cast<std::int32_t>(std::int64_t{y} * width + x + 1));
            if (point != nullptr) point->Z = Saturate<std::int16_t>(z);
        }
    }
}

}  // namespace suite
