#include "platform/base/EscapedText.h"

namespace suite {

namespace {

// One byte as a message writes it: printable ASCII as it is, the backslash
// doubled, any other as \xNN.
void AppendEscaped(std::string& out, char c) {
    static const char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
        out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
        out += c;
    } else {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
}

// The length of the well-formed UTF-8 character of two or more bytes at the
// start of text, 0 when there is none there. The C1 control characters
// (U+0080 to U+009F) count as none: terminals act on them.
std::size_t Utf8Letter(std::string_view text) {
    const auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = at(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;      // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string QuotedFileText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) AppendEscaped(out, c);
    return out + "\"";
}

std::string EscapedFileName(std::string_view name) {
    std::string out;
    while (!name.empty()) {
        const std::size_t letter = Utf8Letter(name);
        if (letter > 0) {
            out += name.substr(0, letter);
            name.remove_prefix(letter);
        } else {
            AppendEscaped(out, name.front());
            name.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace suite
