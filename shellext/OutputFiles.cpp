#include "shellext/OutputFiles.h"

#include <sys/stat.h>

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
    // By device and inode, which holds for FIFOs and devices too (the
    // library's equivalent() refuses to compare those).
    struct stat a {}, b {};
    if (::stat(source.c_str(), &a) != 0 || ::stat(target.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace suite
