#pragma once
// The one object through which the extension reads an image: it holds one
// source (a path, a data resource or a window of an open file), detects the
// format on demand, answers the header facts, and loads the picture in three
// phases (BeginLoad, DecodeStep any number of times, FinishLoad) into a
// display bitmap and/or a source-depth DIB and a palette, fitted into a
// requested box. Between the phases a painter may show what has been decoded
// so far. After a load the document owns the bitmaps and the palette.
// Every operation returns false on failure and leaves Status().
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

class ImageDecoder;

// Bits per pixel of the screen: 25 and more read as 24, 15 as 16; 0 when no
// screen device context can be had.
int ScreenDepth();

// Rounded a x b / c, halves away from zero; -1 when c is 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

class ImageDocument {
public:
    explicit ImageDocument(const std::string& path);
    ImageDocument(const ResourceModule* module, ResourceName name);
    ImageDocument(HFILE file, std::int32_t offset, std::int32_t length);
    ~ImageDocument();
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    bool DetectFormat();
    // The image type, detected on demand (-1 when detection failed).
    std::int32_t GetType();
    // Each detects first when nothing is known yet.
    int FittedWidth();
    int FittedHeight();
    int Width();
    int Height();
    int Bits();
    bool Grey() const { return grey_; }

    bool BeginLoad(int requestedWidth, int requestedHeight, int ditherMode, bool cubePalette, bool wantSourceDib,
                   bool wantDisplayBitmap, bool bottomUp);
    bool BeginLoadForView(int requestedWidth, int requestedHeight, int ditherMode, bool cubePalette, bool bottomUp);
    bool DecodeStep(int n, int* rectCount, ImageRect* rects);
    bool FinishLoad(bool freeIfIncomplete);
    bool IsLoading() const { return decoder_ != nullptr; }
    // A whole load at once; true only when the picture is complete.
    bool LoadWhole(int requestedWidth, int requestedHeight, int ditherMode, bool cubePalette, bool wantSourceDib,
                   bool wantDisplayBitmap);
    bool LoadForConversion(bool wantSourceDib, bool wantDisplayBitmap);
    // Forgets the bitmaps and the palette. The bitmaps' memory is kept for
    // the next load while the document lives: a picture of the same size
    // (a reload, the next one in a series) is decoded into it.
    void FreeBitmaps();

    int Progress() const;
    bool IsComplete() const { return Progress() == kProgressComplete; }
    ImageRect GetUpdateRect() const;

    // While a load runs these show the bitmaps being filled; none of them
    // hands over ownership.
    DibSection* DisplayBitmap() const;
    DibSection* SourceDib() const;
    Palette* GetPalette() const;
    const std::string& Path() const { return path_; }
    std::int32_t Status() const { return status_; }
    // The file of the last load ended before the picture's data did: the
    // bitmaps hold what was there, the rest filled as the format's library
    // fills it.
    bool SourceEndedEarly() const { return sourceEndedEarly_; }
    // The decoder of a running load (for tests and tools that look inside).
    const ImageDecoder* Decoder() const { return decoder_.get(); }

private:
    std::unique_ptr<ImageDecoder> MakeDecoder(std::int32_t type) const;
    bool SetStatus(std::int32_t code) {
        status_ = code;
        return code == kStatusOk;
    }

    std::string path_;
    const ResourceModule* module_ = nullptr;
    ResourceName resourceName_;
    HFILE file_ = HFILE_ERROR;
    std::int32_t windowOffset_ = 0;
    std::int32_t windowLength_ = 0;

    std::unique_ptr<ImageDecoder> decoder_;
    std::int32_t type_ = kImageUnknown;
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    bool grey_ = false;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
    std::unique_ptr<DibSection> displayBitmap_;
    std::unique_ptr<DibSection> sourceDib_;
    std::unique_ptr<Palette> palette_;
    // The pixel memory of the bitmaps last freed, for the next load of a
    // picture of the same size.
    std::vector<PixelBlock> spareBlocks_;
    std::int32_t status_ = kStatusOk;
    bool sourceEndedEarly_ = false;
};

}  // namespace suite
