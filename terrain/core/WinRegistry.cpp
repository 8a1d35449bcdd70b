/*
 * Keeps typed settings in one ini file per key path. The constructor turns the path into a file
 * name once, and each lookup goes through Settings, which holds the parsed file and compares a
 * stamp of the file on disk to decide whether to parse it again. Writes bypass that copy: they
 * drop it, change one value in a freshly opened file and save. Integers and Booleans are written
 * as text through WriteString, so there is a single write path.
 */
#include "terrain/core/WinRegistry.h"

#include <sys/stat.h>

#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/Locations.h"

namespace suite {

namespace {

// Ignores case for the letters A to Z only, whatever the locale.
bool IsSoftware(std::string_view part) {
    constexpr std::string_view word = "software";
    if (part.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = part[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Translates EIniError alone; other exceptions, such as those for a file that cannot be written,
// pass through unchanged.
template <typename Action>
auto AsRegistryError(Action action) {
    try {
        return action();
    } catch (const EIniError& e) {
        throw ERegistryException(e.what());
    }
}

}  // namespace

std::filesystem::path TWinRegistry::KeyFileName(const std::filesystem::path& settingsDir, std::string_view root) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= root.size()) {
        std::size_t end = root.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = root.size();
        std::string_view part = root.substr(start, end - start);
        if (part == "." || part == "..")
            throw ERegistryException("Invalid registry key \"" + std::string(root) + "\"");
        // A NUL would end the name early in system calls that take C strings, so the path would
        // address another file.
        if (part.find('\0') != std::string_view::npos)
            throw ERegistryException("Invalid registry key \"" + std::string(root) + "\"");
        // The test on parts drops "software" only while no other part has been kept; later in the
        // path it is an ordinary folder or file name.
        if (!part.empty() && !(parts.empty() && IsSoftware(part))) parts.emplace_back(part);
        start = end + 1;
    }
    if (parts.empty()) throw ERegistryException("Invalid registry key \"" + std::string(root) + "\"");
    std::filesystem::path file = settingsDir;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) file /= parts[i];
    // The ending is appended as text because replacing the extension would turn "2.0" into
    // "2.ini".
    file /= parts.back() + ".ini";
    return file;
}

// Members are initialised in declaration order, so root_ is already filled when fileName_ is
// worked out from it; the parameter has been moved from by then.
TWinRegistry::TWinRegistry(std::string root)
    : root_(std::move(root)), fileName_(KeyFileName(SettingsDir(), root_)) {}

// Defined here because destroying read_ needs the complete TIniFile type, which the header only
// declares.
TWinRegistry::~TWinRegistry() = default;

bool TWinRegistry::FileStamp::operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modifiedSeconds == o.modifiedSeconds && modifiedNanoseconds == o.modifiedNanoseconds;
}

TWinRegistry::FileStamp TWinRegistry::StampOf(const std::filesystem::path& file) {
    FileStamp stamp;
    struct stat st {};
    // Any failure of stat counts as a missing file. Two such stamps are equal, so a file that
    // stays missing is not read again on every lookup.
    if (::stat(file.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

// The reference is good only until the next lookup or write, either of which may discard the
// object.
const TIniFile& TWinRegistry::Settings() const {
    // The stamp is taken before the read. If the file changes in between, the stored stamp is the
    // older one and the next lookup reads again; the other order could hide the change.
    FileStamp now = StampOf(fileName_);
    if (!read_ || !(now == readStamp_)) {
        read_.reset();  // a failed read leaves nothing stale behind
        read_ = std::make_unique<TIniFile>(fileName_.string());
        readStamp_ = now;
    }
    return *read_;
}

std::string TWinRegistry::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    return Settings().ReadString(section, ident, def);
}

std::int32_t TWinRegistry::ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) const {
    return Settings().ReadInteger(section, ident, def);
}

bool TWinRegistry::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    return Settings().ReadBool(section, ident, def);
}

void TWinRegistry::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    read_.reset();
    AsRegistryError([&] {
        // Opening the file anew, instead of changing the cached copy, keeps values that another
        // store has saved since.
        TIniFile ini(fileName_.string());
        ini.WriteString(section, ident, value);
        ini.UpdateFile();
    });
}

void TWinRegistry::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
    WriteString(section, ident, std::to_string(value));
}

void TWinRegistry::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

}  // namespace suite
