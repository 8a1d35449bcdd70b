// The frame list file reader: the first byte chooses what the list's name
// stands for (a regular file, one larger than a frame list may be, a folder,
// a FIFO nobody writes to, a missing file, a link to the regular file), the
// rest is the file's text or the missing file's name. A regular file gives
// the lines of its text; anything else is refused at once, naming the file,
// without waiting and without reading it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "avi/builder/FrameListFile.h"
#include "fuzz/avi_fuzz_common.h"
#include "platform/base/Errors.h"
#include "platform/base/EscapedText.h"

namespace {

// A private folder for the folder, FIFO and link the inputs name; removed
// when the run ends.
struct Scratch {
    std::string dir;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "frame_list_fuzz.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::filesystem::create_directory(dir + "/folder.lst");
        if (::mkfifo((dir + "/fifo.lst").c_str(), 0600) != 0) std::abort();
        std::filesystem::create_symlink(suite::fuzz::InputFile(), dir + "/link.lst");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A refusal names the file, as it stands or escaped for a message.
bool NamesFile(const std::string& message, const std::string& name) {
    return message.find(name) != std::string::npos || message.find(suite::EscapedFileName(name)) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    if (size == 0) return 0;
    const int kind = data[0] % 6;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    suite::fuzz::WriteInput(data + 1, size - 1);
    std::string name;
    switch (kind) {
    case 0: name = suite::fuzz::InputFile(); break;
    case 1:
        // Only the size is looked at: the file stays sparse.
        if (::ftruncate(suite::fuzz::InputDescriptor(), static_cast<off_t>(suite::kMaxFrameListBytes + 1 + rest.size())) != 0)
            std::abort();
        name = suite::fuzz::InputFile();
        break;
    case 2: name = scratch.dir + "/folder.lst"; break;
    case 3: name = scratch.dir + "/fifo.lst"; break;
    case 4: {
        std::string missing;
        for (char c : rest.substr(0, 200)) {
            if (c != '/' && c != '\0') missing += c;
        }
        name = scratch.dir + "/missing " + missing;
        break;
    }
    default: name = scratch.dir + "/link.lst"; break;
    }
    const bool readable = kind == 0 || kind == 5;
    try {
        const std::vector<std::string> lines = suite::ReadFrameListFile(name);
        if (!readable || lines != suite::SplitFrameListText(rest)) std::abort();
    } catch (const suite::EFOpenError& e) {
        const std::string message = e.what();
        if (readable) std::abort();
        if (!NamesFile(message, name)) std::abort();
    }
    return 0;
}
