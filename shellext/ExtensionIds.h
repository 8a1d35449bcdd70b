#pragma once
// The class identifier of the image preview extension. The file manager's
// registration of the class and of its context menu handler names it; the
// library itself registers nothing.
#include "platform/shell/ComTypes.h"

namespace suite {

// {6EE90047-2772-439D-8577-AD4BB2A0A713}
inline constexpr CLSID CLSID_Oblimar32{0x6EE90047, 0x2772, 0x439D, {0x85, 0x77, 0xAD, 0x4B, 0xB2, 0xA0, 0xA7, 0x13}};

}  // namespace suite
