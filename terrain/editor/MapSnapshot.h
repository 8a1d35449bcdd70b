#pragma once
// The whole of a map as it stood before an import, to put back when the
// import fails: header, heights, terrains, overlays and labels, held as the
// bytes of its map file.
#include <cstdint>
#include <vector>

#include "terrain/core/Net.h"

namespace suite {

class TMapSnapshot {
public:
    // Throws EMapSave when the map holds what its file cannot carry (such a
    // map could not be put back). A map without a grid keeps only its header.
    explicit TMapSnapshot(TNet& net);

    bool HasGrid() const { return !file_.empty(); }
    // Puts the map back as it was taken.
    void Restore(TNet& net) const;

private:
    TMapHeader header_;
    std::vector<std::uint8_t> file_;
};

}  // namespace suite
