/*
 * Builds palettes through a checked factory that copies the caller's entries, so the array need
 * not outlive the call.
 */
#include "platform/raster/Palette.h"

namespace suite {

std::unique_ptr<Palette> Palette::Create(std::uint16_t version, const PaletteEntry* entries, int count) {
    if (version != kLogPaletteVersion || entries == nullptr || count < 1 || count > 256) return nullptr;
    auto p = std::unique_ptr<Palette>(new Palette);
    p->entries_.assign(entries, entries + count);
    return p;
}

}  // namespace suite
