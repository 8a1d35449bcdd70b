#pragma once
// Helpers of the decoder tests: fixture paths, running outside tools, reading
// the PNM files they write, and decoding a file in process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shellext/imaging/ImageDecoder.h"

namespace suite::test {

std::string FixtureDir();
std::string Fixture(const std::string& name);
// A private temporary folder of the test program, made once.
std::string TempDir();

// Runs a shell command and returns its standard output; the test fails when
// the command cannot run or ends with a non-zero status.
std::vector<std::uint8_t> RunTool(const std::string& command, bool mustSucceed = true);
// True when the program is on the PATH.
bool HaveTool(const std::string& program);
std::string ImageMagick();  // convert-im6.q16, or convert

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // R, G, B per pixel, top row first
    bool Empty() const { return width == 0 || height == 0; }
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
};
// Reads a binary PBM, PGM or PPM (any maxval up to 255 is scaled to 255).
RgbImage ParsePnm(const std::vector<std::uint8_t>& bytes);
// How ImageMagick decodes the file, as 8-bit RGB.
RgbImage DecodeWithImageMagick(const std::string& path);

struct DecodeOptions {
    int screen = 24;
    int dither = 0;
    bool cube = false;
    int outWidth = 0;
    int outHeight = 0;
    int rowsPerStep = 0;  // 0: all at once
    bool bottomUp = false;
    bool wantSource = false;
    bool wantDisplay = true;
};

struct DecodeResult {
    bool ok = false;
    int status = 0;
    int width = 0, height = 0, bits = 0;
    bool grey = false;
    int displayDepth = 0;
    RgbImage display;
    RgbImage source;
    std::unique_ptr<ImageDecoder> decoder;  // kept for inspection
};

using DecoderFactory = std::function<std::unique_ptr<ImageDecoder>(const std::string&)>;
// Runs the whole load protocol; stops at the first failure with its status.
DecodeResult Decode(const DecoderFactory& make, const std::string& path, const DecodeOptions& options = {});
RgbImage ToImage(const DibSection& dib);

// The first differing pixel as text, or empty when the images are equal.
std::string FirstDifference(const RgbImage& a, const RgbImage& b);

}  // namespace suite::test
