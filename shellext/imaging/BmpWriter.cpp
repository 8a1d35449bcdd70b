/*
 * Gathers the headers and colour table in a memory stream and sends them out as one block; the
 * rows then follow one by one, counted by rowsWritten_, so WriteHeader has to run before
 * WriteRows.
 */
#include "shellext/imaging/BmpWriter.h"

#include "platform/base/Stream.h"
#include "platform/raster/DibTypes.h"

namespace suite {

bool BmpWriter::WriteHeader() {
    const std::uint32_t stride = Stride();
    // The offset counts colourCount_ entries of four bytes, 1024 for 256 colours, while the loop
    // below writes the whole of colourTable_. The two must agree, or readers look for the pixels
    // in the wrong place.
    const std::uint32_t offset =
        BitmapFileHeader::kSize + BitmapInfoHeader::kSize + (bitsPerPixel_ <= 8 ? 4u * static_cast<std::uint32_t>(colourCount_) : 0u);
    BitmapFileHeader file;
    file.bfSize = offset + static_cast<std::uint32_t>(height_) * stride;
    file.bfOffBits = offset;
    BitmapInfoHeader info;
    info.biWidth = width_;
    info.biHeight = height_;
    info.biBitCount = static_cast<std::uint16_t>(bitsPerPixel_);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<std::uint32_t>(height_) * stride;
    info.biClrUsed = bitsPerPixel_ <= 8 ? static_cast<std::uint32_t>(colourCount_) : 0u;
    TMemoryStream header;
    file.Write(header);
    info.Write(header);
    if (bitsPerPixel_ <= 8) {
        for (const RgbQuad& q : colourTable_) {
            header.WriteU8(q.rgbBlue);
            header.WriteU8(q.rgbGreen);
            header.WriteU8(q.rgbRed);
            header.WriteU8(q.rgbReserved);
        }
    }
    return Write(header.Memory(), header.Bytes().size());
}

bool BmpWriter::WriteRows(int n) {
    for (int i = 0; i < n && RowsLeft() > 0; ++i) {
        if (!Write(Line(height_ - 1 - rowsWritten_), Stride())) return false;
        ++rowsWritten_;
    }
    // Ten-thousandths, rounded to nearest: 1 row of 3 gives (10000 + 1) / 3 = 3333.
    progress_ = static_cast<int>((static_cast<std::int64_t>(rowsWritten_) * 10000 + height_ / 2) / height_);
    return SetStatus(kStatusOk);
}

bool BmpWriter::WriteTrailer() { return SetStatus(kStatusOk); }

}  // namespace suite
