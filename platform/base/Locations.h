#pragma once
// Where the programs keep their files.
//   settings  $XDG_CONFIG_HOME, else ~/.config        (settings files, one per program key)
//   data      $XDG_DATA_HOME,   else ~/.local/share   (files that belong to the user's session)
//   temporary a private folder made once per process  (scratch files; removed at exit)
// The variables are read on every call, so a test points them at a folder of
// its own with setenv(). A variable that is unset, empty or not an absolute
// path is ignored, as the XDG rules say. The private temporary folder is made
// below $TMPDIR (else /tmp); SetPrivateTempBase() lets a test choose it before
// the first use.
#include <filesystem>
#include <string>

namespace suite {

std::filesystem::path HomeDir();
std::filesystem::path SettingsDir();
std::filesystem::path DataDir();

// The folder temporary folders are made in: $TMPDIR, else /tmp.
std::filesystem::path TempBase();

// The private temporary folder of this process, made with mode 0700 on first
// use and removed with everything in it when the process exits. Its name
// carries the process id; making it removes the folders that processes which
// no longer exist left behind (killed before their exit). Throws
// EFCreateError when it cannot be made.
std::filesystem::path PrivateTempDir();
// Removes the private temporary folder now (it is made again on next use).
void RemovePrivateTempDir() noexcept;

// Makes a folder and its missing parents, each new one with mode 0700 (the
// settings and data folders hold the user's own files). Throws EFCreateError.
void MakeUserFolder(const std::filesystem::path& folder);

}  // namespace suite
