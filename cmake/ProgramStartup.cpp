// Linked into every program and tool. A write past the file-size limit
// (ulimit -f) would otherwise end the process by SIGXFSZ in the middle of a
// save, leaving its temporary file behind and saying nothing: with the
// signal ignored the write fails with EFBIG and takes the normal error path
// (a message, a non-zero exit, the temporary removed, the old file kept).
#include <csignal>

namespace {

[[maybe_unused]] const bool kFileSizeSignalIgnored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}();

}  // namespace
