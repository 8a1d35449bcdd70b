#pragma once
// Putting a finished output file in place: the commands write to a scratch
// file in the private temporary folder and then save it over the target in
// one atomic step, so a failure leaves neither a half-written file nor a
// damaged old one.
#include <filesystem>
#include <string>

namespace suite {

// Copies the scratch file over target atomically; false when it cannot.
bool ReplaceWithScratch(const std::filesystem::path& scratch, const std::string& target);

// True when target names the source file itself (the same file by another
// name included), so writing it would destroy the picture being read.
bool IsSameFile(const std::string& source, const std::string& target);

}  // namespace suite
