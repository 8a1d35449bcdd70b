#pragma once
// The recompressor's size report: file sizes as short texts, the comparison
// of a new file with its source, and the test that a target is not the
// source itself.
#include <cstdint>
#include <string>

namespace suite {

// Size in bytes of an existing file; -1 when there is none.
std::int64_t GetFileSize(const std::string& name);

// "0" below 0, "512Bytes" below 1000, "999KB", "1.0MB", "2.4MB".
std::string SizeText(std::int64_t size);

// " %50 smaller than ", " %25 bigger than ", " %0 equal to ".
std::string PercentText(std::int64_t newSize, std::int64_t oldSize);

// The text after the last "/" (or ":" or "\") of a path.
std::string FileNamePart(const std::string& path);

// "new.avi 1.2MB is now %50 smaller than old.avi 2.4MB"; a missing file
// counts as size 0.
std::string SizeReportText(const std::string& source, const std::string& target);

// True when both names lead to one file: the same name ignoring letter case,
// or the same file reached by another spelling (links, "..", "./").
bool SameFileName(const std::string& a, const std::string& b);

// The running system's version as "major.minor".
std::string WindowsVersionText();

}  // namespace suite
