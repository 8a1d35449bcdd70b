/*
 * Loads a picture from a path, a resource or a window of an open file by handing the work to one
 * format decoder at a time. Detection fills in type and size; BeginLoad makes the decoder, fits
 * the size into the requested box, picks a depth and passes on recycled pixel memory. DecodeStep
 * forwards to that decoder, and FinishLoad moves the bitmaps and palette out of it before
 * destroying it. While decoder_ is set, the bitmap, palette and progress accessors answer from it,
 * afterwards from the document's own members.
 */
#include "shellext/imaging/ImageDocument.h"

#include <algorithm>

#include "platform/base/InputFile.h"
#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/BmpDecoder.h"
#include "shellext/imaging/FormatDetect.h"
#include "shellext/imaging/GifDecoder.h"
#include "shellext/imaging/JpegDecoder.h"
#include "shellext/imaging/PcdDecoder.h"
#include "shellext/imaging/PcxDecoder.h"
#include "shellext/imaging/PngDecoder.h"
#include "shellext/imaging/TgaDecoder.h"
#include "shellext/imaging/TiffDecoder.h"

namespace suite {

namespace {
// A whole load never needs more steps than this (each step covers the whole
// fitted height; two-pass and interlaced loads take a few).
constexpr int kMaxWholeLoadSteps = 64;
}  // namespace

int ScreenDepth() {
    const auto dc = ScreenDC::Get();
    // With 0, BeginLoad matches neither its 8-bit nor its 16-bit case, so a picture of more than 8
    // bits gets depth 24.
    if (!dc) return 0;
    const int bits = dc->BitsPixel();
    if (bits >= 25) return 24;
    if (bits == 15) return 16;
    return bits;
}

// The product is formed in 64 bits and rounded on absolute values by adding half the divisor: 5 x
// 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3. A result outside 32 bits is also reported as -1,
// which a caller cannot tell from a true -1.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    std::int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    if ((p < 0) != (c < 0)) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<std::int32_t>(q);
}

ImageDocument::ImageDocument(const std::string& path) : path_(path) {}

ImageDocument::ImageDocument(const ResourceModule* module, ResourceName name)
    : module_(module), resourceName_(std::move(name)) {}

// The handle is only stored; nothing in this class closes it.
ImageDocument::ImageDocument(HFILE file, std::int32_t offset, std::int32_t length)
    : file_(file), windowOffset_(offset), windowLength_(length) {}

ImageDocument::~ImageDocument() { FreeBitmaps(); }

// The first source present wins: path, then module, then handle. On failure type_ keeps its old
// value, so while it is still unknown the next getter call tries again. The fitted size equals the
// natural size until BeginLoad computes another.
bool ImageDocument::DetectFormat() {
    DetectedImage found;
    bool ok;
    if (!path_.empty()) {
        // Missing, unreadable, or not a file at all (a folder, a FIFO): the
        // one opener of inputs says so without waiting.
        if (!InputFile(path_).Ok()) return SetStatus(kStatusFileNotReadable);
        ok = DetectFileFormat(path_.c_str(), &found);
    } else if (module_ != nullptr) {
        ok = DetectResourceFormat(module_, resourceName_, &found);
    } else {
        ok = DetectHandleFormat(file_, windowOffset_, windowLength_, &found);
    }
    if (!ok) return SetStatus(kStatusNotThisFormat);
    type_ = found.type;
    width_ = found.width;
    height_ = found.height;
    bits_ = found.bits;
    fittedWidth_ = width_;
    fittedHeight_ = height_;
    return SetStatus(kStatusOk);
}

std::int32_t ImageDocument::GetType() {
    if (type_ == kImageUnknown) DetectFormat();
    return type_;
}

int ImageDocument::FittedWidth() {
    if (fittedWidth_ == 0 && type_ == kImageUnknown) DetectFormat();
    return fittedWidth_;
}

int ImageDocument::FittedHeight() {
    if (fittedHeight_ == 0 && type_ == kImageUnknown) DetectFormat();
    return fittedHeight_;
}

int ImageDocument::Width() {
    if (width_ == 0 && type_ == kImageUnknown) DetectFormat();
    return width_;
}

int ImageDocument::Height() {
    if (height_ == 0 && type_ == kImageUnknown) DetectFormat();
    return height_;
}

int ImageDocument::Bits() {
    if (bits_ == 0 && type_ == kImageUnknown) DetectFormat();
    return bits_;
}

// Uses the same source order as DetectFormat, so the decoder reads what detection looked at. The
// tag argument carries only a type, which lets one lambda construct each decoder class.
std::unique_ptr<ImageDecoder> ImageDocument::MakeDecoder(std::int32_t type) const {
    auto make = [this](auto tag) -> std::unique_ptr<ImageDecoder> {
        using Decoder = typename decltype(tag)::type;
        if (!path_.empty()) return std::make_unique<Decoder>(path_);
        if (module_ != nullptr) return std::make_unique<Decoder>(module_, resourceName_);
        return std::make_unique<Decoder>(file_, windowOffset_, windowLength_);
    };
    switch (type) {
    case kImageJpeg: return make(std::type_identity<JpegDecoder>{});
    case kImageGif: return make(std::type_identity<GifDecoder>{});
    case kImageBmp: return make(std::type_identity<BmpDecoder>{});
    case kImageTga: return make(std::type_identity<TgaDecoder>{});
    case kImagePcx: return make(std::type_identity<PcxDecoder>{});
    case kImageTiff: return make(std::type_identity<TiffDecoder>{});
    case kImagePcd: return make(std::type_identity<PcdDecoder>{});
    case kImagePng: return make(std::type_identity<PngDecoder>{});
    default: return nullptr;
    }
}

// A running load makes this return false with the status unchanged; FinishLoad has to come first.
// Once the decoder exists, failures go through FinishLoad(true), so no half-open decoder stays
// behind and another BeginLoad can follow.
bool ImageDocument::BeginLoad(int requestedWidth, int requestedHeight, int ditherMode, bool cubePalette,
                              bool wantSourceDib, bool wantDisplayBitmap, bool bottomUp) {
    if (decoder_) return false;
    // Cleared before GetType, because the check for a missing decoder reads status_ to learn
    // whether detection has just found the file unreadable. A status left by an earlier call would
    // mislead it.
    SetStatus(kStatusOk);
    sourceEndedEarly_ = false;
    decoder_ = MakeDecoder(GetType());
    if (!decoder_) return SetStatus(status_ == kStatusFileNotReadable ? kStatusFileNotReadable : kStatusNoDecoder);

    auto fail = [this] {
        // The decoder's own status has to be fetched here, as FinishLoad destroys the decoder.
        const std::int32_t status = decoder_->Status() != kStatusOk ? decoder_->Status() : status_;
        FinishLoad(true);
        return SetStatus(status);
    };
    if (!decoder_->OpenAndReadHeader()) return fail();
    decoder_->SetBottomUp(bottomUp);
    width_ = decoder_->Width();
    height_ = decoder_->Height();
    bits_ = decoder_->Bits();
    grey_ = decoder_->Grey();
    // The sizes are divisors in the fitting below, so zero must not get past this point.
    if (width_ < 1 || height_ < 1) {
        FinishLoad(true);
        return SetStatus(kStatusNotThisFormat);
    }

    // Fitting: shrink into the requested box, never enlarge.
    const std::int32_t kx = MulDiv(requestedWidth != 0 ? requestedWidth : width_, 1000, width_);
    // Factors are in thousandths, and a request of 0 means the natural size. A 1600 x 800 picture
    // in a 400 x 400 box has kx = 250 and ky = 500; the smaller one gives 400 x 200. Rounding can
    // cost a pixel: 3000 wide into 1000 has factor 333 and becomes 999.
    const std::int32_t ky = MulDiv(requestedHeight != 0 ? requestedHeight : height_, 1000, height_);
    const std::int32_t scale = std::min({kx, ky, std::int32_t{1000}});
    // Negative requests and MulDiv's -1 for an oversized result both end up here.
    if (scale < 0) {
        FinishLoad(true);
        return SetStatus(kStatusBadParameter);
    }
    fittedWidth_ = MulDiv(scale, width_, 1000);
    fittedHeight_ = MulDiv(scale, height_, 1000);

    // Display depth from the screen and the image.
    const int screen = ScreenDepth();
    int depth = 24;
    // A picture of 8 bits or fewer keeps depth 8 even on a deep screen, while a 24-bit one follows
    // the screen: 8, 16 or otherwise 24.
    if (screen == 8 || bits_ <= 8) depth = 8;
    else if (screen == 16) depth = 16;
    if (depth > 8) cubePalette = false;
    if (screen >= 24) ditherMode = kDitherNone;
    // Below 8 bits the screen gets 24-bit pictures without reduction.
    if (depth == 24 && ditherMode == kDitherOrdered) ditherMode = kDitherNone;

    // The bitmaps of the picture before are replaced by this load: their
    // memory is offered to the decoder.
    spareBlocks_.push_back(DibSection::Recycle(std::move(displayBitmap_)));
    spareBlocks_.push_back(DibSection::Recycle(std::move(sourceDib_)));
    // An absent bitmap leaves nothing to reuse, so empty blocks are dropped before the offer.
    std::erase_if(spareBlocks_, [](const PixelBlock& b) { return b.empty(); });
    decoder_->OfferPixelBlocks(std::move(spareBlocks_));
    spareBlocks_.clear();
    // The calls run in this order and stop at the first failure; SetupOutput comes last because it
    // works from the kinds, size and format set before it.
    if (!decoder_->SetOutputKinds(wantSourceDib, wantDisplayBitmap) ||
        !decoder_->SetOutputSize(fittedWidth_, fittedHeight_) ||
        !decoder_->SetOutputFormat(depth, ditherMode, cubePalette) || !decoder_->SetupOutput())
        return fail();
    return SetStatus(kStatusOk);
}

bool ImageDocument::BeginLoadForView(int requestedWidth, int requestedHeight, int ditherMode, bool cubePalette,
                                     bool bottomUp) {
    return BeginLoad(requestedWidth, requestedHeight, ditherMode, cubePalette, false, true, bottomUp);
}

bool ImageDocument::DecodeStep(int n, int* rectCount, ImageRect* rects) {
    if (!decoder_) return false;
    // A decoder that fails without setting a status is reported as kStatusBadCall, so a failed
    // step never leaves kStatusOk behind. The load stays open after a failure and still needs
    // FinishLoad.
    if (!decoder_->DecodeStep(n, rectCount, rects)) return SetStatus(decoder_->Status() != kStatusOk ? decoder_->Status() : kStatusBadCall);
    return SetStatus(kStatusOk);
}

// Whatever is wanted from the decoder must be taken before the reset. The early-end flag is read
// after Finish, the bitmaps and palette before it. status_ is left alone, so callers set the final
// status themselves.
bool ImageDocument::FinishLoad(bool freeIfIncomplete) {
    if (!decoder_) return false;
    const int progress = decoder_->Progress();
    displayBitmap_ = decoder_->TakeDisplayBitmap();
    sourceDib_ = decoder_->TakeSourceDib();
    palette_ = decoder_->TakePalette();
    decoder_->Finish();
    sourceEndedEarly_ = decoder_->SourceEndedEarly();
    decoder_.reset();
    // decoder_ is already null here, so FreeBitmaps does not call back into this method. With
    // freeIfIncomplete false the partial picture is kept.
    if (progress < kProgressComplete && freeIfIncomplete) FreeBitmaps();
    return true;
}

bool ImageDocument::LoadWhole(int requestedWidth, int requestedHeight, int ditherMode, bool cubePalette,
                              bool wantSourceDib, bool wantDisplayBitmap) {
    // This also ends a load that is still running, which BeginLoad would otherwise refuse.
    FreeBitmaps();
    if (!BeginLoad(requestedWidth, requestedHeight, ditherMode, cubePalette, wantSourceDib, wantDisplayBitmap, false))
        return false;
    // Steps of the whole fitted height until the picture is complete:
    // usually one, two for a second colour pass or a progressive file, a few
    // for an interlaced PNG.
    const int rows = std::max(fittedHeight_, 1);
    for (int step = 0; step < kMaxWholeLoadSteps && decoder_->Progress() < kProgressComplete; ++step) {
        if (!DecodeStep(rows, nullptr, nullptr)) {
            const std::int32_t status = status_;
            FinishLoad(true);
            return SetStatus(status);
        }
    }
    // Read before FinishLoad, since Progress on the decoder is gone afterwards. Using up the step
    // limit without completing is reported as kStatusDataEnded.
    const bool complete = decoder_->Progress() >= kProgressComplete;
    FinishLoad(true);
    return complete ? SetStatus(kStatusOk) : SetStatus(kStatusDataEnded);
}

bool ImageDocument::LoadForConversion(bool wantSourceDib, bool wantDisplayBitmap) {
    // Zero for both sizes gives factor 1000 in BeginLoad, so the picture is converted unscaled.
    return LoadWhole(0, 0, kDitherNone, false, wantSourceDib, wantDisplayBitmap);
}

void ImageDocument::FreeBitmaps() {
    // FinishLoad moves the partly filled bitmaps into the members and may call FreeBitmaps itself;
    // the loop below then finds null pointers and adds nothing.
    if (decoder_) FinishLoad(true);
    for (auto* bitmap : {&displayBitmap_, &sourceDib_}) {
        PixelBlock block = DibSection::Recycle(std::move(*bitmap));
        if (!block.empty()) spareBlocks_.push_back(std::move(block));
    }
    // One picture's worth: the two blocks freed last.
    if (spareBlocks_.size() > 2) spareBlocks_.erase(spareBlocks_.begin(), spareBlocks_.end() - 2);
    palette_.reset();
}

// Without a decoder any bitmap held counts as complete, including a partial one kept by
// FinishLoad(false).
int ImageDocument::Progress() const {
    if (decoder_) return decoder_->Progress();
    return (displayBitmap_ || sourceDib_) ? kProgressComplete : 0;
}

ImageRect ImageDocument::GetUpdateRect() const {
    if (decoder_) return decoder_->UpdateRect();
    if (IsComplete()) return ImageRect{0, 0, fittedWidth_, fittedHeight_};
    return ImageRect{};
}

// Fetch the pointer again rather than keep it: FreeBitmaps and a new BeginLoad recycle the bitmap
// it refers to.
DibSection* ImageDocument::DisplayBitmap() const {
    return decoder_ ? decoder_->DisplayBitmap() : displayBitmap_.get();
}

DibSection* ImageDocument::SourceDib() const { return decoder_ ? decoder_->SourceDib() : sourceDib_.get(); }

Palette* ImageDocument::GetPalette() const { return decoder_ ? decoder_->GetPalette() : palette_.get(); }

}  // namespace suite
