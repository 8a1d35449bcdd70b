/*
 * Decodes a JPEG picture row by row, shrinking it in two stages: the library scales by a power of
 * two, and DecodeRows skips surplus rows with an accumulator. ReadHeader finds the start marker
 * and opens session_, BeginDecode fixes the scale and sizes the row buffers, and EndDecode
 * releases both. Rows are read into scanlines_ or straight into the bitmap. A buffered multi-scan
 * file may be drawn twice, the second pass starting again at the top.
 */
#include "shellext/imaging/JpegDecoder.h"

#include <algorithm>
#include <array>

#include "platform/raster/PictureMemory.h"
#include "shellext/imaging/JpegWrapper.h"

namespace suite {

JpegDecoder::~JpegDecoder() { EndDecode(); }

// Reached from ReadHeader, EndDecode and the destructor; the null pointer keeps a later call from
// freeing the session twice.
void JpegDecoder::ReleaseSession() {
    JpegDestroyDecompress(session_);
    session_ = nullptr;
}

// Takes the smaller whole ratio and rounds it down to a power of two, so the library's picture is
// not smaller than the output. For 1000 x 800 shown at 300 x 240 both ratios are 3, the scale is 2
// and the library delivers 500 x 400.
int JpegDecoder::ChooseScale(int width, int height, int outWidth, int outHeight) {
    if (outWidth <= 0 || outHeight <= 0) return 1;
    const int k = std::min(height / outHeight, width / outWidth);
    if (k >= 8) return 8;
    if (k >= 4) return 4;
    if (k >= 2) return 2;
    return 1;
}

bool JpegDecoder::ReadHeader() {
    std::array<std::uint8_t, kSearchSize> head{};
    std::int32_t got = 0;
    std::int32_t start = 0;
    // Seeking 0 from the current position yields where the data starts; the marker's index is
    // added to it later, so bytes ahead of the marker are skipped.
    if (!Seek(0, 1, &start)) return SetStatus(kStatusNotThisFormat);
    // got decides how much is searched. If it stays 0, no marker is found and the format is
    // rejected.
    Read(head.data(), kSearchSize, &got);
    int found = -1;
    for (int i = 0; i + 1 < got; ++i) {
        if (head[static_cast<std::size_t>(i)] == 0xFF && head[static_cast<std::size_t>(i) + 1] == 0xD8) {
            found = i;
            break;
        }
    }
    if (found < 0 || !Seek(start + found, 0)) return SetStatus(kStatusNotThisFormat);
    // A repeated ReadHeader drops the earlier session. The new one reads from the decoder's
    // current position, so the seek to the marker has to come first.
    ReleaseSession();
    session_ = JpegCreateDecompress(this);
    if (session_ == nullptr) return SetStatus(kStatusNotThisFormat);
    JpegHeaderFacts facts;
    if (!JpegReadHeader(session_, &facts) || facts.width <= 0 || facts.height <= 0)
        return SetStatus(kStatusNotThisFormat);
    type_ = kImageJpeg;
    width_ = facts.width;
    height_ = facts.height;
    grey_ = facts.components == 1;
    // One component is delivered as 8-bit grey; for other counts JpegStartOutput asks for 3-byte
    // BGR.
    bits_ = grey_ ? 8 : 24;
    colourCount_ = 0;
    rowDepth_ = bits_;
    multiScan_ = facts.multiScan;
    rowWidth_ = width_;
    rowCount_ = height_;
    return SetStatus(kStatusOk);
}

bool JpegDecoder::BeginDecode() {
    if (session_ == nullptr) return SetStatus(kStatusSetupFailed);
    scale_ = ChooseScale(width_, height_, outputWidth_, outputHeight_);
    // With kDitherMedianCutFs a multi-scan file is not buffered, so each output row reaches PutRow
    // once.
    buffered_ = multiScan_ && DitherModeInForce() != kDitherMedianCutFs;
    JpegOutputFacts facts;
    // The library's work memory and the bitmaps share the picture's budget.
    const std::size_t bitmaps = BitmapBytes();
    // The test keeps the unsigned subtraction from wrapping to a huge limit when the bitmaps alone
    // exceed the budget.
    const std::size_t workLimit = bitmaps < kPictureBudgetBytes ? kPictureBudgetBytes - bitmaps : 1;
    if (!JpegStartOutput(session_, scale_, buffered_, workLimit, &facts))
        return SetStatus(JpegRefusedForMemory(session_) ? kStatusSourceBitmapFailed : kStatusSetupFailed);
    // What the library delivers must match the rows the base expects.
    const int expectedComponents = grey_ ? 1 : 3;
    if (facts.components != expectedComponents || facts.width < outputWidth_ || facts.height < outputHeight_ ||
        facts.width > width_ || facts.height > height_)
        return SetStatus(kStatusSetupFailed);
    components_ = facts.components;
    rowWidth_ = facts.width;
    rowCount_ = facts.height;
    rowsPerRead_ = std::clamp(facts.recommendedRows, 1, kMaxRowsPerRead);
    const std::size_t rowBytes = static_cast<std::size_t>(rowWidth_) * static_cast<std::size_t>(components_);
    scanlines_.assign(rowBytes * static_cast<std::size_t>(rowsPerRead_), 0);
    rowPointers_.resize(static_cast<std::size_t>(rowsPerRead_));
    groupRows_.resize(static_cast<std::size_t>(rowsPerRead_));
    // These pointers lead into scanlines_, which must not be resized while decoding runs.
    for (int i = 0; i < rowsPerRead_; ++i) rowPointers_[static_cast<std::size_t>(i)] = scanlines_.data() + rowBytes * static_cast<std::size_t>(i);
    groupCount_ = groupIndex_ = 0;
    lastRow_ = nullptr;
    rowsRead_ = delivered_ = accumulator_ = 0;
    outputPass_ = 0;
    greyFrom_ = -1;
    NoteRowsWithData();
    return SetStatus(kStatusOk);
}

void JpegDecoder::NoteRowsWithData() {
    // In buffered-image mode the input is read ahead of the pass: the rows
    // below its data are grey and need no decoding.
    const int rows = JpegRowsWithData(session_);
    // -1 means that no grey rows are known: the data reaches the last row, or the file is read in
    // one pass.
    greyFrom_ = buffered_ && rows < rowCount_ ? rows : -1;
}

bool JpegDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    // Refuses calls before BeginDecode, after EndDecode and after the picture is complete.
    if (session_ == nullptr || scanlines_.empty() || progress_ >= 10000) return SetStatus(kStatusBadCall);
    // Clamped to the rows still missing, so a caller may ask for more than are left.
    n = std::min(n, outputHeight_ - delivered_);
    if (rectCount != nullptr && rects != nullptr) {
        *rectCount = 1;
        rects[0] = ImageRect{0, delivered_, outputWidth_, delivered_ + n};
    }
    for (int i = 0; i < n; ++i) {
        if (greyFrom_ >= 0 && rowsRead_ >= greyFrom_) {
            // The data has ended: every row from here on is the library's
            // plain grey, so the rest is filled without decoding nothing.
            if (greyRow_.empty()) greyRow_.assign(scanlines_.size() / static_cast<std::size_t>(rowsPerRead_), 128);
            lastRow_ = greyRow_.data();
        } else {
            // Each library row adds outputHeight_, and an output row is due once the sum reaches
            // rowCount_. For 400 rows into 240 the sum runs 240, 480: the second row is shown and
            // 80 carries over. Then 320, 560 leaves 160, and 400 leaves 0, so five rows read give
            // three shown.
            while (accumulator_ < rowCount_) {
                if (groupIndex_ >= groupCount_) {
                    // Every row read is shown as it is: the library writes
                    // straight into the bitmap's rows.
                    int want = rowsPerRead_;
                    if (rowCount_ == outputHeight_ && DirectRow(rowsRead_) != nullptr) {
                        // Limits the last group, so DirectRow is not asked for rows below the
                        // picture.
                        want = std::min(rowsPerRead_, rowCount_ - rowsRead_);
                        for (int k = 0; k < want; ++k) groupRows_[static_cast<std::size_t>(k)] = DirectRow(rowsRead_ + k);
                    } else {
                        // Restores the buffer pointers, since an earlier group may have left
                        // bitmap rows in groupRows_.
                        std::copy(rowPointers_.begin(), rowPointers_.end(), groupRows_.begin());
                    }
                    int got = 0;
                    if (!JpegReadRows(session_, groupRows_.data(), want, &got)) return SetStatus(kStatusDataEnded);
                    // Without this check a read that yields no rows would repeat forever.
                    if (got <= 0) return SetStatus(kStatusDataEnded);
                    groupCount_ = got;
                    groupIndex_ = 0;
                    // One-scan files only: the rows the data may still reach
                    // are the library's.
                    if (greyFrom_ < 0 && JpegDataEnded(session_)) greyFrom_ = JpegRowsWithData(session_);
                }
                // Rows left over in the group wait for the next call, so n need not match the
                // group size.
                lastRow_ = groupRows_[static_cast<std::size_t>(groupIndex_++)];
                ++rowsRead_;
                accumulator_ += outputHeight_;
            }
            accumulator_ -= rowCount_;
        }
        if (!PutRow(lastRow_, delivered_)) return false;
        ++delivered_;
        if (buffered_) {
            // Each pass is worth half: 60 of 240 rows is 1250 in the first pass and 6250 in the
            // second. The product is 64-bit because tall pictures would overflow 32 bits.
            progress_ = (outputPass_ == 0 ? 0 : 5000) + static_cast<int>(static_cast<std::int64_t>(delivered_) * 5000 / outputHeight_);
            // During the second pass the whole area stays valid, as rows not yet redrawn still
            // hold the first pass.
            updateRect_ = outputPass_ == 0 ? ImageRect{0, 0, outputWidth_, delivered_} : ImageRect{0, 0, outputWidth_, outputHeight_};
        } else {
            progress_ = static_cast<int>(static_cast<std::int64_t>(delivered_) * 10000 / outputHeight_);
            updateRect_ = ImageRect{0, 0, outputWidth_, delivered_};
        }
    }
    if (delivered_ >= outputHeight_) {
        // If the input had already ended, the first pass showed the final picture and the second
        // is skipped.
        if (!buffered_ || outputPass_ > 0 || JpegInputComplete(session_)) {
            progress_ = 10000;
            EndOfImage();
        } else {
            if (!JpegStartFinalPass(session_)) return SetStatus(kStatusDataEnded);
            ++outputPass_;
            // Rewinds all row counters so that the second pass overwrites the bitmap from row 0.
            // NoteRowsWithData has to run again because starting the pass read the remaining
            // scans, which may reach further down.
            rowsRead_ = delivered_ = accumulator_ = 0;
            groupCount_ = groupIndex_ = 0;
            progress_ = 5000;
            NoteRowsWithData();
        }
    }
    return SetStatus(kStatusOk);
}

bool JpegDecoder::EndDecode() {
    ReleaseSession();
    scanlines_.clear();
    scanlines_.shrink_to_fit();
    rowPointers_.clear();
    groupRows_.clear();
    greyRow_.clear();
    greyRow_.shrink_to_fit();
    groupCount_ = groupIndex_ = 0;
    lastRow_ = nullptr;
    rowsRead_ = delivered_ = accumulator_ = 0;
    return SetStatus(kStatusOk);
}

}  // namespace suite
