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
// saves the file at once, atomically. Every call reads the file afresh, so two
// stores on the same key see each other's writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Errors.h"

namespace suite {

// A key path that cannot name a settings file, or a name or value the file
// cannot hold.
SUITE_DECLARE_ERROR(ERegistryException);

class TWinRegistry {
public:
    // Throws ERegistryException for a key path that names no file.
    explicit TWinRegistry(std::string root);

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
    std::string root_;
    std::filesystem::path fileName_;
};

}  // namespace suite
