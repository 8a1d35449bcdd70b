#pragma once
// Names and text from outside as the messages show them: no byte of either
// reaches a terminal or a message box raw.
#include <string>
#include <string_view>

namespace suite {

// Text from a file as a message quotes it: in double quotes, with every byte
// that is not printable ASCII, and the backslash, written as \xNN or \\.
std::string QuotedFileText(std::string_view text);
// A file name as a message shows it: control bytes, the backslash and bytes
// that are not part of a UTF-8 character written as \xNN or \\, as in
// QuotedFileText, so that no byte of the name reaches a terminal raw; the
// letters of a UTF-8 name stay readable.
std::string EscapedFileName(std::string_view name);

}  // namespace suite
