/*
 * Decodes strip-based TIFF images through libtiff into palette indexes, greys or B,G,R rows.
 * ReadHeader opens the library handle on this decoder, reduces the tags to a pixel depth, a
 * palette and a row direction, and keeps the handle for decoding. BeginDecode needs that handle;
 * it sizes the row buffers and opens one more handle for each further plane. DecodeRows then pulls
 * rows in file order through ReadFileRow, which converts each in place. EndDecode closes the
 * handles, so another decode has to start from ReadHeader.
 */
#include "shellext/imaging/TiffDecoder.h"

#include <algorithm>
#include <utility>

#include "shellext/imaging/PixelHelpers.h"

namespace suite {

namespace {
bool IsFaxCoding(int compression) {
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}
}  // namespace

// The handles carry a pointer to this decoder as their client data, so they are closed while the
// decoder still exists.
TiffDecoder::~TiffDecoder() { EndDecode(); }

bool TiffDecoder::ReadHeader() {
    tif_ = OpenTiffOnStream(this, "", "rb");
    if (!tif_) return SetStatus(kStatusNotThisFormat);
    TIFF* tif = tif_.get();
    if (TIFFIsTiled(tif)) return SetStatus(kStatusNotThisFormat);
    std::uint32_t width = 0, height = 0;
    std::uint16_t compression = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression))
        return SetStatus(kStatusNotThisFormat);
    // Sizes are checked at full width before they are kept.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return SetStatus(kStatusNotThisFormat);
    compression_ = compression;
    std::uint16_t value = 0;
    // These defaults stand for fax-coded files, which have one sample of one bit; for other
    // codings the tags replace them where present.
    bitsPerSample_ = 1;
    samplesPerPixel_ = 1;
    photometric_ = PHOTOMETRIC_MINISWHITE;
    if (!IsFaxCoding(compression_)) {
        if (TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &value)) bitsPerSample_ = value;
        if (TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &value)) samplesPerPixel_ = value;
    }
    // Fax files follow the photometric tag when the file has one, and show
    // white as zero when it has none.
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &value)) {
        // A fax image has only two colours, so any photometric value other than the two bilevel
        // ones is ignored and white stays zero.
        if (!IsFaxCoding(compression_) || value == PHOTOMETRIC_MINISBLACK || value == PHOTOMETRIC_MINISWHITE)
            photometric_ = value;
    }
    if (IsFaxCoding(compression_) && TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &value) && value != 1)
        return SetStatus(kStatusNotThisFormat);
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // Separate planes are interleaved here, for 8-bit samples.
    separatePlanes_ = planar == PLANARCONFIG_SEPARATE && samplesPerPixel_ > 1;
    if (separatePlanes_ && bitsPerSample_ != 8) return SetStatus(kStatusNotThisFormat);
    // After this switch the library delivers RGB scanlines, so photometric_ must change too, or
    // ReadFileRow would not swap red and blue. YCbCr under any other compression is refused.
    if (compression_ == COMPRESSION_JPEG && photometric_ == PHOTOMETRIC_YCBCR) {
        // The JPEG codec converts YCbCr to RGB itself.
        if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return SetStatus(kStatusNotThisFormat);
        photometric_ = PHOTOMETRIC_RGB;
    } else if (photometric_ == PHOTOMETRIC_YCBCR) {
        return SetStatus(kStatusNotThisFormat);
    }
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    // Only the vertical direction is taken from the tag; the two bottom orientations make the
    // first file row the lowest of the picture.
    topDown_ = !(orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT);

    // Samples over 8 bits are refused before the bits of a pixel are counted,
    // so the product stays small.
    if (bitsPerSample_ > 8) return SetStatus(kStatusNotThisFormat);
    // Three samples of 8 bits give 24 and four give 32. A product outside the accepted list, such
    // as 16 for grey with alpha, is refused.
    bits_ = bitsPerSample_ * samplesPerPixel_;
    if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 24 && bits_ != 32) return SetStatus(kStatusNotThisFormat);
    grey_ = false;
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (bits_ <= 8 && photometric_ == PHOTOMETRIC_PALETTE && TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        colourCount_ = 1 << bits_;
        // Colour map entries have 16 bits and the palette keeps the high byte: 0xFFFF becomes 255,
        // 0x8000 becomes 128.
        for (int i = 0; i < colourCount_; ++i) {
            filePalette_[static_cast<std::size_t>(i) * 3] = static_cast<std::uint8_t>(red[i] >> 8);
            filePalette_[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>(green[i] >> 8);
            filePalette_[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint8_t>(blue[i] >> 8);
        }
    } else {
        colourCount_ = 0;
        if (bits_ == 1) {
            // Bilevel polarity is settled in the palette, so the row bits are never inverted: with
            // black as zero entry 0 is 0,0,0 and entry 1 is 255,255,255, otherwise the reverse.
            const std::uint8_t first = photometric_ == PHOTOMETRIC_MINISBLACK ? 0 : 255;
            filePalette_.fill(0);
            for (int c = 0; c < 3; ++c) {
                filePalette_[static_cast<std::size_t>(c)] = first;
                filePalette_[static_cast<std::size_t>(3 + c)] = static_cast<std::uint8_t>(255 - first);
            }
            colourCount_ = 2;
        } else if (bits_ <= 8) {
            grey_ = true;
        }
    }
    type_ = kImageTiff;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // This must match what ReadFileRow leaves in row_: 4-bit samples are spread to one byte each,
    // and 32-bit pixels shrink to three bytes.
    rowDepth_ = bits_ == 1 ? 1 : bits_ <= 8 ? 8 : 24;
    rowWidth_ = width_;
    rowCount_ = height_;
    return SetStatus(kStatusOk);
}

bool TiffDecoder::BeginDecode() {
    if (!tif_) return SetStatus(kStatusSetupFailed);
    // The library's scanline must fit the row buffer.
    const tmsize_t scanline = TIFFScanlineSize(tif_.get());
    const int bitsPerPlanePixel = separatePlanes_ ? bitsPerSample_ : bits_;
    // Rounded up to whole bytes: 101 pixels of 1 bit need 13. With separate planes the scanline
    // covers one plane, so only that plane's bits are counted.
    const std::size_t needed = (static_cast<std::size_t>(width_) * static_cast<std::size_t>(bitsPerPlanePixel) + 7) / 8;
    if (scanline <= 0 || static_cast<std::size_t>(scanline) > needed) return SetStatus(kStatusSetupFailed);
    // Four bytes a pixel is enough for the widest accepted scanline, 32 bits, and for 4-bit
    // samples once they are unpacked.
    row_.assign(static_cast<std::size_t>(width_) * 4, 0);
    plane_.assign(separatePlanes_ ? static_cast<std::size_t>(width_) : 0, 0);
    // Each further plane is read through a handle of its own, so that every
    // handle decodes its strips in order (a coded strip cannot be entered in
    // the middle). The library seeks before each read, so the handles share
    // the input.
    planeHandles_.clear();
    for (int sample = 1; separatePlanes_ && sample < samplesPerPixel_; ++sample) {
        // The source is shared and stands wherever the last read left it, so it is rewound for the
        // new handle to find the file header.
        if (!Seek(0, 0)) return SetStatus(kStatusSetupFailed);
        TiffHandle plane = OpenTiffOnStream(this, "", "rb");
        if (!plane) return SetStatus(kStatusSetupFailed);
        planeHandles_.push_back(std::move(plane));
    }
    rowWidth_ = width_;
    rowCount_ = height_;
    rowsRead_ = 0;
    StartRowPicking();
    return SetStatus(kStatusOk);
}

// Reads the next row and returns it in output layout, or null after the last row or on a failed
// read. rowsRead_ advances only once every plane has been read, so it always names the row due
// next.
const std::uint8_t* TiffDecoder::ReadFileRow() {
    if (rowsRead_ >= height_) return nullptr;
    if (separatePlanes_) {
        for (int sample = 0; sample < samplesPerPixel_; ++sample) {
            TIFF* tif = sample == 0 ? tif_.get() : planeHandles_[static_cast<std::size_t>(sample - 1)].get();
            if (TIFFReadScanline(tif, plane_.data(), static_cast<std::uint32_t>(rowsRead_), static_cast<std::uint16_t>(sample)) < 0)
                return nullptr;
            // Sample s of pixel x goes to x * samplesPerPixel_ + s: with three samples, sample 2
            // of pixel 10 lands at byte 32.
            for (int x = 0; x < width_; ++x)
                row_[static_cast<std::size_t>(x * samplesPerPixel_ + sample)] = plane_[static_cast<std::size_t>(x)];
        }
    } else if (TIFFReadScanline(tif_.get(), row_.data(), static_cast<std::uint32_t>(rowsRead_), 0) < 0) {
        return nullptr;
    }
    ++rowsRead_;
    std::uint8_t* p = row_.data();
    const int w = width_;
    if (bits_ == 4) {
        // Unpacking comes before the inversion, which works on one sample per byte: 0 becomes 15.
        UnpackBits4(p, p, w);
        if (photometric_ == PHOTOMETRIC_MINISWHITE)
            for (int i = 0; i < w; ++i) p[i] = static_cast<std::uint8_t>(15 - p[i]);
    } else if (bits_ == 8 && photometric_ == PHOTOMETRIC_MINISWHITE) {
        for (int i = 0; i < w; ++i) p[i] = static_cast<std::uint8_t>(255 - p[i]);
    } else if (bits_ == 24) {
        if (photometric_ == PHOTOMETRIC_RGB)
            for (int i = 0; i < w; ++i) std::swap(p[i * 3], p[i * 3 + 2]);
    } else if (bits_ == 32) {
        // Packs four bytes into three within the same buffer. Going left to right is required:
        // pixel 1 is read from bytes 4 to 7 and written to 3 to 5, so no unread pixel is
        // overwritten. The locals are needed because pixel 0 overlaps its own source.
        for (int i = 0; i < w; ++i) {
            const std::uint8_t* s = p + i * 4;
            std::uint8_t b, g, r;
            if (photometric_ == PHOTOMETRIC_SEPARATED) {
                // Ink to light, black ink included.
                const int k = 255 - s[3];
                b = static_cast<std::uint8_t>(k * (255 - s[2]) / 255);
                g = static_cast<std::uint8_t>(k * (255 - s[1]) / 255);
                r = static_cast<std::uint8_t>(k * (255 - s[0]) / 255);
            } else {
                // The fourth sample is dropped, not blended.
                b = s[2];
                g = s[1];
                r = s[0];
            }
            p[i * 3] = b;
            p[i * 3 + 1] = g;
            p[i * 3 + 2] = r;
        }
    }
    return p;
}

bool TiffDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    // row_ is filled only by BeginDecode, so an empty one means that decoding has not been set up.
    if (!tif_ || row_.empty()) return SetStatus(kStatusBadCall);
    // Scanlines are read in order, so a row passed over is still read.
    return DeliverPickedRows(n, rectCount, rects, topDown_, [this](bool) { return ReadFileRow(); });
}

bool TiffDecoder::EndDecode() {
    planeHandles_.clear();
    tif_.reset();
    row_.clear();
    row_.shrink_to_fit();
    plane_.clear();
    rowsRead_ = 0;
    StartRowPicking();
    return SetStatus(kStatusOk);
}

}  // namespace suite
