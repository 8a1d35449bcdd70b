/*
 * Builds temporary names that carry the process id, and later deletes entries whose process has
 * gone. A sweep walks one folder, not its subfolders, and tests each entry in turn: the name
 * yields a pid, that process has gone, and the entry is of the expected kind and owned by this
 * user. The name builders and the parsers must change together, or leftovers are no longer
 * recognised.
 */
#include "platform/base/StaleTemp.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace suite {
namespace fs = std::filesystem;

namespace {

// The process id in `text`, or 0 when it is not a plain positive number.
pid_t ParsePid(std::string_view text) {
    pid_t pid = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), pid);
    // The whole text must be the number, so "417x" gives 0. Negative ids are refused because kill
    // takes them as process groups.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || pid <= 0) return 0;
    return pid;
}

bool AllLetters(std::string_view text) {
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return !text.empty();
}

// The writer's id of a name .<base>.<pid>.<letters>.tmp, or 0.
pid_t PidOfTemporary(std::string_view name) {
    constexpr std::string_view kEnd = ".tmp";
    if (name.size() < 1 + kEnd.size() || name[0] != '.' || !name.ends_with(kEnd)) return 0;
    name.remove_suffix(kEnd.size());
    const auto lettersDot = name.rfind('.');
    // Parsing from the right lets the base name contain dots: ".map.v2.417.aB3dE5gH.tmp" loses
    // ".tmp", then its 8 letters or digits, and the text after the last remaining dot gives 417.
    if (lettersDot == std::string_view::npos || name.size() - lettersDot - 1 != 8 ||
        !AllLetters(name.substr(lettersDot + 1)))
        return 0;
    name = name.substr(0, lettersDot);
    const auto pidDot = name.rfind('.');
    if (pidDot == std::string_view::npos || pidDot == 0) return 0;
    return ParsePid(name.substr(pidDot + 1));
}

// The owner's id of a name harrowfen-<pid>-<letters>, or 0.
pid_t PidOfPrivateFolder(std::string_view name) {
    constexpr std::string_view kStart = "harrowfen-";
    if (!name.starts_with(kStart)) return 0;
    name.remove_prefix(kStart.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !AllLetters(name.substr(dash + 1))) return 0;
    return ParsePid(name.substr(0, dash));
}

// The owner's id of a name hfg<pid>, or 0.
pid_t PidOfShortFolder(std::string_view name) {
    constexpr std::string_view kStart = "hfg";
    if (!name.starts_with(kStart)) return 0;
    return ParsePid(name.substr(kStart.size()));
}

bool OwnLeftover(const fs::path& path, bool folder) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as neither a file nor a folder and is
    // left alone.
    if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::getuid()) return false;
    return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

template <typename PidOf, typename Remove>
void Sweep(const fs::path& folder, PidOf pidOf, bool folders, Remove remove) noexcept {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const pid_t pid = pidOf(it->path().filename().string());
        if (pid == 0 || pid == ::getpid() || !ProcessIsGone(pid)) continue;
        if (OwnLeftover(it->path(), folders)) remove(it->path());
    }
}

}  // namespace

std::string TemporaryNameBeside(const std::string& base, const std::string& letters) {
    return "." + base + "." + std::to_string(::getpid()) + "." + letters + ".tmp";
}

// Signal 0 only probes. EPERM means the process exists under another user, so only ESRCH counts as
// gone; a reused id keeps its leftovers for now.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

void RemoveStaleTemporaries(const fs::path& folder) noexcept {
    Sweep(folder, PidOfTemporary, false, [](const fs::path& p) { ::unlink(p.c_str()); });
}

std::string ShortFolderName() { return "hfg" + std::to_string(::getpid()); }

void RemoveStalePrivateFolders(const fs::path& base) noexcept {
    const auto pidOfFolder = [](std::string_view name) {
        const pid_t pid = PidOfPrivateFolder(name);
        return pid != 0 ? pid : PidOfShortFolder(name);
    };
    Sweep(base, pidOfFolder, true, [](const fs::path& p) {
        std::error_code ec;
        fs::remove_all(p, ec);
    });
}

}  // namespace suite
