#include "terrain/animator/ActorRasterCopies.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>

namespace suite {

namespace {

// The C library gives sixteen link namespaces in all; a few are left over.
constexpr int kMaxCopies = 12;

struct Copies {
    std::mutex lock;
    std::array<SuiteRasterActorFn, kMaxCopies> draw{};
    std::array<bool, kMaxCopies> tried{};
    // Each copy's own environment, held here as well, so that it is seen
    // to be in use for the whole run.
    std::array<char**, kMaxCopies> environments{};
};

// The environment as it stands, in memory that is never freed.
char** LastingEnvironment() {
    std::size_t count = 0;
    while (environ[count] != nullptr) ++count;
    auto** copy = new char*[count + 1];
    for (std::size_t i = 0; i < count; ++i) copy[i] = strdup(environ[i]);
    copy[count] = nullptr;
    return copy;
}

// A further copy of the library the program links, in a namespace of its
// own; null when it cannot be had.
SuiteRasterActorFn LoadCopy(char**& environment) {
    // The definition itself (not a stub of the program's) tells the file.
    void* linked = dlsym(RTLD_DEFAULT, "SuiteRasterActor");
    Dl_info info{};
    if (linked == nullptr || dladdr(linked, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    void* copy = dlmopen(LM_ID_NEWLM, info.dli_fname, RTLD_NOW | RTLD_LOCAL);
    if (copy == nullptr) return nullptr;
    // The copy brings a C library of its own, which was handed the
    // program's environment as it stood; the program may change it later
    // and free that array. The copy keeps an array of its own instead.
    if (auto* copyEnvironment = static_cast<char***>(dlsym(copy, "environ"))) {
        environment = LastingEnvironment();
        *copyEnvironment = environment;
    }
    return reinterpret_cast<SuiteRasterActorFn>(dlsym(copy, "SuiteRasterActor"));
}

}  // namespace

SuiteRasterActorFn ActorRasterFor(int worker) {
    if (worker <= 0) return &SuiteRasterActor;
    // The copies are the program's for its whole run.
    static Copies& copies = *new Copies;
    const auto slot = static_cast<std::size_t>((worker - 1) % kMaxCopies);
    const std::lock_guard lock(copies.lock);
    if (!copies.tried[slot]) {
        copies.tried[slot] = true;
        copies.draw[slot] = LoadCopy(copies.environments[slot]);
    }
    return copies.draw[slot] != nullptr ? copies.draw[slot] : &SuiteRasterActor;
}

}  // namespace suite
