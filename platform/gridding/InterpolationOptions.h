#pragma once
// The options record the editor hands to the gridding library, as bytes in
// the layout the library reads (little-endian, text fields zero-terminated):
// the input and output files, the switches, the rectangle in grid units
// (10 per grid step, y from the south), the null height and the text
// formats of the files.
#include <array>
#include <cstdint>
#include <string>

namespace suite {

struct TInterpolationOptions {
    std::string InputFile;     // at most 31 characters
    std::string OutputFile;    // at most 31 characters
    bool Gradients = true;
    std::int32_t Columns = 0;  // nodes of the rectangle
    std::int32_t Rows = 0;
    bool OptimiseForSpeed = true;
    std::int32_t Taughtness1 = 1;
    std::int32_t Taughtness2 = 8;
    std::int32_t XStart = 0, YStart = 0, XEnd = 0, YEnd = 0;
    std::int32_t NullHeight = -1001;
    bool Extrapolate = false;
    std::string OutputFormat = "%12.4f";

    static constexpr std::size_t kPathField = 32;
    static constexpr std::size_t kRecordSize = 411;  // the last text field takes 51 bytes
    using Record = std::array<std::uint8_t, kRecordSize>;

    // The record with the constant fields the library expects. A path
    // longer than its field throws std::length_error.
    Record Encode() const;
    static TInterpolationOptions Decode(const std::uint8_t* record);
};

}  // namespace suite
