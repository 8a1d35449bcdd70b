#pragma once
// Converting an image to a BMP or JPEG file beside it, with the same name and
// the new extension. An existing file is replaced only when the user agrees,
// and only once the new one is complete.
#include <cstdint>
#include <string>

#include "platform/shell/ShellInterfaces.h"

namespace suite {

// targetType kImageJpeg or kImageBmp. True when the output was written or
// the user chose not to overwrite; failures are shown to the user.
bool ConvertImage(HWND owner, const std::string& path, std::int32_t targetType);

}  // namespace suite
