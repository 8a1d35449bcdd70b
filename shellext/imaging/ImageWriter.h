#pragma once
// The base of the image file writers. It reads the description and colour
// table of a DIB section, owns the output file and drives a format through
// its header, rows (top row first as the picture stands) and trailer.
// Order of use: construct, Begin, WriteRows until every row is written,
// Finish, destroy. Every step returns false on failure and leaves Status().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/LFile.h"
#include "platform/raster/DibSection.h"
#include "shellext/imaging/ImageCodes.h"

namespace suite {

class ImageWriter {
public:
    ImageWriter(const std::string& path, const DibSection* bitmap);
    virtual ~ImageWriter();
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // Reads the section, creates the file (status 3 when it cannot be made)
    // and writes the header.
    bool Begin();
    // Writes at most n further rows, never beyond the last.
    virtual bool WriteRows(int n) = 0;
    // Writes the trailer and closes the file.
    bool Finish();

    // Writes count bytes to the file; a short write is status 4 and keeps
    // the system's error text for the caller to show.
    bool Write(const void* buffer, std::size_t count);

    std::int32_t Status() const { return status_; }
    int Progress() const { return progress_; }
    int RowsWritten() const { return rowsWritten_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    // Caption and text of the last failed system call ("_lwrite"), empty
    // when none failed.
    const std::string& SystemErrorCaption() const { return systemErrorCaption_; }
    const std::string& SystemErrorText() const { return systemErrorText_; }

protected:
    virtual bool WriteHeader() = 0;
    virtual bool WriteTrailer() = 0;

    bool SetStatus(std::int32_t code) {
        status_ = code;
        return code == kStatusOk;
    }
    // Picture line y counted from the top.
    const std::uint8_t* Line(int y) const { return bitmap_->PictureLine(y); }
    std::uint32_t Stride() const { return bitmap_->Stride(); }
    int RowsLeft() const { return height_ - rowsWritten_; }
    void CloseFile();

    std::string path_;
    const DibSection* bitmap_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int colourCount_ = 0;
    std::vector<RgbQuad> colourTable_;
    int progress_ = 0;
    int rowsWritten_ = 0;
    std::int32_t status_ = kStatusOk;
    HFILE file_ = HFILE_ERROR;

private:
    std::string systemErrorCaption_;
    std::string systemErrorText_;
};

}  // namespace suite
