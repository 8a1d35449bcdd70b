#pragma once
// Whether an AVI may be written under a name the user chose, asked before
// anything is written, so that a refusal names that file and the system's
// reason rather than the temporary file the AVI is first written into.
#include <string>
#include <vector>

namespace suite {

// Why the file cannot be written or replaced, in the system's words ("it is
// a folder", "Permission denied", "No such file or directory"); empty when
// it can. A file with no write permission bits (the read-only attribute of
// this platform) is never replaced, whoever runs the program.
std::string WhyNotWritable(const std::string& target);

// Why a new file of this name cannot be made: its folder is missing, not a
// folder or not writable; empty when it can.
std::string WhyFolderRefuses(const std::string& target);

// A file that a build or a save reads, and what it is to it ("the list file
// of the build", "image 2 of the build", "the source of the save").
struct TInputFile {
    std::string role;
    std::string name;
};

// When the target is one of the inputs, the same file under any name
// (compared by device and inode, so that links and other spellings meet
// too), why it may not be written: "it is " + role + ", " + name. Empty when
// it is none of them (a target that does not exist yet never is).
std::string WhyTargetIsAnInput(const std::string& target, const std::vector<TInputFile>& inputs);

}  // namespace suite
