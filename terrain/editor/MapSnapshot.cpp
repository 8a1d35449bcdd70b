#include "terrain/editor/MapSnapshot.h"

#include "platform/base/Stream.h"
#include "terrain/core/MapErrors.h"

namespace suite {

TMapSnapshot::TMapSnapshot(TNet& net) : header_(net.Header) {
    if (net.GetPointCount() == 0) return;
    TMemoryStream file;
    net.SaveToStream(file);
    file_ = std::move(file.Bytes());
    // The save stamps the file's signature and version in the header.
    header_ = net.Header;
}

void TMapSnapshot::Restore(TNet& net) const {
    net.Clear();
    if (HasGrid()) {
        TMemoryStream file(file_);
        if (!net.LoadFromStream(file)) throw EMapMemory(net.LoadMessage());
    }
    net.Header = header_;
}

}  // namespace suite
