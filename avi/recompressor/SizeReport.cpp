/*
 * Words file sizes for the user and tells whether two names mean one file, using stat and string
 * work without shared state. SizeReportText joins the other pieces: it measures both files, counts
 * a missing one as 0 and adds the percentage between them.
 */
#include "avi/recompressor/SizeReport.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cmath>
#include <filesystem>

#include <cstdio>

namespace suite {

namespace {

// Changes ASCII letters only; the bytes of other characters stay as they are.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Works on the spelling alone, so links are not followed; SameFileName compares inodes for those.
std::string FullPath(const std::string& name) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(name, ec);
    if (ec) return name;
    return p.lexically_normal().string();
}

}  // namespace

std::int64_t GetFileSize(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

// Units are decimal and digits are cut, not rounded: 1999 gives "1KB", and 2450000 gives 2 and 24
// % 10 = 4, so "2.4MB".
std::string SizeText(std::int64_t size) {
    if (size < 0) return "0";
    if (size < 1000) return std::to_string(size) + "Bytes";
    if (size < 1000000) return std::to_string(size / 1000) + "KB";
    return std::to_string(size / 1000000) + "." + std::to_string((size / 100000) % 10) + "MB";
}

std::string PercentText(std::int64_t newSize, std::int64_t oldSize) {
    // An empty source has no proportion to compare with: anything larger
    // counts as a whole hundred per cent more.
    long long percent = 0;
    if (oldSize != 0) {
        // For 150 against 200 the ratio is 75, so the text says 25 smaller. 1001 against 1000 is
        // cut to 0 yet still reads "bigger".
        long double ratio = 100.0L * static_cast<long double>(newSize) / static_cast<long double>(oldSize);
        percent = static_cast<long long>(std::trunc(std::fabs(100.0L - ratio)));
    } else if (newSize != 0) {
        percent = 100;
    }
    std::string p = " %" + std::to_string(percent);
    if (oldSize < newSize) return p + " bigger than ";
    if (oldSize > newSize) return p + " smaller than ";
    return p + " equal to ";
}

std::string FileNamePart(const std::string& path) {
    std::size_t at = path.find_last_of("/:\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string SizeReportText(const std::string& source, const std::string& target) {
    std::int64_t oldSize = std::max<std::int64_t>(GetFileSize(source), 0);
    std::int64_t newSize = std::max<std::int64_t>(GetFileSize(target), 0);
    return FileNamePart(target) + " " + SizeText(newSize) + " is now" + PercentText(newSize, oldSize) +
           FileNamePart(source) + " " + SizeText(oldSize);
}

bool SameFileName(const std::string& a, const std::string& b) {
    if (Lower(FullPath(a)) == Lower(FullPath(b))) return true;
    struct stat sa {}, sb {};
    // A target that does not exist yet fails here and counts as different.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string WindowsVersionText() {
    struct utsname u {};
    if (::uname(&u) != 0) return "0.0";
    int major = 0, minor = 0;
    std::sscanf(u.release, "%d.%d", &major, &minor);
    return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace suite
