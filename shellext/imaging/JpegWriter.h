#pragma once
// Writes an 8- or 24-bit DIB section as a baseline JPEG file at quality 65
// through libjpeg's compressor; the compressed bytes go out through the
// writer's own file output. 8-bit rows are expanded through the colour table
// first, so a palette picture and its 24-bit copy give the same file.
#include <vector>

#include "shellext/imaging/ImageWriter.h"

namespace suite {

struct JpegCompressSession;

class JpegWriter final : public ImageWriter {
public:
    static constexpr int kQuality = 65;

    JpegWriter(const std::string& path, const DibSection* bitmap);
    ~JpegWriter() override;
    bool WriteRows(int n) override;

protected:
    bool WriteHeader() override;
    bool WriteTrailer() override;

private:
    static bool WriteThrough(void* context, const std::uint8_t* bytes, std::size_t count);
    void ReleaseSession();

    int quality_ = kQuality;
    JpegCompressSession* session_ = nullptr;
    std::vector<RgbQuad> palette_;
    std::vector<std::uint8_t> rowBuffer_;
};

}  // namespace suite
