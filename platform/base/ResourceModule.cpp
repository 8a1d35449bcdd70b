/*
 * Keeps named byte blocks in a map and lends out pointers into it, which adding the same name
 * again invalidates.
 */
#include "platform/base/ResourceModule.h"

namespace suite {

void ResourceModule::AddRcData(const ResourceName& name, std::vector<std::uint8_t> bytes) {
    rcdata_[name] = std::move(bytes);
}

const std::vector<std::uint8_t>* ResourceModule::FindRcData(const ResourceName& name) const {
    auto it = rcdata_.find(name);
    return it == rcdata_.end() ? nullptr : &it->second;
}

LockedResource LoadRcData(const ResourceModule* module, const ResourceName& name) {
    LockedResource r;
    if (module == nullptr) return r;
    const auto* bytes = module->FindRcData(name);
    if (bytes == nullptr) return r;
    static const std::uint8_t kEmpty = 0;
    // An empty vector may give a null data(), so a static byte stands in: found but empty tests
    // true, with size 0.
    r.data = bytes->empty() ? &kEmpty : bytes->data();
    r.size = static_cast<std::uint32_t>(bytes->size());
    return r;
}

}  // namespace suite
