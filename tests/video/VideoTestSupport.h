#pragma once
// Helpers of the video tests: a private temporary folder, running ffmpeg and
// ffprobe as outside oracles, test pictures, and packed-DIB access.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/DibTypes.h"
#include "platform/video/AviFile.h"

namespace suite::videotest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// Runs a shell command; returns its standard output. The exit status goes to
// status. A missing tool makes the command fail, and the test with it.
std::string RunCommand(const std::string& command, int* status = nullptr);
std::string Quote(const std::string& text);

struct ProbePacket {
    std::int64_t pts = 0;
    std::int64_t size = 0;
    bool key = false;
    bool palette = false;  // carries palette side data
};
std::vector<ProbePacket> ProbePackets(const std::string& file, const std::string& stream = "v:0");
// One entry of ffprobe's stream section (nb_frames, codec_name, pix_fmt...).
std::string ProbeStreamEntry(const std::string& file, const std::string& entry, const std::string& stream = "v:0");

struct DecodedFrame {
    std::int64_t pts = 0;
    std::string md5;
};
// ffmpeg -fps_mode passthrough -pix_fmt bgr24 -f framemd5.
std::vector<DecodedFrame> FrameMd5(const std::string& file);
// The frames ffmpeg decodes as top-down bgr24 rows.
std::vector<std::vector<std::uint8_t>> DecodeBgr24(const std::string& file, int width, int height);

std::string Md5Hex(const std::vector<std::uint8_t>& bytes);
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// A test picture: a moving pattern, width x height top-down BGR rows.
std::vector<std::uint8_t> TestPicture(int width, int height, int frame);

// An uncompressed DIB (header + palette as a format block, and its bits)
// made from top-down BGR rows; palette pictures take the given palette and
// the nearest entry.
struct TestDib {
    std::vector<std::uint8_t> format;
    std::vector<std::uint8_t> bits;
};
TestDib MakeDib(const std::vector<std::uint8_t>& bgr, int width, int height, int bits,
                const std::vector<RgbQuad>& palette = {});
// A palette of n entries that spreads over the colour cube, shifted by seed.
std::vector<RgbQuad> TestPalette(int entries, int seed);
// The 6x6x6 colour cube and 40 greys, the entries rotated by seed: the same
// colours in another order for each seed.
std::vector<RgbQuad> CubePalette(int seed);
// Top-down BGR rows of a packed DIB or a DIB format + bits.
std::vector<std::uint8_t> Bgr24Of(const std::uint8_t* packed, std::size_t size);
std::vector<std::uint8_t> Bgr24Of(const TestDib& dib);

}  // namespace suite::videotest
