/*
 * Converts a font record to and from its 60 stream bytes and gives access to the face name as a
 * string. Read and Write must keep the same field order. The name travels as a raw 32-byte block.
 */
#include "platform/raster/LogFont.h"

#include <algorithm>
#include <cstring>

namespace suite {

std::string LogFont::FaceName() const {
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return std::string(lfFaceName.begin(), end);
}

// Clearing first matters because Write and the comparison use all 32 bytes, so the tail of a
// longer old name would show. A 40-byte name keeps 31, leaving the last byte zero.
void LogFont::SetFaceName(const std::string& name) {
    lfFaceName.fill('\0');
    std::memcpy(lfFaceName.data(), name.data(), std::min<std::size_t>(name.size(), lfFaceName.size() - 1));
}

void LogFont::Read(TStream& s) {
    lfHeight = s.ReadI32();
    lfWidth = s.ReadI32();
    lfEscapement = s.ReadI32();
    lfOrientation = s.ReadI32();
    lfWeight = s.ReadI32();
    lfItalic = s.ReadU8();
    lfUnderline = s.ReadU8();
    lfStrikeOut = s.ReadU8();
    lfCharSet = s.ReadU8();
    lfOutPrecision = s.ReadU8();
    lfClipPrecision = s.ReadU8();
    lfQuality = s.ReadU8();
    lfPitchAndFamily = s.ReadU8();
    // Bytes after the terminator are kept as read, so they are written back unchanged.
    s.ReadBuffer(lfFaceName.data(), lfFaceName.size());
}

void LogFont::Write(TStream& s) const {
    s.WriteI32(lfHeight);
    s.WriteI32(lfWidth);
    s.WriteI32(lfEscapement);
    s.WriteI32(lfOrientation);
    s.WriteI32(lfWeight);
    s.WriteU8(lfItalic);
    s.WriteU8(lfUnderline);
    s.WriteU8(lfStrikeOut);
    s.WriteU8(lfCharSet);
    s.WriteU8(lfOutPrecision);
    s.WriteU8(lfClipPrecision);
    s.WriteU8(lfQuality);
    s.WriteU8(lfPitchAndFamily);
    s.WriteBuffer(lfFaceName.data(), lfFaceName.size());
}

}  // namespace suite
