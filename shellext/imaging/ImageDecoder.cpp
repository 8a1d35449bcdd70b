/*
 * Carries a picture from its source to the output bitmaps; the formats derive from it and supply
 * ReadHeader, BeginDecode, DecodeRows and EndDecode. OpenAndReadHeader comes first, then the
 * output choices, then SetupOutput, then DecodeStep until progress_ reaches 10000, and Finish at
 * the end. The format code reads through Read and Seek and hands pixels back through PutRow or
 * PutColumn, which shrink them, keep them in the source bitmap and reduce them for the display
 * bitmap. In the median-cut modes a second pass maps the source bitmap again with a palette built
 * from the picture's own colours.
 */
#include "shellext/imaging/ImageDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ColorCubeQuantizer.h"
#include "shellext/imaging/MedianCutQuantizer.h"
#include "shellext/imaging/PixelHelpers.h"

namespace suite {

namespace {

// a * b / c rounded to the nearest integer.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product is taken in 64 bits so that it cannot overflow. Half the divisor is added before
    // dividing: 1 * 5000 / 3 becomes 5001 / 3 = 1667.
    std::int64_t p = static_cast<std::int64_t>(a) * b;
    std::int64_t half = (c < 0 ? -c : c) / 2;
    std::int64_t q = (p >= 0) == (c > 0) ? (p + (p >= 0 ? half : -half)) / c : (p - (p >= 0 ? half : -half)) / c;
    return static_cast<int>(q);
}

// Part bytes count as whole ones: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
std::size_t PixelBytes(int pixels, int depth) {
    return (static_cast<std::size_t>(pixels) * static_cast<std::size_t>(depth) + 7) / 8;
}

}  // namespace

ImageDecoder::ImageDecoder(const std::string& path) : sourceKind_(SourceKind::Path), path_(path) { ResetFields(); }

// The window is a part of a file the caller has open; CloseSource leaves that handle open.
ImageDecoder::ImageDecoder(HFILE file, std::int32_t offset, std::int32_t length)
    : sourceKind_(SourceKind::FileWindow), file_(file) {
    ResetFields();
    windowOffset_ = offset;
    windowLength_ = length;
}

ImageDecoder::ImageDecoder(const ResourceModule* module, ResourceName name)
    : sourceKind_(SourceKind::Resource), resourceModule_(module), resourceName_(std::move(name)) {
    ResetFields();
}

// EndDecode is not called from here, since a virtual call in this destructor no longer reaches the
// derived class. A derived decoder ends its own decoding in its destructor, as GifDecoder does.
ImageDecoder::~ImageDecoder() { CloseSource(); }

void ImageDecoder::ResetFields() {
    // The unknown type makes SetOutputSize and SetupOutput refuse to work until a header has been
    // accepted.
    type_ = kImageUnknown;
    width_ = height_ = bits_ = 0;
    grey_ = false;
    colourCount_ = 0;
    filePalette_.fill(0);
    rowDepth_ = 8;
    rowWidth_ = rowCount_ = 0;
    columnMode_ = false;
    outputWidth_ = outputHeight_ = 0;
    progress_ = 0;
    updateRect_ = ImageRect{};
    status_ = kStatusOk;
    pass_ = 1;
    secondPassRow_ = 0;
    position_ = 0;
}

// ---------------------------------------------------------------- source

bool ImageDecoder::OpenSource() {
    switch (sourceKind_) {
    case SourceKind::Path:
        // Opening again first ends the decoding under way and closes the old handle, which would
        // otherwise be lost.
        if (file_ != HFILE_ERROR) Finish();
        if (path_.empty()) return SetStatus(kStatusCannotOpen);
        file_ = LOpen(path_.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        if (file_ == HFILE_ERROR) return SetStatus(kStatusCannotOpen);
        position_ = 0;
        return SetStatus(kStatusOk);
    case SourceKind::FileWindow:
        // The seek both checks the handle and places it at the start of the window, which is
        // position 0 for Read and Seek.
        if (file_ < 0 || windowOffset_ < 0 || windowLength_ < 0 || LSeek(file_, windowOffset_, FILE_BEGIN) != windowOffset_)
            return SetStatus(kStatusSeekError);
        position_ = 0;
        return SetStatus(kStatusOk);
    case SourceKind::Resource: {
        LockedResource r = LoadRcData(resourceModule_, resourceName_);
        // Positions are signed 32-bit numbers, so a larger resource cannot be addressed.
        if (!r || r.size > static_cast<std::uint32_t>(INT32_MAX)) return SetStatus(kStatusCannotOpen);
        resourceData_ = r.data;
        windowOffset_ = 0;
        windowLength_ = static_cast<std::int32_t>(r.size);
        position_ = 0;
        return SetStatus(kStatusOk);
    }
    }
    return SetStatus(kStatusBadCall);
}

// Only the handle opened from a path is closed here. A closed resource has no data and length 0,
// so a later Read fails instead of using the old pointer.
bool ImageDecoder::CloseSource() {
    switch (sourceKind_) {
    case SourceKind::Path:
        if (file_ != HFILE_ERROR) LClose(file_);
        file_ = HFILE_ERROR;
        break;
    case SourceKind::FileWindow: position_ = 0; break;
    case SourceKind::Resource:
        resourceData_ = nullptr;
        windowLength_ = 0;
        position_ = 0;
        break;
    }
    return true;
}

bool ImageDecoder::OpenAndReadHeader() {
    if (!OpenSource()) return false;
    return ReadHeader();
}

// A short read returns false, but the bytes that did arrive are in buffer and delivered holds
// their number, so a caller that can use a partial block must look at delivered and not only at
// the result.
bool ImageDecoder::Read(void* buffer, std::int32_t count, std::int32_t* delivered) {
    std::int32_t got = 0;
    if (delivered != nullptr) *delivered = 0;
    if (buffer == nullptr || count < 0) return SetStatus(kStatusShortRead);
    switch (sourceKind_) {
    case SourceKind::Path: {
        std::int32_t n = LRead(file_, buffer, count);
        if (n < 0) return SetStatus(kStatusReadWriteError);
        got = n;
        break;
    }
    case SourceKind::FileWindow: {
        const std::int32_t want = windowOffset_ + position_;
        // The handle may have been moved by its owner or by another reader between calls, so its
        // place is checked against position_ and set again when it differs.
        if (LSeek(file_, 0, FILE_CURRENT) != want && LSeek(file_, want, FILE_BEGIN) != want) return SetStatus(kStatusSeekError);
        // The count is cut at the end of the window, so bytes of the file that lie behind it are
        // never delivered; at the end itself the read asks for 0 bytes.
        const std::int32_t n = LRead(file_, buffer, std::min(count, std::max(windowLength_ - position_, 0)));
        if (n < 0) return SetStatus(kStatusReadWriteError);
        got = n;
        position_ += n;
        break;
    }
    case SourceKind::Resource:
        if (resourceData_ == nullptr) return SetStatus(kStatusReadWriteError);
        got = std::min(count, std::max(windowLength_ - position_, 0));
        if (got > 0) std::memcpy(buffer, resourceData_ + position_, static_cast<std::size_t>(got));
        position_ += got;
        break;
    }
    if (delivered != nullptr) *delivered = got;
    return got == count ? SetStatus(kStatusOk) : SetStatus(kStatusShortRead);
}

// A path leaves the range check to the file system. For a window or a resource the target is
// worked out relative to its start, in 64 bits so that the sums cannot overflow. On failure
// position_ keeps its value.
bool ImageDecoder::Seek(std::int32_t offset, int origin, std::int32_t* newPosition) {
    if (sourceKind_ == SourceKind::Path) {
        std::int32_t pos = LSeek(file_, offset, origin);
        if (pos < 0) return SetStatus(kStatusSeekError);
        if (newPosition != nullptr) *newPosition = pos;
        return SetStatus(kStatusOk);
    }
    const std::int64_t length = windowLength_;
    std::int64_t pos;
    // From the start or the current place the target must lie inside the data, so in 100 bytes 99
    // is accepted and 100 is not. From the end, -10 gives 90, and 0 gives the end itself.
    if (origin == 0 && offset >= 0 && offset < length) {
        pos = offset;
    } else if (origin == 1 && static_cast<std::int64_t>(position_) + offset >= 0 && static_cast<std::int64_t>(position_) + offset < length) {
        pos = static_cast<std::int64_t>(position_) + offset;
    } else if (origin == 2 && offset <= 0 && -static_cast<std::int64_t>(offset) < length) {
        pos = length + offset;
    } else {
        return SetStatus(kStatusSeekError);
    }
    if (sourceKind_ == SourceKind::FileWindow) {
        // The handle needs the position in the whole file, while position_ stays relative to the
        // window.
        const std::int64_t abs = windowOffset_ + pos;
        if (abs > INT32_MAX || LSeek(file_, static_cast<std::int32_t>(abs), FILE_BEGIN) != abs) return SetStatus(kStatusSeekError);
    }
    position_ = static_cast<std::int32_t>(pos);
    if (newPosition != nullptr) *newPosition = position_;
    return SetStatus(kStatusOk);
}

// For a path the length is found by seeking to the end, and the old place is restored so that the
// next Read goes on where it was. A resource has its length only while it is open.
std::int64_t ImageDecoder::SourceLength() {
    if (sourceKind_ != SourceKind::Path) return windowLength_;
    if (file_ == HFILE_ERROR) return -1;
    const std::int32_t here = LSeek(file_, 0, FILE_CURRENT);
    const std::int32_t end = LSeek(file_, 0, FILE_END);
    if (here < 0 || LSeek(file_, here, FILE_BEGIN) != here) return -1;
    return end;
}

// ---------------------------------------------------------------- output choice

bool ImageDecoder::SetOutputKinds(bool wantSourceDib, bool wantDisplayBitmap) {
    // At least one bitmap must be wanted. SetupOutput adds the source bitmap by itself when the
    // second pass needs it.
    if (!wantSourceDib && !wantDisplayBitmap) return SetStatus(kStatusBadParameter);
    wantSourceDib_ = wantSourceDib;
    wantDisplayBitmap_ = wantDisplayBitmap;
    return SetStatus(kStatusOk);
}

bool ImageDecoder::SetOutputSize(int width, int height) {
    if (type_ == kImageUnknown) return SetStatus(kStatusBadCall);
    // The output can be smaller than the picture but not larger, and 0 stands for the full size.
    // The two sides are independent; no proportion is kept.
    if (width < 0 || height < 0 || width > width_ || height > height_) return SetStatus(kStatusBadParameter);
    outputWidth_ = width == 0 ? width_ : width;
    outputHeight_ = height == 0 ? height_ : height;
    return SetStatus(kStatusOk);
}

bool ImageDecoder::SetOutputFormat(int displayDepth, int ditherMode, bool cubePalette) {
    if (displayDepth != 8 && displayDepth != 16 && displayDepth != 24) return SetStatus(kStatusBadParameter);
    if (cubePalette && displayDepth != 8) return SetStatus(kStatusBadParameter);
    if (ditherMode < kDitherNone || ditherMode > kDitherMedianCutFs) return SetStatus(kStatusBadParameter);
    if (ditherMode >= kDitherDiffusion && displayDepth != 8) return SetStatus(kStatusBadParameter);
    // A picture of at most 8 bits can show its own palette and needs no dithering unless the cube
    // palette is forced. The test uses bits_, which is 0 before the header is read, so this call
    // belongs after it; before it, the dither mode would be lost.
    if (bits_ <= 8 && !cubePalette) ditherMode = kDitherNone;
    // With the cube palette the requested mode is replaced by the ordered one.
    if (cubePalette) ditherMode = kDitherOrdered;
    displayDepth_ = displayDepth;
    ditherMode_ = ditherMode;
    cubePalette_ = cubePalette;
    outputChosen_ = true;
    return SetStatus(kStatusOk);
}

// Can succeed once only, as setupDone_ is set at the very end. The order inside matters: the
// reduction decides the palette, the palette must be selected before the bitmaps are made, and
// BeginDecode needs the bitmaps.
bool ImageDecoder::SetupOutput() {
    if (type_ == kImageUnknown || setupDone_) return SetStatus(kStatusBadCall);
    if (width_ > kMaxImageWidth) return SetStatus(kStatusTooWide);
    if (width_ < 1 || height_ < 1) return SetStatus(kStatusBadParameter);
    if (outputWidth_ == 0) outputWidth_ = width_;
    if (outputHeight_ == 0) outputHeight_ = height_;

    updateRect_ = ImageRect{};
    cube_.reset();
    medianCut_.reset();
    reducedRow_.reset();
    progress_ = 0;
    pass_ = 1;
    secondPassRow_ = 0;
    // Row depths become depths a bitmap can have: 1 stays 1, up to 8 becomes 8, 15 becomes 16 and
    // the rest 24.
    if (rowDepth_ == 1) sourceDepth_ = 1;
    else if (rowDepth_ <= 8) sourceDepth_ = 8;
    else if (rowDepth_ == 15) sourceDepth_ = 16;
    else sourceDepth_ = 24;
    if (rowDepth_ == 1) displayDepth_ = 1;
    else if (rowDepth_ < 8) displayDepth_ = 8;
    // The reduction works along the line that is delivered, so for a format that delivers columns
    // this is the height.
    const int length = columnMode_ ? outputHeight_ : outputWidth_;

    // The reduction and where the palette comes from.
    bool rowsFromFilePalette = false;
    // One of four cases applies: ordered dither to 5-5-5 for deep displays, the colour cube for
    // deep rows on an 8-bit display, a grey ramp, or the cube applied to palette pictures. When
    // none does, the rows keep their values and the file's palette is used.
    if (rowDepth_ == 24 && displayDepth_ > 8 && ditherMode_ != kDitherNone) {
        cube_ = std::make_unique<ColorCubeQuantizer>(0, kCubeOrdered555, length, nullptr);
        reducedRow_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length) * 3);
    } else if (rowDepth_ > 8 && displayDepth_ == 8) {
        // Both median-cut modes fall into the last choice, so their first pass shows an
        // ordered-dither preview.
        int mode = ditherMode_ == kDitherNone ? kCubeNearest : ditherMode_ == kDitherDiffusion ? kCubeDiffusion : kCubeOrdered;
        cube_ = std::make_unique<ColorCubeQuantizer>(240, mode, length, nullptr);
        reducedRow_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
        if (ditherMode_ == kDitherMedianCut || ditherMode_ == kDitherMedianCutFs) {
            medianCut_ = std::make_unique<MedianCutQuantizer>(236, ditherMode_ == kDitherMedianCutFs, outputWidth_, nullptr);
            // The second pass reads the full-colour rows back from the source bitmap, so it is
            // made even if the caller did not ask for it.
            wantSourceDib_ = true;
        }
    } else if (grey_ && bits_ <= 8) {
        // The ramp spreads the levels evenly from 0 to 255: with 4 bits there are 16 levels in
        // steps of 17, so level 5 becomes 5 * 255 / 15 = 85.
        const int n = 1 << bits_;
        for (int i = 0; i < n; ++i) {
            auto v = static_cast<std::uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
            filePalette_[3 * static_cast<std::size_t>(i)] = filePalette_[3 * static_cast<std::size_t>(i) + 1] =
                filePalette_[3 * static_cast<std::size_t>(i) + 2] = v;
        }
        colourCount_ = n;
    } else if (rowDepth_ == 8 && ditherMode_ != kDitherNone) {
        cube_ = std::make_unique<ColorCubeQuantizer>(240, kCubeOrdered, length, filePalette_.data());
        reducedRow_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
        rowsFromFilePalette = true;
    }

    // The palette of the output.
    int paletteCount = 0;
    bool fullIndexTable = false;
    // The table turns pixel values into palette entries and starts out one to one; only 8-bit grey
    // changes it.
    for (int i = 0; i < 256; ++i) indexTable_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    if (displayDepth_ <= 8) {
        if (cube_) {
            paletteCount = cube_->GetPalette(outputPalette_.rgb.data());
        } else if (grey_ && bits_ == 8) {
            paletteCount = 236;
            // 256 grey levels share 236 palette entries, which are spaced by 255 / 235, while the
            // index table scales by 235 / 255. Grey 100 uses entry 92, which shows as 99.
            for (int i = 0; i < 236; ++i)
                outputPalette_.rgb[3 * static_cast<std::size_t>(i)] = outputPalette_.rgb[3 * static_cast<std::size_t>(i) + 1] =
                    outputPalette_.rgb[3 * static_cast<std::size_t>(i) + 2] = static_cast<std::uint8_t>(i * 1.0851063829787233);
            for (int v = 0; v < 256; ++v) indexTable_[static_cast<std::size_t>(v)] = static_cast<std::uint16_t>(v * 0.9215686274509804);
            // Every pixel value 0..255 goes through the index table.
            fullIndexTable = true;
        } else if (grey_ && bits_ <= 8) {
            paletteCount = 1 << bits_;
            std::copy(filePalette_.begin(), filePalette_.begin() + 3 * paletteCount, outputPalette_.rgb.begin());
        } else {
            paletteCount = std::min(colourCount_, 256);
            // A picture that needs its palette but has no colours cannot be shown.
            if (paletteCount <= 0) return SetStatus(kStatusSetupFailed);
            std::copy(filePalette_.begin(), filePalette_.begin() + 3 * paletteCount, outputPalette_.rgb.begin());
        }
        outputPalette_.count = paletteCount;
        if (!CreateOutputPalette()) return false;
    } else {
        outputPalette_.count = 0;
    }

    auto dc = ScreenDC::Get();
    if (!dc) return SetStatus(kStatusNoScreenDC);
    // The bitmaps made with PalColors take their colours from the palette selected in the device
    // context, so it is selected first. Each way out from here on has to put the old palette back.
    const Palette* oldPalette = dc->SelectPalette(palette_.get());

    BitmapInfoHeader header;
    header.biWidth = outputWidth_;
    // A negative height makes row 0 of the bitmap the top one.
    header.biHeight = bottomUp_ ? outputHeight_ : -outputHeight_;
    header.biPlanes = 1;
    header.biCompression = BI_RGB;
    // 0 stands for the full 256 entries of an 8-bit table. Grey needs them all, although its
    // palette has 236.
    header.biClrUsed = fullIndexTable ? 0u : static_cast<std::uint32_t>(paletteCount);
    // This is asked before the memory is taken, so a header that claims more than its source can
    // hold costs no bitmap.
    if (!SourceCanHoldPicture()) {
        dc->SelectPalette(oldPalette);
        return SetStatus(kStatusDataEnded);
    }
    // Both bitmaps within the picture's budget, checked before either is made.
    {
        BitmapInfoHeader h = header;
        h.biBitCount = static_cast<std::uint16_t>(displayDepth_);
        const std::size_t display = wantDisplayBitmap_ ? DibSection::BlockBytes(h) : 0;
        h.biBitCount = static_cast<std::uint16_t>(sourceDepth_);
        // A bitmap that is not wanted counts as 0 bytes, which keeps it out of the sum; a wanted
        // one of 0 bytes is refused.
        const std::size_t source = wantSourceDib_ ? DibSection::BlockBytes(h) : 0;
        if (wantDisplayBitmap_ && display == 0) {
            dc->SelectPalette(oldPalette);
            return SetStatus(kStatusDisplayBitmapFailed);
        }
        if (wantSourceDib_ && (source == 0 || display + source > kPictureBudgetBytes)) {
            dc->SelectPalette(oldPalette);
            return SetStatus(kStatusSourceBitmapFailed);
        }
    }
    if (wantDisplayBitmap_) {
        header.biBitCount = static_cast<std::uint16_t>(displayDepth_);
        displayBitmap_ = MakeBitmap(dc.get(), header, displayDepth_ <= 8 ? DibColorUsage::PalColors : DibColorUsage::RgbColors,
                                    nullptr, &displayRecycled_);
    }
    if (wantSourceDib_) {
        header.biBitCount = static_cast<std::uint16_t>(sourceDepth_);
        if ((rowsFromFilePalette || (grey_ && bits_ <= 8)) && sourceDepth_ <= 8) {
            // The source keeps the file's indices (or every grey level), so it
            // shows the file's colours whatever the display shares.
            std::array<RgbQuad, 256> quads{};
            // The bitmap's colour table stores blue first, the file palette red first.
            for (int i = 0; i < 256; ++i)
                quads[static_cast<std::size_t>(i)] = RgbQuad{filePalette_[3 * static_cast<std::size_t>(i) + 2],
                                                             filePalette_[3 * static_cast<std::size_t>(i) + 1],
                                                             filePalette_[3 * static_cast<std::size_t>(i)], 0};
            header.biClrUsed = static_cast<std::uint32_t>(std::clamp(colourCount_, 0, 256));
            sourceDib_ = MakeBitmap(dc.get(), header, DibColorUsage::RgbColors, quads.data(), &sourceRecycled_);
        } else {
            sourceDib_ = MakeBitmap(dc.get(), header, sourceDepth_ <= 8 ? DibColorUsage::PalColors : DibColorUsage::RgbColors,
                                    nullptr, &sourceRecycled_);
        }
    }
    dc->SelectPalette(oldPalette);
    // Blocks that neither bitmap took are given back at this point.
    spareBlocks_.clear();
    bitmapsUntouched_ = true;
    // Recycled memory still holds an older picture, so the rows that get stored are tracked and
    // ClearRowsNotStored can blank the others. Fresh memory is zero and needs no list.
    if (displayRecycled_ || sourceRecycled_) rowStored_.assign(static_cast<std::size_t>(outputHeight_), 0);
    if (wantDisplayBitmap_ && !displayBitmap_) return SetStatus(kStatusDisplayBitmapFailed);
    if (wantSourceDib_ && !sourceDib_) return SetStatus(kStatusSourceBitmapFailed);

    // The format may clear the bitmaps here, as an interlaced GIF does, but may not deliver rows
    // yet: PutRow refuses them until setupDone_ is set.
    if (!BeginDecode()) return false;
    // A format that delivers lines of another size than the picture sets these itself; the
    // picture's size is the default.
    if (rowWidth_ <= 0) rowWidth_ = width_;
    if (rowCount_ <= 0) rowCount_ = height_;
    const int outputLength = columnMode_ ? outputHeight_ : outputWidth_;
    const int decodedLength = columnMode_ ? rowCount_ : rowWidth_;
    // The buffer exists only when lines must be shortened, and PutRow, PutColumn and DirectRow
    // test it to know that. It shortens along the delivered line; leaving out whole lines is the
    // format's own task. Three bytes per pixel cover the deepest row.
    if (decodedLength > outputLength)
        resampleBuffer_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(outputLength) * 3 + 4);
    if (columnMode_) columnBuffer_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(outputHeight_) * 3 + 4);
    // Columns fill every row bit by bit: recycled memory is cleared first.
    if (columnMode_) ClearBitmaps();
    setupDone_ = true;
    return SetStatus(kStatusOk);
}

// Takes the first spare block whose size matches exactly. Create empties the block when it uses
// its memory, and that is how recycled is set; a block emptied for the first bitmap no longer
// matches the second.
std::unique_ptr<DibSection> ImageDecoder::MakeBitmap(const ScreenDC* dc, const BitmapInfoHeader& header,
                                                     DibColorUsage usage, const RgbQuad* colours, bool* recycled) {
    *recycled = false;
    const std::size_t bytes = DibSection::BlockBytes(header);
    for (PixelBlock& block : spareBlocks_)
        if (bytes != 0 && block.size() == bytes) {
            auto dib = DibSection::Create(dc, header, usage, indexTable_.data(), colours, &block);
            *recycled = dib != nullptr && block.empty();
            return dib;
        }
    return DibSection::Create(dc, header, usage, indexTable_.data(), colours);
}

// Blanks the rows of recycled bitmaps that received nothing, so that the older picture does not
// show through. The list is indexed by bitmap row, the same number ScanLine takes. It is emptied
// afterwards, which makes a second call do nothing.
void ImageDecoder::ClearRowsNotStored() {
    if (rowStored_.empty()) return;
    for (DibSection* dib : {displayRecycled_ ? displayBitmap_.get() : nullptr, sourceRecycled_ ? sourceDib_.get() : nullptr}) {
        if (dib == nullptr) continue;
        for (int r = 0; r < dib->Height() && r < static_cast<int>(rowStored_.size()); ++r)
            if (rowStored_[static_cast<std::size_t>(r)] == 0) std::memset(dib->ScanLine(r), 0, dib->Stride());
    }
    rowStored_.clear();
    displayRecycled_ = sourceRecycled_ = false;
}

bool ImageDecoder::CreateOutputPalette() {
    std::array<PaletteEntry, 256> entries{};
    const int n = std::clamp(outputPalette_.count, 0, 256);
    for (int i = 0; i < n; ++i)
        entries[static_cast<std::size_t>(i)] = PaletteEntry{outputPalette_.rgb[3 * static_cast<std::size_t>(i)],
                                                            outputPalette_.rgb[3 * static_cast<std::size_t>(i) + 1],
                                                            outputPalette_.rgb[3 * static_cast<std::size_t>(i) + 2], 0};
    auto palette = Palette::Create(kLogPaletteVersion, entries.data(), n);
    if (!palette) return SetStatus(kStatusPaletteFailed);
    // The old palette is replaced only once the new one exists, so a failure leaves it in place.
    palette_ = std::move(palette);
    return true;
}

// ---------------------------------------------------------------- decoding

bool ImageDecoder::DecodeStep(int n, int* rectCount, ImageRect* rects) {
    if (!setupDone_ || progress_ >= kProgressComplete) return SetStatus(kStatusBadCall);
    if (n < 0) n = 0;
    if (pass_ == 2) {
        // EndOfImage leaves exactly this state, progress 5000 and row 0, so the palette is built
        // on the first step of the second pass, after all colours have been counted.
        if (progress_ == 5000 && secondPassRow_ == 0 && !BeginSecondPass()) return false;
        return MapSecondPassRows(n, rectCount, rects);
    }
    return DecodeRows(n, rectCount, rects);
}

// Builds the palette from the colours PutRow or PutColumn collected and gives it to the display
// bitmap. The pixels of the first pass still hold cube indices at this point and get matching ones
// as MapSecondPassRows reaches them.
bool ImageDecoder::BeginSecondPass() {
    updateRect_ = ImageRect{};
    medianCut_->BuildPalette();
    outputPalette_.count = medianCut_->GetPalette(outputPalette_.rgb.data());
    std::array<RgbQuad, 256> quads{};
    for (int i = 0; i < outputPalette_.count; ++i)
        quads[static_cast<std::size_t>(i)] = RgbQuad{outputPalette_.rgb[3 * static_cast<std::size_t>(i) + 2],
                                                     outputPalette_.rgb[3 * static_cast<std::size_t>(i) + 1],
                                                     outputPalette_.rgb[3 * static_cast<std::size_t>(i)], 0};
    if (displayBitmap_ && displayBitmap_->SetColorTable(0, outputPalette_.count, quads.data()) != outputPalette_.count)
        return SetStatus(kStatusSetBitsFailed);
    return CreateOutputPalette();
}

bool ImageDecoder::MapSecondPassRows(int n, int* rectCount, ImageRect* rects) {
    if (rectCount != nullptr) *rectCount = 0;
    const int rows = std::min(n, outputHeight_ - secondPassRow_);
    bitmapsUntouched_ = false;
    for (int i = 0; i < rows; ++i, ++secondPassRow_) {
        const int r = bottomUp_ ? outputHeight_ - 1 - secondPassRow_ : secondPassRow_;
        if (sourceDib_ && displayBitmap_) medianCut_->MapRow(sourceDib_->ScanLine(r), displayBitmap_->ScanLine(r));
    }
    // The second pass fills the upper half of the scale: 50 of 200 rows give 5000 + 1250 = 6250.
    progress_ = 5000 + MulDiv(secondPassRow_, 5000, outputHeight_);
    updateRect_ = ImageRect{0, 0, outputWidth_, secondPassRow_};
    // Rectangles are reported once, for the whole picture, when the pass is complete; until then
    // only updateRect_ grows.
    if (progress_ >= kProgressComplete && rectCount != nullptr && rects != nullptr) {
        rects[0] = ImageRect{0, 0, outputWidth_, outputHeight_};
        *rectCount = 1;
    }
    return SetStatus(kStatusOk);
}

// Gives the format a place in a bitmap to decode into, or null when the row must be shortened, is
// a column or has another depth. The source bitmap comes first because it holds rows unreduced;
// the display bitmap serves only if nothing is to be reduced. PutRow must still be called with the
// same pointer, as it feeds the other bitmap and the colour count.
std::uint8_t* ImageDecoder::DirectRow(int y) {
    if (!setupDone_ || columnMode_ || resampleBuffer_ || y < 0 || y >= outputHeight_) return nullptr;
    const int r = bottomUp_ ? outputHeight_ - 1 - y : y;
    if (sourceDib_) return sourceDepth_ == rowDepth_ ? sourceDib_->ScanLine(r) : nullptr;
    if (displayBitmap_ && !cube_ && !medianCut_ && rowDepth_ == displayDepth_) return displayBitmap_->ScanLine(r);
    return nullptr;
}

void ImageDecoder::StoreDisplayRow(const std::uint8_t* row, int depth, bool reduced, std::uint8_t* dst, int pixels) {
    if (row == dst) return;  // decoded in place
    // A reduced row for a 16-bit display already has two bytes per pixel and is copied as it is; a
    // 24-bit row that was not reduced is converted below.
    if (reduced && displayDepth_ == 16) {
        std::memcpy(dst, row, PixelBytes(pixels, 16));
    } else if (depth == displayDepth_ || reduced) {
        std::memcpy(dst, row, PixelBytes(pixels, displayDepth_));
    } else if (depth == 24 && displayDepth_ == 16) {
        Rgb24ToRgb555Bytes(row, dst, pixels);
    }
}

bool ImageDecoder::PutRow(const std::uint8_t* row, int y) {
    if (columnMode_) return SetStatus(kStatusBadCall);
    if (row == nullptr || y < 0 || y >= outputHeight_ || !setupDone_) return false;
    // y counts from the top of the picture. In a bottom-up bitmap of 100 rows, row 0 is stored in
    // row 99.
    const int r = bottomUp_ ? outputHeight_ - 1 - y : y;
    bitmapsUntouched_ = false;
    // Shortening comes first, so both bitmaps and the colour count get lines of the output's
    // width.
    if (resampleBuffer_) {
        ResampleRow(row, resampleBuffer_.get(), rowWidth_, outputWidth_, rowDepth_, grey_);
        row = resampleBuffer_.get();
    }
    if (sourceDib_ && row != sourceDib_->ScanLine(r)) std::memcpy(sourceDib_->ScanLine(r), row, PixelBytes(outputWidth_, sourceDepth_));
    // The colours are counted before the cube replaces the row by its indices; later the palette
    // would be built from cube colours.
    if (medianCut_ && rowDepth_ == 24) medianCut_->AddRow(row);
    bool reduced = false;
    if (cube_) {
        cube_->MapRow(row, reducedRow_.get());
        row = reducedRow_.get();
        reduced = true;
    }
    if (displayBitmap_) StoreDisplayRow(row, rowDepth_, reduced, displayBitmap_->ScanLine(r), outputWidth_);
    // The row is noted under its bitmap number r, not y.
    RowStored(r);
    return SetStatus(kStatusOk);
}

// Does for a column what PutRow does for a row, in the same order, but places each pixel in a
// different bitmap row. No row is noted as stored, because SetupOutput has cleared recycled memory
// in column mode.
bool ImageDecoder::PutColumn(const std::uint8_t* column, int x) {
    if (!columnMode_ || rowDepth_ < 8) return SetStatus(kStatusBadCall);
    if (column == nullptr || x < 0 || x >= outputWidth_ || !setupDone_) return false;
    bitmapsUntouched_ = false;
    // Here the shortening runs from rowCount_ to outputHeight_, down the picture.
    if (resampleBuffer_) {
        ResampleRow(column, resampleBuffer_.get(), rowCount_, outputHeight_, rowDepth_, grey_);
        column = resampleBuffer_.get();
    }
    const int pixelBytes = rowDepth_ == 8 ? 1 : 3;
    auto bitmapRow = [&](int i) { return bottomUp_ ? outputHeight_ - 1 - i : i; };
    if (sourceDib_) {
        const int bytes = sourceDepth_ / 8;
        for (int i = 0; i < outputHeight_; ++i)
            std::memcpy(sourceDib_->ScanLine(bitmapRow(i)) + static_cast<std::size_t>(x) * bytes,
                        column + static_cast<std::size_t>(i) * pixelBytes, static_cast<std::size_t>(bytes));
    }
    if (medianCut_ && rowDepth_ == 24) medianCut_->AddPixels(column, outputHeight_);
    bool reduced = false;
    if (cube_) {
        cube_->MapRow(column, reducedRow_.get());
        column = reducedRow_.get();
        reduced = true;
    }
    if (displayBitmap_) {
        // The distance between pixels of the column depends on what it holds now: 2 bytes for
        // reduced 16-bit colour, 1 for a palette index, else the size of the delivered pixel.
        const int inBytes = reduced ? (displayDepth_ == 16 ? 2 : 1) : pixelBytes;
        const int outBytes = displayDepth_ / 8;
        std::uint8_t pixel[4];
        for (int i = 0; i < outputHeight_; ++i) {
            const std::uint8_t* p = column + static_cast<std::size_t>(i) * inBytes;
            std::uint8_t* q = displayBitmap_->ScanLine(bitmapRow(i)) + static_cast<std::size_t>(x) * outBytes;
            if (reduced || rowDepth_ == displayDepth_) {
                std::memcpy(q, p, static_cast<std::size_t>(outBytes));
            } else if (rowDepth_ == 24 && displayDepth_ == 16) {
                Rgb24ToRgb555Bytes(p, pixel, 1);
                std::memcpy(q, pixel, 2);
            }
        }
    }
    return SetStatus(kStatusOk);
}

// Gives the band of the n rows that follow those already delivered. In a height of 100 with 20
// delivered and 10 more, it is 20 to 30 from the top, or 70 to 80 when the rows come from the
// bottom.
ImageRect ImageDecoder::RowBandRect(int delivered, int n, bool topDown) const {
    return topDown ? ImageRect{0, delivered, outputWidth_, delivered + n}
                   : ImageRect{0, outputHeight_ - delivered - n, outputWidth_, outputHeight_ - delivered};
}

void ImageDecoder::RowsDelivered(int delivered, bool topDown) {
    // 64 bits are needed from 214749 rows on, where the product no longer fits in an int. 100 of
    // 400 rows give 2500.
    progress_ = static_cast<int>(static_cast<std::int64_t>(delivered) * kProgressComplete / outputHeight_);
    updateRect_ = topDown ? ImageRect{0, 0, outputWidth_, delivered}
                          : ImageRect{0, outputHeight_ - delivered, outputWidth_, outputHeight_};
}

// Must follow the last row's progress update. That update has reached 10000, at which DecodeStep
// refuses further calls; with a median cut the value is set back to 5000 so that the second pass
// can run.
void ImageDecoder::EndOfImage() {
    if (medianCut_) {
        progress_ = 5000;
        pass_ = 2;
        secondPassRow_ = 0;
    } else {
        progress_ = kProgressComplete;
    }
}

std::size_t ImageDecoder::BitmapBytes() const {
    return (displayBitmap_ ? displayBitmap_->SizeBytes() : 0) + (sourceDib_ ? sourceDib_->SizeBytes() : 0);
}

void ImageDecoder::ClearBitmaps() {
    // Fresh bitmaps nothing was stored in are zero already.
    if (displayBitmap_ && (displayRecycled_ || !bitmapsUntouched_)) std::memset(displayBitmap_->Bits(), 0, displayBitmap_->SizeBytes());
    if (sourceDib_ && (sourceRecycled_ || !bitmapsUntouched_)) std::memset(sourceDib_->Bits(), 0, sourceDib_->SizeBytes());
    // All pixels are zero again, so a further call has nothing to do, and with the list and the
    // flags gone ClearRowsNotStored does nothing either.
    bitmapsUntouched_ = true;
    rowStored_.clear();
    displayRecycled_ = sourceRecycled_ = false;
}

int ImageDecoder::Progress() const {
    // The first pass counts to 10000 by itself, so it is halved when a second one follows. The
    // caller sees one rising scale: 4000 in the first pass is reported as 2000.
    if (pass_ == 1 && medianCut_) return progress_ / 2;
    return progress_;
}

// Gives back the working buffers and the source but keeps the bitmaps and the palette for the
// caller. The two results are taken separately so that the source is closed even when EndDecode
// fails. It also runs for a decoder that has only read its header.
bool ImageDecoder::Finish() {
    resampleBuffer_.reset();
    reducedRow_.reset();
    columnBuffer_.reset();
    cube_.reset();
    bool ended = EndDecode();
    bool closed = CloseSource();
    return ended && closed;
}

// A null decoder makes this and DecoderSeek return false without writing the output parameter.
bool DecoderRead(ImageDecoder* decoder, void* buffer, std::int32_t count, std::int32_t* delivered) {
    return decoder != nullptr && decoder->Read(buffer, count, delivered);
}

bool DecoderSeek(ImageDecoder* decoder, std::int32_t offset, int origin, std::int32_t* newPosition) {
    return decoder != nullptr && decoder->Seek(offset, origin, newPosition);
}

void DecoderNoteSourceEndedEarly(ImageDecoder* decoder) {
    if (decoder != nullptr) decoder->NoteSourceEndedEarly();
}

}  // namespace suite
