#include "shellext/imaging/PngDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "shellext/imaging/PngWrapper.h"

namespace suite {

namespace {
constexpr int kFirstRow[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr int kColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kPngColourPalette = 3;
constexpr int kPngColourGrey = 0;
constexpr int kPngColourGreyAlpha = 4;
constexpr int kPngColourRgb = 2;
constexpr int kPngColourRgbAlpha = 6;
}  // namespace

PngDecoder::~PngDecoder() { EndDecode(); }

void PngDecoder::ReleaseSession() {
    PngDestroy(session_);
    session_ = nullptr;
}

bool PngDecoder::ReadHeader() {
    ReleaseSession();
    session_ = PngCreate(this);
    if (session_ == nullptr) return SetStatus(kStatusNotThisFormat);
    PngHeaderFacts header;
    if (!PngReadHeader(session_, &header)) return SetStatus(kStatusNotThisFormat);
    // Sizes are checked at full width before they are kept.
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide)
        return SetStatus(kStatusNotThisFormat);
    // The transformations are fixed here, so that the palette taken is the
    // one composed onto the background.
    PngOutputFacts output;
    if (!PngSetTransforms(session_, &output)) return SetStatus(kStatusNotThisFormat);
    const int colourType = header.colourType;
    channels_ = (colourType == kPngColourRgb || colourType == kPngColourRgbAlpha) ? 3 : 1;
    if (output.channels != channels_ || output.rowBytes != header.width * static_cast<std::uint32_t>(channels_))
        return SetStatus(kStatusNotThisFormat);
    type_ = kImagePng;
    width_ = static_cast<int>(header.width);
    height_ = static_cast<int>(header.height);
    interlaced_ = header.interlaced;
    // Grey with alpha is grey once composed onto the background.
    grey_ = colourType == kPngColourGrey || colourType == kPngColourGreyAlpha;
    const int depth = std::min(header.bitDepth, 8);
    if (channels_ == 3) {
        bits_ = 3 * depth;
        colourCount_ = 0;
    } else {
        // Composed grey with alpha and 16-bit grey come out as 8-bit samples.
        bits_ = colourType == kPngColourGreyAlpha ? 8 : depth;
        colourCount_ = colourType == kPngColourPalette ? output.paletteCount : 0;
    }
    if (output.paletteCount > 0) std::memcpy(filePalette_.data(), output.palette, static_cast<std::size_t>(output.paletteCount) * 3);
    rowDepth_ = bits_ > 8 ? 24 : 8;
    rowWidth_ = width_;
    rowCount_ = height_;
    return SetStatus(kStatusOk);
}

bool PngDecoder::BeginDecode() {
    if (session_ == nullptr) return SetStatus(kStatusSetupFailed);
    const std::size_t rowBytes = RowBytes();
    if (interlaced_) {
        // Black to start with: fresh bitmaps already are (zero pages, left
        // untouched); recycled memory is cleared.
        ClearBitmaps();
        updateRect_ = ImageRect{0, 0, outputWidth_, outputHeight_};
        // Only the rows the output shows are assembled: one per output row.
        // They share the picture's memory budget with the bitmaps, and each
        // is cleared when its first pass arrives, so a file that ends early
        // costs little.
        std::size_t budget = DibSection::kMaxBytes;
        for (const DibSection* dib : {DisplayBitmap(), SourceDib()})
            budget -= dib != nullptr ? std::min(budget, dib->SizeBytes()) : 0;
        const std::size_t keptRows = static_cast<std::size_t>(outputHeight_);
        if (rowBytes > budget / keptRows) return SetStatus(kStatusSetupFailed);
        kept_.reset(new (std::nothrow) std::uint8_t[rowBytes * keptRows]);
        if (!kept_) return SetStatus(kStatusSetupFailed);
        keptStarted_.assign(keptRows, 0);
    }
    row_.assign(rowBytes, 0);
    rowWidth_ = width_;
    rowCount_ = height_;
    pass_ = 0;
    imageRow_ = 0;
    rowsRead_ = 0;
    delivered_ = 0;
    if (interlaced_) EnterPass();
    return SetStatus(kStatusOk);
}

std::size_t PngDecoder::RowBytes() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(channels_);
}

bool PngDecoder::RowsLeft() const { return interlaced_ ? pass_ < 7 : imageRow_ < height_; }

bool PngDecoder::IsShown(int g) const {
    // The last image row that maps to its output row is the one shown there.
    const std::int64_t scaled = static_cast<std::int64_t>(g) * outputHeight_;
    return scaled % height_ + outputHeight_ >= height_;
}

int PngDecoder::OutputRowOf(int g) const {
    return static_cast<int>(static_cast<std::int64_t>(g) * outputHeight_ / height_);
}

void PngDecoder::AdvanceImageRow() {
    if (!interlaced_) {
        ++imageRow_;
        return;
    }
    imageRow_ += kRowStep[pass_];
    if (imageRow_ < height_) return;
    ++pass_;
    EnterPass();
}

// Passes over the passes whose first row or column lies outside the image.
void PngDecoder::EnterPass() {
    while (pass_ < 7 && (kFirstRow[pass_] >= height_ || kFirstColumn[pass_] >= width_)) ++pass_;
    imageRow_ = pass_ < 7 ? kFirstRow[pass_] : 0;
}

// Reads library rows until one is shown in the output; its image row goes to
// *g. Null when the rows ran out first (*failed: the library failed).
const std::uint8_t* PngDecoder::ReadShownRow(int* g, bool* failed) {
    *failed = false;
    while (RowsLeft()) {
        const int row = imageRow_;
        const int pass = pass_;
        if (!PngReadRow(session_, row_.data())) {
            *failed = true;
            return nullptr;
        }
        ++rowsRead_;
        AdvanceImageRow();
        if (!IsShown(row)) continue;
        *g = row;
        if (!interlaced_) return row_.data();
        // The pass's pixels go into the assembled row at their columns.
        const std::size_t rowBytes = RowBytes();
        const std::size_t slot = static_cast<std::size_t>(OutputRowOf(row));
        std::uint8_t* target = kept_.get() + slot * rowBytes;
        if (!keptStarted_[slot]) {
            std::memset(target, 0, rowBytes);
            keptStarted_[slot] = 1;
        }
        const std::uint8_t* src = row_.data();
        for (int x = kFirstColumn[pass]; x < width_; x += kColumnStep[pass]) {
            std::memcpy(target + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels_), src,
                        static_cast<std::size_t>(channels_));
            src += channels_;
        }
        return target;
    }
    return nullptr;
}

bool PngDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    if (session_ == nullptr || row_.empty() || progress_ >= 10000) return SetStatus(kStatusBadCall);
    const bool wantRects = rectCount != nullptr && rects != nullptr;
    if (wantRects) {
        *rectCount = 0;
        if (!interlaced_) {
            const int last = std::min(outputHeight_, delivered_ + n);
            rects[0] = ImageRect{0, delivered_, outputWidth_, last};
            *rectCount = 1;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (!interlaced_ && delivered_ >= outputHeight_) break;
        int g = 0;
        bool failed = false;
        const std::uint8_t* row = ReadShownRow(&g, &failed);
        if (failed) return SetStatus(kStatusDataEnded);
        // The last passes may hold no row the output shows.
        if (row == nullptr) break;
        const int y = OutputRowOf(g);
        if (!PutRow(row, y)) return false;
        ++delivered_;
        if (interlaced_ && wantRects && *rectCount < kMaxUpdateRects) rects[(*rectCount)++] = ImageRect{0, y, outputWidth_, y + 1};
    }
    if (interlaced_) {
        if (pass_ >= 7) {
            progress_ = 10000;
            EndOfImage();
        } else {
            const std::int64_t expected = static_cast<std::int64_t>(height_) * 15 / 8;
            progress_ = static_cast<int>(std::min<std::int64_t>(9999, rowsRead_ * std::int64_t{10000} / std::max<std::int64_t>(expected, 1)));
        }
    } else {
        progress_ = static_cast<int>(static_cast<std::int64_t>(delivered_) * 10000 / outputHeight_);
        updateRect_ = ImageRect{0, 0, outputWidth_, delivered_};
        if (delivered_ >= outputHeight_) EndOfImage();
    }
    return SetStatus(kStatusOk);
}

bool PngDecoder::EndDecode() {
    ReleaseSession();
    kept_.reset();
    keptStarted_.clear();
    keptStarted_.shrink_to_fit();
    row_.clear();
    row_.shrink_to_fit();
    pass_ = imageRow_ = rowsRead_ = delivered_ = 0;
    return SetStatus(kStatusOk);
}

}  // namespace suite
