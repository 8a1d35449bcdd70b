/*
 * Gives the decoder tests both sides of a comparison as RgbImage values. One side comes from an
 * outside program run through the shell, whose PNM output is parsed from memory. The other comes
 * from a decoder taken through its load protocol in process, whose bitmaps are copied out. A last
 * helper names the first pixel at which two images differ.
 */
#include "tests/imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

#include "platform/raster/ScreenDC.h"
#include "tests/ScratchFolder.h"

namespace suite::test {

std::string FixtureDir() { return std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/imaging"; }
std::string Fixture(const std::string& name) { return FixtureDir() + "/" + name; }

std::string TempDir() {
    // Made at the first call, removed with its files when the process ends.
    static const ScratchFolder folder("suite-imaging");
    return folder.Path().string();
}

// The command goes to the shell as it stands, so callers quote their paths. Output read before a
// failure is still returned.
std::vector<std::uint8_t> RunTool(const std::string& command, bool mustSucceed) {
    std::vector<std::uint8_t> out;
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        ADD_FAILURE() << "cannot run: " << command;
        return out;
    }
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    // The pipe is read to its end first, so the program cannot block on a full one. The result is
    // a wait status: on Linux, exit code 1 shows as 256.
    int rc = pclose(p);
    if (mustSucceed && rc != 0) ADD_FAILURE() << "command failed (" << rc << "): " << command;
    return out;
}

bool HaveTool(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ImageMagick() {
    static std::string name = HaveTool("convert-im6.q16") ? "convert-im6.q16" : "convert";
    return name;
}

// Another magic, a bad header or two-byte samples give an empty image. Samples past the end of the
// data read as 0, which is black in P5 and P6 but white in P4.
RgbImage ParsePnm(const std::vector<std::uint8_t>& bytes) {
    RgbImage img;
    std::size_t pos = 0;
    // Stops on the white-space byte after the token without consuming it. At the end of the data
    // the token is empty, which atoi turns into 0.
    auto token = [&]() {
        std::string t;
        while (pos < bytes.size()) {
            char c = static_cast<char>(bytes[pos]);
            if (c == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                if (!t.empty()) break;
                ++pos;
            } else {
                t += c;
                ++pos;
            }
        }
        return t;
    };
    std::string magic = token();
    if (magic != "P4" && magic != "P5" && magic != "P6") return img;
    int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
    int maxval = magic == "P4" ? 1 : std::atoi(token().c_str());
    ++pos;  // the one white-space byte before the samples
    if (w <= 0 || h <= 0 || maxval <= 0 || maxval > 255) return img;
    img.width = w;
    img.height = h;
    img.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = &img.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            if (magic == "P4") {
                // PBM rows are padded to whole bytes, highest bit first: with w = 37 a row takes 5
                // bytes, and x = 10 is bit 5 of the second.
                std::size_t i = pos + static_cast<std::size_t>(y) * ((w + 7) / 8) + x / 8;
                int bit = i < bytes.size() ? (bytes[i] >> (7 - x % 8)) & 1 : 0;
                q[0] = q[1] = q[2] = bit ? 0 : 255;
            } else if (magic == "P5") {
                std::size_t i = pos + static_cast<std::size_t>(y) * w + x;
                // Integer scaling rounds down: 3 with a maxval of 7 gives 109.
                int v = i < bytes.size() ? bytes[i] * 255 / maxval : 0;
                q[0] = q[1] = q[2] = static_cast<std::uint8_t>(v);
            } else {
                std::size_t i = pos + (static_cast<std::size_t>(y) * w + x) * 3;
                for (int c = 0; c < 3; ++c)
                    q[c] = static_cast<std::uint8_t>(i + c < bytes.size() ? bytes[i + c] * 255 / maxval : 0);
            }
        }
    return img;
}

// [0] takes the first frame only, and a depth of 8 keeps maxval within what ParsePnm accepts.
RgbImage DecodeWithImageMagick(const std::string& path) {
    return ParsePnm(RunTool(ImageMagick() + " '" + path + "[0]' -depth 8 ppm:-"));
}

RgbImage ToImage(const DibSection& dib) {
    RgbImage img;
    img.width = dib.Width();
    img.height = dib.Height();
    img.rgb = dib.ToRgb();
    return img;
}

DecodeResult Decode(const DecoderFactory& make, const std::string& path, const DecodeOptions& o) {
    DecodeResult r;
    // The screen depth is no part of the decoder and outlasts this call, so each run sets its own
    // before the decoder is made.
    SetScreenBitsPerPixel(o.screen);
    r.decoder = make(path);
    ImageDecoder& d = *r.decoder;
    // The status is read before r is moved out; d stays valid, since moving the unique_ptr leaves
    // the decoder where it is.
    auto fail = [&] {
        r.status = d.Status();
        return std::move(r);
    };
    if (!d.OpenAndReadHeader()) return fail();
    r.width = d.Width();
    r.height = d.Height();
    r.bits = d.Bits();
    r.grey = d.Grey();
    d.SetBottomUp(o.bottomUp);
    // A picture of 8 bits or fewer gets depth 8 on any screen; deeper ones follow the screen, with
    // 24 for all but 8 and 16.
    const int depth = (o.screen == 8 || d.Bits() <= 8) ? 8 : o.screen == 16 ? 16 : 24;
    if (!d.SetOutputKinds(o.wantSource, o.wantDisplay) || !d.SetOutputSize(o.outWidth, o.outHeight) ||
        !d.SetOutputFormat(depth, o.dither, o.cube) || !d.SetupOutput())
        return fail();
    r.displayDepth = d.DisplayDepth();
    const int step = o.rowsPerStep > 0 ? o.rowsPerStep : std::max(d.OutputHeight(), 1);
    int guard = 0;
    while (d.Progress() < kProgressComplete && guard++ < 1000000) {
        int count = 0;
        ImageRect rects[kMaxUpdateRects];
        if (!d.DecodeStep(step, &count, rects)) {
            // A failed step still hands back the bitmaps as they stand, so a test can look at
            // them.
            if (d.DisplayBitmap()) r.display = ToImage(*d.DisplayBitmap());
            if (d.SourceDib()) r.source = ToImage(*d.SourceDib());
            return fail();
        }
    }
    if (d.DisplayBitmap()) r.display = ToImage(*d.DisplayBitmap());
    if (d.SourceDib()) r.source = ToImage(*d.SourceDib());
    r.ok = true;
    r.status = d.Status();
    return r;
}

// Pixels are compared row by row from the top. Values print as hex with blue in the high byte, so
// pure red shows as ff.
std::string FirstDifference(const RgbImage& a, const RgbImage& b) {
    std::ostringstream s;
    if (a.width != b.width || a.height != b.height) {
        s << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
        return s.str();
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                s << "pixel (" << x << "," << y << "): " << std::hex << a.At(x, y) << " vs " << b.At(x, y);
                return s.str();
            }
    return {};
}

}  // namespace suite::test
