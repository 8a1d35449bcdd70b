#pragma once
// A module's raw data resources (RT_RCDATA): named blocks of bytes that a
// program carries with it. A resource is found by a string name or by an
// integer identifier, then loaded and locked to read its bytes.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace suite {

// A resource name: a string, or an integer identifier.
using ResourceName = std::variant<std::string, int>;

class ResourceModule {
public:
    void AddRcData(const ResourceName& name, std::vector<std::uint8_t> bytes);
    // Null when no such resource exists.
    const std::vector<std::uint8_t>* FindRcData(const ResourceName& name) const;

private:
    std::map<ResourceName, std::vector<std::uint8_t>> rcdata_;
};

// A found and locked resource; empty when the lookup failed.
struct LockedResource {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    explicit operator bool() const { return data != nullptr; }
};

// Finds, loads and locks an RT_RCDATA resource of the module.
LockedResource LoadRcData(const ResourceModule* module, const ResourceName& name);

}  // namespace suite
