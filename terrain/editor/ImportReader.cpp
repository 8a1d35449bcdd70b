/*
 * Reads numbers and lines from one in-memory copy of a file through a single forward position, so
 * token, line and column reads can be mixed and each goes on where the last stopped. Integer and
 * line reads also record where they began, from which the line of a fault is counted.
 * LeadingInteger and ParseReal convert fields the caller has already cut out: the first takes what
 * digits it finds, the second refuses text that is not wholly a number.
 */
#include "terrain/editor/ImportReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"
#include "terrain/core/TerrainConfig.h"
#include "terrain/editor/ImportErrors.h"

namespace suite {

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
// Delphi's text reading treats every control character and the blank as a
// separator between numbers.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string ReadImportFile(const std::string& fileName) {
    // Only a regular file is read, and opening it never waits.
    InputBytes input = ReadInputBytes(fileName, std::numeric_limits<std::size_t>::max());
    if (!input.Ok) throw EInvalidData(kMsgImportOpen + ReasonSuffix(input.Reason));
    return std::move(input.Bytes);
}

TImportReader TImportReader::FromFile(const std::string& fileName) { return TImportReader(ReadImportFile(fileName)); }

std::int64_t TImportReader::LastLine() const {
    return 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(last_), '\n');
}

bool TImportReader::SeekEnd() {
    while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
    return AtEnd();
}

bool TImportReader::AtLineEnd() const { return AtEnd() || IsLineEnd(text_[pos_]); }

std::optional<std::int32_t> TImportReader::ReadInteger() { return ReadIntegerToken(false); }

std::optional<std::int32_t> TImportReader::ReadFieldInteger() { return ReadIntegerToken(true); }

std::optional<std::int32_t> TImportReader::ReadIntegerToken(bool splitAtSign) {
    if (SeekEnd()) return std::nullopt;
    const std::size_t start = pos_;
    // Set before the conversion, so that a fault names the line of this token and not of the read
    // before.
    last_ = start;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) {
        // A sign in first place belongs to this number; breaking there would leave an empty token.
        if (splitAtSign && pos_ > start && (text_[pos_] == '-' || text_[pos_] == '+')) break;
        ++pos_;
    }
    const std::string_view token = std::string_view(text_).substr(start, pos_ - start);
    const std::optional<std::int32_t> value = ParseConfigInteger(token);
    if (!value) {
        throw EImportFault(kMsgInvalidNumericInput + " " + QuotedFileText(token.substr(0, 20)), LastLine());
    }
    return value;
}

std::string TImportReader::ReadLine(std::size_t maxChars, bool skipRest) {
    const std::size_t start = pos_;
    last_ = start;
    while (pos_ < text_.size() && !IsLineEnd(text_[pos_]) && pos_ - start < maxChars) ++pos_;
    std::string line = text_.substr(start, pos_ - start);
    if (skipRest) {
        while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
        // CR LF, a lone CR and a lone LF each count as one line end, so a blank line is returned
        // as an empty string.
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    return line;
}

// The offset counts from the start of the text, not of the line; one already passed moves nothing.
void TImportReader::SkipInLineTo(std::size_t offset) {
    while (pos_ < offset && pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
}

std::int32_t LeadingInteger(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        // Digits are dropped once the value reaches 2147483648: 99999999999 stops at 9999999999,
        // which fits 64 bits and still becomes 2147483647 below.
        if (value < 0x80000000LL) value = value * 10 + (field[i] - '0');
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x80000000LL) return static_cast<std::int32_t>(-0x80000000LL);
    return static_cast<std::int32_t>(value);
}

std::optional<double> ParseReal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // Only what a number may hold: no "inf", "nan" or hexadecimal forms.
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
            return std::nullopt;
        }
    }
    // from_chars takes a leading minus but not a plus.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: 1.5-2 stops at the minus and is refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace suite
