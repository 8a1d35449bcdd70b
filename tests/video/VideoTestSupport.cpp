/*
 * Gives video tests their inputs and an independent check on their results. It makes pictures and
 * palettes by formula, packs them into uncompressed DIBs, and runs ffprobe and ffmpeg on a
 * finished file to read back packets, frame hashes or raw pixels. Pictures are passed around as
 * top-down BGR rows, so a generated picture, a decoded frame and an unpacked DIB can be compared
 * directly. The probing and decoding functions do not look at the exit status of the tool they
 * run, so a failed run shows as missing output.
 */
#include "tests/video/VideoTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

extern "C" {
#include <libavutil/md5.h>
}

#include "platform/video/DibFormat.h"

namespace suite::videotest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "videotest.XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; what cannot be removed stays behind
    // silently.
    std::filesystem::remove_all(dir_, ec);
}

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped
        // quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    std::array<char, 65536> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int rc = pclose(p);
    // Only a normal exit has a code, such as 127 when the shell finds no such tool; death by a
    // signal gives -1.
    int code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (status) *status = code;
    return out;
}

std::vector<ProbePacket> ProbePackets(const std::string& file, const std::string& stream) {
    std::string json = RunCommand("ffprobe -v error -select_streams " + stream +
                           " -show_entries packet=pts,size,flags:packet_side_data=side_data_type -of json " + Quote(file));
    // Output that is not JSON, such as nothing at all after a failed run, gives a null document
    // and so an empty list.
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    std::vector<ProbePacket> out;
    for (const auto& v : doc.object().value("packets").toArray()) {
        QJsonObject o = v.toObject();
        ProbePacket p;
        p.pts = o.value("pts").toInteger();
        // ffprobe writes size as a JSON string but pts as a number, hence the two ways of reading.
        p.size = o.value("size").toString().toLongLong();
        p.key = o.value("flags").toString().startsWith('K');
        for (const auto& sd : o.value("side_data_list").toArray()) {
            if (sd.toObject().value("side_data_type").toString() == "Palette") p.palette = true;
        }
        out.push_back(p);
    }
    return out;
}

std::string ProbeStreamEntry(const std::string& file, const std::string& entry, const std::string& stream) {
    std::string out = RunCommand("ffprobe -v error -select_streams " + stream + " -show_entries stream=" + entry +
                          " -of default=noprint_wrappers=1:nokey=1 " + Quote(file));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::vector<DecodedFrame> FrameMd5(const std::string& file) {
    std::string text = RunCommand("ffmpeg -v error -i " + Quote(file) + " -map 0:v:0 -fps_mode passthrough -pix_fmt bgr24 -f framemd5 -");
    std::vector<DecodedFrame> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Header lines begin with #. The others are padded after their commas, so leading blanks
        // are stripped; otherwise the hash in the sixth field would not equal Md5Hex output.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string part;
        while (std::getline(ls, part, ',')) {
            std::size_t a = part.find_first_not_of(' ');
            f.push_back(a == std::string::npos ? "" : part.substr(a));
        }
        if (f.size() < 6) continue;
        out.push_back({std::stoll(f[1]), f[5]});
    }
    return out;
}

std::vector<std::vector<std::uint8_t>> DecodeBgr24(const std::string& file, int width, int height) {
    std::string raw = RunCommand("ffmpeg -v error -i " + Quote(file) + " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt bgr24 -");
    std::size_t frame = static_cast<std::size_t>(width) * height * 3;
    std::vector<std::vector<std::uint8_t>> out;
    // A frame size of zero would never advance, so it ends the loop at once. An incomplete tail is
    // dropped: 4 x 2 pixels take 24 bytes, so 50 bytes give two frames.
    for (std::size_t at = 0; frame > 0 && at + frame <= raw.size(); at += frame) {
        out.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + frame));
    }
    return out;
}

std::string Md5Hex(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t sum[16];
    av_md5_sum(sum, bytes.data(), static_cast<int>(bytes.size()));
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (auto b : sum) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Unequal sizes score 0, the worst value, so a test against a threshold fails and nothing is
    // read out of range.
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    double mse = sum / static_cast<double>(a.size());
    // Equal pictures would divide by zero, so they get a fixed 99 dB. A difference of 1 in every
    // byte gives about 48.1 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<std::uint8_t> TestPicture(int width, int height, int frame) {
    // Soft shading like a rendered landscape: gradients, a slow wave and a
    // round highlight that moves from frame to frame.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3);
    // The highlight moves by 5% of the width and 4% of the height per frame; at frame 15 its
    // centre reaches the right edge.
    const double cx = width * (0.25 + 0.05 * frame), cy = height * (0.3 + 0.04 * frame);
    const double sigma = std::max(2.0, width / 8.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            double blob = 70 * std::exp(-d2 / (2 * sigma * sigma));
            double b = 40 + 150.0 * x / std::max(1, width - 1);
            double g = 40 + 150.0 * y / std::max(1, height - 1) + blob;
            double r = 120 + 50 * std::sin((x + y) / 14.0 + frame / 2.0) + blob / 2;
            p[0] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
            // Green needs the clamp: its gradient reaches 190 and the highlight adds up to 70,
            // more than a byte holds.
            p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
        }
    }
    return bgr;
}

std::vector<RgbQuad> TestPalette(int entries, int seed) {
    std::vector<RgbQuad> pal(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        pal[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i * 37 + seed * 11) & 0xFF),
                                            static_cast<std::uint8_t>((i * 91 + seed * 29) & 0xFF),
                                            static_cast<std::uint8_t>((i * 53 + seed * 7) & 0xFF), 0};
    }
    return pal;
}

std::vector<RgbQuad> CubePalette(int seed) {
    std::vector<RgbQuad> cube;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                cube.push_back({static_cast<std::uint8_t>(b * 51), static_cast<std::uint8_t>(g * 51), static_cast<std::uint8_t>(r * 51), 0});
    // The 216 cube colours and these 40 greys fill exactly the 256 entries of an 8-bit palette;
    // black and white occur in both sets.
    for (int i = 0; i < 40; ++i) {
        auto v = static_cast<std::uint8_t>(i * 255 / 39);
        cube.push_back({v, v, v, 0});
    }
    std::rotate(cube.begin(), cube.begin() + (seed * 37) % 256, cube.end());
    return cube;
}

namespace {
int Nearest(const std::vector<RgbQuad>& pal, const std::uint8_t* p) {
    // The start value lies above the largest possible distance, 3 * 255 * 255 = 195075. Only a
    // smaller distance replaces the best, so the lowest index wins a tie.
    int best = 0, bestD = 1 << 30;
    for (std::size_t i = 0; i < pal.size(); ++i) {
        int d = (pal[i].rgbBlue - p[0]) * (pal[i].rgbBlue - p[0]) + (pal[i].rgbGreen - p[1]) * (pal[i].rgbGreen - p[1]) +
                (pal[i].rgbRed - p[2]) * (pal[i].rgbRed - p[2]);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}
}  // namespace

TestDib MakeDib(const std::vector<std::uint8_t>& bgr, int width, int height, int bits,
                const std::vector<RgbQuad>& palette) {
    DibFormat f;
    f.header.biWidth = width;
    f.header.biHeight = height;
    f.header.biBitCount = static_cast<std::uint16_t>(bits);
    f.header.biSizeImage = DibStride(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(bits)) * static_cast<std::uint32_t>(height);
    if (bits <= 8) f.palette = palette.empty() ? TestPalette(1 << bits, 0) : palette;
    TestDib dib;
    dib.format = f.Bytes();
    std::uint32_t stride = DibStride(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(bits));
    // The zeros are needed: the 1 and 4 bit cases OR their pixels into the bytes, and row padding
    // is not written later.
    dib.bits.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means rows stored bottom-up: with height 10, picture row 0 goes into
        // stored row 9.
        std::uint8_t* row = dib.bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            switch (bits) {
                // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5.
                case 1: row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (Nearest(f.palette, p) << (7 - (x & 7)))); break;
                case 4: row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | (Nearest(f.palette, p) << ((x & 1) ? 0 : 4))); break;
                case 8: row[x] = static_cast<std::uint8_t>(Nearest(f.palette, p)); break;
                case 16: {
                    // Five bits per channel with red highest: pure red gives 0x7C00, stored low
                    // byte first as 00 7C.
                    unsigned v = ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3);
                    row[2 * x] = static_cast<std::uint8_t>(v);
                    row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    break;
                }
                case 24: row[3 * x] = p[0]; row[3 * x + 1] = p[1]; row[3 * x + 2] = p[2]; break;
                case 32: row[4 * x] = p[0]; row[4 * x + 1] = p[1]; row[4 * x + 2] = p[2]; row[4 * x + 3] = 0; break;
            }
        }
    }
    return dib;
}

std::vector<std::uint8_t> Bgr24Of(const std::uint8_t* packed, std::size_t size) {
    std::vector<std::uint8_t> block(packed, packed + size);
    DibFormat f;
    if (!DibFormat::Parse(block, f)) return {};
    // Pixels follow the 40-byte header and 4 bytes per palette entry, so 256 entries put them at
    // 1064. A block shorter than that must be turned away first, as size - bitsAt would wrap
    // round.
    std::size_t bitsAt = 40 + 4 * f.palette.size();
    std::vector<std::uint8_t> bgr;
    if (bitsAt > size || !DibToBgr24(f, packed + bitsAt, size - bitsAt, bgr)) return {};
    return bgr;
}

std::vector<std::uint8_t> Bgr24Of(const TestDib& dib) {
    DibFormat f;
    DibFormat::Parse(dib.format, f);
    std::vector<std::uint8_t> bgr;
    DibToBgr24(f, dib.bits.data(), dib.bits.size(), bgr);
    return bgr;
}

}  // namespace suite::videotest
