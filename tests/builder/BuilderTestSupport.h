#pragma once
// Shared helpers of the frame builder tests: the generated fixture folder,
// running outside tools, and reading their PPM output back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/raster/DibConvert.h"

namespace suite::test {

// The folder made by tests/fixtures/make-builder-fixtures.sh, generated once
// per version of the scripts and shared by every test process.
const std::filesystem::path& BuilderFixtures();
std::string Fixture(const std::string& name);

// Runs a shell command; its exit status (0 = success).
int Run(const std::string& command);
// Quotes a path for the shell.
std::string Quote(const std::string& s);
// ImageMagick's converter: convert-im6.q16 where Debian's ImageMagick 6
// names it so, else convert.
std::string ImageMagick();

// A fresh empty folder for one test, removed when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Reads a binary PPM (P6, maxval 255) into a true-colour picture.
BgrImage ReadPpm(const std::string& fileName);
// ImageMagick's and ffmpeg's decoding of an image file.
BgrImage DecodeWithImageMagick(const std::string& fileName);
BgrImage DecodeWithFfmpeg(const std::string& fileName);
// Writes a true-colour picture as PPM (for handing pictures to the tools).
void WritePpm(const std::string& fileName, const BgrImage& image);

std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName);

}  // namespace suite::test
