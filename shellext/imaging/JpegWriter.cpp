/*
 * Turns the rows of a bitmap into a JPEG file by driving one compressor session, which hands its
 * output back through a static callback to the writer's own Write. WriteHeader opens the session,
 * WriteRows feeds it and WriteTrailer finishes and frees it. Without a session the last two report
 * kStatusBadCall.
 */
#include "shellext/imaging/JpegWriter.h"

#include "shellext/imaging/JpegWrapper.h"

namespace suite {

JpegWriter::JpegWriter(const std::string& path, const DibSection* bitmap) : ImageWriter(path, bitmap) {}

JpegWriter::~JpegWriter() { ReleaseSession(); }

void JpegWriter::ReleaseSession() {
    JpegDestroyCompress(session_);
    session_ = nullptr;
}

bool JpegWriter::WriteThrough(void* context, const std::uint8_t* bytes, std::size_t count) {
    return static_cast<JpegWriter*>(context)->Write(bytes, count);
}

bool JpegWriter::WriteHeader() {
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 24) return SetStatus(kStatusNotThisFormat);
    // A repeated header call would otherwise overwrite the pointer and leak the earlier session.
    ReleaseSession();
    session_ = JpegCreateCompress(&JpegWriter::WriteThrough, this);
    if (session_ == nullptr || !JpegStartCompress(session_, width_, height_, quality_))
        return SetStatus(kStatusReadWriteError);
    if (bitsPerPixel_ == 8) {
        palette_ = colourTable_;
        // Pixels are unchecked byte indices, so with a 16-entry table a pixel of 200 would read
        // past the end.
        palette_.resize(256);
        rowBuffer_.assign(static_cast<std::size_t>(width_) * 3, 0);
    }
    return SetStatus(kStatusOk);
}

bool JpegWriter::WriteRows(int n) {
    if (session_ == nullptr) return SetStatus(kStatusBadCall);
    // An n beyond the rows left writes just those and still succeeds.
    for (int i = 0; i < n && RowsLeft() > 0; ++i) {
        const std::uint8_t* line = Line(rowsWritten_);
        if (bitsPerPixel_ == 8) {
            std::uint8_t* out = rowBuffer_.data();
            for (int x = 0; x < width_; ++x) {
                const RgbQuad& q = palette_[line[x]];
                *out++ = q.rgbBlue;
                *out++ = q.rgbGreen;
                *out++ = q.rgbRed;
            }
            line = rowBuffer_.data();
        }
        if (!JpegWriteRow(session_, line)) return SetStatus(kStatusReadWriteError);
        ++rowsWritten_;
    }
    return SetStatus(kStatusOk);
}

bool JpegWriter::WriteTrailer() {
    if (session_ == nullptr) return SetStatus(kStatusBadCall);
    const bool ok = JpegFinishCompress(session_);
    // Freed even when finishing failed, so the result is taken first.
    ReleaseSession();
    return SetStatus(ok ? kStatusOk : kStatusReadWriteError);
}

}  // namespace suite
