/*
 * Keeps a 24-bit image as a complete BMP file in memory, edits its pixels in place, and paints
 * skies, grounds and perspective views on separate Image24 pictures. NewImage builds headers and
 * pixels together, and pixel access then goes through PixelAddress, which relies on the size,
 * stride and offset recorded there. A 256-colour save has a fixed order: OptimalPalette counts
 * colours into colours_, SaveAs256 has BuildPalette turn them into palette_, NearestIndex searches
 * that, and the palette is dropped before the file is written. Fractalize layers random blocks of
 * shrinking size. Long loops report to an optional Progress; the texture and painting routines
 * also stop when it is cancelled.
 */
#include "terrain/animator/MSBitmap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "platform/base/Arith.h"
#include "platform/base/AtomicSave.h"
#include "platform/base/EscapedText.h"
#include "platform/raster/DibTypes.h"
#include "platform/raster/DisplayFacts.h"
#include "platform/ui/Progress.h"
#include "terrain/core/GraphObj.h"

namespace suite {

namespace {

constexpr int kHeaderBytes = 54;
// One gibibyte. A size that passes this limit also fits the 32-bit bfSize field and the int kept
// in rowBytes_, so the casts further down lose nothing.
constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

// Lets a long loop show progress and see a cancel without asking the
// progress object more often than every 30 ms.
class ProgressPacer {
public:
    explicit ProgressPacer(Progress* status) : status_(status) {}
    // True when the work should stop.
    bool Cancelled() {
        if (status_ == nullptr) return false;
        const auto now = std::chrono::steady_clock::now();
        // Only Poll is held back to the 30 ms rhythm; the cancel flag below is read on every call,
        // so a cancel already noted is seen at once.
        if (now - lastPoll_ >= std::chrono::milliseconds(30)) {
            lastPoll_ = now;
            status_->Poll();
        }
        return status_->Cancelled();
    }
    void Percent(int percent) {
        if (status_ != nullptr && percent != last_) {
            last_ = percent;
            status_->SetPercent(percent);
        }
    }

private:
    Progress* status_;
    std::chrono::steady_clock::time_point lastPoll_{};
    // Starts at -1 so that a first report of 0 percent still differs and gets through.
    int last_ = -1;
};

void Caption(Progress* status, const char* text) {
    if (status == nullptr) return;
    status->SetCaption2(text);
    status->SetPercent(0);
}

// The limit comes before the cast because converting a double outside the int range is undefined;
// NaN is caught first since clamp would pass it through.
int RoundInt(double v) { return std::isnan(v) ? 0 : static_cast<int>(Round(std::clamp(v, -1.0e9, 1.0e9))); }

// Round(done x 100 / total), 100 when there is nothing to do.
int RowPercent(double done, double total) { return total > 0 ? RoundInt(done / total * 100) : 100; }

void SaveBytes(const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    TAtomicSave out(fileName);
    out.WriteBuffer(bytes.data(), bytes.size());
    // Reached only after the whole buffer has been handed over; an exception from WriteBuffer
    // skips it.
    out.Commit();
}

}  // namespace

// ------------------------------------------------------------ the image

TMSBitmap::TMSBitmap(TPoint size) {
    if (!NewImage(size)) throw EMSCreateFail("E0045 Memory allocation error creating memory bitmap");
}

TMSBitmap::~TMSBitmap() = default;

bool TMSBitmap::NewImage(TPoint size) {
    if (size.X < 0 || size.Y < 0) return false;
    const std::size_t rowBytes = DibStride(static_cast<std::uint32_t>(size.X), 24);
    const std::size_t total = rowBytes * static_cast<std::size_t>(size.Y) + kHeaderBytes;
    // The row is tested on its own as well, because with a height of 0 the total is just 54 bytes
    // whatever the width. A 5 x 2 image has rows of 15 bytes padded to 16, so 54 + 2 * 16 = 86
    // bytes in all.
    if (rowBytes > kMaxImageBytes || total > kMaxImageBytes) return false;
    try {
        // Everything is built in a local buffer, so running out of memory in here leaves the
        // present image as it was.
        std::vector<std::uint8_t> bytes(total, 0);
        TMemoryStream header;
        BitmapFileHeader fh;
        fh.bfSize = static_cast<std::uint32_t>(total);
        fh.bfOffBits = kHeaderBytes;
        BitmapInfoHeader ih;
        ih.biWidth = size.X;
        ih.biHeight = size.Y;
        ih.biBitCount = 24;
        fh.Write(header);
        ih.Write(header);
        std::memcpy(bytes.data(), header.Memory(), kHeaderBytes);
        for (int y = 0; y < size.Y; ++y) {
            std::uint8_t* row = bytes.data() + kHeaderBytes + static_cast<std::size_t>(y) * rowBytes;
            for (int x = 0; x < size.X; ++x) {
                // Blue, green, red, the byte order of a 24-bit BMP. The padding at the end of the
                // row keeps the zero it was created with.
                row[3 * x] = 255;
                row[3 * x + 1] = 127;
                row[3 * x + 2] = 63;
            }
        }
        stream_.Bytes().swap(bytes);
        stream_.Seek(0, SeekOrigin::Begin);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only once the new bytes are in place, because PixelAddress trusts these four fields to
    // describe the stream.
    width_ = size.X;
    height_ = size.Y;
    rowBytes_ = static_cast<int>(rowBytes);
    dataOffset_ = kHeaderBytes;
    return true;
}

// Does no range check, so callers must clip first. In a 5 x 4 image with 16-byte rows, pixel (2,
// 1) lies at 54 + (4 - 1 - 1) * 16 + 3 * 2 = 92.
const std::uint8_t* TMSBitmap::PixelAddress(int x, int y) const {
    return stream_.Memory() + dataOffset_ + static_cast<std::size_t>(height_ - 1 - y) * rowBytes_ + 3 * x;
}

std::uint8_t* TMSBitmap::PixelAddress(int x, int y) {
    return stream_.Memory() + dataOffset_ + static_cast<std::size_t>(height_ - 1 - y) * rowBytes_ + 3 * x;
}

TColor TMSBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClrInvalid;
    const std::uint8_t* p = PixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

void TMSBitmap::SetPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = PixelAddress(x, y);
    p[0] = static_cast<std::uint8_t>(GetBValue(colour));
    p[1] = static_cast<std::uint8_t>(GetGValue(colour));
    p[2] = static_cast<std::uint8_t>(GetRValue(colour));
}

namespace {

// The inclusive rectangle with its corners in order and clipped to the
// image; false when nothing of it is left.
bool ClipInclusive(int w, int h, int& x1, int& y1, int& x2, int& y2) {
    // Must come first: with a width or height of 0 the upper bound below would be -1, and clamp
    // needs its lower bound not to exceed the upper one.
    if (w <= 0 || h <= 0) return false;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::clamp(x1, 0, w - 1);
    x2 = std::clamp(x2, 0, w - 1);
    y1 = std::clamp(y1, 0, h - 1);
    y2 = std::clamp(y2, 0, h - 1);
    return true;
}

}  // namespace

void TMSBitmap::FillRect(TColor colour, int x1, int y1, int x2, int y2) {
    if (!ClipInclusive(width_, height_, x1, y1, x2, y2)) return;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) SetPixel(x, y, colour);
}

void TMSBitmap::Brighten(int amount, int x1, int y1, int x2, int y2) {
    if (!ClipInclusive(width_, height_, x1, y1, x2, y2)) return;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // The corners are already clipped, so the bytes can be changed directly. Channels are
            // limited one by one: adding 10 to 250 gives 255 while a neighbouring 100 becomes 110,
            // so the hue can shift near the ends.
            std::uint8_t* p = PixelAddress(x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(ClampChannel(p[c], amount));
        }
    }
}

int ClampChannel(int value, int amount) {
    // Added in long long so that a very large amount cannot overflow int before the limit is
    // applied.
    const long long v = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(v, 0, 255));
}

void TMSBitmap::SaveToFile(const std::string& fileName) const { SaveBytes(stream_.Bytes(), fileName); }

// ------------------------------------------------- 256-colour palette

void TMSBitmap::OptimalPalette(const std::string& fileName, Progress* status) {
    Caption(status, "Creating optimal 256 colour palette");
    ProgressPacer pacer(status);
    // One counter for each of the 16 x 32 x 32 bins, indexed red * 1024 + green * 32 + blue. A
    // pixel of red 200, green 100, blue 50 falls into bin (12, 12, 6), index 12 * 1024 + 12 * 32 +
    // 6 = 12678.
    std::vector<std::uint32_t> counts(16 * 32 * 32, 0);
    colours_.fill(TPaletteBin{});
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* p = PixelAddress(x, y);
            std::uint32_t& n = counts[(p[2] >> 4) * 1024 + (p[1] >> 3) * 32 + (p[0] >> 3)];
            // Counts stop at 65535. The slot search below starts its minimum at that value and so
            // depends on no count being higher.
            if (n < 65535) ++n;
        }
        pacer.Percent(RowPercent(double(y) * width_, double(width_) * height_));
    }
    // Keep the 226 fullest bins: each bin fuller than the emptiest kept one
    // takes its slot; of equally empty slots the first is replaced.
    std::uint32_t minCount = 0;
    int minSlot = 0;
    for (int r = 0; r < 16; ++r) {
        for (int g = 0; g < 32; ++g) {
            for (int b = 0; b < 32; ++b) {
                const std::uint32_t n = counts[r * 1024 + g * 32 + b];
                // Empty bins never pass, as minCount starts at 0. While free slots remain the
                // minimum stays 0 and the slots fill in order; an image with fewer than 226
                // occupied bins leaves the rest at zero.
                if (n <= minCount) continue;
                colours_[minSlot] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b), n};
                // If all the slots hold 65535, the scan finds nothing smaller, minCount stays
                // there and no later bin can replace one.
                minCount = 65535;
                for (int i = 0; i < kOptimalColours; ++i) {
                    if (colours_[i].Count < minCount) {
                        minCount = colours_[i].Count;
                        minSlot = i;
                    }
                }
            }
        }
    }
    SaveAs256({width_, height_}, fileName, status);
}

void TMSBitmap::BuildPalette() {
    palette_ = std::make_unique<std::array<TPaletteEntry, 256>>();
    auto& pal = *palette_;
    const DisplayFacts& facts = CurrentDisplayFacts();
    const int n = facts.ReservedColours();
    // Half the reserved colours go to each end. With 20 reserved, c is 10: static colours at 0..9,
    // image colours at 10..235, static copies at 245..254, and the entries not written stay black.
    const int c = (n >= 1 && n <= 32) ? n / 2 : 10;
    // The first half of the static colours (the first ten of the system
    // palette) go to the start and again just below the last entry.
    for (int i = 0; i < c && i < 10; ++i) {
        const RgbQuad& q = facts.StaticColours[static_cast<std::size_t>(i)];
        pal[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
        pal[255 - c + i] = pal[i];
    }
    for (int i = 0; i < kOptimalColours && c + i < 256; ++i) {
        const TPaletteBin& bin = colours_[i];
        // Takes a value near the middle of the bin: bin (12, 12, 6) becomes 199, 99, 51, standing
        // for red 192..207, green 96..103 and blue 48..55. The highest results, 247 and 251, still
        // fit a byte. An unused slot comes out as 7, 3, 3.
        pal[c + i] = {static_cast<std::uint8_t>(bin.Red * 16 + 7), static_cast<std::uint8_t>(bin.Green * 8 + 3),
                      static_cast<std::uint8_t>(bin.Blue * 8 + 3), 0};
    }
}

// Needs palette_ to exist, so it is valid only between BuildPalette and the reset in SaveAs256.
// Distance is the sum of the three channel differences.
std::uint8_t TMSBitmap::NearestIndex(TColor colour) {
    const auto& pal = *palette_;
    const int r = static_cast<int>(GetRValue(colour)), g = static_cast<int>(GetGValue(colour)),
              b = static_cast<int>(GetBValue(colour));
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int d = std::abs(r - pal[i].Red) + std::abs(g - pal[i].Green) + std::abs(b - pal[i].Blue);
        // The strict comparison keeps the lowest index on a tie, so the static copies near the end
        // never win over the same colours at the start.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

void TMSBitmap::SaveAs256(TPoint size, const std::string& fileName, Progress* status) {
    // The size asked for need not be that of the image. Nothing is scaled: a smaller size takes
    // the top left part, and positions beyond the image are written as black.
    const int w = std::max(size.X, 0), h = std::max(size.Y, 0);
    const std::size_t rowBytes = DibStride(static_cast<std::uint32_t>(w), 8);
    constexpr std::size_t kPixelOffset = 14 + 40 + 256 * 4;
    const std::size_t total = kPixelOffset + rowBytes * static_cast<std::size_t>(h);
    // Tested before anything is built or saved, so a refusal leaves the target file untouched.
    if (rowBytes > kMaxImageBytes || total > kMaxImageBytes) {
        throw EWriteError("Image too large: " + EscapedFileName(fileName));
    }

    // The blank 256-colour bitmap: headers and the static colours at
    // entries 0..9 and 246..255.
    TMemoryStream file;
    BitmapFileHeader fh;
    fh.bfSize = static_cast<std::uint32_t>(total);
    fh.bfOffBits = static_cast<std::uint32_t>(kPixelOffset);
    BitmapInfoHeader ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biBitCount = 8;
    ih.biSizeImage = static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(h));
    fh.Write(file);
    ih.Write(file);
    const DisplayFacts& facts = CurrentDisplayFacts();
    for (int i = 0; i < 256; ++i) {
        RgbQuad q;
        if (i < 10) q = facts.StaticColours[static_cast<std::size_t>(i)];
        if (i >= 246) q = facts.StaticColours[static_cast<std::size_t>(i - 236)];
        q.rgbReserved = 0;
        file.WriteU8(q.rgbBlue);
        file.WriteU8(q.rgbGreen);
        file.WriteU8(q.rgbRed);
        file.WriteU8(q.rgbReserved);
    }

    // BuildPalette is virtual but palette_ is private, so an override has to call the base version
    // for the palette read below to exist.
    BuildPalette();
    for (int i = 10; i <= 245; ++i) {
        // The colour table follows the 54 header bytes, four bytes an entry. Only 10..245 are
        // replaced; both ends keep the static colours written above.
        std::uint8_t* entry = file.Memory() + 54 + 4 * i;
        const TPaletteEntry& p = (*palette_)[static_cast<std::size_t>(i)];
        entry[0] = p.Blue;
        entry[1] = p.Green;
        entry[2] = p.Red;
        entry[3] = p.Flags;
    }

    Caption(status, "Reducing overlay to 256 colours");
    ProgressPacer pacer(status);
    // The rows take their addresses after this call, since growing the stream may move its memory.
    file.SetSize(total);
    // Answers already found, by colour: the last one (black answering 0 to
    // begin with) and a direct-mapped table of earlier ones.
    TColor cachedColour = 0;
    std::uint8_t cachedIndex = 0;
    constexpr std::size_t kMemoSize = 1 << 16;
    std::vector<std::uint32_t> memo(kMemoSize, 0xFFFFFFFFu);  // colour << 8 | index
    for (int r = 0; r < h; ++r) {
        std::uint8_t* row = file.Memory() + kPixelOffset + static_cast<std::size_t>(r) * rowBytes;
        const int y = h - 1 - r;  // the bottom image row first
        for (int x = 0; x < w; ++x) {
            TColor colour = GetPixel(x, y);
            if (colour == kClrInvalid) colour = 0;
            if (colour != cachedColour) {
                cachedColour = colour;
                // Different colours can share a slot, and the newer one then overwrites the older.
                // The slot holds the full colour, so a clash costs a new search but never gives a
                // wrong index. Colour 0x336699 goes to slot 0x6699 ^ 0x0336 = 0x65AF.
                std::uint32_t& slot = memo[(colour ^ (colour >> 12)) & (kMemoSize - 1)];
                // The empty mark has the same bits as white with index 255, so that one pair is
                // searched again instead of being taken from an unused slot.
                if ((slot >> 8) == colour && slot != 0xFFFFFFFFu) {
                    cachedIndex = static_cast<std::uint8_t>(slot & 0xFF);
                } else {
                    cachedIndex = NearestIndex(colour);
                    slot = (colour << 8) | cachedIndex;
                }
            }
            row[x] = cachedIndex;
        }
        // Clears the padding up to the stride; a row 5 pixels wide takes 8 bytes, of which 3 are
        // zeroed.
        std::memset(row + w, 0, rowBytes - static_cast<std::size_t>(w));
        pacer.Percent(RowPercent(double(r) * w, double(w) * h));
    }
    // The palette lives only for the length of a save, so Palette() gives null afterwards.
    palette_.reset();
    SaveBytes(file.Bytes(), fileName);
}

// -------------------------------------------------------- fractal texture

void TMSBitmap::Fractalize(TRect rect, int amplitude, int blockSize, int minBlock, bool addMode, Progress* status,
                           std::optional<std::uint32_t> seed) {
    // Keeps the division below away from zero and guarantees that the passes end, since the block
    // size never falls below 1.
    minBlock = std::max(minBlock, 1);
    // A rough upper figure for the number of blocks. At 256 x 256 with minBlock 4 it is 8191,
    // while blocks of 64, 32, 16, 8 and 4 make 5456, so the display would stop near 67 percent
    // without the final step to 100.
    const double total = std::trunc(double(width_) * height_ * 2 / (double(minBlock) * minBlock)) - 1;
    double counter = 0;
    const auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
    random_.seed(seed ? *seed : static_cast<std::uint32_t>(clock));
    // Only the part of the rectangle on the image is textured.
    rect = {std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width_),
            std::min(rect.Bottom, height_)};
    // Zero or negative when the rectangle misses the image; the block loops then do nothing.
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    ProgressPacer pacer(status);
    const auto showCounter = [&] {
        pacer.Percent(total > 0 ? RoundInt(std::min(counter / total, 1.0) * 100) : 100);
    };

    int size = std::max(blockSize, 1);
    for (int pass = 1;; ++pass) {
        // The strength falls as 1 / pass. Amplitude 100 gives offsets of -50..49 in the first pass
        // and -25..24 in the second, so small blocks add finer and weaker detail.
        const int range = RoundInt(double(amplitude) / pass);
        const int halfRange = RoundInt(double(amplitude) / (2.0 * pass));
        for (int yo = 0; yo < h; yo += size) {
            for (int xo = 0; xo < w; xo += size) {
                const int offset = static_cast<int>(std::trunc(RandomAverage(range) - halfRange));
                // FillRect and Brighten include their far corner, so blocks of 8 cover columns
                // 0..8 and then 8..16. On the shared line a later fill replaces the earlier one,
                // while in add mode both offsets count.
                const int right = std::min(xo + size, w), bottom = std::min(yo + size, h);
                if (addMode) {
                    Brighten(offset, rect.Left + xo, rect.Top + yo, rect.Left + right, rect.Top + bottom);
                } else {
                    // Reads the image as painted so far, so a block depends on the passes and
                    // blocks before it, and the order of the loops is part of the result.
                    const TColor colour = RandomCornerColour(rect, xo, yo, size, offset);
                    FillRect(colour, rect.Left + xo, rect.Top + yo, rect.Left + right, rect.Top + bottom);
                }
                counter += 1;
            }
            showCounter();
            // Checked after each row of blocks; what has been painted by then stays.
            if (pacer.Cancelled()) return;
        }
        if (size <= minBlock) break;
        // Worked out from the original blockSize each time, so rounding errors do not build up
        // from pass to pass.
        size = std::max(RoundInt(blockSize / std::pow(2.0, pass)), 1);
    }
    counter = std::max(counter, total);
    showCounter();
}

int TMSBitmap::Random(int range) {
    // The distribution needs a range that is not empty. This return draws nothing from the
    // generator.
    if (range <= 0) return 0;
    // The standard does not fix how the distribution uses the generator, so one seed may give
    // another texture under a different standard library.
    return std::uniform_int_distribution<int>(0, range - 1)(random_);
}

double TMSBitmap::RandomAverage(int range) {
    // Averaging four draws makes middle values likelier than extremes, so strong offsets are rare.
    // The sum does not depend on the order in which the calls are made.
    return (Random(range) + Random(range) + Random(range) + Random(range)) / 4.0;
}

TColor TMSBitmap::RandomCornerColour(TRect rect, int xo, int yo, int size, int offset) {
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    // One of the four corners of the block, at random, kept on the image.
    const int cx = Random(2) == 0 ? std::max(xo, 1) : std::min(xo + size, w - 1);
    const int cy = Random(2) == 0 ? std::max(yo, 1) : std::min(yo + size, h - 1);
    // The corner is relative to the rectangle and becomes an image position here. The inner max
    // keeps the clamp bounds in order even for a width of 0.
    const int px = std::clamp(rect.Left + cx, 0, std::max(width_ - 1, 0));
    const int py = std::clamp(rect.Top + cy, 0, std::max(height_ - 1, 0));
    TColor corner = GetPixel(px, py);
    if (corner == kClrInvalid) corner = 0;
    return RGB(ClampChannel(int(GetRValue(corner)), offset), ClampChannel(int(GetGValue(corner)), offset),
               ClampChannel(int(GetBValue(corner)), offset));
}

// ------------------------------------------------------------ colour blend

namespace {

double BlendShare(double amount, double range) {
    // The share itself is not limited: it may be negative or above 1, and BlendChannel limits the
    // result. NaN, as from infinity over infinity, leaves the colour unchanged.
    const double share = range == 0 ? 1.0 : amount / range;
    return std::isnan(share) ? 0.0 : share;
}

unsigned BlendChannel(unsigned c, unsigned t, double share) {
    // Converted to double before subtracting, because unsigned values would wrap when the target
    // is darker. From 200 towards 100 with a share of 0.25 this gives 175.
    const double v = c + (double(t) - double(c)) * share;
    return static_cast<unsigned>(Round(std::clamp(v, 0.0, 255.0)));
}

}  // namespace

TColor BlendColour(TColor colour, TColor towards, double amount, double range) {
    const double share = BlendShare(amount, range);
    return RGB(BlendChannel(GetRValue(colour), GetRValue(towards), share),
               BlendChannel(GetGValue(colour), GetGValue(towards), share),
               BlendChannel(GetBValue(colour), GetBValue(towards), share));
}

std::array<std::uint8_t, 256> BlendChannelTable(unsigned towards, double amount, double range) {
    const double share = BlendShare(amount, range);
    std::array<std::uint8_t, 256> table{};
    // Uses the same BlendChannel as BlendColour, so looking a channel up here gives the identical
    // value without computing it for each pixel.
    for (unsigned c = 0; c < 256; ++c) table[c] = static_cast<std::uint8_t>(BlendChannel(c, towards & 0xFF, share));
    return table;
}

// ------------------------------------------------------------- backgrounds

namespace {

// The offsets i in 0..count (inclusive) whose pixel Origin + Sign * i lies
// in 0..Limit-1; false when there are none.
bool VisibleSteps(std::int64_t origin, int sign, std::int64_t count, int limit, std::int64_t& first,
                  std::int64_t& last) {
    // Solves 0 <= origin + i <= limit - 1 for i. Origin -5, count 100 and limit 50 give steps
    // 5..54, which are pixels 0..49. A negative count leaves no steps.
    if (sign > 0) {
        first = std::max<std::int64_t>(0, -origin);
        last = std::min<std::int64_t>(count, limit - 1 - origin);
    } else {
        // The same for a downward walk: origin 60, limit 50 and count 100 give steps 11..60, which
        // are pixels 49 down to 0.
        first = std::max<std::int64_t>(0, origin - (limit - 1));
        last = std::min<std::int64_t>(count, origin);
    }
    return first <= last;
}

TColor Clamped(int red, int green, int blue) {
    return RGB(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

}  // namespace

bool GenerateSky(Image24& bitmap, TRect rect, Progress* status) {
    // Taken in 64 bits because the difference of two ints can overflow.
    const std::int64_t w = std::int64_t{rect.Right} - rect.Left, h = std::int64_t{rect.Bottom} - rect.Top;
    const std::int64_t half = w / 2;
    const std::int64_t tenth = std::max<std::int64_t>(w / 10, 1);  // narrower than 10: no spread
    std::int64_t x0, x1, y0, y1;
    // Nothing visible counts as finished; false is kept for a cancel.
    if (!VisibleSteps(rect.Left, 1, w, bitmap.Width(), x0, x1)) return true;
    if (!VisibleSteps(rect.Top, 1, h, bitmap.Height(), y0, y1)) return true;
    ProgressPacer pacer(status);
    // Only visible rows are walked, but y still counts from the top of the full rectangle, so
    // clipping does not change the shading of what remains.
    for (std::int64_t y = y0; y <= y1; ++y) {
        pacer.Percent(h > 0 ? static_cast<int>(y * 100 / h) : 100);
        if (pacer.Cancelled()) return false;
        // g climbs from 1 at the top to just under 17 at the bottom, while f falls from 1 to 0 and
        // fades out the sideways brightening d. In the middle of a sky with h = 100 the colour
        // runs from 133, 156, 209 to 212, 211, 225, close to the 213, 211, 225 that starts the
        // haze in GenerateGround.
        const double g = double(y) / double(h + 1) * 16 + 1;
        const double f = h > 0 ? double(h - y) / double(h) : 1.0;
        for (std::int64_t x = x0; x <= x1; ++x) {
            const double d = double(std::abs(x - half)) / double(tenth) * f;
            bitmap.SetPixelAt(static_cast<int>(rect.Left + x), static_cast<int>(rect.Top + y),
                              Clamped(RoundInt(5 * g + d) + 128, RoundInt(3.5 * g + d) + 152, RoundInt(g) + 208));
        }
    }
    return true;
}

bool GenerateGround(Image24& bitmap, TRect rect, Progress* status) {
    const std::int64_t w = std::int64_t{rect.Right} - rect.Left, h = std::int64_t{rect.Bottom} - rect.Top;
    const std::int64_t half = w / 2;
    const std::int64_t tenth = std::max<std::int64_t>(w / 10, 1);
    // The ground proper stops at row Top + 20 and the haze takes the rows above. A rectangle less
    // than 20 high makes n negative and gets the haze alone.
    const std::int64_t n = h - 20;
    std::int64_t x0, x1;
    if (!VisibleSteps(rect.Left, 1, w, bitmap.Width(), x0, x1)) return true;
    ProgressPacer pacer(status);
    std::int64_t i0, i1;
    if (n >= 0 && VisibleSteps(rect.Bottom, -1, n, bitmap.Height(), i0, i1)) {
        for (std::int64_t i = i0; i <= i1; ++i) {
            pacer.Percent(n > 0 ? static_cast<int>(i * 100 / n) : 100);
            if (pacer.Cancelled()) return false;
            // i counts upwards from Bottom, so the ground is darkest there: 62, 96, 61 in the
            // middle of the lowest row, growing lighter towards the horizon while the sideways
            // spread fades.
            const double g = double(i) / double(n + 1) * 33 + 1;
            const double f = n > 0 ? double(n - i) / double(n) : 1.0;
            for (std::int64_t x = x0; x <= x1; ++x) {
                const double d = double(std::abs(x - half)) / double(tenth) * f;
                bitmap.SetPixelAt(static_cast<int>(rect.Left + x), static_cast<int>(rect.Bottom - i),
                                  Clamped(RoundInt(1.6 * g + d) + 60, RoundInt(g + d) + 95, RoundInt(g + d) + 60));
            }
        }
    }
    // The haze band along the horizon.
    std::int64_t j0, j1;
    // Painted after the ground, so the haze wins on row Top + 20, which both cover.
    if (VisibleSteps(rect.Top, 1, 20, bitmap.Height(), j0, j1)) {
        for (std::int64_t j = j0; j <= j1; ++j) {
            // t runs from 0 to 84 over the 21 rows, taking the colour from 213, 211, 225 down to
            // 129, 127, 91. No channel can leave 0..255, so no clamp is needed.
            const double t = double(j) * 0.05 * 84;
            const TColor colour = RGB(213 - RoundInt(t), 211 - RoundInt(t), 225 - RoundInt(1.60000103 * t));
            for (std::int64_t x = x0; x <= x1; ++x) {
                bitmap.SetPixelAt(static_cast<int>(rect.Left + x), static_cast<int>(rect.Top + j), colour);
            }
        }
    }
    return true;
}

bool PerspectiveWarp(Image24& target, const Image24& source, int flipBase, TRect rect, double azimuth, double span,
                     bool isSky, double mistLevel, TColor mistColour, Progress* status) {
    const std::int64_t h = std::int64_t{rect.Bottom} - rect.Top;
    // h is a divisor below, so an empty height has to return first.
    if (h <= 0 || source.Empty()) return true;
    const std::int64_t halfW = (std::int64_t{rect.Right} - rect.Left) / 2;
    // Half the source width serves as centre and radius on both axes, so the picture is treated as
    // a square seen from its middle.
    const double r = (source.Width() - 1) * 0.5;
    const double a = std::atan(0.01 * r);
    const double step = a / double(h);
    // Scales the tangent so that the last row, i = h, samples exactly at distance r. With a source
    // 201 wide, r is 100 and the distance goes from about 15 at i = 0 to 100.
    const double k = 1 / std::tan(a + 0.25);
    constexpr double kDegToRad = 0.017453;
    // Rows y = Top + i land on Y (sky) or FlipBase - Y (ground).
    std::int64_t i0, i1, x0, x1;
    const bool rowsVisible = isSky ? VisibleSteps(rect.Top, 1, h, target.Height(), i0, i1)
                                   : VisibleSteps(std::int64_t{flipBase} - rect.Top, -1, h, target.Height(), i0, i1);
    if (!rowsVisible || !VisibleSteps(rect.Left, 1, std::int64_t{rect.Right} - rect.Left, target.Width(), x0, x1)) {
        return true;
    }
    ProgressPacer pacer(status);
    for (std::int64_t i = i0; i <= i1; ++i) {
        const std::int64_t y = rect.Top + i;
        const double t = std::tan(double(i) * step + 0.25) * k * r;
        const int row = static_cast<int>(isSky ? y : flipBase - y);
        for (std::int64_t dx = x0; dx <= x1; ++dx) {
            const std::int64_t x = rect.Left + dx;
            // Spreads the span across the columns: in a rectangle 200 wide starting at column 0, a
            // span of 90 turns from -45 degrees at column 0 to 0 at column 100. A rectangle
            // narrower than 2 looks straight along the azimuth.
            const double turn = halfW != 0 ? double(x - halfW) / double(halfW) * span / 2 : 0.0;
            const double angle = (turn + azimuth) * kDegToRad;
            TColor colour = BilinearPixel(source, r + t * std::sin(angle), r + t * std::cos(angle));
            // A level of 5000 switches the mist off. For other nonzero levels the level cancels
            // out and the share is i / h, half mist at the middle row; level 0 is a range of 0,
            // which gives the plain mist colour everywhere.
            if (mistLevel != 5000) {
                colour = BlendColour(colour, mistColour, double(i) / double(h) * mistLevel, mistLevel);
            }
            target.SetPixelAt(static_cast<int>(x), row, colour);
        }
        pacer.Percent(static_cast<int>(i * 100 / h));
        // Asked after the row is complete, so a cancel leaves whole rows in the target.
        if (pacer.Cancelled()) return false;
    }
    return true;
}

}  // namespace suite
