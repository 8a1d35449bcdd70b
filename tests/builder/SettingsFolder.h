#pragma once
// For the tests of the frame builder's settings: a fresh folder made the
// settings folder ($XDG_CONFIG_HOME) for one test and removed afterwards,
// and whole files read and written as bytes. Header-only, so the form tests
// use it too.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace suite::test {

inline std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class SettingsFolder {
public:
    SettingsFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plivex-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
        path_ = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    ~SettingsFolder() {
        if (old_) ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Ini() const { return path_ / "Plivex.ini"; }

private:
    std::filesystem::path path_;
    std::optional<std::string> old_;
};

}  // namespace suite::test
