#include "platform/noise/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace suite {

namespace {

// The reference permutation of the improved noise, repeated once so that
// lookups of (p[x] + y) never need a wrap.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225,
    140, 36,  103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148,
    247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
    57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175,
    74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
    65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169,
    200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,
    52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
    218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157,
    184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int P(int i) { return kPermutation[static_cast<std::size_t>(i & 255)]; }

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double Lerp(double t, double a, double b) { return a + t * (b - a); }

// The twelve edge gradients of the improved noise (and four repeats), by
// the low four bits of the hash: the dot product with (x, y, z) is the sum
// of two of the coordinates with their signs, the third counting 0.
constexpr std::array<std::array<double, 3>, 16> kGradients = {{
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
    {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
    {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}}};

double Grad(int hash, double x, double y, double z) {
    const std::array<double, 3>& g = kGradients[static_cast<std::size_t>(hash & 15)];
    return g[0] * x + g[1] * y + g[2] * z;
}

// Integer lattice cell of a coordinate, wrapped to 0..255 without overflow
// for any finite input.
int Cell(double floorValue) {
    constexpr double kWhole = 4611686018427387904.0;  // 2^62: converts exactly
    if (floorValue > -kWhole && floorValue < kWhole) return static_cast<int>(static_cast<std::int64_t>(floorValue) & 255);
    double wrapped = std::fmod(floorValue, 256.0);
    if (wrapped < 0) wrapped += 256.0;
    return static_cast<int>(wrapped);
}

}  // namespace

double ImprovedNoise(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.0;
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int X = Cell(fx), Y = Cell(fy), Z = Cell(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    double u = Fade(x), v = Fade(y), w = Fade(z);
    int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z;
    int B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
    double value =
        Lerp(w,
             Lerp(v, Lerp(u, Grad(P(AA), x, y, z), Grad(P(BA), x - 1, y, z)),
                  Lerp(u, Grad(P(AB), x, y - 1, z), Grad(P(BB), x - 1, y - 1, z))),
             Lerp(v, Lerp(u, Grad(P(AA + 1), x, y, z - 1), Grad(P(BA + 1), x - 1, y, z - 1)),
                  Lerp(u, Grad(P(AB + 1), x, y - 1, z - 1), Grad(P(BB + 1), x - 1, y - 1, z - 1))));
    // The gradients' reach bounds the sum by 1 in theory; clamp against
    // rounding.
    return std::fmax(-1.0, std::fmin(1.0, value));
}

double Noise(const double point[3], double frequency) {
    double n = ImprovedNoise(point[0] * frequency, point[1] * frequency, point[2]);
    return (n + 1.0) / 3.0;
}

}  // namespace suite
