#pragma once
// The system's reason why a file cannot be read or written, in its own words
// ("No such file or directory", "Permission denied", "Is a directory"), for
// the messages that report it after the program's own words. Empty when the
// system sees nothing wrong (the trouble is then in the file's contents).
#include <string>

#include "platform/base/FileReason.h"

namespace suite {

std::string WriteFailureReason(const std::string& path);

}  // namespace suite
