#pragma once
// The extension's string table: texts by number, as the module carries them.
#include <cstdint>

namespace suite {

// Copies string id into buffer, at most size - 1 characters and a
// terminating zero; returns the characters copied (0 for an unknown id,
// which leaves buffer as it was, or a size of 0).
int LoadStringA(std::uint32_t id, char* buffer, int size);

}  // namespace suite
