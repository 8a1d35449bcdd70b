/*
 * Keeps the table of compressors, finds the entry for a four-character code and builds the
 * matching coder; two coders, plain copying and RLE8, are implemented here. Lookups go through
 * FindCompressor, so aliases and letter case are settled before CompressorRefusal and
 * CreateCompressor switch on the entry's code. A coder needs SetInput before Compress, which turns
 * away frames whose size does not match that format. Both coders here mark every frame as a key
 * frame.
 */
#include "platform/video/Compressor.h"

#include <algorithm>
#include <string>

#include "platform/video/AviWriter.h"

namespace suite {

// Built on the first call and kept until the program ends, so the pointers FindCompressor returns
// into it stay valid and are not the caller's to free.
const std::vector<CompressorDescription>& AvailableCompressors() {
    static const std::vector<CompressorDescription> list = {
        {MakeFourCC('D', 'I', 'B', ' '), "Full Frames (Uncompressed)", {1, 4, 8, 16, 24, 32}, true},
        {MakeFourCC('M', 'R', 'L', 'E'), "Microsoft RLE", {8}, true},
        {MakeFourCC('M', 'S', 'V', 'C'), "Microsoft Video 1", {8, 16, 24, 32}, false},
        {MakeFourCC('C', 'V', 'I', 'D'), "Cinepak Codec by Radius", {8, 16, 24, 32}, false},
        {MakeFourCC('Z', 'M', 'B', 'V'), "Zip Motion Blocks Video", {8, 16, 24, 32}, true},
        {MakeFourCC('H', 'F', 'Y', 'U'), "HuffYUV lossless", {8, 16, 24, 32}, true},
        {MakeFourCC('M', 'J', 'P', 'G'), "Motion JPEG", {8, 16, 24, 32}, false},
    };
    return list;
}

// Folds case first and aliases second, so the alias tests need upper-case codes only: "rle8"
// becomes "RLE8", then "MRLE", which is in the table.
const CompressorDescription* FindCompressor(FourCC code) {
    if (code == 0) code = MakeFourCC('D', 'I', 'B', ' ');
    FourCC upper = FourCCUpper(code);
    // Other names the same coders go by.
    if (upper == MakeFourCC('R', 'L', 'E', '8') || upper == MakeFourCC('R', 'L', 'E', ' ')) upper = MakeFourCC('M', 'R', 'L', 'E');
    if (upper == MakeFourCC('C', 'R', 'A', 'M')) upper = MakeFourCC('M', 'S', 'V', 'C');
    if (upper == MakeFourCC('R', 'A', 'W', ' ')) upper = MakeFourCC('D', 'I', 'B', ' ');
    for (const auto& d : AvailableCompressors()) {
        if (d.code == upper) return &d;
    }
    return nullptr;
}

// An unknown code gives the empty answer too, so a caller that has to tell "accepted" from
// "unknown" must also ask FindCompressor.
std::string CompressorRefusal(FourCC code, const DibFormat& input) {
    const CompressorDescription* d = FindCompressor(code);
    if (!d) return {};
    const std::string size = std::to_string(input.Width()) + " x " + std::to_string(input.Height());
    switch (d->code) {
        case MakeFourCC('D', 'I', 'B', ' '): return {};
        case MakeFourCC('M', 'R', 'L', 'E'):
            if (input.header.biBitCount != 8)
                return "Microsoft RLE needs pictures of 8 bits a pixel (256 colours), not " +
                       std::to_string(input.header.biBitCount) + " bits";
            return {};
        case MakeFourCC('M', 'J', 'P', 'G'): return {};
        default: break;
    }
    // The coders of libavcodec.
    if (input.Width() > kMaxVideoSide || input.Height() > kMaxVideoSide)
        return d->name + " needs pictures of at most " + std::to_string(kMaxVideoSide) + " pixels a side, not " + size;
    // A picture of 322 x 240 leaves a remainder of 2 here, so Video 1 and Cinepak refuse it, while
    // HuffYUV, which only needs an even width, goes on to accept it.
    if (input.Width() % 4 || input.Height() % 4) {
        if (d->code == MakeFourCC('M', 'S', 'V', 'C'))
            return "Microsoft Video 1 needs a width and a height that are multiples of 4, not " + size;
        if (d->code == MakeFourCC('C', 'V', 'I', 'D'))
            return "Cinepak needs a width and a height that are multiples of 4, not " + size;
    }
    if (d->code == MakeFourCC('H', 'F', 'Y', 'U') && input.Width() % 2) return "HuffYUV needs an even width, not " + size;
    return {};
}

// Switches on the table's code and not on the caller's, so 0 and the aliases reach the right
// maker: "cram" arrives at MakeLavCompressor as "MSVC".
std::unique_ptr<VideoCompressor> CreateCompressor(FourCC code, const AviCompressOptions& options) {
    const CompressorDescription* d = FindCompressor(code);
    if (!d) return nullptr;
    switch (d->code) {
        case MakeFourCC('D', 'I', 'B', ' '): return MakeUncompressedCompressor();
        case MakeFourCC('M', 'R', 'L', 'E'): return MakeRle8Compressor();
        case MakeFourCC('M', 'J', 'P', 'G'): return MakeJpegCompressor(options);
        default: return MakeLavCompressor(d->code, options);
    }
}

namespace {

class UncompressedCompressor final : public VideoCompressor {
public:
    HRESULT SetInput(const DibFormat& input, DibFormat& output) override {
        if (!input.Uncompressed()) return AVIERR_BADFORMAT;
        output = input;
        // BI_RGB headers may leave this field 0; the written format states the real size.
        output.header.biSizeImage = static_cast<std::uint32_t>(input.ImageBytes());
        bytes_ = input.ImageBytes();
        return AVIERR_OK;
    }
    // bytes_ is 0 until SetInput succeeds, so a frame with any data is refused before then.
    HRESULT Compress(const std::uint8_t* bits, std::size_t size, bool, std::vector<std::uint8_t>& out, bool& key) override {
        if (size != bytes_) return AVIERR_BADSIZE;
        out.assign(bits, bits + size);
        key = true;
        return AVIERR_OK;
    }
    FourCC Handler() const override { return MakeFourCC('D', 'I', 'B', ' '); }

private:
    std::uint64_t bytes_ = 0;
};

class Rle8Compressor final : public VideoCompressor {
public:
    HRESULT SetInput(const DibFormat& input, DibFormat& output) override {
        if (!input.Uncompressed() || input.Width() <= 0 || input.Height() <= 0) return AVIERR_BADFORMAT;
        // The result code cannot say what is wrong with the picture, so the reason in words is
        // recorded separately.
        if (const std::string refusal = CompressorRefusal(Handler(), input); !refusal.empty()) {
            SetLastAviWriteFailure(refusal);
            return AVIERR_BADFORMAT;
        }
        input_ = input;
        output = input;
        output.header.biCompression = BI_RLE8;
        // Height() drops the sign, so a top-down input of -240 is written as 240. input_ keeps the
        // sign, which is how Compress knows that it has to flip the rows.
        output.header.biHeight = input.Height();
        // The size of the unpacked picture: the coded size differs from frame to frame and is not
        // known yet.
        output.header.biSizeImage = static_cast<std::uint32_t>(input.ImageBytes());
        return AVIERR_OK;
    }
    HRESULT Compress(const std::uint8_t* bits, std::size_t size, bool, std::vector<std::uint8_t>& out, bool& key) override {
        if (size != input_.ImageBytes()) return AVIERR_BADSIZE;
        if (input_.TopDown()) {
            // RLE rows run from the bottom up.
            std::vector<std::uint8_t> flipped(size);
            std::size_t stride = input_.Stride();
            // Of 240 rows, row 0 goes to row 239. Whole strides are copied, padding included, so
            // the encoder can use the same stride for flipped and unflipped bits.
            for (std::int32_t y = 0; y < input_.Height(); ++y) {
                std::copy_n(bits + static_cast<std::size_t>(y) * stride, stride,
                            flipped.data() + static_cast<std::size_t>(input_.Height() - 1 - y) * stride);
            }
            out = EncodeRle8(flipped.data(), input_.Width(), input_.Height(), input_.Stride());
        } else {
            out = EncodeRle8(bits, input_.Width(), input_.Height(), input_.Stride());
        }
        key = true;
        return AVIERR_OK;
    }
    // Lower case here but upper case in the table; the case folding in FindCompressor lets
    // SetInput look up its own entry with this code.
    FourCC Handler() const override { return MakeFourCC('m', 'r', 'l', 'e'); }

private:
    DibFormat input_;
};

}  // namespace

std::unique_ptr<VideoCompressor> MakeUncompressedCompressor() { return std::make_unique<UncompressedCompressor>(); }
std::unique_ptr<VideoCompressor> MakeRle8Compressor() { return std::make_unique<Rle8Compressor>(); }

// Codes each row on its own, as count and value pairs for runs and as 0, count, pixels for literal
// blocks. A single row 5 5 5 1 2 3 4 becomes 03 05, 00 04 01 02 03 04, and then 00 01 to end the
// bitmap. Only width pixels of a row are read, so stride padding is never coded.
std::vector<std::uint8_t> EncodeRle8(const std::uint8_t* bits, std::int32_t width, std::int32_t height, std::uint32_t stride) {
    std::vector<std::uint8_t> out;
    // Only a first guess; pictures that pack badly make the vector grow past it.
    out.reserve(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) / 2 + 64);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(y) * stride;
        std::int32_t x = 0;
        while (x < width) {
            // A run of equal pixels.
            std::int32_t run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            // A pair already pays here, as it takes two bytes either way. Handling it before the
            // literals also means that the literal scan below takes at least one pixel, so x
            // always advances.
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Pixels that do not repeat: a literal block up to the next run
            // of three or more.
            std::int32_t lit = 0;
            // A pair inside a block does not end it, since leaving and reopening the block would
            // cost more: 1 2 2 3 stays one block of four. The limit of 255 keeps the count in one
            // byte.
            while (x + lit < width && lit < 255) {
                if (x + lit + 2 < width && row[x + lit] == row[x + lit + 1] && row[x + lit] == row[x + lit + 2]) break;
                ++lit;
            }
            // After a 0 byte, the values 0, 1 and 2 mean end of line, end of bitmap and a position
            // jump, so a literal block cannot hold fewer than three pixels. One or two pixels go
            // out as runs of one: 7 9 becomes 01 07 01 09.
            if (lit < 3) {
                for (std::int32_t i = 0; i < lit; ++i) {
                    out.push_back(1);
                    out.push_back(row[x + i]);
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(lit));
                out.insert(out.end(), row + x, row + x + lit);
                if (lit & 1) out.push_back(0);  // blocks end on a word
            }
            x += lit;
        }
        // The last row has no end-of-line mark; the end-of-bitmap mark closes it.
        if (y + 1 < height) {
            out.push_back(0);  // end of line
            out.push_back(0);
        }
    }
    out.push_back(0);  // end of bitmap
    out.push_back(1);
    return out;
}

}  // namespace suite
