#pragma once
// Converts PhotoCD luma and chroma samples to B, G, R bytes through tables
// built once: three lookups and a clamp per component, no multiplication per
// pixel.
#include <array>
#include <cstdint>

namespace suite {

class YccConverter {
public:
    YccConverter();

    // Pixel k takes luma k and the chroma pair k / 2.
    void ConvertRow(std::uint8_t* bgr, const std::uint8_t* luma, const std::uint8_t* c1,
                    const std::uint8_t* c2, int count) const;

    // The clamp applied to a component's sum.
    int Clamp(int sum) const;

    // Lowest and highest sums the tables can produce; the clamp covers them.
    static constexpr int kMinSum = -512;
    static constexpr int kMaxSum = 768;

private:
    std::array<std::int32_t, 256> luma_{};
    std::array<std::int32_t, 256> c1Blue_{};
    std::array<std::int32_t, 256> c1Green_{};
    std::array<std::int32_t, 256> c2Red_{};
    std::array<std::int32_t, 256> c2Green_{};
    // Indexed by sum - kMinSum.
    std::array<std::uint8_t, kMaxSum - kMinSum + 1> clamp_{};
};

}  // namespace suite
