/*
 * Finds a text by searching a constant table from the top and copies it into the caller's buffer,
 * cut to fit.
 */
#include "shellext/ModuleStrings.h"

#include <algorithm>
#include <cstring>

namespace suite {

namespace {

struct StringEntry {
    std::uint32_t id;
    const char* text;
};

// The ids have a gap: 5 has no entry, so asking for it returns 0.
constexpr StringEntry kStrings[] = {
    {1, "Displays the image."},
    {2, "Prints the image."},
    {3, "Sets the desktop wallpaper to the tiled image."},
    {4, "Sets the desktop wallpaper to the centered image."},
    {6, "Removes the desktop wallpaper."},
    {7, "Converts the image to BMP format."},
    {8, "Converts the image to JPG format."},
};

}  // namespace

int LoadStringA(std::uint32_t id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    for (const StringEntry& entry : kStrings) {
        if (entry.id != id) continue;
        // One byte stays free for the terminating zero: with size 10, the 17 characters of id 2
        // are cut to 9.
        const int length = std::min(static_cast<int>(std::strlen(entry.text)), size - 1);
        std::memcpy(buffer, entry.text, static_cast<std::size_t>(length));
        buffer[length] = '\0';
        return length;
    }
    return 0;
}

}  // namespace suite
