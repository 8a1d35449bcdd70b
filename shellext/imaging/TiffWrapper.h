#pragma once
// libtiff opened over a decoder's own input through the library's client
// procedures: reads and seeks go to the decoder, writing and mapping are
// declined, closing leaves the source to its owner. The library's error and
// warning handlers are silenced; its failures come back as return values.
#include <memory>

#include <tiffio.h>

namespace suite {

class ImageDecoder;

struct TiffCloser {
    void operator()(TIFF* tif) const;
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Null when the library refuses the file.
TiffHandle OpenTiffOnStream(ImageDecoder* decoder, const char* name, const char* mode);

}  // namespace suite
