#pragma once
// A logical palette: up to 256 colour entries that bitmaps of 8 bits or less
// refer to through their index tables.
#include <cstdint>
#include <memory>
#include <vector>

namespace suite {

struct PaletteEntry {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

constexpr std::uint16_t kLogPaletteVersion = 0x300;

class Palette {
public:
    // Null for a count outside 1..256 or a missing entry array.
    static std::unique_ptr<Palette> Create(std::uint16_t version, const PaletteEntry* entries, int count);

    int Count() const { return static_cast<int>(entries_.size()); }
    const PaletteEntry& Entry(int i) const { return entries_.at(static_cast<std::size_t>(i)); }
    const std::vector<PaletteEntry>& Entries() const { return entries_; }

private:
    std::vector<PaletteEntry> entries_;
};

}  // namespace suite
