/*
 * Samples the noise functions over a grid for range, mean and spread, then at single points for
 * repeatability, zeros on the lattice and huge coordinates. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/noise/Noise.h"

using namespace suite;

TEST(Noise, RangeMeanAndDeterminism) {
    // lo and hi start at opposite ends, so the first samples replace them.
    double sum = 0, lo = 1, hi = 0;
    int n = 0;
    for (int plane = 0; plane < 4; ++plane) {
        for (int i = 0; i < 200; ++i) {
            for (int j = 0; j < 200; ++j) {
                double p[3] = {i / 200.0, j / 200.0, plane * 977.0};
                double v = Noise(p, 100.0 + plane * 50);
                ASSERT_GE(v, 0.0);
                ASSERT_LE(v, 2.0 / 3.0);
                sum += v;
                lo = std::fmin(lo, v);
                hi = std::fmax(hi, v);
                ++n;
            }
        }
    }
    // Centred on 1/3, and it really varies.
    EXPECT_NEAR(sum / n, 1.0 / 3.0, 0.01);
    EXPECT_LT(lo, 0.2);
    EXPECT_GT(hi, 0.45);
    double p[3] = {0.123, 0.456, 7};
    EXPECT_EQ(Noise(p, 1000), Noise(p, 1000));
}

TEST(Noise, LatticePointsAreZeroAndPlanesDiffer) {
    // Gradient noise vanishes on the integer lattice.
    EXPECT_EQ(ImprovedNoise(3, 4, 5), 0.0);
    double a[3] = {0.313, 0.771, 1};
    double b[3] = {0.313, 0.771, 2};
    EXPECT_NE(Noise(a, 100), Noise(b, 100));
    // These lie far beyond the range of int; the comparison below would also fail for a NaN.
    double huge[3] = {1e300, -1e300, 1e18};
    double v = Noise(huge, 65536);
    EXPECT_TRUE(v >= 0 && v <= 2.0 / 3.0);
}
