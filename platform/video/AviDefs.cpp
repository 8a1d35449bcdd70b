/*
 * Converts four-character codes to and from text, first character in the lowest byte, and tells
 * from a sound format's tag whether its blocks hold whole samples.
 */
#include "platform/video/AviDefs.h"

namespace suite {

std::string FourCCText(FourCC code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

FourCC mmioStringToFOURCC(const std::string& text, std::uint32_t flags) {
    // Starting from blanks pads short text: "dib" with MMIO_TOUPPER gives the same code as
    // kFourCCDib.
    char c[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < 4 && i < text.size() && text[i] != '\0'; ++i) {
        char ch = text[i];
        if ((flags & MMIO_TOUPPER) && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        c[i] = ch;
    }
    return MakeFourCC(c[0], c[1], c[2], c[3]);
}

FourCC FourCCUpper(FourCC code) {
    FourCC out = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t ch = (code >> (8 * i)) & 0xFF;
        if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
        out |= ch << (8 * i);
    }
    return out;
}

bool WholeSoundBlocks(const std::vector<std::uint8_t>& waveFormat) {
    constexpr unsigned kMpeg = 0x0050, kMpegLayer3 = 0x0055;
    // A format too short to hold a tag counts as whole blocks.
    if (waveFormat.size() < 2) return true;
    // The tag is stored low byte first: 0x55, 0x00 reads as 0x0055 and gives false.
    const unsigned tag = waveFormat[0] | (waveFormat[1] << 8);
    return tag != kMpeg && tag != kMpegLayer3;
}

}  // namespace suite
