// The frame builder's image layer: an effect over a large true-colour frame,
// and loading plus conforming frames of video size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "avi/builder/Dibfx.h"
#include "avi/builder/Dibobj.h"
#include "avi/builder/Dibutil.h"
#include "avi/builder/FrameBitmap.h"

namespace {

using namespace suite;

BgrImage Picture(int w, int h) {
    BgrImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x + y);
            p[1] = static_cast<std::uint8_t>(x * 3);
            p[2] = static_cast<std::uint8_t>(y * 5 + (x >> 4));
        }
    return img;
}

std::vector<std::uint8_t> BmpBytes(int w, int h) {
    const TDIBRecord dib = DIBFromPixels(BgrToDib(Picture(w, h), 24));
    TMemoryStream m;
    WriteBMPStream(m, dib);
    return m.Bytes();
}

void BM_Inverse24_4000x3000(benchmark::State& state) {
    TDIBRecord dib = DIBFromPixels(BgrToDib(Picture(4000, 3000), 24));
    for (auto _ : state) {
        Inverse24(dib);
        benchmark::DoNotOptimize(dib.Bits());
    }
    state.SetBytesProcessed(state.iterations() * dib.BitsSize());
}
BENCHMARK(BM_Inverse24_4000x3000)->Unit(benchmark::kMillisecond);

// Reading an 800 x 600 BMP and conforming it to 640 x 480 at the given depth,
// as a build does for every frame.
void BM_LoadAndConform640x480(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> file = BmpBytes(800, 600);
    TDIBObject image;
    for (auto _ : state) {
        TMemoryStream m(file);
        ReadBMPStream(m, image.DIB);
        image.DrawStretched(640, 480);
        image.ConvertToDepth(bits);
        benchmark::DoNotOptimize(image.DIB.Bits());
    }
}
BENCHMARK(BM_LoadAndConform640x480)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
