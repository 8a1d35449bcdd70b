#include "platform/raster/JpegArrays.h"

#include <cstdlib>

#include <new>

#include <jerror.h>

#include "platform/base/LargeBlocks.h"

namespace suite {

namespace {

// Every library error in here leaves through the error manager's exit, a
// long jump: nothing with a destructor lives in these frames.

struct ZeroArray {
    ZeroArray* next;
    int pool;
    JDIMENSION blocksPerRow;
    JDIMENSION rows;
    JBLOCK* blocks;          // fresh zero pages when realised
    std::size_t blockBytes;  // their size
    JBLOCKROW* rowPointers;  // one per row
};

// Large arrays are mapped on their own, in huge pages where the system
// gives them: a decode writes every row of a whole picture, and faulting it
// in 4 KiB at a time costs a good part of the decoding.
constexpr std::size_t kMappedBytes = std::size_t{4} << 20;

JBLOCK* TakeZeroBlocks(std::size_t bytes) {
    if (bytes < kMappedBytes) return static_cast<JBLOCK*>(std::calloc(bytes, 1));
    try {
        return static_cast<JBLOCK*>(AllocateLargeBlock(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void GiveBackBlocks(JBLOCK* blocks, std::size_t bytes) {
    if (blocks == nullptr) return;
    if (bytes < kMappedBytes) std::free(blocks);
    else FreeLargeBlock(blocks, bytes);
}

struct ArrayState {
    ZeroArray* arrays;
    void (*realize)(j_common_ptr);
    void (*freePool)(j_common_ptr, int);
    void (*selfDestruct)(j_common_ptr);
};

ArrayState* State(j_common_ptr cinfo) { return static_cast<ArrayState*>(cinfo->client_data); }

jvirt_barray_ptr RequestArray(j_common_ptr cinfo, int pool, boolean, JDIMENSION blocksPerRow, JDIMENSION rows,
                              JDIMENSION) {
    if (pool != JPOOL_IMAGE) ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
    auto* a = static_cast<ZeroArray*>((*cinfo->mem->alloc_small)(cinfo, pool, sizeof(ZeroArray)));
    a->pool = pool;
    a->blocksPerRow = blocksPerRow;
    a->rows = rows;
    a->blocks = nullptr;
    a->blockBytes = 0;
    a->rowPointers = nullptr;
    ArrayState* s = State(cinfo);
    a->next = s->arrays;
    s->arrays = a;
    return reinterpret_cast<jvirt_barray_ptr>(a);
}

void ReleaseArrays(ArrayState* s, int pool, bool everyPool) {
    ZeroArray** link = &s->arrays;
    while (*link != nullptr) {
        ZeroArray* a = *link;
        if (everyPool || a->pool == pool) {
            GiveBackBlocks(a->blocks, a->blockBytes);
            std::free(a->rowPointers);
            *link = a->next;  // the record itself goes with its pool
        } else {
            link = &a->next;
        }
    }
}

void RealizeArrays(j_common_ptr cinfo) {
    ArrayState* s = State(cinfo);
    std::size_t bytes = 0;
    for (const ZeroArray* a = s->arrays; a != nullptr; a = a->next)
        if (a->blocks == nullptr)
            bytes += static_cast<std::size_t>(a->blocksPerRow) * a->rows * sizeof(JBLOCK) + a->rows * sizeof(JBLOCKROW);
    const long limit = cinfo->mem->max_memory_to_use;
    if (limit > 0 && bytes >= static_cast<std::size_t>(limit)) ERREXIT(cinfo, JERR_NO_BACKING_STORE);
    // The library's own arrays get what is left.
    if (limit > 0) cinfo->mem->max_memory_to_use = limit - static_cast<long>(bytes);
    (*s->realize)(cinfo);
    cinfo->mem->max_memory_to_use = limit;
    for (ZeroArray* a = s->arrays; a != nullptr; a = a->next) {
        if (a->blocks != nullptr) continue;
        a->blockBytes = (static_cast<std::size_t>(a->blocksPerRow) * a->rows + 1) * sizeof(JBLOCK);
        a->blocks = TakeZeroBlocks(a->blockBytes);
        a->rowPointers = static_cast<JBLOCKROW*>(std::calloc(static_cast<std::size_t>(a->rows) + 1, sizeof(JBLOCKROW)));
        if (a->blocks == nullptr || a->rowPointers == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
        for (JDIMENSION y = 0; y < a->rows; ++y) a->rowPointers[y] = a->blocks + static_cast<std::size_t>(a->blocksPerRow) * y;
    }
}

JBLOCKARRAY AccessArray(j_common_ptr cinfo, jvirt_barray_ptr ptr, JDIMENSION startRow, JDIMENSION rows, boolean) {
    auto* a = reinterpret_cast<ZeroArray*>(ptr);
    if (a->rowPointers == nullptr || startRow > a->rows || rows > a->rows - startRow) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return a->rowPointers + startRow;
}

void FreePool(j_common_ptr cinfo, int pool) {
    ArrayState* s = State(cinfo);
    ReleaseArrays(s, pool, false);
    (*s->freePool)(cinfo, pool);
}

void SelfDestruct(j_common_ptr cinfo) {
    ArrayState* s = State(cinfo);
    ReleaseArrays(s, 0, true);
    void (*destruct)(j_common_ptr) = s->selfDestruct;  // the state goes with the permanent pool
    cinfo->client_data = nullptr;
    (*destruct)(cinfo);
}

}  // namespace

void UseZeroPageJpegArrays(j_decompress_ptr cinfo) {
    jpeg_memory_mgr* mem = cinfo->mem;
    if (mem->request_virt_barray == RequestArray) return;
    auto common = reinterpret_cast<j_common_ptr>(cinfo);
    auto* s = static_cast<ArrayState*>((*mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(ArrayState)));
    s->arrays = nullptr;
    s->realize = mem->realize_virt_arrays;
    s->freePool = mem->free_pool;
    s->selfDestruct = mem->self_destruct;
    cinfo->client_data = s;
    mem->request_virt_barray = RequestArray;
    mem->realize_virt_arrays = RealizeArrays;
    mem->access_virt_barray = AccessArray;
    mem->free_pool = FreePool;
    mem->self_destruct = SelfDestruct;
}

}  // namespace suite
