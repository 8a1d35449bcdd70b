#include "shellext/OutputFiles.h"

#include <cstdint>
#include <vector>

#include "platform/base/AtomicSave.h"
#include "platform/base/Errors.h"
#include "platform/base/Stream.h"

namespace suite {

bool ReplaceWithScratch(const std::filesystem::path& scratch, const std::string& target) {
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(scratch.string());
        TAtomicSave save(target);
        save.WriteBuffer(bytes.data(), bytes.size());
        save.Commit();
        return true;
    } catch (const ESuiteError&) {
        return false;
    }
}

bool IsSameFile(const std::string& source, const std::string& target) {
    std::error_code error;
    return std::filesystem::equivalent(source, target, error) && !error;
}

}  // namespace suite
