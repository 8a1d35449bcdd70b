#pragma once
// A font description in the layout of the Windows LOGFONTA record (five
// int32, eight bytes, a 32-byte zero-terminated face name: 60 bytes), as
// map files store it for their labels.
//
// Height: negative = character height in pixels (the em size), positive =
// cell height (ascent + descent), 0 = a default size. Escapement: tenths of
// a degree, counter-clockwise. Weight: 0 (default) or 100..900, 400 normal,
// 700 bold.
#include <array>
#include <cstdint>
#include <string>

#include "platform/base/Stream.h"

namespace suite {

struct LogFont {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char, 32> lfFaceName{};
    static constexpr std::uint32_t kSize = 60;

    // The face name up to its first zero byte (or all 32 bytes).
    std::string FaceName() const;
    // Stores at most 31 bytes of Name and zero-fills the rest.
    void SetFaceName(const std::string& name);

    void Read(TStream& s);
    void Write(TStream& s) const;

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;

}  // namespace suite
