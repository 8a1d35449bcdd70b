/*
 * Reads the first image of a GIF and delivers it as rows of palette indices. ReadHeader walks the
 * blocks to the image descriptor, resets the LZW state and stops at the first data sub-block;
 * BeginDecode then makes the buffers and relies on that state. DecodeRows pulls pixels through a
 * chain: NextDataByte strips the sub-block lengths, NextCode cuts variable-width codes from the
 * bytes, and NextPixel turns a code into a string on stack_. Once endOfData_ is set and the stack
 * is empty, the remaining pixels are index 0.
 */
#include "shellext/imaging/GifDecoder.h"

#include <algorithm>
#include <cstring>

#include "shellext/imaging/PixelHelpers.h"

namespace suite {

namespace {
constexpr std::size_t kInputSize = 32768;
// First row and step of the four interlace passes.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};
}  // namespace

bool GifDecoder::ReadByte(int& value) {
    std::uint8_t b = 0;
    if (!Read(&b, 1)) return false;
    value = b;
    return true;
}

bool GifDecoder::ReadColourTable(int count) {
    return Read(filePalette_.data(), count * 3);
}

bool GifDecoder::ReadHeader() {
    std::uint8_t sig[6];
    if (!Read(sig, 6) || std::memcmp(sig, "GIF", 3) != 0 ||
        (std::memcmp(sig + 3, "87a", 3) != 0 && std::memcmp(sig + 3, "89a", 3) != 0))
        return SetStatus(kStatusNotThisFormat);
    std::uint8_t screen[7];
    if (!Read(screen, 7)) return SetStatus(kStatusNotThisFormat);
    width_ = screen[0] | (screen[1] << 8);
    height_ = screen[2] | (screen[3] << 8);
    const int flags = screen[4];
    background_ = screen[6];
    // The low three bits give the table size: 0 means 2 colours and 1 bit, 7 means 256 colours and
    // 8 bits. They count even when no global table follows; the palette then stays black unless
    // the image brings its own.
    colourCount_ = 2 << (flags & 7);
    bits_ = (flags & 7) + 1;
    filePalette_.fill(0);
    if ((flags & 0x80) && !ReadColourTable(colourCount_)) return SetStatus(kStatusNotThisFormat);
    // Extensions are skipped, and bytes that are no block marker are passed over, until the image
    // starts. A trailer before the image, or the end of the source, refuses the file.
    for (;;) {
        int block = 0;
        if (!ReadByte(block)) return SetStatus(kStatusNotThisFormat);
        if (block == ';') return SetStatus(kStatusNotThisFormat);
        if (block == ',') break;
        if (block == '!') {
            int label = 0;
            if (!ReadByte(label)) return SetStatus(kStatusNotThisFormat);
            for (;;) {
                int length = 0;
                if (!ReadByte(length) || length == 0) break;
                std::uint8_t skip[255];
                if (!Read(skip, length)) break;
            }
        }
    }
    std::uint8_t desc[9];
    if (!Read(desc, 9)) return SetStatus(kStatusNotThisFormat);
    // The image's own size replaces that of the screen, and its position on the screen, desc[0] to
    // desc[3], is ignored.
    width_ = desc[4] | (desc[5] << 8);
    height_ = desc[6] | (desc[7] << 8);
    const int imageFlags = desc[8];
    interlaced_ = (imageFlags & 0x40) != 0;
    if (imageFlags & 0x80) {
        colourCount_ = 2 << (imageFlags & 7);
        bits_ = (imageFlags & 7) + 1;
        filePalette_.fill(0);
        if (!ReadColourTable(colourCount_)) return SetStatus(kStatusNotThisFormat);
    }
    int minimum = 0;
    // The upper limit is 11 because codes start one bit wider and the tables hold 4096 entries,
    // which is 12 bits.
    if (!ReadByte(minimum) || minimum < 2 || minimum > 11) return SetStatus(kStatusNotThisFormat);
    minimumCodeSize_ = minimum;
    ResetLzw();
    awaitingFirstCode_ = true;
    oldCode_ = 0;
    firstChar_ = 0;
    stackSize_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    blockLeft_ = 0;
    endOfData_ = false;
    type_ = kImageGif;
    grey_ = false;
    rowWidth_ = width_;
    rowDepth_ = bits_ == 1 ? 1 : 8;
    return SetStatus(kStatusOk);
}

// With a minimum of 2 the clear code is 4, the end code 5 and the first free code 6, and codes
// take 3 bits until nextFree_ reaches 8. The tables keep their old contents, because an entry at
// or above nextFree_ is not followed before it is written again.
void GifDecoder::ResetLzw() {
    clearCode_ = 1 << minimumCodeSize_;
    endCode_ = clearCode_ + 1;
    codeSize_ = minimumCodeSize_ + 1;
    nextFree_ = clearCode_ + 2;
    growthLimit_ = 2 * clearCode_;
}

int GifDecoder::NextDataByte() {
    if (endOfData_) return -1;
    if (blockLeft_ == 0) {
        int length = input_.NextByte(*this);
        // Zero is the terminator of the sub-blocks and a negative value means that no byte came;
        // both end the data for good.
        if (length <= 0) {
            endOfData_ = true;
            return -1;
        }
        blockLeft_ = length;
    }
    int b = input_.NextByte(*this);
    if (b < 0) {
        endOfData_ = true;
        return -1;
    }
    --blockLeft_;
    return b;
}

// Codes are packed from the low bit up: at 3 bits, the bytes 0x8C 0x2D give 4, 1 and then 6, whose
// top bit comes from the second byte. bitBuffer_ holds at most 19 bits, 11 waiting and 8 new, and
// a code cut off by the end of the data is dropped.
int GifDecoder::NextCode() {
    while (bitCount_ < codeSize_) {
        int b = NextDataByte();
        if (b < 0) return -1;
        bitBuffer_ |= static_cast<std::uint32_t>(b) << bitCount_;
        bitCount_ += 8;
    }
    int code = static_cast<int>(bitBuffer_ & ((1u << codeSize_) - 1));
    bitBuffer_ >>= codeSize_;
    bitCount_ -= codeSize_;
    return code;
}

int GifDecoder::NextPixel() {
    if (stackSize_ > 0) return stack_[static_cast<std::size_t>(--stackSize_)];
    if (endOfData_) return 0;
    int code = NextCode();
    if (code < 0 || code == endCode_) {
        // The rest of the image is index 0; the remaining sub-blocks are passed over.
        endOfData_ = true;
        return 0;
    }
    if (code == clearCode_ || awaitingFirstCode_) {
        // The first code after a reset is a pixel of its own and adds no
        // entry, whether or not the data starts with a clear code.
        if (code == clearCode_) {
            ResetLzw();
            do {
                code = NextCode();
            } while (code == clearCode_);
            if (code < 0) {
                endOfData_ = true;
                return 0;
            }
        }
        awaitingFirstCode_ = false;
        // The table is empty here, so a code above the clear code has no string to follow and is
        // shown as index 0.
        if (code > clearCode_) code = 0;
        oldCode_ = code;
        firstChar_ = code;
        return code;
    }
    int inCode = code;
    // The code just about to be defined stands for the previous string plus its own first pixel.
    // With the first free code at 6, codes 1 and 6 give the pixels 1, then 1 1. A code beyond that
    // one is drawn the same way, but the next entry builds on index 0.
    if (code >= nextFree_) {
        stack_[static_cast<std::size_t>(stackSize_++)] = static_cast<std::uint8_t>(firstChar_);
        if (code > nextFree_) inCode = 0;
        code = oldCode_;
    }
    // A prefix is smaller than the code it belongs to, so the walk ends. It pushes the string last
    // pixel first, and the limit of 4096 leaves one place in stack_ for the pixel pushed after the
    // loop.
    while (code >= clearCode_ && stackSize_ < 4096) {
        // Codes between the end code and the next free one are in the table.
        if (code <= endCode_) {
            code = 0;
            break;
        }
        stack_[static_cast<std::size_t>(stackSize_++)] = suffix_[static_cast<std::size_t>(code)];
        code = prefix_[static_cast<std::size_t>(code)];
    }
    firstChar_ = code;
    stack_[static_cast<std::size_t>(stackSize_++)] = static_cast<std::uint8_t>(code);
    // A full table takes no more entries and codes stay at 12 bits until a clear code comes.
    if (nextFree_ < 4096) {
        prefix_[static_cast<std::size_t>(nextFree_)] = static_cast<std::uint16_t>(oldCode_);
        suffix_[static_cast<std::size_t>(nextFree_)] = static_cast<std::uint8_t>(firstChar_);
        ++nextFree_;
        if (nextFree_ >= growthLimit_ && codeSize_ < 12) {
            ++codeSize_;
            growthLimit_ *= 2;
        }
    }
    oldCode_ = inCode;
    return stack_[static_cast<std::size_t>(--stackSize_)];
}

bool GifDecoder::BeginDecode() {
    // Sized to the widest row the sinks copy from.
    rowBuffer_.assign(static_cast<std::size_t>(width_) + 8, 0);
    rowCleared_ = false;
    input_.Allocate(kInputSize);
    rowsDone_ = 0;
    sourceRows_ = 0;
    interlaceRow_ = 0;
    interlacePass_ = 0;
    rowWidth_ = width_;
    rowCount_ = height_;
    if (interlaced_) {
        // Black to start with: fresh bitmaps already are (zero pages, left
        // untouched); recycled memory is cleared.
        ClearBitmaps();
        updateRect_ = ImageRect{0, 0, outputWidth_, outputHeight_};
    }
    return SetStatus(kStatusOk);
}

// For a height of 10 the rows come as 0 8, 4, 2 6, 1 3 5 7 9. The loop steps over passes that have
// no row: at height 3, row 0 is followed by row 2, since the second pass would start at row 4.
void GifDecoder::AdvanceInterlace() {
    interlaceRow_ += kPassStep[interlacePass_];
    while (interlaceRow_ >= height_ && interlacePass_ < 3) {
        ++interlacePass_;
        interlaceRow_ = kPassStart[interlacePass_];
    }
}

bool GifDecoder::DecodeRows(int n, int* rectCount, ImageRect* rects) {
    if (rowsDone_ >= outputHeight_) return SetStatus(kStatusBadCall);
    n = std::clamp(n, 0, outputHeight_ - rowsDone_);
    const bool wantRects = rectCount != nullptr && rects != nullptr;
    if (wantRects) {
        *rectCount = 0;
        if (!interlaced_) {
            rects[0] = ImageRect{0, rowsDone_, outputWidth_, rowsDone_ + n};
            *rectCount = 1;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (endOfData_ && stackSize_ == 0 && ZeroRowsStayZero()) {
            // The data has ended: every further pixel is index 0, which the
            // fresh bitmaps already hold (each row, interlaced or not, is
            // written once). The rows the header claims are not decoded one
            // by one.
            rowsDone_ += n - i;
            progress_ = static_cast<int>(static_cast<std::int64_t>(rowsDone_) * kProgressComplete / outputHeight_);
            updateRect_ = ImageRect{0, 0, outputWidth_, rowsDone_};
            break;
        }
        int y = 0;
        // Rows of indices shown one for one go straight into the bitmap.
        std::uint8_t* direct =
            rowDepth_ == 8 && !interlaced_ && outputHeight_ == height_ ? DirectRow(static_cast<int>(sourceRows_)) : nullptr;
        // PutRow compares pointers, so a row decoded in place is not copied onto itself.
        std::uint8_t* row = direct != nullptr ? direct : rowBuffer_.data();
        for (;;) {
            if (sourceRows_ >= height_) return SetStatus(kStatusDataEnded);
            if (endOfData_ && stackSize_ == 0) {
                // The data has ended: every further pixel is index 0.
                if (direct != nullptr) {
                    std::fill(direct, direct + width_, 0);
                } else if (!rowCleared_) {
                    std::fill(rowBuffer_.begin(), rowBuffer_.end(), 0);
                    rowCleared_ = true;
                }
            } else {
                // A code's string comes off the stack in one go.
                for (int x = 0; x < width_;) {
                    if (stackSize_ == 0) {
                        row[x++] = static_cast<std::uint8_t>(NextPixel());
                        continue;
                    }
                    const int n = std::min(stackSize_, width_ - x);
                    // The first pixel lies on top of the stack; what does not fit in this row
                    // stays there for the next one.
                    for (int k = 0; k < n; ++k) row[x + k] = stack_[static_cast<std::size_t>(stackSize_ - 1 - k)];
                    stackSize_ -= n;
                    x += n;
                }
            }
            const std::int64_t g = interlaced_ ? interlaceRow_ : sourceRows_;
            ++sourceRows_;
            if (interlaced_) AdvanceInterlace();
            y = static_cast<int>(g * outputHeight_ / height_);
            // A smaller output keeps the last source row that falls on each output row. From 10
            // rows to 4, rows 2, 4, 7 and 9 become 0, 1, 2 and 3; the others are still decoded,
            // because the LZW data can only be read in sequence.
            if ((g * outputHeight_) % height_ + outputHeight_ >= height_) break;
        }
        if (rowDepth_ == 1) PackBits1(rowBuffer_.data(), rowBuffer_.data(), width_);
        if (!PutRow(row, y)) return false;
        ++rowsDone_;
        if (wantRects && interlaced_) {
            // A full list collapses into one rectangle over the whole output, and later rows are
            // added after it.
            if (*rectCount < kMaxUpdateRects) {
                rects[(*rectCount)++] = ImageRect{0, y, outputWidth_, y + 1};
            } else {
                rects[0] = ImageRect{0, 0, outputWidth_, outputHeight_};
                *rectCount = 1;
            }
        }
        progress_ = static_cast<int>(static_cast<std::int64_t>(rowsDone_) * kProgressComplete / outputHeight_);
        if (!interlaced_) updateRect_ = ImageRect{0, 0, outputWidth_, rowsDone_};
    }
    // This comes after the last progress update, because EndOfImage sets progress_ back to 5000
    // when a second pass follows.
    if (rowsDone_ >= outputHeight_) EndOfImage();
    return SetStatus(kStatusOk);
}

bool GifDecoder::EndDecode() {
    rowBuffer_.clear();
    rowBuffer_.shrink_to_fit();
    input_.Free();
    return SetStatus(kStatusOk);
}

}  // namespace suite
