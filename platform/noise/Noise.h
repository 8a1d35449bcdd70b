#pragma once
// The noise the animator uses to vary the colours of texture-mapped cells.
//
// Noise(point, frequency) is Ken Perlin's improved gradient noise, sampled at
// (x * frequency, y * frequency, z) and mapped from its range [-1, 1] onto
// [0, 2/3]: the result has mean 1/3, so the renderer's
//     channel + Round(n * Roughness) - Roughness div 3
// varies a colour around its own value. The function is pure and
// deterministic: the same point and frequency always give the same value, on
// every machine.
//   x, y       position on the map (the renderer passes column and row
//              fractions of the map, 0..1)
//   z          the noise plane: different planes give unrelated patterns
//   frequency  noise cells per unit of x and y (the maps use 100..65536)
namespace suite {

double Noise(const double point[3], double frequency);

// The raw improved-noise value in [-1, 1] at (x, y, z).
double ImprovedNoise(double x, double y, double z);

}  // namespace suite
