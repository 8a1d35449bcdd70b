/*
 * Keeps a settings file as its lines of text and searches them afresh on each call, so comments,
 * order and spelling survive a rewrite. The constructor loads the lines through SetText; lookups
 * of a value go through Find, and changes through WriteString, which edits lines_ and sets
 * modified_. UpdateFile, which the destructor also calls, saves Text() only when modified_ is set.
 * ignored_ holds the reason a file was not taken in; the object then starts out empty and cannot
 * be saved.
 */
#include "platform/base/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"
#include "platform/base/FileReason.h"
#include "platform/base/InputFile.h"
#include "platform/base/Locations.h"
#include "platform/base/Stream.h"

namespace suite {

namespace {

// The UTF-8 byte order mark. SetText strips it so that it does not become part of the first line,
// and Text puts it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII letters are folded, whatever the locale; other bytes of a name must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// "[Name]" (the closing bracket may be missing): the name, trimmed.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    // Text after the bracket is dropped: "[ Main ] x" gives "Main".
    std::size_t close = t.find(']');
    if (close != std::string_view::npos) t = t.substr(0, close);
    return Trim(t);
}

// Only a whole line can be a comment. In "a=1 ; x" the value is "1 ; x".
bool IsComment(std::string_view line) {
    std::string_view t = Trim(line);
    return !t.empty() && (t.front() == ';' || t.front() == '#');
}

// Both are views into the line that was split, so they must not outlive it or a change to it.
struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> SplitKeyLine(std::string_view line) {
    // Ruled out first, because a comment or a header may contain '=' as well.
    if (IsComment(line) || SectionName(line)) return std::nullopt;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // The first '=' divides the line: "a=b=c" has the key "a" and the value "b=c".
    return KeyValue{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

bool HasLineBreak(std::string_view s) {
    // The length is given because the set includes a NUL, at which a plain literal would end.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Refuses names that would not read back the same: SectionName trims blanks and cuts at the first
// ']'.
void CheckSectionName(std::string_view section) {
    if (section.empty() || Trim(section) != section || HasLineBreak(section) ||
        section.find(']') != std::string_view::npos)
        throw EIniError("Invalid settings section name \"" + std::string(section) + "\"");
}

// A key with '=' would be split too early, and one starting with '[', ';' or '#' would turn its
// line into a header or a comment.
void CheckKeyName(std::string_view key) {
    if (key.empty() || Trim(key) != key || HasLineBreak(key) || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';' || key.front() == '#')
        throw EIniError("Invalid settings key name \"" + std::string(key) + "\"");
}

// One message per file and process: a program looks settings up often.
void ReportIgnoredOnce(const std::string& fileName, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    // The set is shared by all objects and threads; the lock also covers the message.
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(fileName).second) return;
    std::fprintf(stderr, "Settings file %s is ignored (%s); the defaults are used.\n", EscapedFileName(fileName).c_str(),
                 reason.c_str());
}

// A line break would turn the rest of the value into lines of their own, perhaps even a header or
// another key.
void CheckValue(std::string_view key, std::string_view value) {
    if (HasLineBreak(value))
        throw EIniError("The value of \"" + std::string(key) + "\" cannot hold a line break");
}

}  // namespace

// Reads an optional sign, then decimal digits, or hexadecimal ones after "$" or "0x". Empty text,
// a stray character or a number outside 32 bits gives nullopt, never a partial result.
std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (!t.empty() && t.front() == '$') {
        base = 16;
        t.remove_prefix(1);
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : t) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so the next multiplication by at most 16 stays far inside 64
        // bits.
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    std::int64_t value;
    if (base == 16) {
        // Hexadecimal is the 32-bit pattern: $FFFFFFFF is -1.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        value = static_cast<std::int64_t>(magnitude);
    }
    // Negated in 64 bits, so that -2147483648 passes while 2147483648 without a sign is refused
    // below. The sign also applies to a hexadecimal pattern: "-$FFFFFFFF" is 1.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // Opened as every input is: only a regular file, never waiting.
    InputFile file(fileName_);
    // ignored_ stays empty here, so a later write can create the file.
    if (!file.Ok() && file.Error() == ENOENT) return;  // missing: empty
    std::string text;
    if (!file.Ok() && (file.Error() == EISDIR || file.Error() == ENODEV)) {
        // Here and for a file that is too large the program goes on with its defaults; other
        // failures to open or read throw.
        ignored_ = "it is not a plain file";
    } else if (!file.Ok()) {
        throw EFOpenError("Cannot open file " + EscapedFileName(fileName_) + ReasonSuffix(file.Reason()));
    } else if (const int error = file.ReadAll(text, static_cast<std::size_t>(kMaxFileBytes)); error == EFBIG) {
        ignored_ = "it is larger than 1 MB";
    } else if (error != 0) {
        throw EReadError("Cannot read file " + EscapedFileName(fileName_) + ReasonSuffix(std::strerror(error)));
    }
    if (!ignored_.empty()) {
        ReportIgnoredOnce(fileName_, ignored_);
        return;
    }
    SetText(text);
    // SetText marks the text as changed, but it has just come from the file. Without this reset
    // the destructor would rewrite every file that was merely read.
    modified_ = false;
}

TIniFile::~TIniFile() {
    // An exception leaving a destructor would end the program. Callers that need to know of a
    // failed save must call UpdateFile themselves.
    try {
        UpdateFile();
    } catch (...) {
        // Nobody is left to tell; the old file stays whole.
    }
}

void TIniFile::SetText(std::string_view text) {
    lines_.clear();
    byteOrderMark_ = text.substr(0, kBom.size()) == kBom;
    if (byteOrderMark_) text.remove_prefix(kBom.size());
    std::size_t firstBreak = text.find('\n');
    // The first line break decides for the whole file, so a file with mixed endings is saved with
    // one kind.
    lineEnd_ = (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') ? "\r\n" : "\n";
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // Taken off whatever lineEnd_ is, so that no '\r' ends up in a line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines_.emplace_back(line);
        // The last line had no break. Text that ends in one leaves the loop by its condition, so
        // "a\nb\n" gives two lines and no empty third.
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    modified_ = true;
}

std::string TIniFile::Text() const {
    std::string out;
    if (byteOrderMark_) out += kBom;
    for (const std::string& line : lines_) {
        out += line;
        // Every line gets an ending, also a last one that had none in the file.
        out += lineEnd_;
    }
    return out;
}

std::optional<std::size_t> TIniFile::FindSectionHeader(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionName(lines_[i]);
        // The first match wins; a later section of the same name is not searched for keys.
        if (name && SameName(*name, section)) return i;
    }
    return std::nullopt;
}

// Returns the index of the next header, or the number of lines for the last section, so it is one
// past the section's own lines.
std::size_t TIniFile::SectionEnd(std::size_t header) const {
    for (std::size_t i = header + 1; i < lines_.size(); ++i)
        if (SectionName(lines_[i])) return i;
    return lines_.size();
}

std::optional<std::size_t> TIniFile::FindKeyLine(std::size_t header, std::string_view key) const {
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        auto kv = SplitKeyLine(lines_[i]);
        if (kv && SameName(kv->key, key)) return i;
    }
    return std::nullopt;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSectionHeader(section).has_value(); }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Find(section, key).has_value();
}

std::optional<std::string> TIniFile::Find(std::string_view section, std::string_view key) const {
    auto header = FindSectionHeader(section);
    if (!header) return std::nullopt;
    auto line = FindKeyLine(*header, key);
    if (!line) return std::nullopt;
    // FindKeyLine returns only lines that split, so the result can be used unchecked. "key="
    // yields an empty string, which counts as found and keeps ReadString from using its default.
    return std::string(SplitKeyLine(lines_[*line])->value);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    auto value = Find(section, key);
    return value ? *value : std::string(def);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    auto value = Find(section, key);
    if (!value) return def;
    // A value that is no integer gives the default, just as a missing key does.
    return ParseIniInteger(*value).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any number other than 0 is true. A word such as "true" does not parse and gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Lists the keys as spelled and in file order; a key that occurs twice is listed twice.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    auto header = FindSectionHeader(section);
    if (!header) return keys;
    std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i)
        if (auto kv = SplitKeyLine(lines_[i])) keys.emplace_back(kv->key);
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const std::string& line : lines_)
        if (auto name = SectionName(line)) names.emplace_back(*name);
    return names;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // All checks come before the first change, so a refused write leaves the lines untouched.
    CheckSectionName(section);
    CheckKeyName(key);
    CheckValue(key, value);
    auto header = FindSectionHeader(section);
    if (!header) {
        // Sets the new section off with a blank line, unless there are no lines yet or the last
        // one is blank.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::string(key) + "=" + std::string(value));
        modified_ = true;
        return;
    }
    if (auto line = FindKeyLine(*header, key)) {
        // Keep the key as the file spells it; replace only the value.
        std::string& raw = lines_[*line];
        // Blanks after the '=' are kept too: "Key = old" becomes "Key = new".
        std::size_t keep = raw.find('=') + 1;
        while (keep < raw.size() && IsBlank(raw[keep])) ++keep;
        std::string updated = raw.substr(0, keep) + std::string(value);
        // Writing the value already there does not set modified_, so it causes no save.
        if (updated != raw) {
            raw = std::move(updated);
            modified_ = true;
        }
        return;
    }
    // After the last non-blank line of the section, so blank lines that
    // separate it from the next section stay where they are.
    std::size_t at = SectionEnd(*header);
    while (at > *header + 1 && Trim(lines_[at - 1]).empty()) --at;
    // With a header at 0, a key at 1, a blank line at 2 and the next header at 3, the index moves
    // from 3 to 2 and the key goes in before the blank line.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::string(key) + "=" + std::string(value));
    modified_ = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    // ReadBool reads numbers, so the value is stored as one.
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() {
    // Without a file name the settings live in memory only.
    if (!modified_ || fileName_.empty()) return;
    // The old contents were not taken in, so saving would replace them with just the values set
    // here.
    if (!ignored_.empty()) throw EFCreateError("Cannot write settings file " + fileName_ + ": " + ignored_);
    std::filesystem::path folder = std::filesystem::path(fileName_).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) MakeUserFolder(folder);
    AtomicSaveText(fileName_, Text());
    // Reached only after a successful save. If saving throws, the mark stays and a later call or
    // the destructor tries again.
    modified_ = false;
}

}  // namespace suite
