#pragma once
// Temporary files and folders that name the process writing them, so that a
// later process can tell the leftovers of a killed one from work in progress.
//   beside a target   .<name>.<pid>.<8 letters>.tmp
//   private folder    harrowfen-<pid>-<6 letters>
//   short folder      hfg<pid>   (for a library whose records take short paths only)
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace suite {

// The hidden name of a temporary file for target file name `base`, written by
// this process.
std::string TemporaryNameBeside(const std::string& base, const std::string& letters);

// True when no process with this id exists any more.
bool ProcessIsGone(pid_t pid);

// Removes, from `folder`, the temporary files of saves whose process no longer
// exists. Only the user's own regular files with the name above are touched.
void RemoveStaleTemporaries(const std::filesystem::path& folder) noexcept;

// The name of this process's short temporary folder.
std::string ShortFolderName();

// Removes, from `base`, the private temporary folders and short folders (with everything in
// them) of processes that no longer exist, the user's own only.
void RemoveStalePrivateFolders(const std::filesystem::path& base) noexcept;

}  // namespace suite
