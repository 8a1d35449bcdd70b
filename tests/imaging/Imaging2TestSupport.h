#pragma once
// Shared by the PNG, TIFF, JPEG, PhotoCD, detection, document and writer
// tests: the generated fixture folder, running outside tools, reading their
// PNM output, and decoding a file through a decoder to R,G,B bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/ScreenDC.h"
#include "shellext/imaging/ImageDecoder.h"
#include "tests/ScratchFolder.h"

namespace suite::test2 {

// Runs a shell command; its exit status.
inline int Shell(const std::string& command) {
    const int rc = std::system(command.c_str());
    return rc == -1 ? -1 : WEXITSTATUS(rc);
}

// The folder of generated fixtures, made once per build (the script runs
// under a lock, so parallel test processes wait for one run).
inline std::string FixtureDir() {
    static const std::string dir = [] {
        const std::string out = std::string(SUITE_BINARY_DIR) + "/fixtures/imaging2";
        const std::string script = std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/make-imaging2-fixtures.sh";
        const std::string command = "mkdir -p '" + out + "' && flock '" + out + ".lock' sh -c '[ -f \"" + out +
                                    "/.complete\" ] && [ \"" + out + "/.complete\" -nt \"" + script + "\" ] || sh \"" +
                                    script + "\" \"" + out + "\"' >/dev/null";
        if (Shell(command) != 0) ADD_FAILURE() << "fixture script failed: " << command;
        return out;
    }();
    return dir;
}

inline std::string Fixture(const std::string& name) { return FixtureDir() + "/" + name; }

// A file name in a folder of this test process, removed when it ends.
inline std::string TempPath(const std::string& name) {
    static const test::ScratchFolder folder("suite-imaging2");
    return (folder / name).string();
}

struct Pnm {
    int width = 0;
    int height = 0;
    int maxval = 0;
    int channels = 0;  // 1 grey, 3 colour
    std::vector<std::uint8_t> bytes;  // samples as stored (two bytes each above 255)
    bool ok = false;
};

// Reads a binary PGM (P5) or PPM (P6), or a PAM (P7) of depth 1 or 3.
inline Pnm ReadPnm(const std::string& path) {
    Pnm p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic == "P7") {
        std::string key;
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH") in >> p.width;
            else if (key == "HEIGHT") in >> p.height;
            else if (key == "DEPTH") in >> p.channels;
            else if (key == "MAXVAL") in >> p.maxval;
            else { std::string rest; std::getline(in, rest); }
        }
    } else if (magic == "P4") {
        // A bitmap: 1 is black.
        in >> p.width >> p.height;
        in.get();
        std::vector<std::uint8_t> packed(std::istreambuf_iterator<char>(in), {});
        const int rowBytes = (p.width + 7) / 8;
        p.channels = 1;
        p.maxval = 1;
        if (packed.size() < static_cast<std::size_t>(rowBytes) * p.height) return p;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.bytes.push_back(((packed[static_cast<std::size_t>(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1) ? 0 : 1);
        p.ok = true;
        return p;
    } else if (magic == "P5" || magic == "P6") {
        p.channels = magic == "P5" ? 1 : 3;
        in >> p.width >> p.height >> p.maxval;
    } else {
        return p;
    }
    in.get();
    p.bytes.assign(std::istreambuf_iterator<char>(in), {});
    const std::size_t sample = p.maxval > 255 ? 2 : 1;
    p.ok = p.bytes.size() >= static_cast<std::size_t>(p.width) * p.height * p.channels * sample;
    return p;
}

// The PNM as R,G,B bytes of 8 bits: grey repeated, 16-bit samples by their
// high byte, small maxvals scaled as v x 255 / maxval.
inline std::vector<std::uint8_t> PnmToRgb(const Pnm& p) {
    std::vector<std::uint8_t> out;
    const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
    out.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t px[3];
        for (int c = 0; c < p.channels; ++c) {
            const std::size_t k = i * p.channels + c;
            int v = p.maxval > 255 ? p.bytes[k * 2] : p.bytes[k];
            if (p.maxval < 255) v = v * 255 / p.maxval;
            px[c] = static_cast<std::uint8_t>(v);
        }
        for (int c = 0; c < 3; ++c) out.push_back(p.channels == 1 ? px[0] : px[c]);
    }
    return out;
}

struct Decoded {
    bool ok = false;
    std::int32_t status = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // from the source DIB, top row first
    std::vector<int> progress;       // progress after each step
};

// Decodes through the load protocol at outWidth x outHeight (0: natural)
// into a source DIB, n rows per step.
// The picture is read from the source bitmap, or with toDisplay from the
// display bitmap alone (made bottom-up with bottomUp).
inline Decoded DecodeAll(ImageDecoder& d, int outWidth = 0, int outHeight = 0, int rowsPerStep = 7,
                         int ditherMode = 0, bool toDisplay = false, bool bottomUp = false) {
    SetScreenBitsPerPixel(24);
    Decoded r;
    if (!d.OpenAndReadHeader()) {
        r.status = d.Status();
        return r;
    }
    d.SetBottomUp(bottomUp);
    // As the image document chooses: 8 bits for images of 8 bits or less.
    const int depth = d.Bits() <= 8 ? 8 : 24;
    if (!d.SetOutputKinds(!toDisplay, toDisplay) || !d.SetOutputSize(outWidth, outHeight) ||
        !d.SetOutputFormat(depth, ditherMode, false) || !d.SetupOutput()) {
        r.status = d.Status();
        return r;
    }
    for (int guard = 0; d.Progress() < 10000 && guard < 100000; ++guard) {
        if (!d.DecodeStep(rowsPerStep, nullptr, nullptr)) {
            r.status = d.Status();
            return r;
        }
        r.progress.push_back(d.Progress());
    }
    r.ok = d.Progress() == 10000;
    r.status = d.Status();
    const DibSection* picture = toDisplay ? d.DisplayBitmap() : d.SourceDib();
    r.width = picture->Width();
    r.height = picture->Height();
    r.rgb = picture->ToRgb();
    d.Finish();
    return r;
}

// After OpenAndReadHeader: the rest of the load protocol up to the first
// step, into a 24-bit source DIB of the natural size. Call it inside
// ASSERT_NO_FATAL_FAILURE.
inline void SetUpSourceDib24(ImageDecoder& d) {
    ASSERT_TRUE(d.SetOutputKinds(true, false));
    ASSERT_TRUE(d.SetOutputSize(0, 0));
    ASSERT_TRUE(d.SetOutputFormat(24, 0, false));
    ASSERT_TRUE(d.SetupOutput());
}

// Largest difference of one sample between two R,G,B pictures.
inline int MaxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 1000;
    int m = 0;
    for (std::size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
    return m;
}

}  // namespace suite::test2
