#pragma once
// The base of every image decoder. It owns what all formats share: the input
// source (a file path, a window of an already open file, or a data resource)
// with unbuffered read and seek; the choice of output bitmaps and their depth;
// the colour reduction; the palette; the row and column sinks that resample
// and store decoded pixels; progress in ten-thousandths; the update rectangle
// and the status code. A derived decoder only parses its format and hands
// finished rows (or columns) to PutRow (PutColumn).
//
// Load protocol (the image document drives it):
//   OpenAndReadHeader -> SetOutputKinds -> SetOutputSize -> SetOutputFormat
//   -> SetupOutput (bitmaps made, BeginDecode run) -> DecodeStep ... until
//   Progress() == 10000 -> Finish -> Take* the bitmaps and the palette.
// Every operation returns true on success, otherwise false with Status().
// Nothing throws across this class.
//
// Contract of a derived decoder:
//   ReadHeader: read and check the header through Read and Seek; set type_,
//     width_, height_, bits_, grey_, colourCount_, filePalette_ (R,G,B) and
//     rowDepth_ (1 packed bits, 8 index or grey, 24 B,G,R); leave the input
//     where BeginDecode expects it; status 7 for anything it refuses.
//   BeginDecode: runs at the end of SetupOutput, after the bitmaps exist;
//     allocate buffers, seek to the pixels, set rowWidth_ and rowCount_ (and
//     columnMode_); failure leaves a status (8 for set-up).
//   DecodeRows(n, count, rects): deliver up to n more output rows through
//     PutRow (or columns through PutColumn), in any order; when both pointers
//     are given write the changed rectangles (at most kMaxUpdateRects) and
//     their count; keep progress_ = rows delivered x 10000 / output rows and
//     updateRect_; call EndOfImage after the last one; status 1 when called
//     after the last row, 9 when the data ends early.
//   EndDecode: free the decoder's own buffers; may run more than once.
//   Its destructor calls its own EndDecode.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/LFile.h"
#include "platform/base/ResourceModule.h"
#include "platform/raster/DibSection.h"
#include "platform/raster/Palette.h"
#include "shellext/imaging/ImageCodes.h"

namespace suite {

class ColorCubeQuantizer;
class MedianCutQuantizer;

// The palette the output bitmaps show: R, G, B triples and the entry count.
struct OutputPalette {
    std::array<std::uint8_t, 768> rgb{};
    int count = 0;
};

enum class SourceKind { Path, FileWindow, Resource };

class ImageDecoder {
public:
    explicit ImageDecoder(const std::string& path);
    ImageDecoder(HFILE file, std::int32_t offset, std::int32_t length);
    ImageDecoder(const ResourceModule* module, ResourceName name);
    virtual ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // The four operations of a format.
    virtual bool ReadHeader() = 0;
    virtual bool BeginDecode() = 0;
    virtual bool DecodeRows(int n, int* rectCount, ImageRect* rects) = 0;
    virtual bool EndDecode() = 0;
    // Whether the source is long enough for the pixels the header claims,
    // where the format stores them uncompressed (or with a known least size):
    // asked before the bitmaps are made, so a short file claiming a huge
    // picture is refused (status 9) before its memory is taken.
    virtual bool SourceCanHoldPicture() { return true; }
    // Pictures up to this many bytes cost little however short their file:
    // a cut file of such a size is read as far as it goes and shown so.
    static constexpr std::uint64_t kSmallPictureBytes = std::uint64_t{64} << 20;

    // Source.
    bool OpenSource();
    bool CloseSource();
    bool OpenAndReadHeader();
    // Reads up to count bytes; *delivered gets the count read. True only when
    // all were delivered, otherwise status 5 (4 when the file call failed).
    bool Read(void* buffer, std::int32_t count, std::int32_t* delivered = nullptr);
    // origin 0 start, 1 current, 2 end; *newPosition gets the position.
    bool Seek(std::int32_t offset, int origin, std::int32_t* newPosition = nullptr);
    bool SetStatus(std::int32_t code) {
        status_ = code;
        return code == kStatusOk;
    }

    // Output choice, in this order.
    bool SetOutputKinds(bool wantSourceDib, bool wantDisplayBitmap);
    bool SetOutputSize(int width, int height);
    bool SetOutputFormat(int displayDepth, int ditherMode, bool cubePalette);
    bool SetupOutput();

    // Decoding.
    bool DecodeStep(int n, int* rectCount, ImageRect* rects);
    bool PutRow(const std::uint8_t* row, int y);
    bool PutColumn(const std::uint8_t* column, int x);
    // Where a decoder may decode output row y (0 = top) itself, when rows are
    // not resampled across: the source bitmap's row when it has the rows'
    // depth; without a source bitmap, the display bitmap's row when rows go
    // there unchanged (no colour reduction, the same depth); else null. A row
    // decoded there is still handed to PutRow, which then does not copy it
    // onto itself.
    std::uint8_t* DirectRow(int y);
    // For a decoder that delivers whole rows in order, from the top
    // (topDown) or from the bottom of the output: the rectangle of the n
    // rows after the first `delivered`, and the progress_ and updateRect_
    // once `delivered` rows are in.
    ImageRect RowBandRect(int delivered, int n, bool topDown) const;
    void RowsDelivered(int delivered, bool topDown);
    void EndOfImage();
    // For a decoder that reads its file rows in order and, where the output
    // has fewer rows, keeps the last row of each group of file rows one
    // output row stands for: delivers up to n more output rows (from the top
    // when topDown, else from the bottom) and does what DecodeRows owes its
    // caller (rectangles, progress, end of image, status). next(keep) reads
    // the next file row; a row with keep false is only passed over and may be
    // skipped without converting it; with keep true it returns the row to
    // store as the output row after the `rowsPicked_` delivered so far. It
    // returns null when the data has ended. Once `restOfRowsAlike_` is set,
    // every file row still to come reads the same, and a group is passed over
    // at once.
    template <class NextRow>
    bool DeliverPickedRows(int n, int* rectCount, ImageRect* rects, bool topDown, NextRow&& next);
    void StartRowPicking() {
        rowsPicked_ = 0;
        rowGroupCount_ = 0;
        restOfRowsAlike_ = false;
    }
    void ClearBitmaps();
    // Bytes of the display and source bitmaps made so far (for the budget of
    // a decoder's own work buffers).
    std::size_t BitmapBytes() const;
    // Whether rows never stored read as zero bytes (index 0), and a row of
    // zero bytes is stored as zero bytes in both bitmaps: the bitmaps are
    // fresh memory and no colour reduction maps zero to something else.
    bool ZeroRowsStayZero() const { return !cube_ && !medianCut_ && !displayRecycled_ && !sourceRecycled_; }
    // Pixel memory of an earlier picture, offered before SetupOutput: a
    // bitmap of exactly a block's size is made in it instead of new memory.
    // Rows this load does not store are cleared before the bitmaps are
    // taken, so a partial picture shows as on fresh memory. Blocks left over
    // are freed when the bitmaps have been made.
    void OfferPixelBlocks(std::vector<PixelBlock> blocks) { spareBlocks_ = std::move(blocks); }
    // Bytes the source holds (the file's, window's or resource's length), or
    // -1 when it cannot be told; the read position is kept.
    std::int64_t SourceLength();
    int Progress() const;
    bool Finish();

    // Header facts and state.
    std::int32_t Status() const { return status_; }
    // The file ended before the picture's data did: what was there was
    // decoded and the rest filled as the format's library fills it.
    bool SourceEndedEarly() const { return sourceEndedEarly_; }
    void NoteSourceEndedEarly() { sourceEndedEarly_ = true; }
    std::int32_t Type() const { return type_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bits() const { return bits_; }
    bool Grey() const { return grey_; }
    int ColourCount() const { return colourCount_; }
    const std::array<std::uint8_t, 768>& FilePalette() const { return filePalette_; }
    int RowDepth() const { return rowDepth_; }
    int OutputWidth() const { return outputWidth_; }
    int OutputHeight() const { return outputHeight_; }
    int DisplayDepth() const { return displayDepth_; }
    int SourceDepth() const { return sourceDepth_; }
    int DitherModeInForce() const { return ditherMode_; }
    int Pass() const { return pass_; }
    ImageRect UpdateRect() const { return updateRect_; }
    void SetBottomUp(bool bottomUp) { bottomUp_ = bottomUp; }
    bool BottomUp() const { return bottomUp_; }
    const OutputPalette& GetOutputPalette() const { return outputPalette_; }

    // The results; the decoder keeps ownership until they are taken.
    DibSection* DisplayBitmap() const { return displayBitmap_.get(); }
    DibSection* SourceDib() const { return sourceDib_.get(); }
    Palette* GetPalette() const { return palette_.get(); }
    std::unique_ptr<DibSection> TakeDisplayBitmap() {
        ClearRowsNotStored();
        return std::move(displayBitmap_);
    }
    std::unique_ptr<DibSection> TakeSourceDib() {
        ClearRowsNotStored();
        return std::move(sourceDib_);
    }
    std::unique_ptr<Palette> TakePalette() { return std::move(palette_); }

protected:
    // Image facts set by ReadHeader.
    std::int32_t type_ = kImageUnknown;
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    bool grey_ = false;
    int colourCount_ = 0;
    std::array<std::uint8_t, 768> filePalette_{};
    int rowDepth_ = 8;
    // The grid the decoder produces before resampling (BeginDecode).
    int rowWidth_ = 0;
    int rowCount_ = 0;
    bool columnMode_ = false;
    // Output, as chosen by the load request.
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool bottomUp_ = false;
    int progress_ = 0;
    ImageRect updateRect_{};
    std::int32_t status_ = kStatusOk;
    bool sourceEndedEarly_ = false;
    // Row picking (DeliverPickedRows): output rows delivered, file rows
    // counted against the output's (in output-row units), and whether the
    // file's remaining rows all read alike.
    int rowsPicked_ = 0;
    std::int64_t rowGroupCount_ = 0;
    bool restOfRowsAlike_ = false;

private:
    void ResetFields();
    bool CreateOutputPalette();
    bool BeginSecondPass();
    bool MapSecondPassRows(int n, int* rectCount, ImageRect* rects);
    void StoreDisplayRow(const std::uint8_t* row, int depth, bool reduced, std::uint8_t* dst, int pixels);
    std::unique_ptr<DibSection> MakeBitmap(const ScreenDC* dc, const BitmapInfoHeader& header, DibColorUsage usage,
                                           const RgbQuad* colours, bool* recycled);
    void RowStored(int r) {
        if (!rowStored_.empty()) rowStored_[static_cast<std::size_t>(r)] = 1;
    }
    void ClearRowsNotStored();

    // Source.
    SourceKind sourceKind_;
    std::string path_;
    HFILE file_ = HFILE_ERROR;
    const ResourceModule* resourceModule_ = nullptr;
    ResourceName resourceName_;
    const std::uint8_t* resourceData_ = nullptr;
    std::int32_t windowOffset_ = 0;
    std::int32_t windowLength_ = 0;
    std::int32_t position_ = 0;

    // Output.
    bool wantSourceDib_ = false;
    bool wantDisplayBitmap_ = true;
    int sourceDepth_ = 8;
    int displayDepth_ = 24;
    int ditherMode_ = kDitherNone;
    bool cubePalette_ = false;
    bool outputChosen_ = false;
    bool setupDone_ = false;
    std::unique_ptr<DibSection> displayBitmap_;
    std::unique_ptr<DibSection> sourceDib_;
    std::unique_ptr<Palette> palette_;
    // Reuse of an earlier picture's memory: the blocks offered, whether each
    // bitmap was made in one, and which bitmap rows this load has stored
    // (kept only for recycled bitmaps).
    std::vector<PixelBlock> spareBlocks_;
    bool displayRecycled_ = false;
    bool sourceRecycled_ = false;
    bool bitmapsUntouched_ = false;  // made, nothing stored in them yet
    std::vector<std::uint8_t> rowStored_;
    std::array<std::uint16_t, 256> indexTable_{};
    OutputPalette outputPalette_;

    // Reduction.
    std::unique_ptr<ColorCubeQuantizer> cube_;
    std::unique_ptr<MedianCutQuantizer> medianCut_;
    int pass_ = 1;
    int secondPassRow_ = 0;
    std::unique_ptr<std::uint8_t[]> reducedRow_;
    std::unique_ptr<std::uint8_t[]> resampleBuffer_;
    std::unique_ptr<std::uint8_t[]> columnBuffer_;
};

template <class NextRow>
bool ImageDecoder::DeliverPickedRows(int n, int* rectCount, ImageRect* rects, bool topDown, NextRow&& next) {
    if (rowsPicked_ >= outputHeight_) return SetStatus(kStatusBadCall);
    n = std::min(std::max(n, 0), outputHeight_ - rowsPicked_);
    if (rectCount != nullptr && rects != nullptr) {
        rects[0] = RowBandRect(rowsPicked_, n, topDown);
        *rectCount = 1;
    }
    for (int i = 0; i < n; ++i) {
        rowGroupCount_ += outputHeight_;
        while (rowGroupCount_ < height_) {
            if (next(false) == nullptr) return SetStatus(kStatusDataEnded);
            rowGroupCount_ += outputHeight_;
            if (restOfRowsAlike_ && rowGroupCount_ < height_)
                rowGroupCount_ += (height_ - rowGroupCount_ + outputHeight_ - 1) / outputHeight_ * outputHeight_;
        }
        const std::uint8_t* row = next(true);
        if (row == nullptr) return SetStatus(kStatusDataEnded);
        rowGroupCount_ -= height_;
        if (!PutRow(row, topDown ? rowsPicked_ : outputHeight_ - 1 - rowsPicked_)) return false;
        ++rowsPicked_;
        RowsDelivered(rowsPicked_, topDown);
    }
    if (rowsPicked_ >= outputHeight_) EndOfImage();
    return SetStatus(kStatusOk);
}

// Forwarders for library glue code that holds a plain decoder pointer.
bool DecoderRead(ImageDecoder* decoder, void* buffer, std::int32_t count, std::int32_t* delivered);
bool DecoderSeek(ImageDecoder* decoder, std::int32_t offset, int origin, std::int32_t* newPosition);
void DecoderNoteSourceEndedEarly(ImageDecoder* decoder);

}  // namespace suite
