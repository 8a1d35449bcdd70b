#pragma once
// What a test makes outside itself, undone whichever way the test ends: a
// fresh folder of its own in the temporary folder ($TMPDIR, else /tmp),
// removed with everything in it, and environment variables set for a scope
// and put back as they were.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace suite::test {

class ScratchFolder {
public:
    // A folder named <prefix>-XXXXXX; throws when none can be made, so that
    // a test never falls back to a fixed name shared with other runs.
    explicit ScratchFolder(const std::string& prefix = "suite-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A folder of this test process for the files its tests write, removed when
// the process ends.
inline const std::filesystem::path& ProcessScratch() {
    static const ScratchFolder folder("suite-tests");
    return folder.Path();
}

// Sets the variable (unsets it for nullptr) until the object goes; then it
// has its old value again, or is unset when it had none.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace suite::test
