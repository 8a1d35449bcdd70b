/*
 * Finds or generates the builder fixture folder, and turns image files into BgrImage pictures
 * through outside tools. BuilderFixtures names the folder after the state of the generator scripts
 * and lets one process fill it under a file lock. The decoders have a shell command, started by
 * Run, write a PPM into a ScratchDir and read it back with ReadPpm; paths in a command go through
 * Quote first. A failing tool is reported with ADD_FAILURE and yields an empty picture or the path
 * of a folder that was not made.
 */
#include "tests/builder/BuilderTestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace suite::test {

namespace fs = std::filesystem;

namespace {

// Size and write time of both scripts go into the stamp, so editing either one leads to a new
// folder name and a fresh build. The error_code overloads keep a missing script from throwing
// here.
std::string ScriptsStamp() {
    std::string stamp;
    for (const char* name : {"make-builder-fixtures.sh", "make-builder-fixtures.py"}) {
        const fs::path p = fs::path(SUITE_SOURCE_DIR) / "tests" / "fixtures" / name;
        std::error_code ec;
        stamp += std::to_string(fs::file_size(p, ec)) + "-";
        stamp += std::to_string(fs::last_write_time(p, ec).time_since_epoch().count() % 1000000007) + "-";
    }
    return stamp;
}

std::string UniqueSuffix() {
    std::random_device rd;
    return std::to_string(::getpid()) + "-" + std::to_string(rd());
}

}  // namespace

// The shell expands nothing inside single quotes, so only the quote itself needs care: it ends the
// string, adds an escaped quote and starts a new string. The name a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1) return -1;
    return WEXITSTATUS(status);
}

const fs::path& BuilderFixtures() {
    static const fs::path dir = [] {
        const fs::path final = fs::path(SUITE_BINARY_DIR) / "fixtures" / ("builder-" + ScriptsStamp());
        if (fs::exists(final)) return final;
        fs::create_directories(final.parent_path());
        // One test process makes the fixtures while the others wait for it.
        const std::string lockName = (final.parent_path() / "builder.lock").string();
        // Close-on-exec keeps the descriptor out of the shell that Run starts; a flock lasts while
        // any copy is open, so a lingering child could otherwise hold it.
        const int lock = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Closing the descriptor drops the lock on every way out, a failed script included.
        struct Unlock {
            int fd;
            ~Unlock() {
                if (fd >= 0) ::close(fd);
            }
        } unlock{lock};
        if (lock >= 0) ::flock(lock, LOCK_EX);
        // Another process may have finished the folder during the wait for the lock.
        if (fs::exists(final)) return final;
        // The script fills a sibling folder that gets the final name only when complete, so the
        // unlocked check above cannot meet a half-made one.
        const fs::path tmp = final.string() + ".tmp-" + UniqueSuffix();
        const std::string script = std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/make-builder-fixtures.sh";
        if (Run("sh " + Quote(script) + " " + Quote(tmp.string())) != 0) {
            ADD_FAILURE() << "make-builder-fixtures.sh failed (are ImageMagick, ffmpeg and python3 installed?)";
            return final;
        }
        std::error_code ec;
        fs::rename(tmp, final, ec);
        if (ec) fs::remove_all(tmp, ec);  // another test process finished first
        return final;
    }();
    return dir;
}

std::string Fixture(const std::string& name) { return (BuilderFixtures() / name).string(); }

ScratchDir::ScratchDir() {
    path_ = fs::temp_directory_path() / ("suite-builder-test-" + UniqueSuffix());
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

BgrImage ReadPpm(const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
    std::size_t at = 0;
    // Takes the next header word and exactly one white-space byte after it. Once 255 is read, at
    // therefore stands on the first pixel byte, even if that byte looks like a space.
    auto token = [&]() {
        std::string t;
        while (at < bytes.size()) {
            const char c = static_cast<char>(bytes[at]);
            if (c == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
                if (!t.empty()) break;
            } else {
                t += c;
                ++at;
            }
        }
        return t;
    };
    if (token() != "P6") return {};
    const int w = std::stoi(token());
    const int h = std::stoi(token());
    if (token() != "255") return {};
    BgrImage img(w, h);
    if (bytes.size() < at + img.bgr.size()) return {};
    for (std::size_t i = 0; i < img.bgr.size(); i += 3) {
        img.bgr[i] = bytes[at + i + 2];
        img.bgr[i + 1] = bytes[at + i + 1];
        img.bgr[i + 2] = bytes[at + i];
    }
    return img;
}

void WritePpm(const std::string& fileName, const BgrImage& image) {
    std::ofstream out(fileName, std::ios::binary);
    out << "P6 " << image.width << " " << image.height << " 255\n";
    for (std::size_t i = 0; i < image.bgr.size(); i += 3) {
        const char px[3] = {static_cast<char>(image.bgr[i + 2]), static_cast<char>(image.bgr[i + 1]),
                            static_cast<char>(image.bgr[i])};
        out.write(px, 3);
    }
}

std::string ImageMagick() {
    static const std::string name =
        Run("command -v convert-im6.q16 >/dev/null 2>&1") == 0 ? "convert-im6.q16" : "convert";
    return name;
}

BgrImage DecodeWithImageMagick(const std::string& fileName) {
    ScratchDir dir;
    const std::string out = dir.File("im.ppm");
    // Depth 8 gives the maxval of 255 that ReadPpm insists on.
    if (Run(ImageMagick() + " " + Quote(fileName) + " -auto-orient -depth 8 ppm:" + Quote(out)) != 0) {
        ADD_FAILURE() << "ImageMagick could not decode " << fileName;
        return {};
    }
    return ReadPpm(out);
}

BgrImage DecodeWithFfmpeg(const std::string& fileName) {
    ScratchDir dir;
    const std::string out = dir.File("ff.ppm");
    if (Run("ffmpeg -nostdin -loglevel error -y -i " + Quote(fileName) + " -pix_fmt rgb24 -f image2 -c:v ppm " +
            Quote(out)) != 0) {
        ADD_FAILURE() << "ffmpeg could not decode " << fileName;
        return {};
    }
    return ReadPpm(out);
}

}  // namespace suite::test
