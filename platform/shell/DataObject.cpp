/*
 * Keeps each memory block as a heap object around a byte vector; the handle is a pointer to it,
 * valid until GlobalFree.
 */
#include "platform/shell/DataObject.h"

#include <new>
#include <vector>

namespace suite {

struct GlobalBlock {
    std::vector<std::uint8_t> bytes;
};

namespace {
constexpr std::size_t kLargestBlock = std::size_t{1} << 30;
}

HGLOBAL GlobalAlloc(std::size_t bytes) {
    if (bytes > kLargestBlock) return nullptr;
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block) return nullptr;
    try {
        // The vector can throw although the nothrow new cannot; catching it keeps every failed
        // allocation a null handle.
        block->bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        return nullptr;
    }
    return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (!block) return block;
    delete block;
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->bytes.size() : 0; }

std::uint8_t* GlobalLock(HGLOBAL block) { return block ? block->bytes.data() : nullptr; }

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    // With an owner object set, the block is left to that owner, since freeing it here too could
    // free it twice.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL)
        GlobalFree(medium->hGlobal);
    *medium = STGMEDIUM{};
}

}  // namespace suite
