#pragma once
// A settings file in the form of a Windows private profile:
//
//   [Section]
//   Key=Value
//
// Section and key names are compared without regard to case; the first
// section of a name and the first key of a name in it are the ones that count.
// Values are kept raw: the text after the first "=", with the blanks around
// it removed, no quotes or escapes taken away. Everything else in the file --
// comments (lines starting with ";" or "#"), blank lines, sections and keys the
// program does not know, repeated sections, the spelling of names -- is kept
// as it stands when the file is written back. A new key goes to the end of its
// section, a new section to the end of the file. Lines may end in CR LF or LF;
// a file is written with the line end it was read with (LF for a new file).
//
// Changes are made in memory and written by UpdateFile() through an atomic
// save (a failed save leaves the old file whole). The destructor writes
// pending changes too, as a last resort that cannot report a failure; callers
// that want to know call UpdateFile() themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Errors.h"

namespace suite {

// A name or value the file cannot hold (a line break, a "]" in a section
// name, a "=" in a key name, an empty name).
SUITE_DECLARE_ERROR(EIniError);

class TIniFile {
public:
    // A file with no name: lives in memory only (UpdateFile does nothing).
    TIniFile() = default;
    // Reads the file when it exists; a missing file is an empty one and is
    // not created until something is written. A file that is not a regular
    // file (a folder, a FIFO, a device) or is larger than kMaxFileBytes is not
    // read: it counts as empty, one message per file and process goes to
    // standard error, and UpdateFile() refuses to write over it. Throws
    // EFOpenError/EReadError when the file exists but cannot be read.
    explicit TIniFile(std::string fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    static constexpr std::int64_t kMaxFileBytes = 1 << 20;

    const std::string& FileName() const { return fileName_; }
    // Why the file was not read (empty when it was, or is missing).
    const std::string& Ignored() const { return ignored_; }

    void SetText(std::string_view text);
    std::string Text() const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // A decimal integer, or "$" / "0x" and hexadecimal digits (up to 32 bits),
    // with optional blanks and sign; anything else gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // An integer: 0 is off, anything else on; not a number gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Key names of the first section of that name, in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Names of all sections in file order (repeats included).
    std::vector<std::string> ReadSections() const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"

    bool Modified() const { return modified_; }
    // Writes the file when something changed; makes its folder when missing.
    // Throws EFCreateError (also for a file that was not read) or EWriteError.
    void UpdateFile();

private:
    std::optional<std::size_t> FindSectionHeader(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;  // index of the next header or size
    std::optional<std::size_t> FindKeyLine(std::size_t header, std::string_view key) const;

    std::string fileName_;
    std::string ignored_;
    std::vector<std::string> lines_;  // without line ends
    std::string lineEnd_ = "\n";
    bool byteOrderMark_ = false;
    bool modified_ = false;
};

// Parses an integer as ReadInteger does.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace suite
