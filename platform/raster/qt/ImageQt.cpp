/*
 * Lets Qt and Image24 share or exchange pixels, with Format_BGR888 as the common layout, so no
 * channel swapping is needed here.
 */
#include "platform/raster/qt/ImageQt.h"

#include <cstring>

namespace suite {

QImage QImageView(const Image24& image) {
    if (image.Empty()) return QImage();
    return QImage(image.Data(), image.Width(), image.Height(), image.Stride(), QImage::Format_BGR888);
}

QImage QImageView(Image24& image) {
    if (image.Empty()) return QImage();
    return QImage(image.Data(), image.Width(), image.Height(), image.Stride(), QImage::Format_BGR888);
}

Image24 FromQImage(const QImage& image) {
    Image24 result(image.width(), image.height());
    if (result.Empty()) return result;
    const QImage converted = image.convertToFormat(QImage::Format_BGR888);
    const std::size_t rowBytes = static_cast<std::size_t>(result.Width()) * 3;
    // Copied row by row because the strides may differ: Qt pads scan lines to 4 bytes, so a width
    // of 5 fills 15 of 16.
    for (int y = 0; y < result.Height(); ++y) std::memcpy(result.Row(y), converted.constScanLine(y), rowBytes);
    return result;
}

}  // namespace suite
