#pragma once
// The terrain programs' settings store. A key path such as
// "software\Harrowfen\Tolvan\2.0" names one settings file below the settings
// folder (see platform/base/Locations.h):
//
//   software\Harrowfen\Tolvan\2.0   ->   $XDG_CONFIG_HOME/Harrowfen/Tolvan/2.0.ini
//
// The path is split at "\" (and "/"); empty parts are skipped; a leading
// "software" is dropped, since everything in the settings folder is program
// settings; the last part, with ".ini" added, is the file, the parts before it
// are folders. A part "." or ".." is refused, so a key path never leads out of
// the settings folder. Each subkey of the key is one [Section] of the file;
// values are its keys. Strings are stored as they are, integers in decimal,
// Booleans as 0 or 1.
//
// Reading never creates anything: a missing file, section or value gives the
// default. Writing creates the folders, the file and the section as needed and
// saves the file at once, atomically. A store reads its file once and reads
// it again only when the file has changed since (another size, time or file),
// so a batch of lookups costs one read and two stores on the same key still
// see each other's writes. A settings file that is not a regular file or is
// larger than 1 MB is not read (see TIniFile): its lookups give the defaults.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Errors.h"

namespace suite {

class TIniFile;

// A key path that cannot name a settings file, or a name or value the file
// cannot hold.
SUITE_DECLARE_ERROR(ERegistryException);

class TWinRegistry {
public:
    // Throws ERegistryException for a key path that names no file.
    explicit TWinRegistry(std::string root);
    ~TWinRegistry();
    TWinRegistry(TWinRegistry&&) noexcept = default;
    TWinRegistry& operator=(TWinRegistry&&) noexcept = default;

    const std::string& Root() const { return root_; }
    const std::filesystem::path& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    // A stored value that is not a number gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

    // Throw ERegistryException for a name or value the file cannot hold, and
    // EFCreateError/EWriteError when the file cannot be written.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);

    // The file a key path maps to, below the given settings folder.
    static std::filesystem::path KeyFileName(const std::filesystem::path& settingsDir, std::string_view root);

private:
    // What identifies one version of the file: folder entry, size and time.
    struct FileStamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const FileStamp& o) const;
    };
    static FileStamp StampOf(const std::filesystem::path& file);
    // The file as read, read again when it has changed.
    const TIniFile& Settings() const;

    std::string root_;
    std::filesystem::path fileName_;
    mutable std::unique_ptr<TIniFile> read_;
    mutable FileStamp readStamp_;
};

}  // namespace suite
