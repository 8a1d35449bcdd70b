#pragma once
// Data transfer between the file manager and an extension: a data object
// offers its contents in clipboard formats, and hands out a storage medium
// that the receiver releases. Only the medium of a global memory block is
// offered here, which is how a selection of files travels (the file-drop
// format, see DropFiles.h).
#include <cstddef>
#include <cstdint>

#include "platform/shell/ComTypes.h"

namespace suite {

// A movable block of memory handed from one side to the other; whoever
// receives it frees it (GlobalFree, or ReleaseStgMedium on its medium).
struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

// A zero-filled block of bytes; null when bytes is above the largest block.
HGLOBAL GlobalAlloc(std::size_t bytes);
// Null on success, the handle again when it was null.
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// The block's bytes (null for a null handle); no locking is needed here.
std::uint8_t* GlobalLock(HGLOBAL block);

using CLIPFORMAT = std::uint16_t;
constexpr CLIPFORMAT CF_HDROP = 15;
// How the data is to be rendered: its content (not an icon or thumbnail).
constexpr std::uint32_t kRenderContent = 1;
constexpr std::uint32_t TYMED_NULL = 0;
constexpr std::uint32_t TYMED_HGLOBAL = 1;

struct DeviceTarget;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    const DeviceTarget* ptd = nullptr;
    std::uint32_t rendering = kRenderContent;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_NULL;
};

struct STGMEDIUM {
    std::uint32_t tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    // When set, releasing the medium releases this object instead of
    // freeing the block.
    IUnknown* pUnkForRelease = nullptr;
};

// Frees what a medium holds and empties it.
void ReleaseStgMedium(STGMEDIUM* medium);

class IDataObject : public IUnknown {
public:
    // Fills medium with a new copy of the data in the asked format; the
    // caller releases it.
    virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;

protected:
    ~IDataObject() = default;
};

}  // namespace suite
