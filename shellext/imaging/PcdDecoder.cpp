/*
 * Decodes by matching the output size to one of three stored resolutions and thinning the stored
 * rows to the number of output items, which are columns for portrait packs and rows otherwise.
 * ReadHeader must come first, because BeginDecode uses the rotation it finds to choose a level,
 * seek to its data and size the buffers. DecodeRows then pulls stored rows through ReadStoredRow
 * or SkipStoredRow, which share the count storedDone_ and fetch a new group through NextGroup at
 * each even row. EndDecode drops the converter, and DecodeRows refuses to run without one.
 */
#include "shellext/imaging/PcdDecoder.h"

#include <algorithm>
#include <cstring>

namespace suite {

namespace {
constexpr int kInputLimit = 65000;
constexpr int kHeaderRotationByte = 3586;
constexpr int kSectorsAfterHeader[4] = {0, 1, 20, 93};
}  // namespace

PcdDecoder::~PcdDecoder() { EndDecode(); }

bool PcdDecoder::ReadHeader() {
    std::vector<std::uint8_t> header(kHeaderSize);
    std::int32_t got = 0;
    Read(header.data(), kHeaderSize, &got);
    if (got < kHeaderSize || std::memcmp(header.data() + kSectorSize, "PCD", 3) != 0)
        return SetStatus(kStatusNotThisFormat);
    rotation_ = (header[kHeaderRotationByte] & 3) != 0 ? 1 : 0;
    type_ = kImagePcd;
    width_ = rotation_ ? 512 : 768;
    height_ = rotation_ ? 768 : 512;
    bits_ = 24;
    grey_ = false;
    colourCount_ = 0;
    rowDepth_ = 24;
    columnMode_ = rotation_ != 0;
    return SetStatus(kStatusOk);
}

bool PcdDecoder::BeginDecode() {
    // The smallest level that covers the output in both directions.
    int w = rotation_ ? 128 : 192;
    int h = rotation_ ? 192 : 128;
    level_ = 1;
    // An output 300 wide and 200 high takes level 2 (384 x 256) from a landscape pack, but level 3
    // (512 x 768) from a portrait one, since 256 columns are too few. The loop stops at level 3
    // even if the output is larger.
    while (level_ < 3 && (w < outputWidth_ || h < outputHeight_)) {
        w *= 2;
        h *= 2;
        ++level_;
    }
    rowWidth_ = w;
    rowCount_ = h;
    // Stored rows lie along the long side whatever the rotation, so for a portrait pack a stored
    // row becomes a column of the output.
    storedLength_ = rotation_ ? h : w;
    storedRows_ = rotation_ ? w : h;
    itemsTotal_ = rotation_ ? outputWidth_ : outputHeight_;
    if (!Seek(kHeaderSize + kSectorsAfterHeader[level_] * kSectorSize, 0)) return SetStatus(kStatusSetupFailed);
    const int group = 3 * storedLength_;
    // The buffer holds whole groups, so a full read leaves no part group behind for NextGroup to
    // carry over. At level 3 a group is 2304 bytes and the buffer 28 groups, 64512 bytes.
    input_.assign(static_cast<std::size_t>(kInputLimit / group * group), 0);
    inputPosition_ = 0;
    inputCount_ = 0;
    group_ = nullptr;
    storedDone_ = 0;
    converted_.assign(static_cast<std::size_t>(storedLength_) * 3, 0);
    reversed_.assign(rotation_ ? converted_.size() : 0, 0);
    itemsDone_ = 0;
    accumulator_ = 0;
    converter_ = std::make_unique<YccConverter>();
    return SetStatus(kStatusOk);
}

bool PcdDecoder::NextGroup() {
    const int group = 3 * storedLength_;
    if (inputCount_ - inputPosition_ < group) {
        std::int32_t got = 0;
        Read(input_.data(), static_cast<std::int32_t>(input_.size()), &got);
        inputPosition_ = 0;
        inputCount_ = got;
        if (got < group) return false;  // the data has ended (a part group cannot be shown)
    }
    group_ = input_.data() + inputPosition_;
    inputPosition_ += group;
    return true;
}

bool PcdDecoder::SkipStoredRow() {
    // The group is loaded even for a skipped even row, because the odd row after it lies in the
    // same group and may be wanted.
    if ((storedDone_ & 1) == 0 && !NextGroup()) return false;
    ++storedDone_;
    return true;
}

bool PcdDecoder::ReadStoredRow() {
    if ((storedDone_ & 1) == 0 && !NextGroup()) return false;
    const int l = storedLength_;
    const std::uint8_t* luma = group_ + ((storedDone_ & 1) ? l : 0);
    // A group is two luma rows of l bytes, then two chroma rows of l / 2 bytes that serve both
    // luma rows.
    const std::uint8_t* c1 = group_ + 2 * l;
    const std::uint8_t* c2 = c1 + l / 2;
    converter_->ConvertRow(converted_.data(), luma, c1, c2, l);
    if (rotation_) {
        // Whole pixels change places, not single bytes, so the B, G, R order within each survives.
        for (int i = 0; i < l; ++i)
            std::memcpy(&reversed_[static_cast<std::size_t>(i) * 3], &converted_[static_cast<std::size_t>(l - 1 - i) * 3], 3);
    }
    ++storedDone_;
    return true;
}

bool PcdDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    if (converter_ == nullptr || itemsDone_ >= itemsTotal_) return SetStatus(kStatusBadCall);
    n = std::min(n, itemsTotal_ - itemsDone_);
    if (n <= 0) return SetStatus(kStatusBadParameter);
    if (rectCount != nullptr && rects != nullptr) {
        *rectCount = 1;
        rects[0] = rotation_ ? ImageRect{itemsDone_, 0, itemsDone_ + n, outputHeight_}
                             : ImageRect{0, itemsDone_, outputWidth_, itemsDone_ + n};
    }
    for (int i = 0; i < n; ++i) {
        // Each stored row adds itemsTotal_, and a row is used once the sum reaches storedRows_.
        // With 100 items from 128 rows, row 0 is skipped (100), row 1 is used (200, leaving 72)
        // and row 2 is used (172, leaving 44).
        accumulator_ += itemsTotal_;
        while (accumulator_ < storedRows_) {
            if (!SkipStoredRow()) return SetStatus(kStatusDataEnded);
            accumulator_ += itemsTotal_;
        }
        if (!ReadStoredRow()) return SetStatus(kStatusDataEnded);
        accumulator_ -= storedRows_;
        const bool put = rotation_ ? PutColumn(reversed_.data(), itemsDone_) : PutRow(converted_.data(), itemsDone_);
        if (!put) return false;
        ++itemsDone_;
        progress_ = static_cast<int>(static_cast<std::int64_t>(itemsDone_) * 10000 / itemsTotal_);
        updateRect_ = rotation_ ? ImageRect{0, 0, itemsDone_, outputHeight_} : ImageRect{0, 0, outputWidth_, itemsDone_};
    }
    if (itemsDone_ >= itemsTotal_) EndOfImage();
    return SetStatus(kStatusOk);
}

bool PcdDecoder::EndDecode() {
    converter_.reset();
    input_.clear();
    input_.shrink_to_fit();
    converted_.clear();
    reversed_.clear();
    group_ = nullptr;
    inputPosition_ = inputCount_ = 0;
    storedDone_ = itemsDone_ = accumulator_ = 0;
    return SetStatus(kStatusOk);
}

}  // namespace suite
