#pragma once
// Text reading as the importers do it: whole-token integers that skip blanks
// and line ends, lines read up to a length, and character runs that stop at
// a line end. The file is read into memory once, so every read is bounded
// by its size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/EscapedText.h"

namespace suite {

class TImportReader {
public:
    // Throws EInvalidData "The file cannot be opened" when the file cannot be
    // read.
    static TImportReader FromFile(const std::string& fileName);
    explicit TImportReader(std::string text) : text_(std::move(text)) {}

    // Nothing left at all.
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Nothing left but blanks and line ends (which are passed over).
    bool SeekEnd();
    // At a line end or the end of the file.
    bool AtLineEnd() const;

    // The next integer token (blanks, tabs and line ends before it skipped);
    // nothing at the end of the file. A token that is not an integer throws
    // EImportFault "Invalid numeric input" with the token and its line.
    std::optional<std::int32_t> ReadInteger();
    // The same for numbers written in fixed-width fields, which run together
    // when a value fills its field ("-32767-32767"): a sign after the first
    // character of a token starts the next number.
    std::optional<std::int32_t> ReadFieldInteger();
    // Up to maxChars of the current line. skipRest: the rest of the line and
    // its end are passed over; otherwise the reading stops there.
    std::string ReadLine(std::size_t maxChars, bool skipRest);
    // A whole line, its end passed over.
    std::string ReadLine() { return ReadLine(std::string::npos, true); }
    // Moves forward to the given offset, but not past the end of the line.
    void SkipInLineTo(std::size_t offset);
    std::size_t Position() const { return pos_; }
    // The line (from 1) on which the last integer or line read began.
    std::int64_t LastLine() const;

private:
    std::optional<std::int32_t> ReadIntegerToken(bool splitAtSign);

    std::string text_;
    std::size_t pos_ = 0;
    std::size_t last_ = 0;
};

// The bytes of a file to import; throws EInvalidData "The file cannot be
// opened (reason)" when it cannot be read. Only a regular file is read, and
// opening it never waits: a FIFO, device, socket or folder is refused at once.
std::string ReadImportFile(const std::string& fileName);

// The integer made by the digits at the start of a field (after leading
// blanks and an optional sign); 0 when there are none. Stops at the first
// other character; saturates instead of overflowing.
std::int32_t LeadingInteger(std::string_view field);
// A real number with optional blanks around it, in the C locale's form;
// nothing when the text is not one.
std::optional<double> ParseReal(std::string_view text);
}  // namespace suite
