/*
 * Opens the path as an InputFile and words the reason it reports for use in messages.
 */
#include "platform/base/FileReason.h"

#include "platform/base/InputFile.h"

namespace suite {

std::string ReadFailureReason(const std::string& path) { return InputFile(path).Reason(); }

std::string ReasonSuffix(const std::string& reason) { return reason.empty() ? std::string() : " (" + reason + ")"; }

}  // namespace suite
