/*
 * Converts single rows of pixels between depths and widths using only the buffers passed in, with
 * no state kept between calls. ResampleRow thins a row with an integer accumulator, while the
 * other functions convert pixel for pixel. Only ResampleRow checks its pointers and lengths;
 * elsewhere the caller must supply buffers large enough for count pixels, and a count of zero or
 * less does nothing.
 */
#include "shellext/imaging/PixelHelpers.h"

#include <cstring>

namespace suite {

void ResampleRow(const std::uint8_t* src, std::uint8_t* dst, int srcLen, int dstLen, int depth, bool averaging) {
    if (src == nullptr || dst == nullptr || srcLen <= 0 || dstLen <= 0) return;
    // With dstLen no larger than srcLen, each source pixel completes at most one output pixel,
    // which the single subtraction in the loops relies on.
    if (dstLen > srcLen) dstLen = srcLen;
    int acc = 0;
    int out = 0;
    if (depth == 1) {
        // Only set bits are written below, so the packed destination has to be cleared first.
        std::memset(dst, 0, (static_cast<std::size_t>(dstLen) + 7) / 8);
        for (int x = 0; x < srcLen && out < dstLen; ++x) {
            acc += dstLen;
            if (acc >= srcLen) {
                acc -= srcLen;
                if ((src[x >> 3] >> (7 - (x & 7))) & 1) dst[out >> 3] |= static_cast<std::uint8_t>(0x80u >> (out & 7));
                ++out;
            }
        }
        return;
    }
    if (depth == 8) {
        int sum = 0, taken = 0;
        for (int x = 0; x < srcLen && out < dstLen; ++x) {
            sum += src[x];
            ++taken;
            // Going from 5 pixels to 2, the sum runs 2, 4, 6 (output, leaving 1), 3, 5 (output,
            // leaving 0). Picking therefore takes pixels 2 and 4, and averaging takes the means of
            // pixels 0 to 2 and 3 to 4.
            acc += dstLen;
            if (acc >= srcLen) {
                acc -= srcLen;
                // Palette indices must be picked, as the mean of two indices is an unrelated
                // colour. The mean is rounded down.
                dst[out++] = averaging ? static_cast<std::uint8_t>(sum / taken) : src[x];
                sum = 0;
                taken = 0;
            }
        }
        return;
    }
    // Every depth other than 1 and 8 ends up here and is read as three bytes per pixel; averaging
    // is not consulted.
    int sum[3] = {0, 0, 0}, taken = 0;
    for (int x = 0; x < srcLen && out < dstLen; ++x) {
        const std::uint8_t* p = src + 3 * static_cast<std::size_t>(x);
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
        ++taken;
        acc += dstLen;
        if (acc >= srcLen) {
            acc -= srcLen;
            std::uint8_t* q = dst + 3 * static_cast<std::size_t>(out++);
            for (int c = 0; c < 3; ++c) {
                q[c] = static_cast<std::uint8_t>(sum[c] / taken);
                sum[c] = 0;
            }
            taken = 0;
        }
    }
}

void Rgb24ToRgb555(const std::uint8_t* src, std::uint16_t* dst, int count) {
    // Each channel keeps its top five bits, with red highest: B, G, R of 8, 16, 255 become 1, 2,
    // 31 and pack to 0x7C41.
    for (int i = 0; i < count; ++i, src += 3)
        dst[i] = static_cast<std::uint16_t>(((src[2] >> 3) << 10) | ((src[1] >> 3) << 5) | (src[0] >> 3));
}

void Rgb24ToRgb555Bytes(const std::uint8_t* src, std::uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i, src += 3) {
        unsigned v = static_cast<unsigned>(((src[2] >> 3) << 10) | ((src[1] >> 3) << 5) | (src[0] >> 3));
        // Writing byte by byte fixes the order whatever the machine's own, and dst needs no 16-bit
        // alignment.
        dst[2 * i] = static_cast<std::uint8_t>(v);
        dst[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
}

void Rgb555ToRgb24(const std::uint8_t* src, std::uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned v = src[2 * i] | (src[2 * i + 1] << 8);
        // The low three bits stay zero, so full intensity 31 becomes 248, not 255. The top bit of
        // the pixel is ignored.
        dst[3 * i] = static_cast<std::uint8_t>((v & 31u) << 3);
        dst[3 * i + 1] = static_cast<std::uint8_t>(((v >> 5) & 31u) << 3);
        dst[3 * i + 2] = static_cast<std::uint8_t>(((v >> 10) & 31u) << 3);
    }
}

void Rgb565ToRgb24(const std::uint8_t* src, std::uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned v = src[2 * i] | (src[2 * i + 1] << 8);
        dst[3 * i] = static_cast<std::uint8_t>((v & 31u) << 3);
        // Green has six bits here, so it shifts by two and reaches 252, while red and blue reach
        // 248.
        dst[3 * i + 1] = static_cast<std::uint8_t>(((v >> 5) & 63u) << 2);
        dst[3 * i + 2] = static_cast<std::uint8_t>(((v >> 11) & 31u) << 3);
    }
}

void UnpackBits1(const std::uint8_t* src, std::uint8_t* dst, int count) {
    // Pixel i is read from byte i / 8, never beyond the byte being written, so going backwards in
    // place overwrites only source bytes already used.
    for (int i = count - 1; i >= 0; --i) dst[i] = (src[i >> 3] >> (7 - (i & 7))) & 1u;
}

void UnpackBits4(const std::uint8_t* src, std::uint8_t* dst, int count) {
    // Even pixels are the high half of a byte: 0x5A gives 5, then 10.
    for (int i = count - 1; i >= 0; --i) dst[i] = (i & 1) ? (src[i >> 1] & 0x0Fu) : (src[i >> 1] >> 4);
}

void PackBits1(const std::uint8_t* src, std::uint8_t* dst, int count) {
    // The first pixel of every group, the last one too, goes into the top
    // bit, as a 1-bit bitmap row expects.
    for (int i = 0; i < count; i += 8) {
        // The byte is completed before it is stored, so in place a group is fully read before it
        // can be overwritten. Three last pixels 1, 0, 1 give 0xA0, with the unused bits zero.
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k)
            if (i + k < count && (src[i + k] & 1u)) byte |= 0x80u >> k;
        dst[i >> 3] = static_cast<std::uint8_t>(byte);
    }
}

}  // namespace suite
