/*
 * Works out the user's folders from environment variables with fixed fallbacks, and manages one
 * private temporary folder per process. The first PrivateTempDir call creates that folder and
 * later calls return the same path until it is removed, with a mutex guarding the state. The
 * settings and data functions only compute paths; MakeUserFolder creates a folder on request.
 */
#include "platform/base/Locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/Errors.h"
#include "platform/base/StaleTemp.h"

namespace suite {
namespace fs = std::filesystem;

namespace {

// An absolute path from the environment, or empty.
fs::path AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    fs::path path(value);
    if (!path.is_absolute()) return {};
    return path;
}

class PrivateTemp {
public:
    ~PrivateTemp() { Remove(); }

    fs::path Get() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path_.empty()) {
            const fs::path base = TempBase();
            // The folders of processes that were killed are not removed at
            // their exit; the next process clears them.
            RemoveStalePrivateFolders(base);
            // mkdtemp replaces the six X characters in place, so pattern holds the real name
            // afterwards. Process 1234 gets 1234 in its folder's name.
            std::string pattern = (base / ("harrowfen-" + std::to_string(::getpid()) + "-XXXXXX")).string();
            if (::mkdtemp(pattern.data()) == nullptr)
                throw EFCreateError("Cannot create temporary folder in " + base.string() + ": " +
                                    std::strerror(errno));
            // Set only after mkdtemp has succeeded, so a call that threw leaves path_ empty and
            // the next one tries again.
            path_ = pattern;
            owner_ = ::getpid();
        }
        return path_;
    }

    void Remove() noexcept {
        std::lock_guard<std::mutex> lock(mutex_);
        // A child made by fork() shares the path but does not own it.
        if (!path_.empty() && owner_ == ::getpid()) {
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
        // Cleared in a forked child too, where nothing is deleted, so the child's next Get makes a
        // folder of its own.
        path_.clear();
    }

private:
    std::mutex mutex_;
    fs::path path_;
    pid_t owner_ = 0;
};

PrivateTemp& TheTemp() {
    static PrivateTemp temp;  // destroyed, and so removed, at exit
    return temp;
}

}  // namespace

fs::path HomeDir() {
    fs::path home = AbsoluteFromEnv("HOME");
    if (!home.empty()) return home;
    // The password database is asked only when HOME is unset, empty or relative.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return fs::path(pw->pw_dir);
    return fs::path("/");
}

fs::path SettingsDir() {
    fs::path dir = AbsoluteFromEnv("XDG_CONFIG_HOME");
    return dir.empty() ? HomeDir() / ".config" : dir;
}

fs::path DataDir() {
    fs::path dir = AbsoluteFromEnv("XDG_DATA_HOME");
    return dir.empty() ? HomeDir() / ".local" / "share" : dir;
}

fs::path TempBase() {
    fs::path base = AbsoluteFromEnv("TMPDIR");
    return base.empty() ? fs::path("/tmp") : base;
}

fs::path PrivateTempDir() { return TheTemp().Get(); }

void RemovePrivateTempDir() noexcept { TheTemp().Remove(); }

void MakeUserFolder(const fs::path& folder) {
    if (folder.empty()) return;
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        // For /a/b this tries /, /a and /a/b in turn; EEXIST lets folders that are already there
        // pass with their modes unchanged.
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        throw EFCreateError("Cannot create folder " + partial.string() + ": " + std::strerror(errno));
    }
    std::error_code ec;
    // mkdir also reports EEXIST for a plain file of that name, so the loop alone does not prove
    // that the result is a folder.
    if (!fs::is_directory(folder, ec)) throw EFCreateError("Cannot create folder " + folder.string());
}

}  // namespace suite
