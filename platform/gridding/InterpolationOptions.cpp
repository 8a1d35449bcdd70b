/*
 * Converts the options between their struct and a flat byte record with fixed offsets. Encode and
 * Decode must agree on the offsets they share, and they pass through matching pairs of helpers,
 * which shift bytes explicitly so the integer layout does not depend on the machine's byte order.
 * Encode also writes constants that Decode does not read back.
 */
#include "platform/gridding/InterpolationOptions.h"

#include <cstring>
#include <stdexcept>

namespace suite {

namespace {

void PutInt(TInterpolationOptions::Record& r, std::size_t at, std::int32_t v) {
    // Unsigned, so that the shifts are plain bit moves: -1001 is stored as the bytes 17 FC FF FF
    // (hex).
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) r[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt(const std::uint8_t* r, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(r[at + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void PutText(TInterpolationOptions::Record& r, std::size_t at, std::size_t field, const std::string& text) {
    // Counts the terminator: 31 characters fit a 32-byte field, 32 throw.
    if (text.size() + 1 > field) throw std::length_error("text does not fit its field: " + text);
    std::memcpy(r.data() + at, text.data(), text.size());
}

std::string GetText(const std::uint8_t* r, std::size_t at, std::size_t field) {
    const auto* begin = reinterpret_cast<const char*>(r + at);
    // Stops at field - 1 bytes, so a field without a terminator does not run into the next one.
    return std::string(begin, strnlen(begin, field - 1));
}

}  // namespace

TInterpolationOptions::Record TInterpolationOptions::Encode() const {
    // Zero-filled, which supplies the terminators PutText does not copy and the bytes no field
    // sets.
    Record r{};
    PutText(r, 0, kPathField, InputFile);
    PutText(r, 32, kPathField, OutputFile);
    PutInt(r, 64, Gradients ? 1 : 0);
    PutInt(r, 80, Columns);
    PutInt(r, 84, Rows);
    PutInt(r, 92, 1);
    PutInt(r, 104, OptimiseForSpeed ? 1 : 0);
    PutInt(r, 108, -1);
    PutInt(r, 112, Taughtness1);
    PutInt(r, 116, Taughtness2);
    PutInt(r, 120, 1);
    PutInt(r, 124, 1);
    PutInt(r, 128, 1);
    PutInt(r, 132, XStart);
    PutInt(r, 136, YStart);
    PutInt(r, 140, XEnd);
    PutInt(r, 144, YEnd);
    PutInt(r, 156, NullHeight);
    PutInt(r, 160, Extrapolate ? 1 : 0);
    PutText(r, 168, 32, "%lf%lf%*s");
    PutText(r, 200, 32, "%lf%lf%lf");
    PutText(r, 232, 32, OutputFormat);
    PutText(r, 264, 48, "%12.4f %8.3f %8.3f");
    PutText(r, 312, 48, "%12.4f %12.4f %12.4f");
    PutText(r, 360, 51, "%12.4f %12.4f %12.4f %8.3f %8.3f");
    return r;
}

// Gets no length, so the caller must supply a record readable at least through byte 262, the last
// that the format field can touch.
TInterpolationOptions TInterpolationOptions::Decode(const std::uint8_t* r) {
    TInterpolationOptions o;
    o.InputFile = GetText(r, 0, kPathField);
    o.OutputFile = GetText(r, 32, kPathField);
    o.Gradients = GetInt(r, 64) != 0;
    o.Columns = GetInt(r, 80);
    o.Rows = GetInt(r, 84);
    o.OptimiseForSpeed = GetInt(r, 104) != 0;
    o.Taughtness1 = GetInt(r, 112);
    o.Taughtness2 = GetInt(r, 116);
    o.XStart = GetInt(r, 132);
    o.YStart = GetInt(r, 136);
    o.XEnd = GetInt(r, 140);
    o.YEnd = GetInt(r, 144);
    o.NullHeight = GetInt(r, 156);
    o.Extrapolate = GetInt(r, 160) != 0;
    o.OutputFormat = GetText(r, 232, 32);
    return o;
}

}  // namespace suite
