#pragma once
// Showing a 24-bit image through Qt: a QImage over the image's own pixel
// buffer (no copy), valid while the image keeps its size.
#include <QImage>

#include "platform/raster/Image24.h"

namespace suite {

// Read-only view: Qt copies the pixels before any change to the QImage.
QImage QImageView(const Image24& image);
// Writable view: painting on the QImage paints on the image.
QImage QImageView(Image24& image);
// A deep copy of a QImage in any format into a 24-bit image.
Image24 FromQImage(const QImage& image);

}  // namespace suite
